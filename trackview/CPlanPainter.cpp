#include "trackview/CPlanPainter.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "trackplan/CTrackPlan.h"
#include "trackview/TilePicture.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <climits>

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

// One address text in the address font: its extent and, for the screen, its
// picture flat and turned upward. A plan shows the same few numbers over and
// over, and a blit costs far less than laying out a text run.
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

TextStamp MakeStamp(int code, const QColor &colour)
{
    TextStamp s;
    s.text = code == kManualText ? ResString(IdsManualTile) : QString::number(code);
    const QFont &font = CPlanPainter::AddressFont();
    const QFontMetrics fm(font);
    s.width = fm.horizontalAdvance(s.text);
    s.height = fm.height();
    s.ascent = fm.ascent();
    s.flat = QImage(s.width + 2 * kStampMargin, s.height, QImage::Format_ARGB32_Premultiplied);
    s.flat.fill(Qt::transparent);
    QPainter p(&s.flat);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(kStampMargin, s.ascent, s.text);
    p.end();
    s.upward = s.flat.transformed(QTransform().rotate(-90));
    return s;
}

// By value: a copy shares the pictures, and the cache may be emptied by the
// next look-up.
TextStamp Stamp(int code, const QColor &colour)
{
    static QHash<quint64, TextStamp> stamps;
    constexpr qsizetype kMostStamps = 4096; // a bound however many numbers a plan uses
    const quint64 key = quint64(colour.rgba()) << 32 | quint32(code);
    const auto it = stamps.constFind(key);
    if (it != stamps.constEnd())
        return *it;
    if (stamps.size() >= kMostStamps)
        stamps.clear();
    return *stamps.insert(key, MakeStamp(code, colour));
}

// Writes text whose box is aligned to `ref`: horizontally along the writing
// direction, vertically across it. Upward text is turned 90 degrees, so its
// "top" faces left and its box extends to the right of the point.
void WriteAligned(QPainter &p, const QPoint &ref, const TextStamp &s, bool upward, HAlign h, VAlign v)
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
    if (upward)
        p.drawImage(QPoint(ref.x() + y, ref.y() - x + kStampMargin - s.upward.height()), s.upward);
    else
        p.drawImage(QPoint(ref.x() + x - kStampMargin, ref.y() + y), s.flat);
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
void WriteSingle(QPainter &p, const QRect &cell, const CTrackElement &element, const TextStamp &text)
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
        WriteAligned(p, {centredX, bottom - h + 1}, text, false, HAlign::Left, VAlign::Top);
        break;
    case Top:
        WriteAligned(p, {centredX, top}, text, false, HAlign::Left, VAlign::Top);
        break;
    case Left:
        WriteAligned(p, {left - 1, centredUp}, text, true, HAlign::Left, VAlign::Top);
        break;
    case Right:
        WriteAligned(p, {right - h + 1, centredUp}, text, true, HAlign::Left, VAlign::Top);
        break;
    }
}

// Three-way turnout: each decoder's address beside the branch it moves.
void WriteThreeWay(QPainter &p, const QRect &cell, int direction, const TextStamp &first,
                   const TextStamp &second)
{
    const int left = cell.left();
    const int top = cell.top();
    const int right = left + kTile;
    const int bottom = top + kTile;
    switch (direction & 3) {
    case 0:
        WriteAligned(p, {left + 1, top}, second, false, HAlign::Left, VAlign::Top);
        WriteAligned(p, {left + 1, bottom}, first, false, HAlign::Left, VAlign::Bottom);
        break;
    case 1:
        WriteAligned(p, {right, top}, second, true, HAlign::Right, VAlign::Bottom);
        WriteAligned(p, {left, top}, first, true, HAlign::Right, VAlign::Top);
        break;
    case 2:
        WriteAligned(p, {right - 1, bottom}, second, false, HAlign::Right, VAlign::Bottom);
        WriteAligned(p, {right - 1, top}, first, false, HAlign::Right, VAlign::Top);
        break;
    default:
        WriteAligned(p, {left, bottom - 1}, second, true, HAlign::Left, VAlign::Top);
        WriteAligned(p, {right, bottom - 1}, first, true, HAlign::Left, VAlign::Bottom);
        break;
    }
}

} // namespace

