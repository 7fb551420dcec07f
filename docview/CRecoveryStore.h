#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

class CContentEncoder;
class CDocManager;
class CDocument;
class QLockFile;

// A recovery copy another program left behind: the document's file as it
// was then, and where the document belonged.
struct RecoveryCopy
{
    QString copyPath;
    QString path; // empty for a document never saved
    QString title;
    QDateTime time;
};

// Recovery copies of the documents with unsaved changes, so that a crash
// loses little. They live in the user's data folder (AppDataLocation), in
// "recovery/<session>/", one folder for each running program, which holds a
// lock file there. A document's copy is made `firstDelay` after its first
// unsaved change, then at most every kInterval while it goes on changing,
// and is removed when the document is saved, undone to its saved state or
// closed. The content is encoded a part at a time between other events,
// never for longer than kSliceBudget at once, and written by a worker thread.
class CRecoveryStore : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFirstDelay{5000};
    static constexpr std::chrono::milliseconds kInterval{30000};
    static constexpr std::chrono::nanoseconds kSliceBudget{std::chrono::milliseconds(2)};

    explicit CRecoveryStore(CDocManager &docs, std::chrono::milliseconds firstDelay = kFirstDelay);
    ~CRecoveryStore() override;

    static QString Folder();
    // This program's folder.
    const QString &SessionFolder() const { return m_session; }
    // The longest a part of encoding held up the event loop so far.
    std::chrono::nanoseconds LongestSlice() const { return m_longestSlice; }

signals:
    // A copy is stored (emitted once the worker is done).
    void CopyWritten(const QString &copyPath);

private:
    struct Entry;
    void Track(CDocument *document);
    void Forget(CDocument *document);
    void OnModifiedChanged(CDocument *document);
    void StartCopy(CDocument *document, Entry &entry);
    void EncodeSlice(CDocument *document, Entry &entry);
    void Remove(Entry &entry);

    CDocManager &m_docs;
    std::chrono::milliseconds m_firstDelay;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    std::map<CDocument *, std::unique_ptr<Entry>> m_entries;
    int m_nextName = 1;
    std::chrono::nanoseconds m_longestSlice{0};
    // One thread, so that writes and removals happen in the order asked.
    QThreadPool m_writer;
};

// The copies left by programs that are gone (their lock stale): found when
// made, their folders locked while the object lives.
class CRecoveryLeftovers
{
public:
    CRecoveryLeftovers();
    ~CRecoveryLeftovers();
    CRecoveryLeftovers(const CRecoveryLeftovers &) = delete;
    CRecoveryLeftovers &operator=(const CRecoveryLeftovers &) = delete;

    const std::vector<RecoveryCopy> &Copies() const { return m_copies; }
    // Removes the folders found, with their copies.
    void Discard();

private:
    std::vector<std::unique_ptr<QLockFile>> m_locks;
    std::vector<RecoveryCopy> m_copies;
};
