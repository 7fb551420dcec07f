/*
 * Turns bytes into integers and strings and back. Reads take their bytes from m_ahead, which
 * Refill loads from the device a slice at a time; writes go straight to the device or into a slice
 * writer. Each length escape in ReadString has its counterpart in WriteString, and the two must
 * change together.
 */
#include "fileio/CArchive.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "resources/Windows1252.h"

#include <QIODevice>
#include <algorithm>

CArchiveReader::CArchiveReader(QIODevice *device)
    : m_device(device)
{}

bool CArchiveReader::Refill()
{
    // Into the same buffer every time.
    m_ahead.resize(kSlice);
    // read() gives -1 on an error; taken as 0, it leaves an empty buffer just as the end of the
    // data does. Refill only a used-up buffer, as unread bytes are overwritten.
    m_ahead.resize(std::max<qint64>(m_device->read(m_ahead.data(), kSlice), 0));
    m_aheadPos = 0;
    return !m_ahead.isEmpty();
}

bool CArchiveReader::ReadRaw(char *data, qint64 n)
{
    while (m_ok && n > 0) {
        if (m_aheadPos == m_ahead.size() && !Refill()) {
            m_ok = false;
            break;
        }
        // A value may cross slices: with 1 byte left for a 4-byte read, this takes 1, refills and
        // takes 3.
        const qint64 take = std::min<qint64>(n, m_ahead.size() - m_aheadPos);
        std::copy_n(m_ahead.constData() + m_aheadPos, take, data);
        m_aheadPos += take;
        data += take;
        n -= take;
    }
    return m_ok;
}

qint64 CArchiveReader::Remaining() const
{
    if (m_device->isSequential())
        return -1;
    // The device stands after the read-ahead: of 100000 bytes with one slice of 65536 loaded and
    // 10 used, 34464 + 65526 = 99990 are left.
    return m_device->size() - m_device->pos() + (m_ahead.size() - m_aheadPos);
}

uint8_t CArchiveReader::ReadU8()
{
    unsigned char b = 0;
    return ReadRaw(reinterpret_cast<char *>(&b), 1) ? b : 0;
}

uint16_t CArchiveReader::ReadU16Slowly()
{
    unsigned char b[2] = {};
    if (!ReadRaw(reinterpret_cast<char *>(b), 2))
        return 0;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t CArchiveReader::ReadU32()
{
    unsigned char b[4] = {};
    if (!ReadRaw(reinterpret_cast<char *>(b), 4))
        return 0;
    // Widened before shifting: a byte of 0x80 or more shifted by 24 would overflow an int.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

QByteArray CArchiveReader::ReadBytes(qint64 n)
{
    const qint64 left = Remaining();
    if (!m_ok || n < 0 || (left >= 0 && n > left)) {
        m_ok = false;
        return {};
    }
    // The buffer grows only with bytes that really arrived, also from a
    // stream that cannot tell its size.
    QByteArray bytes;
    while (bytes.size() < n) {
        if (m_aheadPos == m_ahead.size() && !Refill()) {
            m_ok = false;
            return {};
        }
        const qint64 take = std::min<qint64>(n - bytes.size(), m_ahead.size() - m_aheadPos);
        bytes.append(m_ahead.constData() + m_aheadPos, take);
        m_aheadPos += take;
    }
    return bytes;
}

QString CArchiveReader::ReadString(qint64 maxLength)
{
    qint64 length = ReadU8();
    // The bytes FF 2C 01 give 0x012C, a length of 300.
    if (length == 0xFF) {
        length = ReadU16();
        if (length == 0xFFFF)
            length = ReadU32();
    }
    if (m_ok && length > maxLength) {
        m_ok = false;
        m_tooLong = length;
        m_tooLongLimit = maxLength;
    }
    return m_ok ? FromWindows1252(ReadBytes(length)) : QString();
}

QString CArchiveReader::TooLongText() const
{
    return m_tooLong > 0 ? ResString(IdsFileTextTooLong)
                               .arg(QString::number(m_tooLong), QString::number(m_tooLongLimit))
                         : QString();
}

QString TextTooLongToWrite(const QString &text, qint64 maxLength)
{
    constexpr qsizetype kShown = 40;
    if (text.size() <= maxLength)
        return {};
    // Both values go in with one arg() call, so that a "%2" inside the text is not taken for a
    // placeholder.
    return ResString(IdsTextTooLongToWrite).arg(text.left(kShown) + u'…', QString::number(maxLength));
}

int KnownSignatureVersion(QStringView signature, QStringView kind, int lastVersion)
{
    // "ZK3-GPL" with kind "-GPL" has 3 + 4 characters and gives 3 if lastVersion allows it. The
    // size test comes first and makes signature[2] valid.
    if (signature.size() != 3 + kind.size() || !signature.startsWith(u"ZK") || !signature.endsWith(kind))
        return 0;
    const int version = signature[2].unicode() - u'0';
    return version >= 1 && version <= lastVersion ? version : 0;
}

CArchiveWriter::CArchiveWriter(QIODevice *device)
    : m_device(device)
{}

CArchiveWriter::CArchiveWriter(CSliceWriter &slices)
    : m_slices(&slices)
{}

void CArchiveWriter::WriteRaw(const char *data, qint64 n)
{
    if (m_slices) {
        m_slices->Append(data, n);
        return;
    }
    // A short write is no failure yet: the rest is written again, so that a
    // full disk says why at the next write.
    while (m_ok && n > 0) {
        const qint64 written = m_device->write(data, n);
        // 0 and -1 both stop the writing for good; qMax keeps a -1 from moving data back.
        m_ok = written > 0;
        data += qMax<qint64>(written, 0);
        n -= qMax<qint64>(written, 0);
    }
}

void CArchiveWriter::WriteBytes(const QByteArray &bytes)
{
    WriteRaw(bytes.constData(), bytes.size());
}

void CArchiveWriter::WriteU8(uint8_t v)
{
    const char b = static_cast<char>(v);
    WriteRaw(&b, 1);
}

void CArchiveWriter::WriteU32(uint32_t v)
{
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    WriteRaw(b, 4);
}

void CArchiveWriter::WriteString(const QString &text)
{
    const QByteArray bytes = ToWindows1252(text);
    // Counts encoded bytes, not characters of the text. 254 is written as FE, 255 as FF FF 00 and
    // 65534 as FF FF FF FE FF 00 00, where 0xFFFF in the 16-bit field announces the long form.
    const auto length = static_cast<quint64>(bytes.size());
    if (length < 0xFF) {
        WriteU8(static_cast<uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(length));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(length));
    }
    WriteBytes(bytes);
}
