#pragma once

#include "CSimLayout08.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <list>

class QTcpSocket;

// The one listening port of a simulated SRCP 0.8 server. Each connection is
// greeted with the welcome line and is a session: "SET PROTOCOL SRCP 0.8",
// "SET CONNECTIONMODE SRCP COMMAND|INFO" and "GO" (answered "200 OK GO
// <session id>") make it a COMMAND session, whose lines are answered one by
// one, or an INFO session, which first gets the state of the layout and then
// every information line. Input is read byte-wise as the server reads it: a
// line end that opens a line does not end it, characters outside printable
// ASCII and tab are dropped, and a line keeps only its first 1000 characters.
class CSimServer08 : public QObject
{
public:
    explicit CSimServer08(int feedbackBus, QObject *parent = nullptr);
    ~CSimServer08() override;

    // Listens on port (0: a free port). False with error set when it cannot.
    bool Listen(const QHostAddress &address, quint16 port, QString &error);
    quint16 Port() const { return m_server.serverPort(); }

    CSimLayout08 &Layout() { return m_layout; }

    // Sends one information line to every INFO session.
    void Broadcast(const QString &line);

private:
    struct Session
    {
        QTcpSocket *socket = nullptr;
        QByteArray line;
        qsizetype read = 0; // bytes of the current line, dropped ones included
        enum class Mode
        {
            Undefined,
            Command,
            Info
        } mode = Mode::Undefined;
        bool started = false; // after GO
        bool closed = false;  // gone; removed once no call works on it
        long id = 0;
    };

    void Accept();
    void Read(Session &session);
    void Handle(Session &session, const QString &line);
    QString Handshake(Session &session, QStringView line);
    void Start(Session &session);
    void Send(Session &session, const QString &line);
    void Closed(Session &session);

    CSimLayout08 m_layout;
    QTcpServer m_server;
    std::list<Session> m_sessions;
    long m_lastId = 0;
};
