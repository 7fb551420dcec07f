#include "locomotive/CLocoData.h"
#include "locomotive/CLocoFile.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/SpecialFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Words(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    }
    return out;
}

QByteArray Str(const QByteArray &s)
{
    return char(s.size()) + s;
}

// 2 x 1: a turnout with Default 1 (start-up position 1, stored 0) at (0,0)
// and a straight at (1,0); a link of the turnout with itself; block 12
// "Süd & Nord" holding both tiles.
QByteArray SamplePlan(const QByteArray &signature = "ZK2-GPL")
{
    return Str(signature) + Words({2, 1}) + Words({3, 0, 0, 5, 0, 1, 0, 0xFFFF, 1}) + Words({1, 1}) +
           Words({1, 0, 0, 0, 0}) + Words({1, 12}) +
           Str("S\xfc"
               "d & Nord") +
           Words({2, 0, 0, 1, 0});
}

// The same plan after reading: the turnout took its start-up position.
QByteArray SamplePlanRead()
{
    return Str("ZK2-GPL") + Words({2, 1}) + Words({3, 0, 1, 5, 0, 1, 0, 0xFFFF, 1}) + Words({1, 1}) +
           Words({1, 0, 0, 0, 0}) + Words({1, 12}) +
           Str("S\xfc"
               "d & Nord") +
           Words({2, 0, 0, 1, 0});
}

struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class TestQTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportWritesXml();
    void copyPlanAppliesStartupPositions_data();
    void copyPlanAppliesStartupPositions();
    void copyLoco_data();
    void copyLoco();
    void dumpPlan();
    void dumpPlanLaidOutAsQtDoes_data();
    void dumpPlanLaidOutAsQtDoes();
    void dumpLoco();
    void errors_data();
    void errors();
    void foreignFilesRefused_data();
    void foreignFilesRefused();
    void specialInputRefused_data();
    void specialInputRefused();
    void copyBeyondTheFileSizeLimit();

private:
    // Runs the tool; `child` runs in the new process before the tool starts.
    Result Run(const QStringList &args, const std::function<void()> &child = {}) const;
    QString Put(const QString &name, const QByteArray &bytes) const;
    QByteArray Contents(const QString &name) const;

    QString m_tool;
    QTemporaryDir m_dir;
    QString m_work; // working directory of the tool, inside m_dir
};

void TestQTool::initTestCase()
{
    const QString binDir = qEnvironmentVariable("QUENDRIX_BIN_DIR");
    QVERIFY2(!binDir.isEmpty(), "QUENDRIX_BIN_DIR is not set");
    m_tool = QDir(binDir).filePath(u"quendrix-tool"_s);
    QVERIFY2(QFile::exists(m_tool), qPrintable(m_tool));
    QVERIFY(m_dir.isValid());
    m_work = m_dir.path();
}

