/*
 * Connects one locomotive's stored data with the command sink, the server's reports and its file.
 * Drive turns a throttle's wishes into a command, sends it and records it in m_state; OnSrcpReport
 * feeds matching reports into the same state, while power reports leave as a signal. Settings
 * change only through EditSettings, and loading and saving are left to CLocoFile, whose outcomes
 * are translated into the framework's results.
 */
#include "locodoc/CLocoDoc.h"

#include "docview/CDocTemplate.h"
#include "docview/IAppContext.h"
#include "locomotive/CLocoFile.h"
#include "resources/CommandIds.h"
#include "srcp/ISrcpSink.h"
#include "srcp/SrcpMessages.h"

#include <QBuffer>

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
    // The shown steps go out as stored, even when 0, while Scale() falls back to the decoder's: 0
    // shown and 28 decoder steps yield 0 and 28.
    return {m_data.m_strProtocol, m_data.m_nAddress, m_data.m_nShownSteps, m_data.Scale(),
            m_data.m_nFunctions};
}

bool CLocoDoc::CanDrive() const
{
    return !m_data.m_strProtocol.trimmed().isEmpty();
}

void CLocoDoc::Drive(int direction, int speed, const std::array<bool, CLocoData::kFunctionCount> &functions)
{
    if (!CanDrive())
        return;
    Srcp::DriveLoco command{Decoder(), direction, speed, functions[0] ? 1 : 0, {}};
    // F0 has its own field in the command, so the array starts at F1: k = 0 takes functions[1].
    // The array must therefore be at least one entry shorter than kFunctionCount.
    for (size_t k = 0; k < command.functions.size(); ++k)
        command.functions[k] = functions[k + 1] ? 1 : 0;
    Context().CommandSink().Send(command);
    m_state.Sent(command);
}

bool CLocoDoc::EditSettings(QWidget *parent)
{
    CLocoData edited = m_data;
    // A document without an editor behaves as if the sheet had been cancelled.
    if (!m_settingsEditor || !m_settingsEditor(edited, parent, GetPathName()))
        return false;
    // The data is replaced before the views are updated, so that a view reading the document then
    // finds the new settings.
    m_data = edited;
    SetModifiedFlag(true);
    UpdateAllViews();
    SetTitle(m_data.m_strName);
    emit Renamed();
    return true;
}

void CLocoDoc::OnSrcpReport(const SrcpReport &report)
{
    // The report is passed on with this locomotive's scale. Locomotive reports for other addresses
    // match neither branch and are dropped.
    if (report.kind == SrcpKind::LocoState && report.loco.address == m_data.m_nAddress)
        m_state.Reported(m_data.Scale(), report.loco);
    else if (report.kind == SrcpKind::PowerState)
        emit PowerReported(report.PowerOn());
}

void CLocoDoc::OnServerConnected()
{
    emit StateWanted();
}

bool CLocoDoc::OnUpdateCommand(CCmdUI &ui)
{
    const int n = ui.id - IdLocoFunction0;
    if (n < 0 || n >= CLocoData::kFunctionCount)
        return false;
    ui.Enable(m_data.IsFunctionUsable(n) && CanDrive());
    return true;
}

CDocument::LoadResult CLocoDoc::LoadFromFile(const QString &path, QString &reason)
{
    CLocoFile file;
    // Read replaces m_data only when the whole file was accepted, so a failed load keeps the
    // previous data.
    const CLocoFile::Status status = file.Read(path, m_data);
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

namespace {

// Encodes in the constructor and keeps just the bytes, so later changes to the document do not
// affect the content. Step has nothing left to do.
class CLocoContentEncoder : public CContentEncoder
{
public:
    explicit CLocoContentEncoder(const CLocoData &data)
    {
        QBuffer buffer(&m_bytes);
        buffer.open(QIODevice::WriteOnly);
        // Partial output is discarded; a failed encoding shows as an empty list of parts.
        if (!CLocoFile().Write(&buffer, data))
            m_bytes.clear();
    }
    bool Step() override { return true; }
    QByteArrayList Parts() override { return m_bytes.isEmpty() ? QByteArrayList() : QByteArrayList{m_bytes}; }

private:
    QByteArray m_bytes;
};

} // namespace

std::unique_ptr<CContentEncoder> CLocoDoc::EncodeContent() const
{
    return std::make_unique<CLocoContentEncoder>(m_data);
}

bool CLocoDoc::SaveToFile(const QString &path, QString &reason)
{
    CLocoFile file;
    if (file.Write(path, m_data) == CLocoFile::Status::Ok)
        return true;
    reason = file.ErrorString();
    return false;
}
