/*
 * Passes a left press or double click on a cell to the document's Operate(); the setting is read
 * on every event, so one gesture acts and the other does nothing.
 */
#include "trackview/tools/COperationTool.h"

#include "settings/CAppSettings.h"
#include "docview/IAppContext.h"
#include "plandoc/CTrackDoc.h"

void COperationTool::MousePressed(const CToolInput &input)
{
    if (input.LeftOnCell() && !DrivesOnDoubleClick())
        Doc().Operate(input.planPoint);
}

void COperationTool::MouseDoubleClicked(const CToolInput &input)
{
    if (input.LeftOnCell() && DrivesOnDoubleClick())
        Doc().Operate(input.planPoint);
}

bool COperationTool::DrivesOnDoubleClick() const
{
    return Doc().Context().Settings().trackDriveClick;
}
