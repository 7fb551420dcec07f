/*
 * Drives the dialogs for feedback blocks through their real widgets and checks what reaches the
 * block collection of a small plan. Most tests build the plan fixture first and the dialog on it
 * second, find controls by numeric id, type or click, and then compare list entries, block
 * contents and the calls recorded by the plan's observer. A modal dialog holds up the call that
 * opens it, so its answer is installed with AnswerModal beforehand. Message box texts gather in
 * m_messages, which the tests share and which is emptied before each run.
 */
#include "DialogTestSupport.h"
#include "dialogs/CDlgAddTrack.h"
#include "dialogs/CDlgFeedbackList.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgFeedbackPage1.h"
#include "dialogs/CDlgFeedbackPage2.h"
#include "dialogs/CDlgFeedbackSheet.h"
#include "dialogs/CFeedbackNumberFields.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"
#include "tests/trackplan/TrackPlanTestSupport.h"
#include "widgets/CSpinButton.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Text of the warning label 1090. It is spelled out here, so a changed wording in the dialog fails
// the tests that compare with it.
QString InUseText()
{
    return u"Diese Nummer wird schon benutzt."_s;
}

// QString::arg() fills the lowest place marker first, so the low bound has to be passed before the
// high one: RangeMessage(1, 2048) puts 1 into the first marker and 2048 into the second.
QString RangeMessage(int low, int high)
{
    return ResString(IdsIntegerRange).arg(low).arg(high);
}

// Module and input texts as shown: "16-module/input 8-module/input".
QString Derived(const QWidget *fields)
{
    // The labels are looked up by id below the given widget, here the number fields of a dialog.
    // Number 17 reads "2/1 3/1": module 2, input 1 with 16 inputs to a module, and module 3, input
    // 1 with 8.
    const auto text = [fields](int id) { return Control<QLabel>(fields, id)->text(); };
    return text(1073) + u'/' + text(1074) + u' ' + text(1075) + u'/' + text(1076);
}

// A list without a current row has a null current item. It yields an empty string here, so a
// comparison fails with a readable text instead of a crash.
QString Current(const QListWidget *list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

// Sends real mouse events, so a disabled button does not react. tilesPageKeepsOneTile() depends on
// that when it clicks once more.
void Click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// A 20 x 10 plan with blocks 2 "Bahnhof" (tiles (1,1) and (2,1)) and 10
// (tile (5,5)).
struct BlockFixture : PlanFixture
{
    BlockFixture()
        : PlanFixture(20, 10)
    {
        // One block with a name and one without cover both forms of list entry, and the numbers 2
        // and 10 sort differently as text than as numbers.
        plan.FeedbackBlocks().Add(2, u"Bahnhof"_s, {plan.ElementAt(1, 1), plan.ElementAt(2, 1)});
        plan.FeedbackBlocks().Add(10, QString(), {plan.ElementAt(5, 5)});
        // Clears what the set-up may have recorded, so that tests can compare observer.calls with
        // exact lists.
        Reset();
    }
    // Gives null when no block has the number, which the tests use to prove a deletion or a
    // renumbering. The cast would wrap numbers above 65535; those used here stay far below.
    CFeedbackBlock *Block(int number) const { return plan.FeedbackBlocks().Lookup(uint16_t(number)); }
};

} // namespace

