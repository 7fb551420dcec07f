#pragma once

#include "docview/IDocumentType.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CDocument;
class CView;

// One document type: its resource number (which also names its type string,
// menu, accelerators and icon), how to make its documents and views, and the
// documents of that type that are open, in the order they were opened.
class CDocTemplate : public IDocumentType
{
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>(CDocTemplate *)>;
    // Makes a view widget (unparented) for a document.
    using ViewFactory = std::function<CView *(CDocument *)>;

    CDocTemplate(int resourceId, DocumentFactory makeDocument, ViewFactory makeView);
    ~CDocTemplate();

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
    IAppContext *m_context = nullptr;
    std::vector<std::unique_ptr<CDocument>> m_documents;
};
