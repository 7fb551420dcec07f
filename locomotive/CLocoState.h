#pragma once

#include "srcp/SrcpCommand.h"
#include "srcp/SrcpMessages.h"

#include <QObject>
#include <array>
#include <deque>
#include <optional>
#include <tuple>

// What is known of one locomotive's motion: the last drive command sent for
// it, the last report the server gave, the commands sent that no report has
// confirmed yet, and from these the one driving state (speed step,
// direction, emergency stop, functions) that was last commanded or reported.
//
// A report that merely confirms a command already sent (or repeats the last
// confirmation while later commands wait) leaves the driving state as the
// commands made it, so it never moves back to an older speed.
class CLocoState : public QObject
{
    Q_OBJECT

public:
    // F0 and the functions a drive command carries.
    static constexpr int kFunctionCount = 1 + int(std::tuple_size_v<decltype(Srcp::DriveLoco::functions)>);
    using Functions = std::array<bool, kFunctionCount>;

    // How many sent commands are remembered, waiting for the reports that
    // confirm them.
    static constexpr size_t kMaxUnconfirmed = 64;

    // A report as a locomotive driven in scale steps (its slider's extent)
    // reads it.
    struct Reading
    {
        int step = 0;      // 0..scale
        int direction = 0; // 0 reverse, 1 forward, 2 emergency stop
        Functions functions{};
        int functionCount = 1; // how many of F0, F1.. the report names
        friend bool operator==(const Reading &, const Reading &) = default;
    };
    static Reading Read(int scale, const SrcpGLInfo &info);
    // The step a report of speed at vmax steps stands for: scaled to scale
    // (truncated, but never 0 for a moving locomotive) unless vmax is 0 or
    // scale already.
    static qint64 StepFromReport(int scale, qint64 speed, qint64 vmax);

    enum class Change
    {
        Sent,
        Reported,
    };
    Q_ENUM(Change)

    using QObject::QObject;

    // Commanded or reported at least once.
    bool Known() const { return m_known; }
    int Step() const { return m_step; }
    // 0 reverse, 1 forward; an emergency stop keeps it.
    int Direction() const { return m_direction; }
    bool EmergencyStopped() const { return m_emergency; }
    const Functions &FunctionStates() const { return m_functions; }

    const std::optional<Srcp::DriveLoco> &LastSent() const { return m_lastSent; }
    const std::optional<SrcpGLInfo> &LastReport() const { return m_lastReport; }
    const std::deque<Srcp::DriveLoco> &Unconfirmed() const { return m_unconfirmed; }

    // A drive command for the locomotive went out.
    void Sent(const Srcp::DriveLoco &command);
    // The server reported the locomotive, driven in scale steps.
    void Reported(int scale, const SrcpGLInfo &info);

signals:
    // After each Sent and Reported, whether the driving state moved or not.
    void Changed(CLocoState::Change change);

private:
    // Whether a report says exactly what the command sent.
    static bool Confirms(const SrcpGLInfo &info, const Srcp::DriveLoco &sent);
    // Direction 2 is an emergency stop, which keeps the direction.
    void SetMotion(int direction, int step);
    // Takes a report that confirms a sent command; false when it does not.
    bool TakeConfirmation(const SrcpGLInfo &info);

    bool m_known = false;
    int m_step = 0;
    int m_direction = 0;
    bool m_emergency = false;
    Functions m_functions{};
    std::optional<Srcp::DriveLoco> m_lastSent;
    std::optional<SrcpGLInfo> m_lastReport;
    std::deque<Srcp::DriveLoco> m_unconfirmed;
    std::optional<Srcp::DriveLoco> m_confirmed; // the last command a report confirmed
};
