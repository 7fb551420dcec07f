/*
 * Joins three sockets to one reply queue and routes commands and answers by the protocol in use.
 * The sockets hand their lines to QueueLine, which stores and announces each one and then passes
 * it either to a wait in progress or, for SRCP 0.8 command lines, to the command session. Commands
 * take the opposite way through SendCommandLine, directly or by way of the session. The blocking
 * waits run a local event loop and see lines through m_lineWatch.
 */
#include "srcp/CSrcpConnection.h"

#include "srcp/WaitCursor.h"

#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>

CSrcpConnection::CSrcpConnection(QObject *parent)
    : QObject(parent)
    , m_session(
          [this](const QString &line) { return SendCommandLine(line); },
          [this](const QString &command, const QString &answer) { emit CommandRefused(command, answer); })
{}

CSrcpConnection::~CSrcpConnection() = default;

CSrcpSocket &CSrcpConnection::Socket(Port port)
{
    switch (port) {
    case Port::Feedback:
        return m_feedbackSocket;
    case Port::Info:
        return m_infoSocket;
    case Port::Command:
        break;
    }
    return m_commandSocket;
}

int CSrcpConnection::OpenPort(Port port, const QString &host, quint32 portNumber)
{
    // Cleared before opening, so that WaitForFirstLine cannot return a line of the previous
    // connection and no line of the new one is erased.
    m_firstLine[size_t(port)].reset();
    return Socket(port).OpenPort(host, portNumber, this);
}

void CSrcpConnection::CloseAll()
{
    m_infoSocket.Close();
    m_feedbackSocket.Close();
    m_commandSocket.Close();
}

bool CSrcpConnection::SendCommandLine(const QString &line)
{
    // The result also tells the command session whether to await an answer, so a line the socket
    // did not take must return false.
    if (!m_commandSocket.SendLine(line))
        return false;
    emit LineSent(line);
    return true;
}

void CSrcpConnection::SendLine(const QString &line)
{
    if (m_protocol == Protocol::Srcp08)
        m_session.SendLine(line);
    else
        SendCommandLine(line);
}

void CSrcpConnection::Send(const SrcpCommand &command)
{
    if (m_protocol == Protocol::Srcp08)
        m_session.Send(command);
    else
        SendCommandLine(Srcp::FormatLine(command, m_feedbackBusName));
}

void CSrcpConnection::UseSrcp073(const QString &feedbackBusName)
{
    m_protocol = Protocol::Srcp073;
    m_feedbackBusName = feedbackBusName;
}

void CSrcpConnection::UseSrcp08(int bus, int feedbackBus)
{
    m_protocol = Protocol::Srcp08;
    // Forgets what the previous session initialised and awaited; ParseReport takes its two buses
    // from here as well.
    m_session.Start(bus, feedbackBus);
}

std::optional<SrcpReport> CSrcpConnection::ParseReport(const QString &line) const
{
    if (m_protocol == Protocol::Srcp08)
        return Srcp08::ParseReport(Srcp::CleanLine(line), m_session.Bus(), m_session.FeedbackBus());
    return Srcp::ParseReport(Srcp::CleanLine(line));
}

