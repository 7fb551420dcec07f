#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A server on the command port of ports that greets every connection with
// welcome (nothing when it is null) and answers each line it receives with
// what answer gives for it (nothing for an empty text); session counts the
// connections from 0.
class ScriptedServer : public QObject
{
public:
    std::function<QByteArray(int session, const QByteArray &line)> answer = [](int, const QByteArray &) {
        return QByteArray();
    };
    QList<QByteArray> received; // "<session>:<line>"

    ScriptedServer(QTcpServer &server, const QString &welcome)
    {
        connect(&server, &QTcpServer::newConnection, this, [this, &server, welcome] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                const int session = m_sessions++;
                if (!welcome.isNull())
                    socket->write(welcome.toLatin1() + '\n');
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, session] {
                    m_pending[session] += socket->readAll();
                    QByteArray &pending = m_pending[session];
                    for (qsizetype lf = pending.indexOf('\n'); lf >= 0; lf = pending.indexOf('\n')) {
                        const QByteArray line = pending.left(lf);
                        pending.remove(0, lf + 1);
                        received.append(QByteArray::number(session) + ':' + line);
                        socket->write(answer(session, line));
                    }
                });
            }
        });
    }

private:
    int m_sessions = 0;
    QHash<int, QByteArray> m_pending;
};

// The answers srcpd gives to a handshake.
inline QByteArray Srcpd08Answer(int session, const QByteArray &line)
{
    if (line.startsWith("SET PROTOCOL"))
        return "1700000000.001 201 OK PROTOCOL SRCP\n";
    if (line.startsWith("SET CONNECTIONMODE"))
        return "1700000000.002 202 OK CONNECTIONMODE\n";
    if (line == "GO")
        return "1700000000.003 200 OK GO " + QByteArray::number(session + 7) + '\n';
    return {};
}
