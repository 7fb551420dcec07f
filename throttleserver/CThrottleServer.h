#pragma once

#include "throttleserver/WiThrottleProtocol.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class CThrottleLayout;
class QTcpSocket;

// Lets phones drive the layout: a TCP server speaking the phone throttle
// protocol (WiThrottle) to each client and acting through a CThrottleLayout,
// so nothing a phone sends reaches the SRCP server but what the layout's
// functions send.
//
// Bounds: a connection holds a phone's place once it has named itself
// ("N<name>"); at most kMaxClients named phones at once (a further one is
// closed as it names itself). Connections not yet named are kept apart, at
// most kMaxUnnamed (a new one closes the oldest), and each is closed when it
// has not named itself within the name timeout, so silent connections never
// keep a phone out. Lines longer than kMaxLineLength are dropped; a phone
// holds at most kMaxLocos locomotives; a phone whose unread output passes
// kMaxQueuedOutput, not counting the latest list (the greeting counts as
// one), is disconnected: a list of any size reaches a phone that reads, a
// newer list waits until the one before has gone out, and a phone that stops
// reading is let go. Input is read in slices of about kSlice of work per
// phone and event-loop turn, and a phone's socket buffers at most kReadBuffer
// unread bytes, so a flood slows the sender (TCP back-pressure), not the
// program. A phone's speeds for one locomotive go to the layout at most once
// per kSpeedInterval: the newest waits for its turn and always goes out,
// before anything else the phone sends for that locomotive.
//
// Heartbeat: after "*+" a phone that sends no line for longer than the
// interval has its locomotives stopped (emergency stop); after
// kReleaseAfterMisses intervals of silence they are released. A phone that
// disconnects while monitored has its locomotives stopped at once.
//
// Runs on the thread it was made on; the layout must live longer.
class CThrottleServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxClients = 16;
    static constexpr int kMaxUnnamed = 16;
    static constexpr std::chrono::milliseconds kNameTimeout{10000};
    static constexpr std::chrono::milliseconds kSpeedInterval{20};
    static constexpr qsizetype kMaxLineLength = 4096;
    static constexpr int kMaxLocos = 32;
    static constexpr qint64 kMaxQueuedOutput = 256 * 1024;
    static constexpr qint64 kReadBuffer = 64 * 1024;
    static constexpr int kReleaseAfterMisses = 3;
    static constexpr std::chrono::milliseconds kSlice{4};
    static constexpr quint16 kDefaultPort = 12090;

    struct Options
    {
        QHostAddress address = QHostAddress::Any;
        quint16 port = kDefaultPort; // 0: any free port
        std::chrono::milliseconds heartbeat{10000};
        std::chrono::milliseconds nameTimeout = kNameTimeout;
        bool localOnly = true; // refuse peers IsLocalPeer rejects
    };

    explicit CThrottleServer(CThrottleLayout &layout, QObject *parent = nullptr);
    ~CThrottleServer() override;

    // Listens (closing what ran before). False, with ErrorString, when the
    // port cannot be had.
    bool Start(const Options &options);
    // Closes the port and every phone's connection; their locomotives are
    // left as they are (as closing a throttle window leaves them).
    void Stop();
    bool IsListening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString ErrorString() const { return m_server.errorString(); }
    int ClientCount() const;
    // "host:port" as a phone on the local network would use it.
    QString PhoneAddress() const;

    // Loopback, private (RFC 1918), link-local and unique-local addresses,
    // also as IPv4-mapped IPv6: what "local network only" lets in.
    static bool IsLocalPeer(const QHostAddress &address);

signals:
    // A row for the log's control list: a phone connected, took or let go
    // of a locomotive, went silent. Texts never carry a phone's raw input.
    void ControlRow(const QString &text, int severity);

private:
    struct Holder;
    struct SpeedGate;
    struct Client;

    void OnNewConnection();
    void OnReadyRead(Client *client);
    void ProcessInput(Client *client);
    void PostProcessInput(Client *client);
    void HandleLine(Client &client, const QString &line);
    void Greet(Client &client);
    // The phone names itself; false when every place is taken (it is closed).
    bool TakePlace(Client &client);
    void Send(Client &client, const QString &line);
    void Write(Client &client, const QByteArray &bytes, bool list = false);
    // Bytes the socket has passed on of those handed to it.
    static qint64 Written(const Client &client);
    void OnBytesWritten(Client &client);
    void RefusalRow(const QString &text);
    enum class Leaving
    {
        Quit, // said goodbye: its locomotives stop
        Lost, // vanished: stopped when its heartbeat was watched
    };
    void DropClient(Client *client, Leaving how);
    void RemoveClient(quint64 serial);
    // The phone with that serial unless it is gone or going.
    Client *Find(quint64 serial) const;
    bool IsAlive(const Client *client) const;

    void OnAcquire(Client &client, const WiThrottle::Acquire &acquire);
    void OnRelease(Client &client, const WiThrottle::Release &release);
    void OnAction(Client &client, const WiThrottle::Action &action);
    void OnTurnout(Client &client, const WiThrottle::TurnoutCommand &command);
    void SetSpeed(Client &client, int loco, int speed);
    void BookSpeed(Client &client, int loco);
    static std::chrono::nanoseconds SinceSent(const SpeedGate &gate);
    // The held speed for the locomotive goes out now (or, send false, never).
    void SettleSpeed(Client &client, int loco, bool send);
    bool HoldsSpeed(const Client &client, int loco) const;
    void ReleaseHolder(Client &client, size_t index);
    // The holders of the throttle that the key (or every one for none) names.
    std::vector<size_t> Matching(const Client &client, QChar throttle,
                                 const std::optional<WiThrottle::LocoKey> &key) const;
    void SendFullState(Client &client, Holder &holder);
    // Sends what changed since the holder's phone was last told.
    void SendChanges(Client &client, Holder &holder);

    void OnLocoChanged(int loco);
    void OnLocoGone(int loco);
    void OnTurnoutChanged(const QString &id, int state);
    void Broadcast(const std::function<QString()> &makeLine);
    enum ListKind
    {
        RosterList = 1,
        TurnoutList = 2,
    };
    QByteArray ListBytes(int kind) const;
    void BroadcastList(int kind);
    void PostListBroadcast(bool &posted, int kind);
    void PostRosterUpdate();
    void PostTurnoutListUpdate();
    void OnTick();
    void OnHeartbeatTick();
    void CloseUnnamed();
    int NamedCount() const;
    QString Who(const Client &client) const;
    // A control row: %1 the phone, %2 (when given) a locomotive's name.
    void Row(int stringId, const Client &client, const QString &loco = {}, int severity = 0);

    CThrottleLayout &m_layout;
    QTcpServer m_server;
    Options m_options;
    std::vector<std::unique_ptr<Client>> m_clients;
    QTimer m_tickTimer;
    bool m_rosterPosted = false;
    bool m_turnoutsPosted = false;
    QElapsedTimer m_lastRefusalRow;
    quint64 m_serial = 0;
};
