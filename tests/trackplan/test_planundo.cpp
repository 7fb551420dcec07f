/*
 * Checks that edits of a track plan can be undone and redone, and that copied regions survive
 * encoding, pasting and damage. An edit runs between BeginChange and EndChange, which returns the
 * record that Undo and Redo take. Plans are compared by the bytes they write to a file, so
 * whatever the file holds is covered without comparing tiles one by one. The same list of edits
 * serves twice: each edit alone on a fresh layout, and all of them in a row on one plan. Broken
 * region payloads are built by cutting or altering a valid one.
 */
#include "TrackPlanTestSupport.h"

#include "trackplan/CPlanChange.h"
#include "trackplan/CPlanRegion.h"
#include "trackplan/CTrackPlanFile.h"

#include <QBuffer>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Stands for the plan's whole saved state in comparisons; a failed write gives an empty array.
QByteArray FileBytes(const CTrackPlan &plan)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!CTrackPlanFile::Write(plan, buffer))
        return {};
    return buffer.data();
}

// A 6 x 5 plan with something of everything: vertical straights in column
// 1 (rows 0 and 1), turnouts at (2,2), (4,2) and a three-way turnout at
// (3,3), linked (2,2)-(4,2) and (3,3)-(2,2); block 7 "Bahnhof" of (2,2),
// (1,1), (3,3); block 9 of (4,2); a signal at (5,4) with settings.
struct Layout : PlanFixture
{
    Layout()
        : PlanFixture(6, 5)
    {
        Put(1, 0, KindStraight, 1);
        Put(1, 1, KindStraight, 1);
        Put(0, 4, KindCurve, 2);
        Turnout(2, 2, 12)->Default = 1;
        Turnout(4, 2, 13, 1);
        auto *three = Put<CTrack3WayTurnout>(3, 3, Kind3WayTurnout);
        three->Number1 = 20;
        three->Number2 = 21;
        three->Manual = 0;
        auto *signal = Put<CTrackTwoWayAccessory>(5, 4, KindSignal);
        signal->Number = 30;
        signal->NumberFB = 44;
        // The order of the two links matters to the tests: this one is link 0, which
        // RemoveLinkAt(0) takes away and which comes first in a copied region.
        plan.AddLink(plan.ElementAt(2, 2), plan.ElementAt(4, 2));
        plan.AddLink(plan.ElementAt(3, 3), plan.ElementAt(2, 2));
        plan.FeedbackBlocks().Add(7, QStringLiteral("Bahnhof"),
                                  {plan.ElementAt(2, 2), plan.ElementAt(1, 1), plan.ElementAt(3, 3)});
        plan.FeedbackBlocks().Add(9, QString(), {plan.ElementAt(4, 2)});
        // Edits start in the track editor; those that link tiles or make blocks switch to the
        // digital editor themselves.
        plan.SetEditMode(ModeTrackEditor);
    }
};

using Edit = std::function<void(CTrackPlan &)>;

struct NamedEdit
{
    const char *name;
    Edit edit;
};

