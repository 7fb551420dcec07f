/*
 * Shows a plan in a scrollable, zoomable window and hands mouse and key input to the active tool.
 * Viewport points gain the scroll offset and are scaled back to the plan's 32 unit cells, so tools
 * work the same at any zoom. Changes of the plan arrive through the observer calls, which repaint
 * a cell or recompute sizes, tool and picture. The scroll ranges, the size hint and the frame's
 * size all derive from the plan's cell count and the rounded cell size, so a zoom or plan size
 * change must refresh them together.
 */
#include "trackview/CTrackView.h"

#include "docview/CChildFrame.h"
#include "docview/IAppContext.h"
#include "plandoc/CTrackDoc.h"
#include "settings/CSettingsStore.h"
#include "trackview/CPlanPainter.h"
#include "trackview/CTrackActionHandler.h"
#include "trackview/tools/CToolManager.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>

namespace {

constexpr int kTile = CTrackPlan::TileWidth;

} // namespace

CTrackView::CTrackView(CTrackDoc *document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_doc(document)
    , m_tools(std::make_unique<CToolManager>(*document))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Move events are wanted without a pressed button too, for the position indicator.
    viewport()->setMouseTracking(true);
    // Qt no longer clears the viewport, so paintEvent has to fill every exposed pixel, also beyond
    // the plan.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    Plan().AddObserver(this);
}

CTrackView::~CTrackView()
{
    // Reads the path and the settings through the document, which therefore must still exist when
    // the view is destroyed.
    RememberZoom();
    Plan().RemoveObserver(this);
}

CDocument *CTrackView::GetDocument() const
{
    return m_doc;
}

CTrackPlan &CTrackView::Plan() const
{
    return m_doc->Plan();
}

// --- updates -------------------------------------------------------------

void CTrackView::OnInitialUpdate()
{
    // Set before the sizes are worked out, because the cell size depends on it.
    m_zoom = RememberedZoom();
    UpdateTool();
    UpdateSizes();
    SetIndicator(QStringLiteral("0,0"));
    Plan().SelectCell(0, 0, true);
}

void CTrackView::OnUpdate()
{
    UpdateSizes();
    UpdateTool();
    viewport()->update();
}

void CTrackView::UpdateTool()
{
    m_tools->SelectFor(Plan().EditMode());
    const CAbstractTool &tool = m_tools->Active();
    const QString tip = tool.StatusTip();
    // The status tip stands for the tool: if it is unchanged, the cursor is left alone. A tool
    // with its own cursor therefore needs a tip that differs from the others'.
    if (tip == viewport()->statusTip())
        return;
    if (const std::optional<QCursor> cursor = tool.Cursor())
        viewport()->setCursor(*cursor);
    else
        viewport()->unsetCursor();
    viewport()->setStatusTip(tip);
}

void CTrackView::SetTileKind(int kind)
{
    m_tools->SetTileKind(kind);
    UpdateTool();
}

void CTrackView::CellChanged(int column, int row)
{
    const int size = CellSize();
    // Cell coordinates become viewport coordinates by taking off the scroll offset; only this
    // square is repainted.
    viewport()->update(QRect(QPoint(column, row) * size - ScrollOffset(), QSize(size, size)));
}

void CTrackView::PlanChanged()
{
    UpdateSizes();
    UpdateTool();
    viewport()->update();
}

// --- sizes -----------------------------------------------------------------

QSize CTrackView::PlanCells() const
{
    return {Plan().Columns(), Plan().Rows()};
}

QSize CTrackView::PlanSize() const
{
    return PlanCells() * CellSize();
}

// --- zoom ------------------------------------------------------------------

int CTrackView::CellSize() const
{
    // Whole pixels keep the cells on a regular grid: 75 % gives 24, and 78 % gives 24.96, rounded
    // to 25.
    return qRound(kTile * m_zoom / 100.0);
}

