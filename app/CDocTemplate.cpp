/*
 * Owns its open documents through unique_ptr and hands out plain pointers, which are valid until
 * RemoveDocument destroys the document.
 */
#include "app/CDocTemplate.h"

#include "app/CDocument.h"
#include "resources/Strings.h"

#include <algorithm>

CDocTemplate::CDocTemplate(int resourceId, DocumentFactory makeDocument, ViewFactory makeView)
    : m_resourceId(resourceId)
    , m_makeDocument(std::move(makeDocument))
    , m_makeView(std::move(makeView))
{}

CDocTemplate::~CDocTemplate() = default;

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    // The resource text holds several parts separated by newlines; value() gives an empty string
    // for a part that is absent.
    return ResString(m_resourceId).split(QLatin1Char('\n')).value(index);
}

CDocument *CDocTemplate::AddDocument(std::unique_ptr<CDocument> document)
{
    m_documents.push_back(std::move(document));
    return m_documents.back().get();
}

void CDocTemplate::RemoveDocument(CDocument *document)
{
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const auto &d) { return d.get() == document; });
    if (it == m_documents.end())
        return;
    // Taken out of the list before OnCloseDocument, so Documents() no longer reports it during
    // that call. The document is destroyed when this local goes out of scope.
    std::unique_ptr<CDocument> closing = std::move(*it);
    m_documents.erase(it);
    closing->OnCloseDocument();
}

std::vector<CDocument *> CDocTemplate::Documents() const
{
    std::vector<CDocument *> documents;
    for (const auto &d : m_documents)
        documents.push_back(d.get());
    return documents;
}
