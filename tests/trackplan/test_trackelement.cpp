/*
 * Exercises single track elements without a plan around them: tile geometry, state bits, decoder
 * commands, and the answers to decoder reports and feedback contacts. Elements come from
 * CreateTrackElement or from the TwoWay and ThreeWay helpers, and a RecordingSink collects the
 * command lines so they can be compared as text. SwitchNext, OnFeedback and ApplyStartupPosition
 * send commands, while OnSwitchInfo takes a report and moves Switch. Qt Test runs a slot once per
 * row of the table built by the slot of the same name with _data.
 */
#include "TrackPlanTestSupport.h"
#include "trackplan/CTrackElement.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

class TestTrackElement : public QObject
{
    Q_OBJECT

private slots:
    void factory_data();
    void factory();
    void connections_data();
    void connections();
    void rotationWrapsAndNormalises_data();
    void rotationWrapsAndNormalises();
    void state();
    void switchNextTwoWay_data();
    void switchNextTwoWay();
    void switchNextThreeWay_data();
    void switchNextThreeWay();
    void switchInfoTwoWay_data();
    void switchInfoTwoWay();
    void switchInfoThreeWay_data();
    void switchInfoThreeWay();
    void threeWayIgnoresReportsWhileSheetOpen();
    void feedbackAdvances_data();
    void feedbackAdvances();
    void decoderNumbers_data();
    void decoderNumbers();
    void startupPosition_data();
    void startupPosition();
    void fieldsInRecordOrder_data();
    void fieldsInRecordOrder();
    void manyElementsKeepTheirFields();
};

// Kinds 0 to 7 come back as themselves; numbers outside that range fall back to the empty kind 0
// instead of failing. counts is indexed by kind and holds how many directions the tile has: 2 for
// the straight (1), 8 for the turnout (3), 0 for the empty tile.
void TestTrackElement::factory_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<int>("directions");
    for (int kind = 0; kind <= 7; ++kind) {
        static const int counts[] = {0, 2, 4, 8, 4, 4, 4, 4};
        QTest::addRow("kind %d", kind) << kind << kind << counts[kind];
    }
    QTest::newRow("8 is empty") << 8 << 0 << 0;
    QTest::newRow("65535 is empty") << 65535 << 0 << 0;
    QTest::newRow("-1 is empty") << -1 << 0 << 0;
}

void TestTrackElement::factory()
{
    QFETCH(int, kind);
    QFETCH(int, expectedKind);
    QFETCH(int, directions);
    const auto element = CreateTrackElement(kind);
    QCOMPARE(element->GetKind(), expectedKind);
    QCOMPARE(element->DirectionCount(), directions);
    QCOMPARE(element->GetDirection(), 0);
    QCOMPARE(element->GetState(), 0);
    QVERIFY(!element->IsSelected());
    QCOMPARE(element->IsAccessory(), expectedKind == 3 || expectedKind == 4 || expectedKind == 6);
}

// A mask tells which sides of the cell the track reaches: 1 up, 2 down, 4 left, 8 right. The list
// index is the direction. A straight is 12 = 8 + 4 in direction 0 and 3 = 2 + 1 in direction 1.
// The plan's gap closing on inserted rows and columns depends on these values.
void TestTrackElement::connections_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("masks");
    QTest::newRow("empty") << 0 << QList<int>{0};
    QTest::newRow("straight") << 1 << QList<int>{12, 3};
    QTest::newRow("curve") << 2 << QList<int>{6, 5, 9, 10};
    QTest::newRow("turnout") << 3 << QList<int>{13, 11, 14, 7, 14, 7, 13, 11};
    QTest::newRow("three-way") << 4 << QList<int>{15, 15, 15, 15};
    QTest::newRow("buffer stop") << 5 << QList<int>{8, 2, 4, 1};
    QTest::newRow("signal") << 6 << QList<int>{12, 12, 3, 3};
    QTest::newRow("crossing") << 7 << QList<int>{11, 14, 7, 13};
}

