// Floods the program's reply path with the windows a user has open: the
// track plan window and a throttle, the log window showing its feedback
// list. A loopback server on its own thread writes mixed INFO lines to the
// feedback and info ports, 16 KiB at a time, as fast as the program takes
// them, and keeps reading the command port.
//
// Per plan (the demo plan, and generated square plans of 100, 1000 and 2000
// cells a side, each with 1,000 accessories and 256 feedback blocks, since
// the accessory and contact numbers are bounded whatever the plan's size),
// per run:
// - lines handled per second, until every report reached every document;
// - the longest stall of the event loop: the longest gap between two ticks
//   of a 1 ms timer, and of that gap the GUI thread's own work (the rest
//   is time the shared machine gave to others);
// - the delay of a turnout command: a double click on a turnout is posted
//   to the plan window halfway through the flood; the delay runs until the
//   turnout's line is on the server's command port.
// Then the same flood through a bare line reader (counting line feeds) on
// the same kind of sockets: the limit of the machine. Then a long flood on
// the demo plan with the resident memory sampled every second.
// Then start-up: from starting a process until it has handled the first line
// a server sends, for the program opening the demo plan and locomotive and
// for a minimal Qt window with three sockets, empty and showing one line of
// text (every process is this program, so all load the same libraries); the
// goal is set against the one showing text.
// Prints min / median / max over the runs and whether the goals are met.
//
// bench_reply_path [--lines N] [--runs R] [--soak SECONDS] [--starts S]
//                  [--plans demo,100,1000,2000]
//   defaults: 1000000 lines, 5 runs, 60 s, 10 starts of each, every plan;
//   --soak 0 leaves the long flood out, --starts 0 the start-up, --plans ""
//   the floods. Runs on the offscreen platform.

#include "app/CMainFrame.h"
#include "bars/CLogBar.h"
#include "bench/BenchSupport.h"
#include "plandoc/CTrackDoc.h"
#include "tests/support/UserSettings.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackview/CTrackView.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabWidget>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

using namespace bench;
using namespace Qt::StringLiterals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kGoalLinesPerSecond = 400000;
constexpr double kGoalLargestVsDemo = 1.25;
constexpr double kGoalStallMs = 30;
constexpr double kGoalCommandMs = 50;
constexpr double kGoalMemoryGrowthMiB = 4;
constexpr double kGoalStartupVsMinimal = 1.5;

constexpr int kGeneratedAccessories = 1000;
constexpr int kGeneratedBlocks = 256;
constexpr int kTilesPerBlock = 8;
// The clicked turnout of a generated plan has a number of its own, so its
// line is told from lines that reports make other accessories send.
constexpr int kClickedNumber = 256;
constexpr int kLinesPerChunk = 700; // about 16 KiB

// Line i of the flood: accessory, feedback, power and locomotive reports in
// turn, numbered across the ranges a layout uses.
QByteArray Line(qint64 i, int locoAddress)
{
    const int n = int(i % 100000);
    switch (n % 4) {
    case 0:
        return "INFO GA M " + QByteArray::number(n / 4 % 255 + 1) + ' ' + QByteArray::number(n / 8 % 2) +
               " 1\n";
    case 1:
        return "INFO FB S88 " + QByteArray::number(n / 4 % 2048 + 1) + ' ' + QByteArray::number(n / 8 % 2) +
               '\n';
    case 2:
        return n % 8 == 2 ? "INFO POWER ON\n" : "INFO POWER OFF\n";
    default:
        return "INFO GL M2 " + QByteArray::number(n % 40 == 3 ? locoAddress : n % 100) + " 1 " +
               QByteArray::number(n / 4 % 15) + " 14 1 4 0 1 0 1\n";
    }
}

struct Flood
{
    std::vector<QByteArray> chunks; // kLinesPerChunk lines each, the last perhaps fewer
    qint64 lines = 0;
};

Flood MakeFlood(qint64 lines, int locoAddress)
{
    Flood flood;
    flood.lines = lines;
    QByteArray chunk;
    for (qint64 i = 0; i < lines; ++i) {
        chunk += Line(i, locoAddress);
        if ((i + 1) % kLinesPerChunk == 0 || i + 1 == lines) {
            flood.chunks.push_back(chunk);
            chunk.clear();
        }
    }
    return flood;
}

