/*
 * Gives DriveLoco access to its functions by number and turns a command into its SRCP 0.7.3 line.
 * FormatLine hands each variant alternative to its own lambda, so a command type added without one
 * does not compile.
 */
#include "srcp/SrcpCommand.h"

#include "srcp/FunctionFields.h"
#include "srcp/SrcpMessages.h"

namespace Srcp {

int DriveLoco::Function(int n) const
{
    // F12 is found in higherFunctions[3], as 12 - 1 - 8 = 3; n outside 0..28 gives a null pointer.
    const int *field = FunctionField(*this, n);
    return field ? *field : 0;
}

void DriveLoco::SetFunction(int n, int value)
{
    // A number outside F0..F28 is ignored and changes nothing.
    if (int *field = FunctionField(*this, n))
        *field = value;
}

QString FormatLine(const SrcpCommand &command, const QString &feedbackBusName)
{
    return std::visit(
        Overloaded{
            [](const SwitchAccessory &c) {
                return FormatSetGA(AccessoryProtocol(c.decoderType), c.address, c.port);
            },
            [](const DriveLoco &c) {
                return FormatSetGL(c.loco.protocol, c.loco.address, c.direction, c.speed, c.loco.shownSteps,
                                   c.f0, c.loco.functions, c.functions);
            },
            [](const QueryLoco &c) { return FormatGetGL(c.loco.protocol, c.loco.address); },
            [](const SwitchPower &c) { return FormatSetPower(c.on); },
            [](const QueryPower &) { return FormatGetPower(); },
            [&feedbackBusName](const QueryFeedback &c) { return FormatGetFB(c.contact, feedbackBusName); },
        },
        command);
}

} // namespace Srcp
