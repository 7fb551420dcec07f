// How long making a recovery copy of a large plan holds up the event loop.
//
//   bench_recovery_copy [-n RUNS] [SIDE ...]
//       For each side (default 1000 and 2000) a SIDE x SIDE plan (a third
//       of the cells tracks, one in ten of those turnouts and signals) is
//       opened as a document and marked modified, and a recovery store makes
//       its copy RUNS times (default 5). While it does, a timer beats every
//       millisecond; the longest gap between two beats is the longest the
//       event loop was held up, in wall time and in the processor time the
//       thread used meanwhile (which a busy machine does not inflate by
//       running other processes). Printed per run: that gap, the longest
//       slice of encoding the store measured itself, the time until the copy
//       was stored, and its size; beside it, for comparison, the time to
//       encode the whole plan at once.

#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CRecoveryStore.h"
#include "plandoc/CTrackDoc.h"
#include "tests/support/RecordingContext.h"
#include "tests/support/ThreadCpuTime.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/TrackDocTemplate.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

void MakePlan(CTrackPlan &plan, int side)
{
    QRandomGenerator random(20261218);
    plan.NewPlan(side, side);
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const quint32 roll = random.bounded(30);
            if (roll >= 10)
                continue;
            const int kind = roll == 0 ? KindTurnout : roll == 1 ? KindSignal : KindStraight + int(roll % 4);
            auto element = CreateTrackElement(kind);
            element->SetDirection(int(random.bounded(8)));
            plan.Place(c, r, std::move(element));
        }
    }
    plan.ClearSelection();
}

struct Run
{
    qint64 longestGapNs = 0;
    qint64 longestGapCpuNs = 0;
    qint64 longestSliceNs = 0;
    qint64 storedNs = 0;
    qint64 bytes = 0;
};

// One copy by a fresh store while a timer beats every millisecond.
Run MakeCopy(CDocManager &docs)
{
    Run run;
    CRecoveryStore store(docs, std::chrono::milliseconds(0));
    QElapsedTimer clock;
    QElapsedTimer sinceBeat;
    qint64 cpuAtBeat = ThreadCpuNs();
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        run.longestGapNs = std::max(run.longestGapNs, sinceBeat.nsecsElapsed());
        run.longestGapCpuNs = std::max(run.longestGapCpuNs, ThreadCpuNs() - cpuAtBeat);
        sinceBeat.start();
        cpuAtBeat = ThreadCpuNs();
    });
    QEventLoop loop;
    QObject::connect(&store, &CRecoveryStore::CopyWritten, [&](const QString &path) {
        run.storedNs = clock.nsecsElapsed();
        run.bytes = QFileInfo(path).size();
        loop.quit();
    });
    clock.start();
    sinceBeat.start();
    cpuAtBeat = ThreadCpuNs();
    beat.start(1);
    loop.exec();
    run.longestSliceNs = std::chrono::nanoseconds(store.LongestSlice()).count();
    return run;
}

void Measure(int side, int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.gpl"_s);
    {
        CTrackPlan plan;
        MakePlan(plan, side);
        CTrackPlanFile::Save(plan, path);
    }
    RecordingContext context;
    CDocManager docs;
    docs.SetContext(&context);
    docs.AddDocTemplate(MakeTrackDocTemplate());
    auto *doc = static_cast<CTrackDoc *>(docs.OpenDocumentFile(path));
    doc->SetModifiedFlag(true);

    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    QElapsedTimer once;
    once.start();
    CTrackPlanFile::Write(doc->Plan(), whole);
    Out() << u"%1 x %1: the whole plan encoded at once: %2 ms, %3 bytes\n"_s.arg(side)
                 .arg(Ms(once.nsecsElapsed()), 0, 'f', 1)
                 .arg(whole.size());
    Out() << u"  run  longest stall (wall, its CPU time)  longest slice  stored after  bytes\n"_s;
    qint64 worstGap = 0;
    for (int i = 1; i <= runs; ++i) {
        const Run run = MakeCopy(docs);
        worstGap = std::max(worstGap, run.longestGapCpuNs);
        Out() << u"  %1  %2 ms, %3 ms  %4 ms  %5 ms  %6\n"_s.arg(i, 3)
                     .arg(Ms(run.longestGapNs), 10, 'f', 2)
                     .arg(Ms(run.longestGapCpuNs), 6, 'f', 2)
                     .arg(Ms(run.longestSliceNs), 10, 'f', 2)
                     .arg(Ms(run.storedNs), 10, 'f', 1)
                     .arg(run.bytes);
        Out().flush();
    }
    Out() << u"  goal: no stall over 10 ms of the event loop's own work: %1 (worst %2 ms)\n"_s
                 .arg(worstGap <= 10'000'000 ? u"met"_s : u"missed"_s)
                 .arg(Ms(worstGap), 0, 'f', 2);
    docs.CloseAllDocuments();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 5;
    if (args.size() >= 2 && args[0] == u"-n") {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    if (args.isEmpty())
        args = {u"1000"_s, u"2000"_s};
    for (const QString &side : args)
        Measure(side.toInt(), runs);
    return 0;
}
