#include "app/CControlApp.h"

#include "app/CConnectionPane.h"
#include "app/CDlgAbout.h"
#include "app/CDlgOptionSheet.h"
#include "app/CDlgPrintSetup.h"
#include "app/CDlgRecovery.h"
#include "app/CMainFrame.h"
#include "app/CRecentFileList.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CRecoveryStore.h"
#include "docview/CReplyDispatcher.h"
#include "filedialog/CDlgFileDialog.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"
#include "resources/MenuIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What keeps a settings file that is there from being read: 0 when nothing
// does (or it is not there), else an errno value.
int ReadError(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    struct stat info = {};
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    return error;
}

const QString kRecentFolders = u"Recent Folders/"_s;

QString FolderKey(const QString &filterExt)
{
    return kRecentFolders + filterExt.mid(1);
}

// Why a connection was lost, with what it took along unsent.
QString LostReason(int error, qint64 unsent)
{
    QString reason;
    if (error == ECONNRESET)
        reason = ResString(IdsServerClosed);
    else if (error == ETIMEDOUT && unsent > 0)
        reason = ResString(IdsServerNotReading);
    else
        reason = ResString(IdsSystemError)
                     .arg(QString::number(error), CControlApp::GetSystemErrorText(unsigned(error)));
    if (unsent > 0)
        reason += u' ' + ResString(IdsUnsentDropped).arg(unsent);
    return reason;
}

} // namespace

// SRCP 0.8 has one port, which carries the command and the info session.
QString CControlApp::PortName(CSrcpConnection::Port port) const
{
    const bool sessions = m_connection.CurrentProtocol() == CSrcpConnection::Protocol::Srcp08;
    switch (port) {
    case CSrcpConnection::Port::Feedback:
        return ResString(IdsFeedbackPort);
    case CSrcpConnection::Port::Info:
        return ResString(sessions ? IdsInfoSessionPort : IdsInfoPort);
    case CSrcpConnection::Port::Command:
        break;
    }
    return ResString(sessions ? IdsCommandSessionPort : IdsCommandPort);
}

CControlApp::CControlApp()
    : m_store(std::make_unique<CSettingsStore>())
    , m_dispatcher(std::make_unique<CReplyDispatcher>(m_connection, m_docManager))
    , m_recentFiles(std::make_unique<CRecentFileList>(*m_store))
    , m_connectionStateText(ResString(IdsStateDisconnected))
{
    m_docManager.SetContext(this);
    connect(&m_docManager, &CDocManager::RecentFileAdded, this, [this](const QString &path) {
        m_recentFiles->Add(path);
        RememberFolder(path);
        CommandStatesChanged();
    });
    connect(&m_connection, &CSrcpConnection::LineDropped, this, &CControlApp::OnLineDropped);
    connect(&m_connection, &CSrcpConnection::PortLost, this, &CControlApp::OnPortLost);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &CControlApp::OnRetry);
    m_countdown.setInterval(std::chrono::seconds(1));
    connect(&m_countdown, &QTimer::timeout, this, &CControlApp::ShowRetryCountdown);
    connect(&m_connection, &CSrcpConnection::CommandRefused, this,
            [this](const QString &command, const QString &answer) {
                emit SystemMessage(ResString(IdsCommandRefused).arg(command, answer), 2);
            });
}

CControlApp::~CControlApp()
{
    m_docManager.CloseAllDocuments();
    m_mainFrame.reset();
}

