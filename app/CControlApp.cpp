/*
 * Runs the application from start-up to exit, joining settings store, server link, document
 * manager and main frame. InitInstance builds the window, loads the settings, connects, offers
 * recovery copies and opens files, in that order. Later, commands arrive through OnCommand, while
 * settings changes pass through LoadSettings and ApplySettings to the link and to listeners of
 * SettingsChanged. The link fetches its target from the cached settings through a callback, and
 * outgoing command lines pass through this object, which picks their destination at each call. The
 * main frame exists only from InitInstance to the destructor, so calls that reach it from outside
 * test for null.
 */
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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What keeps a settings file that is there from being read: 0 when nothing
// does (or it is not there), else an errno value.
int ReadError(const QString &path)
{
    // O_NONBLOCK keeps the open from hanging when the path names a pipe without a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno;
    struct stat info = {};
    // A directory opens for reading without an error, so it has to be recognised here. The result
    // is kept before close, which may change errno.
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    ::close(fd);
    return error;
}

const QString kRecentFolders = u"Recent Folders/"_s;

// Drops the leading dot: ".gpl" gives "Recent Folders/gpl". An extension passed without the dot
// would lose its first letter.
QString FolderKey(const QString &filterExt)
{
    return kRecentFolders + filterExt.mid(1);
}

} // namespace

// The dispatcher is built from m_link and m_docManager, so both must stay declared before it in
// the class.
CControlApp::CControlApp()
    : m_store(std::make_unique<CSettingsStore>())
    , m_dispatcher(std::make_unique<CReplyDispatcher>(m_link.Connection(), m_docManager))
    , m_recentFiles(std::make_unique<CRecentFileList>(*m_store))
{
    m_docManager.SetContext(this);
    connect(&m_docManager, &CDocManager::RecentFileAdded, this, [this](const QString &path) {
        m_recentFiles->Add(path);
        RememberFolder(path);
        CommandStatesChanged();
    });
    // A callback rather than a fixed target, so settings loaded after construction still reach the
    // link.
    m_link.SetTargetSource([this] { return LinkTarget(); });
    connect(&m_link, &CSrcpLink::Row, this, &CControlApp::SystemMessage);
    connect(&m_link, &CSrcpLink::StateChanged, this, &CControlApp::OnLinkStateChanged);
}

CControlApp::~CControlApp()
{
    // Documents go before the frame, with store, link and dispatcher still alive. Left to the
    // members' own destruction, the frame would go first, being declared last.
    m_docManager.CloseAllDocuments();
    m_mainFrame.reset();
}

bool CControlApp::InitInstance(const QStringList &args)
{
    RegisterTemplates();
    m_mainFrame = std::make_unique<CMainFrame>(*this);
    m_mainFrame->statusBar()->addPermanentWidget(new CConnectionPane(m_link, m_mainFrame.get()));
    // The bars must exist before RestoreLayout, which can only place what has been added.
    CreateBars(*m_mainFrame);
    m_mainFrame->RestoreLayout();
    m_mainFrame->show();
    // Lets the frame paint before the slower steps below, without letting clicks or keys into a
    // program that is only half started.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The program object may be made well before it starts: the settings
    // are those of the start.
    m_store->Reload();
    ReportUnreadableSettings();
    const CAppSettings &stored = m_store->Values();
    for (const CAppSettings::Replaced &value : m_store->Replaced())
        emit SystemMessage(ResString(IdsSettingReplaced).arg(value.key, value.stored, value.used), 1);
    // Covers a first start as well as a name saved empty. Cancelling the sheet does not stop the
    // start-up: the values already read are applied below.
    if (!stored.serverNameStored || stored.serverName.isEmpty())
        OnSettings();
    ApplySettings();
    ConnectToServer();

    // Leftover copies are dealt with before this run's own recovery store is created.
    const bool restored = OfferRecovery();
    m_recovery = std::make_unique<CRecoveryStore>(m_docManager);
    if (args.isEmpty()) {
        if (!restored)
            OnFileNew();
        return true;
    }
    bool anyOpened = false;
    // The call stands left of the || so that each file is tried; the other way round, the first
    // success would skip the rest.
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
    // Cancelling returns before Discard, so the copies are not given up by a dismissed dialog.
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
    m_link.Close();
}

void CControlApp::LoadSettings()
{
    m_store->Reload();
    ApplySettings();
}

// Updates the link's reconnect choice before announcing the values. It does not connect by itself:
// a changed server is used when the link next asks for its target.
void CControlApp::ApplySettings()
{
    m_link.SetAutoReconnect(Settings().autoReconnect);
    emit SettingsChanged(Settings());
}

// Reports at most one reason, the first that fits: a special file, which is tested before
// ReadError would open it, then a system error, then malformed content. It needs a Reload
// beforehand, as the last test asks the store about what it read.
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
    // Both arguments go in with one call, so a "%2" inside the path is not taken for the place of
    // the reason.
    emit SystemMessage(ResString(IdsSettingsUnreadable).arg(path, reason), 2);
}

