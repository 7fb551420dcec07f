/*
 * Tests the editing of a track plan at two levels. With two windows on one document it checks that
 * the edit mode is shared while the chosen tile kind is not. Without a window in between it runs
 * the document's operations one by one and compares the written bytes of the plan before, after,
 * after undo and after redo. A last test checks that refused operations push nothing on the undo
 * stack.
 */
#include "TrackViewFixture.h"

#include "resources/CommandIds.h"
#include "trackplan/CPlanRegion.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/tools/CTrackEditorTool.h"

#include <QBuffer>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// A second window on the fixture's document, shown beside the first.
struct SecondWindow
{
    ViewFixture &f;
    CTrackView *view;

    // Declare it after the fixture: locals are destroyed in reverse order, and the destructor
    // still needs the fixture's document.
    explicit SecondWindow(ViewFixture &fixture)
        : f(fixture)
        , view(new CTrackView(fixture.doc))
    {
        f.doc->AddView(view);
        view->resize(f.view->size());
        view->show();
        view->OnInitialUpdate();
    }
    ~SecondWindow()
    {
        // The document has to forget the view before it is deleted, or it would keep a dangling
        // pointer.
        f.doc->RemoveView(view);
        delete view;
    }
    void Click(int column, int row) const
    {
        // Aims at the centre of a 32 pixel cell: column 3, row 1 gives the point (112, 48).
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(column * 32 + 16, row * 32 + 16));
    }
};

// Two plans count as equal when they write the same bytes, so a difference the file format does
// not hold goes unnoticed.
QByteArray Bytes(const CTrackPlan &plan)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CTrackPlanFile::Write(plan, buffer);
    return buffer.data();
}

// The plan's edits, run straight on the document without a window.
using Operation = std::function<bool(CTrackDoc &)>;

} // namespace

// Has to stand at global scope and before the first use as a test data column.
Q_DECLARE_METATYPE(Operation)

