/*
 * Binds a track plan to its document: undo steps, modified flag, files, menu commands and server
 * reports. The editing operations run through Edit, which brackets the plan call with BeginChange
 * and EndChange and pushes the recorded change as one undo step. The plan calls back as it
 * changes, and Modified uses m_editDepth and m_applyingStep to tell edits being recorded or
 * replayed from changes the stack knows nothing of. The document counts as modified while the
 * stack is not clean or m_changedOutsideStack is set; Saved resets both.
 */
#include "plandoc/CTrackDoc.h"

#include "docview/CDocTemplate.h"
#include "docview/IAppContext.h"
#include "fileio/FileAccess.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CAppSettings.h"
#include "resources/TileKindIds.h"
#include "srcp/SrcpMessages.h"
#include "trackplan/CTrackPlanFile.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QUndoCommand>
#include <algorithm>

// One edit of the plan: made when pushed (the edit has already run), then
// taken back and made again from what the plan wrote down.
class CTrackDoc::UndoStep : public QUndoCommand
{
public:
    UndoStep(CTrackDoc &doc, const QString &name, CPlanChange change)
        : QUndoCommand(name)
        , m_doc(doc)
        , m_change(std::move(change))
    {}

    void undo() override { Apply(false); }
    void redo() override
    {
        // QUndoStack::push calls redo at once. That first call only clears the flag, as the edit
        // has already run; later calls replay the change.
        if (std::exchange(m_pushed, false))
            return;
        Apply(true);
    }

private:
    void Apply(bool forward)
    {
        // While this is set, Modified ignores the plan's notifications. Without it, an undo would
        // count as a change outside the stack and the document could not become clean again by
        // undoing. The flag is refreshed by indexChanged once the step is done.
        m_doc.m_applyingStep = true;
        if (forward)
            m_doc.m_plan.Redo(m_change);
        else
            m_doc.m_plan.Undo(m_change);
        m_doc.m_applyingStep = false;
    }

    CTrackDoc &m_doc;
    CPlanChange m_change;
    bool m_pushed = true;
};

namespace {

// "&Rückgängig: %1" takes the step's name as it stands.
QString MenuName(const QString &name)
{
    // Qt menus take a single ampersand as a mnemonic, so "A & B" has to become "A && B" to be
    // shown as written.
    return QString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

CTrackDoc::CTrackDoc(CDocTemplate *docTemplate, std::shared_ptr<IPlanDialogs> dialogs)
    : CDocument(docTemplate)
    , m_dialogs(std::move(dialogs))
{
    m_plan.AddObserver(this);
    m_plan.SetSink(&Context().CommandSink());
    m_accessoryEditor = [this](CTrackPlan &plan, CTrackElement &element) {
        return m_dialogs->EditAccessory(plan, element, DialogParent());
    };
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        UpdateModified();
        Context().CommandStatesChanged();
    });
    // Needed besides indexChanged because setClean moves the clean mark without moving the index.
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this] { UpdateModified(); });
}

CTrackDoc::~CTrackDoc()
{
    // The stack says it emptied while it goes; nobody is left to hear it.
    disconnect(&m_undo, nullptr, this, nullptr);
    m_plan.RemoveObserver(this);
}

bool CTrackDoc::OnNewDocument()
{
    const std::optional<IPlanDialogs::NewPlan> answer = m_dialogs->AskNewPlan(QApplication::activeWindow());
    if (!answer || !m_plan.NewPlan(answer->columns, answer->rows))
        return false;
    SetTitle(answer->name);
    Saved();
    return true;
}

CDocument::LoadResult CTrackDoc::LoadFromFile(const QString &path, QString &reason)
{
    QFile file(path);
    if (!OpenRegularFile(file, &reason))
        return LoadResult::CannotOpen;
    if (!CTrackPlanFile::Read(file, m_plan, &reason))
        return LoadResult::BadFormat;
    m_plan.PollFeedbackBlocks();
    // What the reader did is no step; the plan read is the saved state.
    m_undo.clear();
    Saved();
    return LoadResult::Ok;
}

bool CTrackDoc::OnSaveDocument(const QString &path)
{
    if (!CDocument::OnSaveDocument(path))
        return false;
    // After an XML export the flag is worked out again from the stack instead of being cleared,
    // since the export does not replace the plan's own file.
    if (!CTrackPlanFile::IsXmlFileName(path))
        Saved();
    else
        UpdateModified();
    return true;
}