bool CControlApp::InitInstance(const QStringList &args)
{
    RegisterTemplates();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_mainFrame->statusBar()->addPermanentWidget(new CConnectionPane(*this, m_mainFrame.get()));
    CreateBars(*m_mainFrame);
    m_mainFrame->RestoreLayout();
    m_mainFrame->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The program object may be made well before it starts: the settings
    // are those of the start.
    m_store->Reload();
    ReportUnreadableSettings();
    const CAppSettings &stored = m_store->Values();
    for (const CAppSettings::Replaced &value : m_store->Replaced())
        emit SystemMessage(ResString(IdsSettingReplaced).arg(value.key, value.stored, value.used), 1);
    if (!stored.serverNameStored || stored.serverName.isEmpty())
        OnSettings();
    LoadSettings();
    ConnectToServer();

    const bool restored = OfferRecovery();
    m_recovery = std::make_unique<CRecoveryStore>(m_docManager);
    if (args.isEmpty()) {
        if (!restored)
            OnFileNew();
        return true;
    }
    bool anyOpened = false;
    for (const QString &path : args)
        anyOpened = OpenDocumentFile(path) != nullptr || anyOpened;
    return anyOpened;
}

bool CControlApp::OfferRecovery()
{
    CRecoveryLeftovers leftovers;
    if (leftovers.Copies().empty()) {
        leftovers.Discard();
        return false;
    }
    CDlgRecovery dialog(leftovers.Copies(), m_mainFrame.get());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bool restored = false;
    for (const RecoveryCopy &copy : dialog.Chosen()) {
        if (m_docManager.OpenRecoveryCopy(copy.copyPath, copy.path, copy.title))
            restored = true;
        else
            emit SystemMessage(ResString(IdsRecoveryFailed).arg(copy.title), 2);
    }
    leftovers.Discard();
    return restored;
}

void CControlApp::ExitInstance()
{
    StopRetrying();
    m_connection.CloseAll();
}

void CControlApp::LoadSettings()
{
    m_store->Reload();
    if (!Settings().autoReconnect && m_retryPause > 0) {
        StopRetrying();
        SetConnectionState(ConnectionState::Disconnected, ResString(IdsStateDisconnected));
    }
    emit SettingsChanged(Settings());
}

void CControlApp::ReportUnreadableSettings()
{
    const QString path = CSettingsStore::UserFileName();
    QString reason;
    if (CSettingsStore::IsSpecialFile(path)) {
        reason = ResString(IdsSettingsNotRegular);
    } else if (const int error = ReadError(path)) {
        reason = ResString(IdsSystemError).arg(error).arg(GetSystemErrorText(unsigned(error)));
    } else if (m_store->Malformed()) {
        reason = ResString(IdsSettingsMalformed);
    } else {
        return;
    }
    emit SystemMessage(ResString(IdsSettingsUnreadable).arg(path, reason), 2);
}

void CControlApp::OnLineDropped(CSrcpConnection::Port port, quint16 portNumber)
{
    emit SystemMessage(
        ResString(IdsLineDropped).arg(PortName(port)).arg(portNumber).arg(CSrcpSocket::kMaxLineLength), 1);
}

void CControlApp::OnPortLost(CSrcpConnection::Port port, quint16 portNumber, int error, qint64 unsent)
{
    const QString reason = LostReason(error, unsent);
    emit SystemMessage(ResString(IdsConnectionLost).arg(PortName(port)).arg(portNumber).arg(reason), 2);
    SetConnectionState(ConnectionState::Disconnected, ResString(IdsStateLost));
    StartRetrying();
}

bool CControlApp::ReportPortResult(int stringId, int result)
{
    if (result == 0)
        return true;
    Say(ResString(stringId).arg(result) + QLatin1Char(' ') + GetSystemErrorText(unsigned(result)), 2);
    return false;
}

bool CControlApp::ReportSession(const CSrcpConnection::SessionResult &result)
{
    if (result.ok)
        return true;
    Say(result.answer.isEmpty() ? ResString(IdsSessionSilent).arg(result.step)
                                : ResString(IdsSessionRefused).arg(result.step, result.answer),
        2);
    return false;
}

