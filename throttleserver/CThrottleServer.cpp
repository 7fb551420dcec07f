#include "throttleserver/CThrottleServer.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "throttleserver/CThrottleLayout.h"

#include <QNetworkInterface>
#include <QTcpSocket>
#include <algorithm>

using namespace Qt::StringLiterals;
using namespace WiThrottle;

namespace {

template <class... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
// Spelled out for compilers that do not deduce aggregate template arguments.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// An address as people write it: IPv4 also when the socket speaks IPv6.
QString Readable(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

// The parts of a locomotive's state line.
QString FunctionText(int n, bool on)
{
    return (on ? u"F1"_s : u"F0"_s) + QString::number(n);
}
QString SpeedText(int speed)
{
    return u"V"_s + QString::number(speed);
}
QString DirectionText(int direction)
{
    return u"R"_s + QString::number(direction);
}
QString StepModeText(int steps)
{
    return u"s"_s + QString::number(SpeedStepMode(steps));
}

} // namespace

// One locomotive on one throttle of a phone, and what that phone was last
// told about it (so it hears only of changes, and not of its own).
struct CThrottleServer::Holder
{
    QChar throttle;
    LocoKey key;
    int loco = 0;
    CThrottleLayout::LocoState told;
};

// A phone's latest speed for one locomotive and when the last went out.
struct CThrottleServer::SpeedGate
{
    int loco = 0;
    QElapsedTimer sent;
    std::optional<int> held;
};

struct CThrottleServer::Client
{
    quint64 serial = 0; // names the phone in queued calls, never reused
    QTcpSocket *socket = nullptr;
    QString peer;
    QString name;
    QByteArray pending;
    bool skipping = false; // inside a line that was too long
    bool processPosted = false;
    bool dropping = false;
    bool slow = false; // too much unread output: being dropped
    bool monitored = false;
    bool stopped = false; // by the heartbeat rule, until the phone speaks again
    bool named = false;   // holds a phone's place
    QElapsedTimer connected;
    QElapsedTimer lastHeard;
    qint64 handed = 0;    // bytes given to the socket
    qint64 listEnd = 0;   // `handed` after the latest list
    int listsWaiting = 0; // ListKind bits: sent once the latest list is out
    std::vector<Holder> holders;
    std::vector<SpeedGate> gates;

    SpeedGate *Gate(int loco)
    {
        const auto it =
            std::find_if(gates.begin(), gates.end(), [loco](const SpeedGate &g) { return g.loco == loco; });
        return it != gates.end() ? &*it : nullptr;
    }
};

CThrottleServer::CThrottleServer(CThrottleLayout &layout, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
{
    connect(&m_server, &QTcpServer::newConnection, this, &CThrottleServer::OnNewConnection);
    connect(&m_layout, &CThrottleLayout::LocoChanged, this, &CThrottleServer::OnLocoChanged);
    connect(&m_layout, &CThrottleLayout::LocoGone, this, &CThrottleServer::OnLocoGone);
    connect(&m_layout, &CThrottleLayout::RosterChanged, this, &CThrottleServer::PostRosterUpdate);
    connect(&m_layout, &CThrottleLayout::TurnoutsChanged, this, &CThrottleServer::PostTurnoutListUpdate);
    connect(&m_layout, &CThrottleLayout::TurnoutChanged, this, &CThrottleServer::OnTurnoutChanged);
    connect(&m_layout, &CThrottleLayout::PowerChanged, this,
            [this](int state) { Broadcast([state] { return PowerLine(state); }); });
    connect(&m_tickTimer, &QTimer::timeout, this, &CThrottleServer::OnTick);
}

CThrottleServer::~CThrottleServer()
{
    Stop();
}

bool CThrottleServer::Start(const Options &options)
{
    Stop();
    m_options = options;
    using namespace std::chrono;
    m_options.heartbeat = std::max(m_options.heartbeat, milliseconds(1));
    m_options.nameTimeout = std::max(m_options.nameTimeout, milliseconds(1));
    if (!m_server.listen(options.address, options.port))
        return false;
    m_tickTimer.start(std::clamp(std::min(m_options.heartbeat, m_options.nameTimeout) / 4, milliseconds(10),
                                 milliseconds(1000)));
    return true;
}

void CThrottleServer::Stop()
{
    m_tickTimer.stop();
    m_server.close();
    for (const std::unique_ptr<Client> &client : m_clients) {
        client->socket->disconnect(this);
        client->socket->abort();
        client->socket->deleteLater();
    }
    m_clients.clear();
}

int CThrottleServer::ClientCount() const
{
    return int(std::count_if(m_clients.begin(), m_clients.end(),
                             [](const std::unique_ptr<Client> &c) { return !c->dropping; }));
}

QString CThrottleServer::PhoneAddress() const
{
    QHostAddress shown = m_server.serverAddress();
    if (shown == QHostAddress::Any || shown == QHostAddress::AnyIPv4 || shown == QHostAddress::AnyIPv6) {
        shown = QHostAddress(QHostAddress::LocalHost);
        for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback() &&
                IsLocalPeer(address)) {
                shown = address;
                break;
            }
        }
    }
    return shown.toString() + u':' + QString::number(Port());
}

