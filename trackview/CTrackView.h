#pragma once

#include "docview/CView.h"
#include "trackplan/ITrackPlanObserver.h"
#include "trackview/PlanZoom.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <memory>
#include <optional>

class CToolManager;
class CTrackDoc;
class CTrackPlan;
struct CToolInput;

// The window of a track plan: shows the plan as 32 x 32 pixel tiles, or
// larger or smaller ones at the window's zoom, and hands mouse and keys to
// the tool of the plan's edit mode (CToolManager) and the track plan
// commands to the document's CTrackActionHandler. Repaints only what the
// plan reports changed; paints only the cells an exposed area touches.
//
// Zoom belongs to the window: 50 to 400 percent, a tile always a whole number
// of pixels (Zoom() x 32 / 100, rounded). Every tool sees the plan as it is
// at 100 percent, so a click acts on the cell drawn under the pointer at
// every zoom. When the window closes, the zoom is remembered for the plan's
// file (PlanZoom); the window of that file opens at it again.
class CTrackView : public QAbstractScrollArea, public CView, public ITrackPlanObserver
{
    Q_OBJECT

public:
    explicit CTrackView(CTrackDoc *document, QWidget *parent = nullptr);
    ~CTrackView() override;

    QWidget *Widget() override { return this; }
    CDocument *GetDocument() const override;
    CTrackDoc *Document() const { return m_doc; }
    CTrackPlan &Plan() const;

    // The window's tools; the active one is the tool of the plan's edit
    // mode.
    const CToolManager &Tools() const { return *m_tools; }
    // The tile kind the track editor places (element kind 0..7).
    void SetTileKind(int kind);
    // The text last shown in the indicator pane ("column:row", 1-based).
    const QString &IndicatorText() const { return m_indicator; }

    // The zoom in percent, always within PlanZoom::kMin..kMax.
    int Zoom() const { return m_zoom; }
    // The side of a cell on the screen at the present zoom, in pixels.
    int CellSize() const;
    // Takes the zoom, held to PlanZoom::kMin..kMax. The plan point under
    // `anchor` (a viewport point; the viewport's centre when none) stays
    // where it is as far as the scroll ranges allow. A window that showed
    // the whole plan is fitted to it again.
    void SetZoom(int percent, std::optional<QPoint> anchor = std::nullopt);
    // The largest zoom at which the whole plan fits the window without
    // scroll bars, held to PlanZoom::kMin..kMax.
    int FitZoom() const;

    void OnInitialUpdate() override;
    void OnUpdate() override;
    // The plan's size plus the scroll bars the view needs at its present
    // size: the window never shows more than the plan, and may always grow
    // until the whole plan shows without bars.
    QSize MaximumClientSize() const override;
    bool IsMenuEnabled(int index) const override;
    QSize sizeHint() const override;

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI &ui) override;

    // ITrackPlanObserver
    void CellChanged(int column, int row) override;
    void PlanChanged() override;

signals:
    // The indicator pane's text changed.
    void IndicatorTextChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // With Ctrl held, each notch zooms one step about the pointer.
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPoint ScrollOffset() const;
    // The plan point under a viewport point.
    QPoint PlanPoint(const QPoint &viewportPoint) const;
    // The cell under a viewport point, when it lies inside the grid.
    std::optional<QPoint> CellUnder(const QPoint &viewportPoint) const;
    // What a tool sees of the pointer at a viewport point.
    CToolInput ToolInput(const QPoint &viewportPoint, Qt::KeyboardModifiers modifiers) const;
    CToolInput ToolInput(const QMouseEvent &event) const;
    void SetIndicator(const QString &text);

    // The tool of the plan's edit mode becomes the active one; its pointer
    // and status tip show.
    void UpdateTool();
    // The plan's size on the screen at the present zoom.
    QSize PlanSize() const;
    QSize PlanCells() const;
    // The zoom remembered for the plan's file, and remembering it.
    int RememberedZoom() const;
    void RememberZoom() const;
    // The room a vertical (width) and a horizontal (height) scroll bar take
    // when the view, at that size, needs them to reach the whole plan.
    QSize BarsAt(const QSize &viewSize) const;
    // The plan's size with those bars and the view's frame.
    QSize LargestSizeAt(const QSize &viewSize) const;
    // Scroll ranges and steps, then the frame around the view.
    void UpdateSizes();
    // Scroll ranges and steps (a cell, three cells a page).
    void UpdateScrollRanges();
    void FitFrame();

    CTrackDoc *m_doc;
    std::unique_ptr<CToolManager> m_tools;
    QString m_indicator;
    QPointer<QWidget> m_fittedFrame; // the frame last fitted to the plan
    QSize m_fittedCells;             // the plan size in cells it was fitted to
    int m_zoom = PlanZoom::kDefault;
    int m_wheelRest = 0; // wheel turn not yet made a zoom step
};
