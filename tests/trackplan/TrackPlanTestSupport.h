/*
 * Holds the common tools of the track plan tests. An observer writes down what the plan reports, a
 * byte builder assembles file contents, and a fixture connects a plan to that observer and to a
 * recording sink. A test can set up its plan through the fixture, call Reset() to drop what the
 * setup recorded, run the step it is about and then read the logs.
 */
#pragma once

#include "tests/support/RecordingSink.h"
#include "trackplan/CFeedbackBlock.h"
#include "trackplan/CTrackElement.h"
#include "trackplan/CTrackPlan.h"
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
    // Cells, elements, links and blocks share one log, so the order between them can be checked;
    // plan changes and modifications are just counted.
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
        // Compares whole entries, so a search for cell 2,3 is not met by cell 2,30.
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
        // The block already has its new number and name at this point, so the old ones come in as
        // arguments and stand left of the arrow.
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
        // Keeps the low eight bits, which lets W() pass a whole word twice; W(-1) gives FF FF.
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
    // The low word goes first, so 0x12345678 is stored as 78 56 34 12.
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
        // Adds no length in front, unlike Str().
        data.append(s);
        return *this;
    }
};

// A plan with an observer and a recording sink attached.
struct PlanFixture
{
    CTrackPlan plan;
    RecordingObserver observer;
    RecordingSink sink;

    PlanFixture(int columns, int rows)
    {
        // The plan is created before the observer is attached, so its creation leaves nothing in
        // the log.
        plan.NewPlan(columns, rows);
        plan.AddObserver(&observer);
        plan.SetSink(&sink);
    }
    // Members are destroyed in reverse order, so the observer goes before the plan, which must not
    // keep a pointer to it.
    ~PlanFixture() { plan.RemoveObserver(&observer); }

    template <typename T = CTrackElement> T *Put(int column, int row, int kind, int direction = 0)
    {
        auto element = CreateTrackElement(kind);
        element->SetDirection(direction);
        // The plan takes ownership here; the returned pointer merely refers to the placed element.
        // It is null if the element is not a T, so the kind and T have to match.
        CTrackElement *placed = plan.Place(column, row, std::move(element));
        plan.ClearSelection();
        return dynamic_cast<T *>(placed);
    }
    CTrackTurnout *Turnout(int column, int row, int number, int manual = 0)
    {
        auto *t = Put<CTrackTurnout>(column, row, KindTurnout);
        // Set directly on the element after placing it, so the observer calls made by Place() come
        // before these values.
        t->Number = number;
        t->Manual = manual;
        return t;
    }
    void Select(std::initializer_list<QPoint> cells)
    {
        // The plan stays in this mode after the call. The old selection is cleared so that the
        // given cells alone make up the new one.
        plan.SetEditMode(ModeDigitalEditor);
        plan.ClearSelection();
        for (const QPoint &c : cells)
            plan.SelectCell(c.x(), c.y(), true);
    }
    void Reset()
    {
        // The observer's messages are kept, so a check on them covers the fixture's whole life.
        observer.calls.clear();
        observer.modified = 0;
        observer.planChanged = 0;
        sink.lines.clear();
    }
    QString Kinds() const
    {
        QString text;
        for (int r = 0; r < plan.Rows(); ++r) {
            // Kinds are joined row by row with a slash after each row: a plan of 3 by 2 cells of
            // kind 0 gives 000/000/. Each cell has to hold an element.
            for (int c = 0; c < plan.Columns(); ++c)
                text += QString::number(plan.ElementAt(c, r)->GetKind());
            text += u'/';
        }
        return text;
    }
    bool PositionsConsistent() const
    {
        for (int r = 0; r < plan.Rows(); ++r) {
            for (int c = 0; c < plan.Columns(); ++c) {
                // An element stores its own position besides its place in the grid, and the two
                // have to agree after each move, insertion or removal.
                if (plan.ElementAt(c, r)->GetPosition() != QPoint(c, r))
                    return false;
            }
        }
        return true;
    }
};