bool CThrottleServer::IsLocalPeer(const QHostAddress &address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4); // also unwraps ::ffff:a.b.c.d
    if (isV4) {
        const auto in = [v4](quint32 net, int bits) { return (v4 >> (32 - bits)) == (net >> (32 - bits)); };
        return in(0x7F000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
               in(0xA9FE0000, 16);
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    return address.isLoopback() || address.isInSubnet(QHostAddress(u"fc00::"_s), 7) ||
           address.isInSubnet(QHostAddress(u"fe80::"_s), 10);
}

void CThrottleServer::OnNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        if (m_options.localOnly && !IsLocalPeer(peer)) {
            RefusalRow(ResString(IdsPhoneForeignRefused).arg(Readable(peer)));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const auto unnamed = [](const std::unique_ptr<Client> &c) { return !c->named && !c->dropping; };
        if (std::count_if(m_clients.begin(), m_clients.end(), unnamed) >= kMaxUnnamed)
            DropClient(std::find_if(m_clients.begin(), m_clients.end(), unnamed)->get(), Leaving::Lost);
        auto client = std::make_unique<Client>();
        client->serial = ++m_serial;
        client->socket = socket;
        client->peer = Readable(peer);
        client->connected.start();
        client->lastHeard.start();
        socket->setParent(this);
        socket->setReadBufferSize(kReadBuffer);
        Client *raw = client.get();
        m_clients.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { OnReadyRead(raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] { OnBytesWritten(*raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] { DropClient(raw, Leaving::Lost); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, raw] { DropClient(raw, Leaving::Lost); });
        Row(IdsPhoneConnected, *raw);
        Greet(*raw);
    }
}

void CThrottleServer::Greet(Client &client)
{
    QByteArray greeting;
    for (const QString &line : {VersionLine(), RosterLine(m_layout.Roster()), PowerLine(m_layout.Power()),
                                TurnoutTitlesLine(), TurnoutListLine(m_layout.Turnouts())})
        greeting += line.toUtf8() + '\n';
    Write(client, greeting, true);
}

bool CThrottleServer::TakePlace(Client &client)
{
    if (client.named)
        return true;
    if (NamedCount() >= kMaxClients) {
        RefusalRow(ResString(IdsPhoneTooMany).arg(client.peer, QString::number(kMaxClients)));
        DropClient(&client, Leaving::Lost);
        return false;
    }
    client.named = true;
    return true;
}

int CThrottleServer::NamedCount() const
{
    return int(std::count_if(m_clients.begin(), m_clients.end(),
                             [](const std::unique_ptr<Client> &c) { return c->named && !c->dropping; }));
}

// A row per refusal would let a stranger flood the log.
void CThrottleServer::RefusalRow(const QString &text)
{
    if (m_lastRefusalRow.isValid() && m_lastRefusalRow.elapsed() < 1000)
        return;
    m_lastRefusalRow.start();
    emit ControlRow(text, 1);
}

CThrottleServer::Client *CThrottleServer::Find(quint64 serial) const
{
    for (const std::unique_ptr<Client> &client : m_clients) {
        if (client->serial == serial && !client->dropping)
            return client.get();
    }
    return nullptr;
}

bool CThrottleServer::IsAlive(const Client *client) const
{
    return std::any_of(m_clients.begin(), m_clients.end(), [client](const std::unique_ptr<Client> &c) {
        return c.get() == client && !c->dropping;
    });
}

void CThrottleServer::OnReadyRead(Client *client)
{
    if (!client->processPosted)
        ProcessInput(client);
}

void CThrottleServer::PostProcessInput(Client *client)
{
    client->processPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this, serial = client->serial] {
            if (Client *alive = Find(serial)) {
                alive->processPosted = false;
                ProcessInput(alive);
            }
        },
        Qt::QueuedConnection);
}

