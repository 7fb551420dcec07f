/*
 * Pins down the locomotive file format, its reader and writer, and the loading and drawing of the
 * picture. The helpers build sample locomotives and lay files out field by field without
 * CLocoFile, so the writer is held against a second description of the format and not just against
 * its own reader. WriteBytes and ReadBytes run CLocoFile on memory buffers; cases about replacing
 * or refusing files use temporary directories. A refused read has to leave the caller's data
 * alone, and a refused or failed write the old file. A change of layout has to be made in OldFile,
 * FunctionsBeyondF8 and exactLayoutOfVersion3 as well.
 */
#include "fileio/CArchive.h"
#include "locomotive/CLocoData.h"
#include "locomotive/CLocoFile.h"
#include "locomotive/LocoPicture.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/SpecialFiles.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives every single field a value other than its default, so that a field lost on the way shows
// up in a comparison. Nothing is stored beyond F8, which keeps this locomotive in version 3.
CLocoData FullLoco()
{
    CLocoData d;
    d.m_nFunctions = 4;
    d.m_nShownSteps = 100;
    d.m_nDecoderSteps = 28;
    d.m_nPictureMode = 0;
    d.m_nAddress = 16383;
    d.m_nSpeedFeedback = 1;
    d.m_strProtocol = QStringLiteral("N3");
    // The euro sign here and the dash in the name lie outside Latin-1, the umlauts inside it, so
    // texts of both sorts go through the file.
    d.m_strPicture = QStringLiteral("C:\\Bilder\\Lok €.bmp");
    d.m_strName = QStringLiteral("Baureihe 218 – Köf");
    for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
        // Runs from 0 to -8000; the negative values show that the sign survives.
        d.m_nFunctionReserved[n] = -n * 1000;
        // Odd functions hold their own number, so F3 holds 3 and not 1. For F0 to F8 the file
        // keeps such values as they are; the check for 0 or 1 concerns the functions above.
        d.m_bMomentary[n] = n % 2 ? n : 0;
        // F8 stays without a caption, so an empty text is also tested between filled fields.
        d.m_strFunctionName[n] = n == 8 ? QString() : QStringLiteral("Funktion ä%1").arg(n);
    }
    return d;
}

// A sound locomotive: F0..F28 usable, every one named, the odd ones
// momentary.
CLocoData SoundLoco()
{
    // F0 to F8 come from FullLoco together with their reserved values; only the twenty functions
    // F9 to F28 are added here.
    CLocoData d = FullLoco();
    d.m_nFunctions = CLocoData::kMaxFunctions;
    for (size_t n = CLocoData::kFunctionCount; n < CLocoData::kMaxFunctions; ++n) {
        d.m_strFunctionName[n] = QStringLiteral("Geräusch %1").arg(n);
        d.m_bMomentary[n] = n % 2;
    }
    return d;
}

// The largest locomotive the file takes: every text at its limit.
CLocoData BigLoco()
{
    // The usable count stays at 4, but the loop also fills the captions of F9 to F28, and that
    // alone makes this a version 4 file.
    CLocoData d = FullLoco();
    d.m_strName = QString(CLocoData::kMaxNameLength, u'x');
    d.m_strProtocol = QString(CLocoData::kMaxProtocolLength, u'M');
    d.m_strPicture = QString(CLocoData::kMaxPictureLength, u'p');
    for (QString &caption : d.m_strFunctionName)
        caption = QString(CLocoData::kMaxNameLength, u'f');
    return d;
}

// Returns an empty array when the writer refuses; a written locomotive has at least its signature,
// so the two cannot be confused.
QByteArray WriteBytes(const CLocoData &data)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CLocoFile file;
    if (!file.Write(&buffer, data))
        return {};
    return buffer.data();
}

CLocoFile::Status ReadBytes(const QByteArray &bytes, CLocoData &data)
{
    // QBuffer wants a pointer to a byte array it may change, hence the copy; it is declared first
    // so that it outlives the buffer.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CLocoFile file;
    return file.Read(&buffer, data);
}

// A file as an older or foreign program wrote it: the given signature, the
// fixed fields, then the function part for `records` (0 none, 1 captions,
// 2 full records) and the speed-feedback value when `feedback` is set.
QByteArray OldFile(const QString &signature, int records, bool feedback, const CLocoData &d)
{
    // The order of the calls below is the format. The writer's output is compared with this, so
    // the fields must not be reordered to suit a change in CLocoFile.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchiveWriter out(&buffer);
    out.WriteString(signature);
    out.WriteString(d.m_strName);
    out.WriteString(d.m_strProtocol);
    out.WriteI32(d.m_nAddress);
    out.WriteString(d.m_strPicture);
    out.WriteI32(d.m_nPictureMode);
    out.WriteI32(d.m_nShownSteps);
    out.WriteI32(d.m_nDecoderSteps);
    out.WriteI32(d.m_nFunctions);
    // Writes all nine records whatever m_nFunctions says: the count tells how many functions are
    // usable, not how many are stored.
    for (int n = 0; n < CLocoData::kFunctionCount && records > 0; ++n) {
        out.WriteString(d.m_strFunctionName[n]);
        if (records > 1) {
            out.WriteI32(d.m_bMomentary[n]);
            out.WriteI32(d.m_nFunctionReserved[n]);
        }
    }
    // Comes after the function records, so a file of version 1 or 2 simply ends earlier.
    if (feedback)
        out.WriteI32(d.m_nSpeedFeedback);
    return buffer.data();
}

