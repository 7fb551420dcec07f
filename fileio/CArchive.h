#pragma once

#include "fileio/CSliceWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>

class QIODevice;

// Binary archive of the .gpl and .lok files: little-endian integers and
// length-prefixed Windows-1252 strings (one byte below 255; else 0xFF and a
// 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length).
//
// The reader never allocates from a length it has read before it has seen
// that many bytes: a string longer than what the device still holds fails,
// and so does one longer than its caller allows, before its bytes are read.
// After the first failure every further read fails too and returns 0 or an
// empty value; check ok() once at the end or where a count must be trusted.
// The reader reads ahead in slices and decodes them in place: the device's
// position afterwards is not where the last value ended.
class CArchiveReader
{
public:
    explicit CArchiveReader(QIODevice *device);

    uint8_t ReadU8();
    uint16_t ReadU16()
    {
        if (m_ok && m_ahead.size() - m_aheadPos >= 2) {
            const auto *b = reinterpret_cast<const unsigned char *>(m_ahead.constData() + m_aheadPos);
            m_aheadPos += 2;
            return static_cast<uint16_t>(b[0] | (b[1] << 8));
        }
        return ReadU16Slowly();
    }
    uint32_t ReadU32();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    // Reads a string of at most maxLength characters. A longer one is not
    // read: the archive fails and TooLongText() says so.
    QString ReadString(qint64 maxLength);
    // Reads exactly n raw bytes (used for signatures).
    QByteArray ReadBytes(qint64 n);

    bool ok() const { return m_ok; }
    // Why the archive failed when a string was longer than allowed, naming
    // its length and the limit; empty when it failed otherwise or not at all.
    QString TooLongText() const;
    // Bytes left in the device; -1 when the device cannot tell.
    qint64 Remaining() const;
    // Marks the archive failed (a reader found a value it cannot accept).
    void Fail() { m_ok = false; }

private:
    static constexpr qint64 kSlice = 64 * 1024;

    uint16_t ReadU16Slowly();
    bool ReadRaw(char *data, qint64 n);
    bool Refill();

    QIODevice *m_device;
    QByteArray m_ahead;
    qsizetype m_aheadPos = 0;
    bool m_ok = true;
    qint64 m_tooLong = 0;
    qint64 m_tooLongLimit = 0;
};

// Why `text` cannot go into a file that reads back at most maxLength
// characters there, naming its beginning; empty when it fits.
QString TextTooLongToWrite(const QString &text, qint64 maxLength);

// The version a file signature names when it is one of the known ones:
// "ZK", the version (1 to lastVersion, one digit), then `kind` ("-GPL",
// "-LOCO"). 0 for anything else.
int KnownSignatureVersion(QStringView signature, QStringView kind, int lastVersion);

// Writes the same encoding. A short write is continued; after the first
// refusal nothing more is written and ok() is false. A writer on a slice
// writer (see CSliceWriter) gathers the bytes there, which hands them on a
// slice at a time; its ok() is the slice writer's.
class CArchiveWriter
{
public:
    explicit CArchiveWriter(QIODevice *device);
    explicit CArchiveWriter(CSliceWriter &slices);

    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v)
    {
        const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        if (m_slices)
            m_slices->Append(b, 2);
        else
            WriteRaw(b, 2);
    }
    void WriteU32(uint32_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteString(const QString &text);
    void WriteBytes(const QByteArray &bytes);

    bool ok() const { return m_slices ? m_slices->ok() : m_ok; }

private:
    void WriteRaw(const char *data, qint64 n);

    QIODevice *m_device = nullptr;
    CSliceWriter *m_slices = nullptr;
    bool m_ok = true;
};
