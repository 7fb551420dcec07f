#include "trackview/CTrackView.h"

#include "dialogs/CDlgCheckNumbers.h"
#include "dialogs/CDlgFeedbackList.h"
#include "dialogs/CDlgFeedbackNumber.h"
#include "dialogs/CDlgLinks.h"
#include "dialogs/CDlgPlanSize.h"
#include "dialogs/CDlgSwitchTurnout.h"
#include "docview/CChildFrame.h"
#include "docview/IAppContext.h"
#include "plandoc/CTrackDoc.h"
#include "resources/CommandIds.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "settings/CAppSettings.h"
#include "settings/CSettingsStore.h"
#include "trackview/CPlanPainter.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QWheelEvent>
#include <array>
#include <cmath>

namespace {

constexpr int kTile = CTrackPlan::TileWidth;
// Resolution of the printout: one tile is 32/90 inch.
constexpr qreal kPrintUnitsPerInch = 90.0;

struct CommandValue
{
    int id;
    int value;
};

constexpr std::array<CommandValue, 5> kModes = {{
    {IdModeOperation, ModeOperation},
    {IdModeTrackEditor, ModeTrackEditor},
    {IdModeDigitalEditor, ModeDigitalEditor},
    {IdModeBlocks, ModeBlocks},
    {IdModeRoutes, ModeRoutes},
}};

constexpr std::array<CommandValue, 8> kTools = {{
    {IdToolEmpty, KindEmpty},
    {IdToolStraight, KindStraight},
    {IdToolCurve, KindCurve},
    {IdToolTurnout, KindTurnout},
    {IdTool3WayTurnout, Kind3WayTurnout},
    {IdToolEnd, KindEnd},
    {IdToolSignal, KindSignal},
    {IdToolCrossing, KindCrossing},
}};

template <size_t N> const CommandValue *Find(const std::array<CommandValue, N> &table, int id)
{
    for (const CommandValue &entry : table) {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

// Commands of the track editor that work on the selected cell.
constexpr std::array<int, 7> kSelectionCommands = {IdDelete,         IdInsertColumnLeft, IdInsertColumnRight,
                                                   IdInsertRowAbove, IdInsertRowBelow,   IdDeleteColumn,
                                                   IdDeleteRow};

bool IsSelectionCommand(int id)
{
    return std::find(kSelectionCommands.begin(), kSelectionCommands.end(), id) != kSelectionCommands.end();
}

// The step a tool makes: "Löschen" for the empty tool, else "<tool> setzen"
// with the tool's menu text without its mnemonic.
QString ToolStepName(int tool)
{
    constexpr std::array<int, 8> kToolTexts = {IdsMenuToolEmpty,   IdsMenuToolStraight,    IdsMenuToolCurve,
                                               IdsMenuToolTurnout, IdsMenuTool3WayTurnout, IdsMenuToolEnd,
                                               IdsMenuToolSignal,  IdsMenuToolCrossing};
    if (tool <= KindEmpty || size_t(tool) >= kToolTexts.size())
        return ResString(IdsUndoDelete);
    return ResString(IdsUndoPlace).arg(ResString(kToolTexts[size_t(tool)]).remove(QLatin1Char('&')));
}

int SelectionStepName(int id)
{
    switch (id) {
    case IdInsertColumnLeft:
    case IdInsertColumnRight:
        return IdsUndoInsertColumn;
    case IdInsertRowAbove:
    case IdInsertRowBelow:
        return IdsUndoInsertRow;
    case IdDeleteColumn:
        return IdsUndoDeleteColumn;
    case IdDeleteRow:
        return IdsUndoDeleteRow;
    default:
        return IdsUndoDelete;
    }
}

int DialogStepName(int id)
{
    switch (id) {
    case IdCheckNumbers:
        return IdsUndoCheckNumbers;
    case IdShowLinks:
        return IdsUndoDeleteLinks;
    case IdCreateFeedbackBlock:
        return IdsUndoCreateBlock;
    default:
        return IdsUndoChangeBlocks;
    }
}

constexpr std::array<int, 9> kZoomSteps = {50, 75, 100, 125, 150, 200, 250, 300, 400};

int BoundedZoom(int percent)
{
    return std::clamp(percent, CTrackView::kZoomMin, CTrackView::kZoomMax);
}

const QString kZoomGroup = QStringLiteral("PlanZoom");
const QString kZoomPath = QStringLiteral("Path");
const QString kZoomValue = QStringLiteral("Zoom");

struct ZoomEntry
{
    QString path;
    int zoom;
};

// The remembered zooms, most recent first; entries that are not a path with
// a whole number are left out, and no more are read than are kept.
std::vector<ZoomEntry> ReadZooms(QSettings &settings)
{
    std::vector<ZoomEntry> zooms;
    const int count = std::min(settings.beginReadArray(kZoomGroup), CTrackView::kRememberedPlans);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        bool ok = false;
        const int zoom = settings.value(kZoomValue).toInt(&ok);
        const QString path = settings.value(kZoomPath).toString();
        if (ok && !path.isEmpty())
            zooms.push_back({path, BoundedZoom(zoom)});
    }
    settings.endArray();
    return zooms;
}

bool IsEditorMode(int mode)
{
    return mode == ModeTrackEditor || mode == ModeDigitalEditor;
}

bool IsTurnoutKind(const CTrackElement *element)
{
    return element && (element->GetKind() == KindTurnout || element->GetKind() == Kind3WayTurnout);
}

} // namespace

CTrackView::CTrackView(CTrackDoc *document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_doc(document)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    Plan().AddObserver(this);
}

CTrackView::~CTrackView()
{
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

const CAppSettings &CTrackView::Settings() const
{
    return m_doc->Context().Settings();
}

// --- updates -------------------------------------------------------------

void CTrackView::OnInitialUpdate()
{
    m_zoom = RememberedZoom();
    UpdateSizes();
    SetIndicator(QStringLiteral("0,0"));
    Plan().SelectCell(0, 0, true);
}

void CTrackView::OnUpdate()
{
    UpdateSizes();
    UpdateToolCursor();
    viewport()->update();
}

namespace {

// An eraser leaning to the right, its lower corner at the hot spot.
QCursor EraserCursor()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(4, 20);
    painter.rotate(-45);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(0xF4, 0x8F, 0xB1));
    painter.drawRect(QRectF(0, -5, 22, 10));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(0, -5, 7, 10));
    painter.end();
    return QCursor(pixmap, 2, 21);
}

} // namespace

