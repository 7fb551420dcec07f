/*
 * Exercises a whole plan: grid edits, selection, links between turnouts, feedback blocks, and the
 * way clicks, decoder reports and contacts reach the tiles. The fixture holds the plan, a sink
 * that records command lines and an observer that records calls, messages and modifications. A
 * test usually sets up tiles, calls Reset so that the set-up isn't counted, does one thing and
 * compares what was recorded. Grid, links, blocks and selection refer to the same tile objects, so
 * many tests change one of them and look at the others.
 */
#include "TrackPlanTestSupport.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"

#include <QTest>

using namespace Qt::StringLiterals;

using Fixture = PlanFixture;

class TestTrackPlan : public QObject
{
    Q_OBJECT

private slots:
    void newPlan_data();
    void newPlan();
    void cellAt_data();
    void cellAt();
    void insertRowClosesGaps_data();
    void insertRowClosesGaps();
    void insertColumnClosesGaps_data();
    void insertColumnClosesGaps();
    void insertAndDeleteOutsideDoNothing();
    void insertKeepsLinksAndBlocks();
    void deleteRowUnhooksItsTiles();
    void deleteColumnUnhooksItsTiles();
    void erasingATileRemovesAllItsLinks();
    void optimize_data();
    void optimize();
    void resizeTo();
    void resizeRefusesBadSizes();
    void selectionModes();
    void clickToolPlacesAndDeletes();
    void replaceEraseRotate();
    void findByNumber_data();
    void findByNumber();
    void isAddressUsed_data();
    void isAddressUsed();
    void links();
    void linkCommandsNeedTwoTurnouts_data();
    void linkCommandsNeedTwoTurnouts();
    void blocks();
    void blockRenumbering();
    void operateAt();
    void operateAtUsesFirstLinkOnly();
    void onSwitchInfo();
    void onFeedback();
    void pollFeedbackBlocks();
    void editElementProperties_data();
    void editElementProperties();
};

// 65536 is one more than 16 bits can hold and fails as a single size. 3000 is small enough, but
// 3000 x 3000 makes 9,000,000 cells, so the product has a limit too.
void TestTrackPlan::newPlan_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("3 x 2") << 3 << 2 << true;
    QTest::newRow("1 x 1") << 1 << 1 << true;
    QTest::newRow("0 columns") << 0 << 5 << false;
    QTest::newRow("negative rows") << 5 << -1 << false;
    QTest::newRow("beyond a word") << 65536 << 1 << false;
    QTest::newRow("too many cells") << 3000 << 3000 << false;
}

// A refused size has to leave the old 4 x 4 plan and its curve untouched. An accepted one gives a
// plan of empty tiles that doesn't count as modified.
void TestTrackPlan::newPlan()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(bool, accepted);
    Fixture f(4, 4);
    f.Put(1, 1, KindCurve);
    QCOMPARE(f.plan.NewPlan(columns, rows), accepted);
    QCOMPARE(f.plan.Columns(), accepted ? columns : 4);
    QCOMPARE(f.plan.Rows(), accepted ? rows : 4);
    QVERIFY(f.PositionsConsistent());
    if (accepted) {
        // Kinds gives one digit per tile and a slash after each row. The expected text starts as
        // one slash per row and turns each into zeros and a slash, so 3 x 2 gives 000/000/.
        QCOMPARE(f.Kinds(), QString(rows, u'/').replace(u"/"_s, QString(columns, u'0') + u'/'));
        QCOMPARE(f.plan.ElementAt(columns, 0), nullptr);
        QCOMPARE(f.plan.ElementAt(-1, 0), nullptr);
        QCOMPARE(f.observer.modified, 0);
    } else {
        QCOMPARE(f.plan.ElementAt(1, 1)->GetKind(), int(KindCurve));
    }
}

// Tiles are 32 pixels wide and high, and the division rounds down rather than towards zero: (100,
// 70) is cell (3, 2), -1 and -32 are both -1, and -33 is -2. Plain integer division would turn -1
// into 0, and a click just left of the plan would hit the first column.
void TestTrackPlan::cellAt_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QPoint>("cell");
    QTest::newRow("origin") << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("last pixel of the first tile") << QPoint(31, 31) << QPoint(0, 0);
    QTest::newRow("second column") << QPoint(32, 5) << QPoint(1, 0);
    QTest::newRow("far") << QPoint(100, 70) << QPoint(3, 2);
    QTest::newRow("left of the plan") << QPoint(-1, 5) << QPoint(-1, 0);
    QTest::newRow("above the plan") << QPoint(5, -32) << QPoint(0, -1);
    QTest::newRow("further left") << QPoint(-33, 0) << QPoint(-2, 0);
}

void TestTrackPlan::cellAt()
{
    QFETCH(QPoint, point);
    QFETCH(QPoint, cell);
    QCOMPARE(CTrackPlan::CellAt(point), cell);
}

// The new row continues track that ran through. If the tile above opens downwards (mask bit 2) and
// the one below upwards (bit 1), a vertical straight goes between them, kind 1 in direction 1. A
// curve in direction 0 has mask 6 = 4 + 2 and a buffer stop in direction 3 has 1, so they are
// joined; a horizontal straight, 12, lacks bit 2. At index 0 or at the end one neighbour is
// missing.
void TestTrackPlan::insertRowClosesGaps_data()
{
    QTest::addColumn<bool>("autoClose");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("aboveKind");
    QTest::addColumn<int>("aboveDirection");
    QTest::addColumn<int>("belowKind");
    QTest::addColumn<int>("belowDirection");
    QTest::addColumn<int>("newKind");
    QTest::addColumn<int>("newDirection");
    QTest::newRow("vertical straights") << true << 1 << 1 << 1 << 1 << 1 << 1 << 1;
    QTest::newRow("setting off") << false << 1 << 1 << 1 << 1 << 1 << 0 << 0;
    QTest::newRow("at index 0 never") << true << 0 << 1 << 1 << 1 << 1 << 0 << 0;
    QTest::newRow("at the end never") << true << 2 << 1 << 1 << 1 << 1 << 0 << 0;
    QTest::newRow("curve open below, buffer stop open above") << true << 1 << 2 << 0 << 5 << 3 << 1 << 1;
    QTest::newRow("horizontal straight above") << true << 1 << 1 << 0 << 1 << 1 << 0 << 0;
    QTest::newRow("nothing below") << true << 1 << 1 << 1 << 0 << 0 << 0 << 0;
}

