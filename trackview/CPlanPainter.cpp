#include "trackview/CPlanPainter.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "trackview/TilePicture.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QtMath>
#include <climits>
#include <cmath>

namespace {

constexpr int kTile = CTrackPlan::TileWidth;

enum class HAlign
{
    Left,
    Right
};
enum class VAlign
{
    Top,
    Bottom
};

constexpr int kManualText = -1; // IdsManualTile
constexpr int kNoText = INT_MIN;

// One address text in the address font: its extent in plan units and, for
// the screen, its picture flat and turned upward at the size it is shown. A
// plan shows the same few numbers over and over, and a blit costs far less
// than laying out a text run.
struct TextStamp
{
    QString text;
    int width = 0;  // advance along the writing direction
    int height = 0; // across it
    int ascent = 0;
    QImage flat;
    QImage upward;
};

constexpr int kStampMargin = 2; // glyphs may reach past their advance

// How plan units land on the target: `scale` target units per plan unit,
// `ratio` device pixels per target unit.
struct Placement
{
    qreal scale = 1;
    qreal ratio = 1;

    // A plan point on the target, on a whole device pixel.
    QPointF Map(qreal x, qreal y) const
    {
        const qreal pixels = scale * ratio;
        return QPointF(std::round(x * pixels), std::round(y * pixels)) / ratio;
    }
};

TextStamp MakeStamp(int code, const QColor &colour, const Placement &placement)
{
    TextStamp s;
    s.text = code == kManualText ? ResString(IdsManualTile) : QString::number(code);
    const QFont &font = CPlanPainter::AddressFont();
    const QFontMetrics fm(font);
    s.width = fm.horizontalAdvance(s.text);
    s.height = fm.height();
    s.ascent = fm.ascent();
    const qreal pixels = placement.scale * placement.ratio;
    s.flat = QImage(qCeil((s.width + 2 * kStampMargin) * pixels), qCeil(s.height * pixels),
                    QImage::Format_ARGB32_Premultiplied);
    s.flat.fill(Qt::transparent);
    QPainter p(&s.flat);
    p.scale(pixels, pixels);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(kStampMargin, s.ascent, s.text);
    p.end();
    s.upward = s.flat.transformed(QTransform().rotate(-90));
    s.flat.setDevicePixelRatio(placement.ratio);
    s.upward.setDevicePixelRatio(placement.ratio);
    return s;
}

struct StampKey
{
    QRgb colour;
    int code;
    int pixels;   // device pixels of 32 plan units
    int permille; // device pixels per target unit, in thousandths

    friend bool operator==(const StampKey &, const StampKey &) = default;
};

size_t qHash(const StampKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.colour, key.code, key.pixels, key.permille);
}

// By value: a copy shares the pictures, and the cache may be emptied by the
// next look-up.
TextStamp Stamp(int code, const QColor &colour, const Placement &placement)
{
    static QHash<StampKey, TextStamp> stamps;
    constexpr qsizetype kMostStamps = 4096; // a bound however many numbers a plan uses
    const StampKey key{colour.rgba(), code, qRound(kTile * placement.scale * placement.ratio),
                       qRound(placement.ratio * 1000)};
    const auto it = stamps.constFind(key);
    if (it != stamps.constEnd())
        return *it;
    if (stamps.size() >= kMostStamps)
        stamps.clear();
    return *stamps.insert(key, MakeStamp(code, colour, placement));
}

// Writes text whose box is aligned to `ref` (plan units): horizontally along
// the writing direction, vertically across it. Upward text is turned 90
// degrees, so its "top" faces left and its box extends to the right of the
// point.
void WriteAligned(QPainter &p, const Placement &placement, const QPoint &ref, const TextStamp &s, bool upward,
                  HAlign h, VAlign v)
{
    const int x = h == HAlign::Left ? 0 : -s.width;
    const int y = v == VAlign::Top ? 0 : -s.height;
    if (p.transform().isScaling()) {
        // On paper the text is drawn at the printer's resolution.
        p.save();
        p.translate(ref);
        if (upward)
            p.rotate(-90);
        p.drawText(x, y + s.ascent, s.text);
        p.restore();
        return;
    }
    if (upward) {
        // The picture's bottom-left corner is the flat picture's top-left.
        const QPointF corner = placement.Map(ref.x() + y, ref.y() - x + kStampMargin);
        p.drawImage(corner - QPointF(0, s.upward.deviceIndependentSize().height()), s.upward);
    } else {
        p.drawImage(placement.Map(ref.x() + x - kStampMargin, ref.y() + y), s.flat);
    }
}

struct AddressTexts
{
    int first = kNoText;
    int second = kNoText; // three-way turnout only
};

