/*
 * Carries out connecting, reporting and retrying for one server link. Connect opens the ports in
 * order and finishes in SetState; a failure there, or a loss reported through OnPortLost, leads to
 * StartRetrying, and from then on OnRetry calls Connect and schedules the next attempt itself. The
 * series is held together by m_retryPause, which is above 0 while one runs, and m_bRetrying, which
 * mutes Say during an attempt. Opening a port waits in a local event loop, so timers and signals
 * can arrive while Connect is still on the stack.
 */
#include "srcp/CSrcpLink.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Why a connection was lost, with what it took along unsent.
QString LostReason(int error, qint64 unsent)
{
    QString reason;
    // CSrcpSocket closes with ETIMEDOUT when sent bytes have waited too long, so bytes left over
    // mark a server that stopped reading. The same error with nothing unsent gets the system's
    // text instead.
    if (error == ECONNRESET)
        reason = ResString(IdsServerClosed);
    else if (error == ETIMEDOUT && unsent > 0)
        reason = ResString(IdsServerNotReading);
    else
        reason = ResString(IdsSystemError)
                     .arg(QString::number(error), CSrcpLink::SystemErrorText(unsigned(error)));
    if (unsent > 0)
        reason += u' ' + ResString(IdsUnsentDropped).arg(unsent);
    return reason;
}

QString ProtocolName(CSrcpConnection::Protocol protocol)
{
    return protocol == CSrcpConnection::Protocol::Srcp08 ? u"0.8"_s : u"0.7.3"_s;
}

} // namespace

CSrcpLink::CSrcpLink(QObject *parent)
    : QObject(parent)
    , m_stateText(ResString(IdsStateDisconnected))
{
    connect(&m_connection, &CSrcpConnection::LineDropped, this, &CSrcpLink::OnLineDropped);
    connect(&m_connection, &CSrcpConnection::PortLost, this, &CSrcpLink::OnPortLost);
    connect(&m_connection, &CSrcpConnection::CommandRefused, this,
            [this](const QString &command, const QString &answer) {
                emit Row(ResString(IdsCommandRefused).arg(command, answer), 2);
            });
    // Single shot because the pause changes from one attempt to the next: OnRetry starts the timer
    // again with the new length.
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &CSrcpLink::OnRetry);
    m_countdown.setInterval(std::chrono::seconds(1));
    connect(&m_countdown, &QTimer::timeout, this, &CSrcpLink::ShowRetryCountdown);
}

CSrcpLink::~CSrcpLink() = default;

void CSrcpLink::SetAutoReconnect(bool on)
{
    m_bAutoReconnect = on;
    // Only a running series is ended here; with none running, a connected link keeps its state.
    if (!on && m_retryPause > 0) {
        StopRetrying();
        SetState(State::Disconnected, ResString(IdsStateDisconnected));
    }
}

// SRCP 0.8 has one port, which carries the command and the info session.
QString CSrcpLink::PortName(CSrcpConnection::Port port) const
{
    const bool sessions = m_connection.CurrentProtocol() == CSrcpConnection::Protocol::Srcp08;
    switch (port) {
    case CSrcpConnection::Port::Feedback:
        return ResString(IdsFeedbackPort);
    case CSrcpConnection::Port::Info:
        return ResString(sessions ? IdsInfoSessionPort : IdsInfoPort);
    case CSrcpConnection::Port::Command:
        break;
    }
    return ResString(sessions ? IdsCommandSessionPort : IdsCommandPort);
}

void CSrcpLink::OnLineDropped(CSrcpConnection::Port port, quint16 portNumber)
{
    emit Row(ResString(IdsLineDropped).arg(PortName(port)).arg(portNumber).arg(CSrcpSocket::kMaxLineLength),
             1);
}

