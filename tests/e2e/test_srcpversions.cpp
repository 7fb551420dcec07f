// The same behaviour against the simulator speaking SRCP 0.7.3 (also as
// srcpd 1.1 does) and SRCP 0.8: the program chooses the protocol, switches
// turnouts, drives a locomotive, switches power, colours blocks and asks for
// the state again after every connect.

#include "ProgramWindows.h"
#include "tests/support/Simulator.h"
#include "tests/support/UserSettings.h"

#include "loco/CSpeedSlider.h"
#include "resources/CommandIds.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

struct ProtocolCase
{
    QStringList simulator; // options of the simulator
    QString version;       // SrcpVersion
    int feedbackBus = 1;   // SrcpFeedbackBus
    QString busName;       // SrcpFeedbackBusName
};

void WriteProtocolSettings(const ProtocolCase &c, quint16 port)
{
    WriteServerSettings(u"127.0.0.1"_s, port);
    const auto settings = OpenUserSettings();
    settings->setValue(u"Settings/SrcpVersion"_s, c.version);
    settings->setValue(u"Settings/SrcpFeedbackBus"_s, c.feedbackBus);
    settings->setValue(u"Settings/SrcpFeedbackBusName"_s, c.busName);
}

} // namespace

Q_DECLARE_METATYPE(ProtocolCase)

