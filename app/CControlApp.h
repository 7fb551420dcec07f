#pragma once

#include "docview/CCmdUI.h"
#include "docview/CDocManager.h"
#include "docview/IAppContext.h"
#include "settings/CAppSettings.h"
#include "srcp/CSrcpLink.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class CDlgFileDialog;
class CMainFrame;
class CRecentFileList;
class CSettingsStore;
class CRecoveryStore;
class CReplyDispatcher;
class ISrcpSink;
class QPrinter;

// The application object: lives beside the QApplication for the whole
// process. Owns the cached settings, the connection to the SRCP server, the
// document types and the main frame, runs the start-up sequence and handles
// the program-wide commands. It is the context of every document and view.
// The document types and the docking bars come from the program
// (RegisterTemplates, CreateBars); the shell itself knows none of them.
class CControlApp : public QObject, public CCmdTarget, public IAppContext, private ISrcpSink
{
    Q_OBJECT

public:
    CControlApp();
    ~CControlApp() override;

    // Start-up: document types, main frame with its bars (shown), a row when
    // the settings file cannot be read, a yellow row for each stored value
    // that is not used as stored, first-start options sheet, settings,
    // connection, the recovery copies a crashed program left (offered to
    // restore), then the files named in args (the program name excluded):
    // each is opened; with none, New runs unless a document was restored.
    // False when files were named and none of them could be opened: the
    // process should end.
    bool InitInstance(const QStringList &args);
    // Closes the info, the feedback and the command socket, in that order.
    void ExitInstance();

    // Reads the settings store again (for a file changed by another hand) and
    // announces the values (SettingsChanged).
    void LoadSettings();
    // Connects to the server the settings name (CSrcpLink::Connect), with
    // the protocol choices read from the settings file at each attempt; the
    // link's rows go to SystemMessage. After a success every open document
    // asks for the state it shows.
    void ConnectToServer() { m_link.Connect(); }
    // Reconnect (IdReconnect): closes the three sockets, then connects.
    void Reconnect() { m_link.Reconnect(); }

    // The operating system's text for an errno value, without trailing white
    // space; "Unknown System Error %lu" when there is none.
    static QString GetSystemErrorText(unsigned long code) { return CSrcpLink::SystemErrorText(code); }

    bool DriveClick() const { return Settings().trackDriveClick; }
    bool AutoClose() const { return Settings().trackAutoClose; }
    bool AutoSave() const { return Settings().trackAutoSave; }
    int PortNumber() const { return Settings().portNumber; }
    const QString &ServerName() const { return Settings().serverName; }

    // Whether the program talks to the server, for the status bar.
    using ConnectionState = CSrcpLink::State;
    ConnectionState GetConnectionState() const { return m_link.GetState(); }
    // One line saying the state: server, port and protocol when connected.
    const QString &ConnectionStateText() const { return m_link.StateText(); }

    CSrcpLink &Link() { return m_link; }
    CSrcpConnection &Connection() { return m_link.Connection(); }
    CReplyDispatcher &Dispatcher() { return *m_dispatcher; }
    // Where command lines go: the connection, unless a test put a recorder
    // in its place (null restores the connection). Takes effect for lines
    // sent from now on, through sinks handed out before too.
    void SetCommandSink(ISrcpSink *sink) { m_sink = sink; }

    // IAppContext
    ISrcpSink &CommandSink() override;
    CSettingsStore &Store() const override { return *m_store; }
    QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) override;
    QPrinter &Printer() override;
    void SetIndicatorText(const QString &text) override;
    void CommandStatesChanged() override;
    void LogMessage(const QString &text, int severity) override { emit SystemMessage(text, severity); }

    CDocManager &DocManager() { return m_docManager; }
    CMainFrame *MainFrame() const { return m_mainFrame.get(); }
    CRecentFileList &RecentFiles() { return *m_recentFiles; }
    // Null before InitInstance.
    CRecoveryStore *RecoveryStore() const { return m_recovery.get(); }
    // The folder the file dialogs start in for files of the type with this
    // extension (".gpl"): the folder of the last such file opened or saved
    // while it still exists, else the user's documents folder. Kept in the
    // settings file, group "Recent Folders".
    QString FolderForType(const QString &filterExt) const;

    // Opens a file with the template of its extension and adds it to the
    // recent-file list; null (after a message) on failure.
    CDocument *OpenDocumentFile(const QString &path);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

signals:
    // A row for the log window's system list: severity 0 info (green),
    // 1 warning (yellow), 2 error (red).
    void SystemMessage(const QString &text, int severity);
    // The settings were read again.
    void SettingsChanged(const CAppSettings &settings);

protected:
    // Start-up's registration of the document types (through DocManager).
    virtual void RegisterTemplates() {}
    // Start-up's docking bars, added to the frame before its layout is
    // restored.
    virtual void CreateBars(CMainFrame &frame) { (void)frame; }
    // The dialogs of the program-wide commands; tests answer them instead.
    // The options sheet: true when it ended with OK.
    virtual bool RunOptionsSheet();
    // The new/open dialog, set up by New or Open: true when it ended with
    // OK (its page and choice then say what to do).
    virtual bool RunFileDialog(CDlgFileDialog &dialog);

private:
    void OnFileNew();
    void OnFileOpen();
    // Runs the new/open dialog from its first tab and acts on its choice.
    void NewOrOpen();
    void RememberFolder(const QString &path);
    void OnSettings();
    void OnPrintSetup();
    void NewDocumentOfKind(int kind);
    void SendLine(const QString &line) override;
    void Send(const SrcpCommand &command) override;
    // Where the link connects: server and port as cached, the protocol's
    // choices as stored now.
    CSrcpLink::Target LinkTarget() const;
    void OnLinkStateChanged();
    // Hands the values read to the connection and announces them.
    void ApplySettings();
    void ReportUnreadableSettings();
    // Lists the copies programs that crashed left and restores those the
    // user ticks; whether any document was restored.
    bool OfferRecovery();

    // Read once, here; everything the program takes from the settings comes
    // from this store.
    std::unique_ptr<CSettingsStore> m_store;
    CSrcpLink m_link;
    bool m_bConnected = false;
    ISrcpSink *m_sink = nullptr;
    CDocManager m_docManager;
    std::unique_ptr<CReplyDispatcher> m_dispatcher;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    std::unique_ptr<CRecoveryStore> m_recovery;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CMainFrame> m_mainFrame;
};
