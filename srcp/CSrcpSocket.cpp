#include "srcp/CSrcpSocket.h"

#include "resources/Windows1252.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/WaitCursor.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr qint64 kReadChunk = 4096;

// One non-blocking connect of a socket of our own to one address. Owns the
// descriptor until Take hands it over; closes it otherwise.
class NativeConnect
{
public:
    NativeConnect() = default;
    ~NativeConnect()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NativeConnect(const NativeConnect &) = delete;
    NativeConnect &operator=(const NativeConnect &) = delete;

    // 0 when connected at once; EINPROGRESS when the answer is pending (then
    // Notifier() fires once it is there); else the errno value of the failure.
    int Start(const QHostAddress &address, quint16 port)
    {
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
            in6->sin6_scope_id = address.scopeId().toUInt();
            length = sizeof *in6;
        } else {
            auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
            in4->sin_family = AF_INET;
            in4->sin_port = htons(port);
            in4->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof *in4;
        }
        m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (m_fd < 0)
            return errno;
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&storage), length) == 0)
            return 0;
        // An interrupted connect goes on in the background like a pending one.
        if (errno != EINPROGRESS && errno != EINTR)
            return errno;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Write);
        return EINPROGRESS;
    }

    QSocketNotifier *Notifier() const { return m_notifier.get(); }

    // The answer to a pending connect: 0 or the errno value it failed with.
    int Answer() const
    {
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return errno;
        return error;
    }

    int Take()
    {
        m_notifier.reset();
        return std::exchange(m_fd, -1);
    }

private:
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace

CSrcpSocket::CSrcpSocket(QObject *parent)
    : QObject(parent)
    , m_socket(this)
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
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &CSrcpSocket::OnBytesWritten);
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &CSrcpSocket::OnSendTimeout);
}

CSrcpSocket::~CSrcpSocket()
{
    WriteCollected();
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

// The connect is made on a socket of our own and handed to the Qt socket
// once it stands: QAbstractSocket gives up a connect after a timer of its
// own, long before the operating system or our limit would.
int CSrcpSocket::OpenPort(const QString &host, quint32 port, CSrcpConnection *connection)
{
    if (m_bBlocking)
        return EINPROGRESS;
    Close();
    m_connection = connection;
    m_portNumber = quint16(port & 0xFFFF);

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
    // Never before the limit: a coarse timer may fire 5 % early.
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, [&settle] { settle(ETIMEDOUT); });

    // The addresses of the host are tried in turn; the last failure counts.
    QList<QHostAddress> addresses;
    std::unique_ptr<NativeConnect> attempt;
    int lastError = EINVAL;
    std::function<void()> tryNext = [&] {
        while (m_connectResult < 0 && !addresses.isEmpty()) {
            attempt = std::make_unique<NativeConnect>();
            const int started = attempt->Start(addresses.takeFirst(), m_portNumber);
            if (started == 0) {
                settle(0);
                return;
            }
            if (started == EINPROGRESS) {
                connect(attempt->Notifier(), &QSocketNotifier::activated, &loop, [&] {
                    attempt->Notifier()->setEnabled(false);
                    lastError = attempt->Answer();
                    if (lastError == 0)
                        settle(0);
                    else // not from inside the notifier's own signal: the next try replaces it
                        QTimer::singleShot(0, &loop, tryNext);
                });
                return;
            }
            lastError = started;
        }
        settle(lastError);
    };

    int lookup = -1;
    if (QHostAddress literal; literal.setAddress(host)) {
        addresses.append(literal);
        tryNext();
    } else {
        lookup = QHostInfo::lookupHost(host, &loop, [&](const QHostInfo &info) {
            lookup = -1;
            if (info.error() == QHostInfo::NoError)
                addresses = info.addresses();
            tryNext();
        });
    }
    if (m_connectResult < 0) {
        timer.start(m_connectTimeout);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (lookup >= 0)
        QHostInfo::abortHostLookup(lookup);
    m_connectLoop = nullptr;
    m_bBlocking = false;

    int result = m_connectResult;
    if (result == 0) {
        const int descriptor = attempt->Take();
        if (!m_socket.setSocketDescriptor(descriptor)) {
            result = ErrnoFor(m_socket.error());
            ::close(descriptor);
        }
    }
    if (result != 0)
        m_socket.abort();
    m_bConnected = result == 0;
    return result;
}

bool CSrcpSocket::SendLine(const QString &text)
{
    if (!IsOpen())
        return false;
    const qsizetype start = m_collected.size();
    m_collected += ToWindows1252(text);
    if (!QByteArrayView(m_collected).sliced(start).contains('\n'))
        m_collected.append('\n');
    if (m_collected.size() >= kMaxCollected)
        return WriteCollected();
    if (!m_bWritePosted) {
        m_bWritePosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bWritePosted = false;
                WriteCollected();
            },
            Qt::QueuedConnection);
    }
    return true;
}