void CTrackView::UpdateToolCursor()
{
    const bool eraser = m_tool == KindEmpty && Plan().EditMode() == ModeTrackEditor;
    if (eraser == !viewport()->statusTip().isEmpty())
        return;
    if (eraser) {
        viewport()->setCursor(EraserCursor());
        viewport()->setStatusTip(ResString(IdsEraserActive));
    } else {
        viewport()->unsetCursor();
        viewport()->setStatusTip(QString());
    }
}

void CTrackView::CellChanged(int column, int row)
{
    const int size = CellSize();
    viewport()->update(QRect(QPoint(column, row) * size - ScrollOffset(), QSize(size, size)));
}

void CTrackView::PlanChanged()
{
    UpdateSizes();
    UpdateToolCursor();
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
    return qRound(kTile * m_zoom / 100.0);
}

int CTrackView::ZoomStepUp(int percent)
{
    for (int step : kZoomSteps) {
        if (step > percent)
            return step;
    }
    return kZoomMax;
}

int CTrackView::ZoomStepDown(int percent)
{
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it) {
        if (*it < percent)
            return *it;
    }
    return kZoomMin;
}

int CTrackView::FitZoom() const
{
    const QSize room = maximumViewportSize();
    const QSize cells = PlanCells();
    if (cells.isEmpty())
        return kZoomDefault;
    const int cell = std::min(room.width() / cells.width(), room.height() / cells.height());
    // The zoom of that whole cell size, rounded down so it does not round
    // up to a larger cell.
    return BoundedZoom(cell * 100 / kTile);
}

