// The program against the layout simulator: the real binary on loopback, the
// application, main frame, log window and dispatcher of the product.

#include "../app/AppFixture.h"
#include "tests/support/Simulator.h"

#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "bars/CLogModel.h"

#include <QMenuBar>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

QStringList Rows(CLogBar *bar, CLogBar::Category category)
{
    const CLogModel *model = bar->Model(category);
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->data(model->index(row, model->StampColumn() + 1), Qt::DisplayRole).toString());
    return rows;
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        QVERIFY(QFile::exists(qEnvironmentVariable("QUENDRIX_BIN_DIR") + u"/quendrix-srcpsim"_s));
    }

    void init() { CControlApp::OpenSettings()->clear(); }

    void startsConnectedWithTheExampleFiles()
    {
        Simulator simulator;
        QVERIFY(simulator.StartOnConsecutivePorts());
        WriteServerSettings(u"127.0.0.1"_s, simulator.CommandPort());
        const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s;

        CQuendrixApp app;
        QVERIFY(app.InitInstance({examples + u"demo.gpl"_s, examples + u"demo.lok"_s}));
        CLogBar *log = app.LogBar();
        QCOMPARE(Rows(log, CLogBar::System).value(0),
                 u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut."_s.arg(
                     simulator.CommandPort()));
        QCOMPARE(app.DocManager().Documents().size(), size_t(2));
        QCOMPARE(app.MainFrame()->MenuId(), 179);
        // Three greetings, one per port, and the answers to what the documents ask.
        QTRY_VERIFY(Rows(log, CLogBar::Feedback).count(u"quendrix-srcpsim V1.0; SRCP 0.7.3"_s) == 3);
        QTRY_VERIFY(Rows(log, CLogBar::Feedback).contains(u"INFO POWER OFF"_s));
        // The track window opened first must not grey the throttle's menus.
        for (QAction *menu : app.MainFrame()->menuBar()->actions())
            QVERIFY2(menu->isEnabled(), qPrintable(menu->text()));
    }

    void reportsOfTheSimulatorReachTheViews_data()
    {
        QTest::addColumn<bool>("noInfoPort");
        QTest::newRow("info port") << false;
        QTest::newRow("server without info port") << true;
    }

    void reportsOfTheSimulatorReachTheViews()
    {
        QFETCH(bool, noInfoPort);
        Simulator simulator;
        QVERIFY(simulator.StartOnConsecutivePorts(noInfoPort ? QStringList{u"--no-info-port"_s} : QStringList{}));
        WriteServerSettings(u"127.0.0.1"_s, simulator.CommandPort(), noInfoPort ? 1 : 0);

        FixtureApp app;
        app.newKind = [] { return 0; };
        QVERIFY(app.InitInstance({}));
        QCOMPARE(app.Connection().InfoSocket().IsOpen(), !noInfoPort);
        auto *view = static_cast<FixtureDoc *>(app.DocManager().Documents().front());

        app.CommandSink().SendLine(Srcp::FormatSetPower(true));
        app.CommandSink().SendLine(Srcp::FormatSetGA('M', 12, 1));
        app.CommandSink().SendLine(Srcp::FormatSetGL(u"N"_s, 3, 1, 7, 28, 1, 2, {1, 0, 0, 0, 0, 0, 0, 0}));
        QTRY_COMPARE(view->reports.size(), 3);
        QCOMPARE(view->reports[0].kind, SrcpKind::PowerState);
        QVERIFY(view->reports[0].PowerOn());
        QCOMPARE(view->reports[1].kind, SrcpKind::AccessoryState);
        QCOMPARE(view->reports[1].AccessoryAddress(), 12);
        QCOMPARE(view->reports[1].AccessoryPort(), 1);
        QCOMPARE(view->reports[2].kind, SrcpKind::LocoState);
        QCOMPARE(view->reports[2].loco.address, 3);
        QCOMPARE(view->reports[2].loco.speed, 7);

        // After a reconnect the views keep getting reports.
        QVERIFY(app.MainFrame()->ExecuteCommand(32837));
        app.CommandSink().SendLine(Srcp::FormatSetPower(false));
        QTRY_COMPARE(view->reports.size(), 4);
        QVERIFY(!view->reports[3].PowerOn());
    }
};

QTEST_MAIN(TestEndToEnd)
#include "test_e2e.moc"
