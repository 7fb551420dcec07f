/*
 * Checks that track plans survive the trip between CTrackPlan and their binary file, and that the
 * XML export matches the model. Most tests build a file image with the Bytes builder, pass it to
 * CTrackPlanFile through the in-memory Read and Write helpers, then compare the model or the
 * rewritten bytes with what was put in. Input that must be refused is read into a plan that
 * already has content, or has none, to show that a failed read changes nothing. The save and load
 * tests use real files in a temporary directory, with injected faults and special files, and check
 * that the previous file outlives a failed save.
 */
#include "TrackPlanTestSupport.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/Windows1252.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SpecialFiles.h"
#include "trackplan/CTrackPlan.h"
#include "trackplan/CTrackPlanFile.h"
#include "trackplan/CTrackPlanXml.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// Signature of the current version, the one the writer puts out. Str stores it behind a length
// byte, so it takes 8 bytes in a file.
const QByteArray kSignature = "ZK2-GPL";

// Accessory records, words in file order.
Bytes &Turnout(Bytes &b, std::initializer_list<int> words)
{
    // The words after the kind are direction, Switch, Number, XChange, Default, Manual, NumberFB
    // and DecoderType. The builder is returned by reference so that calls can be chained; a
    // temporary Bytes passed in lives until the end of the full expression, so its data must be
    // taken within the same statement.
    return b.W(KindTurnout).Words(words);
}

// Returns whatever reached the buffer even when the writer fails. The warning puts the reason in
// the test log, while the caller's comparison of the bytes is what makes the test fail.
QByteArray Write(const CTrackPlan &plan)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!CTrackPlanFile::Write(plan, buffer, &error))
        qWarning("write failed: %s", qPrintable(error));
    return buffer.data();
}

bool Read(const QByteArray &bytes, CTrackPlan &plan, QString *error = nullptr)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened, because QBuffer ignores setData on an
    // open device.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return CTrackPlanFile::Read(buffer, plan, error);
}

// A 3 x 2 plan with every kind, a link and two blocks.
QByteArray SamplePlan()
{
    // Cells are stored row by row, so the six records here are (0,0), (1,0), (2,0), (0,1), (1,1)
    // and (2,1). Several tests rely on these exact positions and values; a change here has to be
    // carried over to readsTheModel and to the block count in xmlExportReadsBack.
    Bytes b;
    b.Str(kSignature).Words({3, 2});
    b.Words({KindStraight, 1, KindCurve, 3});
    Turnout(b, {5, 1, 12, 1, 2, 0, 0xFFFF, 1});
    // After the kind come direction 2, switch 2, Number1 5, Number2 6, XChange1 1, XChange2 0,
    // Default 3, Manual 0, NumberFB 44, DecoderType1 0 and DecoderType2 2. This record has eleven
    // words after the kind where a turnout has eight.
    b.Words({Kind3WayTurnout, 2, 2, 5, 6, 1, 0, 3, 0, 44, 0, 2});
    b.Words({KindEnd, 3, KindSignal, 2, 1, 300, 0, 2, 1, 17, 9});
    Bytes rest;
    // The leading 1 is the number of links; each link then takes four words, column and row of its
    // first tile followed by those of its second.
    rest.Words({1, 2, 0, 1, 1}); // link (2,0)-(1,1)
    rest.W(2);                   // blocks
    // A block is its number, its name, the number of tiles and then a column and row for each
    // tile. The name literal is split because a hex escape takes in every hex digit that follows:
    // unsplit, the d of Süd would become part of the escape.
    rest.W(7)
        .Str("Bahnhof S\xfc"
             "d")
        .Words({2, 0, 0, 2, 0});          // block 7: (0,0), (2,0)
    rest.W(300).Str("").Words({1, 1, 1}); // block 300: (1,1)
    return b.data + rest.data;
}

// A plan whose file is larger than one slice a save hands to the disk.
void MakeBigPlan(CTrackPlan &plan)
{
    // 200 x 100 cells of two words each are 80000 bytes; signature, size and the two closing
    // counts add 16, which makes 80016. The straights do not change that, since a straight takes
    // two words just as an empty cell does.
    plan.NewPlan(200, 100);
    for (int c = 0; c < 200; ++c)
        plan.Place(c, 50, CreateTrackElement(KindStraight));
}

} // namespace

// QTest runs the private slots as test functions, in the order declared. A slot whose name ends in
// _data is not a test itself: it fills the table of the slot without that ending, which then runs
// once for each row and gets its values through QFETCH.
class TestTrackPlanFile : public QObject
{
    Q_OBJECT

private slots:
    void emptyOneByOne();
    void roundTripByteForByte_data();
    void roundTripByteForByte();
    void readsTheModel();
    void version1Records_data();
    void version1Records();
    void startupPositionsSentOnceRead();
    void signatures_data();
    void signatures();
    void blockNamesBounded_data();
    void blockNamesBounded();
    void overlongBlockNameNotWritten();
    void badInputs_data();
    void badInputs();
    void everyTruncationFails();
    void hugeCountsRefusedQuickly_data();
    void hugeCountsRefusedQuickly();
    void positionsOutsideTheGridSkipped();
    void kindsOutsideBecomeEmpty();
    void xmlExport_data();
    void xmlExport();
    void xmlExportReadsBack_data();
    void xmlExportReadsBack();
    void saveChoosesFormatByExtension_data();
    void saveChoosesFormatByExtension();
    void failedSaveKeepsTheOldFile();
    void saveFailsAtEveryStep_data();
    void saveFailsAtEveryStep();
    void writeToAFullDevice();
    void loadReportsMissingFile();
    void loadRefusesSpecialFiles_data();
    void loadRefusesSpecialFiles();
};

