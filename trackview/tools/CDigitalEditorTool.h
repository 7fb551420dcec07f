#pragma once

#include "trackview/tools/CSelectionTool.h"

// The digital editor: a click selects one cell, a Ctrl click toggles a cell
// in the selection, a drag adds the cells passed (with Ctrl: toggles them);
// a double click opens the settings of the most recently selected
// accessory.
class CDigitalEditorTool : public CSelectionTool
{
public:
    using CSelectionTool::CSelectionTool;

    void MousePressed(const CToolInput &input) override;
    void MouseMoved(const CToolInput &input) override;
    void MouseDoubleClicked(const CToolInput &input) override;

    // The cell last toggled or added by a Ctrl click or a drag; -1 before
    // any.
    int DragColumn() const { return m_dragColumn; }
    int DragRow() const { return m_dragRow; }

private:
    void Toggle(const QPoint &cell);

    int m_dragColumn = -1;
    int m_dragRow = -1;
};
