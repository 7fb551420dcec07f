#pragma once

#include "resources/DialogIds.h"

// Ids of the string table (resources/strings/*.inc). A command's prompt is
// kept under its command id (CommandIds.h), a document type's type string
// under its menu id (MenuIds.h), a dialog's texts under DialogTextId
// (DialogIds.h); the texts the code asks for by name are named here.
// Placeholders are "%1", "%2", ... filled with QString::arg.
enum StringId : int
{
    // Framework texts
    IdsAppTitle = 57344,         // "Quendrix"
    IdsAllFilesFilter = 61442,   // "Alle Dateien (*.*)"
    IdsOpenFailed = 61697,       // %1 path
    IdsSaveFailed = 61698,       // %1 path
    IdsSaveChanges = 61699,      // %1 title
    IdsIntegerExpected = 61712,  // "Geben Sie bitte eine ganze Zahl ein."
    IdsIntegerRange = 61714,     // %1 lowest, %2 highest
    IdsUnexpectedFormat = 61728, // "Unerwartetes Dateiformat."
    IdsOk = 4190,

    // The new, open and recent-files dialog
    IdsFileColumn = 16015,
    IdsFolderColumn = 16016,
    IdsExistingTab = 16018,
    IdsRecentTab = 16019,
    IdsDeleteRecent = 16020,
    IdsNewTab = 16027,
    IdsCancel = 4191,

    // Start-up, connection, main frame
    IdsConnectFailed = 105,
    IdsStandardBarTitle = 106,
    IdsConnectHint = 107, // %1 server, %2 port
    IdsConnected = 109,   // %1 server, %2 port
    IdsTrackBarTitle = 113,
    IdsModeBarTitle = 114,
    IdsConnecting = 115,
    IdsInfoPortFailed = 121,     // %1 error number
    IdsIndicatorSample = 122,    // "8888,8888", sets the indicator's width
    IdsFeedbackPortFailed = 125, // %1 error number
    IdsLocoKind = 126,           // "Loks/Züge"
    IdsCommandPortFailed = 127,  // %1 error number
    IdsTrackPlanKind = 128,      // "Gleispläne"
    IdsLogBarCaption = 130,
    IdsLineDropped = 38001,    // %1 port name, %2 port number, %3 longest line
    IdsConnectionLost = 38002, // %1 port name, %2 port number, %3 reason
    IdsServerClosed = 38003,
    IdsSystemError = 38004,        // %1 error number, %2 the system's text
    IdsSettingsUnreadable = 38005, // %1 path, %2 reason
    IdsSettingsMalformed = 38006,
    IdsSettingsNotRegular = 38007,
    IdsServerNotReading = 38008,
    IdsUnsentDropped = 38009,   // %1 bytes
    IdsSettingReplaced = 38016, // %1 value name, %2 stored value, %3 value used
    IdsCommandPort = 38010,
    IdsFeedbackPort = 38011,
    IdsInfoPort = 38012,
    IdsCommandSessionPort = 38013, // SRCP 0.8
    IdsInfoSessionPort = 38014,
    IdsInfoSessionFailed = 38015,  // %1 error number
    IdsUnknownSystemError = 38020, // %1 error number
    IdsConnectedProtocol = 38021,  // %1 protocol version
    IdsSessionRefused = 38022,     // %1 line sent, %2 answer
    IdsSessionSilent = 38023,      // %1 line sent
    IdsCommandRefused = 38024,     // %1 line sent, %2 answer
    IdsStateConnecting = 38030,
    IdsStateConnected = 38031, // %1 server, %2 port, %3 protocol version
    IdsStateDisconnected = 38032,
    IdsStateLost = 38033,
    IdsStateRetrying = 38034, // %1 seconds to the next attempt
    IdsAutoReconnecting = 38035,

