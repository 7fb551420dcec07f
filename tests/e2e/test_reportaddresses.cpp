// A server that reports numbers no accessory can have moves no turnout, in
// SRCP 0.7.3 and 0.8 alike: the program runs against a server on loopback
// that answers the handshake and whatever is sent with "OK".

#include "ProgramWindows.h"
#include "tests/support/UserSettings.h"

#include "trackplan/CTrackPlanFile.h"

#include <QTemporaryDir>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The server's side: three ports of which SRCP 0.8 uses the first.
class ReportServer : public QObject
{
public:
    bool Listen()
    {
        if (!m_ports.Listen(true, true, true))
            return false;
        for (int i = 0; i < 3; ++i) {
            connect(&m_ports.servers[size_t(i)], &QTcpServer::newConnection, this, [this, i] {
                while (QTcpSocket *peer = m_ports.servers[size_t(i)].nextPendingConnection()) {
                    m_peers[size_t(i)].append(peer);
                    connect(peer, &QTcpSocket::readyRead, this, [peer] { Answer(*peer); });
                }
            });
        }
        return true;
    }
    int Base() const { return m_ports.Base(); }

    // The connection reports reach the program on: the info port with SRCP
    // 0.7.3, the INFO session (the second one opened) with 0.8.
    QTcpSocket *ReportPeer(bool srcp08) const
    {
        const QList<QTcpSocket *> &peers = m_peers[srcp08 ? 0 : 2];
        return peers.size() == (srcp08 ? 2 : 1) ? peers.last() : nullptr;
    }

private:
    static void Answer(QTcpSocket &peer)
    {
        while (peer.canReadLine()) {
            const QByteArray line = peer.readLine().trimmed();
            QByteArray code = "200 OK";
            if (line.startsWith("SET PROTOCOL"))
                code = "201 OK PROTOCOL SRCP";
            else if (line.startsWith("SET CONNECTIONMODE"))
                code = "202 OK CONNECTIONMODE";
            if (line.startsWith("SET") || line.startsWith("GET") || line.startsWith("INIT") || line == "GO")
                peer.write("1700000000.000 " + code + '\n');
        }
    }

    LoopbackPorts m_ports;
    std::array<QList<QTcpSocket *>, 3> m_peers;
};

// A plan with turnouts 1, 2 and 3 side by side, all straight.
QString WritePlan(const QTemporaryDir &dir)
{
    CTrackPlan plan;
    plan.NewPlan(3, 1);
    for (int number = 1; number <= 3; ++number) {
        auto *turnout =
            static_cast<CTrackTurnout *>(plan.Place(number - 1, 0, CreateTrackElement(KindTurnout)));
        turnout->Manual = 0;
        turnout->Number = number;
    }
    const QString path = dir.filePath(u"turnouts.gpl"_s);
    return CTrackPlanFile::Save(plan, path) ? path : QString();
}

} // namespace

class TestReportAddresses : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty()); }

    void init() { OpenUserSettings()->clear(); }

    void numbersBeyondEveryAddressMoveNothing_data()
    {
        QTest::addColumn<bool>("srcp08");
        QTest::addColumn<QStringList>("reports"); // of turnouts 1 and 2, then of 3
        QTest::newRow("0.7.3") << false
                               << QStringList{u"INFO GA M 65537 1 1"_s, u"INFO GA M 4294967298 1 1"_s,
                                              u"INFO GA M -65534 1 1"_s, u"INFO GA M 3 1 1"_s};
        QTest::newRow("0.8") << true
                             << QStringList{u"1700000001.000 100 INFO 1 GA 65537 1 1"_s,
                                            u"1700000001.000 100 INFO 1 GA 65538 1 1"_s,
                                            u"1700000001.000 100 INFO 1 GA 3 1 1"_s};
    }
    void numbersBeyondEveryAddressMoveNothing()
    {
        QFETCH(bool, srcp08);
        QFETCH(QStringList, reports);
        QTemporaryDir dir;
        const QString path = WritePlan(dir);
        QVERIFY(!path.isEmpty());
        ReportServer server;
        QVERIFY(server.Listen());
        WriteServerSettings(u"127.0.0.1"_s, server.Base());
        OpenUserSettings()->setValue(u"Settings/SrcpVersion"_s, srcp08 ? u"0.8"_s : u"0.7.3"_s);

        CQuendrixApp app;
        QVERIFY(app.InitInstance({path}));
        QCOMPARE(app.GetConnectionState(), CControlApp::ConnectionState::Connected);
        const PlanWindow w = OpenPlanWindow(app);
        QVERIFY(w.view);
        QTRY_VERIFY(server.ReportPeer(srcp08));
        QTcpSocket *peer = server.ReportPeer(srcp08);
        peer->write(reports.join(u'\n').toLatin1() + '\n');

        // The report of turnout 3 comes last: once it has moved, the others
        // have been handled.
        QTRY_COMPARE(w.At<CTrackTurnout>(2, 0)->Switch, 1);
        QCOMPARE(w.At<CTrackTurnout>(0, 0)->Switch, 0);
        QCOMPARE(w.At<CTrackTurnout>(1, 0)->Switch, 0);
        // Every line stays in the log.
        const auto allLogged = [&] {
            const QStringList logged = Rows(app.LogBar(), CLogBar::Feedback);
            return std::all_of(reports.cbegin(), reports.cend(),
                               [&](const QString &report) { return logged.contains(report); });
        };
        QTRY_VERIFY(allLogged());
        app.DocManager().CloseAllDocuments();
    }
};

QTEST_MAIN(TestReportAddresses)
#include "test_reportaddresses.moc"