void TestTrackPlan::insertRowClosesGaps()
{
    QFETCH(bool, autoClose);
    QFETCH(int, index);
    QFETCH(int, aboveKind);
    QFETCH(int, aboveDirection);
    QFETCH(int, belowKind);
    QFETCH(int, belowDirection);
    QFETCH(int, newKind);
    QFETCH(int, newDirection);
    Fixture f(2, 2);
    f.Put(0, 0, aboveKind, aboveDirection);
    f.Put(0, 1, belowKind, belowDirection);
    f.Put(1, 0, aboveKind, aboveDirection); // the other column never closes
    f.Reset();
    QVERIFY(f.plan.InsertRow(index, autoClose));
    QCOMPARE(f.plan.Rows(), 3);
    const CTrackElement *inserted = f.plan.ElementAt(0, index);
    QCOMPARE(inserted->GetKind(), newKind);
    QCOMPARE(inserted->GetDirection(), newDirection);
    if (index == 1)
        QCOMPARE(f.plan.ElementAt(1, index)->GetKind(), 0); // nothing below it in that column
    QVERIFY(f.PositionsConsistent());
    QCOMPARE(f.observer.planChanged, 1);
    QCOMPARE(f.observer.modified, 1);
}

// The same rule sideways, with bit 8 for right, 4 for left and a straight in direction 0 as
// filler. A curve in direction 2 is 9 = 8 + 1 and a turnout in direction 0 is 13 = 8 + 4 + 1, so
// the gap closes. A vertical straight, 3, lacks bit 8.
void TestTrackPlan::insertColumnClosesGaps_data()
{
    QTest::addColumn<bool>("autoClose");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("leftKind");
    QTest::addColumn<int>("leftDirection");
    QTest::addColumn<int>("rightKind");
    QTest::addColumn<int>("rightDirection");
    QTest::addColumn<int>("newKind");
    QTest::addColumn<int>("newDirection");
    QTest::newRow("curve open right, turnout open left") << true << 1 << 2 << 2 << 3 << 0 << 1 << 0;
    QTest::newRow("setting off") << false << 1 << 2 << 2 << 3 << 0 << 0 << 0;
    QTest::newRow("at index 0 never") << true << 0 << 1 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("appended never") << true << 2 << 1 << 0 << 1 << 0 << 0 << 0;
    QTest::newRow("vertical straight left") << true << 1 << 1 << 1 << 1 << 0 << 0 << 0;
    QTest::newRow("crossing pair") << true << 1 << 7 << 0 << 7 << 2 << 1 << 0;
}

void TestTrackPlan::insertColumnClosesGaps()
{
    QFETCH(bool, autoClose);
    QFETCH(int, index);
    QFETCH(int, leftKind);
    QFETCH(int, leftDirection);
    QFETCH(int, rightKind);
    QFETCH(int, rightDirection);
    QFETCH(int, newKind);
    QFETCH(int, newDirection);
    Fixture f(2, 2);
    f.Put(0, 0, leftKind, leftDirection);
    f.Put(1, 0, rightKind, rightDirection);
    QVERIFY(f.plan.InsertColumn(index, autoClose));
    QCOMPARE(f.plan.Columns(), 3);
    QCOMPARE(f.plan.ElementAt(index, 0)->GetKind(), newKind);
    QCOMPARE(f.plan.ElementAt(index, 0)->GetDirection(), newDirection);
    QCOMPARE(f.plan.ElementAt(index, 1)->GetKind(), 0);
    QVERIFY(f.PositionsConsistent());
}

// Inserting and deleting have different limits. With 3 rows, inserting at 3 would append, so 4 is
// the first index refused; deleting needs an existing row, so 3 is refused already. The cell
// commands at the end answer false for positions outside the grid.
void TestTrackPlan::insertAndDeleteOutsideDoNothing()
{
    Fixture f(3, 3);
    f.Reset();
    QVERIFY(!f.plan.InsertRow(4, true));
    QVERIFY(!f.plan.InsertRow(-1, true));
    QVERIFY(!f.plan.InsertColumn(4, true));
    QVERIFY(!f.plan.DeleteRow(3));
    QVERIFY(!f.plan.DeleteColumn(-1));
    QCOMPARE(f.plan.Columns(), 3);
    QCOMPARE(f.plan.Rows(), 3);
    QCOMPARE(f.observer.modified, 0);
    QVERIFY(!f.plan.OperateCell(3, 0));
    QVERIFY(!f.plan.RotateCell(0, 3));
    QVERIFY(!f.plan.ClickTool(-1, 0, 1));
    QVERIFY(!f.plan.EraseAt(0, 3));
}

// Inserting shifts tiles but keeps the objects, so the pointers in links and blocks stay valid.
// The new row 0 and column 0 move a from (1, 1) to (2, 2), and FindElement has to give the new
// cell.
void TestTrackPlan::insertKeepsLinksAndBlocks()
{
    Fixture f(3, 3);
    CTrackElement *a = f.Turnout(1, 1, 5);
    CTrackElement *b = f.Turnout(2, 2, 6);
    f.plan.AddLink(a, b);
    f.plan.FeedbackBlocks().Add(7, u"Bahnhof"_s, {a, b});
    f.plan.InsertRow(0, true);
    f.plan.InsertColumn(0, true);
    QCOMPARE(f.plan.ElementAt(2, 2), a);
    QCOMPARE(f.plan.ElementAt(3, 3), b);
    QCOMPARE(f.plan.FindElement(a), QPoint(2, 2));
    QCOMPARE(f.plan.GetLinkCount(), 1);
    QCOMPARE(f.plan.GetLink(0).First, a);
    QCOMPARE(f.plan.FeedbackBlocks().Lookup(7)->Tiles(), (QList<CTrackElement *>{a, b}));
}

