/*
 * Runs the whole application against local ports in place of a train server, and checks menus,
 * command routing, files, bars, the log and the handing of server reports to documents. Each test
 * gets a new application and starts once three connections are accepted; port 0 receives commands,
 * while ports 1 and 2 send lines to the program. Fixture documents enter each report they are
 * handed in one common list, and a hook can slow down or watch each delivery. List and hook
 * outlive a test, so they are reset around each one.
 */
#include "AppFixture.h"

#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "bars/CLogModel.h"
#include "docview/CChildFrame.h"
#include "resources/CommandIds.h"
#include "resources/MenuIds.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ThreadCpuTime.h"

#include <QAction>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// The texts keep their "&" marks, so the comparisons cover the access keys as well.
QStringList Titles(QMenuBar *bar)
{
    QStringList titles;
    for (QAction *action : bar->actions())
        titles.append(action->text());
    return titles;
}

// The title has to match exactly, including "&". Without a match the result is null, and most
// callers use it unchecked by a QVERIFY, so a renamed menu needs its tests changed too.
QMenu *Popup(QMenuBar *bar, const QString &title)
{
    for (QAction *action : bar->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Lists the commands a user would see, in menu order: separators, hidden entries and submenus are
// left out. Each action carries its command number as its data.
QList<int> CommandIds(QMenu *menu)
{
    QList<int> ids;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && action->isVisible() && !action->menu())
            ids.append(action->data().toInt());
    }
    return ids;
}

// Busy for the time given, as a document that takes long over a report.
void Spin(std::chrono::microseconds time)
{
    QElapsedTimer clock;
    clock.start();
    // Turns in place and does not sleep, so that the event loop gets no chance to run in between.
    while (clock.nsecsElapsed() < std::chrono::nanoseconds(time).count()) {
    }
}

// Lines "INFO FB S88 n v" for n = 1..count, v alternating from 1.
QByteArray FeedbackLines(int count)
{
    QByteArray lines;
    // The value is n % 2, so a receiver can check it from the address alone: 7 has to come with 1,
    // and 8 with 0.
    for (int n = 1; n <= count; ++n)
        lines += "INFO FB S88 " + QByteArray::number(n) + ' ' + QByteArray::number(n % 2) + '\n';
    return lines;
}

QString NewestRow(CLogBar *bar, CLogBar::Category category)
{
    // New entries stand at row 0, and the text is in the column after the time stamp.
    const CLogModel *model = bar->Model(category);
    return model->data(model->index(0, model->StampColumn() + 1), Qt::DisplayRole).toString();
}

} // namespace

