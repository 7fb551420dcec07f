/*
 * Tests CSrcpSocket and CSrcpConnection over real loopback TCP, with client and server ends in the
 * same thread, so bytes move only while an event loop runs. A typical test opens a port on a
 * PeerServer, writes from one side and polls until signal counts or recorded bytes reach the
 * expected value. Incoming lines are checked both through the connection's signals and through its
 * queue, which Drain empties. Tests with rows take their inputs from the slot of the same name
 * ending in _data, which Qt Test runs first.
 */
#include "SilentListener.h"
#include "srcp/CSrcpConnection.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;
using Port = CSrcpConnection::Port;

namespace {

// A loopback server that records what its peers send.
class PeerServer : public QObject
{
public:
    // Both lambdas run from the event loop, so the peer count and the received bytes change only
    // while a test waits, never between two plain statements.
    PeerServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One pass takes every connection that is pending, so none is left behind if several
            // arrived before the slot ran.
            while (QTcpSocket *peer = m_server.nextPendingConnection()) {
                m_peers.append(peer);
                // The bytes of all peers go into one buffer, so received() can't tell apart what
                // came before and after a port was opened again.
                connect(peer, &QTcpSocket::readyRead, this, [this, peer] { m_received += peer->readAll(); });
            }
        });
        // Port 0 lets the system pick a free port, which port() then reports. LocalHost is the
        // IPv4 loopback address only.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return m_server.serverPort(); }
    qsizetype peerCount() const { return m_peers.size(); }
    QTcpSocket *lastPeer() const { return m_peers.isEmpty() ? nullptr : m_peers.last(); }
    const QByteArray &received() const { return m_received; }

    // Writes to the newest peer, so after a port is opened again the bytes go into the new stream.
    // A peer must have been taken already, since lastPeer() is used without a null check.
    void write(const QByteArray &bytes)
    {
        lastPeer()->write(bytes);
        // Hands the bytes to the system now, as far as it takes them. The rest goes out later from
        // the event loop.
        lastPeer()->flush();
    }

private:
    QTcpServer m_server;
    // In order of arrival. Peers stay listed after they disconnect, so tests can still ask for
    // their state. The sockets are children of m_server, which deletes them.
    QList<QTcpSocket *> m_peers;
    QByteArray m_received;
};

// Opens a port of the connection on server and waits until the server has
// taken the new peer.
bool OpenOn(CSrcpConnection &connection, Port port, PeerServer &server)
{
    // Counted before the open, because OpenPort runs an event loop while it connects and the
    // server may take the peer in there.
    const qsizetype peers = server.peerCount();
    return connection.OpenPort(port, u"127.0.0.1"_s, server.port()) == 0 &&
           QTest::qWaitFor([&] { return server.peerCount() == peers + 1; });
}

// Opens the socket on server, waits until the server has taken it and
// returns the socket's own TCP socket, which its writes go through; null
// when it could not be opened.
QTcpSocket *OpenWatched(CSrcpSocket &socket, PeerServer &server)
{
    // Waits for a count of exactly 1, so the server must not have had a peer before.
    if (socket.OpenPort(u"127.0.0.1"_s, server.port(), nullptr) != 0 ||
        !QTest::qWaitFor([&] { return server.peerCount() == 1; }))
        return nullptr;
    // Relies on the TCP socket being a child object of the CSrcpSocket. Tests need it to count its
    // bytesWritten signals.
    return socket.findChild<QTcpSocket *>();
}

// Takes lines out, oldest first, until DequeueLine returns false. The queue is empty afterwards,
// so a second call returns only what has arrived since.
QStringList Drain(CSrcpConnection &connection)
{
    QStringList lines;
    QString line;
    while (connection.DequeueLine(line))
        lines.append(line);
    return lines;
}

} // namespace