void CThrottleServer::ProcessInput(Client *client)
{
    QElapsedTimer clock;
    clock.start();
    while (IsAlive(client)) {
        QByteArray &pending = client->pending;
        qsizetype end = -1;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            if (pending[i] == '\n' || pending[i] == '\r') {
                end = i;
                break;
            }
        }
        if (end < 0) {
            if (pending.size() > kMaxLineLength) {
                client->skipping = true;
                pending.clear();
            }
            if (client->socket->bytesAvailable() <= 0)
                return;
            pending += client->socket->read(kMaxLineLength + 1);
            continue;
        }
        const QByteArray raw = pending.left(end);
        pending.remove(0, end + 1);
        if (client->skipping) {
            client->skipping = false;
            continue;
        }
        if (raw.isEmpty() || raw.size() > kMaxLineLength)
            continue;
        HandleLine(*client, QString::fromUtf8(raw));
        if (clock.nsecsElapsed() >= std::chrono::nanoseconds(kSlice).count()) {
            if (IsAlive(client))
                PostProcessInput(client);
            return;
        }
    }
}

void CThrottleServer::HandleLine(Client &client, const QString &line)
{
    client.lastHeard.start();
    client.stopped = false;
    const Command command = ParseLine(line);
    std::visit(Overloaded{
                   [](const Ignored &) {},
                   [&](const SetName &name) {
                       if (!name.name.isEmpty() && !TakePlace(client))
                           return;
                       const bool first = client.name.isEmpty();
                       client.name = name.name;
                       if (first && !name.name.isEmpty())
                           Row(IdsPhoneNamed, client);
                       using namespace std::chrono;
                       Send(client, HeartbeatLine(int(
                                        std::max<qint64>(1, (m_options.heartbeat.count() + 999) / 1000))));
                   },
                   [](const SetHardwareId &) {},
                   [&](const Heartbeat &beat) {
                       if (beat.kind == Heartbeat::Start)
                           client.monitored = true;
                       else if (beat.kind == Heartbeat::Stop)
                           client.monitored = false;
                   },
                   [&](const Quit &) { DropClient(&client, Leaving::Quit); },
                   [&](const Acquire &acquire) { OnAcquire(client, acquire); },
                   [&](const Release &release) { OnRelease(client, release); },
                   [&](const Action &action) { OnAction(client, action); },
                   [&](const TurnoutCommand &turnout) { OnTurnout(client, turnout); },
                   [&](const PowerCommand &power) { m_layout.SetPower(power.on); },
               },
               command);
}

void CThrottleServer::Send(Client &client, const QString &line)
{
    Write(client, line.toUtf8() + '\n');
}

qint64 CThrottleServer::Written(const Client &client)
{
    return client.handed - client.socket->bytesToWrite();
}

