#include "srcp/SrcpMessages.h"

#include "srcp/FunctionFields.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f';
}

// Skips leading white space and an optional sign: the position of the first
// digit (or of what stands in its place).
qsizetype SkipToDigits(QStringView text, qsizetype pos, bool &negative)
{
    qsizetype i = std::min(pos, text.size());
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    return i;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Reads a decimal number: leading white space skipped, an optional sign,
// digits up to the first non-digit; no digits give 0. A digit run too long
// for 32 bits wraps modulo 2^32 (two's complement), so the low bits that the
// packed values keep are always the low bits of the number as written.
int32_t ReadDecimal(QStringView text, qsizetype pos = 0)
{
    bool negative = false;
    qsizetype i = SkipToDigits(text, pos, negative);
    uint32_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = value * 10u + uint32_t(text[i].unicode() - u'0');
    if (negative)
        value = 0u - value;
    return static_cast<int32_t>(value);
}

// Reads an address as ReadDecimal reads a number, but never wraps: a number
// outside 0..kMaxReportAddress, however long its digit run, gives nullopt.
std::optional<int> ReadAddress(QStringView text, qsizetype pos = 0)
{
    bool negative = false;
    qsizetype i = SkipToDigits(text, pos, negative);
    int value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i)
        value = std::min(value * 10 + (text[i].unicode() - u'0'), Srcp::kMaxReportAddress + 1);
    if (value > Srcp::kMaxReportAddress || (negative && value != 0))
        return std::nullopt;
    return value;
}

// A text field must stay one field of one line, whatever a document holds.
QString OneLine(const QString &field)
{
    QString out = field;
    out.removeIf([](QChar c) { return c == u'\n' || c == u'\r'; });
    return out;
}

// Splits a line at single blanks as QStringView::split(u' ') does, empty
// fields kept, without allocating: the first N fields go into `fields`; the
// result is the number of fields the whole line has.
template <size_t N> qsizetype SplitFields(QStringView line, std::array<QStringView, N> &fields)
{
    qsizetype count = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype blank = line.indexOf(u' ', start);
        const qsizetype end = blank < 0 ? line.size() : blank;
        if (count < qsizetype(N))
            fields[size_t(count)] = line.sliced(start, end - start);
        ++count;
        if (blank < 0)
            return count;
        start = blank + 1;
    }
}

std::optional<SrcpReport> ParseGL(QStringView line)
{
    std::array<QStringView, 9 + 8> fields;
    const qsizetype count = SplitFields(line, fields);
    if (count < 9)
        return std::nullopt;
    const std::optional<int> address = ReadAddress(fields[3]);
    if (!address)
        return std::nullopt;
    SrcpGLInfo info;
    info.address = *address;
    info.direction = ReadDecimal(fields[4]);
    info.speed = ReadDecimal(fields[5]);
    info.vmax = ReadDecimal(fields[6]);
    info.f0 = static_cast<uint8_t>(ReadDecimal(fields[7]));
    info.count = std::clamp(ReadDecimal(fields[8]), 0, 8);
    // Function values the reply announces but does not carry are never read:
    // such a reply is incomplete and ignored as a whole.
    if (count < 9 + info.count)
        return std::nullopt;
    for (int i = 0; i < info.count; ++i)
        info.functions[size_t(i)] = static_cast<uint8_t>(ReadDecimal(fields[9 + i]));
    return SrcpReport{SrcpKind::LocoState, 0, info};
}

std::optional<SrcpReport> ParseGA(QStringView line)
{
    const qsizetype afterAddress = line.indexOf(u' ', std::min<qsizetype>(10, line.size()));
    if (afterAddress < 0)
        return std::nullopt;
    const qsizetype afterPort = line.indexOf(u' ', afterAddress + 1);
    if (afterPort < 0)
        return std::nullopt;
    const std::optional<int> address = ReadAddress(line, 10);
    if (!address)
        return std::nullopt;
    const auto port = uint32_t(ReadDecimal(line, afterAddress + 1));
    const auto action = uint32_t(ReadDecimal(line, afterPort + 1));
    return SrcpReport{
        SrcpKind::AccessoryState, uint32_t(*address) << 16 | (port & 0xFF) << 8 | (action & 0xFF), {}};
}

