// Track plan file benchmark on generated plans: 10 % accessories (6 %
// turnouts, 2 % three-way turnouts, 2 % signals, numbered 1..256), 40 %
// plain tiles, 50 % empty cells, 1,000 links and 1,000 feedback blocks of
// 8 tiles.
//
//   bench_plan_io [-n RUNS] [SIDE ...]
//       For each side (default 1000 and 2000): load, save and XML export
//       beside a plain read, a flat decode (the bytes into flat arrays, no
//       model) and a write of the same bytes through the same atomic save.
//       Each step runs RUNS times (default 5), each time in a fresh process
//       so that none finds memory left warm by another, and is given as
//       min/median/max, wall time and (for read, load and save) the
//       processor time the step used. Then the resident memory of a
//       process holding the plan and of the program itself with the plan
//       open, and the goals (on wall time) and whether they are met.
//   bench_plan_io reports [SIDE]
//       Time per accessory report and per feedback report on a SIDE x SIDE
//       plan (default 1000).
//   bench_plan_io make SIDE FILE      write the plan to FILE
//   bench_plan_io step read|load|save|write FILE [OUT]
//       One step, as the full run starts it; prints its figures.

#include "fileio/FileAccess.h"
#include "srcp/ISrcpSink.h"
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
#include <QThread>
#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kLinks = 1000;
constexpr int kBlocks = 1000;
constexpr int kTilesPerBlock = 8;

QTextStream &Out()
{
    static QTextStream out(stdout);
    return out;
}

void Build(CTrackPlan &plan, int side)
{
    static constexpr int kPlainKinds[] = {KindStraight, KindCurve, KindEnd, KindCrossing};
    QRandomGenerator random(20261215);
    plan.NewPlan(side, side);
    std::vector<CTrackElement *> turnouts;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const quint32 roll = random.bounded(100);
            int kind = KindEmpty;
            if (roll < 10)
                kind = roll < 6 ? KindTurnout : roll < 8 ? Kind3WayTurnout : KindSignal;
            else if (roll < 50)
                kind = kPlainKinds[random.bounded(4)];
            if (kind == KindEmpty)
                continue;
            auto element = CreateTrackElement(kind);
            element->SetDirection(int(random.bounded(8)));
            for (int f = 1; f < element->FieldCount(); ++f)
                element->SetFieldValue(f, int(random.bounded(1, 257)));
            if (kind == Kind3WayTurnout) {
                element->SetFieldValue(1, 0); // Switch
                element->SetFieldValue(6, 3); // Default: nothing
            } else if (element->IsAccessory()) {
                element->SetFieldValue(1, 0); // Switch
                element->SetFieldValue(4, 2); // Default: nothing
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
            tiles.append(plan.ElementAt(int(random.bounded(side)), int(random.bounded(side))));
        plan.FeedbackBlocks().Add(uint16_t(b), u"Block %1 Süd"_s.arg(b), tiles);
    }
}

// Resident set size and its peak in MB, from the kernel's accounting of a
// process ("self" or a process id).
std::pair<double, double> Memory(const QString &process = u"self"_s)
{
    QFile status(u"/proc/%1/status"_s.arg(process));
    double rss = -1;
    double peak = -1;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            const double mb = line.simplified().split(' ').value(1).toDouble() / 1024;
            if (line.startsWith("VmRSS:"))
                rss = mb;
            if (line.startsWith("VmHWM:"))
                peak = mb;
        }
    }
    return {rss, peak};
}

double Ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The processor time this process has used, in ms: beside the wall time it
// shows what a step costs when other work shares the machine.
double CpuMs()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return OpenRegularFile(file) ? file.readAll() : QByteArray();
}

// The file's content decoded into flat arrays, without any model: the
// least a reader must do with the bytes. Version 2 files only.
struct FlatPlan
{
    std::vector<uint32_t> cells; // kind | direction << 16
    std::vector<uint16_t> accessoryWords;
    std::vector<uint16_t> links;
    std::vector<uint16_t> blockWords;
    std::vector<QByteArray> blockNames;
};