// A square plan, half of it track; the accessories and blocks spread over
// it, numbered as a layout's are. The turnout at (1, 1) is the one clicked.
bool MakePlan(int side, const QString &path)
{
    QRandomGenerator random(20261215u + quint32(side));
    CTrackPlan plan;
    plan.NewPlan(side, side);
    const std::array<int, 4> trackKinds{KindStraight, KindCurve, KindEnd, KindCrossing};
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            if (random.bounded(2) == 0)
                continue;
            auto element = CreateTrackElement(trackKinds[random.bounded(4)]);
            element->SetDirection(int(random.bounded(8)));
            plan.Place(column, row, std::move(element));
        }
    }
    const auto makeAccessory = [&](int kind, int number) {
        auto element = CreateTrackElement(kind);
        element->SetDirection(int(random.bounded(4)));
        for (int i = 0; i < element->FieldCount(); ++i) {
            const QByteArray name = element->FieldName(i);
            if (name == "NumberFB")
                element->SetFieldValue(i, random.bounded(10) == 0 ? int(random.bounded(1, 2049)) : -1);
            else if (name.startsWith("Number"))
                element->SetFieldValue(i, number > 0 ? number : int(random.bounded(1, kClickedNumber)));
            else if (name == "Manual" || name == "Switch" || name.startsWith("DecoderType") ||
                     name.startsWith("XChange"))
                element->SetFieldValue(i, 0);
            else if (name == "Default") // nothing sent when the plan opens
                element->SetFieldValue(i, kind == Kind3WayTurnout ? 3 : 2);
        }
        return element;
    };
    for (int i = 0; i < kGeneratedAccessories; ++i) {
        const quint32 roll = random.bounded(10);
        const int kind = roll < 6 ? KindTurnout : roll < 8 ? Kind3WayTurnout : KindSignal;
        const int column = int(random.bounded(side));
        const int row = int(random.bounded(side));
        if (column > 1 || row > 1)
            plan.Place(column, row, makeAccessory(kind, 0));
    }
    plan.Place(1, 1, makeAccessory(KindTurnout, kClickedNumber));
    for (int b = 1; b <= kGeneratedBlocks; ++b) {
        QList<CTrackElement *> tiles;
        while (tiles.size() < kTilesPerBlock) {
            if (CTrackElement *tile = plan.ElementAt(int(random.bounded(side)), int(random.bounded(side))))
                tiles.append(tile);
        }
        plan.FeedbackBlocks().Add(uint16_t(b * 8), u"Block %1"_s.arg(b), tiles);
    }
    plan.ClearSelection();
    QString error;
    if (!CTrackPlanFile::Save(plan, path, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

// What the server does in one run.
struct Job
{
    qint64 lines = 0; // the flood's lines; 0: flood for `seconds`
    int seconds = 0;
    QWidget *clickTarget = nullptr; // none: no click
    QPoint clickAt;
    QPointF clickGlobal;
    QByteArray marker; // the start of the clicked turnout's line
};

// The server: floods the feedback and info ports in turn, reads the command
// port all the while, and posts the click halfway.
class FloodServer : public ServerThread
{
public:
    FloodServer(quint16 base, const Flood &flood)
        : ServerThread(base)
        , m_flood(flood)
    {}

    void Start(const Job &job)
    {
        m_job = job;
        commandDelayNs = -1;
        m_start.release();
    }
    // Waits for the end of the run, the GUI thread's loop turning meanwhile.
    void WaitForRun()
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (m_done.tryAcquire())
                loop.quit();
        });
        poll.start(5);
        loop.exec();
    }
    void Quit()
    {
        m_quit = true;
        m_start.release();
    }

    std::atomic<qint64> commandDelayNs = -1;
    std::vector<long> rssSamples; // each second of a timed flood, read after WaitForRun

protected:
    void Serve(Peers &peers) override
    {
        for (;;) {
            m_start.acquire();
            if (m_quit)
                return;
            Run(peers);
            m_done.release();
        }
    }

