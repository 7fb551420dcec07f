// Track plan file benchmark: a 1000 x 1000 plan with 10 % accessories,
// 1,000 links and 1,000 feedback blocks.
//
//   bench_plan_io               generate, then time save, load and the
//                               tool's export, and measure the resident
//                               memory of a process holding the plan
//   bench_plan_io make FILE     write the plan to FILE
//   bench_plan_io load FILE     load FILE and print the time and memory

#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSide = 1000;
constexpr int kLinks = 1000;
constexpr int kBlocks = 1000;
constexpr int kTilesPerBlock = 8;

QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

void Build(CTrackPlan &plan)
{
    QRandomGenerator random(20261215);
    plan.NewPlan(kSide, kSide);
    std::vector<CTrackElement *> turnouts;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const quint32 roll = random.bounded(100);
            int kind = KindEmpty;
            if (roll < 10)
                kind = roll < 6 ? KindTurnout : roll < 8 ? Kind3WayTurnout : KindSignal;
            else if (roll < 50)
                kind = int(random.bounded(1, 8));
            if (kind == KindEmpty)
                continue;
            auto element = CreateTrackElement(kind);
            element->SetDirection(int(random.bounded(8)));
            for (int f = 1; f < element->FieldCount(); ++f)
                element->SetFieldValue(f, int(random.bounded(1, 257)));
            if (element->IsAccessory()) {
                element->SetFieldValue(1, 0);                               // Switch
                element->SetFieldValue(kind == Kind3WayTurnout ? 6 : 4, 2); // Default: nothing
            }
            CTrackElement *placed = plan.Place(c, r, std::move(element));
            if (kind == KindTurnout)
                turnouts.push_back(placed);
        }
    }
    plan.ClearSelection();
    for (int i = 0; i < kLinks; ++i)
        plan.AddLink(turnouts[random.bounded(quint32(turnouts.size()))],
                     turnouts[random.bounded(quint32(turnouts.size()))]);
    for (int b = 1; b <= kBlocks; ++b) {
        QList<CTrackElement *> tiles;
        for (int t = 0; t < kTilesPerBlock; ++t)
            tiles.append(plan.ElementAt(int(random.bounded(kSide)), int(random.bounded(kSide))));
        plan.FeedbackBlocks().Add(uint16_t(b), u"Block %1 Süd"_s.arg(b), tiles);
    }
}

// Resident set size and its peak, in MB, from the kernel's accounting.
QString Memory()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return u"memory unknown"_s;
    QString rss, peak;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto value = [&] {
            return QString::number(line.simplified().split(' ').value(1).toLongLong() / 1024);
        };
        if (line.startsWith("VmRSS:"))
            rss = value();
        if (line.startsWith("VmHWM:"))
            peak = value();
    }
    return u"resident %1 MB, peak %2 MB"_s.arg(rss, peak);
}

bool Save(const CTrackPlan &plan, const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!CTrackPlanFile::Save(plan, path, &error)) {
        Out() << "save failed: " << error << Qt::endl;
        return false;
    }
    Out() << "save: " << timer.elapsed() << " ms, " << QFileInfo(path).size() << " bytes" << Qt::endl;
    return true;
}

bool Load(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    CTrackPlan plan;
    QString error;
    if (!CTrackPlanFile::Load(path, plan, &error)) {
        Out() << "load failed: " << error << Qt::endl;
        return false;
    }
    Out() << "load: " << timer.elapsed() << " ms; " << Memory() << Qt::endl;
    return true;
}

bool RunTimed(const QString &label, const QString &program, const QStringList &args)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, args);
    const bool ok = process.waitForFinished(120000) && process.exitCode() == 0;
    Out() << label << ": " << timer.elapsed() << " ms" << (ok ? "" : " (failed)") << Qt::endl;
    return ok;
}

int All()
{
    QTemporaryDir dir;
    const QString gpl = dir.filePath(u"plan.gpl"_s);
    {
        QElapsedTimer timer;
        timer.start();
        CTrackPlan plan;
        Build(plan);
        Out() << "build: " << timer.elapsed() << " ms; " << Memory() << Qt::endl;
        if (!Save(plan, gpl))
            return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(u"quendrix-tool"_s);
    bool ok = RunTimed(u"load in a fresh process"_s, self, {u"load"_s, gpl});
    ok = RunTimed(u"quendrix-tool export"_s, tool, {u"export"_s, gpl, dir.filePath(u"plan.xml"_s)}) && ok;
    Out() << "xml: " << QFileInfo(dir.filePath(u"plan.xml"_s)).size() << " bytes" << Qt::endl;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return All();
    if (args.size() == 2 && args[0] == u"make") {
        CTrackPlan plan;
        Build(plan);
        return Save(plan, args[1]) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == u"load")
        return Load(args[1]) ? 0 : 1;
    QTextStream(stderr) << "usage: bench_plan_io [make FILE | load FILE]\n";
    return 2;
}
