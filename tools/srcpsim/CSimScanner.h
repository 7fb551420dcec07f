#pragma once

#include <QChar>
#include <QStringView>

// Reads the fields of a command line the way the C server reads them with
// sscanf: blanks (space, tab, line end) separate fields, a number is an
// optional sign and decimal digits, and reading stops at the first field that
// does not read. Calls chain; Count() tells how many fields were read.
class CSimScanner
{
public:
    explicit CSimScanner(QStringView text)
        : m_text(text)
    {}

    // A decimal number ("%ld"); saturates far beyond any address.
    CSimScanner &Long(qint64 &value);
    // One character after blanks (" %c").
    CSimScanner &Char(QChar &value);
    // A word of at most max characters ("%s", "%3s").
    CSimScanner &Word(QStringView &value, qsizetype max = -1);
    // The rest of the text after blanks, at most max characters (" %1000c").
    CSimScanner &Rest(QStringView &value, qsizetype max = 1000);

    int Count() const { return m_count; }
    // True while every field so far has been read.
    bool Ok() const { return !m_failed; }

    // Command words and groups are matched by their beginning, ignoring case.
    static bool StartsWith(QStringView word, QStringView prefix)
    {
        return word.startsWith(prefix, Qt::CaseInsensitive);
    }
    static bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

private:
    void SkipBlanks();
    CSimScanner &Fail();
    CSimScanner &Read();

    QStringView m_text;
    qsizetype m_pos = 0;
    int m_count = 0;
    bool m_failed = false;
};
