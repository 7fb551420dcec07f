/*
 * Builds SRCP 0.8 lines and reads the server's lines back, keeping no state between calls. Each
 * reply is split by ParseServerLine into code and text; ParseReport goes on from there for code
 * 100 and packs the fields into an SrcpReport. HandshakeCode(i) belongs to the line at index i of
 * HandshakeLines, so the two must change together. FormatInitGL and FormatSetGL both count
 * functions through FunctionCount, which keeps the announced count equal to the values sent.
 */
#include "srcp/Srcp08Messages.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool IsDigits(QStringView text)
{
    // The empty check is needed because all_of holds for an empty range. Only ASCII digits pass.
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A decimal field without sign or garbage; nullopt otherwise.
std::optional<int> Number(QStringView field)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    // toInt alone would take "+5" or "-5", so IsDigits must agree; ok turns false when the number
    // overflows an int.
    return ok && IsDigits(field) ? std::optional<int>(value) : std::nullopt;
}

// The function count of the INIT line, F0 counted.
int FunctionCount(const Srcp::LocoDecoder &loco)
{
    // F0 is sent even for a count of 0: 0 gives 1, 5 stays 5, 40 gives 29.
    return std::clamp(loco.functions, 1, Srcp::kDriveFunctions);
}

struct InitProtocol
{
    const char16_t *code;
    const char16_t *init; // protocol, version and steps of INIT GL
};

// Codes may share a text, as M2 and M4 do. The steps here go into INIT only; SET GL sends
// loco.steps instead.
constexpr InitProtocol kInitProtocols[] = {
    {u"M1", u"M 1 14"}, {u"M2", u"M 2 14"},  {u"M3", u"M 2 28"}, {u"M4", u"M 2 14"},
    {u"M5", u"M 2 27"}, {u"NB", u"N 1 14"},  {u"N1", u"N 1 28"}, {u"N2", u"N 1 128"},
    {u"N3", u"N 2 28"}, {u"N4", u"N 2 128"}, {u"PS", u"P 1 14"},
};

uint32_t Packed(uint32_t high, uint32_t middle, uint32_t low)
{
    // Matches the shifts of the SrcpReport accessors: address 5, port 1, action 0 gives
    // 0x00050100. Port and action keep their low 8 bits, so 256 becomes 0.
    return (high & 0xFFFF) << 16 | (middle & 0xFF) << 8 | (low & 0xFF);
}

} // namespace

namespace Srcp08 {

QString WelcomeVersion(const QString &line)
{
    if (line.size() > kMaxWelcomeLength)
        return {};
    const QStringView text(line);
    for (QStringView field : text.tokenize(u';')) {
        // Skipping empty parts keeps a doubled blank from shifting the version out of words[1].
        const QList<QStringView> words = field.trimmed().split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 2 && words[0] == u"SRCP")
            return words[1].toString();
    }
    return {};
}

bool IsSrcp08Welcome(const QString &line)
{
    const QString version = WelcomeVersion(line);
    if (version == u"0.8")
        return true;
    return version.startsWith(u"0.8."_s) && IsDigits(QStringView(version).mid(4));
}

QStringList HandshakeLines(SessionMode mode)
{
    return {u"SET PROTOCOL SRCP 0.8"_s,
            mode == SessionMode::Command ? u"SET CONNECTIONMODE SRCP COMMAND"_s
                                         : u"SET CONNECTIONMODE SRCP INFO"_s,
            u"GO"_s};
}

int HandshakeCode(int step)
{
    switch (step) {
    case 0:
        return 201;
    case 1:
        return 202;
    default:
        return 200;
    }
}

std::optional<ServerLine> ParseServerLine(QStringView cleanedLine)
{
    const qsizetype stampEnd = cleanedLine.indexOf(u' ');
    if (stampEnd < 0)
        return std::nullopt;
    const QStringView stamp = cleanedLine.first(stampEnd);
    const qsizetype dot = stamp.indexOf(u'.');
    // The split is at the first dot, so a second one, as in "12.5.3", fails the digit check.
    if (dot < 0 || !IsDigits(stamp.first(dot)) || !IsDigits(stamp.sliced(dot + 1)))
        return std::nullopt;
    const QStringView rest = cleanedLine.sliced(stampEnd + 1);
    // The fourth character must be a blank, or "1000 x" would be read as code 100.
    if (rest.size() < 3 || !IsDigits(rest.first(3)) || (rest.size() > 3 && rest[3] != u' '))
        return std::nullopt;
    return ServerLine{rest.first(3).toInt(), rest.size() > 4 ? rest.sliced(4) : QStringView()};
}

QString FormatInitGA(int bus, char protocol, int address)
{
    return u"INIT %1 GA %2 %3"_s.arg(bus).arg(address).arg(QChar::fromLatin1(protocol));
}