namespace {

// Cells per step (whole rows, at least one): some tens of microseconds.
constexpr int kCellsPerStep = 1024;

// Keeps what is written in the slices it comes in.
class CSliceList : public QIODevice
{
public:
    // A QIODevice refuses writes until it is open, so the list opens itself.
    CSliceList() { open(QIODevice::WriteOnly); }
    QByteArrayList slices;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // This constructor copies the bytes; the caller's buffer need not outlive the call.
        slices.append(QByteArray(data, size));
        return size;
    }
};

class CPlanContentEncoder : public CContentEncoder
{
public:
    explicit CPlanContentEncoder(const CTrackPlan &plan)
        : m_rowsPerStep(std::max(1, kCellsPerStep / std::max(1, plan.Columns())))
        , m_encoder(plan, m_output)
    {}

    bool Step() override
    {
        // False means that rows are left and Step has to be called again.
        if (!m_encoder.EncodeRows(m_rowsPerStep))
            return false;
        QString error;
        // A plan that does not fit or cannot be finished still ends the work with true, but Parts
        // then returns an empty list rather than a truncated plan.
        if (!m_encoder.Fits() || !m_encoder.Finish(&error))
            m_output.slices.clear();
        return true;
    }
    QByteArrayList Parts() override { return m_output.slices; }

private:
    const int m_rowsPerStep;
    // Must stay declared before m_encoder, which is constructed with it.
    CSliceList m_output;
    CTrackPlanEncoder m_encoder;
};

} // namespace

std::unique_ptr<CContentEncoder> CTrackDoc::EncodeContent() const
{
    return std::make_unique<CPlanContentEncoder>(m_plan);
}

void CTrackDoc::MarkUnsaved()
{
    // Undoing every step does not clear this; only Saved does.
    m_changedOutsideStack = true;
    SetModifiedFlag(true);
}

void CTrackDoc::Saved()
{
    // Cleared before setClean, because the cleanChanged signal may run UpdateModified, which reads
    // it.
    m_changedOutsideStack = false;
    m_undo.setClean();
    SetModifiedFlag(false);
}

void CTrackDoc::UpdateModified()
{
    SetModifiedFlag(m_changedOutsideStack || !m_undo.isClean());
}

bool CTrackDoc::Edit(const QString &name, const std::function<bool()> &edit)
{
    // An edit started inside another joins the outer one's step, and one started while a step is
    // replayed is not recorded again.
    if (m_editDepth > 0 || m_applyingStep)
        return edit();
    ++m_editDepth;
    m_modifiedInEdit = false;
    m_plan.BeginChange();
    // The result goes to the caller only. Whether a step is pushed depends on what the plan
    // recorded, so an edit that returns false after changing something can still be undone.
    const bool result = edit();
    CPlanChange change = m_plan.EndChange();
    --m_editDepth;
    // A recorded change becomes a step. If the plan reported a modification but recorded nothing,
    // no undo could take it back, so it is kept as a change outside the stack.
    if (!change.IsEmpty())
        m_undo.push(new UndoStep(*this, name, std::move(change)));
    else if (m_modifiedInEdit)
        m_changedOutsideStack = true;
    if (m_modifiedInEdit || !change.IsEmpty())
        UpdateModified();
    return result;
}

bool CTrackDoc::SaveToFile(const QString &path, QString &reason)
{
    return CTrackPlanFile::Save(m_plan, path, &reason);
}

QString CTrackDoc::PromptSaveAsPath()
{
    const QStringList filters = {GetDocTemplate()->GetDocString(CDocTemplate::filterName),
                                 ResString(IdsXmlFilter), ResString(IdsAllFilesFilter)};
    const QString initial = GetPathName().isEmpty()
                                ? GetTitle() + GetDocTemplate()->GetDocString(CDocTemplate::filterExt)
                                : GetPathName();
    return m_dialogs->AskSavePath(DialogParent(), initial, filters);
}

bool CTrackDoc::DoSave(const QString &path)
{
    // A known path is left to the base class; the rest is Save As, where an empty answer from the
    // dialog cancels.
    if (!path.isEmpty())
        return CDocument::DoSave(path);
    const QString target = PromptSaveAsPath();
    if (target.isEmpty())
        return false;
    // Noted before writing, so that a failed save removes only a file that was not there before.
    const bool existed = QFileInfo::exists(target);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString reason;
    const bool saved = SaveToFile(target, reason);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        if (!existed)
            QFile::remove(target);
        ShowSaveFailure(target, reason);
        return false;
    }
    // XML is an export: the plan itself is still where it was and as
    // modified as before, and an XML file could not be opened again.
    if (CTrackPlanFile::IsXmlFileName(target))
        return true;
    Saved();
    SetPathName(target);
    return true;
}

