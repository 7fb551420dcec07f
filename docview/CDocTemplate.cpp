/*
 * Owns the open documents of one type and supplies the context they work in. The factories only
 * make objects; a document joins the list through AddDocument and leaves it through
 * RemoveDocument, which also deletes it. Until a context is set, Context falls back to a built-in
 * one that drops commands and keeps its settings in memory.
 */
#include "docview/CDocTemplate.h"

#include "docview/CDocument.h"
#include "docview/IAppContext.h"
#include "resources/Strings.h"
#include "settings/CSettingsStore.h"
#include "srcp/ISrcpSink.h"
#include "widgets/MessageBox.h"

#include <QPrinter>
#include <algorithm>
#include <memory>

CDocTemplate::CDocTemplate(int resourceId, DocumentFactory makeDocument, ViewFactory makeView,
                           const QMetaObject *documentType)
    : m_resourceId(resourceId)
    , m_makeDocument(std::move(makeDocument))
    , m_makeView(std::move(makeView))
    , m_documentType(documentType)
{}

CDocTemplate::~CDocTemplate() = default;

namespace {

// The context of documents made outside the program (tools, benchmarks).
class CDetachedContext : public IAppContext, private ISrcpSink
{
public:
    // The conversion to the private base works only inside the class, so this is the way to reach
    // the sink.
    ISrcpSink &CommandSink() override { return *this; }
    CSettingsStore &Store() const override { return m_store; }
    QMessageBox::StandardButton ShowMessage(QWidget *parent, const QString &text, QMessageBox::Icon icon,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) override
    {
        return ShowMessageBox(parent, text, icon, buttons, defaultButton);
    }
    QPrinter &Printer() override
    {
        // Made on first use, so documents that never print do not set up a printer.
        if (!m_printer)
            m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *m_printer;
    }
    void SetIndicatorText(const QString &) override {}
    void CommandStatesChanged() override {}

private:
    void SendLine(const QString &) override {}

    // The defaults, kept in memory: such documents leave the user's
    // settings alone.
    mutable CSettingsStore m_store{CSettingsStore::Backing::Memory};
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace

IAppContext &CDocTemplate::Context() const
{
    // A single instance serves all templates without a context, so they share its settings and
    // printer.
    static CDetachedContext detached;
    return m_context ? *m_context : detached;
}

QString CDocTemplate::GetDocString(DocStringIndex index) const
{
    // The entry holds its parts separated by newlines, and index picks one. For an index past the
    // last part, value gives an empty string instead of failing.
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
    // A document that is not in this template's list is left alone.
    if (it == m_documents.end())
        return;
    // Taken out of the list before OnCloseDocument runs, so Documents no longer returns it during
    // that call. It is deleted when closing goes out of scope.
    std::unique_ptr<CDocument> closing = std::move(*it);
    m_documents.erase(it);
    closing->OnCloseDocument();
}

std::vector<CDocument *> CDocTemplate::Documents() const
{
    std::vector<CDocument *> documents;
    // The result is a copy of the pointers, so callers may remove documents while walking it.
    for (const auto &d : m_documents)
        documents.push_back(d.get());
    return documents;
}
