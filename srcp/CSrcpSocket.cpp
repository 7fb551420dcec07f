#include "srcp/CSrcpSocket.h"

#include "srcp/CSrcpConnection.h"
#include "resources/Windows1252.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QNetworkProxy>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace {

constexpr qint64 kReadChunk = 4096;

// Shows the wait cursor for as long as it lives, where there is a GUI.
class WaitCursor
{
public:
    WaitCursor()
        : m_bShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_bShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (m_bShown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_bShown;
};

} // namespace

CSrcpSocket::CSrcpSocket(QObject *parent)
    : QObject(parent)
{
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // Bounded, so a flooding server cannot grow our memory or hold the
    // event loop for longer than one buffer takes to handle.
    m_socket.setReadBufferSize(64 * 1024);
    connect(&m_socket, &QTcpSocket::readyRead, this, &CSrcpSocket::OnReadyRead);
    connect(&m_socket, &QTcpSocket::disconnected, this, &CSrcpSocket::OnLost);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (!m_connectLoop)
            OnLost();
    });
}

CSrcpSocket::~CSrcpSocket()
{
    disconnect(&m_socket, nullptr, this, nullptr);
    m_socket.abort();
}

int CSrcpSocket::ErrnoFor(QAbstractSocket::SocketError error)
{
    using E = QAbstractSocket::SocketError;
    switch (error) {
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
        return ECONNREFUSED;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
        return ECONNRESET;
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
        return EINVAL;
    case E::SocketAccessError:
    case E::ProxyAuthenticationRequiredError:
        return EACCES;
    case E::SocketResourceError:
        return ENOBUFS;
    case E::SocketTimeoutError:
    case E::ProxyConnectionTimeoutError:
        return ETIMEDOUT;
    case E::DatagramTooLargeError:
        return EMSGSIZE;
    case E::NetworkError:
        return ENETUNREACH;
    case E::AddressInUseError:
        return EADDRINUSE;
    case E::SocketAddressNotAvailableError:
        return EADDRNOTAVAIL;
    case E::UnsupportedSocketOperationError:
        return EAFNOSUPPORT;
    case E::UnfinishedSocketOperationError:
        return EINPROGRESS;
    case E::TemporaryError:
        return EAGAIN;
    case E::OperationError:
        return EALREADY;
    case E::ProxyProtocolError:
    case E::SslHandshakeFailedError:
    case E::SslInternalError:
    case E::SslInvalidUserDataError:
        return EPROTO;
    case E::UnknownSocketError:
        break;
    }
    return EIO;
}

int CSrcpSocket::OpenPort(const QString &host, quint32 port, CSrcpConnection *connection)
{
    if (m_bBlocking)
        return EINPROGRESS;
    Close();
    m_connection = connection;

    m_bBlocking = true;
    const WaitCursor cursor;
    QEventLoop loop;
    m_connectLoop = &loop;
    m_connectResult = -1;
    const auto settle = [this, &loop](int result) {
        if (m_connectResult < 0)
            m_connectResult = result;
        loop.quit();
    };
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [&settle] { settle(ETIMEDOUT); });
    const auto onConnected = connect(&m_socket, &QTcpSocket::connected, &loop, [&settle] { settle(0); });
    const auto onError = connect(&m_socket, &QTcpSocket::errorOccurred, &loop,
                                 [&settle](QAbstractSocket::SocketError error) { settle(ErrnoFor(error)); });

    m_socket.connectToHost(host, quint16(port & 0xFFFF));
    if (m_connectResult < 0) {
        timer.start(m_connectTimeout);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    disconnect(onConnected);
    disconnect(onError);
    m_connectLoop = nullptr;
    m_bBlocking = false;

    const int result = m_connectResult;
    if (result != 0)
        m_socket.abort();
    return result;
}

bool CSrcpSocket::SendLine(const QString &text)
{
    if (!IsOpen())
        return false;
    QByteArray bytes = ToWindows1252(text);
    if (!bytes.contains('\n'))
        bytes.append('\n');
    if (m_socket.write(bytes) != bytes.size())
        return false;
    m_socket.flush();
    // A send from inside an earlier send's wait is queued behind it; that
    // wait hands both over in order.
    if (m_bBlocking)
        return true;
    return WaitUntilWritten();
}

bool CSrcpSocket::WaitUntilWritten()
{
    if (m_socket.bytesToWrite() == 0)
        return true;
    m_bBlocking = true;
    QEventLoop loop;
    const auto quitWhenDone = [this, &loop] {
        if (m_socket.bytesToWrite() == 0 || !IsOpen())
            loop.quit();
    };
    connect(&m_socket, &QTcpSocket::bytesWritten, &loop, quitWhenDone);
    connect(&m_socket, &QTcpSocket::stateChanged, &loop, quitWhenDone);
    connect(&m_socket, &QTcpSocket::errorOccurred, &loop, [&loop] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_bBlocking = false;
    return IsOpen() && m_socket.bytesToWrite() == 0;
}

void CSrcpSocket::Close()
{
    ++m_generation;
    if (m_connectLoop) {
        if (m_connectResult < 0)
            m_connectResult = ECONNABORTED;
        m_connectLoop->quit();
    }
    // Aborting announces the loss before the socket drops its buffers; what
    // is still buffered belongs to the stream being closed and is not read.
    m_bClosing = true;
    m_socket.abort();
    m_bClosing = false;
    m_pending.clear();
}

void CSrcpSocket::OnLost()
{
    if (m_bClosing)
        return;
    OnReadyRead();
    Close();
}

void CSrcpSocket::OnReadyRead()
{
    // A slot that spins an event loop must not start a second reader: it
    // would queue later bytes before the rest of this chunk.
    if (m_bReading || m_bClosing)
        return;
    m_bReading = true;
    const quint64 generation = m_generation;
    char buffer[kReadChunk];
    while (generation == m_generation && m_socket.bytesAvailable() > 0) {
        const qint64 n = m_socket.read(buffer, kReadChunk);
        if (n < 0) {
            Close();
            break;
        }
        if (n == 0)
            break;
        TakeBytes(buffer, n, generation);
    }
    m_bReading = false;
}

void CSrcpSocket::TakeBytes(const char *data, qsizetype size, quint64 generation)
{
    qsizetype start = 0;
    while (start < size) {
        const auto *lf = static_cast<const char *>(std::memchr(data + start, '\n', size_t(size - start)));
        if (!lf) {
            m_pending.append(data + start, size - start);
            return;
        }
        const qsizetype length = lf - (data + start);
        if (m_connection) {
            QString line;
            if (m_pending.isEmpty()) {
                line = FromWindows1252(QByteArray::fromRawData(data + start, length));
            } else {
                m_pending.append(data + start, length);
                line = FromWindows1252(m_pending);
            }
            m_pending.clear();
            m_connection->QueueLine(line);
            if (generation != m_generation)
                return;
        } else {
            m_pending.clear();
        }
        start += length + 1;
    }
}