// Links, blocks and the selection hold pointers to tiles, so a tile that goes with its row has to
// leave all three. Block 7 and the selection keep c, and b moves up from (2, 2) to (2, 1).
void TestTrackPlan::deleteRowUnhooksItsTiles()
{
    Fixture f(3, 3);
    CTrackElement *a = f.Turnout(0, 1, 5);
    CTrackElement *b = f.Turnout(2, 2, 6);
    CTrackElement *c = f.Put(1, 0, KindStraight);
    f.plan.AddLink(a, b);
    f.plan.FeedbackBlocks().Add(7, QString(), {a, c});
    f.Select({QPoint(0, 1), QPoint(1, 0)});
    f.Reset();
    QVERIFY(f.plan.DeleteRow(1));
    QCOMPARE(f.plan.Rows(), 2);
    QCOMPARE(f.plan.GetLinkCount(), 0);
    QCOMPARE(f.observer.calls.filter(u"link"_s), QStringList{u"link- 0"_s});
    QCOMPARE(f.plan.FeedbackBlocks().Lookup(7)->Tiles(), QList<CTrackElement *>{c});
    QCOMPARE(f.plan.Selection().Elements(), QList<CTrackElement *>{c});
    QCOMPARE(f.plan.ElementAt(2, 1), b);
    QVERIFY(f.PositionsConsistent());
    QCOMPARE(f.observer.modified, 1);
}

// Here the deleted tile is the second end of the link; in deleteRowUnhooksItsTiles it was the
// first. The block stays in the list even with no tiles left.
void TestTrackPlan::deleteColumnUnhooksItsTiles()
{
    Fixture f(3, 2);
    CTrackElement *a = f.Turnout(1, 0, 5);
    CTrackElement *b = f.Turnout(2, 1, 6);
    f.plan.AddLink(b, a);
    f.plan.FeedbackBlocks().Add(3, QString(), {a});
    QVERIFY(f.plan.DeleteColumn(1));
    QCOMPARE(f.plan.Columns(), 2);
    QCOMPARE(f.plan.GetLinkCount(), 0);
    QVERIFY(f.plan.FeedbackBlocks().Lookup(3)->Tiles().isEmpty());
    QCOMPARE(f.plan.ElementAt(1, 1), b);
    QVERIFY(f.PositionsConsistent());
}

// The links are a-b, c-a and b-c. Removing a-b at index 0 moves c-a up to index 0, so link- 0 is
// expected twice, not 0 and 1. The tile's removal is reported before that of its links, and
// everything together is one modification.
void TestTrackPlan::erasingATileRemovesAllItsLinks()
{
    Fixture f(3, 1);
    CTrackElement *a = f.Turnout(0, 0, 1);
    CTrackElement *b = f.Turnout(1, 0, 2);
    CTrackElement *c = f.Turnout(2, 0, 3);
    f.plan.AddLink(a, b);
    f.plan.AddLink(c, a);
    f.plan.AddLink(b, c);
    f.Reset();
    QVERIFY(f.plan.EraseAt(0, 0));
    QCOMPARE(f.plan.GetLinkCount(), 1);
    QVERIFY(f.plan.GetLink(0).Joins(b, c));
    QCOMPARE(f.observer.calls.filter(u"link"_s), (QStringList{u"link- 0"_s, u"link- 0"_s}));
    QCOMPARE(f.observer.calls.first(), u"element- 3 0,0"_s);
    QCOMPARE(f.plan.ElementAt(0, 0)->GetKind(), 0);
    QCOMPARE(f.observer.modified, 1);
}

// The plan is cut to the rectangle around its non-empty tiles. Tiles at (2, 1) and (7, 5) span 7 -
// 2 + 1 = 6 columns and 5 rows; a border adds one empty line on each side, giving 8 x 7. Without
// tiles the result is 0 x 0, or 2 x 2 from the border alone, so a plan can end up with no cells
// although NewPlan and ResizeTo refuse 0 columns.
void TestTrackPlan::optimize_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<QPoint>>("tiles");
    QTest::addColumn<bool>("border");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("firstTile");
    QTest::newRow("one tile") << 20 << 20 << QList<QPoint>{{5, 7}} << false << QSize(1, 1) << QPoint(0, 0);
    QTest::newRow("one tile with border")
        << 20 << 20 << QList<QPoint>{{5, 7}} << true << QSize(3, 3) << QPoint(1, 1);
    QTest::newRow("empty plan") << 5 << 4 << QList<QPoint>{} << false << QSize(0, 0) << QPoint(-1, -1);
    QTest::newRow("empty plan with border")
        << 5 << 4 << QList<QPoint>{} << true << QSize(2, 2) << QPoint(-1, -1);
    QTest::newRow("columns 3-8, rows 2-6")
        << 12 << 10 << QList<QPoint>{{2, 1}, {7, 5}} << false << QSize(6, 5) << QPoint(0, 0);
    QTest::newRow("same with border")
        << 12 << 10 << QList<QPoint>{{2, 1}, {7, 5}} << true << QSize(8, 7) << QPoint(1, 1);
    QTest::newRow("already tight") << 2 << 2 << QList<QPoint>{{0, 0}, {1, 1}} << false << QSize(2, 2)
                                   << QPoint(0, 0);
}