AddressTexts TextsOf(const CTrackElement &element)
{
    switch (element.GetKind()) {
    case KindTurnout: {
        const auto &t = static_cast<const CTrackTurnout &>(element);
        return {t.Manual ? kManualText : t.Number};
    }
    case KindSignal: {
        const auto &s = static_cast<const CTrackSignal &>(element);
        return {s.Manual ? kNoText : s.Number};
    }
    case Kind3WayTurnout: {
        const auto &t = static_cast<const CTrack3WayTurnout &>(element);
        if (t.Manual)
            return {kManualText, kManualText};
        return {t.Number1, t.Number2};
    }
    default:
        return {};
    }
}

// Turnout and signal: one text along the edge away from the branch or the
// signal, centred along that edge.
void WriteSingle(QPainter &p, const Placement &placement, const QRect &cell, const CTrackElement &element,
                 const TextStamp &text)
{
    const int w = text.width;
    const int h = text.height;
    const int left = cell.left();
    const int top = cell.top();
    const int right = left + kTile;
    const int bottom = top + kTile;
    const int centredX = left + (kTile - w) / 2;
    const int centredUp = bottom - (kTile - w) / 2;
    enum Edge
    {
        Bottom,
        Top,
        Left,
        Right
    };
    static constexpr Edge kTurnoutEdges[] = {Bottom, Left, Top, Right, Top, Right, Bottom, Left};
    static constexpr Edge kSignalEdges[] = {Top, Bottom, Left, Right};
    const int direction = element.GetDirection();
    const Edge edge =
        element.GetKind() == KindTurnout ? kTurnoutEdges[direction & 7] : kSignalEdges[direction & 3];
    switch (edge) {
    case Bottom:
        WriteAligned(p, placement, {centredX, bottom - h + 1}, text, false, HAlign::Left, VAlign::Top);
        break;
    case Top:
        WriteAligned(p, placement, {centredX, top}, text, false, HAlign::Left, VAlign::Top);
        break;
    case Left:
        WriteAligned(p, placement, {left - 1, centredUp}, text, true, HAlign::Left, VAlign::Top);
        break;
    case Right:
        WriteAligned(p, placement, {right - h + 1, centredUp}, text, true, HAlign::Left, VAlign::Top);
        break;
    }
}

// Three-way turnout: each decoder's address beside the branch it moves.
void WriteThreeWay(QPainter &p, const Placement &placement, const QRect &cell, int direction,
                   const TextStamp &first, const TextStamp &second)
{
    const int left = cell.left();
    const int top = cell.top();
    const int right = left + kTile;
    const int bottom = top + kTile;
    switch (direction & 3) {
    case 0:
        WriteAligned(p, placement, {left + 1, top}, second, false, HAlign::Left, VAlign::Top);
        WriteAligned(p, placement, {left + 1, bottom}, first, false, HAlign::Left, VAlign::Bottom);
        break;
    case 1:
        WriteAligned(p, placement, {right, top}, second, true, HAlign::Right, VAlign::Bottom);
        WriteAligned(p, placement, {left, top}, first, true, HAlign::Right, VAlign::Top);
        break;
    case 2:
        WriteAligned(p, placement, {right - 1, bottom}, second, false, HAlign::Right, VAlign::Bottom);
        WriteAligned(p, placement, {right - 1, top}, first, false, HAlign::Right, VAlign::Top);
        break;
    default:
        WriteAligned(p, placement, {left, bottom - 1}, second, true, HAlign::Left, VAlign::Top);
        WriteAligned(p, placement, {right, bottom - 1}, first, true, HAlign::Left, VAlign::Bottom);
        break;
    }
}

} // namespace

CPlanPainter::CPlanPainter(const QPalette &palette, bool printing, int cellSize, qreal pixelRatio)
    : m_printing(printing)
    , m_cell(qMax(1, cellSize))
    , m_ratio(pixelRatio > 0 ? pixelRatio : 1)
    , m_pixels(qMax(1, qRound(m_cell * m_ratio)))
    , m_operation(palette.color(QPalette::Window))
    , m_highlight(palette.color(QPalette::Highlight))
    , m_selectedText(palette.color(QPalette::HighlightedText))
    , m_text(printing ? QColor(Qt::black) : palette.color(QPalette::WindowText))
    , m_raisedCell(RaisedCell(palette.color(QPalette::Button), palette.color(QPalette::Light),
                              palette.color(QPalette::Dark)))
{}

const QFont &CPlanPainter::AddressFont()
{
    static const QFont font = [] {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setPixelSize(9);
        return f;
    }();
    return font;
}

