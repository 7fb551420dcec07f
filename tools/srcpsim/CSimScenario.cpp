/*
 * Parses a text script into a list of timed events and replays it with one single-shot timer
 * measured against an elapsed-time clock. Load fills the list and must come before Start, which
 * takes the callbacks, restarts the clock and arms the timer. From then on RunDue and ScheduleNext
 * alternate through the timer until the list is used up, or without end when the script loops.
 */
#include "CSimScenario.h"

#include <QFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMinPass = 100;

} // namespace

CSimScenario::CSimScenario(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CSimScenario::RunDue);
}

bool CSimScenario::LoadFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    return Load(QString::fromUtf8(file.readAll()), error);
}

bool CSimScenario::Load(const QString &text, QString &error)
{
    m_events.clear();
    m_bLoop = false;
    const QStringList lines = text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // simplified() also removes a trailing carriage return and joins runs of blanks, so
        // splitting at single blanks gives no empty words.
        const QString line = lines[n].section(u'#', 0, 0).simplified();
        if (line.isEmpty())
            continue;
        const auto fail = [&](const QString &why) {
            error = u"line %1: %2"_s.arg(n + 1).arg(why);
            return false;
        };
        if (m_bLoop)
            return fail(u"nothing may follow \"loop\""_s);
        const QStringList words = line.split(u' ');
        if (words[0].toLower() == u"loop" && words.size() == 1) {
            m_bLoop = true;
            continue;
        }
        bool ok = false;
        Event event;
        event.at = words[0].toLongLong(&ok);
        if (!ok || event.at < 0)
            return fail(u"a time in milliseconds was expected"_s);
        // Equal times are accepted and run in file order. RunDue relies on this order, since it
        // stops at the first event that is not yet due.
        if (!m_events.empty() && event.at < m_events.back().at)
            return fail(u"times must not decrease"_s);
        const QString kind = words.value(1).toUpper();
        if (kind == u"FB" && words.size() == 5) {
            bool contactOk = false, valueOk = false;
            event.bus = words[2];
            event.contact = words[3].toInt(&contactOk);
            event.value = words[4].toInt(&valueOk);
            if (!contactOk || !valueOk)
                return fail(u"contact and value must be numbers"_s);
        } else if (kind == u"POWER" && words.size() == 3 &&
                   (words[2].toUpper() == u"ON" || words[2].toUpper() == u"OFF")) {
            event.value = words[2].toUpper() == u"ON" ? 1 : 0;
        } else {
            return fail(u"expected \"<ms> FB <bus> <contact> <value>\", \"<ms> POWER ON|OFF\" or \"loop\""_s);
        }
        m_events.push_back(event);
    }
    return true;
}

void CSimScenario::Start(Actions actions)
{
    m_actions = std::move(actions);
    m_next = 0;
    m_passStart = 0;
    m_clock.start();
    ScheduleNext();
}

void CSimScenario::RunDue()
{
    // Runs everything already due, so a late timer catches up: with events at 100, 150 and 900 and
    // 200 ms elapsed, the first two run now.
    while (m_next < m_events.size() && m_passStart + m_events[m_next].at <= m_clock.elapsed()) {
        const Event &event = m_events[m_next++];
        if (event.bus.isEmpty())
            m_actions.power(event.value != 0);
        else
            m_actions.feedback(event.bus, event.contact, event.value);
        if (m_next == m_events.size() && m_bLoop) {
            // The next pass counts from the planned time of the last event, so timer delays do not
            // add up: a last event at 250 starts the second pass at 250 even if it ran at 256. The
            // minimum also ends the loop above, since a script with all its times at 0 would
            // otherwise be due again forever.
            m_passStart += std::max(event.at, kMinPass);
            m_next = 0;
        }
    }
    ScheduleNext();
}

void CSimScenario::ScheduleNext()
{
    if (m_next >= m_events.size())
        return;
    const qint64 due = m_passStart + m_events[m_next].at - m_clock.elapsed();
    // An overdue event gives a negative wait, raised to 0. Waits beyond a day are cut to 86400000
    // ms, which fits an int; RunDue then finds nothing due and arms the timer again.
    m_timer.start(int(std::clamp<qint64>(due, 0, 24 * 3600 * 1000)));
}
