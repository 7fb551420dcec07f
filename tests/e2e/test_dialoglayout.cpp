// Every dialog and window of the program, opened as the program opens it
// with the Liberation fonts: each control has the room it asks for, each
// label shows its whole text, no two controls lie over each other. CTest
// runs this at device pixel ratios 1, 1.5 and 2 (QT_SCALE_FACTOR).

#include "ProgramWindows.h"
#include "tests/support/LayoutFaults.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/UserSettings.h"

#include "app/CDlgAbout.h"
#include "app/CDlgCustomize.h"
#include "app/CDlgOptionSheet.h"
#include "app/CDlgPrintSetup.h"
#include "app/CDlgWindowManager.h"
#include "app/CToolbarManager.h"
#include "dialogs/CDlg3WeicheSheet.h"
#include "dialogs/CDlgAddTrack.h"
#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgFeedbackList.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgFeedbackSheet.h"
#include "dialogs/CDlgLinks.h"
#include "dialogs/CDlgNewPlan.h"
#include "dialogs/CDlgPlanSize.h"
#include "dialogs/CDlgSignalSheet.h"
#include "dialogs/CDlgWeicheSheet.h"
#include "filedialog/CCustomFileDialog.h"
#include "filedialog/CDlgFileDialog.h"
#include "loco/CDlgLocoOptionSheet.h"
#include "resources/CommandIds.h"
#include "trackplan/CTrackElement.h"
#include "widgets/DialogLook.h"
#include "widgets/MessageBox.h"
#include "trackview/CPlanPrinter.h"

#include <QInputDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// The faults of a sheet as it opened, then of each page shown by its tab.
QStringList SheetFaults(CPropertySheet *sheet)
{
    QStringList faults = LayoutFaults(sheet);
    // Expects the sheet to contain a QTabWidget whose tabs follow the order of GetPage(), since
    // the page index is used as the tab index.
    QTabBar *tabs = sheet->findChild<QTabWidget *>()->tabBar();
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        // Switching pages may only post its layout requests; delivering them now makes the check
        // measure the final geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (const QString &fault : LayoutFaults(sheet, false))
            faults.append(tabs->tabText(i) + u": "_s + fault);
    }
    return faults;
}

// Picks the check by the window's real type: a property sheet needs each page brought to the
// front, any other window is measured once as it stands.
QStringList FaultsOf(QWidget *window)
{
    if (auto *sheet = qobject_cast<CPropertySheet *>(window))
        return SheetFaults(sheet);
    return LayoutFaults(window);
}

} // namespace

// One running program, with an example plan and locomotive open, serves all rows. Each row brings
// up one window, collects its layout faults as text and passes when there are none; cleanup() then
// removes the dialogs so that the next row starts from the same state.
class TestDialogLayout : public QObject
{
    Q_OBJECT

    LoopbackPorts ports;
    QStringList messages;
    QTemporaryDir dir;
    std::unique_ptr<CQuendrixApp> app;
    // Borrowed from app: set in initTestCase() and dangling once app is reset.
    CMainFrame *frame = nullptr;
    CTrackPlan plan; // one accessory of each kind and a block
    // A member because the print setup dialog is given it and stays open until cleanup().
    QPrinter printer;

    // A dialog or window, shown; null when it did not come up.
    using Opener = std::function<QWidget *(TestDialogLayout &)>;
    // Maps a row's name to the function that brings up its window. The data function takes its
    // rows from the same map, so a new entry is tested without further changes.
    static const QMap<QString, Opener> &Openers();

