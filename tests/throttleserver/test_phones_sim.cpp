/*
 * Runs a CThrottleServer over open documents, with Phone clients on one side and the simulator as
 * a child process on the other. The SRCP lines that result from a phone's input are recorded in
 * m_wire on their way to the simulator. initTestCase builds this chain once for all tests, so the
 * locomotive's functions, the turnout's position and the record carry over from one test to the
 * next. Qt Test runs the slots in the order of their declaration, and some expected lines rest on
 * that; closedDocumentsAreGone closes the shared documents and has to stay last.
 */
#include "PhoneTestSupport.h"
#include "docview/CDocManager.h"
#include "docview/CDocTemplate.h"
#include "docview/CReplyDispatcher.h"
#include "loco/CLocoView.h"
#include "loco/CSpeedSlider.h"
#include "loco/LocoDocTemplate.h"
#include "locodoc/CLocoDoc.h"
#include "plandoc/CTrackDoc.h"
#include "srcp/CSrcpConnection.h"
#include "tests/support/RecordingContext.h"
#include "tests/support/Simulator.h"
#include "throttleserver/CDocumentLayout.h"
#include "throttleserver/CThrottleServer.h"
#include "trackview/TrackDocTemplate.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

// Phones against the layout simulator: a phone drives an open locomotive
// and switches an open plan's turnout; what reaches the SRCP wire is what
// the windows would send, and the simulator's reports come back to the
// phones and the windows alike.
class TestPhonesSim : public QObject
{
    Q_OBJECT

    Simulator m_sim;
    CSrcpConnection m_connection;
    RecordingContext m_context;
    CDocManager m_documents;
    // Built from references to m_connection and m_documents, so it has to be declared after both.
    CReplyDispatcher m_dispatcher{m_connection, m_documents};
    // Borrowed, like m_plan, from the document manager: neither pointer may be used once
    // closedDocumentsAreGone has closed the documents.
    CLocoDoc *m_loco = nullptr;
    CTrackDoc *m_plan = nullptr;
    std::unique_ptr<CLocoView> m_view;
    std::unique_ptr<CDocumentLayout> m_layout;
    // Works on *m_layout, so it is declared after the layout and destroyed before it.
    std::unique_ptr<CThrottleServer> m_server;
    QStringList m_wire;        // command lines as handed to the socket
    QList<qint64> m_wireTimes; // when each was handed over, in ms of m_clock
    QElapsedTimer m_clock;

    bool WireHas(const QString &line)
    {
        // qWaitFor keeps the event loop running, which the sockets need. The whole record since
        // the last clear is searched, so a line from an earlier test counts too; a test that must
        // see a new one clears m_wire first.
        return QTest::qWaitFor([&] { return m_wire.contains(line); }, 5000);
    }

    // Connects a phone, waits for the turnout titles of the greeting, then takes the locomotive
    // with address 5 under the given throttle letter and waits until its state has come up to s2.
    // A line that fails to come gives null, since QVERIFY cannot be used in a function that
    // returns a value; the caller has to check the pointer.
    std::unique_ptr<Phone> Driver(QChar throttle = u'0')
    {
        auto phone = std::make_unique<Phone>(m_server->Port());
        if (!phone->WaitFor(u"PTT]\\[Turnouts}|{Turnout]\\[Closed}|{2]\\[Thrown}|{4"_s))
            return nullptr;
        const QString t(throttle);
        phone->SendLine(u"M"_s + t + u"+S5<;>S5"_s);
        if (!phone->WaitFor(u"M"_s + t + u"AS5<;>s2"_s))
            return nullptr;
        return phone;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_sim.Start());
        const QString host = u"127.0.0.1"_s;
        QCOMPARE(m_connection.OpenPort(CSrcpConnection::Port::Command, host, m_sim.Port(0)), 0);
        QCOMPARE(m_connection.OpenPort(CSrcpConnection::Port::Info, host, m_sim.Port(2)), 0);
        // Started before the handler below is connected, because that reads the clock for each
        // line. Lines sent while the ports were being opened are not in the record.
        m_clock.start();
        connect(&m_connection, &CSrcpConnection::LineSent, this, [this](const QString &line) {
            m_wire.append(line);
            m_wireTimes.append(m_clock.elapsed());
        });
        m_context.sink = &m_connection;
        m_documents.SetContext(&m_context);
        // The plan template is added first because later tests fetch it with Templates().front().
        CDocTemplate *plans = m_documents.AddDocTemplate(MakeTrackDocTemplate());
        CDocTemplate *locos = m_documents.AddDocTemplate(MakeLocoDocTemplate());

