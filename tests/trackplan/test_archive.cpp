/*
 * Writes strings and numbers with CArchiveWriter, compares the exact bytes, then reads them back
 * with CArchiveReader. The string cases run once over a QBuffer, which knows its size, and once
 * over a sequential device, which does not, because the reader has to notice missing data either
 * way. Data functions supply the rows for the test of the same name. The Windows-1252 conversions
 * are tested on their own, without a device.
 */
#include "fileio/CArchive.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/Windows1252.h"

#include <QBuffer>
#include <QTest>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

// A device that cannot tell its size, like a pipe.
class Pipe : public QIODevice
{
public:
    explicit Pipe(const QByteArray &data)
        : m_data(data)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // At the end of the data n is 0, so a read that wants more gets fewer bytes than it asked
        // for, and that is all the reader has to go by.
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_offset);
        std::copy_n(m_data.constData() + m_offset, n, data);
        m_offset += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_offset = 0;
};

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void stringLengthForms_data();
    void stringLengthForms();
    void numbersLittleEndian();
    void windows1252_data();
    void windows1252();
    void refusesLengthsBeyondTheData_data();
    void refusesLengthsBeyondTheData();
    void failureSticks();
};

void TestArchive::stringLengthForms_data()
{
    // The length takes one byte up to 254. From 255 on a byte ff leads to a 16-bit length, and
    // after ff a 16-bit ffff leads to a 32-bit one, all little-endian. 255 is 0x00FF and so
    // becomes ff ff 00; 70000 is 0x00011170 and becomes ff ff ff 70 11 01 00.
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("empty") << 0 << QByteArray::fromHex("00");
    QTest::newRow("7") << 7 << QByteArray::fromHex("07");
    QTest::newRow("254, last one-byte form") << 254 << QByteArray::fromHex("fe");
    QTest::newRow("255, first 16-bit form") << 255 << QByteArray::fromHex("ffff00");
    QTest::newRow("0xFFFD, last 16-bit form") << 0xFFFD << QByteArray::fromHex("fffdff");
    QTest::newRow("0xFFFE, first 32-bit form") << 0xFFFE
                                               << QByteArray::fromHex("ffffff"
                                                                      "feff0000");
    QTest::newRow("70000") << 70000
                           << QByteArray::fromHex("ffffff"
                                                  "70110100");
}

void TestArchive::stringLengthForms()
{
    QFETCH(int, length);
    QFETCH(QByteArray, prefix);
    const QString text(length, u'x');
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    CArchiveWriter writer(&out);
    writer.WriteString(text);
    QVERIFY(writer.ok());
    QCOMPARE(out.data().left(prefix.size()), prefix);
    // Each x takes one byte, so nothing but the prefix and the text may have been written.
    QCOMPARE(out.data().size(), prefix.size() + length);

    QBuffer in;
    // The extra Z shows that ReadString stops right behind the text: a prefix misread by one byte
    // would make the next ReadU8 return something else.
    in.setData(out.data() + "Z");
    in.open(QIODevice::ReadOnly);
    CArchiveReader reader(&in);
    QCOMPARE(reader.ReadString(length), text);
    QCOMPARE(reader.ReadU8(), uint8_t('Z'));
    QVERIFY(reader.ok());

    // The same bytes through a device that cannot tell its size.
    Pipe pipe(out.data());
    CArchiveReader pipeReader(&pipe);
    // -1 stands for an unknown size, so the reader cannot check the length against the rest
    // beforehand.
    QCOMPARE(pipeReader.Remaining(), -1);
    QCOMPARE(pipeReader.ReadString(length), text);
    QVERIFY(pipeReader.ok());

    // One character more than allowed: refused, saying so.
    if (length > 0) {
        // Length 0 is left out, as its limit would be -1. For 7 the limit is 6, and the message
        // names both numbers.
        Pipe longer(out.data() + "Z");
        CArchiveReader limited(&longer);
        QVERIFY(limited.ReadString(length - 1).isEmpty());
        QVERIFY(!limited.ok());
        QCOMPARE(limited.TooLongText(), ResString(IdsFileTextTooLong).arg(length).arg(length - 1));
    }
}

