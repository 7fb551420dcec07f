#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

namespace {

void Put(CTrackPlan &plan, int column, int row, int kind, int direction)
{
    plan.Place(column, row, CreateTrackElement(kind))->SetDirection(direction);
}

template <typename T> T *Accessory(CTrackPlan &plan, int column, int row, int kind, int direction)
{
    Put(plan, column, row, kind, direction);
    auto *element = static_cast<T *>(plan.ElementAt(column, row));
    element->Manual = 0;
    return element;
}

QList<CTrackElement *> Cells(const CTrackPlan &plan, const QList<QPoint> &cells)
{
    QList<CTrackElement *> tiles;
    for (const QPoint &c : cells)
        tiles.append(plan.ElementAt(c.x(), c.y()));
    return tiles;
}

// The demo layout: an oval with a siding between two linked turnouts, a
// three-way turnout into two buffer stops, two signals, a crossing and six
// feedback blocks round the oval, numbered in the direction of travel of the
// simulator's demo train (contacts 1 to 6 in turn).
void BuildDemo(CTrackPlan &plan)
{
    plan.NewPlan(14, 8);
    Put(plan, 1, 1, KindCurve, 3);
    Put(plan, 12, 1, KindCurve, 0);
    Put(plan, 1, 6, KindCurve, 2);
    Put(plan, 12, 6, KindCurve, 1);
    for (int row = 2; row <= 5; ++row) {
        Put(plan, 1, row, KindStraight, 1);
        Put(plan, 12, row, KindStraight, 1);
    }
    for (int column = 2; column <= 11; ++column) {
        Put(plan, column, 1, KindStraight, 0);
        Put(plan, column, 6, KindStraight, 0);
    }
    // The siding, entered and left through two linked turnouts.
    auto *west = Accessory<CTrackTurnout>(plan, 3, 6, KindTurnout, 0);
    west->Number = 1;
    auto *east = Accessory<CTrackTurnout>(plan, 10, 6, KindTurnout, 6);
    east->Number = 2;
    Put(plan, 3, 5, KindCurve, 3);
    for (int column = 4; column <= 9; ++column)
        Put(plan, column, 5, KindStraight, 0);
    Put(plan, 10, 5, KindCurve, 0);
    plan.AddLink(west, east);

    // A three-way turnout into two buffer stops.
    auto *threeWay = Accessory<CTrack3WayTurnout>(plan, 9, 1, Kind3WayTurnout, 0);
    threeWay->Number1 = 3;
    threeWay->Number2 = 4;
    Put(plan, 9, 0, KindCurve, 3);
    Put(plan, 10, 0, KindStraight, 0);
    Put(plan, 11, 0, KindEnd, 2);
    Put(plan, 9, 2, KindCurve, 2);
    Put(plan, 10, 2, KindEnd, 2);

    auto *entry = Accessory<CTrackSignal>(plan, 6, 1, KindSignal, 0);
    entry->Number = 5;
    entry->NumberFB = 3; // the train entering block 3 sets it back
    auto *exit = Accessory<CTrackSignal>(plan, 7, 6, KindSignal, 1);
    exit->Number = 6;

    // A crossing between four buffer stops.
    Put(plan, 6, 3, KindCrossing, 0);
    Put(plan, 7, 3, KindCrossing, 2);
    Put(plan, 6, 2, KindEnd, 1);
    Put(plan, 7, 2, KindEnd, 1);
    Put(plan, 6, 4, KindEnd, 3);
    Put(plan, 7, 4, KindEnd, 3);

    auto &blocks = plan.FeedbackBlocks();
    blocks.Add(1, QStringLiteral("West"), Cells(plan, {{1, 5}, {1, 4}, {1, 3}, {1, 2}}));
    blocks.Add(2, QStringLiteral("Nord West"), Cells(plan, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    blocks.Add(3, QStringLiteral("Nord Ost"),
               Cells(plan, {{6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}}));
    blocks.Add(4, QStringLiteral("Ost"), Cells(plan, {{12, 2}, {12, 3}, {12, 4}, {12, 5}}));
    blocks.Add(5, QStringLiteral("Bahnhof Ost"),
               Cells(plan, {{12, 6}, {11, 6}, {10, 6}, {9, 6}, {8, 6}, {7, 6}}));
    blocks.Add(6, QStringLiteral("Bahnhof West"),
               Cells(plan, {{6, 6}, {5, 6}, {4, 6}, {3, 6}, {2, 6}, {1, 6}}));
    plan.ClearSelection();
}

QString DemoPath()
{
    return qEnvironmentVariable("QUENDRIX_SOURCE_DIR") + QStringLiteral("/examples/demo.gpl");
}

} // namespace

// The example plan is written by this program's own writer; this test keeps
// the committed file and the layout above in step. Run it with
// QUENDRIX_WRITE_DEMO=1 to write the file anew.
class TestDemoPlan : public QObject
{
    Q_OBJECT

private slots:
    void committedFileMatchesTheLayout()
    {
        CTrackPlan plan;
        BuildDemo(plan);
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(CTrackPlanFile::Write(plan, buffer));
        if (qEnvironmentVariableIsSet("QUENDRIX_WRITE_DEMO")) {
            QFile out(DemoPath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(buffer.data());
        }
        QFile file(DemoPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), buffer.data());
    }

    void demoHoldsWhatTheScenarioDrives()
    {
        CTrackPlan plan;
        QVERIFY(CTrackPlanFile::Load(DemoPath(), plan));
        QCOMPARE(plan.GetLinkCount(), 1);
        for (uint16_t contact = 1; contact <= 6; ++contact) {
            const CFeedbackBlock *block = plan.FeedbackBlocks().Lookup(contact);
            QVERIFY(block);
            QVERIFY(!block->Tiles().isEmpty());
        }
        QSet<int> kinds;
        for (int row = 0; row < plan.Rows(); ++row) {
            for (int column = 0; column < plan.Columns(); ++column)
                kinds.insert(plan.ElementAt(column, row)->GetKind());
        }
        QCOMPARE(kinds.size(), 8);
        // Every tile of the oval joins its neighbours.
        for (int row = 0; row < plan.Rows(); ++row) {
            for (int column = 0; column + 1 < plan.Columns(); ++column) {
                const bool right = plan.ElementAt(column, row)->GetConnections() & EdgeRight;
                const bool left = plan.ElementAt(column + 1, row)->GetConnections() & EdgeLeft;
                QVERIFY2(right == left, qPrintable(QStringLiteral("%1,%2").arg(column).arg(row)));
            }
        }
        for (int row = 0; row + 1 < plan.Rows(); ++row) {
            for (int column = 0; column < plan.Columns(); ++column) {
                const bool down = plan.ElementAt(column, row)->GetConnections() & EdgeBottom;
                const bool up = plan.ElementAt(column, row + 1)->GetConnections() & EdgeTop;
                QVERIFY2(down == up, qPrintable(QStringLiteral("%1,%2 down").arg(column).arg(row)));
            }
        }
    }
};

QTEST_MAIN(TestDemoPlan)
#include "test_demoplan.moc"