Result TestQTool::Run(const QStringList &args, const std::function<void()> &child) const
{
    QProcess process;
    process.setWorkingDirectory(m_work);
    if (child)
        process.setChildProcessModifier(child);
    process.start(m_tool, args);
    Result result;
    if (!process.waitForFinished(30000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString TestQTool::Put(const QString &name, const QByteArray &bytes) const
{
    QFile file(QDir(m_work).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

QByteArray TestQTool::Contents(const QString &name) const
{
    QFile file(QDir(m_work).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestQTool::exportWritesXml()
{
    Put(u"plan.gpl"_s, SamplePlan());
    const Result r = Run({u"export"_s, u"plan.gpl"_s, u"plan.xml"_s});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Gleisplan Version=\"ZK2-GPL\">\r\n"
        "\t<Tracks x=\"2\" y=\"1\">\r\n"
        "\t\t<Track Type=\"3\" X=\"0\" Y=\"0\">\r\n"
        "\t\t\t<Direction>0</Direction>\r\n\t\t\t<Switch>1</Switch>\r\n\t\t\t<Number>5</Number>\r\n"
        "\t\t\t<XChange>0</XChange>\r\n\t\t\t<Default>1</Default>\r\n\t\t\t<Manual>0</Manual>\r\n"
        "\t\t\t<NumberFB>-1</NumberFB>\r\n\t\t\t<DecoderType>1</DecoderType>\r\n"
        "\t\t</Track>\r\n"
        "\t\t<Track Type=\"1\" X=\"1\" Y=\"0\">\r\n\t\t\t<Direction>1</Direction>\r\n\t\t</Track>\r\n"
        "\t</Tracks>\r\n"
        "\t<Link>\r\n\t\t<Track1 x=\"0\" y=\"0\"/>\r\n\t\t<Track2 x=\"0\" y=\"0\"/>\r\n\t</Link>\r\n"
        "\t<FeedbackBlocks>\r\n"
        "\t\t<FeedbackBlock Number=\"12\" Name=\"S\xfc"
        "d &amp; Nord\">\r\n"
        "\t\t\t<Position x=\"0\" y=\"0\"/>\r\n\t\t\t<Position x=\"1\" y=\"0\"/>\r\n"
        "\t\t</FeedbackBlock>\r\n"
        "\t</FeedbackBlocks>\r\n"
        "</Gleisplan>\r\n";
    QCOMPARE(Contents(u"plan.xml"_s), expected);
}

void TestQTool::copyPlanAppliesStartupPositions_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("version 2") << SamplePlan() << SamplePlanRead();
    QTest::newRow("already in its start-up position") << SamplePlanRead() << SamplePlanRead();
    QTest::newRow("version 1 gains the new fields")
        << Str("ZK1-GPL") + Words({1, 1, 3, 0, 0, 5, 0, 2, 0, 0, 0})
        << Str("ZK2-GPL") + Words({1, 1, 3, 0, 0, 5, 0, 2, 0, 0xFFFF, 2, 0, 0});
}

void TestQTool::copyPlanAppliesStartupPositions()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    Put(u"in.gpl"_s, input);
    QFile::remove(m_dir.filePath(u"out.gpl"_s));
    const Result r = Run({u"copy"_s, u"in.gpl"_s, u"out.gpl"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(Contents(u"out.gpl"_s), output);
}

void TestQTool::copyLoco_data()
{
    QTest::addColumn<int>("functions");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("F0 to F8") << 9 << QByteArray("\x08ZK3-LOCO");
    QTest::newRow("F0 to F28") << CLocoData::kMaxFunctions << QByteArray("\x08ZK4-LOCO");
}

void TestQTool::copyLoco()
{
    QFETCH(int, functions);
    QFETCH(QByteArray, signature);
    CLocoData data;
    data.m_strName = u"Köf II"_s;
    data.m_nAddress = 42;
    data.m_nFunctions = functions;
    data.m_strFunctionName[size_t(functions - 1)] = u"Pfeife"_s;
    data.m_bMomentary[size_t(functions - 1)] = 1;
    CLocoFile file;
    QCOMPARE(file.Write(m_dir.filePath(u"in.lok"_s), data), CLocoFile::Status::Ok);
    QVERIFY(Contents(u"in.lok"_s).startsWith(signature));
    const Result r = Run({u"copy"_s, u"in.lok"_s, u"out.lok"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(Contents(u"out.lok"_s), Contents(u"in.lok"_s));
}

void TestQTool::dumpPlan()
{
    Put(u"plan.gpl"_s, SamplePlan());
    const Result r = Run({u"dump"_s, u"plan.gpl"_s});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(r.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json[u"Columns"_s].toInt(), 2);
    QCOMPARE(json[u"Rows"_s].toInt(), 1);
    const QJsonArray tiles = json[u"Tiles"_s].toArray();
    QCOMPARE(tiles.size(), 2);
    const QJsonObject turnout = tiles[0].toObject();
    QCOMPARE(turnout[u"Kind"_s].toInt(), 3);
    QCOMPARE(turnout[u"Column"_s].toInt(), 0);
    QCOMPARE(turnout[u"Row"_s].toInt(), 0);
    QCOMPARE(turnout[u"Number"_s].toInt(), 5);
    QCOMPARE(turnout[u"Switch"_s].toInt(), 1);
    QCOMPARE(turnout[u"NumberFB"_s].toInt(), -1);
    QCOMPARE(turnout[u"DecoderType"_s].toInt(), 1);
    QCOMPARE(tiles[1].toObject()[u"Direction"_s].toInt(), 1);
    const QJsonObject link = json[u"Links"_s].toArray()[0].toObject();
    QCOMPARE(link[u"First"_s].toArray(), (QJsonArray{0, 0}));
    QCOMPARE(link[u"Second"_s].toArray(), (QJsonArray{0, 0}));
    const QJsonObject block = json[u"FeedbackBlocks"_s].toArray()[0].toObject();
    QCOMPARE(block[u"Number"_s].toInt(), 12);
    QCOMPARE(block[u"Name"_s].toString(), u"Süd & Nord"_s);
    QCOMPARE(block[u"Tiles"_s].toArray(), (QJsonArray{QJsonArray{0, 0}, QJsonArray{1, 0}}));
}

void TestQTool::dumpPlanLaidOutAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("plan");
    QTest::newRow("links and blocks") << SamplePlan();
    // Every kind, a three-way turnout and a signal with their own fields.
    QTest::newRow("every kind, no links, no blocks")
        << Str("ZK2-GPL") + Words({4, 2}) + Words({1, 1, 2, 3, 5, 2, 7, 1}) +
               Words({3, 0, 0, 5, 0, 1, 0, 0xFFFF, 1}) + Words({4, 2, 1, 6, 7, 0, 1, 3, 0, 12, 1, 2}) +
               Words({6, 3, 1, 300, 0, 2, 1, 17, 2}) + Words({0, 0}) + Words({0, 0});
    QTest::newRow("block name with quotes, backslash, controls, umlaut, euro")
        << Str("ZK2-GPL") + Words({1, 1, 0, 0, 0, 1, 65535}) + Str("a\"b\\c\td\x01\x1f\xfc\x80\x7f/") +
               Words({1, 0, 0});
}

// Byte for byte the text Qt's own indented JSON gives for the same content.
void TestQTool::dumpPlanLaidOutAsQtDoes()
{
    QFETCH(QByteArray, plan);
    Put(u"plan.gpl"_s, plan);
    const Result r = Run({u"dump"_s, u"plan.gpl"_s});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(r.out, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(!parsed.object().isEmpty());
    QCOMPARE(r.out, parsed.toJson(QJsonDocument::Indented));
}

void TestQTool::dumpLoco()
{
    CLocoData data;
    data.m_strName = u"V 100"_s;
    data.m_nAddress = 7;
    data.m_strProtocol = u"M2"_s;
    data.m_nFunctions = CLocoData::kMaxFunctions;
    data.m_strFunctionName[20] = u"Bremse"_s;
    data.m_bMomentary[20] = 1;
    CLocoFile file;
    QCOMPARE(file.Write(m_dir.filePath(u"v100.lok"_s), data), CLocoFile::Status::Ok);
    const Result r = Run({u"dump"_s, u"v100.lok"_s});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject json = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(json[u"m_strName"_s].toString(), u"V 100"_s);
    QCOMPARE(json[u"m_nAddress"_s].toInt(), 7);
    QCOMPARE(json[u"m_strProtocol"_s].toString(), u"M2"_s);
    QCOMPARE(json[u"m_nFunctions"_s].toInt(), CLocoData::kMaxFunctions);
    QCOMPARE(json[u"m_strFunctionName"_s].toArray().size(), CLocoData::kMaxFunctions);
    QCOMPARE(json[u"m_strFunctionName"_s].toArray()[20].toString(), u"Bremse"_s);
    QCOMPARE(json[u"m_bMomentary"_s].toArray()[20].toInt(), 1);
    QCOMPARE(json[u"m_nFunctionReserved"_s].toArray().size(), CLocoData::kFunctionCount);
}

void TestQTool::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("output");
    QTest::newRow("no arguments") << QStringList{} << QByteArray() << QString();
    QTest::newRow("unknown command") << QStringList{u"print"_s, u"bad.gpl"_s} << QByteArray() << QString();
    QTest::newRow("export missing output")
        << QStringList{u"export"_s, u"bad.gpl"_s} << SamplePlan() << QString();
    QTest::newRow("missing input") << QStringList{u"export"_s, u"none.gpl"_s, u"out.xml"_s} << QByteArray()
                                   << u"out.xml"_s;
    QTest::newRow("truncated plan, export")
        << QStringList{u"export"_s, u"bad.gpl"_s, u"out.xml"_s} << SamplePlan().chopped(3) << u"out.xml"_s;
    QTest::newRow("truncated plan, copy")
        << QStringList{u"copy"_s, u"bad.gpl"_s, u"out.gpl"_s} << SamplePlan().chopped(1) << u"out.gpl"_s;
    QTest::newRow("huge counts") << QStringList{u"copy"_s, u"bad.gpl"_s, u"out.gpl"_s}
                                 << Str("ZK2-GPL") + Words({0xFFFF, 0xFFFF, 0, 0}) << u"out.gpl"_s;
    QTest::newRow("huge counts, dump") << QStringList{u"dump"_s, u"bad.gpl"_s}
                                       << Str("ZK2-GPL") + Words({0xFFFF, 0xFFFF, 0, 0}) << QString();
    QTest::newRow("truncated plan, dump")
        << QStringList{u"dump"_s, u"bad.gpl"_s} << SamplePlan().left(12) << QString();
    QTest::newRow("copy between types")
        << QStringList{u"copy"_s, u"bad.gpl"_s, u"out.lok"_s} << SamplePlan() << u"out.lok"_s;
    QTest::newRow("unknown input type") << QStringList{u"dump"_s, u"bad.txt"_s} << SamplePlan() << QString();
    QTest::newRow("truncated locomotive")
        << QStringList{u"copy"_s, u"bad.lok"_s, u"out.lok"_s} << Str("ZK3-LOCO") + Str("Lok") << u"out.lok"_s;
    QTest::newRow("output directory missing") << QStringList{u"export"_s, u"bad.gpl"_s, u"missing/out.xml"_s}
                                              << SamplePlan() << u"missing/out.xml"_s;
}

void TestQTool::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, output);
    // A directory of its own, so that any leftover shows.
    QTemporaryDir work(m_dir.filePath(u"row-XXXXXX"_s));
    m_work = work.path();
    const auto restore = qScopeGuard([this] { m_work = m_dir.path(); });
    for (const QString &name : {u"bad.gpl"_s, u"bad.lok"_s, u"bad.txt"_s})
        Put(name, input);
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.startsWith("quendrix-tool: "));
    QVERIFY(r.out.isEmpty());
    if (!output.isEmpty())
        QVERIFY(!QFile::exists(QDir(m_work).filePath(output)));
    QCOMPARE(QDir(m_work).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Dirs),
             (QStringList{u"bad.gpl"_s, u"bad.lok"_s, u"bad.txt"_s}));
}

void TestQTool::foreignFilesRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reason");
    QFile tool(m_tool);
    QVERIFY(tool.open(QIODevice::ReadOnly));
    const QByteArray program = tool.readAll();
    const QString notAPlan = ResString(IdsNotAPlanFile);
    const QString notALoco = ResString(IdsNotALocoFile);
    QTest::newRow("a program as a plan, dump") << QStringList{u"dump"_s, u"in.gpl"_s} << program << notAPlan;
    QTest::newRow("a program as a plan, export")
        << QStringList{u"export"_s, u"in.gpl"_s, u"out.xml"_s} << program << notAPlan;
    QTest::newRow("a program as a locomotive, copy")
        << QStringList{u"copy"_s, u"in.lok"_s, u"out.lok"_s} << program << notALoco;
    QTest::newRow("a locomotive as a plan")
        << QStringList{u"dump"_s, u"in.gpl"_s} << Str("ZK3-LOCO") + QByteArray(60, '\0') << notAPlan;
    QTest::newRow("a plan as a locomotive")
        << QStringList{u"dump"_s, u"in.lok"_s} << SamplePlan() << notALoco;
    QTest::newRow("a later plan version")
        << QStringList{u"dump"_s, u"in.gpl"_s} << SamplePlan("ZK3-GPL") << notAPlan;
    QTest::newRow("a block name of 1000 characters")
        << QStringList{u"dump"_s, u"in.gpl"_s}
        << Str("ZK2-GPL") + Words({1, 1, 0, 0, 0, 1, 7}) + "\xFF" + Words({1000}) + QByteArray(1000, 'n') +
               Words({0})
        << ResString(IdsFileTextTooLong).arg(1000).arg(255);
}

// A file that is no plan or locomotive of a known version is refused with
// the file's name and the reason, and nothing is written.
void TestQTool::foreignFilesRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, reason);
    const QString output = args.value(2);
    if (!output.isEmpty())
        QFile::remove(QDir(m_work).filePath(output));
    Put(args[1], input);
    const Result r = Run(args);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err), u"quendrix-tool: %1: %2\n"_s.arg(args[1], reason));
    QVERIFY(r.out.isEmpty());
    if (!output.isEmpty())
        QVERIFY(!QFile::exists(QDir(m_work).filePath(output)));
}