bool CControlApp::OpenSrcp08Sessions(const QString &server, quint32 port, const CAppSettings &stored)
{
    using Port = CSrcpConnection::Port;
    using Mode = Srcp08::SessionMode;
    const bool opened =
        ReportSession(m_connection.OpenSession(Port::Command, Mode::Command, kSessionWait)) &&
        ReportPortResult(IdsInfoSessionFailed, m_connection.OpenPort(Port::Info, server, port)) &&
        ReportSession(m_connection.OpenSession(Port::Info, Mode::Info, kSessionWait));
    if (!opened) {
        m_connection.CloseAll();
        return false;
    }
    m_connection.UseSrcp08(stored.srcpBus, stored.srcpFeedbackBus);
    return true;
}

void CControlApp::ConnectToServer()
{
    using Port = CSrcpConnection::Port;
    using Version = CAppSettings::SrcpVersion;
    Say(ResString(IdsConnecting), 0);
    SetConnectionState(ConnectionState::Connecting, ResString(IdsStateConnecting));
    const CAppSettings stored = Settings();
    const QString &server = stored.serverName;
    const quint32 port = quint32(stored.portNumber);
    m_connection.UseSrcp073(stored.srcpFeedbackBusName);

    bool connected =
        ReportPortResult(IdsCommandPortFailed, m_connection.OpenPort(Port::Command, server, port));
    bool srcp08 = stored.srcpVersion == Version::Srcp08;
    if (connected && stored.srcpVersion == Version::Automatic) {
        const std::optional<QString> welcome = m_connection.WaitForFirstLine(Port::Command, kWelcomeWait);
        srcp08 = welcome && Srcp08::IsSrcp08Welcome(*welcome);
    }
    if (connected && srcp08) {
        connected = OpenSrcp08Sessions(server, port, stored);
    } else if (connected) {
        connected =
            ReportPortResult(IdsFeedbackPortFailed,
                             m_connection.OpenPort(Port::Feedback, server, port + 1)) &&
            (stored.noInfoPort ||
             ReportPortResult(IdsInfoPortFailed, m_connection.OpenPort(Port::Info, server, port + 2)));
    }

    const QString portNumber = QString::number(Settings().portNumber);
    if (connected) {
        const QString version = CAppSettings::VersionText(srcp08 ? Version::Srcp08 : Version::Srcp073);
        emit SystemMessage(ResString(IdsConnected).arg(server, portNumber) + u' ' +
                               ResString(IdsConnectedProtocol).arg(version),
                           0);
        SetConnectionState(ConnectionState::Connected,
                           ResString(IdsStateConnected).arg(server, portNumber, version));
        // Sending may wait in an event loop; a document closed meanwhile is
        // passed over.
        std::vector<QPointer<CDocument>> documents;
        for (CDocument *document : m_docManager.Documents())
            documents.emplace_back(document);
        for (const QPointer<CDocument> &document : documents) {
            if (document)
                document->OnServerConnected();
        }
        return;
    }
    Say(ResString(IdsConnectFailed), 2);
    Say(ResString(IdsConnectHint).arg(server, portNumber), 2);
    SetConnectionState(ConnectionState::Disconnected, ResString(IdsStateDisconnected));
    StartRetrying();
}

void CControlApp::Say(const QString &text, int severity)
{
    if (!m_bRetrying)
        emit SystemMessage(text, severity);
}

// One row per series of attempts, however many fail: the status bar says
// when the next one comes.
void CControlApp::StartRetrying()
{
    if (!Settings().autoReconnect || m_retryPause > 0)
        return;
    m_connection.CloseAll();
    emit SystemMessage(ResString(IdsAutoReconnecting), 1);
    ScheduleRetry(kFirstRetryPause);
}

void CControlApp::StopRetrying()
{
    m_retryTimer.stop();
    m_countdown.stop();
    m_retryPause = 0;
}

void CControlApp::ScheduleRetry(int seconds)
{
    m_retryPause = seconds;
    m_retryTimer.start(std::chrono::seconds(seconds));
    m_countdown.start();
    ShowRetryCountdown();
}

