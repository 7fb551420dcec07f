#pragma once

// Command ids: one number per command, shared by the menus, accelerator
// tables and toolbars (resources/Menus.cpp), the toolbar pictures
// (resources/Icons.cpp), the handlers and the command's prompt in the string
// table ("status text\ntooltip" under the same number). The numbers are kept
// in saved toolbar layouts: never renumber one.
enum CommandId : int
{
    // File
    IdFileNew = 57600,
    IdFileOpen = 57601,
    IdFileClose = 57602,
    IdFileSave = 57603,
    IdFileSaveAs = 57604,
    IdFilePrintSetup = 57606,
    IdFilePrint = 57607,
    IdFilePrintPreview = 57609,
    IdFileMruFirst = 57616, // the recent-file entries, ten numbers on
    IdFileMruLast = 57625,
    IdOptions = 32828,
    IdReconnect = 32837,
    IdAppExit = 57665,
    IdAppAbout = 57664,

    // Edit
    IdEditUndo = 57643,
    IdEditRedo = 57644,
    IdEditCut = 57635,
    IdEditCopy = 57634,
    IdEditPaste = 57637,

    // View and bars
    IdViewToolbar = 59392,
    IdViewStatusBar = 59393,
    IdViewOverview = 108, // also the overview bar's id
    IdViewLog = 111,      // also the log bar's id
    IdViewTrackToolbar = 32802,
    IdToolbarList = 32801, // placeholder the toolbar list replaces
    IdUserToolbarFirst = 32791,
    IdUserToolbarLast = 32800,
    IdCustomize = 32790,

    // Window
    IdWindowNew = 57648,
    IdWindowArrange = 57649,
    IdWindowCascade = 57650,
    IdWindowTile = 57651,
    IdWindowManager = 32776,
    IdNextPane = 57680,
    IdPrevPane = 57681,

    // Track plan: edit modes
    IdModeTrackEditor = 32785,
    IdModeDigitalEditor = 32786,
    IdModeRoutes = 32787,
    IdModeBlocks = 32788,
    IdModeOperation = 32789,

    // Track plan: tools
    IdToolSelect = 32803, // a toolbar button without a function
    IdToolStraight = 32771,
    IdToolCurve = 32772,
    IdToolTurnout = 32773,
    IdTool3WayTurnout = 32774,
    IdToolEmpty = 32775,
    IdToolEnd = 32783,
    IdToolSignal = 32835,
    IdToolCrossing = 32853,

    // Track plan: grid and digital commands
    IdDelete = 32777,
    IdPlanSize = 32804,
    IdInsertColumnLeft = 32818,
    IdInsertColumnRight = 32819,
    IdInsertRowBelow = 32822,
    IdInsertRowAbove = 32823,
    IdDeleteColumn = 32829,
    IdDeleteRow = 32830,
    IdCheckNumbers = 32814,
    IdLinkTurnouts = 32825,
    IdUnlinkTurnouts = 32826,
    IdShowLinks = 32827,
    IdSwitchTurnout = 32831,
    IdCreateFeedbackBlock = 32832,
    IdShowFeedbackBlocks = 32833,
    IdProperties = 32834,

    // Track plan: zoom of the window
    IdZoomIn = 32880,
    IdZoomOut = 32881,
    IdZoomReset = 32882,
    IdZoomFit = 32883,

    // Locomotive
    IdLocoProperties = 32839,
    IdLocoStart = 32840,
    IdLocoStop = 32841,
    IdLocoEmergencyStop = 32842,
    IdLocoDirection = 32843,
    IdLocoFunction0 = 32844, // F0; Fn is IdLocoFunction0 + n
    IdLocoFunction8 = 32852,
};
