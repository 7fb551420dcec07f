/*
 * Checks the text protocol on its own, without a socket or a server. Lines from a phone go through
 * ParseLine(), and the resulting command is turned into a short text, so that a table can hold
 * input and meaning side by side. Lines to a phone are compared with their exact text. Further
 * tests cover names that contain protocol separators and the conversion between the phone's speed
 * scale and a locomotive's speed steps.
 */
#include "throttleserver/WiThrottleProtocol.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace WiThrottle;

namespace {

// A readable form of a command, so the table states what a line means.
QString Describe(const Command &command)
{
    // std::visit needs a fitting operator() for every kind of command, so a new kind that lacks
    // one here stops the build.
    struct
    {
        QString operator()(const Ignored &) const { return u"ignored"_s; }
        QString operator()(const SetName &c) const { return u"name "_s + c.name; }
        QString operator()(const SetHardwareId &c) const { return u"id "_s + c.id; }
        QString operator()(const Heartbeat &c) const { return u"heartbeat "_s + QString::number(c.kind); }
        QString operator()(const Quit &) const { return u"quit"_s; }
        QString operator()(const Acquire &c) const
        {
            return u"acquire "_s + c.throttle + u' ' + c.key.Text() +
                   (c.rosterName ? u" name "_s + *c.rosterName : QString()) +
                   (c.steal ? u" steal"_s : QString());
        }
        QString operator()(const Release &c) const
        {
            // Without a key the command is meant for all locomotives of the throttle, written as
            // *.
            return u"release "_s + c.throttle + u' ' + (c.key ? c.key->Text() : u"*"_s);
        }
        QString operator()(const Action &c) const
        {
            // The kind appears as its enum number: 0 speed, 1 emergency stop, 2 direction, 3
            // button, 4 force, 5 and 6 queries, 7 idle. Reordering the enum would break the
            // expected texts in the table.
            return u"action "_s + c.throttle + u' ' + (c.key ? c.key->Text() : u"*"_s) + u' ' +
                   QString::number(c.kind) + u' ' + QString::number(c.value) +
                   (c.pressed ? u" on"_s : QString());
        }
        QString operator()(const TurnoutCommand &c) const
        {
            return u"turnout "_s + QString::number(c.kind) + u' ' + c.id;
        }
        QString operator()(const PowerCommand &c) const { return c.on ? u"power on"_s : u"power off"_s; }
    } visitor;
    return std::visit(visitor, command);
}

} // namespace

