/*
 * Checks undo, redo and clipboard pasting in a track plan window by driving real commands, clicks
 * and dialogs and comparing the bytes the plan would be written as. A fixture builds a small plan,
 * saves it as the clean point and routes commands to the view first and then to the document. A
 * table of named edits feeds two tests: one runs a single edit per fresh fixture, the other runs
 * the whole table on one plan. Other tests cover what must stay off the undo stack, the loss of
 * redo steps, menu texts, and pastes that succeed or are refused.
 */
#include "TrackViewFixture.h"

#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgPlanSize.h"
#include "dialogs/CFeedbackNumberFields.h"
#include "docview/CCommandManager.h"
#include "resources/CommandIds.h"
#include "resources/MenuIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "srcp/SrcpMessages.h"
#include "trackplan/CPlanRegion.h"
#include "trackplan/CTrackPlanFile.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A window on an 8 x 6 plan with turnouts at (2,2) and (4,2), linked, in
// block 7 with a straight at (1,1), and a turnout at (6,4); saved, so the
// document starts clean.
struct EditFixture : ViewFixture
{
    QTemporaryDir dir;

    EditFixture()
        : ViewFixture(8, 6)
    {
        Put<CTrackTurnout>(2, 2, KindTurnout)->Number = 12;
        Put<CTrackTurnout>(4, 2, KindTurnout)->Number = 13;
        Put<CTrackElement>(1, 1, KindStraight);
        Put<CTrackTurnout>(6, 4, KindTurnout)->Number = 14;
        Plan().AddLink(At(2, 2), At(4, 2));
        Plan().FeedbackBlocks().Add(7, u"Bahnhof"_s, {At(2, 2), At(1, 1)});
        // Takes the place of a settings dialog, so the Properties command finishes without user
        // input: the number becomes 77 and true reports a change. The cast requires that the
        // command is run on turnouts alone.
        doc->SetAccessoryEditor([](CTrackPlan &, CTrackElement &e) {
            static_cast<CTrackTurnout &>(e).Number = 77;
            return true;
        });
        Saved();
    }
    // The file the document writes now; the document takes it as saved.
    QByteArray Saved()
    {
        // Repeated calls overwrite the same file in the temporary directory. An empty array means
        // that the save failed.
        const QString path = dir.filePath(u"plan.gpl"_s);
        if (!doc->OnSaveDocument(path))
            return {};
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // The file the plan would write now, leaving the document as it is.
    QByteArray Bytes() const
    {
        // Writing to memory bypasses OnSaveDocument, so the clean point of the document does not
        // move and the modified flag can still be tested afterwards.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        CTrackPlanFile::Write(Plan(), buffer);
        return buffer.data();
    }
    // A command along the window's route: the view, then its document.
    void Command(int id) const
    {
        // The document gets the command just when the view returns false, so a command the view
        // handles never runs twice.
        if (!view->OnCommand(id))
            doc->OnCommand(id);
    }
    CCmdUI State(int id) const
    {
        CCmdUI ui{id};
        if (!view->OnUpdateCommand(ui))
            doc->OnUpdateCommand(ui);
        return ui;
    }
    void Select(std::initializer_list<QPoint> cells) const
    {
        // The mode is changed first and the old selection dropped next, so the given cells are the
        // whole selection whatever an earlier step left behind.
        Command(IdModeDigitalEditor);
        Plan().ClearSelection();
        for (const QPoint &c : cells)
            Plan().SelectCell(c.x(), c.y(), true);
    }
    void Tool(int id) const
    {
        Command(IdModeTrackEditor);
        Command(id);
    }
};

// One undoable edit: run performs it on a fixture, and menuName is the text expected behind the
// colon in the Undo and Redo menu entries.
struct Step
{
    const char *name;
    std::function<void(EditFixture &)> run;
    QString menuName;
};

const std::vector<Step> &Steps()
{
    static const std::vector<Step> steps = {
        {"place", [](EditFixture &f) { f.Tool(IdToolTurnout), f.Click(0, 0); }, u"Weiche setzen"_s},
        {"rotate", [](EditFixture &f) { f.Tool(IdToolStraight), f.DoubleClick(1, 1); }, u"Drehen"_s},
        {"erase with the empty tool", [](EditFixture &f) { f.Tool(IdToolEmpty), f.Click(2, 2); },
         u"Löschen"_s},
        {"replace by Enter",
         [](EditFixture &f) {
             f.Tool(IdToolCurve);
             f.Plan().SelectCell(4, 2, true);
             QTest::keyClick(f.view, Qt::Key_Return);
         },
         u"Gebogen setzen"_s},
        {"delete command",
         [](EditFixture &f) {
             // The turnout at (2,2) is linked to (4,2) and belongs to block 7, so undo has to
             // bring back more than the tile.
             f.Tool(IdToolEmpty);
             f.Plan().SelectCell(2, 2, true);
             f.Command(IdDelete);
         },
         u"Löschen"_s},
        {"insert a column",
         [](EditFixture &f) {
             // Column 3 lies between the linked turnouts in columns 2 and 4, so the insertion
             // happens inside the span of a link.
             f.Tool(IdToolEmpty);
             f.Plan().SelectCell(3, 2, true);
             f.Command(IdInsertColumnLeft);
         },
         u"Spalte einfügen"_s},
        {"insert a row",
         [](EditFixture &f) {
             f.Tool(IdToolEmpty);
             f.Plan().SelectCell(3, 2, true);
             f.Command(IdInsertRowBelow);
         },
         u"Zeile einfügen"_s},
        {"delete a row",
         [](EditFixture &f) {
             f.Tool(IdToolEmpty);
             // The selected cell (3,2) is empty in a fresh fixture, but its row 2 holds both
             // linked turnouts.
             f.Plan().SelectCell(3, 2, true);
             f.Command(IdDeleteRow);
         },
         u"Zeile löschen"_s},
        {"delete a column",
         [](EditFixture &f) {
             f.Tool(IdToolEmpty);
             f.Plan().SelectCell(2, 0, true);
             f.Command(IdDeleteColumn);
         },
         u"Spalte löschen"_s},
        {"resize",
         [](EditFixture &f) {
             f.Tool(IdToolEmpty);
             // The answer is arranged before the command that brings up the dialog. Going from 8 x
             // 6 to 4 x 9 shrinks and grows at once: columns 4 to 7 go, with the turnouts at (4,2)
             // and (6,4), while three rows are added.
             Answer<CDlgPlanSize>([](CDlgPlanSize *dialog) {
                 dialog->ColumnsEdit()->setText(u"4"_s);
                 dialog->RowsEdit()->setText(u"9"_s);
                 dialog->accept();
             });
             f.Command(IdPlanSize);
         },
         u"Größe einstellen"_s},
        {"optimise",
         [](EditFixture &f) {
             f.Tool(IdToolEmpty);
             // Clicking the button is the whole answer, with no accept() as in the resize step,
             // and the edit is expected under a menu name of its own.
             Answer<CDlgPlanSize>([](CDlgPlanSize *dialog) { dialog->OptimizeButton()->click(); });
             f.Command(IdPlanSize);
         },
         u"Optimieren"_s},
        {"accessory settings",
         [](EditFixture &f) {
             // In a fresh fixture this is turnout 13, which the accessory editor set by the
             // fixture renumbers to 77.
             f.Select({{4, 2}});
             f.Command(IdProperties);
         },
         u"Eigenschaften"_s},
        {"unlink",
         [](EditFixture &f) {
             f.Select({{2, 2}, {4, 2}});
             f.Command(IdUnlinkTurnouts);
         },
         u"Weichenverknüpfung aufheben"_s},
        {"link",
         [](EditFixture &f) {
             f.Select({{4, 2}, {6, 4}});
             f.Command(IdLinkTurnouts);
         },
         u"Weichen verknüpfen"_s},
        {"create a block",
         [](EditFixture &f) {
             // The straight at (1,1) already belongs to block 7 in a fresh fixture while (4,2) is
             // in no block, so the new block 12 meets both cases.
             f.Select({{4, 2}, {1, 1}});
             Answer<CDlgFeedbackNumber>([](CDlgFeedbackNumber *dialog) {
                 dialog->Fields()->NumberEdit()->setText(u"12"_s);
                 dialog->accept();
             });
             f.Command(IdCreateFeedbackBlock);
         },
         u"Rückmelder einrichten"_s},
        {"cut",
         [](EditFixture &f) {
             f.Select({{1, 1}, {2, 2}});
             f.Command(IdEditCut);
         },
         u"Ausschneiden"_s},
        {"paste",
         [](EditFixture &f) {
             f.Select({{1, 1}, {2, 2}});
             f.Command(IdEditCopy);
             // The new selection marks where the top left corner of the copied region goes. (1,1)
             // lands on (5,3) and (2,2) on (6,4), which is on top of turnout 14 in a fresh
             // fixture.
             f.Select({{5, 3}});
             f.Command(IdEditPaste);
         },
         u"Einfügen"_s},
    };
    return steps;
}

} // namespace