void TestArchive::numbersLittleEndian()
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    CArchiveWriter writer(&out);
    writer.WriteU16(0x1234);
    writer.WriteU32(0xA1B2C3D4);
    writer.WriteI16(-1);
    QCOMPARE(out.data(), QByteArray::fromHex("3412"
                                             "d4c3b2a1"
                                             "ffff"));

    QBuffer in;
    in.setData(out.data());
    in.open(QIODevice::ReadOnly);
    CArchiveReader reader(&in);
    QCOMPARE(reader.ReadU16(), uint16_t(0x1234));
    QCOMPARE(reader.ReadU32(), 0xA1B2C3D4u);
    QCOMPARE(reader.ReadI16(), int16_t(-1));
    QVERIFY(reader.ok());
    // Two, four and two bytes were written, and the three reads use up all eight.
    QCOMPARE(reader.Remaining(), 0);
}

void TestArchive::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("back");
    QTest::newRow("ascii") << u"Bahnhof"_s << QByteArray("Bahnhof") << u"Bahnhof"_s;
    // The byte literal is split before the d because d is a hex digit and would otherwise be taken
    // into the escape \xfc.
    QTest::newRow("umlauts") << u"Gleispläne Süd"_s
                             << QByteArray("Gleispl\xe4ne S\xfc"
                                           "d")
                             << u"Gleispläne Süd"_s;
    QTest::newRow("euro and quotes") << u"€ „x“"_s << QByteArray("\x80 \x84x\x93") << u"€ „x“"_s;
    // Characters without a byte in the code page turn into question marks, so the way back does
    // not restore them; hence the separate column for the text read back.
    QTest::newRow("outside the code page") << u"日本"_s << QByteArray("??") << u"??"_s;
    // A byte without an assigned character maps to the code point of the same value, which lets it
    // survive both directions.
    QTest::newRow("unassigned byte 0x81")
        << QString(QChar(0x81)) << QByteArray("\x81") << QString(QChar(0x81));
}

void TestArchive::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, back);
    QCOMPARE(ToWindows1252(text), bytes);
    QCOMPARE(FromWindows1252(bytes), back);
}

void TestArchive::refusesLengthsBeyondTheData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // 05 announces five characters and four follow; ff 00 01 announces 256 and ff ff ff ff ff ff
    // ff announces 4294967295, with 100 there. The last two rows end inside the length itself.
    QTest::newRow("short form beyond the end") << QByteArray::fromHex("0561626364");
    QTest::newRow("16-bit form beyond the end") << QByteArray::fromHex("ff0001") + QByteArray(100, 'a');
    QTest::newRow("32-bit form claiming 4 GB")
        << QByteArray::fromHex("ffffffffffffff") + QByteArray(100, 'a');
    QTest::newRow("16-bit length cut") << QByteArray::fromHex("ff00");
    QTest::newRow("32-bit length cut") << QByteArray::fromHex("ffffff0100");
}

void TestArchive::refusesLengthsBeyondTheData()
{
    QFETCH(QByteArray, bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchiveReader reader(&buffer);
    // With the largest possible limit only the missing data can be the reason for the refusal.
    QVERIFY(reader.ReadString(std::numeric_limits<qint64>::max()).isEmpty());
    QVERIFY(!reader.ok());
    QVERIFY(reader.TooLongText().isEmpty()); // too short, not too long

    // Here the claimed length cannot be compared with a known rest, so the shortage shows only
    // while reading.
    Pipe pipe(bytes);
    CArchiveReader pipeReader(&pipe);
    QVERIFY(pipeReader.ReadString(std::numeric_limits<qint64>::max()).isEmpty());
    QVERIFY(!pipeReader.ok());
}

void TestArchive::failureSticks()
{
    QBuffer in;
    in.setData(QByteArray::fromHex("01"));
    in.open(QIODevice::ReadOnly);
    CArchiveReader reader(&in);
    // One byte is there and two are needed: the result is 0, not a number made of half the data.
    QCOMPARE(reader.ReadU16(), uint16_t(0));
    QVERIFY(!reader.ok());
    // Once failed, the reader returns 0 for later reads too, so callers may read several values
    // and ask ok() once at the end.
    QCOMPARE(reader.ReadU8(), uint8_t(0));
    QVERIFY(!reader.ok());
}

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
