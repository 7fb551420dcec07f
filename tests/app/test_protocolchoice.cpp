// Which protocol a connect chooses, and how it ends with servers that greet,
// answer or refuse in every way, on loopback ports of this process.

#include "AppFixture.h"
#include "tests/support/UserSettings.h"

#include "srcp/CSrcpConnection.h"
#include "tests/support/ScriptedServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString kWelcome08 = u"srcpd V2.1.3; SRCP 0.8.4; SRCPOTHER 0.8.3"_s;

QStringList Texts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &args : spy)
        texts.append(args.at(0).toString() + u" ["_s + args.at(1).toString() + u']');
    return texts;
}

QString Connected(int port, const QString &version)
{
    return u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. Protokoll: SRCP %2. [0]"_s
        .arg(port)
        .arg(version);
}

QString Failed(int port)
{
    return u"Vielleicht ist die Server-Adresse oder die Portnummer falsch, oder der Server wurde noch nicht "
           u"gestartet (Server = 127.0.0.1, Port = %1). [2]"_s.arg(port);
}

// One connect of the program to a ScriptedServer on loopback ports.
struct Attempt
{
    explicit Attempt(const QString &welcome)
        : server(ports.servers[0], welcome)
    {}
    // Listens on the command port, and on the other two when all is set,
    // and makes them the program's server.
    bool Listen(bool all)
    {
        if (!ports.Listen(true, all, all))
            return false;
        WriteServerSettings(u"127.0.0.1"_s, ports.Base());
        app.LoadSettings();
        return true;
    }

    LoopbackPorts ports;
    ScriptedServer server;
    FixtureApp app;
    QSignalSpy rows{&app, &CControlApp::SystemMessage};
};

void WriteVersion(const QString &version)
{
    OpenUserSettings()->setValue(u"Settings/SrcpVersion"_s, version);
}

} // namespace

class TestProtocolChoice : public QObject
{
    Q_OBJECT

private slots:
    void init() { OpenUserSettings()->clear(); }

    // Anything but a welcome naming SRCP 0.8 continues as SRCP 0.7.3 does:
    // the feedback and info ports follow, nothing is sent.
    void otherWelcomesContinueAs073_data()
    {
        QTest::addColumn<QString>("welcome"); // null: the server says nothing
        QTest::addColumn<QString>("version");
        QTest::newRow("srcpd 1.1") << u"srcpd V1.1; SRCP 0.7.3"_s << u"automatisch"_s;
        QTest::newRow("empty line") << u""_s << u"automatisch"_s;
        QTest::newRow("garbled") << u"\u00ff\u0001 ;; SRCP"_s << u"automatisch"_s;
        QTest::newRow("only SRCPOTHER 0.8") << u"x V1; SRCPOTHER 0.8.3"_s << u"automatisch"_s;
        QTest::newRow("overlong") << u"x; SRCP 0.8.4; "_s + QString(5000, u'x') << u"automatisch"_s;
        QTest::newRow("silence") << QString() << u"automatisch"_s;
        QTest::newRow("0.8 welcome, 0.7.3 set") << kWelcome08 << u"0.7.3"_s;
    }
    void otherWelcomesContinueAs073()
    {
        QFETCH(QString, welcome);
        QFETCH(QString, version);
        Attempt a(welcome);
        WriteVersion(version);
        QVERIFY(a.Listen(true));
        QElapsedTimer clock;
        clock.start();
        a.app.ConnectToServer();
        const qint64 took = clock.elapsed();
        QCOMPARE(Texts(a.rows).value(1), Connected(a.ports.Base(), u"0.7.3"_s));
        QVERIFY(QTest::qWaitFor([&] { return a.ports.Accept(1) && a.ports.Accept(2); }));
        QCOMPARE(a.app.Connection().CurrentProtocol(), CSrcpConnection::Protocol::Srcp073);
        // Only silence in automatic mode is waited out, and no longer than the limit.
        const bool waited = welcome.isNull() && version == u"automatisch";
        QVERIFY2(waited ? took >= CSrcpLink::kWelcomeWait.count() - 50
                        : took < CSrcpLink::kWelcomeWait.count(),
                 qPrintable(QString::number(took)));
        QVERIFY(took < CSrcpLink::kWelcomeWait.count() + 1000);
        QTest::qWait(50);
        QCOMPARE(a.server.received, QList<QByteArray>());
    }