private:
    void Run(Peers &peers)
    {
        QTcpSocket &command = *peers[0];
        std::optional<Clock::time_point> clickTime;
        // Only what the program sends after the click is kept: the flood's
        // reports make it send accessory commands of its own all the time,
        // and keeping those grew this process's memory, which the soak
        // counts as the program's.
        QByteArray commands;
        const auto readCommands = [&] {
            command.waitForReadyRead(0);
            const QByteArray received = command.readAll();
            if (clickTime && commandDelayNs < 0)
                commands += received;
        };
        readCommands();

        const Clock::time_point start = Clock::now();
        const auto lookForCommand = [&] {
            if (!clickTime || commandDelayNs >= 0)
                return;
            if (commands.contains(m_job.marker))
                commandDelayNs = std::chrono::nanoseconds(Clock::now() - *clickTime).count();
        };
        rssSamples.clear();
        auto nextSample = start;
        qint64 written = 0;
        int port = 1;
        for (size_t chunk = 0;; ++chunk) {
            if (m_job.lines > 0 ? written >= m_job.lines
                                : Clock::now() - start >= std::chrono::seconds(m_job.seconds))
                break;
            const QByteArray &bytes = m_flood.chunks[chunk % m_flood.chunks.size()];
            QTcpSocket &peer = *peers[port];
            peer.write(bytes);
            while (peer.bytesToWrite() > 0) {
                peer.waitForBytesWritten(1);
                readCommands();
                lookForCommand();
            }
            written += std::count(bytes.begin(), bytes.end(), '\n');
            port = port == 1 ? 2 : 1;
            if (m_job.clickTarget && !clickTime && m_job.lines > 0 && written >= m_job.lines / 2) {
                readCommands();
                PostClick();
                clickTime = Clock::now();
            }
            if (m_job.seconds > 0 && Clock::now() >= nextSample) {
                rssSamples.push_back(CurrentRssKiB());
                nextSample += std::chrono::seconds(1);
            }
        }
        // The click's line may still be on its way.
        while (clickTime && commandDelayNs < 0 && Clock::now() - *clickTime < std::chrono::seconds(30)) {
            command.waitForReadyRead(1);
            readCommands();
            lookForCommand();
        }
    }

    // A double click, as the plan window operates a turnout by default.
    void PostClick()
    {
        using T = QEvent::Type;
        for (const T type :
             {T::MouseButtonPress, T::MouseButtonRelease, T::MouseButtonDblClick, T::MouseButtonRelease}) {
            const Qt::MouseButtons buttons = type == T::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QCoreApplication::postEvent(m_job.clickTarget,
                                        new QMouseEvent(type, m_job.clickAt, m_job.clickGlobal,
                                                        Qt::LeftButton, buttons, Qt::NoModifier));
        }
    }

    const Flood &m_flood;
    Job m_job;
    QSemaphore m_start;
    QSemaphore m_done;
    std::atomic<bool> m_quit = false;
};

// The program with its real document types, and a document without a window
// that counts the reports: registered last, it gets each report after the
// plan and the throttle.
class ReplyPathApp : public CQuendrixApp
{
public:
    CountingDoc *counter = nullptr;
    // Set up the counter as soon as it exists, before anything is received.
    std::function<void(CountingDoc &)> onCounter;

protected:
    void RegisterTemplates() override
    {
        CQuendrixApp::RegisterTemplates();
        // A resource number whose file type the real plan template, first
        // with it, keeps answering for.
        m_counting = DocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
            IdrTrackPlan, [](CDocTemplate *t) { return std::make_unique<CountingDoc>(t); },
            [](CDocument *d) { return new BlankView(d); }));
        counter = static_cast<CountingDoc *>(m_counting->AddDocument(m_counting->CreateDocument()));
        if (onCounter)
            onCounter(*counter);
    }
    bool RunOptionsSheet() override { return false; }
    bool RunFileDialog(CDlgFileDialog &dialog) override { return AnswerNewKind(dialog, -1); }

private:
    CDocTemplate *m_counting = nullptr;
};

struct RunFigures
{
    double linesPerSecond = 0;
    double linesPerCpuSecond = 0; // per second of the GUI thread's own time
    double stallMs = 0;           // longest gap between two ticks of the 1 ms timer
    double ownWorkMs = 0;         // the GUI thread's own work in the longest gap
    double commandMs = -1;
    bool complete = false;
};

