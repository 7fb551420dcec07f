// The program against the layout simulator: the real binary on loopback, the
// application, main frame, log window and dispatcher of the product.

#include "../app/AppFixture.h"
#include "ProgramWindows.h"
#include "tests/support/FileDialogAnswers.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/Simulator.h"
#include "tests/support/UserSettings.h"

#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "bars/CLogModel.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgNewPlan.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "plandoc/CTrackDoc.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "trackview/CTrackView.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CPropertySheet.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Answers the program's save dialog with a path.
void AnswerFileDialog(const QString &path)
{
    AnswerWhenShown<QFileDialog>([path](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
}

// Answers the new/open dialog with a file of "Vorhanden".
void AnswerOpenDialog(const QString &path)
{
    AnswerWhenShown<CDlgFileDialog>([path](CDlgFileDialog *dialog) { AnswerExistingFile(*dialog, path); });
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

    void init() { OpenUserSettings()->clear(); }

    void startsConnectedWithTheExampleFiles()
    {
        Simulator simulator;
        QVERIFY(simulator.StartOnConsecutivePorts());
        WriteServerSettings(u"127.0.0.1"_s, simulator.CommandPort());
        const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s;

        CQuendrixApp app;
        QVERIFY(app.InitInstance({examples + u"demo.gpl"_s, examples + u"demo.lok"_s}));
        CLogBar *log = app.LogBar();
        QTRY_COMPARE(
            Rows(log, CLogBar::System).value(0),
            u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. Protokoll: SRCP 0.7.3."_s.arg(
                simulator.CommandPort()));
        QCOMPARE(app.DocManager().Documents().size(), size_t(2));
        QCOMPARE(app.MainFrame()->MenuId(), 179);
        // Three greetings, one per port, and the answers to what the documents ask.
        QTRY_VERIFY(Rows(log, CLogBar::Feedback).count(u"quendrix-srcpsim V1.0; SRCP 0.7.3"_s) == 3);
        QTRY_VERIFY(Rows(log, CLogBar::Feedback).contains(u"INFO POWER OFF"_s));
        // What the program sent, in the control list; its note is gone.
        QTRY_VERIFY(Rows(log, CLogBar::Control).contains(u"GET POWER"_s));
        QVERIFY(Rows(log, CLogBar::Control).contains(u"GET GL N1 3"_s));
        QCOMPARE(Rows(log, CLogBar::Control).filter(u"Steuerungs-Meldungen"_s), QStringList());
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
        QVERIFY(
            simulator.StartOnConsecutivePorts(noInfoPort ? QStringList{u"--no-info-port"_s} : QStringList{}));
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
        QVERIFY(app.MainFrame()->ExecuteCommand(IdReconnect));
        app.CommandSink().SendLine(Srcp::FormatSetPower(false));
        QTRY_COMPARE(view->reports.size(), 4);
        QVERIFY(!view->reports[3].PowerOn());
    }

    // A plan made from nothing in the program: a new plan, two linked
    // turnouts and a three-way turnout drawn, given their numbers in their
    // sheets, a feedback block made, saved, closed and opened again; then
    // its turnouts switch on the simulator, by double click and by the key W.
    void newPlanDrawnConfiguredSavedAndSwitched()
    {
        Simulator simulator;
        QVERIFY(simulator.StartOnConsecutivePorts());
        WriteServerSettings(u"127.0.0.1"_s, simulator.CommandPort());
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Strecke.gpl"_s);

        CQuendrixApp app;
        // Started without a file the program asks what to make.
        AnswerWhenShown<CDlgFileDialog>([](CDlgFileDialog *kind) {
            AnswerWhenShown<CDlgNewPlan>([](CDlgNewPlan *size) {
                size->NameEdit()->setText(u"Strecke"_s);
                size->ColumnsEdit()->setText(u"6"_s);
                size->RowsEdit()->setText(u"3"_s);
                size->accept();
            });
            QCOMPARE(kind->GetPage(), int(CDlgFileDialog::PageNew));
            QCOMPARE(kind->KindsList()->item(0)->text(), ResString(IdsTrackPlanKind));
            AnswerNewKind(*kind, 0);
        });
        QVERIFY(app.InitInstance({}));
        PlanWindow w = ActivePlanWindow(app);
        QVERIFY(w.view);
        QCOMPARE(QSize(w.Plan().Columns(), w.Plan().Rows()), QSize(6, 3));

        QVERIFY(w.Choose(IdModeTrackEditor));
        const QList<std::pair<int, QPoint>> drawing{{IdToolTurnout, {1, 1}},
                                                    {IdToolStraight, {2, 1}},
                                                    {IdToolTurnout, {3, 1}},
                                                    {IdTool3WayTurnout, {4, 1}}};
        for (const auto &[tool, cell] : drawing) {
            QVERIFY(w.Choose(tool));
            w.Click(cell.x(), cell.y());
        }
        QCOMPARE(w.At(4, 1)->GetKind(), int(Kind3WayTurnout));

        QVERIFY(w.Choose(IdModeDigitalEditor));
        w.Configure(1, 1, {{1028, u"12"_s}});
        w.Configure(3, 1, {{1028, u"15"_s}});
        w.Configure(4, 1, {{1020, u"13"_s}, {1021, u"14"_s}});
        QCOMPARE(w.At(1, 1)->DecoderNumber(0), 12);
        QCOMPARE(w.At(3, 1)->DecoderNumber(0), 15);
        QCOMPARE(w.At(4, 1)->DecoderNumber(1), 14);
        w.Click(1, 1);
        w.Click(3, 1, Qt::ControlModifier);
        QVERIFY(w.Choose(IdLinkTurnouts));
        w.Click(2, 1);
        w.Click(1, 1, Qt::ControlModifier);
        w.Click(3, 1, Qt::ControlModifier);
        AnswerWhenShown<CDlgFeedbackNumber>([](CDlgFeedbackNumber *dialog) {
            auto *number = dialog->findChild<QLineEdit *>(u"1028"_s);
            number->selectAll();
            QTest::keyClicks(number, u"7"_s);
            dialog->accept();
        });
        QVERIFY(w.Choose(IdCreateFeedbackBlock));
        QVERIFY(w.view->Document()->IsModified());

        AnswerFileDialog(path);
        QVERIFY(w.Choose(IdFileSave));
        QVERIFY(!w.view->Document()->IsModified());
        QVERIFY(w.Choose(IdFileClose));
        QVERIFY(app.DocManager().Documents().empty());
        AnswerOpenDialog(path);
        QVERIFY(app.MainFrame()->ExecuteCommand(IdFileOpen));

        w = ActivePlanWindow(app);
        QVERIFY(w.view);
        QCOMPARE(w.Plan().EditMode(), ModeOperation);
        QCOMPARE(w.Plan().GetLinkCount(), 1);
        const CFeedbackBlock *block = w.Plan().FeedbackBlocks().Lookup(7);
        QVERIFY(block);
        QCOMPARE(block->Tiles(), (QList<CTrackElement *>{w.At(3, 1), w.At(1, 1), w.At(2, 1)}));
        auto *west = w.At<CTrackTurnout>(1, 1);
        auto *east = w.At<CTrackTurnout>(3, 1);
        auto *threeWay = w.At<CTrack3WayTurnout>(4, 1);

        // A double click switches both linked turnouts; the pictures move
        // when the simulator reports.
        w.DoubleClick(1, 1);
        QTRY_COMPARE(west->Switch, 1);
        QTRY_COMPARE(east->Switch, 1);
        // The key W switches the one turnout with the number, links aside.
        QVERIFY(w.PressW(15));
        QTRY_COMPARE(east->Switch, 0);
        QVERIFY(w.PressW(13));
        QTRY_COMPARE(threeWay->Switch, 1);
        QVERIFY(w.PressW(14));
        QTRY_COMPARE(threeWay->Switch, 2);
        QCOMPARE(west->Switch, 1);
        app.DocManager().CloseAllDocuments();
    }

    // The demo's plan against the demo's simulator: its turnouts switch by
    // click and by the key W, its blocks follow the train.
    // With the option on, a server that goes away and comes back is found
    // again by itself: one log row for the whole series of attempts, the
    // status bar telling the state, the throttle asking again for its
    // locomotive once connected.
    void automaticReconnectFindsARestartedServer()
    {
        const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s;
        auto simulator = std::make_unique<Simulator>();
        QVERIFY(simulator->StartOnConsecutivePorts());
        const quint16 base = simulator->CommandPort();
        WriteServerSettings(u"127.0.0.1"_s, base);
        OpenUserSettings()->setValue(u"Settings/AutoReconnect"_s, 1);

        CQuendrixApp app;
        QVERIFY(app.InitInstance({examples + u"demo.lok"_s}));
        CLogBar *log = app.LogBar();
        QCOMPARE(app.GetConnectionState(), CControlApp::ConnectionState::Connected);
        QTRY_COMPARE(Rows(log, CLogBar::Control).count(u"GET GL N1 3"_s), 1);

        simulator.reset(); // the server goes away
        QTRY_COMPARE(app.ConnectionStateText(), u"Nicht verbunden \u2013 neuer Versuch in 1 s"_s);
        const QString series =
            u"Die Verbindung wird automatisch wiederhergestellt, sobald der Server erreichbar ist."_s;
        QTRY_COMPARE_WITH_TIMEOUT(app.ConnectionStateText(), u"Nicht verbunden \u2013 neuer Versuch in 4 s"_s,
                                  6000);
        // It counts down each second.
        QTRY_COMPARE_WITH_TIMEOUT(app.ConnectionStateText(), u"Nicht verbunden \u2013 neuer Versuch in 3 s"_s,
                                  1500);
        QTRY_COMPARE_WITH_TIMEOUT(app.ConnectionStateText(), u"Nicht verbunden \u2013 neuer Versuch in 2 s"_s,
                                  1500);
        QCOMPARE(Rows(log, CLogBar::System).count(series), 1);

        simulator = std::make_unique<Simulator>();
        QVERIFY(simulator->StartAt(base));
        QTRY_COMPARE_WITH_TIMEOUT(app.GetConnectionState(), CControlApp::ConnectionState::Connected, 10000);
        QCOMPARE(app.ConnectionStateText(), u"Verbunden mit 127.0.0.1:%1 (SRCP 0.7.3)"_s.arg(base));
        QTRY_COMPARE(Rows(log, CLogBar::Control).count(u"GET GL N1 3"_s), 2);
        QCOMPARE(Rows(log, CLogBar::System).count(series), 1);
        app.DocManager().CloseAllDocuments();
    }

    void demoPlanSwitchesOnTheSimulator()
    {
        const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + u"/examples/"_s;
        Simulator simulator;
        QVERIFY(simulator.StartOnConsecutivePorts({u"--scenario"_s, examples + u"demo.scenario"_s}));
        WriteServerSettings(u"127.0.0.1"_s, simulator.CommandPort());

        CQuendrixApp app;
        QVERIFY(app.InitInstance({examples + u"demo.gpl"_s}));
        PlanWindow w = ActivePlanWindow(app);
        QVERIFY(w.view);
        auto *west = w.At<CTrackTurnout>(3, 6);
        auto *east = w.At<CTrackTurnout>(10, 6);
        auto *threeWay = w.At<CTrack3WayTurnout>(9, 1);
        QCOMPARE(west->Number, 1);
        QCOMPARE(east->Number, 2);

        w.DoubleClick(3, 6);
        QTRY_COMPARE(west->Switch, 1);
        QTRY_COMPARE(east->Switch, 1);
        QVERIFY(w.PressW(2));
        QTRY_COMPARE(east->Switch, 0);
        QCOMPARE(west->Switch, 1);
        QVERIFY(w.PressW(4));
        QTRY_COMPARE(threeWay->Switch, 1);
        // The scenario's train occupies one block after the other.
        const auto occupied = [&w] { return OccupiedBlocks(w.Plan()); };
        QTRY_VERIFY(!occupied().isEmpty());
        const QList<int> first = occupied();
        QTRY_VERIFY_WITH_TIMEOUT(!occupied().isEmpty() && occupied() != first, 5000);
        app.DocManager().CloseAllDocuments();
    }
};

QTEST_MAIN(TestEndToEnd)
#include "test_e2e.moc"
