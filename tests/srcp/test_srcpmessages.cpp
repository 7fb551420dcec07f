/*
 * Checks the text side of SRCP 0.7.3: the lines sent to a server, the tidying of received lines
 * and their reading into reports. A received line passes through CleanLine and then ParseReport,
 * which relies on single blanks between the fields; nearly every reading test takes that path.
 * Accessory, feedback and power reports are compared as one packed number, locomotive reports
 * field by field. The address limits are also checked for the 0.8 parser, as both feed the same
 * report type, and one test bounds the time spent on very long lines.
 */
#include "srcp/SrcpMessages.h"

#include "srcp/CSrcpSocket.h"
#include "srcp/Srcp08Messages.h"
#include "tests/support/ThreadCpuTime.h"

#include <QTest>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

// parseLoco_data keeps whole SrcpGLInfo values in a table column, and a column's type has to be
// known to Qt's meta-type system.
Q_DECLARE_METATYPE(SrcpGLInfo)

namespace {

// Expected report in a compact form: kind -1 for "not recognised".
struct Expect
{
    int kind = -1;
    uint32_t packed = 0;
};

// Does not cut its arguments, so the port and the action must already fit in eight bits: a port of
// 257 would spill into the address. Rows about larger or negative numbers therefore pass the
// reduced value, such as 0xFF for -1. Accessory(12, 1, 1) is 786689.
uint32_t Accessory(uint32_t address, uint32_t port, uint32_t action)
{
    return address << 16 | port << 8 | action;
}

// Functions missing from the list stay 0, which matters because parseLoco compares the whole
// struct. The count is given apart from the list and is not checked against it, and the list must
// not be longer than the array it is copied into.
SrcpGLInfo Loco(int32_t address, int32_t direction, int32_t speed, int32_t vmax, uint8_t f0, int32_t count,
                std::initializer_list<uint8_t> functions)
{
    SrcpGLInfo info{address, direction, speed, vmax, f0, count, {}};
    std::copy(functions.begin(), functions.end(), info.functions.begin());
    return info;
}

// The least thread CPU time, in nanoseconds, that cleaning and parsing the
// line takes over a few runs: the least is the one least disturbed.
qint64 CleanAndParseNs(const QString &line)
{
    // Starts at the largest value so that the first run always replaces it.
    qint64 least = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        const qint64 start = ThreadCpuNs();
        const auto report = Srcp::ParseReport(Srcp::CleanLine(line));
        least = std::min(least, ThreadCpuNs() - start);
        Q_UNUSED(report);
    }
    return least;
}

} // namespace

// The slots need no particular order, since each builds its own input and none leaves anything
// behind for the next.
class TestSrcpMessages : public QObject
{
    Q_OBJECT

private slots:
    void accessoryProtocol()
    {
        QCOMPARE(Srcp::AccessoryProtocol(0), 'M');
        QCOMPARE(Srcp::AccessoryProtocol(1), 'N');
        QCOMPARE(Srcp::AccessoryProtocol(2), 'P');
        // Every number other than 0 and 1 falls to P, negative ones included, so there is no error
        // result to handle.
        QCOMPARE(Srcp::AccessoryProtocol(-1), 'P');
    }

