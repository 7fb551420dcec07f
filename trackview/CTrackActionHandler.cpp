/*
 * Turns command ids into actions on one document and the window they came from. An id is looked up
 * as an edit mode first, then as a tile kind, then in the list of other commands; the state query
 * and the execution both follow this order. Execution first asks for the state, so the rules for
 * enabling are kept in one place and also guard the run. The handler keeps no state but its
 * document reference: mode and selection are read from the plan, zoom and tile kind from the view.
 */
#include "trackview/CTrackActionHandler.h"

#include "docview/CCmdUI.h"
#include "docview/IAppContext.h"
#include "resources/CommandIds.h"
#include "resources/TileKindIds.h"
#include "trackview/CPlanPrinter.h"
#include "plandoc/CTrackDoc.h"
#include "trackview/CTrackView.h"
#include "trackview/PlanClipboard.h"
#include "trackview/PlanCommandDialogs.h"
#include "trackview/PlanZoom.h"
#include "trackview/tools/CToolManager.h"

#include <QPrintPreviewDialog>
#include <array>

namespace {

struct CommandValue
{
    int id;
    int value;
};

constexpr std::array<CommandValue, 5> kModes = {{
    {IdModeOperation, ModeOperation},
    {IdModeTrackEditor, ModeTrackEditor},
    {IdModeDigitalEditor, ModeDigitalEditor},
    {IdModeBlocks, ModeBlocks},
    {IdModeRoutes, ModeRoutes},
}};

const CommandValue *FindMode(int id)
{
    for (const CommandValue &entry : kModes) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// The tile kind a command chooses.
std::optional<int> FindTileKind(int id)
{
    // The index in the table is the tile kind itself, so the order of the table's entries matters,
    // not just their ids.
    for (size_t kind = 0; kind < kTileKindIds.size(); ++kind) {
        if (kTileKindIds[kind].command == id)
            return int(kind);
    }
    return std::nullopt;
}

// Commands of the track editor that work on the selected cell.
constexpr std::array<int, 7> kSelectionCommands = {IdDelete,         IdInsertColumnLeft, IdInsertColumnRight,
                                                   IdInsertRowAbove, IdInsertRowBelow,   IdDeleteColumn,
                                                   IdDeleteRow};

constexpr std::array<int, 5> kDigitalDialogs = {IdCheckNumbers, IdShowLinks, IdCreateFeedbackBlock,
                                                IdShowFeedbackBlocks, IdSwitchTurnout};

template <size_t N> bool Contains(const std::array<int, N> &ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool IsEditorMode(int mode)
{
    return mode == ModeTrackEditor || mode == ModeDigitalEditor;
}

bool IsTurnoutKind(const CTrackElement *element)
{
    return element && (element->GetKind() == KindTurnout || element->GetKind() == Kind3WayTurnout);
}

} // namespace

CTrackActionHandler::CTrackActionHandler(CTrackDoc &doc)
    : QObject(&doc)
    , m_doc(doc)
{}

// Only direct children are searched, and the constructor makes the handler a child of the
// document. The first call therefore creates it, later calls find it, and Qt deletes it with the
// document.
CTrackActionHandler &CTrackActionHandler::Of(CTrackDoc &doc)
{
    if (auto *handler = doc.findChild<CTrackActionHandler *>(QString(), Qt::FindDirectChildrenOnly))
        return *handler;
    return *new CTrackActionHandler(doc);
}

bool CTrackActionHandler::TrackMenuEnabled(int editMode)
{
    return editMode == ModeTrackEditor;
}

bool CTrackActionHandler::DigitalMenuEnabled(int editMode)
{
    return editMode == ModeDigitalEditor;
}

bool CTrackActionHandler::OnUpdateCommand(CCmdUI &ui, const CTrackView &view) const
{
    const int mode = m_doc.Plan().EditMode();
    if (const CommandValue *entry = FindMode(ui.id)) {
        // Block and route modes are recognised as the plan's commands but stay disabled; only
        // operation and the two editors can be chosen.
        ui.Enable(entry->value == ModeOperation || IsEditorMode(entry->value));
        ui.SetRadio(mode == entry->value);
        return true;
    }
    if (const std::optional<int> kind = FindTileKind(ui.id)) {
        ui.Enable(mode == ModeTrackEditor);
        // The tile kind belongs to the window's tools, so two windows on one plan can show
        // different kinds as chosen.
        ui.SetRadio(view.Tools().TileKind() == *kind);
        return true;
    }
    // An empty result means the command is not one of the plan's; it must stay distinct from
    // false, which means known but disabled.
    const std::optional<bool> enabled = IsEnabled(ui.id, view);
    if (enabled)
        ui.Enable(*enabled);
    return enabled.has_value();
}

std::optional<bool> CTrackActionHandler::IsEnabled(int id, const CTrackView &view) const
{
    const CTrackPlan &plan = m_doc.Plan();
    const int mode = plan.EditMode();
    if (Contains(kSelectionCommands, id) || id == IdPlanSize)
        return mode == ModeTrackEditor;
    switch (id) {
    case IdEditCut:
    case IdEditCopy:
    case IdEditPaste:
        return IsEditorMode(mode) && plan.Selection().GetCount() > 0;
    case IdLinkTurnouts:
    case IdUnlinkTurnouts:
        return mode == ModeDigitalEditor && plan.CanLink();
    case IdCheckNumbers:
    case IdShowLinks:
    case IdCreateFeedbackBlock:
        return mode == ModeDigitalEditor;
    case IdProperties:
        // The last selected element decides, whatever the edit mode. With nothing selected the
        // null element fails the turnout check.
        return IsTurnoutKind(plan.Selection().Last());
    case IdShowFeedbackBlocks:
    case IdSwitchTurnout:
    case IdFilePrint:
    case IdFilePrintPreview:
    case IdZoomReset:
    case IdZoomFit:
        return true;
    case IdZoomIn:
        // At the largest zoom there is no further step, so the command is disabled; zooming out
        // does the same at the smallest.
        return view.Zoom() < PlanZoom::kMax;
    case IdZoomOut:
        return view.Zoom() > PlanZoom::kMin;
    default:
        return std::nullopt;
    }
}

bool CTrackActionHandler::OnCommand(int id, CTrackView &view)
{
    // The state is worked out afresh for this id. A disabled command does nothing but still
    // returns true, so the caller sees it as handled.
    CCmdUI ui{id};
    if (!OnUpdateCommand(ui, view))
        return false;
    if (ui.enabled)
        Run(id, view);
    return true;
}

void CTrackActionHandler::Run(int id, CTrackView &view)
{
    // No mode is checked from here on: OnCommand has already done that, so Run must not be called
    // for a disabled command.
    if (const CommandValue *entry = FindMode(id)) {
        m_doc.Plan().SetEditMode(uint16_t(entry->value));
        return;
    }
    if (const std::optional<int> kind = FindTileKind(id)) {
        view.SetTileKind(*kind);
        return;
    }
    if (Contains(kSelectionCommands, id)) {
        // These commands need a cell to work on; without a selected position they end here
        // quietly, although they are enabled throughout the track editor.
        if (const std::optional<QPoint> cell = m_doc.Plan().GetLastSelectedPosition())
            RunSelectionCommand(id, *cell);
        return;
    }
    if (Contains(kDigitalDialogs, id)) {
        if (PlanCommandDialogs::RunDigital(id, m_doc, &view))
            view.viewport()->update();
        return;
    }
    // The zoom commands get the first try; a false result means the id was not one of them and
    // goes on to the plan commands.
    if (!RunZoomCommand(id, view))
        RunPlanCommand(id, view);
}

void CTrackActionHandler::RunPlanCommand(int id, CTrackView &view)
{
    switch (id) {
    case IdPlanSize:
        PlanCommandDialogs::ChangeSize(m_doc, &view);
        break;
    case IdLinkTurnouts:
        m_doc.Link();
        break;
    case IdUnlinkTurnouts:
        m_doc.Unlink();
        break;
    case IdEditCopy:
        PlanClipboard::Copy(m_doc);
        break;
    case IdEditCut:
        PlanClipboard::Cut(m_doc);
        break;
    case IdEditPaste:
        PlanClipboard::Paste(m_doc);
        break;
    case IdProperties:
        // The selection is read again here because the editor needs the element itself, and it may
        // be null.
        if (CTrackElement *last = m_doc.Plan().Selection().Last())
            m_doc.EditAccessory(last);
        break;
    case IdFilePrint:
    case IdFilePrintPreview:
        Print(id, view);
        break;
    default:
        break;
    }
}

bool CTrackActionHandler::RunSelectionCommand(int id, const QPoint &cell)
{
    switch (id) {
    case IdDelete:
        return m_doc.DeleteTile(cell);
    case IdInsertColumnLeft:
        return m_doc.InsertColumn(cell.x());
    // Inserting takes the index the new column will have. With column 4 selected, "left" passes 4
    // and "right" passes 5; rows work alike.
    case IdInsertColumnRight:
        return m_doc.InsertColumn(cell.x() + 1);
    case IdInsertRowAbove:
        return m_doc.InsertRow(cell.y());
    case IdInsertRowBelow:
        return m_doc.InsertRow(cell.y() + 1);
    case IdDeleteColumn:
        return m_doc.DeleteColumn(cell.x());
    case IdDeleteRow:
        return m_doc.DeleteRow(cell.y());
    default:
        return false;
    }
}

bool CTrackActionHandler::RunZoomCommand(int id, CTrackView &view)
{
    switch (id) {
    case IdZoomIn:
        view.SetZoom(PlanZoom::StepUp(view.Zoom()));
        return true;
    case IdZoomOut:
        view.SetZoom(PlanZoom::StepDown(view.Zoom()));
        return true;
    case IdZoomReset:
        view.SetZoom(PlanZoom::kDefault);
        return true;
    case IdZoomFit:
        view.SetZoom(view.FitZoom());
        return true;
    default:
        return false;
    }
}

void CTrackActionHandler::Print(int id, CTrackView &view)
{
    // Paper output uses the palette of the window that asked. The preview runs modally, and its
    // dialog is destroyed when exec returns.
    const CPlanPrinter printout(m_doc.Plan(), view.palette());
    QPrinter &printer = m_doc.Context().Printer();
    if (id == IdFilePrint)
        printout.PrintWithDialog(printer, &view);
    else
        printout.MakePreview(printer, &view)->exec();
}