void CControlApp::ShowRetryCountdown()
{
    const int seconds = std::max(1, qRound(m_retryTimer.remainingTime() / 1000.0));
    SetConnectionState(ConnectionState::Disconnected, ResString(IdsStateRetrying).arg(seconds));
}

void CControlApp::OnRetry()
{
    m_countdown.stop();
    m_bRetrying = true;
    ConnectToServer();
    m_bRetrying = false;
    if (m_connectionState == ConnectionState::Connected)
        StopRetrying();
    else
        ScheduleRetry(std::min(m_retryPause * 2, kLongestRetryPause));
}

void CControlApp::SetConnectionState(ConnectionState state, const QString &text)
{
    if (state == m_connectionState && text == m_connectionStateText)
        return;
    m_connectionState = state;
    m_connectionStateText = text;
    emit ConnectionStateChanged();
}

void CControlApp::Reconnect()
{
    StopRetrying();
    m_connection.CloseAll();
    ConnectToServer();
}

// The system's German text where the C library has its translations, else
// its own; nothing for a number it does not know.
QString CControlApp::GetSystemErrorText(unsigned long code)
{
    static const locale_t german = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "de_DE.UTF-8", locale_t(0));
    const bool known = code <= unsigned(INT_MAX) && strerrordesc_np(int(code));
    const char *text = !known ? nullptr : german ? strerror_l(int(code), german) : strerrordesc_np(int(code));
    const QString message = text ? QString::fromUtf8(text).trimmed() : QString();
    if (message.isEmpty())
        return ResString(IdsUnknownSystemError).arg(code);
    return message;
}

ISrcpSink &CControlApp::CommandSink()
{
    return *this;
}

void CControlApp::SendLine(const QString &line)
{
    if (m_sink)
        m_sink->SendLine(line);
    else
        m_connection.SendLine(line);
}

void CControlApp::Send(const SrcpCommand &command)
{
    if (m_sink)
        m_sink->Send(command);
    else
        m_connection.Send(command);
}

QMessageBox::StandardButton CControlApp::ShowMessage(QWidget *parent, const QString &text,
                                                     QMessageBox::Icon icon,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return ShowMessageBox(parent, text, icon, buttons, defaultButton);
}