    // Toolbars and their customisation
    IdsUserToolbarName = 38200, // %1 number: a new user toolbar's suggested name
    IdsCustomizeCaption = 38201,
    IdsCustomizeCommandsPage = 38202,
    IdsCustomizeToolbarsPage = 38203,
    IdsCustomizeKeyboardPage = 38204,
    IdsCustomizeCategories = 38205,
    IdsCustomizeCommands = 38206,
    IdsCustomizeDragHint = 38207,
    IdsCustomizeTargetBar = 38208,
    IdsCustomizeAdd = 38209,
    IdsCustomizeButtons = 38210,
    IdsCustomizeRemove = 38211,
    IdsCustomizeToolbarList = 38212,
    IdsCustomizeNew = 38213,
    IdsCustomizeRename = 38214,
    IdsCustomizeDelete = 38215,
    IdsCustomizeReset = 38216,
    IdsCustomizeNewCaption = 38217,
    IdsCustomizeRenameCaption = 38218,
    IdsCustomizeNameLabel = 38219,
    IdsCustomizeNameEmpty = 38220,
    IdsCustomizeNameTaken = 38221, // %1 name
    IdsCustomizeTooMany = 38222,   // %1 most user toolbars
    IdsCustomizeDeleteAsk = 38223, // %1 name
    IdsCustomizeCategory = 38224,
    IdsCustomizeCommand = 38225,
    IdsCustomizeCurrentKeys = 38226,
    IdsCustomizeNewKey = 38227,
    IdsCustomizeAssign = 38228,
    IdsCustomizeRemoveKey = 38229,
    IdsCustomizeResetKeys = 38230,
    IdsCustomizeKeyUsedBy = 38231, // %1 command now holding the key
    IdsCustomizeHelp = 38232,      // no handbook to open
    IdsCustomizeHelpButton = 38233,
    IdsCustomizeClose = 38234,
    IdsCustomizeResetKeysAsk = 38235,
    IdsCustomizeModeBarHint = 38236,

    // Options sheet
    IdsOptionsCaption = 124,
    IdsOptionsServerCaption = DialogTextId(IddOptionsServer, 0),
    IdsOptionsServerName = DialogTextId(IddOptionsServer, 9001),
    IdsOptionsPortNumber = DialogTextId(IddOptionsServer, 9002),
    IdsOptionsNoInfoPort = DialogTextId(IddOptionsServer, 1098),
    IdsOptionsAutoReconnect = DialogTextId(IddOptionsServer, 9010),
    IdsOptionsSrcpVersion = DialogTextId(IddOptionsServer, 9003),
    IdsOptionsSrcpBus = DialogTextId(IddOptionsServer, 9004),
    IdsOptionsSrcpFeedbackBus = DialogTextId(IddOptionsServer, 9005),
    IdsOptionsSrcpFeedbackBusName = DialogTextId(IddOptionsServer, 9006),
    IdsOptionsBadBusName = DialogTextId(IddOptionsServer, 9007), // %1 longest
    IdsOptionsSrcpAutomatic = DialogTextId(IddOptionsServer, 9008),
    IdsOptionsTrackPlanCaption = DialogTextId(IddOptionsTrackPlan, 0),
    IdsOptionsAutoClose = DialogTextId(IddOptionsTrackPlan, 1055),
    IdsOptionsDriveClickGroup = DialogTextId(IddOptionsTrackPlan, 9001),
    IdsOptionsSingleClick = DialogTextId(IddOptionsTrackPlan, 1057),
    IdsOptionsDoubleClick = DialogTextId(IddOptionsTrackPlan, 1058),
    IdsOptionsAutoSave = DialogTextId(IddOptionsTrackPlan, 1065),
    IdsOptionsGeneralCaption = DialogTextId(IddOptionsGeneral, 0),
    IdsOptionsLogLimits = DialogTextId(IddOptionsGeneral, 9001),
    IdsOptionsSystemLimit = DialogTextId(IddOptionsGeneral, 9002),
    IdsOptionsFeedbackLimit = DialogTextId(IddOptionsGeneral, 9003),
    IdsOptionsControlLimit = DialogTextId(IddOptionsGeneral, 9004),
    IdsOptionsPhonesCaption = DialogTextId(IddOptionsPhones, 0),
    IdsOptionsPhoneServer = DialogTextId(IddOptionsPhones, 9001),
    IdsOptionsPhonePort = DialogTextId(IddOptionsPhones, 9002),
    IdsOptionsPhoneHeartbeat = DialogTextId(IddOptionsPhones, 9003),
    IdsOptionsPhoneLocalOnly = DialogTextId(IddOptionsPhones, 9004),
    IdsOptionsPhoneHint = DialogTextId(IddOptionsPhones, 9005),

