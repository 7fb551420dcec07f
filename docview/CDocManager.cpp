/*
 * Opens, shows and closes documents. A template makes each document, which is loaded or
 * initialised while a unique_ptr still owns it, so a failure simply drops it. Adopt then hands it
 * to the template's list, connects its signals and gives it a frame. Closing takes one of two
 * ways: CloseDocument deletes windows and document at once, while a frame that reports Closed goes
 * through OnFrameClosed, which puts off deleting the document until its last view is destroyed.
 * m_closing marks documents in that wait, so they are not deleted twice.
 */
#include "docview/CDocManager.h"

#include "docview/CChildFrame.h"
#include "docview/CDocTemplate.h"
#include "docview/CDocument.h"
#include "docview/CView.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "widgets/MessageBox.h"

#include <QFileInfo>
#include <QMdiArea>

CDocManager::CDocManager(QObject *parent)
    : QObject(parent)
{}

CDocManager::~CDocManager() = default;

CDocTemplate *CDocManager::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    // Without a context yet, the template keeps the one it came with, so SetContext has to be
    // called before the templates are registered.
    if (m_context)
        docTemplate->SetContext(m_context);
    m_templates.push_back(std::move(docTemplate));
    // The pointer stays valid when the vector grows, because only the unique_ptr moves, not the
    // template.
    return m_templates.back().get();
}

std::vector<CDocTemplate *> CDocManager::Templates() const
{
    std::vector<CDocTemplate *> templates;
    for (const auto &t : m_templates)
        templates.push_back(t.get());
    return templates;
}

CDocTemplate *CDocManager::TemplateForExtension(const QString &ext) const
{
    for (const auto &t : m_templates) {
        // The extension is compared with its dot and without regard to case, so ".GPL" finds a
        // template for ".gpl".
        if (t->GetDocString(CDocTemplate::filterExt).compare(ext, Qt::CaseInsensitive) == 0)
            return t.get();
    }
    return nullptr;
}

CDocument *CDocManager::NewDocument(CDocTemplate *docTemplate)
{
    std::unique_ptr<CDocument> document = docTemplate->CreateDocument();
    if (!document->OnNewDocument())
        return nullptr;
    // Only now does the template list the document; one that declined was never seen by anyone
    // else.
    return Adopt(std::move(document));
}

