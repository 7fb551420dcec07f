#pragma once

#include "throttleserver/WiThrottleProtocol.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// What the phone server may see and do on the layout: the locomotives it
// may drive, the turnouts it may switch and the track power. The program's
// implementation goes through the same document functions the windows use;
// tests hand in their own. Locomotives are named by a handle that stays
// valid while the locomotive is open (0 names none); a handle is never
// reused for another locomotive.
//
// Every call is made on the thread the object lives on. Signals may be
// emitted from inside the calls that cause them.
class CThrottleLayout : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // What a phone is shown of a locomotive.
    struct LocoState
    {
        int speed = 0;         // 0..WiThrottle::kMaxSpeed, -1 after an emergency stop
        int direction = 0;     // 0 reverse, 1 forward
        int steps = 0;         // the locomotive's speed steps (for the step mode)
        QList<bool> functions; // one per usable function, F0 first
        friend bool operator==(const LocoState &, const LocoState &) = default;
    };

    virtual QList<WiThrottle::RosterEntry> Roster() const = 0;
    // The first open locomotive with that address or roster name; 0 if none.
    virtual int FindLoco(int address) const = 0;
    virtual int FindLocoByName(const QString &name) const = 0;
    virtual QString LocoName(int loco) const = 0;
    // One label per usable function, F0 first.
    virtual QStringList FunctionLabels(int loco) const = 0;
    virtual LocoState State(int loco) const = 0;

    // Driving. Each sends what the locomotive's window would send for the
    // same change, and nothing when nothing changes.
    virtual void SetSpeed(int loco, int speed) = 0;
    virtual void EmergencyStop(int loco) = 0;
    virtual void SetDirection(int loco, int direction) = 0;
    // A function button pressed or let go: the locomotive's settings decide
    // whether the function latches.
    virtual void PressFunction(int loco, int function, bool pressed) = 0;
    virtual void ForceFunction(int loco, int function, bool on) = 0;
    // A phone took the locomotive: a chance to ask the server for its state.
    virtual void Acquired(int loco) { (void)loco; }

    virtual QList<WiThrottle::TurnoutEntry> Turnouts() const = 0;
    // Switches as a click in operation mode does, or, asked to throw or close
    // a turnout believed to be there already, sends that position again (the
    // real one may differ). Returns the state it is believed to be in
    // afterwards (a move shows once the server reports it); none for an
    // unknown id.
    virtual std::optional<int> SwitchTurnout(const QString &id, WiThrottle::TurnoutCommand::Kind kind) = 0;

    virtual int Power() const = 0; // WiThrottle::PowerState
    virtual void SetPower(bool on) = 0;

signals:
    // The locomotive's state (State) may have changed, by whatever means.
    void LocoChanged(int loco);
    // The locomotive was closed; its handle is dead.
    void LocoGone(int loco);
    // Roster() changed (a locomotive opened, closed or renamed).
    void RosterChanged();
    // One turnout's state changed.
    void TurnoutChanged(const QString &id, int state);
    // Turnouts() changed as a list.
    void TurnoutsChanged();
    void PowerChanged(int state);
};
