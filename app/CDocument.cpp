/*
 * Keeps a document's path, title, modified flag and views, and runs loading and saving around
 * LoadFromFile and SaveToFile. A save passes from SaveModified through DoFileSave and DoSave to
 * OnSaveDocument, and a failure or cancelled prompt travels back as false so that the caller can
 * stop. Views are plain pointers, so each must be removed before it is destroyed.
 */
#include "app/CDocument.h"

#include "app/CDocTemplate.h"
#include "app/CView.h"
#include "app/IAppContext.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QString ShownTitle(const QString &title)
{
    QString shown = title;
    if (shown.size() > CDocument::kShownTitleLength) {
        // One place is kept for the ellipsis. With a limit of 10, a title of 12 units keeps 9 and
        // adds the ellipsis; if the ninth is the first half of a surrogate pair, only 8 are kept
        // so the pair is not split.
        qsizetype keep = CDocument::kShownTitleLength - 1;
        if (shown[keep - 1].isHighSurrogate())
            --keep;
        shown = shown.left(keep) + u'…';
    }
    // Control characters and line or paragraph separators could break up a caption or message.
    // Each is replaced one for one, so the length stays within the limit.
    for (QChar &c : shown) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

} // namespace

CDocument::CDocument(CDocTemplate *docTemplate)
    : m_template(docTemplate)
{}

CDocument::~CDocument() = default;

IAppContext &CDocument::Context() const
{
    return m_template->Context();
}

void CDocument::SetPathName(const QString &path)
{
    m_pathName = path;
    const QString fileName = QFileInfo(path).fileName();
    // Only the last extension is cut: a.b.txt becomes a.b, and a name without a dot is kept whole.
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    SetTitle(dot < 0 ? fileName : fileName.left(dot));
    emit PathAdded(path);
}

void CDocument::SetTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_shownTitle = ShownTitle(title);
    emit TitleChanged(title);
}

void CDocument::SetModifiedFlag(bool modified)
{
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
    // Runs over m_views itself, so OnUpdate must not add or remove views. A null sender updates
    // every view.
    for (CView *view : std::as_const(m_views)) {
        if (view != sender)
            view->OnUpdate();
    }
}

void CDocument::OnSrcpReport(const SrcpReport &) {}

bool CDocument::OnNewDocument()
{
    return true;
}

bool CDocument::OnOpenDocument(const QString &path)
{
    QString reason;
    const LoadResult result = LoadFromFile(path, reason);
    if (result == LoadResult::Ok) {
        // The content now equals the file, whatever loading did to the flag.
        SetModifiedFlag(false);
        return true;
    }
    QStringList lines{ResString(IdsOpenFailed).arg(path)};
    if (result == LoadResult::BadFormat)
        lines.append(ResString(IdsUnexpectedFormat));
    if (!reason.isEmpty())
        lines.append(reason);
    Context().ShowMessage(DialogParent(), lines.join(QLatin1Char('\n')));
    return false;
}

// Does not record the path; DoSave does that once this has succeeded.
bool CDocument::OnSaveDocument(const QString &path)
{
    QString reason;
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

// True means the caller may go on: nothing was modified, saving worked, or the user declined to
// save. In the last case the flag stays set.
bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    switch (Context().ShowMessage(
        DialogParent(), ResString(IdsSaveChanges).arg(GetShownTitle()), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return DoFileSave();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool CDocument::DoFileSave()
{
    const QFileInfo info(m_pathName);
    // An existing file that cannot be written leads to the prompt for another name. A file that
    // has since vanished does not, and is written again under its old path.
    if (m_pathName.isEmpty() || (info.exists() && !info.isWritable()))
        return DoSave(QString());
    return DoSave(m_pathName);
}

bool CDocument::DoSave(const QString &path)
{
    const QString target = path.isEmpty() ? PromptSaveAsPath() : path;
    // An empty target means the prompt was cancelled.
    if (target.isEmpty() || !OnSaveDocument(target))
        return false;
    // Taken over only after a successful write, so a failed save under a new name keeps the old
    // path and title.
    SetPathName(target);
    return true;
}

QString CDocument::PromptSaveAsPath()
{
    const QString ext = m_template->GetDocString(CDocTemplate::filterExt);
    const QString filter = m_template->GetDocString(CDocTemplate::filterName) + QStringLiteral(";;") +
                           ResString(IdsAllFilesFilter);
    // A document without a path is offered its title plus the template's extension.
    const QString initial = m_pathName.isEmpty() ? m_title + ext : m_pathName;
    return QFileDialog::getSaveFileName(DialogParent(), QString(), initial, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QWidget *CDocument::DialogParent() const
{
    return m_views.isEmpty() ? nullptr : m_views.first()->Widget();
}
