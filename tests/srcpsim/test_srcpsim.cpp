/*
 * Starts the simulator as a process of its own and checks over TCP what it says in SRCP 0.7.3.
 * Tests send commands to port 0 and normally read the reports from port 2, the info port; port 1
 * carries feedback. They wait for the greeting before sending, since a report could otherwise go
 * out before the reading client is connected. The QTRY macros run the event loop while they poll,
 * which the sockets need to receive anything. Refused scenario files and a busy port are checked
 * through exit code and standard error instead.
 */
#include "srcp/CSrcpConnection.h"
#include "srcp/SrcpMessages.h"

#include "tests/support/Simulator.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kGreeting = u"quendrix-srcpsim V1.0; SRCP 0.7.3"_s;

} // namespace

class TestSrcpSim : public QObject
{
    Q_OBJECT

private slots:
    void greetingOnEveryPort()
    {
        Simulator sim;
        QVERIFY(sim.Start());
        for (int i = 0; i < 3; ++i) {
            LineClient client(sim.Port(i));
            QTRY_COMPARE(client.Lines(), QStringList{kGreeting});
        }
    }

    // The commands of a row go to port 0 in one write; the replies are the full list expected on
    // the info port, in order.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QStringList>("replies");
        // The closing 50 of the command is not part of the report.
        QTest::newRow("SET GA") << QByteArray("SET GA M 12 1 1 50\n") << QStringList{u"INFO GA M 12 1 1"_s};
        // Port 1 of the accessory was not set, so GET reports it as 0.
        QTest::newRow("GET GA after SET")
            << QByteArray("SET GA N 7 0 1 50\nGET GA N 7 0\nGET GA N 7 1\n")
            << QStringList{u"INFO GA N 7 0 1"_s, u"INFO GA N 7 0 1"_s, u"INFO GA N 7 1 0"_s};
        // After the address come direction, speed, highest speed, F0, the number of further
        // functions and their values: here 1, 5, 14, 1, then 2 values, 0 and 1.
        QTest::newRow("SET GL, GET GL")
            << QByteArray("SET GL M2 3 1 5 14 1 2 0 1\nGET GL M2 3\n")
            << QStringList{u"INFO GL M2 3 1 5 14 1 2 0 1"_s, u"INFO GL M2 3 1 5 14 1 2 0 1"_s};
        QTest::newRow("GL count 0") << QByteArray("SET GL N 1234 0 0 28 0 0\n")
                                    << QStringList{u"INFO GL N 1234 0 0 28 0 0"_s};
        // The command announces 3 functions but gives one value; the report fills the other two
        // with 0.
        QTest::newRow("GL short of values")
            << QByteArray("SET GL M2 3 1 5 14 1 3 1\n") << QStringList{u"INFO GL M2 3 1 5 14 1 3 1 0 0"_s};
        // A locomotive that was not set before is still answered, with direction 1 and zeros for
        // the rest.
        QTest::newRow("GET GL unknown")
            << QByteArray("GET GL M2 99\n") << QStringList{u"INFO GL M2 99 1 0 0 0 0"_s};
        QTest::newRow("power") << QByteArray("GET POWER\nSET POWER ON\nGET POWER\nSET POWER OFF\n")
                               << QStringList{u"INFO POWER OFF"_s, u"INFO POWER ON"_s, u"INFO POWER ON"_s,
                                              u"INFO POWER OFF"_s};
        QTest::newRow("GET FB") << QByteArray("GET FB PS 7\n") << QStringList{u"INFO FB PS 7 0"_s};
        QTest::newRow("CR LF, tabs, blanks")
            << QByteArray("SET\tGA  M 1 0 1 50\r\n") << QStringList{u"INFO GA M 1 0 1"_s};
        QTest::newRow("commands split over writes")
            << QByteArray("SET POWER ON\nGET PO") + QByteArray("WER\n")
            << QStringList{u"INFO POWER ON"_s, u"INFO POWER ON"_s};
        // Unknown words, a bad address, missing values and empty lines get no reply at all, so the
        // one line expected is the answer to the closing GET POWER.
        QTest::newRow("not understood")
            << QByteArray("HELLO\nSET GA M x 1 1 50\nSET GA M 1\nGET\n\nGET POWER\n")
            << QStringList{u"INFO POWER OFF"_s};
    }
    void answers()
    {
        QFETCH(QByteArray, commands);
        QFETCH(QStringList, replies);
        Simulator sim;
        QVERIFY(sim.Start());
        LineClient command(sim.Port(0));
        LineClient feedback(sim.Port(1));
        LineClient info(sim.Port(2));
        // All three greetings must be in before the commands go out: the info client has to be
        // connected to hear the reports, and Replies() leaves the greeting out.
        QTRY_COMPARE(info.Lines().size(), 1);
        QTRY_COMPARE(feedback.Lines().size(), 1);
        QTRY_COMPARE(command.Lines().size(), 1);
        command.Send(commands);
        QTRY_COMPARE(info.Replies(), replies);
        // A marker shows that nothing else arrives on the other ports.
        command.Send("GET POWER\n");
        // Once the marker's answer is here, the commands before it have been handled. With 2
        // expected replies this waits for 3 lines, and the two checks below need no waiting of
        // their own.
        QTRY_COMPARE(info.Replies().size(), replies.size() + 1);
        QCOMPARE(command.Replies(), QStringList());
        QCOMPARE(feedback.Replies(), QStringList());
    }

    void everyInfoClientHearsIt()
    {
        Simulator sim;
        QVERIFY(sim.Start());
        LineClient command(sim.Port(0));
        LineClient first(sim.Port(2));
        LineClient second(sim.Port(2));
        QTRY_VERIFY(first.Lines().size() == 1 && second.Lines().size() == 1 && command.Lines().size() == 1);
        command.Send("SET POWER ON\n");
        QTRY_COMPARE(first.Replies(), QStringList{u"INFO POWER ON"_s});
        QTRY_COMPARE(second.Replies(), QStringList{u"INFO POWER ON"_s});
    }

    void noInfoPort()
    {
        Simulator sim;
        QVERIFY(sim.Start({u"--no-info-port"_s}));
        // Port 2 reads as 0 when there is no info port; the reports then go to the feedback port.
        QCOMPARE(sim.Port(2), quint16(0));
        LineClient command(sim.Port(0));
        LineClient feedback(sim.Port(1));
        QTRY_VERIFY(feedback.Lines().size() == 1 && command.Lines().size() == 1);
        command.Send("SET GA M 12 0 1 50\n");
        QTRY_COMPARE(feedback.Replies(), QStringList{u"INFO GA M 12 0 1"_s});
    }

    void scenario()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"round.scenario"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A line is a time and an event. Equal times are allowed and keep their order in the file,
        // "#" starts a comment, and "loop" begins the next pass.
        file.write("# two contacts\n"
                   "0   FB S88 3 1   # comment after an event\n"
                   "\n"
                   "150 FB S88 3 0\n"
                   "150 FB S88 4 1\n"
                   "300 FB S88 4 0\n"
                   "loop\n");
        // Closing writes out the buffered text; the simulator, a separate process, could otherwise
        // find the file empty.
        file.close();

        Simulator sim;
        QVERIFY(sim.Start({u"--scenario"_s, path}));
        LineClient info(sim.Port(2));
        const QStringList pass{u"INFO FB S88 3 1"_s, u"INFO FB S88 3 0"_s, u"INFO FB S88 4 1"_s,
                               u"INFO FB S88 4 0"_s};
        // Connecting may miss the start of the first pass; the later passes
        // must repeat it exactly.
        QTRY_VERIFY_WITH_TIMEOUT(info.Replies().size() >= 12, 10000);
        // A copy is taken because the scenario keeps running and adds lines.
        const QStringList replies = info.Replies();
        const qsizetype start = replies.indexOf(pass[0]);
        QVERIFY(start >= 0 && start < 4);
        QCOMPARE(replies.mid(start, 8), pass + pass);

        LineClient command(sim.Port(0));
        QTRY_COMPARE(command.Lines().size(), 1);
        command.Send("GET FB PS 99\n");
        // Reports of the running scenario arrive in between, so this looks for the answer anywhere
        // in the list. Contact PS 99 does not occur in the scenario.
        QTRY_VERIFY(info.Replies().contains(u"INFO FB PS 99 0"_s));
    }

    void badScenario_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("no time") << QByteArray("FB S88 1 1\n") << u"line 1"_s;
        QTest::newRow("time decreases") << QByteArray("100 FB S88 1 1\n50 FB S88 1 0\n") << u"line 2"_s;
        QTest::newRow("unknown event") << QByteArray("# x\n0 GA M 1 1\n") << u"line 2"_s;
        QTest::newRow("FB short") << QByteArray("0 FB S88 1\n") << u"line 1"_s;
        QTest::newRow("after loop") << QByteArray("0 FB S88 1 1\nloop\n10 FB S88 1 0\n") << u"line 3"_s;
    }
    void badScenario()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"bad.scenario"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        QProcess process;
        process.start(SimulatorPath(), {u"--port"_s, u"0"_s, u"--scenario"_s, path});
        QVERIFY(process.waitForFinished(10000));
        // Exit code 2 stands for unusable input, unlike the 1 of busyPortFails().
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(QString::fromLocal8Bit(process.readAllStandardError()).contains(message),
                 qPrintable(message));
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

    void busyPortFails()
    {
        QTcpServer occupant;
        // Port 0 lets the system pick a free port. The occupant holds it until the test ends, so
        // the simulator cannot get it.
        QVERIFY(occupant.listen(QHostAddress::LocalHost, 0));
        QProcess process;
        process.start(SimulatorPath(), {u"--port"_s, QString::number(occupant.serverPort())});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(u"cannot listen"_s));
    }

    void survivesGarbageAndVanishingClients()
    {
        Simulator sim;
        QVERIFY(sim.Start());
        LineClient info(sim.Port(2));
        QTRY_COMPARE(info.Lines().size(), 1);
        {
            LineClient rude(sim.Port(0));
            QTRY_COMPARE(rude.Lines().size(), 1);
            // Binary junk, then a line far too long to be a command (its tail
            // must not be taken for one), then megabytes without a line end.
            rude.Send(QByteArray("\0\xff\x01\r\r\n\n", 7) + QByteArray(1024 * 1024, 'z') + "SET POWER ON\n");
            rude.Send(QByteArray(3 * 1024 * 1024, '\0'));
            // waitForBytesWritten() also returns false when nothing is left to write, hence the
            // second condition.
            QVERIFY(rude.Socket().waitForBytesWritten(10000) || rude.Socket().bytesToWrite() == 0);
            rude.Socket().abort();
        }
        // Nine connections, three on each port, are dropped as soon as they stand.
        for (int i = 0; i < 3; ++i) {
            for (int port = 0; port < 3; ++port) {
                QTcpSocket gone;
                gone.connectToHost(QHostAddress::LocalHost, sim.Port(port));
                QVERIFY(gone.waitForConnected(5000));
                gone.abort();
            }
        }
        LineClient command(sim.Port(0));
        QTRY_COMPARE(command.Lines().size(), 1);
        command.Send("SET GA M 5 1 1 50\n");
        // The comparison is exact: had the tail of the overlong line been taken as a command, INFO
        // POWER ON would come first.
        QTRY_COMPARE(info.Replies(), QStringList{u"INFO GA M 5 1 1"_s});
        QCOMPARE(sim.Process().state(), QProcess::Running);
    }

    // In this mode GET is answered on the command port, while changes made by SET go to the info
    // port. The tests read Lines() where a port sends no greeting.
    void actsLikeSrcpd11()
    {
        Simulator sim;
        QVERIFY(sim.Start({u"--as-srcpd-1.1"_s}));
        LineClient command(sim.Port(0));
        LineClient feedback(sim.Port(1));
        LineClient info(sim.Port(2));
        // Only the command port greets; the info port starts with the state.
        QTRY_COMPARE(command.Lines(), QStringList{kGreeting});
        QTRY_COMPARE(info.Lines(), QStringList{u"INFO POWER OFF"_s});
        command.Send("SET GA M 12 1 1 50\nGET GA M 12 1\nGET FB PS 7\nGET FB IB 7\n"
                     "SET GL M2 3 1 5 14 1 6 1 0 1 1 1 1\nGET GL M2 3\nSET POWER ON\n");
        // The command gives 6 functions, 1 0 1 1 1 1; the report is cut to the first 4, so its
        // count reads 4.
        const QString loco = u"INFO GL M2 3 1 5 14 1 4 1 0 1 1"_s;
        // SET brings nothing on this port. Feedback is known here under IB, and asking for PS
        // gives INFO -2.
        QTRY_COMPARE(command.Lines(), (QStringList{kGreeting, u"INFO GA M 12 1 1"_s, u"INFO -2"_s,
                                                   u"INFO FB IB 7 0"_s, loco}));
        QTRY_COMPARE(info.Lines(),
                     (QStringList{u"INFO POWER OFF"_s, u"INFO GA M 12 1 1"_s, loco, u"INFO POWER ON"_s}));
        LineClient later(sim.Port(2));
        // A client that connects later first gets the current state: locomotives, then
        // accessories, then power.
        QTRY_COMPARE(later.Lines(), (QStringList{loco, u"INFO GA M 12 1 1"_s, u"INFO POWER ON"_s}));
        QCOMPARE(feedback.Lines(), QStringList());
    }

    void srcpd11ReportsContactsOnTheFeedbackPort()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"contacts.scenario"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0 FB S88 3 1\n");
        file.close();
        Simulator sim;
        QVERIFY(sim.Start({u"--as-srcpd-1.1"_s, u"--scenario"_s, path}));
        LineClient feedback(sim.Port(1));
        // The scenario names the contact S88, but this mode reports it as IB.
        QTRY_COMPARE(feedback.Lines(), QStringList{u"INFO FB IB 3 1"_s});
        // Connecting later, the occupied contact is reported at once.
        LineClient later(sim.Port(1));
        QTRY_COMPARE(later.Lines(), QStringList{u"INFO FB IB 3 1"_s});
        LineClient info(sim.Port(2));
        LineClient command(sim.Port(0));
        QTRY_COMPARE(command.Lines().size(), 1);
        command.Send("GET FB IB 3\nSET POWER ON\n");
        QTRY_COMPARE(command.Replies(), QStringList{u"INFO FB IB 3 1"_s});
        // The contact is missing here: neither its change nor the GET reaches the info port.
        QTRY_COMPARE(info.Lines(), (QStringList{u"INFO POWER OFF"_s, u"INFO POWER ON"_s}));
        QCOMPARE(feedback.Lines(), QStringList{u"INFO FB IB 3 1"_s});
    }

    void programConnectionEndToEnd()
    {
        Simulator sim;
        QVERIFY(sim.Start());
        CSrcpConnection connection;
        QCOMPARE(connection.OpenPort(CSrcpConnection::Port::Command, u"127.0.0.1"_s, sim.Port(0)), 0);
        QCOMPARE(connection.OpenPort(CSrcpConnection::Port::Feedback, u"127.0.0.1"_s, sim.Port(1)), 0);
        QCOMPARE(connection.OpenPort(CSrcpConnection::Port::Info, u"127.0.0.1"_s, sim.Port(2)), 0);
        connection.SendLine(Srcp::FormatSetGA(Srcp::AccessoryProtocol(0), 12, 1));
        connection.SendLine(Srcp::FormatSetPower(true));
        // Asking for contact 4 brings a report without any change, with the value 0.
        connection.SendLine(Srcp::FormatGetFB(4));

        QList<SrcpReport> reports;
        int greetings = 0;
        // The lambda is run again at each poll, so lines already taken from the queue must be kept
        // in the variables outside it.
        QTRY_VERIFY([&] {
            QString line;
            while (connection.DequeueLine(line)) {
                greetings += line == kGreeting;
                // A greeting yields no report, so the three reports are those of the three lines
                // sent, in that order.
                if (const auto report = Srcp::ParseReport(Srcp::CleanLine(line)))
                    reports.append(*report);
            }
            return reports.size() == 3;
        }());
        QCOMPARE(greetings, 3);
        QCOMPARE(reports[0].kind, SrcpKind::AccessoryState);
        QCOMPARE(reports[0].AccessoryAddress(), 12);
        QCOMPARE(reports[0].AccessoryPort(), 1);
        QCOMPARE(reports[0].AccessoryAction(), 1);
        QCOMPARE(reports[1].kind, SrcpKind::PowerState);
        QVERIFY(reports[1].PowerOn());
        QCOMPARE(reports[2].kind, SrcpKind::FeedbackState);
        QCOMPARE(reports[2].FeedbackAddress(), 4);
        QCOMPARE(reports[2].FeedbackValue(), 0);
    }
};

// The main function needs no display. The moc file is included because the class with Q_OBJECT is
// declared in this source file.
QTEST_GUILESS_MAIN(TestSrcpSim)
#include "test_srcpsim.moc"
