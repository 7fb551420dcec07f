#pragma once

#include <QSaveFile>
#include <QString>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

// How the program's files (plans, locomotives, pictures, the tool's output)
// are opened and saved: a special file can never make a read wait, and a
// failing disk can never make a save report success or eat the old file.

// Opens `file` (its name set) read-only when it names a regular file, links
// followed. A FIFO, device, directory or socket is refused at once: its type
// is looked at before opening, opening never waits, and the open handle is
// looked at again, so a path swapped in between is refused as well. On
// failure `reason` says why in the system's words or ours.
bool OpenRegularFile(QFile &file, QString *reason = nullptr);

// One save in progress: a temporary file beside `path` that takes the place
// of `path` only on Commit. Destroying the target before a successful Commit
// removes the temporary file. Tests derive from it to make one step fail.
class CSaveTarget
{
public:
    explicit CSaveTarget(const QString &path);
    virtual ~CSaveTarget();
    CSaveTarget(const CSaveTarget &) = delete;
    CSaveTarget &operator=(const CSaveTarget &) = delete;

    // Creates the temporary file.
    virtual bool Open();
    // Hands bytes to the system, unbuffered: how many it took (possibly
    // fewer than given), or -1 on failure.
    virtual qint64 Write(const char *data, qint64 size);
    // Returns once every byte written is stored on the medium.
    virtual bool Flush();
    // Puts the temporary file in the place of the target.
    virtual bool Commit();
    // The system's words for the failed step; empty when it gave none.
    virtual QString ErrorString() const;

private:
    QSaveFile m_file;
    QString m_error;
};

using SaveTargetFactory = std::function<std::unique_ptr<CSaveTarget>(const QString &path)>;
// Every save of the program takes its target from here, so that a test can
// make a chosen step fail. An empty factory restores the real targets.
void SetSaveTargetFactory(SaveTargetFactory factory);

// Fills the device it is given; false when it gives up, saying why in its
// second argument, or when the device refused a byte.
using SaveWriter = std::function<bool(QIODevice &device, QString *error)>;

// Whether a save keeps the file it replaces as BackupPath(path).
enum class Backup
{
    Keep,
    None
};

// Writes the file `path` through `write`, streaming. Every write, the final
// flush and the commit are checked. With Backup::Keep a file already at
// `path` is first copied to its backup the same careful way, once the new
// content is stored and just before it takes the old one's place. On any
// failure the temporary files are removed, a file that was at `path` (and
// its backup) stays byte for byte as it was, and `reason` says why: the
// system's words, the writer's, or ours when neither gave any (never
// empty). Shows nothing.
bool SaveFile(const QString &path, const SaveWriter &write, QString *reason, Backup backup = Backup::Keep);

// Where a save keeps the previous file: "name.gpl~" beside it.
QString BackupPath(const QString &path);

// What tells one version of a file from another without reading it: its
// identity, size and time of last change. A file that is not there has the
// stamp of no file.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    bool operator==(const FileStamp &) const = default;
};
FileStamp StampOf(const QString &path);

// Why writing to `device` failed: its own words, or ours when it has none.
QString WriteFailureText(const QIODevice &device);

// Makes writing beyond the process's file size limit an ordinary write
// failure instead of a signal that ends the program. Called once at start.
void IgnoreFileSizeSignal();
