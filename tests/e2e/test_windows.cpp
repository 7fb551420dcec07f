// The program's windows as a user meets them: the About box, the window
// manager, the main window's caption, the document windows' icons, and
// arranging windows, on copies of the example plan and locomotive.

#include "ProgramWindows.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/UserSettings.h"

#include "app/CDlgAbout.h"
#include "app/CDlgWindowManager.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"
#include "resources/Icons.h"

#include <QDesktopServices>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QWindow>

using namespace Qt::StringLiterals;

// Runs the program in-process on copies of the example plan and locomotive and checks its windows
// through their public widgets. Before each test and each data row, init prepares settings and
// files, builds a new application and takes its main frame; cleanup closes the documents, destroys
// the application and fails the test if a message box was recorded. In between, the tests look up
// document windows through PlanFrame and LocoFrame, send commands through the frame, and compare
// the captions, geometry and dialog contents that result. The metatype declaration lets a
// ProgramVersion travel through a test data column.
Q_DECLARE_METATYPE(ProgramVersion)

namespace {

// Takes the addresses the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;
    // QDesktopServices calls this by its name as a string, so it has to stay invokable and keep
    // the name that setUrlHandler is given.
    Q_INVOKABLE void Open(const QUrl &url) { opened.append(url); }
};

// The sub-window is the view's direct parent. A null view, or one whose parent is not an MDI
// sub-window, gives null, which lets init use the result as its check that both windows opened.
QMdiSubWindow *FrameOf(QWidget *view)
{
    return view ? qobject_cast<QMdiSubWindow *>(view->parentWidget()) : nullptr;
}

QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// The click goes to the viewport because item views take mouse input there and visualItemRect is
// in viewport coordinates. The row must exist. A click without modifiers replaces the selection,
// one with Control adds or removes the row.
void ClickRow(QListWidget *list, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

} // namespace

class TestWindows : public QObject
{
    Q_OBJECT

    LoopbackPorts ports;
    // Handed to RecordMessageBoxes once, in initTestCase. Later tests therefore clear this list
    // and do not replace it.
    QStringList messages;
    // Has to outlive the application that has files open in it: init replaces it only after
    // cleanup has reset app, and it is declared before app so that it is also destroyed later.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<CQuendrixApp> app;
    // Taken from the new application in each init; not to be used once cleanup has reset app.
    CMainFrame *frame = nullptr;
    QString planPath;
    QString locoPath;

