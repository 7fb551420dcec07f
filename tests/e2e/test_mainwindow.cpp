// The program as it starts with the demo's plan and locomotive against the
// layout simulator: every menu of every document type with its popups, the
// three toolbars with their buttons, the overview and log windows and the
// status bar, found by their texts and command ids.
//
// Nothing here may wait for a person: a modal dialog that comes up (the
// options sheet of a first start without a server name, a question, a
// message) is closed at once and fails the test instead of blocking it.

#include "ProgramWindows.h"
#include "settings/CSettingsStore.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Simulator.h"
#include "tests/support/UserSettings.h"

#include "resources/CommandIds.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A popup as "title: ids" with its ids sorted, and its own popups after it
// as "title/subtitle: ids"; the popups are opened first, as a user would,
// so that lists filled on opening (recent files, toolbars) are filled.
void Describe(QMenu *menu, const QString &title, QStringList &lines)
{
    emit menu->aboutToShow();
    QList<int> ids;
    QList<std::pair<QString, QMenu *>> popups;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        if (action->menu())
            popups.append({title + u'/' + action->text(), action->menu()});
        else
            ids.append(action->data().toInt());
    }
    std::sort(ids.begin(), ids.end());
    QStringList numbers;
    for (int id : ids)
        numbers.append(QString::number(id));
    lines.append(title + u": "_s + numbers.join(u' '));
    for (const auto &[name, popup] : popups)
        Describe(popup, name, lines);
}

QStringList DescribeMenuBar(QMenuBar *bar)
{
    QStringList lines;
    for (QAction *action : bar->actions())
        Describe(action->menu(), action->text(), lines);
    return lines;
}

