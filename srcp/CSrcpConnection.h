#pragma once

#include "srcp/CSrcpSocket.h"
#include "srcp/ISrcpSink.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <deque>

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

    // Sends on the command socket; lost silently while it is closed.
    void SendLine(const QString &line) override;

    // Moves the oldest queued line into line and returns true; with an empty
    // queue, empties line and returns false.
    bool DequeueLine(QString &line);

signals:
    // Once per queued line. Carries nothing: the receiver drains the queue,
    // so connect it with Qt::QueuedConnection.
    void LineQueued();
    // Once per received line, for the log's feedback list.
    void LineReceived(const QString &line);
    // Once per line that was dropped for being longer than
    // CSrcpSocket::kMaxLineLength; portNumber is the server's port.
    void LineDropped(CSrcpConnection::Port port, quint16 portNumber);
    // Once when a connected port fails or is closed by the server; error is
    // a POSIX errno value (ECONNRESET when the server closed or reset it).
    // The socket is closed already. Not emitted for Close and CloseAll.
    void PortLost(CSrcpConnection::Port port, quint16 portNumber, int error);

private:
    friend class CSrcpSocket;
    void QueueLine(const QString &line);
    bool IsReadingHeld() const { return m_bReadingHeld; }
    void ReportDroppedLine(CSrcpSocket &socket);
    void ReportLost(CSrcpSocket &socket, int error);
    Port PortOf(const CSrcpSocket &socket) const;

    QMutex m_queueLock;
    std::deque<QString> m_queue;
    qsizetype m_queuedSize = 0;
    bool m_bReadingHeld = false;
    CSrcpSocket m_commandSocket;
    CSrcpSocket m_feedbackSocket;
    CSrcpSocket m_infoSocket;
};
