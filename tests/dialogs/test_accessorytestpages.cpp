/*
 * Drives the accessory settings sheet as a user would and checks which command lines reach the
 * fixture's sink and which icon the test page shows. Each test builds its own SheetFixture, puts
 * one element into the plan and passes a lambda to Edit or EditInPlan that works the open sheet.
 * Sent empties the sink on each call, so the checks depend on their order: a comparison covers
 * just the lines since the previous one. After the sheet closes, the tests look at the element,
 * the plan and the observer to see what was kept.
 */
#include "AccessorySheetFixture.h"
#include "dialogs/AccessoryIcons.h"
#include "resources/IconIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QStandardPaths>
#include <utility>

using namespace Qt::StringLiterals;
using namespace Sheet;

namespace {

constexpr int kPageDigital = 0;
constexpr int kPageTest = 2;
constexpr int kPageFeedback = 3;

// The icon the test page shows.
qint64 Picture(CAccessorySheet &sheet)
{
    // Icons are compared by cache key rather than by pixels. This works as long as AccessoryIcon
    // hands out copies of one shared icon per id; an icon built anew for each call would get a
    // different key and fail the comparison.
    return Find<CIconView>(sheet, kPageTest, 1093)->Icon().cacheKey();
}
qint64 Icon(int id)
{
    return AccessoryIcon(id).cacheKey();
}

// The lines sent since the last call.
QStringList Sent(SheetFixture &f)
{
    // The exchange leaves an empty list behind, so a line that was not expected shows up in the
    // next comparison instead of being lost.
    return std::exchange(f.sink.lines, {});
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills the
// table for its namesake, which then runs once per row.
class TestAccessoryTestPages : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and points QStandardPaths at test locations, so the tests
    // stay away from the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void twoPositionTest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("decoderType");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("icon0");
        QTest::addColumn<int>("icon1");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("switched");
        const QString turnout =
            u"Die Weiche wurde soeben geschaltet und sollte jetzt in dieser Stellung stehen."_s;
        const QString signal =
            u"Das Signal wurde soeben geschaltet und sollte jetzt in dieser Stellung stehen."_s;
        // The three turnout rows differ only in decoder type and the letter it must produce: 0
        // gives M, 1 gives N, 2 gives P.
        QTest::newRow("turnout, Motorola")
            << 3 << 0 << u"M"_s << int(IdiTurnoutBranch) << int(IdiTurnoutStraight) << u"&Weiche schalten"_s << turnout;
        QTest::newRow("turnout, NMRA-DCC")
            << 3 << 1 << u"N"_s << int(IdiTurnoutBranch) << int(IdiTurnoutStraight) << u"&Weiche schalten"_s << turnout;
        QTest::newRow("turnout, server")
            << 3 << 2 << u"P"_s << int(IdiTurnoutBranch) << int(IdiTurnoutStraight) << u"&Weiche schalten"_s << turnout;
        QTest::newRow("signal") << 6 << 0 << u"M"_s << int(IdiSignalStop) << int(IdiSignalProceed) << u"&Signal schalten"_s << signal;
    }
    void twoPositionTest()
    {
        QFETCH(int, kind);
        QFETCH(int, decoderType);
        QFETCH(QString, letter);
        QFETCH(int, icon0);
        QFETCH(int, icon1);
        QFETCH(QString, button);
        QFETCH(QString, switched);
        SheetFixture f;
        CTrackElement *e = f.Put(0, 0, kind);
        SetSettings(e, {{u"Manual"_s, 0}, {u"Number"_s, 5}, {u"DecoderType"_s, decoderType}});
        // Builds the expected command for address 5; with letter M and port 0 it is "SET GA M 5 0
        // 1 50".
        const auto line = [&](int port) { return u"SET GA %1 5 %2 1 50"_s.arg(letter).arg(port); };
        // The check macros leave with a bare return, so the lambda must return void. A failed
        // check ends the lambda only, and the code after Edit still runs.
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            QVERIFY(Sent(f).isEmpty());
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(Find<QLabel>(sheet, kPageTest, 1042)->text(), switched);
            // Showing the page is enough to send position 0; no click is needed.
            QCOMPARE(Sent(f), QStringList{line(0)});
            QCOMPARE(Picture(sheet), Icon(icon0));

            auto *switchButton = Find<QPushButton>(sheet, kPageTest, 1008);
            QCOMPARE(switchButton->text(), button);
            QTest::mouseClick(switchButton, Qt::LeftButton);
            QCOMPARE(Sent(f), QStringList{line(1)});
            QCOMPARE(Picture(sheet), Icon(icon1));

            // Swapping resends the current position with the other port: position 1 now goes out
            // as port 0. The icon follows the position, not the port, so it stays the same.
            Click(Find<QCheckBox>(sheet, kPageTest, 1007));
            QCOMPARE(Sent(f), QStringList{line(0)});
            QCOMPARE(Picture(sheet), Icon(icon1));

            // The swap is one setting on both pages; coming back sends again.
            QVERIFY(Show(sheet, kPageDigital));
            QVERIFY(Find<QCheckBox>(sheet, kPageDigital, 1007)->isChecked());
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(Sent(f), QStringList{line(0)});
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(Setting(e, "XChange"), 1);
        QVERIFY(f.sink.lines.isEmpty()); // OK itself sends nothing
    }