class TestSrcpVersions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        QVERIFY(QFile::exists(SimulatorPath()));
    }

    void init() { OpenUserSettings()->clear(); }

    void behavesAlike_data()
    {
        QTest::addColumn<ProtocolCase>("protocol");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("0.7.3, chosen from the welcome")
            << ProtocolCase{{}, u"automatisch"_s, 1, u"PS"_s} << u"0.7.3"_s;
        QTest::newRow("0.7.3, set") << ProtocolCase{{}, u"0.7.3"_s, 1, u"S88"_s} << u"0.7.3"_s;
        QTest::newRow("0.7.3 as srcpd 1.1, feedback bus IB")
            << ProtocolCase{{u"--as-srcpd-1.1"_s}, u"automatisch"_s, 1, u"IB"_s} << u"0.7.3"_s;
        QTest::newRow("0.8, chosen from the welcome")
            << ProtocolCase{{u"--srcp"_s, u"0.8"_s}, u"automatisch"_s, 1, u"PS"_s} << u"0.8"_s;
        QTest::newRow("0.8, set, contacts on a bus of their own")
            << ProtocolCase{{u"--srcp"_s, u"0.8"_s, u"--feedback-bus"_s, u"2"_s}, u"0.8"_s, 2, u"PS"_s}
            << u"0.8"_s;
    }

    void behavesAlike()
    {
        QFETCH(ProtocolCase, protocol);
        QFETCH(QString, chosen);
        QTemporaryDir dir;
        const QString loco = WriteTestLoco(dir);
        QVERIFY(!loco.isEmpty());
        // Contact 2 is occupied before the program connects, contact 4 later.
        const QString scenario = dir.filePath(u"test.scenario"_s);
        {
            QFile file(scenario);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("0 FB S88 2 1\n2500 FB S88 4 1\n");
        }
        Simulator simulator;
        QVERIFY(
            simulator.StartOnConsecutivePorts(protocol.simulator + QStringList{u"--scenario"_s, scenario}));
        WriteProtocolSettings(protocol, simulator.CommandPort());

        const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s;
        CQuendrixApp app;
        QVERIFY(app.InitInstance({examples + u"demo.gpl"_s, loco}));
        const QString connected = u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. "
                                  u"Protokoll: SRCP %2."_s.arg(simulator.CommandPort())
                                      .arg(chosen);
        // The log takes the rows of a turn once it is over.
        QTRY_VERIFY2(Rows(app.LogBar(), CLogBar::System).contains(connected),
                     qPrintable(Rows(app.LogBar(), CLogBar::System).join(u'\n')));

        CLocoView *throttle = ThrottleWindow(app);
        QVERIFY(throttle);
        QTRY_COMPARE(PowerText(throttle), u"Strom an"_s); // the server's power is off
        QTest::mouseClick(throttle->Control(CLocoView::IdPower), Qt::LeftButton);
        QTRY_COMPARE(PowerText(throttle), u"Strom aus"_s);

        // The plan was asked for its contacts when it opened.
        const PlanWindow w = OpenPlanWindow(app);
        QVERIFY(w.view);
        QTRY_VERIFY(OccupiedBlocks(w.Plan()).contains(2));
        auto *west = w.At<CTrackTurnout>(3, 6);
        auto *east = w.At<CTrackTurnout>(10, 6);
        w.view->setFocus();
        w.DoubleClick(3, 6);
        QTRY_COMPARE(west->Switch, 1);
        QTRY_COMPARE(east->Switch, 1);

        // Driving with F0 on: only the server's report lights the button again.
        throttle->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(throttle->Slider(), Qt::Key_Up);
        QTest::mouseClick(throttle->FunctionButton(0), Qt::LeftButton);
        throttle->FunctionButton(0)->setChecked(false);
        QTRY_VERIFY(throttle->FunctionButton(0)->isChecked());
        QCOMPARE(throttle->SliderPos(), -5);

        QTest::mouseClick(throttle->Control(CLocoView::IdPower), Qt::LeftButton);
        QTRY_COMPARE(PowerText(throttle), u"Strom an"_s);
        QTest::mouseClick(throttle->Control(CLocoView::IdPower), Qt::LeftButton);
        QTRY_COMPARE(PowerText(throttle), u"Strom aus"_s);

        // A contact that changes while the plan is open colours its block.
        QTRY_VERIFY_WITH_TIMEOUT(OccupiedBlocks(w.Plan()).contains(4), 6000);

        // A server started afresh: after the reconnect the views show its state,
        // not the old one.
        Simulator fresh;
        QVERIFY(fresh.StartOnConsecutivePorts(protocol.simulator));
        WriteProtocolSettings(protocol, fresh.CommandPort());
        app.LoadSettings();
        QVERIFY(app.MainFrame()->ExecuteCommand(IdReconnect));
        QTRY_COMPARE(PowerText(throttle), u"Strom an"_s);
        QTRY_VERIFY(!throttle->FunctionButton(0)->isChecked());
        QTRY_VERIFY(!OccupiedBlocks(w.Plan()).contains(2));
        app.DocManager().CloseAllDocuments();
    }

    // The rows of a lost connection name what is really there: three ports
    // with SRCP 0.7.3, one port with two sessions with SRCP 0.8.
    void lostConnectionNamesWhatWasThere_data()
    {
        QTest::addColumn<ProtocolCase>("protocol");
        QTest::addColumn<QStringList>("names"); // with the port number's offset
        QTest::newRow("0.7.3") << ProtocolCase{{}, u"0.7.3"_s, 1, u"S88"_s}
                               << QStringList{u"Command-Port 0"_s, u"Feedback-Port 1"_s, u"Info-Port 2"_s};
        QTest::newRow("0.8") << ProtocolCase{{u"--srcp"_s, u"0.8"_s}, u"0.8"_s, 1, u"PS"_s}
                             << QStringList{u"Port der Command-Sitzung 0"_s, u"Port der Info-Sitzung 0"_s};
    }

    void lostConnectionNamesWhatWasThere()
    {
        QFETCH(ProtocolCase, protocol);
        QFETCH(QStringList, names);
        auto simulator = std::make_unique<Simulator>();
        QVERIFY(simulator->StartOnConsecutivePorts(protocol.simulator));
        const quint16 base = simulator->CommandPort();
        WriteProtocolSettings(protocol, base);
        // Each port says its loss (a new attempt would close the others first).
        OpenUserSettings()->setValue(u"Settings/AutoReconnect"_s, 0);
        QTemporaryDir dir;
        const QString loco = WriteTestLoco(dir);
        CQuendrixApp app;
        QVERIFY(app.InitInstance({loco}));
        QCOMPARE(app.GetConnectionState(), CControlApp::ConnectionState::Connected);
        simulator.reset();
        const QRegularExpression lost(u"^Die Verbindung zum (.+) \\(Port (\\d+)\\) wurde unterbrochen: "_s);
        QStringList named;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                named.clear();
                for (const QString &row : Rows(app.LogBar(), CLogBar::System)) {
                    const QRegularExpressionMatch match = lost.match(row);
                    if (match.hasMatch())
                        named.append(match.captured(1) + u' ' +
                                     QString::number(match.captured(2).toInt() - base));
                }
                named.sort();
                return named == names;
            }(),
            qPrintable(named.join(u", "_s)), 10000);
        app.DocManager().CloseAllDocuments();
    }
};

QTEST_MAIN(TestSrcpVersions)
#include "test_srcpversions.moc"
