#include "TrackViewFixture.h"

#include "app/CControlApp.h"
#include "app/CMainFrame.h"
#include "app/MessageBox.h"
#include "trackview/TrackCommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

// The shell with the track plan type only; its server refuses.
class TrackApp : public CControlApp
{
protected:
    void RegisterTemplates() override { DocManager().AddDocTemplate(MakeTrackDocTemplate()); }
};

} // namespace

// A track plan window inside the real main frame: its menus, its status
// pane and the demo plan opened as the program opens it.
class TestTrackWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        SetMessageBoxHandler(
            [](const QString &, QMessageBox::Icon, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    }

    void demoPlanInTheMainFrame()
    {
        const auto settings = CControlApp::OpenSettings();
        settings->setValue(QStringLiteral("Settings/ServerName"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("Settings/PortNumber"), 1);
        TrackApp app;
        RecordingSink sink;
        app.SetCommandSink(&sink);
        const QString demo =
            qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpl");
        QVERIFY(app.InitInstance({demo}));
        CMainFrame &frame = *app.MainFrame();
        frame.resize(1000, 700);
        const auto closeAll = qScopeGuard([&app] { app.DocManager().CloseAllDocuments(); });
        CDocument *doc = app.DocManager().ActiveDocument();
        QVERIFY(doc);
        QCOMPARE(doc->GetTitle(), QStringLiteral("demo"));
        for (int contact = 1; contact <= 6; ++contact)
            QVERIFY(sink.lines.contains(QStringLiteral("GET FB PS %1").arg(contact)));

        auto *view = dynamic_cast<CTrackView *>(app.DocManager().ActiveView());
        QVERIFY(view);
        QTRY_COMPARE(frame.menuBar()->actions().size(), 8);
        const auto menus = [&frame] { return frame.menuBar()->actions(); };
        QTRY_VERIFY(!menus()[3]->isEnabled() && !menus()[4]->isEnabled());
        QCOMPARE(frame.IndicatorText(), QStringLiteral("0,0"));

        QVERIFY(frame.ExecuteCommand(IdModeTrackEditor));
        QTRY_VERIFY(menus()[3]->isEnabled() && !menus()[4]->isEnabled());
        QVERIFY(frame.ExecuteCommand(IdModeDigitalEditor));
        QTRY_VERIFY(!menus()[3]->isEnabled() && menus()[4]->isEnabled());

        QTest::mouseMove(view->viewport(), QPoint(2 * 32 + 5, 1 * 32 + 5));
        QTRY_COMPARE(frame.IndicatorText(), QStringLiteral("3:2"));

        // The window is fitted to the plan and cannot grow beyond it.
        auto *child = qobject_cast<QMdiSubWindow *>(view->parentWidget());
        QVERIFY(child);
        QTRY_VERIFY(child->maximumWidth() < 1000);
        child->resize(3000, 3000);
        QVERIFY(view->width() <= 14 * 32 && view->height() <= 8 * 32);
    }
};

QTEST_MAIN(TestTrackWindow)
#include "test_trackwindow.moc"
