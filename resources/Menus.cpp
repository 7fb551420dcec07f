/*
 * Builds the menus, accelerator tables and toolbars as plain data, chosen by resource number.
 * ResMenu puts a menu bar together from one helper per popup; helpers that take a menu id add or
 * leave out entries for that kind of window. Cmd, Sep and Popup make the three kinds of MenuItem,
 * and their texts are looked up while the menu is built. Nothing is cached, so each call returns a
 * fresh copy that the caller may change. Menus, keys and buttons meet only in the command ids, so
 * a new command has to be entered separately in each table that should offer it.
 */
#include "resources/Menus.h"

#include "resources/CommandIds.h"
#include "resources/FrameTextIds.h"
#include "resources/MenuIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

namespace {

// A command needs a nonzero id: with id 0 the entry would count as a popup or a separator.
MenuItem Cmd(int id, int textId)
{
    return {id, ResString(textId), {}};
}

// The default MenuItem has id 0 and an empty text, which is exactly what IsSeparator tests.
MenuItem Sep()
{
    return {};
}

// The text must not be empty, since IsPopup and IsSeparator differ only in that; a popup without
// text would be taken for a separator and its entries lost from view. The entries are taken by
// value so that callers can move a finished list in.
MenuItem Popup(int textId, std::vector<MenuItem> items)
{
    return {0, ResString(textId), std::move(items)};
}

// The "&Datei" popup; the document menus add close, save and (for track
// plans) printing.
MenuItem FileMenu(int menuId)
{
    std::vector<MenuItem> items{Cmd(IdFileNew, IdsMenuFileNew), Cmd(IdFileOpen, IdsMenuFileOpen)};
    // With no document open there is nothing to close or save, so the main frame's menu goes from
    // Open straight to the separator.
    if (menuId != IdrMainFrame) {
        items.push_back(Cmd(IdFileClose, IdsMenuFileClose));
        items.push_back(Cmd(IdFileSave, IdsMenuFileSave));
        items.push_back(Cmd(IdFileSaveAs, IdsMenuFileSaveAs));
    }
    items.push_back(Sep());
    // The separator before this block is added for all menus: it stands ahead of the printing
    // entries in a track plan and directly ahead of the printer setup elsewhere.
    if (menuId == IdrTrackPlan) {
        items.push_back(Cmd(IdFilePrint, IdsMenuFilePrint));
        items.push_back(Cmd(IdFilePrintPreview, IdsMenuFilePrintPreview));
    }
    items.push_back(Cmd(IdFilePrintSetup, IdsMenuFilePrintSetup));
    items.push_back(Sep());
    items.push_back(Cmd(IdOptions, IdsMenuOptions));
    items.push_back(Cmd(IdReconnect, IdsMenuReconnect));
    items.push_back(Sep());
    items.push_back(Cmd(IdFileMruFirst, IdsMenuRecentFile));
    items.push_back(Sep());
    items.push_back(Cmd(IdAppExit, IdsMenuExit));
    return Popup(IdsMenuFile, std::move(items));
}

MenuItem EditMenu(int menuId)
{
    std::vector<MenuItem> items{Cmd(IdEditUndo, IdsMenuEditUndo),
                                Cmd(IdEditRedo, IdsMenuEditRedo),
                                Sep(),
                                Cmd(IdEditCut, IdsMenuEditCut),
                                Cmd(IdEditCopy, IdsMenuEditCopy),
                                Cmd(IdEditPaste, IdsMenuEditPaste)};
    // Switching by number works on a track plan's turnouts, so the locomotive's edit menu ends
    // with Paste.
    if (menuId == IdrTrackPlan) {
        items.push_back(Sep());
        items.push_back(Cmd(IdSwitchTurnout, IdsMenuSwitchTurnout));
    }
    return Popup(IdsMenuEdit, std::move(items));
}

MenuItem ViewMenu(int menuId)
{
    // The main frame has its own status bar text and gets no toolbar popup, which is why it
    // returns early instead of sharing the list below.
    if (menuId == IdrMainFrame) {
        return Popup(IdsMenuView, {Cmd(IdViewStatusBar, IdsMenuStatusBarNoDocument),
                                   Cmd(IdViewOverview, IdsMenuOverview), Cmd(IdViewLog, IdsMenuLog)});
    }
    std::vector<MenuItem> items{Cmd(IdViewStatusBar, IdsMenuStatusBar), Cmd(IdViewOverview, IdsMenuOverview),
                                Cmd(IdViewLog, IdsMenuLog)};
    // The block brings a separator at both ends, the last one setting the toolbar popup apart. In
    // a locomotive window that popup follows the log entry directly.
    if (menuId == IdrTrackPlan) {
        items.insert(items.end(),
                     {Sep(), Cmd(IdZoomIn, IdsMenuZoomIn), Cmd(IdZoomOut, IdsMenuZoomOut),
                      Cmd(IdZoomReset, IdsMenuZoomReset), Cmd(IdZoomFit, IdsMenuZoomFit), Sep()});
    }
    // This popup holds a single command, IdToolbarList; the list of toolbars itself is a menu of
    // its own, built by ToolbarListMenu.
    items.push_back(Popup(IdsMenuToolbars, {Cmd(IdToolbarList, IdsMenuToolbarList)}));
    return Popup(IdsMenuView, std::move(items));
}

MenuItem WindowMenu()
{
    return Popup(IdsMenuWindow,
                 {Cmd(IdWindowNew, IdsMenuWindowNew), Cmd(IdWindowCascade, IdsMenuWindowCascade),
                  Cmd(IdWindowTile, IdsMenuWindowTile), Cmd(IdWindowArrange, IdsMenuWindowArrange), Sep(),
                  Cmd(IdWindowManager, IdsWindowManagerMenu)});
}

MenuItem HelpMenu()
{
    return Popup(IdsMenuHelp, {Cmd(IdAppAbout, IdsMenuAbout)});
}

MenuItem ModeMenu()
{
    return Popup(IdsMenuMode,
                 {Cmd(IdModeTrackEditor, IdsMenuModeTrackEditor),
                  Cmd(IdModeDigitalEditor, IdsMenuModeDigitalEditor), Cmd(IdModeBlocks, IdsMenuModeBlocks),
                  Cmd(IdModeRoutes, IdsMenuModeRoutes), Sep(), Cmd(IdModeOperation, IdsMenuModeOperation)});
}

// Column and row insertion are nested popups, so code that walks a menu must descend into items to
// find all the commands.
MenuItem TrackMenu()
{
    return Popup(IdsMenuTracks,
                 {Cmd(IdToolEmpty, IdsMenuToolEmpty), Cmd(IdToolStraight, IdsMenuToolStraight),
                  Cmd(IdToolCurve, IdsMenuToolCurve), Cmd(IdToolTurnout, IdsMenuToolTurnout),
                  Cmd(IdTool3WayTurnout, IdsMenuTool3WayTurnout), Cmd(IdToolCrossing, IdsMenuToolCrossing),
                  Cmd(IdToolEnd, IdsMenuToolEnd), Cmd(IdToolSignal, IdsMenuToolSignal), Sep(),
                  Cmd(IdDelete, IdsMenuDelete), Sep(), Cmd(IdPlanSize, IdsMenuPlanSize),
                  Popup(IdsMenuInsertColumn, {Cmd(IdInsertColumnLeft, IdsMenuInsertColumnLeft),
                                              Cmd(IdInsertColumnRight, IdsMenuInsertColumnRight)}),
                  Popup(IdsMenuInsertRow, {Cmd(IdInsertRowAbove, IdsMenuInsertRowAbove),
                                           Cmd(IdInsertRowBelow, IdsMenuInsertRowBelow)}),
                  Cmd(IdDeleteColumn, IdsMenuDeleteColumn), Cmd(IdDeleteRow, IdsMenuDeleteRow)});
}

MenuItem DigitalMenu()
{
    return Popup(IdsMenuDigital,
                 {Cmd(IdCheckNumbers, IdsMenuCheckNumbers), Sep(), Cmd(IdLinkTurnouts, IdsMenuLinkTurnouts),
                  Cmd(IdUnlinkTurnouts, IdsMenuUnlinkTurnouts), Cmd(IdShowLinks, IdsMenuShowLinks), Sep(),
                  Cmd(IdCreateFeedbackBlock, IdsMenuCreateFeedbackBlock),
                  Cmd(IdShowFeedbackBlocks, IdsMenuShowFeedbackBlocks), Sep(),
                  Cmd(IdProperties, IdsMenuProperties)});
}

MenuItem LocoMenu()
{
    std::vector<MenuItem> items{Cmd(IdLocoStart, IdsMenuLocoStart),
                                Cmd(IdLocoStop, IdsMenuLocoStop),
                                Cmd(IdLocoDirection, IdsMenuLocoDirection),
                                Cmd(IdLocoEmergencyStop, IdsMenuLocoEmergencyStop),
                                Sep(),
                                Cmd(IdLocoProperties, IdsMenuLocoProperties),
                                Sep()};
    // The function commands must have consecutive ids, as the entry for f is IdLocoFunction0 + f;
    // f = 3 gives IdLocoFunction0 + 3 with 3 put into the text. Cmd does not fit here because it
    // takes the text unfilled. The limit is inclusive, so IdLocoFunction8 gets an entry too.
    for (int f = 0; f <= IdLocoFunction8 - IdLocoFunction0; ++f)
        items.push_back({IdLocoFunction0 + f, ResString(IdsMenuLocoFunction).arg(f), {}});
    return Popup(IdsMenuLoco, std::move(items));
}

// Returns a list with one popup in it, the same shape as a menu bar, so that ResMenu can hand it
// on unchanged.
std::vector<MenuItem> ToolbarListMenu()
{
    std::vector<MenuItem> items{Cmd(IdViewToolbar, IdsMenuStandardToolbar),
                                Cmd(IdViewTrackToolbar, IdsMenuTrackToolbar)};
    // Adds an entry for each id of the user toolbar range, both ends included. They all start with
    // the same text, so only the id tells them apart.
    for (int id = IdUserToolbarFirst; id <= IdUserToolbarLast; ++id)
        items.push_back(Cmd(id, IdsMenuUserToolbar));
    items.push_back(Sep());
    items.push_back(Cmd(IdCustomize, IdsMenuCustomize));
    return {Popup(IdsMenuToolbarList, std::move(items))};
}

} // namespace