// Only what waits behind the latest list counts against the bound, so a
// phone that reads gets a list of any size; lists wait for the one before
// (OnBytesWritten), so a phone that stops reading holds one at most.
void CThrottleServer::Write(Client &client, const QByteArray &bytes, bool list)
{
    if (client.dropping || client.slow)
        return;
    client.socket->write(bytes);
    client.handed += bytes.size();
    if (list)
        client.listEnd = client.handed;
    if (client.handed - std::max(client.listEnd, Written(client)) <= kMaxQueuedOutput)
        return;
    // Not here: the caller may be walking this phone's locomotives.
    client.slow = true;
    QMetaObject::invokeMethod(
        this,
        [this, serial = client.serial] {
            if (Client *slow = Find(serial))
                DropClient(slow, Leaving::Lost);
        },
        Qt::QueuedConnection);
}

void CThrottleServer::DropClient(Client *client, Leaving how)
{
    if (!IsAlive(client))
        return;
    // What it said last still counts unless it is being stopped.
    const bool stopping = how == Leaving::Quit || (client->monitored && !client->stopped);
    for (const SpeedGate &gate : std::exchange(client->gates, {})) {
        if (gate.held && !stopping)
            m_layout.SetSpeed(gate.loco, *gate.held);
    }
    for (const Holder &holder : client->holders) {
        if (how == Leaving::Quit)
            m_layout.SetSpeed(holder.loco, 0);
        else if (client->monitored && !client->stopped)
            // Its heartbeat will never come again.
            m_layout.EmergencyStop(holder.loco);
    }
    while (!client->holders.empty())
        ReleaseHolder(*client, client->holders.size() - 1);
    client->dropping = true;
    Row(IdsPhoneDisconnected, *client);
    client->socket->disconnect(this);
    if (client->socket->state() != QAbstractSocket::UnconnectedState)
        client->socket->disconnectFromHost();
    QMetaObject::invokeMethod(
        this, [this, serial = client->serial] { RemoveClient(serial); }, Qt::QueuedConnection);
}

void CThrottleServer::RemoveClient(quint64 serial)
{
    const auto it = std::find_if(m_clients.begin(), m_clients.end(),
                                 [serial](const std::unique_ptr<Client> &c) { return c->serial == serial; });
    if (it == m_clients.end())
        return;
    if ((*it)->socket->state() != QAbstractSocket::UnconnectedState)
        (*it)->socket->abort();
    (*it)->socket->deleteLater();
    m_clients.erase(it);
}

std::vector<size_t> CThrottleServer::Matching(const Client &client, QChar throttle,
                                              const std::optional<LocoKey> &key) const
{
    std::vector<size_t> found;
    for (size_t i = 0; i < client.holders.size(); ++i) {
        const Holder &holder = client.holders[i];
        if (holder.throttle == throttle && (!key || holder.key == *key))
            found.push_back(i);
    }
    return found;
}

void CThrottleServer::OnAcquire(Client &client, const Acquire &acquire)
{
    const int loco = acquire.rosterName ? m_layout.FindLocoByName(*acquire.rosterName)
                                        : m_layout.FindLoco(acquire.key.address);
    if (loco == 0) {
        Send(client, AlertLine(acquire.rosterName ? ResString(IdsPhoneNoLocoNamed).arg(*acquire.rosterName)
                                                  : ResString(IdsPhoneNoLoco).arg(acquire.key.address)));
        return;
    }
    for (Holder &holder : client.holders) {
        if (holder.throttle == acquire.throttle && holder.key == acquire.key && holder.loco == loco) {
            SendFullState(client, holder);
            return;
        }
    }
    if (client.holders.size() >= size_t(kMaxLocos)) {
        Send(client, AlertLine(ResString(IdsPhoneTooManyLocos).arg(kMaxLocos)));
        return;
    }
    client.holders.push_back({acquire.throttle, acquire.key, loco, {}});
    Row(IdsPhoneAcquired, client, m_layout.LocoName(loco));
    SendFullState(client, client.holders.back());
    m_layout.Acquired(loco);
}

