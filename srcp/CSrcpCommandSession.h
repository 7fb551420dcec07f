#pragma once

#include "srcp/SrcpCommand.h"

#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>

// The client's side of an SRCP 0.8 COMMAND session: turns command values
// into lines and reads the server's answers, which come one per line sent
// and in the same order.
//
// - An accessory address gets "INIT <bus> GA" once per session, before its
//   first SET.
// - A locomotive is asked for with GET first; only when the server has no
//   data for it (416) is it initialised, so that one another client drives
//   is not stopped, and then asked for again, so that its state is known. A locomotive this session
//   initialised is initialised again when it is asked for with other settings. While a GET of a locomotive
//   waits for its answer, its drive commands are held; only the latest is kept (each carries the whole state)
//   and it is sent after the answer. A drive command for a locomotive not yet asked for in this session asks
//   first.
// - Every answer from 400 on, other than the 416 that a GET of a
//   locomotive expects, is told to the refusal callback with the line it
//   answers; it changes no state.
//
// At most kMaxWaiting lines wait for their answer; beyond that the oldest is
// forgotten, so a server that answers nothing cannot grow our memory.
class CSrcpCommandSession
{
public:
    static constexpr size_t kMaxWaiting = 4096;

    // True when the line went out (the session is open).
    using LineSender = std::function<bool(const QString &line)>;
    using RefusalSink = std::function<void(const QString &command, const QString &answer)>;

    CSrcpCommandSession(LineSender send, RefusalSink refused);

    // A new session on the device bus and the feedback bus: nothing is
    // initialised, nothing waits.
    void Start(int bus, int feedbackBus);

    void Send(const SrcpCommand &command);
    // Lines as they are, each on its own; the answer of each whose command
    // word the server answers (GET, SET, INIT, TERM, CHECK, VERIFY, RESET,
    // WAIT) is awaited like any other.
    void SendLine(const QString &text);

    // One line received on the session, as received.
    void OnLine(const QString &line);

    int Bus() const { return m_bus; }
    int FeedbackBus() const { return m_feedbackBus; }

private:
    struct Waiting
    {
        QString line;
        std::optional<Srcp::LocoDecoder> locoQuery; // set for a GET of a locomotive
    };
    struct Loco
    {
        int asking = 0;                      // GETs without answer
        bool known = false;                  // asked for in this session
        std::optional<QString> initLine;     // the INIT this session sent
        std::optional<Srcp::DriveLoco> held; // the latest drive command held back
    };

    void Put(const QString &line, std::optional<Srcp::LocoDecoder> locoQuery = std::nullopt);
    void AskLoco(const Srcp::LocoDecoder &loco);
    void Answered(const Waiting &waiting, int code, const QString &answer);
    void InitLoco(Loco &state, const Srcp::LocoDecoder &decoder, bool whenChanged);

    LineSender m_send;
    RefusalSink m_refused;
    int m_bus = 1;
    int m_feedbackBus = 1;
    std::deque<Waiting> m_waiting;
    std::set<int> m_initialisedAccessories;
    std::map<int, Loco> m_locos;
};
