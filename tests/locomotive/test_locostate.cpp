// How a locomotive's state reads the server's reports and follows the
// commands sent for it.

#include "locomotive/CLocoState.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "direction speed vmax f0 [F1 F2 ...]"
SrcpGLInfo Report(const QString &text)
{
    // Fields are split at single blanks and read by position. A second blank in a row would make
    // an empty field, which toInt() reads as 0, and shift what follows.
    const QStringList fields = text.split(u' ');
    SrcpGLInfo info;
    info.address = 3;
    info.direction = fields.at(0).toInt();
    info.speed = fields.at(1).toInt();
    info.vmax = fields.at(2).toInt();
    info.f0 = uint8_t(fields.at(3).toInt());
    // The count is what the text names after F0, even beyond eight, while the loop below fills
    // eight at most. Fourteen fields give a count of 10 with eight values set, so Read() has to
    // limit the count itself.
    info.count = int(fields.size()) - 4;
    for (int k = 0; k < info.count && k < 8; ++k)
        info.functions[size_t(k)] = uint8_t(fields.at(4 + k).toInt());
    return info;
}

// "direction speed f0 [F1 F2 ...]"
Srcp::DriveLoco Command(const QString &text)
{
    const QStringList fields = text.split(u' ');
    // The braces fill the members in order: the device, direction, speed, F0, then the functions
    // from F1 on, which start as 0. A function the text leaves out is therefore sent as off.
    Srcp::DriveLoco command{
        {u"M2"_s, 3, 0, 14, 5}, fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).toInt(), {}};
    // Field 3 is F1 and lands at index 0. The index is not checked, so a text must not name more
    // functions than the command holds; the rows here name four at most.
    for (qsizetype k = 3; k < fields.size(); ++k)
        command.functions[size_t(k - 3)] = fields.at(k).toInt();
    return command;
}

// Turns the first flags into text such as "101", F0 first, so that one comparison covers them and
// a failure shows them together. The count must not exceed the size of the array.
QString Functions(const CLocoState::Functions &functions, int count)
{
    QString text;
    for (int n = 0; n < count; ++n)
        text += functions[size_t(n)] ? u'1' : u'0';
    return text;
}

} // namespace

