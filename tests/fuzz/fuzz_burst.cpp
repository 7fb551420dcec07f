// A burst of server output through the program's whole reply path. The bytes
// arrive on the feedback port of a real loopback connection, as a server
// would send them; the socket splits them into lines, the connection queues
// and logs them, the main frame's dispatcher parses them and delivers the
// reports to the open windows: the example track plan (accessories, links,
// feedback blocks) in two windows and the example locomotive's throttle,
// which act on them and repaint. Whatever the windows send goes to the
// command port, whose server side reads and drops it.
//
// The first byte shapes the stream, so that long lines, floods and lines split
// across reads come from short inputs. Its top three bits give a count 2^k
// (1 to 128). With bit 4 clear the rest of the input is sent count times
// over; with bit 4 set only the text before its first line feed is, and the
// rest from that line feed on follows once (a long line, then more lines).
// The stream (at most 128 KiB) is written in pieces of at least 2^(low four
// bits) bytes, at most 16 pieces, each taken by the event loop before the
// next is written. Then the server closes the port; the harness lets the
// dispatcher and the windows finish and opens the port again for the next
// input.
//
// A message box anywhere on the way is a fault: nothing a server sends may
// stop the program for a person's answer.

#include "docview/CDocManager.h"
#include "main/CQuendrixApp.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/UserSettings.h"
#include "widgets/MessageBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype kMaxStream = 128 * 1024;
constexpr qsizetype kMaxPieces = 16;

[[noreturn]] void Fail(const char *what)
{
    std::fprintf(stderr, "fuzz_burst: %s\n", what);
    std::abort();
}

class Harness
{
public:
    Harness()
    {
        SetMessageBoxHandler([](const QString &text, QMessageBox::Icon, QMessageBox::StandardButtons) {
            std::fprintf(stderr, "message box: %s\n", qPrintable(text));
            std::abort();
            return QMessageBox::Ok;
        });
        if (!m_ports.Listen(true, true, true))
            Fail("no free loopback ports");
        {
            const auto settings = OpenUserSettings();
            settings->setValue(u"Settings/ServerName"_s, u"127.0.0.1"_s);
            settings->setValue(u"Settings/PortNumber"_s, m_ports.Base());
        }
        const QString examples = QStringLiteral(QUENDRIX_EXAMPLES_DIR) + u'/';
        m_app.InitInstance({examples + u"demo.gpl"_s, examples + u"demo.lok"_s});
        const std::vector<CDocument *> documents = m_app.DocManager().Documents();
        if (documents.size() != 2 || !m_app.Connection().CommandSocket().IsOpen())
            Fail("the example files or the ports did not open");
        m_app.DocManager().CreateFrame(documents.front());

        QTcpSocket *command = Accept(0);
        QObject::connect(command, &QTcpSocket::readyRead, command, [command] { command->readAll(); });
        // Each burst opens the feedback port anew.
        delete Accept(1);
    }

    void Burst(const QByteArray &stream, qsizetype piece)
    {
        CSrcpConnection &connection = m_app.Connection();
        if (connection.OpenPort(CSrcpConnection::Port::Feedback, u"127.0.0.1"_s,
                                quint32(m_ports.Base() + 1)) != 0)
            Fail("the feedback port did not open");
        const std::unique_ptr<QTcpSocket> peer(Accept(1));

        for (qsizetype at = 0; at < stream.size(); at += piece) {
            peer->write(stream.mid(at, piece));
            peer->flush();
            QCoreApplication::processEvents();
        }
        peer->disconnectFromHost();
        while (connection.FeedbackSocket().IsOpen())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The drain, the deliveries and the repaints each run queued after
        // what caused them.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private:
    // The server side of the next connection to port i (0 command, 1 feedback).
    QTcpSocket *Accept(int i)
    {
        QTcpServer &server = m_ports.servers[size_t(i)];
        if (!server.hasPendingConnections() && !server.waitForNewConnection(5000))
            Fail("a port was not accepted");
        return server.nextPendingConnection();
    }

    LoopbackPorts m_ports;
    CQuendrixApp m_app;
};

Harness &TheHarness()
{
    // Made once and never destroyed: tearing Qt down at exit gains nothing.
    static Harness *harness = [] {
        static QTemporaryDir config;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        static int argc = 1;
        static char name[] = "fuzz_burst";
        static char *argv[] = {name, nullptr};
        new QApplication(argc, argv);
        return new Harness;
    }();
    return *harness;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Harness &harness = TheHarness();
    if (size < 2)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const bool lineOnly = (data[0] & 0x10) != 0;
    const qsizetype lineFeed = lineOnly ? rest.indexOf('\n') : -1;
    const QByteArray repeated = lineFeed < 0 ? rest : rest.first(lineFeed);
    const QByteArray once = lineFeed < 0 ? QByteArray() : rest.sliced(lineFeed);
    const qsizetype count = std::min<qsizetype>(
        qsizetype(1) << (data[0] >> 5), (kMaxStream - once.size()) / std::max<qsizetype>(repeated.size(), 1));
    const QByteArray stream = repeated.repeated(std::max<qsizetype>(count, 1)) + once;
    const qsizetype piece =
        std::max<qsizetype>(qsizetype(1) << (data[0] & 0x0F), (stream.size() + kMaxPieces - 1) / kMaxPieces);
    harness.Burst(stream, piece);
    return 0;
}
