// Reports reach the accessories they concern, in the order a walk over the
// grid meets them, through every kind of edit of the plan.

#include "TrackPlanTestSupport.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The shared plan fixture, and what it saw since it was last asked.
struct Recorded : PlanFixture
{
    Recorded()
        : PlanFixture(1, 1)
    {}
    QStringList Take()
    {
        QStringList seen = observer.Without(u"element"_s) + sink.lines;
        Reset();
        return seen;
    }
};

// Sets the field of that name, if the element has it.
void SetField(CTrackElement &element, const char *name, int value)
{
    for (int i = 0; i < element.FieldCount(); ++i) {
        if (qstrcmp(element.FieldName(i), name) == 0)
            element.SetFieldValue(i, value);
    }
}

// A wired accessory with its numbers, set before it is placed.
std::unique_ptr<CTrackElement> Numbered(int kind, const QList<int> &values)
{
    auto element = CreateTrackElement(kind);
    const char *const twoWay[] = {"Number", "NumberFB", "DecoderType"};
    const char *const threeWay[] = {"Number1", "Number2", "NumberFB", "DecoderType1", "DecoderType2"};
    SetField(*element, "Manual", 0);
    for (qsizetype i = 0; i < values.size(); ++i)
        SetField(*element, kind == Kind3WayTurnout ? threeWay[i] : twoWay[i], values[i]);
    return element;
}

// One edit of a script: "T c r n fb [type]" turnout, "S ..." signal,
// "W c r n1 n2 fb [type1 type2]" three-way turnout (all wired, numbers set
// before they are placed); "d c r kind" a new element of the kind with its
// defaults; "e c r" erase; "ir i", "ic i", "dr i", "dc i" insert or delete
// a row or column; "rs columns rows" resize; "opt" optimise with a border;
// "n c r v" and "fb c r v" a new Number (Number1) or NumberFB set on the
// element itself; "edit c r v" the settings sheet confirmed with Number
// (Number1) v; "file" saved and read back; "new columns rows" a new plan.
void Apply(CTrackPlan &plan, const QString &step)
{
    const QStringList w = step.split(u' ', Qt::SkipEmptyParts);
    const auto at = [&w](int i) { return w.value(i).toInt(); };
    QList<int> values;
    for (qsizetype i = 3; i < w.size(); ++i)
        values.append(at(int(i)));
    const QString op = w.value(0);
    const auto setNumber = [](CTrackElement &e, int value) {
        SetField(e, "Number", value);
        SetField(e, "Number1", value);
    };
    if (op == u"T" || op == u"S" || op == u"W") {
        const int kind = op == u"T" ? KindTurnout : op == u"S" ? KindSignal : Kind3WayTurnout;
        plan.Place(at(1), at(2), Numbered(kind, values));
    } else if (op == u"d")
        plan.Place(at(1), at(2), CreateTrackElement(at(3)));
    else if (op == u"e")
        plan.EraseAt(at(1), at(2));
    else if (op == u"ir")
        plan.InsertRow(at(1), true);
    else if (op == u"ic")
        plan.InsertColumn(at(1), true);
    else if (op == u"dr")
        plan.DeleteRow(at(1));
    else if (op == u"dc")
        plan.DeleteColumn(at(1));
    else if (op == u"rs")
        plan.ResizeTo(at(1), at(2));
    else if (op == u"opt")
        plan.ResizeOptimize(true);
    else if (op == u"n")
        setNumber(*plan.ElementAt(at(1), at(2)), at(3));
    else if (op == u"fb")
        SetField(*plan.ElementAt(at(1), at(2)), "NumberFB", at(3));
    else if (op == u"edit")
        plan.EditElementProperties(plan.ElementAt(at(1), at(2)), [&](CTrackPlan &, CTrackElement &e) {
            setNumber(e, at(3));
            return true;
        });
    else if (op == u"file") {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QVERIFY(CTrackPlanFile::Write(plan, buffer));
        buffer.seek(0);
        QVERIFY(CTrackPlanFile::Read(buffer, plan));
    } else if (op == u"new")
        plan.NewPlan(at(1), at(2));
    else
        QFAIL(qPrintable(u"unknown step "_s + step));
}