// The order of the popups is their order in the menu bar. An unknown number gives an empty list,
// not an error.
std::vector<MenuItem> ResMenu(int id)
{
    switch (id) {
    case IdrMainFrame:
        return {FileMenu(id), ViewMenu(id), HelpMenu()};
    case IdrTrackPlan:
        return {FileMenu(id),  EditMenu(id), ModeMenu(),   TrackMenu(),
                DigitalMenu(), ViewMenu(id), WindowMenu(), HelpMenu()};
    case IdrLoco:
        return {FileMenu(id), EditMenu(id), LocoMenu(), ViewMenu(id), WindowMenu(), HelpMenu()};
    case IdrToolbarList:
        return ToolbarListMenu();
    default:
        return {};
    }
}

// Each table stands alone: keys shared by the windows, such as Ctrl+N or F6, are repeated in each
// one, and a change to them has to be made in all three. The key shown in a menu is part of its
// text in the string table, so it does not follow a change made here.
std::vector<Accelerator> ResAccelerators(int id)
{
    switch (id) {
    case IdrMainFrame:
        // Holds keys for more commands than the main frame's menu lists, for example Ctrl+S and W.
        // Several keys may lead to one command, as Ctrl+C and Ctrl+Insert both do to IdEditCopy.
        return {{QKeySequence(Qt::CTRL | Qt::Key_C), IdEditCopy},
                {QKeySequence(Qt::CTRL | Qt::Key_N), IdFileNew},
                {QKeySequence(Qt::CTRL | Qt::Key_O), IdFileOpen},
                {QKeySequence(Qt::CTRL | Qt::Key_P), IdFilePrint},
                {QKeySequence(Qt::CTRL | Qt::Key_S), IdFileSave},
                {QKeySequence(Qt::CTRL | Qt::Key_V), IdEditPaste},
                {QKeySequence(Qt::ALT | Qt::Key_Backspace), IdEditUndo},
                {QKeySequence(Qt::SHIFT | Qt::Key_Delete), IdEditCut},
                {QKeySequence(Qt::Key_F6), IdNextPane},
                {QKeySequence(Qt::SHIFT | Qt::Key_F6), IdPrevPane},
                {QKeySequence(Qt::CTRL | Qt::Key_Insert), IdEditCopy},
                {QKeySequence(Qt::SHIFT | Qt::Key_Insert), IdEditPaste},
                {QKeySequence(Qt::Key_W), IdSwitchTurnout},
                {QKeySequence(Qt::CTRL | Qt::Key_X), IdEditCut},
                {QKeySequence(Qt::CTRL | Qt::Key_Z), IdEditUndo},
                {QKeySequence(Qt::CTRL | Qt::Key_Y), IdEditRedo},
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), IdEditRedo}};
    case IdrTrackPlan:
        // Zooming in is bound to Ctrl+Equal as well because on many keyboards plus is the shifted
        // equals key. The keypad's plus, minus and 0 have entries of their own, marked with
        // KeypadModifier.
        return {{QKeySequence(Qt::CTRL | Qt::Key_Z), IdEditUndo},
                {QKeySequence(Qt::ALT | Qt::Key_Backspace), IdEditUndo},
                {QKeySequence(Qt::CTRL | Qt::Key_Y), IdEditRedo},
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), IdEditRedo},
                {QKeySequence(Qt::CTRL | Qt::Key_X), IdEditCut},
                {QKeySequence(Qt::SHIFT | Qt::Key_Delete), IdEditCut},
                {QKeySequence(Qt::CTRL | Qt::Key_C), IdEditCopy},
                {QKeySequence(Qt::CTRL | Qt::Key_Insert), IdEditCopy},
                {QKeySequence(Qt::CTRL | Qt::Key_V), IdEditPaste},
                {QKeySequence(Qt::SHIFT | Qt::Key_Insert), IdEditPaste},
                {QKeySequence(Qt::CTRL | Qt::Key_N), IdFileNew},
                {QKeySequence(Qt::CTRL | Qt::Key_O), IdFileOpen},
                {QKeySequence(Qt::CTRL | Qt::Key_S), IdFileSave},
                {QKeySequence(Qt::Key_Delete), IdDelete},
                {QKeySequence(Qt::Key_F6), IdNextPane},
                {QKeySequence(Qt::SHIFT | Qt::Key_F6), IdPrevPane},
                {QKeySequence(Qt::Key_W), IdSwitchTurnout},
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), IdZoomIn},
                {QKeySequence(Qt::CTRL | Qt::Key_Equal), IdZoomIn},
                {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus), IdZoomIn},
                {QKeySequence(Qt::CTRL | Qt::Key_Minus), IdZoomOut},
                {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus), IdZoomOut},
                {QKeySequence(Qt::CTRL | Qt::Key_0), IdZoomReset},
                {QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0), IdZoomReset}};
    case IdrLoco: {
        // The digit 0 without KeypadModifier switches function 0; the keypad digits for all the
        // functions are added by the loop below.
        std::vector<Accelerator> table{{QKeySequence(Qt::Key_0), IdLocoFunction0},
                                       {QKeySequence(Qt::CTRL | Qt::Key_N), IdFileNew},
                                       {QKeySequence(Qt::CTRL | Qt::Key_O), IdFileOpen},
                                       {QKeySequence(Qt::CTRL | Qt::Key_S), IdFileSave},
                                       {QKeySequence(Qt::Key_Escape), IdLocoEmergencyStop},
                                       {QKeySequence(Qt::Key_F4), IdLocoStop},
                                       {QKeySequence(Qt::Key_F5), IdLocoStart},
                                       {QKeySequence(Qt::Key_F6), IdNextPane},
                                       {QKeySequence(Qt::SHIFT | Qt::Key_F6), IdPrevPane}};
        // Qt numbers its digit keys consecutively, so Key_0 + f is the key of digit f: f = 3 pairs
        // keypad 3 with IdLocoFunction0 + 3. This holds up to digit 9; more functions would run
        // past the digit keys.
        for (int f = 0; f <= IdLocoFunction8 - IdLocoFunction0; ++f)
            table.push_back({QKeySequence(Qt::KeypadModifier | Qt::Key(Qt::Key_0 + f)), IdLocoFunction0 + f});
        // Qt calls the main Enter key Key_Return and the keypad's Key_Enter, so both are entered
        // for the properties.
        table.push_back({QKeySequence(Qt::ALT | Qt::Key_Return), IdLocoProperties});
        table.push_back({QKeySequence(Qt::ALT | Qt::Key_Enter), IdLocoProperties});
        return table;
    }
    default:
        return {};
    }
}

// Toolbar and menu numbers overlap: 121 is IdtMode here but IdrToolbarList in ResMenu, so a number
// only has meaning together with the function it is passed to.
std::vector<int> ResToolbar(int id)
{
    switch (id) {
    case IdtStandard:
        // Four groups divided by zeros: files, clipboard, printing and About.
        return {IdFileNew,   IdFileOpen, IdFileSave,  0, IdEditCut, IdEditCopy,
                IdEditPaste, 0,          IdFilePrint, 0, IdAppAbout};
    case IdtTrack:
        // IdToolSelect is offered here but has no entry in TrackMenu; the other buttons repeat
        // commands of that menu.
        return {IdToolSelect,
                0,
                IdToolEmpty,
                IdToolStraight,
                IdToolCurve,
                IdToolTurnout,
                IdTool3WayTurnout,
                IdToolCrossing,
                IdToolEnd,
                IdToolSignal,
                0,
                IdPlanSize};
    case IdtMode:
        // Operation comes first here, while ModeMenu puts it last behind a separator.
        return {IdModeOperation, IdModeTrackEditor, IdModeDigitalEditor, IdModeBlocks, IdModeRoutes};
    default:
        return {};
    }
}