    void threeWayTestCyclesThroughThreePositions()
    {
        SheetFixture f;
        auto *e = f.Put<CTrack3WayTurnout>(0, 0, Kind3WayTurnout);
        SetSettings(e, {{u"Manual"_s, 0}, {u"Number1"_s, 5}, {u"Number2"_s, 6}});
        // A three-way position takes one command per decoder, address 5 first and then 6. Straight
        // is (1, 1), left is (0, 1) and right is (1, 0).
        const auto lines = [](int port1, int port2) {
            return QStringList{u"SET GA M 5 %1 1 50"_s.arg(port1), u"SET GA M 6 %1 1 50"_s.arg(port2)};
        };
        const bool confirmed = f.Edit(e, [&](CAccessorySheet &sheet) {
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(Sent(f), lines(1, 1));
            QCOMPARE(Picture(sheet), Icon(Idi3WayStraight));
            auto *button = Find<QPushButton>(sheet, kPageTest, 1008);
            QCOMPARE(button->text(), u"&Weiche schalten"_s);
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(Sent(f), lines(0, 1));
            QCOMPARE(Picture(sheet), Icon(Idi3WayLeft));
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(Sent(f), lines(1, 0));
            QCOMPARE(Picture(sheet), Icon(Idi3WayRight));
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(Sent(f), lines(1, 1));
            QCOMPARE(Picture(sheet), Icon(Idi3WayStraight));

            // Moves on to left, because straight has port 1 on both decoders and would not show as
            // clearly which one a swap affects.
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(Sent(f), lines(0, 1));
            auto *swap1 = Find<QCheckBox>(sheet, kPageTest, 1023);
            QCOMPARE(swap1->text(), u"Anschluß 1 &vertauschen"_s);
            // Each swap inverts its own decoder's port: left goes from (0, 1) to (1, 1), and with
            // the second swap to (1, 0). Those are the unswapped ports for right, yet the icon
            // must remain left.
            Click(swap1);
            QCOMPARE(Sent(f), lines(1, 1));
            Click(Find<QCheckBox>(sheet, kPageTest, 1022));
            QCOMPARE(Sent(f), lines(1, 0));
            QCOMPARE(Picture(sheet), Icon(Idi3WayLeft));

            // Coming back shows the values but sends nothing.
            QVERIFY(Show(sheet, kPageDigital));
            QVERIFY(Find<QCheckBox>(sheet, kPageDigital, 1023)->isChecked());
            QVERIFY(Find<QCheckBox>(sheet, kPageDigital, 1022)->isChecked());
            QVERIFY(Show(sheet, kPageTest));
            QVERIFY(Sent(f).isEmpty());
            Ok(sheet);
        });
        QVERIFY(confirmed);
        QCOMPARE(e->XChange1, 1);
        QCOMPARE(e->XChange2, 1);
    }

    void newThreeWayTestsNothingUntilWired()
    {
        SheetFixture f;
        auto *e = f.Put<CTrack3WayTurnout>(0, 0, Kind3WayTurnout); // Manual, 1 and 2
        f.Edit(e, [&](CAccessorySheet &sheet) {
            QVERIFY(Show(sheet, kPageTest));
            // The page can be shown for an element that is still manual, but its button is
            // disabled and the first position is not sent.
            QVERIFY(!Find<QPushButton>(sheet, kPageTest, 1008)->isEnabled());
            QVERIFY(Sent(f).isEmpty());
            QVERIFY(Show(sheet, kPageDigital));
            Click(Find<QCheckBox>(sheet, kPageDigital, 1033));
            QVERIFY(Show(sheet, kPageTest));
            QVERIFY(Sent(f).isEmpty()); // built already: no second first send
            QTest::mouseClick(Find<QPushButton>(sheet, kPageTest, 1008), Qt::LeftButton);
            // The first click already moves on to left, hence ports 0 and 1; straight never went
            // out. The extra parentheses keep the macro from splitting its arguments at the comma
            // in the braces.
            QCOMPARE(Sent(f), (QStringList{u"SET GA M 1 0 1 50"_s, u"SET GA M 2 1 1 50"_s}));
        });
    }