QPrinter &CControlApp::Printer()
{
    // At the printer's own resolution, not the screen's.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void CControlApp::SetIndicatorText(const QString &text)
{
    if (m_mainFrame)
        m_mainFrame->SetIndicatorText(text);
}

void CControlApp::CommandStatesChanged()
{
    if (m_mainFrame)
        m_mainFrame->RequestCommandUpdate();
}

CDocument *CControlApp::OpenDocumentFile(const QString &path)
{
    CDocument *document = m_docManager.OpenDocumentFile(path);
    if (!document) {
        m_recentFiles->Remove(path);
        CommandStatesChanged();
    }
    return document;
}

bool CControlApp::OnCommand(int id)
{
    switch (id) {
    case IdFileNew:
        OnFileNew();
        return true;
    case IdFileOpen:
        OnFileOpen();
        return true;
    case IdFilePrintSetup:
        OnPrintSetup();
        return true;
    case IdOptions:
        OnSettings();
        return true;
    case IdReconnect:
        Reconnect();
        return true;
    case IdAppAbout: {
        CDlgAbout about(m_mainFrame.get());
        about.exec();
        return true;
    }
    case IdAppExit:
        if (m_mainFrame)
            m_mainFrame->close();
        return true;
    default:
        break;
    }
    if (id >= IdFileMruFirst && id < IdFileMruFirst + CRecentFileList::kSize) {
        const int index = id - IdFileMruFirst;
        if (index < m_recentFiles->Files().size())
            OpenDocumentFile(m_recentFiles->Files().at(index));
        return true;
    }
    return false;
}

bool CControlApp::OnUpdateCommand(CCmdUI &ui)
{
    switch (ui.id) {
    case IdFileNew:
    case IdFileOpen:
    case IdFilePrintSetup:
    case IdOptions:
    case IdReconnect:
    case IdAppAbout:
    case IdAppExit:
        ui.Enable();
        return true;
    default:
        break;
    }
    if (ui.id >= IdFileMruFirst && ui.id < IdFileMruFirst + CRecentFileList::kSize) {
        ui.Enable(ui.id - IdFileMruFirst < m_recentFiles->Files().size());
        return true;
    }
    return false;
}

void CControlApp::OnFileNew()
{
    NewOrOpen();
}

// Open shows the same dialog as New, on its first tab.
void CControlApp::OnFileOpen()
{
    NewOrOpen();
}

void CControlApp::NewOrOpen()
{
    QList<CDlgFileDialog::FileType> types;
    for (CDocTemplate *docTemplate : m_docManager.Templates())
        types.append({docTemplate->GetDocString(CDocTemplate::filterName),
                      docTemplate->GetDocString(CDocTemplate::filterExt)});
    CDlgFileDialog dialog(ResString(IdsAppTitle), true, types, m_mainFrame.get());
    dialog.SetLargeImageList({ResIcon(IdiTrackPlan), ResIcon(IdiLoco)});
    dialog.AddDocType(ResString(IdsTrackPlanKind), 0);
    dialog.AddDocType(ResString(IdsLocoKind), 1);
    dialog.SetIcons(ResIcon(IdiMainFrame));
    dialog.SetRecentFiles(m_recentFiles->Files(), [this](const QString &path) {
        m_recentFiles->Remove(path);
        CommandStatesChanged();
    });
    dialog.SetDirectory(FolderForType(types.isEmpty() ? QString() : types.constFirst().filterExt));
    connect(&dialog, &CDlgFileDialog::FileTypeChanged, &dialog, [this, &dialog](const QString &ext) {
        if (!ext.isEmpty())
            dialog.SetDirectory(FolderForType(ext));
    });
    if (!RunFileDialog(dialog))
        return;
    switch (dialog.GetPage()) {
    case CDlgFileDialog::PageNew:
        NewDocumentOfKind(dialog.ChosenKind());
        break;
    case CDlgFileDialog::PageExisting:
        if (!dialog.GetPathName().isEmpty())
            OpenDocumentFile(dialog.GetPathName());
        break;
    case CDlgFileDialog::PageRecent:
        OpenDocumentFile(dialog.ChosenRecentFile());
        break;
    default:
        break;
    }
}

bool CControlApp::RunFileDialog(CDlgFileDialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

QString CControlApp::FolderForType(const QString &filterExt) const
{
    const QString folder =
        filterExt.isEmpty() ? QString() : m_store->Open()->value(FolderKey(filterExt)).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void CControlApp::RememberFolder(const QString &path)
{
    const QFileInfo file(path);
    const CDocTemplate *docTemplate =
        file.suffix().isEmpty() ? nullptr
                                : m_docManager.TemplateForExtension(QLatin1Char('.') + file.suffix());
    if (docTemplate)
        m_store->Open()->setValue(FolderKey(docTemplate->GetDocString(CDocTemplate::filterExt)),
                                  file.absolutePath());
}

void CControlApp::NewDocumentOfKind(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    const QString ext =
        ResString(kind == 0 ? IdrTrackPlan : IdrLoco).split(QLatin1Char('\n')).value(CDocTemplate::filterExt);
    if (CDocTemplate *docTemplate = m_docManager.TemplateForExtension(ext))
        m_docManager.NewDocument(docTemplate);
}

void CControlApp::OnSettings()
{
    if (RunOptionsSheet())
        LoadSettings();
}

void CControlApp::OnPrintSetup()
{
    CDlgPrintSetup dialog(Printer(), m_mainFrame.get());
    dialog.exec();
}

bool CControlApp::RunOptionsSheet()
{
    CDlgOptionSheet sheet(*m_store, m_mainFrame.get());
    return sheet.exec() == QDialog::Accepted;
}