void TestTrackPlan::optimize()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<QPoint>, tiles);
    QFETCH(bool, border);
    QFETCH(QSize, size);
    QFETCH(QPoint, firstTile);
    Fixture f(columns, rows);
    QList<CTrackElement *> placed;
    for (const QPoint &p : tiles)
        placed.append(f.Put(p.x(), p.y(), KindCurve));
    // An empty tile in a block must not outlive its row.
    f.plan.FeedbackBlocks().Add(1, QString(), {f.plan.ElementAt(columns - 1, rows - 1)});
    f.Reset();
    f.plan.ResizeOptimize(border);
    QCOMPARE(QSize(f.plan.Columns(), f.plan.Rows()), size);
    QVERIFY(f.PositionsConsistent());
    if (!placed.isEmpty())
        QCOMPARE(f.plan.ElementAt(firstTile.x(), firstTile.y()), placed.first());
    QCOMPARE(f.observer.modified, 1); // marked even when nothing was removed
    // Only in the tight 2 x 2 plan is the last cell a placed tile; elsewhere it is an empty cell
    // that goes, even when a border is added. For the empty list, value(-1) returns QPoint(0, 0),
    // which doesn't match the corner (4, 3).
    const bool lastCellKept =
        columns - 1 == tiles.value(tiles.size() - 1).x() && rows - 1 == tiles.value(tiles.size() - 1).y();
    if (!lastCellKept)
        QVERIFY(f.plan.FeedbackBlocks().Lookup(1)->Tiles().isEmpty());
}

// One call adds 5 columns and cuts 3 rows. (19, 11) lies in the last row kept, while (3, 13) is
// cut off and takes the link with it. Growing and shrinking together are reported as one plan
// change and one modification.
void TestTrackPlan::resizeTo()
{
    Fixture f(20, 15);
    CTrackElement *kept = f.Turnout(19, 11, 1);
    CTrackElement *lost = f.Turnout(3, 13, 2);
    f.plan.AddLink(kept, lost);
    f.Reset();
    QVERIFY(f.plan.ResizeTo(25, 12));
    QCOMPARE(f.plan.Columns(), 25);
    QCOMPARE(f.plan.Rows(), 12);
    QCOMPARE(f.plan.ElementAt(19, 11), kept);
    QCOMPARE(f.plan.GetLinkCount(), 0);
    for (int c = 20; c < 25; ++c)
        QCOMPARE(f.plan.ElementAt(c, 0)->GetKind(), 0);
    QVERIFY(f.PositionsConsistent());
    QCOMPARE(f.observer.planChanged, 1);
    QCOMPARE(f.observer.modified, 1);
}

void TestTrackPlan::resizeRefusesBadSizes()
{
    Fixture f(4, 4);
    QVERIFY(!f.plan.ResizeTo(0, 4));
    QVERIFY(!f.plan.ResizeTo(4, 70000));
    QCOMPARE(f.plan.Columns(), 4);
    QCOMPARE(f.plan.Rows(), 4);
}

// The edit mode decides how many tiles can be selected: one in the track editor, several in the
// digital editor.
void TestTrackPlan::selectionModes()
{
    Fixture f(4, 4);
    f.plan.SetEditMode(ModeTrackEditor);
    f.Reset();
    f.plan.SelectCell(0, 0, true);
    f.plan.SelectCell(1, 0, true);
    QCOMPARE(f.plan.Selection().GetCount(), 1);
    QCOMPARE(f.plan.GetSingleSelection(), f.plan.ElementAt(1, 0));
    QVERIFY(!f.plan.ElementAt(0, 0)->IsSelected());
    // (0, 0) is reported twice: when it is selected, and again when selecting (1, 0) deselects it.
    QCOMPARE(f.observer.calls, (QStringList{u"cell 0,0"_s, u"cell 0,0"_s, u"cell 1,0"_s}));

    f.plan.SetEditMode(ModeDigitalEditor);
    QVERIFY(f.plan.Selection().IsMultiple());
    // Null although (1, 0) is still selected from the mode before: in multiple mode there is no
    // single selection. That tile is also why the count below is 3 and not 2.
    QCOMPARE(f.plan.GetSingleSelection(), nullptr);
    f.plan.SelectCell(2, 2, true);
    f.plan.SelectCell(3, 1, true);
    f.plan.SelectCell(2, 2, true); // already listed: stays where it is
    QCOMPARE(f.plan.Selection().GetCount(), 3);
    QVERIFY(f.plan.Selection().Contains(2, 2));
    QVERIFY(!f.plan.Selection().Contains(0, 0));
    QCOMPARE(f.plan.Selection().GetAt(3), nullptr);
    // Selecting (2, 2) again didn't make it the latest, so (3, 1) still is. Deselecting (3, 1)
    // passes the place to (2, 2), and selecting it once more takes it back, which decides the tile
    // that survives the change of mode.
    QCOMPARE(f.plan.GetLastSelectedPosition(), QPoint(3, 1));
    f.plan.SelectCell(3, 1, false);
    QCOMPARE(f.plan.GetLastSelectedPosition(), QPoint(2, 2));
    f.plan.SelectCell(3, 1, true);

    // Back to the track editor: only the most recently selected stays.
    f.plan.SetEditMode(ModeTrackEditor);
    QCOMPARE(f.plan.Selection().Elements(), QList<CTrackElement *>{f.plan.ElementAt(3, 1)});
    QVERIFY(!f.plan.ElementAt(2, 2)->IsSelected());
    QVERIFY(f.plan.ElementAt(3, 1)->IsSelected());
    QCOMPARE(f.plan.EditMode(), uint16_t(ModeTrackEditor));

    f.plan.ClearSelection();
    QCOMPARE(f.plan.Selection().GetCount(), 0);
    QCOMPARE(f.plan.GetLastSelectedPosition(), std::nullopt);
}