bool CTrackDoc::SaveModified()
{
    // Without automatic saving the base class decides alone. With it, an unmodified plan passes
    // and a modified one is saved first.
    if (!Context().Settings().trackAutoSave)
        return CDocument::SaveModified();
    if (!IsModified())
        return true;
    // A failed save has said why; the question then lets the user decide.
    if (SaveOnClose())
        return true;
    return CDocument::SaveModified();
}

bool CTrackDoc::OnCommand(int id)
{
    switch (id) {
    case IdFileSaveAs:
        DoSave(QString());
        return true;
    case IdEditUndo:
        m_undo.undo();
        return true;
    case IdEditRedo:
        m_undo.redo();
        return true;
    default:
        return false;
    }
}

bool CTrackDoc::OnUpdateCommand(CCmdUI &ui)
{
    switch (ui.id) {
    case IdFileSaveAs:
        ui.Enable(true);
        return true;
    case IdEditUndo:
        ui.Enable(m_undo.canUndo());
        if (m_undo.canUndo())
            ui.SetText(ResString(IdsMenuEditUndoNamed).arg(MenuName(m_undo.undoText())));
        return true;
    case IdEditRedo:
        ui.Enable(m_undo.canRedo());
        if (m_undo.canRedo())
            ui.SetText(ResString(IdsMenuEditRedoNamed).arg(MenuName(m_undo.redoText())));
        return true;
    default:
        return false;
    }
}

void CTrackDoc::OnServerConnected()
{
    // The same poll as after loading, so a plan opened before the connection was made is polled as
    // well.
    m_plan.PollFeedbackBlocks();
}

void CTrackDoc::OnSrcpReport(const SrcpReport &report)
{
    switch (report.kind) {
    case SrcpKind::AccessoryState:
        m_plan.OnSwitchInfo(report.AccessoryAddress(), report.AccessoryPort(), report.AccessoryAction());
        break;
    case SrcpKind::FeedbackState:
        m_plan.OnFeedback(report.FeedbackAddress(), report.FeedbackValue() != 0);
        break;
    case SrcpKind::LocoState:
    case SrcpKind::PowerState:
        break;
    }
}

void CTrackDoc::CellChanged(int, int)
{
    Context().CommandStatesChanged();
}

void CTrackDoc::PlanChanged()
{
    Context().CommandStatesChanged();
}

void CTrackDoc::Modified()
{
    // Three cases: a replayed step is ignored, a change during Edit is only noted for Edit to
    // judge when it ends, and any other change marks the document modified until it is saved.
    if (m_applyingStep)
        return;
    if (m_editDepth > 0) {
        m_modifiedInEdit = true;
        return;
    }
    m_changedOutsideStack = true;
    SetModifiedFlag(true);
}

void CTrackDoc::Message(const QString &text)
{
    Context().ShowMessage(DialogParent(), text);
}

// --- named operations ------------------------------------------------------

namespace {

// "Löschen" for the empty kind, else "<kind> setzen" with the kind's menu
// text without its mnemonic.
QString TileStepName(int kind)
{
    // Kinds beyond the table are named like a deletion too, which keeps the lookup below within
    // its bounds.
    if (kind <= KindEmpty || size_t(kind) >= kTileKindIds.size())
        return ResString(IdsUndoDelete);
    return ResString(IdsUndoPlace)
        .arg(ResString(kTileKindIds[size_t(kind)].menuText).remove(QLatin1Char('&')));
}

} // namespace

bool CTrackDoc::PlaceTile(const QPoint &cell, int kind)
{
    return Edit(TileStepName(kind), [&] { return m_plan.ClickTool(cell.x(), cell.y(), kind); });
}

bool CTrackDoc::ReplaceTile(const QPoint &cell, int kind)
{
    return Edit(TileStepName(kind), [&] { return m_plan.ReplaceAt(cell.x(), cell.y(), kind); });
}

bool CTrackDoc::TurnTile(const QPoint &point)
{
    return Edit(ResString(IdsUndoRotate), [&] { return m_plan.RotateAt(point); });
}

