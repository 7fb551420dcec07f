#pragma once

// What the benchmarks that run the whole program share: resident memory,
// three free consecutive loopback ports with a server thread on them, and the
// program with one document type whose documents count the reports they get.

#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "main/CQuendrixApp.h"
#include "resources/MenuIds.h"
#include "srcp/SrcpMessages.h"
#include "tests/support/FileDialogAnswers.h"
#include "tests/support/ThreadCpuTime.h"
#include "tests/support/UserSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace bench {

inline long CurrentRssKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

inline long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class CountingDoc : public CDocument
{
public:
    using CDocument::CDocument;

    void OnSrcpReport(const SrcpReport &report) override
    {
        ++reports;
        checksum += report.packed + uint32_t(report.loco.address);
        if (reports == target && onDone)
            onDone();
    }

    qint64 reports = 0;
    qint64 target = 0;
    quint64 checksum = 0;
    std::function<void()> onDone;

protected:
    LoadResult LoadFromFile(const QString &, QString &) override { return LoadResult::CannotOpen; }
    bool SaveToFile(const QString &, QString &) override { return false; }
};

class BlankView : public QWidget, public CView
{
public:
    explicit BlankView(CDocument *document)
        : m_document(document)
    {}
    QWidget *Widget() override { return this; }
    CDocument *GetDocument() const override { return m_document; }

private:
    CDocument *m_document;
};

class BenchApp : public CQuendrixApp
{
protected:
    void RegisterTemplates() override
    {
        DocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
            IdrTrackPlan, [](CDocTemplate *t) { return std::make_unique<CountingDoc>(t); },
            [](CDocument *d) { return new BlankView(d); }));
    }
    bool RunOptionsSheet() override { return false; }
    bool RunFileDialog(CDlgFileDialog &dialog) override { return AnswerNewKind(dialog, 0); }
};

inline quint16 FreeBasePort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 base = probe.serverPort();
        probe.close();
        if (base == 0 || base > 65000)
            continue;
        std::array<QTcpServer, 3> servers;
        bool free = true;
        for (int i = 0; i < 3 && free; ++i)
            free = servers[i].listen(QHostAddress::LocalHost, quint16(base + i));
        if (free)
            return base;
    }
    return 0;
}

// The server's side of the command, feedback and info port, at three
// consecutive numbers from base, on a thread of its own: listens (then
// releases listening; ok says whether it could), accepts the program's three
// connections, waits for go, then Serve runs.
class ServerThread : public QThread
{
public:
    explicit ServerThread(quint16 base)
        : m_base(base)
    {}

    QSemaphore listening;
    QSemaphore go;
    bool ok = false;

    // Starts the thread and waits until it listens; when it could, stores its
    // ports as the program's server, else says so. True when it listens.
    bool Listen()
    {
        start();
        listening.acquire();
        if (!ok) {
            std::fprintf(stderr, "cannot listen on ports %u..%u\n", m_base, m_base + 2);
            return false;
        }
        const auto settings = OpenUserSettings();
        settings->setValue(QStringLiteral("Settings/ServerName"), QStringLiteral("127.0.0.1"));
        settings->setValue(QStringLiteral("Settings/PortNumber"), m_base);
        return true;
    }

protected:
    using Peers = std::array<std::unique_ptr<QTcpSocket>, 3>;
    virtual void Serve(Peers &peers) = 0;

    void run() override
    {
        std::array<QTcpServer, 3> servers;
        ok = true;
        for (int i = 0; i < 3; ++i)
            ok = ok && servers[i].listen(QHostAddress::LocalHost, quint16(m_base + i));
        listening.release();
        if (!ok)
            return;
        Peers peers;
        for (int i = 0; i < 3; ++i) {
            servers[i].waitForNewConnection(-1);
            peers[i].reset(servers[i].nextPendingConnection());
        }
        go.acquire();
        Serve(peers);
    }

private:
    quint16 m_base;
};

// A 1 ms timer on the GUI thread that keeps the longest gap between two of
// its ticks on the wall clock and, of that, the GUI thread's own CPU time:
// the rest is time the machine gave to other threads. The short period keeps
// the gap within a millisecond of the longest time the loop did not turn.
class LoopTicker
{
public:
    LoopTicker()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 cpu = ThreadCpuNs();
            longestGapNs = std::max(longestGapNs, now - m_lastTick);
            longestCpuNs = std::max(longestCpuNs, cpu - m_lastCpu);
            m_lastTick = now;
            m_lastCpu = cpu;
        });
    }

    void Start()
    {
        m_clock.start();
        m_lastTick = 0;
        m_lastCpu = ThreadCpuNs();
        m_timer.start(1);
    }
    void Stop() { m_timer.stop(); }
    // Since Start.
    qint64 ElapsedNs() const { return m_clock.nsecsElapsed(); }

    qint64 longestGapNs = 0;
    qint64 longestCpuNs = 0;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_lastCpu = 0;
};

// What a whole-program benchmark runs in: the offscreen platform unless
// another is asked for, and settings in a directory of its own, never the
// user's. Make it before the QApplication.
class Environment
{
public:
    Environment()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

private:
    QTemporaryDir m_config;
};

} // namespace bench
