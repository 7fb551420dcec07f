/*
 * Checks the settings sheets of turnouts, three-way turnouts and signals by working their real
 * controls and reading back what the element stores. A test places an accessory with Wired or Put,
 * hands SheetFixture a lambda that types and clicks while the sheet runs modally, and then
 * compares the stored fields, the recorded commands and the recorded message boxes. Edit runs the
 * sheet alone, while EditInPlan adds what the plan does after an edit. Many tests are table
 * driven, and controls are looked up by page index and numeric id. The last two tests examine the
 * icons directly, without a sheet.
 */
#include "AccessorySheetFixture.h"
#include "dialogs/AccessoryIcons.h"
#include "resources/IconIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/CSpinButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace Sheet;

namespace {

using Values = QMap<QString, int>;

// Positions of the tabs as GetPage and SetActivePage count them, in the order captionsAndTabs
// expects. The rows of badNumbersAreRefused give the page as plain 0 and 3, so reordering the tabs
// means changing those rows as well.
constexpr int kPageDigital = 0;
constexpr int kPageStartup = 1;
constexpr int kPageTest = 2;
constexpr int kPageFeedback = 3;

// Builds the expected text from the same string resource as the program, so a reworded message
// needs no change here. The limits are the test's own figures. Low must be filled in first,
// because arg replaces the lowest numbered marker.
QString RangeMessage(int low, int high)
{
    return ResString(IdsIntegerRange).arg(low).arg(high);
}

// A wired accessory of the kind with the number (both numbers of a
// three-way turnout: `number` and `number` + 1).
CTrackElement *Wired(SheetFixture &f, int column, int kind, int number)
{
    // Manual is cleared because a newly placed turnout is manual and its sheet then disables the
    // controls the tests want to use. The fields are written straight into the element, past the
    // sheet's checks, which lets a test store a number such as 300. The element sits in row 0, so
    // a second accessory needs another column.
    CTrackElement *e = f.Put(column, 0, kind);
    if (kind == Kind3WayTurnout)
        SetSettings(e, {{u"Manual"_s, 0}, {u"Number1"_s, number}, {u"Number2"_s, number + 1}});
    else
        SetSettings(e, {{u"Manual"_s, 0}, {u"Number"_s, number}});
    return e;
}

// Gives one text per id, such as "1028 on" or "1028 off", so that a failed comparison names the
// control. An id without a widget on that page becomes "1028 missing" instead of a null access,
// and can match neither state.
QStringList EnabledStates(CAccessorySheet &sheet, int page, const QList<int> &ids)
{
    QStringList states;
    for (int id : ids) {
        const QWidget *w = Find<QWidget>(sheet, page, id);
        states.append(w ? u"%1 %2"_s.arg(id).arg(w->isEnabled() ? u"on"_s : u"off"_s)
                        : u"%1 missing"_s.arg(id));
    }
    return states;
}

// The expected counterpart of EnabledStates: the same ids in the same order, with one state for
// the whole list. The format "id state" has to stay identical in both functions, or the
// comparisons fail.
QStringList All(const QList<int> &ids, const QString &state)
{
    QStringList states;
    for (int id : ids)
        states.append(u"%1 %2"_s.arg(id).arg(state));
    return states;
}

} // namespace