std::optional<SrcpReport> ParseFB(QStringView line)
{
    std::array<QStringView, 5> fields;
    if (SplitFields(line, fields) != 5)
        return std::nullopt;
    const std::optional<int> address = ReadAddress(fields[3]);
    if (!address)
        return std::nullopt;
    const auto value = uint32_t(ReadDecimal(fields[4]));
    return SrcpReport{SrcpKind::FeedbackState, uint32_t(*address) << 16 | (value & 0xFF), {}};
}

SrcpReport ParsePower(QStringView line)
{
    return SrcpReport{SrcpKind::PowerState, line.mid(11, 2) == u"ON" ? 1u : 0u, {}};
}

} // namespace

int SrcpGLInfo::Function(int n) const
{
    const uint8_t *field = Srcp::FunctionField(*this, n);
    return field && n <= count ? *field : 0;
}

void SrcpGLInfo::SetFunction(int n, int value)
{
    if (uint8_t *field = Srcp::FunctionField(*this, n))
        *field = static_cast<uint8_t>(value);
}

namespace Srcp {

char AccessoryProtocol(int decoderType)
{
    switch (decoderType) {
    case 0:
        return 'M';
    case 1:
        return 'N';
    default:
        return 'P';
    }
}

QString FormatSetGA(char protocol, int address, int port)
{
    return u"SET GA "_s + QChar::fromLatin1(protocol) + u' ' + QString::number(address) + u' ' +
           QString::number(port) + u" 1 50"_s;
}

QString FormatSetGL(const QString &protocol, int address, int direction, int speed, int vmax, int f0,
                    int count, const std::array<int, 8> &functions)
{
    QString line = u"SET GL "_s + OneLine(protocol);
    for (int value : {address, direction, speed, vmax, f0, count})
        line += u' ' + QString::number(value);
    const int sent = std::clamp(count, 0, int(functions.size()));
    for (int i = 0; i < sent; ++i)
        line += u' ' + QString::number(functions[size_t(i)]);
    return line;
}

QString FormatGetGL(const QString &protocol, int address)
{
    return u"GET GL "_s + OneLine(protocol) + u' ' + QString::number(address);
}

QString FormatSetPower(bool on)
{
    return on ? u"SET POWER ON"_s : u"SET POWER OFF"_s;
}

QString FormatGetPower()
{
    return u"GET POWER"_s;
}

QString FormatGetFB(int number, const QString &busName)
{
    const bool oneWord = !busName.isEmpty() && std::none_of(busName.begin(), busName.end(), IsSpace);
    return u"GET FB "_s + (oneWord ? busName : u"PS"_s) + u' ' + QString::number(number);
}

QString CleanLine(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && IsSpace(line[end - 1]))
        --end;
    const QStringView kept = QStringView(line).first(end);
    // A server's lines are mostly clean already: then they are shared, not
    // copied.
    qsizetype dirty = 0;
    while (dirty < end && kept[dirty] != u'\t' &&
           !(kept[dirty] == u' ' && dirty > 0 && kept[dirty - 1] == u' '))
        ++dirty;
    if (dirty == end)
        return end == line.size() ? line : kept.toString();
    QString out(end, Qt::Uninitialized);
    QChar *to = out.data();
    QChar *const first = to;
    for (QChar c : kept) {
        if (c == u'\t')
            c = u' ';
        if (c == u' ' && to != first && to[-1] == u' ')
            continue;
        *to++ = c;
    }
    out.truncate(to - first);
    return out;
}

std::optional<SrcpReport> ParseReport(const QString &cleanedLine)
{
    const QStringView line(cleanedLine);
    if (!line.startsWith(u"INFO "))
        return std::nullopt;
    const QStringView kind = line.mid(5);
    if (kind.startsWith(u"GL "))
        return ParseGL(line);
    if (kind.startsWith(u"GA "))
        return ParseGA(line);
    if (kind.startsWith(u"FB "))
        return ParseFB(line);
    if (kind.startsWith(u"POWER "))
        return ParsePower(line);
    return std::nullopt;
}

} // namespace Srcp
