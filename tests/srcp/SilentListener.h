#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

// A loopback listener whose accept queue is kept full by one connection of
// its own. The kernel then drops further connection requests, so a connect
// to it waits with no answer, retrying now and then, until Release makes
// room or Close makes the next retry refused.
class SilentListener
{
public:
    SilentListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        m_filler.waitForConnected(1000);
    }
    ~SilentListener()
    {
        Close();
        for (int peer : m_accepted)
            ::close(peer);
    }
    SilentListener(const SilentListener &) = delete;
    SilentListener &operator=(const SilentListener &) = delete;

    // 0 when the listener could not be set up.
    quint16 Port() const { return m_port; }

    // Takes the queued connection, so the next retry of a waiting connect
    // is answered.
    void Release()
    {
        const int peer = ::accept(m_listener, nullptr, nullptr);
        if (peer >= 0)
            m_accepted.push_back(peer);
    }

    void Close()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
    std::vector<int> m_accepted;
};