void TestTrackPlanFile::emptyOneByOne()
{
    CTrackPlan plan;
    plan.NewPlan(1, 1);
    // The words are columns, rows, the kind and direction of the one empty cell, the number of
    // links and the number of blocks. With the 8 bytes of the signature, six words of two bytes
    // give the 20 bytes checked below.
    const QByteArray expected = Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 0}).data;
    QCOMPARE(expected.size(), 20);
    QCOMPARE(Write(plan), expected);
}

void TestTrackPlanFile::roundTripByteForByte_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty 1 x 1") << Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 0}).data;
    QTest::newRow("sample with every kind") << SamplePlan();
    QTest::newRow("crossing direction 3")
        << Bytes().Str(kSignature).Words({2, 1, KindCrossing, 3, KindCrossing, 1, 0, 0}).data;
    // A word of 65535 has to come back unchanged both in NumberFB, where the model holds it as -1,
    // and in Number and DecoderType.
    QTest::newRow("turnout with NumberFB 0xFFFF and high words")
        << Turnout(Bytes().Str(kSignature).Words({1, 1}), {7, 0, 65535, 1, 2, 1, 0xFFFF, 65535})
               .Words({0, 0})
               .data;
    // A length byte of 0xFF announces that the length follows as a word, so 255 is the shortest
    // name that cannot use the one-byte form. It is also within the limit for block names, so the
    // file must be accepted.
    QTest::newRow("block named with the 16-bit length form") << Bytes()
                                                                    .Str(kSignature)
                                                                    .Words({1, 1, 0, 0, 0, 1, 9})
                                                                    .U8(0xFF)
                                                                    .W(255)
                                                                    .Raw(QByteArray(255, 'x'))
                                                                    .Words({0})
                                                                    .data;
    // With no cells the two zero counts follow the size directly.
    QTest::newRow("0 x 0 plan") << Bytes().Str(kSignature).Words({0, 0, 0, 0}).data;
    // The closing words are one link from (0,0) to (0,0), then no blocks. Both ends being the same
    // tile is no reason to drop the link.
    QTest::newRow("link of a tile with itself")
        << Turnout(Bytes().Str(kSignature).Words({1, 1}), {0, 0, 1, 0, 2, 1, 0xFFFF, 0})
               .Words({1, 0, 0, 0, 0, 0})
               .data;
}

void TestTrackPlanFile::roundTripByteForByte()
{
    QFETCH(QByteArray, bytes);
    CTrackPlan plan;
    QString error;
    QVERIFY2(Read(bytes, plan, &error), qPrintable(error));
    QCOMPARE(Write(plan), bytes);
    // A second trip through a fresh plan shows that the bytes written can be read again and lead
    // to the same file.
    CTrackPlan again;
    QVERIFY(Read(Write(plan), again));
    QCOMPARE(Write(again), bytes);
}

void TestTrackPlanFile::readsTheModel()
{
    CTrackPlan plan;
    // Set to another mode first, so that the check for ModeOperation below proves that reading
    // resets the mode and does not merely find a default.
    plan.SetEditMode(ModeDigitalEditor);
    QVERIFY(Read(SamplePlan(), plan));
    QCOMPARE(plan.Columns(), 3);
    QCOMPARE(plan.Rows(), 2);
    QCOMPARE(plan.EditMode(), uint16_t(ModeOperation));
    QVERIFY(!plan.Selection().IsMultiple());
    const auto *turnout = dynamic_cast<const CTrackTurnout *>(plan.ElementAt(2, 0));
    QVERIFY(turnout);
    QCOMPARE(turnout->GetDirection(), 5);
    QCOMPARE(turnout->Switch, 1);
    QCOMPARE(turnout->Number, 12);
    QCOMPARE(turnout->XChange, 1);
    QCOMPARE(turnout->Default, 2);
    QCOMPARE(turnout->Manual, 0);
    // The file holds 0xFFFF here, which the model takes as the signed value -1.
    QCOMPARE(turnout->NumberFB, -1);
    QCOMPARE(turnout->DecoderType, 1);
    const auto *threeWay = dynamic_cast<const CTrack3WayTurnout *>(plan.ElementAt(0, 1));
    QVERIFY(threeWay);
    QCOMPARE(threeWay->Number1, 5);
    QCOMPARE(threeWay->Number2, 6);
    QCOMPARE(threeWay->Default, 3);
    QCOMPARE(threeWay->NumberFB, 44);
    QCOMPARE(threeWay->DecoderType2, 2);
    const auto *signal = dynamic_cast<const CTrackSignal *>(plan.ElementAt(2, 1));
    QVERIFY(signal);
    QCOMPARE(signal->Number, 300);
    QCOMPARE(signal->NumberFB, 17);
    QCOMPARE(signal->DecoderType, 9);
    QCOMPARE(plan.ElementAt(1, 1)->GetKind(), int(KindEnd));
    QCOMPARE(plan.GetLinkCount(), 1);
    // Links and blocks refer to the plan's own elements, so the comparisons from here on are of
    // pointers: an equal element somewhere else would not do.
    QCOMPARE(plan.GetLink(0).First, plan.ElementAt(2, 0));
    QCOMPARE(plan.GetLink(0).Second, plan.ElementAt(1, 1));
    const CFeedbackBlock *block = plan.FeedbackBlocks().Lookup(7);
    QVERIFY(block);
    QCOMPARE(block->Name(), u"Bahnhof Süd"_s);
    QCOMPARE(block->Tiles(), (QList<CTrackElement *>{plan.ElementAt(0, 0), plan.ElementAt(2, 0)}));
    QCOMPARE(plan.FeedbackBlocks().Lookup(300)->Tiles(), QList<CTrackElement *>{plan.ElementAt(1, 1)});
}