CSrcpLink::Target CControlApp::LinkTarget() const
{
    using Version = CAppSettings::SrcpVersion;
    const CAppSettings &stored = Settings();
    CSrcpLink::Target target;
    target.server = stored.serverName;
    target.port = quint32(stored.portNumber);
    // Settings and link have separate version types; whatever is neither 0.8 nor 0.7.3 becomes
    // Automatic.
    target.version = stored.srcpVersion == Version::Srcp08    ? CSrcpLink::Version::Srcp08
                     : stored.srcpVersion == Version::Srcp073 ? CSrcpLink::Version::Srcp073
                                                              : CSrcpLink::Version::Automatic;
    target.noInfoPort = stored.noInfoPort;
    target.feedbackBusName = stored.srcpFeedbackBusName;
    target.bus = stored.srcpBus;
    target.feedbackBus = stored.srcpFeedbackBus;
    return target;
}

// After each success every open document asks for the state it shows.
// Sending may wait in an event loop; a document closed meanwhile is passed
// over.
void CControlApp::OnLinkStateChanged()
{
    const bool connected = m_link.GetState() == ConnectionState::Connected;
    // exchange stores the new state and returns the old one, so only the step from not connected
    // to connected gets through. Connecting, Connected, Connected asks the documents once.
    if (!std::exchange(m_bConnected, connected) && connected) {
        // A copy of the list, because the manager's own may change while a document sends; a
        // QPointer turns null when its document is deleted.
        std::vector<QPointer<CDocument>> documents;
        for (CDocument *document : m_docManager.Documents())
            documents.emplace_back(document);
        for (const QPointer<CDocument> &document : documents) {
            if (document)
                document->OnServerConnected();
        }
    }
}

// Hands out this object instead of the connection, so that SendLine and Send can choose between
// m_sink and the connection for each line.
ISrcpSink &CControlApp::CommandSink()
{
    return *this;
}

void CControlApp::SendLine(const QString &line)
{
    if (m_sink)
        m_sink->SendLine(line);
    else
        m_link.Connection().SendLine(line);
}

void CControlApp::Send(const SrcpCommand &command)
{
    if (m_sink)
        m_sink->Send(command);
    else
        m_link.Connection().Send(command);
}

QMessageBox::StandardButton CControlApp::ShowMessage(QWidget *parent, const QString &text,
                                                     QMessageBox::Icon icon,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton)
{
    return ShowMessageBox(parent, text, icon, buttons, defaultButton);
}

// Made at first use and then kept, so choices from the print setup dialog hold for later printing
// in the same run.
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

// A path that fails to open leaves the recent-file list. Adding is not done here but by the
// RecentFileAdded handler set up in the constructor.
CDocument *CControlApp::OpenDocumentFile(const QString &path)
{
    CDocument *document = m_docManager.OpenDocumentFile(path);
    if (!document) {
        m_recentFiles->Remove(path);
        CommandStatesChanged();
    }
    return document;
}

// True means the command was dealt with, even if nothing happened. A command added here also needs
// its case in OnUpdateCommand.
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
    // The recent files occupy kSize consecutive ids: IdFileMruFirst + 2 opens the third entry. An
    // id past the end of the list is swallowed without effect.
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
        // Only slots that hold a file are enabled; with three files, offsets 0 to 2.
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
    // The numbers follow the order of the image list above, and NewDocumentOfKind likewise takes 0
    // for a track plan and 1 for a loco.
    dialog.AddDocType(ResString(IdsTrackPlanKind), 0);
    dialog.AddDocType(ResString(IdsLocoKind), 1);
    dialog.SetIcons(ResIcon(IdiMainFrame));
    dialog.SetRecentFiles(m_recentFiles->Files(), [this](const QString &path) {
        m_recentFiles->Remove(path);
        CommandStatesChanged();
    });
    dialog.SetDirectory(FolderForType(types.isEmpty() ? QString() : types.constFirst().filterExt));
    // Choosing another file type moves the dialog to that type's folder; an empty extension leaves
    // it where it is. With the dialog as context, the connection ends with the dialog that the
    // lambda refers to.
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

// Each candidate is checked when asked for, since a remembered folder may have been removed; the
// home folder is the last resort if the documents folder is missing too.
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
    // suffix() takes what follows the last dot, so "plan.old.gpl" counts as ".gpl". Without a
    // suffix or a matching template nothing is remembered.
    const CDocTemplate *docTemplate =
        file.suffix().isEmpty() ? nullptr
                                : m_docManager.TemplateForExtension(QLatin1Char('.') + file.suffix());
    // The key uses the template's extension, not the file's, because FolderForType is asked with
    // the template's text.
    if (docTemplate)
        m_store->Open()->setValue(FolderKey(docTemplate->GetDocString(CDocTemplate::filterExt)),
                                  file.absolutePath());
}

void CControlApp::NewDocumentOfKind(int kind)
{
    if (kind != 0 && kind != 1)
        return;
    // The type's resource string is a list of fields separated by line breaks; value() gives an
    // empty text if the extension field is absent.
    const QString ext =
        ResString(kind == 0 ? IdrTrackPlan : IdrLoco).split(QLatin1Char('\n')).value(CDocTemplate::filterExt);
    if (CDocTemplate *docTemplate = m_docManager.TemplateForExtension(ext))
        m_docManager.NewDocument(docTemplate);
}

// Only OK leads to a new read of the store and an announcement; after Cancel the cached values
// stay as they are.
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
