/*
 * Runs the whole program on a settings file and checks its toolbars, the customisation dialog, the
 * shortcuts and the saved layout. Each test gets a fresh program from init(), which cleanup()
 * destroys; tests of saving leave through the exit command and start a second program on the same
 * settings. Message boxes are recorded in a shared list and answered with a preset button, and the
 * name dialog is answered by a callback arranged before the click that opens it. Toolbar, action
 * and dialog pointers belong to the running program and have to be fetched again after a restart.
 */
#include "AppFixture.h"
#include "tests/support/UserSettings.h"

#include "app/CDlgCustomize.h"
#include "app/CMainFrame.h"
#include "app/CToolbarManager.h"
#include "app/Handbook.h"
#include "bars/CLogBar.h"
#include "bars/COverviewBar.h"
#include "resources/CommandIds.h"
#include "resources/Menus.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDockWidget>
#include <QInputDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Hidden actions are left out, so a test compares what the user sees. A separator counts as 0: the
// toolbar list with one user toolbar gives IdViewToolbar, IdViewTrackToolbar, IdUserToolbarFirst,
// 0, IdCustomize.
QList<int> Ids(const QList<QAction *> &actions)
{
    QList<int> ids;
    for (const QAction *action : actions) {
        if (action->isVisible())
            ids.append(action->isSeparator() ? 0 : action->data().toInt());
    }
    return ids;
}

// The texts keep their mnemonic marks, so the expected values are written with them, as in
// "&Anpassen...".
QStringList Texts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (action->isVisible() && !action->isSeparator())
            texts.append(action->text());
    }
    return texts;
}

// A missing widget ends the run through qFatal(), because QVERIFY normally returns without a value
// and cannot stand in a function that returns a pointer. Callers may therefore use the result
// unchecked.
template <typename T> T *Child(QWidget *parent, const QString &name)
{
    T *child = parent->findChild<T *>(name);
    if (!child)
        qFatal("no child %s", qPrintable(name));
    return child;
}

// Copied into a QList so that QCOMPARE can set it against the list from Buttons().
QList<int> Defaults(int resourceId)
{
    const std::vector<int> ids = ResToolbar(resourceId);
    return {ids.begin(), ids.end()};
}

// The "&Symbolleisten" popup of the "&Ansicht" menu.
QAction *ToolbarsEntry(QMenuBar *bar)
{
    for (QAction *top : bar->actions()) {
        if (top->text() != u"&Ansicht"_s)
            continue;
        for (QAction *entry : top->menu()->actions()) {
            // The first entry with a submenu is taken, so the toolbar list has to stand before any
            // other submenu of this menu.
            if (entry->menu())
                return entry;
        }
    }
    return nullptr;
}

