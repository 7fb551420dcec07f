/*
 * Keeps one locomotive's data and connects its file, the settings sheet, the views and the command
 * sink. Drive turns a view's driving state into one command, sends it and then emits Driven.
 * Reports and connection notices go the other way, to every view.
 */
#include "loco/CLocoDoc.h"

#include "app/IAppContext.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "loco/CLocoFile.h"
#include "loco/CLocoView.h"
#include "resources/CommandIds.h"
#include "srcp/ISrcpSink.h"

CLocoDoc::CLocoDoc(CDocTemplate *docTemplate)
    : CDocument(docTemplate)
{}

bool CLocoDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    SetTitle(m_data.m_strName);
    return true;
}

Srcp::LocoDecoder CLocoDoc::Decoder() const
{
    return {m_data.m_strProtocol, m_data.m_nAddress, m_data.m_nShownSteps, m_data.Scale(),
            m_data.m_nFunctions};
}

void CLocoDoc::Drive(int direction, int speed, const std::array<bool, CLocoData::kFunctionCount> &functions)
{
    Srcp::DriveLoco command{Decoder(), direction, speed, functions[0] ? 1 : 0, {}};
    // Function 0 travels in a field of its own, so the others shift down by one: functions[1]
    // becomes command.functions[0], functions[2] becomes command.functions[1]. The array passed in
    // therefore needs one entry more than the command holds.
    for (size_t k = 0; k < command.functions.size(); ++k)
        command.functions[k] = functions[k + 1] ? 1 : 0;
    Context().CommandSink().Send(command);
    emit Driven(command);
}

bool CLocoDoc::EditSettings(QWidget *parent)
{
    // The sheet works on its own copy, so a cancelled sheet needs no undoing.
    CDlgLocoOptionSheet sheet(m_data, parent, GetPathName());
    if (!RunSettingsSheet(sheet))
        return false;
    m_data = sheet.Data();
    SetModifiedFlag(true);
    UpdateAllViews();
    SetTitle(m_data.m_strName);
    emit Renamed();
    return true;
}

bool CLocoDoc::RunSettingsSheet(CDlgLocoOptionSheet &sheet)
{
    return sheet.exec() == QDialog::Accepted;
}

void CLocoDoc::OnSrcpReport(const SrcpReport &report)
{
    // A copy: a view may close while it takes the report.
    const QList<CView *> views = Views();
    // The cast is unchecked: every view attached to this document must be a CLocoView.
    for (CView *view : views)
        static_cast<CLocoView *>(view)->OnSrcpReport(report);
}

void CLocoDoc::OnServerConnected()
{
    const QList<CView *> views = Views();
    for (CView *view : views)
        static_cast<CLocoView *>(view)->AskForState();
}

bool CLocoDoc::OnUpdateCommand(CCmdUI &ui)
{
    const int n = ui.id - IdLocoFunction0;
    // False tells the caller that the id is not one of the function commands.
    if (n < 0 || n >= CLocoData::kFunctionCount)
        return false;
    ui.Enable(m_data.IsFunctionUsable(n));
    return true;
}

CDocument::LoadResult CLocoDoc::LoadFromFile(const QString &path, QString &reason)
{
    CLocoFile file;
    const CLocoFile::Status status = file.Read(path, m_data);
    // Read clears its error on success, so reason comes out empty together with Ok.
    reason = file.ErrorString();
    switch (status) {
    case CLocoFile::Status::Ok:
        return LoadResult::Ok;
    case CLocoFile::Status::CannotOpen:
        return LoadResult::CannotOpen;
    default:
        return LoadResult::BadFormat;
    }
}

bool CLocoDoc::SaveToFile(const QString &path, QString &reason)
{
    CLocoFile file;
    if (file.Write(path, m_data) == CLocoFile::Status::Ok)
        return true;
    reason = file.ErrorString();
    return false;
}
