#include "fileio/FileAccess.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// The device's reason, or nothing when it only has Qt's stand-in for none.
QString ReasonOf(const QIODevice &device)
{
    const QString text = device.errorString();
    return text == QIODevice::tr("Unknown error") ? QString() : text;
}

SaveTargetFactory &Factory()
{
    static SaveTargetFactory factory;
    return factory;
}

// The writer's view of a save target: bytes are gathered into slices and
// each slice goes to the target whole, a short write continued. After the
// first refusal every write fails.
class CTargetDevice : public QIODevice
{
public:
    explicit CTargetDevice(CSaveTarget &target)
        : m_target(target)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Hands the gathered bytes to the target; false when it refused them.
    bool Push()
    {
        Hand(m_pending.constData(), m_pending.size());
        m_pending.clear();
        return !m_refused;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_refused)
            return -1;
        // A whole slice or more goes to the target as it is, uncopied.
        if (m_pending.isEmpty() && size >= kSlice)
            return Hand(data, size) ? size : -1;
        m_pending.append(data, size);
        if (m_pending.size() >= kSlice && !Push())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kSlice = 64 * 1024;

    bool Hand(const char *data, qint64 size)
    {
        for (qint64 done = 0; !m_refused && done < size;) {
            const qint64 taken = m_target.Write(data + done, size - done);
            m_refused = taken <= 0;
            done += taken;
        }
        return !m_refused;
    }

    CSaveTarget &m_target;
    QByteArray m_pending;
    bool m_refused = false;
};

} // namespace

bool OpenRegularFile(QFile &file, QString *reason)
{
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat info = {};
    // A path that cannot be looked at goes on to open(), which says why.
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return Refuse(reason, ResString(IdsNotRegularFile));
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Refuse(reason, qt_error_string(errno));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Refuse(reason, ResString(IdsNotRegularFile));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Refuse(reason, file.errorString());
    }
    return true;
}

CSaveTarget::CSaveTarget(const QString &path)
    : m_file(path)
{}

CSaveTarget::~CSaveTarget() = default;

bool CSaveTarget::Open()
{
    // Unbuffered: a disk that fills up shows at the write that hit it, with
    // the system's reason (Qt's own buffer may lose it), and no write
    // waits for a flush that commit() would not check.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CSaveTarget::Write(const char *data, qint64 size)
{
    return m_file.write(data, size);
}

bool CSaveTarget::Flush()
{
    if (!m_file.flush())
        return false;
    // Commit syncs too but ignores a failure; the new file must not replace
    // the old one unless it is stored.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL) {
        m_error = qt_error_string(errno);
        return false;
    }
    return true;
}

bool CSaveTarget::Commit()
{
    return m_file.commit();
}

QString CSaveTarget::ErrorString() const
{
    if (!m_error.isEmpty())
        return m_error;
    return m_file.error() == QFileDevice::NoError ? QString() : ReasonOf(m_file);
}

void SetSaveTargetFactory(SaveTargetFactory factory)
{
    Factory() = std::move(factory);
}

QString BackupPath(const QString &path)
{
    return path + QLatin1Char('~');
}

namespace {

// Copies the regular file at `path` to its backup; true when there is none.
bool KeepBackup(const QString &path, QString *reason)
{
    QFile old(path);
    if (!OpenRegularFile(old))
        return true;
    const auto copy = [&old](QIODevice &device, QString *said) {
        while (!old.atEnd()) {
            const QByteArray block = old.read(256 * 1024);
            if (block.isEmpty()) {
                *said = old.errorString();
                return old.error() == QFileDevice::NoError;
            }
            if (device.write(block) != block.size())
                return false;
        }
        return true;
    };
    return SaveFile(BackupPath(path), copy, reason, Backup::None);
}

} // namespace

FileStamp StampOf(const QString &path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

bool SaveFile(const QString &path, const SaveWriter &write, QString *reason, Backup backup)
{
    std::unique_ptr<CSaveTarget> target = Factory() ? Factory()(path) : std::make_unique<CSaveTarget>(path);
    const auto fail = [&](int ownWords, const QString &writerSaid = QString()) {
        QString said = target->ErrorString();
        if (said.isEmpty())
            said = writerSaid;
        target.reset(); // removes the temporary file
        return Refuse(reason, said.isEmpty() ? ResString(ownWords) : said);
    };
    if (!target->Open())
        return fail(IdsCannotCreateTemp);
    CTargetDevice device(*target);
    QString writerSaid;
    if (!write(device, &writerSaid))
        return fail(IdsWriteIncomplete, writerSaid);
    if (!device.Push())
        return fail(IdsWriteIncomplete);
    if (!target->Flush())
        return fail(IdsNotStored);
    if (backup == Backup::Keep && !KeepBackup(path, reason)) {
        target.reset();
        return false;
    }
    if (!target->Commit())
        return fail(IdsNotReplaced);
    return true;
}

QString WriteFailureText(const QIODevice &device)
{
    const QString said = ReasonOf(device);
    return said.isEmpty() ? ResString(IdsWriteIncomplete) : said;
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}
