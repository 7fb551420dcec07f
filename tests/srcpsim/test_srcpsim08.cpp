// The simulator with --srcp 0.8, on the wire. The expected lines are those
// srcpd 2.1.3 with a loopback bus gives for the same commands, time stamps
// aside.

#include "tests/support/Simulator.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first line on a connection; it comes without a time stamp, so tests compare it as it stands.
const QString kWelcome = u"quendrix-srcpsim V1.0; SRCP 0.8.4; SRCPOTHER 0.8.3"_s;

// "<seconds>.<milliseconds> " at the start of every line but the welcome.
const QRegularExpression kStamp(u"^(\\d+)\\.(\\d{3}) (?=\\d{3} )"_s);

// The line without its time stamp; a line without one is marked so that a
// comparison shows it.
QString Unstamped(const QString &line)
{
    // The pattern looks ahead for the three-digit code but does not take it, so the match covers
    // just the stamp and its blank: "12.345 200 OK" becomes "200 OK".
    const QRegularExpressionMatch match = kStamp.match(line);
    return match.hasMatch() ? line.mid(match.capturedLength()) : u"no time stamp: "_s + line;
}

QStringList Unstamped(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result.append(Unstamped(line));
    return result;
}

// Turns "12.345 200 OK" into 12345. A line without a stamp gives -1, which fails the time check in
// handshake().
qint64 StampMsecs(const QString &line)
{
    const QRegularExpressionMatch match = kStamp.match(line);
    return match.hasMatch() ? match.captured(1).toLongLong() * 1000 + match.captured(2).toLongLong() : -1;
}

// A session that sends the handshake for mode (COMMAND or INFO) in one write
// once connected.
class Session : public LineClient
{
public:
    // The base class starts the connection and the handshake waits for the connected signal. This
    // relies on that signal coming from the event loop later, after the constructor has hooked it
    // up.
    Session(quint16 port, const QByteArray &mode)
        : LineClient(port)
    {
        // The mode is captured by value because the lambda runs after the constructor's reference
        // is gone. With this as context object the hook ends with the session.
        connect(&Socket(), &QTcpSocket::connected, this,
                [this, mode] { Send("SET PROTOCOL SRCP 0.8\nSET CONNECTIONMODE SRCP " + mode + "\nGO\n"); });
    }

    bool Started() const { return Lines().size() >= 4 && Lines()[3].contains(u" 200 OK GO "_s); }
    // What came after "200 OK GO", without time stamps.
    QStringList AfterGo() const { return Unstamped(Lines().mid(4)); }
};

// The state an INFO session gets from a simulator that nothing has touched.
const QStringList kFreshDump{u"100 INFO 0 DESCRIPTION SESSION SERVER"_s,
                             u"100 INFO 1 DESCRIPTION GA GL FB POWER DESCRIPTION"_s,
                             u"100 INFO 1 POWER OFF AUTO POWER OFF"_s};

} // namespace