    void threeWayIgnoresReportsWhileOpen()
    {
        SheetFixture f;
        auto *e = f.Put<CTrack3WayTurnout>(0, 0, Kind3WayTurnout);
        SetSettings(e, {{u"Manual"_s, 0}, {u"Number1"_s, 5}, {u"Number2"_s, 6}});
        QVERIFY(!e->SettingsOpen);
        f.Edit(e, [&](CAccessorySheet &sheet) {
            QVERIFY(e->SettingsOpen);
            QVERIFY(Show(sheet, kPageTest));
            QTest::mouseClick(Find<QPushButton>(sheet, kPageTest, 1008), Qt::LeftButton);
            // Drops the lines of the test itself, so the later empty check concerns the report
            // alone.
            Sent(f);
            // The server reports what the test did: decoder 1 diverging.
            f.plan.OnSwitchInfo(5, 0, 1);
            QCOMPARE(e->Switch, 0);
            QVERIFY(Sent(f).isEmpty());
            Cancel(sheet);
        });
        QVERIFY(!e->SettingsOpen);
        // The same report takes effect once the sheet is closed, which shows that the open sheet
        // was what held it back.
        f.plan.OnSwitchInfo(5, 0, 1);
        QCOMPARE(e->Switch, 1);
    }

    void cancelAfterTestingPutsTheTurnoutBack()
    {
        SheetFixture f;
        CTrackElement *e = f.Put(0, 0, KindTurnout);
        SetSettings(e, {{u"Manual"_s, 0}, {u"Number"_s, 5}, {u"Switch"_s, 1}});
        // Taken after SetSettings and before the sheet opens, so it holds the state that Cancel
        // has to bring back.
        const auto before = Settings(e);
        const bool confirmed = f.EditInPlan(e, [&](CAccessorySheet &sheet) {
            QVERIFY(Show(sheet, kPageTest));
            QTest::mouseClick(Find<QPushButton>(sheet, kPageTest, 1008), Qt::LeftButton);
            Click(Find<QCheckBox>(sheet, kPageTest, 1007));
            // The page starts at port 0 although the recorded Switch is 1. The click sends port 1,
            // and the swap turns that into port 0.
            QCOMPARE(Sent(f),
                     (QStringList{u"SET GA M 5 0 1 50"_s, u"SET GA M 5 1 1 50"_s, u"SET GA M 5 0 1 50"_s}));
            Cancel(sheet);
        });
        QVERIFY(!confirmed);
        // The recorded position once more, with the settings as they were.
        QCOMPARE(Sent(f), QStringList{u"SET GA M 5 1 1 50"_s});
        QCOMPARE(Settings(e), before);
        QCOMPARE(f.observer.modified, 0);
    }

    // Both rows do the same in the sheet and differ in how it closes. OK sends the position once
    // more, while Cancel sends nothing, unlike the cancelled turnout above, which was not manual
    // beforehand.
    void confirmedSignalIsWired_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("afterwards");
        QTest::newRow("OK") << true << QStringList{u"SET GA M 4 0 1 50"_s};
        QTest::newRow("cancel") << false << QStringList{};
    }
    void confirmedSignalIsWired()
    {
        QFETCH(bool, confirm);
        QFETCH(QStringList, afterwards);
        SheetFixture f;
        auto *e = f.Put<CTrackSignal>(0, 0, KindSignal); // new: manual
        const bool confirmed = f.EditInPlan(e, [&](CAccessorySheet &sheet) {
            // Typing an address is the only change made here; after OK that is enough for Manual
            // to become 0 and for address 4 to count as used.
            Retype(Find<QLineEdit>(sheet, kPageDigital, 1028), u"4"_s);
            QVERIFY(Show(sheet, kPageTest));
            QCOMPARE(Sent(f), QStringList{u"SET GA M 4 0 1 50"_s});
            QVERIFY(Show(sheet, kPageFeedback));
            confirm ? Ok(sheet) : Cancel(sheet);
        });
        QCOMPARE(confirmed, confirm);
        QCOMPARE(e->Manual, confirm ? 0 : 1);
        QCOMPARE(f.plan.IsAddressUsed(4, nullptr), confirm);
        QCOMPARE(Sent(f), afterwards);
        QCOMPARE(f.observer.modified, confirm ? 1 : 0);
    }
};

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAccessoryTestPages)
#include "test_accessorytestpages.moc"
