#include "resources/Icons.h"

#include "resources/CPaintedIconEngine.h"
#include "resources/CommandIds.h"
#include "resources/IconIds.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;

const QColor kInk(0, 0, 0);
const QColor kTrack(64, 64, 64);
const QColor kPaper(255, 255, 255);
const QColor kFolder(224, 192, 64);
const QColor kBlue(0, 0, 160);
const QColor kRed(192, 0, 0);
const QColor kGreen(0, 144, 0);

void Page(QPainter &p, int x, int y, int w, int h)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(x, y, w, h);
}

void Track(QPainter &p, QPointF from, QPointF to)
{
    p.setPen(QPen(kTrack, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
}

void DrawFileCommand(QPainter &p, int id)
{
    switch (id) {
    case IdFileNew:
        Page(p, 3, 1, 9, 12);
        p.drawLine(5, 4, 10, 4);
        break;
    case IdFileOpen:
        p.setPen(kInk);
        p.setBrush(kFolder);
        p.drawRect(1, 4, 12, 8);
        p.drawLine(2, 3, 6, 3);
        break;
    case IdFileSave:
        p.setPen(kInk);
        p.setBrush(kBlue);
        p.drawRect(1, 1, 13, 12);
        p.setBrush(kPaper);
        p.drawRect(4, 1, 7, 5);
        break;
    case IdEditCut:
        p.setPen(QPen(kInk, 1));
        p.drawLine(5, 1, 10, 9);
        p.drawLine(10, 1, 5, 9);
        p.drawEllipse(2, 9, 4, 4);
        p.drawEllipse(9, 9, 4, 4);
        break;
    case IdEditCopy:
        Page(p, 1, 1, 8, 9);
        Page(p, 6, 4, 8, 9);
        break;
    case IdEditPaste:
        p.setPen(kInk);
        p.setBrush(kFolder);
        p.drawRect(1, 2, 10, 11);
        Page(p, 6, 5, 8, 9);
        break;
    case IdFilePrint:
        Page(p, 4, 1, 8, 5);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(1, 6, 14, 6);
        break;
    case IdAppAbout:
        p.setPen(kBlue);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 10, QFont::Bold));
        p.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter, QStringLiteral("?"));
        break;
    default:
        break;
    }
}

void DrawTool(QPainter &p, int id)
{
    const QPointF left(0, 7.5), right(16, 7.5);
    switch (id) {
    case IdToolSelect: {
        QPainterPath arrow;
        arrow.moveTo(4, 1);
        arrow.lineTo(4, 13);
        arrow.lineTo(7, 10);
        arrow.lineTo(10, 14);
        arrow.lineTo(12, 13);
        arrow.lineTo(9, 9);
        arrow.lineTo(13, 9);
        arrow.closeSubpath();
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawPath(arrow);
        break;
    }
    case IdToolEmpty:
        p.setPen(QPen(kInk, 1, Qt::DotLine));
        p.drawRect(1, 1, 13, 12);
        break;
    case IdToolStraight:
        Track(p, left, right);
        break;
    case IdToolCurve: {
        p.setPen(QPen(kTrack, 3, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-8, 7.5, 16, 15), 0, 90 * 16);
        break;
    }
    case IdToolTurnout:
        Track(p, left, right);
        Track(p, QPointF(4, 7.5), QPointF(14, 1));
        break;
    case IdTool3WayTurnout:
        Track(p, left, right);
        Track(p, QPointF(4, 7.5), QPointF(14, 1));
        Track(p, QPointF(4, 7.5), QPointF(14, 14));
        break;
    case IdToolCrossing:
        Track(p, left, right);
        Track(p, QPointF(2, 14), QPointF(14, 1));
        break;
    case IdToolEnd:
        Track(p, left, QPointF(11, 7.5));
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(12.5, 2), QPointF(12.5, 13));
        break;
    case IdToolSignal:
        p.setPen(kInk);
        p.drawLine(8, 6, 8, 14);
        p.setBrush(kInk);
        p.drawRect(5, 0, 6, 7);
        p.setBrush(kGreen);
        p.drawEllipse(6, 1, 4, 4);
        break;
    case IdPlanSize:
        p.setPen(kInk);
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 1, 13, 12);
        p.drawLine(4, 4, 11, 10);
        p.drawLine(11, 10, 11, 7);
        p.drawLine(11, 10, 8, 10);
        break;
    default:
        break;
    }
}

