#pragma once

#include <QString>

// Tells the local network that a service is there (mDNS), so phones find it
// without typing an address. Tests hand in one that announces nothing.
class IServiceAnnouncer
{
public:
    virtual ~IServiceAnnouncer() = default;
    // Announces the service type on the port under a readable name, in place
    // of what was announced before. Where no announcing is possible it does
    // nothing: the service works the same, only unannounced.
    virtual void Announce(const QString &name, const QString &type, quint16 port) = 0;
    // Takes the announcement back.
    virtual void Withdraw() = 0;
};
