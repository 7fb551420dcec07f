#pragma once

#include "CSimLayout.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// The three listening ports of the simulated server. Commands are read on
// the command port; every information line goes to all clients of the info
// port, or of the feedback port when there is no info port. Each client gets
// the greeting first. Input on the feedback and info ports is read and
// dropped.
//
// Acting like srcpd 1.1, only command port clients are greeted; GET is
// answered to the asking client alone; an info port client first gets the
// state of locomotives, accessories and power, a feedback port client the
// occupied contacts; contact changes go to the feedback port.
class CSimServer : public QObject
{
public:
    explicit CSimServer(QObject *parent = nullptr);

    // Listens on basePort, basePort + 1 and, with an info port, basePort + 2;
    // base port 0 takes three free ports. False with error set when a port
    // cannot be opened.
    bool Listen(const QHostAddress &address, quint16 basePort, bool infoPort, QString &error);

    quint16 CommandPort() const { return m_command.serverPort(); }
    quint16 FeedbackPort() const { return m_feedback.serverPort(); }
    quint16 InfoPort() const { return m_info.isListening() ? m_info.serverPort() : 0; }

    CSimLayout &Layout() { return m_layout; }

    // Acts like srcpd 1.1 from now on (the layout too).
    void ActLikeSrcpd11();

    // Sends one information line to the clients that receive them.
    void Broadcast(const QString &line);
    // Sends one contact's INFO FB line to the clients that receive them.
    void BroadcastFeedback(const QString &line);

private:
    enum class Role
    {
        Command,
        Feedback,
        Info
    };

    void Accept(QTcpServer &server, Role role);
    QStringList FirstLines(Role role) const;
    void ReadCommands(QTcpSocket *client, QByteArray &pending, bool &skipping);
    QList<QTcpSocket *> &Listeners();

    CSimLayout m_layout;
    QTcpServer m_command;
    QTcpServer m_feedback;
    QTcpServer m_info;
    QList<QTcpSocket *> m_feedbackClients;
    QList<QTcpSocket *> m_infoClients;
    bool m_bSrcpd11 = false;
};
