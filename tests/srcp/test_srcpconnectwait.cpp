#include "SilentListener.h"
#include "srcp/CSrcpSocket.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cerrno>

using namespace Qt::StringLiterals;

// A connect waits for the operating system's answer, however late it comes
// within the connect limit. Kept apart from the other transport tests
// because one case, with a limit set longer than the default, must outlast
// the socket library's own connect timer (60 s), which no test can shorten.
class TestSrcpConnectWait : public QObject
{
    Q_OBJECT

private slots:
    void lateAnswerEndsTheWait_data()
    {
        QTest::addColumn<int>("afterMs");
        QTest::addColumn<bool>("accept"); // else the listener closes: the next retry is refused
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("limitMs"); // 0: the default
        QTest::newRow("accepted after a moment") << 300 << true << 0 << 0;
        QTest::newRow("refused after a moment") << 300 << false << ECONNREFUSED << 0;
        QTest::newRow("accepted after a minute, limit set longer") << 61000 << true << 0 << 90000;
    }
    void lateAnswerEndsTheWait()
    {
        QFETCH(int, afterMs);
        QFETCH(bool, accept);
        QFETCH(int, result);
        QFETCH(int, limitMs);
        SilentListener listener;
        QVERIFY(listener.Port() != 0);
        CSrcpSocket socket;
        if (limitMs > 0)
            socket.SetConnectTimeout(std::chrono::milliseconds(limitMs));
        QTimer::singleShot(afterMs, this, [&] { accept ? listener.Release() : listener.Close(); });
        QElapsedTimer clock;
        clock.start();
        const int answer = socket.OpenPort(u"127.0.0.1"_s, listener.Port(), nullptr);
        if (answer == 0 && clock.elapsed() < afterMs)
            QSKIP("this kernel accepted a connection beyond the full accept queue");
        QCOMPARE(answer, result);
        QVERIFY(clock.elapsed() >= afterMs);
        QCOMPARE(socket.IsOpen(), result == 0);
    }
};

QTEST_GUILESS_MAIN(TestSrcpConnectWait)
#include "test_srcpconnectwait.moc"