CPlanPainter::CPlanPainter(const QPalette &palette, bool printing)
    : m_printing(printing)
    , m_operation(palette.color(QPalette::Window))
    , m_highlight(palette.color(QPalette::Highlight))
    , m_selectedText(palette.color(QPalette::HighlightedText))
    , m_text(palette.color(QPalette::WindowText))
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

QRect CPlanPainter::CellsIn(const CTrackPlan &plan, const QRect &area)
{
    const QRect grid(0, 0, plan.Columns(), plan.Rows());
    if (area.isEmpty() || grid.isEmpty())
        return {};
    const QPoint first = CTrackPlan::CellAt(area.topLeft());
    const QPoint last = CTrackPlan::CellAt(area.bottomRight());
    return QRect(first, last).intersected(grid);
}

void CPlanPainter::Draw(QPainter &painter, const CTrackPlan &plan, const QRect &area) const
{
    const QRect cells = CellsIn(plan, area);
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
    const QRect pixels(cells.left() * kTile, cells.top() * kTile, cells.width() * kTile,
                       cells.height() * kTile);
    if (plan.EditMode() == ModeOperation) {
        painter.fillRect(pixels, m_operation);
        return;
    }
    painter.drawTiledPixmap(pixels, m_raisedCell);
    for (const CTrackElement *element : plan.Selection().Elements()) {
        if (cells.contains(element->GetPosition()))
            painter.fillRect(element->GetColumn() * kTile, element->GetRow() * kTile, kTile, kTile,
                             m_highlight);
    }
}

void CPlanPainter::DrawTile(QPainter &painter, const CTrackElement &element, int editMode) const
{
    const TilePicture picture = PictureOf(element);
    if (picture.strip == StripNone)
        return;
    const QPoint topLeft(element.GetColumn() * kTile, element.GetRow() * kTile);
    CTilePictures::Instance().Draw(painter, topLeft, picture.strip, picture.index);
    if (element.IsAccessory() && (m_printing || (editMode & ModeDigitalEditor)))
        DrawAddress(painter, element);
}

// A raised cell: the face without its last column and row, light edges top
// and left, shadow edges right and bottom.
QPixmap CPlanPainter::RaisedCell(const QColor &face, const QColor &light, const QColor &shadow)
{
    QPixmap pixmap(kTile, kTile);
    pixmap.fill(shadow);
    QPainter p(&pixmap);
    const int last = kTile - 1;
    p.fillRect(0, 0, last, last, face);
    p.setPen(light);
    p.drawLine(0, last, 0, 0);
    p.drawLine(0, 0, last, 0);
    p.setPen(shadow);
    p.drawLine(last, 0, last, last);
    p.drawLine(last, last, 0, last);
    p.end();
    return pixmap;
}

void CPlanPainter::DrawAddress(QPainter &painter, const CTrackElement &element) const
{
    const AddressTexts texts = TextsOf(element);
    if (texts.first == kNoText)
        return;
    const QColor &colour = element.IsSelected() ? m_selectedText : m_text;
    const QPen previous = painter.pen();
    painter.setPen(colour);
    const QRect cell(element.GetColumn() * kTile, element.GetRow() * kTile, kTile, kTile);
    if (element.GetKind() == Kind3WayTurnout)
        WriteThreeWay(painter, cell, element.GetDirection(), Stamp(texts.first, colour),
                      Stamp(texts.second, colour));
    else
        WriteSingle(painter, cell, element, Stamp(texts.first, colour));
    painter.setPen(previous);
}
