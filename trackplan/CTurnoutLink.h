#pragma once

class CTrackElement;

// Two linked turnouts (or three-way turnouts) that switch together in
// operation mode. Neither element is owned; the plan removes a link before
// either of its elements is deleted.
struct CTurnoutLink
{
    CTrackElement *First = nullptr;
    CTrackElement *Second = nullptr;

    bool Joins(const CTrackElement *a, const CTrackElement *b) const
    {
        return (First == a && Second == b) || (First == b && Second == a);
    }
    bool Refers(const CTrackElement *e) const { return First == e || Second == e; }
};