int CTrackView::FitZoom() const
{
    const QSize room = maximumViewportSize();
    const QSize cells = PlanCells();
    if (cells.isEmpty())
        return PlanZoom::kDefault;
    // With 1000 x 600 pixels of room and 40 x 20 cells, the cell is min(25, 30) = 25 pixels. That
    // makes 25 * 100 / 32 = 78 %, which CellSize turns back into 25.
    const int cell = std::min(room.width() / cells.width(), room.height() / cells.height());
    // The zoom of that whole cell size, rounded down so it does not round
    // up to a larger cell.
    return PlanZoom::Bounded(cell * 100 / kTile);
}

void CTrackView::SetZoom(int percent, std::optional<QPoint> anchor)
{
    percent = PlanZoom::Bounded(percent);
    if (percent == m_zoom)
        return;
    const QPoint at = anchor.value_or(viewport()->rect().center());
    // The anchor is kept in cells, fractions included, because that measure does not change with
    // the zoom.
    const QPointF planAt = QPointF(at + ScrollOffset()) / CellSize();
    // Has to be judged at the old zoom. If the whole plan was in view, the frame follows the
    // plan's new size; otherwise the user's frame size stays and only its limit is renewed.
    const bool wholePlanShown = PlanSize().width() <= maximumViewportSize().width() &&
                                PlanSize().height() <= maximumViewportSize().height();
    m_zoom = percent;
    UpdateScrollRanges();
    updateGeometry();
    if (wholePlanShown)
        FitFrame();
    else if (auto *frame = qobject_cast<CChildFrame *>(parentWidget()))
        frame->ApplySizeLimit();
    // The frame may have been resized just now, and setValue clamps to the range, so the ranges
    // must be right before scrolling.
    UpdateScrollRanges();
    // Scrolls so that the same spot of the plan lies under the anchor again, as far as the ranges
    // allow.
    const QPointF offset = planAt * CellSize() - QPointF(at);
    horizontalScrollBar()->setValue(qRound(offset.x()));
    verticalScrollBar()->setValue(qRound(offset.y()));
    viewport()->update();
    m_doc->Context().CommandStatesChanged();
}

int CTrackView::RememberedZoom() const
{
    const QString path = m_doc->GetPathName();
    if (path.isEmpty())
        return PlanZoom::kDefault;
    return PlanZoom::Remembered(*m_doc->Context().Store().Open(), path);
}

void CTrackView::RememberZoom() const
{
    const QString path = m_doc->GetPathName();
    if (!path.isEmpty())
        PlanZoom::Remember(*m_doc->Context().Store().Open(), path, m_zoom);
}

void CTrackView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // A plain scroll drops the partial zoom step, so it cannot add to a later Ctrl turn.
        m_wheelRest = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    constexpr int kNotch = 120;
    // A usual wheel notch is 120 units, but fine wheels and touchpads send less. Parts are summed:
    // three events of 50 make 150, which is one step with 30 left over.
    m_wheelRest += event->angleDelta().y();
    const QPoint anchor = event->position().toPoint();
    while (m_wheelRest >= kNotch) {
        m_wheelRest -= kNotch;
        SetZoom(PlanZoom::StepUp(m_zoom), anchor);
    }
    while (m_wheelRest <= -kNotch) {
        m_wheelRest += kNotch;
        SetZoom(PlanZoom::StepDown(m_zoom), anchor);
    }
}

QSize CTrackView::MaximumClientSize() const
{
    return LargestSizeAt(size());
}

QSize CTrackView::sizeHint() const
{
    return PlanSize();
}

QSize CTrackView::BarsAt(const QSize &viewSize) const
{
    const QSize plan = PlanSize();
    // The difference between the view's size and its largest viewport is the view's own border,
    // which is no room for the plan.
    const QSize room = viewSize - (size() - maximumViewportSize());
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    // Take a 640 x 320 plan in 640 x 310 of room with 15 pixel bars: the height calls for a
    // vertical bar, that leaves 625 of width, and so the horizontal bar is needed as well.
    bool horizontal = plan.width() > room.width();
    bool vertical = plan.height() > room.height();
    // Each bar takes room from the other direction.
    if (horizontal && !vertical)
        vertical = plan.height() > room.height() - barHeight;
    else if (vertical && !horizontal)
        horizontal = plan.width() > room.width() - barWidth;
    return {vertical ? barWidth : 0, horizontal ? barHeight : 0};
}