    // Printer setup
    IdsPrintSetupCaption = 38100,
    IdsPrintSetupPrinter = 38101,
    IdsPrintSetupPdf = 38102,
    IdsPrintSetupPaper = 38103,
    IdsPrintSetupOrientation = 38104,
    IdsPrintSetupPortrait = 38105,
    IdsPrintSetupLandscape = 38106,

    // Menu texts (resources/Menus.cpp)
    IdsMenuFile = 36001,
    IdsMenuFileNew = 36002,
    IdsMenuFileOpen = 36003,
    IdsMenuFileClose = 36004,
    IdsMenuFileSave = 36005,
    IdsMenuFileSaveAs = 36006,
    IdsMenuFilePrint = 36007,
    IdsMenuFilePrintPreview = 36008,
    IdsMenuFilePrintSetup = 36009,
    IdsMenuOptions = 36010,
    IdsMenuReconnect = 36011,
    IdsMenuRecentFile = 36012,
    IdsMenuExit = 36013,
    IdsMenuEdit = 36014,
    IdsMenuEditUndo = 36015,
    IdsMenuEditCut = 36016,
    IdsMenuEditCopy = 36017,
    IdsMenuEditPaste = 36018,
    IdsMenuEditUndoNamed = 36120, // %1 the step undone
    IdsMenuEditRedo = 36121,
    IdsMenuEditRedoNamed = 36122, // %1 the step made again
    IdsMenuSwitchTurnout = 36019,
    IdsMenuView = 36020,
    IdsMenuStatusBarNoDocument = 36021,
    IdsMenuStatusBar = 36022,
    IdsMenuOverview = 36023,
    IdsMenuLog = 36024,
    IdsMenuToolbars = 36025,
    IdsMenuToolbarList = 36026,
    IdsMenuWindow = 36027,
    IdsMenuWindowNew = 36028,
    IdsMenuWindowCascade = 36029,
    IdsMenuWindowTile = 36030,
    IdsMenuWindowArrange = 36031,
    IdsMenuHelp = 36032,
    IdsMenuAbout = 36033,
    IdsMenuMode = 36034,
    IdsMenuModeTrackEditor = 36035,
    IdsMenuModeDigitalEditor = 36036,
    IdsMenuModeBlocks = 36037,
    IdsMenuModeRoutes = 36038,
    IdsMenuModeOperation = 36039,
    IdsMenuTracks = 36040,
    IdsMenuToolEmpty = 36041,
    IdsMenuToolStraight = 36042,
    IdsMenuToolCurve = 36043,
    IdsMenuToolTurnout = 36044,
    IdsMenuTool3WayTurnout = 36045,
    IdsMenuToolCrossing = 36046,
    IdsMenuToolEnd = 36047,
    IdsMenuToolSignal = 36048,
    IdsMenuDelete = 36049,
    IdsMenuPlanSize = 36050,
    IdsMenuInsertColumn = 36051,
    IdsMenuInsertColumnLeft = 36052,
    IdsMenuInsertColumnRight = 36053,
    IdsMenuInsertRow = 36054,
    IdsMenuInsertRowAbove = 36055,
    IdsMenuInsertRowBelow = 36056,
    IdsMenuDeleteColumn = 36057,
    IdsMenuDeleteRow = 36058,
    IdsMenuDigital = 36059,
    IdsMenuCheckNumbers = 36060,
    IdsMenuLinkTurnouts = 36061,
    IdsMenuUnlinkTurnouts = 36062,
    IdsMenuShowLinks = 36063,
    IdsMenuCreateFeedbackBlock = 36064,
    IdsMenuShowFeedbackBlocks = 36065,
    IdsMenuProperties = 36066,
    IdsMenuLoco = 36067,
    IdsMenuLocoStart = 36068,
    IdsMenuLocoStop = 36069,
    IdsMenuLocoDirection = 36070,
    IdsMenuLocoEmergencyStop = 36071,
    IdsMenuLocoProperties = 36072,
    IdsMenuLocoFunction = 36073,
    IdsMenuStandardToolbar = 36074,
    IdsMenuTrackToolbar = 36075,
    IdsMenuUserToolbar = 36076,
    IdsMenuCustomize = 36077,
    IdsMenuZoomIn = 36140,
    IdsMenuZoomOut = 36141,
    IdsMenuZoomReset = 36142,
    IdsMenuZoomFit = 36143,

