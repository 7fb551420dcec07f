/*
 * Draws the program's icons with QPainter instead of loading image files. Document icons go
 * through ResIcon, which keeps one QIcon per id whose painting code runs again for the size asked
 * for; ResIconImage paints that same icon into an image. The overview's tab pictures are fixed 16
 * by 16 pixmaps, drawn together on first use and then shared.
 */
#include "resources/Icons.h"

#include "resources/CPaintedIconEngine.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"

#include <QHash>
#include <QPainter>

namespace {

const QColor kInk(0, 0, 0);
const QColor kTrack(64, 64, 64);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 144, 0);

// Drawn in 32-unit coordinates; the caller scales them to the size wanted,
// so every size is sharp.
void PaintDocumentIcon(QPainter &p, int id)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    p.setBrush(id == IdiLoco ? QColor(255, 240, 200) : QColor(230, 240, 255));
    p.drawRoundedRect(1, 1, 30, 30, 4, 4);
    // The flat cap ends the track at x = 2 and x = 30; a square cap would add half the width, 2
    // units, and cover the frame.
    p.setPen(QPen(kTrack, 4, Qt::SolidLine, Qt::FlatCap));
    if (id == IdiLoco) {
        p.setPen(kInk);
        p.setBrush(kRed);
        p.drawRect(5, 10, 22, 11);
        p.setBrush(kInk);
        p.drawEllipse(7, 21, 6, 6);
        p.drawEllipse(19, 21, 6, 6);
    } else {
        p.drawLine(2, 22, 30, 22);
        p.drawLine(10, 22, 28, 8);
        if (id == IdiMainFrame) {
            p.setPen(kInk);
            p.setBrush(kGreen);
            p.drawEllipse(5, 5, 8, 8);
        }
    }
}

constexpr int kDocumentIconUnits = 32;

QPixmap DrawOverviewTab(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (index == 0) {
        // Two rails on sleepers.
        p.setPen(QColor(128, 64, 0));
        for (int x = 2; x < 16; x += 4)
            p.drawLine(x, 3, x, 12);
        p.setPen(kTrack);
        p.drawLine(0, 5, 15, 5);
        p.drawLine(0, 10, 15, 10);
    } else {
        // Boiler with chimney, cab and two wheels.
        p.setPen(kInk);
        p.setBrush(kInk);
        p.drawRect(1, 6, 9, 4);
        p.drawRect(3, 3, 2, 3);
        p.setBrush(kRed);
        p.drawRect(10, 3, 4, 7);
        p.setBrush(kInk);
        p.drawEllipse(2, 10, 4, 4);
        p.drawEllipse(9, 10, 4, 4);
    }
    return pixmap;
}

} // namespace

QPixmap ResStripImage(int id, int index)
{
    // The strip has images 0 and 1 only; this check also keeps the array access below in range.
    if (id != IdbOverviewTabs || index < 0 || index > 1)
        return {};
    static const QPixmap images[2] = {DrawOverviewTab(0), DrawOverviewTab(1)};
    return images[index];
}

QImage ResIconImage(int id, int size)
{
    // A new QImage holds undefined pixels, hence the fill before painting.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ResIcon(id).paint(&painter, image.rect());
    return image;
}

QIcon ResIcon(int id)
{
    // The lambda outlives this call inside the cached icon, so it must capture id by value.
    static QHash<int, QIcon> cache;
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.insert(id, CPaintedIconEngine::Icon([id](QPainter &p) { PaintDocumentIcon(p, id); },
                                                       kDocumentIconUnits));
    return *it;
}