void TestTrackElement::connections()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, masks);
    const auto element = CreateTrackElement(kind);
    for (int d = 0; d < masks.size(); ++d) {
        element->SetDirection(d);
        QCOMPARE(element->GetConnections(), masks[d]);
    }
}

// Rotate adds one and wraps at DirectionCount: five steps on a curve with 4 directions end at 1,
// eight on a turnout at 0. The empty tile has no directions, so it has to stay at 0 while Rotate
// still returns true.
void TestTrackElement::rotationWrapsAndNormalises_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rotations");
    QTest::addColumn<int>("direction");
    QTest::newRow("straight twice back to 0") << 1 << 2 << 0;
    QTest::newRow("straight once") << 1 << 1 << 1;
    QTest::newRow("turnout eight times back to 0") << 3 << 8 << 0;
    QTest::newRow("turnout seven times") << 3 << 7 << 7;
    QTest::newRow("curve five times") << 2 << 5 << 1;
    QTest::newRow("empty stays 0") << 0 << 3 << 0;
}

void TestTrackElement::rotationWrapsAndNormalises()
{
    QFETCH(int, kind);
    QFETCH(int, rotations);
    QFETCH(int, direction);
    const auto element = CreateTrackElement(kind);
    for (int i = 0; i < rotations; ++i)
        QVERIFY(element->Rotate());
    QCOMPARE(element->GetDirection(), direction);

    // Out-of-range directions (from a damaged file) never leave the strip.
    element->SetDirection(9);
    // The lower limit of 1 is for the empty tile: its DirectionCount is 0, and without the limit
    // the check would ask for a direction below 0.
    QVERIFY(element->GetDirection() < std::max(element->DirectionCount(), 1));
}

// The state is two bits, 1 for occupied and 2 for marked, which can be set and cleared separately.
// CycleState steps the combined number instead and wraps after 3, so 2 becomes 3 and then 0.
void TestTrackElement::state()
{
    CTrackStraight straight;
    straight.SetOccupied(true);
    QCOMPARE(straight.GetState(), 1);
    straight.SetMarked(true);
    QCOMPARE(straight.GetState(), 3);
    straight.SetOccupied(false);
    QCOMPARE(straight.GetState(), 2);
    straight.CycleState();
    QCOMPARE(straight.GetState(), 3);
    straight.CycleState();
    QCOMPARE(straight.GetState(), 0);
}

// The protocol letter comes from DecoderType: 0 gives M, 1 gives N, and other values such as 2 and
// 9 give P. After the number comes the port, which is the target position, inverted when XChange
// is set: a turnout at 1 goes to 0, so port 0, or port 1 when exchanged. Position 0 goes to 1 and
// the other positions here go to 0, including a signal's 2.
void TestTrackElement::switchNextTwoWay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("manual");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("xchange");
    QTest::addColumn<int>("decoderType");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("new turnout is manual") << 3 << 1 << 1 << 0 << 0 << 0 << QStringList{};
    QTest::newRow("turnout at 1, DCC, number 12")
        << 3 << 0 << 12 << 1 << 0 << 1 << QStringList{u"SET GA N 12 0 1 50"_s};
    QTest::newRow("same, exchanged") << 3 << 0 << 12 << 1 << 1 << 1 << QStringList{u"SET GA N 12 1 1 50"_s};
    QTest::newRow("turnout at 0, Motorola")
        << 3 << 0 << 5 << 0 << 0 << 0 << QStringList{u"SET GA M 5 1 1 50"_s};
    QTest::newRow("server protocol") << 3 << 0 << 7 << 0 << 0 << 2 << QStringList{u"SET GA P 7 1 1 50"_s};
    QTest::newRow("decoder type 9 is server protocol")
        << 3 << 0 << 7 << 0 << 0 << 9 << QStringList{u"SET GA P 7 1 1 50"_s};
    QTest::newRow("signal at 0") << 6 << 0 << 3 << 0 << 0 << 0 << QStringList{u"SET GA M 3 1 1 50"_s};
    QTest::newRow("signal at 2 goes to 0")
        << 6 << 0 << 3 << 2 << 0 << 0 << QStringList{u"SET GA M 3 0 1 50"_s};
    QTest::newRow("manual signal") << 6 << 1 << 3 << 0 << 0 << 0 << QStringList{};
}

