/*
 * Drives a track plan view with commands, mouse clicks and keys, and checks what this leaves in
 * the plan, the selection, the document's modified flag and the drawn cells. A test builds its own
 * fixture, so no plan or selection carries over to the next one. Switching runs in two halves: a
 * click only sends a SET line to the sink, and the position and picture change when a report is
 * handed to the document. The tests play the server by building such reports themselves. Modal
 * dialogs block the command that opens them, so their answers are scheduled before that command is
 * sent.
 */
#include "TrackViewFixture.h"

#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgPlanSize.h"
#include "docview/CChildFrame.h"
#include "resources/CTilePictures.h"
#include "resources/CommandIds.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"
#include "widgets/CPropertySheet.h"
#include "trackview/CPlanPrinter.h"
#include "trackview/CTrackActionHandler.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

// Packs the address from bit 16 up, the port into bits 8 to 15 and the value into bits 0 to 7.
// Address 5, port 1, value 1 gives 0x00050101. Port and value must stay below 256, or they spill
// into the field above.
SrcpReport AccessoryReport(int address, int port, int value)
{
    SrcpReport r;
    r.kind = SrcpKind::AccessoryState;
    r.packed = uint32_t(address) << 16 | uint32_t(port) << 8 | uint32_t(value);
    return r;
}

// The contact stands from bit 16 up and the value below it, with no port between them: contact 12,
// value 1 gives 0x000C0001.
SrcpReport FeedbackReport(int contact, int value)
{
    SrcpReport r;
    r.kind = SrcpKind::FeedbackState;
    r.packed = uint32_t(contact) << 16 | uint32_t(value);
    return r;
}

// Asks the view for a command's state as a menu or toolbar would. An id of -1 in the result means
// that the view did not claim the command.
CCmdUI State(CTrackView *view, int id)
{
    CCmdUI ui{id};
    // Starts as disabled, so a true in the result can only come from the view's handler.
    ui.enabled = false;
    if (!view->OnUpdateCommand(ui))
        ui.id = -1; // unclaimed
    return ui;
}

} // namespace