    QMdiSubWindow *PlanFrame() const { return FrameOf(OpenPlanWindow(*app).view); }
    QMdiSubWindow *LocoFrame() const { return FrameOf(ThrottleWindow(*app)); }
    void Activate(QMdiSubWindow *window) { frame->MdiArea()->setActiveSubWindow(window); }
    // Reads the title the native window holds, in which Qt has already turned the "[*]"
    // placeholder into a star or nothing; windowTitle() would still contain the placeholder. There
    // is no window handle before the main window has been created natively.
    QString ShownCaption() const { return frame->windowHandle()->title(); }

private slots:
    void initTestCase()
    {
        // When a check fails here Qt Test runs none of the tests, so init never gets to write
        // settings while the variable is unset.
        QVERIFY(!qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
        RecordMessageBoxes(messages);
    }

    // Copies of the example files; the plan's title is its file's name, the
    // locomotive's its name.
    void init()
    {
        QVERIFY(PrepareFirstStart(ports));
        // Spares waiting for a welcome line the ports never send.
        OpenUserSettings()->setValue(u"Settings/SrcpVersion"_s, u"0.7.3"_s);
        messages.clear();
        dir = std::make_unique<QTemporaryDir>();
        // The tests compare literal titles that follow from these copies: "Anlage" from this file
        // name, but "V 218 Demo" from the content of the locomotive file, whatever its copy is
        // called. Saving in a test changes the copy only.
        planPath = dir->filePath(u"Anlage.gpl"_s);
        locoPath = dir->filePath(u"Lok218.lok"_s);
        QVERIFY(CopyExample(u"demo.gpl"_s, planPath));
        QVERIFY(CopyExample(u"demo.lok"_s, locoPath));

        // Comes after the settings and the copies, since InitInstance starts the program with both
        // in place.
        app = std::make_unique<CQuendrixApp>();
        QVERIFY(app->InitInstance({planPath, locoPath}));
        frame = app->MainFrame();
        QVERIFY(PlanFrame());
        QVERIFY(LocoFrame());
    }

    // The messages are checked last, so that a box raised while the documents close or the
    // application goes down fails the test too, with its text as the reason.
    void cleanup()
    {
        app->DocManager().CloseAllDocuments();
        app.reset();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    }

    void versionLine_data()
    {
        QTest::addColumn<ProgramVersion>("version");
        QTest::addColumn<QString>("line");
        QTest::newRow("2.3.4 build 567") << ProgramVersion{2, 3, 4, 567} << u"Version 2.3.4 (Build 567)"_s;
        // Zeros are printed and not dropped, and 10 stays a number of two digits.
        QTest::newRow("0.10.0 build 0") << ProgramVersion{0, 10, 0, 0} << u"Version 0.10.0 (Build 0)"_s;
    }
    void versionLine()
    {
        QFETCH(ProgramVersion, version);
        QFETCH(QString, line);
        QCOMPARE(CDlgAbout::VersionLine(version), line);
    }

    // The About command opens the box modally with this build's version.
    void aboutShowsThisBuild()
    {
        QAction *about = frame->CommandAction(IdAppAbout);
        QVERIFY(about->isEnabled());
        QString caption;
        QString version;
        bool iconShown = false;
        // The answer has to be set up before the trigger, which returns only after the dialog has
        // been accepted. The lambda just copies what it sees into locals: a failing QVERIFY inside
        // it would leave the lambda alone, before accept(), and the box would stay open.
        AnswerWhenShown<CDlgAbout>([&](CDlgAbout *dialog) {
            caption = dialog->windowTitle();
            // The dialog's controls carry their id as a decimal number for an object name, which
            // is how they are found here and in the link test.
            version = dialog->findChild<QLabel *>(QString::number(CDlgAbout::IdVersion))->text();
            const auto *icon = dialog->findChild<QLabel *>(u"icon"_s);
            iconShown = icon && icon->isVisible() && !icon->pixmap().isNull();
            dialog->accept();
        });
        about->trigger();
        QCOMPARE(caption, u"Info über Quendrix"_s);
        // The build number goes through toInt, so a definition such as "007" is expected as "Build
        // 7".
        QCOMPARE(version, u"Version %1 (Build %2)"_s.arg(QStringLiteral(QUENDRIX_TEST_VERSION))
                              .arg(QStringLiteral(QUENDRIX_TEST_BUILD_NUMBER).toInt()));
        QVERIFY(iconShown);
    }

    void aboutLinksOpenTheirTargets_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QUrl>("target");
        QTest::newRow("protocol page")
            << int(CDlgAbout::IdProtocolLink) << QUrl(QString::fromUtf16(AboutLinks::kProtocolPage));
        QTest::newRow("mailing list")
            << int(CDlgAbout::IdMailingListLink) << QUrl(QString::fromUtf16(AboutLinks::kMailingList));
        QTest::newRow("mail") << int(CDlgAbout::IdMailLink)
                              << QUrl(QString::fromUtf16(AboutLinks::kProjectMail));
        QTest::newRow("web page") << int(CDlgAbout::IdWebLink)
                                  << QUrl(QString::fromUtf16(AboutLinks::kProjectPage));
    }
    void aboutLinksOpenTheirTargets()
    {
        QFETCH(int, control);
        QFETCH(QUrl, target);
        QVERIFY(target.isValid());
        UrlRecorder desktop;
        // The handler applies to one scheme, so it is registered for that of the row's target, and
        // before the click. From then on openUrl calls the recorder and no browser or mail program
        // starts.
        QDesktopServices::setUrlHandler(target.scheme(), &desktop, "Open");
        CDlgAbout dialog(frame);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *link = dialog.findChild<QLabel *>(QString::number(control));
        QVERIFY(link);
        // With this property set the label itself calls QDesktopServices::openUrl; without it a
        // click would only emit linkActivated and the recorder would stay empty.
        QVERIFY(link->openExternalLinks());
        // The text is the whole label: a click on its first letters opens it.
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
        // Removed before the comparison, because a failing QCOMPARE returns at once and the
        // recorder goes out of scope with the function.
        QDesktopServices::unsetUrlHandler(target.scheme());
        QCOMPARE(desktop.opened, QList<QUrl>{target});
    }