void CSrcpLink::OnPortLost(CSrcpConnection::Port port, quint16 portNumber, int error, qint64 unsent)
{
    const QString reason = LostReason(error, unsent);
    emit Row(ResString(IdsConnectionLost).arg(PortName(port)).arg(portNumber).arg(reason), 2);
    // Set before StartRetrying, whose countdown text then replaces this one. Without automatic
    // reconnecting the text for the lost connection stays.
    SetState(State::Disconnected, ResString(IdsStateLost));
    StartRetrying();
}

bool CSrcpLink::ReportPortResult(int stringId, int result)
{
    if (result == 0)
        return true;
    Say(ResString(stringId).arg(result) + QLatin1Char(' ') + SystemErrorText(unsigned(result)), 2);
    return false;
}

bool CSrcpLink::ReportSession(const CSrcpConnection::SessionResult &result)
{
    if (result.ok)
        return true;
    // An empty answer means that the server said nothing during the handshake step; otherwise its
    // answer is quoted as the refusal.
    Say(result.answer.isEmpty() ? ResString(IdsSessionSilent).arg(result.step)
                                : ResString(IdsSessionRefused).arg(result.step, result.answer),
        2);
    return false;
}

bool CSrcpLink::OpenSrcp08Sessions(const Target &target)
{
    using Port = CSrcpConnection::Port;
    using Mode = Srcp08::SessionMode;
    // The chain stops at the first failure, so the info port is opened only once the command
    // session stands. Each step reports its own failure.
    const bool opened = ReportSession(m_connection.OpenSession(Port::Command, Mode::Command, kSessionWait)) &&
                        ReportPortResult(IdsInfoSessionFailed,
                                         m_connection.OpenPort(Port::Info, target.server, target.port)) &&
                        ReportSession(m_connection.OpenSession(Port::Info, Mode::Info, kSessionWait));
    if (!opened) {
        m_connection.CloseAll();
        return false;
    }
    m_connection.UseSrcp08(target.bus, target.feedbackBus);
    return true;
}

void CSrcpLink::Connect()
{
    using Port = CSrcpConnection::Port;
    Say(ResString(IdsConnecting), 0);
    SetState(State::Connecting, ResString(IdsStateConnecting));
    // Asked for anew each time, so changed settings apply to the next attempt. Without a source
    // the defaults are used: no server name and port 0.
    const Target target = m_target ? m_target() : Target();
    // Starts from SRCP 0.7.3 whatever an earlier connection used; OpenSrcp08Sessions switches over
    // once both sessions are open.
    m_connection.UseSrcp073(target.feedbackBusName);

    bool connected = ReportPortResult(IdsCommandPortFailed,
                                      m_connection.OpenPort(Port::Command, target.server, target.port));
    bool srcp08 = target.version == Version::Srcp08;
    if (connected && target.version == Version::Automatic) {
        // A server that sends no line within kWelcomeWait is treated as SRCP 0.7.3. With a fixed
        // version this wait is skipped.
        const std::optional<QString> welcome = m_connection.WaitForFirstLine(Port::Command, kWelcomeWait);
        srcp08 = welcome && Srcp08::IsSrcp08Welcome(*welcome);
    }
    if (connected && srcp08) {
        connected = OpenSrcp08Sessions(target);
    } else if (connected) {
        // The ports are counted from the command port: with 12345 there, feedback is 12346 and
        // info 12347. With noInfoPort the feedback port alone completes the connection.
        connected = ReportPortResult(IdsFeedbackPortFailed,
                                     m_connection.OpenPort(Port::Feedback, target.server, target.port + 1)) &&
                    (target.noInfoPort ||
                     ReportPortResult(IdsInfoPortFailed,
                                      m_connection.OpenPort(Port::Info, target.server, target.port + 2)));
    }

    const QString portNumber = QString::number(target.port);
    if (connected) {
        const QString version = ProtocolName(m_connection.CurrentProtocol());
        // Sent as Row rather than through Say, so that a successful automatic attempt is reported
        // too.
        emit Row(ResString(IdsConnected).arg(target.server, portNumber) + u' ' +
                     ResString(IdsConnectedProtocol).arg(version),
                 0);
        SetState(State::Connected, ResString(IdsStateConnected).arg(target.server, portNumber, version));
        return;
    }
    Say(ResString(IdsConnectFailed), 2);
    Say(ResString(IdsConnectHint).arg(target.server, portNumber), 2);
    SetState(State::Disconnected, ResString(IdsStateDisconnected));
    // Does nothing during an automatic attempt, because m_retryPause is still set then; OnRetry
    // chooses the next pause.
    StartRetrying();
}