// Builds a turnout (3) or signal (6); fields without a parameter keep their initial values, such
// as NumberFB -1 and Default 2. For a kind that is no two-way accessory the cast gives null and
// the element is returned as made, which decoderNumbers uses for its plain tile. The pointer e
// only borrows, ownership stays with element.
static std::unique_ptr<CTrackElement> TwoWay(int kind, int manual, int number, int position, int xchange,
                                             int decoderType)
{
    auto element = CreateTrackElement(kind);
    auto *e = dynamic_cast<CTrackTwoWayAccessory *>(element.get());
    if (!e)
        return element;
    e->Manual = manual;
    e->Number = number;
    e->Switch = position;
    e->XChange = xchange;
    e->DecoderType = decoderType;
    return element;
}

void TestTrackElement::switchNextTwoWay()
{
    QFETCH(int, kind);
    QFETCH(int, manual);
    QFETCH(int, number);
    QFETCH(int, position);
    QFETCH(int, xchange);
    QFETCH(int, decoderType);
    QFETCH(QStringList, lines);
    auto element = TwoWay(kind, manual, number, position, xchange, decoderType);
    RecordingSink sink;
    // True doesn't mean that something was sent: the manual rows expect true together with an
    // empty list.
    QVERIFY(element->SwitchNext(&sink));
    QCOMPARE(sink.lines, lines);
    QCOMPARE(element->FieldValue(1), position); // Switch follows reports only
    QVERIFY(element->SwitchNext(nullptr));      // no sink: nothing to send, same answer
}

// Two decoders set one three-way turnout, and both get a line, decoder 1 first. Port 1 is straight
// and port 0 diverging unless the decoder's exchange field inverts it. Position 0 needs ports 1
// and 1, position 1 needs 0 and 1, position 2 needs 1 and 0. After 2, or an out-of-range 7, comes
// 0.
void TestTrackElement::switchNextThreeWay_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("xchange1");
    QTest::addColumn<int>("xchange2");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("0 -> 1") << 0 << 0 << 0 << QStringList{u"SET GA M 10 0 1 50"_s, u"SET GA N 11 1 1 50"_s};
    QTest::newRow("1 -> 2") << 1 << 0 << 0 << QStringList{u"SET GA M 10 1 1 50"_s, u"SET GA N 11 0 1 50"_s};
    QTest::newRow("2 -> 0, both straight")
        << 2 << 0 << 0 << QStringList{u"SET GA M 10 1 1 50"_s, u"SET GA N 11 1 1 50"_s};
    QTest::newRow("2 -> 0 exchanged")
        << 2 << 1 << 1 << QStringList{u"SET GA M 10 0 1 50"_s, u"SET GA N 11 0 1 50"_s};
    QTest::newRow("7 from a file -> 0")
        << 7 << 0 << 0 << QStringList{u"SET GA M 10 1 1 50"_s, u"SET GA N 11 1 1 50"_s};
}

// The decoders differ in number and protocol, 10 with M and 11 with N, so a recorded line shows
// which one it is for. Manual is cleared because a new three-way turnout has it set and would send
// nothing.
static std::unique_ptr<CTrack3WayTurnout> ThreeWay(int position, int xchange1 = 0, int xchange2 = 0)
{
    auto t = std::make_unique<CTrack3WayTurnout>();
    t->Manual = 0;
    t->Number1 = 10;
    t->Number2 = 11;
    t->DecoderType1 = 0;
    t->DecoderType2 = 1;
    t->Switch = position;
    t->XChange1 = xchange1;
    t->XChange2 = xchange2;
    return t;
}

