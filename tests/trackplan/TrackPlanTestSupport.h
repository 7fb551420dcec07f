#pragma once

#include "tests/support/RecordingSink.h"
#include "trackplan/CFeedbackBlock.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/ITrackPlanObserver.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <cstdint>

// Records the observer calls as short texts ("cell 2,3", "link+ 0", ...).
class RecordingObserver : public ITrackPlanObserver
{
public:
    QStringList calls;
    int modified = 0;
    int planChanged = 0;
    QStringList messages;

    QStringList Without(const QString &prefix) const
    {
        QStringList out;
        for (const QString &c : calls) {
            if (!c.startsWith(prefix))
                out.append(c);
        }
        return out;
    }
    bool HasCell(int column, int row) const
    {
        return calls.contains(QStringLiteral("cell %1,%2").arg(column).arg(row));
    }

    void CellChanged(int column, int row) override
    {
        calls.append(QStringLiteral("cell %1,%2").arg(column).arg(row));
    }
    void PlanChanged() override { ++planChanged; }
    void Modified() override { ++modified; }
    void Message(const QString &text) override { messages.append(text); }
    void AddElementItem(const CTrackElement &e) override
    {
        calls.append(Element(QStringLiteral("element+"), e));
    }
    void RemoveElementItem(const CTrackElement &e) override
    {
        calls.append(Element(QStringLiteral("element-"), e));
    }
    void UpdateElementItem(const CTrackElement &e) override
    {
        calls.append(Element(QStringLiteral("element~"), e));
    }
    void AddLinkItem(int index) override { calls.append(QStringLiteral("link+ %1").arg(index)); }
    void RemoveLinkItem(int index) override { calls.append(QStringLiteral("link- %1").arg(index)); }
    void AddBlockItem(const CFeedbackBlock &b) override
    {
        calls.append(QStringLiteral("block+ %1").arg(b.Number()));
    }
    void RemoveBlockItem(const CFeedbackBlock &b) override
    {
        calls.append(QStringLiteral("block- %1").arg(b.Number()));
    }
    void RenameBlockItem(const CFeedbackBlock &b, uint16_t oldNumber, const QString &oldName) override
    {
        calls.append(QStringLiteral("block~ %1 %2 -> %3 %4")
                         .arg(oldNumber)
                         .arg(oldName)
                         .arg(b.Number())
                         .arg(b.Name()));
    }

private:
    static QString Element(const QString &what, const CTrackElement &e)
    {
        return QStringLiteral("%1 %2 %3,%4").arg(what).arg(e.GetKind()).arg(e.GetColumn()).arg(e.GetRow());
    }
};

// Builds file contents byte by byte: little-endian words and archive strings.
class Bytes
{
public:
    QByteArray data;

    Bytes &U8(int v)
    {
        data.append(char(v & 0xFF));
        return *this;
    }
    Bytes &W(int v) { return U8(v).U8(v >> 8); }
    Bytes &Words(std::initializer_list<int> values)
    {
        for (int v : values)
            W(v);
        return *this;
    }
    Bytes &D(uint32_t v) { return W(int(v & 0xFFFF)).W(int(v >> 16)); }
    // Short-form archive string (length below 255).
    Bytes &Str(const QByteArray &s)
    {
        U8(int(s.size()));
        data.append(s);
        return *this;
    }
    Bytes &Raw(const QByteArray &s)
    {
        data.append(s);
        return *this;
    }
};
