// Phones driving through the program at a rate far above what people do:
// 10 phone connections hold 10 locomotives each (100 open locomotive
// documents) and, from a thread of their own, send 1,000 speed changes a
// second between them for a number of seconds, each locomotive running up
// and down its 126 steps. A loopback SRCP server on its own thread reads
// the command port and answers every locomotive command on the info port,
// as a command station would.
//
// Prints:
// - the speed changes sent and the locomotive commands that reached the
//   SRCP server (a phone's changes for one locomotive go out at most once
//   per CThrottleServer::kSpeedInterval, so a bunch that arrives at once is
//   thinned out), whether each locomotive's commands arrived in the order
//   sent (none older after a newer one) and whether its last speed arrived;
// - the longest stall of the GUI thread's event loop (the longest gap
//   between two ticks of a 1 ms timer, and the GUI thread's own work in
//   it; the rest is time the shared machine gave to others);
// - how long after the last change was sent the last command arrived.
//
// bench_phones [--seconds S] [--rate PER_SECOND]   defaults: 10 s, 1000/s.

#include "bench/BenchSupport.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CReplyDispatcher.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "srcp/CSrcpConnection.h"
#include "tests/support/RecordingContext.h"
#include "throttleserver/CDocumentLayout.h"
#include "throttleserver/CThrottleServer.h"

#include <QApplication>
#include <QStandardPaths>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

using namespace bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int kPhones = 10;
constexpr int kLocosPerPhone = 10;
constexpr int kLocos = kPhones * kLocosPerPhone;
constexpr double kGoalStallMs = 30;

// The speed the i-th change of a locomotive asks for: 1..126 and back.
int SpeedOf(qint64 i)
{
    const int period = 2 * 125;
    const int at = int(i % period);
    return at < 125 ? at + 1 : 126 - (at - 125);
}

// Where speed comes next in the sequence at or after index from; -1 when
// not within the half period in which every speed is unique.
qint64 FindAhead(int speed, qint64 from)
{
    for (qint64 i = from; i < from + 125; ++i) {
        if (SpeedOf(i) == speed)
            return i;
    }
    return -1;
}

// The SRCP side: checks that every locomotive's speeds arrive in the order
// sent (skipping thinned-out ones) and reports each command back.
class Station : public ServerThread
{
public:
    using ServerThread::ServerThread;
    std::atomic<qint64> received{0};
    std::atomic<qint64> outOfOrder{0};
    std::atomic<qint64> lastArrivalNs{0};
    std::atomic<bool> stop{false};
    QElapsedTimer *clock = nullptr;
    std::map<int, int> lastSpeed; // per address; read once the thread is done

protected:
    void Serve(Peers &peers) override
    {
        QTcpSocket &command = *peers[0];
        QTcpSocket &info = *peers[2];
        std::map<int, qint64> next; // per address: index of the change expected
        QByteArray pending;
        while (!stop) {
            if (!command.waitForReadyRead(50))
                continue;
            pending += command.readAll();
            QByteArray answers;
            for (qsizetype lf = pending.indexOf('\n'); lf >= 0; lf = pending.indexOf('\n')) {
                const QList<QByteArray> words = pending.left(lf).split(' ');
                pending.remove(0, lf + 1);
                if (words.size() < 8 || words[0] != "SET" || words[1] != "GL")
                    continue;
                const int address = words[3].toInt();
                const int speed = words[5].toInt();
                qint64 &expected = next[address];
                const qint64 at = FindAhead(speed, expected);
                if (at < 0)
                    ++outOfOrder;
                else
                    expected = at + 1;
                lastSpeed[address] = speed;
                ++received;
                lastArrivalNs = clock->nsecsElapsed();
                QList<QByteArray> report = words;
                report[0] = "INFO";
                report.removeAt(1);
                report.insert(1, "GL");
                answers += report.join(' ') + '\n';
            }
            info.write(answers);
            info.waitForBytesWritten(0);
        }
    }
};

