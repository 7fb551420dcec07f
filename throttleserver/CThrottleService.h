#pragma once

#include "settings/CAppSettings.h"

#include <QObject>
#include <QString>
#include <memory>

class CDocManager;
class CDocumentLayout;
class CReplyDispatcher;
class CThrottleServer;
class IAppContext;
class IServiceAnnouncer;

// The phone throttles as the program runs them: the server on the open
// documents, started, moved or stopped as the settings say, and announced
// on the local network while it listens.
class CThrottleService : public QObject
{
    Q_OBJECT

public:
    // The mDNS service type the phone apps look for.
    static QString ServiceType();

    // announcer may be null: nothing is announced.
    CThrottleService(CDocManager &documents, IAppContext &context, CReplyDispatcher &dispatcher,
                     std::unique_ptr<IServiceAnnouncer> announcer, QObject *parent = nullptr);
    ~CThrottleService() override;

    // Starts, restarts or stops the server when its settings differ from
    // those last applied; otherwise nothing happens. A port that cannot be
    // had gives a red system row; the server then stays off.
    void Apply(const CAppSettings &settings);
    CThrottleServer &Server() { return *m_server; }
    CDocumentLayout &Layout() { return *m_layout; }
    // "Handregler: host:port" while listening, else empty.
    QString StatusText() const;

signals:
    void StatusChanged(const QString &text);
    // A row for the log's control list (phones) or system list (the server).
    void ControlRow(const QString &text, int severity);
    void SystemRow(const QString &text, int severity);

private:
    std::unique_ptr<CDocumentLayout> m_layout;
    std::unique_ptr<CThrottleServer> m_server;
    std::unique_ptr<IServiceAnnouncer> m_announcer;
    struct Applied
    {
        bool on = false;
        int port = 0;
        int heartbeat = 0;
        bool localOnly = true;
        friend bool operator==(const Applied &, const Applied &) = default;
    } m_applied;
};
