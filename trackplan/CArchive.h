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
// where the last value ended. A reader on bytes in memory decodes them in
// place.
class CArchiveReader
{
public:
    explicit CArchiveReader(QIODevice *device);
    explicit CArchiveReader(const QByteArray &bytes);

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

    uint16_t ReadU16Slowly();
    bool ReadRaw(char *data, qint64 n);
    bool Refill();

    QIODevice *m_device;
    QByteArray m_ahead;
    qsizetype m_aheadPos = 0;
    bool m_ok = true;
};

// Writes the same encoding. A short write is continued; after the first
// refusal nothing more is written and ok() is false. A writer without a
// device gathers the bytes in memory (it never fails) and hands them over
// with TakeBytes.
class CArchiveWriter
{
public:
    explicit CArchiveWriter(QIODevice *device);
    CArchiveWriter() = default;

    void WriteU8(uint8_t v);
    void WriteU16(uint16_t v)
    {
        if (m_end - m_cursor >= 2) {
            m_cursor[0] = static_cast<char>(v & 0xFF);
            m_cursor[1] = static_cast<char>(v >> 8);
            m_cursor += 2;
            return;
        }
        const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        WriteRaw(b, 2);
    }
    void WriteU32(uint32_t v);
    void WriteI16(int16_t v) { WriteU16(static_cast<uint16_t>(v)); }
    void WriteI32(int32_t v) { WriteU32(static_cast<uint32_t>(v)); }
    void WriteString(const QString &text);
    void WriteBytes(const QByteArray &bytes);

    bool ok() const { return m_ok; }

    // Without a device: room for that many bytes in all, made at once.
    void Reserve(qsizetype bytes);
    // Without a device: the bytes written so far; the writer starts empty.
    QByteArray TakeBytes();

private:
    void WriteRaw(const char *data, qint64 n);
    qsizetype Written() const { return m_cursor ? m_cursor - m_memory.constData() : 0; }

    QIODevice *m_device = nullptr;
    // Without a device: m_memory holds the bytes up to m_cursor, then room
    // up to m_end.
    QByteArray m_memory;
    char *m_cursor = nullptr;
    char *m_end = nullptr;
    bool m_ok = true;
};