// The phones, on a thread of their own so their pace does not depend on
// the program's.
class Phones : public QThread
{
public:
    quint16 port = 0;
    int rate = 1000;
    int seconds = 10;
    std::atomic<qint64> sent{0};
    std::atomic<qint64> lastSentNs{0};
    std::atomic<bool> ready{false};
    QElapsedTimer *clock = nullptr;
    QSemaphore go;
    std::vector<qint64> changes = std::vector<qint64>(kLocos, 0); // read once the thread is done

protected:
    void run() override
    {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int p = 0; p < kPhones; ++p) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, port);
            if (!socket->waitForConnected(5000))
                return;
            QByteArray acquire = "NBench\n";
            for (int k = 0; k < kLocosPerPhone; ++k) {
                const QByteArray key = "S" + QByteArray::number(p * kLocosPerPhone + k + 1);
                acquire += "M0+" + key + "<;>" + key + "\n";
            }
            socket->write(acquire);
            socket->waitForBytesWritten(5000);
            sockets.push_back(std::move(socket));
        }
        // Each phone hears its last locomotive's speed step mode when all are held.
        for (int p = 0; p < kPhones; ++p) {
            const QByteArray last = "M0AS" + QByteArray::number((p + 1) * kLocosPerPhone) + "<;>s";
            QByteArray seen;
            while (!seen.contains(last) && sockets[size_t(p)]->waitForReadyRead(5000))
                seen += sockets[size_t(p)]->readAll();
        }
        ready = true;
        go.acquire();
        const qint64 total = qint64(rate) * seconds;
        const qint64 stepNs = 1'000'000'000LL / rate;
        const qint64 start = clock->nsecsElapsed();
        for (qint64 i = 0; i < total; ++i) {
            while (clock->nsecsElapsed() - start < i * stepNs)
                QThread::usleep(200);
            const int loco = int(i % kLocos);
            const int phone = loco / kLocosPerPhone;
            const QByteArray line = "M0AS" + QByteArray::number(loco + 1) + "<;>V" +
                                    QByteArray::number(SpeedOf(changes[size_t(loco)]++)) + "\n";
            QTcpSocket &socket = *sockets[size_t(phone)];
            socket.write(line);
            socket.flush();
            ++sent;
            lastSentNs = clock->nsecsElapsed();
            if (i % 64 == 0) {
                for (auto &s : sockets)
                    s->readAll();
            }
        }
        for (auto &s : sockets)
            s->waitForBytesWritten(5000);
        for (auto &s : sockets)
            s->disconnectFromHost();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    Environment environment;
    QApplication application(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    int seconds = 10;
    int rate = 1000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--rate") == 0)
            rate = std::max(1, std::atoi(argv[i + 1]));
    }

    QElapsedTimer clock;
    clock.start();
    const quint16 base = FreeBasePort();
    Station station(base);
    station.clock = &clock;
    if (!station.Listen())
        return 1;
    CSrcpConnection connection;
    int offset = 0;
    for (auto port :
         {CSrcpConnection::Port::Command, CSrcpConnection::Port::Feedback, CSrcpConnection::Port::Info}) {
        if (connection.OpenPort(port, u"127.0.0.1"_s, quint16(base + offset++)) != 0)
            return 1;
    }
    station.go.release();

    RecordingContext context;
    context.sink = &connection;
    CDocManager documents;
    documents.SetContext(&context);
    CReplyDispatcher dispatcher(connection, documents);
    CDocTemplate *locos = documents.AddDocTemplate(MakeLocoDocTemplate());
    for (int a = 1; a <= kLocos; ++a) {
        auto *doc = static_cast<CLocoDoc *>(locos->AddDocument(locos->CreateDocument()));
        CLocoData data;
        data.m_strName = u"Lok %1"_s.arg(a);
        data.m_strProtocol = u"N1"_s;
        data.m_nAddress = a;
        data.m_nDecoderSteps = 128;
        data.m_nShownSteps = 126; // phone speeds are the steps: every change is a command
        data.m_nFunctions = 3;
        doc->SetData(data);
    }
    CDocumentLayout layout(documents, context, dispatcher);
    CThrottleServer server(layout);
    CThrottleServer::Options options;
    options.address = QHostAddress::LocalHost;
    options.port = 0;
    if (!server.Start(options))
        return 1;

    Phones phones;
    phones.port = server.Port();
    phones.rate = rate;
    phones.seconds = seconds;
    phones.clock = &clock;
    phones.start();
    while (!phones.ready && !phones.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!phones.ready) {
        std::fprintf(stderr, "the phones could not take their locomotives\n");
        return 1;
    }
    const qint64 before = station.received;
    LoopTicker ticker;
    ticker.Start();
    phones.go.release();
    // Done when the phones are and the server has heard nothing for a while.
    const auto quiet = [&] { return clock.nsecsElapsed() - station.lastArrivalNs > 500'000'000LL; };
    while ((!phones.isFinished() || !quiet()) && ticker.ElapsedNs() < (seconds + 30) * 1'000'000'000LL)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ticker.Stop();
    phones.wait();
    station.stop = true;
    station.wait();

    const qint64 commands = station.received - before;
    int lastArrived = 0;
    for (int loco = 0; loco < kLocos; ++loco) {
        const qint64 count = phones.changes[size_t(loco)];
        lastArrived += count > 0 && station.lastSpeed[loco + 1] == SpeedOf(count - 1);
    }
    std::printf("speed changes sent:        %lld in %d s (%d/s) by %d phones for %d locomotives\n",
                qint64(phones.sent), seconds, rate, kPhones, kLocos);
    std::printf("commands at the server:    %lld (%lld thinned out), out of order: %lld\n", commands,
                qint64(phones.sent) - commands, qint64(station.outOfOrder));
    std::printf("last speed arrived:        %d of %d locomotives\n", lastArrived, kLocos);
    std::printf("longest event-loop stall:  %.1f ms (GUI thread's own work in it %.1f ms)\n",
                double(ticker.longestGapNs) / 1e6, double(ticker.longestCpuNs) / 1e6);
    std::printf("last command after last change: %.1f ms\n",
                double(station.lastArrivalNs - phones.lastSentNs) / 1e6);
    const bool met =
        lastArrived == kLocos && station.outOfOrder == 0 && double(ticker.longestCpuNs) / 1e6 <= kGoalStallMs;
    std::printf("goal (in order, every last speed, no stall over %.0f ms of own work): %s\n", kGoalStallMs,
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