    // The modal dialog of type T that `open` brings up, checked while shown.
    template <typename T> QStringList CheckModal(const std::function<void()> &open)
    {
        QStringList faults;
        bool shown = false;
        // Registered before open(), which returns only when the modal dialog has closed. The
        // answer runs inside that call, so the captured locals are still alive, and reject() is
        // what lets open() return.
        AnswerWhenShown<T>([&](T *dialog) {
            shown = true;
            faults = FaultsOf(dialog);
            dialog->reject();
        });
        open();
        // A dialog that never appeared would leave the list empty and pass as readable, so its
        // absence counts as a fault.
        if (!shown)
            faults.append(u"did not come up"_s);
        return faults;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void everyWindowIsReadable_data();
    void everyWindowIsReadable();
};

void TestDialogLayout::initTestCase()
{
    // Set before any window is created, since the space that controls ask for depends on the font.
    QApplication::setFont(QFont(u"Liberation Sans"_s, 9));
    // QFontInfo names the font really in use, so a missing Liberation Sans fails here instead of
    // having a substitute measured.
    QVERIFY(QFontInfo(QApplication::font()).family() == u"Liberation Sans"_s);
    InstallDialogLook(*qApp);
    RecordMessageBoxes(messages);
    QVERIFY(PrepareFirstStart(ports));
    OpenUserSettings()->setValue(u"Settings/SrcpVersion"_s, u"0.7.3"_s);
    const QString planPath = dir.filePath(u"Anlage.gpl"_s);
    const QString locoPath = dir.filePath(u"Lok218.lok"_s);
    QVERIFY(CopyExample(u"demo.gpl"_s, planPath));
    QVERIFY(CopyExample(u"demo.lok"_s, locoPath));
    app = std::make_unique<CQuendrixApp>();
    // Opening both files gives the plan window and throttle window rows something to find.
    QVERIFY(app->InitInstance({planPath, locoPath}));
    frame = app->MainFrame();
    frame->resize(1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    plan.NewPlan(4, 2);
    // The column is the kind's distance from KindTurnout, so the turnout lands in column 0;
    // element() in Openers() finds the elements by the same sum. The four kinds must therefore
    // have values that fall within columns 0 to 3.
    for (int kind : {KindTurnout, Kind3WayTurnout, KindSignal, KindStraight})
        plan.Place(kind - KindTurnout, 0, CreateTrackElement(kind));
    // The "feedback block" row looks up this number 7 and uses the result unchecked.
    plan.FeedbackBlocks().Add(7, u"Bahnhof"_s, {plan.ElementAt(3, 0)});
}

void TestDialogLayout::cleanupTestCase()
{
    app->DocManager().CloseAllDocuments();
    app.reset();
    SetMessageBoxHandler({});
}

void TestDialogLayout::cleanup()
{
    // Deleting a dialog also deletes its child dialogs, which may be in this list as well.
    // QPointer turns null for those, and deleting null does nothing.
    QList<QPointer<QWidget>> dialogs;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != frame && qobject_cast<QDialog *>(window))
            dialogs.append(window);
    }
    for (const QPointer<QWidget> &dialog : dialogs)
        delete dialog.data();
    // The "message box" row takes the handler away, so recording is set up again after every row.
    RecordMessageBoxes(messages);
}

const QMap<QString, TestDialogLayout::Opener> &TestDialogLayout::Openers()
{
    // The callers cast the result to the class of the kind they pass, which holds because
    // initTestCase() put that kind in this column.
    const auto element = [](TestDialogLayout &t, int kind) -> CTrackElement & {
        return *t.plan.ElementAt(kind - KindTurnout, 0);
    };
    // Shows a newly created window and waits until it is on screen; null tells the test that it
    // did not appear. The dialogs are left open for measuring and deleted in cleanup().
    const auto shown = [](QWidget *window) -> QWidget * {
        window->show();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    };
    // Built on the first call and kept for the whole process. The lambdas therefore copy the two
    // helpers, which are locals of that first call, and receive the test object as an argument
    // instead of capturing it.
    static const QMap<QString, Opener> openers = {
        {u"main window"_s, [](TestDialogLayout &t) -> QWidget * { return t.frame; }},
        {u"plan window"_s,
         [](TestDialogLayout &t) -> QWidget * { return OpenPlanWindow(*t.app).view->parentWidget(); }},
        {u"throttle window"_s,
         [](TestDialogLayout &t) -> QWidget * { return ThrottleWindow(*t.app)->parentWidget(); }},
        {u"options"_s,
         [=](TestDialogLayout &t) { return shown(new CDlgOptionSheet(t.app->Store(), t.frame)); }},
        {u"turnout"_s,
         [=](TestDialogLayout &t) {
             return shown(new CDlgWeicheSheet(t.plan, static_cast<CTrackTurnout &>(element(t, KindTurnout)),
                                              nullptr, t.frame));
         }},
        {u"three-way turnout"_s,
         [=](TestDialogLayout &t) {
             return shown(new CDlg3WeicheSheet(
                 t.plan, static_cast<CTrack3WayTurnout &>(element(t, Kind3WayTurnout)), nullptr, t.frame));
         }},
        {u"signal"_s,
         [=](TestDialogLayout &t) {
             return shown(new CDlgSignalSheet(t.plan, static_cast<CTrackSignal &>(element(t, KindSignal)),
                                              nullptr, t.frame));
         }},
        {u"feedback block"_s,
         [=](TestDialogLayout &t) {
             return shown(new CDlgFeedbackSheet(t.plan, *t.plan.FeedbackBlocks().Lookup(7), t.frame));
         }},
        {u"locomotive"_s,
         [=](TestDialogLayout &t) { return shown(new CDlgLocoOptionSheet(CLocoData(), t.frame)); }},
        {u"about"_s, [=](TestDialogLayout &t) { return shown(new CDlgAbout(t.frame)); }},
        {u"print setup"_s,
         [=](TestDialogLayout &t) { return shown(new CDlgPrintSetup(t.printer, t.frame)); }},
        {u"windows"_s,
         [=](TestDialogLayout &t) {
             // The callback does nothing because only the layout is examined and no entry is
             // chosen.
             return shown(new CDlgWindowManager(
                 t.frame->MdiArea(), [](int) {}, t.frame));
         }},
        {u"new plan"_s, [=](TestDialogLayout &t) { return shown(new CDlgNewPlan(t.frame)); }},
        {u"plan size"_s, [=](TestDialogLayout &t) { return shown(new CDlgPlanSize(12, 8, t.frame)); }},
        {u"add track"_s, [=](TestDialogLayout &t) { return shown(new CDlgAddTrack(12, 8, t.frame)); }},
        {u"links"_s, [=](TestDialogLayout &t) { return shown(new CDlgLinks(t.plan, t.frame)); }},
        {u"check numbers"_s,
         [=](TestDialogLayout &t) {
             return shown(new CDlgCheckNumbers(
                 t.plan, [](CTrackElement &) { return false; }, t.frame));
         }},
        {u"feedback number"_s,
         [=](TestDialogLayout &t) { return shown(new CDlgFeedbackNumber(t.plan, t.frame)); }},
        {u"feedback list"_s,
         [=](TestDialogLayout &t) { return shown(new CDlgFeedbackList(t.plan, t.frame)); }},
        {u"switch turnout"_s,
         [=](TestDialogLayout &t) { return shown(new CDlgSwitchTurnout(t.plan, nullptr, t.frame)); }},
        {u"save as"_s,
         [=](TestDialogLayout &t) {
             return shown(new CCustomFileDialog(t.frame, QString(), u"Anlage.gpl"_s,
                                                {u"Gleispläne (*.gpl)"_s, u"XML-Datei (*.xml)"_s}));
         }},
        {u"print preview"_s,
         [=](TestDialogLayout &t) {
             CTrackView *view = OpenPlanWindow(*t.app).view;
             // release() gives up the smart pointer's ownership, so the preview stays open after
             // this statement and is left to cleanup().
             return shown(
                 CPlanPrinter(view->Plan(), view->palette()).MakePreview(t.app->Printer(), view).release());
         }},
        {u"customize"_s,
         [](TestDialogLayout &t) -> QWidget * {
             // This dialog is created by the program and does not block the command, so it is
             // fetched from the toolbar manager afterwards.
             t.frame->ExecuteCommand(IdCustomize);
             QWidget *dialog = t.frame->Toolbars().CustomizeDialog();
             return dialog && QTest::qWaitForWindowExposed(dialog) ? dialog : nullptr;
         }},
    };
    return openers;
}

