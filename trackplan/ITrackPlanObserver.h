#pragma once

#include <QString>
#include <cstdint>
#include <unordered_set>

class CTrackElement;
class CFeedbackBlock;

// The one way a plan speaks: whoever shows a plan or lists its contents
// watches it through this interface: the views repaint, the document sets
// its modified flag and shows the plan's messages, the overview window adds
// and removes its entries. Every call happens on the
// thread that changed the plan, after the change (the Remove... calls: just
// before the removal, while the object is still valid). Pointers are valid
// only during the call. Default implementations do nothing.
class ITrackPlanObserver
{
public:
    virtual ~ITrackPlanObserver() = default;

    // One cell needs repainting (position, selection, state or picture).
    virtual void CellChanged(int /*column*/, int /*row*/) {}
    // Size or structure changed (rows or columns inserted or deleted, a new
    // plan, a plan read, an edit mode change): repaint everything and
    // recompute sizes.
    virtual void PlanChanged() {}
    // An editing operation that marks the document modified ran (also the
    // few that mark it without changing the content).
    virtual void Modified() {}
    // A message for the user (an operation was refused, say).
    virtual void Message(const QString & /*text*/) {}

    // Overview entries. Every element that comes into the grid, leaves it
    // or changes its numbers is announced, whatever did it (an edit, undo,
    // redo, rows or columns going), so a list kept by element stays the
    // plan's. Element calls come for every kind; the overview acts on
    // turnouts, three-way turnouts and signals only.
    virtual void AddElementItem(const CTrackElement & /*element*/) {}
    virtual void RemoveElementItem(const CTrackElement & /*element*/) {}
    // Before rows or columns go: every object in them, of any kind.
    virtual void RemoveElementItems(const std::unordered_set<const CTrackElement *> & /*elements*/) {}
    // After an element's numbers changed in place.
    virtual void UpdateElementItem(const CTrackElement & /*element*/) {}
    // Rows or columns were inserted or removed: elements after them have
    // new positions. Comes before the PlanChanged of the same change.
    virtual void ElementsMoved() {}
    // After a link was appended at `index`.
    virtual void AddLinkItem(int /*index*/) {}
    // Before the link at `index` is removed (it is still in the list).
    virtual void RemoveLinkItem(int /*index*/) {}
    virtual void AddBlockItem(const CFeedbackBlock & /*block*/) {}
    // After a block's number or name changed; the old ones find the entry.
    virtual void RenameBlockItem(const CFeedbackBlock & /*block*/, uint16_t /*oldNumber*/,
                                 const QString & /*oldName*/)
    {}
    // Before the block is deleted.
    virtual void RemoveBlockItem(const CFeedbackBlock & /*block*/) {}
};
