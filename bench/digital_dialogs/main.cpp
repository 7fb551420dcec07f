// The duplicate check and switching by number on a 1000 x 1000 plan holding
// 100,000 accessories (60 % turnouts, 20 % three-way turnouts, 20 % signals,
// numbers 1..256, one in twenty manual). Both work on the plan's list of
// accessories; only the first use after a change of the grid pays for one
// scan of the grid to make that list.
//
//   bench_digital_dialogs [rounds]   (default 5; runs on the offscreen platform)
//
// Times, per round: the duplicate groups alone and the duplicate dialog
// built and shown, each right after a change of the grid; its tree built and
// shown again; finding the number of the last accessory and a number that no
// accessory has, each right after a change of the grid (*) and again; the
// switch dialog's OK for the unused number.

#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "dialogs/DuplicateNumbers.h"
#include "srcp/ISrcpSink.h"
#include "trackplan/CTrackPlan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

namespace {

constexpr int kSide = 1000;
constexpr int kAccessories = 100'000;

struct CountingSink : ISrcpSink
{
    int lines = 0;
    void SendLine(const QString &) override { ++lines; }
};

void Build(CTrackPlan &plan)
{
    QRandomGenerator random(20261216);
    plan.NewPlan(kSide, kSide);
    std::vector<int> cells(size_t(kSide) * kSide);
    std::iota(cells.begin(), cells.end(), 0);
    for (int i = 0; i < kAccessories; ++i)
        std::swap(cells[size_t(i)], cells[size_t(i) + random.bounded(quint32(cells.size() - size_t(i)))]);
    for (int i = 0; i < kAccessories; ++i) {
        const int roll = int(random.bounded(10));
        const int kind = roll < 6 ? KindTurnout : roll < 8 ? Kind3WayTurnout : KindSignal;
        auto element = CreateTrackElement(kind);
        const int manual = random.bounded(20) == 0 ? 1 : 0;
        const int number = int(random.bounded(1, 257));
        if (auto *threeWay = dynamic_cast<CTrack3WayTurnout *>(element.get())) {
            threeWay->Manual = manual;
            threeWay->Number1 = number;
            threeWay->Number2 = int(random.bounded(1, 257));
        } else if (auto *twoWay = dynamic_cast<CTrackTwoWayAccessory *>(element.get())) {
            twoWay->Manual = manual;
            twoWay->Number = number;
        }
        plan.Place(cells[size_t(i)] % kSide, cells[size_t(i)] / kSide, std::move(element));
    }
    plan.ClearSelection();
}

// The last accessory in row order gets a number of its own, so finding it
// visits every accessory before it.
constexpr int kLastNumber = 2040;
void NumberTheLast(CTrackPlan &plan)
{
    CTrackElement *last = plan.Accessories().back();
    if (auto *threeWay = dynamic_cast<CTrack3WayTurnout *>(last)) {
        threeWay->Manual = 0;
        threeWay->Number1 = kLastNumber;
    } else if (auto *twoWay = dynamic_cast<CTrackTwoWayAccessory *>(last)) {
        twoWay->Manual = 0;
        twoWay->Number = kLastNumber;
    }
}

// A number no accessory uses: finding it visits every accessory.
constexpr int kUnusedNumber = 1000;

double Ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Forces the plan to make its accessory list anew, as after any edit of the
// grid, without changing what it holds.
void TouchGrid(CTrackPlan &plan)
{
    plan.Place(
        0, 0, CreateTrackElement(plan.ElementAt(0, 0)->GetKind() == KindStraight ? KindCurve : KindStraight));
    plan.ClearSelection();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    CTrackPlan plan;
    const double build = Ms([&] { Build(plan); });
    NumberTheLast(plan);
    const int late = kLastNumber;
    const int unused = kUnusedNumber;
    size_t groups = 0;
    size_t uses = 0;
    for (const DuplicateGroup &g : FindDuplicateNumbers(plan)) {
        ++groups;
        uses += g.uses.size();
    }
    std::printf("plan %d x %d, %zu accessories, built in %.0f ms; %zu duplicate groups with %zu uses\n",
                kSide, kSide, plan.Accessories().size(), build, groups, uses);
    std::printf("probes: number %d (the last accessory's), number %d (unused)\n\n", late, unused);
    std::printf("%-6s %10s %10s %10s %10s %10s %10s %10s %10s\n", "round", "groups", "dialog", "rebuild",
                "find*", "find", "miss*", "miss", "switch");
    std::printf("%-6s %10s %10s %10s %10s %10s %10s %10s %10s\n", "", "ms", "ms", "ms", "ms", "ms", "ms",
                "ms", "ms");

    CountingSink sink;
    int found = 0;
    for (int round = 1; round <= rounds; ++round) {
        TouchGrid(plan);
        double groupsMs = Ms([&] { FindDuplicateNumbers(plan); });
        double dialogMs = 0;
        double rebuildMs = 0;
        TouchGrid(plan);
        {
            std::unique_ptr<CDlgCheckNumbers> dialog;
            dialogMs = Ms([&] {
                dialog = std::make_unique<CDlgCheckNumbers>(plan, CDlgCheckNumbers::ElementEditor{});
                dialog->show();
                QApplication::processEvents();
            });
            rebuildMs = Ms([&] {
                dialog->Rebuild();
                QApplication::processEvents();
            });
        }
        TouchGrid(plan);
        const double findCold = Ms([&] { found += plan.FindByNumber(late) != nullptr; });
        const double findWarm = Ms([&] { found += plan.FindByNumber(late) != nullptr; });
        TouchGrid(plan);
        const double missCold = Ms([&] { found += plan.FindByNumber(unused) != nullptr; });
        const double missWarm = Ms([&] { found += plan.FindByNumber(unused) != nullptr; });
        CDlgSwitchTurnout switchDialog(plan, &sink);
        switchDialog.NumberEdit()->setText(QString::number(unused));
        const double switchMs = Ms([&] { switchDialog.accept(); });
        std::printf("%-6d %10.1f %10.1f %10.1f %10.2f %10.2f %10.2f %10.2f %10.2f\n", round, groupsMs,
                    dialogMs, rebuildMs, findCold, findWarm, missCold, missWarm, switchMs);
    }
    std::printf("\n* right after a change of the grid (the accessory list is made anew)\n");
    return found == 2 * rounds && sink.lines == 0 ? 0 : 1;
}
