#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <deque>
#include <utility>

class CSrcpConnection;
class QEventLoop;

// One TCP connection to a port of the SRCP server. Lives on the GUI thread;
// every call returns on that thread.
//
// Received bytes are read in chunks of at most 4096, taken as 8-bit
// Windows-1252 text and split at line feeds (LF only: a CR before the LF stays
// part of the line, empty lines are kept). Each complete line is handed to
// the connection given to OpenPort, which queues, announces and logs it.
// Text after the last LF waits for the next read; it belongs to one stream
// only and is discarded when the socket is closed or opened again. While the
// connection's queue is full, received bytes are left unread until it has
// room again (see CSrcpConnection).
//
// Lines are bounded: a line longer than kMaxLineLength bytes (its LF not
// counted) is dropped as soon as it is known to be too long, the rest of it
// up to its LF too, and the connection is told once per such line. So the
// pending text never holds more than kMaxLineLength bytes, whatever the
// server sends.
//
// A read error or the end of the stream closes the socket; it stays closed
// until OpenPort is called again. So does a server that stops taking what is
// sent: once a byte has waited kSendTimeout without being handed to the
// system, the socket closes with ETIMEDOUT. When that happens to a connected
// socket, the connection is told once, with the reason and how many bytes
// sent by SendLine were still waiting and are lost; Close (a deliberate
// close) tells nothing.
class CSrcpSocket : public QObject
{
    Q_OBJECT

public:
    // The time a connect may take before it fails with ETIMEDOUT: like the
    // other waits that keep input out, two seconds.
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{2000};
    // The longest a sent byte may wait for the server to take it.
    static constexpr std::chrono::seconds kSendTimeout{10};
    // The longest line that is delivered, in bytes without its LF.
    static constexpr qsizetype kMaxLineLength = 64 * 1024;
    // Collected lines are written at once from this size on.
    static constexpr qsizetype kMaxCollected = 64 * 1024;

    explicit CSrcpSocket(QObject *parent = nullptr);
    ~CSrcpSocket() override;

    // Sends one line: the text in Windows-1252, followed by one LF unless it
    // already contains one (no CR is sent). The lines of one turn of the
    // event loop are collected and leave together, in order, in one write
    // when the turn's posted events are handled, or at once when they reach
    // kMaxCollected bytes; Close and the destructor hand over what is
    // collected first. Never waits: what the system cannot take yet is kept
    // in order until it can, for at most kSendTimeout (see above). True when
    // the text was taken; false, with nothing on the wire, when the socket is
    // not connected or a write made at once fails.
    virtual bool SendLine(const QString &text);

    // Closes any earlier connection, then connects to host (a name or a dotted
    // address; a name's addresses are tried in turn) at the low 16 bits of
    // port. Waits in a local event loop that repaints but ignores user input,
    // with a wait cursor when a QGuiApplication exists, until the operating
    // system answers or the connect limit (kDefaultConnectTimeout unless set)
    // has passed, the host's lookup included. Returns 0 on success, else a
    // POSIX errno value: EINVAL for a host that cannot be resolved, the
    // system's answer to the connect (ECONNREFUSED, EHOSTUNREACH, ...),
    // ETIMEDOUT when the limit has passed, ECONNABORTED when Close ended the
    // wait, and EINPROGRESS when called again while a connect of this socket
    // is still waiting. Received lines go to connection; while
    // that is null they are discarded.
    virtual int OpenPort(const QString &host, quint32 port, CSrcpConnection *connection);

    // Closes the socket on purpose: does nothing when it is not open, tells
    // the connection nothing. A connect that is waiting ends with
    // ECONNABORTED.
    void Close();

    bool IsOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // The server's port of the latest OpenPort (the low 16 bits asked for).
    quint16 PortNumber() const { return m_portNumber; }

    // The limit of one OpenPort over all the host's addresses; no shorter
    // timer of the socket library ends a connect before it.
    void SetConnectTimeout(std::chrono::milliseconds timeout) { m_connectTimeout = timeout; }
    // How long a sent byte may wait for the server (kSendTimeout unless set).
    void SetSendTimeout(std::chrono::milliseconds timeout) { m_sendTimeout = timeout; }

    // The errno value that stands for a Qt socket error.
    static int ErrnoFor(QAbstractSocket::SocketError error);

private:
    friend class CSrcpConnection;
    void OnReadyRead();
    // Reads what the socket holds and splits it into lines; unless all is
    // set, stops while the connection holds reading back.
    void ReadAvailable(bool all);
    // After a hold: reads what waited meanwhile, from the event loop.
    void ResumeReading();
    void OnLost();
    // Closes a socket that failed or was closed by the server, and tells the
    // connection when it had been connected: with error, or the socket's
    // own error when it is 0.
    void Lose(int error = 0);
    void TakeBytes(const char *data, qsizetype size, quint64 generation);
    // Writes what SendLine collected. False when it could not be handed
    // over.
    bool WriteCollected();
    // Forgets the writes the system has taken whole and times the oldest
    // one still waiting.
    void OnBytesWritten();
    // Loses the connection when a write has waited m_sendTimeout.
    void OnSendTimeout();
    void ForgetHandedOver();
    void TimeOldestUnsent();

    QTcpSocket m_socket;
    CSrcpConnection *m_connection = nullptr;
    QByteArray m_pending;
    // Sent lines waiting for the end of the turn.
    QByteArray m_collected;
    bool m_bWritePosted = false;
    // Inside a line that was too long: bytes are skipped up to the next LF.
    bool m_bDropping = false;
    bool m_bConnected = false;
    quint16 m_portNumber = 0;
    std::chrono::milliseconds m_connectTimeout = kDefaultConnectTimeout;
    std::chrono::milliseconds m_sendTimeout = kSendTimeout;
    // Bytes written to the socket since it opened, and for each write that
    // the system has not yet taken whole: where it ends and when it was made.
    qint64 m_written = 0;
    std::deque<std::pair<qint64, std::chrono::steady_clock::time_point>> m_unsent;
    QTimer m_sendTimer;
    QEventLoop *m_connectLoop = nullptr;
    int m_connectResult = 0;
    bool m_bBlocking = false;
    bool m_bReading = false;
    bool m_bClosing = false;
    // Counts closes and opens, so that a read in progress notices that the
    // stream it was splitting has gone.
    quint64 m_generation = 0;
};