QRect CPlanPainter::CellsIn(const CTrackPlan &plan, const QRect &area, int cellSize)
{
    const QRect grid(0, 0, plan.Columns(), plan.Rows());
    if (area.isEmpty() || grid.isEmpty() || cellSize <= 0)
        return {};
    const auto cellAt = [cellSize](const QPoint &point) {
        return QPoint(point.x() >= 0 ? point.x() / cellSize : -1, point.y() >= 0 ? point.y() / cellSize : -1);
    };
    return QRect(cellAt(area.topLeft()), cellAt(area.bottomRight())).intersected(grid);
}

void CPlanPainter::Draw(QPainter &painter, const CTrackPlan &plan, const QRect &area) const
{
    const QRect cells = CellsIn(plan, area, m_cell);
    if (cells.isEmpty())
        return;
    const int mode = plan.EditMode();
    DrawBackgrounds(painter, plan, cells);
    painter.setFont(AddressFont());
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column)
            DrawTile(painter, *plan.ElementAt(column, row), mode);
    }
}

// Operation mode: one colour. Other modes: raised cells, selected ones in the
// highlight colour. Nothing on paper.
void CPlanPainter::DrawBackgrounds(QPainter &painter, const CTrackPlan &plan, const QRect &cells) const
{
    if (m_printing)
        return;
    const QRect pixels(cells.left() * m_cell, cells.top() * m_cell, cells.width() * m_cell,
                       cells.height() * m_cell);
    if (plan.EditMode() == ModeOperation) {
        painter.fillRect(pixels, m_operation);
        return;
    }
    painter.drawTiledPixmap(pixels, m_raisedCell);
    for (const CTrackElement *element : plan.Selection().Elements()) {
        if (cells.contains(element->GetPosition()))
            painter.fillRect(element->GetColumn() * m_cell, element->GetRow() * m_cell, m_cell, m_cell,
                             m_highlight);
    }
}

void CPlanPainter::DrawTile(QPainter &painter, const CTrackElement &element, int editMode) const
{
    const TilePicture picture = PictureOf(element);
    if (picture.strip == StripNone)
        return;
    const QRect target(element.GetColumn() * m_cell, element.GetRow() * m_cell, m_cell, m_cell);
    if (m_printing)
        PrintTile(painter, target, picture);
    else
        CTilePictures::Instance().Draw(painter, target, picture.strip, picture.index, m_pixels);
    if (element.IsAccessory() && (m_printing || (editMode & ModeDigitalEditor)))
        DrawAddress(painter, element);
}

// On paper the picture is drawn as lines and areas at the printer's
// resolution, and a selected block or link leaves no mark.
void CPlanPainter::PrintTile(QPainter &painter, const QRect &target, const TilePicture &picture)
{
    const int directions = CTilePictures::DirectionsOf(picture.strip);
    const int state = picture.index / directions & ~TileMarked;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(qreal(target.width()) / CTilePictures::TileSize,
                  qreal(target.height()) / CTilePictures::TileSize);
    CTilePictures::Paint(painter, picture.strip, picture.index % directions, state);
    painter.restore();
}

// A raised cell at the cell's size in device pixels: the face without its
// last columns and rows, light edges top and left, shadow edges right and
// bottom, each as wide as one plan unit is on the target.
QPixmap CPlanPainter::RaisedCell(const QColor &face, const QColor &light, const QColor &shadow) const
{
    const int size = m_pixels;
    const int edge = qMax(1, qRound(qreal(size) / kTile));
    QPixmap pixmap(size, size);
    pixmap.fill(shadow);
    QPainter p(&pixmap);
    p.fillRect(0, 0, size - edge, size - edge, light);
    p.fillRect(edge, edge, size - 2 * edge, size - 2 * edge, face);
    p.end();
    pixmap.setDevicePixelRatio(m_ratio);
    return pixmap;
}

void CPlanPainter::DrawAddress(QPainter &painter, const CTrackElement &element) const
{
    const AddressTexts texts = TextsOf(element);
    if (texts.first == kNoText)
        return;
    const QColor &colour = element.IsSelected() && !m_printing ? m_selectedText : m_text;
    const QPen previous = painter.pen();
    painter.setPen(colour);
    const Placement placement{qreal(m_cell) / kTile, m_ratio};
    const QRect cell(element.GetColumn() * kTile, element.GetRow() * kTile, kTile, kTile);
    if (element.GetKind() == Kind3WayTurnout)
        WriteThreeWay(painter, placement, cell, element.GetDirection(), Stamp(texts.first, colour, placement),
                      Stamp(texts.second, colour, placement));
    else
        WriteSingle(painter, placement, cell, element, Stamp(texts.first, colour, placement));
    painter.setPen(previous);
}