void TestTrackPlanFile::version1Records_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<bool>("version1");
    QTest::newRow("ZK1-GPL") << QByteArray("ZK1-GPL") << true;
    QTest::newRow("ZK2-GPL") << QByteArray("ZK2-GPL") << false;
}

// The signature decides how long the accessory records are. Version 1 ends them after Manual, so
// the reader has to fill in NumberFB as -1 and each decoder type as 2. If it took the longer form
// for an old file, it would swallow the words of the next cell.
void TestTrackPlanFile::version1Records()
{
    QFETCH(QByteArray, signature);
    QFETCH(bool, version1);
    // Turnout, three-way turnout and signal without their last fields.
    Bytes old;
    old.Str(signature).Words({3, 1});
    // Six words after the kind, where version 2 has eight; the three-way turnout below has eight
    // instead of eleven, since it lacks two decoder types.
    Turnout(old, {1, 1, 12, 0, 2, 0});
    old.Words({Kind3WayTurnout, 0, 0, 3, 4, 0, 1, 3, 0});
    old.Words({KindSignal, 2, 0, 9, 0, 2, 1});
    old.Words({0, 0});
    // The same three accessories with their last fields present. NumberFB is 77 and the decoder
    // types are 0 or 1, all different from the values filled in for version 1, so the checks can
    // tell stored values from filled-in ones.
    Bytes current;
    current.Str(signature).Words({3, 1});
    Turnout(current, {1, 1, 12, 0, 2, 0, 77, 0});
    current.Words({Kind3WayTurnout, 0, 0, 3, 4, 0, 1, 3, 0, 77, 0, 1});
    current.Words({KindSignal, 2, 0, 9, 0, 2, 1, 77, 0});
    current.Words({0, 0});

    CTrackPlan plan;
    QString error;
    QVERIFY2(Read(version1 ? old.data : current.data, plan, &error), qPrintable(error));
    const auto *turnout = dynamic_cast<const CTrackTurnout *>(plan.ElementAt(0, 0));
    const auto *threeWay = dynamic_cast<const CTrack3WayTurnout *>(plan.ElementAt(1, 0));
    const auto *signal = dynamic_cast<const CTrackSignal *>(plan.ElementAt(2, 0));
    QVERIFY(turnout && threeWay && signal);
    QCOMPARE(turnout->Number, 12);
    QCOMPARE(threeWay->Number2, 4);
    QCOMPARE(signal->Number, 9);
    QCOMPARE(turnout->NumberFB, version1 ? -1 : 77);
    QCOMPARE(turnout->DecoderType, version1 ? 2 : 0);
    QCOMPARE(threeWay->NumberFB, version1 ? -1 : 77);
    QCOMPARE(threeWay->DecoderType1, version1 ? 2 : 0);
    QCOMPARE(threeWay->DecoderType2, version1 ? 2 : 1);
    QCOMPARE(signal->NumberFB, version1 ? -1 : 77);
    QCOMPARE(signal->DecoderType, version1 ? 2 : 0);

    // Written again, always as version 2 with complete records.
    const QByteArray written = Write(plan);
    // The length byte is part of the comparison, so the file has to begin with exactly the version
    // 2 signature, whichever version was read.
    QVERIFY(written.startsWith(Bytes().Str(kSignature).data));
    CTrackPlan again;
    QVERIFY(Read(written, again));
    QCOMPARE(Write(again), written);
}

namespace {
// Remembers what the plan looked like when each line was sent.
class SnoopingSink : public ISrcpSink
{
public:
    explicit SnoopingSink(const CTrackPlan &plan)
        : m_plan(plan)
    {}
    QStringList lines;
    QList<int> columns;
    void SendLine(const QString &line) override
    {
        lines.append(line);
        columns.append(m_plan.Columns());
    }

private:
    const CTrackPlan &m_plan;
};
} // namespace

