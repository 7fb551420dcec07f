#pragma once

#include "trackview/tools/CAbstractTool.h"

// Operation mode: a click (or, with the TrackDriveClick setting, a double
// click) switches the accessory under the pointer.
class COperationTool : public CAbstractTool
{
public:
    using CAbstractTool::CAbstractTool;

    void MousePressed(const CToolInput &input) override;
    void MouseDoubleClicked(const CToolInput &input) override;

private:
    bool DrivesOnDoubleClick() const;
};
