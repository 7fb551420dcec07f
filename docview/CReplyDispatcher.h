#pragma once

#include "srcp/SrcpMessages.h"

#include <QObject>
#include <chrono>

class CDocManager;
class CSrcpConnection;

// Takes the server's lines from the connection's queue, recognises each
// once and hands every report to every open document once: reports in the
// order they arrived, documents in template order, then in opening order.
// Lines are drained queued, after the socket has returned, in slices of at
// most about kSlice of work; between slices the event loop runs, so input,
// timers and commands are not held up by a flood of reports.
class CReplyDispatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSlice{4};
    static constexpr int kLinesPerClockRead = 8;

    CReplyDispatcher(CSrcpConnection &connection, CDocManager &documents, QObject *parent = nullptr);

    // Handles queued lines, oldest first, until the queue is empty or kSlice
    // has passed (a report in progress is finished first); what remains is
    // left to a slice posted to the event loop. The documents of a slice are
    // those open when its first report is handed out; one closed meanwhile
    // gets nothing more.
    void DispatchReplies();

signals:
    // Each report, once, after the documents had it.
    void ReportDispatched(const SrcpReport &report);

private:
    void PostDrain();

    CSrcpConnection &m_connection;
    CDocManager &m_documents;
    bool m_bDrainPosted = false;
};