// Each test function creates its own SheetFixture when it needs a plan, so no elements carry over
// between rows. A failing check inside a drive lambda returns from the lambda alone: WhileOpen
// then cancels the sheet, and the test function goes on. That is why the result of Edit is kept
// and verified outside the lambda.
class TestAccessorySheets : public QObject
{
    Q_OBJECT

private slots:
    // Sends QStandardPaths to separate test locations before the first test runs, so that settings
    // saved through it do not end up among the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The kinds are written as the plain values 3, 4 and 6 here and in the later tables, while the
    // test bodies compare against Kind3WayTurnout. The second tab is singular for the turnout and
    // plural for the other two kinds, so the rows cannot share one list.
    void captionsAndTabs_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("turnout") << 3 << u"Weichen-Einstellungen"_s
                                 << QStringList{u"Digital-Einstellungen"_s, u"Grundeinstellung"_s,
                                                u"Testen"_s, u"Rückmeldekontakt"_s};
        QTest::newRow("three-way") << 4 << u"3-Weg-Weichen-Einstellungen"_s
                                   << QStringList{u"Digital-Einstellungen"_s, u"Grundeinstellungen"_s,
                                                  u"Testen"_s, u"Rückmeldekontakt"_s};
        QTest::newRow("signal") << 6 << u"Signal-Einstellungen"_s
                                << QStringList{u"Digital-Einstellungen"_s, u"Grundeinstellungen"_s,
                                               u"Testen"_s, u"Rückmeldekontakt"_s};
    }
    void captionsAndTabs()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, tabs);
        SheetFixture f;
        // The lambda leaves the sheet open on purpose. WhileOpen cancels it afterwards, and the
        // result is of no interest here.
        f.Edit(f.Put(0, 0, kind), [&](CAccessorySheet &sheet) {
            QCOMPARE(sheet.windowTitle(), caption);
            QStringList shown;
            for (int i = 0; i < sheet.GetPageCount(); ++i)
                shown.append(sheet.GetPage(i)->Caption());
            QCOMPARE(shown, tabs);
            QCOMPARE(sheet.GetActiveIndex(), kPageDigital);
            QCOMPARE(sheet.OkButton()->text(), u"OK"_s);
        });
    }

    // --- page 1 -------------------------------------------------------------

    void numberShowsDecoderAndOutput_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("decoderField");
        QTest::addColumn<int>("outputField");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("decoder");
        QTest::addColumn<int>("output");
        QTest::newRow("turnout 4") << 3 << 1028 << 1003 << 1005 << u"Number"_s << 4 << 1 << 4;
        QTest::newRow("turnout 5") << 3 << 1028 << 1003 << 1005 << u"Number"_s << 5 << 2 << 1;
        QTest::newRow("turnout 256") << 3 << 1028 << 1003 << 1005 << u"Number"_s << 256 << 64 << 4;
        QTest::newRow("signal 5") << 6 << 1028 << 1003 << 1005 << u"Number"_s << 5 << 2 << 1;
        QTest::newRow("three-way decoder 1") << 4 << 1020 << 1019 << 1018 << u"Number1"_s << 8 << 2 << 4;
        QTest::newRow("three-way decoder 2") << 4 << 1021 << 1008 << 1016 << u"Number2"_s << 256 << 64 << 4;
    }
    void numberShowsDecoderAndOutput()
    {
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(int, decoderField);
        QFETCH(int, outputField);
        QFETCH(QString, setting);
        QFETCH(int, number);
        QFETCH(int, decoder);
        QFETCH(int, output);
        SheetFixture f;
        // Starting from 97 puts both numbers of a three-way turnout, 97 and 98, on decoder 25. One
        // check of the opening value then serves either field, and 25 differs from the decoder of
        // every row, so the retyping has to cause the change.
        CTrackElement *e = Wired(f, 0, kind, 97);
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            QCOMPARE(Find<QLineEdit>(sheet, kPageDigital, decoderField)->text(), u"25"_s); // 97 and 98
            Retype(Find<QLineEdit>(sheet, kPageDigital, field), QString::number(number));
            QCOMPARE(Find<QLineEdit>(sheet, kPageDigital, decoderField)->text(), QString::number(decoder));
            QCOMPARE(Find<QLineEdit>(sheet, kPageDigital, outputField)->text(), QString::number(output));
            QVERIFY(Find<QLineEdit>(sheet, kPageDigital, decoderField)->isReadOnly());
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Settings(e).value(setting), number);
        QVERIFY(f.messages.isEmpty());
    }

    // Each row stores a value one below its limit. The first click reaches the limit and the
    // second must leave it there: 255, 256, 256.
    void spinStopsAtTheEnd_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("last");
        QTest::newRow("number") << kPageDigital << 1035 << 1028 << u"Number"_s << 255 << 256;
        QTest::newRow("contact") << kPageFeedback << 1150 << 1149 << u"NumberFB"_s << 2047 << 2048;
    }
    void spinStopsAtTheEnd()
    {
        QFETCH(int, page);
        QFETCH(int, spin);
        QFETCH(int, field);
        QFETCH(QString, setting);
        QFETCH(int, stored);
        QFETCH(int, last);
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, KindTurnout, 5);
        // The contact row also depends on this write: a stored NumberFB other than -1 ticks the
        // contact's check box, and without the tick the spin buttons are disabled and would ignore
        // the clicks.
        SetSettings(e, {{setting, stored}});
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            // The page has to be the visible one before its buttons are clicked. For the number
            // row it is already active, and showing it again must still succeed.
            QVERIFY(Show(sheet, page));
            auto *buttons = Find<CSpinButton>(sheet, page, spin);
            QTest::mouseClick(buttons->UpButton(), Qt::LeftButton);
            QTest::mouseClick(buttons->UpButton(), Qt::LeftButton);
            QCOMPARE(Find<QLineEdit>(sheet, page, field)->text(), QString::number(last));
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Settings(e).value(setting), last);
    }

    // A number counts as used when another accessory that is not manual holds it, whatever its
    // kind and in either number of a three-way turnout. The rows without a warning cover a manual
    // holder, a number nobody has, and the element's own stored number.
    void duplicateWarning_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("warning");
        QTest::addColumn<int>("otherKind"); // 0: no other element
        QTest::addColumn<int>("otherManual");
        QTest::addColumn<QString>("otherSetting");
        QTest::addColumn<int>("typed");
        QTest::addColumn<bool>("warned");
        QTest::newRow("turnout, turnout") << 3 << 1028 << 1090 << 3 << 0 << u"Number"_s << 5 << true;
        QTest::newRow("turnout, signal") << 3 << 1028 << 1090 << 6 << 0 << u"Number"_s << 5 << true;
        QTest::newRow("turnout, three-way 1") << 3 << 1028 << 1090 << 4 << 0 << u"Number1"_s << 5 << true;
        QTest::newRow("turnout, three-way 2") << 3 << 1028 << 1090 << 4 << 0 << u"Number2"_s << 5 << true;
        QTest::newRow("turnout, manual turnout") << 3 << 1028 << 1090 << 3 << 1 << u"Number"_s << 5 << false;
        QTest::newRow("turnout, manual three-way")
            << 3 << 1028 << 1090 << 4 << 1 << u"Number2"_s << 5 << false;
        QTest::newRow("turnout, other number") << 3 << 1028 << 1090 << 3 << 0 << u"Number"_s << 6 << false;
        QTest::newRow("turnout, its own number") << 3 << 1028 << 1090 << 0 << 0 << u""_s << 1 << false;
        QTest::newRow("signal, turnout") << 6 << 1028 << 1090 << 3 << 0 << u"Number"_s << 5 << true;
        QTest::newRow("three-way 1, signal") << 4 << 1020 << 1094 << 6 << 0 << u"Number"_s << 5 << true;
        QTest::newRow("three-way 2, turnout") << 4 << 1021 << 1095 << 3 << 0 << u"Number"_s << 5 << true;
    }
    void duplicateWarning()
    {
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(int, warning);
        QFETCH(int, otherKind);
        QFETCH(int, otherManual);
        QFETCH(QString, otherSetting);
        QFETCH(int, typed);
        QFETCH(bool, warned);
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, kind, 1);
        if (otherKind) {
            // The other accessory first gets 20, or 20 and 21, and then 5 in the one field under
            // test. The edited element starts at 1, or 1 and 2, so nothing clashes when the sheet
            // opens and a warning can come from that single field.
            CTrackElement *other = Wired(f, 1, otherKind, 20);
            SetSettings(other, {{u"Manual"_s, otherManual}, {otherSetting, 5}});
        }
        f.Edit(e, [&](CAccessorySheet &sheet) {
            auto *text = Find<QLabel>(sheet, kPageDigital, warning);
            QVERIFY(text->text().isEmpty());
            Retype(Find<QLineEdit>(sheet, kPageDigital, field), QString::number(typed));
            QCOMPARE(text->text(), warned ? ResString(IdsNumberUsedElsewhere) : QString());
            QCOMPARE(text->palette().color(QPalette::WindowText), QColor(Qt::red));
            // A warning only: OK accepts the number.
            Ok(sheet);
            // Accepting hides the sheet at once, but the object is still valid here because the
            // modal call that owns it has not returned while the lambda runs.
            QVERIFY(!sheet.isVisible());
        });
        QVERIFY(f.messages.isEmpty());
    }

    // The two numbers of one three-way turnout are compared as they stand in the fields, and both
    // warnings follow a change in either field. The values go from 5 and 5 to 5 and 6, then 6 and
    // 6, then 5 and 6 again.
    void threeWayWarnsOfEqualNumbers()
    {
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, Kind3WayTurnout, 5);
        SetSettings(e, {{u"Number2"_s, 5}});
        f.Edit(e, [&](CAccessorySheet &sheet) {
            auto *first = Find<QLabel>(sheet, kPageDigital, 1094);
            auto *second = Find<QLabel>(sheet, kPageDigital, 1095);
            QCOMPARE(first->text(), ResString(IdsNumberUsedElsewhere));
            QCOMPARE(second->text(), ResString(IdsNumberUsedElsewhere));
            Retype(Find<QLineEdit>(sheet, kPageDigital, 1021), u"6"_s);
            QVERIFY(first->text().isEmpty());
            QVERIFY(second->text().isEmpty());
            Retype(Find<QLineEdit>(sheet, kPageDigital, 1020), u"6"_s);
            QCOMPARE(first->text(), ResString(IdsNumberUsedElsewhere));
            QCOMPARE(second->text(), ResString(IdsNumberUsedElsewhere));
            // 5 is still the turnout's own stored Number2: not "another element".
            Retype(Find<QLineEdit>(sheet, kPageDigital, 1020), u"5"_s);
            QVERIFY(first->text().isEmpty());
            QVERIFY(second->text().isEmpty());
        });
    }

    // --- manual rule ------------------------------------------------------------

    void newAccessoryIsManual_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("ruled");    // page 1, disabled while manual
        QTest::addColumn<QList<int>>("warnings"); // page 1, always enabled
        QTest::addColumn<QList<int>>("radios");
        QTest::addColumn<QList<int>>("tests");
        QTest::newRow("turnout") << 3 << QList<int>{1038, 1028, 1035, 1041, 1039, 1003,
                                                    1040, 1005, 1007, 1046, 1153}
                                 << QList<int>{1090} << QList<int>{1010, 1011, 1012, 1027}
                                 << QList<int>{1042, 1093, 1044, 1007, 1045, 1008};
        QTest::newRow("three-way") << 4 << QList<int>{1042, 1038, 1020, 1036, 1039, 1019, 1040, 1018,
                                                      1023, 1154, 1152, 1044, 1041, 1021, 1037, 1046,
                                                      1008, 1047, 1016, 1022, 1155, 1153}
                                   << QList<int>{1094, 1095} << QList<int>{1010, 1011, 1012, 1027, 1028}
                                   << QList<int>{1042, 1093, 1044, 1023, 1022, 1045, 1008};
    }
    void newAccessoryIsManual()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, ruled);
        QFETCH(QList<int>, warnings);
        QFETCH(QList<int>, radios);
        QFETCH(QList<int>, tests);
        SheetFixture f;
        // Put is used instead of Wired, because the state of an accessory that has just been
        // placed is what is being tested.
        CTrackElement *e = f.Put(0, 0, kind);
        const Values before = Settings(e);
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            auto *manual = Find<QCheckBox>(sheet, kPageDigital, 1033);
            QVERIFY(manual->isChecked());
            QVERIFY(manual->isEnabled());
            QCOMPARE(EnabledStates(sheet, kPageDigital, ruled), All(ruled, u"off"_s));
            QCOMPARE(EnabledStates(sheet, kPageDigital, warnings), All(warnings, u"on"_s));
            QVERIFY(Show(sheet, kPageStartup));
            QCOMPARE(EnabledStates(sheet, kPageStartup, radios), All(radios, u"off"_s));
            QCOMPARE(Find<QLabel>(sheet, kPageStartup, 1091)->text(), ResString(IdsManualNote));
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(EnabledStates(sheet, kPageTest, tests), All(tests, u"off"_s));
            QVERIFY(Show(sheet, kPageFeedback));
            QVERIFY(!Find<QCheckBox>(sheet, kPageFeedback, 1151)->isEnabled());
            // The test page has been open by now, yet a manual accessory must not have sent any
            // command.
            QVERIFY(f.sink.lines.isEmpty());

            // Wired from now on: every page follows when it is shown again.
            QVERIFY(Show(sheet, kPageDigital));
            Click(manual);
            QCOMPARE(EnabledStates(sheet, kPageDigital, ruled), All(ruled, u"on"_s));
            QVERIFY(Show(sheet, kPageStartup));
            QCOMPARE(EnabledStates(sheet, kPageStartup, radios), All(radios, u"on"_s));
            QVERIFY(Find<QLabel>(sheet, kPageStartup, 1091)->text().isEmpty());
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(EnabledStates(sheet, kPageTest, tests), All(tests, u"on"_s));
            QVERIFY(Show(sheet, kPageFeedback));
            QVERIFY(Find<QCheckBox>(sheet, kPageFeedback, 1151)->isEnabled());
            Ok(sheet);
        });
        // Confirming must write back exactly the one change made. Every other field has to equal
        // its value before the edit, even though all four pages were shown and their controls were
        // enabled on the way.
        QVERIFY(confirmed);
        Values after = before;
        after[u"Manual"_s] = 0;
        QCOMPARE(Settings(e), after);
    }

    // Disabling a control does not discard its content. The number 7 and the swap tick are entered
    // first and Manual is ticked last, so OK has to store values from controls that are disabled
    // at that moment.
    void manualKeepsWhatIsDisabled()
    {
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, KindTurnout, 5);
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            Retype(Find<QLineEdit>(sheet, kPageDigital, 1028), u"7"_s);
            Click(Find<QCheckBox>(sheet, kPageDigital, 1007));
            Click(Find<QCheckBox>(sheet, kPageDigital, 1033));
            QVERIFY(!Find<QLineEdit>(sheet, kPageDigital, 1028)->isEnabled());
            QVERIFY(Show(sheet, kPageTest));
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Setting(e, "Manual"), 1);
        QCOMPARE(Setting(e, "Number"), 7);
        QCOMPARE(Setting(e, "XChange"), 1);
        QVERIFY(f.sink.lines.isEmpty()); // a manual turnout is not tested
    }

    // A signal has no check box for manual operation, so its stored Manual value must not disable
    // anything. If the rule for turnouts applied here, the user would have no way to enable the
    // controls again.
    void signalIsNeverDisabled()
    {
        SheetFixture f;
        CTrackElement *e = f.Put(0, 0, KindSignal); // never confirmed: still manual
        const QList<int> page1{1038, 1028, 1035, 1090, 1041, 1039, 1003, 1040, 1005, 1007, 1046, 1153};
        const QList<int> radios{1010, 1011, 1012, 1027};
        const QList<int> tests{1042, 1093, 1044, 1007, 1045, 1008};
        f.Edit(e, [&](CAccessorySheet &sheet) {
            QVERIFY(!Find<QCheckBox>(sheet, kPageDigital, 1033));
            QCOMPARE(EnabledStates(sheet, kPageDigital, page1), All(page1, u"on"_s));
            QVERIFY(Show(sheet, kPageStartup));
            QCOMPARE(EnabledStates(sheet, kPageStartup, radios), All(radios, u"on"_s));
            QVERIFY(Find<QLabel>(sheet, kPageStartup, 1091)->text().isEmpty());
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(EnabledStates(sheet, kPageTest, tests), All(tests, u"on"_s));
            QVERIFY(Show(sheet, kPageFeedback));
            QVERIFY(Find<QCheckBox>(sheet, kPageFeedback, 1151)->isEnabled());
        });
        // Opening the test page of a signal does lead to a command, although its Manual field is
        // still set. The same visit with a manual turnout sends nothing.
        QCOMPARE(f.sink.lines, QStringList{u"SET GA M 1 0 1 50"_s});
    }

    // --- page 2 -------------------------------------------------------------------

    void startupChoice_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("radio");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("chosen");
        QTest::newRow("turnout branch") << 3 << 2 << 1010 << int(IdiTurnoutBranch) << QString() << 0;
        QTest::newRow("turnout straight") << 3 << 2 << 1011 << int(IdiTurnoutStraight) << QString() << 1;
        QTest::newRow("turnout still")
            << 3 << 3 << 1012 << 0 << u"Weiche beim Programmstart &nicht schalten"_s << 2;
        QTest::newRow("turnout restore")
            << 3 << 2 << 1027 << 0 << u"gespeicherte Einstellung wiederherstellen"_s << 3;
        QTest::newRow("three-way left") << 4 << 3 << 1011 << int(Idi3WayLeft) << QString() << 1;
        QTest::newRow("three-way right") << 4 << 3 << 1012 << int(Idi3WayRight) << QString() << 2;
        QTest::newRow("three-way still")
            << 4 << 0 << 1027 << 0 << u"&Weiche beim Programmstart nicht schalten"_s << 3;
        QTest::newRow("three-way restore")
            << 4 << 3 << 1028 << 0 << u"gespeicherte Einstellung wiederherstellen"_s << 4;
        QTest::newRow("signal stop") << 6 << 2 << 1010 << int(IdiSignalStop) << QString() << 0;
        QTest::newRow("signal proceed") << 6 << 2 << 1011 << int(IdiSignalProceed) << QString() << 1;
        QTest::newRow("signal still")
            << 6 << 0 << 1012 << 0 << u"Signal beim Programmstart &nicht schalten"_s << 2;
    }
    void startupChoice()
    {
        QFETCH(int, kind);
        QFETCH(int, initial);
        QFETCH(int, radio);
        QFETCH(int, icon);
        QFETCH(QString, text);
        QFETCH(int, chosen);
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, kind, 5);
        SetSettings(e, {{u"Default"_s, initial}});
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            QVERIFY(Show(sheet, kPageStartup));
            // Gathers the checked buttons over the whole page rather than asking a single one,
            // which catches both a stored value that selects nothing and buttons that do not
            // exclude each other.
            QList<QRadioButton *> checked;
            for (QRadioButton *r : sheet.GetPage(kPageStartup)->findChildren<QRadioButton *>()) {
                if (r->isChecked())
                    checked.append(r);
            }
            QCOMPARE(checked.size(), 1);
            auto *button = Find<QRadioButton>(sheet, kPageStartup, radio);
            QCOMPARE(button->text(), text);
            // Icons are compared by cache key, which works because AccessoryIcon returns the same
            // cached icon for the same id. Rows with icon 0 expect a button with text, whose icon
            // is null and has the key of an empty QIcon.
            QCOMPARE(button->icon().cacheKey(), icon ? AccessoryIcon(icon).cacheKey() : QIcon().cacheKey());
            Click(button);
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Setting(e, "Default"), chosen);
    }

    // --- page 4 ------------------------------------------------------------------

    void feedbackContact_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<QString>("typed"); // empty: not typed
        QTest::addColumn<int>("expected");
        QTest::newRow("none, left cleared") << 3 << -1 << true << false << QString() << -1;
        QTest::newRow("none, ticked, 12") << 3 << -1 << true << true << u"12"_s << 12;
        QTest::newRow("12, unticked") << 3 << 12 << true << true << QString() << -1;
        QTest::newRow("12, retyped 2048") << 6 << 12 << true << false << u"2048"_s << 2048;
        QTest::newRow("three-way none, ticked") << 4 << -1 << true << true << QString() << 1;
        QTest::newRow("none, never shown") << 4 << -1 << false << false << QString() << -1;
        QTest::newRow("12, never shown") << 6 << 12 << false << false << QString() << 12;
    }
    void feedbackContact()
    {
        QFETCH(int, kind);
        QFETCH(int, stored);
        QFETCH(bool, shown);
        QFETCH(bool, toggle);
        QFETCH(QString, typed);
        QFETCH(int, expected);
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, kind, 5);
        SetSettings(e, {{u"NumberFB"_s, stored}});
        const QList<int> ruled{1038, 1039, 1149, 1150};
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            // Rows that skip the page check that OK leaves NumberFB as it was, be it -1 or 12,
            // when the page has not been opened.
            if (shown) {
                QVERIFY(Show(sheet, kPageFeedback));
                auto *use = Find<QCheckBox>(sheet, kPageFeedback, 1151);
                auto *field = Find<QLineEdit>(sheet, kPageFeedback, 1149);
                QCOMPARE(use->isChecked(), stored != -1);
                QCOMPARE(field->text(), QString::number(stored == -1 ? 1 : stored));
                QCOMPARE(EnabledStates(sheet, kPageFeedback, ruled),
                         All(ruled, use->isChecked() ? u"on"_s : u"off"_s));
                if (toggle)
                    Click(use);
                QCOMPARE(EnabledStates(sheet, kPageFeedback, ruled),
                         All(ruled, use->isChecked() ? u"on"_s : u"off"_s));
                if (!typed.isEmpty())
                    Retype(field, typed);
                // Going back to the first page before OK checks that the contact's values are kept
                // when the page is left, and are stored although another page is in front.
                QVERIFY(Show(sheet, kPageDigital));
            }
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Setting(e, "NumberFB"), expected);
        QVERIFY(f.messages.isEmpty());
    }

    // --- bad input -------------------------------------------------------------

    void badNumbersAreRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("setting");
        const QString number = RangeMessage(1, 256);
        const QString contact = RangeMessage(1, 2048);
        const QString notANumber = ResString(IdsIntegerExpected);
        QTest::newRow("number 0") << 3 << 0 << 1028 << u"0"_s << number << u"9"_s << u"Number"_s;
        QTest::newRow("number 257") << 3 << 0 << 1028 << u"257"_s << number << u"9"_s << u"Number"_s;
        QTest::newRow("signal number x") << 6 << 0 << 1028 << u"x"_s << notANumber << u"9"_s << u"Number"_s;
        QTest::newRow("three-way number 300")
            << 4 << 0 << 1021 << u"300"_s << number << u"9"_s << u"Number2"_s;
        QTest::newRow("contact 0") << 3 << 3 << 1149 << u"0"_s << contact << u"9"_s << u"NumberFB"_s;
        QTest::newRow("contact 2049") << 6 << 3 << 1149 << u"2049"_s << contact << u"9"_s << u"NumberFB"_s;
        QTest::newRow("contact 1a") << 4 << 3 << 1149 << u"1a"_s << notANumber << u"9"_s << u"NumberFB"_s;
    }
    void badNumbersAreRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, page);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, fixed);
        QFETCH(QString, setting);
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, kind, 5);
        // The stored contact 12 ticks the check box of the feedback page, so its number field is
        // enabled and can take the bad text.
        SetSettings(e, {{u"NumberFB"_s, 12}});
        const QString swapSetting = kind == Kind3WayTurnout ? u"XChange1"_s : u"XChange"_s;
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            // The check of the focus widget further down needs an active window. Without this wait
            // it could fail merely because the window system had not activated the sheet yet.
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            // Typed elsewhere before the mistake, and kept through it.
            Click(Find<QCheckBox>(sheet, kPageDigital, kind == Kind3WayTurnout ? 1023 : 1007));
            QVERIFY(Show(sheet, page));
            auto *edit = Find<QLineEdit>(sheet, page, field);
            Retype(edit, typed);
            if (page == kPageDigital) {
                // The first page checks at every keystroke. Typing 257 passes through 2 and 25,
                // which are valid, so exactly one message appears, at the last digit. The list is
                // then cleared so that both pages go on with the same count.
                QCOMPARE(f.messages, QStringList{message}); // at once, while typing
                f.messages.clear();
            }
            QVERIFY(!Show(sheet, kPageStartup));
            // On the feedback page this is the first message: typing there brings none, and the
            // number is checked when the page is to be left.
            QCOMPARE(f.messages, QStringList{message});
            Ok(sheet);
            // OK checks once more and adds a second message. The sheet must then stay open on the
            // same page with the bad text focused and selected, so that the user can type straight
            // over it.
            QCOMPARE(f.messages, (QStringList{message, message}));
            QVERIFY(sheet.isVisible());
            QCOMPARE(sheet.GetActiveIndex(), page);
            QCOMPARE(edit->text(), typed);
            QCOMPARE(edit->selectedText(), typed);
            QCOMPARE(QApplication::focusWidget(), edit);
            Retype(edit, fixed);
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Settings(e).value(setting), fixed.toInt());
        QCOMPARE(Settings(e).value(swapSetting), 1);
        // Edit runs the sheet without the plan's follow-up and the test page is never reached, so
        // no command may have been sent.
        QVERIFY(f.sink.lines.isEmpty());
    }

    void keptMappingWhileTheNumberIsBad()
    {
        SheetFixture f;
        Wired(f, 1, KindSignal, 9);
        CTrackElement *e = Wired(f, 0, KindTurnout, 9);
        f.Edit(e, [&](CAccessorySheet &sheet) {
            auto *edit = Find<QLineEdit>(sheet, kPageDigital, 1028);
            edit->setFocus();
            edit->selectAll();
            // Backspace on the selected text empties the field. The fixture's Retype cannot do
            // this, since typing an empty text presses no key and would leave the old number
            // standing.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(f.messages, QStringList{ResString(IdsIntegerExpected)});
            // The derived values stay those of the last valid number: 9 gives decoder 8 / 4 + 1 =
            // 3 and output 8 % 4 + 1 = 1. The warning about the signal with number 9 stays as
            // well.
            QCOMPARE(Find<QLineEdit>(sheet, kPageDigital, 1003)->text(), u"3"_s);
            QCOMPARE(Find<QLineEdit>(sheet, kPageDigital, 1005)->text(), u"1"_s);
            QCOMPARE(Find<QLabel>(sheet, kPageDigital, 1090)->text(), ResString(IdsNumberUsedElsewhere));
        });
    }

    void storedNumberOutOfRangeIsShownAndRefused()
    {
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, KindTurnout, 300); // as a file may hold it
        const Values before = Settings(e);
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            QCOMPARE(Find<QLineEdit>(sheet, kPageDigital, 1028)->text(), u"300"_s);
            // Opening the sheet shows the stored 300 without complaint. The message comes when the
            // user tries to leave the page, and Cancel still closes the sheet with the element
            // unchanged.
            QVERIFY(f.messages.isEmpty());
            QVERIFY(!Show(sheet, kPageTest));
            QCOMPARE(f.messages, QStringList{RangeMessage(1, 256)});
            Cancel(sheet);
        });
        QVERIFY(!confirmed);
        QCOMPARE(Settings(e), before);
        QVERIFY(f.sink.lines.isEmpty());
    }

    // --- OK and Cancel ----------------------------------------------------------

    void okWritesBackCancelKeeps_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<Values>("changed");
        QTest::addColumn<QStringList>("afterwards"); // sent once the sheet is closed
        const Values turnout{{u"Number"_s, 7}, {u"XChange"_s, 1}, {u"DecoderType"_s, 1}, {u"Default"_s, 1}};
        const Values threeWay{{u"Number1"_s, 7},
                              {u"XChange1"_s, 1},
                              {u"DecoderType1"_s, 1},
                              {u"Default"_s, 1},
                              {u"DecoderType2"_s, 1}};
        QTest::newRow("turnout OK") << 3 << true << turnout << QStringList{u"SET GA N 7 1 1 50"_s};
        QTest::newRow("turnout cancel") << 3 << false << turnout << QStringList{u"SET GA M 5 0 1 50"_s};
        QTest::newRow("signal OK") << 6 << true << turnout << QStringList{u"SET GA N 7 1 1 50"_s};
        QTest::newRow("signal cancel") << 6 << false << turnout << QStringList{u"SET GA M 5 0 1 50"_s};
        QTest::newRow("three-way OK")
            << 4 << true << threeWay << QStringList{u"SET GA N 7 0 1 50"_s, u"SET GA N 6 1 1 50"_s};
        QTest::newRow("three-way cancel")
            << 4 << false << threeWay << QStringList{u"SET GA M 5 1 1 50"_s, u"SET GA M 6 1 1 50"_s};
    }
    void okWritesBackCancelKeeps()
    {
        QFETCH(int, kind);
        QFETCH(bool, confirm);
        QFETCH(Values, changed);
        QFETCH(QStringList, afterwards);
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, kind, 5);
        const Values before = Settings(e);
        const bool threeWay = kind == Kind3WayTurnout;
        // EditInPlan is needed here, because the position is sent again and the change announced
        // by the plan, not by the sheet. The test page stays closed, so the recorded commands come
        // from that step.
        const bool confirmed = f.EditInPlan(e, [&](CAccessorySheet &sheet) {
            Retype(Find<QLineEdit>(sheet, kPageDigital, threeWay ? 1020 : 1028), u"7"_s);
            Click(Find<QCheckBox>(sheet, kPageDigital, threeWay ? 1023 : 1007));
            Find<QComboBox>(sheet, kPageDigital, threeWay ? 1152 : 1153)->setCurrentIndex(1);
            if (threeWay)
                Find<QComboBox>(sheet, kPageDigital, 1153)->setCurrentIndex(1);
            QCOMPARE(Find<QComboBox>(sheet, kPageDigital, threeWay ? 1152 : 1153)->currentText(),
                     u"NMRA-DCC"_s);
            QVERIFY(Show(sheet, kPageStartup));
            Click(Find<QRadioButton>(sheet, kPageStartup, 1011));
            if (confirm)
                Ok(sheet);
            else
                Cancel(sheet);
        });
        QCOMPARE(confirmed, confirm);
        Values expected = before;
        // The changes are laid over the old values, so the comparison also proves that no other
        // field was touched. After Cancel the old values must stand alone.
        if (confirm) {
            for (auto it = changed.cbegin(); it != changed.cend(); ++it)
                expected[it.key()] = it.value();
        }
        QCOMPARE(Settings(e), expected);
        QCOMPARE(f.sink.lines, afterwards);
        // The plan reports itself modified once after OK and not at all after Cancel, although the
        // position is sent in both cases.
        QCOMPARE(f.observer.modified, confirm ? 1 : 0);
        QVERIFY(f.observer.HasCell(0, 0));
    }

    // A decoder type without an entry of its own is shown as the choice that leaves the protocol
    // to the server, and commands then carry the letter P. Showing it must not alter the element:
    // the stored 7 survives the cancelled sheet.
    void decoderTypeFromAFileShowsAsServerChoice()
    {
        SheetFixture f;
        CTrackElement *e = Wired(f, 0, KindTurnout, 5);
        SetSettings(e, {{u"DecoderType"_s, 7}});
        f.Edit(e, [&](CAccessorySheet &sheet) {
            QCOMPARE(Find<QComboBox>(sheet, kPageDigital, 1153)->currentText(), u"Protokoll durch Server"_s);
            QVERIFY(Show(sheet, kPageTest));
        });
        QCOMPARE(f.sink.lines, QStringList{u"SET GA P 5 0 1 50"_s});
        QCOMPARE(Setting(e, "DecoderType"), 7); // cancelled
    }

    // --- icons --------------------------------------------------------------------

    void iconsAreSharpAtAnyPixelRatio_data()
    {
        QTest::addColumn<int>("id");
        // Relies on the accessory icon ids being consecutive from IdiTurnoutBranch to
        // IdiSignalProceed. An id added between them is tested automatically, one added outside is
        // not.
        for (int id = IdiTurnoutBranch; id <= IdiSignalProceed; ++id)
            QTest::addRow("%d", id) << id;
    }
    void iconsAreSharpAtAnyPixelRatio()
    {
        QFETCH(int, id);
        const QIcon icon = AccessoryIcon(id);
        QVERIFY(!icon.isNull());
        // Asking twice must give the same cached icon. The startup page's test depends on this
        // when it compares icons by their keys.
        QCOMPARE(icon.cacheKey(), AccessoryIcon(id).cacheKey());
        const QImage one = icon.pixmap(QSize(32, 32), 1.0).toImage();
        // The same logical size at ratio 2 has to give 32 * 2 = 64 pixels on each side, with the
        // ratio recorded in the pixmap so that it is still drawn at the size of 32.
        const QPixmap twoPixmap = icon.pixmap(QSize(32, 32), 2.0);
        QCOMPARE(twoPixmap.size(), QSize(64, 64));
        QCOMPARE(twoPixmap.devicePixelRatio(), 2.0);
        // Drawn at 64 pixels, not the 32 pixel picture blown up.
        const QImage blownUp = one.scaled(64, 64).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Both images are converted to one format first. Images in different formats could count
        // as unequal for that reason alone, and the check would then pass even for an enlarged
        // picture.
        QVERIFY(twoPixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) != blownUp);
        // Compares the picture with those of the other ids, so that two ids cannot end up showing
        // the same drawing unnoticed.
        for (int other = IdiTurnoutBranch; other <= IdiSignalProceed; ++other) {
            if (other != id)
                QVERIFY(AccessoryIcon(other).pixmap(32, 32).toImage() != one);
        }
    }
    // Ids outside the accessory range give a null icon rather than some other picture. One probe
    // lies directly below the first id, the other is an icon id used for something else.
    void otherIconIdsAreNull()
    {
        QVERIFY(AccessoryIcon(IdiTurnoutBranch - 1).isNull());
        QVERIFY(AccessoryIcon(IdiLoco).isNull());
    }
};

// Creates the application object that widgets need before the tests run. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TestAccessorySheets)
#include "test_accessorysheets.moc"