// The position in the list is the row value of the single-edit test and the order of the sequence
// test. New edits must change the file when run alone on a fresh Layout, and must also cope with
// whatever the edits before them leave behind.
const std::vector<NamedEdit> &Edits()
{
    static const std::vector<NamedEdit> edits = {
        {"place a turnout", [](CTrackPlan &p) { p.ClickTool(0, 0, KindTurnout); }},
        {"erase a linked turnout in two blocks", [](CTrackPlan &p) { p.ClickTool(2, 2, KindEmpty); }},
        {"replace a turnout by a curve", [](CTrackPlan &p) { p.ReplaceAt(4, 2, KindCurve); }},
        {"rotate a three-way turnout", [](CTrackPlan &p) { p.RotateCell(3, 3); }},
        {"accessory settings",
         [](CTrackPlan &p) {
             p.EditElementProperties(p.ElementAt(2, 2), [](CTrackPlan &, CTrackElement &e) {
                 // In the sequence the second edit has already erased the turnout at (2,2), so the
                 // cast can fail there. Returning false then reports that nothing was set.
                 auto *turnout = dynamic_cast<CTrackTurnout *>(&e);
                 if (!turnout)
                     return false;
                 turnout->Number = 99;
                 turnout->XChange = 1;
                 return true;
             });
         }},
        {"insert a row closing a gap", [](CTrackPlan &p) { p.InsertRow(1, true); }},
        {"insert a column", [](CTrackPlan &p) { p.InsertColumn(0, true); }},
        {"delete a row with linked tiles", [](CTrackPlan &p) { p.DeleteRow(2); }},
        {"delete a column with a block tile", [](CTrackPlan &p) { p.DeleteColumn(1); }},
        {"grow", [](CTrackPlan &p) { p.ResizeTo(9, 8); }},
        {"shrink away links and blocks", [](CTrackPlan &p) { p.ResizeTo(3, 3); }},
        {"optimise with a border", [](CTrackPlan &p) { p.ResizeOptimize(true); }},
        {"shrink and optimise to the tiles",
         [](CTrackPlan &p) {
             // Cuts off column 5 and row 4, and with them the signal and the curve, before the
             // second resize trims the plan. Both steps end up in one record and are undone
             // together.
             p.ResizeTo(5, 4);
             p.ResizeOptimize(false);
         }},
        {"create a link",
         [](CTrackPlan &p) {
             // Links are made from the selection, so both accessories are selected first. (4,2)
             // and (3,3) are not linked to each other in the layout, which makes this a new link.
             p.SetEditMode(ModeDigitalEditor);
             p.SelectCell(4, 2, true);
             p.SelectCell(3, 3, true);
             p.CreateLink();
         }},
        {"delete a link",
         [](CTrackPlan &p) {
             p.SetEditMode(ModeDigitalEditor);
             p.SelectCell(2, 2, true);
             p.SelectCell(4, 2, true);
             p.DeleteLink();
         }},
        {"links dialog removes the first link", [](CTrackPlan &p) { p.RemoveLinkAt(0); }},
        {"create a block",
         [](CTrackPlan &p) {
             p.SetEditMode(ModeDigitalEditor);
             p.SelectCell(0, 4, true);
             p.SelectCell(5, 4, true);
             p.CreateFeedbackBlock(11, QStringLiteral("Gleis 1"));
         }},
        {"rename a block",
         [](CTrackPlan &p) {
             // After this edit number 7 is no longer in use, so in the sequence the later lookups
             // of 7 find nothing and have to allow for that.
             if (CFeedbackBlock *block = p.FeedbackBlocks().Lookup(7))
                 p.FeedbackBlocks().Change(block, 8, QStringLiteral("Hbf"));
         }},
        {"change a block's tiles",
         [](CTrackPlan &p) {
             CFeedbackBlockList &blocks = p.FeedbackBlocks();
             // Cell (3,4) is the corner that spans both (3,3) and (0,4): if the plan contains it,
             // both tiles exist. Earlier resizes in the sequence may have made the plan smaller.
             if (CFeedbackBlock *block = blocks.Lookup(7); block && p.Contains(3, 4))
                 blocks.SetTiles(block, {p.ElementAt(3, 3), p.ElementAt(0, 4)});
         }},
        {"delete a block", [](CTrackPlan &p) { p.FeedbackBlocks().Delete(7); }},
        {"erase a region", [](CTrackPlan &p) { p.EraseRegion(QRect(2, 2, 2, 2)); }},
        {"paste a region over linked tiles",
         [](CTrackPlan &p) { p.PasteRegion(p.CopyRegion(QRect(2, 2, 3, 2)), QPoint(1, 1)); }},
    };
    return edits;
}