void CTrackView::SetZoom(int percent, std::optional<QPoint> anchor)
{
    percent = BoundedZoom(percent);
    if (percent == m_zoom)
        return;
    const QPoint at = anchor.value_or(viewport()->rect().center());
    const QPointF planAt = QPointF(at + ScrollOffset()) / CellSize();
    const bool wholePlanShown = PlanSize().width() <= maximumViewportSize().width() &&
                                PlanSize().height() <= maximumViewportSize().height();
    m_zoom = percent;
    UpdateScrollRanges();
    updateGeometry();
    if (wholePlanShown)
        FitFrame();
    else if (auto *frame = qobject_cast<CChildFrame *>(parentWidget()))
        frame->ApplySizeLimit();
    UpdateScrollRanges();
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
        return kZoomDefault;
    const CSettingsStore::Access settings = m_doc->Context().Store().Open();
    for (const ZoomEntry &entry : ReadZooms(*settings)) {
        if (entry.path == path)
            return entry.zoom;
    }
    return kZoomDefault;
}

// The default zoom is remembered by forgetting the plan.
void CTrackView::RememberZoom() const
{
    const QString path = m_doc->GetPathName();
    if (path.isEmpty())
        return;
    const CSettingsStore::Access settings = m_doc->Context().Store().Open();
    std::vector<ZoomEntry> zooms = ReadZooms(*settings);
    const bool known = std::erase_if(zooms, [&path](const ZoomEntry &e) { return e.path == path; }) > 0;
    if (!known && m_zoom == kZoomDefault)
        return;
    if (m_zoom != kZoomDefault)
        zooms.insert(zooms.begin(), {path, m_zoom});
    if (zooms.size() > size_t(kRememberedPlans))
        zooms.resize(size_t(kRememberedPlans));
    settings->remove(kZoomGroup);
    settings->beginWriteArray(kZoomGroup, int(zooms.size()));
    for (int i = 0; i < int(zooms.size()); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(kZoomPath, zooms[size_t(i)].path);
        settings->setValue(kZoomValue, zooms[size_t(i)].zoom);
    }
    settings->endArray();
}

