#pragma once

#include "docview/CDocTemplate.h"
#include "plandoc/CTrackDoc.h"
#include "tests/support/RecordingContext.h"
#include "trackview/CTrackView.h"
#include "trackview/TrackDocTemplate.h"
#include "trackview/tools/CDigitalEditorTool.h"
#include "trackview/tools/CToolManager.h"

#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>

// Answers the next modal dialog of type T once it shows.
template <typename T> void Answer(std::function<void(T *)> answer)
{
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        answer(dialog);
    });
}

// A track plan document of the given size with one view, shown, in a
// recording context.
struct ViewFixture
{
    std::unique_ptr<CDocTemplate> docTemplate = MakeTrackDocTemplate();
    RecordingContext context;
    RecordingSink &sink = context.recorder;
    CTrackDoc *doc = nullptr;
    CTrackView *view = nullptr;

    ViewFixture(int columns, int rows, QSize size = {})
    {
        docTemplate->SetContext(&context);
        doc = static_cast<CTrackDoc *>(docTemplate->AddDocument(docTemplate->CreateDocument()));
        doc->Plan().NewPlan(columns, rows);
        view = new CTrackView(doc);
        doc->AddView(view);
        view->resize(size.isValid() ? size : QSize(columns * 32, rows * 32));
        view->show();
        view->OnInitialUpdate();
    }
    ~ViewFixture()
    {
        doc->RemoveView(view);
        delete view;
    }

    CTrackPlan &Plan() const { return doc->Plan(); }
    // The viewport rectangle a cell is drawn in at the view's zoom.
    QRect CellRect(int column, int row) const
    {
        const int size = view->CellSize();
        return QRect(column * size - view->horizontalScrollBar()->value(),
                     row * size - view->verticalScrollBar()->value(), size, size);
    }
    QPoint Centre(int column, int row) const
    {
        const QRect cell = CellRect(column, row);
        return cell.topLeft() + QPoint(cell.width() / 2, cell.height() / 2);
    }
    void Click(int column, int row, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, Centre(column, row));
    }
    // As a real double click arrives: press, release, the double click and
    // its release (without which the test's mouse keeps the button held).
    void DoubleClick(int column, int row) const
    {
        Click(column, row);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, Centre(column, row));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Centre(column, row));
    }
    void Command(int id) const { view->OnCommand(id); }
    // What the screen shows of a cell.
    QImage Cell(int column, int row) const { return view->viewport()->grab(CellRect(column, row)).toImage(); }
    template <typename T = CTrackElement> T *At(int column, int row) const
    {
        return static_cast<T *>(Plan().ElementAt(column, row));
    }
    // Places an element of the kind and returns it.
    template <typename T> T *Put(int column, int row, int kind) const
    {
        Plan().Place(column, row, CreateTrackElement(kind));
        return At<T>(column, row);
    }
    // Places a turnout that is switched by number.
    CTrackTurnout *Turnout(int column, int row, int number) const
    {
        auto *t = Put<CTrackTurnout>(column, row, KindTurnout);
        t->Manual = 0;
        t->Number = number;
        return t;
    }
};