class TestFeedbackDialogs : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private slots:
    void initTestCase()
    {
        // Test mode sends the standard writable locations to separate test directories, so a run
        // leaves the user's own settings and data alone.
        QStandardPaths::setTestModeEnabled(true);
        // The recorder goes on filling m_messages after this call returns, so the list must live
        // as long as the tests do; hence a member and not a local.
        RecordMessageBoxes(m_messages);
    }
    // Qt Test calls this before each test function and also before each data row, so message
    // counts start from zero in every run.
    void init() { m_messages.clear(); }

    // Checks the state straight after construction, without showing the dialog. With blocks 2 and
    // 10 in the plan, the number 1 offered at the start is free and the warning label is empty.
    void numberDialogControls()
    {
        BlockFixture f;
        CDlgFeedbackNumber dialog(f.plan);
        QCOMPARE(dialog.windowTitle(), u"Rückmelder-Nummer"_s);
        auto *number = Control<QLineEdit>(&dialog, 1028);
        auto *spin = Control<CSpinButton>(&dialog, 1035);
        QCOMPARE(number->text(), u"1"_s);
        QCOMPARE(spin->Minimum(), 1);
        QCOMPARE(spin->Maximum(), 2048);
        QCOMPARE(Control<QLineEdit>(&dialog, 1053)->text(), QString());
        QCOMPARE(Control<QLabel>(&dialog, 1090)->text(), QString());
        QCOMPARE(Derived(dialog.Fields()), u"1/1 1/1"_s);
        // One step leads from the free 1 to the taken 2. The warning must appear at once, which
        // shows that the spin button's change runs through the same update as typing.
        spin->Step(1);
        QCOMPARE(number->text(), u"2"_s);
        QCOMPARE(Control<QLabel>(&dialog, 1090)->text(), InUseText());
        QCOMPARE(Control<QLabel>(&dialog, 1090)->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    // The rows sit at the edges of a module. The expected texts follow (n - 1) / size + 1 for the
    // module and (n - 1) % size + 1 for the input. For 16 that is 15 / 16 + 1 = 1 and 15 % 16 + 1
    // = 16, then 15 / 8 + 1 = 2 and 15 % 8 + 1 = 8, hence "1/16 2/8".
    void moduleAndInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("derived");
        QTest::newRow("1") << u"1"_s << u"1/1 1/1"_s;
        QTest::newRow("16") << u"16"_s << u"1/16 2/8"_s;
        QTest::newRow("17") << u"17"_s << u"2/1 3/1"_s;
        QTest::newRow("2048") << u"2048"_s << u"128/16 256/8"_s;
    }
    void moduleAndInput()
    {
        QFETCH(QString, typed);
        QFETCH(QString, derived);
        PlanFixture f(4, 4);
        CDlgFeedbackNumber dialog(f.plan);
        dialog.show();
        Retype(Control<QLineEdit>(&dialog, 1028), typed);
        QCOMPARE(Derived(dialog.Fields()), derived);
        QVERIFY(m_messages.isEmpty());
    }

    // The check runs while typing; a failure names the problem, keeps what
    // was typed in the name and refuses OK until the number is mended.
    void numberRefusedWhileTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("fieldAfter");
        QTest::addColumn<QString>("derived");
        // Text that is no number leaves 7 in the field, the number typed before, and the labels
        // match it. A number beyond the range stays as typed and the labels still follow it: 2999
        // / 16 + 1 = 188 and 2999 / 8 + 1 = 375, with input 8 in both.
        QTest::newRow("no number") << u"x7"_s << ResString(IdsIntegerExpected) << u"7"_s << u"1/7 1/7"_s;
        QTest::newRow("above range") << u"3000"_s << RangeMessage(1, 2048) << u"3000"_s << u"188/8 375/8"_s;
        QTest::newRow("blank") << QString() << ResString(IdsIntegerExpected) << u"7"_s << u"1/7 1/7"_s;
    }
    void numberRefusedWhileTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, fieldAfter);
        QFETCH(QString, derived);
        PlanFixture f(4, 4);
        CDlgFeedbackNumber dialog(f.plan);
        dialog.show();
        // A widget reports focus only in an active window, so the hasFocus() check below would
        // fail without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *number = Control<QLineEdit>(&dialog, 1028);
        auto *name = Control<QLineEdit>(&dialog, 1053);
        Retype(number, u"7"_s);
        name->insert(u"Süd"_s);
        // setText() changes the text in one step, so the check fails exactly once. Typed key by
        // key, "x7" would already fail at its first character and the message list would depend on
        // the typing.
        number->setText(typed); // as a paste
        QCOMPARE(m_messages, QStringList{message});
        QCOMPARE(number->text(), fieldAfter);
        QVERIFY(number->hasFocus());
        // The whole field is selected, so the next key typed replaces the refused text.
        QCOMPARE(number->selectedText(), fieldAfter);
        QCOMPARE(Derived(dialog.Fields()), derived);
        QCOMPARE(name->text(), u"Süd"_s);

        m_messages.clear();
        dialog.accept();
        // Where the field went back to 7, the number is valid again and accept() closes the dialog
        // without a message. With 3000 still in the field, accept() checks again, adds one message
        // and leaves the dialog open.
        QVERIFY(dialog.isVisible() == (fieldAfter != u"7"_s));
        QCOMPARE(m_messages.size(), fieldAfter == u"7"_s ? 0 : 1);
    }

    void numberInUseIsOnlyAWarning()
    {
        BlockFixture f;
        CDlgFeedbackNumber dialog(f.plan);
        dialog.show();
        // The label follows the number in both directions: set for 10, cleared for the free 11,
        // set again for 10. The dialog is then accepted with the warning showing, and Number()
        // returns the taken number without a message box.
        Retype(Control<QLineEdit>(&dialog, 1028), u"10"_s);
        QCOMPARE(Control<QLabel>(&dialog, 1090)->text(), InUseText());
        Retype(Control<QLineEdit>(&dialog, 1028), u"11"_s);
        QCOMPARE(Control<QLabel>(&dialog, 1090)->text(), QString());
        Retype(Control<QLineEdit>(&dialog, 1028), u"10"_s);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Number(), 10);
        QVERIFY(m_messages.isEmpty());
    }

    void creatingABlockFromTheSelection()
    {
        PlanFixture f(6, 4);
        f.Select({{0, 0}, {1, 0}, {2, 0}});
        f.Reset();
        // CreateBlock() comes back only when its dialog is closed, so the handler that types and
        // closes it has to be in place before the call.
        AnswerModal<CDlgFeedbackNumber>([](CDlgFeedbackNumber *dialog) {
            Retype(Control<QLineEdit>(dialog, 1028), u"12"_s);
            QTest::keyClicks(Control<QLineEdit>(dialog, 1053), u"Bahnhof"_s);
            dialog->accept();
        });
        QVERIFY(CDlgFeedbackNumber::CreateBlock(f.plan, nullptr));
        const CFeedbackBlock *block = f.plan.FeedbackBlocks().Lookup(12);
        QVERIFY(block);
        QCOMPARE(block->Name(), u"Bahnhof"_s);
        // The tiles were selected from column 0 to column 2, but the block holds them from 2 to 0.
        // QList compares in order, so this also pins the reversal.
        QCOMPARE(block->Tiles(), (QList<CTrackElement *>{f.plan.ElementAt(2, 0), f.plan.ElementAt(1, 0),
                                                         f.plan.ElementAt(0, 0)}));
        QVERIFY(f.observer.calls.contains(u"block+ 12"_s));
        QCOMPARE(f.observer.modified, 1);

        // Starts the cancelled run with empty records. Without this the "block+ 12" call and the
        // modification count of the first run would fail the checks at the end.
        f.Reset();
        AnswerModal<CDlgFeedbackNumber>([](CDlgFeedbackNumber *dialog) {
            Retype(Control<QLineEdit>(dialog, 1028), u"13"_s);
            dialog->reject();
        });
        // Rejecting the dialog makes CreateBlock() return false. Number 13 was typed but no block
        // appears, the observer hears nothing and the count stays at the one block made above.
        QVERIFY(!CDlgFeedbackNumber::CreateBlock(f.plan, nullptr));
        QCOMPARE(f.plan.FeedbackBlocks().Count(), 1);
        QVERIFY(f.observer.calls.isEmpty());
        QCOMPARE(f.observer.modified, 0);
    }

    // As text "10" sorts before "2", because '1' comes before '2'. Row 0 is therefore block 10 and
    // row 1 is block 2, an order that other tests of this list build on.
    void listShowsBlocksSortedAsText()
    {
        BlockFixture f;
        CDlgFeedbackList dialog(f.plan);
        QCOMPARE(dialog.windowTitle(), u"Rückmelder"_s);
        QCOMPARE(Entries(dialog.List()),
                 (QStringList{u"Rückmelder No. 10"_s, u"Rückmelder No. 2 (Bahnhof)"_s}));
        QCOMPARE(Current(dialog.List()), u"Rückmelder No. 10"_s);
        QVERIFY(dialog.EditButton()->isEnabled());
        QVERIFY(dialog.DeleteButton()->isEnabled());
        QCOMPARE(Control<QPushButton>(&dialog, 1)->text(), u"Fertig"_s);

        // A plan without blocks gives a list without a current row, and both buttons that need one
        // are disabled.
        PlanFixture empty(3, 3);
        CDlgFeedbackList none(empty.plan);
        QCOMPARE(none.List()->count(), 0);
        QVERIFY(!none.EditButton()->isEnabled());
        QVERIFY(!none.DeleteButton()->isEnabled());
    }

    void deletingWithoutQuestion()
    {
        BlockFixture f;
        CDlgFeedbackList dialog(f.plan);
        dialog.show();
        // Row 0 is current after opening, so this deletes block 10. The remaining entry becomes
        // current by itself, which is why the second click can delete block 2 without any
        // selecting in between.
        Click(dialog.DeleteButton());
        QVERIFY(!f.Block(10));
        QCOMPARE(f.observer.calls, QStringList{u"block- 10"_s});
        QCOMPARE(Entries(dialog.List()), QStringList{u"Rückmelder No. 2 (Bahnhof)"_s});
        QCOMPARE(Current(dialog.List()), u"Rückmelder No. 2 (Bahnhof)"_s);
        QVERIFY(dialog.Changed());
        Click(dialog.DeleteButton());
        QCOMPARE(f.plan.FeedbackBlocks().Count(), 0);
        QVERIFY(!dialog.EditButton()->isEnabled());
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        QVERIFY(m_messages.isEmpty());
    }

    // What the sheet's OK does to block 2 and to the list, by what was
    // changed on the first page.
    void editingThroughTheSheet_data()
    {
        // "number" and "name" are typed into the sheet, "ok" chooses the button that closes it,
        // and the other columns are the outcome. An unchanged OK and a cancel must look the same
        // from outside: same entries, no observer call, Changed() false.
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("calls");
        const QString two = u"Rückmelder No. 2 (Bahnhof)"_s;
        const QString ten = u"Rückmelder No. 10"_s;
        QTest::newRow("rename") << u"2"_s << u"Ausfahrt"_s << true
                                << QStringList{ten, u"Rückmelder No. 2 (Ausfahrt)"_s}
                                << u"Rückmelder No. 2 (Ausfahrt)"_s << true
                                << QStringList{u"block~ 2 Bahnhof -> 2 Ausfahrt"_s};
        QTest::newRow("unchanged") << u"2"_s << u"Bahnhof"_s << true << QStringList{ten, two} << two << false
                                   << QStringList{};
        QTest::newRow("cancel") << u"3"_s << u"X"_s << false << QStringList{ten, two} << two << false
                                << QStringList{};
        QTest::newRow("renumber") << u"3"_s << u"Bahnhof"_s << true
                                  << QStringList{ten, u"Rückmelder No. 3 (Bahnhof)"_s}
                                  << u"Rückmelder No. 3 (Bahnhof)"_s << true
                                  << QStringList{u"block~ 2 Bahnhof -> 3 Bahnhof"_s};
        // The number 10 already belongs to another block. That block is removed first and block 2
        // then takes its number, so two calls are expected in this order and the list shrinks to
        // one entry. The name was emptied too, hence the trailing blank in the second call.
        QTest::newRow("onto another block")
            << u"10"_s << QString() << true << QStringList{u"Rückmelder No. 10"_s} << u"Rückmelder No. 10"_s
            << true << QStringList{u"block- 10"_s, u"block~ 2 Bahnhof -> 10 "_s};
    }
    void editingThroughTheSheet()
    {
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QFETCH(QStringList, entries);
        QFETCH(QString, current);
        QFETCH(bool, changed);
        QFETCH(QStringList, calls);
        BlockFixture f;
        // The pointer is taken before the edit, so it can be compared afterwards with what is
        // filed under the new number.
        CFeedbackBlock *block = f.Block(2);
        const QList<CTrackElement *> tiles = block->Tiles();
        CDlgFeedbackList dialog(f.plan);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Row 1 is block 2, since "No. 10" sorts first.
        dialog.List()->setCurrentRow(1);
        QString title;
        QString inUse;
        // The handler captures locals by reference. It runs inside the double click further down,
        // while they are still alive.
        AnswerModal<CDlgFeedbackSheet>([&](CDlgFeedbackSheet *sheet) {
            title = sheet->windowTitle();
            // Has to be read before the number is retyped, as the label follows the field and
            // would then speak about the new number.
            inUse = Control<QLabel>(sheet, 1090)->text();
            Retype(Control<QLineEdit>(sheet, 1028), number);
            Retype(Control<QLineEdit>(sheet, 1053), name);
            if (ok)
                Click(sheet->OkButton());
            else
                Click(sheet->CancelButton());
        });
        // visualItemRect() is given in viewport coordinates, so the mouse events go to the
        // viewport and not to the list itself.
        const QPoint at = dialog.List()->visualItemRect(dialog.List()->item(1)).center();
        QTest::mouseClick(dialog.List()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dialog.List()->viewport(), Qt::LeftButton, {}, at);
        // Also proves that the sheet was opened at all: if the handler had not run, the title
        // would still be empty, while the next comparison would pass regardless.
        QCOMPARE(title, u"Rückmelder"_s);
        QCOMPARE(inUse, QString()); // its own number is not "in use"
        QCOMPARE(Entries(dialog.List()), entries);
        QCOMPARE(Current(dialog.List()), current);
        QCOMPARE(dialog.Changed(), changed);
        QCOMPARE(f.observer.calls, calls);
        QCOMPARE(block->Tiles(), tiles);
        // The number under which the block must be found afterwards: the typed one after OK, such
        // as 10 in the last row, and still 2 after a cancel.
        const int filed = ok ? number.toInt() : 2;
        // Compares addresses: renumbering files the same object under another number and does not
        // replace it, so pointers to the block stay valid.
        QCOMPARE(f.Block(filed), block);
        QCOMPARE(block->Name(), ok ? name : u"Bahnhof"_s);
        if (filed != 2)
            QVERIFY(!f.Block(2));
        QVERIFY(m_messages.isEmpty());
    }

    // Other tiles for a block are a change the document must keep; looking
    // at its tiles is not, though the page writes them in its own order.
    void tilesChangedFromTheList_data()
    {
        QTest::addColumn<QString>("added"); // "x,y" typed into "Gleis hinzufügen", or nothing
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("tiles");
        // Block 2 starts with two tiles. The typed "4,4" counts from 1 and adds a third, unless
        // the sheet is cancelled.
        QTest::newRow("tile added") << u"4,4"_s << true << true << 3;
        QTest::newRow("tile added, cancelled") << u"4,4"_s << false << false << 2;
        QTest::newRow("tiles only looked at") << QString() << true << false << 2;
    }
    void tilesChangedFromTheList()
    {
        QFETCH(QString, added);
        QFETCH(bool, ok);
        QFETCH(bool, changed);
        QFETCH(int, tiles);
        BlockFixture f;
        CDlgFeedbackList dialog(f.plan);
        dialog.show();
        dialog.List()->setCurrentRow(1); // block 2, two tiles
        const QStringList entries = Entries(dialog.List());
        AnswerModal<CDlgFeedbackSheet>([&](CDlgFeedbackSheet *sheet) {
            sheet->SetActivePage(1);
            if (!added.isEmpty()) {
                // This handler is installed while the outer one is still running, because the add
                // dialog opens from within the sheet, on the click that follows.
                AnswerModal<CDlgAddTrack>([&](CDlgAddTrack *add) {
                    Retype(add->XEdit(), added.section(u',', 0, 0));
                    Retype(add->YEdit(), added.section(u',', 1, 1));
                    add->accept();
                });
                Click(sheet->Page2()->AddButton());
            }
            Click(ok ? sheet->OkButton() : sheet->CancelButton());
        });
        Click(dialog.EditButton());
        QCOMPARE(dialog.Changed(), changed);
        QCOMPARE(f.Block(2)->Tiles().size(), tiles);
        // An entry shows number and name but no tiles, so the list reads the same even when a tile
        // was added.
        QCOMPARE(Entries(dialog.List()), entries);
        QVERIFY(m_messages.isEmpty());
    }

    // A renumbered block answers the reports of its new contact only.
    void renumberedBlockFollowsItsNewContact()
    {
        BlockFixture f;
        // Change() must also refile the block under 3. Otherwise report 2 would still mark its
        // tile as occupied, or report 3 would not reach it.
        f.plan.FeedbackBlocks().Change(f.Block(2), 3, u"Bahnhof"_s);
        CTrackElement *tile = f.plan.ElementAt(1, 1);
        f.plan.OnFeedback(2, true);
        QCOMPARE(tile->GetState() & StateOccupied, 0);
        f.plan.OnFeedback(3, true);
        QCOMPARE(tile->GetState() & StateOccupied, int(StateOccupied));
    }

    // Three messages are expected in the end: one while typing 0, one when leaving the page is
    // refused and one when OK is refused. The typed name survives in the field, while the block
    // keeps "Bahnhof" until an OK succeeds.
    void firstPageRefusesABadNumber()
    {
        BlockFixture f;
        CDlgFeedbackSheet sheet(f.plan, *f.Block(2));
        sheet.show();
        Retype(Control<QLineEdit>(&sheet, 1053), u"Nord"_s);
        Retype(Control<QLineEdit>(&sheet, 1028), u"0"_s);
        QCOMPARE(m_messages, QStringList{RangeMessage(1, 2048)});
        QVERIFY(!sheet.SetActivePage(1));
        QCOMPARE(sheet.GetActiveIndex(), 0);
        Click(sheet.OkButton());
        QVERIFY(sheet.isVisible());
        QCOMPARE(m_messages.size(), 3);
        QCOMPARE(Control<QLineEdit>(&sheet, 1053)->text(), u"Nord"_s);
        QCOMPARE(f.Block(2)->Name(), u"Bahnhof"_s);
        Click(sheet.CancelButton());
        QCOMPARE(f.Block(2)->Number(), uint16_t(2));
        QVERIFY(f.observer.calls.isEmpty());
    }

    void tilesPage()
    {
        BlockFixture f;
        CFeedbackBlock *block = f.Block(10);
        CDlgFeedbackSheet sheet(f.plan, *block);
        sheet.show();
        QVERIFY(sheet.SetActivePage(1));
        CDlgFeedbackPage2 *page = sheet.Page2();
        QCOMPARE(page->Caption(), u"Gleise"_s);
        // Texts count columns and rows from 1 and ElementAt() from 0, so the tile at (5, 5) is
        // listed as x=6, y=6.
        QCOMPARE(Entries(page->List()), QStringList{u"Gleis x=6, y=6"_s});
        QVERIFY(!page->DeleteButton()->isEnabled());

        // The button is clicked after the handler is installed. The texts are captured by value,
        // so the handler owns copies of them.
        const auto add = [page](const QString &x, const QString &y) {
            AnswerModal<CDlgAddTrack>([x, y](CDlgAddTrack *dialog) {
                Retype(dialog->XEdit(), x);
                Retype(dialog->YEdit(), y);
                dialog->accept();
            });
            Click(page->AddButton());
        };
        add(u"12"_s, u"2"_s);
        add(u"3"_s, u"4"_s);
        add(u"12"_s, u"2"_s); // listed already: selected, not listed twice
        QCOMPARE(Entries(page->List()),
                 (QStringList{u"Gleis x=12, y=2"_s, u"Gleis x=3, y=4"_s, u"Gleis x=6, y=6"_s}));
        QCOMPARE(Current(page->List()), u"Gleis x=12, y=2"_s);
        QVERIFY(page->DeleteButton()->isEnabled());
        // Row 2 is x=6, as the entries sort as text: "12" before "3" before "6". Deleting the last
        // row moves the current row to 0, not to the row above.
        page->List()->setCurrentRow(2);
        Click(page->DeleteButton());
        QCOMPARE(Entries(page->List()), (QStringList{u"Gleis x=12, y=2"_s, u"Gleis x=3, y=4"_s}));
        QCOMPARE(page->List()->currentRow(), 0);
        QCOMPARE(block->Tiles(), QList<CTrackElement *>{f.plan.ElementAt(5, 5)}); // not yet
        Click(sheet.OkButton());
        QVERIFY(!sheet.isVisible());
        // Reverse order of the list.
        QCOMPARE(block->Tiles(), (QList<CTrackElement *>{f.plan.ElementAt(2, 3), f.plan.ElementAt(11, 1)}));
        QVERIFY(m_messages.isEmpty());
    }

    // Of two tiles one can be deleted; then the button is disabled and a further click has no
    // effect. The page works on its own list, so Cancel leaves the block with both tiles.
    void tilesPageKeepsOneTile()
    {
        BlockFixture f;
        CDlgFeedbackSheet sheet(f.plan, *f.Block(2));
        sheet.show();
        QVERIFY(sheet.SetActivePage(1));
        CDlgFeedbackPage2 *page = sheet.Page2();
        QCOMPARE(page->List()->currentRow(), 0);
        Click(page->DeleteButton());
        QCOMPARE(page->List()->count(), 1);
        QVERIFY(!page->DeleteButton()->isEnabled());
        Click(page->DeleteButton());
        QCOMPARE(page->List()->count(), 1);
        Click(sheet.CancelButton());
        QCOMPARE(f.Block(2)->Tiles().size(), 2);
    }

    // Tiles that were deleted from the plan have left the block; the dialogs
    // show what remains, an empty block as well.
    void blockWithDeletedTiles()
    {
        BlockFixture f;
        f.plan.ResizeTo(4, 4); // drops the tile of block 10
        // Block 2 keeps its tile at (2, 1) and block 10 has none left. Both must still be listed,
        // and OK must accept the empty tile page, as the limit of one tile concerns deleting only.
        f.plan.EraseAt(1, 1);
        CDlgFeedbackList list(f.plan);
        QCOMPARE(list.List()->count(), 2);
        CDlgFeedbackSheet sheet(f.plan, *f.Block(10));
        sheet.show();
        QVERIFY(sheet.SetActivePage(1));
        QCOMPARE(sheet.Page2()->List()->count(), 0);
        QVERIFY(!sheet.Page2()->DeleteButton()->isEnabled());
        Click(sheet.OkButton());
        QVERIFY(f.Block(10)->Tiles().isEmpty());
        QVERIFY(m_messages.isEmpty());
    }

    void addTrackRefuses_data()
    {
        QTest::addColumn<QString>("x");
        QTest::addColumn<QString>("y");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("badField");
        // Both fields are out of range here, but a single message about x is expected: x is
        // checked first and the check stops there. Field 1086 is x and 1087 is y.
        QTest::newRow("initial zero") << u"0"_s << u"0"_s << RangeMessage(1, 20) << 1086;
        QTest::newRow("x beyond columns") << u"21"_s << u"3"_s << RangeMessage(1, 20) << 1086;
        // 20 is the last valid column, so x passes and the check goes on to y, whose limit is the
        // 10 rows.
        QTest::newRow("y beyond rows") << u"20"_s << u"11"_s << RangeMessage(1, 10) << 1087;
        QTest::newRow("y no number") << u"5"_s << u"a"_s << ResString(IdsIntegerExpected) << 1087;
    }
    void addTrackRefuses()
    {
        QFETCH(QString, x);
        QFETCH(QString, y);
        QFETCH(QString, message);
        QFETCH(int, badField);
        CDlgAddTrack dialog(20, 10);
        QCOMPARE(dialog.windowTitle(), u"Gleis hinzufügen"_s);
        QCOMPARE(dialog.XEdit()->text(), u"0"_s);
        QCOMPARE(dialog.YEdit()->text(), u"0"_s);
        QCOMPARE(Control<CSpinButton>(&dialog, 1088)->Maximum(), 20);
        QCOMPARE(Control<CSpinButton>(&dialog, 1089)->Maximum(), 10);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The two edits and accept() together may produce one message, and afterwards both texts
        // must stand as typed with the focus in the faulty field.
        dialog.XEdit()->setText(x);
        dialog.YEdit()->setText(y);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(Control<QLineEdit>(&dialog, badField)->hasFocus());
        QCOMPARE(dialog.XEdit()->text(), x);
        QCOMPARE(dialog.YEdit()->text(), y);
    }
};

// The test class is declared in a source file, so the moc output must be included after it;
// without that its meta-object would be undefined when linking.
QTEST_MAIN(TestFeedbackDialogs)
#include "test_feedbackdialogs.moc"
