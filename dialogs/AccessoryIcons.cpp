#include "dialogs/AccessoryIcons.h"

#include "resources/IconIds.h"
#include "resources/CTilePictures.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>

namespace {

int StripOfIcon(int id)
{
    switch (id) {
    case IdiTurnoutBranch:
        return StripTurnoutDiverging;
    case IdiTurnoutStraight:
        return StripTurnoutStraight;
    case Idi3WayStraight:
        return Strip3WayStraight;
    case Idi3WayLeft:
        return Strip3WayBranch1;
    case Idi3WayRight:
        return Strip3WayBranch2;
    case IdiSignalStop:
        return StripSignalStop;
    case IdiSignalProceed:
        return StripSignalProceed;
    default:
        return StripNone;
    }
}

// Paints the tile picture into whatever rectangle and device it is asked
// for; nothing is drawn at one size and scaled to another.
class CTileIconEngine : public QIconEngine
{
public:
    explicit CTileIconEngine(int strip)
        : m_strip(strip)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(qreal(rect.width()) / CTilePictures::TileSize,
                       qreal(rect.height()) / CTilePictures::TileSize);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        CTilePictures::Paint(*painter, m_strip, 0, 0);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        painter.end();
        return QPixmap::fromImage(image);
    }

    // The icon scales to any size; the requested one is the actual one.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QIconEngine *clone() const override { return new CTileIconEngine(m_strip); }

private:
    int m_strip;
};

} // namespace

QIcon AccessoryIcon(int id)
{
    static QHash<int, QIcon> icons;
    const int strip = StripOfIcon(id);
    if (strip == StripNone)
        return {};
    auto it = icons.find(id);
    if (it == icons.end())
        it = icons.insert(id, QIcon(new CTileIconEngine(strip)));
    return *it;
}

CIconView::CIconView(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void CIconView::SetIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

QSize CIconView::sizeHint() const
{
    return {AccessoryIconSize, AccessoryIconSize};
}

void CIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_icon.paint(&painter, rect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
