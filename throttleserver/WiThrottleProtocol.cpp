/*
 * Turns lines from a phone into Command values and builds the lines sent back, keeping no state
 * between calls. ParseLine picks by the first letter and hands M lines to ParseMultiThrottle,
 * which splits them and leaves the command part of an A line to ParseAction. The line builders put
 * names, ids, labels and messages through SafeField, and two step functions convert between phone
 * speeds and decoder steps in whole numbers.
 */
#include "throttleserver/WiThrottleProtocol.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace WiThrottle {

namespace {

// A decimal number of at most `digits` digits and nothing else.
std::optional<int> Number(QStringView text, int digits = 5)
{
    if (text.isEmpty() || text.size() > digits)
        return std::nullopt;
    int value = 0;
    for (QChar c : text) {
        // Only ASCII digits pass, so a sign, a blank or another script's digit refuses the whole
        // text. The length limit also keeps value from overflowing: five digits reach 99999 at
        // most.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// "*" or a key.
bool ParseKeyOrAll(QStringView text, std::optional<LocoKey> &key)
{
    if (text == u"*") {
        key.reset();
        return true;
    }
    // A text that is no key leaves key empty, just as "*" does; only the return value tells the
    // two apart.
    key = ParseKey(text);
    return key.has_value();
}

Command ParseAction(QChar throttle, std::optional<LocoKey> key, QStringView cmd)
{
    Action action{throttle, key};
    if (cmd.isEmpty())
        return Ignored{};
    const QChar head = cmd.front();
    const QStringView rest = cmd.mid(1);
    if (head == u'V') {
        const std::optional<int> speed = Number(rest, 3);
        if (!speed || *speed > kMaxSpeed)
            return Ignored{};
        action.kind = Action::Speed;
        action.value = *speed;
        return action;
    }
    if (head == u'X' && rest.isEmpty()) {
        action.kind = Action::EmergencyStop;
        return action;
    }
    if (head == u'I' && rest.isEmpty()) {
        action.kind = Action::Idle;
        return action;
    }
    if (head == u'R' && (rest == u"0" || rest == u"1")) {
        action.kind = Action::Direction;
        action.value = rest == u"1" ? 1 : 0;
        return action;
    }
    // The first digit is the button, the rest the function: "F112" is function 12 pressed, "F012"
    // the same function let go. The size check makes sure both are there before rest[0] is read.
    if ((head == u'F' || head == u'f') && rest.size() >= 2 && (rest[0] == u'0' || rest[0] == u'1')) {
        const std::optional<int> function = Number(rest.mid(1), 2);
        if (!function || *function > kMaxFunction)
            return Ignored{};
        action.kind = head == u'F' ? Action::FunctionButton : Action::ForceFunction;
        action.value = *function;
        action.pressed = rest[0] == u'1';
        return action;
    }
    if (head == u'q' && rest == u"V") {
        action.kind = Action::QuerySpeed;
        return action;
    }
    if (head == u'q' && rest == u"R") {
        action.kind = Action::QueryDirection;
        return action;
    }
    return Ignored{};
}

Command ParseMultiThrottle(QStringView line)
{
    // M <throttle> <op> <key or *> <;> <rest>
    if (line.size() < 4)
        return Ignored{};
    const QChar throttle = line[1];
    const QChar op = line[2];
    // "MT+L341<;>L341" has the separator at 7, so the key text is the four characters from 3 and
    // the rest starts at 10. A separator at 1 or 2 puts one of its own characters into op, which
    // then matches no branch and ends in Ignored.
    const qsizetype separator = line.indexOf(QLatin1StringView(kActionSeparator));
    if (separator < 0 || throttle.isSpace() || !throttle.isPrint())
        return Ignored{};
    const QStringView keyText = line.mid(3, separator - 3);
    const QStringView rest = line.mid(separator + 3);
    if (op == u'+' || op == u'S') {
        const std::optional<LocoKey> key = ParseKey(keyText);
        if (!key || rest.isEmpty())
            return Ignored{};
        Acquire acquire{throttle, *key, std::nullopt, op == u'S'};
        if (rest.front() == u'E') {
            const QString name = rest.mid(1).toString();
            if (name.isEmpty() || name.size() > kMaxNameLength)
                return Ignored{};
            acquire.rosterName = name;
        } else if (ParseKey(rest) != key) {
            // An unreadable target is an empty optional, which never equals the set key, so one
            // comparison refuses it along with a different key.
            return Ignored{};
        }
        return acquire;
    }
    if (op == u'-') {
        Release release{throttle, std::nullopt};
        if (!ParseKeyOrAll(keyText, release.key))
            return Ignored{};
        return release;
    }
    if (op == u'A') {
        std::optional<LocoKey> key;
        if (!ParseKeyOrAll(keyText, key))
            return Ignored{};
        return ParseAction(throttle, key, rest);
    }
    return Ignored{};
}

} // namespace

QString LocoKey::Text() const
{
    return (longAddress ? u"L"_s : u"S"_s) + QString::number(address);
}

LocoKey LocoKey::ForAddress(int address)
{
    return {address > 127, address};
}

std::optional<LocoKey> ParseKey(QStringView text)
{
    if (text.size() < 2 || (text[0] != u'S' && text[0] != u'L'))
        return std::nullopt;
    // Five digits can still exceed kMaxAddress, hence the second check. The letter is kept as
    // sent, so "L3" and "S3" are different keys, while "S03" equals "S3".
    const std::optional<int> address = Number(text.mid(1));
    if (!address || *address > kMaxAddress)
        return std::nullopt;
    return LocoKey{text[0] == u'L', *address};
}

Command ParseLine(QStringView line)
{
    if (line.isEmpty())
        return Ignored{};
    const QStringView rest = line.mid(1);
    switch (line.front().unicode()) {
    case u'N':
        return SetName{SafeField(rest.toString())};
    case u'H':
        if (rest.startsWith(u'U'))
            return SetHardwareId{SafeField(rest.mid(1).toString())};
        return Ignored{};
    case u'*':
        if (rest.isEmpty())
            return Heartbeat{Heartbeat::KeepAlive};
        if (rest == u"+")
            return Heartbeat{Heartbeat::Start};
        if (rest == u"-")
            return Heartbeat{Heartbeat::Stop};
        return Ignored{};
    case u'Q':
        return rest.isEmpty() ? Command(Quit{}) : Command(Ignored{});
    case u'M':
        return ParseMultiThrottle(line);
    case u'P':
        // "PTAT12" arrives here as "TAT12": kind is T and the id "12". Asking for more than three
        // characters means that the id is never empty.
        if (rest.startsWith(u"TA") && rest.size() > 3) {
            const QChar kind = rest[2];
            const QString id = rest.mid(3).toString();
            if (id.size() > kMaxNameLength)
                return Ignored{};
            if (kind == u'T')
                return TurnoutCommand{TurnoutCommand::Throw, id};
            if (kind == u'C')
                return TurnoutCommand{TurnoutCommand::Close, id};
            if (kind == u'2')
                return TurnoutCommand{TurnoutCommand::Toggle, id};
            return Ignored{};
        }
        if (rest == u"PA1")
            return PowerCommand{true};
        if (rest == u"PA0")
            return PowerCommand{false};
        return Ignored{};
    default:
        return Ignored{};
    }
}

QString SafeField(const QString &text, int maxLength)
{
    QString safe = text;
    // Separators go first, as their characters are printable and would pass the loop below.
    for (const char *separator : {kEntrySeparator, kFieldSeparator, kActionSeparator})
        safe.replace(QLatin1StringView(separator), u" "_s);
    for (QChar &c : safe) {
        // A blank takes the character's place, so the text on both sides can't close up into a new
        // separator. Surrogates go too, which leaves no pair for the cut below to split.
        if (!c.isPrint() || c.isSurrogate())
            c = u' ';
    }
    safe = safe.simplified();
    if (safe.size() > maxLength)
        safe.truncate(maxLength);
    return safe.trimmed();
}

QString VersionLine()
{
    return u"VN2.0"_s;
}

QString RosterLine(const QList<RosterEntry> &entries)
{
    QString line = u"RL"_s + QString::number(entries.size());
    for (const RosterEntry &entry : entries) {
        const LocoKey key = LocoKey::ForAddress(entry.address);
        // A single entry "BR 64" with address 341 gives "RL1]\[BR 64}|{341}|{L".
        line += QLatin1StringView(kEntrySeparator) + SafeField(entry.name) +
                QLatin1StringView(kFieldSeparator) + QString::number(entry.address) +
                QLatin1StringView(kFieldSeparator) + (key.longAddress ? u"L"_s : u"S"_s);
    }
    return line;
}

QString PowerLine(int state)
{
    return u"PPA"_s + QString::number(state);
}

QString TurnoutTitlesLine()
{
    // The 2 and 4 are the values of TurnoutClosed and TurnoutThrown, which the turnout list
    // carries as states, so they must change together.
    return u"PTT]\\[Turnouts}|{Turnout]\\[Closed}|{2]\\[Thrown}|{4"_s;
}

QString TurnoutListLine(const QList<TurnoutEntry> &entries)
{
    QString line = u"PTL"_s;
    for (const TurnoutEntry &entry : entries)
        line += QLatin1StringView(kEntrySeparator) + SafeField(entry.id) +
                QLatin1StringView(kFieldSeparator) + SafeField(entry.name) +
                QLatin1StringView(kFieldSeparator) + QString::number(entry.state);
    return line;
}

QString TurnoutStateLine(const QString &id, int state)
{
    // The id gets the same SafeField treatment as in TurnoutListLine, so both lines name a turnout
    // alike.
    return u"PTA"_s + QString::number(state) + SafeField(id);
}

QString HeartbeatLine(int seconds)
{
    return u"*"_s + QString::number(seconds);
}

QString AlertLine(const QString &text)
{
    return u"HM"_s + SafeField(text, 200);
}

QString InfoLine(const QString &text)
{
    return u"Hm"_s + SafeField(text, 200);
}

QString AcquiredLine(QChar throttle, const LocoKey &key)
{
    return u"M"_s + throttle + u'+' + key.Text() + QLatin1StringView(kActionSeparator);
}

QString ReleasedLine(QChar throttle, const LocoKey &key)
{
    return u"M"_s + throttle + u'-' + key.Text() + QLatin1StringView(kActionSeparator);
}

QString LabelsLine(QChar throttle, const LocoKey &key, const QStringList &labels)
{
    QString line = u"M"_s + throttle + u'L' + key.Text() + QLatin1StringView(kActionSeparator);
    // An empty label still adds its separator, so later labels keep their positions.
    for (const QString &label : labels)
        line += QLatin1StringView(kEntrySeparator) + SafeField(label);
    return line;
}

QString StateLine(QChar throttle, const LocoKey &key, const QString &state)
{
    return u"M"_s + throttle + u'A' + key.Text() + QLatin1StringView(kActionSeparator) + state;
}

int StepFromPhone(int speed, int steps)
{
    if (steps <= 0 || speed <= 0)
        return 0;
    // Adding half the divisor rounds to nearest: speed 63 on 28 steps is (1764 + 63) / 126 = 14.
    // Speed 1 gives 91 / 126 = 0, which the lower bound lifts to step 1. The product is 64 bits
    // wide so that a large step count can't overflow it.
    const int step = int((qint64(qMin(speed, kMaxSpeed)) * steps + kMaxSpeed / 2) / kMaxSpeed);
    return qMax(step, 1);
}

int PhoneFromStep(int step, int steps)
{
    if (steps <= 0 || step <= 0)
        return 0;
    // Step 14 of 28 is (1764 + 14) / 28 = 63, which StepFromPhone turns back into 14. Above 252
    // steps, step 1 rounds to 0, and the lower bound lifts it to 1.
    const int speed = int((qint64(qMin(step, steps)) * kMaxSpeed + steps / 2) / steps);
    return qBound(1, speed, kMaxSpeed);
}

int SpeedStepMode(int steps)
{
    switch (steps) {
    case 28:
        return 2;
    case 27:
        return 4;
    case 14:
        return 8;
    default:
        return 1;
    }
}

} // namespace WiThrottle
