#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <array>

// Three consecutive ports on 127.0.0.1 (command, feedback, info), each
// either listening or refused.
class LoopbackPorts
{
public:
    // Finds a base port where the wanted ports can listen.
    bool Listen(bool command, bool feedback, bool info)
    {
        const std::array<bool, 3> wanted{command, feedback, info};
        for (int attempt = 0; attempt < 50; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return false;
            const quint16 base = probe.serverPort();
            probe.close();
            if (base > 65000)
                continue;
            bool ok = true;
            for (int i = 0; i < 3 && ok; ++i) {
                servers[i].close();
                if (wanted[i])
                    ok = servers[i].listen(QHostAddress::LocalHost, quint16(base + i));
            }
            if (ok) {
                m_base = base;
                return true;
            }
        }
        return false;
    }
    int Base() const { return m_base; }

    // The server side of the latest connection to port i (0 command, 1
    // feedback, 2 info), accepted now; null when none arrived.
    QTcpSocket *Accept(int i)
    {
        if (servers[i].hasPendingConnections())
            m_accepted[i] = servers[i].nextPendingConnection();
        return m_accepted[i];
    }

    std::array<QTcpServer, 3> servers;

private:
    int m_base = 0;
    std::array<QTcpSocket *, 3> m_accepted{};
};
