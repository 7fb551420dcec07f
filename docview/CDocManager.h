#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CChildFrame;
class CDocTemplate;
class CDocument;
class CView;
class IAppContext;
class QMdiArea;

// The registered document types and the open documents' windows: opens files
// by extension, creates new documents, makes a frame with a view for each,
// and closes them again.
class CDocManager : public QObject
{
    Q_OBJECT

public:
    explicit CDocManager(QObject *parent = nullptr);
    ~CDocManager() override;

    // The context every template registered from now on hands its documents.
    void SetContext(IAppContext *context) { m_context = context; }

    // Templates in registration order; that order is also the order in which
    // reports reach the documents.
    CDocTemplate *AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    std::vector<CDocTemplate *> Templates() const;
    // The first template whose filter extension equals ext (".gpl").
    CDocTemplate *TemplateForExtension(const QString &ext) const;

    // Where new frames go; without an area documents are made without views.
    void SetMdiArea(QMdiArea *area) { m_mdiArea = area; }
    QMdiArea *MdiArea() const { return m_mdiArea; }

    // Creates a new document of the type and shows it; null when the
    // document's OnNewDocument declined (a dialog was cancelled).
    CDocument *NewDocument(CDocTemplate *docTemplate);
    // Opens a file with the template of its extension, or activates the
    // document already open on it; null (after a message) on failure. A file
    // another running program holds the lock of is opened read-only, unless
    // the user insists (or declines to open it).
    CDocument *OpenDocumentFile(const QString &path);
    // Opens a recovery copy as a modified document under the path (or, never
    // saved, the title) it had; null when the copy cannot be read.
    CDocument *OpenRecoveryCopy(const QString &copyPath, const QString &path, const QString &title);
    // A further window on an open document (IdWindowNew).
    CChildFrame *CreateFrame(CDocument *document);

    // Asks every modified document whether to save it; false when the user
    // cancelled one.
    bool SaveAllModified();
    // Closes every window and document without asking.
    void CloseAllDocuments();
    // Closes a document's windows and deletes it, without asking. A document
    // whose last window is closing already is deleted once that window's
    // view is gone.
    void CloseDocument(CDocument *document);

    std::vector<CDocument *> Documents() const;

    // The open documents of class TDocument, as the templates that make them
    // declare (CDocTemplate::Make), in the order of Documents.
    template <class TDocument> std::vector<TDocument *> DocumentsOf() const
    {
        std::vector<TDocument *> documents;
        for (CDocument *document : Documents()) {
            if (IsOfType(document, TDocument::staticMetaObject))
                documents.push_back(static_cast<TDocument *>(document));
        }
        return documents;
    }
    // Hands opened each open document of class TDocument and then each one
    // opened, closing (when given) each one about to close, for as long as
    // receiver lives.
    template <class TDocument>
    void FollowDocuments(QObject *receiver, std::function<void(TDocument *)> opened,
                         std::function<void(TDocument *)> closing = {})
    {
        for (TDocument *document : DocumentsOf<TDocument>())
            opened(document);
        connect(this, &CDocManager::DocumentOpened, receiver, [opened](CDocument *document) {
            if (IsOfType(document, TDocument::staticMetaObject))
                opened(static_cast<TDocument *>(document));
        });
        if (closing) {
            connect(this, &CDocManager::DocumentClosing, receiver, [closing](CDocument *document) {
                if (IsOfType(document, TDocument::staticMetaObject))
                    closing(static_cast<TDocument *>(document));
            });
        }
    }
    // Every view of every document, templates in registration order.
    std::vector<CView *> AllViews() const;
    CView *ActiveView() const;
    CDocument *ActiveDocument() const;

signals:
    // A document took a path (opened or saved under a new name).
    void RecentFileAdded(const QString &path);
    void DocumentOpened(CDocument *document);
    void DocumentClosing(CDocument *document);
    // A document's modified flag changed.
    void DocumentModifiedChanged(CDocument *document);

private:
    // Whether the document's template declares it to be of that class.
    static bool IsOfType(const CDocument *document, const QMetaObject &type);
    CDocument *Adopt(std::unique_ptr<CDocument> document);
    void OnFrameClosed(CChildFrame *frame);
    void Activate(CDocument *document);
    void UpdateFrameTitles(CDocument *document);

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    IAppContext *m_context = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    // Documents whose last window closed; deleted when its view goes.
    QSet<CDocument *> m_closing;
};
