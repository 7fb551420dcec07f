#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class QIODevice;

// Binary archive of the .gpl and .lok files: little-endian integers and
// length-prefixed Windows-1252 strings (one byte below 255; else 0xFF and a
// 16-bit length below 0xFFFE; else 0xFF, 0xFFFF and a 32-bit length).
//
// The reader never allocates from a length it has read before it has seen
// that many bytes: a string longer than what the device still holds fails.
// After the first failure every further read fails too and returns 0 or an
// empty value; check ok() once at the end or where a count must be trusted.
// The reader reads ahead in slices: the device's position afterwards is not
// where the last value ended.
class CArchiveReader
{
public:
    explicit CArchiveReader(QIODevice *device);

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();
    int16_t ReadI16() { return static_cast<int16_t>(ReadU16()); }
    int32_t ReadI32() { return static_cast<int32_t>(ReadU32()); }
    QString ReadString();
    // Reads exactly n raw bytes (used for signatures).
    QByteArray ReadBytes(qint64 n);

    bool ok() const { return m_ok; }
    // Bytes left in the device; -1 when the device cannot tell.
    qint64 Remaining() const;
    // Marks the archive failed (a reader found a value it cannot accept).
    void Fail() { m_ok = false; }

private:
    static constexpr qint64 kSlice = 64 * 1024;

    bool ReadRaw(char *data, qint64 n);
    bool Refill();

    QIODevice *m_device;
    QByteArray m_ahead;
    qsizetype m_aheadPos = 0;
    bool m_ok = true;
};

// Writes the same encoding. A short write is continued; after the first
// refusal nothing more is written and ok() is false.
class CArchiveWriter
{
public:
    explicit CArchiveWriter(QIODevice *device);

    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteString(const QString &text);
    void WriteBytes(const QByteArray &bytes);

    bool ok() const { return m_ok; }

private:
    void WriteRaw(const char *data, qint64 n);

    QIODevice *m_device;
    bool m_ok = true;
};