bool FlatDecode(const QByteArray &bytes, FlatPlan &plan)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const uchar *end = p + bytes.size();
    const auto word = [&]() -> uint16_t {
        if (end - p < 2) {
            p = end + 1;
            return 0;
        }
        const uint16_t w = uint16_t(p[0] | p[1] << 8);
        p += 2;
        return w;
    };
    const auto string = [&]() -> QByteArray {
        const int length = p < end ? *p++ : 0;
        if (end - p < length) {
            p = end + 1;
            return {};
        }
        QByteArray s(reinterpret_cast<const char *>(p), length);
        p += length;
        return s;
    };
    string();
    const int columns = word();
    const int rows = word();
    plan.cells.reserve(size_t(columns) * size_t(rows));
    for (int i = 0; i < columns * rows && p <= end; ++i) {
        const uint16_t kind = word();
        plan.cells.push_back(kind | uint32_t(word()) << 16);
        const int more = kind == Kind3WayTurnout ? 10 : kind == KindTurnout || kind == KindSignal ? 7 : 0;
        for (int f = 0; f < more; ++f)
            plan.accessoryWords.push_back(word());
    }
    for (int i = word() * 4; i > 0; --i)
        plan.links.push_back(word());
    for (int b = word(); b > 0 && p <= end; --b) {
        plan.blockWords.push_back(word());
        plan.blockNames.push_back(string());
        const int tiles = word();
        plan.blockWords.push_back(uint16_t(tiles));
        for (int t = 0; t < tiles * 2; ++t)
            plan.blockWords.push_back(word());
    }
    return p == end;
}

struct Stats
{
    double min, median, max;
};

Stats StatsOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

QString Row(const QString &what, const std::vector<double> &values, const char *unit = "ms")
{
    const Stats s = StatsOf(values);
    return u"| %1 | %2 | %3 | %4 | %5 |"_s.arg(what)
        .arg(s.min, 0, 'f', 1)
        .arg(s.median, 0, 'f', 1)
        .arg(s.max, 0, 'f', 1)
        .arg(QString::fromUtf8(unit));
}

// Runs one step in a fresh process of this program, so that every step
// starts from the same state (no memory left warm by the step before), and
// returns the numbers it prints.
QList<double> Step(const QStringList &args)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), QStringList{u"step"_s} + args);
    process.waitForFinished(300000);
    QList<double> numbers;
    for (const QByteArray &word : process.readAllStandardOutput().simplified().split(' '))
        numbers.append(word.toDouble());
    return numbers;
}

// The step itself: the time of the step in ms (read: also of the decode),
// for load also the resident memory and its peak in MB, last the processor
// time of the whole step in ms.
int RunStep(const QString &what, const QString &gpl, const QString &out)
{
    QElapsedTimer timer;
    double cpu = CpuMs();
    if (what == u"read") {
        timer.start();
        const QByteArray bytes = ReadAll(gpl);
        const double read = Ms(timer);
        FlatPlan flat;
        timer.start();
        const bool decoded = FlatDecode(bytes, flat);
        const double decode = Ms(timer);
        Out() << read << ' ' << decode << ' ' << CpuMs() - cpu << Qt::endl;
        return decoded ? 0 : 1;
    }
    if (what == u"write") {
        const QByteArray bytes = ReadAll(gpl);
        timer.start();
        const bool written = SaveFile(
            out, [&bytes](QIODevice &device, QString *) { return device.write(bytes) == bytes.size(); },
            nullptr);
        Out() << Ms(timer) << Qt::endl;
        return written ? 0 : 1;
    }
    CTrackPlan plan;
    timer.start();
    if (!CTrackPlanFile::Load(gpl, plan))
        return 1;
    const double load = Ms(timer);
    if (what == u"load") {
        const double loadCpu = CpuMs() - cpu;
        const auto [rss, peak] = Memory();
        Out() << load << ' ' << rss << ' ' << peak << ' ' << loadCpu << Qt::endl;
        return 0;
    }
    cpu = CpuMs();
    timer.start();
    const bool saved = CTrackPlanFile::Save(plan, out); // .gpl or .xml by the name
    const double save = Ms(timer);
    Out() << save << ' ' << CpuMs() - cpu << Qt::endl;
    return saved ? 0 : 1;
}

