/*
 * Keeps unsaved document content on disk and finds what ended programs left there. Document
 * signals start or cancel an entry's timers: due leads to StartCopy, which takes an encoder, and
 * slice drives EncodeSlice on the event loop until the parts go to the writer thread. Saving or
 * closing passes through Remove, whose deletion queues behind writes already handed over. The lock
 * in each session folder is what lets CRecoveryLeftovers tell an abandoned folder from one in use.
 */
#include "docview/CRecoveryStore.h"

#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "fileio/FileAccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kLockName = u"lock"_s;
const QString kInfoSuffix = u".info"_s;

std::unique_ptr<QLockFile> SessionLock(const QString &folder)
{
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockName));
    // With 0 a lock never goes stale by age, however long the program runs; only the end of the
    // process holding it makes it stale.
    lock->setStaleLockTime(0);
    return lock;
}

bool WriteParts(const QString &path, const QByteArrayList &parts)
{
    const auto write = [&parts](QIODevice &device, QString *) {
        // A part written short counts as a failure, like an error.
        return std::all_of(parts.begin(), parts.end(),
                           [&device](const QByteArray &part) { return device.write(part) == part.size(); });
    };
    QString reason;
    return SaveFile(path, write, &reason, Backup::None);
}

// The info file beside a copy: the document's path, then its title.
QByteArray InfoOf(const CDocument &document)
{
    // Without a path the first line is empty, so the title is still found on the second.
    return document.GetPathName().toUtf8() + '\n' + document.GetTitle().toUtf8() + '\n';
}

} // namespace

struct CRecoveryStore::Entry
{
    QString copyPath;
    QTimer due;
    QTimer slice;
    std::unique_ptr<CContentEncoder> encoder;
    quint64 encodingVersion = 0;
    quint64 writtenVersion = 0;
    // Set when encoding ends, before the worker has stored anything, so that Remove also queues a
    // deletion for a write still pending.
    bool written = false;
    QElapsedTimer lastWrite;
};

CRecoveryStore::CRecoveryStore(CDocManager &docs, std::chrono::milliseconds firstDelay)
    : m_docs(docs)
    , m_firstDelay(firstDelay)
{
    m_writer.setMaxThreadCount(1);
    // The time keeps the folder apart from one left by an earlier program that had the same
    // process id.
    m_session = QDir(Folder()).filePath(
        u"%1-%2"_s.arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch()));
    // The folder must exist before the lock, since QLockFile creates no directories.
    QDir().mkpath(m_session);
    m_lock = SessionLock(m_session);
    m_lock->tryLock(0);
    connect(&docs, &CDocManager::DocumentOpened, this, &CRecoveryStore::Track);
    connect(&docs, &CDocManager::DocumentClosing, this, &CRecoveryStore::Forget);
    connect(&docs, &CDocManager::DocumentModifiedChanged, this, &CRecoveryStore::OnModifiedChanged);
    // Documents already open announce themselves no more, so they are taken up here.
    for (CDocument *document : docs.Documents())
        Track(document);
}

CRecoveryStore::~CRecoveryStore()
{
    // Waits first, since a job still running would write into the folder being removed; the lock
    // file is then released before its folder goes.
    m_writer.waitForDone();
    m_entries.clear();
    m_lock.reset();
    QDir(m_session).removeRecursively();
}

QString CRecoveryStore::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/recovery"_s;
}

void CRecoveryStore::Track(CDocument *document)
{
    auto &entry = m_entries[document];
    if (entry)
        return;
    entry = std::make_unique<Entry>();
    const QString ext = document->GetDocTemplate()->GetDocString(CDocTemplate::filterExt);
    // Numbered names keep documents with equal titles from sharing a copy.
    entry->copyPath = QDir(m_session).filePath(QString::number(m_nextName++) + ext);
    entry->due.setSingleShot(true);
    connect(&entry->due, &QTimer::timeout, this,
            [this, document] { StartCopy(document, *m_entries[document]); });
    // Not single-shot: it fires again after each unfinished slice until EncodeSlice stops it.
    connect(&entry->slice, &QTimer::timeout, this,
            [this, document] { EncodeSlice(document, *m_entries[document]); });
    // The document may already hold unsaved changes when tracking begins.
    OnModifiedChanged(document);
}

void CRecoveryStore::Forget(CDocument *document)
{
    const auto found = m_entries.find(document);
    if (found == m_entries.end())
        return;
    Remove(*found->second);
    m_entries.erase(found);
}