    void sentLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Values for F1..F8, of which a line takes as many from the front as its count says: a
        // count of 2 gives 0 1.
        const std::array<int, 8> f{0, 1, 1, 0, 1, 0, 1, 1};
        QTest::newRow("GA Motorola") << Srcp::FormatSetGA('M', 12, 1) << u"SET GA M 12 1 1 50"_s;
        QTest::newRow("GA DCC port 0") << Srcp::FormatSetGA('N', 256, 0) << u"SET GA N 256 0 1 50"_s;
        QTest::newRow("GA negative") << Srcp::FormatSetGA('P', -3, 1) << u"SET GA P -3 1 1 50"_s;
        QTest::newRow("GL example") << Srcp::FormatSetGL(u"M2"_s, 3, 1, 5, 14, 1, 2, f)
                                    << u"SET GL M2 3 1 5 14 1 2 0 1"_s;
        QTest::newRow("GL count 0") << Srcp::FormatSetGL(u"N1"_s, 1234, 0, 0, 28, 0, 0, f)
                                    << u"SET GL N1 1234 0 0 28 0 0"_s;
        // The count is written as given while the values stop at eight, so the line announces 9
        // and carries 8. A count of -1 is also written unchanged, with no values after it.
        QTest::newRow("GL count 9 carries 8") << Srcp::FormatSetGL(u"M2"_s, 3, 2, 0, 14, 0, 9, f)
                                              << u"SET GL M2 3 2 0 14 0 9 0 1 1 0 1 0 1 1"_s;
        QTest::newRow("GL negative count")
            << Srcp::FormatSetGL(u"M2"_s, 3, 1, 0, 14, 0, -1, f) << u"SET GL M2 3 1 0 14 0 -1"_s;
        // The empty field leaves two blanks in a row. Nothing is put in its place.
        QTest::newRow("GL empty protocol")
            << Srcp::FormatSetGL(QString(), 3, 1, 0, 14, 0, 0, f) << u"SET GL  3 1 0 14 0 0"_s;
        // Line breaks end a command, so one inside the protocol would make the server see a second
        // command, SET POWER OFF. Taking them out leaves a single, meaningless protocol word.
        QTest::newRow("GL protocol with line break")
            << Srcp::FormatSetGL(u"M2\r\nSET POWER OFF"_s, 3, 1, 0, 14, 0, 0, f)
            << u"SET GL M2SET POWER OFF 3 1 0 14 0 0"_s;
        QTest::newRow("GET GL") << Srcp::FormatGetGL(u"M2"_s, 3) << u"GET GL M2 3"_s;
        QTest::newRow("GET GL line break") << Srcp::FormatGetGL(u"M\n2"_s, 3) << u"GET GL M2 3"_s;
        QTest::newRow("power on") << Srcp::FormatSetPower(true) << u"SET POWER ON"_s;
        QTest::newRow("power off") << Srcp::FormatSetPower(false) << u"SET POWER OFF"_s;
        QTest::newRow("GET POWER") << Srcp::FormatGetPower() << u"GET POWER"_s;
        QTest::newRow("GET FB") << Srcp::FormatGetFB(7) << u"GET FB PS 7"_s;
    }
    void sentLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(line, expected);
    }

    void cleanLine_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clean");
        QTest::newRow("plain") << u"INFO GA M 12 1 1"_s << u"INFO GA M 12 1 1"_s;
        QTest::newRow("CR LF") << u"INFO POWER ON\r\n"_s << u"INFO POWER ON"_s;
        QTest::newRow("trailing mix") << u"INFO FB S88 7 1 \t\r\v\f"_s << u"INFO FB S88 7 1"_s;
        QTest::newRow("tabs") << u"INFO\tFB\t\tS88\t7 \t1"_s << u"INFO FB S88 7 1"_s;
        QTest::newRow("several blanks") << u"INFO   GA  M    12 1     1"_s << u"INFO GA M 12 1 1"_s;
        // One blank stays in front, and ParseReport does not recognise such a line, as the
        // indented GA row further down shows. At the end, by contrast, white space goes entirely.
        QTest::newRow("leading blanks collapse, stay") << u"   INFO POWER ON"_s << u" INFO POWER ON"_s;
        // A carriage return is removed at the end of a line but is not a separator within it,
        // unlike a tab, which turns into a blank.
        QTest::newRow("inner CR kept") << u"INFO\rX"_s << u"INFO\rX"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks only") << u" \t \r"_s << QString();
    }
    void cleanLine()
    {
        QFETCH(QString, raw);
        QFETCH(QString, clean);
        QCOMPARE(Srcp::CleanLine(raw), clean);
    }

    // Lines of every shape cost time in proportion to their length: eight
    // times the length takes far less than sixty-four times the time, and the
    // longest line a socket delivers is done well within 50 ms.
    void cleanAndParseAreLinear_data()
    {
        // Each row is a start and a piece repeated after it up to the wanted length, chosen to
        // stress one loop: runs of blanks, many fields, or one very long number.
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("unit");
        QTest::newRow("blanks") << QString() << u" "_s;
        QTest::newRow("blank runs and tabs") << u"INFO FB "_s << u"x\t \t  "_s;
        QTest::newRow("trailing white space") << u"INFO POWER ON"_s << u" \t\r"_s;
        QTest::newRow("loco fields") << u"INFO GL M2 "_s << u"1 "_s;
        QTest::newRow("loco digits") << u"INFO GL M2 3 1 5 14 1 8 "_s << u"9"_s;
        QTest::newRow("accessory digits") << u"INFO GA M 1 0 "_s << u"7"_s;
        QTest::newRow("feedback fields") << u"INFO FB S88 "_s << u"1 "_s;
    }
    void cleanAndParseAreLinear()
    {
        QFETCH(QString, head);
        QFETCH(QString, unit);
        const auto line = [&](qsizetype size) -> QString {
            // The division rounds down, so the line is never longer than asked for. With a start
            // of 8 characters and a piece of 6, a size of 100 gives 15 pieces and 98 characters.
            return head + unit.repeated((size - head.size()) / unit.size());
        };
        constexpr qsizetype kLong = CSrcpSocket::kMaxLineLength;
        const qint64 shortNs = CleanAndParseNs(line(kLong / 8));
        const qint64 longNs = CleanAndParseNs(line(kLong));
        QVERIFY2(longNs < 50000000, qPrintable(u"%1 ms"_s.arg(double(longNs) / 1e6)));
        // Eightfold length costs about 8 times as much when linear and 64 times when quadratic, so
        // 24 leaves room for noise and still tells them apart. The short time counts as at least
        // 10 µs, because tiny measurements vary too much: 2 µs would still allow 240 µs.
        QVERIFY2(longNs < 24 * std::max<qint64>(shortNs, 10000),
                 qPrintable(u"%1 µs for an eighth, %2 µs for the whole"_s.arg(double(shortNs) / 1e3)
                                .arg(double(longNs) / 1e3)));
    }

    void parseReport_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("kind");
        QTest::addColumn<uint>("packed");
        const int ga = int(SrcpKind::AccessoryState);
        const int fb = int(SrcpKind::FeedbackState);
        const int power = int(SrcpKind::PowerState);

        QTest::newRow("GA") << u"INFO GA M 12 1 1"_s << ga << Accessory(12, 1, 1);
        QTest::newRow("GA trailing text") << u"INFO GA N 5 0 1 extra words"_s << ga << Accessory(5, 0, 1);
        QTest::newRow("GA without action") << u"INFO GA M 12 1"_s << -1 << 0u;
        QTest::newRow("GA without port") << u"INFO GA M 12"_s << -1 << 0u;
        QTest::newRow("GA only protocol") << u"INFO GA M"_s << -1 << 0u;
        QTest::newRow("GA without blanks") << u"INFO GAM121"_s << -1 << 0u;
        // The protocol is taken to be one character followed by one blank, and the address is read
        // from a fixed place. In M12 the 1 stands where the blank belongs, so the address is 2.
        QTest::newRow("GA fixed positions") << u"INFO GA M12 1 1"_s << ga << Accessory(2, 1, 1);
        QTest::newRow("GA non-numeric") << u"INFO GA M x y z"_s << ga << Accessory(0, 0, 0);
        // A sign is accepted. The port keeps its low eight bits, so -1 becomes 255, just as 257
        // and 513 become 1 two rows further on.
        QTest::newRow("GA signs") << u"INFO GA M +7 -1 2"_s << ga << Accessory(7, 0xFF, 2);
        QTest::newRow("GA digits then junk") << u"INFO GA M 12abc 1x 1y"_s << ga << Accessory(12, 1, 1);
        // 65548 is 65536 + 12: cut to 16 bits it would report a change of accessory 12. Addresses
        // are therefore refused when too large, while port and action are cut.
        QTest::newRow("GA address above 65535") << u"INFO GA M 65548 1 1"_s << -1 << 0u;
        QTest::newRow("GA port and action low 8 bits")
            << u"INFO GA M 1 257 513"_s << ga << Accessory(1, 1, 1);
        QTest::newRow("GA address beyond 32 bits") << u"INFO GA M 4294967297 1 1"_s << -1 << 0u;
        QTest::newRow("GA enormous digit run")
            << u"INFO GA M "_s + QString(5000, u'9') + u" 1 1"_s << -1 << 0u;
        // Leading zeros do not make a number too large. The limit concerns its value, not the
        // number of digits, so this one is still 12.
        QTest::newRow("GA enormous run of zeros")
            << u"INFO GA M "_s + QString(5000, u'0') + u"12 1 1"_s << ga << Accessory(12, 1, 1);
        QTest::newRow("GA tabs and blanks") << u"INFO\tGA  M \t12   1  1\r\n"_s << ga << Accessory(12, 1, 1);
        QTest::newRow("GA indented") << u" INFO GA M 12 1 1"_s << -1 << 0u;

        QTest::newRow("FB") << u"INFO FB S88 7 1"_s << fb << (7u << 16 | 1u);
        QTest::newRow("FB free") << u"INFO FB S88 7 0"_s << fb << (7u << 16);
        QTest::newRow("FB four fields") << u"INFO FB S88 7"_s << -1 << 0u;
        // Feedback lines need exactly five fields, whereas GA lines may have more text after the
        // action.
        QTest::newRow("FB six fields") << u"INFO FB S88 7 1 0"_s << -1 << 0u;
        QTest::newRow("FB value low 8 bits") << u"INFO FB S88 7 258"_s << fb << (7u << 16 | 2u);
        QTest::newRow("FB address above 65535") << u"INFO FB PS 65537 1"_s << -1 << 0u;
        QTest::newRow("FB non-numeric") << u"INFO FB S88 x y"_s << fb << 0u;
        QTest::newRow("FB CR LF and tabs") << u"INFO\tFB  S88\t7\t1\r\n"_s << fb << (7u << 16 | 1u);

        QTest::newRow("POWER ON") << u"INFO POWER ON"_s << power << 1u;
        QTest::newRow("POWER ON free text") << u"INFO POWER ON by user"_s << power << 1u;
        // Just the two letters after POWER are compared, so ONX counts as on. Any other text,
        // lower case included, means off, and a line with nothing there is no report.
        QTest::newRow("POWER ONX") << u"INFO POWER ONX"_s << power << 1u;
        QTest::newRow("POWER OFF") << u"INFO POWER OFF"_s << power << 0u;
        QTest::newRow("POWER other word") << u"INFO POWER STANDBY"_s << power << 0u;
        QTest::newRow("POWER lower case") << u"INFO POWER on"_s << power << 0u;
        QTest::newRow("POWER one letter") << u"INFO POWER O"_s << power << 0u;
        QTest::newRow("POWER nothing after") << u"INFO POWER"_s << -1 << 0u;
        QTest::newRow("POWER blank after") << u"INFO POWER  \r\n"_s << -1 << 0u;

        QTest::newRow("greeting") << u"srcpd V2.0; SRCP 0.7.3"_s << -1 << 0u;
        QTest::newRow("other INFO") << u"INFO SM 1 2 3"_s << -1 << 0u;
        QTest::newRow("INFO alone") << u"INFO"_s << -1 << 0u;
        QTest::newRow("lower case info") << u"info GA M 12 1 1"_s << -1 << 0u;
        QTest::newRow("empty") << QString() << -1 << 0u;
        // The length is passed because the text contains NUL characters, at which a plain C string
        // would end. They are ordinary characters to the parser and form the bus field, so address
        // 1 and value 1 follow.
        QTest::newRow("NUL bytes") << QString::fromLatin1("INFO FB \0\0 1 1", 14) << fb << (1u << 16 | 1u);
    }
    void parseReport()
    {
        QFETCH(QString, raw);
        QFETCH(int, kind);
        QFETCH(uint, packed);
        const auto report = Srcp::ParseReport(Srcp::CleanLine(raw));
        if (kind < 0) {
            QVERIFY2(!report, "line must not be recognised");
            return;
        }
        QVERIFY(report);
        QCOMPARE(int(report->kind), kind);
        QCOMPARE(report->packed, uint32_t(packed));
    }

    // A number no accessory, contact or locomotive can have is no report
    // about one of them, in either protocol: it must not reach the one whose
    // number its low bits happen to be.
    void addressesBeyondTheRangeAreNoReports_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("address"); // -1: no report
        const QString t = u"1712345678.123 100 INFO 1 "_s;
        // The same report in both protocols, with %1 where the address goes, so each number is
        // tried against accessories, feedback contacts and locomotives alike.
        struct Case
        {
            const char *name;
            QString line073;
            QString line08;
        };
        // Adds six rows per number: three kinds of report in two protocols. The number is passed
        // as text because some of them do not fit any integer type.
        const auto rows = [&](const char *what, const QString &number, int address) {
            const Case cases[] = {
                {"GA", u"INFO GA M %1 1 1"_s, t + u"GA %1 1 1"_s},
                {"FB", u"INFO FB S88 %1 1"_s, u"1712345678.123 100 INFO 3 FB %1 1"_s},
                {"GL", u"INFO GL N1 %1 1 5 28 1 0"_s, t + u"GL %1 1 5 28 1"_s},
            };
            for (const Case &c : cases) {
                QTest::addRow("0.7.3 %s %s", c.name, what) << u"0.7.3"_s << c.line073.arg(number) << address;
                QTest::addRow("0.8 %s %s", c.name, what) << u"0.8"_s << c.line08.arg(number) << address;
            }
        };
        // The low bits of the refused numbers look like valid addresses: 65537 would become 1,
        // 2^32 + 2 would become 2, and -65534 cut to 16 bits is 2 as well.
        rows("65537", u"65537"_s, -1);
        rows("65536", u"65536"_s, -1);
        rows("2^32 + 2", u"4294967298"_s, -1);
        rows("-65534", u"-65534"_s, -1);
        rows("-1", u"-1"_s, -1);
        rows("2^64 + 1", u"18446744073709551617"_s, -1);
        // The largest address that fits the 16 bits of the packed form. At the lower end 0 is
        // accepted too.
        rows("65535", u"65535"_s, 65535);
        rows("1", u"1"_s, 1);
        rows("0", u"0"_s, 0);
    }
    void addressesBeyondTheRangeAreNoReports()
    {
        QFETCH(QString, protocol);
        QFETCH(QString, line);
        QFETCH(int, address);
        const QString cleaned = Srcp::CleanLine(line);
        // Device bus 1 and feedback bus 3 match the 0.8 lines of the table. With other numbers the
        // lines would be dropped for their bus, and the rows expecting no report would pass
        // without testing the address.
        const auto report =
            protocol == u"0.8"_s ? Srcp08::ParseReport(cleaned, 1, 3) : Srcp::ParseReport(cleaned);
        if (address < 0) {
            QVERIFY2(!report, "a number beyond every address was taken as one");
            return;
        }
        QVERIFY(report);
        // Each kind keeps its address elsewhere: accessories and feedback in the packed number,
        // locomotives in their own struct.
        switch (report->kind) {
        case SrcpKind::AccessoryState:
            QCOMPARE(report->AccessoryAddress(), address);
            break;
        case SrcpKind::FeedbackState:
            QCOMPARE(report->FeedbackAddress(), address);
            break;
        case SrcpKind::LocoState:
            QCOMPARE(report->loco.address, address);
            break;
        case SrcpKind::PowerState:
            QFAIL("not a power report");
        }
    }

    void unpacking()
    {
        // 65535 fills the upper 16 bits completely. Read back as a signed 16-bit number it would
        // be -1, and 40000 below would turn negative too.
        const auto ga = Srcp::ParseReport(u"INFO GA M 65535 1 1"_s);
        QVERIFY(ga);
        QCOMPARE(ga->AccessoryAddress(), 65535);
        QCOMPARE(ga->AccessoryPort(), 1);
        QCOMPARE(ga->AccessoryAction(), 1);
        const auto fb = Srcp::ParseReport(u"INFO FB S88 40000 3"_s);
        QVERIFY(fb);
        QCOMPARE(fb->FeedbackAddress(), 40000);
        QCOMPARE(fb->FeedbackValue(), 3);
        QVERIFY(Srcp::ParseReport(u"INFO POWER ON"_s)->PowerOn());
        QVERIFY(!Srcp::ParseReport(u"INFO POWER OFF"_s)->PowerOn());
    }

    void parseLoco_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("recognised");
        QTest::addColumn<SrcpGLInfo>("info");
        QTest::newRow("plain") << u"INFO GL M2 3 1 5 14 1 2 0 1"_s << true << Loco(3, 1, 5, 14, 1, 2, {0, 1});
        QTest::newRow("count 0") << u"INFO GL N 1234 0 0 28 0 0"_s << true << Loco(1234, 0, 0, 28, 0, 0, {});
        // Twelve values are present and the first eight are kept, with the count lowered to 8 to
        // match what is stored.
        QTest::newRow("count 12 capped") << u"INFO GL M2 3 1 5 14 1 12 1 0 1 0 1 0 1 1 1 1 1 1"_s << true
                                         << Loco(3, 1, 5, 14, 1, 8, {1, 0, 1, 0, 1, 0, 1, 1});
        QTest::newRow("extra fields ignored")
            << u"INFO GL M2 3 1 5 14 1 1 1 1 1"_s << true << Loco(3, 1, 5, 14, 1, 1, {1});
        // A negative count is taken as 0 rather than refused, so the report still delivers
        // direction, speed and F0.
        QTest::newRow("negative count")
            << u"INFO GL M2 3 1 5 14 1 -4"_s << true << Loco(3, 1, 5, 14, 1, 0, {});
        QTest::newRow("f0 low 8 bits")
            << u"INFO GL M2 3 1 5 14 257 0"_s << true << Loco(3, 1, 5, 14, 1, 0, {});
        // Fields that are no numbers read as 0 instead of spoiling the line: x, y, z and w give
        // address 0, speed 0, F0 off and F1 off.
        QTest::newRow("non-numeric") << u"INFO GL M2 x 1 y 14 z 1 w"_s << true
                                     << Loco(0, 1, 0, 14, 0, 1, {0});
        QTest::newRow("tabs CR LF") << u"INFO\tGL  M2\t3 1 5 14 1 1 1\r\n"_s << true
                                    << Loco(3, 1, 5, 14, 1, 1, {1});
        QTest::newRow("address beyond 32 bits")
            << u"INFO GL M2 4294967299 1 5 14 1 0"_s << false << SrcpGLInfo{};
        QTest::newRow("eight fields") << u"INFO GL M2 3 1 5 14 1"_s << false << SrcpGLInfo{};
        // Here the line promises more than it holds and is refused, unlike one with surplus
        // values. With a count of 12, seven values are too few even after the cut to eight.
        QTest::newRow("fewer values than count") << u"INFO GL M2 3 1 5 14 1 3 1 1"_s << false << SrcpGLInfo{};
        QTest::newRow("count 12, seven values")
            << u"INFO GL M2 3 1 5 14 1 12 1 1 1 1 1 1 1"_s << false << SrcpGLInfo{};
        QTest::newRow("INFO GL alone") << u"INFO GL"_s << false << SrcpGLInfo{};
    }
    void parseLoco()
    {
        QFETCH(QString, raw);
        QFETCH(bool, recognised);
        QFETCH(SrcpGLInfo, info);
        const auto report = Srcp::ParseReport(Srcp::CleanLine(raw));
        QCOMPARE(report.has_value(), recognised);
        if (!recognised)
            return;
        QCOMPARE(report->kind, SrcpKind::LocoState);
        QCOMPARE(report->packed, 0u);
        // Address and count are compared singly first because QCOMPARE prints both values on
        // failure, while the QVERIFY of the whole struct only says that something differs.
        QCOMPARE(report->loco.address, info.address);
        QCOMPARE(report->loco.count, info.count);
        QVERIFY(report->loco == info);
    }
};

QTEST_GUILESS_MAIN(TestSrcpMessages)
#include "test_srcpmessages.moc"