    // A welcome naming SRCP 0.8 opens a COMMAND and an INFO session on the
    // one port; the handshake leaves in one write per session.
    void welcome08OpensTwoSessions()
    {
        Attempt a(kWelcome08);
        a.server.answer = Srcpd08Answer;
        QVERIFY(a.Listen(true));
        a.app.ConnectToServer();
        QCOMPARE(Texts(a.rows).value(1), Connected(a.ports.Base(), u"0.8"_s));
        QCOMPARE(a.server.received,
                 (QList<QByteArray>{"0:SET PROTOCOL SRCP 0.8", "0:SET CONNECTIONMODE SRCP COMMAND", "0:GO",
                                    "1:SET PROTOCOL SRCP 0.8", "1:SET CONNECTIONMODE SRCP INFO", "1:GO"}));
        QVERIFY(!a.ports.Accept(1) && !a.ports.Accept(2));
        QCOMPARE(a.app.Connection().CurrentProtocol(), CSrcpConnection::Protocol::Srcp08);
        QVERIFY(a.app.Connection().CommandSocket().IsOpen());
        QVERIFY(a.app.Connection().InfoSocket().IsOpen());
        QVERIFY(!a.app.Connection().FeedbackSocket().IsOpen());

        // Commands now leave in SRCP 0.8 on the COMMAND session.
        a.app.CommandSink().Send(Srcp::SwitchPower{true});
        QTRY_COMPARE(a.server.received.value(6), QByteArray("0:SET 1 POWER ON"));
    }

    // A refused, disordered, unanswered or unstamped handshake fails the
    // connection with a row that quotes what the server said; the sockets
    // are closed.
    void failedHandshakes_data()
    {
        QTest::addColumn<QByteArray>("answers"); // per step of the COMMAND session, then INFO; "-" none
        QTest::addColumn<QString>("row");
        const QByteArray t = "1700000000.001 ";
        QTest::newRow("protocol refused") << t + "400 ERROR unsupported protocol"
                                          << u"Der Server hat die Anmeldung \"SET PROTOCOL SRCP 0.8\" "
                                             u"abgelehnt: 400 ERROR unsupported protocol [2]"_s;
        QTest::newRow("out of order") << t + "202 OK CONNECTIONMODE"
                                      << u"Der Server hat die Anmeldung \"SET PROTOCOL SRCP 0.8\" "
                                         u"abgelehnt: 202 OK CONNECTIONMODE [2]"_s;
        QTest::newRow("GO of the INFO session refused")
            << t + "201 OK|" + t + "202 OK|" + t + "200 OK GO 1|" + t + "201 OK|" + t + "202 OK|" + t +
                   "401 ERROR unsupported connection mode"
            << u"Der Server hat die Anmeldung \"GO\" abgelehnt: 401 ERROR unsupported connection mode [2]"_s;
        QTest::newRow("silence") << QByteArray("-")
                                 << u"Der Server hat auf die Anmeldung \"SET PROTOCOL SRCP 0.8\" nicht "
                                    u"geantwortet. [2]"_s;
        QTest::newRow("no time stamps")
            << QByteArray("201 OK PROTOCOL SRCP|202 OK CONNECTIONMODE|200 OK GO 1")
            << u"Der Server hat auf die Anmeldung \"SET PROTOCOL SRCP 0.8\" nicht geantwortet. [2]"_s;
    }
    void failedHandshakes()
    {
        QFETCH(QByteArray, answers);
        QFETCH(QString, row);
        Attempt a(kWelcome08);
        QList<QByteArray> script = answers.split('|');
        a.server.answer = [&script](int, const QByteArray &) {
            const QByteArray next = script.isEmpty() ? QByteArray("-") : script.takeFirst();
            return next == "-" ? QByteArray() : next + '\n';
        };
        QVERIFY(a.Listen(false));
        QElapsedTimer clock;
        clock.start();
        a.app.ConnectToServer();
        QVERIFY(clock.elapsed() < CSrcpLink::kSessionWait.count() * 2 + 1000);
        QCOMPARE(Texts(a.rows).mid(1),
                 (QStringList{row, u"Es konnte keine Verbindung zum SRCP-Server aufgebaut werden! [2]"_s,
                              Failed(a.ports.Base())}));
        QVERIFY(!a.app.Connection().CommandSocket().IsOpen());
        QVERIFY(!a.app.Connection().InfoSocket().IsOpen());
    }
};

QTEST_MAIN(TestProtocolChoice)
#include "test_protocolchoice.moc"