// Here commands and reports share port 0, and the mode chosen in the handshake decides what a
// session gets: a COMMAND session the answers to its own lines, an INFO session the state followed
// by the changes. Tests therefore open an INFO session first and let a COMMAND session cause the
// changes. Sessions are numbered from 1 in the order they connect, and several tests depend on
// those numbers. A simulator is started afresh for each data row, with power off.
class TestSrcpSim08 : public QObject
{
    Q_OBJECT

private slots:
    void handshake_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("replies");
        // Before GO even a valid command counts as unknown.
        QTest::newRow("command before GO")
            << QByteArray("GET 1 POWER\n") << QStringList{u"410 ERROR unknown command"_s};
        // A refused protocol does not end the session; the client may try another.
        QTest::newRow("protocol refused, then taken")
            << QByteArray("SET PROTOCOL SRCP 0.7.3\nSET PROTOCOL SRCP 0.8\n")
            << QStringList{u"400 ERROR unsupported protocol"_s, u"201 OK PROTOCOL SRCP"_s};
        QTest::newRow("unknown connection mode") << QByteArray("SET CONNECTIONMODE SRCP FOO\n")
                                                 << QStringList{u"401 ERROR unsupported connection mode"_s};
        // The two empty lines together bring one error.
        QTest::newRow("two empty lines")
            << QByteArray("\n\n") << QStringList{u"402 ERROR insufficient data"_s};
        // Words are taken in any case and a CR before the line end is dropped. The 1 after GO is
        // the session number.
        QTest::newRow("one write, any case")
            << QByteArray("set protocol srcp 0.8\r\nset connectionmode srcp command\ngo\nget 1 power\n")
            << QStringList{u"201 OK PROTOCOL SRCP"_s, u"202 OK CONNECTIONMODE"_s, u"200 OK GO 1"_s,
                           u"100 INFO 1 POWER OFF AUTO POWER OFF"_s};
        QTest::newRow("GO alone makes a command session")
            << QByteArray("GO\nGET 1 POWER\n")
            << QStringList{u"200 OK GO 1"_s, u"100 INFO 1 POWER OFF AUTO POWER OFF"_s};
    }
    void handshake()
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, replies);
        Simulator sim;
        QVERIFY(sim.Start({u"--srcp"_s, u"0.8"_s}));
        LineClient client(sim.Port(0));
        // The welcome shows that the simulator is up, so its starting state is older than the time
        // taken below.
        QTRY_COMPARE(client.Lines(), QStringList{kWelcome});
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        client.Send(input);
        // Waiting for the count first lets the exact comparison below report a wrong line at once
        // instead of running into the timeout.
        QTRY_COMPARE(client.Replies().size(), replies.size());
        QCOMPARE(Unstamped(client.Replies()), replies);
        // Answers carry the time they were given; state carries the time it
        // changed, which is the start of the simulator here.
        for (const QString &line : client.Replies()) {
            // The power state was stamped when the simulator started, before the time taken above;
            // the lower limit allows 60 seconds for that.
            const qint64 stamp = StampMsecs(line);
            QVERIFY2(stamp > before - 60000 && stamp <= QDateTime::currentMSecsSinceEpoch(),
                     qPrintable(line));
        }
    }

    // Options are added to the simulator's command line. Replies are what the COMMAND session
    // gets, and infos what the INFO session hears from the commands. An error changes nothing, so
    // rows with nothing but errors expect no infos.
    void answers_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("infos");
        // The blank at the end of powerOn belongs to the line: the free text that may follow ON is
        // empty here.
        const QString ok = u"200 OK"_s, powerOn = u"100 INFO 1 POWER ON "_s;
        // INIT alone gives a port no state, so GET answers 416 until it is set, and port 1 still
        // does after port 0 was set. The last value of SET is a delay; with 0 no second report
        // follows.
        QTest::newRow("accessory") << QStringList()
                                   << QByteArray("INIT 1 GA 12 M\nGET 1 GA 12 0\nSET 1 POWER ON\n"
                                                 "SET 1 GA 12 0 1 0\nGET 1 GA 12 0\nGET 1 GA 12 1\n")
                                   << QStringList{ok, u"416 ERROR no data"_s,    ok,
                                                  ok, u"100 INFO 1 GA 12 0 1"_s, u"416 ERROR no data"_s}
                                   << QStringList{u"101 INFO 1 GA 12 M"_s, powerOn,
                                                  u"100 INFO 1 GA 12 0 1"_s};
        // SET on an accessory that was not set up does the setup itself with protocol P, and
        // announces it before the state.
        QTest::newRow("accessory without INIT")
            << QStringList() << QByteArray("SET 1 POWER ON\nSET 1 GA 13 1 1 0\n") << QStringList{ok, ok}
            << QStringList{powerOn, u"101 INFO 1 GA 13 P"_s, u"100 INFO 1 GA 13 1 1"_s};
        // The same address 2049 is refused with 421 by INIT but with 412 by SET.
        QTest::newRow("accessory errors")
            << QStringList()
            << QByteArray("INIT 1 GA 5\nINIT 1 GA 5 X\nINIT 1 GA 5 L\nINIT 1 GA 2049 M\n"
                          "SET 1 GA 5 0 1\nSET 1 GA 2049 0 1 0\nGET 1 GA 5\n")
            << QStringList{u"419 ERROR list too short"_s,
                           u"420 ERROR unsupported device protocol"_s,
                           u"420 ERROR unsupported device protocol"_s,
                           u"421 ERROR unsupported device"_s,
                           u"419 ERROR list too short"_s,
                           u"412 ERROR wrong value"_s,
                           u"419 ERROR list too short"_s}
            << QStringList();
        // Every function the locomotive was set up with is kept and reported,
        // F31 the last.
        const QByteArray f20andF31 =
            " 1" + QByteArray(" 0").repeated(19) + " 1" + QByteArray(" 0").repeated(10) + " 1";
        // The list has 32 values: F0 on, F1 to F19 off, F20 on, F21 to F30 off, F31 on, that is 1
        // + 19 + 1 + 10 + 1.
        const QString reported = u"100 INFO 1 GL 9 1 3 128"_s + QString::fromLatin1(f20andF31);
        QTest::newRow("locomotive with F0 to F31")
            << QStringList()
            << QByteArray("INIT 1 GL 9 N 2 128 32\nSET 1 POWER ON\nSET 1 GL 9 1 3 128") + f20andF31 +
                   "\nGET 1 GL 9\n"
            << QStringList{ok, ok, ok, reported}
            << QStringList{u"101 INFO 1 GL 9 N 2 128 32"_s, powerOn,
                           u"100 INFO 1 GL 9 0 0 128"_s + QString(u" 0"_s).repeated(32), reported};
        // Speed is converted to the steps given at INIT: 50 of 100 becomes 14 of 28. Three of the
        // five functions are given and the others become 0. The INFO session gets the resting
        // state after POWER ON although INIT came earlier, because such reports are held while
        // power is off.
        QTest::newRow("locomotive")
            << QStringList()
            << QByteArray("INIT 1 GL 3 N 1 28 5\nGET 1 GL 3\nSET 1 POWER ON\nSET 1 GL 3 1 50 100 1 0 1\n"
                          "GET 1 GL 3\n")
            << QStringList{ok, u"100 INFO 1 GL 3 0 0 28 0 0 0 0 0"_s, ok, ok,
                           u"100 INFO 1 GL 3 1 14 28 1 0 1 0 0"_s}
            << QStringList{u"101 INFO 1 GL 3 N 1 28 5"_s, powerOn, u"100 INFO 1 GL 3 0 0 28 0 0 0 0 0"_s,
                           u"100 INFO 1 GL 3 1 14 28 1 0 1 0 0"_s};
        // Functions left out of a SET go to 0: after 1 1 1 a single 1 leaves 1 0 0. Direction 2 is
        // the emergency stop and is reported as direction 0, speed 0. A second INIT replaces the
        // first, so the state starts again from rest with 28 steps and 2 functions.
        QTest::newRow("functions left out, emergency stop, INIT again")
            << QStringList()
            << QByteArray(
                   "SET 1 POWER ON\nINIT 1 GL 3 M 2 14 3\nSET 1 GL 3 1 7 14 1 1 1\nSET 1 GL 3 1 7 14 1\n"
                   "SET 1 GL 3 2 0 14\nINIT 1 GL 3 M 2 28 2\nGET 1 GL 3\n")
            << QStringList{ok, ok, ok, ok, ok, ok, u"100 INFO 1 GL 3 0 0 28 0 0"_s}
            << QStringList{powerOn,
                           u"101 INFO 1 GL 3 M 2 14 3"_s,
                           u"100 INFO 1 GL 3 0 0 14 0 0 0"_s,
                           u"100 INFO 1 GL 3 1 7 14 1 1 1"_s,
                           u"100 INFO 1 GL 3 1 7 14 1 0 0"_s,
                           u"100 INFO 1 GL 3 0 0 14 0 0 0"_s,
                           u"101 INFO 1 GL 3 M 2 28 2"_s,
                           u"100 INFO 1 GL 3 0 0 28 0 0"_s};
        // The setup is taken from the SET itself: protocol P, the 14 steps it names and the one
        // function it gives. The resting state is reported before the new one.
        QTest::newRow("locomotive without INIT")
            << QStringList() << QByteArray("SET 1 POWER ON\nSET 1 GL 7 1 5 14 1\n") << QStringList{ok, ok}
            << QStringList{powerOn, u"101 INFO 1 GL 7 P 1 14 1"_s, u"100 INFO 1 GL 7 0 0 14 0"_s,
                           u"100 INFO 1 GL 7 1 5 14 1"_s};
        // M with version 1 is refused for 28 steps, while the row above with version 2 gets them.
        // Addresses 0 and 10240 are both out of range.
        QTest::newRow("locomotive errors")
            << QStringList()
            << QByteArray("GET 1 GL 3\nINIT 1 GL 4 X 1 14 1\nINIT 1 GL 4 M 3 14 1\nINIT 1 GL 4 M 1 28 1\n"
                          "INIT 1 GL 0 M 1 14 1\nINIT 1 GL 4 M 1\nSET 1 GL 3 1 5\nSET 1 GL 10240 1 1 1 1\n"
                          "GET 1 GL\n")
            << QStringList{u"416 ERROR no data"_s,        u"420 ERROR unsupported device protocol"_s,
                           u"412 ERROR wrong value"_s,    u"412 ERROR wrong value"_s,
                           u"412 ERROR wrong value"_s,    u"419 ERROR list too short"_s,
                           u"419 ERROR list too short"_s, u"412 ERROR wrong value"_s,
                           u"419 ERROR list too short"_s}
            << QStringList();
        // Words after ON are kept and reported back. The INFO session hears the two changes, but
        // neither the GET answers nor the refused commands.
        QTest::newRow("power")
            << QStringList()
            << QByteArray("GET 1 POWER\nSET 1 POWER ON bye now\nGET 1 POWER\nSET 1 POWER FOO\nSET 1 POWER\n"
                          "SET 1 POWER OFF\n")
            << QStringList{u"100 INFO 1 POWER OFF AUTO POWER OFF"_s,
                           ok,
                           u"100 INFO 1 POWER ON bye now"_s,
                           u"412 ERROR wrong value"_s,
                           u"419 ERROR list too short"_s,
                           ok}
            << QStringList{u"100 INFO 1 POWER ON bye now"_s, u"100 INFO 1 POWER OFF "_s};
        // Setting a contact to the value it already has is confirmed but not reported, so two
        // successful SET commands give one info line.
        QTest::newRow("feedback")
            << QStringList()
            << QByteArray("GET 1 FB 7\nSET 1 FB 7 1\nGET 1 FB 7\nSET 1 FB 7 1\nSET 1 FB 0 1\nSET 1 FB 7\n")
            << QStringList{u"100 INFO 1 FB 7 0"_s,     ok,
                           u"100 INFO 1 FB 7 1"_s,     ok,
                           u"412 ERROR wrong value"_s, u"422 ERROR unsupported device group"_s}
            << QStringList{u"100 INFO 1 FB 7 1"_s};
        // With this option bus 1 no longer knows feedback, and bus 2 knows neither accessories nor
        // power.
        QTest::newRow("feedback bus of its own")
            << QStringList{u"--feedback-bus"_s, u"2"_s}
            << QByteArray("GET 2 FB 7\nSET 2 FB 7 1\nGET 1 FB 7\nGET 2 GA 1 0\nGET 2 POWER\n")
            << QStringList{u"100 INFO 2 FB 7 0"_s, ok, u"422 ERROR unsupported device group"_s,
                           u"422 ERROR unsupported device group"_s, u"422 ERROR unsupported device group"_s}
            << QStringList{u"100 INFO 2 FB 7 1"_s};
        // While power is off, SET is confirmed but has no effect yet: the accessory still has no
        // data and the locomotive stays at rest. POWER ON carries out what was held. The
        // locomotive's setup is announced at once, but the accessory's only when power returns.
        QTest::newRow("held while power is off")
            << QStringList()
            << QByteArray("SET 1 GA 5 1 1 0\nSET 1 GL 4 1 5 14 1\nGET 1 GA 5 1\nGET 1 GL 4\nSET 1 POWER ON\n"
                          "GET 1 GA 5 1\nGET 1 GL 4\n")
            << QStringList{ok,
                           ok,
                           u"416 ERROR no data"_s,
                           u"100 INFO 1 GL 4 0 0 14 0"_s,
                           ok,
                           u"100 INFO 1 GA 5 1 1"_s,
                           u"100 INFO 1 GL 4 1 5 14 1"_s}
            << QStringList{u"101 INFO 1 GL 4 P 1 14 1"_s, powerOn,
                           u"100 INFO 1 GL 4 0 0 14 0"_s, u"101 INFO 1 GA 5 P"_s,
                           u"100 INFO 1 GA 5 1 1"_s,      u"100 INFO 1 GL 4 1 5 14 1"_s};
        // Eight lines give six replies: after GO, an unknown command word and an empty line are
        // passed over in silence. Bus 0 exists, so asking it for power is a wrong group, while bus
        // 9 is a wrong value.
        QTest::newRow("bus, group and command errors")
            << QStringList()
            << QByteArray("GET 9 POWER\nGET 0 POWER\nGET 1 FOO\nGET 1\nFOO 1 GA 2\n\nGET 0 SERVER\n"
                          "TERM 1 GL 3\n")
            << QStringList{u"412 ERROR wrong value"_s,
                           u"422 ERROR unsupported device group"_s,
                           u"422 ERROR unsupported device group"_s,
                           u"419 ERROR list too short"_s,
                           u"100 INFO 0 SERVER RUNNING"_s,
                           u"423 ERROR unsupported operation"_s}
            << QStringList();
        // All three lines are taken as GET 1 POWER: a control character at the end does no harm,
        // and neither does what follows the 1000 blanks.
        QTest::newRow("line ends, blanks, junk, overlong")
            << QStringList()
            << QByteArray("get 1 power\r\nGET\t1  POWER\x01\n") + "GET 1 POWER" + QByteArray(1000, ' ') +
                   "x y z\n"
            << QStringList(3, u"100 INFO 1 POWER OFF AUTO POWER OFF"_s) << QStringList();
    }
    void answers()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, commands);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, infos);
        Simulator sim;
        QVERIFY(sim.Start(QStringList{u"--srcp"_s, u"0.8"_s} + options));
        // The INFO session must be the first to connect: the COMMAND session then is number 2, and
        // its announcement marks where the infos of the row begin.
        Session info(sim.Port(0), "INFO");
        QTRY_VERIFY(info.Started());
        Session command(sim.Port(0), "COMMAND");
        QTRY_VERIFY(command.Started());
        // A contact set last marks the end of what the commands cause.
        const QByteArray bus = options.isEmpty() ? "1" : "2";
        // The bus is that of the contacts, 2 when the row moves them there, as bus 1 would refuse
        // the marker.
        command.Send(commands + "SET " + bus + " FB 2048 1\n");
        const QString marker = u"100 INFO %1 FB 2048 1"_s.arg(QString::fromLatin1(bus));
        QTRY_VERIFY(info.AfterGo().contains(marker));
        // The extra 200 OK answers the marker.
        QTRY_COMPARE(command.AfterGo(), replies + QStringList{u"200 OK"_s});
        const QStringList heard = info.AfterGo();
        // A missing announcement gives -1, so start becomes 0 and the check below fails.
        const qsizetype start = heard.indexOf(u"101 INFO 0 SESSION 2 COMMAND"_s) + 1;
        QVERIFY(start > 0);
        // Everything between the announcement and the marker is compared, so an unexpected report
        // fails as well as a missing one.
        QCOMPARE(heard.mid(start), infos + QStringList{marker});
    }

    void stateOnGoAndLiveChanges()
    {
        Simulator sim;
        QVERIFY(sim.Start({u"--srcp"_s, u"0.8"_s}));
        Session first(sim.Port(0), "INFO");
        QTRY_VERIFY(first.Started());
        // The session's own start is not announced to itself.
        QTRY_COMPARE(first.AfterGo(), kFreshDump);
        Session command(sim.Port(0), "COMMAND");
        QTRY_VERIFY(command.Started());
        command.Send("SET 1 POWER ON\nINIT 1 GL 3 N 1 28 2\nSET 1 GL 3 1 14 28 1 1\nSET 1 GA 5 0 1 0\n"
                     "SET 1 FB 9 1\nSET 1 FB 10 1\nSET 1 FB 10 0\n");
        // All seven commands must be answered before the second session starts, or its state could
        // be incomplete.
        QTRY_COMPARE(command.AfterGo().size(), 7);

        Session second(sim.Port(0), "INFO");
        QTRY_VERIFY(second.Started());
        // The state comes by kind, not in the order of the commands: power, locomotives,
        // accessories, contacts. Contact 10 went back to 0 and is left out, as just the occupied
        // ones are listed.
        const QStringList state{u"100 INFO 0 DESCRIPTION SESSION SERVER"_s,
                                u"100 INFO 1 DESCRIPTION GA GL FB POWER DESCRIPTION"_s,
                                u"100 INFO 1 POWER ON "_s,
                                u"101 INFO 1 GL 3 N 1 28 2"_s,
                                u"100 INFO 1 GL 3 1 14 28 1 1"_s,
                                u"101 INFO 1 GA 5 P"_s,
                                u"100 INFO 1 GA 5 0 1"_s,
                                u"100 INFO 1 FB 9 1"_s};
        QTRY_COMPARE(second.AfterGo(), state);
        // The second INFO session is the third to connect, after the COMMAND session.
        QTRY_VERIFY(first.AfterGo().contains(u"101 INFO 0 SESSION 3 INFO"_s));

        // Both INFO sessions hear a change; a session that ends is announced.
        command.Send("SET 1 FB 9 0\n");
        QTRY_COMPARE(second.AfterGo(), state + QStringList{u"100 INFO 1 FB 9 0"_s});
        QTRY_COMPARE(first.AfterGo().last(), u"100 INFO 1 FB 9 0"_s);
        second.Socket().disconnectFromHost();
        QTRY_COMPARE(first.AfterGo().last(), u"102 INFO 0 SESSION 3"_s);
    }

    void accessoryReportedAgainAfterItsDelay()
    {
        Simulator sim;
        QVERIFY(sim.Start({u"--srcp"_s, u"0.8"_s}));
        Session info(sim.Port(0), "INFO");
        QTRY_VERIFY(info.Started());
        Session command(sim.Port(0), "COMMAND");
        QTRY_VERIFY(command.Started());
        // The announcement must be in before start is taken, or it would be counted among the
        // lines the commands cause.
        QTRY_VERIFY(info.AfterGo().contains(u"101 INFO 0 SESSION 2 COMMAND"_s));
        const qsizetype start = info.Lines().size();
        // The delay of 300 switches port 1 off again by itself, which brings the fourth line.
        command.Send("SET 1 POWER ON\nSET 1 GA 5 1 1 300\n");
        QTRY_COMPARE_WITH_TIMEOUT(Unstamped(info.Lines().mid(start)),
                                  (QStringList{u"100 INFO 1 POWER ON "_s, u"101 INFO 1 GA 5 P"_s,
                                               u"100 INFO 1 GA 5 1 1"_s, u"100 INFO 1 GA 5 1 0"_s}),
                                  5000);
        // Lines start + 2 and start + 3 are the reports for on and off. The stamps come from the
        // simulator, so slow delivery does not count; two seconds are allowed for a late timer.
        const qint64 delay = StampMsecs(info.Lines()[start + 3]) - StampMsecs(info.Lines()[start + 2]);
        QVERIFY2(delay >= 300 && delay < 2300, qPrintable(QString::number(delay)));

        // A delay running out while power is off switches off when it returns.
        command.Send("SET 1 GA 5 0 1 100\nSET 1 POWER OFF\n");
        QTRY_COMPARE(Unstamped(info.Lines().mid(start + 4)),
                     (QStringList{u"100 INFO 1 GA 5 0 1"_s, u"100 INFO 1 POWER OFF "_s}));
        // The wait is well beyond the delay of 100, so an off report sent in spite of the missing
        // power would be here by now.
        QTest::qWait(400);
        // Four lines came from the first part and two from the second; a seventh would be the off
        // report coming too early.
        QCOMPARE(info.Lines().size(), start + 6);
        command.Send("SET 1 POWER ON\n");
        QTRY_COMPARE(Unstamped(info.Lines().mid(start + 6)),
                     (QStringList{u"100 INFO 1 POWER ON "_s, u"100 INFO 1 GA 5 0 0"_s}));
    }

    void scenario_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("bus");
        QTest::newRow("contacts on bus 1") << QStringList() << u"1"_s;
        QTest::newRow("contacts on bus 2") << QStringList{u"--feedback-bus"_s, u"2"_s} << u"2"_s;
    }
    void scenario()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, bus);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"round.scenario"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Seven events make six reports, since the repeated contact at 100 is silent. Switching
        // power off at the end makes the POWER ON of the next pass a change again.
        file.write("0   POWER ON\n"
                   "0   FB S88 3 1\n"
                   "100 FB S88 3 1   # no change, no report\n"
                   "150 FB S88 3 0\n"
                   "150 FB S88 4 1\n"
                   "300 FB S88 4 0\n"
                   "300 POWER OFF\n"
                   "loop\n");
        file.close();

        Simulator sim;
        QVERIFY(sim.Start(QStringList{u"--srcp"_s, u"0.8"_s, u"--scenario"_s, path} + options));
        Session info(sim.Port(0), "INFO");
        QTRY_VERIFY(info.Started());
        // Each arg() call fills the lowest place marker left, so the order is bus, contact, value.
        const QString contact = u"100 INFO %1 FB %2 %3"_s;
        const QStringList pass{u"100 INFO 1 POWER ON "_s,      contact.arg(bus).arg(3).arg(1),
                               contact.arg(bus).arg(3).arg(0), contact.arg(bus).arg(4).arg(1),
                               contact.arg(bus).arg(4).arg(0), u"100 INFO 1 POWER OFF "_s};
        // Connecting may miss the start of the first pass; the later passes
        // must repeat it exactly.
        QTRY_VERIFY_WITH_TIMEOUT(info.AfterGo().size() >= 20, 10000);
        const QStringList heard = info.AfterGo();
        bool repeated = false;
        // Searching for the first line of a pass is not enough here, because the state sent after
        // GO can contain the same POWER ON line. So two full passes are tried at each offset.
        // Three state lines and five lines of a pass already begun put the start at 8, and 8 + 12
        // is the 20 lines awaited above.
        for (qsizetype start = 0; start < 12 && !repeated; ++start)
            repeated = heard.mid(start, 12) == pass + pass;
        QVERIFY2(repeated, qPrintable(heard.join(u'\n')));
    }

    void survivesGarbageAndVanishingClients()
    {
        Simulator sim;
        QVERIFY(sim.Start({u"--srcp"_s, u"0.8"_s}));
        Session info(sim.Port(0), "INFO");
        QTRY_VERIFY(info.Started());
        {
            Session rude(sim.Port(0), "COMMAND");
            QTRY_VERIFY(rude.Started());
            // The length 7 is given because the junk starts with a zero byte, which would end a
            // plain string. The overlong line has its own line end here, so the command after it
            // stands alone and must be carried out.
            rude.Send(QByteArray("\0\xff\x01\r\r\n\n", 7) + QByteArray(1024 * 1024, 'z') +
                      "\nSET 1 POWER ON\n");
            // Aborting drops what the simulator has not read yet: the line
            // after the garbage must have been taken first.
            QTRY_VERIFY_WITH_TIMEOUT(info.AfterGo().contains(u"100 INFO 1 POWER ON "_s), 10000);
            // Three megabytes without a line end, which the simulator must take in without finding
            // a command.
            rude.Send(QByteArray(3 * 1024 * 1024, '\0'));
            QVERIFY(rude.Socket().waitForBytesWritten(10000) || rude.Socket().bytesToWrite() == 0);
            rude.Socket().abort();
        }
        for (int i = 0; i < 5; ++i) {
            QTcpSocket gone;
            gone.connectToHost(QHostAddress::LocalHost, sim.Port(0));
            QVERIFY(gone.waitForConnected(5000));
            gone.write("SET PROTOCOL SRCP 0.8\nGO\n");
            // Aborting drops what is still in the socket's buffer, so the simulator may see the
            // whole handshake, a part of it or none.
            gone.abort();
        }
        Session command(sim.Port(0), "COMMAND");
        QTRY_VERIFY(command.Started());
        command.Send("GET 1 POWER\n");
        // Power is still on from the session that was aborted: the state belongs to the simulator
        // and outlives the session that set it.
        QTRY_COMPARE(command.AfterGo(), QStringList{u"100 INFO 1 POWER ON "_s});
        QVERIFY(info.AfterGo().contains(u"100 INFO 1 POWER ON "_s));
        QCOMPARE(sim.Process().state(), QProcess::Running);
    }

    void helpDescribesTheOptions()
    {
        QProcess process;
        process.start(SimulatorPath(), {u"--help"_s});
        QVERIFY(process.waitForFinished(10000));
        const QString help = QString::fromLocal8Bit(process.readAllStandardOutput());
        for (const QString &text : {u"--srcp <VERSION>"_s, u"--feedback-bus <N>"_s,
                                    u"SET PROTOCOL SRCP 0.8"_s, u"--as-srcpd-1.1"_s})
            QVERIFY2(help.contains(text), qPrintable(text));
    }

    // The message is the option that standard error must name.
    void badOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown version") << QStringList{u"--srcp"_s, u"0.9"_s} << u"--srcp"_s;
        QTest::newRow("info port with 0.8")
            << QStringList{u"--srcp"_s, u"0.8"_s, u"--no-info-port"_s} << u"--no-info-port"_s;
        QTest::newRow("srcpd 1.1 with 0.8")
            << QStringList{u"--srcp"_s, u"0.8"_s, u"--as-srcpd-1.1"_s} << u"--as-srcpd-1.1"_s;
        // Without --srcp the simulator speaks 0.7.3, where contacts have no bus to choose.
        QTest::newRow("feedback bus with 0.7.3")
            << QStringList{u"--feedback-bus"_s, u"2"_s} << u"--feedback-bus"_s;
        QTest::newRow("feedback bus 3")
            << QStringList{u"--srcp"_s, u"0.8"_s, u"--feedback-bus"_s, u"3"_s} << u"--feedback-bus"_s;
    }
    void badOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.start(SimulatorPath(), QStringList{u"--port"_s, u"0"_s} + arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(QString::fromLocal8Bit(process.readAllStandardError()).contains(message),
                 qPrintable(message));
        // Nothing may appear on standard output when the options are refused.
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }
};

// This source has its own main function and so builds into a test program separate from the one
// for 0.7.3.
QTEST_GUILESS_MAIN(TestSrcpSim08)
#include "test_srcpsim08.moc"