// Each test builds its own servers and connections as locals and shares nothing with the others.
// Servers are declared before the sockets that use them, so they outlive them.
class TestSrcpTransport : public QObject
{
    Q_OBJECT

private slots:
    // Each element of "writes" is sent as a separate chunk; "lines" is what must come out, in
    // order, whatever the chunk borders are.
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << QList<QByteArray>{"INFO POWER ON\n"} << QStringList{u"INFO POWER ON"_s};
        // The cut falls inside the number 12: "INFO GA M 1" has to wait for "2 1 1" and come out
        // as one line.
        QTest::newRow("split over two reads") << QList<QByteArray>{"INFO POWER OFF\nINFO GA M 1", "2 1 1\n"}
                                              << QStringList{u"INFO POWER OFF"_s, u"INFO GA M 12 1 1"_s};
        QTest::newRow("split in three")
            << QList<QByteArray>{"A\nIN", "FO FB S88", " 7 1\n"} << QStringList{u"A"_s, u"INFO FB S88 7 1"_s};
        QTest::newRow("several in one write")
            << QList<QByteArray>{"one\ntwo\nthree\n"} << QStringList{u"one"_s, u"two"_s, u"three"_s};
        QTest::newRow("CR kept") << QList<QByteArray>{"INFO POWER ON\r\n"}
                                 << QStringList{u"INFO POWER ON\r"_s};
        QTest::newRow("lone CR is no line end") << QList<QByteArray>{"a\rb\n"} << QStringList{u"a\rb"_s};
        // Four line feeds make four lines, three of them empty. Empty lines are delivered, not
        // skipped.
        QTest::newRow("empty lines") << QList<QByteArray>{"\n\nx\n\n"}
                                     << QStringList{QString(), QString(), u"x"_s, QString()};
        QTest::newRow("unfinished tail stays pending")
            << QList<QByteArray>{"done\nnot yet"} << QStringList{u"done"_s};
        // The explicit length of 5 is needed because the data starts with a zero byte, which would
        // end a C string. Bytes decode as Windows-1252: 0x80 becomes U+20AC, while 0x00, 0x01,
        // 0x7f and 0xff keep their values.
        QTest::newRow("binary garbage")
            << QList<QByteArray>{QByteArray("\0\x01\xff\x80\x7f", 5) + "\n"}
            << QStringList{QString::fromUtf16(u"\u0000\u0001\u00ff\u20ac\u007f", 5)};
    }
    void framing()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QStringList, lines);
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy queued(&connection, &CSrcpConnection::LineQueued);
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        QVERIFY(OpenOn(connection, Port::Feedback, server));

        QByteArray sent;
        for (const QByteArray &chunk : writes) {
            server.write(chunk);
            sent += chunk;
            // Waits for one line per line feed sent so far, so a finished line is read before the
            // next chunk goes out. A chunk without a line feed leaves the count as it was, so the
            // next chunk may follow at once.
            QTRY_COMPARE(received.count(), sent.count('\n'));
        }
        QCOMPARE(queued.count(), lines.size());
        QStringList logged;
        for (const auto &args : received)
            logged.append(args.at(0).toString());
        QCOMPARE(logged, lines);
        QCOMPARE(Drain(connection), lines);

        // On an empty queue DequeueLine must return false and also clear the caller's string, so
        // an old value can't pass for a line.
        QString line = u"stale"_s;
        QVERIFY(!connection.DequeueLine(line));
        QVERIFY(line.isEmpty());
    }

    // A line feed is added only to text that contains none. Text with one inside goes out as it
    // stands, even if it doesn't end in one.
    void sendLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("LF appended") << u"SET POWER ON"_s << QByteArray("SET POWER ON\n");
        QTest::newRow("no CR") << u"GET POWER"_s << QByteArray("GET POWER\n");
        QTest::newRow("LF inside kept, none added")
            << u"GET POWER\nGET FB PS 1"_s << QByteArray("GET POWER\nGET FB PS 1");
        // Encoded with one byte per character: the euro sign becomes 0x80 and the a umlaut 0xe4,
        // where UTF-8 would need five bytes for the two.
        QTest::newRow("Windows-1252") << u"SET GL \u20ac\u00e4 1"_s << QByteArray("SET GL \x80\xe4 1\n");
        QTest::newRow("empty") << QString() << QByteArray("\n");
    }
    void sendLine()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        PeerServer server;
        CSrcpSocket socket;
        // Connects by name, which may also resolve to an IPv6 address, while the server listens on
        // IPv4 only. The open must still reach it.
        QCOMPARE(socket.OpenPort(u"localhost"_s, server.port(), nullptr), 0);
        QTRY_COMPARE(server.peerCount(), 1);
        QVERIFY(socket.SendLine(text));
        QTRY_COMPARE(server.received(), wire);
    }

    // The lines of one turn of the event loop leave in one write of the
    // socket, byte for byte as they would one by one; each turn in a write
    // of its own.
    void linesOfOneTurnLeaveInOneWrite_data()
    {
        // The outer list holds the turns of the event loop, the inner one the lines sent within a
        // turn.
        QTest::addColumn<QList<QStringList>>("turns");
        QTest::addColumn<QByteArray>("wire");
        QStringList queries;
        QByteArray queriesWire;
        // Makes 13893 bytes: 10000 for the prefixes, 2893 for the digits and 1000 line feeds.
        // Leaving in one write needs CSrcpSocket::kMaxCollected to be larger than that.
        for (int i = 1; i <= 1000; ++i) {
            queries.append(u"GET FB PS %1"_s.arg(i));
            queriesWire += "GET FB PS " + QByteArray::number(i) + '\n';
        }
        QTest::newRow("one line") << QList<QStringList>{{u"GET POWER"_s}} << QByteArray("GET POWER\n");
        QTest::newRow("three-way turnout and a query")
            << QList<QStringList>{{u"SET GA M 12 1 1 50"_s, u"SET GA M 13 0 1 50"_s, u"GET POWER"_s}}
            << QByteArray("SET GA M 12 1 1 50\nSET GA M 13 0 1 50\nGET POWER\n");
        // The first text has a line feed inside and gets none at its end, so the next text runs
        // straight on: "GET FB PS 1GET FB PS 2".
        QTest::newRow("LF inside kept, none added")
            << QList<QStringList>{{u"GET POWER\nGET FB PS 1"_s, u"GET FB PS 2"_s}}
            << QByteArray("GET POWER\nGET FB PS 1GET FB PS 2\n");
        QTest::newRow("a plan's feedback queries") << QList<QStringList>{queries} << queriesWire;
        QTest::newRow("two turns") << QList<QStringList>{{u"SET POWER ON"_s},
                                                         {u"SET POWER OFF"_s, u"GET POWER"_s}}
                                   << QByteArray("SET POWER ON\nSET POWER OFF\nGET POWER\n");
    }
    void linesOfOneTurnLeaveInOneWrite()
    {
        QFETCH(QList<QStringList>, turns);
        QFETCH(QByteArray, wire);
        PeerServer server;
        CSrcpSocket socket;
        QTcpSocket *tcp = OpenWatched(socket, server);
        QVERIFY(tcp);
        // One signal stands for one write that the TCP socket passed to the system, so the count
        // shows how lines were grouped.
        QSignalSpy writes(tcp, &QIODevice::bytesWritten);

        for (qsizetype turn = 0; turn < turns.size(); ++turn) {
            for (const QString &line : turns[turn])
                QVERIFY(socket.SendLine(line));
            // Waiting runs the event loop, which ends the turn and lets the collected lines go.
            // The next turn starts only after this write, so two turns can't merge.
            QTRY_COMPARE(writes.count(), turn + 1);
        }
        QTRY_COMPARE(server.received(), wire);
        // Checked again once all bytes are in, to catch an extra write that came after the last
        // wait.
        QCOMPARE(writes.count(), turns.size());
    }

    // A turn that sends more than a socket collects does not hold it all:
    // what is collected leaves as it reaches that size, before the turn
    // ends, so less than that size waits for the end; the wire is the same.
    void largeTurnLeavesAsItGrows()
    {
        PeerServer server;
        CSrcpSocket socket;
        QTcpSocket *tcp = OpenWatched(socket, server);
        QVERIFY(tcp);
        QSignalSpy writes(tcp, &QIODevice::bytesWritten);

        QByteArray wire;
        // Sends a little over twice the collecting limit without returning to the event loop, so
        // whatever leaves here leaves during the turn.
        for (int i = 1; wire.size() <= 2 * CSrcpSocket::kMaxCollected; ++i) {
            QVERIFY(socket.SendLine(u"GET FB PS %1"_s.arg(i)));
            wire += "GET FB PS " + QByteArray::number(i) + '\n';
        }
        // Handed to the socket before the turn ended: written or buffered.
        qint64 handed = tcp->bytesToWrite();
        // The signal's argument is the number of bytes written. Added to what the TCP socket still
        // buffers, it gives all that is no longer held back for the end of the turn.
        for (const QList<QVariant> &write : writes)
            handed += write.at(0).toLongLong();
        QVERIFY2(wire.size() - handed < CSrcpSocket::kMaxCollected,
                 qPrintable(u"%1 of %2 bytes handed over during the turn"_s.arg(handed).arg(wire.size())));
        QTRY_COMPARE(server.received(), wire);
    }

    // What was sent in the turn a socket is closed or destroyed in still
    // goes out first.
    void collectedLinesGoOutBeforeClose_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed") << false;
        QTest::newRow("destroyed") << true;
    }
    void collectedLinesGoOutBeforeClose()
    {
        QFETCH(bool, destroy);
        PeerServer server;
        auto socket = std::make_unique<CSrcpSocket>();
        QCOMPARE(socket->OpenPort(u"127.0.0.1"_s, server.port(), nullptr), 0);
        QTRY_COMPARE(server.peerCount(), 1);
        QVERIFY(socket->SendLine(u"SET GA M 12 1 1 50"_s));
        QVERIFY(socket->SendLine(u"SET POWER OFF"_s));
        // No event loop has run since the two sends, so both lines are still collected. Close and
        // the destructor each have to push them out themselves.
        if (destroy)
            socket.reset();
        else
            socket->Close();
        QTRY_COMPARE(server.received(), QByteArray("SET GA M 12 1 1 50\nSET POWER OFF\n"));
        // The peer must also see the stream end, so flushing the lines doesn't leave the
        // connection open.
        QTRY_COMPARE(server.lastPeer()->state(), QAbstractSocket::UnconnectedState);
    }

    void sinkSendsOnCommandPortOnly()
    {
        PeerServer command;
        PeerServer feedback;
        CSrcpConnection connection;
        QVERIFY(OpenOn(connection, Port::Command, command));
        // The feedback port is open too, so a line sent down the wrong port would have somewhere
        // to arrive.
        QVERIFY(OpenOn(connection, Port::Feedback, feedback));
        ISrcpSink &sink = connection;
        sink.SendLine(u"GET FB PS 3"_s);
        QTRY_COMPARE(command.received(), QByteArray("GET FB PS 3\n"));
        QVERIFY(feedback.received().isEmpty());
    }

    void sendWhileClosed()
    {
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        // Sending on a closed connection drops the line without keeping it for later: the server
        // must still have received nothing after the port has been open. The socket's own SendLine
        // reports the same case by returning false.
        connection.SendLine(u"SET POWER ON"_s); // never opened
        QVERIFY(!connection.CommandSocket().SendLine(u"SET POWER ON"_s));

        QVERIFY(OpenOn(connection, Port::Command, server));
        connection.CloseAll();
        QVERIFY(!connection.CommandSocket().IsOpen());
        QVERIFY(!connection.CommandSocket().SendLine(u"SET POWER OFF"_s));
        connection.SendLine(u"GET POWER"_s);
        // Anything sent before the close would arrive before the disconnect is seen, so the buffer
        // is checked only after it.
        QTRY_COMPARE(server.lastPeer()->state(), QAbstractSocket::UnconnectedState);
        QVERIFY(server.received().isEmpty());
        QCOMPARE(received.count(), 0);
        connection.CloseAll(); // closing closed sockets does nothing
    }

    void openErrors_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("error");
        // The top-level name .invalid is reserved and never resolves. A failed lookup is reported
        // as EINVAL.
        QTest::newRow("unresolvable host") << u"no-such-host.invalid"_s << EINVAL;
        QTest::newRow("refused") << u"127.0.0.1"_s << ECONNREFUSED;
        QTest::newRow("refused by name") << u"localhost"_s << ECONNREFUSED;
    }
    void openErrors()
    {
        QFETCH(QString, host);
        QFETCH(int, error);
        // Takes a free port from the system and releases it at the end of the block, so that
        // nothing listens there and the connect is refused.
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        CSrcpConnection connection;
        QCOMPARE(connection.OpenPort(Port::Command, host, closedPort), error);
        QVERIFY(!connection.CommandSocket().IsOpen());
        // The wait cursor shown during a connect has to be taken back when the connect fails as
        // well.
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!connection.CommandSocket().SendLine(u"GET POWER"_s));
    }

    // Bits above the low 16 are ignored: with server port 40000 the call gets 105536, and 105536 -
    // 65536 is 40000 again.
    void portUsesLow16Bits()
    {
        PeerServer server;
        CSrcpSocket socket;
        QCOMPARE(socket.OpenPort(u"127.0.0.1"_s, 0x10000u + server.port(), nullptr), 0);
        QTRY_COMPARE(server.peerCount(), 1);
    }

    void waitingConnect()
    {
        PeerServer server;
        CSrcpSocket socket;
        // No result of OpenPort used here is -1, so the value would show that the timer never
        // fired during the connect.
        int nested = -1;
        bool cursorShown = false;
        // Queued before the open, so it fires inside the event loop that OpenPort runs while
        // connecting. There it sees the wait cursor and tries a second open on the same socket.
        QTimer::singleShot(0, this, [&] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            cursorShown = cursor && cursor->shape() == Qt::WaitCursor;
            nested = socket.OpenPort(u"127.0.0.1"_s, server.port(), nullptr);
        });
        QCOMPARE(socket.OpenPort(u"127.0.0.1"_s, server.port(), nullptr), 0);
        // The nested open is turned away at once and must not disturb the outer one, which still
        // succeeds.
        QCOMPARE(nested, EINPROGRESS);
        QVERIFY(cursorShown);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(socket.IsOpen());
    }

    void closeWhileConnecting()
    {
        PeerServer server;
        CSrcpSocket socket;
        // Fires while OpenPort is waiting. Close ends that wait, and the outer call returns
        // ECONNABORTED rather than success.
        QTimer::singleShot(0, this, [&] { socket.Close(); });
        QCOMPARE(socket.OpenPort(u"127.0.0.1"_s, server.port(), nullptr), ECONNABORTED);
        QVERIFY(!socket.IsOpen());
    }

    void connectTimeout()
    {
        SilentListener listener;
        QVERIFY(listener.Port() != 0);
        CSrcpSocket socket;
        // Shortens the limit to half a second. The default is measured in
        // connectGivesUpAfterTwoSeconds.
        socket.SetConnectTimeout(std::chrono::milliseconds(500));
        QElapsedTimer clock;
        clock.start();
        const int result = socket.OpenPort(u"127.0.0.1"_s, listener.Port(), nullptr);
        // If the connect succeeded there is no timeout to observe, so the test is skipped rather
        // than failed.
        if (result == 0)
            QSKIP("this kernel accepted a connection beyond the full accept queue");
        QCOMPARE(result, ETIMEDOUT);
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(!socket.IsOpen());
    }

    void serverClosesMidLine()
    {
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        QVERIFY(OpenOn(connection, Port::Info, server));
        server.write("INFO POWER ON\nINFO GA M 1");
        // Sends what is still buffered before closing, so the client gets the whole text and then
        // the end of the stream.
        server.lastPeer()->disconnectFromHost();
        QTRY_VERIFY(!connection.InfoSocket().IsOpen());
        // Losing the connection must not turn the unfinished "INFO GA M 1" into a line.
        QCOMPARE(received.count(), 1);
        QCOMPARE(Drain(connection), QStringList{u"INFO POWER ON"_s});

        // The unfinished text belonged to the old stream.
        QVERIFY(OpenOn(connection, Port::Info, server));
        // Had the old tail been kept, the first line would now be "INFO GA M 12 1 1". It has to be
        // "2 1 1".
        server.write("2 1 1\nINFO POWER OFF\n");
        QTRY_COMPARE(received.count(), 3);
        QCOMPARE(Drain(connection), (QStringList{u"2 1 1"_s, u"INFO POWER OFF"_s}));
    }

    void reopenDiscardsPendingText()
    {
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        QVERIFY(OpenOn(connection, Port::Feedback, server));
        server.write("first\nhalf a li");
        // Makes sure the old stream has been read up to its first line before the port is opened
        // again.
        QTRY_COMPARE(received.count(), 1);
        // Opens over a port that is still connected. From here on server.write() goes to the new
        // peer.
        QVERIFY(OpenOn(connection, Port::Feedback, server));
        server.write("ne\n");
        QTRY_COMPARE(received.count(), 2);
        // Reopening drops only the unfinished text. "first" was complete and stays in the queue
        // across the reopen.
        QCOMPARE(Drain(connection), (QStringList{u"first"_s, u"ne"_s}));
    }

    void closeFromSlotStopsTheRead()
    {
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        // Closes the socket from inside the delivery of a line, while "b" and "c" may already have
        // been read with it. Neither may be signalled or queued afterwards.
        connect(&connection, &CSrcpConnection::LineReceived, this,
                [&] { connection.FeedbackSocket().Close(); });
        QVERIFY(OpenOn(connection, Port::Feedback, server));
        server.write("a\nb\nc\n");
        QTRY_COMPARE(received.count(), 1);
        QTRY_COMPARE(server.lastPeer()->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(Drain(connection), QStringList{u"a"_s});
    }

    // The server closing or resetting a connected port is told once, with
    // the port; the lines sent before still arrive first.
    void lostPortIsTold_data()
    {
        // The port is stored as an int and cast back in the test, which spares the enum a metatype
        // for the data table.
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("reset");
        QTest::newRow("command closed") << int(Port::Command) << false;
        QTest::newRow("feedback closed") << int(Port::Feedback) << false;
        QTest::newRow("info reset") << int(Port::Info) << true;
    }
    void lostPortIsTold()
    {
        QFETCH(int, port);
        QFETCH(bool, reset);
        PeerServer server;
        CSrcpConnection connection;
        QList<QString> events;
        connect(&connection, &CSrcpConnection::LineReceived, this,
                [&](const QString &line) { events.append(line); });
        QSignalSpy lost(&connection, &CSrcpConnection::PortLost);
        // Writes into the same list as the lines, so the list shows that the loss is told after
        // them.
        connect(&connection, &CSrcpConnection::PortLost, this, [&] { events.append(u"lost"_s); });
        QVERIFY(OpenOn(connection, Port(port), server));
        server.write("INFO POWER ON\n");
        if (reset) {
            // Lingering switched on with a time of zero makes the close send a reset instead of an
            // orderly end. The line must already have left by then, which the flush in
            // server.write() is for.
            const linger hard{1, 0};
            QCOMPARE(::setsockopt(int(server.lastPeer()->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard,
                                  sizeof hard),
                     0);
            server.lastPeer()->abort();
        } else {
            server.lastPeer()->disconnectFromHost();
        }
        QTRY_COMPARE(lost.count(), 1);
        QVERIFY(!connection.Socket(Port(port)).IsOpen());
        // The arguments of PortLost checked here are the port, the TCP port number and the error.
        // An orderly close by the server is reported as ECONNRESET too, just like a reset.
        QCOMPARE(lost.at(0).at(0).value<Port>(), Port(port));
        QCOMPARE(lost.at(0).at(1).toInt(), int(server.port()));
        QCOMPARE(lost.at(0).at(2).toInt(), ECONNRESET);
        QCOMPARE(events, (QList<QString>{u"INFO POWER ON"_s, u"lost"_s}));
        // Gives a second signal time to arrive before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(lost.count(), 1);
    }

    // Closing on purpose, or opening again over a connected port, tells
    // nothing; neither does a connect that fails.
    void deliberateCloseIsNotALoss()
    {
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy lost(&connection, &CSrcpConnection::PortLost);
        QVERIFY(OpenOn(connection, Port::Command, server));
        QVERIFY(OpenOn(connection, Port::Feedback, server));
        // The second open replaces a live connection. Ending the old one is the client's own doing
        // and must not count as a loss.
        QVERIFY(OpenOn(connection, Port::Feedback, server));
        connection.CloseAll();
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        QCOMPARE(connection.OpenPort(Port::Info, u"127.0.0.1"_s, closedPort), ECONNREFUSED);
        // A wrong signal might come only from the event loop, so it gets time to run before the
        // count is checked.
        QTest::qWait(100);
        QCOMPARE(lost.count(), 0);
    }

    // A line longer than the limit is dropped whole, wherever it is split,
    // with one notice per line; the lines around it arrive untouched.
    void overlongLinesAreDropped_data()
    {
        // The limit counts the bytes before the line feed: kMax of them still pass, kMax + 1 do
        // not.
        constexpr qsizetype kMax = CSrcpSocket::kMaxLineLength;
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("dropped");
        QTest::newRow("at the limit") << QList<QByteArray>{QByteArray(kMax, 'x') + "\nINFO POWER ON\n"}
                                      << QStringList{QString(kMax, u'x'), u"INFO POWER ON"_s} << 0;
        QTest::newRow("one byte over")
            << QList<QByteArray>{"a\n" + QByteArray(kMax + 1, 'x') + "\nINFO POWER ON\n"}
            << QStringList{u"a"_s, u"INFO POWER ON"_s} << 1;
        // The line has kMax - 10 + 20 + 1 = kMax + 11 bytes and passes the limit in the second
        // chunk. The "z" in the third still belongs to it and must not come out as a line of its
        // own.
        QTest::newRow("over the limit across writes")
            << QList<QByteArray>{QByteArray(kMax - 10, 'x'), QByteArray(20, 'y'), "z\nb\n"}
            << QStringList{u"b"_s} << 1;
        // The first line is three times the limit and still gives one notice, so two lines give
        // two.
        QTest::newRow("two in a row")
            << QList<QByteArray>{QByteArray(3 * kMax, 'x') + "\n", QByteArray(kMax + 5, 'y') + "\nc\n"}
            << QStringList{u"c"_s} << 2;
        QTest::newRow("ten megabytes")
            << QList<QByteArray>{QByteArray(10 * 1024 * 1024, 'x') + "\nINFO POWER OFF\n"}
            << QStringList{u"INFO POWER OFF"_s} << 1;
    }
    void overlongLinesAreDropped()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QStringList, lines);
        QFETCH(int, dropped);
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        QSignalSpy drops(&connection, &CSrcpConnection::LineDropped);
        QVERIFY(OpenOn(connection, Port::Info, server));
        // The chunks go out without a wait between them, so reads on the other side may merge or
        // cut them differently from the rows.
        for (const QByteArray &chunk : writes)
            server.write(chunk);
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), lines.size(), 30000);
        QCOMPARE(Drain(connection), lines);
        QCOMPARE(drops.count(), dropped);
        for (const auto &args : drops) {
            QCOMPARE(args.at(0).value<Port>(), Port::Info);
            QCOMPARE(args.at(1).toInt(), int(server.port()));
        }
    }

    // A stream without line feeds is dropped as soon as it passes the limit,
    // not when (if ever) its line feed comes.
    void pendingTextIsBounded()
    {
        PeerServer server;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        QSignalSpy drops(&connection, &CSrcpConnection::LineDropped);
        QVERIFY(OpenOn(connection, Port::Feedback, server));
        const QByteArray megabyte(1024 * 1024, 'x');
        server.write(megabyte);
        // No line feed has been sent yet, so the notice can only come from the length of the
        // pending text.
        QTRY_COMPARE(drops.count(), 1);
        // Four more megabytes of the same line must add no notice. The line feed that follows ends
        // the dropped line, and the next text starts afresh.
        for (int i = 0; i < 4; ++i)
            server.write(megabyte);
        server.write("\nINFO GA M 1 0 1\n");
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(drops.count(), 1);
        QCOMPARE(Drain(connection), QStringList{u"INFO GA M 1 0 1"_s});
    }

    // A send larger than the system takes at once does not wait for the
    // reader: it returns at once, and a line sent after it still goes out
    // after it.
    void largeSendKeepsOrderWithoutWaiting()
    {
        PeerServer server;
        CSrcpSocket socket;
        QCOMPARE(socket.OpenPort(u"127.0.0.1"_s, server.port(), nullptr), 0);
        QTRY_COMPARE(server.peerCount(), 1);
        const QString big(16 * 1024 * 1024, u'g');
        bool loopRan = false;
        // Would fire if SendLine ran an event loop, so a flag still false after the send shows
        // that it didn't.
        QTimer::singleShot(0, this, [&] { loopRan = true; });
        QVERIFY(socket.SendLine(big));
        QVERIFY2(!loopRan, "the send waited in an event loop");
        QVERIFY(socket.SendLine(u"after"_s));
        // The 7 extra bytes are the line feed after the big text and the six of "after\n".
        QTRY_COMPARE_WITH_TIMEOUT(server.received().size(), big.size() + 7, 30000);
        QVERIFY(server.received().endsWith("g\nafter\n"));
        QVERIFY(socket.IsOpen());
    }

    // A server that stops taking what is sent is a lost connection once a
    // byte has waited the send limit: told once, with ETIMEDOUT and what was
    // still unsent; nothing ever waits for it.
    void serverThatStopsReadingIsLost()
    {
        // A plain server rather than PeerServer, which would read everything it is sent and so
        // never stall the client.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        CSrcpConnection connection;
        QSignalSpy lost(&connection, &CSrcpConnection::PortLost);
        CSrcpSocket &command = connection.CommandSocket();
        command.SetSendTimeout(std::chrono::milliseconds(800));
        QCOMPARE(connection.OpenPort(Port::Command, u"127.0.0.1"_s, server.serverPort()), 0);
        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *peer = server.nextPendingConnection();
        // With a limit of one byte Qt stops fetching once that byte is buffered. The system's
        // receive buffer then fills up, and after it the sender's.
        peer->setReadBufferSize(1); // takes nothing more from the system
        peer->write("srcpd V2.0; SRCP 0.7.3\n");
        peer->flush();

        // More than the system's buffers on both sides hold.
        const QString line = u"SET GA M 1 1 1 50"_s;
        QElapsedTimer clock;
        clock.start();
        // Up to a million lines of 18 bytes, about 18 MB, sent without returning to the event
        // loop. Each send has to be accepted, and the clock ends the loop if sends begin to block.
        for (int i = 0; i < 1000 * 1000 && clock.elapsed() < 20000; ++i)
            QVERIFY(command.SendLine(line));
        const qint64 sending = clock.elapsed();
        QVERIFY2(sending < 20000, "the sends waited for the server");
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
        // The loss may not come before the 800 ms send limit set above has passed.
        QVERIFY2(clock.elapsed() >= 800, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(lost.at(0).at(0).value<Port>(), Port::Command);
        QCOMPARE(lost.at(0).at(2).toInt(), ETIMEDOUT);
        // The fourth argument is the number of bytes still unsent, which can't be zero when the
        // server has stopped reading.
        QVERIFY(lost.at(0).at(3).toLongLong() > 0);
        QVERIFY(!command.IsOpen());
        QVERIFY(!command.SendLine(line));
        QTest::qWait(100);
        QCOMPARE(lost.count(), 1);
    }

    // With no answer to a connect, the wait ends with ETIMEDOUT after two
    // seconds, not after the operating system's own limit.
    void connectGivesUpAfterTwoSeconds()
    {
        SilentListener listener;
        QVERIFY(listener.Port() != 0);
        CSrcpSocket socket;
        QElapsedTimer clock;
        clock.start();
        // Were the wait longer, this ends it and the result tells.
        QTimer::singleShot(10000, this, [&] { socket.Close(); });
        const int result = socket.OpenPort(u"127.0.0.1"_s, listener.Port(), nullptr);
        if (result == 0)
            QSKIP("this kernel accepted a connection beyond the full accept queue");
        QCOMPARE(result, ETIMEDOUT);
        // No timeout is set on this socket, so the default applies. The upper bound below leaves
        // room for a slow machine but lies well under the ten seconds of the timer.
        QVERIFY(clock.elapsed() >= 2000);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    // A server that sends faster than the queue is emptied waits: the
    // sockets stop reading while the queue is full and go on as it drains;
    // every line arrives, in the order of its port.
    void fullQueueHoldsReading()
    {
        PeerServer feedback;
        PeerServer info;
        CSrcpConnection connection;
        QSignalSpy received(&connection, &CSrcpConnection::LineReceived);
        QVERIFY(OpenOn(connection, Port::Feedback, feedback));
        QVERIFY(OpenOn(connection, Port::Info, info));
        // Twice what the queue holds before reading stops.
        const qsizetype lineLength = 40;
        // Each line counts with its length plus a fixed cost, so one port's lines fill the queue
        // about once and both together about twice.
        const int perPort = int(CSrcpConnection::kQueueHoldSize / (lineLength + CSrcpConnection::kLineCost));
        const auto lineOf = [&](char port, int i) -> QByteArray {
            // Makes the port letter followed by the number, padded on the left with dots to 40
            // characters in all. The letter later tells the ports apart, the number shows the
            // order.
            return QByteArray(1, port) + QByteArray::number(i).rightJustified(lineLength - 1, '.');
        };
        for (const auto &[server, port] : {std::pair{&feedback, 'f'}, std::pair{&info, 'i'}}) {
            QByteArray bytes;
            for (int i = 0; i < perPort; ++i)
                bytes += lineOf(port, i) + '\n';
            server->write(bytes);
        }

        QTRY_VERIFY(received.count() > perPort);
        int held = 0;
        // Compares the count with itself 200 ms later until it no longer changes, which means that
        // reading has come to rest while nobody empties the queue.
        QVERIFY(QTest::qWaitFor([&] {
            const int before = int(received.count());
            QTest::qWait(200);
            held = int(received.count());
            return held == before;
        }));
        // At rest, some lines must still be outside the queue. If all had been read, the limit
        // held nothing back.
        QVERIFY2(held < 2 * perPort, qPrintable(u"%1 lines read, nothing held"_s.arg(held)));

        QStringList lines;
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Emptying the queue lets the sockets read on, and the event loop runs between two
                // calls, so the rest arrives in portions.
                lines += Drain(connection);
                return lines.size() >= 2 * perPort;
            },
            30000));
        QCOMPARE(lines.size(), 2 * perPort);
        // Order is promised only within a port, so each port's lines are picked out and must count
        // up from 0 without gap or repeat.
        for (const char port : {'f', 'i'}) {
            int next = 0;
            for (const QString &line : lines) {
                if (line.startsWith(QLatin1Char(port)))
                    QCOMPARE(line, QString::fromLatin1(lineOf(port, next++)));
            }
            QCOMPARE(next, perPort);
        }
    }

    void queueOrderAcrossPorts()
    {
        PeerServer command;
        PeerServer feedback;
        PeerServer info;
        CSrcpConnection connection;
        QSignalSpy queued(&connection, &CSrcpConnection::LineQueued);
        QVERIFY(OpenOn(connection, Port::Command, command));
        QVERIFY(OpenOn(connection, Port::Feedback, feedback));
        QVERIFY(OpenOn(connection, Port::Info, info));

        const std::pair<PeerServer *, QByteArray> writes[] = {{&info, "i1\n"},
                                                              {&feedback, "f1\nf2\n"},
                                                              {&command, "c1\n"},
                                                              {&info, "i2\n"},
                                                              {&feedback, "f3\n"}};
        int expected = 0;
        for (const auto &[server, bytes] : writes) {
            server->write(bytes);
            expected += int(bytes.count('\n'));
            // Waits for each write to be queued before the next one goes out. Without that, the
            // order of arrival on three separate sockets would be left to chance.
            QTRY_COMPARE(queued.count(), expected);
        }
        QCOMPARE(Drain(connection), (QStringList{u"i1"_s, u"f1"_s, u"f2"_s, u"c1"_s, u"i2"_s, u"f3"_s}));

        connection.CloseAll();
        QVERIFY(!connection.InfoSocket().IsOpen());
        QVERIFY(!connection.FeedbackSocket().IsOpen());
        QVERIFY(!connection.CommandSocket().IsOpen());
        for (PeerServer *server : {&command, &feedback, &info})
            QTRY_COMPARE(server->lastPeer()->state(), QAbstractSocket::UnconnectedState);
    }
};

// Creates the application object that the sockets, timers and override cursor need, then runs the
// slots. The include after it brings in the moc output, needed because the Q_OBJECT class is
// declared in a source file.
QTEST_MAIN(TestSrcpTransport)
#include "test_srcptransport.moc"
