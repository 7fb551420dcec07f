/*
 * Runs the application object from start-up to exit with its dialogs answered by lambdas and the
 * server played by listening sockets on loopback. A test first writes the settings it needs, then
 * builds a FixtureApp, and either calls LoadSettings and ConnectToServer itself or lets
 * InitInstance do the whole start. What the program tells the user is read from the SystemMessage
 * signal as text and severity, and is checked together with the state of the sockets, the
 * documents and the recent file list. Settings file and message list are shared by all tests, so
 * init() empties both before each one.
 */
#include "AppFixture.h"
#include "settings/CSettingsStore.h"
#include "tests/support/UserSettings.h"

#include "app/CConnectionPane.h"
#include "app/CMainFrame.h"
#include "app/CRecentFileList.h"
#include "resources/CommandIds.h"
#include "resources/MenuIds.h"
#include "srcp/ISrcpSink.h"
#include "tests/srcp/SilentListener.h"
#include "tests/support/MessageBoxes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Takes the place of the connection as command sink and keeps the lines in the order they were
// sent, as passed in and so without a line end.
class RecordingSink : public ISrcpSink
{
public:
    QStringList lines;
    void SendLine(const QString &line) override { lines.append(line); }
};

// One emission of SystemMessage. The tests expect severity 0 for progress and success, 1 for
// yellow rows and 2 for red ones.
struct Row
{
    QString text;
    int severity;
};

// Copies what the spy holds at the time of the call. Rows said later are not in the result, so a
// test that waits for rows has to wait before calling this.
QList<Row> Rows(const QSignalSpy &spy)
{
    QList<Row> rows;
    for (const QList<QVariant> &args : spy)
        rows.append({args.at(0).toString(), args.at(1).toInt()});
    return rows;
}

// First row of a connection attempt. A successful attempt says this and Connected(), two rows in
// all; a failed one says this, the port's error, kNoConnection and Hint(), four in all.
const QString kStarting = u"Initialisierung der Kommunikation zum Server. Einen Augenblick bitte ......"_s;
const QString kNoConnection = u"Es konnte keine Verbindung zum SRCP-Server aufgebaut werden!"_s;

// The data tables pass -1 as port, because the real one is known only once the test is listening;
// connectToServer() puts it in afterwards.
QString Connected(const QString &server, int port)
{
    return u"Die Verbindung zum Server %1 und Port %2 wurde aufgebaut. Protokoll: SRCP 0.7.3."_s.arg(server)
        .arg(port);
}

// Last row of a failed attempt. It writes the port as "Port = n" where Connected() writes "Port
// n", so a replacement of the port has to handle both spellings.
QString Hint(const QString &server, int port)
{
    return u"Vielleicht ist die Server-Adresse oder die Portnummer falsch, oder der Server wurde noch nicht "
           u"gestartet (Server = %1, Port = %2)."_s.arg(server)
               .arg(port);
}

// Three listening loopback ports stored as the server, and app connected to
// them as start-up connects; true when the server side has all three.
bool ConnectOnLoopback(FixtureApp &app, LoopbackPorts &ports)
{
    // Listening comes first, since the settings are to name the base port of sockets that are
    // already open.
    if (!ports.Listen(true, true, true))
        return false;
    WriteServerSettings(u"127.0.0.1"_s, ports.Base());
    app.LoadSettings();
    app.ConnectToServer();
    for (int i = 0; i < 3; ++i) {
        // qWaitFor runs the event loop while it polls and gives up after its default of five
        // seconds. QTRY_VERIFY would not fit here: on failure it returns without a value, and this
        // function returns bool.
        if (!QTest::qWaitFor([&] { return ports.Accept(i) != nullptr; }))
            return false;
    }
    return true;
}

// The options sheet is cancelled whenever it is asked for; rows gets the
// number of system rows said before it.
void CancelSheetCountingRows(FixtureApp &app, const QSignalSpy &spy, qsizetype &rows)
{
    // The lambda holds references to spy and rows, so both must still exist whenever the app asks
    // for the sheet. Returning false is the cancel.
    app.optionsSheet = [&spy, &rows] {
        rows = spy.size();
        return false;
    };
}

} // namespace

class TestControlApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test here writes settings: they must land in the directory
        // CTest gave this test, never in the user's.
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        // Installed once for the whole run. The list is a member of the test object, so it lives
        // as long as any test that may add to it.
        RecordMessageBoxes(messages);
    }

    // Qt Test calls this before every test function and again before every data row. Without it a
    // port stored by one row would still be there for the next, and a test of the first start
    // would find settings.
    void init()
    {
        OpenUserSettings()->clear();
        messages.clear();
    }

    void settingsLiveInTheConfigDirectory()
    {
        const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/Quendrix/Quendrix.conf"_s;
        {
            // The block ends the life of this object before the file is opened below, so that the
            // value has been written by then.
            const auto settings = OpenUserSettings();
            QCOMPARE(settings->fileName(), expected);
            settings->setValue(u"Settings/PortNumber"_s, 4711);
        }
        QFile file(expected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The header and the key must be adjacent, so this also shows that PortNumber is the first
        // key of its group and that the group is named Settings in the file.
        QVERIFY2(text.contains("[Settings]\nPortNumber=4711"), text.constData());
    }

    // init() has emptied the store, so these values are the program's own fallbacks. Port 12345
    // and localhost turn up again wherever a stored value is absent or refused.
    void loadSettingsDefaults()
    {
        FixtureApp app;
        app.LoadSettings();
        QCOMPARE(app.AutoClose(), true);
        QCOMPARE(app.DriveClick(), true);
        QCOMPARE(app.AutoSave(), true);
        QCOMPARE(app.PortNumber(), 12345);
        QCOMPARE(app.ServerName(), u"localhost"_s);
    }

    // Each row holds the raw text of a settings file and the five values expected after loading
    // it. Keys absent from the text are expected at their defaults.
    void loadSettingsReadsTheFile_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("autoClose");
        QTest::addColumn<bool>("driveClick");
        QTest::addColumn<bool>("autoSave");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("server");
        QTest::newRow("all set") << QByteArray(
                                        "[Settings]\nTrackAutoClose=0\nTrackDriveClick=0\nTrackAutoSave=0\n"
                                        "PortNumber=4303\nServerName=srcp.example\n")
                                 << false << false << false << 4303 << u"srcp.example"_s;
        QTest::newRow("drive click only") << QByteArray("[Settings]\nTrackDriveClick=0\n") << true << false
                                          << true << 12345 << u"localhost"_s;
        // Values are looked up in the group Settings, so the same key names under General have no
        // effect.
        QTest::newRow("other group ignored") << QByteArray("[General]\nPortNumber=1\nServerName=x\n") << true
                                             << true << true << 12345 << u"localhost"_s;
        // A key that is present but empty is not the same as an absent one: the result is an empty
        // name, not localhost.
        QTest::newRow("empty server name kept")
            << QByteArray("[Settings]\nServerName=\n") << true << true << true << 12345 << QString();
        // 99999999 does not fit into 16 bits. The default is expected, not the low 16 bits, which
        // would be 57599.
        QTest::newRow("port beyond 16 bits refused") << QByteArray("[Settings]\nPortNumber=99999999\n")
                                                     << true << true << true << 12345 << u"localhost"_s;
        // A name of 1 MiB is cut to its first 253 characters; unlike the port, it is not replaced
        // by the default.
        QTest::newRow("server name bounded")
            << "[Settings]\nServerName=" + QByteArray(1024 * 1024, 'h') + "\n"
            << true << true << true << 12345 << QString(253, u'h');
    }

    void loadSettingsReadsTheFile()
    {
        QFETCH(QByteArray, ini);
        // The path is taken from the settings object, but the text is written directly, so that
        // the program meets exactly these bytes and not a form QSettings has tidied up. The block
        // closes the file before the app reads it.
        const QString path = OpenUserSettings()->fileName();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(ini);
        }
        FixtureApp app;
        app.LoadSettings();
        QTEST(app.AutoClose(), "autoClose");
        QTEST(app.DriveClick(), "driveClick");
        QTEST(app.AutoSave(), "autoSave");
        QTEST(app.PortNumber(), "port");
        QTEST(app.ServerName(), "server");
    }

    // The German texts of the C library (its translations are installed by
    // scripts/deps); numbers it does not know are said as such.
    void systemErrorText_data()
    {
        // The column is wider than int so that the last row can hold 4294967295 unchanged.
        QTest::addColumn<qulonglong>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << qulonglong(ECONNREFUSED) << u"Verbindungsaufbau abgelehnt"_s;
        QTest::newRow("invalid argument") << qulonglong(EINVAL) << u"Das Argument ist ungültig"_s;
        QTest::newRow("timed out") << qulonglong(ETIMEDOUT)
                                   << u"Die Wartezeit für die Verbindung ist abgelaufen"_s;
        QTest::newRow("unknown") << qulonglong(98765) << u"Unknown System Error 98765"_s;
        // As a 32-bit int this code would be -1. The text has to show the unsigned number that was
        // passed in.
        QTest::newRow("beyond int") << qulonglong(4294967295u) << u"Unknown System Error 4294967295"_s;
    }

    void systemErrorText()
    {
        QFETCH(qulonglong, code);
        QTEST(CControlApp::GetSystemErrorText((unsigned long)code), "text");
    }

    void documentsSendThroughTheCommandSink()
    {
        FixtureApp app;
        QVERIFY(app.InitInstance({}));
        RecordingSink sink;
        app.SetCommandSink(&sink);
        CDocument *document = app.DocManager().NewDocument(app.DocManager().Templates().front());
        QVERIFY(document);
        ISrcpSink &documentSink = document->Context().CommandSink();
        documentSink.SendLine(Srcp::FormatGetFB(7));
        // sink is declared after app and is destroyed before it, so it has to be taken out again
        // while it still exists.
        app.SetCommandSink(nullptr);
        documentSink.SendLine(Srcp::FormatGetFB(8)); // to the connection, closed: lost
        QCOMPARE(sink.lines, QStringList{u"GET FB PS 7"_s});
    }

    void sendGoesOutOnTheCommandPort()
    {
        LoopbackPorts ports;
        FixtureApp app;
        QVERIFY(ConnectOnLoopback(app, ports));
        app.CommandSink().SendLine(Srcp::FormatGetFB(12));
        app.CommandSink().SendLine(Srcp::FormatSetPower(true));
        QTcpSocket *command = ports.Accept(0);
        // The two lines may arrive separately, so the wait is for their total of 26 bytes, 13 each
        // with the line end. sizeof also counts the closing zero of the literal, hence the -1. The
        // line ends are added on the way to the socket; the senders do not supply them.
        QTRY_COMPARE(command->bytesAvailable(), qint64(sizeof("GET FB PS 12\nSET POWER ON\n") - 1));
        QCOMPARE(command->readAll(), QByteArray("GET FB PS 12\nSET POWER ON\n"));
    }

    // In rows, a port of -1 stands for the command port. The columns open and tried differ in what
    // they look at: open is the program's side after the attempt, tried is whether the server side
    // saw a connection.
    void connectToServer_data()
    {
        QTest::addColumn<QList<bool>>("listening"); // command, feedback, info
        QTest::addColumn<int>("noInfoPort");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("rows"); // %P is the command port
        QTest::addColumn<QList<int>>("severities");
        QTest::addColumn<QList<bool>>("open");  // sockets open afterwards
        QTest::addColumn<QList<bool>>("tried"); // ports a connection reached

        const QString localhost = u"127.0.0.1"_s;
        QTest::newRow("all three ports")
            << QList<bool>{true, true, true} << 0 << localhost
            << QStringList{kStarting, Connected(localhost, -1)} << QList<int>{0, 0}
            << QList<bool>{true, true, true} << QList<bool>{true, true, true};
        // The ports are opened in the order command, feedback, info, and the first failure ends
        // the attempt. With the command port refused, the other two are not contacted although
        // they are listening.
        QTest::newRow("command port refused")
            << QList<bool>{false, true, true} << 0 << localhost
            << QStringList{kStarting,
                           u"Fehler beim Öffnen des Command-Ports. Fehler = 111. Verbindungsaufbau abgelehnt"_s,
                           kNoConnection, Hint(localhost, -1)}
            << QList<int>{0, 2, 2, 2} << QList<bool>{false, false, false} << QList<bool>{false, false, false};
        // The command socket opened before the failure stays open, yet the connection as a whole
        // counts as disconnected.
        QTest::newRow("feedback port refused")
            << QList<bool>{true, false, true} << 0 << localhost
            << QStringList{kStarting,
                           u"Fehler beim Öffnen des Feedback-Ports. Fehler = 111. Verbindungsaufbau abgelehnt"_s,
                           kNoConnection, Hint(localhost, -1)}
            << QList<int>{0, 2, 2, 2} << QList<bool>{true, false, false} << QList<bool>{true, false, false};
        QTest::newRow("info port refused after two opened")
            << QList<bool>{true, true, false} << 0 << localhost
            << QStringList{kStarting,
                           u"Fehler beim Öffnen des Info-Ports. Fehler = 111. Verbindungsaufbau abgelehnt"_s,
                           kNoConnection, Hint(localhost, -1)}
            << QList<int>{0, 2, 2, 2} << QList<bool>{true, true, false} << QList<bool>{true, true, false};
        // The info port is listening here, so tried being false for it shows that the setting kept
        // the program from contacting it. Two open sockets are then enough to count as connected.
        QTest::newRow("server without info port")
            << QList<bool>{true, true, true} << 1 << localhost
            << QStringList{kStarting, Connected(localhost, -1)} << QList<int>{0, 0}
            << QList<bool>{true, true, false} << QList<bool>{true, true, false};
        const QString nowhere = u"quendrix-no-such-host.invalid"_s;
        // The top-level name invalid is reserved and does not resolve. The failed lookup is
        // reported on the command port as error 22, and no listener is reached.
        QTest::newRow("unresolvable host")
            << QList<bool>{true, true, true} << 0 << nowhere
            << QStringList{kStarting,
                           u"Fehler beim Öffnen des Command-Ports. Fehler = 22. Das Argument ist ungültig"_s,
                           kNoConnection, Hint(nowhere, -1)}
            << QList<int>{0, 2, 2, 2} << QList<bool>{false, false, false} << QList<bool>{false, false, false};
    }

    void connectToServer()
    {
        QFETCH(QList<bool>, listening);
        QFETCH(int, noInfoPort);
        QFETCH(QString, host);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, severities);
        QFETCH(QList<bool>, open);
        QFETCH(QList<bool>, tried);

        LoopbackPorts ports;
        QVERIFY(ports.Listen(listening[0], listening[1], listening[2]));
        WriteServerSettings(host, ports.Base(), noInfoPort);
        FixtureApp app;
        app.LoadSettings();
        // Attached after LoadSettings, so that only the rows of the connection attempt are
        // counted.
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        app.ConnectToServer();

        const QList<Row> logged = Rows(spy);
        QCOMPARE(logged.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QString expected = rows[i];
            // One replacement for each spelling of the port. With a base port of 40000, "Port -1"
            // becomes "Port 40000" and "Port = -1" becomes "Port = 40000"; a row with neither
            // stays as it is.
            expected.replace(u"Port -1"_s, u"Port %1"_s.arg(ports.Base()));
            expected.replace(u"Port = -1"_s, u"Port = %1"_s.arg(ports.Base()));
            QCOMPARE(logged[i].text, expected);
            QCOMPARE(logged[i].severity, severities[i]);
        }
        // In the table a successful attempt ends with severity 0 and a failed one with 2, so the
        // last row tells which state and status text to expect.
        const bool connected = logged.last().severity == 0;
        QCOMPARE(app.GetConnectionState(), connected ? CControlApp::ConnectionState::Connected
                                                     : CControlApp::ConnectionState::Disconnected);
        QCOMPARE(app.ConnectionStateText(),
                 connected ? u"Verbunden mit %1:%2 (SRCP 0.7.3)"_s.arg(host).arg(ports.Base())
                           : u"Nicht verbunden"_s);
        CSrcpConnection &connection = app.Connection();
        QCOMPARE(connection.CommandSocket().IsOpen(), open[0]);
        QCOMPARE(connection.FeedbackSocket().IsOpen(), open[1]);
        QCOMPARE(connection.InfoSocket().IsOpen(), open[2]);
        for (int i = 0; i < 3; ++i) {
            if (!listening[i])
                continue;
            // The pending check comes first because waitForNewConnection waits for a further
            // connection. Where none is expected, the 100 ms give an unwanted one time to show up.
            QCOMPARE(ports.servers[i].hasPendingConnections() || ports.servers[i].waitForNewConnection(100),
                     tried[i]);
        }
    }

    // A stored port that cannot be used is not used: the rows name the port
    // that was connected to, and nothing reaches the port its low 16 bits
    // would have given.
    void rowsNameThePortUsed()
    {
        LoopbackPorts ports;
        QVERIFY(ports.Listen(true, true, true));
        // Adds 65536, which leaves the low 16 bits equal to the base port. With a base of 40000
        // the stored value is 105536, and cutting it to 16 bits would lead straight to the first
        // listener.
        WriteServerSettings(u"127.0.0.1"_s, 0x10000 + ports.Base());
        FixtureApp app;
        app.LoadSettings();
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        app.ConnectToServer();
        const QString last = spy.last().at(0).toString();
        // Whether something listens on 12345 on this machine is not known, so either outcome is
        // accepted. Both rows name the port, and that is what counts.
        QVERIFY2(last == Connected(u"127.0.0.1"_s, 12345) || last == Hint(u"127.0.0.1"_s, 12345),
                 qPrintable(last));
        QVERIFY(!ports.servers[0].waitForNewConnection(100));
    }

    // A connected port that the server closes or resets is said once, in
    // red, naming the port; closing on purpose says nothing.
    void lostConnectionIsSaid_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("reset");
        QTest::newRow("command port closed") << 0 << false;
        QTest::newRow("feedback port reset") << 1 << true;
        QTest::newRow("info port closed") << 2 << false;
    }
    // Covers the whole life of a loss: one port goes down, one row and the red lamp follow,
    // nothing happens by itself, then the user reconnects and the program exits.
    void lostConnectionIsSaid()
    {
        QFETCH(int, port);
        QFETCH(bool, reset);
        LoopbackPorts ports;
        FixtureApp app;
        QVERIFY(ConnectOnLoopback(app, ports));
        CConnectionPane pane(app.Link());
        const QString connected = u"Verbunden mit 127.0.0.1:%1 (SRCP 0.7.3)"_s.arg(ports.Base());
        QCOMPARE(pane.Text(), connected);
        QCOMPARE(pane.LampColour(), QColor(0, 176, 0));
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        QTcpSocket *peer = ports.Accept(port);
        if (reset) {
            // Lingering switched on with a time of zero makes the close send a reset instead of an
            // orderly end, so the program meets the loss as a socket error. It has to be set while
            // the descriptor is still open.
            const linger hard{1, 0};
            QCOMPARE(::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard),
                     0);
            peer->abort();
        } else {
            peer->disconnectFromHost();
        }
        QTRY_COMPARE(spy.size(), 1);
        const QStringList names{u"Command-Port"_s, u"Feedback-Port"_s, u"Info-Port"_s};
        // The row gives the port's own number, counted from the base: with a base of 40000 the
        // feedback port is 40001.
        QCOMPARE(
            spy.at(0).at(0).toString(),
            u"Die Verbindung zum %1 (Port %2) wurde unterbrochen: Der Server hat die Verbindung beendet."_s
                .arg(names[port])
                .arg(ports.Base() + port));
        QCOMPARE(spy.at(0).at(1).toInt(), 2);
        // The status bar says so.
        QCOMPARE(pane.Text(), u"Verbindung unterbrochen"_s);
        QCOMPARE(pane.LampColour(), QColor(208, 0, 0));

        // Nothing connects again by itself.
        QTest::qWait(200);
        // The time before this check gives an automatic reconnect the chance to show itself;
        // AutoReconnect is not set here.
        QVERIFY(!ports.servers[port].hasPendingConnections());
        QVERIFY(!app.Connection().Socket(CSrcpConnection::Port(port)).IsOpen());
        QCOMPARE(spy.size(), 1);

        // Reconnect and exit close the other ports on purpose.
        QVERIFY(app.OnCommand(IdReconnect));
        // One row from the loss and two from the new attempt. A row for a port closed on purpose
        // would make it more.
        QCOMPARE(spy.size(), 3);
        QCOMPARE(spy.at(2).at(0).toString(), Connected(u"127.0.0.1"_s, ports.Base()));
        QCOMPARE(pane.Text(), connected);
        // All three peers must be connected again before the exit, so that ExitInstance has live
        // connections to close and its silence means something.
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY(ports.Accept(i) && ports.Accept(i)->state() == QAbstractSocket::ConnectedState);
        app.ExitInstance();
        QTest::qWait(100);
        QCOMPARE(spy.size(), 3);
    }

    // Each line that is too long is said once, however many reads it takes.
    void droppedLineIsSaid()
    {
        // Sends 256 KiB without a line end, a good line, 100 KiB more and another good line. Both
        // long lines exceed the limit of 65536 bytes, and the first is four times as long, so it
        // spans several reads.
        LoopbackPorts ports;
        FixtureApp app;
        QVERIFY(ConnectOnLoopback(app, ports));
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        QSignalSpy received(&app.Connection(), &CSrcpConnection::LineReceived);
        QTcpSocket *info = ports.Accept(2);
        for (int i = 0; i < 8; ++i)
            info->write(QByteArray(32 * 1024, 'x'));
        info->write("\nINFO POWER ON\n" + QByteArray(100 * 1024, 'y') + "\nINFO POWER OFF\n");
        // The second good line lies behind both long ones, so once it has arrived both drops have
        // been handled. It also shows that reading picks up again at the next line end.
        QTRY_COMPARE(received.size(), 2);
        const QString row =
            u"Eine Zeile vom Info-Port (Port %1) ist länger als 65536 Bytes und wurde verworfen."_s.arg(
                ports.Base() + 2);
        QCOMPARE(Rows(spy).size(), 2);
        for (const Row &logged : Rows(spy)) {
            QCOMPARE(logged.text, row);
            QCOMPARE(logged.severity, 1);
        }
    }

    // A server that never completes the handshake holds the program no
    // longer than the connect limit: the failure rows follow after two
    // seconds.
    void unansweredConnectEndsInTwoSeconds()
    {
        SilentListener listener;
        QVERIFY(listener.Port() != 0);
        WriteServerSettings(u"127.0.0.1"_s, listener.Port());
        FixtureApp app;
        app.LoadSettings();
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        // Were the wait longer, this ends it and the rows tell.
        QTimer::singleShot(10000, &app, [&app] { app.Connection().CloseAll(); });
        QElapsedTimer clock;
        clock.start();
        app.ConnectToServer();
        const qint64 waited = clock.elapsed();
        // On such a kernel the connect succeeds and there is no time limit to measure.
        if (app.Connection().CommandSocket().IsOpen())
            QSKIP("this kernel accepted a connection beyond the full accept queue");
        // The upper bound leaves room for a slow machine but stays well below the ten seconds of
        // the timer above, so an attempt ended by that timer fails here.
        QVERIFY2(waited >= 2000 && waited < 5000, qPrintable(QString::number(waited)));
        const QList<Row> rows = Rows(spy);
        QCOMPARE(rows.size(), 4);
        // Both arguments go into one call of arg, so a percent sign in the system's text could not
        // be taken for a place marker.
        QCOMPARE(rows.at(1).text,
                 u"Fehler beim Öffnen des Command-Ports. Fehler = %1. %2"_s.arg(
                     QString::number(ETIMEDOUT), CControlApp::GetSystemErrorText(ETIMEDOUT)));
        QCOMPARE(rows.at(2).text, kNoConnection);
        QCOMPARE(rows.at(3).text, Hint(u"127.0.0.1"_s, listener.Port()));
    }

    // A server that greets and then takes no more commands is a lost
    // connection once what was sent has waited ten seconds: one red row
    // saying what was lost, then the reconnect rules; the sends never wait.
    void serverThatStopsReadingIsALostConnection()
    {
        LoopbackPorts ports;
        FixtureApp app;
        QVERIFY(ConnectOnLoopback(app, ports));
        // Stored after the connection is up and read by a second LoadSettings, which changes the
        // setting while the open connection stays as it is.
        OpenUserSettings()->setValue(u"Settings/AutoReconnect"_s, 1);
        app.LoadSettings();
        QTcpSocket *peer = ports.Accept(0);
        peer->setReadBufferSize(1); // takes nothing more from the system
        // Were the sends to wait for the server, this ends the wait.
        QTimer::singleShot(30000, peer, [peer] { peer->abort(); });
        QSignalSpy spy(&app, &CControlApp::SystemMessage);

        // Far more than the system's buffers hold.
        const QString line = u"SET GA M 1 1 1 50 "_s + QString(1000, u'x');
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 16 * 1024; ++i)
            app.CommandSink().SendLine(line);
        // Bounded below the ten seconds after which the connection is given up, so at this point
        // the sends have all returned and no row may have been said yet.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(spy.size(), 0);

        QTRY_VERIFY_WITH_TIMEOUT(spy.size() >= 2, 25000);
        // The clock started before the first send, so the loss cannot have been declared ahead of
        // the ten seconds.
        QVERIFY2(clock.elapsed() >= 10000, qPrintable(QString::number(clock.elapsed())));
        const QList<Row> rows = Rows(spy);
        const QString lost =
            u"Die Verbindung zum Command-Port (Port %1) wurde unterbrochen: Der Server nimmt "
            u"keine Befehle mehr an. "_s.arg(ports.Base());
        // The number of discarded bytes stands between these two parts and depends on how much the
        // system's buffers took, so only the fixed text around it is compared.
        QVERIFY2(rows.at(0).text.startsWith(lost), qPrintable(rows.at(0).text));
        QVERIFY2(rows.at(0).text.endsWith(u" Bytes noch nicht gesendeter Befehle wurden verworfen."_s),
                 qPrintable(rows.at(0).text));
        QCOMPARE(rows.at(0).severity, 2);
        QCOMPARE(rows.at(1).text, u"Die Verbindung wird automatisch wiederhergestellt, sobald der Server "
                                  u"erreichbar ist."_s);
        QCOMPARE(rows.at(1).severity, 1);
        QVERIFY(!app.Connection().CommandSocket().IsOpen());
        QCOMPARE(app.GetConnectionState(), CControlApp::ConnectionState::Disconnected);

        // The next attempt reaches the server again.
        QTRY_VERIFY_WITH_TIMEOUT(app.GetConnectionState() == CControlApp::ConnectionState::Connected, 10000);
        app.ExitInstance();
    }

    // A settings file that is there but cannot be read is said, naming the
    // file and why, before the first-start sheet; nothing waits on it.
    void unreadableSettingsAreSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("directory") << u"directory"_s << u"Fehler = 21. Ist ein Verzeichnis"_s;
        QTest::newRow("FIFO") << u"fifo"_s << u"Das ist keine gewöhnliche Datei."_s;
        QTest::newRow("bad format") << u"format"_s << u"Die Datei hat kein gültiges Format."_s;
        QTest::newRow("no permission") << u"mode 000"_s << u"Fehler = 13. Keine Berechtigung"_s;
    }
    void unreadableSettingsAreSaid()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = CSettingsStore::UserFileName();
        QCOMPARE(path, OpenUserSettings()->fileName());
        // remove also returns false when there is no file. The check therefore accepts either case
        // and fails only if something is still there.
        QVERIFY(QFile::remove(path) || !QFile::exists(path));
        // Clears the path on every way out, including a failed check or a skip, which return from
        // the test early. Otherwise the next init() would meet a directory, a FIFO or a file it
        // cannot read. rmdir deals with the directory, remove with the rest.
        struct Restore
        {
            QString path;
            ~Restore()
            {
                QDir().rmdir(path);
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                QFile::remove(path);
            }
        } restore{path};
        if (kind == u"directory"_s) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"fifo"_s) {
            // Opening a FIFO for reading normally blocks until a writer appears, so a plain open
            // of the settings would hang the start.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The group header lacks its closing bracket, which makes the format invalid. The row
            // without permission uses the same text, but there the open already fails.
            file.write("[Settings\nPortNumber=1\n");
            file.close();
            if (kind == u"mode 000"_s) {
                QVERIFY(file.setPermissions({}));
                // A user such as root can read the file whatever its mode says, and then the case
                // cannot be set up.
                if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
                    QSKIP("this user reads files without read permission");
            }
        }

        FixtureApp app;
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        // The -1 stays if the sheet is not shown at all. The expected 1 thus proves two things:
        // the sheet came up, and the row about the file was said before it.
        qsizetype rowsWhenShown = -1;
        CancelSheetCountingRows(app, spy, rowsWhenShown);
        QVERIFY(app.InitInstance({}));
        QCOMPARE(rowsWhenShown, 1);
        QCOMPARE(spy.at(0).at(0).toString(),
                 u"Die Einstellungen können nicht aus %1 gelesen werden: %2"_s.arg(path, reason));
        QCOMPARE(spy.at(0).at(1).toInt(), 2);
    }

    // Values of the settings file that cannot be used are said at start-up,
    // one yellow row each, naming the value, what is stored and what is used.
    void replacedSettingsAreSaid()
    {
        LoopbackPorts ports;
        QVERIFY(ports.Listen(true, true, true));
        WriteServerSettings(u"127.0.0.1"_s, ports.Base());
        {
            const auto settings = OpenUserSettings();
            settings->setValue(u"Settings/LogSystemRecords"_s, 5000);
            // The stored value looks like a place marker of QString::arg. It must appear in the
            // row as it is; filling the text in by chained calls could replace it with the value
            // used instead.
            settings->setValue(u"Settings/SrcpBus"_s, u"%1"_s);
        }
        FixtureApp app;
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        QVERIFY(app.InitInstance({}));
        const QList<Row> rows = Rows(spy);
        // Checked before the rows are accessed by index. The number is left open, as the rows of
        // the connection attempt follow those of the settings.
        QVERIFY(rows.size() >= 3);
        QCOMPARE(rows.at(0).text, u"Ungültiger Wert in den Einstellungen: SrcpBus = %1; verwendet wird 1."_s);
        QCOMPARE(rows.at(1).text,
                 u"Ungültiger Wert in den Einstellungen: LogSystemRecords = 5000; verwendet wird 1000."_s);
        QCOMPARE(rows.at(0).severity, 1);
        QCOMPARE(rows.at(1).severity, 1);
        QCOMPARE(rows.at(2).text, kStarting);
        QCOMPARE(app.Settings().logSystemRecords, 1000);
    }

    // Two sets of listeners are open, so the port that is reached tells whether the old or the new
    // values were used.
    void reconnectUsesNewValuesOnlyAfterOk()
    {
        LoopbackPorts first;
        LoopbackPorts second;
        QVERIFY(first.Listen(true, true, true));
        QVERIFY(second.Listen(true, true, true));
        WriteServerSettings(u"127.0.0.1"_s, first.Base());
        FixtureApp app;
        app.LoadSettings();
        app.ConnectToServer();
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY(first.Accept(i));

        // Values changed outside the sheet, sheet cancelled: nothing re-read.
        WriteServerSettings(u"127.0.0.1"_s, second.Base());
        app.optionsSheet = [] { return false; };
        QVERIFY(app.OnCommand(IdOptions));
        QCOMPARE(app.PortNumber(), first.Base());

        // OK re-reads the values but does not reconnect.
        app.optionsSheet = [] { return true; };
        QVERIFY(app.OnCommand(IdOptions));
        QCOMPARE(app.PortNumber(), second.Base());
        // OK alone must not contact the new server; the 100 ms let a wrong attempt show up, and
        // the next check makes sure the old connection is still open.
        QVERIFY(!second.servers[0].waitForNewConnection(100));
        QVERIFY(app.Connection().CommandSocket().IsOpen());

        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        QVERIFY(app.OnCommand(IdReconnect));
        // Only the two rows of a successful attempt. Closing the first connection on purpose adds
        // none.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), Connected(u"127.0.0.1"_s, second.Base()));
        for (int i = 0; i < 3; ++i) {
            QTRY_VERIFY(second.Accept(i));
            QTcpSocket *old = first.Accept(i);
            // Seen from the first server, each old connection has ended, so the reconnect leaves
            // no socket behind.
            QTRY_COMPARE(old->state(), QAbstractSocket::UnconnectedState);
        }
    }

    void exitClosesEverySocket()
    {
        LoopbackPorts ports;
        FixtureApp app;
        QVERIFY(ConnectOnLoopback(app, ports));
        app.ExitInstance();
        QVERIFY(!app.Connection().CommandSocket().IsOpen());
        QVERIFY(!app.Connection().FeedbackSocket().IsOpen());
        QVERIFY(!app.Connection().InfoSocket().IsOpen());
        // The program's side is checked first; this is the other end, which learns of the close
        // only when the event loop runs.
        for (int i = 0; i < 3; ++i)
            QTRY_COMPARE(ports.Accept(i)->state(), QAbstractSocket::UnconnectedState);
    }

    void firstStartShowsTheSheetBeforeConnecting()
    {
        // Nothing is stored after init(), and that is what makes this a first start.
        FixtureApp app;
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        qsizetype rowsWhenShown = -1;
        CancelSheetCountingRows(app, spy, rowsWhenShown);
        int rowsWhenNew = -1;
        app.newKind = [&] {
            rowsWhenNew = int(spy.size());
            return -1;
        };
        QVERIFY(app.InitInstance({}));
        QCOMPARE(app.sheetShown, 1);
        // No row before the sheet means that no connection attempt had begun, since an attempt
        // starts with a row of its own.
        QCOMPARE(rowsWhenShown, 0);
        QVERIFY(app.MainFrame()->isVisible());
        // Cancelled: the defaults are used.
        QVERIFY(spy.size() >= 2);
        // Whether a server answers on the default port is not known here, but the last row names
        // host and port on success as well as on failure.
        const QString last = spy.last().at(0).toString();
        QVERIFY2(last.contains(u"localhost"_s) && last.contains(u"12345"_s), qPrintable(last));
        // New runs after the attempt has ended.
        QCOMPARE(app.newAsked, 1);
        // The count taken when the new dialog came up equals the final one, so no row was said
        // after it.
        QCOMPARE(rowsWhenNew, int(spy.size()));
    }

    void laterStartsSkipTheSheet()
    {
        LoopbackPorts ports;
        QVERIFY(ports.Listen(true, true, true));
        // Having a stored server is what makes this a later start; compare the first-start test,
        // where nothing is stored.
        WriteServerSettings(u"127.0.0.1"_s, ports.Base());
        FixtureApp app;
        // The answer 1 picks the second kind, IdrLoco, which RegisterTemplates adds after
        // IdrTrackPlan.
        app.newKind = [] { return 1; };
        QSignalSpy spy(&app, &CControlApp::SystemMessage);
        QVERIFY(app.InitInstance({}));
        QCOMPARE(app.sheetShown, 0);
        QCOMPARE(spy.last().at(0).toString(), Connected(u"127.0.0.1"_s, ports.Base()));
        const auto documents = app.DocManager().Documents();
        QCOMPARE(documents.size(), size_t(1));
        QCOMPARE(documents.front()->GetDocTemplate()->ResourceId(), IdrLoco);
    }

    void commandLineFileOpensByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("resourceId");
        QTest::newRow("locomotive") << u"train.lok"_s << int(IdrLoco);
        QTest::newRow("track plan") << u"layout.gpl"_s << int(IdrTrackPlan);
        // The extension is matched without regard to case.
        QTest::newRow("upper-case extension") << u"LAYOUT.GPL"_s << int(IdrTrackPlan);
    }

    void commandLineFileOpensByExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, resourceId);
        // A stored server keeps the options sheet away. The outcome of the attempt on port 1 does
        // not matter to this test and is not checked.
        WriteServerSettings(u"127.0.0.1"_s, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("content");
        file.close();

        FixtureApp app;
        QVERIFY(app.InitInstance({path}));
        // A file on the command line takes the place of the new dialog.
        QCOMPARE(app.newAsked, 0);
        const auto documents = app.DocManager().Documents();
        QCOMPARE(documents.size(), size_t(1));
        QCOMPARE(documents.front()->GetDocTemplate()->ResourceId(), resourceId);
        // The cast holds because FixtureApp creates a FixtureDoc for both kinds.
        QCOMPARE(static_cast<FixtureDoc *>(documents.front())->text, QByteArray("content"));
        QCOMPARE(app.RecentFiles().Files().value(0), QFileInfo(path).absoluteFilePath());
        QVERIFY(messages.isEmpty());
    }

    void commandLineFailures()
    {
        WriteServerSettings(u"127.0.0.1"_s, 1);
        QTemporaryDir dir;
        const QString good = dir.filePath(u"a.lok"_s);
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("loco");
        file.close();
        {
            FixtureApp app;
            // When the only file named cannot be opened, the start itself fails, after one
            // message.
            QVERIFY(!app.InitInstance({dir.filePath(u"missing.gpl"_s)}));
            QCOMPARE(messages.size(), 1);
        }
        {
            // Several files: each is opened; one that fails does not stop the others.
            FixtureApp app;
            QVERIFY(app.InitInstance({dir.filePath(u"missing.gpl"_s), good}));
            QCOMPARE(app.DocManager().Documents().size(), size_t(1));
        }
    }

    void recentFilesAreKeptAndReopened()
    {
        QTemporaryDir dir;
        QStringList paths;
        // Twelve different files, so that the list is filled to its limit and the oldest entries
        // drop out. Each QFile ends with its pass of the loop, which writes its content to disk.
        for (int i = 0; i < 12; ++i) {
            paths.append(dir.filePath(u"plan%1.gpl"_s.arg(i)));
            QFile file(paths.last());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("plan");
        }
        WriteServerSettings(u"127.0.0.1"_s, 1);
        {
            FixtureApp app;
            QVERIFY(app.InitInstance({}));
            for (const QString &path : paths)
                QVERIFY(app.OpenDocumentFile(path));
            QCOMPARE(app.RecentFiles().Files().size(), CRecentFileList::kSize);
            QCOMPARE(app.RecentFiles().Files().first(), paths.last());
        }
        FixtureApp app;
        // Checked before InitInstance: the list kept by the first app is already there once the
        // second has been constructed.
        QCOMPARE(app.RecentFiles().Files().size(), CRecentFileList::kSize);
        QVERIFY(app.InitInstance({}));
        // The newest file comes first, so index 0 is plan11, index 1 is plan10 and index 2 is
        // plan9.
        QCOMPARE(app.RecentFiles().Files().at(1), paths.at(10));
        CCmdUI ui;
        ui.id = IdFileMruFirst + 1;
        QVERIFY(app.OnUpdateCommand(ui));
        QVERIFY(ui.enabled);
        // Menu entry 1 opens plan10 and moves it to the front. The order is then plan10, plan11,
        // plan9, so plan9 keeps index 2 for the step below.
        QVERIFY(app.OnCommand(IdFileMruFirst + 1));
        QCOMPARE(app.DocManager().Documents().size(), size_t(1));
        QCOMPARE(app.DocManager().Documents().front()->GetPathName(), paths.at(10));
        QCOMPARE(app.RecentFiles().Files().first(), paths.at(10));

        // A file that has gone is dropped from the list after its message.
        QFile::remove(paths.at(9));
        // The command counts as handled although the file cannot be opened; the failure shows in
        // the message and in the shorter list.
        QVERIFY(app.OnCommand(IdFileMruFirst + 2));
        QCOMPARE(messages.size(), 1);
        QVERIFY(!app.RecentFiles().Files().contains(paths.at(9)));
    }

private:
    // Texts of the message boxes the program raised since the last init(), in place of boxes that
    // would wait for a click.
    QStringList messages;
};

// The test class is declared in this source file and not in a header, so the code moc generates
// for its slots has to be included below.
QTEST_MAIN(TestControlApp)
#include "test_controlapp.moc"