struct Spread
{
    double min = 0, median = 0, max = 0;
};

Spread SpreadOf(std::vector<double> values)
{
    if (values.empty())
        return {-1, -1, -1};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// Lines handled and the loop's gaps while the server floods; stops when the
// counter took every line or after the limit.
template <typename Counter> RunFigures Measure(Counter &counter, FloodServer &server, const Job &job)
{
    RunFigures figures;
    LoopTicker ticker;
    QEventLoop loop;
    qint64 doneNs = 0;
    qint64 doneCpuNs = 0;
    counter.reports = 0;
    counter.target = job.lines;
    counter.onDone = [&] {
        doneNs = ticker.ElapsedNs();
        doneCpuNs = ThreadCpuNs();
        loop.quit();
    };
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(600000);
    const qint64 startCpuNs = ThreadCpuNs();
    ticker.Start();
    server.Start(job);
    if (job.lines > 0)
        loop.exec();
    ticker.Stop();
    counter.onDone = nullptr;
    server.WaitForRun();
    figures.complete = doneNs > 0;
    figures.linesPerSecond = double(counter.reports) / (double(doneNs ? doneNs : ticker.ElapsedNs()) / 1e9);
    figures.linesPerCpuSecond =
        double(counter.reports) / (double((doneCpuNs ? doneCpuNs : ThreadCpuNs()) - startCpuNs) / 1e9);
    figures.stallMs = double(ticker.longestGapNs) / 1e6;
    figures.ownWorkMs = double(ticker.longestCpuNs) / 1e6;
    if (server.commandDelayNs >= 0)
        figures.commandMs = double(server.commandDelayNs) / 1e6;
    return figures;
}

// The limit: the same sockets read by a loop that only counts line feeds.
class BareReader : public QObject
{
public:
    qint64 reports = 0;
    qint64 target = 0;
    std::function<void()> onDone;

    bool Connect(quint16 base)
    {
        for (int i = 0; i < 3; ++i) {
            m_sockets[i].connectToHost(QHostAddress::LocalHost, quint16(base + i));
            if (!m_sockets[i].waitForConnected(5000))
                return false;
            m_sockets[i].setReadBufferSize(64 * 1024);
            connect(&m_sockets[i], &QTcpSocket::readyRead, this, [this, i] { Read(m_sockets[i]); });
        }
        return true;
    }

private:
    void Read(QTcpSocket &socket)
    {
        char buffer[4096];
        while (socket.bytesAvailable() > 0) {
            const qint64 n = socket.read(buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (const char *p = buffer;
                 (p = static_cast<const char *>(std::memchr(p, '\n', size_t(buffer + n - p)))); ++p) {
                if (++reports == target && onDone)
                    onDone();
            }
        }
    }

    std::array<QTcpSocket, 3> m_sockets;
};

struct PlanCase
{
    QString name;
    QString path;
};

struct PlanResult
{
    QString name;
    std::vector<RunFigures> runs;
};

void PrintSpread(const char *label, const Spread &spread, const char *unit, int decimals)
{
    std::printf("    %-34s %12.*f %12.*f %12.*f %s\n", label, decimals, spread.min, decimals, spread.median,
                decimals, spread.max, unit);
}

void PrintResult(const PlanResult &result)
{
    std::vector<double> rates, cpuRates, stalls, own, commands;
    int incomplete = 0;
    for (const RunFigures &run : result.runs) {
        rates.push_back(run.linesPerSecond);
        cpuRates.push_back(run.linesPerCpuSecond);
        stalls.push_back(run.stallMs);
        own.push_back(run.ownWorkMs);
        if (run.commandMs >= 0)
            commands.push_back(run.commandMs);
        incomplete += run.complete ? 0 : 1;
    }
    std::printf("  %s, %zu runs%s\n", qPrintable(result.name), result.runs.size(),
                incomplete ? " (some did NOT finish)" : "");
    std::printf("    %-34s %12s %12s %12s\n", "", "min", "median", "max");
    PrintSpread("lines per second", SpreadOf(rates), "", 0);
    PrintSpread("  per second of the GUI thread's time", SpreadOf(cpuRates), "", 0);
    PrintSpread("longest stall", SpreadOf(stalls), "ms", 1);
    PrintSpread("  of it the GUI thread's own work", SpreadOf(own), "ms", 1);
    if (!commands.empty())
        PrintSpread("turnout command on the wire after", SpreadOf(commands), "ms", 1);
    std::fflush(stdout);
}

// Where the plan window shows the turnout to click, and the start of its
// line (a linked partner sends its own line too); none when no turnout of
// the plan can be told apart by its number.
std::optional<std::pair<QPoint, QByteArray>> ClickTarget(CTrackView &view)
{
    const CTrackPlan &plan = view.Plan();
    std::map<int, int> uses;
    for (const CTrackElement *element : plan.Accessories()) {
        for (int d = 0; d < 2; ++d) {
            if (const int number = element->DecoderNumber(d); number != -1)
                ++uses[number];
        }
    }
    const QRect shown(QPoint(0, 0), view.viewport()->size());
    for (int row = 0; row < plan.Rows(); ++row) {
        for (int column = 0; column < plan.Columns(); ++column) {
            const auto *turnout = dynamic_cast<const CTrackTurnout *>(plan.ElementAt(column, row));
            const QPoint centre(column * 32 + 16, row * 32 + 16);
            if (!turnout || turnout->Manual || uses[turnout->Number] != 1 || !shown.contains(centre))
                continue;
            return std::pair{centre, "SET GA " +
                                         QByteArray(1, Srcp::AccessoryProtocol(turnout->DecoderType)) + ' ' +
                                         QByteArray::number(turnout->Number) + ' '};
        }
    }
    return std::nullopt;
}

std::optional<PlanResult> RunPlan(const PlanCase &plan, const QString &loco, const Flood &flood, int runs,
                                  int soakSeconds, std::vector<long> *soakSamples)
{
    const quint16 base = FreeBasePort();
    FloodServer server(base, flood);
    if (!server.Listen())
        return std::nullopt;
    PlanResult result{plan.name, {}};
    {
        ReplyPathApp app;
        const bool started = app.InitInstance({plan.path, loco});
        CTrackView *view = nullptr;
        for (CView *candidate : app.DocManager().AllViews()) {
            if (auto *track = dynamic_cast<CTrackView *>(candidate))
                view = track;
        }
        if (!started || !app.Connection().InfoSocket().IsOpen() || !view) {
            std::fprintf(stderr, "%s: not connected or not opened\n", qPrintable(plan.name));
            server.Quit();
            server.go.release();
            server.wait();
            return std::nullopt;
        }
        app.LogBar()->Tabs()->setCurrentIndex(CLogBar::Feedback);
        view->Plan().ClearSelection();
        QCoreApplication::processEvents();

        Job job;
        job.lines = flood.lines;
        if (const auto target = ClickTarget(*view)) {
            job.clickTarget = view->viewport();
            job.clickAt = target->first;
            job.clickGlobal = view->viewport()->mapToGlobal(QPointF(target->first));
            job.marker = target->second;
        } else {
            std::printf("  %s: no turnout to click\n", qPrintable(plan.name));
        }
        server.go.release();
        for (int run = 0; run < runs; ++run) {
            result.runs.push_back(Measure(*app.counter, server, job));
            view->Document()->SetModifiedFlag(false);
        }
        if (soakSeconds > 0 && soakSamples) {
            Job soak;
            soak.seconds = soakSeconds;
            Measure(*app.counter, server, soak);
            *soakSamples = server.rssSamples;
        }
        view->Document()->SetModifiedFlag(false);
        server.Quit();
        app.ExitInstance();
    }
    server.wait();
    return result;
}

std::optional<PlanResult> RunBare(const Flood &flood, int runs)
{
    const quint16 base = FreeBasePort();
    FloodServer server(base, flood);
    if (!server.Listen())
        return std::nullopt;
    BareReader reader;
    if (!reader.Connect(base)) {
        server.Quit();
        server.go.release();
        server.wait();
        return std::nullopt;
    }
    server.go.release();
    PlanResult result{u"bare line reader (the limit)"_s, {}};
    Job job;
    job.lines = flood.lines;
    for (int run = 0; run < runs; ++run)
        result.runs.push_back(Measure(reader, server, job));
    server.Quit();
    server.wait();
    return result;
}

double Median(const PlanResult &result, double RunFigures::*field)
{
    std::vector<double> values;
    for (const RunFigures &run : result.runs)
        values.push_back(run.*field);
    return SpreadOf(values).median;
}

double Largest(const PlanResult &result, double RunFigures::*field)
{
    std::vector<double> values;
    for (const RunFigures &run : result.runs)
        values.push_back(run.*field);
    return SpreadOf(values).max;
}

// The machine's load averages over 1, 5 and 15 minutes: on a shared
// machine the wall clock figures include time given to other processes.
QByteArray LoadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.mid(0, 3).join(' ') + " on " + QByteArray::number(QThread::idealThreadCount()) + " cores";
}

// Start-up. Every port sends one report as soon as it is connected; a
// started process prints "handled" when it has handled the first of them
// and ends at once, leaving the settings as they were for the next start.
constexpr char kFirstLine[] = "INFO FB S88 1 1\n";

[[noreturn]] void Handled()
{
    std::fputs("handled\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

// The program, the first report reaching the last of its documents.
int RunProgramChild(const QStringList &documents)
{
    ReplyPathApp app;
    app.onCounter = [](CountingDoc &counter) {
        counter.target = 1;
        counter.onDone = Handled;
    };
    if (!app.InitInstance(documents))
        return 1;
    return QApplication::exec();
}

// The least a Qt program talking to the server does: a main window and three
// sockets, the first complete line read. With `text` the window shows one
// line of text, so the process loads fonts as every window with words does.
int RunMinimalChild(quint16 base, bool text)
{
    QMainWindow window;
    if (text)
        window.setCentralWidget(new QLabel(u"Quendrix"_s));
    window.show();
    std::array<QTcpSocket, 3> sockets;
    for (int i = 0; i < 3; ++i) {
        QTcpSocket &socket = sockets[size_t(i)];
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&socket] {
            if (socket.canReadLine() && socket.readLine().startsWith("INFO"))
                Handled();
        });
        socket.connectToHost(QHostAddress::LocalHost, quint16(base + i));
    }
    return QApplication::exec();
}

// Accepts any number of connections on the three ports, greeting each.
class GreetingServer : public QThread
{
public:
    explicit GreetingServer(quint16 base)
        : m_base(base)
    {}
    bool Listen()
    {
        start();
        m_listening.acquire();
        return m_ok;
    }

protected:
    void run() override
    {
        std::array<QTcpServer, 3> servers;
        m_ok = true;
        for (int i = 0; i < 3; ++i) {
            QTcpServer &server = servers[size_t(i)];
            m_ok = m_ok && server.listen(QHostAddress::LocalHost, quint16(m_base + i));
            QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
                while (QTcpSocket *peer = server.nextPendingConnection()) {
                    peer->write(kFirstLine);
                    QObject::connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
                }
            });
        }
        m_listening.release();
        if (m_ok)
            exec();
    }