    void documentWindowsShowTheirTypesIcon_data()
    {
        QTest::addColumn<bool>("plan");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("otherIcon");
        QTest::newRow("track plan") << true << int(IdiTrackPlan) << int(IdiLoco);
        QTest::newRow("locomotive") << false << int(IdiLoco) << int(IdiTrackPlan);
    }
    void documentWindowsShowTheirTypesIcon()
    {
        QFETCH(bool, plan);
        QFETCH(int, icon);
        QFETCH(int, otherIcon);
        // Icons have no comparison of their own, so both are rendered at 32 pixels and compared as
        // images. The check against the other type's icon matters as well: if neither icon could
        // be loaded, both images would be null and the first comparison alone would pass.
        const QImage shown = (plan ? PlanFrame() : LocoFrame())->windowIcon().pixmap(32).toImage();
        QCOMPARE(shown, ResIcon(icon).pixmap(32).toImage());
        QVERIFY(shown != ResIcon(otherIcon).pixmap(32).toImage());
    }

    void captionFollowsTheCurrentWindow()
    {
        Activate(PlanFrame());
        QCOMPARE(ShownCaption(), u"Quendrix - Anlage"_s);
        Activate(LocoFrame());
        QCOMPARE(ShownCaption(), u"Quendrix - V 218 Demo"_s);
        // The flag changes without any edit. The caption is compared without waiting, so it has to
        // follow the flag within the call.
        ThrottleWindow(*app)->GetDocument()->SetModifiedFlag();
        QCOMPARE(ShownCaption(), u"Quendrix - V 218 Demo*"_s);
        ThrottleWindow(*app)->GetDocument()->SetModifiedFlag(false);
        QCOMPARE(ShownCaption(), u"Quendrix - V 218 Demo"_s);

        Activate(PlanFrame());
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        QCOMPARE(ShownCaption(), u"Quendrix - Anlage:2"_s);
        app->DocManager().CloseAllDocuments();
        // Polled, unlike the comparisons above, so the title may disappear in a later turn of the
        // event loop.
        QTRY_COMPARE(ShownCaption(), u"Quendrix"_s);
    }