// A track tool fills only empty cells and the empty tool only clears filled ones. The other two
// combinations return false and modify nothing. The changed cell ends up selected, whether it got
// a tile or lost one.
void TestTrackPlan::clickToolPlacesAndDeletes()
{
    Fixture f(3, 3);
    f.plan.SetEditMode(ModeTrackEditor);
    f.Reset();
    QVERIFY(f.plan.ClickTool(1, 1, KindStraight));
    const CTrackElement *straight = f.plan.ElementAt(1, 1);
    QCOMPARE(straight->GetKind(), int(KindStraight));
    QCOMPARE(straight->GetDirection(), 0);
    QVERIFY(straight->IsSelected());
    QCOMPARE(f.observer.modified, 1);
    QVERIFY(f.observer.calls.contains(u"element+ 1 1,1"_s));

    f.Reset();
    QVERIFY(!f.plan.ClickTool(1, 1, KindTurnout)); // a tile is never replaced by a click
    QCOMPARE(f.plan.ElementAt(1, 1), straight);
    QCOMPARE(f.observer.modified, 0);

    CTrackElement *turnout = f.Turnout(0, 0, 4);
    CTrackElement *other = f.Turnout(2, 2, 5);
    f.plan.AddLink(turnout, other);
    f.plan.FeedbackBlocks().Add(9, QString(), {turnout, other});
    f.Reset();
    QVERIFY(f.plan.ClickTool(0, 0, KindEmpty));
    QCOMPARE(f.plan.ElementAt(0, 0)->GetKind(), 0);
    QVERIFY(f.plan.ElementAt(0, 0)->IsSelected());
    QCOMPARE(f.plan.GetLinkCount(), 0);
    QCOMPARE(f.plan.FeedbackBlocks().Lookup(9)->Tiles(), QList<CTrackElement *>{other});
    // The empty tile put there comes into the grid like any other.
    QCOMPARE(f.observer.calls.filter(u"element"_s), (QStringList{u"element- 3 0,0"_s, u"element+ 0 0,0"_s}));
    QCOMPARE(f.observer.modified, 1);

    f.Reset();
    QVERIFY(!f.plan.ClickTool(0, 0, KindEmpty)); // empty tile and empty tool
    QCOMPARE(f.observer.modified, 0);
}

// ReplaceAt overwrites a filled cell, which ClickTool refuses, and reports the old tile before the
// new one. The turnout starts at direction 0 and doesn't take over the curve's 2, so one rotation
// gives 1. RotateAt takes pixels: (40, 40) is cell (1, 1).
void TestTrackPlan::replaceEraseRotate()
{
    Fixture f(3, 3);
    f.plan.SetEditMode(ModeTrackEditor);
    f.Put(1, 1, KindCurve, 2);
    f.Reset();
    QVERIFY(f.plan.ReplaceAt(1, 1, KindTurnout));
    QCOMPARE(f.plan.ElementAt(1, 1)->GetKind(), int(KindTurnout));
    QCOMPARE(f.observer.calls.filter(u"element"_s), (QStringList{u"element- 2 1,1"_s, u"element+ 3 1,1"_s}));
    QCOMPARE(f.observer.modified, 1);

    f.Reset();
    QVERIFY(f.plan.RotateAt(QPoint(40, 40)));
    QCOMPARE(f.plan.ElementAt(1, 1)->GetDirection(), 1);
    QVERIFY(f.observer.HasCell(1, 1));
    QCOMPARE(f.observer.modified, 1);
    QVERIFY(!f.plan.RotateAt(QPoint(-5, 40)));

    f.Reset();
    QVERIFY(f.plan.ReplaceAt(1, 1, KindEmpty));
    QCOMPARE(f.plan.ElementAt(1, 1)->GetKind(), 0);
}

// The search goes row by row from the top, so number 5 is found at (3, 1) and not at (1, 2),
// though that is further left. Manual tiles don't count: 9 belongs to the manual turnout at (0,
// 2). Nor may -1 match, which manual accessories give as their decoder number. (-1, -1) stands for
// no element.
void TestTrackPlan::findByNumber_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QPoint>("found");
    // Turnouts 5 at (3,1) and (1,2) and (0,2) manual; three-way 6/7 at (2,0);
    // signal 8 at (0,1); straight at (1,0).
    QTest::newRow("nearer the top, then leftmost") << 5 << QPoint(3, 1);
    QTest::newRow("three-way first decoder") << 6 << QPoint(2, 0);
    QTest::newRow("three-way second decoder") << 7 << QPoint(2, 0);
    QTest::newRow("signal") << 8 << QPoint(0, 1);
    QTest::newRow("manual only") << 9 << QPoint(-1, -1);
    QTest::newRow("none") << 100 << QPoint(-1, -1);
    QTest::newRow("-1 never matches manual ones") << -1 << QPoint(-1, -1);
}

// Manual is cleared on the three-way turnout and the signal because new accessories start manual
// and wouldn't be found. The last argument makes the turnout with number 9 manual. The plan needs
// at least 4 columns and 3 rows.
static void BuildNumbered(Fixture &f)
{
    f.Put(1, 0, KindStraight);
    auto *threeWay = f.Put<CTrack3WayTurnout>(2, 0, Kind3WayTurnout);
    threeWay->Manual = 0;
    threeWay->Number1 = 6;
    threeWay->Number2 = 7;
    auto *signal = f.Put<CTrackSignal>(0, 1, KindSignal);
    signal->Manual = 0;
    signal->Number = 8;
    f.Turnout(3, 1, 5);
    f.Turnout(1, 2, 5);
    f.Turnout(0, 2, 9, 1);
}

void TestTrackPlan::findByNumber()
{
    QFETCH(int, address);
    QFETCH(QPoint, found);
    Fixture f(4, 3);
    BuildNumbered(f);
    const CTrackElement *element = f.plan.FindByNumber(address);
    QCOMPARE(element ? element->GetPosition() : QPoint(-1, -1), found);
}

// The excepted element's own number doesn't count as used: 8 is only on the signal at (0, 1), so
// excepting that tile gives false. 5 is still on (1, 2) when (3, 1) is excepted. (0, 0) is an
// empty cell, so excepting it leaves out no number.
void TestTrackPlan::isAddressUsed_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QPoint>("except");
    QTest::addColumn<bool>("used");
    QTest::newRow("used twice, one excepted") << 5 << QPoint(3, 1) << true;
    QTest::newRow("three-way second number") << 7 << QPoint(0, 0) << true;
    QTest::newRow("own number only") << 8 << QPoint(0, 1) << false;
    QTest::newRow("manual does not count") << 9 << QPoint(0, 0) << false;
    QTest::newRow("unused") << 42 << QPoint(0, 0) << false;
}

