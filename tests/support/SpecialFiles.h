#pragma once

// Files that are no regular files, shared by the tests of the plan and
// locomotive files, their documents, the pictures and the tool; and the
// two looks at a directory and a file that those tests take afterwards.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

// The files in a directory (a temporary file left behind shows here).
inline QStringList FilesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

inline QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A FIFO that nobody writes: opening it for reading waits for a writer. So
// that a test fails instead of hanging, a writer comes by `release` after
// creation (and again every 50 ms) and goes at once: a reader that was
// stuck in open() then reads the end of the data.
class Fifo
{
public:
    explicit Fifo(const QString &path, std::chrono::milliseconds release = std::chrono::seconds(2))
        : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        m_watch = std::thread([this, release] {
            const auto start = std::chrono::steady_clock::now();
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (std::chrono::steady_clock::now() - start < release)
                    continue;
                const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
    }
    ~Fifo()
    {
        m_stop = true;
        m_watch.join();
        QFile::remove(m_path);
    }
    Fifo(const Fifo &) = delete;
    Fifo &operator=(const Fifo &) = delete;

    bool Made() const { return m_made; }
    const QString &Path() const { return m_path; }

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop = false;
    std::thread m_watch;
};

// Something at `path` that is no regular file, removed with the object.
class SpecialFile
{
public:
    enum Kind
    {
        FifoFile,  // a FIFO, released as Fifo says
        Device,    // a link to /dev/zero, endless zero bytes
        Directory, // a directory
        Socket     // a socket bound to the path
    };

    SpecialFile(Kind kind, const QString &path)
        : m_path(path)
    {
        const QByteArray name = QFile::encodeName(path);
        switch (kind) {
        case FifoFile:
            m_fifo = std::make_unique<Fifo>(path);
            m_made = m_fifo->Made();
            break;
        case Device:
            m_made = QFile::link(QStringLiteral("/dev/zero"), path);
            break;
        case Directory:
            m_made = QDir().mkdir(path);
            break;
        case Socket: {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            m_made = fd >= 0 && size_t(name.size()) < sizeof address.sun_path;
            if (m_made) {
                std::copy(name.begin(), name.end(), address.sun_path);
                m_made = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
            }
            if (fd >= 0)
                ::close(fd); // the socket's name stays in the directory
            break;
        }
        }
    }
    ~SpecialFile()
    {
        m_fifo.reset();
        if (!QFile::remove(m_path))
            QDir().rmdir(m_path);
    }
    SpecialFile(const SpecialFile &) = delete;
    SpecialFile &operator=(const SpecialFile &) = delete;

    bool Made() const { return m_made; }

private:
    QString m_path;
    std::unique_ptr<Fifo> m_fifo;
    bool m_made = false;
};

// The column "kind" with a row for every kind of special file.
inline void AddSpecialFileRows()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("FIFO") << int(SpecialFile::FifoFile);
    QTest::newRow("device") << int(SpecialFile::Device);
    QTest::newRow("directory") << int(SpecialFile::Directory);
    QTest::newRow("socket") << int(SpecialFile::Socket);
}
