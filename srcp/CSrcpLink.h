#pragma once

#include "srcp/CSrcpConnection.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

// The connection to the server over its whole life: connecting, choosing
// the protocol, the waits of both, the rows that tell the user how it went,
// losing the connection and trying again.
//
// Connect opens the command port and chooses the protocol (in automatic
// mode SRCP 0.8 when the first line within kWelcomeWait announces it, else
// 0.7.3). SRCP 0.7.3: the feedback and (unless noInfoPort) info port follow
// one after the other, stopping at the first failure. SRCP 0.8: a COMMAND
// session on the command socket and an INFO session on the info socket,
// both on the target's port; a refused or unanswered handshake fails the
// connection, and the sockets are closed. Later, a port that the server
// closes, that fails or whose server stops taking commands gets one red row
// (saying what unsent was lost with it), each line dropped for its length
// one yellow row, and each command an SRCP 0.8 server refuses one red row.
//
// With automatic reconnecting a failed or lost connection is tried again
// after pauses growing from kFirstRetryPause to kLongestRetryPause seconds,
// until connected, Reconnect, Close or the option is turned off. One row
// says a series started; the attempts themselves stay silent, and the state
// counts down to the next one.
class CSrcpLink : public QObject
{
    Q_OBJECT

public:
    // How long a connect in automatic mode waits for the server's welcome
    // line, and how long each SRCP 0.8 session waits for its handshake.
    static constexpr std::chrono::milliseconds kWelcomeWait{2000};
    static constexpr std::chrono::milliseconds kSessionWait{2000};
    static constexpr int kFirstRetryPause = 1;
    static constexpr int kLongestRetryPause = 30;

    enum class Version
    {
        Automatic,
        Srcp073,
        Srcp08,
    };
    Q_ENUM(Version)

    // Where and how to connect; asked for at each attempt.
    struct Target
    {
        QString server;
        quint32 port = 0;
        Version version = Version::Automatic;
        bool noInfoPort = false;
        QString feedbackBusName = Srcp::DefaultFeedbackBusName(); // SRCP 0.7.3
        int bus = 1;                                              // SRCP 0.8
        int feedbackBus = 1;
    };

    enum class State
    {
        Connecting,
        Connected,
        Disconnected,
    };
    Q_ENUM(State)

    explicit CSrcpLink(QObject *parent = nullptr);
    ~CSrcpLink() override;

    CSrcpConnection &Connection() { return m_connection; }

    void SetTargetSource(std::function<Target()> source) { m_target = std::move(source); }
    // Turning it off ends a running series of attempts.
    void SetAutoReconnect(bool on);

    void Connect();
    // Closes the three sockets and connects again, ending a series of
    // attempts.
    void Reconnect();
    // Ends a series of attempts and closes the info, the feedback and the
    // command socket, in that order.
    void Close();

    State GetState() const { return m_state; }
    // One line saying the state: server, port and protocol when connected,
    // the seconds to the next attempt while they count down.
    const QString &StateText() const { return m_stateText; }

    // The operating system's text for an errno value, without trailing white
    // space; "Unknown System Error %lu" when there is none.
    static QString SystemErrorText(unsigned long code);

signals:
    // A row for the log window's system list: severity 0 info (green),
    // 1 warning (yellow), 2 error (red).
    void Row(const QString &text, int severity);
    // GetState or StateText changed.
    void StateChanged();

private:
    bool OpenSrcp08Sessions(const Target &target);
    bool ReportSession(const CSrcpConnection::SessionResult &result);
    // Logs the failure of one port; returns false so callers can stop.
    bool ReportPortResult(int stringId, int result);
    // A row, unless it belongs to an automatic attempt to connect.
    void Say(const QString &text, int severity);
    QString PortName(CSrcpConnection::Port port) const;
    void OnLineDropped(CSrcpConnection::Port port, quint16 portNumber);
    void OnPortLost(CSrcpConnection::Port port, quint16 portNumber, int error, qint64 unsent);
    void SetState(State state, const QString &text);
    void StartRetrying();
    void StopRetrying();
    void ScheduleRetry(int seconds);
    void ShowRetryCountdown();
    void OnRetry();

    CSrcpConnection m_connection;
    std::function<Target()> m_target;
    bool m_bAutoReconnect = false;
    State m_state = State::Disconnected;
    QString m_stateText;
    QTimer m_retryTimer;
    QTimer m_countdown;   // each second while a retry is due: the state counts down
    int m_retryPause = 0; // seconds before the next attempt; 0: no series running
    bool m_bRetrying = false;
};
