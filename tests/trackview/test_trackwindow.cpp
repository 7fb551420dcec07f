/*
 * Exercises track plan windows through commands, key presses, mouse moves and dialogs, and then
 * reads back sizes, menu states, zoom, printed files and recorded server lines. It uses two
 * setups: PlanWindow builds a document, frame and view directly in a bare MDI area, while
 * DemoWindow starts the whole application on a plan file with a recorder in place of the command
 * sink. Test path mode and the automatic message box answer are installed once, before the first
 * test. Replies to modal dialogs are queued before the command or key that opens them, because
 * that call does not return until the dialog closes. Changes that settle through the event loop
 * are polled with the QTRY macros, and exact values are compared afterwards.
 */
#include "TrackViewFixture.h"
#include "tests/support/UserSettings.h"

#include "app/CControlApp.h"
#include "app/CMainFrame.h"
#include "dialogs/CDlgPlanSize.h"
#include "docview/CChildFrame.h"
#include "docview/CDocManager.h"
#include "resources/CommandIds.h"
#include "widgets/MessageBox.h"
#include "trackview/CPlanPrinter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

namespace {

// The shell with the track plan type only; its server refuses.
class TrackApp : public CControlApp
{
protected:
    void RegisterTemplates() override { DocManager().AddDocTemplate(MakeTrackDocTemplate()); }
};

// The ways PlanWindow::Grow can enlarge a plan. The data table of growingPlanStaysReachable
// carries one of these per row.
enum class Growth
{
    InsertColumn,
    InsertRow,
    SizeDialog,
    OptimizeWithBorder,
};

// A plan of the given size in a window the document manager made inside an
// MDI area, as the program shows it.
struct PlanWindow
{
    // Declaration order matters: members are destroyed in reverse, so the manager goes before the
    // context and the area whose addresses it was given.
    QMdiArea area;
    RecordingContext context;
    CDocManager manager;
    // These three are plain pointers into what the manager and its template created; nothing here
    // deletes them. They are not to be used once the documents are closed.
    CTrackDoc *doc = nullptr;
    CChildFrame *frame = nullptr;
    CTrackView *view = nullptr;

    // The plan gets its size before the frame is created, so the view starts out on a plan of the
    // final dimensions. If no frame is made, or its view is of another type, view stays null; a
    // test has to check it before going on.
    PlanWindow(QSize plan, QSize areaSize)
    {
        area.resize(areaSize);
        area.show();
        manager.SetMdiArea(&area);
        manager.SetContext(&context);
        CDocTemplate *docTemplate = manager.AddDocTemplate(MakeTrackDocTemplate());
        doc = static_cast<CTrackDoc *>(docTemplate->AddDocument(docTemplate->CreateDocument()));
        doc->Plan().NewPlan(plan.width(), plan.height());
        frame = manager.CreateFrame(doc);
        view = frame ? dynamic_cast<CTrackView *>(frame->View()) : nullptr;
    }
    ~PlanWindow() { manager.CloseAllDocuments(); }

    CTrackPlan &Plan() const { return doc->Plan(); }
    // Valid at 100 percent zoom only, since the tile size is not scaled here. Tiles are square, so
    // the one width serves both directions.
    QSize PlanPixels() const { return QSize(Plan().Columns(), Plan().Rows()) * CTrackPlan::TileWidth; }
    // Whether the last cell lies wholly inside the viewport once both bars
    // are scrolled to their ends.
    bool LastCellReachable() const
    {
        // Although const, this moves both scroll bars and leaves them at their ends. With exact
        // ranges the last cell starts one tile before the right edge of the viewport and just
        // fits; a maximum one pixel short would push its edge outside and give false.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        const QPoint offset(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        const QRect last(QPoint(Plan().Columns() - 1, Plan().Rows() - 1) * CTrackPlan::TileWidth - offset,
                         QSize(CTrackPlan::TileWidth, CTrackPlan::TileWidth));
        return view->viewport()->rect().contains(last);
    }