void CTrackView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_wheelRest = 0;
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    constexpr int kNotch = 120;
    m_wheelRest += event->angleDelta().y();
    const QPoint anchor = event->position().toPoint();
    while (m_wheelRest >= kNotch) {
        m_wheelRest -= kNotch;
        SetZoom(ZoomStepUp(m_zoom), anchor);
    }
    while (m_wheelRest <= -kNotch) {
        m_wheelRest += kNotch;
        SetZoom(ZoomStepDown(m_zoom), anchor);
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
    const QSize room = viewSize - (size() - maximumViewportSize());
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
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
    if (!frame || !frame->isVisible())
        return;
    const QSize decoration = frame->size() - size();
    QSize room(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (QMdiArea *area = frame->mdiArea()) {
        const QRect visible = area->viewport()->rect();
        room = QSize(visible.right() - frame->x() + 1, visible.bottom() - frame->y() + 1) - decoration;
    }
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
    if (!parentWidget() || parentWidget() == m_fittedFrame)
        return;
    m_fittedFrame = parentWidget();
    // The frame lays out its view after it is shown; fit it afterwards.
    QMetaObject::invokeMethod(this, &CTrackView::FitFrame, Qt::QueuedConnection);
}

void CTrackView::scrollContentsBy(int dx, int dy)
{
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
    const auto toPlan = [size](int v) {
        const int cell = v >= 0 ? v / size : (v + 1) / size - 1;
        return cell * kTile + (v - cell * size) * kTile / size;
    };
    return {toPlan(screen.x()), toPlan(screen.y())};
}

std::optional<QPoint> CTrackView::CellUnder(const QPoint &viewportPoint) const
{
    const QPoint point = PlanPoint(viewportPoint);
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
    const QRect plan(-offset, PlanSize());
    // Beyond the plan (a frame held wider than the plan by its title bar).
    const QRegion outside = QRegion(exposed) - QRegion(plan);
    for (const QRect &rect : outside)
        painter.fillRect(rect, palette().color(QPalette::Dark));
    painter.translate(-offset);
    CPlanPainter(palette(), false, CellSize(), painter.device()->devicePixelRatioF())
        .Draw(painter, Plan(), exposed.translated(offset));
}

void CTrackView::Print(QPrinter *printer) const
{
    QPainter painter(printer);
    if (!painter.isActive())
        return;
    const qreal scale = printer->resolution() / kPrintUnitsPerInch;
    painter.scale(scale, scale);
    CPlanPainter(palette(), true).Draw(painter, Plan(), QRect(QPoint(0, 0), PlanCells() * kTile));
}

void CTrackView::PrintWithDialog()
{
    QPrinter &printer = m_doc->Context().Printer();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        Print(&printer);
}

void CTrackView::PrintPreview()
{
    MakePrintPreview()->exec();
}

// On most of the screen, the whole page in view.
std::unique_ptr<QPrintPreviewDialog> CTrackView::MakePrintPreview()
{
    auto preview = std::make_unique<QPrintPreviewDialog>(&m_doc->Context().Printer(), this);
    connect(preview.get(), &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *printer) { Print(printer); });
    if (auto *page = preview->findChild<QPrintPreviewWidget *>())
        page->fitInView();
    const QSize room = screen()->availableSize() * 3 / 4;
    preview->resize(room.expandedTo(preview->sizeHint()));
    return preview;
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

bool CTrackView::TrackMenuEnabled(int editMode)
{
    return editMode == ModeTrackEditor;
}

bool CTrackView::DigitalMenuEnabled(int editMode)
{
    return editMode == ModeDigitalEditor;
}

// "&Gleise" and "Digi&tal" are the fourth and fifth menus of a track plan
// window's menu bar.
bool CTrackView::IsMenuEnabled(int index) const
{
    const int mode = m_doc->Plan().EditMode();
    if (index == 3)
        return TrackMenuEnabled(mode);
    if (index == 4)
        return DigitalMenuEnabled(mode);
    return true;
}

void CTrackView::SetEditMode(int mode)
{
    Plan().SetEditMode(uint16_t(mode));
    UpdateToolCursor();
    viewport()->update();
}

// --- mouse and keys ------------------------------------------------------------

void CTrackView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<QPoint> cell = CellUnder(event->position().toPoint());
    if (!cell)
        return;
    switch (Plan().EditMode()) {
    case ModeTrackEditor:
        m_doc->Edit(ToolStepName(m_tool), [&] { return Plan().ClickTool(cell->x(), cell->y(), m_tool); });
        break;
    case ModeDigitalEditor:
        DigitalEditorPress(*cell, event->modifiers() & Qt::ControlModifier);
        break;
    case ModeOperation:
        if (!Settings().trackDriveClick)
            Operate(event->position().toPoint());
        break;
    default:
        break;
    }
}

void CTrackView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (!CellUnder(event->position().toPoint()))
        return;
    switch (Plan().EditMode()) {
    case ModeTrackEditor:
        m_doc->Edit(ResString(IdsUndoRotate),
                    [&] { return Plan().RotateAt(PlanPoint(event->position().toPoint())); });
        break;
    case ModeDigitalEditor:
        EditProperties();
        break;
    case ModeOperation:
        if (Settings().trackDriveClick)
            Operate(event->position().toPoint());
        break;
    default:
        break;
    }
}

void CTrackView::mouseMoveEvent(QMouseEvent *event)
{
    const std::optional<QPoint> cell = CellUnder(event->position().toPoint());
    if (!cell)
        return;
    SetIndicator(QStringLiteral("%1:%2").arg(cell->x() + 1).arg(cell->y() + 1));
    if ((event->buttons() & Qt::LeftButton) && Plan().EditMode() == ModeDigitalEditor)
        DigitalEditorDrag(*cell, event->modifiers() & Qt::ControlModifier);
}