CDocument *CDocManager::OpenDocumentFile(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    for (CDocument *open : Documents()) {
        // canonicalFilePath resolves links and is empty for a file that does not exist. Without
        // the isEmpty test, a missing file would match any open document that has no path, since
        // both sides would be empty.
        if (!canonical.isEmpty() && QFileInfo(open->GetPathName()).canonicalFilePath() == canonical) {
            Activate(open);
            return open;
        }
    }
    // Only the part after the last dot counts: "a.b.gpl" gives "gpl". A name without a suffix gets
    // no template and ends in the message below.
    const QString suffix = QFileInfo(path).suffix();
    CDocTemplate *docTemplate = suffix.isEmpty() ? nullptr : TemplateForExtension(QLatin1Char('.') + suffix);
    if (!docTemplate) {
        ShowMessageBox(m_mdiArea, ResString(IdsOpenFailed).arg(path) + u'\n' + ResString(IdsUnknownFileType));
        return nullptr;
    }
    bool readOnly = false;
    // This comes after the search of the open documents, because a lock held by this program
    // itself would be reported as an owner too.
    if (const QString owner = CDocument::LockOwner(path); !owner.isEmpty()) {
        switch (ShowMessageBox(m_mdiArea, ResString(IdsLockedElsewhere).arg(path, owner),
                               QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            readOnly = true;
            break;
        case QMessageBox::No:
            break;
        // Cancel and closing the box both end here, before a document is made.
        default:
            return nullptr;
        }
    }
    std::unique_ptr<CDocument> document = docTemplate->CreateDocument();
    if (!document->OnOpenDocument(path))
        return nullptr;
    // Connected before SetPathName, whose PathAdded would otherwise go unheard. Adopt makes the
    // same connection again, and UniqueConnection keeps the path from being reported twice.
    connect(document.get(), &CDocument::PathAdded, this, &CDocManager::RecentFileAdded, Qt::UniqueConnection);
    document->SetPathName(path);
    // Must follow SetPathName, which clears the read-only flag when the path changes.
    document->SetReadOnly(readOnly);
    return Adopt(std::move(document));
}

CDocument *CDocManager::OpenRecoveryCopy(const QString &copyPath, const QString &path, const QString &title)
{
    // The type comes from the copy's own suffix, as path is empty for a document that was never
    // saved.
    const QString suffix = QFileInfo(copyPath).suffix();
    CDocTemplate *docTemplate = TemplateForExtension(QLatin1Char('.') + suffix);
    if (!docTemplate)
        return nullptr;
    std::unique_ptr<CDocument> document = docTemplate->CreateDocument();
    // A PathAdded sent while restoring comes before Adopt has connected the signal, so a restored
    // path is not passed on as RecentFileAdded.
    if (!document->RestoreDocument(copyPath, path, title))
        return nullptr;
    return Adopt(std::move(document));
}

CDocument *CDocManager::Adopt(std::unique_ptr<CDocument> document)
{
    // The template is read from the document before the pointer is moved into the argument, an
    // order C++17 guarantees. From here on the template owns the document.
    CDocument *adopted = document->GetDocTemplate()->AddDocument(std::move(document));
    connect(adopted, &CDocument::PathAdded, this, &CDocManager::RecentFileAdded, Qt::UniqueConnection);
    connect(adopted, &CDocument::ModifiedChanged, this,
            [this, adopted] { emit DocumentModifiedChanged(adopted); });
    // Receivers of DocumentOpened get the document before this manager has made a frame for it.
    emit DocumentOpened(adopted);
    CreateFrame(adopted);
    return adopted;
}

CChildFrame *CDocManager::CreateFrame(CDocument *document)
{
    // Without an area the document stays open with no view, and Adopt ignores the null.
    if (!m_mdiArea)
        return nullptr;
    CView *view = document->GetDocTemplate()->CreateView(document);
    auto *frame = new CChildFrame;
    document->AddView(view);
    frame->SetView(view);
    connect(frame, &CChildFrame::Closed, this, &CDocManager::OnFrameClosed);
    connect(document, &CDocument::ReloadOffered, frame, &CChildFrame::ShowReloadBar);
    m_mdiArea->addSubWindow(frame);
    // Needs the view registered and placed in its frame, as the frames are found through the
    // views. It covers the document's other windows too, since a further window can change their
    // numbers.
    UpdateFrameTitles(document);
    view->OnInitialUpdate();
    frame->show();
    frame->ApplySizeLimit();
    m_mdiArea->setActiveSubWindow(frame);
    return frame;
}

void CDocManager::OnFrameClosed(CChildFrame *frame)
{
    // The view is fetched before DetachView, because the rest of the method still needs it.
    CView *view = frame->View();
    CDocument *document = view->GetDocument();
    document->RemoveView(view);
    frame->DetachView();
    if (!document->Views().isEmpty()) {
        UpdateFrameTitles(document);
        return;
    }
    // The document is still whole here, but its last view has already left its list.
    emit DocumentClosing(document);
    // The view widget dies with its frame and lets go of the document in its
    // destructor, so the document goes after the view, not after the frame
    // (whose destroyed signal comes before its children are deleted).
    m_closing.insert(document);
    // With this manager as the context object, the connection ends if the manager is destroyed
    // first.
    connect(view->Widget(), &QObject::destroyed, this, [this, document] {
        // Removed first, because the pointer is dangling once RemoveDocument returns.
        m_closing.remove(document);
        document->GetDocTemplate()->RemoveDocument(document);
    });
}

// Window numbers in the titles follow the number of windows.
void CDocManager::UpdateFrameTitles(CDocument *document)
{
    for (CView *view : document->Views()) {
        // A view whose parent is not a CChildFrame is skipped.
        if (auto *frame = qobject_cast<CChildFrame *>(view->Widget()->parentWidget()))
            frame->UpdateTitle();
    }
}

void CDocManager::CloseDocument(CDocument *document)
{
    // Its last window is going already; the document follows it.
    if (m_closing.contains(document))
        return;
    // Unlike in OnFrameClosed, the views are still listed when receivers hear of the closing.
    emit DocumentClosing(document);
    // A copy, because RemoveView changes the document's own list during the loop.
    const QList<CView *> views = document->Views();
    for (CView *view : views) {
        document->RemoveView(view);
        auto *frame = qobject_cast<CChildFrame *>(view->Widget()->parentWidget());
        if (frame) {
            frame->DetachView();
            delete frame;
        } else {
            delete view->Widget();
        }
    }
    // Comes after the views are deleted, since they let go of the document in their destructors. A
    // document without views gets here directly.
    document->GetDocTemplate()->RemoveDocument(document);
}

bool CDocManager::SaveAllModified()
{
    for (CDocument *document : Documents()) {
        // Stops at the first refusal; documents saved before it stay saved.
        if (!document->SaveModified())
            return false;
    }
    return true;
}

void CDocManager::CloseAllDocuments()
{
    // Documents returns a fresh list, so removing documents from their templates does not disturb
    // the loop.
    for (CDocument *document : Documents())
        CloseDocument(document);
}

bool CDocManager::IsOfType(const CDocument *document, const QMetaObject &type)
{
    // Compares for the exact class: a document declared as a subclass of type does not match, nor
    // does one whose template declares no class.
    return document->GetDocTemplate() && document->GetDocTemplate()->DocumentType() == &type;
}

std::vector<CDocument *> CDocManager::Documents() const
{
    std::vector<CDocument *> documents;
    for (const auto &t : m_templates) {
        for (CDocument *d : t->Documents())
            documents.push_back(d);
    }
    return documents;
}

std::vector<CView *> CDocManager::AllViews() const
{
    std::vector<CView *> views;
    for (CDocument *d : Documents()) {
        for (CView *v : d->Views())
            views.push_back(v);
    }
    return views;
}

CView *CDocManager::ActiveView() const
{
    if (!m_mdiArea)
        return nullptr;
    // currentSubWindow still gives the window while the main window is inactive, for instance
    // behind a dialog, when activeSubWindow could be null.
    auto *frame = qobject_cast<CChildFrame *>(m_mdiArea->currentSubWindow());
    return frame ? frame->View() : nullptr;
}

CDocument *CDocManager::ActiveDocument() const
{
    CView *view = ActiveView();
    return view ? view->GetDocument() : nullptr;
}

void CDocManager::Activate(CDocument *document)
{
    if (document->Views().isEmpty() || !m_mdiArea)
        return;
    // With several windows on the document, the one of its first view comes to the front.
    if (auto *frame = qobject_cast<CChildFrame *>(document->Views().first()->Widget()->parentWidget()))
        m_mdiArea->setActiveSubWindow(frame);
}