    // Applies one kind of growth through the view's own commands. Only SizeDialog reads
    // dialogSize; the other cases derive the new size from the present plan.
    void Grow(Growth growth, QSize dialogSize)
    {
        view->OnCommand(IdModeTrackEditor);
        switch (growth) {
        case Growth::InsertColumn:
            view->OnCommand(IdInsertColumnRight);
            break;
        case Growth::InsertRow:
            view->OnCommand(IdInsertRowBelow);
            break;
        case Growth::SizeDialog:
            // The reply has to be in place before OnCommand below, which opens the dialog it fills
            // in.
            Answer<CDlgPlanSize>([dialogSize](CDlgPlanSize *dialog) {
                dialog->ColumnsEdit()->setText(QString::number(dialogSize.width()));
                dialog->RowsEdit()->setText(QString::number(dialogSize.height()));
                dialog->accept();
            });
            view->OnCommand(IdPlanSize);
            break;
        // Elements in both extreme corners make the used area equal to the whole plan, so
        // optimizing can trim nothing and the border adds one cell on each side: 4 by 3 becomes 6
        // by 5, and 20 by 14 becomes 22 by 16.
        case Growth::OptimizeWithBorder:
            // Track in two opposite corners: the border comes on top.
            Plan().Place(0, 0, CreateTrackElement(KindStraight));
            Plan().Place(Plan().Columns() - 1, Plan().Rows() - 1, CreateTrackElement(KindStraight));
            Answer<CDlgPlanSize>([](CDlgPlanSize *dialog) {
                dialog->BorderCheck()->setChecked(true);
                dialog->OptimizeButton()->click();
            });
            view->OnCommand(IdPlanSize);
            break;
        }
    }
};

// The program started on the demo plan; commands go to a recorder.
struct DemoWindow
{
    TrackApp app;
    RecordingSink sink;
    CMainFrame *frame = nullptr;
    CDocument *doc = nullptr;
    CTrackView *view = nullptr;

    // Needs QUENDRIX_SOURCE_DIR in the environment. If it is unset the variable reads as empty and
    // the path starts at /examples.
    static QString DemoPath()
    {
        return qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpl");
    }

    // False when the program did not start.
    bool Start(const QString &path = DemoPath())
    {
        // Written before InitInstance so that the application starts with these values: port 1 on
        // the local machine, rather than a server somebody may be running.
        const auto settings = OpenUserSettings();
        settings->setValue(QStringLiteral("Settings/ServerName"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("Settings/PortNumber"), 1);
        // The sink must be set before InitInstance, because demoPlanInTheMainFrame expects the
        // queries sent while the plan opens to be in it.
        app.SetCommandSink(&sink);
        if (!app.InitInstance({path}))
            return false;
        frame = app.MainFrame();
        // A fixed size makes the window tests repeatable; demoPlanInTheMainFrame relies on the
        // width of 1000 as its upper bound.
        frame->resize(1000, 700);
        doc = app.DocManager().ActiveDocument();
        // A view of another type gives null here, so Start reports failure for it just as for a
        // missing document.
        view = dynamic_cast<CTrackView *>(app.DocManager().ActiveView());
        return doc && view;
    }
    ~DemoWindow() { app.DocManager().CloseAllDocuments(); }
};

} // namespace

// Lets Growth travel through the QVariant based test table, which addColumn and QFETCH need. The
// macro specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Growth)

