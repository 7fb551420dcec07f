#include "app/CReplyDispatcher.h"

#include "app/CDocManager.h"
#include "app/CDocument.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"

#include <QPointer>
#include <vector>

CReplyDispatcher::CReplyDispatcher(CSrcpConnection &connection, CDocManager &documents, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_documents(documents)
{
    connect(&m_connection, &CSrcpConnection::LineQueued, this, &CReplyDispatcher::OnLineQueued);
}

void CReplyDispatcher::OnLineQueued()
{
    // Every notification of a burst would find the queue already drained by
    // the first; one queued drain per burst does the same work without
    // waking the event loop once per line.
    if (m_bDrainPosted)
        return;
    m_bDrainPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bDrainPosted = false;
            DispatchReplies();
        },
        Qt::QueuedConnection);
}

void CReplyDispatcher::DispatchReplies()
{
    std::vector<SrcpReport> reports;
    QString line;
    while (m_connection.DequeueLine(line)) {
        if (std::optional<SrcpReport> report = Srcp::ParseReport(Srcp::CleanLine(line)))
            reports.push_back(*report);
    }
    if (reports.empty())
        return;
    std::vector<QPointer<CDocument>> documents;
    for (CDocument *document : m_documents.Documents())
        documents.emplace_back(document);
    for (const SrcpReport &report : reports) {
        for (const QPointer<CDocument> &document : documents) {
            if (document)
                document->OnSrcpReport(report);
        }
    }
}