void CTrackView::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(event->button() == Qt::LeftButton);
}

void CTrackView::DigitalEditorPress(const QPoint &cell, bool control)
{
    if (!control) {
        Plan().ClearSelection();
        Plan().SelectCell(cell.x(), cell.y(), true);
        return;
    }
    m_dragColumn = cell.x();
    m_dragRow = cell.y();
    Plan().SelectCell(cell.x(), cell.y(), !Plan().Selection().Contains(cell.x(), cell.y()));
}

void CTrackView::DigitalEditorDrag(const QPoint &cell, bool control)
{
    if (cell.x() == m_dragColumn && cell.y() == m_dragRow)
        return;
    const bool on = control ? !Plan().Selection().Contains(cell.x(), cell.y()) : true;
    Plan().SelectCell(cell.x(), cell.y(), on);
    m_dragColumn = cell.x();
    m_dragRow = cell.y();
}

void CTrackView::Operate(const QPoint &viewportPoint)
{
    Plan().OperateAt(PlanPoint(viewportPoint));
}

void CTrackView::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
    if (Plan().EditMode() == ModeOperation)
        return;
    const std::optional<QPoint> last = Plan().GetLastSelectedPosition();
    if (!last)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        m_doc->Edit(ToolStepName(m_tool), [&] { return Plan().ReplaceAt(last->x(), last->y(), m_tool); });
        event->accept();
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        MoveSelection(event->key());
        event->accept();
        break;
    default:
        break;
    }
}

bool CTrackView::MoveSelection(int key)
{
    const std::optional<QPoint> last = Plan().GetLastSelectedPosition();
    if (!last)
        return false;
    int column = last->x();
    int row = last->y();
    switch (key) {
    case Qt::Key_Left:
        column = qMax(0, column - 1);
        break;
    case Qt::Key_Right:
        column = qMin(Plan().Columns() - 1, column + 1);
        break;
    case Qt::Key_Up:
        row = qMax(0, row - 1);
        break;
    default:
        row = qMin(Plan().Rows() - 1, row + 1);
        break;
    }
    Plan().SelectCell(column, row, true);
    return true;
}

// --- commands ----------------------------------------------------------------

bool CTrackView::OnUpdateCommand(CCmdUI &ui)
{
    const int mode = Plan().EditMode();
    const bool trackEditor = mode == ModeTrackEditor;
    if (const CommandValue *entry = Find(kModes, ui.id)) {
        ui.Enable(entry->value == ModeOperation || entry->value == ModeTrackEditor ||
                  entry->value == ModeDigitalEditor);
        ui.SetRadio(mode == entry->value);
        return true;
    }
    if (const CommandValue *entry = Find(kTools, ui.id)) {
        ui.Enable(trackEditor);
        ui.SetRadio(m_tool == entry->value);
        return true;
    }
    if (IsSelectionCommand(ui.id) || ui.id == IdPlanSize) {
        ui.Enable(trackEditor);
        return true;
    }
    if (ui.id == IdEditCut || ui.id == IdEditCopy || ui.id == IdEditPaste) {
        ui.Enable(IsEditorMode(mode) && Plan().Selection().GetCount() > 0);
        return true;
    }
    switch (ui.id) {
    case IdLinkTurnouts:
    case IdUnlinkTurnouts:
        ui.Enable(mode == ModeDigitalEditor && Plan().CanLink());
        return true;
    case IdCheckNumbers:
    case IdShowLinks:
    case IdCreateFeedbackBlock:
        ui.Enable(mode == ModeDigitalEditor);
        return true;
    case IdShowFeedbackBlocks:
    case IdSwitchTurnout:
        ui.Enable(true);
        return true;
    case IdProperties:
        ui.Enable(IsTurnoutKind(Plan().Selection().Last()));
        return true;
    case IdFilePrint:
    case IdFilePrintPreview:
    case IdZoomReset:
    case IdZoomFit:
        ui.Enable(true);
        return true;
    case IdZoomIn:
        ui.Enable(m_zoom < kZoomMax);
        return true;
    case IdZoomOut:
        ui.Enable(m_zoom > kZoomMin);
        return true;
    default:
        return false;
    }
}

