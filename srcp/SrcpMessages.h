#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The one place that fixes the text of every line exchanged with an SRCP
// 0.7.3 server. Formatting returns the line without its line feed
// (SendLine adds it); parsing takes a line as received.

// The values of one locomotive state report.
struct SrcpGLInfo
{
    // The most functions a report is read with, F0 counted: F0..F31.
    static constexpr int kMaxFunctions = 32;

    int32_t address = 0;
    int32_t direction = 0;
    int32_t speed = 0;
    int32_t vmax = 0;
    uint8_t f0 = 0;
    int32_t count = 0;                  // values after F0: at most 8 over SRCP 0.7.3, 31 over SRCP 0.8
    std::array<uint8_t, 8> functions{}; // F1..F8; only the first count are set
    std::array<uint8_t, kMaxFunctions - 9> higherFunctions{}; // F9..F31, as far as count says

    // The value of Fn as reported; 0 for a function the report does not carry.
    int Function(int n) const;
    void SetFunction(int n, int value);

    friend bool operator==(const SrcpGLInfo &, const SrcpGLInfo &) = default;
};

// Kinds of recognised "INFO " lines, as delivered to the views.
enum class SrcpKind : int
{
    LocoState = 0,
    AccessoryState = 1,
    FeedbackState = 2,
    PowerState = 3,
};

// One recognised report, as the dispatcher delivers it to each view: the kind,
// the packed value (accessory: address<<16 | port<<8 | action; feedback:
// address<<16 | value; power: 1 on / 0 off) and, for kind 0, the record.
struct SrcpReport
{
    SrcpKind kind = SrcpKind::PowerState;
    uint32_t packed = 0;
    SrcpGLInfo loco;

    // Unpacking as the receivers do it (unsigned shift).
    int AccessoryAddress() const { return int(packed >> 16); }
    int AccessoryPort() const { return int((packed >> 8) & 0xFF); }
    int AccessoryAction() const { return int(packed & 0xFF); }
    int FeedbackAddress() const { return int(packed >> 16); }
    int FeedbackValue() const { return int(packed & 0xFF); }
    bool PowerOn() const { return packed != 0; }
};

namespace Srcp {

// Protocol letter of an accessory: 'M' for 0, 'N' for 1, 'P' otherwise.
char AccessoryProtocol(int decoderType);

// "SET GA %c %d %d 1 50"
QString FormatSetGA(char protocol, int address, int port);
// "SET GL %s %d %d %d %d %d %d" then " %d" for F1..Fk, k = min(count, 8)
// (none for a count of 0 or below). The count itself is sent as given.
// Line breaks inside the protocol text are dropped so that one command stays
// one line; the same holds for FormatGetGL.
QString FormatSetGL(const QString &protocol, int address, int direction, int speed, int vmax, int f0,
                    int count, const std::array<int, 8> &functions);
// "GET GL %s %d"
QString FormatGetGL(const QString &protocol, int address);
// "SET POWER ON" / "SET POWER OFF"
QString FormatSetPower(bool on);
// "GET POWER"
QString FormatGetPower();
// "GET FB PS %d", or with the bus name given ("GET FB IB %d"); a bus name
// that is no single word is sent as "PS".
QString FormatGetFB(int number, const QString &busName = QStringLiteral("PS"));

// The dispatcher's clean-up: trailing white space removed, tabs to blanks,
// runs of blanks reduced to one.
QString CleanLine(const QString &line);

// The highest address a report can be about: accessories and contacts are
// numbered in 16 bits, locomotives below that. A line naming an address
// outside 0..kMaxReportAddress is about none of them.
constexpr int kMaxReportAddress = 65535;

// Recognises a cleaned line; nullopt for anything that is not one of the four
// "INFO " kinds or whose fields do not fit. Numbers read as the C library's
// atoi would (leading white space, optional sign, digits; none gives 0), but
// digit runs beyond 32 bits wrap modulo 2^32 instead of being undefined.
// Addresses never wrap: an accessory, contact or locomotive address outside
// 0..kMaxReportAddress makes the line no report.
// Locomotive replies: a count above 8 is taken as 8, one below 0 as 0; a
// reply with fewer than nine fields or fewer function values than its count
// announces is ignored as a whole (missing fields are never read).
std::optional<SrcpReport> ParseReport(const QString &cleanedLine);

} // namespace Srcp