void TestTrackPlanFile::startupPositionsSentOnceRead()
{
    Bytes b;
    b.Str(kSignature).Words({4, 1});
    // Default 1 turns the stored switch 0 into 1 and sends it. Default 3 two lines down keeps the
    // stored 1 and sends that; with XChange set, the line then carries 0 where this one carries 1.
    // The decoder types 0 and 2 show up as M and P.
    Turnout(b, {0, 0, 5, 0, 1, 0, 0xFFFF, 0}); // default 1: switch to 1
    Turnout(b, {0, 1, 6, 0, 2, 0, 0xFFFF, 1}); // default 2: nothing
    Turnout(b, {0, 1, 7, 1, 3, 0, 0xFFFF, 2}); // default 3: re-send 1, exchanged
    Turnout(b, {0, 0, 8, 0, 0, 1, 0xFFFF, 0}); // manual: nothing
    b.Words({0, 0});
    CTrackPlan plan;
    // Nine columns against the file's four make the old plan and the new one distinguishable in
    // the sink's record.
    plan.NewPlan(9, 9);
    SnoopingSink sink(plan);
    plan.SetSink(&sink);

    // A file cut short anywhere moves nothing.
    for (qsizetype n = 0; n < b.data.size(); ++n) {
        QVERIFY(!Read(b.data.left(n), plan));
        QVERIFY2(sink.lines.isEmpty(), qPrintable(u"%1 bytes: %2"_s.arg(n).arg(sink.lines.join(u", "))));
    }
    QCOMPARE(plan.Columns(), 9);

    QVERIFY(Read(b.data, plan));
    QCOMPARE(sink.lines, (QStringList{u"SET GA M 5 1 1 50"_s, u"SET GA P 7 0 1 50"_s}));
    QCOMPARE(sink.columns, (QList<int>{4, 4})); // sent once the plan read has replaced the old one
    QCOMPARE(plan.Columns(), 4);
    QCOMPARE(dynamic_cast<CTrackTurnout *>(plan.ElementAt(0, 0))->Switch, 1);
    // The manual turnout in column 3 keeps the position stored in the file.
    QCOMPARE(dynamic_cast<CTrackTurnout *>(plan.ElementAt(3, 0))->Switch, 0);

    // Without a sink the positions are still taken.
    CTrackPlan quiet;
    QVERIFY(Read(b.data, quiet));
    QCOMPARE(dynamic_cast<CTrackTurnout *>(quiet.ElementAt(0, 0))->Switch, 1);
}

void TestTrackPlanFile::signatures_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<bool>("known");
    QTest::newRow("ZK1-GPL") << QByteArray("ZK1-GPL") << true;
    QTest::newRow("ZK2-GPL") << QByteArray("ZK2-GPL") << true;
    QTest::newRow("a later version") << QByteArray("ZK3-GPL") << false;
    QTest::newRow("two digits") << QByteArray("ZK12-GPL") << false;
    QTest::newRow("version 0") << QByteArray("ZK0-GPL") << false;
    QTest::newRow("no digit") << QByteArray("ZKx-GPL") << false;
    QTest::newRow("other letters") << QByteArray("AB2-GPL") << false;
    QTest::newRow("small letters") << QByteArray("zk2-gpl") << false;
    QTest::newRow("more after it") << QByteArray("ZK2-GPLX") << false;
    QTest::newRow("a locomotive") << QByteArray("ZK3-LOCO") << false;
    QTest::newRow("short") << QByteArray("ZK") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// Only the signatures of the known versions open; anything else is refused
// as no plan, also when what follows would read as one.
void TestTrackPlanFile::signatures()
{
    QFETCH(QByteArray, signature);
    QFETCH(bool, known);
    // What follows the signature is a complete 1 x 1 plan with one straight, so a refusal can only
    // come from the signature.
    const QByteArray bytes = Bytes().Str(signature).Words({1, 1, KindStraight, 1, 0, 0}).data;
    CTrackPlan plan;
    plan.NewPlan(2, 2);
    QString error;
    QCOMPARE(Read(bytes, plan, &error), known);
    // One column means that the file's plan was taken, two that the open plan was kept.
    QCOMPARE(plan.Columns(), known ? 1 : 2);
    QCOMPARE(error, known ? QString() : ResString(IdsNotAPlanFile));
}

void TestTrackPlanFile::blockNamesBounded_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("read");
    // The rows sit on both sides of the limit: 255 characters are the most that is read, 256 the
    // least that is refused. The two large ones show that the time to refuse does not grow with
    // the name.
    QTest::newRow("255 characters") << QByteArray(255, 'n') << true;
    QTest::newRow("256 characters") << QByteArray(256, 'n') << false;
    QTest::newRow("1 MB") << QByteArray(1 << 20, 'n') << false;
    QTest::newRow("16 MB") << QByteArray(16 << 20, 'n') << false;
}

// A name is read only up to what a block's name can sensibly be; a longer
// one refuses the file at once, saying why, without reading it.
void TestTrackPlanFile::blockNamesBounded()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, read);
    Bytes b;
    b.Str(kSignature).Words({1, 1, KindStraight, 0, 0, 1, 7});
    // Builds the length by hand, in the form its size calls for: 256 goes into a word after the
    // 0xFF, while 1 MB, or 1048576, needs the word 0xFFFF and then a 32-bit length.
    if (name.size() < 0xFFFE)
        b.U8(0xFF).W(int(name.size()));
    else
        b.U8(0xFF).W(0xFFFF).D(uint32_t(name.size()));
    b.Raw(name).Words({1, 0, 0});
    // Started only after the file image is built, so that filling 16 MB of test data does not
    // count against the limit.
    QElapsedTimer timer;
    timer.start();
    CTrackPlan plan;
    QString error;
    QCOMPARE(Read(b.data, plan, &error), read);
    QVERIFY2(timer.elapsed() < 500, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
    if (read) {
        QCOMPARE(plan.FeedbackBlocks().Lookup(7)->Name(), QString::fromLatin1(name));
        return;
    }
    // The message names the length the file claims and the longest one allowed. The new plan still
    // has no columns, so nothing of the refused file has reached it.
    QCOMPARE(error, ResString(IdsFileTextTooLong).arg(name.size()).arg(CFeedbackBlock::kMaxNameLength));
    QCOMPARE(plan.Columns(), 0);
}

