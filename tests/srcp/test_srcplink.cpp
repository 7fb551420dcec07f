// The connection's life on loopback ports of this process: the protocol a
// connect chooses from the welcome line, the rows and the state it reports,
// losing the connection and the growing pauses of reconnecting.

#include "srcp/CSrcpLink.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/ScriptedServer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kWelcome08 = u"srcpd V2.1.3; SRCP 0.8.4; SRCPOTHER 0.8.3"_s;
const QString kWelcome073 = u"srcpd V1.1; SRCP 0.7.3"_s;
const QString kSeries =
    u"Die Verbindung wird automatisch wiederhergestellt, sobald der Server erreichbar ist."_s;

QString Retrying(int seconds)
{
    return u"Nicht verbunden \u2013 neuer Versuch in %1 s"_s.arg(seconds);
}

QStringList Rows(const QSignalSpy &spy)
{
    QStringList rows;
    for (const QList<QVariant> &args : spy)
        rows.append(args.at(0).toString() + u" ["_s + args.at(1).toString() + u']');
    return rows;
}

// A link aimed at loopback ports whose command port greets with welcome.
struct Setup
{
    explicit Setup(const QString &welcome, CSrcpLink::Version version = CSrcpLink::Version::Automatic)
        : server(ports.servers[0], welcome)
    {
        server.answer = Srcpd08Answer;
        link.SetTargetSource([this, version] {
            CSrcpLink::Target target;
            target.server = u"127.0.0.1"_s;
            target.port = quint32(ports.Base());
            target.version = version;
            return target;
        });
    }

    LoopbackPorts ports;
    ScriptedServer server;
    CSrcpLink link;
    QSignalSpy rows{&link, &CSrcpLink::Row};
    QSignalSpy states{&link, &CSrcpLink::StateChanged};
};

} // namespace

class TestSrcpLink : public QObject
{
    Q_OBJECT

private slots:
    // The welcome line decides in automatic mode; a set version decides
    // alone. SRCP 0.8 uses the one port for both sessions.
    void versionComesFromTheWelcome_data()
    {
        QTest::addColumn<QString>("welcome"); // null: the server says nothing
        QTest::addColumn<CSrcpLink::Version>("version");
        QTest::addColumn<bool>("srcp08");
        QTest::addColumn<bool>("waits"); // for the welcome, its whole time
        QTest::newRow("0.8 welcome") << kWelcome08 << CSrcpLink::Version::Automatic << true << false;
        QTest::newRow("0.7.3 welcome") << kWelcome073 << CSrcpLink::Version::Automatic << false << false;
        QTest::newRow("silence") << QString() << CSrcpLink::Version::Automatic << false << true;
        QTest::newRow("0.8 welcome, 0.7.3 set")
            << kWelcome08 << CSrcpLink::Version::Srcp073 << false << false;
        QTest::newRow("0.7.3 welcome, 0.8 set") << kWelcome073 << CSrcpLink::Version::Srcp08 << true << false;
    }
    void versionComesFromTheWelcome()
    {
        QFETCH(QString, welcome);
        QFETCH(CSrcpLink::Version, version);
        QFETCH(bool, srcp08);
        QFETCH(bool, waits);
        Setup s(welcome, version);
        QVERIFY(s.ports.Listen(true, !srcp08, !srcp08));
        QElapsedTimer clock;
        clock.start();
        s.link.Connect();
        const qint64 took = clock.elapsed();

        const QString name = srcp08 ? u"0.8"_s : u"0.7.3"_s;
        QCOMPARE(s.link.GetState(), CSrcpLink::State::Connected);
        QCOMPARE(s.link.StateText(), u"Verbunden mit 127.0.0.1:%1 (SRCP %2)"_s.arg(s.ports.Base()).arg(name));
        QCOMPARE(Rows(s.rows).last(),
                 u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. Protokoll: SRCP %2. [0]"_s
                     .arg(s.ports.Base())
                     .arg(name));
        CSrcpConnection &connection = s.link.Connection();
        QCOMPARE(connection.CurrentProtocol(),
                 srcp08 ? CSrcpConnection::Protocol::Srcp08 : CSrcpConnection::Protocol::Srcp073);
        QCOMPARE(connection.FeedbackSocket().IsOpen(), !srcp08);
        QVERIFY(connection.InfoSocket().IsOpen());
        QVERIFY2(waits ? took >= CSrcpLink::kWelcomeWait.count() - 50
                       : took < CSrcpLink::kWelcomeWait.count(),
                 qPrintable(QString::number(took)));
        // Connecting, then connected: one signal each.
        QCOMPARE(s.states.size(), 2);
    }

