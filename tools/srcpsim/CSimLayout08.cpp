/*
 * Answers SRCP 0.8 commands for a simulated server and hands each reported change to a sink as an
 * info line. Execute reads command, bus and group and passes the rest to Set, Get or Init; Set and
 * Init return a code that Answer turns into text. Locomotive and accessory commands wait in queues
 * that Run works off only while power is on, so a 200 means accepted, not carried out. Timed
 * switching off is kept in a separate list served by one timer. Info lines on devices, power and
 * contacts carry the time stored with the state, not the time of the query.
 */
#include "CSimLayout08.h"

#include "CSimScanner.h"

#include <QDateTime>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The server's command queues hold this many entries; a command beyond them
// is refused with 413.
constexpr size_t kQueueLength = 49;
// Accessories waiting to be switched off after their delay; beyond this many
// the server forgets the switching off.
constexpr size_t kMaxReleases = 50;
// More functions than any decoder has; keeps a hostile count from making
// huge lines. A SET GL line carries as many: F0 to F31.
constexpr qint64 kMaxFunctions = 32;

// Milliseconds since the epoch, the unit of all stored times and of the due times of releases.
qint64 Now()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Goes to the nearest limit instead of wrapping. A plain cast would usually turn address
// 4294967299 into 3, and a query would find the wrong locomotive.
int ToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Speed V of V_max in decoder steps, rounded; a speed above 0 never becomes 0.
int DecoderSpeed(qint64 speed, qint64 vmax, int steps)
{
    // Without a positive maximum there is no ratio to form, so the speed is taken as decoder steps
    // already.
    if (vmax <= 0)
        return ToInt(speed);
    speed = std::clamp<qint64>(speed, 0, vmax);
    // Adding vmax before dividing by twice vmax rounds to the nearest step. Speed 50 of 100 with
    // 14 steps gives (1400 + 100) / 200 = 7. Speed 3 gives 184 / 200 = 0, which the next line
    // raises to 1 so that the locomotive does not stand still.
    const qint64 result = (2 * speed * steps + vmax) / (2 * vmax);
    return result == 0 && speed != 0 ? 1 : ToInt(result);
}

// The protocols and speed steps a loopback bus accepts.
int CheckLoco(char protocol, qint64 version, qint64 steps)
{
    // Returns the reply code: 412 when the protocol is known but version or steps do not fit, 420
    // when the letter is unknown. Lower-case letters are unknown too. The version counts only for
    // M and N.
    switch (protocol) {
    case 'L':
    case 'S':
        return steps == 31 ? 200 : 412;
    case 'P':
        return 200;
    case 'M':
        if (version == 1)
            return steps == 14 ? 200 : 412;
        if (version == 2)
            return steps == 14 || steps == 27 || steps == 28 ? 200 : 412;
        return 412;
    case 'N':
        if (version == 1 || version == 2)
            return steps == 14 || steps == 28 || steps == 128 ? 200 : 412;
        return 412;
    default:
        return 420;
    }
}

} // namespace

// Feedback is on bus 2 only when asked for by that number; any other value gives bus 1.
CSimLayout08::CSimLayout08(int feedbackBus, QObject *parent)
    : QObject(parent)
    , m_feedbackBus(feedbackBus == 2 ? 2 : 1)
    , m_startTime(Now())
{
    // Power starts off, so device commands gather in the queues until power is switched on.
    m_power = {false, u"AUTO POWER OFF"_s, m_startTime};
    // The timer is set for the earliest release only. RunDueReleases sets it again for the next
    // one.
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_releaseTimer, &QTimer::timeout, this, &CSimLayout08::RunDueReleases);
}

QString CSimLayout08::Welcome()
{
    return u"quendrix-srcpsim V1.0; SRCP 0.8.4; SRCPOTHER 0.8.3"_s;
}

// Seconds and milliseconds, the latter padded to three digits: 12045 gives "12.045", where without
// padding it would read "12.45".
QString CSimLayout08::Stamp(qint64 msecs)
{
    return u"%1.%2"_s.arg(msecs / 1000).arg(msecs % 1000, 3, 10, QLatin1Char('0'));
}

QString CSimLayout08::Stamped(const QString &text)
{
    return Stamp(Now()) + u' ' + text;
}