void TestQTool::specialInputRefused_data()
{
    AddSpecialFileRows();
}

// Refused at once with the reason, never waiting for the writer of a FIFO
// nor reading a device's endless bytes as a file.
void TestQTool::specialInputRefused()
{
    QFETCH(int, kind);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Run({u"dump"_s, u"none.gpl"_s}).exitCode, 2);
    const qint64 startup = timer.elapsed();
    for (const QString &name : {u"special.gpl"_s, u"special.lok"_s}) {
        SpecialFile special(SpecialFile::Kind(kind), QDir(m_work).filePath(name));
        QVERIFY(special.Made());
        timer.restart();
        const Result r = Run({u"dump"_s, name});
        QVERIFY2(timer.elapsed() < startup + 1000,
                 qPrintable(
                     u"%1 took %2 ms, a plain failure %3 ms"_s.arg(name).arg(timer.elapsed()).arg(startup)));
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(QString::fromUtf8(r.err).contains(ResString(IdsNotRegularFile)), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }
}

// A file size limit makes the write fail with the system's reason; the
// process is not ended by a signal and the old file stays.
void TestQTool::copyBeyondTheFileSizeLimit()
{
    QByteArray big = Str("ZK2-GPL") + Words({100, 20});
    for (int cell = 0; cell < 100 * 20; ++cell)
        big += Words({1, 1});
    big += Words({0, 0});
    Put(u"big.gpl"_s, big);
    Put(u"out.gpl"_s, SamplePlanRead());
    const QStringList before = QDir(m_work).entryList(QDir::Files);
    const Result r = Run({u"copy"_s, u"big.gpl"_s, u"out.gpl"_s}, [] {
        const rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(QString::fromUtf8(r.err), u"quendrix-tool: out.gpl: %1\n"_s.arg(qt_error_string(EFBIG)));
    QCOMPARE(Contents(u"out.gpl"_s), SamplePlanRead());
    QCOMPARE(QDir(m_work).entryList(QDir::Files), before);
}

QTEST_GUILESS_MAIN(TestQTool)
#include "test_qtool.moc"
