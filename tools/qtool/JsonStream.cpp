/*
 * Writes nested JSON piece by piece, keeping only one flag per open container. Keys, values and
 * opening brackets first pass through Separate, which puts the comma, line break and indent in
 * place, so calls must come in document order with every Begin matched by its End.
 */
#include "JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>

CJsonStream::CJsonStream(CSliceWriter::Output out)
    : m_text(std::move(out))
{}

void CJsonStream::Indent(size_t depth)
{
    m_text.Repeat(' ', qsizetype(depth) * 4);
}

void CJsonStream::Separate()
{
    // Key has already placed the separator, so its value follows on the same line.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.empty())
        return;
    m_text.Append(m_filled.back() ? ",\n" : "\n");
    m_filled.back() = true;
    Indent(m_filled.size());
}

void CJsonStream::Begin(char open)
{
    Separate();
    m_text.Append(open);
    m_filled.push_back(false);
}

void CJsonStream::End(char close)
{
    m_filled.pop_back();
    m_text.Append('\n');
    Indent(m_filled.size());
    m_text.Append(close);
    // Closing the outermost container ends the document with a line break.
    if (m_filled.empty())
        m_text.Append('\n');
}

CJsonStream &CJsonStream::BeginObject()
{
    Begin('{');
    return *this;
}

CJsonStream &CJsonStream::EndObject()
{
    End('}');
    return *this;
}

CJsonStream &CJsonStream::BeginArray()
{
    Begin('[');
    return *this;
}

CJsonStream &CJsonStream::EndArray()
{
    End(']');
    return *this;
}

CJsonStream &CJsonStream::Key(const char *key)
{
    Separate();
    m_text.Append('"').Append(key).Append("\": ");
    m_afterKey = true;
    return *this;
}

CJsonStream &CJsonStream::Value(int value)
{
    Separate();
    m_text.Number(value);
    return *this;
}

CJsonStream &CJsonStream::Value(const QString &text)
{
    Separate();
    // Qt's own escaping: the string as the one element of a compact array.
    const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets and keeps the quotes: ["a"] leaves "a".
    m_text.Append(quoted.constData() + 1, quoted.size() - 2);
    return *this;
}

bool CJsonStream::Finish()
{
    return m_text.Finish();
}