    // Log window
    IdsLogSystemTab = 37001,
    IdsLogFeedbackTab = 37002,
    IdsLogControlTab = 37003,
    IdsLogControlNote = 37004, // the control list's one row
    IdsLogTimeColumn = 37005,
    IdsLogTextColumn = 37006,

    // Overview window; entry texts take the tile's column + 1 and row + 1
    IdsOverviewBarCaption = 129,
    IdsOverviewTurnouts = 37101,
    IdsOverviewLinks = 37102,
    IdsOverviewSignals = 37103,
    IdsOverviewBlocks = 37104,
    IdsOverviewRoutes = 37105,
    IdsOverviewManualTurnout = 37111,   // %1 x, %2 y
    IdsOverviewTurnout = 37112,         // %1 address, %2 x, %3 y
    IdsOverviewManual3Way = 37113,      // %1 x, %2 y
    IdsOverview3Way = 37114,            // %1 first address, %2 second address, %3 x, %4 y
    IdsOverviewUndefinedSignal = 37115, // %1 x, %2 y
    IdsOverviewSignal = 37116,          // %1 address, %2 x, %3 y
    IdsOverviewLink = 37117,            // %1..%3 address, x, y of the first, %4..%6 of the second
    IdsOverviewBlock = 37118,           // %1 number
    IdsOverviewNamedBlock = 37119,      // %1 number, %2 name

    // Track plan files and the plan
    IdsLinkExists = 112,
    IdsFileCannotOpen = 39001, // %1 path, %2 reason
    IdsFileTruncated = 39003,
    IdsFileTooShort = 39004, // %1 columns, %2 rows
    IdsFileTooMany = 39005,
    IdsNotRegularFile = 39006,
    IdsCannotCreateTemp = 39007,
    IdsWriteIncomplete = 39008,
    IdsNotStored = 39009,
    IdsNotReplaced = 39010,
    IdsFileTextTooLong = 39101,    // %1 length, %2 limit
    IdsTextTooLongToWrite = 39102, // %1 the text's beginning, %2 limit
    IdsNotAPlanFile = 39103,
    IdsNotALocoFile = 39104,
    IdsLocoFileTruncated = 39105,
    IdsUnknownFileType = 39106,
    IdsLocoFileFunctionCount = 39107,       // %1 the count read, %2 the highest
    IdsLocoFileMomentaryFlag = 39108,       // %1 the function's number, %2 the value read
    IdsLocoFunctionCountNotWritten = 39109, // %1 the count, %2 the highest

    // Track plan view
    IdsXmlFilter = 4001,
    IdsManualTile = 4002, // the number text of a manual accessory's tile

    // Names of the undoable steps of a track plan, and the clipboard
    IdsUndoPlace = 4120, // %1 the tool's name
    IdsUndoRotate = 4121,
    IdsUndoDelete = 4122,
    IdsUndoInsertColumn = 4123,
    IdsUndoInsertRow = 4124,
    IdsUndoDeleteColumn = 4125,
    IdsUndoDeleteRow = 4126,
    IdsUndoResize = 4127,
    IdsUndoOptimize = 4128,
    IdsUndoProperties = 4129,
    IdsUndoLink = 4130,
    IdsUndoUnlink = 4131,
    IdsUndoDeleteLinks = 4132,
    IdsUndoCreateBlock = 4133,
    IdsUndoChangeBlocks = 4134,
    IdsUndoCut = 4135,
    IdsUndoPaste = 4136,
    IdsUndoCheckNumbers = 4137,
    IdsPasteNoRegion = 4140,
    IdsPasteNotFit = 4141,   // %1 %2 region columns and rows, %3 %4 column and row + 1, %5 %6 plan size
    IdsClipboardText = 4142, // %1 %2 columns and rows, %3 %4 column and row + 1 of its top-left cell