// What could not be read back is not written: the save is refused with the
// reason and the old file stays.
void TestTrackPlanFile::overlongBlockNameNotWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.gpl"_s);
    CTrackPlan plan;
    QVERIFY(Read(SamplePlan(), plan));
    QVERIFY(CTrackPlanFile::Save(plan, path));
    // One character over the limit. The model accepts such a name, so it is the save that has to
    // refuse it.
    plan.CreateFeedbackBlock(9, QString(CFeedbackBlock::kMaxNameLength + 1, u'x'));
    QString error;
    QVERIFY(!CTrackPlanFile::Save(plan, path, &error));
    // The message quotes only the first 40 characters of the name, followed by an ellipsis, and
    // then the limit.
    QCOMPARE(
        error,
        ResString(IdsTextTooLongToWrite).arg(QString(40, u'x') + u'…').arg(CFeedbackBlock::kMaxNameLength));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), SamplePlan());
}

void TestTrackPlanFile::badInputs_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty file") << QByteArray();
    // The first byte claims 48 characters where only 7 follow.
    QTest::newRow("signature longer than the file") << QByteArray("\x30ZK2-GPL", 8);
    QTest::newRow("signature with a 4 GB length") << Bytes().U8(0xFF).W(0xFFFF).D(0xFFFFFFFF).Raw("ZK2").data;
    QTest::newRow("no cells") << Bytes().Str(kSignature).Words({2, 2}).data;
    // The one cell is complete, but the file ends where the number of links should be.
    QTest::newRow("missing counts") << Bytes().Str(kSignature).Words({1, 1, 0, 0}).data;
    // Seven of the eight words after the kind are there; the decoder type is missing.
    QTest::newRow("accessory record cut")
        << Bytes().Str(kSignature).Words({1, 1, KindTurnout, 0, 0, 1, 0, 2, 0, 0}).data;
    // One link is announced, but only its first end follows.
    QTest::newRow("link cut") << Bytes().Str(kSignature).Words({1, 1, 0, 0, 1, 0, 0}).data;
    QTest::newRow("block name with a 32-bit length beyond the end")
        << Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 1, 5}).U8(0xFF).W(0xFFFF).D(100000).Raw("abc").data;
    // Three tiles are announced and one is there.
    QTest::newRow("block tiles cut")
        << Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 1, 5}).Str("").Words({3, 0, 0}).data;
}

void TestTrackPlanFile::badInputs()
{
    QFETCH(QByteArray, bytes);
    CTrackPlan plan;
    plan.NewPlan(2, 2);
    // The pointer is kept so that the last check can show that the very same element is still in
    // place, not one rebuilt with the same content.
    CTrackElement *kept = plan.Place(1, 1, CreateTrackElement(KindCurve));
    QString error;
    QVERIFY(!Read(bytes, plan, &error));
    QVERIFY(!error.isEmpty());
    // The plan that was open is untouched.
    QCOMPARE(plan.Columns(), 2);
    QCOMPARE(plan.ElementAt(1, 1), kept);
}

void TestTrackPlanFile::everyTruncationFails()
{
    const QByteArray whole = SamplePlan();
    // Every shorter prefix has to fail, whether it ends inside a record or exactly between two.
    // This works because each count precedes its entries, so a missing part is always noticed.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        CTrackPlan plan;
        QVERIFY2(!Read(whole.left(n), plan), qPrintable(u"prefix of %1 bytes was accepted"_s.arg(n)));
    }
}

void TestTrackPlanFile::hugeCountsRefusedQuickly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Taken at its word, this size would mean 4294836225 cells, though only four words follow. The
    // reader must not allocate or loop on the strength of a count the file cannot back up.
    QTest::newRow("65535 x 65535 cells") << Bytes().Str(kSignature).Words({0xFFFF, 0xFFFF, 0, 0, 0, 0}).data;
    QTest::newRow("65535 x 1 cells") << Bytes().Str(kSignature).Words({0xFFFF, 1, 0, 0, 0, 0}).data;
    QTest::newRow("65535 links") << Bytes().Str(kSignature).Words({1, 1, 0, 0, 0xFFFF, 0, 0, 0, 0}).data;
    QTest::newRow("65535 blocks")
        << Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 0xFFFF, 1}).Str("a").Words({0}).data;
    QTest::newRow("65535 block tiles")
        << Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 1, 1}).Str("a").Words({0xFFFF, 0, 0}).data;
    // No columns means no cell data that could run out, and only one of the two closing counts is
    // present. The 65535 rows must not cost noticeable time either.
    QTest::newRow("65535 empty rows without columns") << Bytes().Str(kSignature).Words({0, 0xFFFF, 0}).data;
}

