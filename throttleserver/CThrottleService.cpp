/*
 * Keeps a throttle server in step with the settings and turns the outcome into log rows and a
 * status text. The constructor builds the layout first and the server on top of it; Apply then
 * compares the wanted settings with the stored ones and, on a difference, takes everything down
 * before it starts anew. Announcing comes last, once the server has a port to name.
 */
#include "throttleserver/CThrottleService.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "throttleserver/CDocumentLayout.h"
#include "throttleserver/CThrottleServer.h"
#include "throttleserver/IServiceAnnouncer.h"

#include <QHostInfo>

using namespace Qt::StringLiterals;

QString CThrottleService::ServiceType()
{
    return u"_withrottle._tcp"_s;
}

CThrottleService::CThrottleService(CDocManager &documents, IAppContext &context, CReplyDispatcher &dispatcher,
                                   std::unique_ptr<IServiceAnnouncer> announcer, QObject *parent)
    : QObject(parent)
    , m_layout(std::make_unique<CDocumentLayout>(documents, context, dispatcher))
    , m_server(std::make_unique<CThrottleServer>(*m_layout))
    , m_announcer(std::move(announcer))
{
    connect(m_server.get(), &CThrottleServer::ControlRow, this, &CThrottleService::ControlRow);
}

CThrottleService::~CThrottleService()
{
    if (m_announcer)
        m_announcer->Withdraw();
    // The server was built on m_layout and signals to this object, so it goes while both are still
    // whole.
    m_server.reset();
}

void CThrottleService::Apply(const CAppSettings &settings)
{
    const Applied wanted{settings.phoneServer, settings.phonePort, settings.phoneHeartbeat,
                         settings.phoneLocalOnly};
    if (wanted == m_applied)
        return;
    m_applied = wanted;
    // Withdrawn before the server stops, so that the network is not pointed at a port nobody
    // serves.
    if (m_announcer)
        m_announcer->Withdraw();
    m_server->Stop();
    if (wanted.on) {
        CThrottleServer::Options options;
        options.port = quint16(wanted.port);
        options.heartbeat = std::chrono::seconds(wanted.heartbeat);
        options.localOnly = wanted.localOnly;
        if (m_server->Start(options)) {
            emit SystemRow(ResString(IdsPhoneListening).arg(m_server->PhoneAddress()), 0);
            if (m_announcer)
                m_announcer->Announce(ResString(IdsPhoneServiceName).arg(QHostInfo::localHostName()),
                                      ServiceType(), m_server->Port());
        } else {
            emit SystemRow(ResString(IdsPhoneListenFailed).arg(wanted.port).arg(m_server->ErrorString()), 2);
        }
    }
    // Sent after a stop or a failed start too; the text is empty whenever the server is not
    // listening.
    emit StatusChanged(StatusText());
}

QString CThrottleService::StatusText() const
{
    return m_server->IsListening() ? ResString(IdsPhoneStatus).arg(m_server->PhoneAddress()) : QString();
}