    // Plan size dialogs
    IdsPlanTooLarge = 4101, // %1 most cells
    IdsNewPlanCaption = DialogTextId(IddNewPlan, 0),
    IdsNewPlanIntro = DialogTextId(IddNewPlan, 9001),
    IdsNewPlanName = DialogTextId(IddNewPlan, 9002),
    IdsPlanSizeCaption = DialogTextId(IddPlanSize, 0),
    IdsPlanSizeCurrent = DialogTextId(IddPlanSize, 9001),
    IdsPlanSizeNew = DialogTextId(IddPlanSize, 9002),
    IdsPlanSizeOptimizeGroup = DialogTextId(IddPlanSize, 9003),
    IdsPlanSizeColumns = DialogTextId(IddPlanSize, 9004), // also in the new-plan dialog
    IdsPlanSizeRows = DialogTextId(IddPlanSize, 9005),
    IdsPlanSizeBorder = DialogTextId(IddPlanSize, 1031),
    IdsPlanSizeOptimize = DialogTextId(IddPlanSize, 1032),

    // Accessory settings sheets
    IdsManualNote = 110,
    IdsNumberUsedElsewhere = 117,
    IdsTurnoutSheetCaption = 118,
    IdsSignalSheetCaption = 119,
    Ids3WaySheetCaption = 120,

    // Feedback blocks, links, duplicate check, switching by number
    IdsNoDuplicates = 116,
    IdsNumberInUse = 123,
    IdsFeedbackCaption = 137, // the block sheet

    IdsCheckCaption = DialogTextId(IddCheckNumbers, 0),
    IdsCheckDone = DialogTextId(IddCheckNumbers, 1),
    IdsCheckSetNumber = DialogTextId(IddCheckNumbers, 1049),
    IdsCheckIntro = DialogTextId(IddCheckNumbers, 9001),
    IdsCheckGroup = DialogTextId(IddCheckNumbers, 9101),   // %1 number
    IdsCheckTurnout = DialogTextId(IddCheckNumbers, 9102), // %1 column, %2 row
    IdsCheck3Way = DialogTextId(IddCheckNumbers, 9103),
    IdsCheckSignal = DialogTextId(IddCheckNumbers, 9104),

    IdsLinksCaption = DialogTextId(IddLinks, 0),
    IdsLinksDone = DialogTextId(IddLinks, 1),
    IdsLinksDelete = DialogTextId(IddLinks, 1052),
    IdsLinkFirstTurnout = DialogTextId(IddLinks, 9101), // %1 link, %2 number
    IdsLinkFirst3Way = DialogTextId(IddLinks, 9102),
    IdsLinkFirstSignal = DialogTextId(IddLinks, 9103),
    IdsLinkSecondTurnout = DialogTextId(IddLinks, 9104), // %1 number
    IdsLinkSecond3Way = DialogTextId(IddLinks, 9105),
    IdsLinkSecondSignal = DialogTextId(IddLinks, 9106),
    IdsLinkUnknown = DialogTextId(IddLinks, 9107),

    IdsSwitchCaption = DialogTextId(IddSwitchTurnout, 0),
    IdsSwitchIntro = DialogTextId(IddSwitchTurnout, 9001),
    IdsSwitchThreeWay = DialogTextId(IddSwitchTurnout, 9002),
    IdsSwitchLabel = DialogTextId(IddSwitchTurnout, 9003),