void CThrottleServer::SendFullState(Client &client, Holder &holder)
{
    const CThrottleLayout::LocoState state = m_layout.State(holder.loco);
    Send(client, AcquiredLine(holder.throttle, holder.key));
    Send(client, LabelsLine(holder.throttle, holder.key, m_layout.FunctionLabels(holder.loco)));
    for (int n = 0; n < state.functions.size(); ++n)
        Send(client, StateLine(holder.throttle, holder.key, FunctionText(n, state.functions[n])));
    Send(client, StateLine(holder.throttle, holder.key, SpeedText(state.speed)));
    Send(client, StateLine(holder.throttle, holder.key, DirectionText(state.direction)));
    Send(client, StateLine(holder.throttle, holder.key, StepModeText(state.steps)));
    holder.told = state;
}

void CThrottleServer::SendChanges(Client &client, Holder &holder)
{
    const CThrottleLayout::LocoState state = m_layout.State(holder.loco);
    const CThrottleLayout::LocoState &told = holder.told;
    if (state.functions.size() != told.functions.size()) {
        SendFullState(client, holder);
        return;
    }
    for (int n = 0; n < state.functions.size(); ++n) {
        if (state.functions[n] != told.functions[n])
            Send(client, StateLine(holder.throttle, holder.key, FunctionText(n, state.functions[n])));
    }
    // A speed of its own still to go out: the phone is ahead of the layout.
    const bool ahead = HoldsSpeed(client, holder.loco);
    if (state.speed != told.speed && !ahead)
        Send(client, StateLine(holder.throttle, holder.key, SpeedText(state.speed)));
    if (state.direction != told.direction)
        Send(client, StateLine(holder.throttle, holder.key, DirectionText(state.direction)));
    if (state.steps != told.steps)
        Send(client, StateLine(holder.throttle, holder.key, StepModeText(state.steps)));
    const int toldSpeed = told.speed;
    holder.told = state;
    if (ahead)
        holder.told.speed = toldSpeed;
}

void CThrottleServer::ReleaseHolder(Client &client, size_t index)
{
    const Holder holder = client.holders[index];
    SettleSpeed(client, holder.loco, true);
    client.holders.erase(client.holders.begin() + qsizetype(index));
    if (std::none_of(client.holders.begin(), client.holders.end(),
                     [&holder](const Holder &h) { return h.loco == holder.loco; }))
        std::erase_if(client.gates, [&holder](const SpeedGate &g) { return g.loco == holder.loco; });
    Send(client, ReleasedLine(holder.throttle, holder.key));
    Row(IdsPhoneReleased, client, m_layout.LocoName(holder.loco));
}

void CThrottleServer::OnRelease(Client &client, const Release &release)
{
    std::vector<size_t> found = Matching(client, release.throttle, release.key);
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        ReleaseHolder(client, *it);
}

void CThrottleServer::OnAction(Client &client, const Action &action)
{
    for (size_t index : Matching(client, action.throttle, action.key)) {
        if (index >= client.holders.size())
            break;
        const int loco = client.holders[index].loco;
        if (action.kind != Action::Speed && action.kind != Action::Idle) {
            SettleSpeed(client, loco, action.kind != Action::EmergencyStop);
            if (!IsAlive(&client) || index >= client.holders.size())
                return;
        }
        Holder &holder = client.holders[index];
        switch (action.kind) {
        case Action::Speed:
        case Action::Idle: {
            // The phone shows what it sent: it is not told its own change.
            const int value = action.kind == Action::Idle ? 0 : action.value;
            holder.told.speed = value;
            SetSpeed(client, loco, value);
            break;
        }
        case Action::EmergencyStop:
            m_layout.EmergencyStop(loco);
            break;
        case Action::Direction:
            holder.told.direction = action.value;
            m_layout.SetDirection(loco, action.value);
            break;
        case Action::FunctionButton:
            m_layout.PressFunction(loco, action.value, action.pressed);
            break;
        case Action::ForceFunction:
            m_layout.ForceFunction(loco, action.value, action.pressed);
            break;
        case Action::QuerySpeed:
        case Action::QueryDirection: {
            const CThrottleLayout::LocoState state = m_layout.State(loco);
            if (action.kind == Action::QuerySpeed) {
                holder.told.speed = state.speed;
                Send(client, StateLine(holder.throttle, holder.key, SpeedText(state.speed)));
            } else {
                holder.told.direction = state.direction;
                Send(client, StateLine(holder.throttle, holder.key, DirectionText(state.direction)));
            }
            break;
        }
        }
        if (!IsAlive(&client))
            return;
    }
}