void TestTrackPlan::isAddressUsed()
{
    QFETCH(int, address);
    QFETCH(QPoint, except);
    QFETCH(bool, used);
    Fixture f(4, 3);
    BuildNumbered(f);
    QCOMPARE(f.plan.IsAddressUsed(address, f.plan.ElementAt(except.x(), except.y())), used);
}

void TestTrackPlan::links()
{
    Fixture f(4, 1);
    CTrackElement *a = f.Turnout(0, 0, 1);
    CTrackElement *b = f.Put(1, 0, Kind3WayTurnout);
    f.Select({QPoint(0, 0), QPoint(1, 0)});
    QVERIFY(f.plan.CanLink());
    f.Reset();
    QVERIFY(f.plan.CreateLink());
    QCOMPARE(f.plan.GetLinkCount(), 1);
    QCOMPARE(f.plan.GetLink(0).First, a);
    QCOMPARE(f.plan.GetLink(0).Second, b);
    QCOMPARE(f.observer.calls.filter(u"link"_s), QStringList{u"link+ 0"_s});
    QCOMPARE(f.observer.modified, 1);

    // B first, then A: the same link; refused with the message.
    f.Select({QPoint(1, 0), QPoint(0, 0)});
    f.Reset();
    QVERIFY(!f.plan.CreateLink());
    QCOMPARE(f.plan.GetLinkCount(), 1);
    QCOMPARE(f.observer.messages,
             QStringList{u"Die Verknüpfung zwischen diesen Weichen existiert bereits."_s});
    QCOMPARE(f.observer.messages.first(), ResString(IdsLinkExists));
    // The refused attempt counts as a modification too, since Reset came just before it.
    QCOMPARE(f.observer.modified, 1);

    // Removing works whichever was selected first.
    f.plan.AddLink(b, a);
    f.Reset();
    QCOMPARE(f.plan.DeleteLink(), 2);
    QCOMPARE(f.plan.GetLinkCount(), 0);
    QCOMPARE(f.observer.calls.filter(u"link"_s), (QStringList{u"link- 0"_s, u"link- 0"_s}));
    QCOMPARE(f.observer.modified, 1);
}

// Linking needs exactly two different selected tiles, both of them turnouts. Selecting (0, 0)
// twice leaves one entry, so it counts as one tile.
void TestTrackPlan::linkCommandsNeedTwoTurnouts_data()
{
    QTest::addColumn<QList<QPoint>>("selected");
    QTest::addColumn<bool>("canLink");
    // (0,0) turnout, (1,0) turnout, (2,0) signal, (3,0) turnout.
    QTest::newRow("two turnouts") << QList<QPoint>{{0, 0}, {1, 0}} << true;
    QTest::newRow("one tile") << QList<QPoint>{{0, 0}} << false;
    QTest::newRow("the same tile twice") << QList<QPoint>{{0, 0}, {0, 0}} << false;
    QTest::newRow("turnout and signal") << QList<QPoint>{{0, 0}, {2, 0}} << false;
    QTest::newRow("three turnouts") << QList<QPoint>{{0, 0}, {1, 0}, {3, 0}} << false;
}

void TestTrackPlan::linkCommandsNeedTwoTurnouts()
{
    QFETCH(QList<QPoint>, selected);
    QFETCH(bool, canLink);
    Fixture f(4, 1);
    f.Turnout(0, 0, 1);
    f.Turnout(1, 0, 2);
    f.Put(2, 0, KindSignal);
    f.Turnout(3, 0, 3);
    // The track editor would keep only the tile selected last, and no row could reach two.
    f.plan.SetEditMode(ModeDigitalEditor);
    for (const QPoint &p : selected)
        f.plan.SelectCell(p.x(), p.y(), true);
    QCOMPARE(f.plan.CanLink(), canLink);
    QCOMPARE(f.plan.CreateLink(), canLink);
    QCOMPARE(f.plan.GetLinkCount(), canLink ? 1 : 0);
}

// A new block takes the selected tiles, latest first: selecting a, b, c gives c, b, a. Empty tiles
// such as a are allowed. Block numbers are unique, and the second argument of FeedbackNumberExists
// leaves one block out, so that a block doesn't clash with itself.
void TestTrackPlan::blocks()
{
    Fixture f(3, 1);
    CTrackElement *a = f.plan.ElementAt(0, 0);
    CTrackElement *b = f.Put(1, 0, KindStraight);
    CTrackElement *c = f.Put(2, 0, KindCurve);
    f.Select({QPoint(0, 0), QPoint(1, 0), QPoint(2, 0)});
    f.Reset();
    const CFeedbackBlock *block = f.plan.CreateFeedbackBlock(12, u"Bahnhof"_s);
    QCOMPARE(block->Tiles(), (QList<CTrackElement *>{c, b, a}));
    QCOMPARE(block->Name(), u"Bahnhof"_s);
    QCOMPARE(f.observer.calls.filter(u"block"_s), QStringList{u"block+ 12"_s});
    QCOMPARE(f.observer.modified, 1);
    CFeedbackBlockList &list = f.plan.FeedbackBlocks();
    QVERIFY(list.FeedbackNumberExists(12));
    QVERIFY(!list.FeedbackNumberExists(12, block));
    QVERIFY(!list.FeedbackNumberExists(13));

    // Same number again replaces the block.
    f.Reset();
    // The old block 12 is removed before the new one is added, so the test doesn't use block after
    // this. c isn't in the replacement, which is why occupancy leaves it at 0 below.
    const CFeedbackBlock *replacement = list.Add(12, QString(), {b, b, a});
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.Lookup(12), replacement);
    QCOMPARE(replacement->Tiles(), (QList<CTrackElement *>{b, a})); // a tile is kept once
    QCOMPARE(f.observer.calls.filter(u"block"_s), (QStringList{u"block- 12"_s, u"block+ 12"_s}));

    // Occupancy, then deleting the block leaves the states as they were.
    list.SetOccupied(12, true);
    QCOMPARE(b->GetState(), 1);
    QCOMPARE(c->GetState(), 0);
    QVERIFY(list.Delete(12));
    QVERIFY(!list.Delete(12));
    QCOMPARE(b->GetState(), 1);
    QCOMPARE(list.Count(), 0);
}