void CSrcpLink::Say(const QString &text, int severity)
{
    if (!m_bRetrying)
        emit Row(text, severity);
}

// One row per series of attempts, however many fail: the state says when
// the next one comes.
void CSrcpLink::StartRetrying()
{
    if (!m_bAutoReconnect || m_retryPause > 0)
        return;
    // Losing one port can leave the others open; they are closed so that the next attempt begins
    // with none.
    m_connection.CloseAll();
    emit Row(ResString(IdsAutoReconnecting), 1);
    ScheduleRetry(kFirstRetryPause);
}

void CSrcpLink::StopRetrying()
{
    m_retryTimer.stop();
    m_countdown.stop();
    // Zero marks the series as ended, which lets a later failure start a new one at
    // kFirstRetryPause.
    m_retryPause = 0;
}

void CSrcpLink::ScheduleRetry(int seconds)
{
    m_retryPause = seconds;
    m_retryTimer.start(std::chrono::seconds(seconds));
    m_countdown.start();
    // Shows the full pause at once, as the first tick comes a second later. The retry timer must
    // already run, since its remaining time is what is shown.
    ShowRetryCountdown();
}

void CSrcpLink::ShowRetryCountdown()
{
    // Rounded because ticks do not fall exactly on full seconds: 2990 ms left shows 3. With 400 ms
    // left rounding gives 0, which is raised to 1.
    const int seconds = std::max(1, qRound(m_retryTimer.remainingTime() / 1000.0));
    SetState(State::Disconnected, ResString(IdsStateRetrying).arg(seconds));
}

void CSrcpLink::OnRetry()
{
    // Connect lets timers fire while it waits; a tick then would replace the connecting state with
    // the countdown.
    m_countdown.stop();
    m_bRetrying = true;
    Connect();
    m_bRetrying = false;
    // Connect returns nothing, so the state tells how it went. After failures the pause doubles up
    // to the limit: 1, 2, 4, 8, 16, then 30 rather than 32 seconds.
    if (m_state == State::Connected)
        StopRetrying();
    else
        ScheduleRetry(std::min(m_retryPause * 2, kLongestRetryPause));
}

void CSrcpLink::SetState(State state, const QString &text)
{
    if (state == m_state && text == m_stateText)
        return;
    // Both values are stored before the signal, so a slot that reads them sees a matching pair.
    m_state = state;
    m_stateText = text;
    emit StateChanged();
}

void CSrcpLink::Reconnect()
{
    // Clearing the series first lets a failure in this Connect start a fresh one, with the
    // shortest pause.
    StopRetrying();
    m_connection.CloseAll();
    Connect();
}

void CSrcpLink::Close()
{
    StopRetrying();
    m_connection.CloseAll();
}

// The system's German text where the C library has its translations, else
// its own; nothing for a number it does not know.
QString CSrcpLink::SystemErrorText(unsigned long code)
{
    // Created on the first call and kept for the life of the process; null when the system lacks
    // this locale.
    static const locale_t german = newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, "de_DE.UTF-8", locale_t(0));
    // The range check comes first, so a code too large for int is never cast. strerrordesc_np
    // returns null for an unknown number, whereas strerror_l would make up a text for it.
    const bool known = code <= unsigned(INT_MAX) && strerrordesc_np(int(code));
    const char *text = !known ? nullptr : german ? strerror_l(int(code), german) : strerrordesc_np(int(code));
    const QString message = text ? QString::fromUtf8(text).trimmed() : QString();
    if (message.isEmpty())
        return ResString(IdsUnknownSystemError).arg(code);
    return message;
}
