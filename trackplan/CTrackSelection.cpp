/*
 * Keeps the list of selected tiles and the tiles' own flags in step. Select and Clear change both
 * and ask the plan to repaint; SetMultiple builds on them, while Remove touches the list alone.
 */
#include "trackplan/CTrackSelection.h"

#include "trackplan/CTrackPlan.h"

CTrackSelection::CTrackSelection(CTrackPlan &plan)
    : m_plan(plan)
{}

void CTrackSelection::Select(CTrackElement *element, bool on)
{
    if (!element)
        return;
    if (on) {
        // In single mode even a tile already selected is cleared and then appended again; in
        // multiple mode it keeps its place.
        if (!m_multiple)
            Clear();
        if (m_elements.contains(element))
            return;
        m_elements.append(element);
        element->SetSelected(true);
        Repaint(element);
    } else if (m_elements.removeOne(element)) {
        element->SetSelected(false);
        Repaint(element);
    }
}

bool CTrackSelection::Contains(int column, int row) const
{
    const QPoint cell(column, row);
    return std::any_of(m_elements.cbegin(), m_elements.cend(),
                       [&](const CTrackElement *e) { return e->GetPosition() == cell; });
}

CTrackElement *CTrackSelection::GetAt(int index) const
{
    return index >= 0 && index < m_elements.size() ? m_elements[index] : nullptr;
}

void CTrackSelection::SetMultiple(bool on)
{
    if (m_multiple && !on) {
        // Read before Clear empties the list; null when nothing was selected, which Select
        // ignores.
        CTrackElement *last = Last();
        Clear();
        m_multiple = false;
        Select(last, true);
    }
    m_multiple = on;
}

void CTrackSelection::Clear()
{
    // The list is emptied before the repaints, so Contains already answers false during them.
    const QList<CTrackElement *> elements = std::exchange(m_elements, {});
    for (CTrackElement *element : elements) {
        element->SetSelected(false);
        Repaint(element);
    }
}

void CTrackSelection::Remove(const CTrackElement *element)
{
    m_elements.removeOne(const_cast<CTrackElement *>(element));
}

void CTrackSelection::Repaint(const CTrackElement *element) const
{
    m_plan.InvalidateElement(element);
}