void TestTrackPlanFile::hugeCountsRefusedQuickly()
{
    QFETCH(QByteArray, bytes);
    QElapsedTimer timer;
    timer.start();
    CTrackPlan plan;
    QString error;
    QVERIFY(!Read(bytes, plan, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(timer.elapsed() < 500, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
}

void TestTrackPlanFile::positionsOutsideTheGridSkipped()
{
    Bytes b;
    b.Str(kSignature).Words({2, 1});
    Turnout(b, {0, 0, 1, 0, 2, 1, 0xFFFF, 0});
    Turnout(b, {0, 0, 2, 0, 2, 1, 0xFFFF, 0});
    // The plan is 2 x 1, so the second link fails on its second end (5,0) and the third on its
    // first end (9,9). One end outside is enough to drop a link, but the file as a whole is still
    // accepted.
    b.Words({3, 0, 0, 1, 0, /**/ 0, 0, 5, 0, /**/ 9, 9, 1, 0}); // one good link, two outside
    b.Words({3});
    // Four positions are announced and two tiles remain: the repeated (1,0) counts once and (7,7)
    // is dropped. The order of first mention is kept, so (1,0) stays ahead of (0,0).
    b.W(4).Str("doppelt").Words({4, 1, 0, 1, 0, 7, 7, 0, 0}); // (1,0) twice, (7,7) outside
    b.W(5).Str("erst").Words({1, 0, 0});
    b.W(5).Str("dann").Words({1, 1, 0}); // the same number again: this one stays
    CTrackPlan plan;
    QString error;
    QVERIFY2(Read(b.data, plan, &error), qPrintable(error));
    QCOMPARE(plan.GetLinkCount(), 1);
    QCOMPARE(plan.GetLink(0).Second, plan.ElementAt(1, 0));
    QCOMPARE(plan.FeedbackBlocks().Lookup(4)->Tiles(),
             (QList<CTrackElement *>{plan.ElementAt(1, 0), plan.ElementAt(0, 0)}));
    // Three blocks were in the file, but the second block 5 replaces the first, which leaves
    // numbers 4 and 5.
    QCOMPARE(plan.FeedbackBlocks().Count(), 2);
    QCOMPARE(plan.FeedbackBlocks().Lookup(5)->Name(), u"dann"_s);
}

void TestTrackPlanFile::kindsOutsideBecomeEmpty()
{
    // The first two cells have the kinds 8 and 0xFFFF. Their two words are still consumed, or the
    // straight after them would be read from the wrong place.
    const QByteArray bytes =
        Bytes().Str(kSignature).Words({3, 1, 8, 0, 0xFFFF, 1, KindStraight, 5, 0, 0}).data;
    CTrackPlan plan;
    QVERIFY(Read(bytes, plan));
    QCOMPARE(plan.ElementAt(0, 0)->GetKind(), 0);
    QCOMPARE(plan.ElementAt(1, 0)->GetKind(), 0);
    QCOMPARE(plan.ElementAt(2, 0)->GetKind(), int(KindStraight));
    QCOMPARE(plan.ElementAt(2, 0)->GetDirection(), 1); // 5 reduced into 0..1
    // Writing gives the corrected values, not the ones read: the second cell also loses its
    // direction 1, and the straight is stored with direction 1 instead of 5.
    QCOMPARE(Write(plan), Bytes().Str(kSignature).Words({3, 1, 0, 0, 0, 0, KindStraight, 1, 0, 0}).data);
}

void TestTrackPlanFile::xmlExport_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("xml");
    // The declaration and the root element share one line, and the lines end in CR LF. The export
    // is compared byte for byte, so this layout is part of what is tested.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><Gleisplan Version=\"ZK2-GPL\">\r\n";
    // Empty cells leave no Track element, and without links or blocks their elements are missing
    // altogether.
    QTest::newRow("empty 2 x 3")
        << Bytes().Str(kSignature).Words({2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).data
        << head + "\t<Tracks x=\"2\" y=\"3\">\r\n\t</Tracks>\r\n</Gleisplan>\r\n";
    Bytes straight;
    straight.Str(kSignature).Words({5, 2});
    // Nine empty cells come first, because column 4 of row 1 in a plan five columns wide is cell 1
    // * 5 + 4 = 9, counted from 0.
    for (int i = 0; i < 9; ++i)
        straight.Words({0, 0});
    straight.Words({KindStraight, 1, 0, 0});
    QTest::newRow("straight at column 4, row 1")
        << straight.data
        << head + "\t<Tracks x=\"5\" y=\"2\">\r\n\t\t<Track Type=\"1\" X=\"4\" Y=\"1\">\r\n"
                  "\t\t\t<Direction>1</Direction>\r\n\t\t</Track>\r\n\t</Tracks>\r\n</Gleisplan>\r\n";
    // The block name holds the characters that need escaping in a quoted attribute. The ampersand,
    // the less-than sign and the quotes become entities, the greater-than sign stays, and ü is
    // written as the single byte the declared encoding gives it. NumberFB 0xFFFF appears as -1.
    QTest::newRow("new turnout, link and block")
        << Turnout(Bytes().Str(kSignature).Words({2, 1}), {0, 0, 1, 0, 2, 1, 0xFFFF, 0})
               .Words({Kind3WayTurnout, 1, 2, 5, 6, 1, 0, 4, 0, 12, 1, 2})
               .Words({1, 1, 0, 0, 0, 1, 300})
               .Str("A&B <\"S\xfc"
                    "d\">")
               .Words({2, 1, 0, 0, 0})
               .data
        << head +
               "\t<Tracks x=\"2\" y=\"1\">\r\n"
               "\t\t<Track Type=\"3\" X=\"0\" Y=\"0\">\r\n"
               "\t\t\t<Direction>0</Direction>\r\n\t\t\t<Switch>0</Switch>\r\n\t\t\t<Number>1</Number>\r\n"
               "\t\t\t<XChange>0</XChange>\r\n\t\t\t<Default>2</Default>\r\n\t\t\t<Manual>1</Manual>\r\n"
               "\t\t\t<NumberFB>-1</NumberFB>\r\n\t\t\t<DecoderType>0</DecoderType>\r\n"
               "\t\t</Track>\r\n"
               "\t\t<Track Type=\"4\" X=\"1\" Y=\"0\">\r\n"
               "\t\t\t<Direction>1</Direction>\r\n\t\t\t<Switch>2</Switch>\r\n\t\t\t<Number1>5</Number1>\r\n"
               "\t\t\t<Number2>6</Number2>\r\n\t\t\t<XChange1>1</XChange1>\r\n\t\t\t<XChange2>0</"
               "XChange2>\r\n"
               "\t\t\t<Default>4</Default>\r\n\t\t\t<Manual>0</Manual>\r\n\t\t\t<NumberFB>12</NumberFB>\r\n"
               "\t\t\t<DecoderType1>1</DecoderType1>\r\n\t\t\t<DecoderType2>2</DecoderType2>\r\n"
               "\t\t</Track>\r\n"
               "\t</Tracks>\r\n"
               "\t<Link>\r\n\t\t<Track1 x=\"1\" y=\"0\"/>\r\n\t\t<Track2 x=\"0\" y=\"0\"/>\r\n\t</Link>\r\n"
               "\t<FeedbackBlocks>\r\n"
               "\t\t<FeedbackBlock Number=\"300\" Name=\"A&amp;B &lt;&quot;S\xfc"
               "d&quot;>\">\r\n"
               "\t\t\t<Position x=\"1\" y=\"0\"/>\r\n\t\t\t<Position x=\"0\" y=\"0\"/>\r\n"
               "\t\t</FeedbackBlock>\r\n"
               "\t</FeedbackBlocks>\r\n"
               "</Gleisplan>\r\n";
}

void TestTrackPlanFile::xmlExport()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, xml);
    CTrackPlan plan;
    QString error;
    QVERIFY2(Read(file, plan, &error), qPrintable(error));
    QCOMPARE(TrackPlanToXml(plan), xml);
    QCOMPARE(Write(plan), file); // the export changes nothing
}

void TestTrackPlanFile::xmlExportReadsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("readBack");
    const auto same = [](const QString &name) { return std::pair{name, name}; };
    // Each row gives a name and what a parser must return for it. XML 1.0 allows no control
    // characters below a space except tab, line feed and carriage return, nor NUL, U+FFFE, U+FFFF
    // or lone surrogates, so each of these becomes one U+FFFD. Tabs and line ends are allowed, but
    // a parser turns them into spaces in an attribute unless they are written as character
    // references. The railway engine is a proper surrogate pair and must survive whole.
    const std::pair<const char *, std::pair<QString, QString>> rows[] = {
        {"Latin-1", same(u"Brücke über Süd & <Nord> \"A\" ÿ"_s)},
        {"Windows-1252 only", same(u"Brücke €5 „Nord“ ‚x‘ … – — ™ Œ š"_s)},
        {"unassigned Windows-1252 bytes", same(FromWindows1252("A\x81\x8d\x8f\x90\x9d"
                                                               "B"))},
        {"beyond Windows-1252", same(u"Ω λ 中 \U0001F682"_s)},
        {"tab and line ends", same(u"A\tB\nC\r\nD"_s)},
        {"forbidden controls",
         {u"A\x01\x08\x0b\x0c\x1f"
          u"B"_s,
          u"A\uFFFD\uFFFD\uFFFD\uFFFD\uFFFDB"_s}},
        {"NUL", {u"A"_s + QChar(0) + u'B', u"A\uFFFDB"_s}},
        {"non-characters", {u"A\uFFFE\uFFFFB"_s, u"A\uFFFD\uFFFDB"_s}},
        {"unpaired surrogates", {u"A"_s + QChar(0xD800) + u'B' + QChar(0xDC00), u"A\uFFFDB\uFFFD"_s}},
    };
    for (const auto &[row, names] : rows)
        QTest::newRow(row) << names.first << names.second;
}