bool CSrcpConnection::WaitForLines(Port port, std::chrono::milliseconds limit,
                                   const std::function<bool(const QString &line)> &take,
                                   const std::function<void()> &begin)
{
    if (!Socket(port).IsOpen())
        return false;
    const WaitCursor cursor;
    QEventLoop loop;
    bool done = false;
    m_lineWatch = [&](Port from, const QString &line) {
        // Once done is set, further lines that arrive before the loop has ended no longer reach
        // take.
        if (from == port && !done && take(line)) {
            done = true;
            loop.quit();
        }
    };
    connect(this, &CSrcpConnection::PortLost, &loop, [&loop, port](Port from) {
        if (from == port)
            loop.quit();
    });
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (begin)
        begin();
    // begin may already have brought the last line or lost the port. A quit before exec has no
    // effect, so without this check the loop would run until the limit.
    if (!done && Socket(port).IsOpen()) {
        timer.start(limit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // The watch refers to locals of this call and must not outlive it.
    m_lineWatch = nullptr;
    return done;
}

std::optional<QString> CSrcpConnection::WaitForFirstLine(Port port, std::chrono::milliseconds limit)
{
    std::optional<QString> &first = m_firstLine[size_t(port)];
    // QueueLine fills this entry before it calls the watch, so first is set by the time the wait
    // ends on a line.
    if (!first)
        WaitForLines(port, limit, [](const QString &) { return true; });
    return first;
}

CSrcpConnection::SessionResult CSrcpConnection::OpenSession(Port port, Srcp08::SessionMode mode,
                                                            std::chrono::milliseconds limit)
{
    const QStringList steps = Srcp08::HandshakeLines(mode);
    SessionResult result;
    qsizetype step = 0;
    const auto take = [&](const QString &line) {
        const QString cleaned = Srcp::CleanLine(line);
        const std::optional<Srcp08::ServerLine> answer = Srcp08::ParseServerLine(cleaned);
        if (!answer)
            return false;
        // step counts the answers accepted so far. If the first is right and the second is not,
        // step stays 1, steps[1] is reported as refused and ok stays false; returning true only
        // ends the wait.
        if (answer->code != Srcp08::HandshakeCode(int(step))) {
            result.step = steps[step];
            result.answer = cleaned.mid(cleaned.indexOf(u' ') + 1);
            return true;
        }
        return ++step == steps.size();
    };
    const auto send = [&] { Socket(port).SendLine(steps.join(u'\n') + u'\n'); };
    WaitForLines(port, limit, take, send);
    result.ok = step == steps.size();
    // No answer was refused, so the wait ran out or the port closed: the step named is the first
    // one unanswered, and answer stays empty.
    if (!result.ok && result.step.isEmpty())
        result.step = steps[std::min(step, steps.size() - 1)];
    return result;
}

bool CSrcpConnection::DequeueLine(QString &line)
{
    bool resume = false;
    {
        const QMutexLocker locker(&m_queueLock);
        if (m_queue.empty()) {
            line.clear();
            return false;
        }
        line = std::move(m_queue.front());
        m_queue.pop_front();
        // Must match what QueueLine added: a line of 20 characters counts as 52 both times.
        m_queuedSize -= line.size() + kLineCost;
        // Reading stops above 1048576 and resumes at 524288 or less; the gap keeps the sockets
        // from switching with every line.
        resume = m_bReadingHeld && m_queuedSize <= kQueueHoldSize / 2;
        if (resume)
            m_bReadingHeld = false;
    }
    // Done after the lock is released: QMutex is not recursive, so a line queued from within
    // ResumeReading would otherwise deadlock.
    if (resume) {
        for (CSrcpSocket *socket : {&m_commandSocket, &m_feedbackSocket, &m_infoSocket})
            socket->ResumeReading();
    }
    return true;
}

void CSrcpConnection::QueueLine(CSrcpSocket &socket, const QString &line)
{
    const Port port = PortOf(socket);
    if (!m_firstLine[size_t(port)])
        m_firstLine[size_t(port)] = line;
    {
        const QMutexLocker locker(&m_queueLock);
        m_queue.push_back(line);
        m_queuedSize += line.size() + kLineCost;
        m_bReadingHeld = m_bReadingHeld || m_queuedSize > kQueueHoldSize;
    }
    emit LineQueued();
    emit LineReceived(line);
    // During a wait the session sees no lines, so handshake answers, whose lines OpenSession sends
    // past the session, are not paired with waiting commands.
    if (m_lineWatch)
        m_lineWatch(port, line);
    else if (m_protocol == Protocol::Srcp08 && port == Port::Command)
        m_session.OnLine(line);
}

CSrcpConnection::Port CSrcpConnection::PortOf(const CSrcpSocket &socket) const
{
    // Sockets are told apart by address; one that is neither feedback nor info counts as the
    // command socket.
    if (&socket == &m_feedbackSocket)
        return Port::Feedback;
    if (&socket == &m_infoSocket)
        return Port::Info;
    return Port::Command;
}

void CSrcpConnection::ReportDroppedLine(CSrcpSocket &socket)
{
    emit LineDropped(PortOf(socket), socket.PortNumber());
}

void CSrcpConnection::ReportLost(CSrcpSocket &socket, int error, qint64 unsent)
{
    // WaitForLines listens to this signal too, so a lost port ends a wait on it before its limit.
    emit PortLost(PortOf(socket), socket.PortNumber(), error, unsent);
}