// The ids of a toolbar's buttons, 0 for a separator.
QList<int> ButtonIds(const QToolBar *bar)
{
    QList<int> ids;
    for (QAction *action : bar->actions())
        ids.append(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

template <typename T> T *ByTitle(QWidget *parent, const QString &title)
{
    for (T *widget : parent->findChildren<T *>()) {
        if (widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir settingsDir;
    QTemporaryDir filesDir;
    QStringList messages;
    QStringList modals;
    QTimer watchdog;
    std::unique_ptr<Simulator> simulator;
    std::unique_ptr<CQuendrixApp> app;

    // Closes whatever modal dialog came up and notes it.
    void CloseModals()
    {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modals.append(QString::fromLatin1(modal->metaObject()->className()) + u' ' +
                          modal->windowTitle());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    void Activate(QWidget *view)
    {
        app->MainFrame()->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(view->parentWidget()));
    }

private slots:
    // The settings of this test alone, in a temporary directory: set before
    // anything reads settings, and checked.
    void initTestCase()
    {
        QVERIFY(settingsDir.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsDir.path()));
        QVERIFY(CSettingsStore::UserFileName().startsWith(settingsDir.path()));
        QCOMPARE(OpenUserSettings()->fileName(), CSettingsStore::UserFileName());
        QVERIFY(QFile::exists(SimulatorPath()));
        RecordMessageBoxes(messages);
        connect(&watchdog, &QTimer::timeout, this, &TestMainWindow::CloseModals);
        watchdog.start(50);

        for (const QString &name : {u"demo.gpl"_s, u"demo.lok"_s, u"demo-loco.bmp"_s})
            QVERIFY(CopyExample(name, filesDir.filePath(name)));
    }

    void init()
    {
        OpenUserSettings()->clear();
        messages.clear();
        modals.clear();
        simulator = std::make_unique<Simulator>();
        QVERIFY(simulator->StartOnConsecutivePorts());
        WriteServerSettings(u"127.0.0.1"_s, simulator->CommandPort());
        app = std::make_unique<CQuendrixApp>();
        QVERIFY(app->InitInstance({filesDir.filePath(u"demo.gpl"_s), filesDir.filePath(u"demo.lok"_s)}));
        QTRY_COMPARE(
            Rows(app->LogBar(), CLogBar::System).value(0),
            u"Die Verbindung zum Server 127.0.0.1 und Port %1 wurde aufgebaut. Protokoll: SRCP 0.7.3."_s.arg(
                simulator->CommandPort()));
        QVERIFY(OpenPlanWindow(*app).view);
        QVERIFY(ThrottleWindow(*app));
    }

    void cleanup()
    {
        app->DocManager().CloseAllDocuments();
        app->ExitInstance();
        app.reset();
        simulator.reset();
        QVERIFY2(modals.isEmpty(), qPrintable(modals.join(u'\n')));
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(u'\n')));
    }

    void menusOfEachDocumentType_data()
    {
        QTest::addColumn<int>("document"); // the menu resource of the active document; 101 none
        QTest::addColumn<QStringList>("menus");
        const QString file101 = u"&Datei: 32828 32837 57600 57601 57606 57616 57617 57665"_s;
        const QString help = u"&?: 57664"_s;
        const QStringList view = {u"&Ansicht: 108 111 59393"_s,
                                  u"&Ansicht/&Symbolleisten: 32790 32802 59392"_s};
        const QString window = u"&Fenster: 32776 57648 57649 57650 57651"_s;
        QTest::newRow("no document") << 101 << QStringList{file101, u"&Ansicht: 108 111 59393"_s, help};
        QTest::newRow("track plan")
            << 102
            << QStringList{u"&Datei: 32828 32837 57600 57601 57602 57603 57604 57606 57607 57609 57616 57617 57665"_s,
                           u"&Bearbeiten: 32831 57634 57635 57637 57643 57644"_s,
                           u"&Mode: 32785 32786 32787 32788 32789"_s,
                           u"&Gleise: 32771 32772 32773 32774 32775 32777 32783 32804 32829 32830 32835 32853"_s,
                           u"&Gleise/Spalte einfügen: 32818 32819"_s,
                           u"&Gleise/&Zeile einfügen: 32822 32823"_s,
                           u"Digi&tal: 32814 32825 32826 32827 32832 32833 32834"_s,
                           u"&Ansicht: 108 111 32880 32881 32882 32883 59393"_s, view[1], window, help};
        QTest::newRow("locomotive")
            << 179
            << QStringList{u"&Datei: 32828 32837 57600 57601 57602 57603 57604 57606 57616 57617 57665"_s,
                           u"&Bearbeiten: 57634 57635 57637 57643 57644"_s,
                           u"&Lok: 32839 32840 32841 32842 32843 32844 32845 32846 32847 32848 32849 32850 "
                           u"32851 32852"_s} +
                   view + QStringList{window, help};
    }
    void menusOfEachDocumentType()
    {
        QFETCH(int, document);
        QFETCH(QStringList, menus);
        CMainFrame *frame = app->MainFrame();
        if (document == 102)
            Activate(OpenPlanWindow(*app).view);
        else if (document == 179)
            Activate(ThrottleWindow(*app));
        else
            app->DocManager().CloseAllDocuments();
        QTRY_COMPARE(frame->MenuId(), document);
        QCOMPARE(DescribeMenuBar(frame->menuBar()), menus);
    }

    void toolbarsWithTheirButtons_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("buttons");
        QTest::newRow("Standard") << u"Standard"_s << QList<int>{57600, 57601, 57603, 0, 57635, 57634,
                                                                 57637, 0,     57607, 0, 57664};
        QTest::newRow("Gleise") << u"Gleise"_s << QList<int>{32803, 0,     32775, 32771, 32772, 32773,
                                                             32774, 32853, 32783, 32835, 0,     32804};
        QTest::newRow("Mode") << u"Mode"_s << QList<int>{32789, 32785, 32786, 32788, 32787};
    }
    void toolbarsWithTheirButtons()
    {
        QFETCH(QString, title);
        QFETCH(QList<int>, buttons);
        auto *bar = ByTitle<QToolBar>(app->MainFrame(), title);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QCOMPARE(ButtonIds(bar), buttons);
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator())
                QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
        }
    }

    void docksAndStatusBar()
    {
        CMainFrame *frame = app->MainFrame();
        const QList<std::tuple<QString, Qt::DockWidgetArea, int>> docks{
            {u"Übersicht"_s, Qt::LeftDockWidgetArea, IdViewOverview},
            {u"Protokolle"_s, Qt::BottomDockWidgetArea, IdViewLog}};
        for (const auto &[title, area, command] : docks) {
            auto *dock = ByTitle<QDockWidget>(frame, title);
            QVERIFY2(dock, qPrintable(title));
            QVERIFY(dock->isVisible());
            QCOMPARE(frame->dockWidgetArea(dock), area);
            QVERIFY(frame->CommandAction(command)->isChecked());
        }

        QVERIFY(frame->statusBar()->isVisible());
        // The pointer over a tile of the plan shows its column and row in
        // the indicator pane, which is wide enough for the widest text.
        Activate(OpenPlanWindow(*app).view);
        PlanWindow w = OpenPlanWindow(*app);
        QTest::mouseMove(w.view->viewport(), w.Centre(2, 4));
        QTRY_COMPARE(frame->IndicatorText(), u"3:5"_s);
        const auto labels = frame->statusBar()->findChildren<QLabel *>();
        const auto indicator = std::find_if(labels.begin(), labels.end(),
                                            [](QLabel *label) { return label->text() == u"3:5"_s; });
        QVERIFY(indicator != labels.end());
        QVERIFY((*indicator)->isVisible());
        QVERIFY((*indicator)->width() >= (*indicator)->fontMetrics().horizontalAdvance(u"8888,8888"_s));
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