void CThrottleServer::OnTurnout(Client &client, const TurnoutCommand &command)
{
    const std::optional<int> state = m_layout.SwitchTurnout(command.id, command.kind);
    if (!state) {
        Send(client, AlertLine(ResString(IdsPhoneNoTurnout).arg(SafeField(command.id))));
        return;
    }
    // Sent again to where it already is: no report will say so, hence the answer here.
    const int wanted = command.kind == TurnoutCommand::Throw   ? TurnoutThrown
                       : command.kind == TurnoutCommand::Close ? TurnoutClosed
                                                               : TurnoutUnknown;
    if (*state == wanted)
        Send(client, TurnoutStateLine(command.id, *state));
}

void CThrottleServer::SetSpeed(Client &client, int loco, int speed)
{
    if (!client.Gate(loco))
        client.gates.push_back({loco, {}, std::nullopt});
    SpeedGate &gate = *client.Gate(loco);
    if (!gate.sent.isValid() || SinceSent(gate) >= kSpeedInterval) {
        gate.sent.start();
        m_layout.SetSpeed(loco, speed);
    } else if (!std::exchange(gate.held, speed)) {
        BookSpeed(client, loco);
    }
}

std::chrono::nanoseconds CThrottleServer::SinceSent(const SpeedGate &gate)
{
    return std::chrono::nanoseconds(gate.sent.nsecsElapsed());
}

// When the held speed's turn comes; a speed that went out early in between
// (before a turn or a release) only moves the turn on.
void CThrottleServer::BookSpeed(Client &client, int loco)
{
    using namespace std::chrono;
    const SpeedGate &gate = *client.Gate(loco);
    QTimer::singleShot(ceil<milliseconds>(kSpeedInterval - SinceSent(gate)), Qt::PreciseTimer, this,
                       [this, serial = client.serial, loco] {
                           Client *alive = Find(serial);
                           SpeedGate *due = alive ? alive->Gate(loco) : nullptr;
                           if (!due || !due->held)
                               return;
                           if (SinceSent(*due) >= kSpeedInterval)
                               SettleSpeed(*alive, loco, true);
                           else
                               BookSpeed(*alive, loco);
                       });
}

void CThrottleServer::SettleSpeed(Client &client, int loco, bool send)
{
    SpeedGate *gate = client.Gate(loco);
    if (!gate || !gate->held)
        return;
    const int speed = *std::exchange(gate->held, std::nullopt);
    if (!send)
        return;
    gate->sent.start();
    m_layout.SetSpeed(loco, speed);
}

bool CThrottleServer::HoldsSpeed(const Client &client, int loco) const
{
    return std::any_of(client.gates.begin(), client.gates.end(),
                       [loco](const SpeedGate &g) { return g.loco == loco && g.held; });
}

void CThrottleServer::OnLocoChanged(int loco)
{
    for (const std::unique_ptr<Client> &client : m_clients) {
        for (Holder &holder : client->holders) {
            if (holder.loco == loco)
                SendChanges(*client, holder);
        }
    }
}

void CThrottleServer::OnLocoGone(int loco)
{
    for (const std::unique_ptr<Client> &client : m_clients) {
        for (size_t i = client->holders.size(); i-- > 0;) {
            if (client->holders[i].loco == loco)
                ReleaseHolder(*client, i);
        }
    }
}