void TestTrackElement::switchNextThreeWay()
{
    QFETCH(int, position);
    QFETCH(int, xchange1);
    QFETCH(int, xchange2);
    QFETCH(QStringList, lines);
    auto t = ThreeWay(position, xchange1, xchange2);
    RecordingSink sink;
    QVERIFY(t->SwitchNext(&sink));
    QCOMPARE(sink.lines, lines);
    QCOMPARE(t->Switch, position);

    sink.lines.clear();
    t->Manual = 1;
    QVERIFY(t->SwitchNext(&sink));
    QVERIFY(sink.lines.isEmpty());
}

// A report moves the tile only if it has the tile's number and value 1. The port becomes a
// position by the same inversion as in sending: with XChange 1, port 0 means position 1. The
// result is true only if the position changed, so port 0 at position 0 gives false. Manual blocks
// sending, not reports.
void TestTrackElement::switchInfoTwoWay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("manual");
    QTest::addColumn<int>("xchange");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("position");
    // The element starts at position 0 with number 5.
    QTest::newRow("port 1 value 1") << 3 << 0 << 0 << 5 << 1 << 1 << true << 1;
    QTest::newRow("value 0 changes nothing") << 3 << 0 << 0 << 5 << 1 << 0 << false << 0;
    QTest::newRow("other address") << 3 << 0 << 0 << 6 << 1 << 1 << false << 0;
    QTest::newRow("same position") << 3 << 0 << 0 << 5 << 0 << 1 << false << 0;
    QTest::newRow("exchanged port 0 is position 1") << 3 << 0 << 1 << 5 << 0 << 1 << true << 1;
    QTest::newRow("manual follows too") << 3 << 1 << 0 << 5 << 1 << 1 << true << 1;
    QTest::newRow("signal proceed") << 6 << 0 << 0 << 5 << 1 << 1 << true << 1;
}

void TestTrackElement::switchInfoTwoWay()
{
    QFETCH(int, kind);
    QFETCH(int, manual);
    QFETCH(int, xchange);
    QFETCH(int, address);
    QFETCH(int, port);
    QFETCH(int, value);
    QFETCH(bool, changed);
    QFETCH(int, position);
    auto element = TwoWay(kind, manual, 5, 0, xchange, 0);
    RecordingSink sink;
    QCOMPARE(element->OnSwitchInfo(address, port, value, &sink), changed);
    QCOMPARE(element->FieldValue(1), position);
    QVERIFY(sink.lines.isEmpty());
}

// A report speaks for one of the two decoders, and the tile may have to correct the other. Port 0
// from address 10 means position 1, so decoder 2 is sent straight; port 0 from 11 means position
// 2, so decoder 1 is. A straight report leads to 0 only if that decoder was the diverging one:
// address 10, port 1 at position 2 keeps 2. The result is true for a known address even if the
// position stays.
void TestTrackElement::switchInfoThreeWay_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("newPosition");
    QTest::addColumn<QStringList>("lines");
    // Number1 10 (Motorola), Number2 11 (DCC), nothing exchanged.
    QTest::newRow("decoder 1 diverging: position 1, decoder 2 straight")
        << 0 << 10 << 0 << true << 1 << QStringList{u"SET GA N 11 1 1 50"_s};
    QTest::newRow("decoder 2 diverging: position 2, decoder 1 straight")
        << 0 << 11 << 0 << true << 2 << QStringList{u"SET GA M 10 1 1 50"_s};
    QTest::newRow("decoder 1 straight at 2 keeps 2") << 2 << 10 << 1 << true << 2 << QStringList{};
    QTest::newRow("decoder 1 straight at 1 gives 0") << 1 << 10 << 1 << true << 0 << QStringList{};
    QTest::newRow("decoder 2 straight at 2 gives 0") << 2 << 11 << 1 << true << 0 << QStringList{};
    QTest::newRow("unknown address") << 1 << 12 << 0 << false << 1 << QStringList{};
}