// A valid payload: 2 x 1, a turnout and a three-way turnout, linked, both
// in block 5 "A".
Bytes ValidPayload()
{
    // The signature takes 8 bytes and the words 2 bytes each. Version, columns and rows make 6
    // bytes, the turnout 18, the three-way turnout 24, and the link count with one link 10. The
    // broken payloads cut at sums of these sizes, so a change here has to be carried over there.
    Bytes b;
    b.Raw("QDXTILES").Words({1, 2, 1});
    b.Words({KindTurnout, 0, 0, 5, 0, 2, 0, 0xFFFF, 0});
    b.Words({Kind3WayTurnout, 1, 0, 6, 7, 0, 0, 3, 0, 0xFFFF, 0, 0});
    b.Words({1, 0, 0, 1, 0});
    // One block with number 5 and name, then a tile count of 2 and the column and row of each
    // tile.
    b.Words({1, 5}).Str("A").Words({2, 0, 0, 1, 0});
    return b;
}

} // namespace

class TestPlanUndo : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoGiveTheFilesBack_data()
    {
        QTest::addColumn<int>("edit");
        // Rows carry the index, not the function, and the test looks the edit up again in the same
        // list.
        for (size_t i = 0; i < Edits().size(); ++i)
            QTest::newRow(Edits()[i].name) << int(i);
    }

    // Undone the plan writes the file it wrote before; made again the file
    // of the edit, every time.
    void undoAndRedoGiveTheFilesBack()
    {
        QFETCH(int, edit);
        Layout layout;
        CTrackPlan &plan = layout.plan;
        const QByteArray before = FileBytes(plan);
        plan.BeginChange();
        Edits()[size_t(edit)].edit(plan);
        const CPlanChange change = plan.EndChange();
        const QByteArray after = FileBytes(plan);
        // An edit without effect would pass the comparisons below without testing anything.
        QVERIFY(after != before);
        QVERIFY(!change.IsEmpty());
        // The second round shows that the record is not used up, and that a redo leaves the plan
        // in a state the same record can undo again.
        for (int round = 0; round < 2; ++round) {
            plan.Undo(change);
            QCOMPARE(FileBytes(plan), before);
            // Positions kept by the elements are checked apart from the file, since a row or
            // column put back moves the tiles behind it.
            QVERIFY(layout.PositionsConsistent());
            plan.Redo(change);
            QCOMPARE(FileBytes(plan), after);
        }
    }

    // Every edit in a row, then all taken back in reverse order and all made
    // again: the same files.
    void aSequenceGoesBackAndForth()
    {
        Layout layout;
        CTrackPlan &plan = layout.plan;
        // files[i] is the state before edit i and files[i + 1] the one after it, so there is one
        // file more than there are changes.
        std::vector<QByteArray> files{FileBytes(plan)};
        std::vector<CPlanChange> changes;
        // Each edit works on what the ones before it left.
        for (const NamedEdit &edit : Edits()) {
            plan.BeginChange();
            edit.edit(plan);
            changes.push_back(plan.EndChange());
            files.push_back(FileBytes(plan));
        }
        // Records have to be undone newest first, as each one describes the plan its edit left.
        // Counting from the size down to 1 keeps the unsigned index from wrapping below zero.
        for (size_t i = changes.size(); i > 0; --i) {
            plan.Undo(changes[i - 1]);
            QCOMPARE(FileBytes(plan), files[i - 1]);
        }
        for (size_t i = 0; i < changes.size(); ++i) {
            plan.Redo(changes[i]);
            QCOMPARE(FileBytes(plan), files[i + 1]);
        }
    }

    // Rotating an empty tile, an existing link made again and optimising a
    // tight plan change nothing: their records are empty.
    void editsThatChangeNothingRecordNothing()
    {
        Layout layout;
        CTrackPlan &plan = layout.plan;
        const QByteArray before = FileBytes(plan);
        plan.BeginChange();
        plan.RotateCell(5, 0);
        // The cell already holds a turnout; clicking it with another tile's tool leaves it there.
        plan.ClickTool(2, 2, KindStraight);
        plan.SetEditMode(ModeDigitalEditor);
        // Selected the other way round than the link was made, the pair still counts as already
        // linked. Neither the change of mode nor the selection may show up in the record.
        plan.SelectCell(4, 2, true);
        plan.SelectCell(2, 2, true);
        plan.CreateLink();
        QVERIFY(plan.EndChange().IsEmpty());
        QCOMPARE(FileBytes(plan), before);
    }

    // Undo tells the overview what went and came back.
    void undoTellsTheOverview()
    {
        Layout layout;
        CTrackPlan &plan = layout.plan;
        plan.BeginChange();
        // The turnout at (2,2) is part of both links and of block 7, so erasing it takes these
        // along, and undo has to announce them as well as the tile.
        plan.EraseAt(2, 2);
        const CPlanChange change = plan.EndChange();
        // Drops the calls made while the layout was built and the tile erased, leaving only those
        // of the undo.
        layout.Reset();
        plan.Undo(change);
        const QStringList &calls = layout.observer.calls;
        QVERIFY2(calls.contains(u"element+ 3 2,2"_s), qPrintable(calls.join(u", ")));
        QVERIFY(calls.contains(u"link+ 1"_s));
        QVERIFY(calls.contains(u"block+ 7"_s));
        // Undo reports a changed plan but no modification; keeping track of the modified state is
        // left to the caller.
        QCOMPARE(layout.observer.modified, 0);
        QVERIFY(layout.observer.planChanged > 0);
    }

    // Growing a large plan keeps nothing of it; shrinking keeps the removed
    // cells alone, a few bytes each.
    void resizingALargePlanKeepsOnlyWhatChanged()
    {
        CTrackPlan plan;
        QVERIFY(plan.NewPlan(1000, 1000));
        plan.Place(500, 500, CreateTrackElement(KindTurnout));
        plan.BeginChange();
        QVERIFY(plan.ResizeTo(1100, 1100));
        const CPlanChange grow = plan.EndChange();
        // The old plan has a million cells, so a record that copied even one byte of each would be
        // far over this limit.
        QVERIFY2(grow.MemoryBytes() < 1024, qPrintable(QString::number(grow.MemoryBytes())));

        plan.BeginChange();
        QVERIFY(plan.ResizeTo(1000, 1000));
        const CPlanChange shrink = plan.EndChange();
        // 1210000 less 1000000 leaves 210000 removed cells; at less than 5 bytes each the record
        // stays below 1050000 bytes.
        const size_t removed = 1100 * 1100 - 1000 * 1000;
        QVERIFY2(shrink.MemoryBytes() < removed * 5, qPrintable(QString::number(shrink.MemoryBytes())));

        // Newest first: the shrink is undone to 1100 x 1100 before the growth is taken back.
        plan.Undo(shrink);
        plan.Undo(grow);
        QCOMPARE(plan.Columns(), 1000);
        QCOMPARE(plan.Rows(), 1000);
        QCOMPARE(plan.TileAt(500, 500).Kind, int(KindTurnout));
    }

    void aCopiedRegionEncodesAndDecodes()
    {
        Layout layout;
        const CPlanRegion region = layout.plan.CopyRegion(QRect(1, 1, 4, 3));
        QCOMPARE(region.Columns, 4);
        QCOMPARE(region.Rows, 3);
        QCOMPARE(region.Links.size(), size_t(2));
        // Links are stored relative to the region's corner: with the corner at (1,1), tile (2,2)
        // becomes (1,1) and tile (4,2) becomes (3,1).
        QCOMPARE(region.Links[0], (CPlanRegion::Link{QPoint(1, 1), QPoint(3, 1)}));
        const std::optional<CPlanRegion> decoded = CPlanRegion::Decode(region.Encode());
        QVERIFY(decoded);
        QCOMPARE(decoded->Cells, region.Cells);
        QCOMPARE(decoded->Links, region.Links);
        QCOMPARE(decoded->Blocks, region.Blocks);
        // Makes sure the payload the broken ones derive from is accepted; otherwise those could be
        // refused for a reason other than the intended one.
        QVERIFY(CPlanRegion::Decode(ValidPayload().data));
    }

    // Pasted into another plan: the tiles with their settings, the link
    // between them, their block made there; accessories keep their numbers.
    void aRegionPastesIntoAnotherPlan()
    {
        Layout source;
        // Covers columns 2 to 4 and rows 2 and 3, which hold the three turnouts. Pasted at (1,2),
        // every tile moves one column to the left: (2,2) to (1,2), (4,2) to (3,2) and (3,3) to
        // (2,3).
        const CPlanRegion region = source.plan.CopyRegion(QRect(2, 2, 3, 2));
        PlanFixture target(5, 5);
        // Number 9 is also the block of the copied tile (4,2). The target keeps its own block, and
        // the pasted tile joins it behind (0,0).
        target.plan.FeedbackBlocks().Add(9, QStringLiteral("da"), {target.plan.ElementAt(0, 0)});
        QVERIFY(target.plan.PasteRegion(region, QPoint(1, 2)));
        QCOMPARE(static_cast<CTrackTurnout *>(target.plan.ElementAt(1, 2))->Number, 12);
        QCOMPARE(target.plan.GetLinkCount(), 2);
        QCOMPARE(target.plan.GetLink(0).First, target.plan.ElementAt(1, 2));
        QCOMPARE(target.plan.GetLink(0).Second, target.plan.ElementAt(3, 2));
        const CFeedbackBlock *seven = target.plan.FeedbackBlocks().Lookup(7);
        QVERIFY(seven);
        QCOMPARE(seven->Name(), u"Bahnhof"_s);
        // In the source, block 7 also has tile (1,1), which lies outside the region, so only two
        // tiles arrive.
        QCOMPARE(seven->Tiles(),
                 (QList<CTrackElement *>{target.plan.ElementAt(1, 2), target.plan.ElementAt(2, 3)}));
        QCOMPARE(target.plan.FeedbackBlocks().Lookup(9)->Tiles(),
                 (QList<CTrackElement *>{target.plan.ElementAt(0, 0), target.plan.ElementAt(3, 2)}));
        // Lookup by number has to know the pasted accessories as well.
        QCOMPARE(target.plan.FindByNumber(12), target.plan.ElementAt(1, 2));
    }

    void aRegionThatDoesNotFitChangesNothing_data()
    {
        QTest::addColumn<QPoint>("at");
        // The region is 3 x 2 and the target 5 x 5. From column 3 it would need column 5, and from
        // row 4 it would need row 5, each one past the last.
        QTest::newRow("right edge") << QPoint(3, 0);
        QTest::newRow("bottom edge") << QPoint(0, 4);
        QTest::newRow("outside") << QPoint(-1, 0);
    }

    void aRegionThatDoesNotFitChangesNothing()
    {
        QFETCH(QPoint, at);
        Layout source;
        PlanFixture target(5, 5);
        const QByteArray before = FileBytes(target.plan);
        QVERIFY(!target.plan.PasteRegion(source.plan.CopyRegion(QRect(2, 2, 3, 2)), at));
        // The paste is refused as a whole: no tile that would have fitted is written, and no
        // modification is reported.
        QCOMPARE(FileBytes(target.plan), before);
        QCOMPARE(target.observer.modified, 0);
    }

    void brokenPayloadsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray valid = ValidPayload().data;
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("Gleisplan 2 x 1");
        QTest::newRow("signature") << Bytes().Raw("QDXTILEZ").Words({1, 1, 1, 0, 0, 0, 0}).data;
        QTest::newRow("version") << Bytes().Raw("QDXTILES").Words({2, 1, 1, 0, 0, 0, 0}).data;
        QTest::newRow("no columns") << Bytes().Raw("QDXTILES").Words({1, 0, 1, 0, 0}).data;
        // Claims 65535 x 65535 cells, a size to refuse from the header alone.
        QTest::newRow("larger than a plan") << Bytes().Raw("QDXTILES").Words({1, 0xFFFF, 0xFFFF, 0, 0}).data;
        // An empty cell takes two words, so the four words given fill two of the four cells.
        QTest::newRow("cells missing") << Bytes().Raw("QDXTILES").Words({1, 2, 2, 0, 0, 0, 0}).data;
        QTest::newRow("unknown kind") << Bytes().Raw("QDXTILES").Words({1, 1, 1, 9, 0, 0, 0}).data;
        QTest::newRow("accessory cut short")
            << Bytes().Raw("QDXTILES").Words({1, 1, 1, KindTurnout, 0, 0}).data;
        QTest::newRow("links missing") << Bytes().Raw("QDXTILES").Words({1, 1, 1, 0, 0, 3, 0, 0}).data;
        // The first 56 bytes keep the header and both tiles. The link then names column 2, while
        // the region has only columns 0 and 1.
        QTest::newRow("link outside")
            << Bytes().Raw(valid.left(8 + 6 + 18 + 24)).Words({1, 0, 0, 2, 0, 0}).data;
        QTest::newRow("link to itself")
            << Bytes().Raw(valid.left(8 + 6 + 18 + 24)).Words({1, 0, 0, 0, 0, 0}).data;
        // The first cell is a plain straight, written in two words, and the second a turnout; the
        // link between them is refused because one end is no accessory.
        QTest::newRow("link to a straight")
            << Bytes()
                   .Raw("QDXTILES")
                   .Words({1, 2, 1, 1, 0, 3, 0, 0, 5, 0, 2, 0, 0xFFFF, 0, 1, 0, 0, 1, 0, 0})
                   .data;
        // 66 bytes also keep the link. The block's tile is at column 0, row 1, below the only row.
        QTest::newRow("block tile outside")
            << Bytes().Raw(valid.left(8 + 6 + 18 + 24 + 10)).Words({1, 5}).Str("A").Words({1, 0, 1}).data;
        QTest::newRow("block name longer than the rest")
            << Bytes().Raw(valid.left(8 + 6 + 18 + 24 + 10)).Words({1, 5}).U8(200).Raw("A").data;
        // Two blocks without tiles, both with number 5; only the repeated number is wrong.
        QTest::newRow("block twice") << Bytes()
                                            .Raw(valid.left(8 + 6 + 18 + 24 + 10))
                                            .Words({2, 5})
                                            .Str("A")
                                            .Words({0, 5})
                                            .Str("B")
                                            .Words({0})
                                            .data;
        // The count says 900 tiles and the data holds one.
        QTest::newRow("tile count beyond the data")
            << Bytes().Raw(valid.left(8 + 6 + 18 + 24 + 10)).Words({1, 5}).Str("A").Words({900, 0, 0}).data;
        QTest::newRow("a byte left over") << Bytes().Raw(valid).U8(0).data;
        // Cuts at 1, 8, 15 and so on fall both between fields and inside them; 8, for example,
        // leaves the signature alone. Steps of seven can miss the last byte, hence the extra row.
        for (qsizetype length = 1; length < valid.size(); length += 7)
            QTest::addRow("cut after %d bytes", int(length)) << valid.left(length);
        QTest::newRow("cut before the last byte") << valid.left(valid.size() - 1);
    }

    void brokenPayloadsAreRefused()
    {
        QFETCH(QByteArray, payload);
        QString error;
        // A refusal must come with a text, so that the caller has something to show.
        QVERIFY(!CPlanRegion::Decode(payload, &error));
        QVERIFY(!error.isEmpty());
    }
};

// Runs without a GUI application; the moc file is included below because the class with Q_OBJECT
// is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestPlanUndo)
#include "test_planundo.moc"