QString FormatSetGA(int bus, int address, int port)
{
    return u"SET %1 GA %2 %3 1 50"_s.arg(bus).arg(address).arg(port);
}

std::optional<QString> FormatInitGL(int bus, const Srcp::LocoDecoder &loco)
{
    for (const InitProtocol &p : kInitProtocols) {
        // The match is exact and case-sensitive. M2 at address 24 with 5 functions on bus 1 gives
        // "INIT 1 GL 24 M 2 14 5".
        if (loco.protocol == QStringView(p.code))
            return u"INIT %1 GL %2 %3 %4"_s.arg(bus)
                .arg(loco.address)
                .arg(QStringView(p.init))
                .arg(FunctionCount(loco));
    }
    return std::nullopt;
}

QString FormatSetGL(int bus, const Srcp::DriveLoco &drive)
{
    QString line = u"SET %1 GL %2 %3 %4 %5 %6"_s.arg(bus)
                       .arg(drive.loco.address)
                       .arg(drive.direction)
                       .arg(drive.speed)
                       .arg(std::max(drive.loco.steps, 1))
                       .arg(drive.f0);
    // F0 is already in the line, so the loop starts at F1: a count of 5 adds F1 to F4.
    for (int n = 1; n < FunctionCount(drive.loco); ++n)
        line += u' ' + QString::number(drive.Function(n));
    return line;
}

QString FormatGetGL(int bus, int address)
{
    return u"GET %1 GL %2"_s.arg(bus).arg(address);
}

QString FormatSetPower(int bus, bool on)
{
    return u"SET %1 POWER %2"_s.arg(bus).arg(on ? u"ON"_s : u"OFF"_s);
}

QString FormatGetPower(int bus)
{
    return u"GET %1 POWER"_s.arg(bus);
}

QString FormatGetFB(int feedbackBus, int contact)
{
    return u"GET %1 FB %2"_s.arg(feedbackBus).arg(contact);
}

std::optional<SrcpReport> ParseReport(const QString &cleanedLine, int bus, int feedbackBus)
{
    const std::optional<ServerLine> line = ParseServerLine(cleanedLine);
    if (!line || line->code != 100)
        return std::nullopt;
    const QList<QStringView> f = line->text.split(u' ');
    // INFO <bus> <group> ...
    if (f.size() < 3 || f[0] != u"INFO")
        return std::nullopt;
    const std::optional<int> reportBus = Number(f[1]);
    if (!reportBus)
        return std::nullopt;
    const QStringView group = f[2];
    std::vector<int> values;
    // POWER carries a word; in other groups one field that is not a plain number drops the whole
    // line.
    const bool numeric = group != u"POWER";
    for (qsizetype i = 3; numeric && i < f.size(); ++i) {
        const std::optional<int> value = Number(f[i]);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    // An address beyond what any accessory, contact or locomotive has is no
    // report about one of them.
    if (!values.empty() && values[0] > Srcp::kMaxReportAddress)
        return std::nullopt;
    if (group == u"GA" && *reportBus == bus && values.size() == 3)
        return SrcpReport{SrcpKind::AccessoryState,
                          Packed(uint32_t(values[0]), uint32_t(values[1]), uint32_t(values[2])),
                          {}};
    // The middle byte stays 0 because a contact has no port: contact 3 with value 1 gives
    // 0x00030001.
    if (group == u"FB" && *reportBus == feedbackBus && values.size() == 2)
        return SrcpReport{SrcpKind::FeedbackState, Packed(uint32_t(values[0]), 0, uint32_t(values[1])), {}};
    // Anything but exactly "ON" reads as off, and further words are ignored.
    if (group == u"POWER" && *reportBus == bus && f.size() >= 4)
        return SrcpReport{SrcpKind::PowerState, f[3] == u"ON" ? 1u : 0u, {}};
    // GL <address> <drivemode> <V> <V_max> <F0> <F1> ...
    if (group == u"GL" && *reportBus == bus && values.size() >= 5) {
        SrcpGLInfo info;
        info.address = values[0];
        info.direction = values[1];
        info.speed = values[2];
        info.vmax = values[3];
        // Four values precede F0, so 9 values carry F0 to F4 and give a count of 4. The check for
        // at least 5 values keeps the count from going below 0.
        info.count = int(std::min<size_t>(values.size() - 4, SrcpGLInfo::kMaxFunctions)) - 1;
        // SetFunction spreads the values over f0, functions and higherFunctions, keeping the low 8
        // bits of each.
        for (int n = 0; n <= info.count; ++n)
            info.SetFunction(n, values[size_t(4 + n)]);
        return SrcpReport{SrcpKind::LocoState, 0, info};
    }
    return std::nullopt;
}

} // namespace Srcp08