private:
    quint16 m_base;
    QSemaphore m_listening;
    bool m_ok = false;
};

// Milliseconds from starting the process until it said it handled the line.
std::optional<double> StartOnce(const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(QCoreApplication::applicationFilePath(), arguments);
    const bool handled = process.waitForReadyRead(30000) && process.readAllStandardOutput().startsWith("handled");
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    if (!handled)
        return std::nullopt;
    return ms;
}

struct StartupResult
{
    std::vector<double> program, minimal, minimalText;
};

// The two kinds of process in turn, so both see the same machine.
std::optional<StartupResult> RunStartup(const QStringList &documents, int starts)
{
    const quint16 base = FreeBasePort();
    GreetingServer server(base);
    if (!server.Listen()) {
        std::fprintf(stderr, "cannot listen on ports %u..%u\n", base, base + 2);
        server.wait();
        return std::nullopt;
    }
    {
        const auto settings = OpenUserSettings();
        settings->setValue(u"Settings/ServerName"_s, u"127.0.0.1"_s);
        settings->setValue(u"Settings/PortNumber"_s, base);
    }
    StartupResult result;
    bool ok = true;
    for (int start = 0; start < starts && ok; ++start) {
        const std::optional<double> program = StartOnce(QStringList{u"--child"_s, u"program"_s} + documents);
        const std::optional<double> minimal =
            StartOnce({u"--child"_s, u"minimal"_s, u"--base"_s, QString::number(base)});
        const std::optional<double> minimalText =
            StartOnce({u"--child"_s, u"minimal"_s, u"--base"_s, QString::number(base), u"text"_s});
        ok = program && minimal && minimalText;
        if (ok) {
            result.program.push_back(*program);
            result.minimal.push_back(*minimal);
            result.minimalText.push_back(*minimalText);
        }
    }
    server.quit();
    server.wait();
    if (!ok) {
        std::fprintf(stderr, "start-up: a process did not handle the first line\n");
        return std::nullopt;
    }
    std::printf("  start-up to the first server line handled, %d starts of each\n", starts);
    std::printf("    %-34s %12s %12s %12s\n", "", "min", "median", "max");
    PrintSpread("the program (demo plan, throttle)", SpreadOf(result.program), "ms", 1);
    PrintSpread("minimal Qt window, three sockets", SpreadOf(result.minimal), "ms", 1);
    PrintSpread("  the same showing a line of text", SpreadOf(result.minimalText), "ms", 1);
    std::fflush(stdout);
    return result;
}