// What the plan did before it kept an index: every element of the grid,
// row by row, column by column, offered the report.
QStringList WalkSwitchInfo(CTrackPlan &plan, RecordingSink &sink, int address, int port)
{
    QStringList seen;
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c) {
            if (plan.ElementAt(c, r)->OnSwitchInfo(address, port, 1, &sink))
                seen.append(u"cell %1,%2"_s.arg(c).arg(r));
        }
    }
    return seen + std::exchange(sink.lines, {});
}

QStringList WalkFeedback(CTrackPlan &plan, RecordingSink &sink, int contact)
{
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c)
            plan.ElementAt(c, r)->OnFeedback(contact, true, &sink);
    }
    return std::exchange(sink.lines, {});
}

QPoint WalkFindByNumber(const CTrackPlan &plan, int address)
{
    for (int r = 0; r < plan.Rows(); ++r) {
        for (int c = 0; c < plan.Columns(); ++c) {
            const CTrackElement *e = plan.ElementAt(c, r);
            if ((e->DecoderNumber(0) != -1 && e->DecoderNumber(0) == address) ||
                (e->GetKind() == Kind3WayTurnout && e->DecoderNumber(1) == address))
                return {c, r};
        }
    }
    return {-1, -1};
}

QPoint Where(const CTrackElement *element)
{
    return element ? element->GetPosition() : QPoint(-1, -1);
}

} // namespace

class TestReportRouting : public QObject
{
    Q_OBJECT

private slots:
    void orderOnOneNumber_data();
    void orderOnOneNumber();
    void indexFollowsEdits_data();
    void indexFollowsEdits();
    void plainTilesKeepTheirObject();
};

void TestReportRouting::orderOnOneNumber_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("switched");
    QTest::addColumn<QStringList>("advanced");
    // Number 5, placed out of order, each sending with its own letter; the
    // one at (0,2) has no contact; the manual one at (0,1) follows reports
    // but sends nothing.
    const QString placed = u"new 4 3; T 3 2 5 7 1; W 1 1 5 9 7 0 2; T 0 2 5 -1; S 2 0 5 7 2; T 3 0 5 7 0; "
                           "d 0 1 3; n 0 1 5; fb 0 1 7"_s;
    const QStringList switched{u"cell 2,0"_s, u"cell 3,0"_s, u"cell 0,1"_s,
                               u"cell 1,1"_s, u"cell 0,2"_s, u"cell 3,2"_s};
    const QStringList advanced{u"SET GA P 5 0 1 50"_s, u"SET GA M 5 0 1 50"_s, u"SET GA M 5 0 1 50"_s,
                               u"SET GA P 9 1 1 50"_s, u"SET GA N 5 0 1 50"_s};
    QTest::newRow("placed with their numbers") << placed << switched << advanced;
    QTest::newRow("then read from a file") << placed + u"; file"_s << switched << advanced;
    QTest::newRow("then a row and a column put in front")
        << placed + u"; ir 0; ic 0"_s << QStringList{u"cell 3,1"_s, u"cell 4,1"_s, u"cell 1,2"_s,
                                                     u"cell 2,2"_s, u"cell 1,3"_s, u"cell 4,3"_s}
        << advanced;
}

void TestReportRouting::orderOnOneNumber()
{
    QFETCH(QString, script);
    QFETCH(QStringList, switched);
    QFETCH(QStringList, advanced);
    Recorded r;
    for (const QString &step : script.split(u';'))
        Apply(r.plan, step);
    r.Take();
    r.plan.OnSwitchInfo(5, 1, 1);
    QCOMPARE(r.Take(), switched);
    r.plan.OnFeedback(7, true);
    QCOMPARE(r.Take(), advanced);
}