// Qt Test finds the slots by name and runs each test once for each row of the slot with the same
// name and "_data" at its end. Renaming one of a pair means renaming both.
class TestLocoState : public QObject
{
    Q_OBJECT

private slots:
    void readsAReport_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("report");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("functions"); // those the report names, F0 first
        QTest::newRow("at the locomotive's steps") << 14 << u"1 9 14 1 0 1"_s << 9 << 1 << u"101"_s;
        QTest::newRow("without steps: as given") << 14 << u"0 9 0 0"_s << 9 << 0 << u"0"_s;
        // 27 of 28 on 14 steps is 27 * 14 / 28 = 13.5, which becomes 13.
        QTest::newRow("scaled down, truncated") << 14 << u"1 27 28 0"_s << 13 << 1 << u"0"_s;
        // 1 * 28 / 126 is below one and would truncate to 0. A moving locomotive must not read as
        // standing, so step 1 is expected.
        QTest::newRow("scaled down, still moving") << 28 << u"1 1 126 0"_s << 1 << 1 << u"0"_s;
        QTest::newRow("scaled up") << 28 << u"1 7 14 0"_s << 14 << 1 << u"0"_s;
        // A vmax of 0 means no scaling, so 40 is taken as given and then cut to the 14 steps.
        QTest::newRow("beyond the steps") << 14 << u"1 40 0 0"_s << 14 << 1 << u"0"_s;
        QTest::newRow("negative speed") << 14 << u"1 -3 14 0"_s << 0 << 1 << u"0"_s;
        QTest::newRow("emergency stop") << 14 << u"2 0 14 1"_s << 0 << 2 << u"1"_s;
        QTest::newRow("any other direction is forward") << 14 << u"7 2 14 0"_s << 2 << 1 << u"0"_s;
        // The report names ten functions after F0; the reading keeps F0 and eight more, nine
        // characters in all.
        QTest::newRow("eight functions at most")
            << 14 << u"1 0 14 0 1 1 1 1 1 1 1 1 1 1"_s << 0 << 1 << u"011111111"_s;
    }
    void readsAReport()
    {
        QFETCH(int, scale);
        QFETCH(QString, report);
        QFETCH(int, step);
        QFETCH(int, direction);
        QFETCH(QString, functions);
        const CLocoState::Reading reading = CLocoState::Read(scale, Report(report));
        QCOMPARE(reading.step, step);
        QCOMPARE(reading.direction, direction);
        // functionCount includes F0 and sets the length of the text, so a wrong count fails here
        // as well as a wrong flag.
        QCOMPARE(Functions(reading.functions, reading.functionCount), functions);
    }

    // Commands sent ("S ...") and reports ("R ...") in turn; the state
    // afterwards. A report that confirms a command leaves what was sent
    // after it standing.
    void followsCommandsAndReports_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<QString>("functions"); // F0..F4
        QTest::addColumn<int>("unconfirmed");
        QTest::newRow("nothing yet") << QStringList{} << 0 << 0 << false << u"00000"_s << 0;
        QTest::newRow("a command") << QStringList{u"S 1 5 1 0 1"_s} << 5 << 1 << false << u"10100"_s << 1;
        QTest::newRow("confirmed") << QStringList{u"S 1 5 0"_s, u"R 1 5 14 0"_s} << 5 << 1 << false
                                   << u"00000"_s << 0;
        QTest::newRow("an older command confirmed")
            << QStringList{u"S 1 5 0"_s, u"S 1 9 0"_s, u"R 1 5 14 0"_s} << 9 << 1 << false << u"00000"_s << 1;
        // The second report no longer matches a waiting command, as speed 5 was already confirmed.
        // It repeats the last report, though, so it must not count as news and undo the 9.
        QTest::newRow("the confirmation repeated")
            << QStringList{u"S 1 5 0"_s, u"S 1 9 0"_s, u"R 1 5 14 0"_s, u"R 1 5 14 0"_s} << 9 << 1 << false
            << u"00000"_s << 1;
        // Speed 7 matches nothing that was sent, so the report takes over and the waiting command
        // is dropped.
        QTest::newRow("driven elsewhere")
            << QStringList{u"S 1 5 0"_s, u"R 0 7 14 1 1"_s} << 7 << 0 << false << u"11000"_s << 0;
        QTest::newRow("functions the report leaves out stay")
            << QStringList{u"S 1 5 0 0 0 1 1"_s, u"R 1 5 14 1 1"_s} << 5 << 1 << false << u"11011"_s << 0;
        // Direction 2 sets the emergency flag and step 0, while Direction() still gives the 1 from
        // before.
        QTest::newRow("emergency stop keeps the direction")
            << QStringList{u"S 1 5 0"_s, u"S 2 0 0"_s} << 0 << 1 << true << u"00000"_s << 2;
        QTest::newRow("reported emergency stop")
            << QStringList{u"S 0 5 0"_s, u"R 2 0 14 0"_s} << 0 << 0 << true << u"00000"_s << 0;
    }
    void followsCommandsAndReports()
    {
        QFETCH(QStringList, events);
        QFETCH(int, step);
        QFETCH(int, direction);
        QFETCH(bool, emergency);
        QFETCH(QString, functions);
        QFETCH(int, unconfirmed);
        CLocoState state;
        // The spy has to exist before the first event, or the count of signals below would fall
        // short.
        QSignalSpy changed(&state, &CLocoState::Changed);
        for (const QString &event : events) {
            if (event.startsWith(u'S'))
                state.Sent(Command(event.mid(2)));
            else
                state.Reported(14, Report(event.mid(2)));
        }
        // One signal is expected for each event, even for a repeated report that changes nothing.
        QCOMPARE(changed.size(), events.size());
        QCOMPARE(state.Known(), !events.isEmpty());
        QCOMPARE(state.Step(), step);
        QCOMPARE(state.Direction(), direction);
        QCOMPARE(state.EmergencyStopped(), emergency);
        QCOMPARE(Functions(state.FunctionStates(), 5), functions);
        QCOMPARE(qsizetype(state.Unconfirmed().size()), qsizetype(unconfirmed));
    }

    // Only the newest commands wait for their reports: a report of one
    // forgotten is news, and takes over.
    void forgetsTheOldestCommands_data()
    {
        QTest::addColumn<int>("later"); // commands sent after the first
        QTest::addColumn<int>("step");  // after the report of the first
        // With the first command this makes exactly kMaxUnconfirmed, so the first is still held
        // and its report leaves step 2 standing. The row needs a limit of at least 2, or no later
        // command would be sent.
        QTest::newRow("first remembered") << int(CLocoState::kMaxUnconfirmed) - 1 << 2;
        QTest::newRow("first forgotten") << int(CLocoState::kMaxUnconfirmed) << 1;
    }
    void forgetsTheOldestCommands()
    {
        QFETCH(int, later);
        QFETCH(int, step);
        CLocoState state;
        state.Sent(Command(u"1 1 0"_s));
        for (int i = 0; i < later; ++i)
            state.Sent(Command(u"1 2 0"_s));
        QCOMPARE(state.Unconfirmed().size(), std::min(size_t(later) + 1, CLocoState::kMaxUnconfirmed));
        QCOMPARE(state.LastSent()->speed, 2);
        state.Reported(14, Report(u"1 1 14 0"_s));
        // The report is kept as the last one in both rows, even where it merely confirms and the
        // step stays at 2.
        QCOMPARE(state.LastReport()->speed, 1);
        QCOMPARE(state.Step(), step);
    }
};

QTEST_GUILESS_MAIN(TestLocoState)
#include "test_locostate.moc"
