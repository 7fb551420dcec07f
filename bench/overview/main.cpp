// The overview window on a large plan: how long opening a 1000 x 1000 plan
// with 100,000 accessories spends on listing them, how long opening every
// category then takes, and what one edit (place, renumber, delete) costs,
// beside a 100 x 100 plan with 1,000 accessories, first with the categories
// closed (as they start), then open. With the categories closed an edit of
// a turnout touches no row of the tree, with them open one; the benchmark
// fails when an edit touches more, or when listing takes 1 s or more.
//
//   bench_overview [runs]    (default 5; runs on the offscreen platform)

#include "bars/COverviewBar.h"
#include "bars/CTrackPlanTree.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "main/CQuendrixApp.h"
#include "plandoc/CTrackDoc.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/TrackDocTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kEdits = 100;

// Every tenth cell an accessory (turnout, three-way turnout, signal in turn,
// one in five manual), a link between every hundredth pair of neighbouring
// turnouts and a block per 500 accessories.
QString WritePlan(const QTemporaryDir &dir, int side)
{
    CTrackPlan plan;
    plan.NewPlan(side, side);
    const int kinds[] = {KindTurnout, Kind3WayTurnout, KindSignal};
    int n = 0;
    std::vector<CTrackElement *> turnouts;
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; column += 10, ++n) {
            CTrackElement *e = plan.Place(column, row, CreateTrackElement(kinds[n % 3]));
            for (int i = 0; i < e->FieldCount(); ++i) {
                const QByteArray name = e->FieldName(i);
                if (name == "Manual")
                    e->SetFieldValue(i, n % 5 == 0);
                else if (name.startsWith("Number") && name != "NumberFB")
                    e->SetFieldValue(i, 1 + n % 256);
            }
            if (e->GetKind() == KindTurnout)
                turnouts.push_back(e);
        }
    }
    for (size_t i = 0; i + 1 < turnouts.size(); i += 100)
        plan.AddLink(turnouts[i], turnouts[i + 1]);
    for (int b = 0; b < n / 500; ++b)
        plan.FeedbackBlocks().Add(uint16_t(b + 1), b % 2 ? u"Block %1"_s.arg(b) : QString(), {});
    plan.ClearSelection();
    const QString path = dir.filePath(u"plan%1.gpl"_s.arg(side));
    return CTrackPlanFile::Save(plan, path) ? path : QString();
}

struct Edits
{
    double placeUs = 0;
    double renumberUs = 0;
    double deleteUs = 0;
    bool oneRowEach = true;
};

struct Run
{
    double openMs = 0;
    double listMs = 0;
    double expandMs = 0;
    int entries = 0;
    Edits collapsed;
    Edits expanded;
};

// Inserted, removed and changed rows and resets of the tree's model.
struct Spy
{
    explicit Spy(QAbstractItemModel *model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , changed(model, &QAbstractItemModel::dataChanged)
        , reset(model, &QAbstractItemModel::modelReset)
    {}
    bool Is(int i, int r, int c)
    {
        const bool ok = inserted.size() == i && removed.size() == r && changed.size() == c && reset.isEmpty();
        inserted.clear();
        removed.clear();
        changed.clear();
        return ok;
    }
    QSignalSpy inserted, removed, changed, reset;
};

int CountEntries(const QTreeWidget *tree)
{
    int count = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *top = tree->topLevelItem(i);
        for (int c = 0; c < top->childCount(); ++c)
            count += top->child(c)->childCount();
    }
    return count;
}

// kEdits turnouts placed on empty cells of the column ending in `digit`,
// spread over the plan, then renumbered, then deleted.
Edits Edit(CTrackPlan &plan, CTrackPlanTree *tree, int side, int digit, bool open)
{
    const int row = open ? 1 : 0;
    Edits edits;
    Spy spy(tree->model());
    const auto cell = [side, digit](int i) {
        return QPoint((i * 37) % (side / 10 - 1) * 10 + digit, (i * 7919) % side);
    };

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kEdits; ++i) {
        const QPoint at = cell(i);
        plan.ClickTool(at.x(), at.y(), KindTurnout);
        edits.oneRowEach = spy.Is(row, 0, 0) && edits.oneRowEach;
    }
    edits.placeUs = double(timer.nsecsElapsed()) / 1e3 / kEdits;

    const CTrackPlan::PropertiesEditor renumber = [](CTrackPlan &, CTrackElement &e) {
        for (int i = 0; i < e.FieldCount(); ++i) {
            const QByteArray name = e.FieldName(i);
            if (name == "Manual")
                e.SetFieldValue(i, 0);
            else if (name == "Number")
                e.SetFieldValue(i, 1 + (e.GetRow() % 256));
        }
        return true;
    };
    timer.restart();
    for (int i = 0; i < kEdits; ++i) {
        const QPoint at = cell(i);
        plan.EditElementProperties(plan.ElementAt(at.x(), at.y()), renumber);
        edits.oneRowEach = spy.Is(0, 0, row) && edits.oneRowEach;
    }
    edits.renumberUs = double(timer.nsecsElapsed()) / 1e3 / kEdits;

    timer.restart();
    for (int i = 0; i < kEdits; ++i) {
        const QPoint at = cell(i);
        plan.EraseAt(at.x(), at.y());
        edits.oneRowEach = spy.Is(0, row, 0) && edits.oneRowEach;
    }
    edits.deleteUs = double(timer.nsecsElapsed()) / 1e3 / kEdits;
    return edits;
}