const char *Verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char *argv[])
{
    // A started process runs in its parent's environment and settings.
    const bool child = argc > 2 && std::strcmp(argv[1], "--child") == 0;
    std::optional<Environment> environment;
    if (!child)
        environment.emplace();
    QApplication application(argc, argv);
    if (child) {
        const QStringList args = application.arguments();
        if (args[2] == u"minimal"_s && args.size() > 4)
            return RunMinimalChild(quint16(args[4].toUInt()), args.size() > 5 && args[5] == u"text"_s);
        return RunProgramChild(args.mid(3));
    }
    qint64 lines = 1000000;
    int runs = 5;
    int soakSeconds = 60;
    int starts = 10;
    QStringList planNames{u"demo"_s, u"100"_s, u"1000"_s, u"2000"_s};
    const QStringList args = application.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--lines"_s)
            lines = std::max<qint64>(kLinesPerChunk, args[i + 1].toLongLong());
        else if (args[i] == u"--runs"_s)
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--soak"_s)
            soakSeconds = std::max(0, args[i + 1].toInt());
        else if (args[i] == u"--starts"_s)
            starts = std::max(0, args[i + 1].toInt());
        else if (args[i] == u"--plans"_s)
            planNames = args[i + 1].split(u',', Qt::SkipEmptyParts);
    }

    // The documents are copies: operating a turnout modifies the plan.
    QTemporaryDir files;
    const QString examples = QStringLiteral(QUENDRIX_EXAMPLES_DIR);
    for (const QString &name : {u"demo.gpl"_s, u"demo.lok"_s, u"demo-loco.bmp"_s})
        QFile::copy(examples + u'/' + name, files.filePath(name));
    const QString loco = files.filePath(u"demo.lok"_s);
    {
        CAppSettings settings;
        settings.trackAutoSave = false;
        const auto stored = OpenUserSettings();
        settings.WriteTrackOptions(*stored);
    }
    const int locoAddress = 3; // the demo locomotive's, so the throttle follows some lines

    std::vector<PlanCase> plans;
    for (const QString &name : planNames) {
        if (name == u"demo"_s) {
            plans.push_back({u"demo plan"_s, files.filePath(u"demo.gpl"_s)});
            continue;
        }
        const int side = name.toInt();
        if (side < 2 || side > 2000)
            continue;
        const QString path = files.filePath(u"plan%1.gpl"_s.arg(side));
        if (!MakePlan(side, path))
            return 1;
        plans.push_back({u"%1 x %1 plan"_s.arg(side), path});
    }

    const Flood flood = plans.empty() ? Flood{} : MakeFlood(lines, locoAddress);
    std::printf("reply path: %lld lines a run, %d runs a plan, Release figures only count; machine load %s\n",
                static_cast<long long>(lines), runs, LoadAverage().constData());
    std::fflush(stdout);
    std::vector<PlanResult> results;
    std::vector<long> soak;
    for (const PlanCase &plan : plans) {
        const bool soakHere = &plan == &plans.front() && plan.name == u"demo plan"_s;
        std::optional<PlanResult> result =
            RunPlan(plan, loco, flood, runs, soakHere ? soakSeconds : 0, soakHere ? &soak : nullptr);
        if (!result)
            return 1;
        PrintResult(*result);
        results.push_back(*result);
    }
    if (!plans.empty()) {
        if (const std::optional<PlanResult> bare = RunBare(flood, runs))
            PrintResult(*bare);
    }
    std::optional<StartupResult> startup;
    if (starts > 0) {
        startup = RunStartup({files.filePath(u"demo.gpl"_s), loco}, starts);
        if (!startup)
            return 1;
    }

    std::printf("goals\n");
    bool met = true;
    double demoRate = 0, largestRate = 0;
    for (const PlanResult &result : results) {
        const double rate = Median(result, &RunFigures::linesPerSecond);
        if (result.name == u"demo plan"_s)
            demoRate = rate;
        if (result.name == u"2000 x 2000 plan"_s)
            largestRate = rate;
        const bool rateMet = rate >= kGoalLinesPerSecond;
        const double cpuRate = Median(result, &RunFigures::linesPerCpuSecond);
        const double stall = Largest(result, &RunFigures::stallMs);
        const double own = Largest(result, &RunFigures::ownWorkMs);
        const double command = Largest(result, &RunFigures::commandMs);
        std::printf("  %-18s >= %.0f lines/s (median %.0f; %.0f per second of the GUI thread's time): %s\n",
                    qPrintable(result.name), kGoalLinesPerSecond, rate, cpuRate, Verdict(rateMet));
        std::printf(
            "  %-18s no stall over %.0f ms (longest %.1f ms, the GUI thread's own work %.1f ms): %s%s\n", "",
            kGoalStallMs, stall, own, Verdict(stall <= kGoalStallMs),
            stall > kGoalStallMs && own <= kGoalStallMs ? " (the rest was time the machine gave to others)"
                                                        : "");
        std::printf("  %-18s turnout command on the wire within %.0f ms (longest %.1f ms): %s\n", "",
                    kGoalCommandMs, command, Verdict(command >= 0 && command <= kGoalCommandMs));
        met = met && rateMet && stall <= kGoalStallMs && command >= 0 && command <= kGoalCommandMs;
    }
    if (demoRate > 0 && largestRate > 0) {
        const double ratio = demoRate / largestRate;
        std::printf("  2000 x 2000 plan within %.2fx of the demo plan (%.2fx): %s\n", kGoalLargestVsDemo,
                    ratio, Verdict(ratio <= kGoalLargestVsDemo));
        met = met && ratio <= kGoalLargestVsDemo;
    }
    if (soak.size() >= 10) {
        // Past the first seconds, in which the log lists and caches fill.
        const long settled = soak[5];
        const long largest = *std::max_element(soak.begin() + 5, soak.end());
        const double growth = double(largest - settled) / 1024.0;
        std::printf("  memory flat during a %d s flood on the demo plan (resident %ld KiB after 5 s, largest "
                    "%ld KiB after, at the end %ld KiB; growth %.1f MiB, at most %.0f): %s\n",
                    soakSeconds, settled, largest, soak.back(), growth, kGoalMemoryGrowthMiB,
                    Verdict(growth <= kGoalMemoryGrowthMiB));
        met = met && growth <= kGoalMemoryGrowthMiB;
    }
    if (startup) {
        // The yardstick shows text, as the program does: both pay for the
        // fonts and the first paint of text.
        const double program = SpreadOf(startup->program).median;
        const double text = SpreadOf(startup->minimalText).median;
        const double ratio = program / text;
        std::printf(
            "  start-up to the first server line handled within %.1fx of a minimal Qt window with three "
            "sockets showing a line of text (median %.1f ms against %.1f ms, %.2fx): %s\n",
            kGoalStartupVsMinimal, program, text, ratio, Verdict(ratio <= kGoalStartupVsMinimal));
        met = met && ratio <= kGoalStartupVsMinimal;
        const double minimal = SpreadOf(startup->minimal).median;
        std::printf("  %-18s (against the empty minimal window, median %.1f ms: %.2fx)\n", "", minimal,
                    program / minimal);
    }
    std::printf("machine load at the end %s\n", LoadAverage().constData());
    std::printf("all goals %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