// The export is well-formed XML whatever the names hold: an XML parser reads
// every block's name back as it was, what XML cannot carry visibly replaced.
void TestTrackPlanFile::xmlExportReadsBack()
{
    QFETCH(QString, name);
    QFETCH(QString, readBack);
    CTrackPlan plan;
    QVERIFY(Read(SamplePlan(), plan));
    plan.CreateFeedbackBlock(9, name);
    const QByteArray xml = TrackPlanToXml(plan);
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));

    QXmlStreamReader reader(xml);
    QMap<int, QString> names;
    // atEnd is also true once the parser has met an error, so the loop ends on malformed XML too;
    // only the hasError check after it tells the two cases apart.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"FeedbackBlock")
            names.insert(reader.attributes().value(u"Number"_s).toInt(),
                         reader.attributes().value(u"Name"_s).toString());
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(names.value(9), readBack);
    QCOMPARE(names.value(7), u"Bahnhof Süd"_s);
    // The sample's blocks 7 and 300 and the new block 9. An awkward name must neither hide another
    // block nor produce an extra one.
    QCOMPARE(names.size(), 3);
}

void TestTrackPlanFile::saveChoosesFormatByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("xml");
    // Only the extension .xml in small letters selects the export. Other spellings, and an .xml
    // that is not at the end, give the binary format.
    QTest::newRow(".xml") << u"plan.xml"_s << true;
    QTest::newRow(".XML is binary") << u"plan.XML"_s << false;
    QTest::newRow(".Xml is binary") << u"plan.Xml"_s << false;
    QTest::newRow(".gpl") << u"plan.gpl"_s << false;
    QTest::newRow(".xml.gpl") << u"plan.xml.gpl"_s << false;
    QTest::newRow("no extension") << u"plan"_s << false;
}