bool CTrackDoc::DeleteTile(const QPoint &cell)
{
    return Edit(ResString(IdsUndoDelete), [&] { return m_plan.EraseAt(cell.x(), cell.y()); });
}

bool CTrackDoc::InsertColumn(int index)
{
    const bool autoClose = Context().Settings().trackAutoClose;
    return Edit(ResString(IdsUndoInsertColumn), [&] { return m_plan.InsertColumn(index, autoClose); });
}

bool CTrackDoc::InsertRow(int index)
{
    const bool autoClose = Context().Settings().trackAutoClose;
    return Edit(ResString(IdsUndoInsertRow), [&] { return m_plan.InsertRow(index, autoClose); });
}

bool CTrackDoc::DeleteColumn(int index)
{
    // The last column stays. The test runs inside the edit, so a refusal records nothing and
    // leaves no undo step.
    return Edit(ResString(IdsUndoDeleteColumn),
                [&] { return m_plan.Columns() > 1 && m_plan.DeleteColumn(index); });
}

bool CTrackDoc::DeleteRow(int index)
{
    return Edit(ResString(IdsUndoDeleteRow), [&] { return m_plan.Rows() > 1 && m_plan.DeleteRow(index); });
}

bool CTrackDoc::Resize(int columns, int rows)
{
    return Edit(ResString(IdsUndoResize), [&] { return m_plan.ResizeTo(columns, rows); });
}

void CTrackDoc::Optimize(bool border)
{
    Edit(ResString(IdsUndoOptimize), [&] {
        m_plan.ResizeOptimize(border);
        // Optimizing may leave no cells at all; the plan is then brought back to one cell within
        // the same step, so a single undo restores the former size.
        if (m_plan.Columns() == 0 || m_plan.Rows() == 0)
            m_plan.ResizeTo(1, 1);
        return true;
    });
}

bool CTrackDoc::Link()
{
    return Edit(ResString(IdsUndoLink), [this] { return m_plan.CreateLink(); });
}

bool CTrackDoc::Unlink()
{
    return Edit(ResString(IdsUndoUnlink), [this] { return m_plan.DeleteLink() > 0; });
}

bool CTrackDoc::EditAccessory(CTrackElement *element)
{
    return Edit(ResString(IdsUndoProperties),
                [&] { return m_plan.EditElementProperties(element, m_accessoryEditor); });
}

bool CTrackDoc::MakeBlock(const PlanDialog &dialog)
{
    return EditWithDialog(IdsUndoCreateBlock, dialog);
}

bool CTrackDoc::EditBlocks(const PlanDialog &dialog)
{
    return EditWithDialog(IdsUndoChangeBlocks, dialog);
}

bool CTrackDoc::EditLinks(const PlanDialog &dialog)
{
    return EditWithDialog(IdsUndoDeleteLinks, dialog);
}

bool CTrackDoc::CheckNumbers(const PlanDialog &dialog)
{
    return EditWithDialog(IdsUndoCheckNumbers, dialog);
}

bool CTrackDoc::EditWithDialog(int nameId, const PlanDialog &dialog)
{
    // The dialog runs while the edit is being recorded, so everything it changes in the plan until
    // it closes becomes one undo step.
    return Edit(ResString(nameId), [&] {
        const bool changed = dialog();
        // Called with the edit still open, so it is only noted. If the plan recorded nothing, Edit
        // turns the note into a change outside the stack.
        if (changed)
            Modified();
        return changed;
    });
}

bool CTrackDoc::Cut(const QRect &cells)
{
    return Edit(ResString(IdsUndoCut), [&] { return m_plan.EraseRegion(cells); });
}

bool CTrackDoc::Paste(const CPlanRegion &region, const QPoint &topLeft)
{
    // Tested before Edit, so a region that does not fit changes nothing and leaves no step. The
    // message counts cells from 1: the top left cell (0, 0) is shown as 1, 1.
    if (!m_plan.Fits(region, topLeft)) {
        Message(ResString(IdsPasteNotFit)
                    .arg(region.Columns)
                    .arg(region.Rows)
                    .arg(topLeft.x() + 1)
                    .arg(topLeft.y() + 1)
                    .arg(m_plan.Columns())
                    .arg(m_plan.Rows()));
        return false;
    }
    return Edit(ResString(IdsUndoPaste), [&] { return m_plan.PasteRegion(region, topLeft); });
}

bool CTrackDoc::Operate(const QPoint &point)
{
    // Does not go through Edit, so operating an element creates no undo step.
    return m_plan.OperateAt(point);
}
