// Time per full repaint of a 1920 x 1080 track plan window, for a 100 x 100
// and a 1000 x 1000 plan, in every edit mode that draws differently.
// Painting is proportional to the visible cells, so both must cost the same.
//
//   bench_plan_paint [repaints]    (default 400; runs on the offscreen platform)

#include "app/CDocTemplate.h"
#include "trackview/CTrackDoc.h"
#include "trackview/CTrackView.h"
#include "trackview/TrackDocTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Every cell holds a tile: kinds, directions, positions and occupancy mixed,
// accessories numbered so the digital editor writes addresses.
void Fill(CTrackPlan &plan, int side)
{
    plan.NewPlan(side, side);
    QRandomGenerator random(42);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            const int kind = 1 + int(random.bounded(7));
            CTrackElement *element = plan.Place(column, row, CreateTrackElement(kind));
            element->SetDirection(int(random.bounded(8)));
            element->SetOccupied(random.bounded(4) == 0);
            for (int i = 0; i < element->FieldCount(); ++i) {
                const QByteArray name = element->FieldName(i);
                if (name == "Manual")
                    element->SetFieldValue(i, random.bounded(5) == 0);
                else if (name == "Switch")
                    element->SetFieldValue(i, int(random.bounded(3)));
                else if (name.startsWith("Number") && name != "NumberFB")
                    element->SetFieldValue(i, 1 + int(random.bounded(256)));
            }
        }
    }
    plan.ClearSelection();
}

// The whole window drawn by its paint handler into an image of the screen's
// format, as the backing store would be.
struct Timing
{
    double fastest; // least disturbed batch: the verdict, on a shared machine
    double median;
};

Timing MsPerRepaint(CTrackView &view, int repaints)
{
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> batches;
    constexpr int kBatches = 10;
    const int perBatch = std::max(1, repaints / kBatches);
    for (int batch = 0; batch < kBatches; ++batch) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < perBatch; ++i)
            view.viewport()->render(&target);
        batches.push_back(double(timer.nsecsElapsed()) / 1e6 / perBatch);
    }
    std::sort(batches.begin(), batches.end());
    return {batches.front(), batches[batches.size() / 2]};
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
    std::printf("ms per full repaint, fastest batch (median in brackets)\n");
    std::printf("%-16s %20s %20s %8s\n", "mode", "100 x 100", "1000 x 1000", "ratio");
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
        // Somewhere in the middle, where every visible cell is a tile.
        view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum() / 2);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        windows.emplace_back(doc, view);
    }
    int failures = 0;
    for (const Mode &mode : modes) {
        Timing ms[2] = {};
        for (size_t i = 0; i < windows.size(); ++i) {
            windows[i].first->Plan().SetEditMode(mode.value);
            MsPerRepaint(*windows[i].second, 10); // warm-up: pictures, fonts
            ms[i] = MsPerRepaint(*windows[i].second, repaints);
        }
        const double ratio = ms[1].fastest / ms[0].fastest;
        std::printf("%-16s %9.3f (%8.3f) %9.3f (%8.3f) %8.2f\n", mode.name, ms[0].fastest, ms[0].median,
                    ms[1].fastest, ms[1].median, ratio);
        if (ratio > 1.5 || ms[0].fastest >= 16 || ms[1].fastest >= 16)
            ++failures;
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