class TestWiThrottleProtocol : public QObject
{
    Q_OBJECT

private slots:
    void parsesLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("meaning");
        const auto row = [](const char *name, const QString &line, const QString &meaning) {
            QTest::newRow(name) << line << meaning;
        };
        row("name", u"NPixel 7"_s, u"name Pixel 7"_s);
        // Each separator turns into one space, so a name cannot carry it on into other lines.
        row("name with separators", u"NA]\\[B}|{C"_s, u"name A B C"_s);
        row("hardware id", u"HUabc123"_s, u"id abc123"_s);
        row("keep-alive", u"*"_s, u"heartbeat 0"_s);
        row("heartbeat on", u"*+"_s, u"heartbeat 1"_s);
        row("heartbeat off", u"*-"_s, u"heartbeat 2"_s);
        row("quit", u"Q"_s, u"quit"_s);
        row("acquire short", u"MT+S3<;>S3"_s, u"acquire T S3"_s);
        row("acquire long", u"M0+L341<;>L341"_s, u"acquire 0 L341"_s);
        // The text after E is the name to look for; the key L341 is kept beside it.
        row("acquire by name", u"M0+L341<;>ETEE Rheingold"_s, u"acquire 0 L341 name TEE Rheingold"_s);
        row("steal", u"M1SS3<;>S3"_s, u"acquire 1 S3 steal"_s);
        row("release one", u"M0-L341<;>r"_s, u"release 0 L341"_s);
        row("release all", u"M0-*<;>r"_s, u"release 0 *"_s);
        row("speed", u"M0AS3<;>V126"_s, u"action 0 S3 0 126"_s);
        row("speed all", u"M0A*<;>V0"_s, u"action 0 * 0 0"_s);
        row("emergency", u"M0AS3<;>X"_s, u"action 0 S3 1 0"_s);
        row("forward", u"M0AS3<;>R1"_s, u"action 0 S3 2 1"_s);
        row("reverse", u"M0AS3<;>R0"_s, u"action 0 S3 2 0"_s);
        // The first digit is the button and the rest the function: F112 is function 12 pressed,
        // F05 is function 5 released.
        row("button down", u"M0AS3<;>F112"_s, u"action 0 S3 3 12 on"_s);
        row("button up", u"M0AS3<;>F05"_s, u"action 0 S3 3 5"_s);
        row("force on", u"M0AS3<;>f13"_s, u"action 0 S3 4 3 on"_s);
        row("query speed", u"M0AS3<;>qV"_s, u"action 0 S3 5 0"_s);
        row("query direction", u"M0AS3<;>qR"_s, u"action 0 S3 6 0"_s);
        row("idle", u"M0AS3<;>I"_s, u"action 0 S3 7 0"_s);
        row("throw", u"PTATP1:12"_s, u"turnout 0 P1:12"_s);
        row("close", u"PTACP1:12"_s, u"turnout 1 P1:12"_s);
        row("toggle", u"PTA2P1:12"_s, u"turnout 2 P1:12"_s);
        row("power on", u"PPA1"_s, u"power on"_s);
        row("power off", u"PPA0"_s, u"power off"_s);
        // Everything else is ignored, never half-read.
        row("empty", QString(), u"ignored"_s);
        row("unknown", u"Zfoo"_s, u"ignored"_s);
        // The phone's scale ends at 126, so 127 is the first value out of range.
        row("speed too high", u"M0AS3<;>V127"_s, u"ignored"_s);
        row("speed negative", u"M0AS3<;>V-1"_s, u"ignored"_s);
        row("speed not a number", u"M0AS3<;>Vfast"_s, u"ignored"_s);
        row("address too high", u"M0+L10240<;>L10240"_s, u"ignored"_s);
        // Too large for a 32-bit number: the conversion has to fail and not wrap round to some
        // valid address.
        row("address huge", u"M0+L99999999999<;>L99999999999"_s, u"ignored"_s);
        // The address after the separator has to repeat the key, unless the E form gives a name.
        row("key and target differ", u"M0+S3<;>S4"_s, u"ignored"_s);
        row("no separator", u"M0+S3S3"_s, u"ignored"_s);
        row("bad key letter", u"M0+X3<;>X3"_s, u"ignored"_s);
        // Reads as function 29 pressed, not as function 129.
        row("function too high", u"M0AS3<;>F129"_s, u"ignored"_s);
        row("direction 2", u"M0AS3<;>R2"_s, u"ignored"_s);
        row("power 2", u"PPA2"_s, u"ignored"_s);
        row("quit with text", u"Qx"_s, u"ignored"_s);
        row("turnout id too long", u"PTAT"_s + QString(100, u'x'), u"ignored"_s);
        row("binary", QString::fromLatin1("\x01\x02M\xff\xfe"), u"ignored"_s);
    }
    void parsesLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, meaning);
        QCOMPARE(Describe(ParseLine(line)), meaning);
    }

    void formatsLines()
    {
        QCOMPARE(VersionLine(), u"VN2.0"_s);
        QCOMPARE(RosterLine({}), u"RL0"_s);
        // The last field gives the address type: S for the short address 3, L for the long address
        // 200.
        QCOMPARE(RosterLine({{u"BR 212"_s, 3}, {u"V 200"_s, 200}}),
                 u"RL2]\\[BR 212}|{3}|{S]\\[V 200}|{200}|{L"_s);
        QCOMPARE(PowerLine(PowerUnknown), u"PPA2"_s);
        QCOMPARE(TurnoutTitlesLine(), u"PTT]\\[Turnouts}|{Turnout]\\[Closed}|{2]\\[Thrown}|{4"_s);
        QCOMPARE(TurnoutListLine({{u"P1:5"_s, u"Bf: Weiche 5"_s, TurnoutThrown}}),
                 u"PTL]\\[P1:5}|{Bf: Weiche 5}|{4"_s);
        QCOMPARE(TurnoutStateLine(u"P1:5"_s, TurnoutClosed), u"PTA2P1:5"_s);
        // The first member of the key tells long from short: false gives S3, true gives L341 in
        // the next check.
        QCOMPARE(AcquiredLine(u'0', {false, 3}), u"M0+S3<;>"_s);
        QCOMPARE(ReleasedLine(u'T', {true, 341}), u"MT-L341<;>"_s);
        QCOMPARE(LabelsLine(u'0', {false, 3}, {u"Licht"_s, u"Horn"_s}), u"M0LS3<;>]\\[Licht]\\[Horn"_s);
        QCOMPARE(StateLine(u'0', {false, 3}, u"V-1"_s), u"M0AS3<;>V-1"_s);
        QCOMPARE(HeartbeatLine(10), u"*10"_s);
    }

    // A name from a document cannot add an entry, a field or a line.
    void keepsUserTextInItsField()
    {
        const QString line = RosterLine({{u"Evil]\\[Fake}|{1}|{S\nRL9"_s, 5}});
        // One entry of three fields needs exactly one entry separator and two field separators.
        // The name brings the same number again plus a line break, and none of these may survive.
        QCOMPARE(line.count(u"]\\["_s), 1);
        QCOMPARE(line.count(u"}|{"_s), 2);
        QVERIFY(!line.contains(u'\n'));
        // Carriage return and line feed together become one space, not two.
        QCOMPARE(AlertLine(u"a\r\nb"_s), u"HMa b"_s);
        QCOMPARE(SafeField(QString(500, u'x')).size(), kMaxNameLength);
    }

    void scalesSpeeds_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("step");
        // Calculated from the step and not from the original speed, so it can differ from what the
        // phone sent.
        QTest::addColumn<int>("back");
        QTest::newRow("stop") << 0 << 28 << 0 << 0;
        QTest::newRow("full 28") << 126 << 28 << 28 << 126;
        QTest::newRow("half 14") << 63 << 14 << 7 << 63;
        // 1 * 14 / 126 is about 0.11 and would round to 0, so a moving locomotive is held at step
        // 1. That step goes back as 126 / 14 = 9.
        QTest::newRow("slowest never stops") << 1 << 14 << 1 << 9;
        // 100 * 128 / 126 is about 101.6 and rounds to 102; 102 * 126 / 128 is about 100.4 and
        // rounds to 100.
        QTest::newRow("128 steps") << 100 << 128 << 102 << 100;
        // Without steps both directions give 0, so neither may divide by the step count here.
        QTest::newRow("no steps") << 80 << 0 << 0 << 0;
    }
    void scalesSpeeds()
    {
        QFETCH(int, speed);
        QFETCH(int, steps);
        QFETCH(int, step);
        QFETCH(int, back);
        QCOMPARE(StepFromPhone(speed, steps), step);
        QCOMPARE(PhoneFromStep(step, steps), back);
        // A step has to survive the trip to the phone and back; otherwise a phone that returns the
        // speed it was told would move the locomotive to another step.
        QCOMPARE(StepFromPhone(PhoneFromStep(step, steps), steps), step);
    }
};

// Nothing here needs a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestWiThrottleProtocol)
#include "test_withrottleprotocol.moc"