    // A refused handshake fails the connect, closes what was opened and
    // says which step was refused.
    void refusedSessionFailsTheConnect()
    {
        Setup s(kWelcome08);
        s.server.answer = [](int, const QByteArray &line) {
            return line.startsWith("SET CONNECTIONMODE")
                       ? QByteArray("1700000000.002 401 ERROR unsupported\n")
                       : Srcpd08Answer(0, line);
        };
        QVERIFY(s.ports.Listen(true, false, false));
        s.link.Connect();
        QCOMPARE(s.link.GetState(), CSrcpLink::State::Disconnected);
        QCOMPARE(s.link.StateText(), u"Nicht verbunden"_s);
        QVERIFY(!s.link.Connection().CommandSocket().IsOpen());
        QVERIFY(!s.link.Connection().InfoSocket().IsOpen());
        const QStringList rows = Rows(s.rows);
        QVERIFY2(rows.contains(u"Der Server hat die Anmeldung \"SET CONNECTIONMODE SRCP COMMAND\" abgelehnt: "
                               u"401 ERROR unsupported [2]"_s),
                 qPrintable(rows.join(u'\n')));
        QCOMPARE(rows.last().right(3), u"[2]"_s);
        QVERIFY(!rows.contains(kSeries + u" [1]"_s)); // not reconnecting unless asked
    }

    // Without a server: one row for the series, silent attempts after 1 s
    // and 2 s, the state counting down, and a server that appears is found.
    void reconnectsAfterGrowingPauses()
    {
        Setup s(kWelcome073);
        QVERIFY(s.ports.Listen(true, true, true));
        for (QTcpServer &server : s.ports.servers)
            server.close();
        s.link.SetAutoReconnect(true);
        s.link.Connect();
        QCOMPARE(s.link.StateText(), Retrying(1));
        const qsizetype firstRows = s.rows.size();
        QCOMPARE(Rows(s.rows).last(), kSeries + u" [1]"_s);

        QTRY_COMPARE_WITH_TIMEOUT(s.link.StateText(), Retrying(2), 3000);
        QCOMPARE(s.rows.size(), firstRows); // the attempt said nothing
        QCOMPARE(s.link.GetState(), CSrcpLink::State::Disconnected);
        for (int i = 0; i < 3; ++i)
            QVERIFY(s.ports.servers[size_t(i)].listen(QHostAddress::LocalHost, quint16(s.ports.Base() + i)));
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(s.link.GetState(), CSrcpLink::State::Connected, 4000);
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(s.rows.size(), firstRows + 1);
        QCOMPARE(s.link.StateText(), u"Verbunden mit 127.0.0.1:%1 (SRCP 0.7.3)"_s.arg(s.ports.Base()));
    }

    // A lost port ends the connection with a red row; automatic reconnect
    // brings it back; turning the option off mid-series stops it.
    void lostPortIsRetriedUntilTurnedOff()
    {
        Setup s(kWelcome073);
        QVERIFY(s.ports.Listen(true, true, true));
        s.link.SetAutoReconnect(true);
        s.link.Connect();
        QCOMPARE(s.link.GetState(), CSrcpLink::State::Connected);
        QTRY_VERIFY(s.ports.servers[1].hasPendingConnections());
        s.ports.Accept(1)->disconnectFromHost();
        QTRY_COMPARE(s.link.GetState(), CSrcpLink::State::Disconnected);
        const QStringList rows = Rows(s.rows);
        QVERIFY2(rows.contains(
                     u"Die Verbindung zum Feedback-Port (Port %1) wurde unterbrochen: Der Server hat die "
                     u"Verbindung beendet. [2]"_s.arg(s.ports.Base() + 1)),
                 qPrintable(rows.join(u'\n')));
        QCOMPARE(rows.last(), kSeries + u" [1]"_s);
        QCOMPARE(s.link.StateText(), Retrying(1));
        // The ports still listen: the first attempt connects again.
        QTRY_COMPARE_WITH_TIMEOUT(s.link.GetState(), CSrcpLink::State::Connected, 3000);
        QCOMPARE(Rows(s.rows).count(kSeries + u" [1]"_s), 1);

        QTRY_VERIFY(s.ports.servers[1].hasPendingConnections());
        QTcpSocket *peer = s.ports.Accept(1);
        for (QTcpServer &server : s.ports.servers)
            server.close();
        peer->disconnectFromHost();
        QTRY_COMPARE(s.link.StateText(), Retrying(1));
        s.link.SetAutoReconnect(false);
        QCOMPARE(s.link.StateText(), u"Nicht verbunden"_s);
        const qsizetype rowsNow = s.rows.size();
        QTest::qWait(1500);
        QCOMPARE(s.rows.size(), rowsNow);
        QCOMPARE(s.link.StateText(), u"Nicht verbunden"_s);
    }
};

QTEST_GUILESS_MAIN(TestSrcpLink)
#include "test_srcplink.moc"
