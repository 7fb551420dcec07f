/*
 * Takes fields one after another from a text view, moving one shared position forward. Once a
 * field has failed, every later reader returns at once, so a chain needs no checks in between and
 * the count gives the number of leading fields read. A reader that fails leaves its output
 * argument untouched.
 */
#include "CSimScanner.h"

#include <algorithm>

namespace {

constexpr qint64 kLimit = qint64(1) << 40;

} // namespace

void CSimScanner::SkipBlanks()
{
    while (m_pos < m_text.size() && IsBlank(m_text[m_pos]))
        ++m_pos;
}

CSimScanner &CSimScanner::Fail()
{
    m_failed = true;
    return *this;
}

CSimScanner &CSimScanner::Read()
{
    ++m_count;
    return *this;
}

CSimScanner &CSimScanner::Long(qint64 &value)
{
    if (m_failed)
        return *this;
    SkipBlanks();
    qsizetype pos = m_pos;
    const bool negative = pos < m_text.size() && m_text[pos] == u'-';
    if (pos < m_text.size() && (m_text[pos] == u'-' || m_text[pos] == u'+'))
        ++pos;
    const qsizetype digits = pos;
    qint64 number = 0;
    // Clamping after each digit keeps the next product far below the qint64 limit, so endless
    // digits cannot overflow. isDigit() also accepts digits of other scripts, hence the ASCII
    // test.
    for (; pos < m_text.size() && m_text[pos].isDigit() && m_text[pos].unicode() < 0x80; ++pos)
        number = std::min(number * 10 + (m_text[pos].unicode() - u'0'), kLimit);
    if (pos == digits)
        return Fail();
    m_pos = pos;
    value = negative ? -number : number;
    return Read();
}

CSimScanner &CSimScanner::Char(QChar &value)
{
    if (m_failed)
        return *this;
    SkipBlanks();
    if (m_pos >= m_text.size())
        return Fail();
    value = m_text[m_pos++];
    return Read();
}

CSimScanner &CSimScanner::Word(QStringView &value, qsizetype max)
{
    if (m_failed)
        return *this;
    SkipBlanks();
    const qsizetype start = m_pos;
    // A word longer than max is cut, not refused: with max 3, "ABCDE" yields "ABC" and the next
    // reader starts at "DE".
    while (m_pos < m_text.size() && !IsBlank(m_text[m_pos]) && (max < 0 || m_pos - start < max))
        ++m_pos;
    if (m_pos == start)
        return Fail();
    value = m_text.mid(start, m_pos - start);
    return Read();
}

CSimScanner &CSimScanner::Rest(QStringView &value, qsizetype max)
{
    if (m_failed)
        return *this;
    SkipBlanks();
    if (m_pos >= m_text.size())
        return Fail();
    value = m_text.mid(m_pos, std::min(max, m_text.size() - m_pos));
    m_pos += value.size();
    return Read();
}