// Gives the full reply line for a code, stamped with the current time. A code missing from the
// table keeps its number but gets the text of an internal error.
QString CSimLayout08::Answer(int code)
{
    static const std::map<int, const char16_t *> texts = {
        {200, u"OK"},
        {201, u"OK PROTOCOL SRCP"},
        {202, u"OK CONNECTIONMODE"},
        {400, u"ERROR unsupported protocol"},
        {401, u"ERROR unsupported connection mode"},
        {402, u"ERROR insufficient data"},
        {410, u"ERROR unknown command"},
        {412, u"ERROR wrong value"},
        {413, u"ERROR temporarily prohibited"},
        {416, u"ERROR no data"},
        {419, u"ERROR list too short"},
        {420, u"ERROR unsupported device protocol"},
        {421, u"ERROR unsupported device"},
        {422, u"ERROR unsupported device group"},
        {423, u"ERROR unsupported operation"},
    };
    const auto found = texts.find(code);
    const QString text = found == texts.end() ? u"ERROR internal error"_s : QString::fromUtf16(found->second);
    return Stamped(QString::number(code) + u' ' + text);
}

QString CSimLayout08::Execute(QStringView line)
{
    QStringView command, busWord, group, parameter;
    if (CSimScanner(line).Word(command).Word(busWord).Word(group).Rest(parameter).Count() < 3)
        return Answer(419);
    qint64 bus = 0;
    CSimScanner(busWord).Long(bus);
    // The range is checked on the 64-bit value, so the casts to int below lose nothing.
    if (bus < 0 || bus > BusCount())
        return Answer(412);
    if (CSimScanner::StartsWith(command, u"SET"))
        return Answer(Set(int(bus), group, parameter));
    if (CSimScanner::StartsWith(command, u"GET"))
        return Get(int(bus), group, parameter);
    if (CSimScanner::StartsWith(command, u"INIT"))
        return Answer(Init(int(bus), group, parameter));
    // These commands are recognised but not simulated, which is told apart from a word that is not
    // known at all: that one yields a null string.
    for (QStringView other : {u"WAIT", u"TERM", u"VERIFY", u"RESET"}) {
        if (CSimScanner::StartsWith(command, other))
            return Answer(423);
    }
    return {};
}

// Returns a reply code. A group that the given bus does not have falls through all the tests to
// 422.
int CSimLayout08::Set(int bus, QStringView group, QStringView parameter)
{
    if (HasDevices(bus) && CSimScanner::StartsWith(group, u"GL")) {
        CSimScanner in(parameter);
        qint64 address = 0, direction = 0, speed = 0, vmax = 0;
        if (in.Long(address).Long(direction).Long(speed).Long(vmax).Count() < 4)
            return 419;
        quint32 bits = 0;
        // Function i goes to bit i, and any value but 0 counts as on: "1 0 1" gives 5. The list
        // may be short, as functions not sent stay off. The limit of 32 also keeps the shift
        // within the width of bits.
        for (qint64 i = 0; i < kMaxFunctions; ++i) {
            qint64 value = 0;
            if (!in.Long(value).Ok())
                break;
            bits |= quint32(value != 0) << i;
        }
        return EnqueueLoco(address, direction, speed, vmax, bits);
    }
    if (HasDevices(bus) && CSimScanner::StartsWith(group, u"GA")) {
        qint64 address = 0, port = 0, action = 0, delay = 0;
        if (CSimScanner(parameter).Long(address).Long(port).Long(action).Long(delay).Count() < 4)
            return 419;
        // The port later serves as an index into portTime, so it must be 0 or 1 before the command
        // is queued.
        if (address < 1 || address > kMaxAccessory || port < 0 || port > 1)
            return 412;
        // With power on, Run empties the queue straight away. With power off the commands pile up,
        // and the 50th waiting one is refused.
        if (m_accessoryQueue.size() >= kQueueLength)
            return 413;
        m_accessoryQueue.push_back({int(address), int(port), ToInt(action), delay});
        Run();
        return 200;
    }
    if (HasContacts(bus) && CSimScanner::StartsWith(group, u"FB")) {
        qint64 contact = 0, value = 0;
        if (CSimScanner(parameter).Long(contact).Long(value).Count() < 2)
            return 422;
        return SetContact(contact, value);
    }
    if (bus == 1 && CSimScanner::StartsWith(group, u"POWER"))
        return SetPowerCommand(parameter);
    return 422;
}

