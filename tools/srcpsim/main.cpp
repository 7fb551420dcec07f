// quendrix-srcpsim: a small SRCP server (0.7.3, or 0.8 with --srcp 0.8) that
// behaves like a command station with a layout behind it, for the demo and
// for tests.

#include "CSimScenario.h"
#include "CSimServer.h"
#include "CSimServer08.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks the command line, starts one of two servers and plays an optional scenario into it. Each
// value main checks is refused with code 2 before a port is opened; a failed Listen ends with code
// 1. The chosen branch prints its ports and fills two callbacks, feedback and power, which hide
// the difference between CSimServer and CSimServer08 from the scenario. Those callbacks point into
// the server, so main keeps it until the event loop has ended.
const char kDescription[] = R"(An SRCP layout simulator.

SRCP 0.7.3 (the default): opens the command port (--port), the feedback port
(--port + 1) and the info port (--port + 2) and greets every client with one
line. It keeps the state of accessories, locomotives, track power and feedback
contacts and understands:
  SET GA <protocol> <address> <port> <action> [<time>]  -> INFO GA p a port action
  GET GA <protocol> <address> <port>                    -> INFO GA p a port action
  SET GL <protocol> <address> <dir> <speed> <vmax> <f0> <count> <f1> .. <fn>
  GET GL <protocol> <address>     -> INFO GL p a dir speed vmax f0 count f1 .. fn
  SET POWER ON|OFF, GET POWER     -> INFO POWER ON|OFF
  GET FB <bus> <contact>          -> INFO FB bus contact value
Information lines go to every client of the info port, or of the feedback port
with --no-info-port. Anything else is ignored. Once listening it prints
"listening <address> <command> <feedback> <info>" (info 0 when there is none).

SRCP 0.7.3 with --as-srcpd-1.1 behaves as that older server does: only the
command port greets; GET is answered on the command port, SET only on the
info port; the info port starts with the state of locomotives, accessories
and power, the feedback port with the occupied contacts, and contact changes
go to the feedback port; locomotives are reported with at most four
functions; the feedback bus is named IB, so "GET FB IB <contact>" answers
and GET FB on any other bus (PS, S88, ...) is answered "INFO -2"; scenario
contacts are reported on bus IB.

SRCP 0.8 (--srcp 0.8): behaves like srcpd 2.1 with a loopback bus. One port
(--port); the welcome line is "quendrix-srcpsim V1.0; SRCP 0.8.4; SRCPOTHER
0.8.3". Each connection is a session: SET PROTOCOL SRCP 0.8, SET
CONNECTIONMODE SRCP COMMAND|INFO, GO (-> 200 OK GO <session id>). Every line
it sends starts with "<seconds>.<milliseconds> <code>". Bus 0 is the server,
bus 1 holds accessories (1-2048), locomotives (1-10239), track power and the
feedback contacts (1-2048); --feedback-bus 2 puts the contacts on a bus 2 of
their own. A COMMAND session gets an answer to every command (200 OK, 100 INFO
for GET, 4xx ERROR as srcpd gives them) except to an unknown command word:
  INIT <bus> GA <address> M|N|P|S
  SET <bus> GA <address> <port> <value> <delay ms>
  GET <bus> GA <address> <port>
  INIT <bus> GL <address> <protocol> <version> <steps> <functions>
  SET <bus> GL <address> <drivemode> <V> <V_max> <F0> .. <Fn>
  GET <bus> GL <address>
  SET <bus> POWER ON|OFF [text], GET <bus> POWER
  SET <bus> FB <contact> <value>, GET <bus> FB <contact>
  GET <bus> DESCRIPTION [GA|GL <address>], GET 0 SERVER
An INFO session gets the state right after GO (descriptions, power, every
initialised locomotive and accessory, every occupied contact), then every
change; a switched accessory is reported again with value 0 after its delay.
While track power is off, GA and GL commands are answered 200 OK and carried
out when power comes back. It prints "listening <address> <port> 0 0".

A scenario file scripts the layout over time, one event a line:
  # comment; blank lines are ignored
  <milliseconds> FB <bus> <contact> <value>   set a feedback contact
  <milliseconds> POWER ON|OFF                  switch track power
  loop                                         start again (last line only)
Times count from the start and must not decrease; after "loop" the script
starts again when its last event has run. With --srcp 0.8 the contact is one
of the feedback bus (the bus word is not used) and is reported only when its
value changes.)";