void DrawMode(QPainter &p, int id)
{
    switch (id) {
    case IdModeOperation:
        p.setPen(kInk);
        p.setBrush(kRed);
        p.drawRect(2, 4, 11, 6);
        p.setBrush(kInk);
        p.drawEllipse(3, 10, 3, 3);
        p.drawEllipse(9, 10, 3, 3);
        break;
    case IdModeTrackEditor:
        Track(p, QPointF(0, 11.5), QPointF(16, 11.5));
        p.setPen(QPen(kBlue, 2));
        p.drawLine(4, 8, 12, 1);
        break;
    case IdModeDigitalEditor:
        p.setPen(kInk);
        p.setBrush(kGreen);
        p.drawRect(3, 2, 10, 10);
        p.setPen(kPaper);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 7, QFont::Bold));
        p.drawText(QRect(3, 2, 10, 10), Qt::AlignCenter, QStringLiteral("D"));
        break;
    case IdModeBlocks:
        Track(p, QPointF(0, 7.5), QPointF(16, 7.5));
        p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(4, 7.5), QPointF(12, 7.5));
        break;
    case IdModeRoutes:
        p.setPen(QPen(kGreen, 2));
        p.drawLine(1, 12, 6, 12);
        p.drawLine(6, 12, 10, 3);
        p.drawLine(10, 3, 15, 3);
        break;
    default:
        break;
    }
}

QPixmap DrawButton(int id)
{
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (id >= IdFileNew)
        DrawFileCommand(p, id);
    else if (id >= IdModeTrackEditor && id <= IdModeOperation)
        DrawMode(p, id);
    else
        DrawTool(p, id);
    return pixmap;
}

bool HasButton(int id)
{
    static const QList<int> ids{
        IdFileNew,       IdFileOpen,        IdFileSave,          IdEditCut,    IdEditCopy,     IdEditPaste,
        IdFilePrint,     IdAppAbout,        IdToolSelect,        IdToolEmpty,  IdToolStraight, IdToolCurve,
        IdToolTurnout,   IdTool3WayTurnout, IdToolCrossing,      IdToolEnd,    IdToolSignal,   IdPlanSize,
        IdModeOperation, IdModeTrackEditor, IdModeDigitalEditor, IdModeBlocks, IdModeRoutes};
    return ids.contains(id);
}

// Drawn in 32-unit coordinates; the caller scales them to the size wanted,
// so every size is sharp.
void PaintDocumentIcon(QPainter &p, int id)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kInk);
    p.setBrush(id == IdiLoco ? QColor(255, 240, 200) : QColor(230, 240, 255));
    p.drawRoundedRect(1, 1, 30, 30, 4, 4);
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
    if (id != IdbOverviewTabs || index < 0 || index > 1)
        return {};
    static const QPixmap images[2] = {DrawOverviewTab(0), DrawOverviewTab(1)};
    return images[index];
}

QPixmap ResToolbarButton(int commandId)
{
    static QHash<int, QPixmap> cache;
    if (!HasButton(commandId))
        return {};
    auto it = cache.find(commandId);
    if (it == cache.end())
        it = cache.insert(commandId, DrawButton(commandId));
    return *it;
}

QImage ResIconImage(int id, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ResIcon(id).paint(&painter, image.rect());
    return image;
}

QIcon ResIcon(int id)
{
    static QHash<int, QIcon> cache;
    auto it = cache.find(id);
    if (it == cache.end())
        it = cache.insert(id, CPaintedIconEngine::Icon([id](QPainter &p) { PaintDocumentIcon(p, id); },
                                                       kDocumentIconUnits));
    return *it;
}