// A track plan window inside the real main frame: its menus, its status
// pane and the demo plan opened as the program opens it.
class TestTrackWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // From here on QStandardPaths returns test locations, which keeps the tests off the user's
        // own files there.
        QStandardPaths::setTestModeEnabled(true);
        // Answers message boxes at once with Ok, as nobody is there to close one and a waiting box
        // would stall the run.
        SetMessageBoxHandler(
            [](const QString &, QMessageBox::Icon, QMessageBox::StandardButtons) { return QMessageBox::Ok; });
    }

    void demoPlanInTheMainFrame()
    {
        DemoWindow w;
        QVERIFY(w.Start());
        CMainFrame &frame = *w.frame;
        QCOMPARE(w.doc->GetTitle(), QStringLiteral("demo"));
        // Opening the plan asks for the state of each feedback contact from 1 to 6, so these lines
        // are already recorded when Start returns.
        for (int contact = 1; contact <= 6; ++contact)
            QVERIFY(w.sink.lines.contains(QStringLiteral("GET FB PS %1").arg(contact)));

        CTrackView *view = w.view;
        QTRY_COMPARE(frame.menuBar()->actions().size(), 8);
        // Reads the action list afresh on each poll, so a menu bar rebuilt in the meantime is not
        // judged by old pointers.
        const auto menus = [&frame] { return frame.menuBar()->actions(); };
        // Menus 3 and 4 belong to the two editor modes: neither is enabled at the start, and each
        // mode entered below enables its own and disables the other.
        QTRY_VERIFY(!menus()[3]->isEnabled() && !menus()[4]->isEnabled());
        QCOMPARE(frame.IndicatorText(), QStringLiteral("0,0"));

        QVERIFY(frame.ExecuteCommand(IdModeTrackEditor));
        QTRY_VERIFY(menus()[3]->isEnabled() && !menus()[4]->isEnabled());
        QVERIFY(frame.ExecuteCommand(IdModeDigitalEditor));
        QTRY_VERIFY(!menus()[3]->isEnabled() && menus()[4]->isEnabled());

        // The point is (69, 37). At 32 pixels a cell that is column index 2 and row index 1, and
        // the pane counts from one: "3:2".
        QTest::mouseMove(view->viewport(), QPoint(2 * 32 + 5, 1 * 32 + 5));
        QTRY_COMPARE(frame.IndicatorText(), QStringLiteral("3:2"));

        // The window is fitted to the plan and cannot grow beyond it.
        auto *child = qobject_cast<QMdiSubWindow *>(view->parentWidget());
        QVERIFY(child);
        // The size limit is awaited before the resize, because resize() clips to the maximum in
        // force at that moment; without a limit the 3000 pixels would be taken as they are.
        QTRY_VERIFY(child->maximumWidth() < 1000);
        child->resize(3000, 3000);
        // 14 columns and 8 rows of 32 pixels allow at most 448 by 256.
        QVERIFY(view->width() <= 14 * 32 && view->height() <= 8 * 32);
    }

    // After a plan grows its window shows as much of it as the MDI area has
    // room for right of and below the window, scroll bars only where the
    // plan does not fit, ranges that reach the last row and column, and the
    // window can be enlarged until the whole plan shows.
    void growingPlanStaysReachable_data()
    {
        QTest::addColumn<Growth>("growth");
        QTest::addColumn<QSize>("plan");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QPoint>("at");   // where the window sits in the area
        QTest::addColumn<QSize>("grown"); // also the size entered in the size dialog
        QTest::addColumn<bool>("horizontalBar");
        QTest::addColumn<bool>("verticalBar");
        // At 32 pixels a cell, the largest plan grown at the corner of this area, 14 by 9, needs
        // 448 by 288 and fits, so those rows expect no scroll bars.
        const QSize roomy(900, 700);
        const QSize small(500, 400);
        const QPoint corner(0, 0);
        QTest::newRow("insert column")
            << Growth::InsertColumn << QSize(10, 6) << roomy << corner << QSize(11, 6) << false << false;
        QTest::newRow("insert row") << Growth::InsertRow << QSize(10, 6) << roomy << corner << QSize(10, 7)
                                    << false << false;
        QTest::newRow("size dialog") << Growth::SizeDialog << QSize(10, 6) << roomy << corner << QSize(14, 9)
                                     << false << false;
        QTest::newRow("optimize with border")
            << Growth::OptimizeWithBorder << QSize(4, 3) << roomy << corner << QSize(6, 5) << false << false;
        // 21 columns need 672 pixels and the area has 500, while 4 rows need only 128 of its 400:
        // a horizontal bar alone.
        QTest::newRow("insert column, wider than the area")
            << Growth::InsertColumn << QSize(20, 4) << small << corner << QSize(21, 4) << true << false;
        // 15 rows need 480 of 400 pixels. The vertical bar takes width from the viewport, yet no
        // horizontal bar may follow from that, so the window has to widen by the bar.
        QTest::newRow("insert row, taller than the area")
            << Growth::InsertRow << QSize(4, 14) << small << corner << QSize(4, 15) << false << true;
        QTest::newRow("size dialog, larger than the area")
            << Growth::SizeDialog << QSize(10, 6) << small << corner << QSize(30, 20) << true << true;
        QTest::newRow("optimize with border, larger than the area")
            << Growth::OptimizeWithBorder << QSize(20, 14) << small << corner << QSize(22, 16) << true
            << true;
        // The plan alone would fit the area, but the window starts at 300, and 300 + 640 passes
        // 900, so a horizontal bar is expected. Downwards 250 + 256 stays well below 700.
        QTest::newRow("size dialog, window moved right and down")
            << Growth::SizeDialog << QSize(10, 6) << roomy << QPoint(300, 250) << QSize(20, 8) << true
            << false;
    }
    void growingPlanStaysReachable()
    {
        QFETCH(Growth, growth);
        QFETCH(QSize, plan);
        QFETCH(QSize, area);
        QFETCH(QPoint, at);
        QFETCH(QSize, grown);
        QFETCH(bool, horizontalBar);
        QFETCH(bool, verticalBar);
        PlanWindow w(plan, area);
        QVERIFY(w.view);
        // Visibility and viewport sizes mean something only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w.frame));
        // Moved before growing, because the room right of and below this position decides how far
        // the window may grow.
        w.frame->move(at);

        w.Grow(growth, grown);
        QCOMPARE(QSize(w.Plan().Columns(), w.Plan().Rows()), grown);
        QScrollBar *hbar = w.view->horizontalScrollBar();
        QScrollBar *vbar = w.view->verticalScrollBar();
        // The bars are polled until they settle; the plain comparisons below depend on that final
        // layout.
        QTRY_COMPARE(hbar->isVisible(), horizontalBar);
        QTRY_COMPARE(vbar->isVisible(), verticalBar);
        // Growth must go right and down only. A window shifted to gain room would pass the size
        // checks but fail here.
        QCOMPARE(w.frame->pos(), at);
        QVERIFY(w.area.viewport()->rect().contains(w.frame->geometry()));
        const QSize pixels = w.PlanPixels();
        const QSize page = w.view->viewport()->size();
        // Without a bar the whole extent shows; with one, scrolling reaches
        // the end and no further.
        QCOMPARE(hbar->maximum(), qMax(0, pixels.width() - page.width()));
        // For example, 672 pixels of plan in a page of 490 give a maximum of 182. The lower bound
        // of 0 covers a page at least as large as the plan.
        QCOMPARE(vbar->maximum(), qMax(0, pixels.height() - page.height()));
        if (!horizontalBar)
            QCOMPARE(page.width(), pixels.width());
        if (!verticalBar)
            QCOMPARE(page.height(), pixels.height());
        // Leaves both bars scrolled to their ends, so it comes after the range checks.
        QVERIFY(w.LastCellReachable());

        // Enlarged as far as it goes, the window shows the whole plan.
        w.frame->resize(4000, 4000);
        // The size asked for is clipped to the window's maximum. Comparing for equality shows both
        // that the whole plan fits and that no empty margin is left around it.
        QTRY_COMPARE(w.view->viewport()->size(), pixels);
        QTRY_VERIFY(!hbar->isVisible() && !vbar->isVisible());
        QCOMPARE(hbar->maximum(), 0);
        QCOMPARE(vbar->maximum(), 0);
    }

    // The key W opens "Weiche schalten" in every mode; the number typed
    // switches that turnout of the demo plan.
    void keyWSwitchesByNumber()
    {
        DemoWindow w;
        QVERIFY(w.Start());
        QVERIFY(QTest::qWaitForWindowActive(w.frame));
        CTrackView *view = w.view;
        const auto &accessories = view->Plan().Accessories();
        // Takes the first turnout with a decoder number; -1 stands for none, and such a turnout
        // could not be addressed by typing.
        const auto turnout = std::find_if(accessories.begin(), accessories.end(), [](const CTrackElement *e) {
            return e->GetKind() == KindTurnout && e->DecoderNumber(0) != -1;
        });
        QVERIFY(turnout != accessories.end());
        const int number = (*turnout)->DecoderNumber(0);
        // Drops the queries sent at the start, so that the count of one below covers the key press
        // alone.
        w.sink.lines.clear();

        QTRY_VERIFY(w.frame->CommandAction(IdSwitchTurnout)->isEnabled());
        QString title;
        // The timer fires inside the dialog's own event loop, while the key click below is still
        // waiting. That is also why title may be captured by reference. If no dialog is up,
        // QVERIFY leaves just this lambda, title stays empty and the comparison after the key
        // click fails as well.
        QTimer::singleShot(0, [number, &title] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            // The field is found by its object name, which is the control number as text.
            auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("1066"));
            field->setText(QString::number(number));
            QTest::keyClick(field, Qt::Key_Return);
        });
        view->setFocus();
        QTest::keyClick(view, Qt::Key_W);
        QCOMPARE(title, QStringLiteral("Weiche schalten"));
        QCOMPARE(w.sink.lines.size(), 1);
        const QStringList words = w.sink.lines[0].split(QLatin1Char(' '));
        QCOMPARE(words.mid(0, 2), (QStringList{QStringLiteral("SET"), QStringLiteral("GA")}));
        // value() gives an empty string when the line has fewer than four words, so a short line
        // fails the comparison instead of reading past the end.
        QCOMPARE(words.value(3), QString::number(number));
    }

    // The plan window's "&Datei" menu shows "Strg+P"; the key prints.
    void ctrlPPrintsThePlan()
    {
        // Declared before the window, so the directory is removed only after the application using
        // it is gone.
        QTemporaryDir dir;
        DemoWindow w;
        QVERIFY(w.Start());
        QVERIFY(QTest::qWaitForWindowActive(w.frame));
        QPrinter &printer = w.app.Printer();
        // Printing to a PDF file needs no real printer. This is the application's own printer
        // object, so the settings hold for the print command that the key starts.
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = dir.filePath(QStringLiteral("demo.pdf"));
        printer.setOutputFileName(pdf);
        QTRY_VERIFY(w.frame->CommandAction(IdFilePrint)->isEnabled());
        bool dialogShown = false;
        // Queued before the key press, because the print dialog blocks it. The flag tells a
        // missing dialog from a print that failed later.
        QTimer::singleShot(0, [&dialogShown] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            dialogShown = dialog != nullptr;
            if (dialog)
                dialog->accept();
        });
        w.view->setFocus();
        QTest::keyClick(w.view, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(dialogShown);
        // A missing file also has size 0, so this covers both no file and an empty one.
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // A printout is lines and text at the printer's resolution, no bitmap; it
    // shows every accessory's number, and a selection leaves no mark on it.
    void printoutIsVectorsWithEveryNumber()
    {
        QTemporaryDir dir;
        DemoWindow w;
        QVERIFY(w.Start());
        CTrackPlan &plan = w.view->Plan();
        w.view->OnCommand(IdModeDigitalEditor);
        QStringList numbers;
        CTrackElement *numbered = nullptr;
        for (int row = 0; row < plan.Rows(); ++row) {
            for (int column = 0; column < plan.Columns(); ++column) {
                CTrackElement *element = plan.ElementAt(column, row);
                // An element can carry two decoder numbers. Only positive ones are collected,
                // which leaves out -1 for none; numbered ends up as the last element that has one.
                for (int index : {0, 1}) {
                    if (element->DecoderNumber(index) > 0) {
                        numbers.append(QString::number(element->DecoderNumber(index)));
                        numbered = element;
                    }
                }
            }
        }
        // Without a numbered element the search for numbers below would pass with nothing to look
        // for, and there would be nothing to select.
        QVERIFY(numbered);
        QPrinter &printer = w.app.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Prints without a dialog and returns the file written. The name is set for each call, so
        // the second printout does not replace the first.
        const auto print = [&](const QString &name) {
            printer.setOutputFileName(dir.filePath(name + QStringLiteral(".pdf")));
            CPlanPrinter(w.view->Plan(), w.view->palette()).Print(&printer);
            return printer.outputFileName();
        };
        const QString plain = print(QStringLiteral("plain"));
        plan.Selection().Select(numbered, true);
        QVERIFY(numbered->IsSelected());
        const QString selected = print(QStringLiteral("selected"));

        QProcess images;
        // The printout with the selection is the one examined, since a selection mark drawn as a
        // bitmap would show up here too.
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), selected});
        QVERIFY2(images.waitForFinished(), "pdfimages (poppler-utils) is needed");
        // The heading takes two lines, names and dashes. trimmed() removes the last line break,
        // which would otherwise count as a third entry; no output at all gives one entry and fails
        // too.
        QCOMPARE(images.readAllStandardOutput().trimmed().split('\n').size(), 2); // the heading only

        QProcess text;
        text.start(QStringLiteral("pdftotext"), {selected, QStringLiteral("-")});
        QVERIFY2(text.waitForFinished(), "pdftotext (poppler-utils) is needed");
        // Split into whole words so that 1 is not taken as found inside 12.
        const QStringList words =
            QString::fromUtf8(text.readAllStandardOutput()).split(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString &number : numbers)
            QVERIFY2(words.contains(number), qPrintable(number));

        // Cuts off ".pdf" to get the base name, to which pdftoppm adds ".png". Both files are
        // rendered at the same 150 dpi, so their images can be compared pixel by pixel.
        const auto render = [&](const QString &pdf) {
            const QString base = pdf.chopped(4);
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                               QStringLiteral("-singlefile"), pdf, base});
            return QImage(base + QStringLiteral(".png"));
        };
        const QImage page = render(selected);
        // Two null images compare equal, so a failed rendering has to be caught before the
        // comparison.
        QVERIFY(!page.isNull());
        QCOMPARE(page, render(plain));
    }

    // "&Ansicht" of a plan window zooms; the keys it shows work, and the
    // indicator pane names the cell under the pointer at any zoom.
    void zoomFromTheViewMenuAndItsKeys()
    {
        DemoWindow w;
        QVERIFY(w.Start());
        QVERIFY(QTest::qWaitForWindowActive(w.frame));
        CMainFrame &frame = *w.frame;
        QTRY_COMPARE(frame.menuBar()->actions().size(), 8);
        QMenu *view = frame.menuBar()->actions()[5]->menu();
        QVERIFY(view);
        QStringList texts;
        const QList<QAction *> actions = view->actions();
        for (QAction *action : actions)
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{
                            QStringLiteral("&Statusleiste"), QStringLiteral("Übersichts-Fenster"),
                            QStringLiteral("&Protokoll-Fenster"), QStringLiteral("-"),
                            QStringLiteral("Ver&größern\tStrg++"), QStringLiteral("Ver&kleinern\tStrg+-"),
                            QStringLiteral("&Originalgröße\tStrg+0"), QStringLiteral("An &Fenster anpassen"),
                            QStringLiteral("-"), QStringLiteral("&Symbolleisten")}));

        CTrackView *plan = w.view;
        plan->setFocus();
        QTRY_VERIFY(frame.CommandAction(IdZoomIn)->isEnabled());
        // One step up from 100 is 125; two steps down from there pass 100 and end at 75.
        QTest::keyClick(plan, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(plan->Zoom(), 125);
        QTest::keyClick(plan, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(plan, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(plan->Zoom(), 75);
        QTest::keyClick(plan, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(plan->Zoom(), 100);
        // Four steps lead from 100 to 250, so the steps are not all 25 percent, which would end at
        // 200.
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(plan, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(plan->Zoom(), 250);
        // With both bars at 0, viewport coordinates are plan coordinates, as the point below
        // assumes.
        plan->horizontalScrollBar()->setValue(0);
        plan->verticalScrollBar()->setValue(0);
        // At 250 percent a cell is 80 pixels wide. The point (239, 85) lies on the last pixel
        // column of the third cell: 239 / 80 is 2 and 85 / 80 is 1, shown as "3:2". Dividing by
        // the unzoomed 32 would name another cell.
        QTest::mouseMove(plan->viewport(), QPoint(2 * 80 + 79, 1 * 80 + 5));
        QTRY_COMPARE(frame.IndicatorText(), QStringLiteral("3:2"));
        QVERIFY(frame.ExecuteCommand(IdZoomFit));
        QVERIFY(plan->Zoom() != 250);
        // Fitting again keeps the plan and its window as they are.
        QWidget *window = plan->parentWidget();
        // Lets pending resize and layout events run, so that the values taken next are the settled
        // ones.
        QTest::qWait(50);
        const int fitted = plan->Zoom();
        const QSize size = window->size();
        // Fitting may depend on the window size and the window size on the zoom. Repeating it
        // shows that the two do not push each other on step by step.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(frame.ExecuteCommand(IdZoomFit));
            QTest::qWait(50);
            QCOMPARE(plan->Zoom(), fitted);
            QCOMPARE(window->size(), size);
        }
    }

    // Each plan file opens at the zoom its window last had; the file itself
    // is not touched by it.
    void zoomIsRememberedPerPlan()
    {
        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("first.gpl"));
        const QString second = dir.filePath(QStringLiteral("second.gpl"));
        // Works on copies, which gives two separate paths to remember and leaves the demo plan
        // alone.
        QVERIFY(QFile::copy(DemoWindow::DemoPath(), first));
        QVERIFY(QFile::copy(DemoWindow::DemoPath(), second));
        QFile original(first);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Taken before the program opens the file, for comparison once it has closed again.
        const QByteArray bytes = original.readAll();
        original.close();
        {
            DemoWindow w;
            QVERIFY(w.Start(first));
            w.view->SetZoom(250);
            CDocManager &manager = w.app.DocManager();
            // Closing and reopening within one run comes first: the second plan must open at 100,
            // not at the 250 of the first, and the first must then come back at 250.
            manager.CloseAllDocuments();
            QVERIFY(manager.OpenDocumentFile(second));
            auto *view = dynamic_cast<CTrackView *>(manager.ActiveView());
            QVERIFY(view);
            QCOMPARE(view->Zoom(), 100);
            view->SetZoom(50);
            manager.CloseAllDocuments();
            QVERIFY(manager.OpenDocumentFile(first));
            view = dynamic_cast<CTrackView *>(manager.ActiveView());
            QVERIFY(view);
            QCOMPARE(view->Zoom(), 250);
            // The reset is checked in the next run, where the first plan must open at 100 and not
            // at the 250 set earlier. The block ends here, so the documents are closed before the
            // file is read again.
            view->SetZoom(100); // remembered by being forgotten
        }
        QFile reread(first);
        QVERIFY(reread.open(QIODevice::ReadOnly));
        QCOMPARE(reread.readAll(), bytes);
        {
            // A new application object has only the stored settings to go by, so the 50 set in the
            // block above must have been saved.
            DemoWindow w;
            QVERIFY(w.Start(second));
            QCOMPARE(w.view->Zoom(), 50);
            QVERIFY(w.app.DocManager().OpenDocumentFile(first));
            auto *view = dynamic_cast<CTrackView *>(w.app.DocManager().ActiveView());
            QVERIFY(view);
            QCOMPARE(view->Zoom(), 100);
        }
    }

    // Whatever the settings file holds for a plan, it opens within 50 to
    // 400 percent.
    void rememberedZoomIsHeldToItsRange_data()
    {
        // QVariant lets a row store either a number or a text, as a settings file may hold both.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("zoom");
        // Numbers out of range go to the nearest limit, 5000 to 400 and -150 to 50, while text
        // that is no number falls back to 100. The text "300" counts as a number.
        QTest::newRow("too large") << QVariant(5000) << 400;
        QTest::newRow("too small") << QVariant(3) << 50;
        QTest::newRow("negative") << QVariant(-150) << 50;
        QTest::newRow("not a number") << QVariant(QStringLiteral("gross")) << 100;
        QTest::newRow("empty") << QVariant(QString()) << 100;
        QTest::newRow("in range") << QVariant(QStringLiteral("300")) << 300;
    }
    void rememberedZoomIsHeldToItsRange()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, zoom);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plan.gpl"));
        QVERIFY(QFile::copy(DemoWindow::DemoPath(), path));
        {
            const auto settings = OpenUserSettings();
            // Removes what earlier tests stored, so the one entry written below is the only
            // remembered zoom.
            settings->clear();
            settings->beginWriteArray(QStringLiteral("PlanZoom"));
            settings->setArrayIndex(0);
            settings->setValue(QStringLiteral("Path"), path);
            settings->setValue(QStringLiteral("Zoom"), stored);
            // Writes the array's size, which was not given at the start and which a reader needs
            // to find the entry. The block then ends, so the settings object is gone before the
            // application starts.
            settings->endArray();
        }
        DemoWindow w;
        QVERIFY(w.Start(path));
        QCOMPARE(w.view->Zoom(), zoom);
    }
};

// Supplies main() with the application object that widgets need. As the test class is declared in
// a source file, its moc output is included after it.
QTEST_MAIN(TestTrackWindow)
#include "test_trackwindow.moc"
