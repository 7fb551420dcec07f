#pragma once

#include "trackview/tools/CSelectionTool.h"

// The track editor: a click places the current tile kind (the empty kind
// erases, shown by an eraser pointer and a status tip so that nobody erases
// a tile unawares), a double click turns the tile.
class CTrackEditorTool : public CSelectionTool
{
public:
    using CSelectionTool::CSelectionTool;

    void MousePressed(const CToolInput &input) override;
    void MouseDoubleClicked(const CToolInput &input) override;
    std::optional<QCursor> Cursor() const override;
    QString StatusTip() const override;

private:
    bool Erases() const;
};