bool CTrackView::OnCommand(int id)
{
    CCmdUI ui{id};
    if (!OnUpdateCommand(ui))
        return false;
    if (ui.enabled)
        RunCommand(id);
    return true;
}

bool CTrackView::RunCommand(int id)
{
    if (const CommandValue *entry = Find(kModes, id)) {
        SetEditMode(entry->value);
        return true;
    }
    if (const CommandValue *entry = Find(kTools, id)) {
        m_tool = entry->value;
        UpdateToolCursor();
        return true;
    }
    if (IsSelectionCommand(id)) {
        const std::optional<QPoint> cell = Plan().GetLastSelectedPosition();
        return cell &&
               m_doc->Edit(ResString(SelectionStepName(id)), [&] { return RunSelectionCommand(id, *cell); });
    }
    switch (id) {
    case IdPlanSize:
        ChangeSize();
        return true;
    case IdLinkTurnouts:
        m_doc->Edit(ResString(IdsUndoLink), [this] { return Plan().CreateLink(); });
        return true;
    case IdUnlinkTurnouts:
        m_doc->Edit(ResString(IdsUndoUnlink), [this] { return Plan().DeleteLink() > 0; });
        return true;
    case IdEditCopy:
        CopySelection();
        return true;
    case IdEditCut:
        CutSelection();
        return true;
    case IdEditPaste:
        Paste();
        return true;
    case IdProperties:
        EditProperties();
        return true;
    case IdCheckNumbers:
    case IdShowLinks:
    case IdCreateFeedbackBlock:
    case IdShowFeedbackBlocks:
    case IdSwitchTurnout:
        RunDialog(id);
        return true;
    case IdFilePrint:
        PrintWithDialog();
        return true;
    case IdFilePrintPreview:
        PrintPreview();
        return true;
    case IdZoomIn:
        SetZoom(ZoomStepUp(m_zoom));
        return true;
    case IdZoomOut:
        SetZoom(ZoomStepDown(m_zoom));
        return true;
    case IdZoomReset:
        SetZoom(kZoomDefault);
        return true;
    case IdZoomFit:
        SetZoom(FitZoom());
        return true;
    default:
        return false;
    }
}

bool CTrackView::RunSelectionCommand(int id, const QPoint &cell)
{
    CTrackPlan &plan = Plan();
    const int column = cell.x();
    const int row = cell.y();
    switch (id) {
    case IdDelete:
        return plan.EraseAt(column, row);
    case IdInsertColumnLeft:
        return plan.InsertColumn(column, Settings().trackAutoClose);
    case IdInsertColumnRight:
        return plan.InsertColumn(column + 1, Settings().trackAutoClose);
    case IdInsertRowAbove:
        return plan.InsertRow(row, Settings().trackAutoClose);
    case IdInsertRowBelow:
        return plan.InsertRow(row + 1, Settings().trackAutoClose);
    case IdDeleteColumn:
        return plan.Columns() > 1 && plan.DeleteColumn(column);
    case IdDeleteRow:
        return plan.Rows() > 1 && plan.DeleteRow(row);
    default:
        return false;
    }
}

// A plan keeps at least one row and one column: trimming a plan without any
// track leaves a single empty cell.
void CTrackView::ChangeSize()
{
    CTrackPlan &plan = Plan();
    CDlgPlanSize dialog(plan.Columns(), plan.Rows(), this);
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        m_doc->Edit(ResString(IdsUndoResize),
                    [&] { return plan.ResizeTo(dialog.NewColumns(), dialog.NewRows()); });
    } else if (result == CDlgPlanSize::Optimize) {
        m_doc->Edit(ResString(IdsUndoOptimize), [&] {
            plan.ResizeOptimize(dialog.KeepBorder());
            if (plan.Columns() == 0 || plan.Rows() == 0)
                plan.ResizeTo(1, 1);
            return true;
        });
    }
}

