#pragma once

#include <QObject>

class CDocManager;
class CSrcpConnection;

// Takes the server's lines from the connection's queue, recognises each
// once and hands every report to every open document once: reports in the
// order they arrived, documents in template order, then in opening order.
// Lines are drained queued, once per burst, after the socket has returned.
class CReplyDispatcher : public QObject
{
    Q_OBJECT

public:
    CReplyDispatcher(CSrcpConnection &connection, CDocManager &documents, QObject *parent = nullptr);

    // Drains the queue now.
    void DispatchReplies();

private:
    void OnLineQueued();

    CSrcpConnection &m_connection;
    CDocManager &m_documents;
    bool m_bDrainPosted = false;
};
