#pragma once

#include "srcp/CSrcpCommandSession.h"
#include "srcp/CSrcpSocket.h"
#include "srcp/ISrcpSink.h"
#include "srcp/Srcp08Messages.h"
#include "srcp/SrcpMessages.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// The connection to one SRCP server: the command, feedback and info sockets
// and the reply queue that all three fill. Commands leave only through the
// command socket. Lives on the GUI thread.
//
// For every received line, in this order: the line is appended to the queue,
// LineQueued is emitted, then LineReceived. Lines from the three ports are
// queued in the order their reads are handled; within one port in stream
// order. The queue is emptied only by DequeueLine; each line in it is at most
// CSrcpSocket::kMaxLineLength characters long. Nothing is ever dropped from
// it, but while it holds more than kQueueHoldSize the sockets read no more
// (the server's lines wait in the system's buffers, and the server with
// them) until DequeueLine has brought it down to half of that: a server
// that sends faster than the lines are handled cannot grow our memory.
//
// The protocol decides how commands are written and reports read. SRCP
// 0.7.3 (the start) uses the three ports; SRCP 0.8 a COMMAND session on the
// command socket and an INFO session on the info socket, both opened with
// OpenSession on the server's one port.
class CSrcpConnection : public QObject, public ISrcpSink
{
    Q_OBJECT

public:
    enum class Port
    {
        Command,
        Feedback,
        Info
    };
    Q_ENUM(Port)

    // In characters, each line counted with kLineCost more for its keeping.
    static constexpr qsizetype kQueueHoldSize = 1024 * 1024;
    static constexpr qsizetype kLineCost = 32;

    enum class Protocol
    {
        Srcp073,
        Srcp08
    };
    Q_ENUM(Protocol)

    // How a session handshake ended: ok, or the line of the step that was
    // refused and the server's answer to it (empty when none came).
    struct SessionResult
    {
        bool ok = false;
        QString step;
        QString answer;
    };

    explicit CSrcpConnection(QObject *parent = nullptr);
    ~CSrcpConnection() override;

    CSrcpSocket &Socket(Port port);
    CSrcpSocket &CommandSocket() { return m_commandSocket; }
    CSrcpSocket &FeedbackSocket() { return m_feedbackSocket; }
    CSrcpSocket &InfoSocket() { return m_infoSocket; }

    // Opens one port on this connection; see CSrcpSocket::OpenPort. Returns 0
    // or a POSIX errno value.
    int OpenPort(Port port, const QString &host, quint32 portNumber);

    // Closes the info, the feedback and the command socket, in that order.
    void CloseAll();

    // Sends on the command socket; lost silently while it is closed. With
    // SRCP 0.8 its answer is awaited like a command's.
    void SendLine(const QString &line) override;
    // Sends a command in the protocol in use.
    void Send(const SrcpCommand &command) override;

    // From now on: SRCP 0.7.3, with feedbackBusName in the feedback query.
    void UseSrcp073(const QString &feedbackBusName);
    // From now on: SRCP 0.8 on a new COMMAND session, accessories,
    // locomotives and power on bus, contacts on feedbackBus.
    void UseSrcp08(int bus, int feedbackBus);
    Protocol CurrentProtocol() const { return m_protocol; }

    // The report a received line carries in the protocol in use; nullopt
    // when it carries none.
    std::optional<SrcpReport> ParseReport(const QString &line) const;

    // The first line the port received since OpenPort (this class's); waits
    // for it as a connect waits (repaints, no user input) at most limit.
    // nullopt when none came in time or the port closed.
    std::optional<QString> WaitForFirstLine(Port port, std::chrono::milliseconds limit);
    // The SRCP 0.8 handshake on an open port: sends the three lines in one
    // write and waits, as a connect waits, for their answers (lines without
    // a time stamp and code, such as the greeting, are passed over). Each
    // answer must be the step's code; the first other answer ends it, as do
    // limit passing with an answer missing and the port closing.
    SessionResult OpenSession(Port port, Srcp08::SessionMode mode, std::chrono::milliseconds limit);

    // Moves the oldest queued line into line and returns true; with an empty
    // queue, empties line and returns false.
    bool DequeueLine(QString &line);

signals:
    // Once per queued line. Carries nothing: the receiver drains the queue,
    // so connect it with Qt::QueuedConnection.
    void LineQueued();
    // Once per received line, for the log's feedback list.
    void LineReceived(const QString &line);
    // Once per command line handed to the open command socket, for the
    // log's control list.
    void LineSent(const QString &line);
    // Once per line that was dropped for being longer than
    // CSrcpSocket::kMaxLineLength; portNumber is the server's port.
    void LineDropped(CSrcpConnection::Port port, quint16 portNumber);
    // Once when a connected port fails or is closed by the server; error is
    // a POSIX errno value (ECONNRESET when the server closed or reset it,
    // ETIMEDOUT when it took nothing for CSrcpSocket::kSendTimeout). unsent
    // is the number of bytes of sent lines that had not reached the system
    // and are lost with it. The socket is closed already. Not emitted for
    // Close and CloseAll.
    void PortLost(CSrcpConnection::Port port, quint16 portNumber, int error, qint64 unsent);
    // SRCP 0.8: the server refused command (the line sent) with answer (its
    // code and text).
    void CommandRefused(const QString &command, const QString &answer);

private:
    friend class CSrcpSocket;
    void QueueLine(CSrcpSocket &socket, const QString &line);
    bool SendCommandLine(const QString &line);
    bool IsReadingHeld() const { return m_bReadingHeld; }
    // Runs a local loop like a connect's until done, limit or port lost.
    // take sees each line of port; begin runs once the lines are watched.
    bool WaitForLines(Port port, std::chrono::milliseconds limit,
                      const std::function<bool(const QString &line)> &take,
                      const std::function<void()> &begin = {});
    void ReportDroppedLine(CSrcpSocket &socket);
    void ReportLost(CSrcpSocket &socket, int error, qint64 unsent);
    Port PortOf(const CSrcpSocket &socket) const;

    QMutex m_queueLock;
    std::deque<QString> m_queue;
    qsizetype m_queuedSize = 0;
    bool m_bReadingHeld = false;
    CSrcpSocket m_commandSocket;
    CSrcpSocket m_feedbackSocket;
    CSrcpSocket m_infoSocket;

    Protocol m_protocol = Protocol::Srcp073;
    QString m_feedbackBusName = Srcp::DefaultFeedbackBusName();
    CSrcpCommandSession m_session;
    std::array<std::optional<QString>, 3> m_firstLine;
    // Set while a wait looks at the lines of one port.
    std::function<void(Port, const QString &)> m_lineWatch;
};