bool CSrcpSocket::WriteCollected()
{
    if (m_collected.isEmpty())
        return true;
    const QByteArray bytes = std::exchange(m_collected, {});
    if (!IsOpen() || m_socket.write(bytes) != bytes.size())
        return false;
    m_written += bytes.size();
    m_socket.flush();
    ForgetHandedOver();
    if (m_socket.bytesToWrite() > 0) {
        m_unsent.emplace_back(m_written, std::chrono::steady_clock::now());
        if (!m_sendTimer.isActive())
            TimeOldestUnsent();
    }
    return true;
}

void CSrcpSocket::ForgetHandedOver()
{
    const qint64 handedOver = m_written - m_socket.bytesToWrite();
    while (!m_unsent.empty() && m_unsent.front().first <= handedOver)
        m_unsent.pop_front();
}

void CSrcpSocket::TimeOldestUnsent()
{
    if (m_unsent.empty()) {
        m_sendTimer.stop();
        return;
    }
    const auto waited = std::chrono::steady_clock::now() - m_unsent.front().second;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_sendTimeout - waited);
    m_sendTimer.start(std::max(left, std::chrono::milliseconds(0)));
}

void CSrcpSocket::OnBytesWritten()
{
    ForgetHandedOver();
    TimeOldestUnsent();
}

// A server that takes nothing would keep what is sent, and the commands the
// user gives meanwhile, waiting for ever.
void CSrcpSocket::OnSendTimeout()
{
    ForgetHandedOver();
    if (!m_unsent.empty() && std::chrono::steady_clock::now() - m_unsent.front().second >= m_sendTimeout)
        Lose(ETIMEDOUT);
    else
        TimeOldestUnsent();
}

void CSrcpSocket::Close()
{
    ++m_generation;
    if (m_connectLoop) {
        if (m_connectResult < 0)
            m_connectResult = ECONNABORTED;
        m_connectLoop->quit();
    }
    // What was sent goes to the system before the socket is dropped, as if
    // it had been written at once.
    WriteCollected();
    // Aborting announces the loss before the socket drops its buffers; what
    // is still buffered belongs to the stream being closed and is not read.
    m_bClosing = true;
    m_socket.abort();
    m_bClosing = false;
    m_bConnected = false;
    m_pending.clear();
    m_bDropping = false;
    m_written = 0;
    m_unsent.clear();
    m_sendTimer.stop();
}

void CSrcpSocket::OnLost()
{
    if (m_bClosing)
        return;
    ReadAvailable(true);
    Lose();
}

void CSrcpSocket::Lose(int error)
{
    // A slot may have closed the socket on purpose meanwhile; then there is
    // nothing to tell.
    const bool wasConnected = m_bConnected;
    if (error == 0)
        error = ErrnoFor(m_socket.error());
    const qint64 unsent = m_socket.bytesToWrite() + m_collected.size();
    Close();
    if (wasConnected && m_connection)
        m_connection->ReportLost(*this, error, unsent);
}

void CSrcpSocket::OnReadyRead()
{
    ReadAvailable(false);
}

void CSrcpSocket::ResumeReading()
{
    if (m_socket.bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &CSrcpSocket::OnReadyRead, Qt::QueuedConnection);
}

void CSrcpSocket::ReadAvailable(bool all)
{
    // A slot that spins an event loop must not start a second reader: it
    // would queue later bytes before the rest of this chunk.
    if (m_bReading || m_bClosing)
        return;
    m_bReading = true;
    const quint64 generation = m_generation;
    char buffer[kReadChunk];
    while (generation == m_generation && m_socket.bytesAvailable() > 0 &&
           (all || !m_connection || !m_connection->IsReadingHeld())) {
        const qint64 n = m_socket.read(buffer, kReadChunk);
        if (n < 0) {
            Lose();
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
        const qsizetype length = lf ? lf - (data + start) : size - start;
        const qsizetype next = start + length + (lf ? 1 : 0);
        if (m_bDropping) {
            m_bDropping = !lf;
            start = next;
            continue;
        }
        if (m_pending.size() + length > kMaxLineLength) {
            m_pending.clear();
            m_bDropping = !lf;
            start = next;
            if (m_connection) {
                m_connection->ReportDroppedLine(*this);
                if (generation != m_generation)
                    return;
            }
            continue;
        }
        if (!lf) {
            m_pending.append(data + start, length);
            return;
        }
        if (m_connection) {
            QString line;
            if (m_pending.isEmpty()) {
                line = FromWindows1252(QByteArray::fromRawData(data + start, length));
            } else {
                m_pending.append(data + start, length);
                line = FromWindows1252(m_pending);
            }
            m_pending.clear();
            m_connection->QueueLine(*this, line);
            if (generation != m_generation)
                return;
        } else {
            m_pending.clear();
        }
        start = next;
    }
}
