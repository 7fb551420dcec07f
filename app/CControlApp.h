#pragma once

#include "app/CCmdUI.h"
#include "app/CDocManager.h"
#include "srcp/CSrcpConnection.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class CMainFrame;
class CRecentFileList;
class ISrcpSink;
class QPrinter;

// The application object: lives beside the QApplication for the whole
// process. Owns the cached settings, the connection to the SRCP server, the
// document types and the main frame, runs the start-up sequence and handles
// the program-wide commands.
class CControlApp : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    CControlApp();
    ~CControlApp() override;

    // The one instance; null before it is made and after it is gone.
    static CControlApp *Instance();

    // Every setting of the program: INI file Quendrix/Quendrix.conf in the
    // user's configuration directory; the program's values are in the group
    // "Settings".
    static std::unique_ptr<QSettings> OpenSettings();

    // Start-up: document types, main frame (shown), first-start options
    // sheet, settings, connection, then the files named in args (the program
    // name excluded): each is opened; with none, New runs. False when files
    // were named and none of them could be opened: the process should end.
    bool InitInstance(const QStringList &args);
    // Closes the info, the feedback and the command socket, in that order.
    void ExitInstance();

    // Re-reads the cached settings: TrackAutoClose, TrackDriveClick,
    // TrackAutoSave, PortNumber, ServerName, in that order.
    void LoadSettings();
    // Opens the command, feedback and (unless ServerInfoPort is set) info
    // port one after the other, stopping at the first failure, and reports
    // the outcome as system log rows (SystemMessage).
    void ConnectToServer();
    // Reconnect (32837): closes the three sockets, then ConnectToServer.
    void Reconnect();

    // The operating system's text for an errno value, without trailing white
    // space; "Unknown System Error %lu" when there is none.
    static QString GetSystemErrorText(unsigned long code);

    bool DriveClick() const { return m_bDriveClick; }
    bool AutoClose() const { return m_bAutoClose; }
    bool AutoSave() const { return m_bAutoSave; }
    int PortNumber() const { return m_portNumber; }
    const QString &ServerName() const { return m_serverName; }

    CSrcpConnection &Connection() { return m_connection; }
    // Where command lines go: the connection, unless a test put a recorder
    // in its place (null restores the connection).
    ISrcpSink &CommandSink();
    void SetCommandSink(ISrcpSink *sink) { m_sink = sink; }

    // "SET GL ..." with at most eight function values after the count.
    void SendSetGL(const QString &protocol, int address, int direction, int speed, int vmax, int f0,
                   int count, const std::array<int, 8> &functions);
    // "SET POWER ON" / "SET POWER OFF"
    void SendSetPower(bool on);
    // "GET FB PS %d"
    void SendGetFB(int number);

    CDocManager &DocManager() { return m_docManager; }
    CMainFrame *MainFrame() const { return m_mainFrame.get(); }
    CRecentFileList &RecentFiles() { return *m_recentFiles; }

    // Opens a file with the template of its extension and adds it to the
    // recent-file list; null (after a message) on failure.
    CDocument *OpenDocumentFile(const QString &path);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

signals:
    // A row for the log window's system list: severity 0 info (green),
    // 1 warning (yellow), 2 error (red).
    void SystemMessage(const QString &text, int severity);

protected:
    // Start-up's registration of the document types.
    virtual void RegisterTemplates();
    // The dialogs of the program-wide commands; tests answer them instead.
    // The options sheet: true when it ended with OK.
    virtual bool RunOptionsSheet();
    // Which kind of document New makes: 0 track plan, 1 locomotive, -1 none.
    virtual int AskNewDocumentKind();
    // The file Open opens; empty when cancelled.
    virtual QString AskOpenFileName();

private:
    void OnFileNew();
    void OnFileOpen();
    void OnSettings();
    void OnPrintSetup();
    void NewDocumentOfKind(int kind);
    // Logs the failure of one port; returns false so callers can stop.
    bool ReportPortResult(int stringId, int result);

    bool m_bDriveClick = true;
    bool m_bAutoClose = true;
    bool m_bAutoSave = true;
    int m_portNumber = 12345;
    QString m_serverName;

    CSrcpConnection m_connection;
    ISrcpSink *m_sink = nullptr;
    CDocManager m_docManager;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

inline CControlApp *theApp()
{
    return CControlApp::Instance();
}
