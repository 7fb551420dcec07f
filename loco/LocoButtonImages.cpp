/*
 * Paints the throttle's button pictures in code instead of loading them from files.
 * LocoButtonImage looks in its cache first and calls Draw on a miss, which picks the shape and
 * colour for the id. FunctionLampIcon builds one icon from DrawLamp pictures, an unlit and a lit
 * one for each size. Both keep their results in static variables holding pixmaps, so they belong
 * on the GUI thread, after the application object exists.
 */
#include "loco/LocoButtonImages.h"

#include "resources/IconIds.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

namespace {

const QColor kBackground(0xC0, 0xC0, 0xC0);
const QColor kRed(0xD0, 0x10, 0x10);
const QColor kGreen(0x10, 0xA0, 0x20);

void DrawDoubleArrow(QPainter &p)
{
    const QPolygonF arrow{{1, 8},  {5, 3},   {5, 6},   {11, 6}, {11, 3},
                          {15, 8}, {11, 13}, {11, 10}, {5, 10}, {5, 13}};
    p.setPen(QPen(kGreen.darker(150), 1));
    p.setBrush(kGreen);
    p.drawPolygon(arrow);
}

void DrawStopSign(QPainter &p)
{
    QPolygonF octagon;
    for (const auto &[x, y] :
         {std::pair{5, 0}, {11, 0}, {16, 5}, {16, 11}, {11, 16}, {5, 16}, {0, 11}, {0, 5}})
        octagon << QPointF(x, y);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPolygon(octagon);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("Stop"));
}

void DrawDisc(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(2, 2, 12, 12));
}

void DrawBolt(QPainter &p, const QColor &colour)
{
    const QPolygonF bolt{{10, 0}, {3, 9}, {7, 9}, {5, 16}, {13, 6}, {9, 6}, {11, 0}};
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(colour);
    p.drawPolygon(bolt);
}

QPixmap Draw(int id)
{
    // The format has no alpha channel, so the picture is opaque and needs the grey fill before
    // anything is drawn.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (id) {
    case IdiLocoDirection:
        DrawDoubleArrow(p);
        break;
    case IdiLocoEmergencyStop:
        DrawStopSign(p);
        break;
    case IdiLocoStart:
        DrawDisc(p, kRed);
        break;
    case IdiLocoStop:
        DrawDisc(p, kGreen);
        break;
    case IdiLocoPowerOn:
        DrawBolt(p, kRed);
        break;
    case IdiLocoPowerOff:
        DrawBolt(p, kGreen);
        break;
    default:
        return {};
    }
    // Painting has to be finished before the image is converted to a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

QPixmap LocoButtonImage(int id)
{
    static QHash<int, QPixmap> cache;
    auto it = cache.find(id);
    // The null pixmap for an unknown id is cached too, so each id reaches Draw at most once.
    if (it == cache.end())
        it = cache.insert(id, Draw(id));
    return *it;
}

namespace {

QPixmap DrawLamp(int size, bool lit)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The lamp is described on a 16-unit grid and scaled to the wanted size: at 24 pixels the
    // factor is 1.5, and the circle of 13 units becomes 19.5 pixels wide. The pen and the glow
    // scale along with it.
    p.scale(size / 16.0, size / 16.0);
    if (lit) {
        QRadialGradient glow(QPointF(8, 8), 8);
        glow.setColorAt(0.0, QColor(255, 250, 200));
        glow.setColorAt(0.6, QColor(255, 200, 0));
        glow.setColorAt(1.0, QColor(230, 150, 0));
        p.setPen(QPen(QColor(150, 90, 0), 1));
        p.setBrush(glow);
    } else {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(210, 210, 210));
    }
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return pixmap;
}

} // namespace

QIcon FunctionLampIcon()
{
    static const QIcon icon = [] {
        QIcon lamp;
        for (const int size : {16, 24, 32, 48}) {
            // On and Off are the icon states a checkable button selects by its checked state, so
            // the lamp changes without the icon being replaced.
            lamp.addPixmap(DrawLamp(size, false), QIcon::Normal, QIcon::Off);
            lamp.addPixmap(DrawLamp(size, true), QIcon::Normal, QIcon::On);
        }
        return lamp;
    }();
    return icon;
}
