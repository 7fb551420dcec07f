/*
 * Runs a real throttle server on the loopback address and talks to it over TCP, line by line, as
 * phones would. A fake layout logs what the server asks of it, and its signals carry state changes
 * back to the server, which passes them on to the phones. Tests check the lines a phone received,
 * the layout's call log and the rows the server reports. Answers arrive through the event loop, so
 * a check has to wait for them first.
 */
#include "PhoneTestSupport.h"
#include "throttleserver/CThrottleLayout.h"
#include "throttleserver/CThrottleServer.h"

#include <QTest>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace WiThrottle;

namespace {

// One locomotive (handle 1, address 3, F0..F2 with F2 momentary) and one
// turnout; every call is written down.
class FakeLayout : public CThrottleLayout
{
public:
    // Entries are added before the matching signal goes out, so the log keeps the order of the
    // requests even if a slot reacts at once.
    QStringList calls;
    // Speed 0, direction 1, 28 steps and three functions off. Speeds use the phone's scale, so V50
    // arrives here as 50, and -1 marks an emergency stop.
    LocoState state{0, 1, 28, {false, false, false}};
    int power = PowerOn;
    // Separate from the fixed name in Roster() and FindLocoByName(), so a test can change what the
    // rows show while greeting and lookup stay as they are.
    QString locoName = u"BR 212"_s;

    QList<RosterEntry> Roster() const override { return {{u"BR 212"_s, 3}}; }
    // Handle 0 means that no locomotive matches; the server answers that with an alert.
    int FindLoco(int address) const override { return address == 3 ? 1 : 0; }
    int FindLocoByName(const QString &name) const override { return name == u"BR 212" ? 1 : 0; }
    QString LocoName(int) const override { return locoName; }
    QStringList FunctionLabels(int) const override { return {u"Licht"_s, u"F1"_s, u"Horn"_s}; }
    LocoState State(int) const override { return state; }
    void SetSpeed(int loco, int speed) override
    {
        calls.append(u"speed %1 %2"_s.arg(loco).arg(speed));
        state.speed = speed;
        emit LocoChanged(loco);
    }
    void EmergencyStop(int loco) override
    {
        calls.append(u"stop %1"_s.arg(loco));
        state.speed = -1;
        emit LocoChanged(loco);
    }
    void SetDirection(int loco, int direction) override
    {
        calls.append(u"direction %1 %2"_s.arg(loco).arg(direction));
        state.direction = direction;
        emit LocoChanged(loco);
    }
    void PressFunction(int loco, int function, bool pressed) override
    {
        calls.append(u"press %1 %2 %3"_s.arg(loco).arg(function).arg(pressed));
        // F2 follows the button: on while pressed, off on release. The others flip on the press
        // and ignore the release. A number past the list changes no state, though the call is
        // logged and the signal sent.
        if (function < state.functions.size() && (pressed || function == 2))
            state.functions[function] = function == 2 ? pressed : !state.functions[function];
        emit LocoChanged(loco);
    }
    void ForceFunction(int loco, int function, bool on) override
    {
        calls.append(u"force %1 %2 %3"_s.arg(loco).arg(function).arg(on));
    }
    QList<TurnoutEntry> Turnouts() const override { return {{u"P1:5"_s, u"Bf: Weiche 5"_s, TurnoutClosed}}; }
    std::optional<int> SwitchTurnout(const QString &id, TurnoutCommand::Kind kind) override
    {
        calls.append(u"turnout %1 %2"_s.arg(id).arg(int(kind)));
        // No value means that the id is unknown, which the server turns into an alert. The known
        // turnout answers closed whatever the command, so a test that wants another position
        // reported emits TurnoutChanged itself.
        return id == u"P1:5" ? std::optional<int>(TurnoutClosed) : std::nullopt;
    }
    int Power() const override { return power; }
    // Leaves the power value alone; a test emits PowerChanged when the phones should hear of a
    // change.
    void SetPower(bool on) override { calls.append(u"power %1"_s.arg(on)); }
};

// What a new connection gets, in this order: version, roster, power, turnout titles, turnout list.
// Tests wait for the last line to know that the greeting is complete. The S marks address 3 as
// short, and the closing 2 is the code for a closed turnout.
const QStringList kGreeting{u"VN2.0"_s, u"RL1]\\[BR 212}|{3}|{S"_s, u"PPA1"_s,
                            u"PTT]\\[Turnouts}|{Turnout]\\[Closed}|{2]\\[Thrown}|{4"_s,
                            u"PTL]\\[P1:5}|{Bf: Weiche 5}|{2"_s};

} // namespace

class TestThrottleServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeLayout> m_layout;
    // Built on *m_layout and declared after it, because members are destroyed in reverse order and
    // the server has to go first.
    std::unique_ptr<CThrottleServer> m_server;
    QStringList m_rows;

    // Returns the port to connect to, or 0 if the server could not start. Tests pass shorter times
    // where a timeout itself is being checked.
    quint16 Start(std::chrono::milliseconds heartbeat = std::chrono::seconds(10),
                  std::chrono::milliseconds nameTimeout = CThrottleServer::kNameTimeout)
    {
        CThrottleServer::Options options;
        options.address = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, so parallel runs do not collide; Port() then
        // gives the real number.
        options.port = 0;
        options.heartbeat = heartbeat;
        options.nameTimeout = nameTimeout;
        if (!m_server->Start(options))
            return 0;
        return m_server->Port();
    }

    // A phone that got its greeting and holds S3 on throttle 0.
    std::unique_ptr<Phone> Driver(quint16 port)
    {
        // Null when the greeting or the locomotive's state does not arrive, so callers check the
        // pointer first. The s2 line ends the state report, so the takeover is complete once it is
        // there.
        auto phone = std::make_unique<Phone>(port);
        if (!phone->WaitFor(kGreeting.last()))
            return nullptr;
        phone->SendLine(u"M0+S3<;>S3"_s);
        if (!phone->WaitFor(u"M0AS3<;>s2"_s))
            return nullptr;
        return phone;
    }

