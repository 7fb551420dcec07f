#include "docview/CReplyDispatcher.h"

#include "docview/CDocManager.h"
#include "docview/CDocument.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"

#include <QElapsedTimer>
#include <QPointer>
#include <vector>

CReplyDispatcher::CReplyDispatcher(CSrcpConnection &connection, CDocManager &documents, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_documents(documents)
{
    connect(&m_connection, &CSrcpConnection::LineQueued, this, &CReplyDispatcher::PostDrain);
}

// Every notification of a burst would find the queue already drained by the
// first; one queued drain per burst does the same work without waking the
// event loop once per line.
void CReplyDispatcher::PostDrain()
{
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
    QElapsedTimer clock;
    clock.start();
    std::vector<QPointer<CDocument>> documents;
    bool documentsTaken = false;
    QString line;
    int sinceClock = 0;
    while (m_connection.DequeueLine(line)) {
        if (const std::optional<SrcpReport> report = m_connection.ParseReport(line)) {
            if (!documentsTaken) {
                for (CDocument *document : m_documents.Documents())
                    documents.emplace_back(document);
                documentsTaken = true;
            }
            for (const QPointer<CDocument> &document : documents) {
                if (document)
                    document->OnSrcpReport(*report);
            }
            emit ReportDispatched(*report);
        }
        // Read after every line, the clock was a few percent of a flood.
        if (++sinceClock < kLinesPerClockRead)
            continue;
        sinceClock = 0;
        if (clock.nsecsElapsed() >= std::chrono::nanoseconds(kSlice).count()) {
            PostDrain();
            return;
        }
    }
}