class TestTrackView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void opensInOperationModeWithCellZeroSelected()
    {
        ViewFixture f(4, 3);
        QCOMPARE(f.Plan().EditMode(), uint16_t(ModeOperation));
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(0, 0));
        // The text before the pointer has moved. Cells under the pointer are shown counted from
        // one and with a colon instead.
        QCOMPARE(f.view->IndicatorText(), QStringLiteral("0,0"));
        QCOMPARE(f.view->Tools().TileKind(), 0);
        QVERIFY(!f.doc->IsModified());
    }

    void placingAndRotatingInTheTrackEditor()
    {
        ViewFixture f(6, 4);
        // The command is sent although it is disabled, and must leave the tool as it was.
        f.Command(IdToolStraight); // disabled outside the track editor
        QCOMPARE(f.view->Tools().TileKind(), 0);
        f.Command(IdModeTrackEditor);
        f.Command(IdToolStraight);
        QCOMPARE(f.view->Tools().TileKind(), int(KindStraight));

        f.Click(2, 1);
        QCOMPARE(f.At(2, 1)->GetKind(), int(KindStraight));
        QCOMPARE(f.At(2, 1)->GetDirection(), uint16_t(0));
        QVERIFY(f.At(2, 1)->IsSelected());
        QVERIFY(f.doc->IsModified());

        // Cleared so that the check below sees only what the click on the occupied cell does.
        f.doc->SetModifiedFlag(false);
        f.Command(IdToolCurve);
        f.Click(2, 1); // a tile is never replaced by a click
        QCOMPARE(f.At(2, 1)->GetKind(), int(KindStraight));
        QVERIFY(!f.doc->IsModified());

        // The cell is occupied, so the double click places nothing and only turns the tile from
        // direction 0 to 1.
        f.DoubleClick(2, 1);
        QCOMPARE(f.At(2, 1)->GetDirection(), uint16_t(1));
        QVERIFY(f.doc->IsModified());

        // Into an empty cell a double click places, then rotates.
        f.Command(IdToolTurnout);
        f.DoubleClick(4, 2);
        QCOMPARE(f.At(4, 2)->GetKind(), int(KindTurnout));
        QCOMPARE(f.At(4, 2)->GetDirection(), uint16_t(1));

        // Outside the grid nothing happens.
        f.view->resize(400, 300);
        // The grid ends at x = 6 * 32 = 192, so x = 197 is just beyond the last column. The larger
        // view makes sure that this point still lies inside the viewport.
        QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, QPoint(6 * 32 + 5, 10));
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(4, 2));
    }

    // Deleting a tile must also take it out of the links and feedback blocks that refer to it. The
    // link goes as a whole, while block 7 stays with its other tile.
    void emptyToolDeletesWithLinksAndBlocks()
    {
        ViewFixture f(5, 3);
        CTrackTurnout *a = f.Turnout(1, 1, 3);
        CTrackTurnout *b = f.Turnout(3, 1, 4);
        f.Plan().AddLink(a, b);
        f.Plan().FeedbackBlocks().Add(7, QStringLiteral("Gleis"), {a, b});
        f.Command(IdModeTrackEditor);
        f.Command(IdToolEmpty);
        f.Click(1, 1);
        QCOMPARE(f.At(1, 1)->GetKind(), int(KindEmpty));
        QCOMPARE(f.Plan().GetLinkCount(), 0);
        QCOMPARE(f.Plan().FeedbackBlocks().Lookup(7)->Tiles(), QList<CTrackElement *>{b});
        QVERIFY(f.doc->IsModified());
    }

    void keysPlaceAndMove()
    {
        ViewFixture f(4, 3);
        f.Command(IdModeTrackEditor);
        f.Put<CTrackElement>(1, 1, KindCurve);
        f.Command(IdToolTurnout);
        // Return sets the current tool's tile into the selected cell and, unlike a click, replaces
        // the curve that is already there.
        QTest::keyClick(f.view, Qt::Key_Return);
        QCOMPARE(f.At(1, 1)->GetKind(), int(KindTurnout));
        QVERIFY(f.doc->IsModified());
        f.Command(IdToolEmpty);
        // Space does the same as Return. With the empty tool this clears the cell.
        QTest::keyClick(f.view, Qt::Key_Space);
        QCOMPARE(f.At(1, 1)->GetKind(), int(KindEmpty));

        // Two steps reach the last column from column 1. The other three must stop at the edge and
        // neither wrap round nor leave the plan.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.view, Qt::Key_Right);
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(3, 1));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.view, Qt::Key_Down);
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(3, 2));
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.view, Qt::Key_Left);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(f.view, Qt::Key_Up);
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(0, 0));
        // In the track editor an arrow key moves the selection, so after twenty key presses only
        // one cell is selected.
        QCOMPARE(f.Plan().Selection().GetCount(), 1);

        // The digital editor extends the selection.
        f.Command(IdModeDigitalEditor);
        // From (0,0) the keys reach (1,0) and then (1,1), and all three cells stay selected.
        QTest::keyClick(f.view, Qt::Key_Right);
        QTest::keyClick(f.view, Qt::Key_Down);
        QCOMPARE(f.Plan().Selection().GetCount(), 3);

        // Operation mode ignores the keys.
        f.Command(IdModeOperation);
        f.doc->SetModifiedFlag(false);
        QTest::keyClick(f.view, Qt::Key_Return);
        QTest::keyClick(f.view, Qt::Key_Left);
        // Still (1,1), where the digital editor's last key left it.
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(1, 1));
        QVERIFY(!f.doc->IsModified());
    }

    void digitalEditorSelection()
    {
        ViewFixture f(6, 3);
        f.Command(IdModeDigitalEditor);
        f.Click(1, 1);
        // A click without Ctrl replaces the selection, so the count stays at one.
        f.Click(2, 1);
        QCOMPARE(f.Plan().Selection().GetCount(), 1);
        f.Click(4, 1, Qt::ControlModifier);
        QCOMPARE(f.Plan().Selection().GetCount(), 2);
        // The editor remembers the cell it last toggled. While a drag stays inside that cell,
        // nothing more happens to it.
        QCOMPARE(f.view->Tools().DigitalEditor().DragColumn(), 4);
        QCOMPARE(f.view->Tools().DigitalEditor().DragRow(), 1);
        // A second Ctrl click on the same cell takes it out again.
        f.Click(4, 1, Qt::ControlModifier);
        QCOMPARE(f.Plan().Selection().GetCount(), 1);

        // Ctrl-drag over three cells, many moves inside each: each toggles once.
        f.Plan().SelectCell(1, 2, true);
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, Qt::ControlModifier, f.Centre(0, 2));
        // The moves run from x = 17 to 92 in steps of 3: five in the first cell, eleven in the
        // second and ten in the third. If each move toggled, the first cell (with the press) and
        // the third would flip an even number of times and end unselected.
        for (int x = 0 * 32 + 17; x < 3 * 32 - 2; x += 3) {
            // Built by hand to look like a drag: no button caused the event, but the left button
            // is held and Ctrl is down.
            QMouseEvent move(QEvent::MouseMove, QPointF(x, 2 * 32 + 16),
                             f.view->viewport()->mapToGlobal(QPointF(x, 80)), Qt::NoButton, Qt::LeftButton,
                             Qt::ControlModifier);
            QApplication::sendEvent(f.view->viewport(), &move);
        }
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, Qt::ControlModifier, f.Centre(2, 2));
        QVERIFY(f.Plan().Selection().Contains(0, 2));
        QVERIFY(!f.Plan().Selection().Contains(1, 2));
        QVERIFY(f.Plan().Selection().Contains(2, 2));
        QCOMPARE(f.view->Tools().DigitalEditor().DragColumn(), 2);

        // A drag without Ctrl adds cells.
        QTest::mousePress(f.view->viewport(), Qt::LeftButton, {}, f.Centre(5, 0));
        QMouseEvent move(QEvent::MouseMove, QPointF(f.Centre(5, 1)),
                         f.view->viewport()->mapToGlobal(QPointF(f.Centre(5, 1))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.view->viewport(), &move);
        QTest::mouseRelease(f.view->viewport(), Qt::LeftButton, {}, f.Centre(5, 1));
        QCOMPARE(f.Plan().Selection().GetCount(), 2);
        QCOMPARE(f.view->IndicatorText(), QStringLiteral("6:2"));
    }

    void indicatorShowsTheCellUnderThePointer()
    {
        ViewFixture f(6, 4);
        QSignalSpy spy(f.view, &CTrackView::IndicatorTextChanged);
        QTest::mouseMove(f.view->viewport(), f.Centre(2, 1));
        // Column 2, row 1 counted from zero reads as 3:2. The move may arrive through the event
        // loop, hence the wait.
        QTRY_COMPARE(f.view->IndicatorText(), QStringLiteral("3:2"));
        QCOMPARE(spy.last().at(0).toString(), QStringLiteral("3:2"));
    }

    void commandStates_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("operation") << int(ModeOperation);
        QTest::newRow("track editor") << int(ModeTrackEditor);
        QTest::newRow("digital editor") << int(ModeDigitalEditor);
    }

    // Runs once for each mode and checks which commands are offered in it. Commands of one editor
    // must be disabled in the other editor and in operation mode.
    void commandStates()
    {
        QFETCH(int, mode);
        ViewFixture f(4, 3);
        const int modeCommand = mode == ModeOperation     ? IdModeOperation
                                : mode == ModeTrackEditor ? IdModeTrackEditor
                                                          : IdModeDigitalEditor;
        f.Command(modeCommand);
        QCOMPARE(int(f.Plan().EditMode()), mode);
        for (int id : {IdModeOperation, IdModeTrackEditor, IdModeDigitalEditor}) {
            const CCmdUI ui = State(f.view, id);
            QVERIFY(ui.enabled && ui.radio);
            // The three mode commands behave as a radio group: all can be chosen, but only the
            // current one is marked.
            QCOMPARE(ui.checked, id == modeCommand);
        }
        // Disabled in all three modes, and sending them anyway must not change the mode.
        for (int id : {IdModeBlocks, IdModeRoutes}) {
            QCOMPARE(State(f.view, id).enabled, false);
            f.Command(id);
            QCOMPARE(int(f.Plan().EditMode()), mode);
        }
        const bool editor = mode == ModeTrackEditor;
        for (int id : {IdToolEmpty, IdToolStraight, IdToolSignal, IdDelete, IdPlanSize, IdInsertColumnLeft,
                       IdInsertColumnRight, IdInsertRowAbove, IdInsertRowBelow, IdDeleteColumn, IdDeleteRow})
            QCOMPARE(State(f.view, id).enabled, editor);
        const bool digital = mode == ModeDigitalEditor;
        for (int id : {IdCheckNumbers, IdShowLinks, IdCreateFeedbackBlock})
            QCOMPARE(State(f.view, id).enabled, digital);
        // Showing the blocks and switching by number need no editor, so they are offered in
        // operation mode too.
        for (int id : {IdShowFeedbackBlocks, IdSwitchTurnout})
            QCOMPARE(State(f.view, id).enabled, true);
        QCOMPARE(State(f.view, IdToolSelect).id, -1); // the toolbar's button without a function
        QCOMPARE(State(f.view, IdFilePrint).enabled, true);
        QCOMPARE(State(f.view, IdFilePrintPreview).enabled, true);
        QCOMPARE(CTrackActionHandler::TrackMenuEnabled(mode), editor);
        QCOMPARE(CTrackActionHandler::DigitalMenuEnabled(mode), mode == ModeDigitalEditor);
    }

    void toolRadioMarks()
    {
        ViewFixture f(4, 3);
        f.Command(IdModeTrackEditor);
        f.Command(IdToolSignal);
        QVERIFY(State(f.view, IdToolSignal).checked);
        QVERIFY(!State(f.view, IdToolCrossing).checked);
        f.Command(IdModeDigitalEditor);
        f.Command(IdModeTrackEditor);
        QVERIFY(State(f.view, IdToolSignal).checked); // the tool survives mode changes
        f.Command(IdToolCrossing);
        QVERIFY(!State(f.view, IdToolSignal).checked);
        QCOMPARE(f.view->Tools().TileKind(), int(KindCrossing));
    }

    // Follows the selection: each tile put into the plan becomes the selected one, and the
    // commands are enabled by what is selected.
    void propertiesAndLinkEnabling()
    {
        int edited = 0;
        ViewFixture f(4, 3);
        // Takes the place of the settings sheets and only counts the calls. Returning true counts
        // as a confirmed sheet.
        f.doc->SetAccessoryEditor([&edited](CTrackPlan &, CTrackElement &) {
            ++edited;
            return true;
        });
        f.Turnout(0, 0, 1);
        QVERIFY(State(f.view, IdProperties).enabled);
        f.Put<CTrackSignal>(1, 0, KindSignal);
        // For a signal the properties command is disabled, although a double click in the digital
        // editor opens its sheet further down.
        QVERIFY(!State(f.view, IdProperties).enabled);
        f.Put<CTrack3WayTurnout>(2, 0, Kind3WayTurnout);
        QVERIFY(State(f.view, IdProperties).enabled);
        f.Command(IdProperties);
        QCOMPARE(edited, 1);
        QVERIFY(f.doc->IsModified());

        // A double click in the digital editor opens a signal's sheet too.
        f.Command(IdModeDigitalEditor);
        f.DoubleClick(1, 0);
        QCOMPARE(edited, 2);

        f.Click(0, 0);
        // One selected turnout has nothing to be linked to. The Ctrl click below adds the second
        // one, and a three-way turnout counts as well.
        QVERIFY(!State(f.view, IdLinkTurnouts).enabled);
        f.Click(2, 0, Qt::ControlModifier);
        QVERIFY(State(f.view, IdLinkTurnouts).enabled);
        QVERIFY(State(f.view, IdUnlinkTurnouts).enabled);
        f.Command(IdLinkTurnouts);
        QCOMPARE(f.Plan().GetLinkCount(), 1);
        // Linking the same pair again must not store a second link. The user gets a message
        // instead.
        f.Command(IdLinkTurnouts);
        QCOMPARE(f.Plan().GetLinkCount(), 1);
        QCOMPARE(f.context.messages.size(), 1); // the link exists already
        f.Command(IdUnlinkTurnouts);
        QCOMPARE(f.Plan().GetLinkCount(), 0);
    }

    // The real settings sheets, from the editor's double click and from the
    // properties command, which works in any mode.
    void accessorySheetOpens_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("byCommand");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("caption");
        QTest::newRow("turnout, double click") << int(KindTurnout) << int(IdModeDigitalEditor) << false
                                               << true << QStringLiteral("Weichen-Einstellungen");
        QTest::newRow("three-way, double click, cancelled")
            << int(Kind3WayTurnout) << int(IdModeDigitalEditor) << false << false
            << QStringLiteral("3-Weg-Weichen-Einstellungen");
        QTest::newRow("signal, double click") << int(KindSignal) << int(IdModeDigitalEditor) << false << true
                                              << QStringLiteral("Signal-Einstellungen");
        QTest::newRow("turnout, command in operation mode")
            << int(KindTurnout) << int(IdModeOperation) << true << true
            << QStringLiteral("Weichen-Einstellungen");
        QTest::newRow("three-way, command in track editor")
            << int(Kind3WayTurnout) << int(IdModeTrackEditor) << true << true
            << QStringLiteral("3-Weg-Weichen-Einstellungen");
    }
    // Opens the real sheet in one of two ways and closes it with OK or Cancel. The document may
    // count as modified only after OK.
    void accessorySheetOpens()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(bool, byCommand);
        QFETCH(bool, confirm);
        QFETCH(QString, caption);
        ViewFixture f(3, 2);
        CTrackElement *element = f.Put<CTrackElement>(1, 0, kind);
        f.Command(mode);
        // The properties command works on the selected cell, so the cell is selected here for the
        // rows that do not click on it.
        f.Plan().SelectCell(1, 0, true);
        f.doc->SetModifiedFlag(false);
        QString shown;
        // Scheduled first because the sheet blocks the call that opens it. If no sheet appears,
        // the caption stays empty and the comparison below fails.
        QTimer::singleShot(0, qApp, [&] {
            auto *sheet = qobject_cast<CPropertySheet *>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            shown = sheet->windowTitle();
            QCOMPARE(sheet->parentWidget(), f.view);
            QTest::mouseClick(confirm ? sheet->OkButton() : sheet->CancelButton(), Qt::LeftButton);
        });
        if (byCommand)
            f.Command(IdProperties);
        else
            f.DoubleClick(1, 0);
        QCOMPARE(shown, caption);
        // No field is touched in the sheet, so OK alone marks the document as modified.
        QCOMPARE(f.doc->IsModified(), confirm);
        // A confirmed signal is wired from now on; the others keep their choice.
        QCOMPARE(element->DecoderNumber(0), confirm && kind == KindSignal ? 1 : -1);
    }

    // The dialogs of the Digital and Edit menus: what one that changed
    // something and one closed without a change leave behind.
    void digitalDialogsFromTheMenus_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("act");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QStringList>("lines");
        // The sheet's OK re-sends the turnout's position under its new number.
        QTest::newRow("duplicates, number set")
            << int(IdCheckNumbers) << true << true << QStringList{QStringLiteral("SET GA M 6 0 1 50")};
        QTest::newRow("duplicates, closed") << int(IdCheckNumbers) << false << false << QStringList{};
        QTest::newRow("links, one deleted") << int(IdShowLinks) << true << true << QStringList{};
        QTest::newRow("links, closed") << int(IdShowLinks) << false << false << QStringList{};
        QTest::newRow("new block") << int(IdCreateFeedbackBlock) << true << true << QStringList{};
        QTest::newRow("new block cancelled") << int(IdCreateFeedbackBlock) << false << false << QStringList{};
        QTest::newRow("blocks, one deleted") << int(IdShowFeedbackBlocks) << true << true << QStringList{};
        QTest::newRow("blocks, closed") << int(IdShowFeedbackBlocks) << false << false << QStringList{};
        // Both turnouts carry number 5, yet a single command goes out, for the position opposite
        // to the present one. Switching by number does not mark the document as modified.
        QTest::newRow("switch by number")
            << int(IdSwitchTurnout) << true << false << QStringList{QStringLiteral("SET GA M 5 1 1 50")};
        QTest::newRow("switch cancelled") << int(IdSwitchTurnout) << false << false << QStringList{};
    }
    // One plan serves all four dialogs: two turnouts sharing number 5, a link between them and
    // feedback block 3.
    void digitalDialogsFromTheMenus()
    {
        QFETCH(int, command);
        QFETCH(bool, act);
        QFETCH(bool, modified);
        QFETCH(QStringList, lines);
        ViewFixture f(4, 3);
        // Answers in place of the turnout's settings sheet, which the duplicates dialog opens for
        // the chosen entry, and gives that turnout number 6.
        f.doc->SetAccessoryEditor([](CTrackPlan &, CTrackElement &element) {
            static_cast<CTrackTurnout &>(element).Number = 6;
            return true;
        });
        f.Turnout(0, 0, 5);
        f.Turnout(1, 0, 5);
        f.Plan().AddLink(f.At(0, 0), f.At(1, 0));
        f.Plan().FeedbackBlocks().Add(3, QString(), {f.At(2, 0)});
        f.Command(IdModeDigitalEditor);
        // The set-up itself may have marked the document or sent lines. Both are cleared so that
        // only the dialog's effect is measured.
        f.doc->SetModifiedFlag(false);
        f.sink.lines.clear();

        QTimer::singleShot(0, [act] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The dialog's type or its widgets decide what to do: pick a duplicate, fill in a
            // number or delete an entry. A dialog with none of these is simply accepted.
            if (act) {
                auto *number = dialog->findChild<QLineEdit *>(QStringLiteral("1066"));
                auto *remove = dialog->findChild<QPushButton *>(QStringLiteral("1052"));
                if (auto *check = qobject_cast<CDlgCheckNumbers *>(dialog)) {
                    // The tree's top level holds groups, and the turnouts are their children. The
                    // first child of the first group is one of the two turnouts numbered 5.
                    const QModelIndex group = check->Tree()->model()->index(0, 0);
                    check->Tree()->setCurrentIndex(check->Tree()->model()->index(0, 0, group));
                    QTest::mouseClick(check->SetNumberButton(), Qt::LeftButton);
                } else if (number) {
                    number->setText(QStringLiteral("5"));
                } else if (remove) {
                    QTest::mouseClick(remove, Qt::LeftButton);
                }
                dialog->accept();
            } else {
                dialog->reject();
            }
        });
        f.Command(command);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(f.doc->IsModified(), modified);
        QCOMPARE(f.sink.lines, lines);
        // The rows without a change must leave the link and the block in place, even where a
        // switching command was sent.
        if (!modified) {
            QCOMPARE(f.Plan().GetLinkCount(), 1);
            QCOMPARE(f.Plan().FeedbackBlocks().Count(), 1);
        }
    }

    void doubleClickSwitchesByDefault()
    {
        ViewFixture f(4, 3);
        f.Turnout(1, 1, 5);
        f.Click(1, 1);
        // With the default settings a single click must send nothing.
        QVERIFY(f.sink.lines.isEmpty());
        f.DoubleClick(1, 1);
        // The turnout stands at 0, so the command asks for port 1 of address 5.
        QCOMPARE(f.sink.lines, QStringList{QStringLiteral("SET GA M 5 1 1 50")});
        // Switching a turnout without links marks the document as modified. For linked turnouts
        // linkedTurnoutsSwitchTogether expects the opposite.
        QVERIFY(f.doc->IsModified());
    }

    void singleClickSwitchesWhenSet()
    {
        ViewFixture f(4, 3);
        // With this setting off, a single click switches instead of a double click.
        f.context.ChangeSettings([](CAppSettings &values) { values.trackDriveClick = false; });
        auto *t = f.Turnout(1, 1, 9);
        // Decoder type 1 changes the protocol letter in the command from M to N. XChange swaps the
        // two ports, so the move from 0 to 1 is sent as port 0 instead of 1.
        t->DecoderType = 1;
        t->XChange = 1;
        f.Click(1, 1);
        QCOMPARE(f.sink.lines, QStringList{QStringLiteral("SET GA N 9 0 1 50")});
        f.Put<CTrackElement>(2, 1, KindStraight);
        f.doc->SetModifiedFlag(false);
        f.Click(2, 1);
        // A straight has nothing to switch, so the count stays at the one line sent before.
        QCOMPARE(f.sink.lines.size(), 1);
        QVERIFY(!f.doc->IsModified());
        // No selection and no placing in operation mode.
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(2, 1));
        f.Click(3, 2);
        QCOMPARE(f.Plan().GetLastSelectedPosition(), QPoint(2, 1));
    }

    // Each linked turnout leaves its own present position: b goes from 1 to 0 and a from 0 to 1.
    // The partner's command is sent before that of the clicked turnout.
    void linkedTurnoutsSwitchTogether()
    {
        ViewFixture f(4, 3);
        CTrackTurnout *a = f.Turnout(0, 0, 1);
        CTrackTurnout *b = f.Turnout(2, 2, 2);
        b->Switch = 1;
        f.Plan().AddLink(b, a);
        f.DoubleClick(0, 0);
        QCOMPARE(f.sink.lines,
                 (QStringList{QStringLiteral("SET GA M 2 0 1 50"), QStringLiteral("SET GA M 1 1 1 50")}));
        QVERIFY(!f.doc->IsModified());
    }

    // The picture follows the server's report, not the click.
    void picturesChangeOnlyOnReports()
    {
        ViewFixture f(4, 3);
        CTrackTurnout *t = f.Turnout(1, 1, 5);
        // A second turnout with the same number in another cell. One report has to move both.
        CTrackTurnout *twin = f.Turnout(3, 2, 5);
        // The selection is drawn into the cells too, so it is removed before pictures are
        // compared.
        f.Plan().ClearSelection();
        const QImage before = f.Cell(1, 1);
        f.DoubleClick(1, 1);
        QCOMPARE(f.sink.lines.size(), 1);
        QCOMPARE(f.Cell(1, 1), before);

        // A report with value 0 must not move the turnout, even though it names port 1. Only value
        // 1 makes the port the new position.
        f.doc->OnSrcpReport(AccessoryReport(5, 1, 0));
        QCOMPARE(t->Switch, 0);
        f.doc->OnSrcpReport(AccessoryReport(5, 1, 1));
        QCOMPARE(t->Switch, 1);
        QCOMPARE(twin->Switch, 1);
        const QImage after = f.Cell(1, 1);
        QVERIFY(after != before);
        // What is shown is the straight-route picture on the menu colour.
        QImage expected(32, 32, QImage::Format_ARGB32_Premultiplied);
        expected.fill(f.view->palette().color(QPalette::Window));
        QPainter painter(&expected);
        CTilePictures::Instance().Draw(painter, QPoint(0, 0), StripTurnoutStraight, 0);
        painter.end();
        // Both images are brought to the same format, since images in different formats would not
        // compare as equal.
        QCOMPARE(after.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }

    void feedbackColoursBlocksInEveryMode()
    {
        ViewFixture f(4, 3);
        f.Command(IdModeTrackEditor);
        CTrackElement *straight = f.Put<CTrackElement>(0, 0, KindStraight);
        CTrackTurnout *t = f.Turnout(1, 0, 3);
        // The same contact is used twice: it drives this turnout and is also the number of the
        // block that holds the straight.
        t->NumberFB = 12;
        f.Plan().FeedbackBlocks().Add(12, QString(), {straight});
        f.Plan().ClearSelection();
        const QImage plain = f.Cell(0, 0);

        // One report has two effects: the block's tile is marked as occupied, and the turnout is
        // sent to its other position.
        f.doc->OnSrcpReport(FeedbackReport(12, 1));
        QCOMPARE(straight->GetState() & StateOccupied, int(StateOccupied));
        QCOMPARE(f.sink.lines, QStringList{QStringLiteral("SET GA M 3 1 1 50")});
        QVERIFY(f.Cell(0, 0) != plain);

        // When the contact is released, the mark goes away and the old picture comes back. The
        // turnout gets no second command.
        f.doc->OnSrcpReport(FeedbackReport(12, 0));
        QCOMPARE(straight->GetState(), 0);
        QCOMPARE(f.sink.lines.size(), 1);
        QCOMPARE(f.Cell(0, 0), plain);

        // No block and no turnout uses contact 13, so the report changes nothing.
        f.doc->OnSrcpReport(FeedbackReport(13, 1));
        QCOMPARE(straight->GetState(), 0);
    }

    // Two windows on one plan: a contact advances its turnout once, and
    // both windows show it.
    void secondWindowDoesNotRepeatReports()
    {
        ViewFixture f(4, 3);
        CTrackTurnout *t = f.Turnout(1, 0, 3);
        t->NumberFB = 4;
        auto *second = new CTrackView(f.doc);
        f.doc->AddView(second);
        second->resize(f.view->size());
        second->show();
        second->OnInitialUpdate();
        // The rectangle covers cell (1,0), which starts at x = 32.
        const QImage before = second->viewport()->grab(QRect(32, 0, 32, 32)).toImage();
        f.doc->OnSrcpReport(FeedbackReport(4, 1));
        // One line although two views are attached: the command must not be sent once per window.
        QCOMPARE(f.sink.lines.size(), 1);
        f.doc->OnSrcpReport(AccessoryReport(3, 1, 1));
        QTRY_VERIFY(second->viewport()->grab(QRect(32, 0, 32, 32)).toImage() != before);
        QCOMPARE(f.Cell(1, 0), second->viewport()->grab(QRect(32, 0, 32, 32)).toImage());
        // Taken off the document's list before it is deleted, so the document keeps no pointer to
        // a destroyed view.
        f.doc->RemoveView(second);
        delete second;
    }

    void commandsReachALoopbackServer()
    {
        QTcpServer server;
        // Port 0 lets the system choose a free port, which is then read back for OpenPort.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        CSrcpConnection connection;
        QCOMPARE(connection.OpenPort(CSrcpConnection::Port::Command, QStringLiteral("127.0.0.1"),
                                     server.serverPort()),
                 0);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *peer = server.nextPendingConnection();
        // Declared after the connection and therefore destroyed before it, since the fixture's
        // context holds a pointer to the connection.
        ViewFixture f(3, 3);
        f.context.sink = &connection;
        auto *signal = f.Put<CTrackSignal>(1, 1, KindSignal);
        signal->Manual = 0;
        signal->Number = 17;
        signal->Switch = 1;
        f.DoubleClick(1, 1);
        QByteArray received;
        // The line may arrive in several pieces and readAll removes what it returns, so the pieces
        // are collected until the line end is there.
        QTRY_VERIFY((received += peer->readAll()).contains('\n'));
        QCOMPARE(received, QByteArray("SET GA M 17 0 1 50\n"));
    }

    // Checks that the window never grows beyond the plan, that scrolling goes by whole cells and
    // that clicks still find their cell in a scrolled view. Ten columns and six rows of 32 pixels
    // make 320 x 192.
    void scrollStepsAndFrameSize()
    {
        QMdiArea area;
        area.resize(900, 700);
        area.show();
        ViewFixture f(10, 6, QSize(100, 80));
        auto *frame = new CChildFrame;
        frame->SetView(f.view);
        area.addSubWindow(frame);
        frame->show();
        QCOMPARE(f.view->MaximumClientSize(), QSize(320, 192));
        // Fitted once the frame has laid itself out.
        QTRY_VERIFY(frame->maximumWidth() < 1000);
        QCOMPARE(f.view->size(), QSize(320, 192));
        // The request is far too large and must be cut down to the plan's size.
        frame->resize(2000, 2000);
        QCOMPARE(f.view->size(), QSize(320, 192));
        frame->resize(150, 150);
        QVERIFY(f.view->width() < 320);
        f.Command(IdModeDigitalEditor); // a mode change keeps the window's size
        QCOMPARE(frame->size(), QSize(150, 150));
        QCOMPARE(f.view->horizontalScrollBar()->singleStep(), 32);
        // A page step is three cells, 3 * 32 = 96 pixels.
        QCOMPARE(f.view->horizontalScrollBar()->pageStep(), 96);
        QCOMPARE(f.view->verticalScrollBar()->singleStep(), 32);
        QCOMPARE(f.view->verticalScrollBar()->pageStep(), 96);
        // The bars show and hide once the event loop runs.
        QTRY_COMPARE(f.view->horizontalScrollBar()->maximum(), 320 - f.view->viewport()->width());
        QCOMPARE(f.view->verticalScrollBar()->maximum(), 192 - f.view->viewport()->height());

        // Clicks land on the scrolled cell.
        f.view->horizontalScrollBar()->setValue(64);
        f.Command(IdModeTrackEditor);
        f.Command(IdToolStraight);
        f.Click(3, 0);
        QCOMPARE(f.At(3, 0)->GetKind(), int(KindStraight));

        // A row inserted grows the limit.
        f.Command(IdInsertRowBelow);
        QCOMPARE(f.Plan().Rows(), 7);
        // Seven rows of 32 pixels make 224. The limit has to follow the plan's new size.
        QCOMPARE(f.view->MaximumClientSize(), QSize(320, 224));
        // Undoes the move into the frame: the view leaves the frame's widget tree, so it cannot be
        // deleted along with the frame, and is registered with the document again as it was at the
        // start.
        frame->DetachView();
        f.doc->RemoveView(f.view);
        f.view->setParent(nullptr);
        f.doc->AddView(f.view);
    }

    // Inserting and deleting work at the selected cell, and the selection stays on the curve as it
    // shifts. That is why several insertions can follow each other without a new click.
    void rowAndColumnCommands()
    {
        ViewFixture f(4, 3);
        f.Command(IdModeTrackEditor);
        f.Put<CTrackElement>(1, 1, KindCurve);
        f.Command(IdInsertColumnLeft);
        QCOMPARE(f.Plan().Columns(), 5);
        // The new column comes in before the curve and pushes it from column 1 to 2. The insertion
        // on the right below leaves it there.
        QCOMPARE(f.At(2, 1)->GetKind(), int(KindCurve));
        f.Command(IdInsertColumnRight);
        QCOMPARE(f.Plan().Columns(), 6);
        QCOMPARE(f.At(2, 1)->GetKind(), int(KindCurve));
        f.Command(IdInsertRowAbove);
        QCOMPARE(f.Plan().Rows(), 4);
        QCOMPARE(f.At(2, 2)->GetKind(), int(KindCurve));
        f.Command(IdDeleteRow); // the curve's row, and with it the selection
        QCOMPARE(f.Plan().Rows(), 3);
        QCOMPARE(f.Plan().Selection().GetCount(), 0);
        f.Command(IdDeleteColumn); // nothing selected: nothing happens
        QCOMPARE(f.Plan().Columns(), 6);
        // Deleting the row removed the selection, so a cell has to be chosen again before a column
        // can go.
        f.Click(1, 1);
        f.Command(IdDeleteColumn);
        QCOMPARE(f.Plan().Columns(), 5);
        QVERIFY(f.doc->IsModified());
        f.Put<CTrackElement>(0, 0, KindStraight);
        f.Command(IdDelete);
        QCOMPARE(f.At(0, 0)->GetKind(), int(KindEmpty));
    }

    void sizeDialog_data()
    {
        QTest::addColumn<bool>("optimize");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QSize>("size");
        QTest::newRow("resize") << false << false << QSize(25, 12);
        // The tiles at (2,1) and (7,5) span columns 2 to 7 and rows 1 to 5, which gives 6 x 5. A
        // border adds one cell on each side and gives 8 x 7.
        QTest::newRow("optimize") << true << false << QSize(6, 5);
        QTest::newRow("optimize with border") << true << true << QSize(8, 7);
    }

    void sizeDialog()
    {
        QFETCH(bool, optimize);
        QFETCH(bool, border);
        QFETCH(QSize, size);
        ViewFixture f(20, 15, QSize(200, 200));
        f.Command(IdModeTrackEditor);
        f.Put<CTrackElement>(2, 1, KindStraight);
        f.Put<CTrackElement>(7, 5, KindStraight);
        f.doc->SetModifiedFlag(false);
        Answer<CDlgPlanSize>([=](CDlgPlanSize *dialog) {
            // Filled in for every row. When optimizing, these numbers must have no influence on
            // the result.
            dialog->ColumnsEdit()->setText(QStringLiteral("25"));
            dialog->RowsEdit()->setText(QStringLiteral("12"));
            dialog->BorderCheck()->setChecked(border);
            if (optimize)
                dialog->OptimizeButton()->click();
            else
                dialog->accept();
        });
        f.Command(IdPlanSize);
        QCOMPARE(QSize(f.Plan().Columns(), f.Plan().Rows()), size);
        QVERIFY(f.doc->IsModified());
        // The view asks for 32 pixels per cell, so 25 x 12 cells give 800 x 384.
        QCOMPARE(f.view->sizeHint(), size * 32);
    }

    // With no tiles there is nothing to span, and the plan must still not shrink to zero cells.
    void optimizingAnEmptyPlanKeepsOneCell()
    {
        ViewFixture f(5, 5);
        f.Command(IdModeTrackEditor);
        Answer<CDlgPlanSize>([](CDlgPlanSize *dialog) { dialog->OptimizeButton()->click(); });
        f.Command(IdPlanSize);
        QCOMPARE(QSize(f.Plan().Columns(), f.Plan().Rows()), QSize(1, 1));
        f.Command(IdDeleteRow); // the last row stays
        QCOMPARE(f.Plan().Rows(), 1);
    }

    void menuBarFollowsTheMode()
    {
        ViewFixture f(4, 3);
        // Menu 3 is open only in the track editor and menu 4 only in the digital editor. The loop
        // at the end checks that the other menus stay enabled in operation mode.
        const auto enabled = [&f] { return std::pair(f.view->IsMenuEnabled(3), f.view->IsMenuEnabled(4)); };
        f.Command(IdModeTrackEditor);
        QCOMPARE(enabled(), std::pair(true, false));
        f.Command(IdModeDigitalEditor);
        QCOMPARE(enabled(), std::pair(false, true));
        f.Command(IdModeOperation);
        QCOMPARE(enabled(), std::pair(false, false));
        for (int index : {0, 1, 2, 5, 6, 7})
            QVERIFY(f.view->IsMenuEnabled(index));
    }

    void previewShowsOnePage()
    {
        ViewFixture f(60, 40);
        // Stays at -1 if the preview never appears, so the comparison fails in that case too.
        int pages = -1;
        QTimer::singleShot(0, [&pages] {
            auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto *preview = dialog->findChild<QPrintPreviewWidget *>();
            QVERIFY(preview);
            // The preview may lay out its pages only after the dialog is shown, so the count is
            // awaited before the dialog is closed.
            QTRY_VERIFY(preview->pageCount() > 0);
            pages = preview->pageCount();
            dialog->reject();
        });
        f.Command(IdFilePrintPreview);
        QCOMPARE(pages, 1);
    }

    // Prints straight to a PDF file without a dialog. A plan of 30 x 20 cells has to fit on one
    // page.
    void printsOnePageToPdf()
    {
        QTemporaryDir dir;
        ViewFixture f(30, 20);
        f.Turnout(1, 1, 5);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = dir.filePath(QStringLiteral("plan.pdf"));
        printer.setOutputFileName(path);
        CPlanPrinter(f.Plan(), f.view->palette()).Print(&printer);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        // The character after the word matters: without it the entry for the page tree, /Pages,
        // would be counted as well.
        QCOMPARE(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 1);
    }

    // "Drucken..." starts from the printer and page the printer setup chose.
    void printStartsFromTheSetupsPrinter()
    {
        QTemporaryDir dir;
        ViewFixture f(30, 20);
        // A reference to the context's own printer, so what is set here is what the print command
        // finds later.
        QPrinter &printer = f.context.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        const QString path = dir.filePath(QStringLiteral("setup.pdf"));
        printer.setOutputFileName(path);
        bool dialogShown = false;
        // Accepts the print dialog unchanged, so format, page size and file name can only come
        // from the printer set up above.
        QTimer::singleShot(0, [&dialogShown] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            dialogShown = dialog != nullptr;
            if (dialog)
                dialog->accept();
        });
        f.Command(IdFilePrint);
        QVERIFY(dialogShown);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Reads the page size in points from the PDF itself. The width comes first, so a lost
        // landscape setting would show as 420 x 595.
        const QRegularExpressionMatch box =
            QRegularExpression(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"))
                .match(QString::fromLatin1(file.readAll()));
        QVERIFY(box.hasMatch());
        // A5 landscape: 595 x 420 points.
        QCOMPARE(qRound(box.captured(1).toDouble()), 595);
        QCOMPARE(qRound(box.captured(2).toDouble()), 420);
    }
};

// Runs the private slots in the order they are declared. The moc output is included below because
// the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestTrackView)
#include "test_trackview.moc"
