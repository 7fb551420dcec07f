/*
 * Drives three dialogs that deal with decoder numbers: the check for duplicates, the list of links
 * between turnouts and the switching of a turnout by its number. Build() turns short text specs
 * into a plan, the dialog is opened on it, and the tree or list is compared as plain text. Side
 * effects are read from three places: the plan's selection, the calls recorded by its observer and
 * the command lines caught by the sink. Message box texts collect in m_messages, which is emptied
 * before each run.
 */
#include "DialogTestSupport.h"
#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgLinks.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/MessageBoxes.h"
#include "tests/trackplan/TrackPlanTestSupport.h"

#include <QFont>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Places accessories described as "kind column row number [number2]":
// T turnout, M manual turnout, S signal, W three-way turnout, X manual
// three-way turnout, G straight (no number).
void Build(PlanFixture &f, const QStringList &specs)
{
    // "T 2 1 5" puts a turnout with number 5 at column 2, row 1, both counted from 0. The parts
    // are not checked: T, M, S need one number and W, X two, or the index runs past the list.
    for (const QString &spec : specs) {
        const QStringList part = spec.split(u' ');
        const int column = part[1].toInt();
        const int row = part[2].toInt();
        const QChar kind = part[0][0];
        if (kind == u'T' || kind == u'M') {
            f.Turnout(column, row, part[3].toInt(), kind == u'M');
        } else if (kind == u'S') {
            auto *signal = f.Put<CTrackSignal>(column, row, KindSignal);
            signal->Manual = 0;
            signal->Number = part[3].toInt();
        } else if (kind == u'W' || kind == u'X') {
            // Both numbers are set separately, so one tile can take part in two groups of the
            // duplicate check, or twice in the same one.
            auto *threeWay = f.Put<CTrack3WayTurnout>(column, row, Kind3WayTurnout);
            threeWay->Manual = kind == u'X';
            threeWay->Number1 = part[3].toInt();
            threeWay->Number2 = part[4].toInt();
        } else {
            // Reached by G and by any other letter. No number is read, so three parts are enough.
            f.Put(column, row, KindStraight);
        }
    }
}

// The tree as text: "group: use, use | group: ..." (entries without uses
// stand alone).
QString TreeText(const QTreeView *tree)
{
    // Reads the model and not the painted tree, so it also works for a dialog that was never
    // shown. Two levels are visited: top rows are groups and their children are uses.
    const QAbstractItemModel *model = tree->model();
    QStringList groups;
    for (int i = 0; i < model->rowCount(); ++i) {
        const QModelIndex group = model->index(i, 0);
        QStringList uses;
        for (int u = 0; u < model->rowCount(group); ++u)
            uses.append(model->index(u, 0, group).data().toString());
        const QString text = group.data().toString();
        groups.append(uses.isEmpty() ? text : text + u": "_s + uses.join(u", "_s));
    }
    return groups.join(u" | "_s);
}

// The index of a group (use -1) or of one of its uses.
QModelIndex Entry(const QTreeView *tree, int group, int use = -1)
{
    // The index belongs to the model's present state. Once the dialog rebuilds its tree, it has to
    // be fetched again.
    const QModelIndex top = tree->model()->index(group, 0);
    return use < 0 ? top : tree->model()->index(use, 0, top);
}

void DoubleClick(QTreeView *tree, const QModelIndex &index)
{
    // The rectangle is in viewport coordinates and is empty for an entry hidden in a collapsed
    // group. The single click comes first, as with a user, and makes the entry current before the
    // double click arrives.
    const QPoint at = tree->visualRect(index).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Keeps the order of the selection, and the tests compare it in order. The positions count from 0,
// unlike those in the tree texts.
QList<QPoint> Selected(const CTrackPlan &plan)
{
    QList<QPoint> cells;
    for (const CTrackElement *e : plan.Selection().Elements())
        cells.append(e->GetPosition());
    return cells;
}

} // namespace

class TestNumberDialogs : public QObject
{
    Q_OBJECT