    // a new block's number; the block sheet's first page has the same controls
    IdsFeedbackNumberCaption = DialogTextId(IddFeedbackNumber, 0),
    IdsFeedbackIntro = DialogTextId(IddFeedbackNumber, 9001),
    IdsFeedbackNumber = DialogTextId(IddFeedbackNumber, 9002),
    IdsFeedback16 = DialogTextId(IddFeedbackNumber, 9003),
    IdsFeedback16Text = DialogTextId(IddFeedbackNumber, 9004),
    IdsFeedbackModule = DialogTextId(IddFeedbackNumber, 9005),
    IdsFeedbackInput = DialogTextId(IddFeedbackNumber, 9006),
    IdsFeedback8 = DialogTextId(IddFeedbackNumber, 9007),
    IdsFeedback8Text = DialogTextId(IddFeedbackNumber, 9008),
    IdsFeedbackNameNote = DialogTextId(IddFeedbackNumber, 9009),
    IdsFeedbackName = DialogTextId(IddFeedbackNumber, 9010),
    IdsFeedbackPage1 = DialogTextId(IddFeedbackNameNumber, 0),

    IdsListCaption = DialogTextId(IddFeedbackList, 0),
    IdsListDone = DialogTextId(IddFeedbackList, 1),
    IdsListEdit = DialogTextId(IddFeedbackList, 1049),
    IdsListDelete = DialogTextId(IddFeedbackList, 1052),
    IdsListEntry = DialogTextId(IddFeedbackList, 9101), // %1 number

    IdsFeedbackPage2 = DialogTextId(IddFeedbackTiles, 0),
    IdsTilesDelete = DialogTextId(IddFeedbackTiles, 1052),
    IdsTilesAdd = DialogTextId(IddFeedbackTiles, 1084),
    IdsTileEntry = DialogTextId(IddFeedbackTiles, 9101), // %1 column, %2 row

    IdsAddTrackCaption = DialogTextId(IddAddTrack, 0),
    IdsAddTrackIntro = DialogTextId(IddAddTrack, 9001),
    IdsAddTrackX = DialogTextId(IddAddTrack, 9002),
    IdsAddTrackY = DialogTextId(IddAddTrack, 9003),

    // Locomotives
    IdsLocoSheetCaption = 135,
    IdsNoPicture = 136,
    IdsPictureUnreadable = 138,
    IdsNoDecoderType = 139,
    IdsLocoInfo = 140, // %1 address, %2 protocol
    IdsPowerOff = 141,
    IdsPowerOn = 142,
    IdsNewLocoName = 180,

    IdsThrottleSettings = DialogTextId(IddThrottle, 1113),
    IdsThrottleDirection = DialogTextId(IddThrottle, 1103),
    IdsThrottleEmergencyStop = DialogTextId(IddThrottle, 1100),
    IdsThrottleStart = DialogTextId(IddThrottle, 1102),
    IdsThrottleStop = DialogTextId(IddThrottle, 1101),
    IdsThrottlePictureText = DialogTextId(IddThrottle, 1128),
    IdsThrottleInfo = DialogTextId(IddThrottle, 1091),
    IdsThrottleFunction = DialogTextId(IddThrottle, 9101),        // %1 function number, with mnemonic
    IdsThrottleUnnamedFunction = DialogTextId(IddThrottle, 9102), // %1 function number
    IdsThrottleSpeed = DialogTextId(IddThrottle, 9103),           // %1 speed step, %2 highest step
    IdsThrottleForward = DialogTextId(IddThrottle, 9104),
    IdsThrottleBackward = DialogTextId(IddThrottle, 9105),
    IdsThrottleEmergencyStopped = DialogTextId(IddThrottle, 9106),
    IdsThrottleNoProtocol = DialogTextId(IddThrottle, 9107),

    IdsLocoDecoderCaption = DialogTextId(IddLocoDecoder, 0),
    IdsLocoAddressLabel = DialogTextId(IddLocoDecoder, 9001),
    IdsLocoMotorola = DialogTextId(IddLocoDecoder, 1115),
    IdsLocoMotorolaList = DialogTextId(IddLocoDecoder, 1117), // one entry a line
    IdsLocoDcc = DialogTextId(IddLocoDecoder, 1116),
    IdsLocoDccList = DialogTextId(IddLocoDecoder, 1119),
    IdsLocoServer = DialogTextId(IddLocoDecoder, 1118),

