/*
 * Looks up the application object anew on each call, so plan windows also work when there is none:
 * lines are then dropped and the settings read as true.
 */
#include "trackview/TrackAppLink.h"

#include "app/CControlApp.h"

void CAppCommandSink::SendLine(const QString &line)
{
    if (CControlApp *app = CControlApp::Instance())
        app->CommandSink().SendLine(line);
}

CAppCommandSink &CAppCommandSink::Instance()
{
    // Built on first use and shared by all callers.
    static CAppCommandSink sink;
    return sink;
}

bool TrackDriveClick()
{
    const CControlApp *app = CControlApp::Instance();
    return app ? app->DriveClick() : true;
}

bool TrackAutoClose()
{
    const CControlApp *app = CControlApp::Instance();
    return app ? app->AutoClose() : true;
}

bool TrackAutoSave()
{
    const CControlApp *app = CControlApp::Instance();
    return app ? app->AutoSave() : true;
}