// Change returns false if number and name both stay the same. Renumbering from 2 to 3, which is
// taken, first removes the other block and then changes two in place, so its pointer stays valid
// and one block is left. Feedback follows at once: contact 2 no longer reaches a, contact 3 does.
void TestTrackPlan::blockRenumbering()
{
    Fixture f(2, 1);
    CTrackElement *a = f.plan.ElementAt(0, 0);
    CTrackElement *b = f.plan.ElementAt(1, 0);
    CFeedbackBlockList &list = f.plan.FeedbackBlocks();
    CFeedbackBlock *two = list.Add(2, u"Bahnhof"_s, {a});
    list.Add(3, u"Alt"_s, {b});
    f.Reset();
    QVERIFY(!list.Change(two, 2, u"Bahnhof"_s));
    QVERIFY(list.Change(two, 2, u"Ausfahrt"_s));
    QVERIFY(list.Change(two, 3, u"Ausfahrt"_s));
    QCOMPARE(f.observer.calls.filter(u"block"_s),
             (QStringList{u"block~ 2 Bahnhof -> 2 Ausfahrt"_s, u"block- 3"_s,
                          u"block~ 2 Ausfahrt -> 3 Ausfahrt"_s}));
    QCOMPARE(list.Lookup(3), two);
    QCOMPARE(list.Lookup(2), nullptr);
    QCOMPARE(list.Count(), 1);
    f.plan.OnFeedback(2, true);
    QCOMPARE(a->GetState(), 0);
    f.plan.OnFeedback(3, true);
    QCOMPARE(a->GetState(), 1);
    list.SetTiles(two, {b, b});
    QCOMPARE(two->Tiles(), QList<CTrackElement *>{b});
}

// A click on one end of a link operates both ends, First before Second: the link is b-a, so number
// 2 is sent before 1 although a was clicked. The result is false for linked turnouts even though
// commands went out, and true for a single accessory, manual or not.
void TestTrackPlan::operateAt()
{
    Fixture f(4, 1);
    CTrackElement *a = f.Turnout(0, 0, 1);
    CTrackElement *b = f.Turnout(1, 0, 2);
    f.Turnout(2, 0, 3);
    f.Put(3, 0, KindStraight);
    f.plan.AddLink(b, a);
    f.Reset();
    QVERIFY(!f.plan.OperateAt(QPoint(5, 5))); // linked: not modified
    QCOMPARE(f.sink.lines, (QStringList{u"SET GA M 2 1 1 50"_s, u"SET GA M 1 1 1 50"_s}));
    QVERIFY(f.observer.HasCell(0, 0) && f.observer.HasCell(1, 0));
    QCOMPARE(f.observer.modified, 0);

    f.Reset();
    // x = 67 is column 2, as 67 / 32 = 2, and y = 30 is still row 0.
    QVERIFY(f.plan.OperateAt(QPoint(64 + 3, 30)));
    QCOMPARE(f.sink.lines, QStringList{u"SET GA M 3 1 1 50"_s});
    QVERIFY(f.observer.HasCell(2, 0));
    QCOMPARE(f.observer.modified, 1);

    f.Reset();
    QVERIFY(!f.plan.OperateAt(QPoint(96 + 3, 3))); // straight
    QVERIFY(f.sink.lines.isEmpty());
    QVERIFY(!f.plan.OperateAt(QPoint(200, 3))); // outside
    QVERIFY(!f.plan.OperateAt(QPoint(-3, 3)));
    QVERIFY(f.sink.lines.isEmpty());
    QCOMPARE(f.observer.modified, 0);

    f.Turnout(3, 0, 9, 1);
    QVERIFY(f.plan.OperateCell(3, 0)); // manual: nothing sent, still true
    QVERIFY(f.sink.lines.isEmpty());
}

// b is in both links, but only c-b, the first in the list, is followed. Number 3 is sent before 2,
// and a gets nothing, so an operation doesn't spread along a chain of links.
void TestTrackPlan::operateAtUsesFirstLinkOnly()
{
    Fixture f(3, 1);
    CTrackElement *a = f.Turnout(0, 0, 1);
    CTrackElement *b = f.Turnout(1, 0, 2);
    CTrackElement *c = f.Turnout(2, 0, 3);
    f.plan.AddLink(c, b);
    f.plan.AddLink(b, a);
    f.Reset();
    QVERIFY(!f.plan.OperateCell(1, 0));
    QCOMPARE(f.sink.lines, (QStringList{u"SET GA M 3 1 1 50"_s, u"SET GA M 2 1 1 50"_s}));
}

// A report reaches all tiles with its number, and those that move are reported as changed cells.
// Port 1 takes plain and manual to 1; for exchanged it means position 0, where that tile already
// is, so nothing happens there. Following a report doesn't mark the plan as modified.
void TestTrackPlan::onSwitchInfo()
{
    Fixture f(3, 2);
    auto *plain = f.Turnout(0, 0, 5);
    auto *manual = f.Turnout(2, 1, 5, 1);
    auto *exchanged = f.Turnout(1, 1, 5);
    exchanged->XChange = 1;
    auto *other = f.Turnout(1, 0, 6);
    f.Reset();
    f.plan.OnSwitchInfo(5, 1, 0);
    QCOMPARE(plain->Switch, 0);
    QVERIFY(f.observer.calls.isEmpty());
    f.plan.OnSwitchInfo(5, 1, 1);
    QCOMPARE(plain->Switch, 1);
    QCOMPARE(manual->Switch, 1);
    QCOMPARE(exchanged->Switch, 0);
    QCOMPARE(other->Switch, 0);
    QCOMPARE(f.observer.calls, (QStringList{u"cell 0,0"_s, u"cell 2,1"_s}));
    QVERIFY(f.sink.lines.isEmpty());
    QCOMPARE(f.observer.modified, 0);
}

