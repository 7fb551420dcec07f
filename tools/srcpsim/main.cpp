// quendrix-srcpsim: a small SRCP 0.7.3 server that behaves like a command
// station with a layout behind it, for the demo and for tests.

#include "CSimScenario.h"
#include "CSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const char kDescription[] = R"(An SRCP 0.7.3 layout simulator.

Opens the command port (--port), the feedback port (--port + 1) and the info
port (--port + 2) and greets every client with one line. It keeps the state of
accessories, locomotives, track power and feedback contacts and understands:
  SET GA <protocol> <address> <port> <action> [<time>]  -> INFO GA p a port action
  GET GA <protocol> <address> <port>                    -> INFO GA p a port action
  SET GL <protocol> <address> <dir> <speed> <vmax> <f0> <count> <f1> .. <fn>
  GET GL <protocol> <address>     -> INFO GL p a dir speed vmax f0 count f1 .. fn
  SET POWER ON|OFF, GET POWER     -> INFO POWER ON|OFF
  GET FB <bus> <contact>          -> INFO FB bus contact value
Information lines go to every client of the info port, or of the feedback port
with --no-info-port. Anything else is ignored. Once listening it prints
"listening <address> <command> <feedback> <info>" (info 0 when there is none).

A scenario file scripts the layout over time, one event a line:
  # comment; blank lines are ignored
  <milliseconds> FB <bus> <contact> <value>   set a feedback contact
  <milliseconds> POWER ON|OFF                  switch track power
  loop                                         start again (last line only)
Times count from the start and must not decrease; after "loop" the script
starts again when its last event has run.)";

int Fail(const QString &message, int code)
{
    std::fprintf(stderr, "quendrix-srcpsim: %s\n", qPrintable(message));
    return code;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"quendrix-srcpsim"_s);
    QCoreApplication::setApplicationVersion(u"1.0"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption portOption(u"port"_s, u"Command port; 0 takes free ports (default 12345)."_s,
                                        u"N"_s, u"12345"_s);
    const QCommandLineOption bindOption(u"bind"_s, u"Address to listen on (default 127.0.0.1)."_s, u"ADDR"_s,
                                        u"127.0.0.1"_s);
    const QCommandLineOption noInfoOption(u"no-info-port"_s, u"Open no info port."_s);
    const QCommandLineOption scenarioOption(u"scenario"_s, u"Play a scenario file."_s, u"FILE"_s);
    parser.addOptions({portOption, bindOption, noInfoOption, scenarioOption});
    parser.process(app);

    bool ok = false;
    const uint basePort = parser.value(portOption).toUInt(&ok);
    if (!ok || basePort > 65533)
        return Fail(u"--port wants a number from 0 to 65533"_s, 2);
    const QHostAddress address(parser.value(bindOption));
    if (address.isNull())
        return Fail(u"--bind wants an IPv4 or IPv6 address"_s, 2);

    CSimScenario scenario;
    QString error;
    if (parser.isSet(scenarioOption) && !scenario.LoadFile(parser.value(scenarioOption), error))
        return Fail(parser.value(scenarioOption) + u": "_s + error, 2);

    CSimServer server;
    if (!server.Listen(address, quint16(basePort), !parser.isSet(noInfoOption), error))
        return Fail(error, 1);
    std::printf("listening %s %u %u %u\n", qPrintable(address.toString()), server.CommandPort(),
                server.FeedbackPort(), server.InfoPort());
    std::fflush(stdout);

    scenario.Start(server.Layout(), [&server](const QString &line) { server.Broadcast(line); });
    return QCoreApplication::exec();
}
