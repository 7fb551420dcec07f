/*
 * Draws the track tiles as vector shapes and serves them as pictures. A strip number selects a
 * shape in one base orientation, a transform turns it to the direction, and the state bits choose
 * colours; PaintImage() does this on the painter it is given. The constructor paints each strip's
 * images side by side into one pixmap, and requests at 32 pixels are served from there. Other
 * sizes are painted afresh by Picture() and kept in a cache that is emptied when it would outgrow
 * its limit.
 */
#include "resources/CTilePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>
#include <vector>

namespace {

constexpr int kTile = CTilePictures::TileSize;
constexpr qreal kMid = kTile / 2.0;

const QColor kOutline(48, 48, 48);
const QColor kTrack(255, 255, 255);
const QColor kMarkedTrack(255, 255, 0);
const QColor kOtherRoute(110, 110, 110);
const QColor kOccupied(255, 0, 0);

enum class Route
{
    Plain,    // the only route, or a route of a manual accessory
    Active,   // the route of the current position
    Inactive, // a route the accessory is not set to
};

// Both ends are in direction-0 tile units. Turnout routes need kRight as one end, since
// DrawInactive() finds the points by comparing with it.
struct Segment
{
    QPointF from;
    QPointF to;
    Route route;
};

// Edge midpoints of a tile.
const QPointF kTop(kMid, 0);
const QPointF kBottom(kMid, kTile);
const QPointF kLeft(0, kMid);
const QPointF kRight(kTile, kMid);

// Shapes in their direction-0 orientation; the direction turns them.
struct Shape
{
    std::vector<Segment> segments;
    bool bufferStop = false;
    bool signal = false;
};

Route Choose(bool manual, bool active)
{
    if (manual)
        return Route::Plain;
    return active ? Route::Active : Route::Inactive;
}

Shape ShapeOf(int strip)
{
    Shape s;
    switch (strip) {
    case StripStraight:
        s.segments = {{kLeft, kRight, Route::Plain}};
        break;
    case StripCurve:
        s.segments = {{kLeft, kBottom, Route::Plain}};
        break;
    case StripEnd:
        s.segments = {{{kMid, kMid}, kRight, Route::Plain}};
        s.bufferStop = true;
        break;
    case StripCrossing:
        s.segments = {{kTop, kRight, Route::Plain}, {kBottom, kRight, Route::Plain}};
        break;
    case StripTurnoutDiverging:
    case StripTurnoutStraight:
    case StripTurnoutManual: {
        const bool manual = strip == StripTurnoutManual;
        const bool straight = strip == StripTurnoutStraight;
        // One of the two routes is active unless the strip is manual: StripTurnoutDiverging makes
        // left to right inactive and right to top active.
        s.segments = {{kLeft, kRight, Choose(manual, straight)}, {kRight, kTop, Choose(manual, !straight)}};
        break;
    }
    case Strip3WayStraight:
    case Strip3WayBranch1:
    case Strip3WayBranch2:
    case Strip3WayManual: {
        const bool manual = strip == Strip3WayManual;
        // Decoder 1 moves the branch on the side of its address (bottom in
        // direction 0), decoder 2 the other one.
        s.segments = {{kLeft, kRight, Choose(manual, strip == Strip3WayStraight)},
                      {kRight, kBottom, Choose(manual, strip == Strip3WayBranch1)},
                      {kRight, kTop, Choose(manual, strip == Strip3WayBranch2)}};
        break;
    }
    case StripSignalStop:
    case StripSignalProceed:
    case StripSignalProceed2:
    case StripSignalManual:
        s.segments = {{kLeft, kRight, Route::Plain}};
        s.signal = true;
        break;
    default:
        break;
    }
    return s;
}

bool IsTurnoutStrip(int strip)
{
    return strip == StripTurnoutDiverging || strip == StripTurnoutStraight || strip == StripTurnoutManual;
}

bool IsSignalStrip(int strip)
{
    return strip == StripSignalStop || strip == StripSignalProceed || strip == StripSignalProceed2 ||
           strip == StripSignalManual;
}

// Turns a direction-0 shape into the given direction.
QTransform DirectionTransform(int strip, int direction)
{
    // QTransform applies the last call first: the tile's centre is moved to the origin, the shape
    // is mirrored if needed, turned and moved back. Positive angles turn clockwise because y grows
    // downwards.
    QTransform t;
    t.translate(kMid, kMid);
    if (IsSignalStrip(strip)) {
        // Below, above, right of and left of the track.
        static constexpr int kAngles[] = {0, 180, -90, 90};
        t.rotate(kAngles[direction & 3]);
    } else if (IsTurnoutStrip(strip)) {
        // Directions 4..7 are the other hand: mirrored, then turned the same.
        t.rotate(90.0 * (direction & 3));
        // The mirror acts on the direction-0 shape, before the turn: direction 4 has its branch
        // from right to bottom, and direction 5 is that picture turned by 90 degrees.
        if (direction >= 4)
            t.scale(1, -1);
    } else {
        t.rotate(90.0 * direction);
    }
    t.translate(-kMid, -kMid);
    return t;
}

// Where the routes of a turnout part (direction 0).
const QPointF kPoints = kRight;
constexpr qreal kPointsGap = 9;

// A route the accessory is not set to is a thin line that stops short of
// the points: the set route reads as the one through track by its shape,
// not only by its colour, on screen and on a black-and-white printout.
void DrawInactive(QPainter &p, const Segment &seg)
{
    // With the points at (32, 16), an inactive straight route ends at x = 23 and an inactive
    // branch to the top starts near (25.6, 9.6).
    QPointF from = seg.from;
    QPointF to = seg.to;
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    if (from == kPoints)
        from += along * (kPointsGap / length);
    else if (to == kPoints)
        to -= along * (kPointsGap / length);
    p.setPen(QPen(kOtherRoute, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
}

void DrawSegments(QPainter &p, const std::vector<Segment> &segments, int width, const QColor &plain,
                  bool outline)
{
    for (const Route pass : {Route::Inactive, Route::Plain, Route::Active}) {
        for (const Segment &seg : segments) {
            if (seg.route != pass)
                continue;
            if (pass == Route::Inactive) {
                // The thin lines are drawn in the outline call only, so they are not painted twice
                // and a marked tile does not recolour them.
                if (outline)
                    DrawInactive(p, seg);
                continue;
            }
            p.setPen(QPen(outline ? kOutline : plain, width, Qt::SolidLine, Qt::SquareCap));
            p.drawLine(seg.from, seg.to);
        }
    }
}

// One square goes on the middle of each route, inactive ones too: at (16, 16) on a straight, at
// (24, 8) on a turnout's branch.
void DrawBlockMarks(QPainter &p, const std::vector<Segment> &segments, bool occupied, const QColor &track)
{
    p.setPen(QPen(kOutline, 1));
    p.setBrush(occupied ? kOccupied : track);
    for (const Segment &seg : segments) {
        const QPointF c = (seg.from + seg.to) / 2;
        p.drawRect(QRectF(c.x() - 3, c.y() - 3, 6, 6));
    }
    p.setBrush(Qt::NoBrush);
}

void DrawBufferStop(QPainter &p)
{
    p.setPen(QPen(kOutline, 6, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(kMid, 8), QPointF(kMid, 24));
    p.setPen(QPen(kTrack, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(kMid, 8), QPointF(kMid, 24));
}

// The signal head beside the track: two lamps, or a question mark for a
// hand-operated signal. The mark is written upright whatever the direction.
void DrawSignalHead(QPainter &p, int strip, const QTransform &toCell)
{
    // Off the middle of the far edge, which carries no track.
    const QRectF head(2.5, 20.5, 12, 9);
    p.setPen(QPen(kOutline, 1));
    p.setBrush(QColor(32, 32, 32));
    p.drawRoundedRect(head, 2, 2);
    if (strip == StripSignalManual) {
        const QTransform turned = p.transform();
        // The painter's transform is toCell followed by the caller's, so the inverse in front
        // leaves only the caller's. The head's rectangle must then be mapped separately: at 180
        // degrees its corner moves from (2.5, 20.5) to (17.5, 2.5).
        p.setTransform(toCell.inverted() * turned);
        const QRectF upright = toCell.mapRect(head);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(255, 255, 255));
        p.drawText(upright, Qt::AlignCenter, QStringLiteral("?"));
        p.setTransform(turned);
        p.setBrush(Qt::NoBrush);
        return;
    }
    const bool stop = strip == StripSignalStop;
    const bool second = strip == StripSignalProceed2;
    const QColor first = stop ? QColor(255, 0, 0) : (second ? QColor(255, 210, 0) : QColor(80, 0, 0));
    const QColor other = stop ? QColor(0, 70, 0) : QColor(0, 230, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(first);
    p.drawEllipse(QPointF(5.5, 25), 2.2, 2.2);
    p.setBrush(other);
    p.drawEllipse(QPointF(11.5, 25), 2.2, 2.2);
    p.setBrush(Qt::NoBrush);
}

void PaintImage(QPainter &p, int strip, int direction, int state)
{
    const Shape shape = ShapeOf(strip);
    const QTransform toCell = DirectionTransform(strip, direction);
    const QTransform base = p.transform();
    // In a QTransform product the left factor acts first: the shape is turned inside its tile,
    // then placed by the caller's transform.
    p.setTransform(toCell * base);
    p.save();
    // Square caps reach past the tile's edge by half the pen width; without the clip they would
    // paint into the neighbouring image of the strip.
    p.setClipRect(QRectF(0, 0, kTile, kTile));
    const QColor track = (state & TileMarked) ? kMarkedTrack : kTrack;
    // The outlines of all routes come before the fills, so routes that meet join without a dark
    // line between them. Widths 6 and 4 leave one unit of outline on each side.
    DrawSegments(p, shape.segments, 6, track, true);
    DrawSegments(p, shape.segments, 4, track, false);
    p.restore();
    if (shape.bufferStop)
        DrawBufferStop(p);
    DrawBlockMarks(p, shape.segments, state & TileOccupied, track);
    if (shape.signal)
        DrawSignalHead(p, strip, toCell);
    p.setTransform(base);
}

QPixmap MakeStrip(int strip)
{
    const int directions = CTilePictures::DirectionsOf(strip);
    QImage image(CTilePictures::ImageCount(strip) * kTile, kTile, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int state = 0; state < CTilePictures::StateCount; ++state) {
        for (int direction = 0; direction < directions; ++direction) {
            p.resetTransform();
            // A turnout in direction 5 and state 2 is image 2 x 8 + 5 = 21, at x = 672.
            p.translate((state * directions + direction) * kTile, 0);
            PaintImage(p, strip, direction, state);
        }
    }
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

const CTilePictures &CTilePictures::Instance()
{
    // The first call must come after the GUI application exists, because the constructor creates
    // pixmaps.
    static const CTilePictures pictures;
    return pictures;
}

CTilePictures::CTilePictures()
{
    for (size_t i = 0; i < kStrips.size(); ++i)
        m_strips[i] = MakeStrip(kStrips[i]);
}

// A straight looks the same after half a turn, so two directions are enough. An unknown strip
// gives 0, which makes ImageCount() 0 and lets the range checks refuse every index.
int CTilePictures::DirectionsOf(int strip)
{
    if (strip == StripStraight)
        return 2;
    if (IsTurnoutStrip(strip))
        return 8;
    return SlotOf(strip) < 0 ? 0 : 4;
}

int CTilePictures::SlotOf(int strip)
{
    for (size_t i = 0; i < kStrips.size(); ++i) {
        if (kStrips[i] == strip)
            return int(i);
    }
    return -1;
}

const QPixmap &CTilePictures::Strip(int strip) const
{
    const int slot = SlotOf(strip);
    return slot < 0 ? m_null : m_strips[size_t(slot)];
}

void CTilePictures::Draw(QPainter &painter, const QPoint &topLeft, int strip, int index) const
{
    const QPixmap &pixmap = Strip(strip);
    if (pixmap.isNull() || index < 0 || index >= ImageCount(strip))
        return;
    painter.drawPixmap(topLeft, pixmap, QRect(index * kTile, 0, kTile, kTile));
}

void CTilePictures::Paint(QPainter &painter, int strip, int direction, int state)
{
    if (SlotOf(strip) < 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int directions = DirectionsOf(strip);
    // The direction is wrapped into range, also from below: -1 of 4 becomes 3. The check above
    // keeps an unknown strip, with its 0 directions, from dividing by zero here.
    PaintImage(painter, strip, (direction % directions + directions) % directions, state & (StateCount - 1));
    painter.restore();
}

QPixmap CTilePictures::Picture(int strip, int index, int pixels) const
{
    const int slot = SlotOf(strip);
    if (slot < 0 || index < 0 || index >= ImageCount(strip) || pixels <= 0)
        return {};
    if (pixels == kTile)
        return m_strips[size_t(slot)].copy(index * kTile, 0, kTile, kTile);
    // Slots stay below 15 and indexes below 32, so each fits its 16 bits and two different
    // pictures cannot share a key.
    const quint64 key = quint64(pixels) << 32 | quint64(slot) << 16 | quint64(index);
    if (const auto it = m_sized.constFind(key); it != m_sized.constEnd())
        return *it;
    // Zooming through every size on a screen of high resolution must not
    // make the pictures grow without end; those in use come back on the
    // next paint.
    constexpr qint64 kMostBytes = 64 * 1024 * 1024;
    const qint64 bytes = qint64(pixels) * pixels * 4;
    // A 64-pixel picture takes 16384 bytes, so 4096 of them fit before the whole cache is dropped.
    // A single picture above the limit is still stored, and the next new one clears it out.
    // Callers hold their own QPixmap, which clearing does not affect.
    if (m_sizedBytes + bytes > kMostBytes) {
        m_sized.clear();
        m_sizedBytes = 0;
    }
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(qreal(pixels) / kTile, qreal(pixels) / kTile);
    const int directions = DirectionsOf(strip);
    Paint(p, strip, index % directions, index / directions);
    p.end();
    m_sizedBytes += bytes;
    return *m_sized.insert(key, QPixmap::fromImage(image));
}

void CTilePictures::Draw(QPainter &painter, const QRect &target, int strip, int index, int pixels) const
{
    // The strip already holds this size, so it is drawn from directly, without the copy Picture()
    // would make.
    if (pixels == kTile) {
        const QPixmap &pixmap = Strip(strip);
        if (!pixmap.isNull() && index >= 0 && index < ImageCount(strip))
            painter.drawPixmap(target, pixmap, QRect(index * kTile, 0, kTile, kTile));
        return;
    }
    // The target is in the painter's units, `pixels` in device pixels: at a ratio of 2, a 32-unit
    // target shows the 64-pixel picture one to one.
    const QPixmap picture = Picture(strip, index, pixels);
    if (!picture.isNull())
        painter.drawPixmap(target, picture, picture.rect());
}

QImage CTilePictures::Image(int strip, int index) const
{
    const QPixmap &pixmap = Strip(strip);
    if (pixmap.isNull() || index < 0 || index >= ImageCount(strip))
        return {};
    // Cutting out the cell first means that only 32 x 32 pixels are converted, not the whole
    // strip.
    return pixmap.copy(index * kTile, 0, kTile, kTile).toImage();
}
