#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <variant>

// The text protocol of the phone throttle apps: one message a line, entries
// separated by "]\[", fields by "}|{", the parts of an M command by "<;>".
// Parsing is pure: a line in, one command value out; anything not
// understood, out of range or malformed comes out as Ignored, so a caller
// never acts on a half-read line. Formatting builds whole lines (without
// their line end); every text from the layout passes SafeField first, so
// nothing a user typed can add a separator or a line to what a phone reads.
namespace WiThrottle {

inline constexpr char kEntrySeparator[] = "]\\[";
inline constexpr char kFieldSeparator[] = "}|{";
inline constexpr char kActionSeparator[] = "<;>";

// Highest speed a phone sends or is sent; -1 (sent only) means stopped in
// an emergency.
inline constexpr int kMaxSpeed = 126;
// Decoder addresses a phone may name (the highest long DCC address).
inline constexpr int kMaxAddress = 10239;
// Function numbers the protocol can carry (F0..F28).
inline constexpr int kMaxFunction = 28;
// Longest text kept from a phone (its name, its id, a roster name).
inline constexpr int kMaxNameLength = 64;

// A locomotive as a phone names it: "S3" (short) or "L341" (long).
struct LocoKey
{
    bool longAddress = false;
    int address = 0;
    QString Text() const;
    // Short up to 127, long above: how the roster presents an address.
    static LocoKey ForAddress(int address);
    friend bool operator==(const LocoKey &, const LocoKey &) = default;
};
// "S<n>" or "L<n>" with n in 0..kMaxAddress and nothing else.
std::optional<LocoKey> ParseKey(QStringView text);

struct Ignored
{
};
// N<name>: the phone's name; answered with the heartbeat interval.
struct SetName
{
    QString name;
};
// HU<id>: the phone's own id.
struct SetHardwareId
{
    QString id;
};
// "*" keep-alive, "*+" start and "*-" stop heartbeat monitoring.
struct Heartbeat
{
    enum Kind
    {
        KeepAlive,
        Start,
        Stop,
    } kind = KeepAlive;
};
// Q: the phone leaves.
struct Quit
{
};
// M<t>+<key><;><target> (or M<t>S... to steal): target is the same kind of
// key, or a roster name after "E".
struct Acquire
{
    QChar throttle;
    LocoKey key;
    std::optional<QString> rosterName; // set for an "E<name>" target
    bool steal = false;
};
// M<t>-<key|*><;>...: release one locomotive or all of the throttle's.
struct Release
{
    QChar throttle;
    std::optional<LocoKey> key; // empty: every locomotive of the throttle
};
// M<t>A<key|*><;><cmd>
struct Action
{
    enum Kind
    {
        Speed,          // value 0..kMaxSpeed
        EmergencyStop,  // X
        Direction,      // value 0 reverse, 1 forward
        FunctionButton, // F: value = function, pressed = button down
        ForceFunction,  // f: value = function, pressed = on
        QuerySpeed,     // qV
        QueryDirection, // qR
        Idle,           // I
    };
    QChar throttle;
    std::optional<LocoKey> key; // empty: every locomotive of the throttle
    Kind kind = Speed;
    int value = 0;
    bool pressed = false;
};
struct TurnoutCommand
{
    enum Kind
    {
        Throw,
        Close,
        Toggle,
    } kind = Toggle;
    QString id;
};
struct PowerCommand
{
    bool on = false;
};

using Command = std::variant<Ignored, SetName, SetHardwareId, Heartbeat, Quit, Acquire, Release, Action,
                             TurnoutCommand, PowerCommand>;

// One line as received, its line end already removed.
Command ParseLine(QStringView line);

// A text made safe to stand as one field: separators and control characters
// become blanks, white space is simplified, at most maxLength characters.
QString SafeField(const QString &text, int maxLength = kMaxNameLength);

// Turnout states of the turnout list.
enum TurnoutState : int
{
    TurnoutUnknown = 1,
    TurnoutClosed = 2,
    TurnoutThrown = 4,
};
// Track power as a phone sees it.
enum PowerState : int
{
    PowerOff = 0,
    PowerOn = 1,
    PowerUnknown = 2,
};

struct RosterEntry
{
    QString name;
    int address = 0;
};
struct TurnoutEntry
{
    QString id;
    QString name;
    int state = TurnoutUnknown;
};

QString VersionLine();                                       // "VN2.0"
QString RosterLine(const QList<RosterEntry> &entries);       // "RL<n>]\[name}|{addr}|{S..."
QString PowerLine(int state);                                // "PPA<state>"
QString TurnoutTitlesLine();                                 // "PTT]\[Turnouts}|{Turnout..."
QString TurnoutListLine(const QList<TurnoutEntry> &entries); // "PTL]\[id}|{name}|{state..."
QString TurnoutStateLine(const QString &id, int state);      // "PTA<state><id>"
QString HeartbeatLine(int seconds);                          // "*<seconds>"
QString AlertLine(const QString &text);                      // "HM<text>"
QString InfoLine(const QString &text);                       // "Hm<text>"
// "M<t>+<key><;>"
QString AcquiredLine(QChar throttle, const LocoKey &key);
// "M<t>-<key><;>"
QString ReleasedLine(QChar throttle, const LocoKey &key);
// "M<t>L<key><;>]\[label0]\[label1..."
QString LabelsLine(QChar throttle, const LocoKey &key, const QStringList &labels);
// "M<t>A<key><;><state>", state being "V12", "R1", "F13", "s1" ...
QString StateLine(QChar throttle, const LocoKey &key, const QString &state);

// Speed steps: a phone's 0..kMaxSpeed onto 0..steps of the locomotive and
// back, rounded; a speed above 0 never becomes step 0 and back (a moving
// locomotive never shows as stopped). steps <= 0 gives 0.
int StepFromPhone(int speed, int steps);
int PhoneFromStep(int step, int steps);
// The speed step mode sent as "s<mode>": 1 for 128 steps, 2 for 28, 4 for 27,
// 8 for 14; other counts say 128.
int SpeedStepMode(int steps);

} // namespace WiThrottle
