#pragma once

#include "fileio/CSliceWriter.h"

#include <QString>
#include <vector>

// JSON written as it is made, in the layout of QJsonDocument::Indented (four
// spaces a level, "key": value, a line per member and element), so that a
// document of any size passes through a buffer of one slice. The caller
// writes object members in the order QJsonObject keeps them: keys sorted.
//
// The text goes to `out` a slice at a time; once `out` refuses, nothing more
// is handed to it and ok() is false.
class CJsonStream
{
public:
    explicit CJsonStream(CSliceWriter::Output out);

    CJsonStream &BeginObject();
    CJsonStream &EndObject();
    CJsonStream &BeginArray();
    CJsonStream &EndArray();
    // The key of the next member of the current object.
    CJsonStream &Key(const char *key);
    CJsonStream &Value(int value);
    CJsonStream &Value(const QString &text);
    // Hands what is left to `out`; returns ok().
    bool Finish();
    bool ok() const { return m_text.ok(); }

private:
    // Starts a value: after a key in an object, on a line of its own in an
    // array.
    void Separate();
    void Begin(char open);
    void End(char close);
    void Indent(size_t depth);

    CSliceWriter m_text;
    // Per open container: whether it has a member or element yet.
    std::vector<bool> m_filled;
    bool m_afterKey = false;
};