// Hands the code back so that main can report and leave in one return statement.
int Fail(const QString &message, int code)
{
    // The message is an argument of %s and never the format itself, so a percent sign in a file
    // name prints as it is.
    std::fprintf(stderr, "quendrix-srcpsim: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // --version prints this name and the version set below.
    QCoreApplication::setApplicationName(u"quendrix-srcpsim"_s);
    QCoreApplication::setApplicationVersion(u"1.0"_s);

    QCommandLineParser parser;
    // --help shows this text above the option list, which is what "(see above)" in the text of
    // --as-srcpd-1.1 relies on.
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    // The default is text like a typed value, so both pass through the same number check below.
    const QCommandLineOption portOption(
        u"port"_s, u"Command port (with SRCP 0.8 the only port); 0 takes free ports (default 12345)."_s,
        u"N"_s, u"12345"_s);
    const QCommandLineOption bindOption(u"bind"_s, u"Address to listen on (default 127.0.0.1)."_s, u"ADDR"_s,
                                        u"127.0.0.1"_s);
    const QCommandLineOption srcpOption(u"srcp"_s, u"Protocol version: 0.7.3 (default) or 0.8."_s,
                                        u"VERSION"_s, u"0.7.3"_s);
    // An option without a value name is a plain switch: ask isSet, not value.
    const QCommandLineOption noInfoOption(u"no-info-port"_s, u"SRCP 0.7.3: open no info port."_s);
    const QCommandLineOption srcpd11Option(u"as-srcpd-1.1"_s,
                                           u"SRCP 0.7.3: answer and report as srcpd 1.1 does (see above)."_s);
    const QCommandLineOption feedbackBusOption(
        u"feedback-bus"_s,
        u"SRCP 0.8: bus of the feedback contacts, 1 (default) or 2 (a bus of their own)."_s, u"N"_s, u"1"_s);
    const QCommandLineOption scenarioOption(u"scenario"_s, u"Play a scenario file."_s, u"FILE"_s);
    parser.addOptions(
        {portOption, bindOption, srcpOption, noInfoOption, srcpd11Option, feedbackBusOption, scenarioOption});
    // Ends the program itself after --help, --version or an unknown option; the checks below run
    // only when the options could be parsed.
    parser.process(app);

    const QString version = parser.value(srcpOption);
    if (version != u"0.7.3" && version != u"0.8")
        return Fail(u"--srcp wants 0.7.3 or 0.8"_s, 2);
    const bool srcp08 = version == u"0.8";
    bool ok = false;
    const uint basePort = parser.value(portOption).toUInt(&ok);
    // The 0.7.3 server also needs the two ports after the base port, so its highest base is 65533
    // (65533 + 2 = 65535). The check also guarantees that the casts to quint16 below lose nothing.
    // Text and negative numbers leave ok false.
    if (!ok || basePort > (srcp08 ? 65535u : 65533u))
        return Fail(srcp08 ? u"--port wants a number from 0 to 65535"_s
                           : u"--port wants a number from 0 to 65533"_s,
                    2);
    // Only a literal address is understood; no name is looked up, so "localhost" leaves the
    // address null and is refused.
    const QHostAddress address(parser.value(bindOption));
    if (address.isNull())
        return Fail(u"--bind wants an IPv4 or IPv6 address"_s, 2);
    // An option of the other protocol is refused rather than silently ignored, here and in the
    // checks that follow.
    if (srcp08 && parser.isSet(noInfoOption))
        return Fail(u"--no-info-port is for SRCP 0.7.3 only"_s, 2);
    if (srcp08 && parser.isSet(srcpd11Option))
        return Fail(u"--as-srcpd-1.1 is for SRCP 0.7.3 only"_s, 2);
    const QString feedbackBus = parser.value(feedbackBusOption);
    // Compared as text, so "01" is refused too, and toInt below can only give 1 or 2.
    if (feedbackBus != u"1" && feedbackBus != u"2")
        return Fail(u"--feedback-bus wants 1 or 2"_s, 2);
    // isSet tells a typed value from the default: even "--feedback-bus 1" is refused with 0.7.3.
    if (!srcp08 && parser.isSet(feedbackBusOption))
        return Fail(u"--feedback-bus is for SRCP 0.8 only"_s, 2);

    CSimScenario scenario;
    QString error;
    // Loaded before Listen, so an unreadable scenario ends the program without a port having been
    // opened. Without the option the scenario stays as constructed and is still started below.
    if (parser.isSet(scenarioOption) && !scenario.LoadFile(parser.value(scenarioOption), error))
        return Fail(parser.value(scenarioOption) + u": "_s + error, 2);

    // The two server classes share QObject as a base; its virtual destructor lets this one pointer
    // delete either.
    std::unique_ptr<QObject> server;
    CSimScenario::Actions actions;
    if (srcp08) {
        auto server08 = std::make_unique<CSimServer08>(feedbackBus.toInt());
        if (!server08->Listen(address, quint16(basePort), error))
            return Fail(error, 1);
        // The port comes from the server and not from basePort, because with --port 0 the system
        // picks it. The two zeros keep the line at the four fields of the 0.7.3 form.
        std::printf("listening %s %u 0 0\n", qPrintable(address.toString()), server08->Port());
        // The reference stays valid when server08 is moved below: the move passes on ownership,
        // the object stays where it is.
        CSimLayout08 &layout = server08->Layout();
        // Drops the bus word: "1000 FB S88 5 1" becomes SetFeedback(5, 1), and the contact's bus
        // is the one given to the server's constructor.
        actions.feedback = [&layout](const QString &, int contact, int value) {
            layout.SetFeedback(contact, value);
        };
        actions.power = [&layout](bool on) { layout.SetPower(on); };
        server = std::move(server08);
    } else {
        auto server07 = std::make_unique<CSimServer>();
        const bool srcpd11 = parser.isSet(srcpd11Option);
        // Set before Listen, so no client can connect while the server still has its default
        // behaviour.
        if (srcpd11)
            server07->ActLikeSrcpd11();
        if (!server07->Listen(address, quint16(basePort), !parser.isSet(noInfoOption), error))
            return Fail(error, 1);
        std::printf("listening %s %u %u %u\n", qPrintable(address.toString()), server07->CommandPort(),
                    server07->FeedbackPort(), server07->InfoPort());
        CSimServer *raw = server07.get();
        // Changes the layout first, then sends what SetFeedback returns. Both captures are copies,
        // because the locals of this branch are gone when the scenario calls back.
        actions.feedback = [raw, srcpd11](const QString &bus, int contact, int value) {
            raw->BroadcastFeedback(
                raw->Layout().SetFeedback(srcpd11 ? CSimLayout::Srcpd11FeedbackBus() : bus, contact, value));
        };
        actions.power = [raw](bool on) { raw->Broadcast(raw->Layout().SetPower(on)); };
        server = std::move(server07);
    }
    // Output to a pipe is held in a buffer, and exec does not return while the server runs;
    // without the flush a program waiting for the "listening" line would not see it.
    std::fflush(stdout);

    scenario.Start(std::move(actions));
    return QCoreApplication::exec();
}