// The program itself, offscreen, with the plan opened from its command
// line: its resident memory once it has been idle for a second.
std::pair<double, double> ProgramMemory(const QString &gpl, const QTemporaryDir &dir)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(u"quendrix"_s);
    const QString config = dir.filePath(u"config"_s);
    QDir().mkpath(config + u"/Quendrix"_s);
    QFile settings(config + u"/Quendrix/Quendrix.conf"_s);
    if (!settings.open(QIODevice::WriteOnly))
        return {-1, -1};
    // A port nothing listens on: the connection is refused at once.
    settings.write("[Settings]\nServerName=127.0.0.1\nPortNumber=9\nServerInfoPort=true\n");
    settings.close();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_CONFIG_HOME"_s, config);
    process.setProcessEnvironment(env);
    process.start(program, {gpl});
    if (!process.waitForStarted())
        return {-1, -1};
    const QString pid = QString::number(process.processId());
    const auto cpuTicks = [&pid] {
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return -1ll;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.value(11).toLongLong() + fields.value(12).toLongLong(); // utime + stime
    };
    QElapsedTimer timer;
    timer.start();
    long long last = -1;
    qint64 idleSince = 0;
    std::pair<double, double> memory{-1, -1};
    while (timer.elapsed() < 120000 && process.state() == QProcess::Running) {
        QThread::msleep(100);
        const long long ticks = cpuTicks();
        if (ticks != last) {
            last = ticks;
            idleSince = timer.elapsed();
        } else if (timer.elapsed() - idleSince >= 1000) {
            memory = Memory(pid);
            break;
        }
    }
    process.kill();
    process.waitForFinished();
    return memory;
}

struct SideResult
{
    int side = 0;
    std::vector<double> read, decode, load, save, xml, write, loadRatio;
    std::vector<double> readCpu, loadCpu, saveCpu;
    std::pair<double, double> held{-1, -1}, program{-1, -1};
    qint64 gplBytes = 0, xmlBytes = 0;
};

SideResult RunSide(int side, int runs, const QTemporaryDir &dir)
{
    SideResult result;
    result.side = side;
    const QString gpl = dir.filePath(u"plan%1.gpl"_s.arg(side));
    const QString saved = dir.filePath(u"saved%1.gpl"_s.arg(side));
    const QString xml = dir.filePath(u"plan%1.xml"_s.arg(side));
    const QString copy = dir.filePath(u"copy%1.gpl"_s.arg(side));
    {
        CTrackPlan plan;
        Build(plan, side);
        if (!CTrackPlanFile::Save(plan, gpl))
            return result;
    }
    const QByteArray bytes = ReadAll(gpl);
    result.gplBytes = bytes.size();
    for (int run = 0; run < runs; ++run) {
        const QList<double> read = Step({u"read"_s, gpl});
        const QList<double> load = Step({u"load"_s, gpl});
        result.read.push_back(read.value(0));
        result.decode.push_back(read.value(1));
        result.load.push_back(load.value(0));
        result.loadRatio.push_back(load.value(0) / (read.value(0) + read.value(1)));
        result.held = {load.value(1), load.value(2)};
        result.readCpu.push_back(read.value(2));
        result.loadCpu.push_back(load.value(3));
        const QList<double> save = Step({u"save"_s, gpl, saved});
        result.save.push_back(save.value(0));
        result.saveCpu.push_back(save.value(1));
        result.xml.push_back(Step({u"save"_s, gpl, xml}).value(0));
        result.write.push_back(Step({u"write"_s, gpl, copy}).value(0));
    }
    if (ReadAll(saved) != bytes)
        Out() << "the saved file differs from the one read" << Qt::endl;
    result.xmlBytes = QFileInfo(xml).size();
    result.program = ProgramMemory(gpl, dir);
    return result;
}

void Goal(const QString &text, bool met)
{
    Out() << "- " << text << ": " << (met ? "met" : "NOT met") << Qt::endl;
}

