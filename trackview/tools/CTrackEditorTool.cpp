/*
 * Places, erases and turns tiles on mouse input. Erasing has no path of its own: the empty kind
 * goes through the same PlaceTile() call, and only the cursor and status tip ask Erases().
 */
#include "trackview/tools/CTrackEditorTool.h"

#include "resources/StringIds.h"
#include "resources/Strings.h"
#include "plandoc/CTrackDoc.h"

#include <QPainter>
#include <QPixmap>

namespace {

// An eraser leaning to the right, its lower corner at the hot spot.
QCursor EraserCursor()
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to (4, 20) and tilts the x axis up to the right, so the rectangles below
    // can be given as if level: x = 22 on the axis lands near (19.6, 4.4).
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

void CTrackEditorTool::MousePressed(const CToolInput &input)
{
    if (input.LeftOnCell())
        Doc().PlaceTile(*input.cell, TileKind());
}

void CTrackEditorTool::MouseDoubleClicked(const CToolInput &input)
{
    if (input.LeftOnCell())
        Doc().TurnTile(input.planPoint);
}

bool CTrackEditorTool::Erases() const
{
    return TileKind() == KindEmpty;
}

std::optional<QCursor> CTrackEditorTool::Cursor() const
{
    if (!Erases())
        return std::nullopt;
    return EraserCursor();
}

QString CTrackEditorTool::StatusTip() const
{
    return Erases() ? ResString(IdsEraserActive) : QString();
}
