#pragma once

#include "tests/support/LoopbackPorts.h"

#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <array>

// The simulator's path, from the test environment.
inline QString SimulatorPath()
{
    return qEnvironmentVariable("QUENDRIX_BIN_DIR") + QStringLiteral("/quendrix-srcpsim");
}

// The simulator as a child process on free ports of 127.0.0.1 (with SRCP
// 0.8, Port(0) is its one port); stopped with the object.
class Simulator
{
public:
    ~Simulator()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // The simulator chooses its ports.
    bool Start(const QStringList &extra = {}) { return Start(0, extra); }

    // The program expects its three ports one after the other: three free
    // ones are found and the first handed to the simulator.
    bool StartOnConsecutivePorts(const QStringList &extra = {})
    {
        LoopbackPorts probe;
        if (!probe.Listen(true, true, true))
            return false;
        const quint16 base = quint16(probe.Base());
        for (QTcpServer &server : probe.servers)
            server.close();
        return Start(base, extra) && Port(0) == base;
    }

    // Again on the ports of an earlier run, as a restarted server would be.
    bool StartAt(quint16 base, const QStringList &extra = {})
    {
        return Start(base, extra) && Port(0) == base;
    }

    quint16 Port(int i) const { return m_ports[size_t(i)]; }
    quint16 CommandPort() const { return Port(0); }
    QProcess &Process() { return m_process; }

private:
    bool Start(quint16 port, const QStringList &extra)
    {
        m_process.start(SimulatorPath(),
                        QStringList{QStringLiteral("--port"), QString::number(port)} + extra);
        if (!m_process.waitForStarted())
            return false;
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        const QStringList words = QString::fromLatin1(m_process.readLine()).simplified().split(u' ');
        if (words.size() != 5 || words[0] != u"listening")
            return false;
        for (int i = 0; i < 3; ++i)
            m_ports[size_t(i)] = words[2 + i].toUShort();
        return true;
    }

    QProcess m_process;
    std::array<quint16, 3> m_ports{};
};

// A plain client that collects the lines it receives.
class LineClient : public QObject
{
public:
    explicit LineClient(quint16 port)
    {
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] {
            m_pending += m_socket.readAll();
            for (qsizetype lf = m_pending.indexOf('\n'); lf >= 0; lf = m_pending.indexOf('\n')) {
                m_lines.append(QString::fromLatin1(m_pending.left(lf)));
                m_pending.remove(0, lf + 1);
            }
        });
        m_socket.connectToHost(QHostAddress::LocalHost, port);
    }

    void Send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    QStringList Lines() const { return m_lines; }
    // The lines after the greeting.
    QStringList Replies() const { return m_lines.mid(1); }
    QTcpSocket &Socket() { return m_socket; }

private:
    QTcpSocket m_socket;
    QByteArray m_pending;
    QStringList m_lines;
};
