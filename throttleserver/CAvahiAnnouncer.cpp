/*
 * Holds the announcement as one child process: Announce ends a running child before starting the
 * next, and Withdraw, which the destructor also calls, ends it for good.
 */
#include "throttleserver/CAvahiAnnouncer.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

CAvahiAnnouncer::~CAvahiAnnouncer()
{
    Withdraw();
}

QString CAvahiAnnouncer::Program()
{
    return QStandardPaths::findExecutable(u"avahi-publish-service"_s);
}

void CAvahiAnnouncer::Announce(const QString &name, const QString &type, quint16 port)
{
    Withdraw();
    const QString program = Program();
    if (program.isEmpty())
        return;
    m_process = std::make_unique<QProcess>();
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(program, {name, type, QString::number(port)});
}

void CAvahiAnnouncer::Withdraw()
{
    if (!m_process)
        return;
    // Our own child only: it ends, and the announcement with it.
    m_process->terminate();
    // terminate() is a request the child may ignore, so kill() follows after a second. The caller
    // can be held for about two seconds.
    if (!m_process->waitForFinished(1000))
        m_process->kill();
    m_process->waitForFinished(1000);
    m_process.reset();
}
