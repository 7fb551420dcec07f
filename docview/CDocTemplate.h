#pragma once

#include "docview/IDocumentType.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CDocument;
class CView;
struct QMetaObject;

// One document type: its resource number (which also names its type string,
// menu, accelerators and icon), how to make its documents and views, and the
// documents of that type that are open, in the order they were opened.
class CDocTemplate : public IDocumentType
{
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>(CDocTemplate *)>;
    // Makes a view widget (unparented) for a document.
    using ViewFactory = std::function<CView *(CDocument *)>;

    // documentType: the class of the documents makeDocument makes, by which
    // the document manager lists them (DocumentsOf); null for none.
    CDocTemplate(int resourceId, DocumentFactory makeDocument, ViewFactory makeView,
                 const QMetaObject *documentType = nullptr);
    ~CDocTemplate();

    // A template for documents of class TDocument, each made with the
    // template, and their views made by makeView.
    template <class TDocument, class MakeView>
    static std::unique_ptr<CDocTemplate> Make(int resourceId, MakeView makeView)
    {
        return Make<TDocument>(
            resourceId, [](CDocTemplate *docTemplate) { return std::make_unique<TDocument>(docTemplate); },
            std::move(makeView));
    }
    // The same with documents made by makeDocument, for documents that are
    // handed what their room may not reach itself.
    template <class TDocument, class MakeDocument, class MakeView>
    static std::unique_ptr<CDocTemplate> Make(int resourceId, MakeDocument makeDocument, MakeView makeView)
    {
        return std::make_unique<CDocTemplate>(
            resourceId,
            [makeDocument](CDocTemplate *docTemplate) -> std::unique_ptr<CDocument> {
                return makeDocument(docTemplate);
            },
            // The document is one this template made.
            [makeView](CDocument *document) -> CView * {
                return makeView(static_cast<TDocument *>(document));
            },
            &TDocument::staticMetaObject);
    }

    const QMetaObject *DocumentType() const { return m_documentType; }

    int ResourceId() const { return m_resourceId; }
    // What its documents and views take from the application; set when the
    // template is registered. Without one they send nothing, keep the
    // default settings and show message boxes themselves.
    void SetContext(IAppContext *context) { m_context = context; }
    IAppContext &Context() const override;
    // The type string is the string-table entry of the resource number.
    QString GetDocString(DocStringIndex index) const override;
    CDocTemplate *Template() override { return this; }

    CDocument *AddDocument(std::unique_ptr<CDocument> document);
    std::unique_ptr<CDocument> CreateDocument() { return m_makeDocument(this); }
    CView *CreateView(CDocument *document) const { return m_makeView(document); }
    // Deletes the document (after its OnCloseDocument).
    void RemoveDocument(CDocument *document);
    std::vector<CDocument *> Documents() const;

private:
    int m_resourceId;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    const QMetaObject *m_documentType;
    IAppContext *m_context = nullptr;
    std::vector<std::unique_ptr<CDocument>> m_documents;
};