void TestReportRouting::indexFollowsEdits_data()
{
    QTest::addColumn<QString>("script");
    // Several elements on addresses 1..3 and contacts 2 and 3, told apart by
    // their protocol letters.
    const QString start =
        u"new 5 4; T 0 0 1 2 0; T 3 1 1 3 1; W 2 2 2 1 2 2 0; S 4 3 2 -1; T 1 3 3 3 2; d 4 0 1"_s;
    QTest::newRow("placed") << start;
    QTest::newRow("defaults placed after a report, out of order")
        << start + u"; d 4 2 3; d 0 3 6; d 1 1 4; d 3 0 3"_s;
    QTest::newRow("placed over one another") << start + u"; T 0 0 3 1; d 3 1 3; d 2 2 1; W 2 2 1 1 1"_s;
    QTest::newRow("erased") << start + u"; e 3 1; e 2 2; e 2 2"_s;
    QTest::newRow("rows and columns inserted") << start + u"; ir 0; ic 2; ir 5; ic 6; d 0 0 3"_s;
    QTest::newRow("rows and columns deleted") << start + u"; dr 1; dc 0; dc 1; d 0 0 6; dr 0"_s;
    QTest::newRow("resized smaller and larger") << start + u"; rs 3 3; d 2 2 3; rs 9 8; d 8 7 4"_s;
    QTest::newRow("optimised with a border") << u"new 9 9; T 4 4 1 2; d 6 5 3; opt; d 0 0 3"_s;
    QTest::newRow("numbers set on the elements") << start + u"; n 0 0 2; fb 3 1 1; n 2 2 3; fb 1 3 -1"_s;
    QTest::newRow("settings sheet confirmed") << start + u"; edit 0 0 2; edit 2 2 1; d 1 0 3"_s;
    QTest::newRow("read from a file, then edited") << start + u"; file; d 0 1 3; ic 0; dr 2"_s;
    QTest::newRow("a new plan") << start + u"; new 3 3; d 1 1 3; T 2 2 1 1"_s;
}

void TestReportRouting::indexFollowsEdits()
{
    QFETCH(QString, script);
    Recorded indexed;
    CTrackPlan walked;
    RecordingSink walkSink;
    for (const QString &step : script.split(u';')) {
        Apply(indexed.plan, step);
        Apply(walked, step);
        indexed.Take();
        for (int address = 0; address <= 4; ++address) {
            for (int port = 0; port <= 1; ++port) {
                indexed.plan.OnSwitchInfo(address, port, 1);
                QCOMPARE(indexed.Take(), WalkSwitchInfo(walked, walkSink, address, port));
            }
            indexed.plan.OnFeedback(address, true);
            QCOMPARE(indexed.sink.lines, WalkFeedback(walked, walkSink, address));
            indexed.Take();
            QCOMPARE(Where(indexed.plan.FindByNumber(address)), WalkFindByNumber(walked, address));
        }
    }
}

// A plain tile's object, once asked for, stays the same object through
// edits elsewhere and keeps its position, selection and occupancy.
void TestReportRouting::plainTilesKeepTheirObject()
{
    CTrackPlan plan;
    plan.NewPlan(3, 3);
    plan.SetEditMode(ModeDigitalEditor);
    CTrackElement *empty = plan.ElementAt(1, 1);
    plan.SelectCell(1, 1, true);
    plan.FeedbackBlocks().Add(4, QString(), {empty});
    plan.OnFeedback(4, true);
    QCOMPARE(plan.ElementAt(1, 1), empty);
    plan.InsertRow(0, false);
    plan.InsertColumn(1, false);
    plan.DeleteColumn(0);
    QCOMPARE(empty->GetPosition(), QPoint(1, 2));
    QCOMPARE(plan.ElementAt(1, 2), empty);
    QCOMPARE(plan.Selection().Elements(), QList<CTrackElement *>{empty});
    QCOMPARE(empty->GetState(), int(StateOccupied));
    QVERIFY(empty->IsSelected());
    QCOMPARE(plan.FeedbackBlocks().Lookup(4)->Tiles(), QList<CTrackElement *>{empty});
}

QTEST_GUILESS_MAIN(TestReportRouting)
#include "test_reportrouting.moc"
