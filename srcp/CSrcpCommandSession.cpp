/*
 * Turns commands into SRCP 0.8 lines and pairs each answer with the oldest line still waiting for
 * one. Lines that expect an answer go out through Put, which queues them in m_waiting; OnLine
 * takes the front entry and hands it to Answered, which may send more lines through Put. Start
 * must run for each new session, or lines left from the old one would be paired with the new
 * answers.
 */
#include "srcp/CSrcpCommandSession.h"

#include "srcp/Srcp08Messages.h"

using namespace Qt::StringLiterals;

namespace {

// The one error code that Answered takes as a cue to initialise instead of a refusal, and only for
// a GET sent by AskLoco.
constexpr int kNoData = 416;

} // namespace

CSrcpCommandSession::CSrcpCommandSession(LineSender send, RefusalSink refused)
    : m_send(std::move(send))
    , m_refused(std::move(refused))
{}

void CSrcpCommandSession::Start(int bus, int feedbackBus)
{
    m_bus = bus;
    m_feedbackBus = feedbackBus;
    m_waiting.clear();
    m_initialisedAccessories.clear();
    m_locos.clear();
}

void CSrcpCommandSession::Put(const QString &line, std::optional<Srcp::LocoDecoder> locoQuery)
{
    // A line that did not go out gets no answer, so it must not enter the queue.
    if (!m_send(line))
        return;
    if (m_waiting.size() >= kMaxWaiting)
        m_waiting.pop_front();
    m_waiting.push_back({line, std::move(locoQuery)});
}

void CSrcpCommandSession::SendLine(const QString &text)
{
    // The server answers neither an empty line nor an unknown command word;
    // awaiting an answer for one would pair every later answer wrongly.
    static const QStringList kAnswered{u"GET"_s,   u"SET"_s,    u"INIT"_s,  u"TERM"_s,
                                       u"CHECK"_s, u"VERIFY"_s, u"RESET"_s, u"WAIT"_s};
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Case and leading blanks are ignored only for this check: "  get 1 POWER" counts as GET
        // but is sent as it stands.
        const QString word = line.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
        if (kAnswered.contains(word))
            Put(line);
        else
            m_send(line);
    }
}

void CSrcpCommandSession::AskLoco(const Srcp::LocoDecoder &loco)
{
    Loco &state = m_locos[loco.address];
    state.known = true;
    ++state.asking;
    Put(Srcp08::FormatGetGL(m_bus, loco.address), loco);
}

void CSrcpCommandSession::Send(const SrcpCommand &command)
{
    std::visit(
        Srcp::Overloaded{
            [this](const Srcp::SwitchAccessory &c) {
                if (m_initialisedAccessories.insert(c.address).second)
                    Put(Srcp08::FormatInitGA(m_bus, Srcp::AccessoryProtocol(c.decoderType), c.address));
                Put(Srcp08::FormatSetGA(m_bus, c.address, c.port));
            },
            [this](const Srcp::DriveLoco &c) {
                Loco &state = m_locos[c.loco.address];
                if (!state.known)
                    AskLoco(c.loco);
                // AskLoco raises asking in this same map entry, so the drive command that caused
                // the first GET is held here too.
                if (state.asking > 0)
                    state.held = c;
                else
                    Put(Srcp08::FormatSetGL(m_bus, c));
            },
            [this](const Srcp::QueryLoco &c) { AskLoco(c.loco); },
            [this](const Srcp::SwitchPower &c) { Put(Srcp08::FormatSetPower(m_bus, c.on)); },
            [this](const Srcp::QueryPower &) { Put(Srcp08::FormatGetPower(m_bus)); },
            [this](const Srcp::QueryFeedback &c) { Put(Srcp08::FormatGetFB(m_feedbackBus, c.contact)); },
        },
        command);
}

void CSrcpCommandSession::OnLine(const QString &line)
{
    const QString cleaned = Srcp::CleanLine(line);
    const std::optional<Srcp08::ServerLine> answer = Srcp08::ParseServerLine(cleaned);
    // Lines that answer nothing (a greeting, garbage) are not counted.
    if (!answer || m_waiting.empty())
        return;
    // Taken out of the queue first, because Answered can call Put, which changes m_waiting.
    const Waiting waiting = std::move(m_waiting.front());
    m_waiting.pop_front();
    const qsizetype stampEnd = cleaned.indexOf(u' ');
    Answered(waiting, answer->code, cleaned.mid(stampEnd + 1));
}

void CSrcpCommandSession::InitLoco(Loco &state, const Srcp::LocoDecoder &decoder, bool whenChanged)
{
    const std::optional<QString> init = Srcp08::FormatInitGL(m_bus, decoder);
    // With whenChanged the server already has data, so only a locomotive this session initialised
    // gets a new INIT, and only when the line differs.
    if (!init || state.initLine == init || (whenChanged && !state.initLine))
        return;
    state.initLine = init;
    Put(*init);
    // The server reports no state for an initialisation held while power is
    // off; its answer to this GET is what the views show.
    Put(Srcp08::FormatGetGL(m_bus, decoder.address));
}

void CSrcpCommandSession::Answered(const Waiting &waiting, int code, const QString &answer)
{
    if (waiting.locoQuery) {
        Loco &state = m_locos[waiting.locoQuery->address];
        if (code == kNoData)
            InitLoco(state, *waiting.locoQuery, false);
        else if (code < 400)
            InitLoco(state, *waiting.locoQuery, true);
        else
            m_refused(waiting.line, answer);
        state.asking = std::max(0, state.asking - 1);
        // After a 416, InitLoco has already sent INIT and GET, so the held SET follows them. With
        // two GETs open, asking drops from 2 to 1 and the command stays held until the second
        // answer.
        if (state.asking == 0 && state.held) {
            const Srcp::DriveLoco held = *std::exchange(state.held, std::nullopt);
            Put(Srcp08::FormatSetGL(m_bus, held));
        }
        return;
    }
    if (code >= 400)
        m_refused(waiting.line, answer);
}
