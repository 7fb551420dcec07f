// SRCP 0.8: the welcome line, the command texts, the reading of the server's
// lines, the client's side of a COMMAND session, and a locomotive's
// functions against the simulator.

#include "srcp/CSrcpCommandSession.h"
#include "srcp/CSrcpConnection.h"
#include "srcp/Srcp08Messages.h"
#include "srcp/SrcpCommand.h"
#include "tests/support/Simulator.h"

#include <QSignalSpy>
#include <QTest>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Lets a SrcpCommand be held in a QVariant, so that Qt's meta-type system can carry it.
Q_DECLARE_METATYPE(SrcpCommand)

namespace {

// The last number counts F0 as well, so 3 stands for F0, F1 and F2: its INIT line ends in 28 3,
// and its SET GL lines end in three function values. The 28 is what the 0.8 lines send as the top
// speed step.
const Srcp::LocoDecoder kLoco{u"N1"_s, 3, 0, 28, 3};

// A session whose lines and refusals are kept.
struct SessionProbe
{
    QStringList sent;
    QStringList refusals;
    bool open = true;
    // Declared after the fields its callbacks use, so those exist before the session is built and
    // outlive it. The callbacks hold this probe's address, so a copied probe would go on writing
    // into the one it was copied from.
    CSrcpCommandSession session{[this](const QString &line) {
                                    // The result tells the session whether the line went out. With
                                    // open set to false nothing is recorded and the session must
                                    // not expect an answer, which closedOrSilentServerGrowsNothing
                                    // relies on.
                                    if (open)
                                        sent.append(line);
                                    return open;
                                },
                                [this](const QString &command, const QString &answer) {
                                    // Joins both texts into one string, so a test can check the
                                    // pairing of command and answer as well as the number of
                                    // refusals.
                                    refusals.append(command + u" -> "_s + answer);
                                }};

    // The first number is the bus for accessories, locomotives and power, the second the one for
    // feedback. Here both are 1, so GET FB lines of a fresh probe also name bus 1.
    SessionProbe() { session.Start(1, 1); }
    // Hands over the recorded lines and leaves the list empty, so each comparison sees just what
    // was sent since the previous Take.
    QStringList Take() { return std::exchange(sent, {}); }
    // Puts a time stamp before the text, as a 0.8 server does. Refusals come back without it, so
    // expected refusals hold the bare text.
    void Answer(const QString &text) { session.OnLine(u"1700000000.123 "_s + text); }
};

} // namespace