void TestTrackElement::switchInfoThreeWay()
{
    QFETCH(int, position);
    QFETCH(int, address);
    QFETCH(int, port);
    QFETCH(bool, result);
    QFETCH(int, newPosition);
    QFETCH(QStringList, lines);
    auto t = ThreeWay(position);
    RecordingSink sink;
    QCOMPARE(t->OnSwitchInfo(address, port, 1, &sink), result);
    QCOMPARE(t->Switch, newPosition);
    QCOMPARE(sink.lines, lines);

    // The same report with value 0 changes nothing.
    auto again = ThreeWay(position);
    QVERIFY(!again->OnSwitchInfo(address, port, 0, &sink));
    QCOMPARE(again->Switch, position);

    // A hand-operated three-way turnout follows reports but never sends.
    auto manual = ThreeWay(position);
    manual->Manual = 1;
    RecordingSink silent;
    QCOMPARE(manual->OnSwitchInfo(address, port, 1, &silent), result);
    QCOMPARE(manual->Switch, newPosition);
    QVERIFY(silent.lines.isEmpty());
}

// Uses the very report that moves this turnout from 0 to 1 in switchInfoThreeWay. With
// SettingsOpen set it has to return false, keep the position and send nothing.
void TestTrackElement::threeWayIgnoresReportsWhileSheetOpen()
{
    auto t = ThreeWay(0);
    t->SettingsOpen = true;
    RecordingSink sink;
    QVERIFY(!t->OnSwitchInfo(10, 0, 1, &sink));
    QCOMPARE(t->Switch, 0);
    QVERIFY(sink.lines.isEmpty());
}

// An active contact that matches NumberFB makes the tile send what SwitchNext would. The last row
// is needed because -1 in NumberFB means no contact, and a plain comparison would let a contact
// numbered -1 match it.
void TestTrackElement::feedbackAdvances_data()
{
    QTest::addColumn<int>("numberFB");
    QTest::addColumn<int>("contact");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("result");
    QTest::newRow("matching active contact") << 12 << 12 << true << true;
    QTest::newRow("inactive") << 12 << 12 << false << false;
    QTest::newRow("other contact") << 12 << 13 << true << false;
    QTest::newRow("no contact never matches") << -1 << -1 << true << false;
}

void TestTrackElement::feedbackAdvances()
{
    QFETCH(int, numberFB);
    QFETCH(int, contact);
    QFETCH(bool, active);
    QFETCH(bool, result);
    for (int kind : {3, 6}) {
        auto element = TwoWay(kind, 0, 5, 0, 0, 0);
        // TwoWay has no parameter for NumberFB, so it is set by its index in the record. The name
        // check catches a change of field order that would make index 6 mean something else.
        element->SetFieldValue(6, numberFB); // NumberFB
        QCOMPARE(QByteArray(element->FieldName(6)), QByteArray("NumberFB"));
        RecordingSink sink;
        QCOMPARE(element->OnFeedback(contact, active, &sink), result);
        QCOMPARE(sink.lines, result ? QStringList{u"SET GA M 5 1 1 50"_s} : QStringList{});
    }
    auto t = ThreeWay(0);
    t->NumberFB = numberFB;
    RecordingSink sink;
    QCOMPARE(t->OnFeedback(contact, active, &sink), result);
    QCOMPARE(sink.lines.size(), result ? 2 : 0);
}

// Three outcomes have to stay apart: a number, -1 for no number at that index, and no write at
// all. A turnout writes 5 and then -1 twice. The three-way turnout writes 10 and 11 and leaves
// index 2 alone, yet writes -1 at all three when manual.
void TestTrackElement::decoderNumbers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("manual");
    QTest::addColumn<QList<int>>("numbers"); // index 0, 1, 2; -99 = untouched
    QTest::newRow("plain tile") << 1 << 0 << QList<int>{-99, -99, -99};
    QTest::newRow("turnout") << 3 << 0 << QList<int>{5, -1, -1};
    QTest::newRow("manual turnout") << 3 << 1 << QList<int>{-1, -1, -1};
    QTest::newRow("signal") << 6 << 0 << QList<int>{5, -1, -1};
    QTest::newRow("three-way") << 4 << 0 << QList<int>{10, 11, -99};
    QTest::newRow("manual three-way") << 4 << 1 << QList<int>{-1, -1, -1};
}