void TestDialogLayout::everyWindowIsReadable_data()
{
    QTest::addColumn<QString>("window");
    for (const QString &name : Openers().keys())
        QTest::newRow(qPrintable(name)) << name;
    // Modal dialogs that the program opens and runs itself.
    for (const char *name : {"new or open", "toolbar name", "message box"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestDialogLayout::everyWindowIsReadable()
{
    QFETCH(QString, window);
    QStringList faults;
    if (window == u"new or open"_s) {
        faults = CheckModal<CDlgFileDialog>([this] { frame->ExecuteCommand(IdFileOpen); });
    } else if (window == u"toolbar name"_s) {
        // The name prompt is reached through the customize dialog, which must be open first. Its
        // "new" button then runs the prompt modally, so the click itself is what CheckModal()
        // waits on.
        frame->ExecuteCommand(IdCustomize);
        CDlgCustomize *customize = frame->Toolbars().CustomizeDialog();
        QVERIFY(customize);
        faults = CheckModal<QInputDialog>([customize] {
            QTest::mouseClick(customize->findChild<QPushButton *>(u"new"_s), Qt::LeftButton);
        });
    } else if (window == u"message box"_s) {
        // With the recording handler in place no box would appear; without a handler
        // ShowMessageBox() brings up a real QMessageBox that can be measured.
        SetMessageBoxHandler({});
        faults = CheckModal<QMessageBox>([this] {
            ShowMessageBox(frame, u"Änderungen am Dokument „Anlage“ speichern?"_s, QMessageBox::Question,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        });
    } else {
        // The name has to be a key of the map: for any other, value() yields an empty
        // std::function, and calling that throws. The three modal names are handled above for this
        // reason.
        QWidget *shown = Openers().value(window)(*this);
        QVERIFY(shown);
        faults = FaultsOf(shown);
    }
    // All faults are joined into one message, with the pixel ratio to tell apart the runs at 1,
    // 1.5 and 2.
    QVERIFY2(faults.isEmpty(),
             qPrintable(u"at ratio %1:\n"_s.arg(qApp->devicePixelRatio()) + faults.join(u'\n')));
}

QTEST_MAIN(TestDialogLayout)
#include "test_dialoglayout.moc"
