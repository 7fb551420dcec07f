#pragma once

#include "srcp/SrcpCommand.h"
#include "srcp/SrcpMessages.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// The texts of SRCP 0.8: the welcome line, the session handshake, every
// command line sent and the reading of every line received. Formatting
// returns a line without its line feed; parsing takes a line cleaned as
// Srcp::CleanLine cleans it.
namespace Srcp08 {

// Longer welcome lines are taken as garbled.
constexpr qsizetype kMaxWelcomeLength = 1024;

// The version word of the welcome line's "SRCP" field: the line is split at
// ";", the field whose first word is exactly "SRCP" (not "SRCPOTHER") counts
// and its second word is the version ("srcpd V2.1.3; SRCP 0.8.4; SRCPOTHER
// 0.8.3" gives "0.8.4"). Empty for an empty, overlong or garbled line.
QString WelcomeVersion(const QString &line);
// Whether the welcome line announces SRCP 0.8 ("0.8" or "0.8.<n>").
bool IsSrcp08Welcome(const QString &line);

enum class SessionMode
{
    Command,
    Info
};
// The handshake of one session: "SET PROTOCOL SRCP 0.8", "SET CONNECTIONMODE
// SRCP COMMAND|INFO", "GO".
QStringList HandshakeLines(SessionMode mode);
// The code that accepts handshake step 0, 1 or 2: 201, 202, 200.
int HandshakeCode(int step);

// A line as the server sends it: "<seconds>.<milliseconds> <code> <text>".
struct ServerLine
{
    int code = 0;
    QStringView text; // after the code; a view into the line parsed
};
// nullopt for a line without a time stamp or a three-digit code.
std::optional<ServerLine> ParseServerLine(QStringView cleanedLine);

// Commands. bus is the device bus, feedbackBus the bus of the contacts.
QString FormatInitGA(int bus, char protocol, int address);
// "SET <bus> GA <address> <port> 1 50"
QString FormatSetGA(int bus, int address, int port);
// "INIT <bus> GL <address> <protocol> <version> <steps> <functions>" from the
// locomotive sheet's protocol code; nullopt for a code that maps to none.
// The function count is held to 1..29 (F0 to F28).
std::optional<QString> FormatInitGL(int bus, const Srcp::LocoDecoder &loco);
// "SET <bus> GL <address> <drivemode> <V> <V_max> <F0> .. <F(n-1)>" with n
// as FormatInitGL counts it and V_max the throttle's extent (at least 1).
QString FormatSetGL(int bus, const Srcp::DriveLoco &drive);
QString FormatGetGL(int bus, int address);
QString FormatSetPower(int bus, bool on);
QString FormatGetPower(int bus);
QString FormatGetFB(int feedbackBus, int contact);

// Reads a "100 INFO" line into the report the views take (the same values
// as SRCP 0.7.3's): GA, GL and POWER of bus, FB of feedbackBus. The function
// count of a GL line is the number of values after F0, at most 31 (F1..F31;
// more are not read). nullopt for other codes, buses and groups, for lines
// whose fields do not fit and for addresses beyond Srcp::kMaxReportAddress.
std::optional<SrcpReport> ParseReport(const QString &cleanedLine, int bus, int feedbackBus);

} // namespace Srcp08