// Looks up entries with find(), so a query never creates a device. The result is a complete line,
// either the stored state or an error from Answer.
QString CSimLayout08::Get(int bus, QStringView group, QStringView parameter) const
{
    if (HasContacts(bus) && CSimScanner::StartsWith(group, u"FB")) {
        qint64 contact = 0;
        if (!CSimScanner(parameter).Long(contact).Ok())
            return Answer(419);
        return ContactLine(contact);
    }
    if (HasDevices(bus) && CSimScanner::StartsWith(group, u"GL")) {
        qint64 address = 0;
        if (!CSimScanner(parameter).Long(address).Ok())
            return Answer(419);
        const auto found = m_locos.find(ToInt(address));
        return found == m_locos.end() ? Answer(416) : LocoLine(found->first, found->second);
    }
    if (HasDevices(bus) && CSimScanner::StartsWith(group, u"GA")) {
        qint64 address = 0, port = 0;
        if (CSimScanner(parameter).Long(address).Long(port).Count() < 2)
            return Answer(419);
        const auto found = m_accessories.find(ToInt(address));
        // A time of 0 marks a port that has not been switched since the accessory was initialised,
        // which counts as no data. The range of the port is tested first because it is the index
        // in the last test.
        if (found == m_accessories.end() || port < 0 || port > 1 || found->second.portTime[size_t(port)] == 0)
            return Answer(416);
        return AccessoryLine(found->first, int(port), found->second);
    }
    if (bus == 1 && CSimScanner::StartsWith(group, u"POWER"))
        return PowerLine();
    if (bus == 0 && CSimScanner::StartsWith(group, u"SERVER"))
        return Stamped(u"100 INFO 0 SERVER RUNNING"_s);
    if (CSimScanner::StartsWith(group, u"DESCRIPTION")) {
        QStringView kind;
        qint64 address = 0;
        // With no further words the question is about the bus itself, otherwise about one device
        // on it.
        if (CSimScanner(parameter).Word(kind).Long(address).Count() == 0)
            return Description(bus);
        if (!HasDevices(bus))
            return Answer(422);
        // The server compares these words case-sensitively.
        if (kind.startsWith(u"GL")) {
            const auto found = m_locos.find(ToInt(address));
            return found == m_locos.end() ? Answer(416) : LocoDescription(found->first, found->second);
        }
        if (kind.startsWith(u"GA")) {
            const auto found = m_accessories.find(ToInt(address));
            return found == m_accessories.end() ? Answer(416)
                                                : AccessoryDescription(found->first, found->second);
        }
        if (kind.startsWith(u"FB") || kind.startsWith(u"SESSION"))
            return Answer(423);
    }
    return Answer(422);
}

// All values are checked before anything is stored, so a refused INIT leaves an existing device as
// it was.
int CSimLayout08::Init(int bus, QStringView group, QStringView parameter)
{
    if (HasDevices(bus) && CSimScanner::StartsWith(group, u"GL")) {
        qint64 address = 0, version = 0, steps = 0, functions = 0;
        QChar protocol;
        if (CSimScanner(parameter)
                .Long(address)
                .Char(protocol)
                .Long(version)
                .Long(steps)
                .Long(functions)
                .Count() < 5)
            return 419;
        if (address < 1 || address > kMaxLoco)
            return 412;
        // toLatin1() gives 0 for a character outside Latin-1, which CheckLoco refuses with 420
        // like any unknown letter.
        const int check = CheckLoco(char(protocol.toLatin1()), version, steps);
        if (check != 200)
            return check;
        // Functions are kept as bits of a 32-bit number that LocoLine shifts by the function's
        // number, so more than 32 cannot be held.
        if (functions < 0 || functions > kMaxFunctions)
            return 412;
        return InitLoco(int(address), char(protocol.toLatin1()), ToInt(version), ToInt(steps),
                        int(functions));
    }
    if (HasDevices(bus) && CSimScanner::StartsWith(group, u"GA")) {
        qint64 address = 0;
        QChar protocol;
        if (CSimScanner(parameter).Long(address).Char(protocol).Count() < 2)
            return 419;
        if (address < 1 || address > kMaxAccessory)
            return 421;
        return InitAccessory(int(address), char(protocol.toLatin1()));
    }
    if (HasContacts(bus) && CSimScanner::StartsWith(group, u"FB")) {
        qint64 address = 0, index = 0;
        QChar protocol;
        // Contacts need no setting up: the three values only have to be present, and nothing is
        // stored.
        return CSimScanner(parameter).Long(address).Char(protocol).Long(index).Count() < 3 ? 419 : 200;
    }
    if (bus == 1 && CSimScanner::StartsWith(group, u"POWER"))
        return 200;
    return 422;
}