// Tests build their own fixtures, so no undo stack carries over. The clipboard is shared by the
// whole process, so a test that pastes has to fill it first.
class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    // Moves the standard paths to test locations, which keeps the user's own settings out of the
    // run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void everyEditGoesBackToTheSavedFile_data()
    {
        QTest::addColumn<int>("step");
        for (size_t i = 0; i < Steps().size(); ++i)
            QTest::newRow(Steps()[i].name) << int(i);
    }

    // Save, edit, undo: the same bytes and an unmodified document; redo:
    // the edited bytes, modified again. The Edit menu names the step.
    void everyEditGoesBackToTheSavedFile()
    {
        QFETCH(int, step);
        EditFixture f;
        // Bytes() and not Saved(): the save made by the fixture has to remain the clean point that
        // undo returns to.
        const QByteArray saved = f.Bytes();
        QVERIFY(!f.doc->IsModified());
        QVERIFY(!f.State(IdEditUndo).enabled);
        Steps()[size_t(step)].run(f);
        const QByteArray edited = f.Bytes();
        // A step that changed nothing would pass the undo comparison below without proving
        // anything.
        QVERIFY(edited != saved);
        QVERIFY(f.doc->IsModified());
        const QString name = Steps()[size_t(step)].menuName;
        QCOMPARE(f.State(IdEditUndo).text, u"&Rückgängig: %1\tStrg+Z"_s.arg(name));
        QVERIFY(f.State(IdEditUndo).enabled);

        f.Command(IdEditUndo);
        QCOMPARE(f.Bytes(), saved);
        QVERIFY(!f.doc->IsModified());
        QCOMPARE(f.State(IdEditRedo).text, u"&Wiederherstellen: %1\tStrg+Y"_s.arg(name));

        f.Command(IdEditRedo);
        QCOMPARE(f.Bytes(), edited);
        QVERIFY(f.doc->IsModified());
        QVERIFY(!f.State(IdEditRedo).enabled);
    }

    // All steps one after the other; undo all gives the saved file, redo
    // all the edited one, byte for byte.
    void allEditsGoBackAndForth()
    {
        EditFixture f;
        const QByteArray saved = f.Saved();
        // Steps build on what earlier ones left, so a coordinate may meet another tile than in a
        // fresh fixture. The comparisons therefore cover the two ends of the sequence and not the
        // states between.
        for (const Step &step : Steps())
            step.run(f);
        const QByteArray edited = f.Bytes();
        QVERIFY(edited != saved);
        while (f.State(IdEditUndo).enabled)
            f.Command(IdEditUndo);
        // Saving here moves the clean point to the bottom of the stack and must leave the redo
        // steps alone, since the next loop needs them. It is also why the document counts as
        // modified after the redo.
        QCOMPARE(f.Saved(), saved);
        while (f.State(IdEditRedo).enabled)
            f.Command(IdEditRedo);
        QCOMPARE(f.Bytes(), edited);
        QVERIFY(f.doc->IsModified());
    }

    // Switching in operation mode and server reports are no steps; the
    // document stays modified when the steps are undone.
    void operationIsNoStep()
    {
        EditFixture f;
        f.context.ChangeSettings([](CAppSettings &values) { values.trackDriveClick = false; });
        f.At<CTrackTurnout>(6, 4)->Manual = 0;
        f.Tool(IdToolTurnout);
        f.Click(0, 0);
        f.Command(IdModeOperation);
        f.Click(6, 4);
        // Proves that the click did switch something; otherwise the stack count below would say
        // nothing about operation mode.
        QVERIFY(!f.sink.lines.isEmpty());
        SrcpReport report;
        report.kind = SrcpKind::AccessoryState;
        // The upper 16 bits carry 14, the number of the turnout at (6,4), so the report concerns a
        // tile of this plan. The packed value is 14 * 65536 + 1 = 917505.
        report.packed = 14u << 16 | 0u << 8 | 1u;
        f.doc->OnSrcpReport(report);
        // The one step is the turnout placed at (0,0); neither the switching click nor the report
        // added another.
        QCOMPARE(f.doc->UndoStack().count(), 1);
        f.Command(IdEditUndo);
        QVERIFY(!f.State(IdEditUndo).enabled);
        QVERIFY(f.doc->IsModified());
    }

    // An edit after undoing drops the steps undone; the saved state is gone
    // for good.
    void anEditAfterUndoDropsTheRedo()
    {
        EditFixture f;
        f.Tool(IdToolStraight);
        f.Click(0, 0);
        // Saving after the edit puts the clean point one step up the stack, so the undo that
        // follows leaves the saved state.
        f.Saved();
        f.Command(IdEditUndo);
        QVERIFY(f.doc->IsModified());
        f.Click(0, 1);
        QVERIFY(!f.State(IdEditRedo).enabled);
        // This returns to the plan before the first edit, which was never saved after the
        // fixture's own save was superseded, so the document must still report itself modified.
        f.Command(IdEditUndo);
        QVERIFY(f.doc->IsModified());
    }

    // The menu shows the step's name through the command manager.
    void theEditMenuNamesTheStep()
    {
        EditFixture f;
        QWidget owner;
        // The targets are in the same order as in EditFixture::Command, view before document. The
        // lambda refers to f, which is declared earlier and so outlives the command manager.
        CCommandManager commands(&owner, [&f]() -> std::vector<CCmdTarget *> { return {f.view, f.doc}; });
        QMenu menu;
        const std::vector<MenuItem> popups = ResMenu(IdrTrackPlan);
        commands.FillMenu(&menu, popups[1].items);
        commands.UpdateAll();
        QCOMPARE(commands.Action(IdEditUndo)->text(), u"&Rückgängig\tStrg+Z"_s);
        QVERIFY(!commands.Action(IdEditUndo)->isEnabled());
        QCOMPARE(commands.Action(IdEditRedo)->text(), u"&Wiederherstellen\tStrg+Y"_s);
        f.Tool(IdToolSignal);
        f.Click(6, 5);
        // The edit was made behind the manager's back, so the texts need an explicit update. After
        // Execute below there is none: executing a command is expected to refresh the actions
        // itself.
        commands.UpdateAll();
        QCOMPARE(commands.Action(IdEditUndo)->text(), u"&Rückgängig: Signal setzen\tStrg+Z"_s);
        QVERIFY(commands.Action(IdEditUndo)->isEnabled());
        commands.Execute(IdEditUndo);
        QCOMPARE(commands.Action(IdEditUndo)->text(), u"&Rückgängig\tStrg+Z"_s);
        QCOMPARE(commands.Action(IdEditRedo)->text(), u"&Wiederherstellen: Signal setzen\tStrg+Y"_s);
        commands.ApplyAccelerators(IdrTrackPlan);
        // Lists are compared in order, so the first shortcut has to be the one the menu text
        // shows.
        QCOMPARE(commands.Action(IdEditUndo)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z),
                                      QKeySequence(Qt::ALT | Qt::Key_Backspace)}));
        QCOMPARE(commands.Action(IdEditRedo)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
    }

    // Copied in one window, pasted in another: tiles, settings, link and
    // block; the clipboard names the region in plain text.
    void copyAndPasteBetweenWindows()
    {
        EditFixture source;
        // The cells span columns 1 to 4 and rows 1 to 2, hence 4 × 2 in the text below. The text
        // counts from one, so the corner (1,1) reads 2:2.
        source.Select({{2, 2}, {4, 2}, {1, 1}});
        source.Command(IdEditCopy);
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QString::fromLatin1(CPlanRegion::MimeType)));
        QCOMPARE(data->text(), u"Quendrix-Gleisplanausschnitt: 4 × 2 Felder ab Feld 2:2"_s);

        ViewFixture target(6, 6);
        target.Command(IdModeTrackEditor);
        // Pasting at (1,3) shifts the region two rows down: (1,1) goes to (1,3), (2,2) to (2,4)
        // and (4,2) to (4,4).
        target.Plan().SelectCell(1, 3, true);
        target.Command(IdEditPaste);
        QCOMPARE(target.Plan().TileAt(2, 4).Kind, int(KindTurnout));
        QCOMPARE(static_cast<CTrackTurnout *>(target.Plan().ElementAt(4, 4))->Number, 13);
        QCOMPARE(target.Plan().TileAt(1, 3).Kind, int(KindStraight));
        QCOMPARE(target.Plan().GetLinkCount(), 1);
        // The link has to point at the pasted element of this plan, with its ends in the order
        // they had in the source.
        QCOMPARE(target.Plan().GetLink(0).First, target.Plan().ElementAt(2, 4));
        QCOMPARE(target.Plan().FeedbackBlocks().Lookup(7)->Tiles().size(), 2);
        QVERIFY(target.doc->IsModified());
        target.doc->OnCommand(IdEditUndo);
        QCOMPARE(target.Plan().TileAt(2, 4).Kind, int(KindEmpty));
        QCOMPARE(target.Plan().GetLinkCount(), 0);
        QVERIFY(!target.Plan().FeedbackBlocks().Lookup(7));
    }

    void refusedPastesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("payload"); // empty: plain text only
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("message");
        CTrackPlan big;
        // Nine columns are one more than the eight of the fixture's plan, so a full copy cannot
        // fit at any position.
        big.NewPlan(9, 2);
        QTest::newRow("text of another program") << QByteArray() << QPoint(0, 0) << int(IdsPasteNoRegion);
        // The length is given because the data contains a zero byte, at which a plain C string
        // would end.
        QTest::newRow("hostile region")
            << QByteArray("QDXTILES\x01\x00\xff\xff\xff\xff", 14) << QPoint(0, 0) << int(IdsPasteNoRegion);
        QTest::newRow("larger than the plan")
            << big.CopyRegion(QRect(0, 0, 9, 2)).Encode() << QPoint(0, 0) << int(IdsPasteNotFit);
        // Cell (7,5) is the last one of the 8 x 6 plan, so a 2 x 2 region would need column 8 and
        // row 6.
        QTest::newRow("beyond the edge")
            << big.CopyRegion(QRect(0, 0, 2, 2)).Encode() << QPoint(7, 5) << int(IdsPasteNotFit);
    }

    // Refused with a message; the plan, the modified flag and the stack stay.
    void refusedPastesChangeNothing()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QPoint, at);
        QFETCH(int, message);
        EditFixture f;
        // Allocated without a parent because the clipboard takes ownership in setMimeData.
        auto *data = new QMimeData;
        data->setText(u"Gleis"_s);
        if (!payload.isEmpty())
            data->setData(QString::fromLatin1(CPlanRegion::MimeType), payload);
        QGuiApplication::clipboard()->setMimeData(data);
        const QByteArray before = f.Bytes();
        f.Select({at});
        f.Command(IdEditPaste);
        QCOMPARE(f.context.messages.size(), 1);
        // Comparing the first 20 characters identifies the message and leaves the rest of its text
        // free to differ.
        QVERIFY2(f.context.messages.constFirst().startsWith(ResString(message).left(20)),
                 qPrintable(f.context.messages.constFirst()));
        QCOMPARE(f.Bytes(), before);
        QVERIFY(!f.doc->IsModified());
        QVERIFY(!f.State(IdEditUndo).enabled);
    }
};

// The tests use widgets and the clipboard, so they need the application object this macro creates.
// The moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUndo)
#include "test_undo.moc"
