#pragma once

// What the end-to-end tests look at in the running program: the log's rows,
// a track plan window, a throttle window.

#include "../app/AppFixture.h"
#include "tests/support/ModalDialogs.h"

#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "bars/CLogModel.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "loco/CLocoView.h"
#include "locomotive/CLocoData.h"
#include "locomotive/CLocoFile.h"
#include "trackplan/CTrackPlan.h"
#include "trackview/CTrackView.h"
#include "widgets/CPropertyPage.h"
#include "widgets/CPropertySheet.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

// Copies an example file to target, writable as a user's own file is.
inline bool CopyExample(const QString &name, const QString &target)
{
    const QString examples = qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + QStringLiteral("/examples/");
    return QFile::copy(examples + name, target) &&
           QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

inline QStringList Rows(CLogBar *bar, CLogBar::Category category)
{
    const CLogModel *model = bar->Model(category);
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->data(model->index(row, model->StampColumn() + 1), Qt::DisplayRole).toString());
    return rows;
}

// What a user does in a track plan window of the running program.
struct PlanWindow
{
    CMainFrame *frame;
    CTrackView *view;

    CTrackPlan &Plan() const { return view->Plan(); }
    template <typename T = CTrackElement> T *At(int column, int row) const
    {
        return static_cast<T *>(Plan().ElementAt(column, row));
    }
    // A command chosen from the menu or toolbar, which must be enabled (as
    // soon as the events of what was done before have been handled).
    bool Choose(int id) const
    {
        QAction *action = frame->CommandAction(id);
        if (!QTest::qWaitFor([action] { return action->isEnabled(); }, 1000))
            return false;
        action->trigger();
        return true;
    }
    QPoint Centre(int column, int row) const
    {
        return QPoint(column, row) * CTrackPlan::TileWidth +
               QPoint(CTrackPlan::TileWidth / 2 - view->horizontalScrollBar()->value(),
                      CTrackPlan::TileWidth / 2 - view->verticalScrollBar()->value());
    }
    void Click(int column, int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, Centre(column, row));
    }
    void DoubleClick(int column, int row) const
    {
        Click(column, row);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, Centre(column, row));
    }
    // Opens the settings sheet of the accessory in the digital editor and
    // confirms it with the numbers typed into the fields (manual unticked).
    void Configure(int column, int row, const QList<std::pair<int, QString>> &numbers) const
    {
        AnswerWhenShown<CPropertySheet>([numbers](CPropertySheet *sheet) {
            QWidget *page = sheet->GetPage(0);
            if (auto *manual = page->findChild<QCheckBox *>(QStringLiteral("1033"));
                manual && manual->isChecked())
                manual->click();
            for (const auto &[id, text] : numbers) {
                auto *edit = page->findChild<QLineEdit *>(QString::number(id));
                edit->selectAll();
                QTest::keyClicks(edit, text);
            }
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        });
        DoubleClick(column, row);
    }
    // Switch by number: the key W in the plan's window, the number typed,
    // Enter. False when the dialog did not come up.
    bool PressW(int number) const
    {
        bool shown = false;
        AnswerWhenShown<CDlgSwitchTurnout>([number, &shown](CDlgSwitchTurnout *dialog) {
            shown = true;
            dialog->NumberEdit()->selectAll();
            QTest::keyClicks(dialog->NumberEdit(), QString::number(number));
            QTest::keyClick(dialog->NumberEdit(), Qt::Key_Return);
        });
        // The window system gives the focus back once a dialog has closed.
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame))
            return false;
        view->setFocus();
        QTest::keyClick(view, Qt::Key_W);
        return shown;
    }
};

inline PlanWindow ActivePlanWindow(CQuendrixApp &app)
{
    return {app.MainFrame(), dynamic_cast<CTrackView *>(app.DocManager().ActiveView())};
}

// The throttle window of the running program; null when none is open.
inline CLocoView *ThrottleWindow(CQuendrixApp &app)
{
    for (CDocument *document : app.DocManager().Documents()) {
        for (CView *view : document->Views()) {
            if (auto *throttle = dynamic_cast<CLocoView *>(view))
                return throttle;
        }
    }
    return nullptr;
}

// The text of the throttle's power button: "Strom an" while the power is
// off, "Strom aus" while it is on.
inline QString PowerText(CLocoView *throttle)
{
    return static_cast<QPushButton *>(throttle->Control(CLocoView::IdPower))->text();
}

// The window of the open track plan; its view is null when none is open.
inline PlanWindow OpenPlanWindow(CQuendrixApp &app)
{
    PlanWindow w{app.MainFrame(), nullptr};
    for (CDocument *document : app.DocManager().Documents()) {
        if (auto *view = dynamic_cast<CTrackView *>(document->Views().value(0)))
            w.view = view;
    }
    return w;
}

// A locomotive file in dir: DCC (N1) address 3, 28 steps, F0..F2. Its path,
// empty when it could not be written.
inline QString WriteTestLoco(const QTemporaryDir &dir)
{
    CLocoData data;
    data.m_strName = QStringLiteral("Testlok");
    data.m_strProtocol = QStringLiteral("N1");
    data.m_nAddress = 3;
    data.m_nDecoderSteps = 28;
    data.m_nFunctions = 3;
    const QString path = dir.filePath(QStringLiteral("test.lok"));
    return CLocoFile().Write(path, data) == CLocoFile::Status::Ok ? path : QString();
}

// The numbers of the plan's blocks drawn occupied.
inline QList<int> OccupiedBlocks(const CTrackPlan &plan)
{
    QList<int> numbers;
    for (const CFeedbackBlock *block : plan.FeedbackBlocks().Blocks()) {
        if (block->Tiles().first()->GetState() & StateOccupied)
            numbers.append(block->Number());
    }
    return numbers;
}