// One contact works in two ways: it sets the tiles of block 12 to occupied, and it makes the
// turnout with NumberFB 12 send its next position. The release frees the tiles but sends nothing.
// Contacts without a block or turnout, and numbers such as 70000 and -1, must have no effect.
void TestTrackPlan::onFeedback()
{
    Fixture f(3, 1);
    CTrackElement *a = f.Put(0, 0, KindStraight);
    CTrackElement *b = f.Put(1, 0, KindCurve);
    auto *turnout = f.Turnout(2, 0, 4);
    turnout->NumberFB = 12;
    f.plan.FeedbackBlocks().Add(12, QString(), {a, b});
    f.Reset();
    f.plan.OnFeedback(12, true);
    QCOMPARE(a->GetState(), 1);
    QCOMPARE(b->GetState(), 1);
    QCOMPARE(f.sink.lines, QStringList{u"SET GA M 4 1 1 50"_s});
    QVERIFY(f.observer.HasCell(0, 0) && f.observer.HasCell(1, 0));

    f.Reset();
    f.plan.OnFeedback(12, false);
    QCOMPARE(a->GetState(), 0);
    QVERIFY(f.sink.lines.isEmpty());

    f.Reset();
    f.plan.OnFeedback(13, true);
    QCOMPARE(a->GetState(), 0);
    QVERIFY(f.observer.calls.isEmpty());
    f.plan.OnFeedback(70000, true);
    f.plan.OnFeedback(-1, true);
    QVERIFY(f.sink.lines.isEmpty());
}

// One query is sent per block, even for block 7, which has no tiles. Sorting makes the check
// independent of the order of sending; as text, 300 comes before 7.
void TestTrackPlan::pollFeedbackBlocks()
{
    Fixture f(2, 1);
    f.plan.FeedbackBlocks().Add(300, QString(), {f.plan.ElementAt(0, 0)});
    f.plan.FeedbackBlocks().Add(7, QString(), {});
    f.Reset();
    f.plan.PollFeedbackBlocks();
    QStringList lines = f.sink.lines;
    lines.sort();
    QCOMPARE(lines, (QStringList{u"GET FB PS 300"_s, u"GET FB PS 7"_s}));
    f.plan.SetSink(nullptr);
    f.plan.PollFeedbackBlocks(); // no sink, nothing to do
}

// When the sheet closes, the position is sent again, confirmed or not, unless the tile is manual.
// Confirming changes the number from 5 to 7 and clears Manual, so the signal begins to send;
// cancelled, it stays manual and silent. The three-way turnout at position 1 sends port 0 to its
// first number and port 1 to the second, which is still the initial 2.
void TestTrackPlan::editElementProperties_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("manualAfter");
    QTest::newRow("turnout cancelled re-sends position 1")
        << 3 << false << QStringList{u"SET GA M 5 1 1 50"_s} << 0;
    QTest::newRow("turnout confirmed with number 7") << 3 << true << QStringList{u"SET GA M 7 1 1 50"_s} << 0;
    QTest::newRow("signal confirmed becomes non-manual")
        << 6 << true << QStringList{u"SET GA M 7 1 1 50"_s} << 0;
    QTest::newRow("signal cancelled stays manual") << 6 << false << QStringList{} << 1;
    QTest::newRow("three-way cancelled")
        << 4 << false << QStringList{u"SET GA M 5 0 1 50"_s, u"SET GA M 2 1 1 50"_s} << 0;
}

void TestTrackPlan::editElementProperties()
{
    QFETCH(int, kind);
    QFETCH(bool, confirm);
    QFETCH(QStringList, lines);
    QFETCH(int, manualAfter);
    Fixture f(1, 1);
    CTrackElement *element = f.Put(0, 0, kind);
    // Fields: 1 Switch; turnout/signal 2 Number, 5 Manual; three-way 2 Number1, 7 Manual.
    element->SetFieldValue(1, 1);
    element->SetFieldValue(2, 5);
    element->SetFieldValue(kind == 4 ? 7 : 5, kind == 6 ? 1 : 0);
    bool openDuringSheet = false;
    QVERIFY(!f.plan.EditElementProperties(element, {})); // no editor
    f.Reset();
    // Plays the part of the settings sheet. While it runs, a three-way turnout must have
    // SettingsOpen set and ignore a report, even one for its own number 5. Returning false means
    // cancelled.
    const CTrackPlan::PropertiesEditor editor = [&](CTrackPlan &plan, CTrackElement &e) {
        if (auto *t = dynamic_cast<CTrack3WayTurnout *>(&e))
            openDuringSheet = t->SettingsOpen && !plan.ElementAt(0, 0)->OnSwitchInfo(5, 0, 1, nullptr);
        if (confirm)
            e.SetFieldValue(2, 7);
        return confirm;
    };
    QCOMPARE(f.plan.EditElementProperties(element, editor), confirm);
    QCOMPARE(f.sink.lines, lines);
    QCOMPARE(element->FieldValue(1), 1);
    QCOMPARE(element->FieldValue(kind == 4 ? 7 : 5), manualAfter);
    QVERIFY(f.observer.HasCell(0, 0));
    QCOMPARE(f.observer.modified, confirm ? 1 : 0);
    QCOMPARE(f.observer.calls.contains(u"element~ %1 0,0"_s.arg(kind)), confirm);
    // SettingsOpen has to be cleared again after the sheet, or the turnout would go on ignoring
    // reports.
    if (kind == 4) {
        QVERIFY(openDuringSheet);
        QVERIFY(!static_cast<CTrack3WayTurnout *>(element)->SettingsOpen);
    }
    // Put replaces the edited tile, so element must not be used from here on. A straight has no
    // properties to edit: the answer is false even in the rows where the editor would confirm.
    QVERIFY(!f.plan.EditElementProperties(f.Put(0, 0, KindStraight), editor));
}

QTEST_GUILESS_MAIN(TestTrackPlan)
#include "test_trackplan.moc"