void CRecoveryStore::OnModifiedChanged(CDocument *document)
{
    const auto found = m_entries.find(document);
    if (found == m_entries.end())
        return;
    Entry &entry = *found->second;
    if (!document->IsModified()) {
        Remove(entry);
        return;
    }
    // A wait is not restarted, or steady editing could put the copy off forever; a running
    // encoding notices the new version itself.
    if (entry.due.isActive() || entry.encoder)
        return;
    const auto sinceLast =
        std::chrono::milliseconds(entry.lastWrite.isValid() ? entry.lastWrite.elapsed() : 0);
    // With a first delay of 5000 ms, a copy made 12 s ago gives 30000 - 12000 = 18000 ms, one made
    // 40 s ago gives 5000.
    entry.due.start(entry.lastWrite.isValid() ? std::max(m_firstDelay, kInterval - sinceLast) : m_firstDelay);
}

void CRecoveryStore::StartCopy(CDocument *document, Entry &entry)
{
    if (!document->IsModified())
        return;
    // Nothing changed since the last copy: look again after an interval instead of encoding the
    // same content.
    if (entry.written && entry.writtenVersion == document->ContentVersion()) {
        entry.due.start(kInterval);
        return;
    }
    entry.encoder = document->EncodeContent();
    if (!entry.encoder)
        return;
    entry.encodingVersion = document->ContentVersion();
    entry.slice.start(0);
}

void CRecoveryStore::EncodeSlice(CDocument *document, Entry &entry)
{
    // Changed meanwhile: what was encoded is out of date and the rest may no
    // longer fit it; start again a little later.
    if (document->ContentVersion() != entry.encodingVersion) {
        entry.slice.stop();
        entry.encoder.reset();
        entry.due.start(m_firstDelay);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    // The clock is read only between steps, so a single long Step can overrun the budget.
    while (!done && std::chrono::nanoseconds(clock.nsecsElapsed()) < kSliceBudget)
        done = entry.encoder->Step();
    if (!done) {
        m_longestSlice = std::max(m_longestSlice, std::chrono::nanoseconds(clock.nsecsElapsed()));
        return;
    }
    entry.slice.stop();
    const QByteArrayList parts = entry.encoder->Parts();
    entry.encoder.reset();
    entry.written = true;
    entry.writtenVersion = entry.encodingVersion;
    entry.lastWrite.start();
    entry.due.start(kInterval);
    if (!parts.isEmpty()) {
        // The job gets its own values, since the document and its entry may be gone when it runs.
        const QString copyPath = entry.copyPath;
        const QByteArrayList info{InfoOf(*document)};
        m_writer.start([this, copyPath, parts, info] {
            // The info file comes last because leftovers are listed by it: a copy is offered only
            // once it is complete. The signal is then queued to the store's thread.
            if (WriteParts(copyPath, parts) && WriteParts(copyPath + kInfoSuffix, info))
                QMetaObject::invokeMethod(
                    this, [this, copyPath] { emit CopyWritten(copyPath); }, Qt::QueuedConnection);
        });
    }
    m_longestSlice = std::max(m_longestSlice, std::chrono::nanoseconds(clock.nsecsElapsed()));
}

void CRecoveryStore::Remove(Entry &entry)
{
    entry.due.stop();
    entry.slice.stop();
    entry.encoder.reset();
    // Clearing the flag keeps a second call from queuing another deletion.
    if (!std::exchange(entry.written, false))
        return;
    const QString copyPath = entry.copyPath;
    m_writer.start([copyPath] {
        // Info first, so that an interruption between the two leaves no entry pointing to a
        // missing copy.
        QFile::remove(copyPath + kInfoSuffix);
        QFile::remove(copyPath);
    });
}

CRecoveryLeftovers::CRecoveryLeftovers()
{
    const QString folder = CRecoveryStore::Folder();
    for (const QFileInfo &session :
         QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto lock = SessionLock(session.filePath());
        // The lock is held by a program still running, so its copies are left alone.
        if (!lock->tryLock(0))
            continue;
        const QDir dir(session.filePath());
        for (const QFileInfo &info : dir.entryInfoList({u"*"_s + kInfoSuffix}, QDir::Files, QDir::Time)) {
            // "1.gpl.info" gives "1.gpl".
            const QString copyPath = info.filePath().chopped(kInfoSuffix.size());
            QFile file(info.filePath());
            if (!QFileInfo::exists(copyPath) || !OpenRegularFile(file))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            m_copies.push_back(
                {copyPath, lines.value(0), lines.value(1), QFileInfo(copyPath).lastModified()});
        }
        // Kept even for a folder without copies, so that Discard clears it too.
        m_locks.push_back(std::move(lock));
    }
}

// Without Discard, only the locks are released; the folders stay to be found again.
CRecoveryLeftovers::~CRecoveryLeftovers() = default;

void CRecoveryLeftovers::Discard()
{
    for (auto &lock : m_locks) {
        const QString folder = QFileInfo(lock->fileName()).path();
        lock->unlock();
        QDir(folder).removeRecursively();
    }
    m_locks.clear();
    m_copies.clear();
}
