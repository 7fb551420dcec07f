#pragma once

#include <QString>
#include <array>
#include <variant>

// What elements, throttles and dialogs want the server to do, as values. The
// connection turns each into the text of the protocol version the server
// speaks; the sender never sees a line.

namespace Srcp {

// A locomotive as its document describes it.
struct LocoDecoder
{
    QString protocol; // the protocol code of the locomotive sheet ("M2", "N1", "PS", ...)
    int address = 0;
    int shownSteps = 0; // stored shown steps, also SRCP 0.7.3's V_max (0: the decoder's)
    int steps = 0;      // the throttle's extent: speeds run from 0 to this
    int functions = 0;  // usable functions, F0 counted (SRCP 0.8 tells the server F0..F28 of them)

    friend bool operator==(const LocoDecoder &, const LocoDecoder &) = default;
};

// Pulses one output (port 0 or 1) of an accessory decoder; decoderType is
// the element's (0 Motorola, 1 NMRA-DCC, other: the server's choice).
struct SwitchAccessory
{
    int decoderType = 0;
    int address = 0;
    int port = 0;
};

// The functions a drive command carries: F0..F28.
constexpr int kDriveFunctions = 29;

// Drives a locomotive: direction 0 backward, 1 forward, 2 emergency stop;
// speed 0..loco.steps; F0..F28 as 0 or 1. SRCP 0.7.3 carries F0..F8 only.
struct DriveLoco
{
    LocoDecoder loco;
    int direction = 0;
    int speed = 0;
    int f0 = 0;
    std::array<int, 8> functions{};                         // F1..F8
    std::array<int, kDriveFunctions - 9> higherFunctions{}; // F9..F28

    // The value of Fn; 0 for a function the command does not carry.
    int Function(int n) const;
    void SetFunction(int n, int value);
};

// Asks for a locomotive's state; also says that its settings may have
// changed.
struct QueryLoco
{
    LocoDecoder loco;
};

struct SwitchPower
{
    bool on = false;
};

struct QueryPower
{
};

// Asks for the state of one feedback contact.
struct QueryFeedback
{
    int contact = 0;
};

} // namespace Srcp

using SrcpCommand = std::variant<Srcp::SwitchAccessory, Srcp::DriveLoco, Srcp::QueryLoco, Srcp::SwitchPower,
                                 Srcp::QueryPower, Srcp::QueryFeedback>;

namespace Srcp {

// Visitor made of lambdas, for std::visit over a command.
template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Spelled out for compilers that do not deduce aggregate template arguments.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The feedback bus name of a GET FB line when none is configured.
inline QString DefaultFeedbackBusName()
{
    return QStringLiteral("PS");
}

// The command's SRCP 0.7.3 line (SrcpMessages), without its line feed;
// feedbackBusName is the bus field of the feedback query.
QString FormatLine(const SrcpCommand &command, const QString &feedbackBusName = DefaultFeedbackBusName());

} // namespace Srcp
