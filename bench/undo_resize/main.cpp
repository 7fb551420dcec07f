// Memory and time of the undo records of resizing a 1000 x 1000 track plan
// with a tile in every tenth cell: grow, shrink, "Optimieren", then undo and
// redo of each. A record holds what the step changed, never the plan:
// growing costs a few bytes, shrinking a few bytes per removed cell.
//
//   bench_undo_resize [side]    (default 1000)

#include "bench/BenchSupport.h"
#include "trackplan/CPlanChange.h"
#include "trackplan/CTrackPlan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

namespace {

void Fill(CTrackPlan &plan, int side)
{
    plan.NewPlan(side, side);
    for (int row = 1; row < side - 1; ++row) {
        for (int column = 1 + row % 10; column < side - 1; column += 10)
            plan.Place(column, row, CreateTrackElement(column % 7 + 1));
    }
    plan.ClearSelection();
}

struct Figure
{
    const char *name;
    std::function<void(CTrackPlan &)> edit;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int side = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
    CTrackPlan plan;
    Fill(plan, side);
    const Figure figures[] = {
        {"grow by 100 x 100", [side](CTrackPlan &p) { p.ResizeTo(side + 100, side + 100); }},
        {"shrink by 100 x 100", [side](CTrackPlan &p) { p.ResizeTo(side - 100, side - 100); }},
        {"optimise, with a border", [](CTrackPlan &p) { p.ResizeOptimize(true); }},
    };
    std::printf("%d x %d plan, %.1f MiB resident\n", side, side, double(bench::CurrentRssKiB()) / 1024.0);
    std::printf("%-26s %12s %10s %10s %10s\n", "step", "record bytes", "edit ms", "undo ms", "redo ms");
    for (const Figure &figure : figures) {
        QElapsedTimer timer;
        timer.start();
        plan.BeginChange();
        figure.edit(plan);
        const CPlanChange change = plan.EndChange();
        const double editMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        plan.Undo(change);
        const double undoMs = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        plan.Redo(change);
        const double redoMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%-26s %12zu %10.1f %10.1f %10.1f\n", figure.name, change.MemoryBytes(), editMs, undoMs,
                    redoMs);
        plan.Undo(change);
    }
    std::printf("peak %.1f MiB resident\n", double(bench::PeakRssKiB()) / 1024.0);
    return 0;
}
