/*
 * Runs SRCP 0.8 sessions on one port: bytes are gathered into lines, which go to the handshake
 * until GO and to the layout afterwards. Answers return to the asking session, while information
 * lines from the layout's sink reach each started INFO session through Broadcast. Sending can
 * close a session in the middle of any of these calls, so closing only marks it and its removal
 * from the list waits for the event loop. Callbacks hold pointers to list elements, which is why
 * the sessions must not move in memory.
 */
#include "CSimServer08.h"

#include "CSimScanner.h"

#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

// The server keeps this many characters of a line and drops the rest.
constexpr qsizetype kMaxLine = 1000;
// A client that reads nothing while this much waits for it is dropped.
constexpr qint64 kMaxBacklog = 8 * 1024 * 1024;

// A carriage return is not kept, so lines ending in CR LF come out the same as those ending in LF.
bool Kept(char c)
{
    const auto u = uchar(c);
    return (u >= 0x20 && u <= 0x7f) || c == '\t' || c == '\n';
}

} // namespace

CSimServer08::CSimServer08(int feedbackBus, QObject *parent)
    : QObject(parent)
    , m_layout(feedbackBus)
{
    m_layout.SetInfoSink([this](const QString &line) { Broadcast(line); });
    connect(&m_server, &QTcpServer::newConnection, this, &CSimServer08::Accept);
}

CSimServer08::~CSimServer08()
{
    // The sockets die with the listening server, after the sessions.
    for (const Session &session : m_sessions) {
        // A socket destroyed while connected can emit disconnected, and the handler would then
        // touch a session that no longer exists. Closed sessions are skipped because their socket
        // may already be deleted.
        if (!session.closed)
            session.socket->disconnect(this);
    }
}

bool CSimServer08::Listen(const QHostAddress &address, quint16 port, QString &error)
{
    if (m_server.listen(address, port))
        return true;
    error = u"cannot listen on %1 port %2: %3"_s.arg(address.toString(), QString::number(port),
                                                     m_server.errorString());
    return false;
}

void CSimServer08::Broadcast(const QString &line)
{
    // Send may close a session and so call Broadcast again from within this loop. The iteration
    // stays valid because Closed does not erase the element itself.
    for (Session &session : m_sessions) {
        if (session.started && session.mode == Session::Mode::Info)
            Send(session, line);
    }
}

void CSimServer08::Send(Session &session, const QString &line)
{
    if (session.closed)
        return;
    if (session.socket->bytesToWrite() > kMaxBacklog) {
        session.socket->abort();
        // Usually abort() has already led here through the disconnected signal, and this call then
        // returns at once. It covers an abort that emits nothing.
        Closed(session);
        return;
    }
    session.socket->write(line.toLatin1() + '\n');
}

void CSimServer08::Accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // A std::list keeps its elements in place when others are added or removed, so the lambdas
        // below can hold this pointer.
        Session *session = &m_sessions.emplace_back();
        session->socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, session] { Read(*session); });
        connect(socket, &QTcpSocket::disconnected, this, [this, session] { Closed(*session); });
        Send(*session, CSimLayout08::Welcome());
    }
}

void CSimServer08::Closed(Session &session)
{
    if (session.closed)
        return;
    // Set before the broadcast below, which may come back to this session; Send then leaves it
    // alone.
    session.closed = true;
    session.socket->disconnect(this);
    session.socket->deleteLater();
    // A session that never reached GO was not announced with a 101 line, so its end is not
    // reported either.
    if (session.started)
        Broadcast(CSimLayout08::Stamped(u"102 INFO 0 SESSION %1"_s.arg(session.id)));
    // Removed later: a call further up may still be working on it.
    Session *gone = &session;
    QMetaObject::invokeMethod(
        this, [this, gone] { m_sessions.remove_if([gone](const Session &s) { return &s == gone; }); },
        Qt::QueuedConnection);
}

void CSimServer08::Read(Session &session)
{
    const QByteArray bytes = session.socket->readAll();
    for (const char c : bytes) {
        // Handling an earlier line of the same block may have closed the session; the rest of its
        // bytes are then dropped.
        if (session.closed)
            return;
        // As the server reads: the first byte of a line never ends it, so an
        // empty line joins the line after it.
        if (c == '\n' && session.read > 0) {
            const QString line = QString::fromLatin1(session.line);
            session.line.clear();
            session.read = 0;
            Handle(session, line);
            continue;
        }
        // Dropped bytes count too, so a lone CR LF ends an empty line, while a lone LF becomes the
        // first character of the next one: "\nGO\n" is handled as "\nGO", whose leading LF the
        // scanner skips as a blank.
        ++session.read;
        if (Kept(c) && session.line.size() < kMaxLine)
            session.line += c;
    }
}

void CSimServer08::Handle(Session &session, const QString &line)
{
    if (!session.started) {
        const QString answer = Handshake(session, line);
        if (!answer.isEmpty())
            Send(session, answer);
        return;
    }
    // Lines that an INFO session sends after GO are read and ignored.
    if (session.mode == Session::Mode::Command) {
        const QString answer = m_layout.Execute(line);
        if (!answer.isEmpty())
            Send(session, answer);
    }
}

QString CSimServer08::Handshake(Session &session, QStringView line)
{
    QStringView command, parameter;
    const int fields = CSimScanner(line).Word(command).Rest(parameter).Count();
    if (fields == 0)
        return CSimLayout08::Answer(402);
    if (CSimScanner::StartsWith(command, u"GO")) {
        Start(session);
        return {};
    }
    // 410 stands unless a branch below recognises the line. Nothing here enforces an order: GO is
    // accepted without any SET before it, and a later CONNECTIONMODE replaces an earlier one.
    int code = 410;
    if (CSimScanner::StartsWith(command, u"SET")) {
        QStringView what, value;
        const int parts = CSimScanner(parameter).Word(what).Rest(value).Count();
        if (parts == 2 && CSimScanner::StartsWith(what, u"CONNECTIONMODE")) {
            code = 202;
            // Rest keeps inner blanks, so exactly one blank must stand between the two words. A
            // refused value leaves the mode as it was.
            if (CSimScanner::StartsWith(value, u"SRCP INFO"))
                session.mode = Session::Mode::Info;
            else if (CSimScanner::StartsWith(value, u"SRCP COMMAND"))
                session.mode = Session::Mode::Command;
            else
                code = 401;
        }
        // Only the outer field count is tested, so "SET PROTOCOL" without a value gives 400,
        // whereas "SET CONNECTIONMODE" without one stays at 410.
        if (fields == 2 && CSimScanner::StartsWith(what, u"PROTOCOL"))
            code = CSimScanner::StartsWith(value, u"SRCP 0.8") ? 201 : 400;
    }
    return CSimLayout08::Answer(code);
}

void CSimServer08::Start(Session &session)
{
    session.id = ++m_lastId;
    // A client that sends GO without choosing a mode gets a COMMAND session.
    if (session.mode == Session::Mode::Undefined)
        session.mode = Session::Mode::Command;
    const bool info = session.mode == Session::Mode::Info;
    Send(session, CSimLayout08::Stamped(u"200 OK GO %1"_s.arg(session.id)));
    // The new session hears of itself only from the sessions started before.
    Broadcast(CSimLayout08::Stamped(
        u"101 INFO 0 SESSION %1 %2"_s.arg(session.id).arg(info ? u"INFO"_s : u"COMMAND"_s)));
    session.started = true;
    // The state is sent within the same call that marks the session as started, so it arrives
    // before information lines of later changes.
    if (info) {
        for (const QString &line : m_layout.StateDump())
            Send(session, line);
    }
}
