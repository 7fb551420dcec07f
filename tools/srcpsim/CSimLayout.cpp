/*
 * Keeps the state of a simulated layout and answers SRCP 0.7.3 commands from it. Execute splits a
 * line into words and passes them to ExecuteSet or ExecuteGet, which address the words by fixed
 * positions, so they check the number of words before reading them. Accessories and locomotives
 * are kept in maps whose keys include the protocol. Locomotive and power lines are formed from
 * that state in one place each, so a command's reply, a query and the list for a new client have
 * the same form.
 */
#include "CSimLayout.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// More functions than any decoder has; keeps a hostile count from making
// huge replies.
constexpr int kMaxFunctions = 32;

// A word that is empty, has other characters after the digits or does not fit an int gives
// nullopt. Together with words.value(), which returns an empty string past the end, this also
// covers missing words.
std::optional<int> Number(const QString &word)
{
    bool ok = false;
    const int value = word.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Reads words[first..first+count) as numbers; nullopt when one does not read.
std::optional<QList<int>> Numbers(const QStringList &words, qsizetype first, qsizetype count)
{
    QList<int> values;
    for (qsizetype i = first; i < first + count; ++i) {
        const auto value = Number(words.value(i));
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    return values;
}

QString Join(std::initializer_list<QString> words)
{
    return QStringList(words).join(u' ');
}

} // namespace

QString CSimLayout::Greeting()
{
    return u"quendrix-srcpsim V1.0; SRCP 0.7.3"_s;
}

// Changes only what is reported. SET GL goes on storing every function it accepts, and the bus
// name is checked in GET FB alone.
void CSimLayout::ActLikeSrcpd11()
{
    m_maxReportedFunctions = 4;
    m_feedbackBus = Srcpd11FeedbackBus();
}

QStringList CSimLayout::Execute(const QString &command)
{
    // Runs of blanks and tabs count as one separator, so they do not shift the word positions used
    // below.
    const QStringList words = command.simplified().split(u' ', Qt::SkipEmptyParts);
    // Both handlers read words[1] without a check of their own.
    if (words.size() < 2)
        return {};
    const QString verb = words[0].toUpper();
    if (verb == u"SET")
        return ExecuteSet(words);
    if (verb == u"GET")
        return ExecuteGet(words);
    return {};
}

// The group is compared without regard to case, but the protocol is stored as it was sent: "ps"
// and "PS" are different devices.
QStringList CSimLayout::ExecuteSet(const QStringList &words)
{
    const QString group = words[1].toUpper();
    if (group == u"POWER" && words.size() >= 3) {
        const QString state = words[2].toUpper();
        if (state == u"ON" || state == u"OFF")
            return {SetPower(state == u"ON")};
        return {};
    }
    // Six words reach up to the action. A time after it is accepted but not used; the output keeps
    // its action until the next command.
    if (group == u"GA" && words.size() >= 6) {
        // SET GA <protocol> <address> <port> <action> [<time>]
        const auto values = Numbers(words, 3, 3);
        if (!values)
            return {};
        const int address = (*values)[0], port = (*values)[1], action = (*values)[2];
        // The port is part of the key, so the two outputs of one address keep separate actions.
        m_accessories[{words[2], address, port}] = action;
        return {Join({u"INFO GA"_s, words[2], QString::number(address), QString::number(port),
                      QString::number(action)})};
    }
    // "SET GL PS 3 1 50 100 1" has just the eight words needed: address 3, direction 1, speed 50,
    // vmax 100 and f0 1. The reply is "INFO GL PS 3 1 50 100 1 0", where the last 0 is the count
    // of further functions.
    if (group == u"GL" && words.size() >= 8) {
        // SET GL <protocol> <address> <direction> <speed> <vmax> <f0> [<count> <f1> .. <fn>]
        const auto values = Numbers(words, 3, 5);
        if (!values)
            return {};
        Loco loco{(*values)[1], (*values)[2], (*values)[3], (*values)[4], {}};
        // The count decides, not the number of words that follow. Without a readable count it is
        // 0, and values outside 0 to 32 are brought to the nearer end.
        const int count = std::clamp(Number(words.value(8)).value_or(0), 0, kMaxFunctions);
        // Missing or unreadable functions become 0: a count of 3 followed by only "1 1" stores 1,
        // 1, 0.
        for (int i = 0; i < count; ++i)
            loco.functions.append(Number(words.value(9 + i)).value_or(0));
        const int address = (*values)[0];
        m_locos[{words[2], address}] = loco;
        return {LocoLine(words[2], address, loco)};
    }
    return {};
}

QStringList CSimLayout::ExecuteGet(const QStringList &words)
{
    const QString group = words[1].toUpper();
    if (group == u"POWER")
        return {PowerLine()};
    if (group == u"FB" && words.size() >= 4) {
        // GET FB <bus> <contact>
        const auto contact = Number(words[3]);
        if (!contact)
            return {};
        // An empty m_feedbackBus lets any name pass. Otherwise the name must match exactly, case
        // included.
        if (!m_feedbackBus.isEmpty() && words[2] != m_feedbackBus)
            return {u"INFO -2"_s};
        return {
            Join({u"INFO FB"_s, words[2], QString::number(*contact), QString::number(Feedback(*contact))})};
    }
    if (group == u"GA" && words.size() >= 5) {
        // GET GA <protocol> <address> <port>
        const auto values = Numbers(words, 3, 2);
        if (!values)
            return {};
        // find() is used so that a query creates no entry; an output never set is reported with
        // action 0.
        const auto found = m_accessories.find({words[2], (*values)[0], (*values)[1]});
        const int action = found == m_accessories.end() ? 0 : found->second;
        // Address and port go back as the client wrote them, so "007" stays "007" here, while SET
        // GA replies with 7.
        return {Join({u"INFO GA"_s, words[2], words[3], words[4], QString::number(action)})};
    }
    if (group == u"GL" && words.size() >= 4) {
        // GET GL <protocol> <address>
        const auto address = Number(words[3]);
        if (!address)
            return {};
        const auto found = m_locos.find({words[2], *address});
        // An unknown locomotive is reported with the defaults of Loco, direction 1 and the rest 0,
        // and is not added to the map.
        return {LocoLine(words[2], *address, found == m_locos.end() ? Loco{} : found->second)};
    }
    return {};
}

// The count in the line is that of the functions listed, not of those stored: with a limit of 4, a
// locomotive with six reports 4 and its first four. f0 has its own place and is not counted.
QString CSimLayout::LocoLine(const QString &protocol, int address, const Loco &loco) const
{
    const QList<int> functions =
        m_maxReportedFunctions < 0 ? loco.functions : loco.functions.mid(0, m_maxReportedFunctions);
    QStringList words{u"INFO GL"_s, protocol};
    for (int value : {address, loco.direction, loco.speed, loco.vmax, loco.f0, int(functions.size())})
        words.append(QString::number(value));
    for (int value : functions)
        words.append(QString::number(value));
    return words.join(u' ');
}

QString CSimLayout::PowerLine() const
{
    return m_bPowerOn ? u"INFO POWER ON"_s : u"INFO POWER OFF"_s;
}

// Locomotives come first, then accessories, each in the order of their keys, and power last.
// Feedback is left to OccupiedContacts.
QStringList CSimLayout::StateLines() const
{
    QStringList lines;
    for (const auto &[key, loco] : m_locos)
        lines.append(LocoLine(key.first, key.second, loco));
    for (const auto &[key, action] : m_accessories) {
        const auto &[protocol, address, port] = key;
        lines.append(Join({u"INFO GA"_s, protocol, QString::number(address), QString::number(port),
                           QString::number(action)}));
    }
    lines.append(PowerLine());
    return lines;
}

QStringList CSimLayout::OccupiedContacts(const QString &bus) const
{
    QStringList lines;
    for (const auto &[contact, value] : m_feedback) {
        if (value != 0)
            lines.append(Join({u"INFO FB"_s, bus, QString::number(contact), QString::number(value)}));
    }
    return lines;
}

// There is one set of contacts for all buses; the name only labels the line. The line is returned
// even when the value stays the same.
QString CSimLayout::SetFeedback(const QString &bus, int contact, int value)
{
    m_feedback[contact] = value;
    return Join({u"INFO FB"_s, bus, QString::number(contact), QString::number(value)});
}

QString CSimLayout::SetPower(bool on)
{
    m_bPowerOn = on;
    return PowerLine();
}

int CSimLayout::Feedback(int contact) const
{
    const auto found = m_feedback.find(contact);
    return found == m_feedback.end() ? 0 : found->second;
}
