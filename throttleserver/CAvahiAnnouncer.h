#pragma once

#include "throttleserver/IServiceAnnouncer.h"

#include <QProcess>
#include <memory>

// Announces through the desktop's Avahi daemon with its
// "avahi-publish-service" command, which keeps the announcement while it
// runs. Without the command (no Avahi installed) nothing is announced. The
// name and type are handed over as arguments, never through a shell.
class CAvahiAnnouncer : public IServiceAnnouncer
{
public:
    CAvahiAnnouncer() = default;
    ~CAvahiAnnouncer() override;

    void Announce(const QString &name, const QString &type, quint16 port) override;
    void Withdraw() override;

    // The command found on the search path; empty when there is none.
    static QString Program();

private:
    std::unique_ptr<QProcess> m_process;
};