// What version 4 appends to the fields of version 3: caption and momentary
// flag of F9..F28.
QByteArray FunctionsBeyondF8(const CLocoData &d)
{
    // These records have no reserved value, unlike those of F0 to F8: a caption and one 32-bit
    // flag each.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchiveWriter out(&buffer);
    for (size_t n = CLocoData::kFunctionCount; n < CLocoData::kMaxFunctions; ++n) {
        out.WriteString(d.m_strFunctionName[n]);
        out.WriteI32(d.m_bMomentary[n]);
    }
    return buffer.data();
}

QByteArray Version4File(const CLocoData &d)
{
    // Version 4 is the version 3 layout under another signature, with the new records after the
    // speed feedback.
    return OldFile(u"ZK4-LOCO"_s, 2, true, d) + FunctionsBeyondF8(d);
}

// Lowest byte first: 0x01020304 becomes 04 03 02 01. The cast to unsigned makes negative values
// come out in two's complement, so -2 becomes FE FF FF FF.
QByteArray Le32(int32_t v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

} // namespace

// Lets CLocoData be a column type for addColumn and QFETCH; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(CLocoData)

class TestLocoFile : public QObject
{
    Q_OBJECT

private slots:
    void newLocoDefaults()
    {
        const CLocoData d;
        QCOMPARE(d.m_strName, QStringLiteral("Neue Lok (noch kein Name vergeben)"));
        QCOMPARE(d.m_nFunctions, 1);
        QCOMPARE(d.m_nAddress, 0);
        QVERIFY(d.m_strProtocol.isEmpty());
        QVERIFY(d.m_strPicture.isEmpty());
        // Mode 1 draws the picture centred in its own size, 0 stretches it; see drawPicture_data.
        QCOMPARE(d.m_nPictureMode, 1);
        QCOMPARE(d.m_nShownSteps, 0);
        QCOMPARE(d.m_nDecoderSteps, 0);
        QCOMPARE(d.m_nSpeedFeedback, 0);
        for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
            QVERIFY(d.m_strFunctionName[n].isEmpty());
            QCOMPARE(d.m_bMomentary[n], 0);
            QCOMPARE(d.m_nFunctionReserved[n], 0);
        }
    }

    void exactLayoutOfVersion3()
    {
        // Fields not set here keep their defaults and still have to appear below, such as the
        // picture mode 1 and the function count 1.
        CLocoData d;
        d.m_strName = QStringLiteral("Ä");
        d.m_strProtocol = QStringLiteral("M2");
        d.m_nAddress = 3;
        d.m_nShownSteps = -2;
        d.m_strFunctionName[8] = QStringLiteral("x");
        d.m_bMomentary[8] = 1;
        d.m_nFunctionReserved[8] = 0x01020304;
        d.m_nSpeedFeedback = 1;

        // Spelled out by hand, without even CArchiveWriter. After the signature come the name as
        // length 1 and the byte C4, the protocol, address 3, an empty picture as a single zero
        // length byte, picture mode 1, shown steps -2, decoder steps 0 and function count 1: 35
        // bytes.
        QByteArray expected = QByteArray("\x08ZK3-LOCO") + QByteArray("\x01\xC4", 2) + QByteArray("\x02M2") +
                              Le32(3) + QByteArray(1, 0) + Le32(1) + Le32(-2) + Le32(0) + Le32(1);
        // An empty record takes 9 bytes: a zero length, the flag and the reserved value. F0 to F7
        // make 72.
        for (int n = 0; n < 8; ++n)
            expected += QByteArray(1, 0) + Le32(0) + Le32(0);
        // F8 adds 2 + 4 + 4 bytes and the feedback 4, so the whole file has 35 + 72 + 10 + 4 = 121
        // bytes.
        expected += QByteArray("\x01x") + Le32(1) + Le32(0x01020304) + Le32(1);
        QCOMPARE(WriteBytes(d), expected);
    }

    // Up to F8 the file is version 3, laid out as ever and read by older
    // programs; anything stored for F9 and above makes it version 4, which
    // their reading rules refuse. Every version reads back what was written.
    void roundTrip_data()
    {
        QTest::addColumn<CLocoData>("data");
        QTest::addColumn<int>("version");
        QTest::newRow("new locomotive") << CLocoData() << 3;
        QTest::newRow("every field set") << FullLoco() << 3;
        CLocoData zero = FullLoco();
        zero.m_nFunctions = 0; // records beyond the count are kept all the same
        QTest::newRow("no usable functions") << zero << 3;
        CLocoData nine = FullLoco();
        nine.m_nFunctions = CLocoData::kFunctionCount;
        QTest::newRow("F0 to F8") << nine << 3;
        CLocoData hundred = FullLoco();
        // Version 3 keeps a count of 100 unchanged, while version 4 refuses anything above
        // kMaxFunctions, so this row must not slip into version 4.
        hundred.m_nFunctions = 100; // as an older program may have stored it
        QTest::newRow("count beyond F28, nothing stored beyond F8") << hundred << 3;
        CLocoData longStrings = FullLoco();
        // A length up to 254 fits in one byte. 255 is written as the marker FF followed by the
        // 16-bit length FF 00, so these two texts sit on either side of the change.
        longStrings.m_strFunctionName[0] = QString(254, u'f'); // longest one-byte length
        longStrings.m_strFunctionName[1] = QString(255, u'g'); // shortest 16-bit length
        QTest::newRow("long strings") << longStrings << 3;
        QTest::newRow("F0 to F28") << SoundLoco() << 4;
        // F9 is usable but has neither caption nor flag; the count alone calls for version 4.
        CLocoData ten = FullLoco();
        ten.m_nFunctions = 10;
        QTest::newRow("F0 to F9, F9 without caption") << ten << 4;
        // The other way round: the count stays at 4, yet a caption that version 3 could not store
        // must not be lost. The same goes for the flag in the next row.
        CLocoData captionOnly = FullLoco();
        captionOnly.m_strFunctionName[28] = QStringLiteral("Kupplung");
        QTest::newRow("caption of F28 beyond the count") << captionOnly << 4;
        CLocoData flagOnly = FullLoco();
        flagOnly.m_bMomentary[20] = 1;
        QTest::newRow("momentary F20 beyond the count") << flagOnly << 4;
        QTest::newRow("every text at its limit") << BigLoco() << 4;
    }
    void roundTrip()
    {
        QFETCH(CLocoData, data);
        QFETCH(int, version);
        const QByteArray bytes = WriteBytes(data);
        // Compared with the layout built by the helpers, so a mistake made alike in reader and
        // writer still shows.
        QCOMPARE(bytes, version == 3 ? OldFile(u"ZK3-LOCO"_s, 2, true, data) : Version4File(data));
        QCOMPARE(CLocoFile::VersionFor(data), version);
        // An older program's rules know versions 1 to 3 only.
        QCOMPARE(KnownSignatureVersion(QString::fromLatin1(bytes.mid(1, 8)), u"-LOCO", 3),
                 version == 3 ? 3 : 0);
        CLocoData read;
        // Starts from a name that is neither the default nor in the file, to show that reading
        // replaces what was there.
        read.m_strName = QStringLiteral("vorher");
        QCOMPARE(ReadBytes(bytes, read), CLocoFile::Status::Ok);
        QCOMPARE(read, data);
        // Writing the result once more must give the same bytes, so opening and saving does not
        // change a file.
        QCOMPARE(WriteBytes(read), bytes);
    }

    // Every locomotive kept in the repository (the example and the fuzzing
    // seeds that are read at all) is written again in the layout of its
    // version, 3 unless it stores F9 and above; the files named .lok, as this
    // writer wrote them, come back byte for byte.
    void repositoryFiles_data()
    {
        QTest::addColumn<QString>("path");
        // The source tree is found through this variable, so the test has to be started with it
        // set.
        const QString root = qEnvironmentVariable("QUENDRIX_SOURCE_DIR");
        QTest::newRow("examples/demo.lok") << root + u"/examples/demo.lok"_s;
        const QDir seeds(root + u"/tests/fuzz/corpus/fuzz_lok"_s);
        for (const QString &name : seeds.entryList(QDir::Files, QDir::Name)) {
            // Seeds the reader refuses are left out here while the table is built; the rows hold
            // readable files only.
            CLocoData read;
            if (ReadBytes(FileBytes(seeds.filePath(name)), read) == CLocoFile::Status::Ok)
                QTest::addRow("seed %s", qPrintable(name)) << seeds.filePath(name);
        }
    }
    void repositoryFiles()
    {
        QFETCH(QString, path);
        const QByteArray bytes = FileBytes(path);
        CLocoData read;
        QCOMPARE(ReadBytes(bytes, read), CLocoFile::Status::Ok);
        const QByteArray written = WriteBytes(read);
        const bool version4 = bytes.startsWith("\x08ZK4-LOCO");
        // Seeds of version 1 or 2 are expected back as version 3, since the writer knows only
        // versions 3 and 4. The fields they lack are written with the values the reader gave them.
        QCOMPARE(written, version4 ? Version4File(read) : OldFile(u"ZK3-LOCO"_s, 2, true, read));
        if (path.endsWith(u".lok"_s))
            QCOMPARE(written, bytes);
    }

    void roundTripThroughFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lok1.lok"));
        CLocoFile file;
        QCOMPARE(file.Write(path, FullLoco()), CLocoFile::Status::Ok);
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // Writing by path and writing to a device must give the same bytes; the other cases rely
        // on this when they compare a file with WriteBytes.
        QCOMPARE(raw.readAll(), WriteBytes(FullLoco()));
        CLocoData read;
        QCOMPARE(file.Read(path, read), CLocoFile::Status::Ok);
        QCOMPARE(read, FullLoco());
    }

    void versions_data()
    {
        QTest::addColumn<QString>("signature");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("feedback");
        // Version 1 has captions only, version 2 adds flags and reserved values, version 3 the
        // speed feedback.
        QTest::newRow("version 1") << QStringLiteral("ZK1-LOCO") << 1 << false;
        QTest::newRow("version 2") << QStringLiteral("ZK2-LOCO") << 2 << false;
        QTest::newRow("version 3") << QStringLiteral("ZK3-LOCO") << 2 << true;
        QTest::newRow("version 4, nothing beyond F8") << QStringLiteral("ZK4-LOCO") << 2 << true;
    }
    void versions()
    {
        QFETCH(QString, signature);
        QFETCH(int, records);
        QFETCH(bool, feedback);

        const CLocoData full = FullLoco();
        // Trailing bytes after the last field are ignored.
        QByteArray bytes = OldFile(signature, records, feedback, full);
        // A version 4 reader expects records for F9 to F28 even when they are empty. They have to
        // go in before the trailing bytes, or those would be read as the first caption.
        if (signature == u"ZK4-LOCO"_s)
            bytes += FunctionsBeyondF8(CLocoData());
        bytes += QByteArray("\xFF\xFF\xFF", 3);
        CLocoData read;
        QCOMPARE(ReadBytes(bytes, read), CLocoFile::Status::Ok);

        // Starts from the full locomotive and takes back what the version does not store, so a
        // field wrongly filled from elsewhere would be noticed.
        CLocoData expected = full;
        const CLocoData defaults;
        for (int n = 0; n < CLocoData::kFunctionCount; ++n) {
            if (records < 1)
                expected.m_strFunctionName[n] = defaults.m_strFunctionName[n];
            // For version 1 the flags and reserved values have to be 0, although the locomotive
            // that was laid out has others.
            if (records < 2) {
                expected.m_bMomentary[n] = 0;
                expected.m_nFunctionReserved[n] = 0;
            }
        }
        if (!feedback)
            expected.m_nSpeedFeedback = 0;
        QCOMPARE(read, expected);
    }

    void refusedWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString notALoco = ResString(IdsNotALocoFile);
        const CLocoData full = FullLoco();
        // Each signature is followed by an otherwise complete file, so nothing but the signature
        // can cause the refusal. The list covers numbers just outside 1 to 4, a letter or two
        // digits in place of the number, another prefix or ending, lower case and cut names.
        const char *const foreign[] = {"ZK9-LOCO",  "ZK5-LOCO", "ZK0-LOCO",  "ZKX-LOCO",
                                       "ZK12-LOCO", "XY3-LOCO", "ZK3-LOCOS", "zk3-loco",
                                       "ZK3-GPL",   "ZK",       ""};
        for (const char *signature : foreign)
            QTest::addRow("signature \"%s\"", signature)
                << OldFile(QString::fromLatin1(signature), 2, true, full) << notALoco;
        // The literal is split because E is a hexadecimal digit and would otherwise be taken into
        // the \x7F escape.
        QTest::newRow("a program") << QByteArray("\x7F"
                                                 "ELF\x02\x01\x01",
                                                 7) +
                                          QByteArray(200, '\0')
                                   << notALoco;
        QTest::newRow("a text file") << QByteArray("Dies ist keine Lok.\r\n") << notALoco;
        QTest::newRow("empty") << QByteArray() << notALoco;
        // Drops the last byte of the speed feedback, the final field of version 3; in the next row
        // it is the last byte of F28's flag.
        QTest::newRow("cut short") << WriteBytes(full).chopped(1) << ResString(IdsLocoFileTruncated);
        QTest::newRow("version 4 cut short")
            << WriteBytes(SoundLoco()).chopped(1) << ResString(IdsLocoFileTruncated);
        // Everything up to the feedback is there and would do for version 3, but the signature
        // promises the records of F9 to F28.
        QTest::newRow("version 4 without F9..F28")
            << OldFile(u"ZK4-LOCO"_s, 2, true, full) << ResString(IdsLocoFileTruncated);
        // One above the limit, one below zero and the smallest 32-bit number; the reason names the
        // count found and the limit.
        for (const int count : {CLocoData::kMaxFunctions + 1, -1, INT32_MIN}) {
            CLocoData counted = SoundLoco();
            counted.m_nFunctions = count;
            QTest::addRow("version 4 with %d functions", count)
                << Version4File(counted)
                << ResString(IdsLocoFileFunctionCount).arg(count).arg(CLocoData::kMaxFunctions);
        }
        // Next to the permitted 0 and 1 on either side. F27 shows that the message gives the right
        // function number, not just its place among the added records.
        for (const int flag : {2, -1}) {
            CLocoData flagged = SoundLoco();
            flagged.m_bMomentary[27] = flag;
            QTest::addRow("momentary flag %d of F27", flag)
                << Version4File(flagged) << ResString(IdsLocoFileMomentaryFlag).arg(27).arg(flag);
        }

        // The reason gives the length found in the file as well as the limit, so both have to
        // match exactly.
        const auto tooLong = [](qint64 length, int limit) {
            return ResString(IdsFileTextTooLong).arg(length).arg(limit);
        };
        CLocoData name = full;
        name.m_strName = QString(CLocoData::kMaxNameLength + 1, u'n');
        QTest::newRow("name") << OldFile(u"ZK3-LOCO"_s, 2, true, name)
                              << tooLong(CLocoData::kMaxNameLength + 1, CLocoData::kMaxNameLength);
        // A text of 1048576 characters that is really there in full, so the refusal comes from the
        // limit and not from a file that ends too soon.
        name.m_strName = QString(1 << 20, u'n');
        QTest::newRow("name of 1 MB")
            << OldFile(u"ZK3-LOCO"_s, 2, true, name) << tooLong(1 << 20, CLocoData::kMaxNameLength);
        CLocoData protocol = full;
        protocol.m_strProtocol = QString(CLocoData::kMaxProtocolLength + 1, u'M');
        QTest::newRow("protocol") << OldFile(u"ZK3-LOCO"_s, 2, true, protocol)
                                  << tooLong(CLocoData::kMaxProtocolLength + 1,
                                             CLocoData::kMaxProtocolLength);
        CLocoData picture = full;
        picture.m_strPicture = QString(CLocoData::kMaxPictureLength + 1, u'p');
        QTest::newRow("picture") << OldFile(u"ZK3-LOCO"_s, 2, true, picture)
                                 << tooLong(CLocoData::kMaxPictureLength + 1, CLocoData::kMaxPictureLength);
        // The last record of a version 1 file: the limit applies to old versions too, and to each
        // caption up to the last.
        CLocoData caption = full;
        caption.m_strFunctionName[8] = QString(CLocoData::kMaxNameLength + 1, u'f');
        QTest::newRow("caption of F8") << OldFile(u"ZK1-LOCO"_s, 1, false, caption)
                                       << tooLong(CLocoData::kMaxNameLength + 1, CLocoData::kMaxNameLength);
        CLocoData caption28 = SoundLoco();
        caption28.m_strFunctionName[28] = QString(CLocoData::kMaxNameLength + 1, u'f');
        QTest::newRow("caption of F28")
            << Version4File(caption28) << tooLong(CLocoData::kMaxNameLength + 1, CLocoData::kMaxNameLength);
    }
    // Anything but a locomotive of a known version with texts of sensible
    // length is refused at once, saying why, and the data stay as they were.
    void refusedWithTheReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QElapsedTimer timer;
        timer.start();
        CLocoData read;
        // A marker no row's file contains as its address; finding it afterwards shows that the
        // reader did not hand over half-read data.
        read.m_nAddress = 77;
        CLocoFile file;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(file.Read(&buffer, read), CLocoFile::Status::BadFormat);
        QCOMPARE(file.ErrorString(), reason);
        QCOMPARE(read.m_nAddress, 77);
        QVERIFY2(timer.elapsed() < 500, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
    }

    // What could not be read back is not written: the save is refused with
    // the reason and the old file stays.
    void overlongTextsNotWritten_data()
    {
        QTest::addColumn<CLocoData>("data");
        QTest::addColumn<QString>("reason");
        // The message quotes just the first 40 characters and an ellipsis. Name and captions are
        // all made of the same letter, so one text serves for the three rows.
        const QString tooLong =
            ResString(IdsTextTooLongToWrite).arg(QString(40, u'n') + u'…').arg(CLocoData::kMaxNameLength);
        CLocoData name = FullLoco();
        name.m_strName = QString(CLocoData::kMaxNameLength + 1, u'n');
        QTest::newRow("name") << name << tooLong;
        CLocoData caption = FullLoco();
        caption.m_strFunctionName[4] = QString(CLocoData::kMaxNameLength + 1, u'n');
        QTest::newRow("caption") << caption << tooLong;
        CLocoData caption20 = SoundLoco();
        caption20.m_strFunctionName[20] = QString(CLocoData::kMaxNameLength + 1, u'n');
        QTest::newRow("caption of F20") << caption20 << tooLong;
        // Version 4 could not read the count back.
        CLocoData counted = SoundLoco();
        counted.m_nFunctions = 40;
        QTest::newRow("40 functions with F9..F28")
            << counted << ResString(IdsLocoFunctionCountNotWritten).arg(40).arg(CLocoData::kMaxFunctions);
    }
    void overlongTextsNotWritten()
    {
        QFETCH(CLocoData, data);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lok.lok"));
        CLocoFile file;
        // The first save must succeed, so that there is an old file for the refused one to leave
        // alone.
        QCOMPARE(file.Write(path, FullLoco()), CLocoFile::Status::Ok);
        QCOMPARE(file.Write(path, data), CLocoFile::Status::CannotWrite);
        QCOMPARE(file.ErrorString(), reason);
        QCOMPARE(FileBytes(path), WriteBytes(FullLoco()));
    }

    void everyTruncationIsRefused()
    {
        // One locomotive of each version, cut at each length from nothing to one byte short. The
        // full length is left out because it reads well.
        for (const CLocoData &loco : {FullLoco(), SoundLoco()}) {
            const QByteArray bytes = WriteBytes(loco);
            for (qsizetype size = 0; size < bytes.size(); ++size) {
                CLocoData read;
                read.m_nAddress = 77;
                // Even the longest cut breaks into the last field, so no shortened file can pass
                // for a complete one.
                QCOMPARE(ReadBytes(bytes.left(size), read), CLocoFile::Status::BadFormat);
                QCOMPARE(read.m_nAddress, 77); // untouched
            }
        }
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text file") << QByteArray("Dies ist keine Lok.\r\n");
        // 32-bit length form claiming 4 GB must fail without allocating it.
        QTest::newRow("huge 32-bit string") << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFFZK3-LOCO", 15);
        // FF, then FF FF, then a 32-bit length: FE FF FF 7F stands for 2147483646 characters, of
        // which not one follows. The claimed length must not be believed before it is checked.
        QTest::newRow("huge name") << QByteArray("\x08ZK3-LOCO\xFF\xFF\xFF\xFE\xFF\xFF\x7F", 16);
        // FF announces a 16-bit length, here 00 01, which is 256, but only three characters
        // follow. The literal is split because a, b and c are hexadecimal digits and would be
        // drawn into the escape.
        QTest::newRow("16-bit length beyond the end") << QByteArray("\x08ZK3-LOCO\xFF\x00\x01"
                                                                    "abc",
                                                                    15);
        QTest::newRow("a track plan") << QByteArray("\x08ZK2-GPL\x05\x00\x00\x00", 12);
    }
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        CLocoData read;
        CLocoFile file;
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(file.Read(&buffer, read), CLocoFile::Status::BadFormat);
        QVERIFY(!file.ErrorString().isEmpty());
        // Compares all fields, where refusedWithTheReason looks at the address only.
        QCOMPARE(read, CLocoData());
    }

    void missingFileCannotOpen()
    {
        QTemporaryDir dir;
        CLocoData read;
        CLocoFile file;
        // A file that is not there is CannotOpen, not BadFormat, so callers can tell a missing
        // file from a damaged one.
        QCOMPARE(file.Read(dir.filePath(QStringLiteral("fehlt.lok")), read), CLocoFile::Status::CannotOpen);
        QVERIFY(!file.ErrorString().isEmpty());
    }

    // The second save goes to a folder that does not exist. It has to fail with a reason, and the
    // same CLocoFile must still be able to read the file saved before.
    void failedSaveKeepsOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lok.lok"));
        CLocoFile file;
        QCOMPARE(file.Write(path, FullLoco()), CLocoFile::Status::Ok);
        // A directory in the way: the temporary file cannot replace it.
        QCOMPARE(file.Write(dir.filePath(QStringLiteral("nicht/da.lok")), CLocoData()),
                 CLocoFile::Status::CannotWrite);
        QVERIFY(!file.ErrorString().isEmpty());
        CLocoData read;
        QCOMPARE(file.Read(path, read), CLocoFile::Status::Ok);
        QCOMPARE(read, FullLoco());
    }

    // The fault rows need the size of what the test saves, which is BigLoco; both have to name the
    // same locomotive.
    void saveFailsAtEveryStep_data() { AddSaveFaultRows(WriteBytes(BigLoco()).size()); }
    void saveFailsAtEveryStep()
    {
        QFETCH(SaveFault, fault);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lok.lok"));
        CLocoFile file;
        // The old file holds a default locomotive, so its bytes differ clearly from those of the
        // save that fails.
        QCOMPARE(file.Write(path, CLocoData()), CLocoFile::Status::Ok);
        const QByteArray old = FileBytes(path);
        {
            // The fault ends with this block, so the save further down runs undisturbed.
            ScopedSaveFault failing(fault);
            QCOMPARE(file.Write(path, BigLoco()), CLocoFile::Status::CannotWrite);
        }
        QCOMPARE(file.ErrorString(), reason);
        QCOMPARE(FileBytes(path), old);
        // A failed save must not leave its temporary file behind.
        QCOMPARE(FilesIn(dir.path()), QStringList{QStringLiteral("lok.lok")});
        // The same object saves well once the fault is gone, so a failure leaves nothing in it
        // that would spoil the next attempt.
        QCOMPARE(file.Write(path, BigLoco()), CLocoFile::Status::Ok);
        QCOMPARE(FileBytes(path), WriteBytes(BigLoco()));
    }

    // However early or late the device fills up, the writer fails and says why.
    void writeToAFullDevice()
    {
        const qint64 size = WriteBytes(FullLoco()).size();
        // Leaves room for 0 up to size - 1 bytes, so the device runs full once at each byte of the
        // file, including the very last one.
        for (qint64 room = 0; room < size; ++room) {
            FullDevice device(room);
            CLocoFile file;
            QVERIFY2(!file.Write(&device, FullLoco()), qPrintable(QStringLiteral("room %1").arg(room)));
            // The reason is the device's own error text, passed on unchanged.
            QCOMPARE(file.ErrorString(), QStringLiteral("No space left on device"));
        }
        // This device is given no text of its own, so the writer has to fall back on its general
        // message about an incomplete write.
        FullDevice silent(10, QString());
        CLocoFile file;
        QVERIFY(!file.Write(&silent, FullLoco()));
        QCOMPARE(file.ErrorString(), ResString(IdsWriteIncomplete));
    }

    void specialFilesRefused_data() { AddSpecialFileRows(); }
    // Neither a locomotive nor its picture waits in open() for the writer of
    // a FIFO or reads a device's endless bytes.
    void specialFilesRefused()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("special"));
        SpecialFile special(SpecialFile::Kind(kind), path);
        QVERIFY(special.Made());
        QElapsedTimer timer;
        timer.start();
        CLocoData read;
        // Another marker value, to show that the data are untouched.
        read.m_nAddress = 5;
        CLocoFile file;
        QCOMPARE(file.Read(path, read), CLocoFile::Status::CannotOpen);
        QCOMPARE(file.ErrorString(), ResString(IdsNotRegularFile));
        QCOMPARE(read.m_nAddress, 5);
        QImage bitmap;
        QList<QRgb> palette;
        // The picture goes through the same special file, and the time limit below covers both
        // attempts together.
        QVERIFY(!LoadPicture(path, bitmap, palette));
        QVERIFY2(timer.elapsed() < 1000, qPrintable(QStringLiteral("took %1 ms").arg(timer.elapsed())));
    }

    // The example locomotive: written by this writer, its picture an 8-bit
    // bitmap beside it, found from wherever the program was started.
    void exampleLocomotive()
    {
        const QString root = qEnvironmentVariable("QUENDRIX_SOURCE_DIR");
        QVERIFY(!root.isEmpty());
        QFile raw(root + QStringLiteral("/examples/demo.lok"));
        QVERIFY(raw.open(QIODevice::ReadOnly));
        const QByteArray bytes = raw.readAll();
        CLocoData demo;
        QCOMPARE(ReadBytes(bytes, demo), CLocoFile::Status::Ok);
        QCOMPARE(WriteBytes(demo), bytes);
        QCOMPARE(demo.m_strPicture, QStringLiteral("demo-loco.bmp"));
        // The locomotive stores a bare file name; PicturePath gets the path of the .lok file as
        // well and finds the picture in that folder, not in the working directory.
        const QString found = PicturePath(demo.m_strPicture, raw.fileName());
        QCOMPARE(found, root + QStringLiteral("/examples/demo-loco.bmp"));
        QImage picture;
        QList<QRgb> palette;
        QVERIFY(LoadPicture(found, picture, palette));
        QCOMPARE(picture.size(), QSize(256, 100));
        QCOMPARE(palette.size(), 256);
    }

    void loadPicture_data()
    {
        QTest::addColumn<int>("format");
        // A positive number is the size of the colour table, 0 means a picture without one, and -1
        // also has the file saved as PNG.
        QTest::addColumn<int>("colours");
        QTest::newRow("1 bit") << int(QImage::Format_Mono) << 2;
        QTest::newRow("8 bit, 4 colours") << int(QImage::Format_Indexed8) << 4;
        QTest::newRow("24 bit") << int(QImage::Format_RGB888) << 0;
        QTest::newRow("32 bit") << int(QImage::Format_RGB32) << 0;
        // The extension says bitmap and the content says PNG; the picture has to load by its
        // content.
        QTest::newRow("PNG named .bmp") << int(QImage::Format_RGB32) << -1;
    }
    void loadPicture()
    {
        QFETCH(int, format);
        QFETCH(int, colours);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bild.bmp"));
        QImage source(5, 3, QImage::Format(format));
        if (colours > 0) {
            QList<QRgb> table = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(9, 9, 9)};
            // Cuts the table to two entries for the 1-bit picture. Blue stays at index 1 in both
            // cases, which is what the checks below expect.
            table.resize(colours);
            source.setColorTable(table);
            // For pictures with a colour table the argument is an index, so this fills with entry
            // 1, blue; the branch below passes the colour itself.
            source.fill(1);
        } else {
            source.fill(qRgb(0, 0, 255));
        }
        QVERIFY(source.save(path, colours < 0 ? "PNG" : "BMP"));

        QImage bitmap;
        // Filled beforehand, so that a picture without a colour table has to clear it.
        QList<QRgb> palette = {1, 2, 3};
        QVERIFY(LoadPicture(path, bitmap, palette));
        QCOMPARE(bitmap.size(), QSize(5, 3));
        QCOMPARE(bitmap.pixel(4, 2), qRgb(0, 0, 255));
        if (colours > 0) {
            // The palette is brought up to 256 entries however few the file has.
            QCOMPARE(palette.size(), 256);
            QCOMPARE(palette[1], qRgb(0, 0, 255));
            QCOMPARE(palette[colours], qRgb(0, 0, 0)); // unfilled entries are black
            QCOMPARE(palette[255], qRgb(0, 0, 0));
        } else {
            QVERIFY(palette.isEmpty());
        }
    }

    void loadPictureFailures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty file") << QByteArray() << true;
        // Starts with the two letters that mark a bitmap, so the loader gets past the first look
        // before it has to give up.
        QTest::newRow("text") << QByteArray("BM kein Bild") << true;
    }
    void loadPictureFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bild.bmp"));
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        // Bitmap and palette start out filled: unlike the locomotive reader, LoadPicture empties
        // its results when it fails.
        QImage bitmap(2, 2, QImage::Format_RGB32);
        QList<QRgb> palette = {1};
        QVERIFY(!LoadPicture(path, bitmap, palette));
        QVERIFY(bitmap.isNull());
        QVERIFY(palette.isEmpty());
        QVERIFY(!LoadPicture(QString(), bitmap, palette));
    }

    void drawPicture_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<QRect>("covered"); // where the picture lands in the 40 x 20 target at (10,10)
        QTest::newRow("stretched") << 0 << QSize(8, 4) << QRect(10, 10, 40, 20);
        // Centred: 10 + (40 - 8) / 2 = 26 across and 10 + (20 - 4) / 2 = 18 down.
        QTest::newRow("small, centred") << 1 << QSize(8, 4) << QRect(26, 18, 8, 4);
        // A picture larger than the target is not centred: it starts at the top-left corner and
        // loses its right and lower parts.
        QTest::newRow("large, cut") << 1 << QSize(100, 50) << QRect(10, 10, 40, 20);
        // The two directions are handled separately: the width is cut from the left edge on, while
        // the height is centred at 10 + (20 - 6) / 2 = 17.
        QTest::newRow("wide, centred vertically") << 1 << QSize(100, 6) << QRect(10, 17, 40, 6);
    }
    void drawPicture()
    {
        QFETCH(int, mode);
        QFETCH(QSize, pictureSize);
        QFETCH(QRect, covered);
        QImage picture(pictureSize, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Without this mark a picture cut from its middle would look the same as one cut from its
        // corner. When stretched, the pixel grows to a block of 5 x 5 and still covers the corner.
        picture.setPixel(0, 0, qRgb(255, 0, 0)); // top-left corner marks the origin
        QImage target(60, 40, QImage::Format_RGB32);
        target.fill(Qt::white);
        {
            // The painter has to be gone before the target is read, hence the block around it.
            QPainter painter(&target);
            DrawPicture(painter, QRect(10, 10, 40, 20), picture, mode);
        }
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const bool inside = covered.contains(x, y);
                // Fails in both directions: a white pixel where the picture should be, and a
                // painted one outside, which would mean drawing beyond the target rectangle.
                if (inside != (target.pixel(x, y) != qRgb(255, 255, 255)))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
            }
        }
        QCOMPARE(target.pixel(covered.topLeft()), qRgb(255, 0, 0));
    }
};

// No windows are opened and QImage can be painted without a GUI application, so this test runs
// without a display.
QTEST_GUILESS_MAIN(TestLocoFile)
#include "test_locofile.moc"