        m_loco = static_cast<CLocoDoc *>(locos->AddDocument(locos->CreateDocument()));
        CLocoData data;
        data.m_strName = u"BR 212"_s;
        data.m_strProtocol = u"N1"_s;
        data.m_nAddress = 5;
        data.m_nDecoderSteps = 28;
        data.m_nFunctions = 3;
        data.m_strFunctionName[0] = u"Licht"_s;
        // Index 1 stays without a name, and phones are shown F1 in its place.
        data.m_strFunctionName[2] = u"Horn"_s;
        data.m_bMomentary[2] = 1;
        m_loco->SetData(data);
        m_view = std::make_unique<CLocoView>(m_loco);
        m_loco->AddView(m_view.get());
        m_view->OnInitialUpdate();
        m_view->show();

        m_plan = static_cast<CTrackDoc *>(plans->AddDocument(plans->CreateDocument()));
        m_plan->SetTitle(u"Bahnhof"_s);
        QVERIFY(m_plan->Plan().NewPlan(3, 1));
        auto turnout = std::make_unique<CTrackTurnout>();
        turnout->Manual = 0;
        turnout->Number = 12;
        turnout->DecoderType = 1;
        m_plan->Plan().Place(1, 0, std::move(turnout));
        auto manual = std::make_unique<CTrackTurnout>(); // hand-operated: no phone switches it
        manual->Number = 13;
        m_plan->Plan().Place(2, 0, std::move(manual));