QSize CTrackView::LargestSizeAt(const QSize &viewSize) const
{
    return PlanSize() + BarsAt(viewSize) + (size() - maximumViewportSize());
}

void CTrackView::UpdateSizes()
{
    UpdateScrollRanges();
    // A new size fits the frame anew; a mode change leaves it as the user
    // made it.
    const QSize cells = PlanCells();
    // The last fitted cell count is remembered, so calls that change only the mode stop here. Zoom
    // is not part of it; SetZoom fits the frame itself.
    if (cells != m_fittedCells) {
        m_fittedCells = cells;
        updateGeometry();
        FitFrame();
    }
}

// The ranges follow the bars the view needs at its size, not the viewport
// of the moment: bars that narrow it would otherwise keep themselves.
void CTrackView::UpdateScrollRanges()
{
    const QSize plan = PlanSize();
    const QSize page = maximumViewportSize() - BarsAt(size());
    // The range is what does not fit on the page; a plan smaller than the page gives 0 and cannot
    // be scrolled.
    horizontalScrollBar()->setRange(0, qMax(0, plan.width() - page.width()));
    verticalScrollBar()->setRange(0, qMax(0, plan.height() - page.height()));
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setPageStep(3 * CellSize());
        bar->setSingleStep(CellSize());
    }
}

// Without moving the frame, it takes the plan's size and the bars needed, as
// far as the work area has room right of and below it.
void CTrackView::FitFrame()
{
    auto *frame = qobject_cast<CChildFrame *>(parentWidget());
    // A hidden frame is skipped; showEvent queues a fit for when it appears.
    if (!frame || !frame->isVisible())
        return;
    // What the frame adds around the view, such as its title bar and borders; added again when the
    // frame is resized.
    const QSize decoration = frame->size() - size();
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QMdiArea *area = frame->mdiArea()) {
        const QRect visible = area->viewport()->rect();
        // QRect's right and bottom are the last pixels inside, hence the + 1. Outside an MDI area
        // the room stays unlimited.
        room = QSize(visible.right() - frame->x() + 1, visible.bottom() - frame->y() + 1) - decoration;
    }
    // An earlier maximum would clamp the resize, so it is lifted first and set anew afterwards.
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    frame->resize(LargestSizeAt(room).boundedTo(room) + decoration);
    frame->ApplySizeLimit();
}

void CTrackView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRanges();
    // The bars needed change with the size, and with them the largest size.
    if (auto *frame = qobject_cast<CChildFrame *>(parentWidget()))
        frame->ApplySizeLimit();
}

void CTrackView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Each new parent is fitted once; hiding and showing the same frame keeps the size the user
    // gave it.
    if (!parentWidget() || parentWidget() == m_fittedFrame)
        return;
    m_fittedFrame = parentWidget();
    // The frame lays out its view after it is shown; fit it afterwards.
    QMetaObject::invokeMethod(this, &CTrackView::FitFrame, Qt::QueuedConnection);
}

void CTrackView::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already drawn, so that only the uncovered strip has to be painted.
    viewport()->scroll(dx, dy);
}

QPoint CTrackView::ScrollOffset() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The cell is the one drawn under the point; the point within it is scaled
// to the plan's own 32 units.
QPoint CTrackView::PlanPoint(const QPoint &viewportPoint) const
{
    const QPoint screen = viewportPoint + ScrollOffset();
    const int size = CellSize();
    // Cell and remainder are converted apart, so rounding cannot push a point into the next cell.
    // At 16 pixel cells, 40 is cell 2 with remainder 8, giving 64 + 16 = 80. Negative values round
    // down: -1 falls in cell -1 and gives -2, where plain division would name cell 0.
    const auto toPlan = [size](int v) {
        const int cell = v >= 0 ? v / size : (v + 1) / size - 1;
        return cell * kTile + (v - cell * size) * kTile / size;
    };
    return {toPlan(screen.x()), toPlan(screen.y())};
}

std::optional<QPoint> CTrackView::CellUnder(const QPoint &viewportPoint) const
{
    const QPoint point = PlanPoint(viewportPoint);
    // Points left of or above the plan are turned away before the cell is looked up.
    if (point.x() < 0 || point.y() < 0)
        return std::nullopt;
    const QPoint cell = CTrackPlan::CellAt(point);
    if (!Plan().Contains(cell.x(), cell.y()))
        return std::nullopt;
    return cell;
}

