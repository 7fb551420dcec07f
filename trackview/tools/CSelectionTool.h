#pragma once

#include "trackview/tools/CAbstractTool.h"

// The keys every editing mode shares, on the most recently selected cell:
// the arrow keys select the neighbouring cell (held at the plan's edge);
// Return, Enter and Space put a new tile of the current tile kind there.
class CSelectionTool : public CAbstractTool
{
public:
    using CAbstractTool::CAbstractTool;

    bool KeyPressed(int key) override;

private:
    void SelectNeighbour(const QPoint &from, int key);
};