        m_layout = std::make_unique<CDocumentLayout>(m_documents, m_context, m_dispatcher);
        m_server = std::make_unique<CThrottleServer>(*m_layout);
        CThrottleServer::Options options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        // Short, so that the heartbeat test need not wait long. Phones are told whole seconds:
        // largeTurnoutListReachesThePhone expects *1 for these 300 ms.
        options.heartbeat = std::chrono::milliseconds(300);
        QVERIFY(m_server->Start(options));
    }
    void cleanupTestCase()
    {
        // The server goes before the layout it works on. The view is detached from its document
        // before it is deleted; when the last test has already done so, m_view is null and m_loco,
        // closed by then, is not touched.
        m_server.reset();
        m_layout.reset();
        if (m_view)
            m_loco->RemoveView(m_view.get());
        m_view.reset();
        m_connection.CloseAll();
    }

    void greetsWithRosterAndTurnouts()
    {
        Phone phone(m_server->Port());
        // An entry holds identifier, name and state, here 4 for thrown. WaitFor compares the whole
        // line, so this also shows that the hand-operated turnout 13 is not listed.
        QVERIFY(phone.WaitFor(u"PTL]\\[P1:12}|{Bahnhof: Weiche 12}|{4"_s));
        QCOMPARE(phone.lines.first(), u"VN2.0"_s);
        QCOMPARE(phone.lines.at(1), u"RL1]\\[BR 212}|{5}|{S"_s);
        phone.SendLine(u"M0+S6<;>S6"_s);
        QVERIFY(phone.WaitFor(u"HMKeine geöffnete Lok hat die Adresse 6."_s));
    }

    void drivesByKeyAndByName()
    {
        std::unique_ptr<Phone> phone = Driver();
        QVERIFY(phone);
        QVERIFY(phone->lines.contains(u"M0LS5<;>]\\[Licht]\\[F1]\\[Horn"_s));
        phone->SendLine(u"M0AS5<;>R0"_s); // nothing is sent when it is so already
        phone->SendLine(u"M0AS5<;>R1"_s);
        // After the address come direction, speed, V_max, F0, the number of further functions and
        // then these from F1 on.
        QVERIFY(WireHas(u"SET GL N1 5 1 0 0 0 3 0 0 0"_s));
        // The phone's scale of 126 is mapped to the decoder's 28 steps: 63 * 28 / 126 = 14.
        phone->SendLine(u"M0AS5<;>V63"_s);
        QVERIFY(WireHas(u"SET GL N1 5 1 14 0 0 3 0 0 0"_s));
        // The window follows the simulator's report, as for any other throttle.
        QTRY_COMPARE(m_view->Slider()->value(), -14);

        // F0 latches, Horn (momentary) sounds while pressed.
        phone->SendLine(u"M0AS5<;>F10"_s);
        // After F comes 1 for pressed or 0 for released, then the function's number: F10 presses
        // F0 and F00 releases it. The release leaves F0 on, so the line expected after F12 has F0
        // at 1 and, for the horn, F2 at 1.
        phone->SendLine(u"M0AS5<;>F00"_s);
        phone->SendLine(u"M0AS5<;>F12"_s);
        QVERIFY(WireHas(u"SET GL N1 5 1 14 0 1 3 0 1 0"_s));
        phone->SendLine(u"M0AS5<;>F02"_s);
        QVERIFY(WireHas(u"SET GL N1 5 1 14 0 1 3 0 0 0"_s));
        QTRY_VERIFY(m_view->FunctionButton(0)->isChecked());

        std::unique_ptr<Phone> second = std::make_unique<Phone>(m_server->Port());
        QVERIFY(second->WaitFor(u"VN2.0"_s));
        // The same locomotive, now taken by its roster name under the key L5 while the first phone
        // holds it as S5. WaitFor takes everything up to its match, so the function, speed and
        // direction checked below must arrive in this order.
        second->SendLine(u"M1+L5<;>EBR 212"_s);
        QVERIFY(second->WaitFor(u"M1+L5<;>"_s));
        QVERIFY(second->WaitFor(u"M1AL5<;>F10"_s));
        QVERIFY(second->WaitFor(u"M1AL5<;>V63"_s));
        QVERIFY(second->WaitFor(u"M1AL5<;>R1"_s));
        // X is the emergency stop: direction 2 with speed 0 on the wire, and V-1 for the other
        // phone.
        second->SendLine(u"M1AL5<;>X"_s);
        QVERIFY(WireHas(u"SET GL N1 5 2 0 0 1 3 0 0 0"_s));
        QVERIFY(phone->WaitFor(u"M0AS5<;>V-1"_s));
        // Taken before Q, so the comparison at the end proves that quitting sends exactly one
        // line, although the first phone still holds the locomotive.
        const qsizetype before = m_wire.size();
        second->SendLine(u"Q"_s);
        QVERIFY(second->WaitClosed());
        QVERIFY(WireHas(u"SET GL N1 5 1 0 0 1 3 0 0 0"_s)); // Quit stops its locomotives
        QCOMPARE(m_wire.size(), before + 1);
    }

    void followsTheWindowAndOtherThrottles()
    {
        std::unique_ptr<Phone> phone = Driver();
        QVERIFY(phone);
        QTest::mouseClick(m_view->FunctionButton(1), Qt::LeftButton);
        QVERIFY(phone->WaitFor(u"M0AS5<;>F11"_s));
        QTest::mouseClick(static_cast<QPushButton *>(m_view->Control(CLocoView::IdEmergencyStop)),
                          Qt::LeftButton);
        QVERIFY(phone->WaitFor(u"M0AS5<;>V-1"_s));
        // Another throttle on the server, seen only through its report (V_max 28).
        m_connection.SendLine(u"SET GL N1 5 1 20 28 0 3 1 0"_s);
        // Mapped back to the phone's scale: 20 * 126 / 28 = 90. The line sent above also leaves F0
        // off and F1 on, a state that heartbeatStopsASilentPhone expects later.
        QVERIFY(phone->WaitFor(u"M0AS5<;>V90"_s));
        QVERIFY(phone->Fresh().isEmpty() || !phone->Fresh().contains(u"M0AS5<;>V-1"_s));
    }

    void switchesTurnoutsAsAClickDoes()
    {
        Phone phone(m_server->Port());
        QVERIFY(phone.WaitFor(u"PTL]\\[P1:12}|{Bahnhof: Weiche 12}|{4"_s));
        // C closes, which goes out as 1 and is reported to the phone as 2; T throws, which goes
        // out as 0 and is reported as 4.
        phone.SendLine(u"PTACP1:12"_s);
        QVERIFY(WireHas(u"SET GA N 12 1 1 50"_s));
        QVERIFY(phone.WaitFor(u"PTA2P1:12"_s));
        QVERIFY(m_plan->IsModified());
        // Closed as far as we know, but the real one may have been moved by
        // hand: the command goes out again and the phone hears the state.
        m_wire.clear();
        phone.SendLine(u"PTACP1:12"_s);
        QVERIFY(phone.WaitFor(u"PTA2P1:12"_s));
        QCOMPARE(m_wire, QStringList{u"SET GA N 12 1 1 50"_s});
        phone.SendLine(u"PTATP1:13"_s); // the manual one is not offered
        QVERIFY(phone.WaitFor(u"HMDie Weiche P1:13 ist in keinem geöffneten Gleisplan."_s));
        QCOMPARE(m_wire.size(), 1);
        // Sent by a phone, 2 toggles: the turnout stands closed, so it is thrown and 0 goes out.
        phone.SendLine(u"PTA2P1:12"_s);
        QVERIFY(WireHas(u"SET GA N 12 0 1 50"_s));
        QVERIFY(phone.WaitFor(u"PTA4P1:12"_s));
        m_wire.clear();
        phone.SendLine(u"PTATP1:12"_s);
        QVERIFY(phone.WaitFor(u"PTA4P1:12"_s));
        QCOMPARE(m_wire, QStringList{u"SET GA N 12 0 1 50"_s});
    }

    // Sent again to where it is, a linked turnout takes its partner along,
    // as a click does.
    void resendsLinkedTurnoutsTogether()
    {
        CDocTemplate *plans = m_documents.Templates().front();
        auto *linked = static_cast<CTrackDoc *>(plans->AddDocument(plans->CreateDocument()));
        linked->SetTitle(u"Abzweig"_s);
        QVERIFY(linked->Plan().NewPlan(2, 1));
        CTrackElement *pair[2] = {};
        for (int i = 0; i < 2; ++i) {
            auto turnout = std::make_unique<CTrackTurnout>();
            turnout->Manual = 0;
            turnout->Number = 20 + i;
            turnout->DecoderType = 1;
            turnout->Switch = 1; // straight: closed
            pair[i] = linked->Plan().Place(i, 0, std::move(turnout));
        }
        linked->Plan().AddLink(pair[0], pair[1]);
        emit m_documents.DocumentOpened(linked);
        Phone phone(m_server->Port());
        QTRY_VERIFY(phone.Last(u"PTL"_s).contains(u"Abzweig: Weiche 20"_s));
        const QString list = phone.Last(u"PTL"_s);
        const qsizetype at = list.indexOf(u"}|{Abzweig: Weiche 20"_s);
        // Cuts the identifier out of the list, as the plan's number is not known here. From the
        // end of the identifier the search goes back to the entry's separator and skips its three
        // characters: an entry "]\[P2:20}|{Abzweig: Weiche 20" would give P2:20.
        const qsizetype from = list.lastIndexOf(u"]\\["_s, at) + 3;
        const QString id = list.mid(from, at - from);
        QVERIFY2(id.startsWith(u'P') && id.endsWith(u":20"_s), qPrintable(id));
        m_wire.clear();
        phone.SendLine(u"PTAC"_s + id);
        QVERIFY(phone.WaitFor(u"PTA2"_s + id));
        // Comparing the whole record shows the order, the addressed turnout before its partner,
        // and that neither is sent twice.
        QCOMPARE(m_wire, (QStringList{u"SET GA N 20 1 1 50"_s, u"SET GA N 21 1 1 50"_s}));
        // Closed again because largeTurnoutListReachesThePhone counts on Bahnhof being the one
        // other plan with a turnout in the list.
        m_documents.CloseDocument(linked);
    }

    // A phone sliding its speed as fast as it can: at most one command per
    // rate interval reaches the server, and the last speed always does.
    void speedBurstIsThinnedOut()
    {
        std::unique_ptr<Phone> phone = Driver();
        QVERIFY(phone);
        // Other tests clear only m_wire, so the two lists are out of step here; with both emptied,
        // the last time belongs to the last line again.
        m_wire.clear();
        m_wireTimes.clear();
        QByteArray burst;
        // The speeds run from 1 to 120 over and over, so neighbouring commands differ and the
        // closing V0 is the one stop among them.
        for (int i = 0; i < 3000; ++i)
            burst += "M0AS5<;>V" + QByteArray::number(i % 120 + 1) + '\n';
        burst += "M0AS5<;>V0\n";
        const qint64 start = m_clock.elapsed();
        phone->Send(burst);
        const QString stopped = u"SET GL N1 5 1 0 "_s;
        QTRY_VERIFY(!m_wire.isEmpty() && m_wire.last().startsWith(stopped));
        QTest::qWait(100); // nothing follows the last
        QVERIFY2(m_wire.last().startsWith(stopped), qPrintable(m_wire.last()));
        const qint64 span = m_wireTimes.last() - start;
        // Allows one line per 20 ms and two more for the edges: a span of 500 ms may hold at most
        // 27 lines, against 3001 commands sent.
        QVERIFY2(m_wire.size() <= span / 20 + 2,
                 qPrintable(u"%1 commands in %2 ms"_s.arg(m_wire.size()).arg(span)));
    }

    // Sixteen connections that never say a word keep no phone out: one that
    // names itself gets in and drives at once, and the silent ones are
    // closed after the name timeout.
    void silentConnectionsLockNobodyOut()
    {
        // A server of its own on the shared layout, so the name timeout can be set and the clients
        // counted without the phones of m_server.
        CThrottleServer server(*m_layout);
        CThrottleServer::Options options;
        options.address = QHostAddress::LocalHost;
        options.port = 0;
        options.nameTimeout = std::chrono::milliseconds(1000);
        QVERIFY(server.Start(options));
        std::vector<std::unique_ptr<QTcpSocket>> silent;
        for (int i = 0; i < CThrottleServer::kMaxClients; ++i) {
            silent.push_back(std::make_unique<QTcpSocket>());
            silent.back()->connectToHost(QHostAddress::LocalHost, server.Port());
            QVERIFY(silent.back()->waitForConnected(5000));
        }
        // The server must have counted all silent connections before the phone comes, otherwise
        // the phone would not meet a full house.
        QTRY_COMPARE(server.ClientCount(), CThrottleServer::kMaxClients);
        Phone phone(server.Port());
        QVERIFY(phone.WaitFor(u"VN2.0"_s));
        phone.SendLine(u"NPixel"_s);
        QVERIFY(phone.WaitFor(u"*10"_s));
        phone.SendLine(u"M0+S5<;>S5"_s);
        QVERIFY(phone.WaitFor(u"M0AS5<;>s2"_s));
        m_wire.clear();
        // 30 * 28 / 126 is 6.67, which goes out as step 7. The comparison stops after the speed,
        // so functions left over from earlier tests do not matter.
        phone.SendLine(u"M0AS5<;>V30"_s);
        QTRY_VERIFY(!m_wire.isEmpty() && m_wire.last().startsWith(u"SET GL N1 5 1 7 "_s));
        for (const auto &socket : silent)
            QTRY_COMPARE(socket->state(), QAbstractSocket::UnconnectedState);
        // The one client left is the phone that gave its name.
        QCOMPARE(server.ClientCount(), 1);
        QCOMPARE(phone.socket.state(), QAbstractSocket::ConnectedState);
        // Brings the locomotive to a stop again before this server goes away.
        phone.SendLine(u"M0AS5<;>V0"_s);
        QTRY_VERIFY(m_wire.last().startsWith(u"SET GL N1 5 1 0 "_s));
    }

    // An open plan with thousands of accessories: the turnout list is larger
    // than what a phone may leave unread, yet a phone that reads gets it
    // whole, at the greeting and after every change.
    void largeTurnoutListReachesThePhone()
    {
        CDocTemplate *plans = m_documents.Templates().front();
        auto *big = static_cast<CTrackDoc *>(plans->AddDocument(plans->CreateDocument()));
        emit m_documents.DocumentOpened(big); // as opening a file does
        big->SetTitle(u"Großanlage"_s);
        QVERIFY(big->Plan().NewPlan(100, 82));
        int accessories = 0;
        const auto addTurnout = [&](int column, int row) {
            auto turnout = std::make_unique<CTrackTurnout>();
            turnout->Manual = 0;
            turnout->Number = ++accessories;
            turnout->DecoderType = 1;
            big->Plan().Place(column, row, std::move(turnout));
        };
        // Cells are filled from (1, 0) on, row by row: the last turnout, number 8000, lands at (0,
        // 80), inside the 100 by 82 plan.
        while (accessories < 8000)
            addTurnout((accessories + 1) % 100, (accessories + 1) / 100);
        // Every entry has three fields; the other plan adds one entry.
        const auto listed = [](const Phone &p) { return p.Last(u"PTL"_s).count(u"}|{"_s) / 2 - 1; };
        Phone phone(m_server->Port());
        // The lambda halves the separators and takes off the entry of the other plan: 8001 entries
        // have 16002 separators, which gives 8000. Before a list has come it gives -1, so the wait
        // cannot end early.
        QTRY_COMPARE(listed(phone), accessories);
        // Makes sure the list really exceeds the limit; with a smaller one the test would prove
        // nothing.
        QVERIFY(phone.Last(u"PTL"_s).size() > CThrottleServer::kMaxQueuedOutput);
        phone.SendLine(u"NPixel"_s);
        QVERIFY(phone.WaitFor(u"*1"_s));

        // Changes send the whole list again, each behind the one before.
        for (int i = 0; i < 10; ++i) {
            auto *small = static_cast<CTrackDoc *>(plans->AddDocument(plans->CreateDocument()));
            QVERIFY(small->Plan().NewPlan(1, 1));
            auto turnout = std::make_unique<CTrackTurnout>();
            turnout->Manual = 0;
            turnout->Number = 1;
            small->Plan().Place(0, 0, std::move(turnout));
            emit m_documents.DocumentOpened(small);
            // Each list is awaited before the next change, so the phone has to receive a complete
            // one after every opening and every closing.
            QTRY_COMPARE(listed(phone), accessories + 1);
            m_documents.CloseDocument(small);
            QTRY_COMPARE(listed(phone), accessories);
        }
        QCOMPARE(phone.socket.state(), QAbstractSocket::ConnectedState);
        m_documents.CloseDocument(big);
    }

    void switchesPower()
    {
        Phone phone(m_server->Port());
        QVERIFY(phone.WaitFor(u"PTT]\\[Turnouts}|{Turnout]\\[Closed}|{2]\\[Thrown}|{4"_s));
        phone.SendLine(u"PPA1"_s);
        QVERIFY(WireHas(u"SET POWER ON"_s));
        // Last looks at the latest power line, so an older one with the other state cannot satisfy
        // the check.
        QTRY_COMPARE(phone.Last(u"PPA"_s), u"PPA1"_s);
        phone.SendLine(u"PPA0"_s);
        QVERIFY(WireHas(u"SET POWER OFF"_s));
        QTRY_COMPARE(phone.Last(u"PPA"_s), u"PPA0"_s);
        QTRY_VERIFY(!m_view->PowerOn());
    }

    void heartbeatStopsASilentPhone()
    {
        // The watcher holds the same locomotive under another throttle letter and gets to see what
        // happens to it when the other phone falls silent.
        std::unique_ptr<Phone> watcher = Driver(u'7');
        std::unique_ptr<Phone> silent = Driver();
        QVERIFY(watcher && silent);
        silent->SendLine(u"M0AS5<;>V126"_s);
        // 126 is the top of the phone's scale and gives step 28. F0 off and F1 on come from the
        // line that followsTheWindowAndOtherThrottles sent directly.
        QVERIFY2(WireHas(u"SET GL N1 5 1 28 0 0 3 1 0 0"_s), qPrintable(m_wire.join(u'|')));
        m_wire.clear();
        // Asks the server to watch this phone's heartbeat; as nothing more is sent, the 300 ms run
        // out. The record was emptied just before, so its first line has to be the emergency stop.
        silent->SendLine(u"*+"_s);
        QVERIFY(watcher->WaitFor(u"M7AS5<;>V-1"_s));
        QCOMPARE(m_wire.first(), u"SET GL N1 5 2 0 0 0 3 1 0 0"_s);
        // The silent phone also loses the locomotive and is told so, while its connection is still
        // there to carry the message.
        QVERIFY(silent->WaitFor(u"M0-S5<;>"_s));
    }

    void closedDocumentsAreGone()
    {
        std::unique_ptr<Phone> phone = Driver();
        QVERIFY(phone);
        m_documents.CloseDocument(m_plan);
        // WaitFor compares whole lines, so this is the empty list, not one that merely begins with
        // PTL.
        QVERIFY(phone->WaitFor(u"PTL"_s));
        phone->SendLine(u"PTATP1:12"_s);
        QVERIFY(phone->WaitFor(u"HMDie Weiche P1:12 ist in keinem geöffneten Gleisplan."_s));
        // The view was made for this document, so it is detached and deleted before the document
        // closes. The null m_view also tells cleanupTestCase to leave m_loco alone.
        m_loco->RemoveView(m_view.get());
        m_view.reset();
        m_documents.CloseDocument(m_loco);
        QVERIFY(phone->WaitFor(u"M0-S5<;>"_s));
        QVERIFY(phone->WaitFor(u"RL0"_s));
        // Drives a locomotive that the phone has just lost. The answer to the next line shows that
        // the server goes on reading after such a command.
        phone->SendLine(u"M0AS5<;>V10"_s);
        phone->SendLine(u"M0+S5<;>S5"_s);
        QVERIFY(phone->WaitFor(u"HMKeine geöffnete Lok hat die Adresse 5."_s));
    }
};

QTEST_MAIN(TestPhonesSim)
#include "test_phones_sim.moc"