void TestTrackElement::decoderNumbers()
{
    QFETCH(int, kind);
    QFETCH(int, manual);
    QFETCH(QList<int>, numbers);
    std::unique_ptr<CTrackElement> element;
    if (kind == 4) {
        auto t = ThreeWay(0);
        t->Manual = manual;
        element = std::move(t);
    } else {
        element = TwoWay(kind, manual, 5, 0, 0, 0);
    }
    for (int index = 0; index < 3; ++index) {
        // Set anew for each index, otherwise a call that writes nothing would seem to return the
        // previous number. The result is false in all rows, so it can't tell the outcomes apart.
        int address = -99;
        QVERIFY(!element->GetDecoderNumber(index, address));
        QCOMPARE(address, numbers[index]);
    }
}

// For turnout and signal, Default 0 and 1 are positions, 2 keeps the stored one silently and 3
// keeps it and sends it again. The three-way turnout has one position more, so the codes shift: 0
// to 2 are positions, 3 is silent, 4 sends again. Stored 1 with Default 4 sends port 0 to number
// 10 and port 1 to number 11.
void TestTrackElement::startupPosition_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("manual");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("turnout default 0") << 3 << 0 << 1 << 0 << 0 << QStringList{u"SET GA M 5 0 1 50"_s};
    QTest::newRow("turnout default 1") << 3 << 0 << 0 << 1 << 1 << QStringList{u"SET GA M 5 1 1 50"_s};
    QTest::newRow("turnout default 2 sends nothing") << 3 << 0 << 1 << 2 << 1 << QStringList{};
    QTest::newRow("turnout default 3 re-sends 1")
        << 3 << 0 << 1 << 3 << 1 << QStringList{u"SET GA M 5 1 1 50"_s};
    QTest::newRow("turnout default 3 re-sends 0")
        << 3 << 0 << 0 << 3 << 0 << QStringList{u"SET GA M 5 0 1 50"_s};
    QTest::newRow("manual turnout takes the position silently") << 3 << 1 << 0 << 1 << 1 << QStringList{};
    QTest::newRow("signal default 1") << 6 << 0 << 0 << 1 << 1 << QStringList{u"SET GA M 5 1 1 50"_s};
    QTest::newRow("three-way default 2")
        << 4 << 0 << 0 << 2 << 2 << QStringList{u"SET GA M 10 1 1 50"_s, u"SET GA N 11 0 1 50"_s};
    QTest::newRow("three-way default 0")
        << 4 << 0 << 2 << 0 << 0 << QStringList{u"SET GA M 10 1 1 50"_s, u"SET GA N 11 1 1 50"_s};
    QTest::newRow("three-way default 3 sends nothing") << 4 << 0 << 1 << 3 << 1 << QStringList{};
    QTest::newRow("three-way default 4 re-sends 1")
        << 4 << 0 << 1 << 4 << 1 << QStringList{u"SET GA M 10 0 1 50"_s, u"SET GA N 11 1 1 50"_s};
}

void TestTrackElement::startupPosition()
{
    QFETCH(int, kind);
    QFETCH(int, manual);
    QFETCH(int, stored);
    QFETCH(int, defaultValue);
    QFETCH(int, position);
    QFETCH(QStringList, lines);
    std::unique_ptr<CTrackElement> element;
    if (kind == 4) {
        auto t = ThreeWay(stored);
        t->Manual = manual;
        t->Default = defaultValue;
        element = std::move(t);
    } else {
        element = TwoWay(kind, manual, 5, stored, 0, 0);
        element->SetFieldValue(4, defaultValue); // Default
    }
    RecordingSink sink;
    element->ApplyStartupPosition(&sink);
    QCOMPARE(sink.lines, lines);
    // Unlike SwitchNext, startup writes Switch at once without waiting for a report, for manual
    // tiles as well.
    QCOMPARE(element->FieldValue(1), position);
}

