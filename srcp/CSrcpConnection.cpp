#include "srcp/CSrcpConnection.h"

#include <QMutexLocker>

CSrcpConnection::CSrcpConnection(QObject *parent)
    : QObject(parent)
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
    return Socket(port).OpenPort(host, portNumber, this);
}

void CSrcpConnection::CloseAll()
{
    m_infoSocket.Close();
    m_feedbackSocket.Close();
    m_commandSocket.Close();
}

void CSrcpConnection::SendLine(const QString &line)
{
    m_commandSocket.SendLine(line);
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
        m_queuedSize -= line.size() + kLineCost;
        resume = m_bReadingHeld && m_queuedSize <= kQueueHoldSize / 2;
        if (resume)
            m_bReadingHeld = false;
    }
    if (resume) {
        for (CSrcpSocket *socket : {&m_commandSocket, &m_feedbackSocket, &m_infoSocket})
            socket->ResumeReading();
    }
    return true;
}

void CSrcpConnection::QueueLine(const QString &line)
{
    {
        const QMutexLocker locker(&m_queueLock);
        m_queue.push_back(line);
        m_queuedSize += line.size() + kLineCost;
        m_bReadingHeld = m_bReadingHeld || m_queuedSize > kQueueHoldSize;
    }
    emit LineQueued();
    emit LineReceived(line);
}

CSrcpConnection::Port CSrcpConnection::PortOf(const CSrcpSocket &socket) const
{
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

void CSrcpConnection::ReportLost(CSrcpSocket &socket, int error)
{
    emit PortLost(PortOf(socket), socket.PortNumber(), error);
}
