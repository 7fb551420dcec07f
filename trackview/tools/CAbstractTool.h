#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>
#include <optional>

class CTrackDoc;
class CTrackPlan;

// What the plan window saw of a mouse event: the plan point under the
// pointer (at 100 percent, whatever the zoom) and the cell it lies in when
// that is inside the grid.
struct CToolInput
{
    QPoint planPoint;
    std::optional<QPoint> cell;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;

    // A left button press or double click on a cell of the grid.
    bool LeftOnCell() const { return button == Qt::LeftButton && cell.has_value(); }
};

// What the tools of one plan window share: the document they work on and
// the tile kind the track editor places (element kind 0..7).
struct CToolContext
{
    CTrackDoc &doc;
    int tileKind = 0;
};

// One way of working on the plan with mouse and keys: the plan window hands
// its input to the tool of the plan's edit mode. Tools change the plan only
// through the document's named operations; the selection they set directly.
class CAbstractTool
{
public:
    explicit CAbstractTool(CToolContext &context)
        : m_context(context)
    {}
    virtual ~CAbstractTool() = default;
    CAbstractTool(const CAbstractTool &) = delete;
    CAbstractTool &operator=(const CAbstractTool &) = delete;

    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void MousePressed(const CToolInput &) {}
    virtual void MouseMoved(const CToolInput &) {}
    virtual void MouseReleased(const CToolInput &) {}
    virtual void MouseDoubleClicked(const CToolInput &) {}
    // Whether the tool took the key.
    virtual bool KeyPressed(int) { return false; }
    // Whether the tool showed a menu of its own.
    virtual bool ContextMenuRequested(const CToolInput &) { return false; }
    // The pointer over the plan while the tool is active; none for the
    // usual arrow.
    virtual std::optional<QCursor> Cursor() const { return std::nullopt; }
    virtual QString StatusTip() const { return {}; }

protected:
    CTrackDoc &Doc() const { return m_context.doc; }
    CTrackPlan &Plan() const;
    int TileKind() const { return m_context.tileKind; }

private:
    CToolContext &m_context;
};