// --- painting ----------------------------------------------------------------

void CTrackView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const QPoint offset = ScrollOffset();
    // The plan's rectangle in viewport coordinates; from the translation on, the painter works in
    // scrolled plan coordinates, so the exposed area is shifted to match.
    const QRect plan(-offset, PlanSize());
    // Beyond the plan (a frame held wider than the plan by its title bar).
    const QRegion outside = QRegion(exposed) - QRegion(plan);
    for (const QRect &rect : outside)
        painter.fillRect(rect, palette().color(QPalette::Dark));
    painter.translate(-offset);
    CPlanPainter(palette(), false, CellSize(), painter.device()->devicePixelRatioF())
        .Draw(painter, Plan(), exposed.translated(offset));
}

// --- status and menus ------------------------------------------------------------

void CTrackView::SetIndicator(const QString &text)
{
    if (text == m_indicator)
        return;
    m_indicator = text;
    m_doc->Context().SetIndicatorText(text);
    emit IndicatorTextChanged(text);
}

// "&Gleise" and "Digi&tal" are the fourth and fifth menus of a track plan
// window's menu bar.
bool CTrackView::IsMenuEnabled(int index) const
{
    const int mode = m_doc->Plan().EditMode();
    if (index == 3)
        return CTrackActionHandler::TrackMenuEnabled(mode);
    if (index == 4)
        return CTrackActionHandler::DigitalMenuEnabled(mode);
    return true;
}

// --- mouse and keys ------------------------------------------------------------

CToolInput CTrackView::ToolInput(const QPoint &viewportPoint, Qt::KeyboardModifiers modifiers) const
{
    // The point is always filled in, while the cell is empty outside the plan, so tools have to
    // check it.
    return {PlanPoint(viewportPoint), CellUnder(viewportPoint), Qt::NoButton, Qt::NoButton, modifiers};
}

CToolInput CTrackView::ToolInput(const QMouseEvent &event) const
{
    CToolInput input = ToolInput(event.position().toPoint(), event.modifiers());
    input.button = event.button();
    input.buttons = event.buttons();
    return input;
}

void CTrackView::mousePressEvent(QMouseEvent *event)
{
    m_tools->Active().MousePressed(ToolInput(*event));
}

void CTrackView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_tools->Active().MouseDoubleClicked(ToolInput(*event));
}

void CTrackView::mouseMoveEvent(QMouseEvent *event)
{
    const CToolInput input = ToolInput(*event);
    // Moves outside the plan do not reach the tool, and the indicator keeps the last cell.
    if (!input.cell)
        return;
    // Shown counting from 1, column first: the top left cell reads "1:1".
    SetIndicator(QStringLiteral("%1:%2").arg(input.cell->x() + 1).arg(input.cell->y() + 1));
    m_tools->Active().MouseMoved(input);
}

void CTrackView::mouseReleaseEvent(QMouseEvent *event)
{
    m_tools->Active().MouseReleased(ToolInput(*event));
    // Releases of other buttons are left unaccepted, so Qt offers them to the parent widget.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void CTrackView::keyPressEvent(QKeyEvent *event)
{
    // A key the tool does not use stays unaccepted and goes on to the parent.
    event->setAccepted(m_tools->Active().KeyPressed(event->key()));
}

void CTrackView::contextMenuEvent(QContextMenuEvent *event)
{
    // The tool comes first; the default handling runs only when it declines.
    if (!m_tools->Active().ContextMenuRequested(ToolInput(event->pos(), event->modifiers())))
        QAbstractScrollArea::contextMenuEvent(event);
}

// --- commands ----------------------------------------------------------------

bool CTrackView::OnUpdateCommand(CCmdUI &ui)
{
    return CTrackActionHandler::Of(*m_doc).OnUpdateCommand(ui, *this);
}

bool CTrackView::OnCommand(int id)
{
    // The handler is shared by all windows of the document, so the view passes itself along as the
    // one to act on.
    return CTrackActionHandler::Of(*m_doc).OnCommand(id, *this);
}