    IdsLocoFunctionsCaption = DialogTextId(IddLocoFunctions, 0),
    IdsLocoFunctionCount = DialogTextId(IddLocoFunctions, 9001),
    IdsLocoFunctionGroup = DialogTextId(IddLocoFunctions, 9002),
    IdsLocoMomentary = DialogTextId(IddLocoFunctions, 9003),
    IdsLocoFunctionSuggestions = DialogTextId(IddLocoFunctions, 9004), // one a line
    IdsLocoFunctionLabel = DialogTextId(IddLocoFunctions, 9101),       // %1 function number

    IdsLocoPictureCaption = DialogTextId(IddLocoPicture, 0),
    IdsLocoPreviewGroup = DialogTextId(IddLocoPicture, 9001),
    IdsLocoLoadPicture = DialogTextId(IddLocoPicture, 1125),
    IdsLocoPictureHint = DialogTextId(IddLocoPicture, 9002),
    IdsLocoPictureOptions = DialogTextId(IddLocoPicture, 9003),
    IdsLocoStretch = DialogTextId(IddLocoPicture, 1126),
    IdsLocoOwnSize = DialogTextId(IddLocoPicture, 1127),
    IdsLocoPictureFilter = DialogTextId(IddLocoPicture, 9004),

    IdsLocoOtherCaption = DialogTextId(IddLocoOther, 0),
    IdsLocoNameLabel = DialogTextId(IddLocoOther, 9001),
    IdsLocoShownStepsLabel = DialogTextId(IddLocoOther, 9002),
    IdsLocoShownStepsNote = DialogTextId(IddLocoOther, 9003),
    IdsLocoSpeedFeedbackGroup = DialogTextId(IddLocoOther, 9004),
    IdsLocoFollowReport = DialogTextId(IddLocoOther, 1158),
    IdsLocoShowReport = DialogTextId(IddLocoOther, 1159),

    // Phone throttles: their server's messages, log rows and names
    IdsPhoneNoLoco = 7001,           // %1 address
    IdsPhoneNoLocoNamed = 7002,      // %1 roster name
    IdsPhoneTooManyLocos = 7003,     // %1 most
    IdsPhoneNoTurnout = 7004,        // %1 turnout id
    IdsPhoneConnected = 7010,        // %1 phone
    IdsPhoneNamed = 7011,            // %1 phone
    IdsPhoneDisconnected = 7012,     // %1 phone
    IdsPhoneAcquired = 7013,         // %1 phone, %2 locomotive
    IdsPhoneReleased = 7014,         // %1 phone, %2 locomotive
    IdsPhoneHeartbeatStop = 7015,    // %1 phone, %2 locomotive
    IdsPhoneForeignRefused = 7016,   // %1 address
    IdsPhoneTooMany = 7017,          // %1 address, %2 most
    IdsPhoneListenFailed = 7018,     // %1 port, %2 reason
    IdsPhoneListening = 7019,        // %1 address
    IdsPhoneStatus = 7020,           // %1 address
    IdsPhoneTurnoutName = 7030,      // %1 plan, %2 number
    IdsPhone3WayName = 7031,         // %1 plan, %2 number
    IdsPhoneSignalName = 7032,       // %1 plan, %2 number
    IdsPhoneServiceName = 7033,      // %1 host

    // Backups, changes from outside, locks and recovery copies
    IdsLockOwner = 38600,          // %1 process id, %2 host
    IdsLockedElsewhere = 38601,    // %1 path, %2 owner (IdsLockOwner)
    IdsChangedOutside = 38602,     // %1 path
    IdsSavedBesideChanged = 38603, // %1 path saved to, %2 path changed from outside
    IdsReloadBarText = 38604,
    IdsReloadBarReload = 38605,
    IdsReloadBarIgnore = 38606,
    IdsRecoveryCaption = 38607,
    IdsRecoveryIntro = 38608,
    IdsRecoveryItem = 38609, // %1 title, %2 path, %3 time
    IdsRecoveryNeverSaved = 38610,
    IdsRecoveryRestore = 38611,
    IdsRecoveryLater = 38612,
    IdsRecoveryFailed = 38613, // %1 title
    IdsReadOnlyTitle = 38614,  // %1 title
    IdsEraserActive = 38615,
};