void CTrackView::EditProperties()
{
    if (CTrackElement *last = Plan().Selection().Last())
        m_doc->EditAccessory(last);
}

// The digital dialogs. One that reports a change has the whole plan
// repainted and the document marked modified.
void CTrackView::RunDialog(int id)
{
    if (id == IdSwitchTurnout) {
        CDlgSwitchTurnout dialog(Plan(), Plan().Sink(), this);
        dialog.exec();
        return;
    }
    if (m_doc->Edit(ResString(DialogStepName(id)), [this, id] { return RunEditDialog(id); }))
        viewport()->update();
}

// A dialog that reports a change marks the document modified, also when the
// plan is the same afterwards.
bool CTrackView::RunEditDialog(int id)
{
    CTrackPlan &plan = Plan();
    bool changed = false;
    switch (id) {
    case IdCheckNumbers: {
        CDlgCheckNumbers dialog(
            plan, [this](CTrackElement &element) { return m_doc->EditAccessory(&element); }, this);
        dialog.exec();
        changed = dialog.Changed();
        break;
    }
    case IdShowLinks: {
        CDlgLinks dialog(plan, this);
        dialog.exec();
        changed = dialog.Changed();
        break;
    }
    case IdCreateFeedbackBlock:
        changed = CDlgFeedbackNumber::CreateBlock(plan, this);
        break;
    case IdShowFeedbackBlocks: {
        CDlgFeedbackList dialog(plan, this);
        dialog.exec();
        changed = dialog.Changed();
        break;
    }
    default:
        break;
    }
    if (changed)
        m_doc->Modified();
    return changed;
}

// --- clipboard -------------------------------------------------------------------

std::optional<QRect> CTrackView::SelectedRect() const
{
    std::optional<QRect> rect;
    for (const CTrackElement *element : Plan().Selection().Elements()) {
        const QRect cell(element->GetPosition(), QSize(1, 1));
        rect = rect ? rect->united(cell) : cell;
    }
    return rect;
}

void CTrackView::CopySelection()
{
    const std::optional<QRect> rect = SelectedRect();
    if (!rect)
        return;
    const CPlanRegion region = Plan().CopyRegion(*rect);
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(CPlanRegion::MimeType), region.Encode());
    data->setText(ResString(IdsClipboardText)
                      .arg(region.Columns)
                      .arg(region.Rows)
                      .arg(rect->left() + 1)
                      .arg(rect->top() + 1));
    QGuiApplication::clipboard()->setMimeData(data);
}

void CTrackView::CutSelection()
{
    const std::optional<QRect> rect = SelectedRect();
    if (!rect)
        return;
    CopySelection();
    m_doc->Edit(ResString(IdsUndoCut), [&] { return Plan().EraseRegion(*rect); });
}

void CTrackView::Paste()
{
    const std::optional<QPoint> cell = Plan().GetLastSelectedPosition();
    if (!cell)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString type = QString::fromLatin1(CPlanRegion::MimeType);
    const std::optional<CPlanRegion> region =
        data && data->hasFormat(type) ? CPlanRegion::Decode(data->data(type)) : std::nullopt;
    if (!region) {
        m_doc->Message(ResString(IdsPasteNoRegion));
        return;
    }
    if (!Plan().Fits(*region, *cell)) {
        m_doc->Message(ResString(IdsPasteNotFit)
                           .arg(region->Columns)
                           .arg(region->Rows)
                           .arg(cell->x() + 1)
                           .arg(cell->y() + 1)
                           .arg(Plan().Columns())
                           .arg(Plan().Rows()));
        return;
    }
    m_doc->Edit(ResString(IdsUndoPaste), [&] { return Plan().PasteRegion(*region, *cell); });
}
