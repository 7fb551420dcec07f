#pragma once

#include "resources/DialogIds.h"

// The main frame's own dialogs, the About box and the window manager, with
// their texts (kept like every dialog's, under DialogTextId).
enum FrameDialogId : int
{
    IddAbout = 100,
    IddWindowManager = 190,
};

enum FrameStringId : int
{
    // About box; its links' targets are in app/CDlgAbout.h
    IdsAboutCaption = DialogTextId(IddAbout, 0),
    IdsAboutVersion = DialogTextId(IddAbout, 1078), // %1.%2.%3 version, %4 build
    IdsAboutName = DialogTextId(IddAbout, 9001),
    IdsAboutProtocol = DialogTextId(IddAbout, 9002),
    IdsAboutProtocolLink = DialogTextId(IddAbout, 9003),
    IdsAboutMailingList = DialogTextId(IddAbout, 9004),
    IdsAboutToolkit = DialogTextId(IddAbout, 9005), // %1 Qt version
    IdsAboutContact = DialogTextId(IddAbout, 9006),

    // Window manager
    IdsWindowManagerMenu = 131, // the menu entry of IdWindowManager
    IdsWindowsCaption = DialogTextId(IddWindowManager, 0),
    IdsWindowsList = DialogTextId(IddWindowManager, 9001),
    IdsWindowsActivate = DialogTextId(IddWindowManager, 1001),
    IdsWindowsSave = DialogTextId(IddWindowManager, 1002),
    IdsWindowsClose = DialogTextId(IddWindowManager, 1003),
    IdsWindowsMinimize = DialogTextId(IddWindowManager, 1004),
    IdsWindowsCascade = DialogTextId(IddWindowManager, 1005),
    IdsWindowsTile = DialogTextId(IddWindowManager, 1006),
};