int CSimLayout08::SetPowerCommand(QStringView parameter)
{
    // The state is read as at most three characters, the rest of the line is
    // the power text.
    QStringView state, text;
    CSimScanner in(parameter);
    if (!in.Word(state, 3).Ok())
        return 419;
    in.Rest(text, 100);
    bool on = false;
    if (CSimScanner::StartsWith(state, u"OFF"))
        on = false;
    else if (CSimScanner::StartsWith(state, u"ON"))
        on = true;
    else
        return 412;
    // Stored and reported even when the state does not change, since the text and the time may be
    // new.
    m_power = {on, text.toString(), Now()};
    // Reported before Run, so a client learns that power is on before it sees the effects of the
    // commands that were waiting.
    Emit(PowerLine());
    Run();
    return 200;
}

// Takes the way of the client's command, so the sink is told and waiting commands are run here
// too.
void CSimLayout08::SetPower(bool on)
{
    SetPowerCommand(on ? u"ON" : u"OFF");
}

int CSimLayout08::EnqueueLoco(qint64 address, qint64 direction, qint64 speed, qint64 vmax, quint32 bits)
{
    if (address < 1 || address > kMaxLoco)
        return 412;
    // The steps must be known before the speed can be converted, so an unknown locomotive is first
    // set up with protocol P, version 1, 14 steps and one function.
    if (!m_locos.contains(int(address)))
        InitLoco(int(address), 'P', 1, 14, 1);
    // Tested after InitLoco, because that may itself have queued an entry: with 48 waiting it
    // takes the last place and this command is refused.
    if (m_locoQueue.size() >= kQueueLength)
        return 413;
    const Loco &loco = m_locos[int(address)];
    // The speed is converted now, and steps and functions are copied into the entry. A later INIT
    // thus does not alter a waiting command; its own entry, further back in the queue, brings in
    // the new values.
    m_locoQueue.push_back({int(address), ToInt(direction), DecoderSpeed(speed, vmax, loco.steps), loco.steps,
                           loco.functions, bits});
    Run();
    return 200;
}

// Replaces the whole record, so a repeated INIT also clears direction, speed and functions.
int CSimLayout08::InitLoco(int address, char protocol, int version, int steps, int functions)
{
    const qint64 now = Now();
    Loco &loco = m_locos[address];
    loco = Loco{protocol, version, steps, functions, 0, 0, 0, now, now};
    Emit(LocoDescription(address, loco));
    // The queued entry brings the locomotive to speed 0 with all functions off and has its state
    // reported once power is on. It is left out when the queue is full, and INIT still succeeds.
    if (m_locoQueue.size() < kQueueLength)
        m_locoQueue.push_back({address, 0, 0, steps, functions, 0});
    Run();
    return 200;
}

int CSimLayout08::InitAccessory(int address, char protocol)
{
    // The letters are case-sensitive. A string_view does not include the closing zero, so a
    // protocol of 0 is refused as well.
    if (std::string_view("MNPS").find(protocol) == std::string_view::npos)
        return 420;
    Accessory &accessory = m_accessories[address];
    // Empties the times of both ports, so they count as not switched until RunAccessory sets them.
    accessory = Accessory{protocol, 0, 0, Now(), {}};
    Emit(AccessoryDescription(address, accessory));
    return 200;
}

int CSimLayout08::SetContact(qint64 contact, qint64 value)
{
    if (contact < 1 || contact > kMaxContact)
        return 412;
    Contact &state = m_contacts[int(contact)];
    // A new contact counts as free since the server started. If the first value sent is 0, that
    // time stays and nothing is reported.
    if (state.time == 0)
        state.time = m_startTime;
    // Only a change gets a new time and a line, so repeating a value is silent. The state is
    // stored before ContactLine, which reads it back from the map.
    if (state.value != value) {
        state = {ToInt(value), Now()};
        Emit(ContactLine(contact));
    }
    return 200;
}

// Drops the reply code: a contact outside the range changes nothing, and the caller is not told.
void CSimLayout08::SetFeedback(int contact, int value)
{
    SetContact(contact, value);
}

