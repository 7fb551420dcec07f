#pragma once

#include <QList>

class CTrackElement;
class CTrackPlan;

// The selected tiles of a plan, in the order they were selected. In single
// mode at most one tile is selected. Every listed element has its Selected
// flag set, every other element has it clear. Changes repaint the cells
// through the plan's observers (CellChanged).
class CTrackSelection
{
public:
    explicit CTrackSelection(CTrackPlan &plan);

    // On: in single mode first Clear; append the element unless listed, set
    // its flag, repaint. Off: if listed, clear its flag, repaint, remove it.
    void Select(CTrackElement *element, bool on);
    bool Contains(int column, int row) const;
    // The element at that index, or null when the index is out of range.
    CTrackElement *GetAt(int index) const;
    int GetCount() const { return int(m_elements.size()); }
    CTrackElement *Last() const { return m_elements.isEmpty() ? nullptr : m_elements.last(); }
    const QList<CTrackElement *> &Elements() const { return m_elements; }

    bool IsMultiple() const { return m_multiple; }
    // Multiple to single keeps only the most recently selected tile.
    void SetMultiple(bool on);
    // Deselects and repaints every listed element.
    void Clear();
    // Drops the element from the list without touching its flag or
    // repainting (it is about to be deleted).
    void Remove(const CTrackElement *element);

private:
    void Repaint(const CTrackElement *element) const;

    CTrackPlan &m_plan;
    bool m_multiple = false;
    QList<CTrackElement *> m_elements;
};
