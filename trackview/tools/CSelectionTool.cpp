/*
 * Turns key presses into edits at the plan's last selected cell, and returns false when nothing is
 * selected or the key is not one of its own.
 */
#include "trackview/tools/CSelectionTool.h"

#include "plandoc/CTrackDoc.h"

bool CSelectionTool::KeyPressed(int key)
{
    const std::optional<QPoint> last = Plan().GetLastSelectedPosition();
    if (!last)
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Doc().ReplaceTile(*last, TileKind());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        SelectNeighbour(*last, key);
        return true;
    default:
        return false;
    }
}

// Moves one cell and holds at the edge: with 10 columns, Right from column 9 gives qMin(9, 10) =
// 9. Down is the default case, so the caller must pass arrow keys only.
void CSelectionTool::SelectNeighbour(const QPoint &from, int key)
{
    int column = from.x();
    int row = from.y();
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
}