    // The caption shows the current window's title as that window shows it,
    // modified mark included, through edits, undo, saving, a second window
    // and a change of the current window.
    void captionAndWindowAgreeOnTheMark_data()
    {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("in the area") << false;
        QTest::newRow("maximized") << true;
    }
    void captionAndWindowAgreeOnTheMark()
    {
        QFETCH(bool, maximized);
        // Tests for the given ending, with the closing bracket added in the maximised case: "*"
        // matches "Quendrix - Anlage*" in the area and "Quendrix - [Anlage*]" when maximised. The
        // bracket is expected for the second window too, as the MDI area by default carries the
        // maximised state over to the window activated next.
        const auto endsMarked = [&](const QString &end) {
            return ShownCaption().endsWith(maximized ? end + u']' : end);
        };
        // Resolves the placeholder as Qt does for display: "Anlage[*]" becomes "Anlage*" when
        // modified and "Anlage" when not.
        const auto shown = [](const QMdiSubWindow *window) {
            return window->windowTitle().replace(u"[*]"_s, window->isWindowModified() ? u"*"_s : QString());
        };
        // Gives false while no window is current, so that the polling goes on and does not
        // dereference null.
        const auto agree = [&] {
            QMdiSubWindow *current = frame->MdiArea()->currentSubWindow();
            if (!current)
                return false;
            // A maximised window's title stands in brackets, as MDI programs show it.
            const QString title = shown(current);
            return ShownCaption() ==
                   u"Quendrix - "_s + (current->isMaximized() ? u'[' + title + u']' : title);
        };
        Activate(PlanFrame());
        if (maximized)
            PlanFrame()->showMaximized();
        // Fetched while the plan has a single window and kept, so later clicks still go to that
        // first window after IdWindowNew has added another.
        PlanWindow w = OpenPlanWindow(*app);
        QVERIFY(w.Choose(IdModeTrackEditor));
        QVERIFY(w.Choose(IdToolStraight));
        w.Click(0, 0);
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        QVERIFY(endsMarked(u"*"_s));
        // Undoing the only edit brings the document back to its saved state, so the mark must go
        // without a save.
        QVERIFY(w.Choose(IdEditUndo));
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        QVERIFY(!endsMarked(u"*"_s));
        w.Click(1, 0);
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        QVERIFY(endsMarked(u":2*"_s));
        Activate(LocoFrame());
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        // The list is in order of creation, which makes its first entry the plan's first window;
        // saving from there concerns the plan and not the locomotive.
        Activate(frame->MdiArea()->subWindowList().constFirst());
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        QVERIFY(frame->ExecuteCommand(IdFileSave));
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        QVERIFY(!endsMarked(u"*"_s));
        w.Click(2, 0);
        // Leaves the maximised state, so the caption loses its brackets and must end in a bare
        // star for both data rows.
        frame->MdiArea()->currentSubWindow()->showNormal();
        QTRY_VERIFY2(agree(), qPrintable(ShownCaption()));
        QVERIFY(ShownCaption().endsWith(u'*'));
    }

