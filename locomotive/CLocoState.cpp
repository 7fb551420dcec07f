/*
 * Merges drive commands and server reports into one driving state. A command is applied at once
 * and queued; a report is first compared with that queue, and only one that confirms nothing is
 * converted to steps and overwrites the state. Changed is emitted last in both cases, so listeners
 * find the fields already updated.
 */
#include "locomotive/CLocoState.h"

#include <algorithm>

qint64 CLocoState::StepFromReport(int scale, qint64 speed, qint64 vmax)
{
    if (vmax == 0 || vmax == scale)
        return speed;
    // With scale 100, speed 14 of vmax 28 gives 50; speed 1 of 128 gives 0, which the return
    // raises to 1.
    const qint64 step = scale * speed / vmax;
    return step == 0 && speed != 0 ? 1 : step;
}

CLocoState::Reading CLocoState::Read(int scale, const SrcpGLInfo &info)
{
    Reading reading;
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
    // bounds.
    reading.step =
        int(std::clamp<qint64>(StepFromReport(scale, info.speed, info.vmax), 0, std::max(0, scale)));
    reading.direction = info.direction == 2 ? 2 : info.direction != 0 ? 1 : 0;
    reading.functions[0] = info.f0 != 0;
    const int count = std::clamp(info.count, 0, int(info.functions.size()));
    for (int k = 1; k <= count; ++k)
        reading.functions[size_t(k)] = info.functions[size_t(k - 1)] != 0;
    reading.functionCount = 1 + count;
    return reading;
}

void CLocoState::Sent(const Srcp::DriveLoco &command)
{
    SetMotion(command.direction, command.speed);
    m_functions[0] = command.f0 != 0;
    for (size_t k = 0; k < command.functions.size(); ++k)
        m_functions[k + 1] = command.functions[k] != 0;
    m_lastSent = command;
    m_unconfirmed.push_back(command);
    if (m_unconfirmed.size() > kMaxUnconfirmed)
        m_unconfirmed.pop_front();
    emit Changed(Change::Sent);
}

void CLocoState::Reported(int scale, const SrcpGLInfo &info)
{
    m_lastReport = info;
    if (!TakeConfirmation(info)) {
        // The report contradicts what was sent, so the waiting commands are dropped; a later
        // report of one of them is then read as news.
        m_unconfirmed.clear();
        m_confirmed.reset();
        const Reading reading = Read(scale, info);
        SetMotion(reading.direction, reading.step);
        // Functions beyond those the report names keep their state.
        std::copy_n(reading.functions.begin(), reading.functionCount, m_functions.begin());
    }
    emit Changed(Change::Reported);
}

bool CLocoState::Confirms(const SrcpGLInfo &info, const Srcp::DriveLoco &sent)
{
    if (sent.direction != info.direction || sent.speed != info.speed || sent.f0 != (info.f0 != 0 ? 1 : 0))
        return false;
    for (int k = 0; k < std::min(info.count, 8); ++k) {
        if (sent.functions[size_t(k)] != (info.functions[size_t(k)] != 0 ? 1 : 0))
            return false;
    }
    return true;
}

bool CLocoState::TakeConfirmation(const SrcpGLInfo &info)
{
    const auto it = std::find_if(m_unconfirmed.begin(), m_unconfirmed.end(),
                                 [&info](const Srcp::DriveLoco &sent) { return Confirms(info, sent); });
    if (it != m_unconfirmed.end()) {
        // Says what was sent: what was sent after it still stands.
        m_confirmed = *it;
        // With A, B and C waiting, a report of B removes A and B and leaves C.
        m_unconfirmed.erase(m_unconfirmed.begin(), it + 1);
        return true;
    }
    // A server that reports a command twice (on two ports, say).
    return !m_unconfirmed.empty() && m_confirmed && Confirms(info, *m_confirmed);
}

void CLocoState::SetMotion(int direction, int step)
{
    m_known = true;
    m_emergency = direction == 2;
    if (m_emergency) {
        m_step = 0;
        return;
    }
    m_direction = direction;
    m_step = step;
}
