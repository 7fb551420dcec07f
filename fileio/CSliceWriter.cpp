/*
 * Collects small pieces in one fixed buffer and passes them to an output function; a piece that
 * does not fit leaves Append's fast path for AppendLarge.
 */
#include "fileio/CSliceWriter.h"

#include <QIODevice>
#include <charconv>

CSliceWriter::CSliceWriter(Output out)
    : m_out(std::move(out))
    , m_buffer(new char[kCapacity])
{}

CSliceWriter::~CSliceWriter() = default;

CSliceWriter::Output CSliceWriter::ToDevice(QIODevice &device)
{
    // Holds the device by reference, so the device must outlive the returned function.
    return [&device](const char *data, qint64 size) {
        while (size > 0) {
            const qint64 written = device.write(data, size);
            if (written <= 0)
                return false;
            data += written;
            size -= written;
        }
        return true;
    };
}

CSliceWriter &CSliceWriter::AppendLarge(const char *data, qsizetype size)
{
    // What is buffered goes out first to keep the order; a piece above one slice is then handed on
    // uncopied.
    Finish();
    if (size <= kCapacity)
        return Append(data, size);
    if (m_ok)
        m_ok = m_out(data, size);
    return *this;
}

CSliceWriter &CSliceWriter::Repeat(char c, qsizetype count)
{
    for (; count > 0; --count)
        Append(c);
    return *this;
}

CSliceWriter &CSliceWriter::Number(int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return Append(digits, end - digits);
}

bool CSliceWriter::Finish()
{
    if (m_ok && m_used > 0)
        m_ok = m_out(m_buffer.get(), m_used);
    // Emptied even after a refusal, so that later appends still find room.
    m_used = 0;
    return m_ok;
}
