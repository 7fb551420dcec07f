/*
 * Binds a track plan to the document framework: creating, loading and saving it, and passing
 * events in both directions. Server reports go down into the plan; the plan's observer calls come
 * back up as the modified flag, refreshed command states and messages. Saving under a known path
 * is left to the base class, while an empty path takes the Save As route here, which also handles
 * the XML export.
 */
#include "trackview/CTrackDoc.h"

#include "app/CAppSettings.h"
#include "app/CDocTemplate.h"
#include "app/IAppContext.h"
#include "dialogs/CAccessorySheet.h"
#include "dialogs/CDlgNewPlan.h"
#include "filedialog/CCustomFileDialog.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "srcp/SrcpMessages.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackplan/FileAccess.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

CTrackDoc::CTrackDoc(CDocTemplate *docTemplate)
    : CDocument(docTemplate)
{
    m_plan.AddObserver(this);
    m_plan.SetSink(&Context().CommandSink());
    // The dialog parent and the sink are looked up at each call, not when the document is made, so
    // the sheet gets the ones current at that time.
    m_accessoryEditor = [this](CTrackPlan &plan, CTrackElement &element) {
        return CAccessorySheet::EditElement(plan, element, plan.Sink(), DialogParent());
    };
}

CTrackDoc::~CTrackDoc()
{
    // The plan is a member and outlives this body, so it is detached first and cannot call back
    // into a document that is being destroyed.
    m_plan.RemoveObserver(this);
}

bool CTrackDoc::OnNewDocument()
{
    CDlgNewPlan dialog(QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!m_plan.NewPlan(dialog.Columns(), dialog.Rows()))
        return false;
    SetTitle(dialog.Name());
    // Cleared after the plan is made, so that a change reported through Modified meanwhile does
    // not leave a new plan marked as modified.
    SetModifiedFlag(false);
    return true;
}

CDocument::LoadResult CTrackDoc::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!OpenRegularFile(file))
        return LoadResult::CannotOpen;
    if (!CTrackPlanFile::Read(file, m_plan))
        return LoadResult::BadFormat;
    // Polled only after a successful read, since the blocks to ask about come from the file.
    m_plan.PollFeedbackBlocks();
    return LoadResult::Ok;
}

bool CTrackDoc::SaveToFile(const QString &path, QString &reason)
{
    return CTrackPlanFile::Save(m_plan, path, &reason);
}

QString CTrackDoc::PromptSaveAsPath()
{
    const QStringList filters = {GetDocTemplate()->GetDocString(CDocTemplate::filterName),
                                 ResString(IdsXmlFilter), ResString(IdsAllFilesFilter)};
    // A plan without a path is offered its title plus the template's extension, otherwise its
    // present path.
    const QString initial = GetPathName().isEmpty()
                                ? GetTitle() + GetDocTemplate()->GetDocString(CDocTemplate::filterExt)
                                : GetPathName();
    CCustomFileDialog dialog(DialogParent(), QString(), initial, filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool CTrackDoc::DoSave(const QString &path)
{
    if (!path.isEmpty())
        return CDocument::DoSave(path);
    const QString target = PromptSaveAsPath();
    if (target.isEmpty())
        return false;
    // Has to be asked before saving, because the save itself may create the file.
    const bool existed = QFileInfo::exists(target);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString reason;
    const bool saved = SaveToFile(target, reason);
    // Restored before a failure is shown, so the message does not appear under the wait cursor.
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
    SetModifiedFlag(false);
    SetPathName(target);
    return true;
}

bool CTrackDoc::SaveModified()
{
    if (!Context().Settings().trackAutoSave)
        return CDocument::SaveModified();
    if (!IsModified())
        return true;
    // A failed save has said why; the question then lets the user decide.
    if (!GetPathName().isEmpty() && DoSave(GetPathName()))
        return true;
    return CDocument::SaveModified();
}

bool CTrackDoc::OnCommand(int id)
{
    if (id != IdFileSaveAs)
        return false;
    // The command counts as handled even when the dialog is cancelled or the save fails.
    DoSave(QString());
    return true;
}

bool CTrackDoc::OnUpdateCommand(CCmdUI &ui)
{
    if (ui.id != IdFileSaveAs)
        return false;
    ui.Enable(true);
    return true;
}

void CTrackDoc::OnServerConnected()
{
    // Contacts may have changed while there was no connection, so their states are asked for
    // again.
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
    // Locomotive and power reports do not concern a plan.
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
    SetModifiedFlag(true);
}

void CTrackDoc::Message(const QString &text)
{
    Context().ShowMessage(DialogParent(), text);
}

bool CTrackDoc::EditAccessory(CTrackElement *element)
{
    return m_plan.EditElementProperties(element, m_accessoryEditor);
}
