// Time per full repaint of a 1920 x 1080 track plan window, for a 100 x 100
// and a 1000 x 1000 plan, in every edit mode that draws differently, at
// 50, 100, 250 and 400 percent zoom. Painting is proportional to the visible
// cells, so both must cost the same.
//
//   bench_plan_paint [repaints]    (default 400; runs on the offscreen platform)

#include "docview/CDocTemplate.h"
#include "plandoc/CTrackDoc.h"
#include "trackview/CTrackView.h"
#include "trackview/TrackDocTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every cell holds a tile: kinds, directions, positions and occupancy mixed,
// accessories numbered so the digital editor writes addresses. Each cell's
// content depends only on its position, so the visible part of both plans is
// the same and only the plan's size differs between them.
quint64 CellHash(int column, int row, int salt)
{
    quint64 x = (quint64(quint32(column)) << 32 | quint32(row)) + quint64(salt) * 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void Fill(CTrackPlan &plan, int side)
{
    plan.NewPlan(side, side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            int salt = 0;
            auto bounded = [&](int n) { return int(CellHash(column, row, salt++) % quint64(n)); };
            const int kind = 1 + bounded(7);
            CTrackElement *element = plan.Place(column, row, CreateTrackElement(kind));
            element->SetDirection(bounded(8));
            element->SetOccupied(bounded(4) == 0);
            for (int i = 0; i < element->FieldCount(); ++i) {
                const QByteArray name = element->FieldName(i);
                if (name == "Manual")
                    element->SetFieldValue(i, bounded(5) == 0);
                else if (name == "Switch")
                    element->SetFieldValue(i, bounded(3));
                else if (name.startsWith("Number") && name != "NumberFB")
                    element->SetFieldValue(i, 1 + bounded(256));
            }
        }
    }
    plan.ClearSelection();
}

// The whole window drawn by its paint handler into an image of the screen's
// format, as the backing store would be. The two windows are measured in
// alternating batches, so a disturbance of the shared machine falls on both
// alike and the ratio of each pair of batches stays fair.
struct Timing
{
    double fastest[2];
    double median[2];
    double ratio; // median of the per-pair ratios, large over small
};

double MsPerBatch(CTrackView &view, QImage &target, int perBatch)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < perBatch; ++i)
        view.viewport()->render(&target);
    return double(timer.nsecsElapsed()) / 1e6 / perBatch;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Timing MsPerRepaint(CTrackView &small, CTrackView &large, int repaints)
{
    QImage target(small.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    constexpr int kBatches = 20;
    const int perBatch = std::max(1, repaints / kBatches);
    std::vector<double> batches[2];
    std::vector<double> ratios;
    for (int batch = 0; batch < kBatches; ++batch) {
        batches[0].push_back(MsPerBatch(small, target, perBatch));
        batches[1].push_back(MsPerBatch(large, target, perBatch));
        ratios.push_back(batches[1].back() / batches[0].back());
    }
    Timing t{};
    for (int i = 0; i < 2; ++i) {
        t.fastest[i] = *std::min_element(batches[i].begin(), batches[i].end());
        t.median[i] = Median(batches[i]);
    }
    t.ratio = Median(ratios);
    return t;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repaints = argc > 1 ? std::max(5, atoi(argv[1])) : 400;

    struct Mode
    {
        uint16_t value;
        const char *name;
    };
    const Mode modes[] = {{ModeOperation, "operation"},
                          {ModeTrackEditor, "track editor"},
                          {ModeDigitalEditor, "digital editor"}};
    std::printf("ms per full repaint, median batch (fastest in brackets); ratio: median of paired batches\n");
    std::printf("%-6s %-16s %20s %20s %8s\n", "zoom", "mode", "100 x 100", "1000 x 1000", "ratio");
    std::unique_ptr<CDocTemplate> docTemplate = MakeTrackDocTemplate();
    std::vector<std::pair<CTrackDoc *, CTrackView *>> windows;
    for (int side : {100, 1000}) {
        auto *doc = static_cast<CTrackDoc *>(docTemplate->AddDocument(docTemplate->CreateDocument()));
        Fill(doc->Plan(), side);
        auto *view = new CTrackView(doc);
        doc->AddView(view);
        view->resize(1920, 1080);
        view->show();
        QApplication::processEvents();
        windows.emplace_back(doc, view);
    }
    int failures = 0;
    for (int zoom : {100, 50, 250, 400}) {
        for (auto &[doc, view] : windows) {
            view->SetZoom(zoom);
            // Somewhere in the middle, where every visible cell is a tile.
            // The same cells in both windows, away from the plan's edges.
            view->horizontalScrollBar()->setValue(20 * view->CellSize());
            view->verticalScrollBar()->setValue(20 * view->CellSize());
        }
        for (const Mode &mode : modes) {
            for (auto &[doc, view] : windows) {
                doc->Plan().SetEditMode(mode.value);
                view->viewport()->update();
            }
            MsPerRepaint(*windows[0].second, *windows[1].second, 20); // warm-up: pictures, fonts
            const Timing t = MsPerRepaint(*windows[0].second, *windows[1].second, repaints);
            std::printf("%4d %% %-16s %9.3f (%8.3f) %9.3f (%8.3f) %8.2f\n", zoom, mode.name, t.median[0],
                        t.fastest[0], t.median[1], t.fastest[1], t.ratio);
            if (t.ratio > 1.5 || t.median[0] >= 16 || t.median[1] >= 16)
                ++failures;
        }
    }
    for (auto &[doc, view] : windows) {
        doc->RemoveView(view);
        delete view;
    }
    std::printf(
        failures
            ? "FAILED: a repaint took 16 ms or more, or the large plan cost over 1.5 times the small one\n"
            : "ok: each full repaint under 16 ms, large plan within 1.5 times the small one\n");
    return failures ? 1 : 0;
}