    // A plan in two windows and a throttle, arranged in a main window of
    // 1280 by 800: the main window keeps its size (the throttle cannot be
    // made smaller than its form).
    void arrangingKeepsTheMainWindowsSize_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("tile") << int(IdWindowTile);
        QTest::newRow("cascade") << int(IdWindowCascade);
        QTest::newRow("arrange icons") << int(IdWindowArrange);
    }
    void arrangingKeepsTheMainWindowsSize()
    {
        QFETCH(int, command);
        const QSize size(1280, 800);
        frame->resize(size);
        QTRY_COMPARE(frame->size(), size);
        Activate(PlanFrame());
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        // Arranging icons concerns minimised windows, so there has to be one.
        if (command == IdWindowArrange)
            LocoFrame()->showMinimized();
        QVERIFY(frame->ExecuteCommand(command));
        QCOMPARE(frame->size(), size);
        // Nor does it grow once the layout has settled.
        QVERIFY(!QTest::qWaitFor([&] { return frame->size() != size; }, 300));
        if (command == IdWindowTile) {
            const QList<QMdiSubWindow *> windows = frame->MdiArea()->subWindowList();
            for (qsizetype i = 0; i < windows.size(); ++i) {
                for (qsizetype j = i + 1; j < windows.size(); ++j)
                    QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
            }
        }
    }

    // "Nebeneinander" puts every window in view, without overlaps, each row
    // reaching down to the next: a window leaves room below it only where it
    // cannot grow any more.
    void tilingLeavesNoGaps()
    {
        frame->resize(1280, 800);
        QTRY_COMPARE(frame->size(), QSize(1280, 800));
        Activate(PlanFrame());
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        QVERIFY(frame->ExecuteCommand(IdWindowTile));
        const QRect area = frame->MdiArea()->viewport()->rect();
        const QList<QMdiSubWindow *> windows = frame->MdiArea()->subWindowList();
        QCOMPARE(windows.size(), 3);
        // QRect::bottom() is the last row of pixels inside the rectangle, so a window directly
        // below starts at bottom() + 1: one with top 0 and height 400 has bottom 399 and its
        // neighbour top 400. The other two conditions ask that they share at least one column.
        const auto windowBelow = [&](const QRect &window) {
            for (const QMdiSubWindow *other : windows) {
                const QRect g = other->geometry();
                if (g.top() == window.bottom() + 1 && g.left() <= window.right() &&
                    g.right() >= window.left())
                    return true;
            }
            return false;
        };
        for (const QMdiSubWindow *window : windows) {
            const QRect g = window->geometry();
            const QString name = window->windowTitle();
            QVERIFY2(area.contains(g), qPrintable(name));
            for (const QMdiSubWindow *other : windows)
                QVERIFY(other == window || !g.intersects(other->geometry()));
            // A window may end at the lower edge of the area, directly above another window, or
            // anywhere if it has reached its maximum height.
            QVERIFY2(g.bottom() == area.bottom() || windowBelow(g) || g.height() == window->maximumHeight(),
                     qPrintable(name));
        }
    }

    // Chosen from the "&Fenster" menu, the window manager lists the open
    // windows with the current one selected.
    void windowManagerListsTheWindows()
    {
        Activate(PlanFrame());
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        QMenu *windowMenu = nullptr;
        for (QAction *menu : frame->menuBar()->actions()) {
            if (menu->text() == u"&Fenster"_s)
                windowMenu = menu->menu();
        }
        QVERIFY(windowMenu);
        QAction *entry = frame->CommandAction(IdWindowManager);
        // The menu must hold the very action the frame keeps for the command, so triggering it
        // below is the same as choosing the menu entry.
        QVERIFY(windowMenu->actions().contains(entry));
        QCOMPARE(entry->text(), u"Fenster..."_s);
        QVERIFY(entry->isEnabled());

        QStringList listed;
        QStringList selected;
        QStringList buttons;
        AnswerWhenShown<CDlgWindowManager>([&](CDlgWindowManager *dialog) {
            listed = Texts(dialog->List());
            for (QListWidgetItem *item : dialog->List()->selectedItems())
                selected.append(item->text());
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                buttons.append(button->text());
            dialog->accept();
        });
        entry->trigger();
        // The order is that of creation, so the plan's second window stands after the locomotive.
        // Its first window is numbered only because there are two.
        QCOMPARE(listed, (QStringList{u"Anlage:1"_s, u"V 218 Demo"_s, u"Anlage:2"_s}));
        QCOMPARE(selected, QStringList{u"Anlage:2"_s});
        for (const QString &text : {u"Aktivieren"_s, u"Speichern"_s, u"Fenster schließen"_s, u"Minimieren"_s,
                                    u"Überlappend"_s, u"Nebeneinander"_s, u"OK"_s})
            QVERIFY2(buttons.contains(text), qPrintable(text));
    }

    void windowManagerButtonsFollowTheSelection_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("activate");
        QTest::addColumn<bool>("perWindow"); // save, close, minimise
        QTest::newRow("none") << QList<int>{} << false << false;
        QTest::newRow("one") << QList<int>{1} << true << true;
        // Activating needs exactly one selected window; saving, closing and minimising need at
        // least one.
        QTest::newRow("two") << QList<int>{0, 1} << false << true;
    }
    void windowManagerButtonsFollowTheSelection()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, activate);
        QFETCH(bool, perWindow);
        CDlgWindowManager dialog(
            frame->MdiArea(), [](int) {}, frame);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The dialog opens with the current window selected, and a Control click on a selected row
        // would deselect it. Only from an empty selection do the clicks below select exactly the
        // rows wanted.
        dialog.List()->clearSelection();
        for (int row : rows)
            ClickRow(dialog.List(), row, Qt::ControlModifier);
        QCOMPARE(dialog.List()->selectedItems().size(), rows.size());
        QCOMPARE(dialog.Button(CDlgWindowManager::IdActivate)->isEnabled(), activate);
        for (auto id : {CDlgWindowManager::IdSave, CDlgWindowManager::IdClose, CDlgWindowManager::IdMinimize})
            QCOMPARE(dialog.Button(id)->isEnabled(), perWindow);
        for (auto id : {CDlgWindowManager::IdCascade, CDlgWindowManager::IdTile})
            QVERIFY(dialog.Button(id)->isEnabled());
    }

    // The steps build on each other: the windows minimised first are still minimised when the last
    // step activates one of them, and the rows count on the order plan, locomotive, second plan
    // window.
    void windowManagerActsOnTheSelectedWindows()
    {
        Activate(PlanFrame());
        QVERIFY(frame->ExecuteCommand(IdWindowNew));
        QList<int> arranged;
        CDlgWindowManager dialog(
            frame->MdiArea(), [&](int id) { arranged.append(id); }, frame);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *list = dialog.List();
        // A snapshot for the whole test. Its entry 2 must not be used once that window has been
        // closed, which is why the later comparison names only entries 0 and 1.
        const QList<QMdiSubWindow *> windows = dialog.Windows();
        QCOMPARE(windows, frame->MdiArea()->subWindowList());

        // Two windows minimised at once.
        ClickRow(list, 0);
        ClickRow(list, 1, Qt::ControlModifier);
        QTest::mouseClick(dialog.Button(CDlgWindowManager::IdMinimize), Qt::LeftButton);
        QVERIFY(windows[0]->isMinimized());
        QVERIFY(windows[1]->isMinimized());
        QVERIFY(!windows[2]->isMinimized());

        // Arranging goes through the frame's commands.
        QTest::mouseClick(dialog.Button(CDlgWindowManager::IdCascade), Qt::LeftButton);
        QTest::mouseClick(dialog.Button(CDlgWindowManager::IdTile), Qt::LeftButton);
        QCOMPARE(arranged, (QList<int>{IdWindowCascade, IdWindowTile}));

        // The modified locomotive is saved.
        CDocument *loco = ThrottleWindow(*app)->GetDocument();
        loco->SetModifiedFlag();
        const QDateTime before = QFileInfo(locoPath).lastModified();
        // A click without Control replaces the two rows selected before, so the save concerns the
        // locomotive alone.
        ClickRow(list, 1);
        QTest::mouseClick(dialog.Button(CDlgWindowManager::IdSave), Qt::LeftButton);
        QVERIFY(!loco->IsModified());
        // A cleared flag would not prove a write; the later file time does.
        QVERIFY(QFileInfo(locoPath).lastModified() > before);

        // The plan's second window closes; the first loses its number.
        ClickRow(list, 2);
        // Becomes null when the window is deleted, so the deletion can be awaited without touching
        // a stale pointer.
        const QPointer<QMdiSubWindow> closed = windows[2];
        QTest::mouseClick(dialog.Button(CDlgWindowManager::IdClose), Qt::LeftButton);
        QTRY_VERIFY(!closed);
        QCOMPARE(dialog.Windows(), (QList<QMdiSubWindow *>{windows[0], windows[1]}));
        QCOMPARE(Texts(list).value(0), u"Anlage"_s);
        // Closing one of the plan's two windows keeps its document open, so the plan and the
        // locomotive both remain.
        QCOMPARE(app->DocManager().Documents().size(), size_t(2));

        // Activating a minimised window shows it again and ends the dialog.
        ClickRow(list, 0);
        QTest::mouseClick(dialog.Button(CDlgWindowManager::IdActivate), Qt::LeftButton);
        QVERIFY(!windows[0]->isMinimized());
        QCOMPARE(frame->MdiArea()->currentSubWindow(), windows[0]);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }
};

// The moc output is included below because classes with Q_OBJECT are defined in this source file
// and not in a header.
QTEST_MAIN(TestWindows)
#include "test_windows.moc"