class TestMainFrame : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureApp> app;
    // Belongs to the application and is valid only as long as that one lives; it is fetched anew
    // whenever an application is built.
    CMainFrame *frame = nullptr;
    LoopbackPorts ports;
    QTemporaryDir dir;
    QStringList messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    // Finds a registered template by its resource number, or returns null if none has it.
    CDocTemplate *Template(int id)
    {
        for (CDocTemplate *t : app->DocManager().Templates()) {
            if (t->ResourceId() == id)
                return t;
        }
        return nullptr;
    }

    // Creates an empty document and returns its newest view, named so that a test can recognise
    // it. The result of NewDocument is used at once, so this suits only documents that do not
    // decline to be created. The cast relies on the fixture application's templates making
    // FixtureView objects.
    FixtureView *NewView(int templateId, const QString &name)
    {
        CDocument *document = app->DocManager().NewDocument(Template(templateId));
        auto *view = static_cast<FixtureView *>(document->Views().constLast());
        view->setObjectName(name);
        return view;
    }

    // The file is closed when this method returns, so its bytes are on disk before anyone opens
    // the path. The directory is shared by all tests; a name used twice is overwritten.
    QString WriteFile(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

private slots:
    void initTestCase()
    {
        // A failure here skips all the tests. They write settings, which should go to a
        // configuration directory set for the run and not to the user's own.
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        RecordMessageBoxes(messages, [this] { return answer; });
    }

    void init()
    {
        // Must come before the application starts, because InitInstance already leads to the
        // connections to these ports.
        QVERIFY(PrepareFirstStart(ports));
        messages.clear();
        answer = QMessageBox::Ok;
        Deliveries().clear();
        OnDelivery() = {};
        app = std::make_unique<FixtureApp>();
        QVERIFY(app->InitInstance({}));
        frame = app->MainFrame();
        QVERIFY(frame);
        // The connections are completed by the event loop, which the waiting check keeps running.
        // Tests may then write to a port without waiting first.
        for (int i = 0; i < 3; ++i)
            QTRY_VERIFY(ports.Accept(i));
    }

    void cleanup()
    {
        // The hooks set by tests refer to local variables that are gone by now, so they are
        // dropped before anything can still be delivered.
        OnDelivery() = {};
        app->DocManager().CloseAllDocuments();
        app.reset();
    }

    void menuWithoutDocument()
    {
        QMenuBar *bar = frame->menuBar();
        QCOMPARE(frame->MenuId(), IdrMainFrame);
        QCOMPARE(Titles(bar), (QStringList{u"&Datei"_s, u"&Ansicht"_s, u"&?"_s}));
        QCOMPARE(CommandIds(Popup(bar, u"&Datei"_s)),
                 (QList<int>{IdFileNew, IdFileOpen, IdFilePrintSetup, IdOptions, IdReconnect, IdFileMruFirst,
                             IdAppExit}));
        QCOMPARE(CommandIds(Popup(bar, u"&Ansicht"_s)),
                 (QList<int>{IdViewStatusBar, IdViewOverview, IdViewLog}));
        QCOMPARE(CommandIds(Popup(bar, u"&?"_s)), (QList<int>{IdAppAbout}));
        QCOMPARE(frame->CommandAction(IdFileOpen)->text(), u"Ö&ffnen...\tStrg+O"_s);

        // The menu is not really opened, so the signal that lets it refresh its entries is sent by
        // hand.
        emit Popup(bar, u"&Datei"_s)->aboutToShow();
        QCOMPARE(frame->CommandAction(IdFileMruFirst)->text(), u"Letzte Datei"_s);
        // The last three commands are not in the menus shown without a document; their actions
        // exist all the same and must be disabled.
        const QList<std::pair<int, bool>> states{
            {IdFileNew, true},       {IdFileOpen, true},     {IdFilePrintSetup, true}, {IdOptions, true},
            {IdReconnect, true},     {IdAppExit, true},      {IdViewStatusBar, true},  {IdViewLog, true},
            {IdFileMruFirst, false}, {IdViewOverview, true}, {IdAppAbout, true},       {IdFileSave, false},
            {IdFileClose, false},    {IdWindowNew, false}};
        for (const auto &[id, enabled] : states)
            QVERIFY2(frame->CommandAction(id)->isEnabled() == enabled, qPrintable(QString::number(id)));
        // The document commands of the toolbars stay disabled.
        QVERIFY(!frame->CommandAction(IdEditCut)->isEnabled());
        QVERIFY(!frame->CommandAction(IdToolStraight)->isEnabled());
    }

    // Menu bar and keys are exchanged together with the type of the active document. The test goes
    // from a locomotive to a plan, and by closing them back to the locomotive and then to the menu
    // without a document.
    void menuFollowsTheActiveDocumentType()
    {
        NewView(IdrLoco, u"loco"_s);
        QCOMPARE(frame->MenuId(), IdrLoco);
        QCOMPARE(Titles(frame->menuBar()), (QStringList{u"&Datei"_s, u"&Bearbeiten"_s, u"&Lok"_s,
                                                        u"&Ansicht"_s, u"&Fenster"_s, u"&?"_s}));
        QCOMPARE(frame->CommandAction(IdLocoEmergencyStop)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::Key_Escape)});
        // A key a menu shows works where the menu is shown, also where the
        // window's own table lacks it.
        QCOMPARE(frame->CommandAction(IdEditCopy)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_C)});
        // Printing has no key under the locomotive menu; under the plan menu further down it has
        // Ctrl+P.
        QVERIFY(frame->CommandAction(IdFilePrint)->shortcuts().isEmpty());

        FixtureView *plan = NewView(IdrTrackPlan, u"plan"_s);
        QCOMPARE(frame->MenuId(), IdrTrackPlan);
        QMenuBar *bar = frame->menuBar();
        QCOMPARE(Titles(bar), (QStringList{u"&Datei"_s, u"&Bearbeiten"_s, u"&Mode"_s, u"&Gleise"_s,
                                           u"Digi&tal"_s, u"&Ansicht"_s, u"&Fenster"_s, u"&?"_s}));
        QCOMPARE(CommandIds(Popup(bar, u"&Datei"_s)),
                 (QList<int>{IdFileNew, IdFileOpen, IdFileClose, IdFileSave, IdFileSaveAs, IdFilePrint,
                             IdFilePrintPreview, IdFilePrintSetup, IdOptions, IdReconnect, IdFileMruFirst,
                             IdAppExit}));
        QCOMPARE(CommandIds(Popup(bar, u"&Fenster"_s)),
                 (QList<int>{IdWindowNew, IdWindowCascade, IdWindowTile, IdWindowArrange, IdWindowManager}));
        QCOMPARE(frame->CommandAction(IdDelete)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::Key_Delete)});
        // Escape belonged to the locomotive menu only and must be released once the plan menu is
        // shown.
        QVERIFY(frame->CommandAction(IdLocoEmergencyStop)->shortcuts().isEmpty());
        QCOMPARE(frame->CommandAction(IdFilePrint)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_P)});

        // The toolbar list replaces its placeholder when it opens.
        QMenu *view = Popup(bar, u"&Ansicht"_s);
        // The toolbar list is found as the last entry of its menu, so an entry added after it
        // would break this lookup.
        QMenu *toolbars = view->actions().constLast()->menu();
        QVERIFY(toolbars);
        emit toolbars->aboutToShow();
        QCOMPARE(CommandIds(toolbars), (QList<int>{IdViewToolbar, IdViewTrackToolbar, IdCustomize}));
        QVERIFY(frame->CommandAction(IdViewTrackToolbar)->isChecked());
        QVERIFY(frame->CommandAction(IdCustomize)->isEnabled());

        app->DocManager().CloseDocument(plan->GetDocument());
        // The menu may change in a later turn of the event loop, after the closed window has gone.
        QTRY_COMPARE(frame->MenuId(), IdrLoco);
        app->DocManager().CloseAllDocuments();
        QTRY_COMPARE(frame->MenuId(), IdrMainFrame);
    }

    void commandsRouteViewDocumentFrameApplication()
    {
        FixtureView *view = NewView(IdrTrackPlan, u"plan"_s);
        auto *document = static_cast<FixtureDoc *>(view->GetDocument());
        // The document claims a command of its own, and the view claims one that the frame would
        // handle too, so the view's precedence over the frame can be seen.
        document->claimedId = IdProperties;
        view->claimedId = IdFileSave; // before the frame's own save
        frame->UpdateCommands();
        QVERIFY(frame->CommandAction(IdProperties)->isEnabled());
        // The frame enables Save as well, so being enabled would not tell who answered; the check
        // mark is looked at for that reason.
        QVERIFY(frame->CommandAction(IdFileSave)->isChecked());
        QVERIFY(!frame->CommandAction(IdEditUndo)->isEnabled());

        QVERIFY(frame->ExecuteCommand(IdProperties));
        QCOMPARE(document->commands, QList<int>{IdProperties});
        frame->CommandAction(IdFileSave)->trigger();
        QCOMPARE(view->commands, QList<int>{IdFileSave});
        // The path is still empty, so the frame's own save did not run in addition to the view's.
        QVERIFY(document->GetPathName().isEmpty());
        // Neither command is taken by anyone along the route here, and the return value has to say
        // so.
        QVERIFY(!frame->ExecuteCommand(IdEditUndo));
        QVERIFY(!frame->ExecuteCommand(IdToolStraight));

        // The frame handles new window, the application New.
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        QCOMPARE(document->Views().size(), 2);
        // Answers the question for the kind of a new document: 1 gives a locomotive, and 0, as in
        // the next test, a track plan.
        app->newKind = [] { return 1; };
        QVERIFY(frame->ExecuteCommand(IdFileNew));
        QCOMPARE(Template(IdrLoco)->Documents().size(), size_t(1));
    }

    void keysRunTheirCommands()
    {
        frame->activateWindow();
        // Shortcuts work only in the active window, so the key press has to wait for the
        // activation.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        app->newKind = [] { return 0; };
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(app->newAsked, 2); // start-up asked once
        QCOMPARE(Template(IdrTrackPlan)->Documents().size(), size_t(1));
    }

    void saveAndCloseGoToTheActiveDocument()
    {
        const QString path = WriteFile(u"plan.gpl"_s, "old");
        auto *document = static_cast<FixtureDoc *>(app->OpenDocumentFile(path));
        QVERIFY(document);
        document->text = "new";
        document->SetModifiedFlag();
        // Brings the states up to date before they are read, since the document was changed
        // directly and not through a command.
        frame->UpdateCommands();
        QVERIFY(frame->CommandAction(IdFileSave)->isEnabled());
        QVERIFY(frame->ExecuteCommand(IdFileSave));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("new"));
        QVERIFY(!document->IsModified());

        document->SetModifiedFlag();
        answer = QMessageBox::Cancel;
        // The result says only that the command was handled. It is true also when the user
        // cancels, so the number of documents shows whether anything was closed.
        QVERIFY(frame->ExecuteCommand(IdFileClose));
        QCOMPARE(app->DocManager().Documents().size(), size_t(1));
        answer = QMessageBox::No;
        QVERIFY(frame->ExecuteCommand(IdFileClose));
        QVERIFY(app->DocManager().Documents().empty());
    }

    void exitAsksForModifiedDocuments()
    {
        FixtureView *view = NewView(IdrLoco, u"loco"_s);
        view->GetDocument()->SetModifiedFlag();
        answer = QMessageBox::Cancel;
        QVERIFY(app->OnCommand(IdAppExit));
        QVERIFY(frame->isVisible());
        QCOMPARE(messages.size(), 1);
        answer = QMessageBox::No;
        // The flag set above still holds after Cancel, so leaving a second time asks again, and No
        // lets the window close without saving.
        QVERIFY(app->OnCommand(IdAppExit));
        QVERIFY(!frame->isVisible());
        QVERIFY(app->DocManager().Documents().empty());
    }

    void recentFilesInTheFileMenu()
    {
        const QString first = WriteFile(u"a.lok"_s, "a");
        const QString second = WriteFile(u"b.gpl"_s, "b");
        QVERIFY(app->OpenDocumentFile(first));
        QVERIFY(app->OpenDocumentFile(second));
        QMenu *file = Popup(frame->menuBar(), u"&Datei"_s);
        emit file->aboutToShow();
        // The file opened last comes first: b.gpl gets number 1 and a.lok number 2.
        QCOMPARE(frame->CommandAction(IdFileMruFirst)->text(), u"&1 "_s + QDir::toNativeSeparators(second));
        QCOMPARE(frame->CommandAction(IdFileMruFirst + 1)->text(),
                 u"&2 "_s + QDir::toNativeSeparators(first));
        QVERIFY(frame->CommandAction(IdFileMruFirst + 1)->isVisible());
        QVERIFY(!frame->CommandAction(IdFileMruFirst + 2)->isVisible());
        const QList<int> ids = CommandIds(file);
        // Unused slots are hidden and therefore not listed, so the exit command follows directly
        // after the two files.
        QCOMPARE(ids.mid(ids.indexOf(IdFileMruFirst), 3),
                 (QList<int>{IdFileMruFirst, IdFileMruFirst + 1, IdAppExit}));
    }

    void logWindowToggleKeepsRecording()
    {
        CLogBar *log = app->LogBar();
        QCOMPARE(frame->dockWidgetArea(log), Qt::BottomDockWidgetArea);
        QCOMPARE(log->windowTitle(), u"Protokolle"_s);
        QVERIFY(log->isVisible());
        frame->UpdateCommands();
        QVERIFY(frame->CommandAction(IdViewLog)->isChecked());
        // The start-up attempt is in the system list, once its turn is over.
        QTRY_COMPARE(NewestRow(log, CLogBar::System),
                     u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. Protokoll: SRCP 0.7.3."_s.arg(
                         ports.Base()));

        frame->CommandAction(IdViewLog)->trigger();
        QVERIFY(!log->isVisible());
        QVERIFY(!frame->CommandAction(IdViewLog)->isChecked());

        // The window is hidden at this point, and the line still has to reach the feedback list.
        ports.Accept(2)->write("INFO 0 GA M 1 0 1\n");
        QTRY_COMPARE(NewestRow(log, CLogBar::Feedback), u"INFO 0 GA M 1 0 1"_s);
        WriteServerSettings(u"127.0.0.1"_s, 1);
        // The new address is only in the stored settings so far. It has to be loaded before
        // Reconnect, which would otherwise use the old one.
        app->LoadSettings();
        app->Reconnect();
        QTRY_COMPARE(
            NewestRow(log, CLogBar::System),
            u"Vielleicht ist die Server-Adresse oder die Portnummer falsch, oder der Server wurde noch nicht "
            u"gestartet (Server = 127.0.0.1, Port = 1)."_s);

        QVERIFY(frame->ExecuteCommand(IdViewLog));
        QVERIFY(log->isVisible());
        QVERIFY(frame->CommandAction(IdViewLog)->isChecked());
    }

    void statusBarAndIndicator()
    {
        QCOMPARE(frame->CommandAction(IdFileNew)->statusTip(), u"Erstellt ein neues Dokument"_s);
        QCOMPARE(frame->CommandAction(IdFileNew)->toolTip(), u"Neu"_s);
        frame->SetIndicatorText(u"12:7"_s);
        QCOMPARE(frame->IndicatorText(), u"12:7"_s);
        const auto labels = frame->statusBar()->findChildren<QLabel *>();
        // The indicator is found among the labels by the text just set, which occurs there only
        // once the frame has passed it on.
        const auto indicator = std::find_if(labels.begin(), labels.end(),
                                            [](QLabel *label) { return label->text() == u"12:7"_s; });
        QVERIFY(indicator != labels.end());
        // The width has to suit the long text even while "12:7" is shown, so the field need not
        // grow with larger coordinates.
        QVERIFY((*indicator)->width() >= (*indicator)->fontMetrics().horizontalAdvance(u"8888,8888"_s));

        QVERIFY(frame->statusBar()->isVisible());
        QVERIFY(frame->ExecuteCommand(IdViewStatusBar));
        QVERIFY(!frame->statusBar()->isVisible());
        QVERIFY(!frame->CommandAction(IdViewStatusBar)->isChecked());
        QVERIFY(frame->ExecuteCommand(IdViewStatusBar));
        QVERIFY(frame->statusBar()->isVisible());
    }

    // Hides one toolbar and the log, leaves through the exit command and starts a second
    // application on the same settings. The other toolbar must still be visible, so the state is
    // kept for each bar.
    void layoutIsRestored()
    {
        QVERIFY(frame->ExecuteCommand(IdViewTrackToolbar));
        QVERIFY(frame->ExecuteCommand(IdViewLog));
        QVERIFY(app->OnCommand(IdAppExit));
        // The first application is destroyed before the second is built; a plain assignment would
        // construct the new one while the old one still lives.
        app.reset();
        app = std::make_unique<FixtureApp>();
        QVERIFY(app->InitInstance({}));
        frame = app->MainFrame();
        QVERIFY(!app->LogBar()->isVisible());
        frame->UpdateCommands();
        QVERIFY(!frame->CommandAction(IdViewTrackToolbar)->isChecked());
        QVERIFY(frame->CommandAction(IdViewToolbar)->isChecked());
    }

    void dispatchDrainsTheQueueAndDeliversPerDocument()
    {
        auto *loco = static_cast<FixtureDoc *>(NewView(IdrLoco, u"loco"_s)->GetDocument());
        auto *plan1 = static_cast<FixtureDoc *>(NewView(IdrTrackPlan, u"plan1"_s)->GetDocument());
        auto *plan2 = static_cast<FixtureDoc *>(NewView(IdrTrackPlan, u"plan2"_s)->GetDocument());
        plan1->SetTitle(u"plan1"_s);
        plan2->SetTitle(u"plan2"_s);
        loco->SetTitle(u"loco"_s);
        // A second window on a plan: still one delivery per report.
        QVERIFY(app->DocManager().CreateFrame(plan1));

        // Nothing is delivered while the socket announces its lines.
        qsizetype deliveredWhileAnnounced = 0;
        // A direct connection runs inside the emission, so a delivery made while the socket is
        // being read would be counted here. The sum has to stay 0.
        connect(
            &app->Connection(), &CSrcpConnection::LineQueued, this,
            [&] { deliveredWhileAnnounced += Deliveries().size(); }, Qt::DirectConnection);
        // Runs after the dispatcher's drain of the first notification.
        int notifications = 0;
        bool queueEmptyAtFirst = false;
        connect(
            &app->Connection(), &CSrcpConnection::LineQueued, this,
            [&] {
                if (notifications++ > 0)
                    return;
                QString line;
                // DequeueLine returns false on an empty queue. At the first of the five
                // notifications that means the dispatcher has already taken all the lines.
                queueEmptyAtFirst = !app->Connection().DequeueLine(line);
            },
            Qt::QueuedConnection);

        // Five lines but four reports: the second line starts with a blank and gives none. A
        // carriage return, a tab between words and extra words at the end do not stop the other
        // lines from being understood.
        ports.Accept(1)->write("INFO GA M 65535 1 1\r\n"
                               " INFO POWER OFF\n"
                               "INFO FB S88 7 1\n"
                               "INFO POWER\tON  extra\n"
                               "INFO GL M2 3 1 5 14 1 2 0 1\n");
        QTRY_COMPARE(notifications, 5);
        QVERIFY(queueEmptyAtFirst);
        QCOMPARE(deliveredWhileAnnounced, 0);
        // Four reports for three documents make 12 deliveries; the second window of the first plan
        // adds none.
        QTRY_COMPARE(Deliveries().size(), 12);

        // Each document takes the reports in queue order, once; each report
        // reaches the track plans, in opening order, before the locomotive.
        QHash<QString, QList<qsizetype>> positions;
        // Notes for each document at which places of the common list its deliveries stand, so
        // entry k is the place of its report k.
        for (qsizetype i = 0; i < Deliveries().size(); ++i)
            positions[Deliveries()[i].document].append(i);
        for (int k = 0; k < 4; ++k) {
            QVERIFY(positions[u"plan1"_s].value(k) < positions[u"plan2"_s].value(k));
            QVERIFY(positions[u"plan2"_s].value(k) < positions[u"loco"_s].value(k));
        }
        QCOMPARE(plan1->reports.size(), 4);
        for (int k = 0; k < 4; ++k)
            QCOMPARE(plan1->reports[k].packed, loco->reports[k].packed);
        QCOMPARE(loco->reports.size(), 4);
        QCOMPARE(loco->reports[0].kind, SrcpKind::AccessoryState);
        // 65535 is the largest value of 16 bits; kept in a signed 16-bit number it would come out
        // as -1.
        QCOMPARE(loco->reports[0].AccessoryAddress(), 65535);
        QCOMPARE(loco->reports[1].kind, SrcpKind::FeedbackState);
        QCOMPARE(loco->reports[1].FeedbackAddress(), 7);
        QCOMPARE(loco->reports[2].kind, SrcpKind::PowerState);
        QVERIFY(loco->reports[2].PowerOn());
        QCOMPARE(loco->reports[3].kind, SrcpKind::LocoState);
        QCOMPARE(loco->reports[3].loco.address, 3);
        // This is the last number of the GL line; the 0 before it belongs to the function before.
        QCOMPARE(loco->reports[3].loco.functions[1], uint8_t(1));
    }

    // However long a line, no turn of the event loop takes more than 50 ms
    // of the GUI thread's time while it arrives, is dropped and logged.
    void longLineKeepsTheLoopResponsive()
    {
        CLogBar *log = app->LogBar();
        // With this tab in front, the work of showing the new row counts in the measured time as
        // well.
        log->Tabs()->setCurrentIndex(CLogBar::Feedback);
        NewView(IdrTrackPlan, u"plan"_s);
        // 20 MiB without a line end, then a short valid line whose arrival shows that reading goes
        // on properly after the long one. Writing comes before the first reading of the clock, so
        // preparing the data is not counted.
        ports.Accept(2)->write(QByteArray(20 * 1024 * 1024, 'x') + "\nINFO POWER ON\n");
        qint64 last = ThreadCpuNs();
        qint64 longest = 0;
        QTimer ticker;
        ticker.setInterval(5);
        // A turn that holds the thread lies between two ticks, so its time is contained in one of
        // the differences. Processor time is used because waiting for other programs would
        // otherwise count as well.
        connect(&ticker, &QTimer::timeout, this, [&] {
            const qint64 now = ThreadCpuNs();
            longest = std::max(longest, now - last);
            last = now;
        });
        ticker.start();
        QTRY_COMPARE_WITH_TIMEOUT(NewestRow(log, CLogBar::Feedback), u"INFO POWER ON"_s, 60000);
        // Leaves time for a tick after the last turn, which would otherwise be missing from the
        // maximum.
        QTest::qWait(100);
        ticker.stop();
        QVERIFY2(longest < 50000000, qPrintable(u"%1 ms"_s.arg(double(longest) / 1e6)));
    }

    // A burst that takes many slices reaches every document whole, once, in
    // the order of the lines, while the event loop runs between the slices.
    void reportsKeepTheirOrderAcrossSlices_data()
    {
        QTest::addColumn<int>("plans");
        QTest::addColumn<bool>("loco");
        QTest::newRow("one plan") << 1 << false;
        QTest::newRow("two plans, one in two windows, and a locomotive") << 2 << true;
    }
    void reportsKeepTheirOrderAcrossSlices()
    {
        QFETCH(int, plans);
        QFETCH(bool, loco);
        QStringList titles;
        for (int i = 0; i < plans; ++i)
            titles.append(u"plan%1"_s.arg(i));
        if (loco)
            titles.append(u"loco"_s);
        for (const QString &title : titles) {
            CDocument *document = NewView(title == u"loco"_s ? IdrLoco : IdrTrackPlan, title)->GetDocument();
            document->SetTitle(title);
        }
        // Gives one document a second window, which must not lead to a second delivery of the same
        // report.
        if (plans > 1)
            QVERIFY(app->DocManager().CreateFrame(app->DocManager().Documents().front()));

        constexpr int kLines = 3000;
        int turn = 0;
        QTimer turns;
        connect(&turns, &QTimer::timeout, this, [&] { ++turn; });
        // A timer with interval 0 fires whenever the event loop comes round, so the counter tells
        // the turns apart.
        turns.start(0);
        QSet<int> turnsDelivering;
        OnDelivery() = [&](const Delivery &) {
            turnsDelivering.insert(turn);
            // Makes the burst long enough to need several slices: 3000 reports at 20 microseconds
            // take at least 60 ms with one document, and 180 ms with three.
            Spin(std::chrono::microseconds(20));
        };
        ports.Accept(1)->write(FeedbackLines(kLines));
        QTRY_COMPARE_WITH_TIMEOUT(Deliveries().size(), kLines * titles.size(), 60000);
        // A single entry in the set would mean that all the deliveries fell into one turn and the
        // window was blocked meanwhile.
        QVERIFY2(turnsDelivering.size() > 1, "the burst was handled without a turn of the event loop");

        QHash<QString, QList<int>> addresses;
        for (const Delivery &delivery : Deliveries()) {
            QCOMPARE(delivery.report.kind, SrcpKind::FeedbackState);
            QCOMPARE(delivery.report.FeedbackValue(), delivery.report.FeedbackAddress() % 2);
            addresses[delivery.document].append(delivery.report.FeedbackAddress());
        }
        QList<int> expected(kLines);
        std::iota(expected.begin(), expected.end(), 1);
        // Comparing with 1 to 3000 in order finds lost, doubled and exchanged reports at once,
        // separately for each document.
        for (const QString &title : titles)
            QCOMPARE(addresses.value(title), expected);
    }

    // A command sent while a long burst is being handled is on the wire
    // before the rest of the burst is.
    void commandMidFloodGoesOutBeforeTheBacklog()
    {
        NewView(IdrTrackPlan, u"plan"_s)->GetDocument()->SetTitle(u"plan"_s);
        QTcpSocket *command = ports.Accept(0);
        QByteArray wire;
        // -1 stands for "no command seen yet", so only the first bytes to arrive fix the number of
        // deliveries made by then.
        qsizetype deliveredWhenSent = -1;
        connect(command, &QTcpSocket::readyRead, this, [&] {
            wire += command->readAll();
            if (deliveredWhenSent < 0)
                deliveredWhenSent = Deliveries().size();
        });
        OnDelivery() = [&](const Delivery &) {
            // The first delivery orders the command, but through a queued call: it runs only when
            // the event loop gets a turn, as a click of the user would in the middle of a burst.
            if (Deliveries().size() == 1) {
                QMetaObject::invokeMethod(
                    this, [&] { app->CommandSink().SendLine(u"SET GA M 12 1 1 50"_s); },
                    Qt::QueuedConnection);
            }
            // 2000 reports at 50 microseconds keep the program busy for at least 100 ms, which
            // leaves room for the command to overtake the rest.
            Spin(std::chrono::microseconds(50));
        };
        constexpr int kLines = 2000;
        ports.Accept(1)->write(FeedbackLines(kLines));
        QTRY_COMPARE_WITH_TIMEOUT(Deliveries().size(), kLines, 60000);
        QTRY_COMPARE(wire, QByteArray("SET GA M 12 1 1 50\n"));
        QVERIFY2(deliveredWhenSent < kLines, qPrintable(u"sent after %1 reports"_s.arg(deliveredWhenSent)));
    }

    // The locomotive is closed while the first line is announced, that is, after the line has
    // arrived but before anything is delivered. The plan still gets both reports, and a total of
    // two shows that the closed document got none.
    void documentGoneBeforeDeliveryGetsNothing()
    {
        CDocument *locoDocument = NewView(IdrLoco, u"loco"_s)->GetDocument();
        auto *plan = static_cast<FixtureDoc *>(NewView(IdrTrackPlan, u"plan"_s)->GetDocument());
        bool closed = false;
        connect(
            &app->Connection(), &CSrcpConnection::LineQueued, this,
            [&] {
                // The signal comes once for each line; the flag keeps the second one from closing
                // a document that no longer exists.
                if (!closed)
                    app->DocManager().CloseDocument(locoDocument);
                closed = true;
            },
            Qt::DirectConnection);
        ports.Accept(2)->write("INFO POWER ON\nINFO POWER OFF\n");
        QTRY_COMPARE(plan->reports.size(), 2);
        QCOMPARE(Deliveries().size(), 2);
        QVERIFY(closed);
    }
};

QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"
