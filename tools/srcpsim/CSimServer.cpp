/*
 * Accepts clients on up to three ports, runs the lines from command clients on the layout and
 * spreads the resulting lines. The port a client connects to fixes its role: command clients get a
 * line buffer of their own, the others join a list of receivers. Without the 1.1 mode, the result
 * of a command goes to the listeners and not back to the command client. Lists, layout and mode
 * flag are shared by all connections, so the mode affects clients already connected too.
 */
#include "CSimServer.h"

#include <QTcpSocket>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A command longer than this is no command: it is dropped up to its line end.
constexpr qsizetype kMaxCommand = 64 * 1024;
// A client that reads nothing while this much waits for it is dropped.
constexpr qint64 kMaxBacklog = 8 * 1024 * 1024;

// The backlog is checked before writing, so one line may still pass the limit. abort() can emit
// disconnected at once, which runs the handler set in Accept and changes the client lists during
// this call.
void SendTo(QTcpSocket *client, const QString &line)
{
    if (client->bytesToWrite() > kMaxBacklog) {
        client->abort();
        return;
    }
    client->write(line.toLatin1() + '\n');
}

} // namespace

CSimServer::CSimServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_command, &QTcpServer::newConnection, this, [this] { Accept(m_command, Role::Command); });
    connect(&m_feedback, &QTcpServer::newConnection, this, [this] { Accept(m_feedback, Role::Feedback); });
    connect(&m_info, &QTcpServer::newConnection, this, [this] { Accept(m_info, Role::Info); });
}

bool CSimServer::Listen(const QHostAddress &address, quint16 basePort, bool infoPort, QString &error)
{
    const auto listen = [&](QTcpServer &server, int offset) {
        // Base port 0 is passed on as 0 for each listener, as adding the offset would ask for the
        // fixed ports 1 and 2.
        const quint16 port = basePort == 0 ? 0 : quint16(basePort + offset);
        if (server.listen(address, port))
            return true;
        error = u"cannot listen on %1 port %2: %3"_s.arg(address.toString(), QString::number(port),
                                                         server.errorString());
        return false;
    };
    return listen(m_command, 0) && listen(m_feedback, 1) && (!infoPort || listen(m_info, 2));
}

void CSimServer::ActLikeSrcpd11()
{
    m_bSrcpd11 = true;
    m_layout.ActLikeSrcpd11();
}

// Contact lines take the way of all other lines unless the 1.1 mode is on; then they go to the
// feedback port's clients even when an info port is open.
void CSimServer::BroadcastFeedback(const QString &line)
{
    if (!m_bSrcpd11) {
        Broadcast(line);
        return;
    }
    const QList<QTcpSocket *> clients = m_feedbackClients;
    for (QTcpSocket *client : clients)
        SendTo(client, line);
}

void CSimServer::Broadcast(const QString &line)
{
    // A copy: dropping a client that reads nothing removes it from the list.
    const QList<QTcpSocket *> clients = Listeners();
    for (QTcpSocket *client : clients)
        SendTo(client, line);
}

QList<QTcpSocket *> &CSimServer::Listeners()
{
    return m_info.isListening() ? m_infoClients : m_feedbackClients;
}

void CSimServer::Accept(QTcpServer &server, Role role)
{
    while (QTcpSocket *client = server.nextPendingConnection()) {
        // One handler serves every role, because removeOne() does nothing for a client that is not
        // in the list. deleteLater() is needed since the socket is still emitting its signal here.
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_feedbackClients.removeOne(client);
            m_infoClients.removeOne(client);
            client->deleteLater();
        });
        if (role == Role::Command) {
            // The buffer and the flag live as long as the connection whose lambda holds them, so
            // each command client keeps its unfinished line between reads.
            auto pending = std::make_shared<QByteArray>();
            auto skipping = std::make_shared<bool>(false);
            connect(client, &QTcpSocket::readyRead, this,
                    [this, client, pending, skipping] { ReadCommands(client, *pending, *skipping); });
        } else {
            // The input must be taken even though it is unused, or it would pile up in the
            // socket's buffer.
            connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
            (role == Role::Info ? m_infoClients : m_feedbackClients).append(client);
        }
        for (const QString &line : FirstLines(role))
            SendTo(client, line);
    }
}

QStringList CSimServer::FirstLines(Role role) const
{
    if (!m_bSrcpd11 || role == Role::Command)
        return {CSimLayout::Greeting()};
    if (role == Role::Info)
        return m_layout.StateLines();
    return m_layout.OccupiedContacts(CSimLayout::Srcpd11FeedbackBus());
}

void CSimServer::ReadCommands(QTcpSocket *client, QByteArray &pending, bool &skipping)
{
    const QByteArray bytes = client->readAll();
    qsizetype start = 0;
    // One read may hold several commands or only part of one: "GET 1\nSE" completes the first and
    // leaves "SE" in pending for the next call.
    for (qsizetype lf = bytes.indexOf('\n'); lf >= 0; lf = bytes.indexOf('\n', start)) {
        if (!skipping) {
            pending += bytes.mid(start, lf - start);
            if (pending.endsWith('\r'))
                pending.chop(1);
            const QString command = QString::fromLatin1(pending);
            const bool answerHere = m_bSrcpd11 && command.trimmed().startsWith(u"GET", Qt::CaseInsensitive);
            for (const QString &line : m_layout.Execute(command)) {
                if (answerHere)
                    SendTo(client, line);
                else
                    Broadcast(line);
            }
        }
        pending.clear();
        skipping = false;
        start = lf + 1;
    }
    // Still inside an overlong command with no line end seen, so these bytes are dropped. A line
    // end would have cleared the flag in the loop, making the tail the start of a new command.
    if (skipping)
        return;
    pending += bytes.mid(start);
    if (pending.size() > kMaxCommand) {
        pending.clear();
        skipping = true;
    }
}
