#pragma once

#include <QtGlobal>
#include <cstring>
#include <functional>
#include <memory>

class QIODevice;

// Output made piece by piece and handed on a slice (64 KiB) at a time, so
// that output of any size passes through a buffer of one slice. Once the
// output refuses a slice nothing more is handed to it and ok() is false.
// What is still in the buffer goes out with Finish (not on destruction).
class CSliceWriter
{
public:
    // Takes a slice; false when it could not take it all.
    using Output = std::function<bool(const char *data, qint64 size)>;

    explicit CSliceWriter(Output out);
    // An output that writes to the device, a short write continued.
    static Output ToDevice(QIODevice &device);
    ~CSliceWriter();
    CSliceWriter(const CSliceWriter &) = delete;
    CSliceWriter &operator=(const CSliceWriter &) = delete;

    CSliceWriter &Append(const char *data, qsizetype size)
    {
        if (m_used + size > kCapacity)
            return AppendLarge(data, size);
        std::memcpy(m_buffer.get() + m_used, data, size_t(size));
        m_used += size;
        return *this;
    }
    // A text without its terminating zero.
    CSliceWriter &Append(const char *text) { return Append(text, qsizetype(std::strlen(text))); }
    CSliceWriter &Append(char c) { return Append(&c, 1); }
    CSliceWriter &Repeat(char c, qsizetype count);
    // In decimal, with a minus sign when negative.
    CSliceWriter &Number(int value);
    // Hands on what is in the buffer; returns ok().
    bool Finish();
    bool ok() const { return m_ok; }

private:
    CSliceWriter &AppendLarge(const char *data, qsizetype size);

    static constexpr qsizetype kCapacity = 64 * 1024;

    Output m_out;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
    bool m_ok = true;
};
