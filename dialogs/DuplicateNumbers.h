#pragma once

#include <QPoint>
#include <QString>
#include <optional>
#include <vector>

class CTrackPlan;

// One use of an accessory number: the tile's cell and kind.
struct NumberUse
{
    int column;
    int row;
    int kind;
};

// An accessory number used more than once, with its uses.
struct DuplicateGroup
{
    int number;
    std::vector<NumberUse> uses;
};

// The accessory numbers that more than one use shares, ascending. A turnout
// or signal uses its one number, a three-way turnout both of its own (so
// one with two equal numbers forms a group by itself); manual accessories
// use none. Within a group the uses come in the order of a visit column by
// column, each column top to bottom. Costs a sort of the plan's accessory
// uses, not a scan of the grid.
std::vector<DuplicateGroup> FindDuplicateNumbers(const CTrackPlan &plan);

// The 0-based cell written in an entry text ending in "(x,y)" with 1-based
// numbers: x is read between the last "(" and the last ",", y between the
// last "," and the last ")". Nothing when the text holds no such pair.
std::optional<QPoint> CellFromEntryText(const QString &text);
