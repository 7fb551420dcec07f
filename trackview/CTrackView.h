#pragma once

#include "docview/CView.h"
#include "trackplan/ITrackPlanObserver.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <memory>
#include <optional>

class CAppSettings;
class CTrackDoc;
class CTrackPlan;
class QPrinter;
class QPrintPreviewDialog;

// The window of a track plan: shows the plan as 32 x 32 pixel tiles, or
// larger or smaller ones at the window's zoom, and turns mouse, keys and the
// track plan commands into operations on it, according to the plan's edit
// mode and the current tool. Repaints only what the plan reports changed;
// paints only the cells an exposed area touches.
//
// Zoom belongs to the window: 50 to 400 percent, a tile always a whole number
// of pixels (Zoom() x 32 / 100, rounded). Every operation sees the plan as
// it is at 100 percent, so a click acts on the cell drawn under the pointer
// at every zoom. When the window closes, the zoom is remembered for the
// plan's file in the settings (group "PlanZoom", the most recent
// kRememberedPlans plans); the window of that file opens at it again.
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

    // The current tile tool (element kind 0..7).
    int Tool() const { return m_tool; }
    // The cell last toggled or added by a Ctrl click or a drag in the
    // digital editor; -1 before any.
    int DragColumn() const { return m_dragColumn; }
    int DragRow() const { return m_dragRow; }
    // The text last shown in the indicator pane ("column:row", 1-based).
    const QString &IndicatorText() const { return m_indicator; }

    static constexpr int kZoomMin = 50;
    static constexpr int kZoomMax = 400;
    static constexpr int kZoomDefault = 100;
    static constexpr int kRememberedPlans = 50;
    // The zoom in percent, always within kZoomMin..kZoomMax.
    int Zoom() const { return m_zoom; }
    // The side of a cell on the screen at the present zoom, in pixels.
    int CellSize() const;
    // Takes the zoom, held to kZoomMin..kZoomMax. The plan point under
    // `anchor` (a viewport point; the viewport's centre when none) stays
    // where it is as far as the scroll ranges allow. A window that showed
    // the whole plan is fitted to it again.
    void SetZoom(int percent, std::optional<QPoint> anchor = std::nullopt);
    // The next larger and smaller zoom of the steps the keys and the wheel
    // take (50, 75, 100, 125, 150, 200, 250, 300, 400).
    static int ZoomStepUp(int percent);
    static int ZoomStepDown(int percent);
    // The largest zoom at which the whole plan fits the window without
    // scroll bars, held to kZoomMin..kZoomMax.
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

    // Prints the plan on one page: 32/90 inch tiles whatever the window's
    // zoom, no backgrounds, every accessory's address written.
    void Print(QPrinter *printer) const;
    // The print preview of the plan, not yet shown.
    std::unique_ptr<QPrintPreviewDialog> MakePrintPreview();

    // Whether the top-level menus "&Gleise" and "Digi&tal" are enabled in
    // an edit mode.
    static bool TrackMenuEnabled(int editMode);
    static bool DigitalMenuEnabled(int editMode);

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
    // With Ctrl held, each notch zooms one step about the pointer.
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    const CAppSettings &Settings() const;
    QPoint ScrollOffset() const;
    // The plan point under a viewport point.
    QPoint PlanPoint(const QPoint &viewportPoint) const;
    // The cell under a viewport point, when it lies inside the grid.
    std::optional<QPoint> CellUnder(const QPoint &viewportPoint) const;
    void SetIndicator(const QString &text);

    void SetEditMode(int mode);
    // The eraser cursor and status tip while "Leer" is the tool of the
    // track editor, so that nobody erases a tile unawares.
    void UpdateToolCursor();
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

    void DigitalEditorPress(const QPoint &cell, bool control);
    void DigitalEditorDrag(const QPoint &cell, bool control);
    void Operate(const QPoint &viewportPoint);
    bool MoveSelection(int key);

    bool RunCommand(int id);
    bool RunSelectionCommand(int id, const QPoint &cell);
    void ChangeSize();
    void EditProperties();
    void RunDialog(int id);
    bool RunEditDialog(int id);
    // The smallest rectangle of cells holding every selected tile.
    std::optional<QRect> SelectedRect() const;
    void CopySelection();
    void CutSelection();
    // The clipboard's region with its top-left cell at the most recently
    // selected cell; refused with a message when the clipboard holds no
    // region or it does not fit.
    void Paste();
    void PrintWithDialog();
    void PrintPreview();

    CTrackDoc *m_doc;
    int m_tool = 0;
    int m_dragColumn = -1;
    int m_dragRow = -1;
    QString m_indicator;
    QPointer<QWidget> m_fittedFrame; // the frame last fitted to the plan
    QSize m_fittedCells;             // the plan size in cells it was fitted to
    int m_zoom = kZoomDefault;
    int m_wheelRest = 0; // wheel turn not yet made a zoom step
};