void CThrottleServer::OnTurnoutChanged(const QString &id, int state)
{
    Broadcast([&id, state] { return TurnoutStateLine(id, state); });
}

// Reports change turnouts and power at the server's rate, phones or not; the
// line is made only when a phone is there to read it.
void CThrottleServer::Broadcast(const std::function<QString()> &makeLine)
{
    if (m_clients.empty())
        return;
    const QByteArray bytes = makeLine().toUtf8() + '\n';
    for (const std::unique_ptr<Client> &client : m_clients)
        Write(*client, bytes);
}

QByteArray CThrottleServer::ListBytes(int kind) const
{
    return (kind == RosterList ? RosterLine(m_layout.Roster()) : TurnoutListLine(m_layout.Turnouts()))
               .toUtf8() +
           '\n';
}

void CThrottleServer::BroadcastList(int kind)
{
    QByteArray bytes;
    for (const std::unique_ptr<Client> &client : m_clients) {
        if (client->dropping || client->slow)
            continue;
        if (Written(*client) < client->listEnd) {
            client->listsWaiting |= kind;
            continue;
        }
        if (bytes.isEmpty())
            bytes = ListBytes(kind);
        Write(*client, bytes, true);
    }
}

void CThrottleServer::OnBytesWritten(Client &client)
{
    if (client.listsWaiting == 0 || Written(client) < client.listEnd)
        return;
    const int waiting = std::exchange(client.listsWaiting, 0);
    for (int kind : {RosterList, TurnoutList}) {
        if (waiting & kind)
            Write(client, ListBytes(kind), true);
    }
}

// Several changes in one turn of the event loop send one line.
void CThrottleServer::PostListBroadcast(bool &posted, int kind)
{
    if (std::exchange(posted, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this, &posted, kind] {
            posted = false;
            BroadcastList(kind);
        },
        Qt::QueuedConnection);
}

void CThrottleServer::PostRosterUpdate()
{
    PostListBroadcast(m_rosterPosted, RosterList);
}

void CThrottleServer::PostTurnoutListUpdate()
{
    PostListBroadcast(m_turnoutsPosted, TurnoutList);
}

void CThrottleServer::OnTick()
{
    OnHeartbeatTick();
    CloseUnnamed();
}

void CThrottleServer::CloseUnnamed()
{
    const qint64 timeout = m_options.nameTimeout.count();
    std::vector<quint64> silent;
    for (const std::unique_ptr<Client> &client : m_clients) {
        if (!client->named && !client->dropping && client->connected.elapsed() >= timeout)
            silent.push_back(client->serial);
    }
    for (quint64 serial : silent) {
        if (Client *client = Find(serial))
            DropClient(client, Leaving::Lost);
    }
}

void CThrottleServer::OnHeartbeatTick()
{
    const qint64 interval = m_options.heartbeat.count();
    for (const std::unique_ptr<Client> &client : m_clients) {
        if (!client->monitored || client->dropping || client->holders.empty())
            continue;
        const qint64 silent = client->lastHeard.elapsed();
        if (silent > interval && !client->stopped) {
            client->stopped = true;
            for (const Holder &holder : client->holders) {
                SettleSpeed(*client, holder.loco, false);
                m_layout.EmergencyStop(holder.loco);
                Row(IdsPhoneHeartbeatStop, *client, m_layout.LocoName(holder.loco), 1);
            }
        }
        if (client->stopped && silent > kReleaseAfterMisses * interval) {
            while (!client->holders.empty())
                ReleaseHolder(*client, client->holders.size() - 1);
        }
    }
}

QString CThrottleServer::Who(const Client &client) const
{
    return client.name.isEmpty() ? client.peer : client.name + u" ("_s + client.peer + u')';
}

void CThrottleServer::Row(int stringId, const Client &client, const QString &loco, int severity)
{
    // In one pass: a name holding "%2" stays a name.
    emit ControlRow(loco.isNull() ? ResString(stringId).arg(Who(client))
                                  : ResString(stringId).arg(Who(client), SafeField(loco)),
                    severity);
}