// Runs from pure text functions to a whole connection: first the welcome line and the formatting
// and parsing functions, driven by tables, then a command session fed by hand through
// SessionProbe, and last a CSrcpConnection talking to the simulator. For the table tests Qt Test
// calls the slot ending in _data first and then runs the plain slot once per row.
class TestSrcp08 : public QObject
{
    Q_OBJECT

private slots:
    void welcome_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("srcp08");
        QTest::newRow("srcpd 2.1") << u"srcpd V2.1.3; SRCP 0.8.4; SRCPOTHER 0.8.3"_s << u"0.8.4"_s << true;
        QTest::newRow("plain 0.8") << u"server; SRCP 0.8"_s << u"0.8"_s << true;
        QTest::newRow("srcpd 1.1") << u"srcpd V1.1; SRCP 0.7.3"_s << u"0.7.3"_s << false;
        QTest::newRow("the simulator, 0.7.3")
            << u"quendrix-srcpsim V1.0; SRCP 0.7.3"_s << u"0.7.3"_s << false;
        // The key has to be the whole word SRCP. A search for the letters alone would find them in
        // SRCPOTHER and take 0.8.3 for the version.
        QTest::newRow("only SRCPOTHER names 0.8") << u"x V1; SRCPOTHER 0.8.3"_s << QString() << false;
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("garbled") << u"\u00ff\u0001;;; SRCP"_s << QString() << false;
        // Guards against a plain prefix test: 0.80 begins with 0.8 but is another version. The
        // text is still returned as the version, and just the 0.8 decision is negative.
        QTest::newRow("version 0.80") << u"x; SRCP 0.80"_s << u"0.80"_s << false;
        QTest::newRow("version 0.8.x") << u"x; SRCP 0.8.x"_s << u"0.8.x"_s << false;
        // The version stands near the start and would be readable, yet the line of 2015 characters
        // is turned down as a whole because of its length.
        QTest::newRow("overlong") << u"x; SRCP 0.8.4; "_s + QString(2000, u'y') << QString() << false;
    }
    void welcome()
    {
        QFETCH(QString, line);
        QTEST(Srcp08::WelcomeVersion(line), "version");
        QTEST(Srcp08::IsSrcp08Welcome(line), "srcp08");
    }

    void initLines_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("functions");
        QTest::addColumn<QString>("line");
        // Each code fixes the protocol letter, its version and the number of speed steps. The
        // decoder built in initLines always says 28 steps, so M5 giving 27 and N2 giving 128 shows
        // that INIT takes the steps from the code and not from the decoder.
        const QList<std::pair<QString, QString>> map{
            {u"M1"_s, u"M 1 14"_s}, {u"M2"_s, u"M 2 14"_s},  {u"M3"_s, u"M 2 28"_s}, {u"M4"_s, u"M 2 14"_s},
            {u"M5"_s, u"M 2 27"_s}, {u"NB"_s, u"N 1 14"_s},  {u"N1"_s, u"N 1 28"_s}, {u"N2"_s, u"N 1 128"_s},
            {u"N3"_s, u"N 2 28"_s}, {u"N4"_s, u"N 2 128"_s}, {u"PS"_s, u"P 1 14"_s}};
        for (const auto &[code, init] : map)
            QTest::newRow(qPrintable(code)) << code << 5 << u"INIT 2 GL 7 %1 5"_s.arg(init);
        // The last field counts F0, which is always announced, so 0 functions become 1. At the
        // other end the count stops at 29, which is F0..F28: 40 functions also give 29.
        QTest::newRow("no functions: F0 all the same") << u"N1"_s << 0 << u"INIT 2 GL 7 N 1 28 1"_s;
        QTest::newRow("F0..F11") << u"N1"_s << 12 << u"INIT 2 GL 7 N 1 28 12"_s;
        QTest::newRow("F0..F28") << u"N2"_s << 29 << u"INIT 2 GL 7 N 1 128 29"_s;
        QTest::newRow("more than F0..F28") << u"N2"_s << 40 << u"INIT 2 GL 7 N 1 128 29"_s;
        QTest::newRow("unknown code") << u"X9"_s << 5 << QString();
        QTest::newRow("empty code") << QString() << 5 << QString();
    }
    void initLines()
    {
        QFETCH(QString, protocol);
        QFETCH(int, functions);
        const std::optional<QString> line = Srcp08::FormatInitGL(2, {protocol, 7, 0, 28, functions});
        // An unknown code yields no line at all. Turning that into an empty string lets the table
        // state it as QString().
        QTEST(line.value_or(QString()), "line");
    }

    void commandLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("INIT GA") << Srcp08::FormatInitGA(1, 'N', 12) << u"INIT 1 GA 12 N"_s;
        QTest::newRow("SET GA") << Srcp08::FormatSetGA(1, 12, 1) << u"SET 1 GA 12 1 1 50"_s;
        // The command carries eight values for F1..F8, but the decoder has three functions, so the
        // line stops after F2: F0 is 1, F1 is 0, F2 is 1, and the remaining ones are dropped.
        QTest::newRow("SET GL, F0..F2") << Srcp08::FormatSetGL(1, {kLoco, 1, 7, 1, {0, 1, 1, 1, 1, 1, 1, 1}})
                                        << u"SET 1 GL 3 1 7 28 1 0 1"_s;
        // A decoder with 0 speed steps is written with 1 in the field for the top step, giving 0 0
        // 1 0 for direction, speed, top step and F0.
        QTest::newRow("SET GL, no steps yet")
            << Srcp08::FormatSetGL(1, {{u"N1"_s, 3, 0, 0, 1}, 0, 0, 0, {}}) << u"SET 1 GL 3 0 0 1 0"_s;
        Srcp::DriveLoco f20{{u"N2"_s, 3, 0, 128, 29}, 1, 7, 1, {}};
        f20.SetFunction(2, 1);
        f20.SetFunction(20, 1);
        // The values of F1..F19: F1 off, F2 on and 17 more off, 19 in all. With F0 before them,
        // F20 and eight zeros for F21..F28 after them, the line holds 29 function values.
        const QString f1toF19 = u" 0 1"_s + u" 0"_s.repeated(17);
        QTest::newRow("SET GL, F0..F28, F20 on")
            << Srcp08::FormatSetGL(1, f20)
            << u"SET 1 GL 3 1 7 128 1"_s + f1toF19 + u" 1"_s + u" 0"_s.repeated(8);
        // The row above has already formatted its line, so changing f20 here affects just the rows
        // that follow. With 21 functions the line ends at F20.
        f20.loco.functions = 21;
        QTest::newRow("SET GL, F0..F20")
            << Srcp08::FormatSetGL(1, f20) << u"SET 1 GL 3 1 7 128 1"_s + f1toF19 + u" 1"_s;
        // The decoder still has 21 functions from the row before. The 0.7.3 line states that count
        // but carries eight values, so F20 cannot be seen in it. Its top speed field is 0 because
        // it comes from the decoder's third member, while the 0.8 lines use the fourth, 128.
        QTest::newRow("0.7.3 SET GL, F0..F28: F1..F8 only")
            << Srcp::FormatLine(f20) << u"SET GL N2 3 1 7 0 1 21 0 1 0 0 0 0 0 0"_s;
        QTest::newRow("GET GL") << Srcp08::FormatGetGL(1, 3) << u"GET 1 GL 3"_s;
        QTest::newRow("SET POWER") << Srcp08::FormatSetPower(1, false) << u"SET 1 POWER OFF"_s;
        QTest::newRow("GET POWER") << Srcp08::FormatGetPower(3) << u"GET 3 POWER"_s;
        QTest::newRow("GET FB") << Srcp08::FormatGetFB(2, 7) << u"GET 2 FB 7"_s;
        QTest::newRow("0.7.3 GET FB on bus IB")
            << Srcp::FormatLine(Srcp::QueryFeedback{16}, u"IB"_s) << u"GET FB IB 16"_s;
        // A blank inside the bus name would split it into two fields and shift the address, so
        // such a name is replaced by PS.
        QTest::newRow("0.7.3 GET FB, bus name of two words")
            << Srcp::FormatLine(Srcp::QueryFeedback{16}, u"I B"_s) << u"GET FB PS 16"_s;
    }
    void commandLines()
    {
        QFETCH(QString, line);
        QTEST(line, "expected");
    }

    void reports_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind"); // -1: none
        // Address in the upper 16 bits, then eight bits for the port and eight for the action; for
        // feedback the low bits hold the value. GA 12 1 1 gives 12 * 65536 + 256 + 1 = 786689.
        // Locomotive rows leave it at 0 and use the list instead.
        QTest::addColumn<uint>("packed");
        QTest::addColumn<QList<int>>("loco"); // address, direction, speed, vmax, f0, count, F1..
        const QString t = u"1700000000.123 "_s;
        QTest::newRow("GA") << t + u"100 INFO 1 GA 12 1 1"_s << 1 << (12u << 16 | 1u << 8 | 1u)
                            << QList<int>{};
        QTest::newRow("GA released") << t + u"100 INFO 1 GA 12 1 0"_s << 1 << (12u << 16 | 1u << 8)
                                     << QList<int>{};
        // The reports are read with device bus 1 and feedback bus 3. A line about another bus is
        // dropped, since address 12 there is a different accessory; likewise FB counts on bus 3
        // and not on bus 1.
        QTest::newRow("GA of another bus") << t + u"100 INFO 2 GA 12 1 1"_s << -1 << 0u << QList<int>{};
        QTest::newRow("FB on the feedback bus")
            << t + u"100 INFO 3 FB 7 1"_s << 2 << (7u << 16 | 1u) << QList<int>{};
        QTest::newRow("FB on the device bus") << t + u"100 INFO 1 FB 7 1"_s << -1 << 0u << QList<int>{};
        QTest::newRow("POWER ON with text") << t + u"100 INFO 1 POWER ON fine"_s << 3 << 1u << QList<int>{};
        QTest::newRow("POWER OFF") << t + u"100 INFO 1 POWER OFF"_s << 3 << 0u << QList<int>{};
        QTest::newRow("POWER without state") << t + u"100 INFO 1 POWER"_s << -1 << 0u << QList<int>{};
        // A 0.8 line has no field for the number of functions. The count is how many values follow
        // F0: here 0 1 1, so 3. A line that ends at F0 gives 0, and one without F0 is too short to
        // be a report.
        QTest::newRow("GL with F0..F3")
            << t + u"100 INFO 1 GL 3 1 7 28 1 0 1 1"_s << 0 << 0u << QList<int>{3, 1, 7, 28, 1, 3, 0, 1, 1};
        QTest::newRow("GL with F0 only")
            << t + u"100 INFO 1 GL 3 0 0 14 1"_s << 0 << 0u << QList<int>{3, 0, 0, 14, 1, 0};
        QList<int> f20{3, 1, 7, 28, 1, 28};
        for (int n = 1; n <= 28; ++n)
            f20.append(n == 20 ? 1 : 0);
        QTest::newRow("GL with F0..F28, F20 on")
            << t + u"100 INFO 1 GL 3 1 7 28 1"_s + u" 0"_s.repeated(19) + u" 1"_s + u" 0"_s.repeated(8) << 0
            << 0u << f20;
        // 32 values follow F0, but 31 are kept, so the count is lowered to 31 and the value for
        // F32 is dropped.
        QTest::newRow("GL with F0..F32 keeps F0..F31")
            << t + u"100 INFO 1 GL 3 1 7 28 1"_s + u" 1"_s.repeated(32) << 0 << 0u
            << QList<int>{3, 1, 7, 28, 1, 31} + QList<int>(31, 1);
        QTest::newRow("GL too short") << t + u"100 INFO 1 GL 3 1 7 28"_s << -1 << 0u << QList<int>{};
        // Code 101 repeats how the locomotive was set up. Its fields after the address are
        // protocol data, and reading them as direction and speed would report a movement that
        // never took place.
        QTest::newRow("init line") << t + u"101 INFO 1 GL 3 N 1 28 5"_s << -1 << 0u << QList<int>{};
        QTest::newRow("error") << t + u"416 ERROR no data"_s << -1 << 0u << QList<int>{};
        QTest::newRow("no time stamp") << u"100 INFO 1 GA 12 1 1"_s << -1 << 0u << QList<int>{};
        QTest::newRow("0.7.3 line") << u"INFO GA M 12 1 1"_s << -1 << 0u << QList<int>{};
        QTest::newRow("unknown group") << t + u"100 INFO 1 SM 12 1 1"_s << -1 << 0u << QList<int>{};
        QTest::newRow("description") << t + u"100 INFO 1 DESCRIPTION GA GL FB POWER"_s << -1 << 0u
                                     << QList<int>{};
        QTest::newRow("bus not a number") << t + u"100 INFO x GA 12 1 1"_s << -1 << 0u << QList<int>{};
        QTest::newRow("value not a number") << t + u"100 INFO 1 GA 12 1 z"_s << -1 << 0u << QList<int>{};
        QTest::newRow("stamp without dot")
            << u"1700000000 100 INFO 1 GA 12 1 1"_s << -1 << 0u << QList<int>{};
    }
    void reports()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(QList<int>, loco);
        const std::optional<SrcpReport> report = Srcp08::ParseReport(Srcp::CleanLine(line), 1, 3);
        QCOMPARE(report ? int(report->kind) : -1, kind);
        if (!report)
            return;
        if (kind != int(SrcpKind::LocoState)) {
            QTEST(report->packed, "packed");
            return;
        }
        const SrcpGLInfo &i = report->loco;
        QList<int> got{i.address, i.direction, i.speed, i.vmax, i.f0, i.count};
        for (int n = 1; n <= i.count; ++n)
            got.append(i.Function(n));
        QCOMPARE(got, loco);
        // Asking for the function after the last one gives 0. In the row that keeps F0..F31 this
        // asks for F32, just beyond what is stored.
        QCOMPARE(i.Function(i.count + 1), 0);
    }

    // The INIT goes out directly before the first SET for an address, without waiting for an
    // answer. The first number of the command selects the protocol letter: 0 gives M, 1 gives N
    // and 5 gives P.
    void accessoriesAreInitialisedOncePerAddressAndSession()
    {
        SessionProbe p;
        p.session.Send(Srcp::SwitchAccessory{0, 12, 1});
        p.session.Send(Srcp::SwitchAccessory{0, 12, 0});
        p.session.Send(Srcp::SwitchAccessory{1, 13, 0});
        QCOMPARE(p.Take(), (QStringList{u"INIT 1 GA 12 M"_s, u"SET 1 GA 12 1 1 50"_s, u"SET 1 GA 12 0 1 50"_s,
                                        u"INIT 1 GA 13 N"_s, u"SET 1 GA 13 0 1 50"_s}));
        // A new session forgets which addresses were initialised, so 12 gets its INIT again, now
        // on bus 2. The feedback query follows the second number and goes to bus 3.
        p.session.Start(2, 3);
        p.session.Send(Srcp::SwitchAccessory{5, 12, 1});
        p.session.Send(Srcp::QueryFeedback{4});
        QCOMPARE(p.Take(), (QStringList{u"INIT 2 GA 12 P"_s, u"SET 2 GA 12 1 1 50"_s, u"GET 3 FB 4"_s}));
    }

    // A locomotive nobody drives is initialised after the server said it
    // has no data; its drive commands wait for that, and only the latest
    // goes out.
    void unknownLocoIsInitialisedAndItsCommandsWait()
    {
        // The first drive command triggers GET, and the second replaces the one held back, so
        // speed 5 never appears. Commands for other devices are not held up: SET POWER passes the
        // waiting locomotive.
        SessionProbe p;
        p.session.Send(Srcp::DriveLoco{kLoco, 1, 5, 1, {}});
        p.session.Send(Srcp::DriveLoco{kLoco, 1, 7, 1, {0, 1}});
        p.session.Send(Srcp::SwitchPower{true});
        QCOMPARE(p.Take(), (QStringList{u"GET 1 GL 3"_s, u"SET 1 POWER ON"_s}));
        // Answers belong to the oldest unanswered line, which is the GET here. INIT, a second GET
        // and the held SET then go out together, behind SET POWER in the queue; the answers below
        // follow that order.
        p.Answer(u"416 ERROR no data"_s);
        QCOMPARE(p.Take(),
                 (QStringList{u"INIT 1 GL 3 N 1 28 3"_s, u"GET 1 GL 3"_s, u"SET 1 GL 3 1 7 28 1 0 1"_s}));
        p.Answer(u"200 OK"_s); // SET POWER
        p.Answer(u"200 OK"_s); // INIT
        p.Answer(u"100 INFO 1 GL 3 0 0 28 0 0 0"_s);
        p.Answer(u"200 OK"_s); // SET GL
        p.session.Send(Srcp::DriveLoco{kLoco, 0, 0, 0, {}});
        QCOMPARE(p.Take(), QStringList{u"SET 1 GL 3 0 0 28 0 0 0"_s});
        QCOMPARE(p.refusals, QStringList());
    }

    // One another client drives is never initialised (that would stop it),
    // also when it is asked for again with other settings.
    void locoDrivenElsewhereIsNotInitialised()
    {
        SessionProbe p;
        p.session.Send(Srcp::QueryLoco{kLoco});
        // No second GET is sent while the first is unanswered. The held command goes out as soon
        // as the 100 INFO line shows that the server knows the locomotive.
        p.session.Send(Srcp::DriveLoco{kLoco, 1, 3, 0, {}});
        QCOMPARE(p.Take(), QStringList{u"GET 1 GL 3"_s});
        p.Answer(u"100 INFO 1 GL 3 1 9 28 0 0 0"_s);
        QCOMPARE(p.Take(), QStringList{u"SET 1 GL 3 1 3 28 0 0 0"_s});
        Srcp::LocoDecoder changed = kLoco;
        changed.protocol = u"N2"_s;
        p.session.Send(Srcp::QueryLoco{changed});
        // This OK has to come first, because the SET is older than the second GET. Swapping the
        // two answers would pair each with the wrong line.
        p.Answer(u"200 OK"_s); // SET GL
        p.Answer(u"100 INFO 1 GL 3 1 3 28 0 0 0"_s);
        QCOMPARE(p.Take(), QStringList{u"GET 1 GL 3"_s});
    }

    // A locomotive this session initialised is initialised again when its
    // settings change, and only then.
    void ownLocoIsInitialisedAgainAfterItsSettingsChange()
    {
        SessionProbe p;
        p.session.Send(Srcp::QueryLoco{kLoco});
        p.Answer(u"416 ERROR no data"_s);
        p.Answer(u"200 OK"_s);
        p.Answer(u"100 INFO 1 GL 3 0 0 28 0 0 0"_s);
        QCOMPARE(p.Take(), (QStringList{u"GET 1 GL 3"_s, u"INIT 1 GL 3 N 1 28 3"_s, u"GET 1 GL 3"_s}));
        p.session.Send(Srcp::QueryLoco{kLoco});
        p.Answer(u"100 INFO 1 GL 3 0 0 28 0 0 0"_s);
        QCOMPARE(p.Take(), QStringList{u"GET 1 GL 3"_s});
        Srcp::LocoDecoder changed = kLoco;
        changed.functions = 5;
        p.session.Send(Srcp::QueryLoco{changed});
        p.Answer(u"100 INFO 1 GL 3 0 0 28 0 0 0"_s);
        // A GET comes first even though the settings differ, and INIT with the new count of 5
        // follows. The GET after it fetches the state the locomotive has once it is set up anew.
        QCOMPARE(p.Take(), (QStringList{u"GET 1 GL 3"_s, u"INIT 1 GL 3 N 1 28 5"_s, u"GET 1 GL 3"_s}));
    }

    // Every refusal names the command it answers, in the order sent; lines
    // that answer nothing are not counted.
    void refusalsNameTheirCommand()
    {
        SessionProbe p;
        p.session.Send(Srcp::SwitchAccessory{0, 5000, 1});
        p.session.Send(Srcp::QueryPower{});
        p.session.Send(Srcp::QueryLoco{{u"X9"_s, 4, 0, 14, 1}});
        p.session.Send(Srcp::DriveLoco{{u"X9"_s, 4, 0, 14, 1}, 1, 2, 0, {}});
        // Has no time stamp and so is no answer. If it used up a waiting command, each refusal
        // below would name the command after the right one.
        p.session.OnLine(u"a greeting"_s);
        p.Answer(u"412 ERROR wrong value"_s);
        p.Answer(u"412 ERROR wrong value"_s);
        p.Answer(u"100 INFO 1 POWER OFF"_s);
        p.Answer(u"416 ERROR no data"_s); // no INIT for a code without one; the held SET goes
        p.Answer(u"416 ERROR no data"_s);
        p.Answer(u"200 OK"_s); // nothing waits: ignored
        QCOMPARE(p.Take(), (QStringList{u"INIT 1 GA 5000 M"_s, u"SET 1 GA 5000 1 1 50"_s, u"GET 1 POWER"_s,
                                        u"GET 1 GL 4"_s, u"SET 1 GL 4 1 2 14 0"_s}));
        // Three refusals for four error lines: the 416 to GET 1 GL 4 only says that the locomotive
        // is unknown, so it releases the held SET instead of being reported.
        QCOMPARE(p.refusals, (QStringList{u"INIT 1 GA 5000 M -> 412 ERROR wrong value"_s,
                                          u"SET 1 GA 5000 1 1 50 -> 412 ERROR wrong value"_s,
                                          u"SET 1 GL 4 1 2 14 0 -> 416 ERROR no data"_s}));
    }

    // Nothing is awaited for lines that could not be sent; what waits is
    // bounded.
    void closedOrSilentServerGrowsNothing()
    {
        SessionProbe p;
        p.open = false;
        p.session.Send(Srcp::QueryPower{});
        p.open = true;
        p.session.Send(Srcp::SwitchPower{true});
        p.Answer(u"410 ERROR unknown command"_s);
        // Had the GET from the closed time been awaited, this answer would have been paired with
        // it and the refusal would name GET 1 POWER.
        QCOMPARE(p.refusals, QStringList{u"SET 1 POWER ON -> 410 ERROR unknown command"_s});
        for (size_t i = 0; i < CSrcpCommandSession::kMaxWaiting + 10; ++i)
            p.session.Send(Srcp::QueryFeedback{int(i)});
        p.refusals.clear();
        for (size_t i = 0; i < CSrcpCommandSession::kMaxWaiting + 10; ++i)
            p.Answer(u"412 ERROR wrong value"_s);
        QCOMPARE(size_t(p.refusals.size()), CSrcpCommandSession::kMaxWaiting);
        // The oldest entries give way when the limit is reached. Ten more queries than fit push
        // out FB 0 to FB 9, so the first refusal names 10, and the last ten answers find nothing
        // waiting.
        QCOMPARE(p.refusals.first(), u"GET 1 FB 10 -> 412 ERROR wrong value"_s);
    }

    // Lines the server does not answer (empty, unknown word) are sent but
    // not awaited, so later answers stay paired with their commands.
    void unansweredLinesAreNotAwaited()
    {
        SessionProbe p;
        // The text is split at line breaks and the empty part yields no line. The lower case get
        // does wait for an answer; if hello did too, the 419 below would be blamed on get 1 power.
        p.session.SendLine(u"hello\n\nget 1 power"_s);
        p.session.SendLine(u"SET 1 POWER ON"_s);
        QCOMPARE(p.Take(), (QStringList{u"hello"_s, u"get 1 power"_s, u"SET 1 POWER ON"_s}));
        p.Answer(u"100 INFO 1 POWER OFF"_s);
        p.Answer(u"419 ERROR list too short"_s);
        QCOMPARE(p.refusals, QStringList{u"SET 1 POWER ON -> 419 ERROR list too short"_s});
    }

    // A locomotive of F0..F28 is set up with all of them; F20 goes out in
    // its own field and the simulator's report brings it back there.
    void everyFunctionTravelsBothWays()
    {
        // Declared before the connection, so it is destroyed after it and the server outlives its
        // client.
        Simulator sim;
        QVERIFY(sim.Start({u"--srcp"_s, u"0.8"_s}));
        CSrcpConnection connection;
        QSignalSpy sent(&connection, &CSrcpConnection::LineSent);
        const QString host = u"127.0.0.1"_s;
        // Both sessions use the simulator's one port and differ in the mode asked for in the
        // handshake. The command session carries the SET lines, the info session the reports.
        for (const auto &[port, mode] :
             {std::pair{CSrcpConnection::Port::Command, Srcp08::SessionMode::Command},
              std::pair{CSrcpConnection::Port::Info, Srcp08::SessionMode::Info}}) {
            QCOMPARE(connection.OpenPort(port, host, sim.Port(0)), 0);
            QVERIFY(connection.OpenSession(port, mode, 5s).ok);
        }
        connection.UseSrcp08(1, 2);

        Srcp::DriveLoco drive{{u"N4"_s, 3, 0, 128, 29}, 1, 7, 1, {}};
        drive.SetFunction(20, 1);
        connection.Send(Srcp::SwitchPower{true});
        connection.Send(drive);

        std::optional<SrcpGLInfo> reported;
        // The lambda is called again on each try, with events handled in between so that the
        // sockets can deliver. Each call drains the queue and keeps the last locomotive report
        // with speed 7, which passes over a report from before the SET, when the locomotive stood
        // still.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QString line;
                while (connection.DequeueLine(line)) {
                    const std::optional<SrcpReport> report = connection.ParseReport(line);
                    if (report && report->kind == SrcpKind::LocoState && report->loco.speed == 7)
                        reported = report->loco;
                }
                return reported.has_value();
            }(),
            10000);
        QCOMPARE(reported->count, 28);
        // Function(0) is F0, which the count of 28 leaves out, so the loop covers 29 values. F0
        // and F20 are on, the others off.
        for (int n = 0; n <= 28; ++n)
            QCOMPARE(reported->Function(n), n == 0 || n == 20 ? 1 : 0);

        QStringList lines;
        for (const QList<QVariant> &signal : sent)
            lines.append(signal.at(0).toString());
        QVERIFY2(lines.contains(u"INIT 1 GL 3 N 2 128 29"_s), qPrintable(lines.join(u" | ")));
        QVERIFY2(
            lines.contains(u"SET 1 GL 3 1 7 128 1"_s + u" 0"_s.repeated(19) + u" 1"_s + u" 0"_s.repeated(8)),
            qPrintable(lines.join(u" | ")));
        connection.CloseAll();
    }
};

QTEST_GUILESS_MAIN(TestSrcp08)
#include "test_srcp08.moc"
