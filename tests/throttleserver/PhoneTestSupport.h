#pragma once

// A phone for the tests: a loopback client that collects the server's lines
// (any line end) and waits for them.

#include <QHostAddress>
#include <QSignalSpy>
#include <QStringList>
#include <QTcpSocket>
#include <QTest>

class Phone : public QObject
{
public:
    explicit Phone(quint16 port)
    {
        connect(&socket, &QTcpSocket::readyRead, this, [this] {
            m_pending += socket.readAll();
            for (qsizetype lf = m_pending.indexOf('\n'); lf >= 0; lf = m_pending.indexOf('\n')) {
                lines.append(QString::fromUtf8(m_pending.left(lf)));
                m_pending.remove(0, lf + 1);
            }
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void Send(const QByteArray &text)
    {
        socket.write(text);
        socket.flush();
    }
    void SendLine(const QString &line) { Send(line.toUtf8() + '\n'); }
    // Waits until a line equal to `line` arrived after the lines already
    // taken, and takes everything up to it; false after the timeout.
    bool WaitFor(const QString &line, int timeout = 5000)
    {
        const bool found = QTest::qWaitFor([&] { return lines.indexOf(line, m_taken) >= 0; }, timeout);
        if (found)
            m_taken = lines.indexOf(line, m_taken) + 1;
        return found;
    }
    // The lines not yet taken by WaitFor.
    QStringList Fresh() const { return lines.mid(m_taken); }
    // The latest line beginning with prefix, empty when none came.
    QString Last(const QString &prefix) const
    {
        for (qsizetype i = lines.size(); i-- > 0;) {
            if (lines[i].startsWith(prefix))
                return lines[i];
        }
        return {};
    }
    bool WaitClosed(int timeout = 5000)
    {
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, timeout);
    }

    QTcpSocket socket;
    QStringList lines;

private:
    QByteArray m_pending;
    qsizetype m_taken = 0;
};
