/*
 * Selects cells by click and drag and opens the accessory editor on a double click. A plain press
 * starts a new selection that dragging extends; with Ctrl held, press and drag flip cells instead.
 */
#include "trackview/tools/CDigitalEditorTool.h"

#include "plandoc/CTrackDoc.h"

void CDigitalEditorTool::MousePressed(const CToolInput &input)
{
    if (!input.LeftOnCell())
        return;
    const QPoint cell = *input.cell;
    if (input.modifiers & Qt::ControlModifier) {
        Toggle(cell);
        return;
    }
    Plan().ClearSelection();
    Plan().SelectCell(cell.x(), cell.y(), true);
}

void CDigitalEditorTool::MouseMoved(const CToolInput &input)
{
    if (!(input.buttons & Qt::LeftButton) || !input.cell)
        return;
    const QPoint cell = *input.cell;
    // Many moves can arrive within one cell; without this test a Ctrl drag would flip it again and
    // again.
    if (cell.x() == m_dragColumn && cell.y() == m_dragRow)
        return;
    if (input.modifiers & Qt::ControlModifier)
        Toggle(cell);
    else
        Plan().SelectCell(cell.x(), cell.y(), true);
    m_dragColumn = cell.x();
    m_dragRow = cell.y();
}

void CDigitalEditorTool::MouseDoubleClicked(const CToolInput &input)
{
    if (!input.LeftOnCell())
        return;
    // Takes the last selected element, not the cell under the pointer; without one nothing opens.
    if (CTrackElement *last = Plan().Selection().Last())
        Doc().EditAccessory(last);
}

void CDigitalEditorTool::Toggle(const QPoint &cell)
{
    // Recorded so that a small move within the pressed cell does not flip it back.
    m_dragColumn = cell.x();
    m_dragRow = cell.y();
    Plan().SelectCell(cell.x(), cell.y(), !Plan().Selection().Contains(cell.x(), cell.y()));
}
