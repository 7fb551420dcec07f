#pragma once

#include "docview/CCmdUI.h"
#include "docview/IDocumentType.h"
#include "fileio/FileAccess.h"

#include <QByteArrayList>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class CDocTemplate;
class CView;
class IAppContext;
struct SrcpReport;
class QLockFile;
class QWidget;

// A copy of a document's content in the form of its file, made a part at a
// time so that a large document never holds up the program for long.
class CContentEncoder
{
public:
    virtual ~CContentEncoder() = default;
    // Encodes a further part; true once Parts() holds the whole file.
    virtual bool Step() = 0;
    // The file's bytes once done, in parts to be written one after the
    // other (a large file is never moved to grow); none when encoding failed.
    virtual QByteArrayList Parts() = 0;
};

// A document: its file path, title, modified flag and the views showing it.
// Documents are created and owned by their CDocTemplate.
class CDocument : public QObject, public CCmdTarget
{
    Q_OBJECT

public:
    enum class LoadResult
    {
        Ok,
        CannotOpen,
        BadFormat
    };

    explicit CDocument(IDocumentType *type);
    ~CDocument() override;

    CDocTemplate *GetDocTemplate() const { return m_type->Template(); }
    // The application's services, from the template.
    IAppContext &Context() const;

    const QString &GetPathName() const { return m_pathName; }
    // Takes the path and sets the title to the file name without its
    // extension (everything before the last "."), then announces the path
    // for the recent-file list. The file as it is now counts as the one read
    // or written, it is watched for changes from outside and, unless the
    // document is read-only, locked against other programs (LockPath).
    void SetPathName(const QString &path);
    // The lock file beside a document: ".name.gpl.lock", holding the
    // process id, program and host of the program that has it open.
    static QString LockPath(const QString &path);
    // Who holds the lock on `path` when another running program does ("process
    // 123 on host"); empty when nobody does or its owner is gone.
    static QString LockOwner(const QString &path);

    // A read-only document is neither locked nor saved to its path: Save
    // asks for a new name. A new path (Save As) ends it.
    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Whether the file at the path is no longer the one read or last written
    // (another program changed or replaced it).
    bool FileChangedOutside() const;
    // Reads the file again, dropping what the document held.
    bool ReloadDocument();
    // Reads a recovery copy and takes `path` (a new document, without one,
    // the title): the document counts as modified.
    bool RestoreDocument(const QString &copyPath, const QString &path, const QString &title);

    // Counts every change of the content (every time the modified flag is
    // set), so that a copy being made can tell it went out of date.
    quint64 ContentVersion() const { return m_contentVersion; }
    // An encoder of the content for a recovery copy; null for a document
    // type without recovery copies.
    virtual std::unique_ptr<CContentEncoder> EncodeContent() const { return nullptr; }

    const QString &GetTitle() const { return m_title; }
    void SetTitle(const QString &title);
    // The title as windows and lists show it, made once as the title is
    // set: control characters replaced by U+FFFD and a title longer than
    // kShownTitleLength cut with "…".
    const QString &GetShownTitle() const { return m_shownTitle; }
    static constexpr qsizetype kShownTitleLength = 80;

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true);

    const QList<CView *> &Views() const { return m_views; }
    void AddView(CView *view);
    void RemoveView(CView *view);
    // Tells every view but sender that the document changed as a whole.
    void UpdateAllViews(CView *sender = nullptr);

    // A report from the server, handed to every open document once, in the
    // order the reports arrived. The default ignores it.
    virtual void OnSrcpReport(const SrcpReport &report);
    // A connection to the server has just been made (the first or a new
    // one): ask it again for the state the document shows. The default asks
    // nothing.
    virtual void OnServerConnected() {}

    // Life cycle, run by the template. Return false to abandon the document.
    // A new document: the default does nothing more and succeeds.
    virtual bool OnNewDocument();
    // Reads the file; on failure shows the standard message, naming the
    // file and the reason, and returns false.
    virtual bool OnOpenDocument(const QString &path);
    // Writes the file; on failure shows the standard message with the
    // reason and returns false, the document staying modified.
    virtual bool OnSaveDocument(const QString &path);
    // Asked before the last view closes; false keeps the document open.
    // The default asks whether to save a modified document.
    virtual bool SaveModified();
    // Just before the template deletes the document.
    virtual void OnCloseDocument() {}

    // Save (IdFileSave): to the current path, or through Save As without one.
    bool DoFileSave();
    // Save As (IdFileSaveAs) when path is empty: asks for a path first. On
    // success the document takes the path. Saving to the document's own file
    // after it was changed from outside asks first: overwrite it, save under
    // another name, or not at all.
    virtual bool DoSave(const QString &path);
    // The automatic save when the last window closes: to the path, but never
    // over a file changed from outside: then under a free name beside it
    // ("name (1).gpl"), as the log says. False without a path, when
    // read-only, or when the save failed (having said why).
    bool SaveOnClose();

signals:
    void TitleChanged(const QString &title);
    void ModifiedChanged(bool modified);
    void PathAdded(const QString &path); // for the recent-file list
    // The document's content gave it a new name (a locomotive's settings
    // were confirmed); the title already carries it. A new file name
    // (SetPathName) does not count.
    void Renamed();
    // Whether to offer reading the file again: it was changed from outside
    // while the document held no changes of its own.
    void ReloadOffered(bool offered);

protected:
    // The document's file format. Write through SaveFile so a failed save
    // never replaces the previous file; on failure `reason` says why, when
    // reading as when writing.
    virtual LoadResult LoadFromFile(const QString &path, QString &reason) = 0;
    virtual bool SaveToFile(const QString &path, QString &reason) = 0;
    // The standard message of a failed save, with its reason below it.
    void ShowSaveFailure(const QString &path, const QString &reason) const;
    // Asks the user for a file name to save under; empty when cancelled.
    virtual QString PromptSaveAsPath();
    // Parent for message boxes and dialogs: the first view, if any.
    QWidget *DialogParent() const;
    // Marks the document as holding changes no save has stored.
    virtual void MarkUnsaved() { SetModifiedFlag(true); }

private:
    // Reads source; on failure shows the standard message naming shownPath
    // and the reason.
    bool LoadShowingFailure(const QString &source, const QString &shownPath);
    void WatchFile();
    void CheckFileOnDisk();
    void TakeLock();

    IDocumentType *m_type;
    QString m_pathName;
    QString m_title;
    QString m_shownTitle;
    bool m_modified = false;
    bool m_readOnly = false;
    quint64 m_contentVersion = 0;
    FileStamp m_diskStamp;
    QFileSystemWatcher m_watcher;
    std::unique_ptr<QLockFile> m_lock;
    QList<CView *> m_views;
};