// Takes the addresses the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;
    // Has to be invokable: QDesktopServices calls its handler by name, through the meta-object.
    Q_INVOKABLE void Open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestToolbars : public QObject
{
    Q_OBJECT

    std::unique_ptr<FixtureApp> app;
    // Belongs to the program in app: it dangles once app is reset, until Start() fetches the new
    // one.
    CMainFrame *frame = nullptr;
    LoopbackPorts ports;
    // Texts of the recorded message boxes in their order. init() empties the list, so comparing it
    // as a whole also shows that no further box came up.
    QStringList messages;
    // The button a recorded box returns. It is read anew for each box, so a test may change it
    // before the step that asks.
    QMessageBox::StandardButton answer = QMessageBox::Yes;

    // Goes through frame on each call and so reaches the current program's manager after a restart
    // too.
    CToolbarManager &Bars() { return frame->Toolbars(); }

    // A new program on the same settings file, as at the next start.
    void Start()
    {
        // make_unique() builds the new program before the assignment would destroy an old one.
        // Callers therefore reset app first, so that two programs do not exist at once.
        app = std::make_unique<FixtureApp>();
        QVERIFY(app->InitInstance({}));
        frame = app->MainFrame();
        QVERIFY(frame);
        // The tests look at visibility, sizes and mouse positions, which mean something only once
        // the window is on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(frame));
    }

    // Exit saves the layout; then the program starts again.
    void Restart()
    {
        QVERIFY(app->OnCommand(IdAppExit));
        app.reset();
        Start();
    }

    // The dialog is not modal, so the command returns while it is open and the manager hands out
    // its pointer. After close() the pointer must not be used again; the tests wait until
    // CustomizeDialog() is null.
    CDlgCustomize *Customize()
    {
        frame->ExecuteCommand(IdCustomize);
        return Bars().CustomizeDialog();
    }

    // Creates a user toolbar through the dialog, the name typed as given.
    void CreateThroughDialog(CDlgCustomize *dialog, const QString &typed, bool thenCancel)
    {
        // The answer is arranged before the click, because the name dialog runs while the click is
        // still being handled.
        AnswerWhenShown<QInputDialog>([typed, thenCancel](QInputDialog *ask) {
            // A refused name makes the program ask again. The cancel for that second dialog has to
            // be ready before accept(), or nothing would end it.
            if (thenCancel)
                AnswerWhenShown<QInputDialog>([](QInputDialog *again) { again->reject(); });
            ask->setTextValue(typed);
            ask->accept();
        });
        QTest::mouseClick(Child<QPushButton>(dialog, u"new"_s), Qt::LeftButton);
    }

    // The default layout, apart from user toolbars that were readable.
    void CheckDefaultLayout(int userToolbars)
    {
        // Only the number of user toolbars varies between the callers; the rest must equal a first
        // start, whatever the settings held.
        QCOMPARE(Bars().UserToolbars().size(), userToolbars);
        for (int resourceId : {IdtStandard, IdtTrack, IdtMode}) {
            QToolBar *bar = Bars().BuiltIn(resourceId);
            QVERIFY(bar->isVisible());
            QCOMPARE(Bars().Buttons(bar), Defaults(resourceId));
        }
        QVERIFY(app->LogBar()->isVisible());
        QVERIFY(app->OverviewBar()->isVisible());
        QVERIFY(frame->statusBar()->isVisible());
        QVERIFY(Bars().UserKeys().isEmpty());
        // This command has no key by default, so an empty list shows that no saved key was taken
        // over.
        QCOMPARE(frame->CommandAction(IdReconnect)->shortcuts(), QList<QKeySequence>{});
    }

private slots:
    void initTestCase()
    {
        // Set up once for the whole run. The lambda captures the test object and not the value, so
        // later changes of the answer take effect.
        RecordMessageBoxes(messages, [this] { return answer; });
    }

    void init()
    {
        // The settings have to be ready before Start(), since the program reads its layout from
        // them while it starts.
        QVERIFY(PrepareFirstStart(ports));
        messages.clear();
        answer = QMessageBox::Yes;
        Start();
    }

    void cleanup()
    {
        // A test may leave a document open, as the one on the toolbar list does; it is closed
        // while the program and its frame still exist.
        app->DocManager().CloseAllDocuments();
        app.reset();
    }

    // Every button of the three toolbars has its tooltip and, hovered, shows
    // its prompt in the status bar.
    void buttonsHaveTooltipsAndPrompts_data()
    {
        QTest::addColumn<int>("toolbar");
        QTest::newRow("Standard") << int(IdtStandard);
        QTest::newRow("Gleise") << int(IdtTrack);
        QTest::newRow("Mode") << int(IdtMode);
    }
    void buttonsHaveTooltipsAndPrompts()
    {
        QFETCH(int, toolbar);
        QToolBar *bar = Bars().BuiltIn(toolbar);
        for (int id : ResToolbar(toolbar)) {
            // 0 marks a gap between buttons and has no prompt to look up.
            if (id == 0)
                continue;
            const QString prompt = ResString(id);
            const QString name = QString::number(id);
            QVERIFY2(prompt.contains(QLatin1Char('\n')), qPrintable(name));
            // One resource string holds both texts: the status bar prompt up to the first line
            // break and the tooltip after it. Section 0 to 0 takes the first part, section 1
            // without an end takes all the rest.
            const QString status = prompt.section(QLatin1Char('\n'), 0, 0);
            const QString tip = prompt.section(QLatin1Char('\n'), 1);
            QVERIFY2(!status.isEmpty() && !tip.isEmpty(), qPrintable(name));
            // widgetForAction() gives null when the action is not on this toolbar, so the check
            // below also proves that the button is there.
            QWidget *button = bar->widgetForAction(frame->CommandAction(id));
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->toolTip(), tip);
            // The event is sent directly, so the test does not depend on where the real pointer
            // is. It takes the same point in the coordinates of the button, the window and the
            // screen.
            QEnterEvent enter(QPointF(2, 2), button->mapTo(frame, QPointF(2, 2)),
                              button->mapToGlobal(QPointF(2, 2)));
            QCoreApplication::sendEvent(button, &enter);
            QCOMPARE(frame->statusBar()->currentMessage(), status);
            // Without this the next button could pass on the message left by this one.
            frame->statusBar()->clearMessage();
        }
    }

    void hoveredMenuItemShowsItsPrompt()
    {
        QMenu *file = frame->menuBar()->actions().constFirst()->menu();
        // popup() returns at once, where exec() would block the test until the menu closed.
        file->popup(frame->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QAction *open = frame->CommandAction(IdFileOpen);
        QTest::mouseMove(file, file->actionGeometry(open).center());
        // The prompt comes by way of the event loop, so the comparison is repeated until it
        // arrives.
        QTRY_COMPARE(frame->statusBar()->currentMessage(), u"Öffnet ein bestehendes Dokument"_s);
        file->close();
    }

    // Show and hide by command; the command is checked while its bar shows.
    void barCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("bar");
        QTest::newRow("Standard Toolbar") << int(IdViewToolbar) << u"StandardToolBar"_s;
        QTest::newRow("Gleise Toolbar") << int(IdViewTrackToolbar) << u"TrackToolBar"_s;
        QTest::newRow("Übersichts-Fenster") << int(IdViewOverview) << u"overview"_s;
        QTest::newRow("Protokoll-Fenster") << int(IdViewLog) << u"log"_s;
        QTest::newRow("Statusleiste") << int(IdViewStatusBar) << u"statusbar"_s;
    }
    void barCommands()
    {
        QFETCH(int, command);
        QFETCH(QString, bar);
        // Toolbars are found by their object name; the two dock windows and the status bar come
        // from their own accessors instead.
        QWidget *widget = frame->findChild<QToolBar *>(bar);
        if (bar == u"overview"_s)
            widget = app->OverviewBar();
        else if (bar == u"log"_s)
            widget = app->LogBar();
        else if (bar == u"statusbar"_s)
            widget = frame->statusBar();
        QVERIFY(widget);
        QAction *action = frame->CommandAction(command);
        // The bars show after a first start, so the first run of the command hides the bar and the
        // second brings it back. The command stays enabled both times, or a hidden bar could not
        // be shown again.
        for (const bool shown : {false, true}) {
            QVERIFY(frame->ExecuteCommand(command));
            QCOMPARE(widget->isVisible(), shown);
            QCOMPARE(action->isChecked(), shown);
            QVERIFY(action->isEnabled());
        }
    }

    // The mode toolbar has no command: the customisation dialog shows and
    // hides it like every other toolbar.
    void dialogShowsAndHidesEveryToolbar()
    {
        CDlgCustomize *dialog = Customize();
        QVERIFY(dialog);
        QVERIFY(!dialog->isModal());
        auto *list = Child<QListWidget>(dialog, u"toolbars"_s);
        // Only the three built-in toolbars exist at this point.
        QCOMPARE(list->count(), 3);
        for (int row = 0; row < list->count(); ++row) {
            // The list and AllToolbars() share one order, so a row number serves for both. User
            // toolbars follow the built-in ones, which makes row 3 the first of them.
            QToolBar *bar = Bars().AllToolbars().at(row);
            QCOMPARE(list->item(row)->text(), bar->windowTitle());
            list->item(row)->setCheckState(Qt::Unchecked);
            QVERIFY(!bar->isVisible());
            list->item(row)->setCheckState(Qt::Checked);
            QVERIFY(bar->isVisible());
        }
        // Hidden by its command this time and not by the dialog: the open dialog has to follow
        // changes made elsewhere. Row 1 is the track toolbar.
        frame->ExecuteCommand(IdViewTrackToolbar);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
    }

    void userToolbarCreatedAndRemoved()
    {
        CDlgCustomize *dialog = Customize();
        dialog->SetPage(CDlgCustomize::ToolbarsPage);
        // The blanks around the name are typed on purpose; the title checked below must come out
        // without them.
        CreateThroughDialog(dialog, u"  Meine Leiste "_s, false);
        QCOMPARE(Bars().UserToolbars().size(), 1);
        QToolBar *bar = Bars().UserToolbars().constFirst();
        QCOMPARE(bar->windowTitle(), u"Meine Leiste"_s);
        QVERIFY(bar->isVisible());

        // A command added from the commands page becomes a button.
        dialog->SetPage(CDlgCustomize::CommandsPage);
        auto *commands = Child<QListWidget>(dialog, u"commands"_s);
        auto *categories = Child<QListWidget>(dialog, u"categories"_s);
        QCOMPARE(categories->currentItem()->text(), u"Datei"_s);
        QCOMPARE(categories->item(1)->text(), u"Bearbeiten"_s);
        commands->setCurrentRow(1);
        QCOMPARE(commands->currentItem()->text(), u"Öffnen"_s);
        // The new toolbar is already chosen as the target, so the button goes there without a
        // further choice.
        QCOMPARE(Child<QComboBox>(dialog, u"targetBar"_s)->currentText(), u"Meine Leiste"_s);
        QTest::mouseClick(Child<QPushButton>(dialog, u"add"_s), Qt::LeftButton);
        QCOMPARE(Bars().Buttons(bar), QList<int>{IdFileOpen});
        QCOMPARE(Child<QListWidget>(dialog, u"buttons"_s)->item(0)->text(), u"Öffnen"_s);

        dialog->close();
        // The dialog disappears only after the event loop has run. The wait is needed because
        // createPopupMenu() gives null as long as the dialog exists.
        QTRY_VERIFY(!Bars().CustomizeDialog());
        // Qt hands the menu over to the caller, hence the unique_ptr.
        std::unique_ptr<QMenu> list(frame->createPopupMenu());
        QVERIFY(list);
        // The first user toolbar takes the first command of its range. The mode toolbar is missing
        // because it has no command.
        QCOMPARE(Ids(list->actions()),
                 (QList<int>{IdViewToolbar, IdViewTrackToolbar, IdUserToolbarFirst, 0, IdCustomize}));
        QCOMPARE(Texts(list.get()), (QStringList{u"Standard-Symbolleiste"_s, u"&Gleise-Symbolleiste"_s,
                                                 u"Meine Leiste"_s, u"&Anpassen..."_s}));
        QVERIFY(frame->CommandAction(IdUserToolbarFirst)->isEnabled());
        QVERIFY(frame->CommandAction(IdUserToolbarFirst)->isChecked());
        // The toolbar is showing, so its command hides it and the check mark goes as well.
        QVERIFY(frame->ExecuteCommand(IdUserToolbarFirst));
        QVERIFY(!bar->isVisible());
        QVERIFY(!frame->CommandAction(IdUserToolbarFirst)->isChecked());

        dialog = Customize();
        dialog->SetPage(CDlgCustomize::ToolbarsPage);
        // Rows 0 to 2 are the built-in toolbars, so row 3 is the one just created.
        Child<QListWidget>(dialog, u"toolbars"_s)->setCurrentRow(3);
        QTest::mouseClick(Child<QPushButton>(dialog, u"delete"_s), Qt::LeftButton);
        // The recorded question was answered with Yes, which is what lets the deletion go ahead.
        QCOMPARE(messages, QStringList{u"Soll die Symbolleiste \"Meine Leiste\" gelöscht werden?"_s});
        QVERIFY(Bars().UserToolbars().isEmpty());
        QVERIFY(!frame->CommandAction(IdUserToolbarFirst)->isEnabled());
        dialog->close();
        QTRY_VERIFY(!Bars().CustomizeDialog());
        list.reset(frame->createPopupMenu());
        QCOMPARE(Ids(list->actions()), (QList<int>{IdViewToolbar, IdViewTrackToolbar, 0, IdCustomize}));
    }

    void namesRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const QString empty = u"Geben Sie bitte einen Namen für die Symbolleiste ein."_s;
        // The placeholder receives the name as typed but without outer blanks: "gleise" keeps its
        // small letter although it collides with "Gleise", and "Weichen " is quoted as "Weichen".
        const QString taken = u"Es gibt schon eine Symbolleiste mit dem Namen \"%1\". Geben Sie bitte einen "
                              u"anderen Namen ein."_s;
        QTest::newRow("empty") << QString() << empty;
        QTest::newRow("blanks") << u"   "_s << empty;
        QTest::newRow("built-in") << u"Standard"_s << taken.arg(u"Standard"_s);
        QTest::newRow("other case") << u"gleise"_s << taken.arg(u"gleise"_s);
        QTest::newRow("user toolbar") << u"Weichen "_s << taken.arg(u"Weichen"_s);
    }
    void namesRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Gives the last row a name to collide with. The other rows are refused on their own
        // account, so one toolbar remains in each case.
        QVERIFY(Bars().CreateUserToolbar(u"Weichen"_s));
        CDlgCustomize *dialog = Customize();
        dialog->SetPage(CDlgCustomize::ToolbarsPage);
        // The refusal brings the name dialog up again, where it is cancelled; exactly one message
        // is therefore expected.
        CreateThroughDialog(dialog, typed, true);
        QCOMPARE(messages, QStringList{message});
        QCOMPARE(Bars().UserToolbars().size(), 1);

        // Renaming is refused alike; the toolbar keeps its name.
        messages.clear();
        QVERIFY(Bars().CreateUserToolbar(u"Signale"_s));
        QVERIFY(!Bars().RenameUserToolbar(Bars().UserToolbars().constLast(), typed));
        // The rename itself only returns false; the reason comes from RefuseName(), which is told
        // which toolbar is being renamed.
        QCOMPARE(Bars().RefuseName(typed, Bars().UserToolbars().constLast()), message);
        QCOMPARE(Bars().UserToolbars().constLast()->windowTitle(), u"Signale"_s);
    }

    // Each user toolbar command is enabled exactly while its toolbar exists.
    void userToolbarCommandsFollowTheToolbars_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("two") << 2;
        QTest::newRow("ten") << 10;
    }
    void userToolbarCommandsFollowTheToolbars()
    {
        QFETCH(int, count);
        for (int i = 0; i < count; ++i)
            QVERIFY(Bars().CreateUserToolbar(Bars().SuggestName()));
        // At the limit one more toolbar is refused with a null pointer, even under a free name.
        if (count == CToolbarManager::kMaxUserToolbars)
            QVERIFY(!Bars().CreateUserToolbar(u"Noch eine"_s));
        // The toolbars were made directly through the manager, so the command states are brought
        // up to date before they are read.
        frame->UpdateCommands();
        for (int id = IdUserToolbarFirst; id <= IdUserToolbarLast; ++id) {
            // With two toolbars the offsets 0 and 1 are below the count and their commands are
            // enabled; offset 2 is not, nor is any later one. New toolbars are visible, so checked
            // goes with enabled here.
            const bool exists = id - IdUserToolbarFirst < count;
            QVERIFY2(frame->CommandAction(id)->isEnabled() == exists, qPrintable(QString::number(id)));
            QVERIFY2(frame->CommandAction(id)->isChecked() == exists, qPrintable(QString::number(id)));
        }
        if (count == 2) {
            // Offset 4 has no toolbar when there are two. Running its command all the same must
            // not bring it to life.
            frame->ExecuteCommand(IdUserToolbarFirst + 4);
            QVERIFY(!frame->CommandAction(IdUserToolbarFirst + 4)->isEnabled());
        }
    }

    void toolbarListDoesNotOpenWhileCustomising()
    {
        app->DocManager().NewDocument(app->DocManager().Templates().front());
        // The new document brings the track plan menu. The entry is looked up only after the
        // change, so that it comes from the menu bar now in use.
        QTRY_COMPARE(frame->MenuId(), int(IdrTrackPlan));
        QAction *toolbars = ToolbarsEntry(frame->menuBar());
        QVERIFY(toolbars);
        QVERIFY(toolbars->isEnabled());

        CDlgCustomize *dialog = Customize();
        QVERIFY(!toolbars->isEnabled());
        // Null tells QMainWindow to show no context menu.
        QVERIFY(!frame->createPopupMenu());
        // Opened past its disabled entry, since popup() does not ask whether the entry is enabled.
        // The menu has to close again by itself.
        toolbars->menu()->popup(frame->mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(!toolbars->menu()->isVisible());

        dialog->close();
        QTRY_VERIFY(toolbars->isEnabled());
        std::unique_ptr<QMenu> list(frame->createPopupMenu());
        QVERIFY(list);
    }

    void helpOpensThePagesSection_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("Befehle") << int(CDlgCustomize::CommandsPage) << u"### Befehle"_s;
        QTest::newRow("Symbolleisten") << int(CDlgCustomize::ToolbarsPage) << u"### Symbolleisten"_s;
        QTest::newRow("Tastatur") << int(CDlgCustomize::KeyboardPage) << u"### Tastatur"_s;
    }
    // Help opens the handbook at the section of the page shown, a section
    // the handbook has.
    void helpOpensThePagesSection()
    {
        QFETCH(int, page);
        QFETCH(QString, heading);
        UrlRecorder desktop;
        // File addresses now go to the recorder, so the test opens no program of the desktop.
        QDesktopServices::setUrlHandler(u"file"_s, &desktop, "Open");
        CDlgCustomize *dialog = Customize();
        dialog->SetPage(CDlgCustomize::Page(page));
        QTest::mouseClick(Child<QPushButton>(dialog, u"help"_s), Qt::LeftButton);
        // Taken back before the checks: a failing check leaves the function, and Qt would keep a
        // handler whose object is gone.
        QDesktopServices::unsetUrlHandler(u"file"_s);
        QCOMPARE(messages, QStringList());
        QCOMPARE(desktop.opened.size(), 1);
        const QUrl url = desktop.opened.constFirst();
        QVERIFY(url.isLocalFile());
        QCOMPARE(QFileInfo(url.toLocalFile()).fileName(), u"README.md"_s);
        QFile handbook(url.toLocalFile());
        QVERIFY(handbook.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(handbook.readAll()).split(u'\n');
        QVERIFY(lines.contains(heading));
        // mid(4) cuts off the three hash signs and the blank, so "### Befehle" leaves "Befehle",
        // from which the anchor is formed.
        QCOMPARE(url.fragment(), HeadingAnchor(heading.mid(4)));
    }

    void keysAssignedAndReset()
    {
        CDlgCustomize *dialog = Customize();
        dialog->SetPage(CDlgCustomize::KeyboardPage);
        auto *commands = Child<QListWidget>(dialog, u"keyCommands"_s);
        const auto row = commands->findItems(u"Verbindung wiederherstellen"_s, Qt::MatchExactly);
        QCOMPARE(row.size(), 1);
        commands->setCurrentItem(row.constFirst());
        auto *edit = Child<QKeySequenceEdit>(dialog, u"newKey"_s);
        // Ctrl+N belongs to "Neu" until it is given away.
        edit->setKeySequence(QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(Child<QLabel>(dialog, u"keyUser"_s)->text(), u"Zurzeit zugewiesen an: Neu"_s);
        QTest::mouseClick(Child<QPushButton>(dialog, u"assign"_s), Qt::LeftButton);
        // A key belongs to one command at a time: assigning it here takes it away from the new
        // document command.
        QCOMPARE(frame->CommandAction(IdReconnect)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_N)});
        QVERIFY(frame->CommandAction(IdFileNew)->shortcuts().isEmpty());
        QCOMPARE(Child<QListWidget>(dialog, u"currentKeys"_s)->count(), 1);

        dialog->close();
        frame->activateWindow();
        // Shortcuts reach only the active window, and closing the dialog does not by itself
        // guarantee that this is the frame.
        QVERIFY(QTest::qWaitForWindowActive(frame));
        QSignalSpy rows(app.get(), &CControlApp::SystemMessage);
        const int asked = app->newAsked;
        QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        // The unchanged counter shows that the old owner did not run; the first system message,
        // the connecting text, shows that the new one did.
        QCOMPARE(app->newAsked, asked);
        QVERIFY(!rows.isEmpty());
        QCOMPARE(rows.constFirst().constFirst().toString(), ResString(IdsConnecting));

        dialog = Customize();
        QTest::mouseClick(Child<QPushButton>(dialog, u"resetKeys"_s), Qt::LeftButton);
        // The reset works both ways: the added key goes, and the key that was given away returns
        // to its default command.
        QVERIFY(frame->CommandAction(IdReconnect)->shortcuts().isEmpty());
        QCOMPARE(frame->CommandAction(IdFileNew)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_N)});
    }

    void firstStartSizes()
    {
        // Dock sizes settle in the event loop after the window is shown, so the comparison is
        // repeated.
        QTRY_COMPARE(app->OverviewBar()->width(), app->OverviewBar()->sizeHint().width());
        QVERIFY(app->OverviewBar()->width() >= 200);
        // At its size hint or wider, the tab bar has room for all its tabs.
        QVERIFY(app->OverviewBar()->Tabs()->tabBar()->width() >=
                app->OverviewBar()->Tabs()->tabBar()->sizeHint().width());
        QTRY_COMPARE(app->LogBar()->height(), CQuendrixApp::kLogHeight);
        QCOMPARE(frame->dockWidgetArea(app->OverviewBar()), Qt::LeftDockWidgetArea);
        QCOMPARE(frame->dockWidgetArea(app->LogBar()), Qt::BottomDockWidgetArea);
    }

    void layoutSurvivesRestart()
    {
        QToolBar *mine = Bars().CreateUserToolbar(u"Meine & Leiste"_s);
        QVERIFY(Bars().InsertButton(mine, IdToolCurve));
        // Position 0 puts this button before the one just appended, so the order to be saved is
        // IdFileNew, IdToolCurve.
        QVERIFY(Bars().InsertButton(mine, IdFileNew, 0));
        QVERIFY(Bars().InsertButton(mine, 0, 1) == false); // a separator is no command
        Bars().RemoveButton(Bars().BuiltIn(IdtStandard), 0);
        QVERIFY(Bars().InsertButton(Bars().BuiltIn(IdtMode), IdOptions, 2));
        QVERIFY(Bars().CreateUserToolbar(u"Leer"_s));
        // Hides the second user toolbar, "Leer". It has to come back hidden, where a new toolbar
        // would be visible.
        QVERIFY(frame->ExecuteCommand(IdUserToolbarFirst + 1));
        QVERIFY(frame->ExecuteCommand(IdViewTrackToolbar));
        QVERIFY(frame->ExecuteCommand(IdViewStatusBar));
        frame->addDockWidget(Qt::RightDockWidgetArea, app->LogBar());
        Bars().SetKeys(IdReconnect, {QKeySequence(Qt::Key_F9)});
        // Taken now as the expected values, because these toolbars are destroyed with the program.
        const QList<int> standard = Bars().Buttons(Bars().BuiltIn(IdtStandard));
        const QList<int> mode = Bars().Buttons(Bars().BuiltIn(IdtMode));

        Restart();
        QCOMPARE(Bars().UserToolbars().size(), 2);
        // The old pointer died with the first program; the toolbar is found again by its place.
        mine = Bars().UserToolbars().constFirst();
        QCOMPARE(mine->windowTitle(), u"Meine & Leiste"_s);
        QCOMPARE(Bars().Buttons(mine), (QList<int>{IdFileNew, IdToolCurve}));
        QVERIFY(mine->isVisible());
        QVERIFY(!Bars().UserToolbars().constLast()->isVisible());
        QCOMPARE(Bars().Buttons(Bars().BuiltIn(IdtStandard)), standard);
        QCOMPARE(Bars().Buttons(Bars().BuiltIn(IdtMode)), mode);
        QVERIFY(!Bars().BuiltIn(IdtTrack)->isVisible());
        QVERIFY(!frame->statusBar()->isVisible());
        QCOMPARE(frame->dockWidgetArea(app->LogBar()), Qt::RightDockWidgetArea);
        QCOMPARE(frame->CommandAction(IdReconnect)->shortcuts(),
                 QList<QKeySequence>{QKeySequence(Qt::Key_F9)});
        frame->UpdateCommands();
        QVERIFY(frame->CommandAction(IdUserToolbarFirst)->isChecked());
        QVERIFY(!frame->CommandAction(IdUserToolbarFirst + 1)->isChecked());
        // Hidden is not missing: the command stays enabled so that the toolbar can be shown again.
        QVERIFY(frame->CommandAction(IdUserToolbarFirst + 1)->isEnabled());
        std::unique_ptr<QMenu> list(frame->createPopupMenu());
        // In a menu a single ampersand marks the mnemonic, so the one in the name has to be
        // doubled there; the window title above keeps it single.
        QVERIFY(Texts(list.get()).contains(u"Meine && Leiste"_s));
        // The menu holds actions of the present frame, so it goes before the restart destroys that
        // frame.
        list.reset();

        // Deleting the first moves the second to the first command.
        Bars().DeleteUserToolbar(mine);
        Restart();
        QCOMPARE(Bars().UserToolbars().size(), 1);
        QCOMPARE(Bars().UserToolbars().constFirst()->windowTitle(), u"Leer"_s);
        // "Leer" now has the first command and is still hidden, so its visibility moved along with
        // it and was not taken from the deleted toolbar.
        QVERIFY(!frame->CommandAction(IdUserToolbarFirst)->isChecked());
        QVERIFY(!frame->CommandAction(IdUserToolbarFirst + 1)->isEnabled());
    }

    void brokenLayoutFallsBack_data()
    {
        QTest::addColumn<QVariantMap>("saved");
        QTest::addColumn<int>("userToolbars"); // still readable
        // Writes the settings keys in the form QSettings uses for an array: a size, and entries
        // counted from 1.
        const auto user = [](const QString &name, const QString &object, const QString &buttons) {
            return QVariantMap{{u"Workspace/UserToolbars/size"_s, 1},
                               {u"Workspace/UserToolbars/1/Name"_s, name},
                               {u"Workspace/UserToolbars/1/Object"_s, object},
                               {u"Workspace/UserToolbars/1/Buttons"_s, buttons}};
        };
        // The lengths are given because the first value begins with a zero byte, which would
        // otherwise end the string. Only the window data is broken here, so the user toolbar made
        // by the test is still read and 1 is expected.
        QTest::newRow("garbage window state")
            << QVariantMap{{u"Workspace/State"_s, QByteArray("\x00\xff\x13garbage", 10)},
                           {u"Workspace/Geometry"_s, QByteArray("\x01\x02", 2)}}
            << 1;
        QTest::newRow("user toolbar without name") << user(QString(), u"UserToolBar59432"_s, u"57600"_s) << 0;
        QTest::newRow("user toolbar named like a built-in")
            << user(u"Mode"_s, u"UserToolBar59432"_s, QString()) << 0;
        QTest::newRow("user toolbar posing as a built-in")
            << user(u"Meine"_s, u"StandardToolBar"_s, QString()) << 0;
        QTest::newRow("user toolbar object out of range")
            << user(u"Meine"_s, u"UserToolBar70000"_s, QString()) << 0;
        QTest::newRow("unknown command on a user toolbar")
            << user(u"Meine"_s, u"UserToolBar59432"_s, u"57600 12345"_s) << 0;
        QTest::newRow("word on a user toolbar")
            << user(u"Meine"_s, u"UserToolBar59432"_s, u"57600 Neu"_s) << 0;
        QVariantMap twice = user(u"Meine"_s, u"UserToolBar59432"_s, QString());
        // insert() replaces the size of 1 with 2 and adds a second entry. "Meine" and "meine"
        // differ only in case and count as the same name.
        twice.insert({{u"Workspace/UserToolbars/size"_s, 2},
                      {u"Workspace/UserToolbars/2/Name"_s, u"meine"_s},
                      {u"Workspace/UserToolbars/2/Object"_s, u"UserToolBar59433"_s}});
        QTest::newRow("user toolbar name twice") << twice << 0;
        QVariantMap eleven;
        eleven.insert(u"Workspace/UserToolbars/size"_s, 11);
        // One more entry than a layout may have. Names and objects are all different, 59431 + i
        // running from 59432 to 59442, so the number alone is the reason to refuse.
        for (int i = 1; i <= 11; ++i) {
            eleven.insert(u"Workspace/UserToolbars/%1/Name"_s.arg(i), u"Leiste %1"_s.arg(i));
            eleven.insert(u"Workspace/UserToolbars/%1/Object"_s.arg(i), u"UserToolBar%1"_s.arg(59431 + i));
        }
        QTest::newRow("eleven user toolbars") << eleven << 0;
        QTest::newRow("negative count") << QVariantMap{{u"Workspace/UserToolbars/size"_s, -3}} << 0;
        // This row and the three after it leave the good user toolbar in the settings, yet 0 is
        // expected: one unreadable button list or key drops the user toolbars as well.
        QTest::newRow("unknown command on a built-in")
            << QVariantMap{{u"Workspace/Buttons/StandardToolBar"_s, u"57600 99999"_s}} << 0;
        QTest::newRow("toolbar list placeholder as a button")
            << QVariantMap{{u"Workspace/Buttons/TrackToolBar"_s, u"32771 32801"_s}} << 0;
        QTest::newRow("key of an unknown command")
            << QVariantMap{{u"Workspace/Keys/4242"_s, u"Ctrl+K"_s}} << 0;
        QTest::newRow("unreadable key") << QVariantMap{{u"Workspace/Keys/32837"_s, u"Strg+Gurke"_s}} << 0;
    }
    void brokenLayoutFallsBack()
    {
        QFETCH(QVariantMap, saved);
        QFETCH(int, userToolbars);
        // A good layout of the last run, with one broken part.
        QVERIFY(Bars().CreateUserToolbar(u"Gut"_s));
        // Hides the log window, so that it shows again after the restart only if the saved window
        // state was dropped too.
        QVERIFY(frame->ExecuteCommand(IdViewLog));
        QVERIFY(app->OnCommand(IdAppExit));
        app.reset();
        {
            // The block ends the life of the settings object before Start(), so the changes are
            // written by the time the program reads them.
            const auto settings = OpenUserSettings();
            // The whole array goes first. Otherwise fields which a row leaves out, such as the
            // buttons, would be filled from the good toolbar saved before.
            if (saved.contains(u"Workspace/UserToolbars/size"_s))
                settings->remove(u"Workspace/UserToolbars"_s);
            for (auto it = saved.cbegin(); it != saved.cend(); ++it)
                settings->setValue(it.key(), it.value());
        }
        Start();
        CheckDefaultLayout(userToolbars);
        // Falling back happens without asking or telling the user.
        QVERIFY(messages.isEmpty());
    }
};

QTEST_MAIN(TestToolbars)
#include "test_toolbars.moc"
