// The program against a real srcpd 2.1 with a loopback bus. Runs only when
// QUENDRIX_SRCPD names the srcpd binary; skipped otherwise.

#include "ProgramWindows.h"
#include "tests/support/Simulator.h"
#include "tests/support/UserSettings.h"

#include "loco/CSpeedSlider.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A free port of 127.0.0.1, as far as can be known before srcpd takes it.
quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// srcpd with bus 0 on port and a loopback bus 1 with accessories,
// locomotives and contacts; power starts off.
bool WriteConfiguration(const QString &path, const QString &pidFile, quint16 port)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString text = uR"(<?xml version="1.0"?>
<srcpd version="2.0">
  <bus number="0">
    <server>
      <tcp-port>%1</tcp-port>
      <listen-ip>127.0.0.1</listen-ip>
      <pid-file>%2</pid-file>
    </server>
    <verbosity>1</verbosity>
  </bus>
  <bus number="1">
    <loopback>
      <number_ga>2048</number_ga>
      <number_gl>10239</number_gl>
      <number_fb>2048</number_fb>
    </loopback>
    <use_watchdog>no</use_watchdog>
    <verbosity>1</verbosity>
  </bus>
</srcpd>
)"_s.arg(port)
                             .arg(pidFile);
    return file.write(text.toUtf8()) > 0;
}

// A session of its own on the server: INFO to watch what the server
// reports, COMMAND to act as the layout does.
class Session : public LineClient
{
public:
    Session(quint16 port, const char *mode)
        : LineClient(port)
    {
        Socket().waitForConnected(5000);
        Send(QByteArray("SET PROTOCOL SRCP 0.8\nSET CONNECTIONMODE SRCP ") + mode + "\nGO\n");
    }
    bool Started() const { return !Lines().filter(u" 200 OK GO "_s).isEmpty(); }
    // A line received that matches pattern (after its time stamp).
    bool Saw(const QString &pattern) const
    {
        return !Lines().filter(QRegularExpression(u"^\\d+\\.\\d+ "_s + pattern + u'$')).isEmpty();
    }
};

} // namespace

class TestSrcpd : public QObject
{
    Q_OBJECT

    QString m_srcpd;
    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;

private slots:
    void initTestCase()
    {
        m_srcpd = qEnvironmentVariable("QUENDRIX_SRCPD");
        if (m_srcpd.isEmpty())
            QSKIP("QUENDRIX_SRCPD does not name an srcpd binary: the test against a real srcpd was skipped");
        QVERIFY(QFileInfo(m_srcpd).isExecutable());
        OpenUserSettings()->clear();
        m_port = FreePort();
        QVERIFY(m_port != 0);
        const QString configuration = m_dir.filePath(u"srcpd.conf"_s);
        QVERIFY(WriteConfiguration(configuration, m_dir.filePath(u"srcpd.pid"_s), m_port));
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        m_server.start(m_srcpd, {u"-n"_s, u"-f"_s, configuration});
        QVERIFY(m_server.waitForStarted());
        QVERIFY(QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                return probe.waitForConnected(200);
            },
            10000));
    }

    void cleanupTestCase()
    {
        // srcpd may hang on SIGTERM while sessions are open.
        m_server.kill();
        m_server.waitForFinished();
    }

    void drivesTheLayout()
    {
        const QString loco = WriteTestLoco(m_dir);
        QVERIFY(!loco.isEmpty());
        WriteServerSettings(u"127.0.0.1"_s, m_port);

        Session info(m_port, "INFO");
        Session layout(m_port, "COMMAND");
        QTRY_VERIFY(info.Started() && layout.Started());

        const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s;
        CQuendrixApp app;
        QVERIFY(app.InitInstance({examples + u"demo.gpl"_s, loco}));
        const QString connected =
            u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. Protokoll: SRCP 0.8."_s.arg(
                m_port);
        QTRY_VERIFY2(Rows(app.LogBar(), CLogBar::System).contains(connected),
                     qPrintable(Rows(app.LogBar(), CLogBar::System).join(u'\n')));

        CLocoView *throttle = ThrottleWindow(app);
        QVERIFY(throttle);
        const PlanWindow w = OpenPlanWindow(app);
        QVERIFY(w.view);

        QTRY_COMPARE(PowerText(throttle), u"Strom an"_s);
        QTest::mouseClick(throttle->Control(CLocoView::IdPower), Qt::LeftButton);
        QTRY_VERIFY(info.Saw(u"100 INFO 1 POWER ON.*"_s));
        QTRY_COMPARE(PowerText(throttle), u"Strom aus"_s);

        // A turnout and the turnout linked to it.
        auto *west = w.At<CTrackTurnout>(3, 6);
        auto *east = w.At<CTrackTurnout>(10, 6);
        w.DoubleClick(3, 6);
        QTRY_VERIFY(info.Saw(u"100 INFO 1 GA 1 1 1"_s));
        QTRY_VERIFY(info.Saw(u"100 INFO 1 GA 2 1 1"_s));
        QTRY_COMPARE(west->Switch, 1);
        QTRY_COMPARE(east->Switch, 1);

        // The locomotive, driven with F0 on.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(throttle->Slider(), Qt::Key_Up);
        QTest::mouseClick(throttle->FunctionButton(0), Qt::LeftButton);
        throttle->FunctionButton(0)->setChecked(false);
        QTRY_VERIFY(info.Saw(u"100 INFO 1 GL 3 0 5 28 1 0 0"_s));
        QTRY_VERIFY(throttle->FunctionButton(0)->isChecked());

        QTest::mouseClick(throttle->Control(CLocoView::IdPower), Qt::LeftButton);
        QTRY_VERIFY(info.Saw(u"100 INFO 1 POWER OFF.*"_s));
        QTRY_COMPARE(PowerText(throttle), u"Strom an"_s);
        QTest::mouseClick(throttle->Control(CLocoView::IdPower), Qt::LeftButton);
        QTRY_COMPARE(PowerText(throttle), u"Strom aus"_s);

        // The layout reports a contact: its block turns occupied.
        layout.Send("SET 1 FB 2 1\n");
        QTRY_VERIFY(info.Saw(u"100 INFO 1 FB 2 1"_s));
        QTRY_VERIFY(OccupiedBlocks(w.Plan()).contains(2));

        // Nothing Quendrix sent was refused.
        for (const QString &row : Rows(app.LogBar(), CLogBar::System))
            QVERIFY2(!row.startsWith(u"Der Server hat"_s), qPrintable(row));
        app.DocManager().CloseAllDocuments();
    }
};

QTEST_MAIN(TestSrcpd)
#include "test_srcpd.moc"