class TestTools : public QObject
{
    Q_OBJECT

private slots:
    // Sends the standard paths to a test location, so the user's own settings stay untouched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The edit mode belongs to the plan: a mode chosen in one window
    // makes the matching tool active in every window on the plan, with
    // its pointer, while each window keeps its own tile kind.
    void everyWindowFollowsTheModeOfThePlan()
    {
        ViewFixture f(5, 3);
        SecondWindow second(f);
        // The pointer form of dynamic_cast gives null for another tool, so this checks that the
        // editor is not active yet.
        QVERIFY(dynamic_cast<const CTrackEditorTool *>(&second.view->Tools().Active()) == nullptr);

        f.Command(IdModeTrackEditor);
        QVERIFY(dynamic_cast<const CTrackEditorTool *>(&second.view->Tools().Active()));
        QVERIFY(!second.view->viewport()->statusTip().isEmpty()); // the empty kind erases
        second.view->OnCommand(IdToolStraight);
        QVERIFY(second.view->viewport()->statusTip().isEmpty());
        QVERIFY(!f.view->viewport()->statusTip().isEmpty());
        second.Click(1, 1);
        QCOMPARE(f.At(1, 1)->GetKind(), int(KindStraight));
        QCOMPARE(f.doc->UndoStack().undoText(), u"Gerade setzen"_s);
        // The click erases the straight the second window has just placed, which shows that the
        // kinds are kept apart.
        f.Click(1, 1); // the first window's empty kind
        QCOMPARE(f.At(1, 1)->GetKind(), int(KindEmpty));

        f.Command(IdModeDigitalEditor);
        QVERIFY(second.view->viewport()->statusTip().isEmpty());
        second.Click(3, 1);
        QCOMPARE(f.At(3, 1)->GetKind(), int(KindEmpty));
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(3, 1));
        // Placing and erasing made one step each; the click in the digital editor only selected a
        // cell.
        QCOMPARE(f.doc->UndoStack().count(), 2);
    }

    void operationsNameTheirOwnStep_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("name");
        // Taking the lambda as an Operation converts it to the column's type, which the stream
        // operator needs to match exactly.
        const auto row = [](const char *tag, Operation operation, const QString &name) {
            QTest::newRow(tag) << operation << name;
        };
        row(
            "place",
            [](CTrackDoc &d) {
                return d.PlaceTile({4, 2}, KindSignal);
            },
            u"Signal setzen"_s);
        row(
            "replace",
            [](CTrackDoc &d) {
                return d.ReplaceTile({1, 1}, KindCurve);
            },
            u"Gebogen setzen"_s);
        row(
            "turn",
            [](CTrackDoc &d) {
                // Turning takes a pixel position, not a cell: (37, 37) lies in cell (1, 1).
                return d.TurnTile({1 * 32 + 5, 1 * 32 + 5});
            },
            u"Drehen"_s);
        row(
            "delete",
            [](CTrackDoc &d) {
                return d.DeleteTile({2, 2});
            },
            u"Löschen"_s);
        row(
            "insert a column", [](CTrackDoc &d) { return d.InsertColumn(1); }, u"Spalte einfügen"_s);
        row(
            "insert a row", [](CTrackDoc &d) { return d.InsertRow(3); }, u"Zeile einfügen"_s);
        row(
            "delete a column", [](CTrackDoc &d) { return d.DeleteColumn(2); }, u"Spalte löschen"_s);
        row(
            "delete a row", [](CTrackDoc &d) { return d.DeleteRow(1); }, u"Zeile löschen"_s);
        row(
            "resize", [](CTrackDoc &d) { return d.Resize(7, 2); }, u"Größe einstellen"_s);
        row(
            "optimise",
            [](CTrackDoc &d) {
                // The result is not looked at here; the byte comparison in the test shows whether
                // the plan changed.
                d.Optimize(false);
                return true;
            },
            u"Optimieren"_s);
        row(
            "link",
            [](CTrackDoc &d) {
                // Linking works on the selection, so the mode is set and both turnouts are
                // selected first.
                d.Plan().SetEditMode(ModeDigitalEditor);
                d.Plan().ClearSelection();
                d.Plan().SelectCell(2, 2, true);
                d.Plan().SelectCell(3, 0, true);
                return d.Link();
            },
            u"Weichen verknüpfen"_s);
        row(
            "settings", [](CTrackDoc &d) { return d.EditAccessory(d.Plan().ElementAt(2, 2)); },
            u"Eigenschaften"_s);
        row(
            "cut", [](CTrackDoc &d) { return d.Cut(QRect(1, 1, 2, 2)); }, u"Ausschneiden"_s);
        row(
            "paste",
            [](CTrackDoc &d) {
                return d.Paste(d.Plan().CopyRegion(QRect(1, 1, 2, 2)), {3, 1});
            },
            u"Einfügen"_s);
    }

    // Each operation of the document is one step, named as the Edit menu
    // shows it; undo gives the plan as it was, redo as the operation left
    // it.
    void operationsNameTheirOwnStep()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, name);
        ViewFixture f(6, 4);
        f.Put<CTrackElement>(1, 1, KindStraight);
        f.Turnout(2, 2, 12);
        f.Turnout(3, 0, 13);
        // Stands in for the settings dialog. The settings row passes the turnout at (2, 2), so the
        // cast holds, and its number changes from 12 to 77.
        f.doc->SetAccessoryEditor([](CTrackPlan &, CTrackElement &e) {
            static_cast<CTrackTurnout &>(e).Number = 77;
            return true;
        });
        const QByteArray before = Bytes(f.Plan());
        QVERIFY(operation(*f.doc));
        const QByteArray after = Bytes(f.Plan());
        QVERIFY(after != before);
        // A count of 1 also shows that setting up the plan above pushed no step.
        QCOMPARE(f.doc->UndoStack().count(), 1);
        QCOMPARE(f.doc->UndoStack().undoText(), name);
        f.doc->UndoStack().undo();
        QCOMPARE(Bytes(f.Plan()), before);
        f.doc->UndoStack().redo();
        QCOMPARE(Bytes(f.Plan()), after);
    }

    // What an operation refuses leaves no step behind.
    void refusedOperationsMakeNoStep()
    {
        ViewFixture f(1, 1);
        // The only column and the only row cannot be deleted, and a plan cannot have zero columns.
        QVERIFY(!f.doc->DeleteColumn(0));
        QVERIFY(!f.doc->DeleteRow(0));
        QVERIFY(!f.doc->Resize(0, 3));
        CPlanRegion wide;
        // Two columns do not fit into a plan of one. Of the four refusals, just one brings up a
        // message.
        wide.Columns = 2;
        wide.Rows = 1;
        QVERIFY(!f.doc->Paste(wide, {0, 0}));
        QCOMPARE(f.context.messages.size(), 1);
        QCOMPARE(f.doc->UndoStack().count(), 0);
        QVERIFY(!f.doc->IsModified());
    }
};

QTEST_MAIN(TestTools)
#include "test_tools.moc"