// Tests that go by field index depend on this order. Direction is 0 and Switch 1 in both accessory
// records, but Manual is 5 in a two-way record and 7 in a three-way one. New accessories start
// manual, without a contact, and with the Default that sends nothing: 2 for two-way, 3 for
// three-way.
void TestTrackElement::fieldsInRecordOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("values");
    QTest::newRow("straight") << 1 << QStringList{u"Direction"_s} << QList<int>{0};
    const QStringList twoWay{u"Direction"_s, u"Switch"_s, u"Number"_s,   u"XChange"_s,
                             u"Default"_s,   u"Manual"_s, u"NumberFB"_s, u"DecoderType"_s};
    QTest::newRow("new turnout") << 3 << twoWay << QList<int>{0, 0, 1, 0, 2, 1, -1, 0};
    QTest::newRow("new signal") << 6 << twoWay << QList<int>{0, 0, 1, 0, 2, 1, -1, 0};
    QTest::newRow("new three-way") << 4 << QStringList{u"Direction"_s,    u"Switch"_s,      u"Number1"_s,
                                                       u"Number2"_s,      u"XChange1"_s,    u"XChange2"_s,
                                                       u"Default"_s,      u"Manual"_s,      u"NumberFB"_s,
                                                       u"DecoderType1"_s, u"DecoderType2"_s}
                                   << QList<int>{0, 0, 1, 2, 0, 0, 3, 1, -1, 0, 0};
}

void TestTrackElement::fieldsInRecordOrder()
{
    QFETCH(int, kind);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, values);
    const auto element = CreateTrackElement(kind);
    QStringList gotNames;
    QList<int> gotValues;
    for (const auto &field : element->Fields()) {
        gotNames.append(QString::fromLatin1(field.Name));
        gotValues.append(field.Value);
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotValues, values);
}

// Enough elements of every kind to fill several slabs of the element pool,
// freed in a scattered order and made again: each keeps its own fields.
void TestTrackElement::manyElementsKeepTheirFields()
{
    struct Made
    {
        std::unique_ptr<CTrackElement> Element;
        int Tag;
    };
    // The tag fixes everything about an element, so intact can work it out again without a second
    // table. Tag 9 gives kind 1 + 9 % 7 = 3, a turnout with Switch 10, Number 11 and position (9,
    // -9). Index 0 is left out because Direction has to stay in the tile's own range and couldn't
    // hold a large tag.
    const auto make = [](int tag) {
        auto element = CreateTrackElement(1 + tag % 7);
        for (int i = 1; i < element->FieldCount(); ++i)
            element->SetFieldValue(i, tag + i);
        element->SetPosition(tag, -tag);
        return Made{std::move(element), tag};
    };
    const auto intact = [](const Made &m) {
        for (int i = 1; i < m.Element->FieldCount(); ++i) {
            if (m.Element->FieldValue(i) != m.Tag + i)
                return false;
        }
        return m.Element->GetKind() == 1 + m.Tag % 7 && m.Element->GetPosition() == QPoint(m.Tag, -m.Tag);
    };
    constexpr int kCount = 150000;
    std::vector<Made> made;
    for (int tag = 0; tag < kCount; ++tag)
        made.push_back(make(tag));
    // The fixed seed keeps the order repeatable. Shuffling moves the owning pointers, not the
    // elements; the resize then destroys 100000 of the 150000 in scattered places. With the next
    // 150000 there are 200000 to check.
    QRandomGenerator random(11);
    std::shuffle(made.begin(), made.end(), random);
    made.resize(made.size() / 3);
    for (int tag = kCount; tag < 2 * kCount; ++tag)
        made.push_back(make(tag));
    QVERIFY(std::all_of(made.begin(), made.end(), intact));
    std::vector<const CTrackElement *> addresses;
    for (const Made &m : made)
        addresses.push_back(m.Element.get());
    // Two live elements must not share an address. Sorting brings equal addresses side by side, so
    // one pass over neighbours finds a duplicate.
    std::sort(addresses.begin(), addresses.end());
    QVERIFY(std::adjacent_find(addresses.begin(), addresses.end()) == addresses.end());
}

// Runs without a GUI, under a QCoreApplication. The moc output is included because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestTrackElement)
#include "test_trackelement.moc"