private slots:
    void init()
    {
        // Runs before each test and each data row, so no calls, rows or clients carry over.
        m_layout = std::make_unique<FakeLayout>();
        m_server = std::make_unique<CThrottleServer>(*m_layout);
        m_rows.clear();
        connect(m_server.get(), &CThrottleServer::ControlRow, this,
                [this](const QString &text, int) { m_rows.append(text); });
    }
    void cleanup()
    {
        m_server.reset();
        m_layout.reset();
    }

    void greetsWithVersionFirst()
    {
        Phone phone(Start());
        QVERIFY(phone.WaitFor(kGreeting.last()));
        // Comparing the whole list also catches an extra line or a changed order.
        QCOMPARE(phone.lines, kGreeting);
        phone.SendLine(u"NPixel"_s);
        // The answer to a name is the heartbeat in seconds, 10 unless Start() is given another
        // value.
        QVERIFY(phone.WaitFor(u"*10"_s));
        phone.SendLine(u"NPixel"_s); // answered every time
        QVERIFY(phone.WaitFor(u"*10"_s));
        QTRY_VERIFY(m_rows.contains(u"Handregler Pixel (127.0.0.1) angemeldet"_s));
    }

    void acquiresAndReportsTheState()
    {
        Phone phone(Start());
        QVERIFY(phone.WaitFor(kGreeting.last()));
        phone.SendLine(u"M0+L7<;>L7"_s);
        QVERIFY(phone.WaitFor(u"HMKeine geöffnete Lok hat die Adresse 7."_s));
        // Address 3 exists, yet this fails: in the E form the name decides, and S3 is just the
        // key.
        phone.SendLine(u"M0+S3<;>EUnbekannt"_s);
        QVERIFY(phone.WaitFor(u"HMKeine geöffnete Lok heißt \"Unbekannt\"."_s));
        m_layout->state.functions[0] = true;
        phone.SendLine(u"M0+S3<;>EBR 212"_s);
        QVERIFY(phone.WaitFor(u"M0AS3<;>s2"_s));
        // The order after the takeover line is fixed: labels, a line for each function, speed,
        // direction, step mode. In F10 the first digit is the state and the rest the number, so it
        // means function 0 on, not function 10. The 28 steps come out as s2.
        QCOMPARE(phone.lines.mid(phone.lines.indexOf(u"M0+S3<;>"_s)),
                 (QStringList{u"M0+S3<;>"_s, u"M0LS3<;>]\\[Licht]\\[F1]\\[Horn"_s, u"M0AS3<;>F10"_s,
                              u"M0AS3<;>F01"_s, u"M0AS3<;>F02"_s, u"M0AS3<;>V0"_s, u"M0AS3<;>R1"_s,
                              u"M0AS3<;>s2"_s}));
        QCOMPARE(m_rows.last(), u"Handregler 127.0.0.1 übernimmt Lok BR 212"_s);
        phone.SendLine(u"M0-S3<;>r"_s);
        QVERIFY(phone.WaitFor(u"M0-S3<;>"_s));
        QCOMPARE(m_rows.last(), u"Handregler 127.0.0.1 gibt Lok BR 212 frei"_s);
    }

    // Every holder hears every change, the phone that made it excepted.
    void sharesALocomotive()
    {
        const quint16 port = Start();
        std::unique_ptr<Phone> a = Driver(port);
        std::unique_ptr<Phone> b = Driver(port);
        QVERIFY(a && b);
        a->SendLine(u"M0AS3<;>V50"_s);
        QVERIFY(b->WaitFor(u"M0AS3<;>V50"_s));
        // Function 2 pressed and released; it is momentary in the fake, so the other phone hears
        // it go on and off again.
        b->SendLine(u"M0AS3<;>F12"_s);
        b->SendLine(u"M0AS3<;>F02"_s);
        QVERIFY(a->WaitFor(u"M0AS3<;>F12"_s));
        QVERIFY(a->WaitFor(u"M0AS3<;>F02"_s));
        a->SendLine(u"M0AS3<;>qV"_s);
        QVERIFY(a->WaitFor(u"M0AS3<;>V50"_s));
        // The answer to qV has to be the first V50 this phone sees, which proves that its own
        // change was not echoed to it.
        QVERIFY(!a->lines.mid(0, a->lines.lastIndexOf(u"M0AS3<;>V50"_s)).contains(u"M0AS3<;>V50"_s));
        emit m_layout->LocoChanged(1); // from elsewhere: nothing new, nothing sent
        m_layout->SetDirection(1, 0);  // the window turns it round
        QVERIFY(a->WaitFor(u"M0AS3<;>R0"_s));
        QVERIFY(b->WaitFor(u"M0AS3<;>R0"_s));
        // The direction entry comes from the test's own SetDirection(); the query and the bare
        // signal add no call.
        QCOMPARE(m_layout->calls,
                 (QStringList{u"speed 1 50"_s, u"press 1 2 1"_s, u"press 1 2 0"_s, u"direction 1 0"_s}));
    }

    void switchesTurnoutsAndPower()
    {
        Phone phone(Start());
        QVERIFY(phone.WaitFor(kGreeting.last()));
        phone.SendLine(u"PTATP1:5"_s);
        phone.SendLine(u"PTATP9:5"_s);
        QVERIFY(phone.WaitFor(u"HMDie Weiche P9:5 ist in keinem geöffneten Gleisplan."_s));
        phone.SendLine(u"PPA0"_s);
        QTRY_COMPARE(m_layout->calls, (QStringList{u"turnout P1:5 0"_s, u"turnout P9:5 0"_s, u"power 0"_s}));
        emit m_layout->TurnoutChanged(u"P1:5"_s, TurnoutThrown);
        emit m_layout->PowerChanged(PowerOff);
        QVERIFY(phone.WaitFor(u"PTA4P1:5"_s));
        QVERIFY(phone.WaitFor(u"PPA0"_s));
    }

    void heartbeatStopsAndReleases()
    {
        std::unique_ptr<Phone> phone = Driver(Start(std::chrono::milliseconds(200)));
        QVERIFY(phone);
        phone->SendLine(u"NPixel"_s);
        // The phone is told whole seconds, so 200 ms comes out as 1.
        QVERIFY(phone->WaitFor(u"*1"_s));
        // Unwatched, silence changes nothing.
        QTest::qWait(400);
        QVERIFY(m_layout->calls.isEmpty());
        phone->SendLine(u"*+"_s);
        QTRY_COMPARE(m_layout->calls, QStringList{u"stop 1"_s});
        QVERIFY(phone->WaitFor(u"M0AS3<;>V-1"_s));
        QVERIFY(
            m_rows.contains(u"Handregler Pixel (127.0.0.1) meldet sich nicht mehr: Lok BR 212 angehalten"_s));
        QVERIFY(phone->WaitFor(u"M0-S3<;>"_s));
        // Still a single call after the release: a locomotive stopped by the watch gets no further
        // speed 0, unlike after Q.
        QCOMPARE(m_layout->calls, QStringList{u"stop 1"_s});
    }

    void keepAliveKeepsItGoing()
    {
        std::unique_ptr<Phone> phone = Driver(Start(std::chrono::milliseconds(300)));
        QVERIFY(phone);
        phone->SendLine(u"*+"_s);
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(100);
            phone->SendLine(i % 2 ? u"*"_s : u"M0AS3<;>qR"_s);
        }
        QVERIFY(!m_layout->calls.contains(u"stop 1"_s));
    }

    void quitStopsAndReleases()
    {
        std::unique_ptr<Phone> phone = Driver(Start());
        QVERIFY(phone);
        phone->SendLine(u"M0AS3<;>V20"_s);
        phone->SendLine(u"Q"_s);
        QVERIFY(phone->WaitClosed());
        // Q brings the locomotive to a plain stop with speed 0, not to an emergency stop.
        QCOMPARE(m_layout->calls, (QStringList{u"speed 1 20"_s, u"speed 1 0"_s}));
        QTRY_COMPARE(m_server->ClientCount(), 0);
    }

    void vanishedWatchedPhoneStopsAtOnce()
    {
        std::unique_ptr<Phone> phone = Driver(Start());
        QVERIFY(phone);
        phone->SendLine(u"*+"_s);
        phone->SendLine(u"M0AS3<;>V20"_s);
        // The speed has to arrive before the abort, which can discard data still under way.
        QTRY_COMPARE(m_layout->calls, QStringList{u"speed 1 20"_s});
        phone->socket.abort();
        // The heartbeat is 10 seconds here, longer than this check waits by default, so the stop
        // comes from the lost connection itself.
        QTRY_COMPARE(m_layout->calls, (QStringList{u"speed 1 20"_s, u"stop 1"_s}));
    }

    // Long lines, garbage and every line end: what is bad is dropped, what
    // follows still works.
    void survivesBadInput()
    {
        Phone phone(Start());
        QVERIFY(phone.WaitFor(kGreeting.last()));
        phone.Send(QByteArray(CThrottleServer::kMaxLineLength + 10, 'N') + "\nNfirst\r");
        QVERIFY(phone.WaitFor(u"*10"_s));
        phone.Send(QByteArray(100000, 'M') + "\r\nNsecond\r\n");
        QVERIFY(phone.WaitFor(u"*10"_s));
        QByteArray garbage;
        // 7919 is odd, so the expression runs through all 256 byte values every 256 steps. The
        // garbage therefore contains line ends too and falls into many pieces. The largest product
        // is about 158 million and fits an int.
        for (int i = 0; i < 20000; ++i)
            garbage += char(i * 7919 % 256);
        // The leading line break closes the last piece of garbage, so that PPA1 starts a line of
        // its own.
        phone.Send(garbage + "\nPPA1\n");
        QTRY_VERIFY(m_layout->calls.contains(u"power 1"_s));
        QCOMPARE(m_server->ClientCount(), 1);
        QVERIFY(std::none_of(m_rows.begin(), m_rows.end(),
                             [](const QString &row) { return row.contains(u"MMM"); }));
    }

    // Names are shown as they are, never read as placeholders of the row.
    void rowsShowNamesAsTheyAre_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("loco");
        // With chained arg() calls, a %2 inside the phone's name would be replaced by the value
        // that follows it.
        QTest::newRow("forged row") << u"%2 übernimmt Lok X"_s << u"BR 212"_s;
        QTest::newRow("placeholders in both") << u"%1%2%3"_s << u"%1 %2"_s;
        QTest::newRow("placeholder in the loco") << u"Pixel"_s << u"Lok %1"_s;
    }
    void rowsShowNamesAsTheyAre()
    {
        QFETCH(QString, phone);
        QFETCH(QString, loco);
        m_layout->locoName = loco;
        Phone client(Start());
        QVERIFY(client.WaitFor(kGreeting.last()));
        client.SendLine(u"N"_s + phone);
        QVERIFY(client.WaitFor(u"*10"_s));
        // Taken by address, since FindLocoByName() knows just the fixed name.
        client.SendLine(u"M0+S3<;>S3"_s);
        QVERIFY(client.WaitFor(u"M0AS3<;>s2"_s));
        client.SendLine(u"M0-S3<;>r"_s);
        QVERIFY(client.WaitFor(u"M0-S3<;>"_s));
        // Joined with + and not with arg(), so the placeholders under test cannot alter the
        // expected text.
        const QString who = u"Handregler "_s + phone + u" (127.0.0.1)"_s;
        QCOMPARE(m_rows,
                 (QStringList{u"Handregler 127.0.0.1 verbunden"_s, who + u" angemeldet"_s,
                              who + u" übernimmt Lok "_s + loco, who + u" gibt Lok "_s + loco + u" frei"_s}));
    }

    // A speed held back by the rate limit never overtakes what the phone
    // sent after it: the turn comes after the speed.
    void heldSpeedKeepsItsPlace()
    {
        std::unique_ptr<Phone> phone = Driver(Start());
        QVERIFY(phone);
        // One write brings the lines in faster than speeds are let through. V60 still goes out
        // before the turn, while V70 is dropped when X arrives, so five lines make four calls.
        phone->Send("M0AS3<;>V50\nM0AS3<;>V60\nM0AS3<;>R0\nM0AS3<;>V70\nM0AS3<;>X\n");
        QTRY_COMPARE(m_layout->calls.size(), 4);
        // Leaves time for V70 to show up if the stop had not discarded it.
        QTest::qWait(100);
        QCOMPARE(m_layout->calls,
                 (QStringList{u"speed 1 50"_s, u"speed 1 60"_s, u"direction 1 0"_s, u"stop 1"_s}));
    }

    // A phone that stops reading is let go once what waits for it passes
    // the bound.
    void deafPhoneIsLetGo()
    {
        const quint16 port = Start();
        QTcpSocket deaf;
        // With a buffer of one byte Qt takes hardly anything from the system, so the system's
        // buffers fill up and unsent lines pile up in the server.
        deaf.setReadBufferSize(1);
        deaf.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(deaf.waitForConnected(5000));
        QTRY_COMPARE(m_server->ClientCount(), 1);
        const QString id(200, u'x');
        // The count keeps the loop finite: at a little over 200 bytes a line it offers about 20 MB
        // before giving up.
        for (int i = 0; i < 100000 && m_server->ClientCount() == 1; ++i) {
            emit m_layout->TurnoutChanged(id, i % 2 ? TurnoutThrown : TurnoutClosed);
            if (i % 500 == 0)
                QTest::qWait(1);
        }
        QTRY_COMPARE(m_server->ClientCount(), 0);
        QVERIFY(m_rows.contains(u"Handregler 127.0.0.1 getrennt"_s));
    }

    // Phones that named themselves hold their places: silent connections
    // take none of them, and one phone too many is turned away as it names
    // itself.
    void capsClients()
    {
        const quint16 port = Start();
        std::vector<std::unique_ptr<Phone>> phones;
        // Goes one past kMaxClients on purpose. The extra phone still gets the greeting, because
        // the limit applies when it sends its name.
        for (int i = 0; i <= CThrottleServer::kMaxClients; ++i) {
            phones.push_back(std::make_unique<Phone>(port));
            QVERIFY(phones.back()->WaitFor(kGreeting.last()));
            phones.back()->SendLine(u"NPhone "_s + QString::number(i));
            if (i < CThrottleServer::kMaxClients)
                QVERIFY(phones.back()->WaitFor(u"*10"_s));
        }
        QVERIFY(phones.back()->WaitClosed());
        QVERIFY(!phones.back()->lines.contains(u"*10"_s));
        // The 16 is written out, so this text has to change together with kMaxClients.
        QTRY_VERIFY(m_rows.contains(u"Handregler von 127.0.0.1 abgewiesen: schon 16 Handregler verbunden"_s));
        phones.pop_back();

        // More silent connections than are kept: the oldest of them make room.
        std::vector<std::unique_ptr<Phone>> silent;
        for (int i = 0; i < CThrottleServer::kMaxUnnamed + 4; ++i) {
            silent.push_back(std::make_unique<Phone>(port));
            QVERIFY(silent.back()->WaitFor(kGreeting.last()));
        }
        for (int i = 0; i < 4; ++i)
            QVERIFY(silent[size_t(i)]->WaitClosed());
        QCOMPARE(m_server->ClientCount(), CThrottleServer::kMaxClients + CThrottleServer::kMaxUnnamed);
        for (const auto &phone : phones)
            QCOMPARE(phone->socket.state(), QAbstractSocket::ConnectedState);

        // A place comes free again.
        phones.front()->SendLine(u"Q"_s);
        QVERIFY(phones.front()->WaitClosed());
        // The newest silent connection is still open, so it can take the place of the phone that
        // quit.
        silent.back()->SendLine(u"NLate"_s);
        QVERIFY(silent.back()->WaitFor(u"*10"_s));
    }

    // Silence after the greeting: closed once the name timeout has passed.
    void unnamedConnectionTimesOut()
    {
        const quint16 port = Start(std::chrono::seconds(10), std::chrono::milliseconds(500));
        Phone silent(port);
        Phone named(port);
        QVERIFY(silent.WaitFor(kGreeting.last()));
        QVERIFY(named.WaitFor(kGreeting.last()));
        named.SendLine(u"NPixel"_s);
        QVERIFY(named.WaitFor(u"*10"_s));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(silent.WaitClosed());
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        // Both phones connected at about the same moment, so this extra wait would show a name
        // timeout still running for the named one.
        QTest::qWait(300);
        QCOMPARE(named.socket.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(m_server->ClientCount(), 1);
    }

    void localPeers_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("local");
        QTest::newRow("loopback") << u"127.0.0.1"_s << true;
        QTest::newRow("loopback v6") << u"::1"_s << true;
        QTest::newRow("10/8") << u"10.1.2.3"_s << true;
        QTest::newRow("172.16/12") << u"172.31.255.1"_s << true;
        QTest::newRow("172.32 is public") << u"172.32.0.1"_s << false;
        QTest::newRow("192.168/16") << u"192.168.178.20"_s << true;
        QTest::newRow("link-local") << u"169.254.10.10"_s << true;
        QTest::newRow("mapped private") << u"::ffff:192.168.1.2"_s << true;
        QTest::newRow("mapped public") << u"::ffff:8.8.8.8"_s << false;
        QTest::newRow("unique local v6") << u"fd12:3456::1"_s << true;
        QTest::newRow("link-local v6") << u"fe80::1"_s << true;
        QTest::newRow("public v4") << u"8.8.8.8"_s << false;
        QTest::newRow("public v6") << u"2001:db8::1"_s << false;
        QTest::newRow("carrier nat") << u"100.64.0.1"_s << false;
    }
    void localPeers()
    {
        QFETCH(QString, address);
        QFETCH(bool, local);
        QCOMPARE(CThrottleServer::IsLocalPeer(QHostAddress(address)), local);
    }
};

// Creates the application object whose event loop the sockets and timers need. The moc file
// follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestThrottleServer)
#include "test_throttleserver.moc"
