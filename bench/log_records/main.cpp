// Floods the log window with received lines, as a busy server would, and
// reports lines per second, the longest event-loop turn and the peak memory.
//   bench_log_records [lines] [lines per event-loop turn]

#include "bars/CLogBar.h"
#include "bars/CLogModel.h"
#include "settings/CAppSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Counts the paints of the list the user is looking at.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    // Returns false so that the viewport still handles each event itself and really paints.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The kernel's high-water mark of resident memory, which does not fall when memory is freed; -1
// when it cannot be read.
qint64 PeakResidentKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Dropping the six characters of the label turns "VmHWM:  51200 kB" into 51200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin on construction; a
    // platform set by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 200000;
    const int perTurn = argc > 2 ? std::atoi(argv[2]) : 500;

    QMainWindow frame;
    auto *bar = new CLogBar(CAppSettings(), &frame);
    frame.addDockWidget(Qt::BottomDockWidgetArea, bar);
    frame.resize(1000, 600);
    frame.show();
    bar->Tabs()->setCurrentIndex(CLogBar::Feedback);
    // Lets the pending show and layout events run before the counter is installed, so they stay
    // out of the count.
    app.processEvents();
    PaintCounter counter;
    // An item view paints on its viewport, so a filter on the list itself would miss these events.
    bar->List(CLogBar::Feedback)->viewport()->installEventFilter(&counter);

    const QStringList lines{u"INFO 1 FB 17 1"_s, u"INFO 1 GA 12 0 1"_s, u"INFO 1 GL 3 1 14 28 0 1 0 0 0"_s,
                            u"INFO 1 POWER ON"_s, u"INFO 1 FB 17 0"_s};
    int sent = 0;
    qint64 longestTurnNs = 0;
    qint64 addNs = 0;
    qint64 peakAfterTenth = 0;
    QElapsedTimer wall;
    QElapsedTimer turn;
    wall.start();
    turn.start();

    // Runs one batch and then schedules itself; the captured locals outlive it because main stays
    // in exec() until the quit.
    std::function<void()> flood = [&] {
        // Measured from batch start to batch start, so a turn includes the repaints between two
        // batches.
        longestTurnNs = std::max(longestTurnNs, turn.nsecsElapsed());
        turn.restart();
        QElapsedTimer adding;
        adding.start();
        for (int i = 0; i < perTurn && sent < total; ++i, ++sent)
            bar->AddRecord(lines[sent % lines.size()], CLogBar::Feedback, 0);
        addNs += adding.nsecsElapsed();
        // Taken once, at the end of the first batch to reach a tenth: with the defaults, after 40
        // batches of 500, at 20000 lines.
        if (peakAfterTenth == 0 && sent >= total / 10)
            peakAfterTenth = PeakResidentKiB();
        // A zero timer goes back through the event loop, giving repaints a chance between batches;
        // a plain loop would hold them all back.
        if (sent < total)
            QTimer::singleShot(0, &app, flood);
        else
            QTimer::singleShot(0, &app, [&app] { app.quit(); });
    };
    QTimer::singleShot(0, &app, flood);
    app.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;

    std::printf("lines                 %d (%d per event-loop turn)\n", total, perTurn);
    std::printf("rows kept             %d\n", bar->Model(CLogBar::Feedback)->rowCount());
    std::printf("lines per second      %.0f (with event loop and repaints)\n", total / seconds);
    // With 200000 lines and 2 s spent adding, this gives 100000 lines/s and 10 us per line.
    std::printf("AddRecord alone       %.0f lines/s (%.2f us per line)\n", total / (addNs / 1e9),
                addNs / 1e3 / total);
    std::printf("list repaints         %d\n", counter.paints);
    std::printf("longest turn          %.2f ms\n", longestTurnNs / 1e6);
    std::printf("peak RSS after 10%%    %lld KiB\n", static_cast<long long>(peakAfterTenth));
    std::printf("peak RSS at end       %lld KiB\n", static_cast<long long>(PeakResidentKiB()));
    return 0;
}
