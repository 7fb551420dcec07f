// Floods the program's reply path: a loopback server on its own thread writes
// mixed INFO lines to the feedback and info ports; the application's
// connection queues and logs them, the main frame drains and dispatches them,
// and a counting view takes every report. Prints lines per second, resident
// memory along the way and at its peak, and the longest time the GUI thread
// was blocked (the lateness of a 10 ms timer).
//
// bench_reply_path [LINES]   (default 200000)

#include "app/CMainFrame.h"
#include "bench/BenchSupport.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace bench;

namespace {

QByteArray Line(int i)
{
    switch (i % 4) {
    case 0:
        return "INFO GA M " + QByteArray::number(i % 256 + 1) + ' ' + QByteArray::number(i % 2) + " 1\n";
    case 1:
        return "INFO FB S88 " + QByteArray::number(i % 2048 + 1) + ' ' + QByteArray::number(i % 3 == 0) +
               '\n';
    case 2:
        return i % 8 == 2 ? "INFO POWER ON\n" : "INFO POWER OFF\n";
    default:
        return "INFO GL M2 " + QByteArray::number(i % 100) + " 1 5 14 1 4 0 1 0 1\n";
    }
}

// The server: mixed lines to the feedback and info ports in turn.
class FloodServer : public ServerThread
{
public:
    FloodServer(quint16 base, int lines)
        : ServerThread(base)
        , m_lines(lines)
    {}

    QSemaphore stop;

protected:
    void Serve(Peers &peers) override
    {
        QByteArray chunk;
        int port = 1;
        for (int i = 0; i < m_lines; ++i) {
            chunk += Line(i);
            if (chunk.size() >= 16384 || i + 1 == m_lines) {
                peers[port]->write(chunk);
                while (peers[port]->bytesToWrite() > 0)
                    peers[port]->waitForBytesWritten(-1);
                chunk.clear();
                port = port == 1 ? 2 : 1;
            }
        }
        stop.acquire();
    }

private:
    int m_lines;
};

} // namespace

int main(int argc, char *argv[])
{
    const Environment environment;
    QApplication application(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 200000;

    const quint16 base = FreeBasePort();
    FloodServer server(base, lines);
    if (!server.Listen())
        return 1;

    int result = 0;
    {
        BenchApp app;
        if (!app.InitInstance({}) || !app.Connection().InfoSocket().IsOpen()) {
            std::fprintf(stderr, "not connected\n");
            server.go.release();
            server.stop.release();
            server.wait();
            return 1;
        }
        auto *view = static_cast<CountingDoc *>(app.DocManager().Documents().front());
        view->target = lines;

        LoopTicker ticker;
        QList<long> rssSamples;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] { rssSamples.append(CurrentRssKiB()); });
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &application, [&] {
            std::fprintf(stderr, "timed out after %lld of %d reports\n", view ? view->reports : 0, lines);
            result = 1;
            QApplication::quit();
        });
        // Quitting closes the main window and with it the view: keep its figures.
        qint64 delivered = 0;
        quint64 checksum = 0;
        qint64 doneNs = 0;
        view->onDone = [&] {
            doneNs = ticker.ElapsedNs();
            delivered = view->reports;
            checksum = view->checksum;
            QTimer::singleShot(0, qApp, &QApplication::quit);
        };

        const long rssBefore = CurrentRssKiB();
        ticker.Start();
        sampler.start(100);
        deadline.start(120000);
        server.go.release();
        QApplication::exec();
        const double seconds = double(doneNs ? doneNs : ticker.ElapsedNs()) / 1e9;
        ticker.Stop();
        const long rssAfter = CurrentRssKiB();

        std::printf("lines             %d\n", lines);
        std::printf("reports delivered %lld (checksum %llu)\n", delivered,
                    static_cast<unsigned long long>(checksum));
        std::printf("elapsed           %.3f s\n", seconds);
        std::printf("lines per second  %.0f\n", double(delivered) / seconds);
        std::printf(
            "longest stall     %.1f ms (10 ms timer, lateness %.1f ms; GUI thread's own work %.1f ms)\n",
            double(ticker.longestGapNs) / 1e6, std::max(0.0, double(ticker.longestGapNs) / 1e6 - 10.0),
            double(ticker.longestCpuNs) / 1e6);
        std::printf("resident memory   before %ld KiB, after %ld KiB, peak %ld KiB\n", rssBefore, rssAfter,
                    PeakRssKiB());
        std::printf("resident samples  ");
        for (qsizetype i = 0; i < rssSamples.size(); i += std::max<qsizetype>(1, rssSamples.size() / 8))
            std::printf("%ld ", rssSamples[i]);
        std::printf("KiB\n");
        server.stop.release();
        app.ExitInstance();
    }
    server.wait();
    return result;
}