void CSimLayout08::Run()
{
    // Nothing is lost while power is off; the queues stay as they are until SetPowerCommand calls
    // this again.
    if (!m_power.on)
        return;
    // One locomotive command, the due releases, one accessory command: the
    // order in which the server's bus works through its queues.
    while (!m_locoQueue.empty() || !m_accessoryQueue.empty()) {
        if (!m_locoQueue.empty()) {
            // Copied because pop_front destroys the entry. It is also off the queue before its
            // line reaches the sink.
            const LocoCommand command = m_locoQueue.front();
            m_locoQueue.pop_front();
            RunLoco(command);
        }
        RunDueReleases();
        if (!m_accessoryQueue.empty()) {
            const AccessoryCommand command = m_accessoryQueue.front();
            m_accessoryQueue.pop_front();
            RunAccessory(command.address, command.port, command.action);
            // Only switching on with a positive delay is timed. With a delay of 0 or -1 the output
            // stays on until another command.
            if (command.action != 0 && command.delay > 0 && m_releases.size() < kMaxReleases) {
                // The cap keeps the sum with Now() from overflowing when a client sends a huge
                // delay.
                const qint64 delay = std::min<qint64>(command.delay, std::numeric_limits<int>::max());
                m_releases.push_back({command.address, command.port, Now() + delay});
                // The new release may be due earlier than the one the timer is set for.
                ScheduleRelease();
            }
        }
    }
    // Needed when both queues are empty: after power returns, releases that fell due meanwhile are
    // carried out here.
    RunDueReleases();
}

void CSimLayout08::RunLoco(const LocoCommand &command)
{
    Loco &loco = m_locos[command.address];
    if (command.direction == 2) {
        // An emergency stop turns the reported direction round.
        loco.direction = loco.direction == 0 ? 1 : 0;
        // The speed in the command is ignored for a stop, but its function bits still take effect
        // below.
        loco.speed = 0;
    } else {
        loco.direction = command.direction;
        loco.speed = command.speed;
    }
    loco.bits = command.bits;
    loco.steps = command.steps;
    loco.functions = command.functions;
    loco.time = Now();
    Emit(LocoLine(command.address, loco));
}

void CSimLayout08::RunAccessory(int address, int port, int action)
{
    // An accessory that was not set up gets protocol P, and its description is reported before its
    // first state line.
    if (!m_accessories.contains(address) || m_accessories[address].protocol == 0)
        InitAccessory(address, 'P');
    Accessory &accessory = m_accessories[address];
    accessory.action = action;
    accessory.port = port;
    // A time other than 0 also marks the port as used, which Get and StateDump rely on.
    accessory.portTime[size_t(port)] = Now();
    Emit(AccessoryLine(address, port, accessory));
}

void CSimLayout08::RunDueReleases()
{
    // While power is off the releases stay in the list and the timer is not set again. Switching
    // power on comes back here through Run.
    if (!m_power.on)
        return;
    const qint64 now = Now();
    std::vector<Release> due;
    // Due entries are moved out first, so m_releases is not being walked while RunAccessory calls
    // the sink.
    std::erase_if(m_releases, [&](const Release &release) {
        if (release.due > now)
            return false;
        due.push_back(release);
        return true;
    });
    // Switching off goes straight to the accessory, not through the queue, so it is not refused
    // when the queue is full and starts no new delay.
    for (const Release &release : due)
        RunAccessory(release.address, release.port, 0);
    ScheduleRelease();
}

// Has to be called after each change to m_releases, so that the timer matches the earliest entry
// or stops when there is none.
void CSimLayout08::ScheduleRelease()
{
    if (m_releases.empty()) {
        m_releaseTimer.stop();
        return;
    }
    const auto next = std::min_element(m_releases.begin(), m_releases.end(),
                                       [](const Release &a, const Release &b) { return a.due < b.due; });
    // A release already overdue gives a negative wait, which becomes 0 and fires as soon as the
    // event loop runs. The upper limit fits the int that the timer takes.
    m_releaseTimer.start(int(std::clamp<qint64>(next->due - Now(), 0, std::numeric_limits<int>::max())));
}

// A bus with devices is stamped with the last power change, the others with the start of the
// server.
QString CSimLayout08::Description(int bus) const
{
    QString groups;
    qint64 time = m_startTime;
    if (bus == 0) {
        groups = u"SESSION SERVER"_s;
    } else if (HasDevices(bus)) {
        groups = HasContacts(bus) ? u"GA GL FB POWER DESCRIPTION"_s : u"GA GL POWER DESCRIPTION"_s;
        time = m_power.time;
    } else {
        groups = u"FB"_s;
    }
    return u"%1 100 INFO %2 DESCRIPTION %3"_s.arg(Stamp(time)).arg(bus).arg(groups);
}