Run Measure(const QString &path, int side)
{
    Run run;
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    CDocManager manager;
    manager.SetMdiArea(&area);
    manager.AddDocTemplate(MakeTrackDocTemplate());

    // Connected before and after the bar: the bar's own share of the open.
    QElapsedTimer clock;
    qint64 listStart = 0;
    qint64 listEnd = 0;
    QObject::connect(&manager, &CDocManager::DocumentOpened, &area,
                     [&] { listStart = clock.nsecsElapsed(); });
    COverviewBar bar(manager, CQuendrixApp::OverviewKinds());
    bar.resize(200, 600);
    bar.show();
    QObject::connect(&manager, &CDocManager::DocumentOpened, &area, [&] { listEnd = clock.nsecsElapsed(); });

    clock.start();
    auto *doc = dynamic_cast<CTrackDoc *>(manager.OpenDocumentFile(path));
    QApplication::processEvents();
    run.openMs = double(clock.nsecsElapsed()) / 1e6;
    run.listMs = double(listEnd - listStart) / 1e6;
    if (!doc)
        return run;
    CTrackPlanTree *tree = bar.TrackPlanTree();
    run.collapsed = Edit(doc->Plan(), tree, side, 5, false);
    // The categories open, as a user who looks at them: their items are
    // made now, and the view lays out every listed row again after a row goes.
    clock.restart();
    tree->expandAll();
    QApplication::processEvents();
    run.expandMs = double(clock.nsecsElapsed()) / 1e6;
    run.entries = CountEntries(tree);
    run.expanded = Edit(doc->Plan(), tree, side, 3, true);
    manager.CloseAllDocuments();
    return run;
}

struct Spread
{
    double min, median, max;
};

Spread Of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QTemporaryDir dir;

    int failures = 0;
    std::printf("%d runs each; min / median / max\n", runs);
    for (int side : {100, 1000}) {
        const QString path = WritePlan(dir, side);
        if (path.isEmpty()) {
            std::fprintf(stderr, "cannot write the %d x %d plan\n", side, side);
            return 2;
        }
        std::vector<double> open, list, expand;
        std::vector<double> edits[2][3];
        int entries = 0;
        bool oneRow = true;
        for (int r = 0; r < runs; ++r) {
            const Run run = Measure(path, side);
            open.push_back(run.openMs);
            list.push_back(run.listMs);
            expand.push_back(run.expandMs);
            entries = run.entries;
            int e = 0;
            for (const Edits &pass : {run.collapsed, run.expanded}) {
                edits[e][0].push_back(pass.placeUs);
                edits[e][1].push_back(pass.renumberUs);
                edits[e][2].push_back(pass.deleteUs);
                oneRow = oneRow && pass.oneRowEach;
                ++e;
            }
        }
        const auto print = [](const QString &what, const char *unit, const Spread &s) {
            std::printf("  %-44s %10.2f %10.2f %10.2f %s\n", qPrintable(what), s.min, s.median, s.max, unit);
        };
        std::printf("%d x %d plan, %d overview entries\n", side, side, entries);
        print(u"open (read, window, entries)"_s, "ms", Of(open));
        print(u"of which the overview's entries"_s, "ms", Of(list));
        print(u"opening every category"_s, "ms", Of(expand));
        const char *kinds[] = {"place a turnout", "renumber it", "delete it"};
        for (int e = 0; e < 2; ++e) {
            for (int k = 0; k < 3; ++k)
                print(u"%1, categories %2"_s.arg(QLatin1StringView(kinds[k]), e ? u"open"_s : u"closed"_s),
                      "us per edit", Of(edits[e][k]));
        }
        if (!oneRow) {
            std::printf("  FAIL: an edit touched more rows of the tree than its open entry\n");
            ++failures;
        }
        if (side == 1000 && Of(list).max >= 1000.0) {
            std::printf("  FAIL: listing took 1 s or more\n");
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