    QStringList m_messages;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // Registered once for the whole run. The list is a member because messages are still added
        // to it long after this call.
        RecordMessageBoxes(m_messages);
    }
    void init() { m_messages.clear(); }

    // --- duplicate check -----------------------------------------------------

    void duplicateTree_data()
    {
        // Positions in the tree count from 1, so "T 2 1 5" appears as (3,2). In the first row the
        // tile in column 0 comes first although it lies lower in the plan.
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("tree");
        QTest::newRow("visited column by column")
            << QStringList{u"T 2 1 5"_s, u"T 0 3 5"_s} << u"Decoder No. 5: Weiche (1,4), Weiche (3,2)"_s;
        QTest::newRow("within a column top down")
            << QStringList{u"T 1 3 7"_s, u"S 1 0 7"_s} << u"Decoder No. 7: Signal (2,1), Weiche (2,4)"_s;
        // A three-way turnout is counted under both of its numbers. 5 is shared and makes a group;
        // 6 is used once and does not show.
        QTest::newRow("three-way shares one number") << QStringList{u"T 3 0 5"_s, u"W 0 2 5 6"_s}
                                                     << u"Decoder No. 5: 3-Weg-Weiche (1,3), Weiche (4,1)"_s;
        // With equal numbers the tile conflicts with itself and is listed twice.
        QTest::newRow("three-way with equal numbers")
            << QStringList{u"W 1 1 9 9"_s} << u"Decoder No. 9: 3-Weg-Weiche (2,2), 3-Weg-Weiche (2,2)"_s;
        // Groups are ordered by value, 3 before 12, which an order by text would turn round.
        // Number 4 has a single use and is left out.
        QTest::newRow("groups ascending")
            << QStringList{u"T 0 0 12"_s, u"T 1 0 3"_s, u"T 2 0 12"_s, u"S 3 0 3"_s, u"T 4 0 4"_s}
            << u"Decoder No. 3: Weiche (2,1), Signal (4,1) | Decoder No. 12: Weiche (1,1), Weiche (3,1)"_s;
        // Four tiles carry a 5, but three are manual. The one that remains has nothing to collide
        // with.
        QTest::newRow("manual ones never count")
            << QStringList{u"M 0 0 5"_s, u"M 1 0 5"_s, u"X 2 0 5 5"_s, u"T 3 0 5"_s}
            << u"Keine doppelten Decodernummern gefunden."_s;
        QTest::newRow("empty plan") << QStringList{} << u"Keine doppelten Decodernummern gefunden."_s;
    }
    void duplicateTree()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, tree);
        PlanFixture f(6, 5);
        Build(f, plan);
        // No editor function is passed, as this test reads the tree and never asks to set a
        // number.
        CDlgCheckNumbers dialog(f.plan, {});
        QCOMPARE(TreeText(dialog.Tree()), tree);
    }

    void duplicateTreeLookAndSelection()
    {
        PlanFixture f(6, 5);
        Build(f, {u"T 2 1 5"_s, u"T 0 3 5"_s, u"T 4 4 8"_s, u"S 5 0 8"_s});
        f.plan.SetEditMode(ModeDigitalEditor);
        // A cell selected beforehand, to show below whether the dialog keeps or replaces an
        // existing selection.
        f.plan.SelectCell(5, 4, true);
        CDlgCheckNumbers dialog(f.plan, {});
        QCOMPARE(dialog.windowTitle(), u"Prüfen auf doppelte Weichennummern"_s);
        QCOMPARE(Control<QPushButton>(&dialog, 1049)->text(), u"Weichennummer setzen"_s);
        QCOMPARE(Control<QPushButton>(&dialog, 1)->text(), u"Fertig"_s);
        QTreeView *tree = dialog.Tree();
        // Group lines are bold and expanded, their uses are in normal type. The loop covers both
        // groups, 5 and 8.
        for (int i = 0; i < tree->model()->rowCount(); ++i) {
            QVERIFY(Entry(tree, i).data(Qt::FontRole).value<QFont>().bold());
            QVERIFY(tree->isExpanded(Entry(tree, i)));
            QVERIFY(!Entry(tree, i, 0).data(Qt::FontRole).value<QFont>().bold());
        }
        // The dialog starts on a group line. A group stands for several tiles, so there is no
        // single one to edit and the button is off.
        QCOMPARE(tree->currentIndex(), Entry(tree, 0));
        QVERIFY(!dialog.SetNumberButton()->isEnabled());

        // Clears the cells recorded during set-up, so that HasCell() below can be true only
        // through the dialog's selecting. The selection itself survives this.
        f.Reset();
        tree->setCurrentIndex(Entry(tree, 0, 0)); // Weiche (1,4)
        QVERIFY(dialog.SetNumberButton()->isEnabled());
        // Moving on to a second use leaves the first one selected, so three cells are expected:
        // the one from before, then both uses in the order they were visited.
        tree->setCurrentIndex(Entry(tree, 1, 0)); // Weiche (5,5)
        // Added to the selection in the digital editor.
        QCOMPARE(Selected(f.plan), (QList<QPoint>{{5, 4}, {0, 3}, {4, 4}}));
        QVERIFY(f.observer.HasCell(0, 3) && f.observer.HasCell(4, 4));
        tree->setCurrentIndex(Entry(tree, 1));
        QVERIFY(!dialog.SetNumberButton()->isEnabled());
        // Browsing through the tree must not send any command.
        QVERIFY(f.sink.lines.isEmpty());
    }

    // The editor of the settings sheets: confirming gives the second turnout
    // another number, cancelling changes nothing. Either way the tree is
    // built anew.
    void setNumberThroughTheEditor_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<QString>("tree");
        const QString conflict = u"Decoder No. 5: Weiche (1,4), Weiche (3,2)"_s;
        QTest::newRow("confirmed by button")
            << true << false << u"Keine doppelten Decodernummern gefunden."_s;
        QTest::newRow("confirmed by double click")
            << true << true << u"Keine doppelten Decodernummern gefunden."_s;
        QTest::newRow("cancelled") << false << false << conflict;
    }
    void setNumberThroughTheEditor()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, doubleClick);
        QFETCH(QString, tree);
        PlanFixture f(6, 5);
        Build(f, {u"T 2 1 5"_s, u"T 0 3 5"_s});
        QList<QPoint> edited;
        // Stands in for the editor: it notes which element it was given, changes the number if the
        // row says so, and returns whether the edit was confirmed. Changed() is expected to follow
        // that return value.
        CDlgCheckNumbers dialog(f.plan, [&](CTrackElement &element) {
            edited.append(element.GetPosition());
            // The cast is valid because this plan holds plain turnouts and nothing else. The new
            // number 6 is unused, so the conflict is gone when the tree is rebuilt.
            if (confirm)
                static_cast<CTrackTurnout &>(element).Number = 6;
            return confirm;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Group 0, use 1 is the second entry in visiting order, the tile at (2, 1) counted from 0.
        const QModelIndex second = Entry(dialog.Tree(), 0, 1); // Weiche (3,2)
        if (doubleClick) {
            DoubleClick(dialog.Tree(), second);
        } else {
            dialog.Tree()->setCurrentIndex(second);
            QTest::mouseClick(dialog.SetNumberButton(), Qt::LeftButton);
        }
        // Exactly one call, also for the double click: the single click that goes before it must
        // not open the editor.
        QCOMPARE(edited, QList<QPoint>{QPoint(2, 1)});
        QCOMPARE(TreeText(dialog.Tree()), tree);
        QCOMPARE(dialog.Changed(), confirm);
        // Rebuilding puts the current entry back on the first line, which is no use, so the button
        // is off again even after a cancel. The index is fetched anew, as "second" belonged to the
        // old tree.
        QCOMPARE(dialog.Tree()->currentIndex(), Entry(dialog.Tree(), 0));
        QCOMPARE(dialog.SetNumberButton()->isEnabled(), false);
    }

    void doubleClickOnAGroupDoesNothing()
    {
        PlanFixture f(6, 5);
        Build(f, {u"T 2 1 5"_s, u"T 0 3 5"_s});
        int calls = 0;
        // Counts the calls and returns true, so an unwanted call would show up twice: in the
        // counter and in Changed().
        CDlgCheckNumbers dialog(f.plan, [&calls](CTrackElement &) { return ++calls > 0; });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QModelIndex group = Entry(dialog.Tree(), 0);
        DoubleClick(dialog.Tree(), group);
        QCOMPARE(calls, 0);
        // A tree view collapses or expands an entry on a double click by default. The group must
        // stay open all the same.
        QVERIFY(dialog.Tree()->isExpanded(group));
        QVERIFY(!dialog.Changed());
    }

    // --- links ---------------------------------------------------------------

    void linkTexts_data()
    {
        QTest::addColumn<QStringList>("plan");
        QTest::addColumn<QString>("text");
        QTest::newRow("turnouts") << QStringList{u"T 0 0 5"_s, u"T 1 0 6"_s}
                                  << u"1. Verknüpfung - Weiche 5 mit Weiche 6"_s;
        QTest::newRow("three-way shows its first number")
            << QStringList{u"W 0 0 7 8"_s, u"T 1 0 6"_s} << u"1. Verknüpfung - 3-Weg-Weiche 7 mit Weiche 6"_s;
        // A manual turnout shows -1 instead of its stored number, here 6. The next row expects the
        // same of a manual three-way turnout.
        QTest::newRow("manual shows -1")
            << QStringList{u"T 0 0 5"_s, u"M 1 0 6"_s} << u"1. Verknüpfung - Weiche 5 mit Weiche -1"_s;
        QTest::newRow("signal") << QStringList{u"S 0 0 3"_s, u"X 1 0 6 7"_s}
                                << u"1. Verknüpfung - Signal 3 mit 3-Weg-Weiche -1"_s;
        QTest::newRow("other kinds") << QStringList{u"G 0 0"_s, u"T 1 0 2"_s}
                                     << u"unbekannter TypeWeiche 2"_s;
    }
    void linkTexts()
    {
        QFETCH(QStringList, plan);
        QFETCH(QString, text);
        PlanFixture f(3, 3);
        Build(f, plan);
        // The link runs from (0, 0) to (1, 0), so a row's plan has to fill both cells. The first
        // argument is named first in the text.
        f.plan.AddLink(f.plan.ElementAt(0, 0), f.plan.ElementAt(1, 0));
        CDlgLinks dialog(f.plan);
        QCOMPARE(Entries(dialog.List()), QStringList{text});
    }

    void linksShowAndDelete()
    {
        PlanFixture f(6, 3);
        Build(f, {u"T 0 0 1"_s, u"T 1 0 2"_s, u"T 2 0 3"_s, u"W 3 0 4 5"_s});
        f.plan.SetEditMode(ModeDigitalEditor);
        f.plan.AddLink(f.plan.ElementAt(0, 0), f.plan.ElementAt(1, 0));
        f.plan.AddLink(f.plan.ElementAt(2, 0), f.plan.ElementAt(3, 0));
        f.plan.AddLink(f.plan.ElementAt(1, 0), f.plan.ElementAt(2, 0));
        // Selected in advance so that the test can see it being dropped: opening the dialog
        // selects the two ends of the first link instead.
        f.plan.SelectCell(5, 2, true);
        f.Reset();
        CDlgLinks dialog(f.plan);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"Verknüpfungen von Weichen"_s);
        QCOMPARE(dialog.DeleteButton()->text(), u"&Verknüpfung löschen"_s);
        QCOMPARE(Control<QPushButton>(&dialog, 1)->text(), u"&Fertig"_s);
        QCOMPARE(Entries(dialog.List()), (QStringList{u"1. Verknüpfung - Weiche 1 mit Weiche 2"_s,
                                                      u"2. Verknüpfung - Weiche 3 mit 3-Weg-Weiche 4"_s,
                                                      u"3. Verknüpfung - Weiche 2 mit Weiche 3"_s}));
        QCOMPARE(dialog.List()->currentRow(), 0);
        QCOMPARE(Selected(f.plan), (QList<QPoint>{{0, 0}, {1, 0}}));
        // Here the selection is replaced with each row, unlike in the duplicate check, where it
        // grows.
        dialog.List()->setCurrentRow(1);
        QCOMPARE(Selected(f.plan), (QList<QPoint>{{2, 0}, {3, 0}}));
        QVERIFY(f.observer.HasCell(5, 2) && f.observer.HasCell(3, 0));

        // From here on the records hold just the effects of deleting.
        f.Reset();
        // Row 1 is current, so the link between turnouts 3 and 4 goes. The observer names it by
        // its index from 0, "link- 1", while the list had shown it as number 2.
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        QCOMPARE(f.plan.GetLinkCount(), 2);
        QCOMPARE(f.observer.Without(u"cell"_s), QStringList{u"link- 1"_s});
        QCOMPARE(f.observer.modified, 0); // the caller marks the document
        QVERIFY(dialog.Changed());
        // The ordinal is the place in the list, not a property of the link: the former third entry
        // is now the second. The current row returns to 0.
        QCOMPARE(Entries(dialog.List()), (QStringList{u"1. Verknüpfung - Weiche 1 mit Weiche 2"_s,
                                                      u"2. Verknüpfung - Weiche 2 mit Weiche 3"_s}));
        QCOMPARE(dialog.List()->currentRow(), 0);
        // Row 0 is current after each deletion, so two clicks empty the list, and then the button
        // is disabled.
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.DeleteButton(), Qt::LeftButton);
        QCOMPARE(f.plan.GetLinkCount(), 0);
        QCOMPARE(dialog.List()->count(), 0);
        QVERIFY(!dialog.DeleteButton()->isEnabled());
        QVERIFY(m_messages.isEmpty());
        QVERIFY(f.sink.lines.isEmpty());
    }

    // A tile deleted from the plan takes its links along; the dialog lists
    // what is left.
    void linksOfDeletedTiles()
    {
        PlanFixture f(4, 2);
        Build(f, {u"T 0 0 1"_s, u"T 1 0 2"_s, u"T 2 0 3"_s});
        f.plan.AddLink(f.plan.ElementAt(0, 0), f.plan.ElementAt(1, 0));
        f.plan.AddLink(f.plan.ElementAt(1, 0), f.plan.ElementAt(2, 0));
        f.plan.SetEditMode(ModeDigitalEditor);
        // Removes turnout 1 with its link and moves the others one column to the left. The second
        // link still joins turnouts 2 and 3, now at columns 0 and 1, which the selection confirms.
        f.plan.DeleteColumn(0);
        CDlgLinks dialog(f.plan);
        QCOMPARE(Entries(dialog.List()), QStringList{u"1. Verknüpfung - Weiche 2 mit Weiche 3"_s});
        QCOMPARE(Selected(f.plan), (QList<QPoint>{{0, 0}, {1, 0}}));
    }

    // --- switch by number --------------------------------------------------------

    void switchDialogControls()
    {
        PlanFixture f(2, 2);
        CDlgSwitchTurnout dialog(f.plan, &f.sink);
        QCOMPARE(dialog.windowTitle(), u"Weiche schalten"_s);
        QLineEdit *number = Control<QLineEdit>(&dialog, 1066);
        QCOMPARE(number->text(), u"0"_s);
        // The field starts with "0", which would otherwise remain in front of or behind the typed
        // text.
        number->clear();
        // The letter and the minus sign are dropped as they are typed, so a negative number cannot
        // be entered this way.
        QTest::keyClicks(number, u"1a-2"_s);
        QCOMPARE(number->text(), u"12"_s); // digits only
    }

    // Cases that differ in what is typed: the message shown (once), what is
    // sent, and whether the dialog closes.
    void switchByNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("turnout") << u"5"_s << QString() << QStringList{u"SET GA M 5 1 1 50"_s};
        // Decoder 7 differs from decoder 5 in the two fields set in the test below: DecoderType 1
        // gives "N" instead of "M", and XChange turns the 1 after the number into a 0.
        QTest::newRow("exchanged DCC turnout") << u"7"_s << QString() << QStringList{u"SET GA N 7 0 1 50"_s};
        // Rows first: the turnout in row 1 (at position 1) before the one in
        // column 0 of row 2.
        QTest::newRow("first of two uses wins") << u"9"_s << QString() << QStringList{u"SET GA M 9 0 1 50"_s};
        QTest::newRow("signal") << u"11"_s << QString() << QStringList{u"SET GA M 11 1 1 50"_s};
        // The three-way turnout at position 1 goes on to 2: decoder 1
        // straight, decoder 2 diverging.
        QTest::newRow("three-way by its second number")
            << u"21"_s << QString() << QStringList{u"SET GA M 20 1 1 50"_s, u"SET GA M 21 0 1 50"_s};
        // A manual turnout and an unknown number end alike: nothing is sent, no message appears
        // and the dialog closes.
        QTest::newRow("manual turnout") << u"30"_s << QString() << QStringList{};
        QTest::newRow("unknown number") << u"99"_s << QString() << QStringList{};
        // Both limits are inclusive: 2040 and 0 pass the check, 2041 is refused.
        QTest::newRow("upper limit") << u"2040"_s << QString() << QStringList{u"SET GA M 2040 1 1 50"_s};
        QTest::newRow("lower limit") << u"0"_s << QString() << QStringList{};
        QTest::newRow("above range") << u"2041"_s << ResString(IdsIntegerRange).arg(0).arg(2040)
                                     << QStringList{};
        QTest::newRow("empty") << QString() << ResString(IdsIntegerExpected) << QStringList{};
        // The value exceeds 2147483647, the largest 32-bit integer, so the conversion fails and
        // the message asks for an integer instead of naming the range.
        QTest::newRow("too long for an integer")
            << u"99999999999"_s << ResString(IdsIntegerExpected) << QStringList{};
    }
    void switchByNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, lines);
        PlanFixture f(6, 4);
        Build(f, {u"T 0 0 5"_s, u"T 1 0 7"_s, u"T 4 1 9"_s, u"T 0 2 9"_s, u"S 2 0 11"_s, u"W 3 0 20 21"_s,
                  u"M 5 0 30"_s, u"T 5 3 2040"_s});
        // The specs have no place for these fields, so they are set on the finished tile. The cast
        // is right because "T 1 0 7" put a turnout there.
        auto *exchanged = static_cast<CTrackTurnout *>(f.plan.ElementAt(1, 0));
        exchanged->XChange = 1;
        exchanged->DecoderType = 1;
        // Gives the three-way turnout a known starting position, on which both expected lines for
        // number 21 depend.
        static_cast<CTrack3WayTurnout *>(f.plan.ElementAt(3, 0))->Switch = 1;
        // Tells the two turnouts with number 9 apart. This one is at 1 and goes to 0; the other is
        // left as built, like decoder 5, for which a 1 is sent. The expected 0 therefore proves
        // which of them was switched.
        static_cast<CTrackTurnout *>(f.plan.ElementAt(4, 1))->Switch = 1;
        // Removes the records of building the plan, since the last check expects no observer calls
        // apart from cells.
        f.Reset();

        CDlgSwitchTurnout dialog(f.plan, &f.sink);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QLineEdit *number = Control<QLineEdit>(&dialog, 1066);
        Retype(number, typed);
        // Confirms with the Return key and not with accept(), so the key's way to the dialog's OK
        // is tested as well.
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(m_messages, message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(f.sink.lines, lines);
        // The dialog stays open exactly when there was a message.
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
        if (!message.isEmpty()) {
            QVERIFY(number->hasFocus());
            QCOMPARE(number->selectedText(), typed);
            // Rejected is also the result of a dialog that has not been closed yet, so this shows
            // that no accept went through.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The switched tile waits for the server's report before it changes.
        QCOMPARE(f.observer.Without(u"cell"_s), QStringList{});
    }
};

// As Q_OBJECT is used in a source file, the generated moc code has to be included below the class.
QTEST_MAIN(TestNumberDialogs)
#include "test_numberdialogs.moc"
