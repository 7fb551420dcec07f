// Floods the whole program from a hostile server: a loopback server on its
// own thread writes, as fast as the program reads them, either lines of
// 25 MB each or bytes without any line feed, to the feedback and info ports.
// The program's own objects take them: the connection and its sockets, the
// dispatcher and the log window, with one document and its view open.
// Meanwhile another thread posts a simulated click to the main frame every
// 20 ms and samples resident memory every 100 ms.
//
// Prints, per flood, the bytes taken, the lines dropped, the click latencies,
// the longest gap of a 1 ms timer, the resident memory, whether the program
// still takes an ordinary line afterwards, and whether the goals are met:
// resident memory under 150 MB, every click answered within 100 ms.
//
// bench_flood [SECONDS] [lines|bytes|both]   (default 60 both)

#include "app/CMainFrame.h"
#include "bench/BenchSupport.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>

using namespace bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr long kMemoryGoalKiB = 150 * 1024;
constexpr qint64 kClickGoalMs = 100;
constexpr qsizetype kLineBytes = 25 * 1024 * 1024;
constexpr qsizetype kChunk = 1024 * 1024;

enum class Flood
{
    Lines,
    Bytes
};

const char *Name(Flood flood)
{
    return flood == Flood::Lines ? "lines of 25 MB" : "bytes without a line feed";
}

// The server: the flood to the feedback and info ports, then one ordinary
// line to each.
class FloodServer : public ServerThread
{
public:
    FloodServer(quint16 base, Flood flood)
        : ServerThread(base)
        , m_flood(flood)
    {}

    QSemaphore finish;
    std::atomic<bool> stop = false;
    std::atomic<qint64> bytes = 0;

protected:
    void Serve(Peers &peers) override
    {
        const QByteArray chunk(kChunk, 'x');
        int port = 1;
        qsizetype inLine = 0;
        while (!stop) {
            Write(*peers[port], chunk);
            inLine += chunk.size();
            if (m_flood == Flood::Lines && inLine >= kLineBytes) {
                Write(*peers[port], "\n");
                inLine = 0;
            }
            if (inLine == 0 || m_flood == Flood::Bytes)
                port = port == 1 ? 2 : 1;
        }
        // Ends the line in progress, then one ordinary line per port.
        for (int i : {1, 2})
            Write(*peers[i], "\nINFO POWER ON\n");
        finish.acquire();
    }

private:
    void Write(QTcpSocket &peer, const QByteArray &data)
    {
        peer.write(data);
        while (peer.bytesToWrite() > 0 && peer.state() == QAbstractSocket::ConnectedState)
            peer.waitForBytesWritten(100);
        bytes += data.size();
    }

    Flood m_flood;
};

class ClickEvent : public QEvent
{
public:
    static constexpr Type kType = Type(QEvent::User + 77);
    ClickEvent()
        : QEvent(kType)
        , posted(Clock::now())
    {}
    Clock::time_point posted;
};

// Answers the clicks on the GUI thread and keeps their latencies.
class ClickTarget : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != ClickEvent::kType)
            return false;
        const auto latency = Clock::now() - static_cast<ClickEvent *>(event)->posted;
        const qint64 us = std::chrono::duration_cast<std::chrono::microseconds>(latency).count();
        ++answered;
        total += us;
        longest = std::max(longest, us);
        return true;
    }

    qint64 answered = 0;
    qint64 total = 0;
    qint64 longest = 0;
};

// The user and the memory meter: a click every 20 ms, a sample every 100 ms.
class ClickThread : public QThread
{
public:
    explicit ClickThread(QObject *target)
        : m_target(target)
    {}

    std::atomic<bool> stop = false;
    std::atomic<qint64> posted = 0;
    std::atomic<long> maxRss = 0;

protected:
    void run() override
    {
        for (int tick = 0; !stop; ++tick) {
            QCoreApplication::postEvent(m_target, new ClickEvent);
            ++posted;
            if (tick % 5 == 0)
                maxRss = std::max(maxRss.load(), CurrentRssKiB());
            msleep(20);
        }
    }

private:
    QObject *m_target;
};