// All three values go into one arg() call, so a "%1" inside the client's power text is left as it
// is and not replaced.
QString CSimLayout08::PowerLine() const
{
    // The blank before the text stays when the text is empty.
    return u"%1 100 INFO 1 POWER %2 %3"_s.arg(Stamp(m_power.time), m_power.on ? u"ON"_s : u"OFF"_s,
                                              m_power.text);
}

// F0 is written even for a locomotive with no functions, so the loop starts at 1. With four
// functions and bits 5 the line ends in "1 0 1 0".
QString CSimLayout08::LocoLine(int address, const Loco &loco) const
{
    QString line = u"%1 100 INFO 1 GL %2 %3 %4 %5 %6"_s.arg(Stamp(loco.time))
                       .arg(address)
                       .arg(loco.direction)
                       .arg(loco.speed)
                       .arg(loco.steps)
                       .arg(loco.bits & 1);
    for (int i = 1; i < loco.functions; ++i)
        line += u' ' + QString::number((loco.bits >> i) & 1);
    return line;
}

// Carries the time of the INIT, which later commands do not change, unlike the time in LocoLine.
QString CSimLayout08::LocoDescription(int address, const Loco &loco) const
{
    return u"%1 101 INFO 1 GL %2 %3 %4 %5 %6"_s.arg(Stamp(loco.initTime))
        .arg(address)
        .arg(QLatin1Char(loco.protocol))
        .arg(loco.version)
        .arg(loco.steps)
        .arg(loco.functions);
}

// The stamp belongs to the given port, while the action is the accessory's latest, as it is held
// once for both ports.
QString CSimLayout08::AccessoryLine(int address, int port, const Accessory &accessory) const
{
    return u"%1 100 INFO 1 GA %2 %3 %4"_s.arg(Stamp(accessory.portTime[size_t(port)]))
        .arg(address)
        .arg(port)
        .arg(accessory.action);
}

QString CSimLayout08::AccessoryDescription(int address, const Accessory &accessory) const
{
    return u"%1 101 INFO 1 GA %2 %3"_s.arg(Stamp(accessory.initTime))
        .arg(address)
        .arg(QLatin1Char(accessory.protocol));
}

QString CSimLayout08::ContactLine(qint64 contact) const
{
    // A contact the bus does not have is reported free, stamped 0.000.
    qint64 time = 0;
    int value = 0;
    if (contact >= 1 && contact <= kMaxContact) {
        const auto found = m_contacts.find(int(contact));
        // A contact within the range that was never set is reported free since the server started.
        time = found == m_contacts.end() ? m_startTime : found->second.time;
        value = found == m_contacts.end() ? 0 : found->second.value;
    }
    return u"%1 100 INFO %2 FB %3 %4"_s.arg(Stamp(time)).arg(m_feedbackBus).arg(ToInt(contact)).arg(value);
}

// Goes through the buses in order and puts each device's description before its state, so a reader
// knows the steps and functions before the values that depend on them.
QStringList CSimLayout08::StateDump() const
{
    QStringList lines;
    for (int bus = 0; bus <= BusCount(); ++bus) {
        lines.append(Description(bus));
        if (HasDevices(bus)) {
            lines.append(PowerLine());
            for (const auto &[address, loco] : m_locos) {
                lines.append(LocoDescription(address, loco));
                lines.append(LocoLine(address, loco));
            }
            for (const auto &[address, accessory] : m_accessories) {
                lines.append(AccessoryDescription(address, accessory));
                for (int port = 0; port < 2; ++port) {
                    // Ports not switched since the accessory was set up have no state to report.
                    if (accessory.portTime[size_t(port)] != 0)
                        lines.append(AccessoryLine(address, port, accessory));
                }
            }
        }
        if (HasContacts(bus)) {
            for (const auto &[contact, state] : m_contacts) {
                // Free contacts are left out, so a reader has to take any contact not listed as
                // free.
                if (state.value != 0)
                    lines.append(ContactLine(contact));
            }
        }
    }
    return lines;
}

// Without a sink the state still changes; only the report is dropped.
void CSimLayout08::Emit(const QString &line)
{
    if (m_sink)
        m_sink(line);
}