int All(int runs, QList<int> sides)
{
    QTemporaryDir dir;
    std::map<int, SideResult> results;
    for (const int side : sides) {
        const SideResult r = RunSide(side, runs, dir);
        results[side] = r;
        Out() << "\n"
              << side << " x " << side << ": .gpl " << r.gplBytes << " bytes, .xml " << r.xmlBytes
              << " bytes; " << runs << " runs\n\n";
        Out() << "| step | min | median | max | |\n|---|---|---|---|---|\n";
        Out() << Row(u"plain read"_s, r.read) << "\n" << Row(u"flat decode"_s, r.decode) << "\n";
        Out() << Row(u"load"_s, r.load) << "\n" << Row(u"load / (read + decode)"_s, r.loadRatio, "x") << "\n";
        Out() << Row(u"save"_s, r.save) << "\n" << Row(u"write of the same bytes"_s, r.write) << "\n";
        Out() << Row(u"XML export"_s, r.xml) << "\n";
        Out() << Row(u"processor time: plain read + flat decode"_s, r.readCpu) << "\n";
        Out() << Row(u"processor time: load"_s, r.loadCpu) << "\n";
        Out() << Row(u"processor time: save"_s, r.saveCpu) << "\n";
        Out() << "\nresident with the plan loaded: " << r.held.first << " MB (peak " << r.held.second
              << " MB); the program with the plan open: " << r.program.first << " MB (peak "
              << r.program.second << " MB)" << Qt::endl;
    }
    Out() << "\nGoals (medians):" << Qt::endl;
    if (results.contains(2000)) {
        const SideResult &r = results[2000];
        Goal(u"2000 x 2000 load <= 400 ms (%1 ms)"_s.arg(StatsOf(r.load).median, 0, 'f', 1),
             StatsOf(r.load).median <= 400);
        Goal(u"2000 x 2000 save <= 300 ms (%1 ms)"_s.arg(StatsOf(r.save).median, 0, 'f', 1),
             StatsOf(r.save).median <= 300);
        Goal(u"2000 x 2000 in the program <= 120 MB resident (%1 MB)"_s.arg(r.program.first, 0, 'f', 1),
             r.program.first > 0 && r.program.first <= 120);
    }
    if (results.contains(1000)) {
        const SideResult &r = results[1000];
        Goal(u"1000 x 1000 load within 2x a plain read plus flat decode (%1x)"_s.arg(
                 StatsOf(r.loadRatio).median, 0, 'f', 2),
             StatsOf(r.loadRatio).median <= 2);
    }
    return 0;
}

// Counts the lines instead of sending them.
class CountingSink : public ISrcpSink
{
public:
    long long lines = 0;
    void SendLine(const QString &) override { ++lines; }
};

int Reports(int side)
{
    CTrackPlan plan;
    Build(plan, side);
    CountingSink sink;
    plan.SetSink(&sink);
    QRandomGenerator random(7);
    const auto time = [&](const char *what, const std::function<void(int)> &report) {
        constexpr int kReports = 2000;
        std::vector<double> perReport;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < kReports; ++i)
                report(int(random.bounded(1, 257)));
            perReport.push_back(double(timer.nsecsElapsed()) / 1e3 / kReports);
        }
        Out() << Row(QString::fromLatin1(what), perReport, "µs per report") << Qt::endl;
    };
    // What a report must reach: the accessories answering to one address
    // or advanced by one contact, on average.
    double answering = 0;
    double advanced = 0;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const CTrackElement *e = plan.ElementAt(c, r);
            if (e->IsAccessory()) {
                answering += e->GetKind() == Kind3WayTurnout ? 2 : 1;
                advanced += 1;
            }
        }
    }
    Out() << side << " x " << side << " plan, addresses and contacts 1..256: " << answering / 256
          << " accessories answer an address, " << advanced / 256 << " are advanced by a contact\n\n"
          << "| report | min | median | max | |\n|---|---|---|---|---|" << Qt::endl;
    time("accessory (INFO GA)", [&](int address) { plan.OnSwitchInfo(address, int(random.bounded(2)), 1); });
    time("feedback (INFO FB)", [&](int contact) { plan.OnFeedback(contact, random.bounded(2) == 1); });
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args[0] == u"make") {
        CTrackPlan plan;
        Build(plan, args[1].toInt());
        return CTrackPlanFile::Save(plan, args[2]) ? 0 : 1;
    }
    if (args.size() >= 3 && args[0] == u"step")
        return RunStep(args[1], args[2], args.value(3));
    if (!args.isEmpty() && args[0] == u"reports")
        return Reports(args.size() > 1 ? args[1].toInt() : 1000);
    int runs = 5;
    if (args.size() >= 2 && args[0] == u"-n") {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    QList<int> sides;
    for (const QString &arg : args) {
        if (!CTrackPlan::IsValidSize(arg.toInt(), arg.toInt())) {
            QTextStream(stderr)
                << "usage: bench_plan_io [-n RUNS] [SIDE ...] | reports [SIDE] | make SIDE FILE"
                   " | step read|load|save|write FILE [OUT]\n";
            return 2;
        }
        sides.append(arg.toInt());
    }
    return All(runs, sides.isEmpty() ? QList<int>{1000, 2000} : sides);
}