struct Result
{
    bool memoryMet = false;
    bool clicksMet = false;
    bool alive = false;
};

Result RunFlood(Flood flood, int seconds)
{
    Result result;
    const quint16 base = FreeBasePort();
    FloodServer server(base, flood);
    if (!server.Listen())
        return result;

    BenchApp app;
    if (!app.InitInstance({}) || !app.Connection().InfoSocket().IsOpen()) {
        std::fprintf(stderr, "not connected\n");
        server.stop = true;
        server.go.release();
        server.finish.release();
        server.wait();
        return result;
    }
    auto *document = static_cast<CountingDoc *>(app.DocManager().Documents().front());
    qint64 dropped = 0;
    QObject::connect(&app.Connection(), &CSrcpConnection::LineDropped, &app, [&] { ++dropped; });

    ClickTarget clicks;
    app.MainFrame()->installEventFilter(&clicks);
    ClickThread user(app.MainFrame());

    LoopTicker ticker;

    const long rssBefore = CurrentRssKiB();
    ticker.Start();
    user.start();
    server.go.release();
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] { server.stop = true; });
    // Done when both ports have delivered their ordinary line after the
    // flood, or 30 s after that should have happened. Quitting closes the
    // main window and its views: the figures are taken before.
    double elapsed = 0;
    long rssAfter = 0;
    const auto finish = [&] {
        if (user.stop)
            return;
        elapsed = double(ticker.ElapsedNs()) / 1e9;
        ticker.Stop();
        user.stop = true;
        user.wait();
        QCoreApplication::sendPostedEvents(app.MainFrame(), ClickEvent::kType);
        rssAfter = CurrentRssKiB();
        result.alive = document->reports >= 2;
        QApplication::quit();
    };
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &app, [&] {
        if (server.stop && document->reports >= 2)
            finish();
    });
    done.start(50);
    QTimer::singleShot((seconds + 30) * 1000, &app, finish);
    QApplication::exec();

    const long rssMax = std::max({user.maxRss.load(), rssBefore, rssAfter});
    result.memoryMet = rssMax < kMemoryGoalKiB;
    result.clicksMet = clicks.answered == user.posted && clicks.longest < kClickGoalMs * 1000;

    std::printf("flood of %s, %d s (%.1f s with the ordinary lines after it)\n", Name(flood), seconds,
                elapsed);
    std::printf("  bytes taken        %.0f MB (%.0f MB/s)\n", double(server.bytes) / 1048576.0,
                double(server.bytes) / 1048576.0 / elapsed);
    std::printf("  lines dropped      %lld (one system row each)\n", dropped);
    std::printf("  clicks             posted %lld, answered %lld, latency mean %.2f ms, longest %.2f ms\n",
                qint64(user.posted), clicks.answered,
                clicks.answered ? double(clicks.total) / double(clicks.answered) / 1000.0 : 0.0,
                double(clicks.longest) / 1000.0);
    std::printf("  1 ms timer         longest gap %.1f ms, of it the GUI thread's own work %.1f ms\n",
                double(ticker.longestGapNs) / 1e6, double(ticker.longestCpuNs) / 1e6);
    std::printf("  resident memory    before %ld KiB, largest sample %ld KiB, after %ld KiB\n", rssBefore,
                rssMax, rssAfter);
    std::printf("  after the flood    %s\n",
                result.alive ? "ordinary lines still reach the documents" : "ordinary lines did NOT arrive");
    std::printf("  goal memory < 150 MB: %s; goal every click < 100 ms: %s\n",
                result.memoryMet ? "met" : "NOT met", result.clicksMet ? "met" : "NOT met");
    std::fflush(stdout);

    server.finish.release();
    app.ExitInstance();
    server.wait();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    const Environment environment;
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray("both");

    bool met = true;
    for (Flood flood : {Flood::Lines, Flood::Bytes}) {
        if (mode != "both" && mode != (flood == Flood::Lines ? "lines" : "bytes"))
            continue;
        const Result result = RunFlood(flood, seconds);
        met = met && result.memoryMet && result.clicksMet && result.alive;
    }
    std::printf("all goals %s\n", met ? "met" : "NOT met");
    return met ? 0 : 1;
}