void TestTrackPlanFile::saveChoosesFormatByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, xml);
    QCOMPARE(CTrackPlanFile::IsXmlFileName(name), xml);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    CTrackPlan plan;
    QVERIFY(Read(SamplePlan(), plan));
    const QString path = dir.filePath(name);
    QString error;
    QVERIFY2(CTrackPlanFile::Save(plan, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), xml ? TrackPlanToXml(plan) : SamplePlan());
    CTrackPlan loaded;
    // Only the binary file is loaded again.
    if (!xml) {
        QVERIFY(CTrackPlanFile::Load(path, loaded, &error));
        QCOMPARE(Write(loaded), SamplePlan());
    }
}

void TestTrackPlanFile::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.gpl"_s);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(SamplePlan());
    }
    // More links than the file's word can count: the save must fail.
    CTrackPlan plan;
    plan.NewPlan(2, 1);
    CTrackElement *a = plan.Place(0, 0, CreateTrackElement(KindTurnout));
    CTrackElement *b = plan.Place(1, 0, CreateTrackElement(KindTurnout));
    // 65536 links are one more than the 65535 a word can hold. Adding the same pair over and over
    // is enough, since the plan keeps repeated links.
    for (int i = 0; i < 0x10000; ++i)
        plan.AddLink(a, b);
    QString error;
    QVERIFY(!CTrackPlanFile::Save(plan, path, &error));
    QCOMPARE(error, ResString(IdsFileTooMany));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), SamplePlan());
    // Nothing but the old file may be listed, so the failed save has not left a partly written one
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"plan.gpl"_s});

    // Here the directory does not exist, so the save has to fail instead of creating it.
    QVERIFY(!CTrackPlanFile::Save(plan, dir.filePath(u"missing/plan.gpl"_s), &error));
}

void TestTrackPlanFile::saveFailsAtEveryStep_data()
{
    CTrackPlan plan;
    MakeBigPlan(plan);
    // The rows are made for the exact size of the file the test is going to save, so both
    // functions have to use the same plan.
    AddSaveFaultRows(Write(plan).size());
}

void TestTrackPlanFile::saveFailsAtEveryStep()
{
    QFETCH(SaveFault, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"plan.gpl"_s);
    const QByteArray old = Bytes().Str(kSignature).Words({1, 1, 0, 0, 0, 0}).data;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    CTrackPlan plan;
    MakeBigPlan(plan);
    QString error;
    {
        ScopedSaveFault failing(fault);
        QVERIFY(!CTrackPlanFile::Save(plan, path, &error));
    }
    QCOMPARE(error, reason);
    QCOMPARE(FileBytes(path), old);
    QCOMPARE(FilesIn(dir.path()), QStringList{u"plan.gpl"_s});
    // Without the fault the same save goes through.
    QVERIFY2(CTrackPlanFile::Save(plan, path, &error), qPrintable(error));
    QCOMPARE(FileBytes(path), Write(plan));
}

// However early or late the device fills up, the writer fails and says why.
void TestTrackPlanFile::writeToAFullDevice()
{
    CTrackPlan plan;
    QVERIFY(Read(SamplePlan(), plan));
    // Runs from no room at all to one byte too few, so the device fills up once at each byte of
    // the file. The writer has to pass on the device's own message each time.
    for (qint64 room = 0; room < SamplePlan().size(); ++room) {
        FullDevice device(room);
        QString error;
        QVERIFY2(!CTrackPlanFile::Write(plan, device, &error), qPrintable(u"room %1"_s.arg(room)));
        QCOMPARE(error, u"No space left on device"_s);
    }
    // A device that fails without giving a reason: 7 bytes do not even hold the 8 of the
    // signature. The writer then has to supply a message of its own.
    FullDevice silent(7, QString());
    QString error;
    QVERIFY(!CTrackPlanFile::Write(plan, silent, &error));
    QCOMPARE(error, ResString(IdsWriteIncomplete));
}

void TestTrackPlanFile::loadReportsMissingFile()
{
    QTemporaryDir dir;
    CTrackPlan plan;
    QString error;
    const QString path = dir.filePath(u"nothing.gpl"_s);
    QVERIFY(!CTrackPlanFile::Load(path, plan, &error));
    // The message has to name the file that could not be opened.
    QVERIFY(error.contains(path));
}

void TestTrackPlanFile::loadRefusesSpecialFiles_data()
{
    AddSpecialFileRows();
}

// Refused at once, never waiting in open() for a writer of a FIFO nor
// reading a device's endless bytes as a plan.
void TestTrackPlanFile::loadRefusesSpecialFiles()
{
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"special.gpl"_s);
    SpecialFile special(SpecialFile::Kind(kind), path);
    QVERIFY(special.Made());
    CTrackPlan plan;
    plan.NewPlan(2, 2);
    // The special file is made before the clock starts, so the limit covers only the load. A load
    // that blocked in open() would never get as far as the time check.
    QElapsedTimer timer;
    timer.start();
    QString error;
    QVERIFY(!CTrackPlanFile::Load(path, plan, &error));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(u"took %1 ms"_s.arg(timer.elapsed())));
    QCOMPARE(error, ResString(IdsFileCannotOpen).arg(path, ResString(IdsNotRegularFile)));
    QCOMPARE(plan.Columns(), 2);
}

// The tests need no window system, so the main function sets up only a core application. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestTrackPlanFile)
#include "test_trackplanfile.moc"
