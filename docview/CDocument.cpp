/*
 * Keeps a document's path, title, modified flag and views in step with its file on disk.
 * SetPathName is the centre: after a load or save it records the file's stamp, takes the lock file
 * beside it and renews the watch. FileChangedOutside later compares that stamp with the disk,
 * which decides whether a reload is offered and whether a save asks first. Saving runs from
 * DoFileSave through DoSave and OnSaveDocument to SaveToFile, with failure or a cancelled question
 * coming back as false.
 */
#include "docview/CDocument.h"

#include "docview/CView.h"
#include "docview/IAppContext.h"
#include "docview/IDocumentType.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLockFile>

namespace {

// The first "name (n).ext" beside `path` that is not there yet.
QString FreeNameBeside(const QString &path)
{
    const QFileInfo info(path);
    // The suffix gets its dot back here, so a name without one does not end in a stray dot.
    // "plan.gpl" gives "plan (1).gpl", then "plan (2).gpl" if that exists.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString candidate =
            info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(info.completeBaseName()).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

std::unique_ptr<QLockFile> MakeLock(const QString &path)
{
    // Only prepares the lock object; nothing is locked until tryLock.
    auto lock = std::make_unique<QLockFile>(CDocument::LockPath(path));
    // Only an owner that is gone makes a lock stale, never its age.
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

namespace {

QString ShownTitle(const QString &title)
{
    QString shown = title;
    if (shown.size() > CDocument::kShownTitleLength) {
        // One place is kept for the ellipsis: with a limit of 10, a title of 12 characters becomes
        // its first 9 and the ellipsis. If the cut would split a surrogate pair, one character
        // less is kept.
        qsizetype keep = CDocument::kShownTitleLength - 1;
        if (shown[keep - 1].isHighSurrogate())
            --keep;
        shown = shown.left(keep) + u'…';
    }
    // Line breaks and control characters are replaced one for one, so the shown title stays on one
    // line and its length does not change.
    for (QChar &c : shown) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

} // namespace

CDocument::CDocument(IDocumentType *type)
    : m_type(type)
{
    // Both signals lead to the same check, which looks at the disk itself and does not need the
    // reported path.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CDocument::CheckFileOnDisk);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CDocument::CheckFileOnDisk);
    // Reading the file again would drop the document's own changes.
    connect(this, &CDocument::ModifiedChanged, this, [this](bool modified) {
        if (modified)
            emit ReloadOffered(false);
    });
}

CDocument::~CDocument() = default;

IAppContext &CDocument::Context() const
{
    return m_type->Context();
}

void CDocument::SetPathName(const QString &path)
{
    // Read-only was the file's state; a new file is the document's own.
    if (path != m_pathName)
        m_readOnly = false;
    // The path must be set before TakeLock and WatchFile, which both read it.
    m_pathName = path;
    // Taken right after the file was read or written, this stamp is what later counts as
    // unchanged.
    m_diskStamp = StampOf(path);
    const QString fileName = QFileInfo(path).fileName();
    // Only the last suffix is cut off: "plan.v2.gpl" gets the title "plan.v2".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    SetTitle(dot < 0 ? fileName : fileName.left(dot));
    TakeLock();
    WatchFile();
    emit ReloadOffered(false);
    // Sent on every call, so also after each save under the same path.
    emit PathAdded(path);
}

QString CDocument::LockPath(const QString &path)
{
    const QFileInfo info(path);
    // The lock for "plan.gpl" is ".plan.gpl.lock" in the same directory.
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".lock"));
}

QString CDocument::LockOwner(const QString &path)
{
    const auto probe = MakeLock(path);
    // If the probe gets the lock, nobody held it, and its destructor releases it again on return.
    // Other errors, such as a directory that cannot be written to, also count as no owner.
    if (probe->tryLock(0) || probe->error() != QLockFile::LockFailedError)
        return {};
    qint64 pid = 0;
    QString host;
    QString program;
    if (!probe->getLockInfo(&pid, &host, &program))
        return {};
    return ResString(IdsLockOwner).arg(pid).arg(host);
}

void CDocument::TakeLock()
{
    // A read-only document takes no lock, and one already held for this path is kept, so a plain
    // save does not give it up for a moment.
    if (m_readOnly || (m_lock && m_lock->isLocked() && m_lock->fileName() == LockPath(m_pathName)))
        return;
    // Replacing the old lock object also releases the lock on the earlier path.
    m_lock = MakeLock(m_pathName);
    // Held by another program the user chose to edit it beside: that
    // program keeps the lock, and saving still asks when the file changed.
    if (!m_lock->tryLock(0))
        m_lock.reset();
}

void CDocument::WatchFile()
{
    // The earlier paths go first, so that only the current file and its directory are reported.
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    // The directory too: a file replaced by renaming another over it (as
    // every careful save does) is seen there.
    m_watcher.addPath(QFileInfo(m_pathName).absolutePath());
    if (QFileInfo::exists(m_pathName))
        m_watcher.addPath(m_pathName);
}

bool CDocument::FileChangedOutside() const
{
    if (m_pathName.isEmpty())
        return false;
    const FileStamp now = StampOf(m_pathName);
    // A file that has been deleted does not count as changed, so saving writes it anew without
    // asking.
    return now.exists && now != m_diskStamp;
}

void CDocument::CheckFileOnDisk()
{
    if (m_pathName.isEmpty())
        return;
    // The watcher drops a file that was removed or replaced, so it is added again once a file of
    // that name is back.
    if (!m_watcher.files().contains(m_pathName) && QFileInfo::exists(m_pathName))
        m_watcher.addPath(m_pathName);
    // Also sent with false, which withdraws an earlier offer when it no longer applies.
    emit ReloadOffered(!IsModified() && FileChangedOutside());
}

bool CDocument::ReloadDocument()
{
    // On failure the stamp stays as it was, so the file still counts as changed.
    if (!LoadShowingFailure(m_pathName, m_pathName))
        return false;
    SetModifiedFlag(false);
    // Without the new stamp, the version just read would be offered for reloading again.
    m_diskStamp = StampOf(m_pathName);
    emit ReloadOffered(false);
    UpdateAllViews();
    return true;
}

bool CDocument::RestoreDocument(const QString &copyPath, const QString &path, const QString &title)
{
    // The content comes from the copy, but a failure message names the document the user knows.
    if (!LoadShowingFailure(copyPath, path.isEmpty() ? title : path))
        return false;
    // With a path, the original file is the one locked, watched and later saved to, not the copy.
    if (path.isEmpty())
        SetTitle(title);
    else
        SetPathName(path);
    MarkUnsaved();
    return true;
}

void CDocument::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // Set before the signal, so receivers can already read the new shown title.
    m_shownTitle = ShownTitle(title);
    emit TitleChanged(title);
}

void CDocument::SetModifiedFlag(bool modified)
{
    // Counts every call, even when the flag stays the same: a second edit of a modified document
    // is new content too.
    ++m_contentVersion;
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit ModifiedChanged(modified);
}

void CDocument::AddView(CView *view)
{
    if (!m_views.contains(view))
        m_views.append(view);
}

void CDocument::RemoveView(CView *view)
{
    m_views.removeAll(view);
}

void CDocument::UpdateAllViews(CView *sender)
{
    // Walks the list itself, not a copy, so OnUpdate must not add or remove views of this
    // document.
    for (CView *view : std::as_const(m_views)) {
        if (view != sender)
            view->OnUpdate();
    }
}

void CDocument::OnSrcpReport(const SrcpReport &) {}

bool CDocument::OnNewDocument()
{
    // False would make CDocManager::NewDocument drop the document.
    return true;
}

bool CDocument::OnOpenDocument(const QString &path)
{
    if (!LoadShowingFailure(path, path))
        return false;
    // Clears whatever loading may have flagged. The path is left to the caller, which sets it
    // after success.
    SetModifiedFlag(false);
    return true;
}

bool CDocument::LoadShowingFailure(const QString &source, const QString &shownPath)
{
    QString reason;
    const LoadResult result = LoadFromFile(source, reason);
    if (result == LoadResult::Ok)
        return true;
    // The message has up to three lines: the path, a note on the format for BadFormat, and the
    // loader's reason if it gave one.
    QStringList lines{ResString(IdsOpenFailed).arg(shownPath)};
    if (result == LoadResult::BadFormat)
        lines.append(ResString(IdsUnexpectedFormat));
    if (!reason.isEmpty())
        lines.append(reason);
    Context().ShowMessage(DialogParent(), lines.join(QLatin1Char('\n')));
    return false;
}

bool CDocument::OnSaveDocument(const QString &path)
{
    QString reason;
    // On failure the document keeps its path and modified flag, so its changes still count as
    // unsaved.
    if (!SaveToFile(path, reason)) {
        ShowSaveFailure(path, reason);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CDocument::ShowSaveFailure(const QString &path, const QString &reason) const
{
    QString text = ResString(IdsSaveFailed).arg(path);
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    Context().ShowMessage(DialogParent(), text);
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    switch (Context().ShowMessage(
        DialogParent(), ResString(IdsSaveChanges).arg(GetShownTitle()), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        // False here, for instance after a cancelled file dialog, tells the caller not to go on
        // closing.
        return DoFileSave();
    case QMessageBox::No:
        // The caller may go on, though the document stays flagged as modified.
        return true;
    default:
        return false;
    }
}

bool CDocument::DoFileSave()
{
    const QFileInfo info(m_pathName);
    // An empty path makes DoSave ask for a name. A file that no longer exists does not count as
    // write-protected and is written again.
    if (m_pathName.isEmpty() || m_readOnly || (info.exists() && !info.isWritable()))
        return DoSave(QString());
    return DoSave(m_pathName);
}

bool CDocument::DoSave(const QString &path)
{
    const QString target = path.isEmpty() ? PromptSaveAsPath() : path;
    // Checked only for a save to the document's own path; for a name chosen in the dialog, the
    // dialog itself confirms overwriting.
    if (!path.isEmpty() && path == m_pathName && FileChangedOutside()) {
        switch (Context().ShowMessage(
            DialogParent(), ResString(IdsChangedOutside).arg(path), QMessageBox::Warning,
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            break;
        case QMessageBox::No:
            // The empty path skips this check, so the call does not repeat itself further.
            return DoSave(QString());
        default:
            return false;
        }
    }
    if (target.isEmpty() || !OnSaveDocument(target))
        return false;
    // Also needed when the path is unchanged: it renews the stamp, without which the next save
    // would take this one for a change from outside.
    SetPathName(target);
    return true;
}

bool CDocument::SaveOnClose()
{
    // Without a path or when read-only there is nowhere to save to without asking, so the document
    // is left unsaved.
    if (m_pathName.isEmpty() || m_readOnly)
        return false;
    if (!FileChangedOutside())
        return DoSave(m_pathName);
    const QString changed = m_pathName;
    // The version changed outside stays untouched, and this document's content goes to a free name
    // beside it.
    const QString target = FreeNameBeside(changed);
    if (!OnSaveDocument(target))
        return false;
    Context().LogMessage(ResString(IdsSavedBesideChanged).arg(target, changed), 1);
    // From here on the document belongs to the new file, including its lock and watch.
    SetPathName(target);
    return true;
}

QString CDocument::PromptSaveAsPath()
{
    const QString ext = m_type->GetDocString(IDocumentType::filterExt);
    const QString filter =
        m_type->GetDocString(IDocumentType::filterName) + QStringLiteral(";;") + ResString(IdsAllFilesFilter);
    // A document never saved is offered its full title, not the shortened shown one, with the
    // type's extension added.
    const QString initial = m_pathName.isEmpty() ? m_title + ext : m_pathName;
    return QFileDialog::getSaveFileName(DialogParent(), QString(), initial, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QWidget *CDocument::DialogParent() const
{
    // Without a view the dialogs get no parent.
    return m_views.isEmpty() ? nullptr : m_views.first()->Widget();
}
