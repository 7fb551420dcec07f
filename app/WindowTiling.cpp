/*
 * Lays windows out in a near-square grid, filled row by row. TileWindows lets ShareOut divide the
 * height among the rows and then the width within each row, and returns the places in the order of
 * the windows. Minimum sizes win over the area, so the places can reach beyond it.
 */
#include "app/WindowTiling.h"

#include <algorithm>
#include <cmath>

QList<int> ShareOut(int total, const QList<std::pair<int, int>> &limits)
{
    QList<int> parts;
    int left = total;
    for (const auto &[least, most] : limits) {
        parts.append(least);
        left -= least;
    }
    // Round by round, each part that may still grow takes its even share of
    // what is left.
    const auto most = [&limits](qsizetype i) { return std::max(limits[i].first, limits[i].second); };
    // With total 100 and limits (10, 20), (10, 100), (10, 100), 70 is left and the share is 23:
    // the first part takes only 10, the others 23 each. The last 14 go out as 7 and 7, giving 20,
    // 40, 40.
    while (left > 0) {
        QList<qsizetype> growing;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (parts[i] < most(i))
                growing.append(i);
        }
        if (growing.isEmpty())
            break;
        // At least 1, so that a remainder smaller than the number of growing parts still goes out,
        // to the first of them.
        const int share = std::max(1, left / int(growing.size()));
        for (qsizetype i : growing) {
            const int taken = std::min({share, left, most(i) - parts[i]});
            parts[i] += taken;
            left -= taken;
            if (left == 0)
                break;
        }
    }
    return parts;
}

QList<QRect> TileWindows(const QSize &area, const QList<TiledWindow> &windows)
{
    const int count = int(windows.size());
    if (count == 0)
        return {};
    // Five windows give 3 columns and 2 rows, the last row holding two.
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const int rows = (count + columns - 1) / columns;
    const auto rowOf = [&](int row) { return windows.mid(row * columns, columns); };

    QList<std::pair<int, int>> rowLimits;
    for (int row = 0; row < rows; ++row) {
        int least = 0;
        int most = 0;
        for (const TiledWindow &window : rowOf(row)) {
            // A row needs its tallest minimum and may grow to its tallest maximum; windows with a
            // lower maximum are held back by the clamp below.
            least = std::max(least, window.minimum.height());
            most = std::max(most, window.maximum.height());
        }
        rowLimits.append({least, most});
    }
    const QList<int> heights = ShareOut(area.height(), rowLimits);

    QList<QRect> places;
    int y = 0;
    for (int row = 0; row < rows; ++row) {
        const QList<TiledWindow> cells = rowOf(row);
        QList<std::pair<int, int>> widthLimits;
        for (const TiledWindow &window : cells)
            widthLimits.append({window.minimum.width(), window.maximum.width()});
        const QList<int> widths = ShareOut(area.width(), widthLimits);
        int x = 0;
        // A window with none below it reaches down to the area's bottom.
        const qsizetype below = row + 1 < rows ? rowOf(row + 1).size() : 0;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const TiledWindow &window = cells[i];
            // With five windows, the third one has no neighbour below and gets the whole height as
            // room.
            const int room = i < below ? heights[row] : area.height() - y;
            const int height = std::clamp(room, window.minimum.height(), window.maximum.height());
            places.append(QRect(x, y, widths[i], height));
            x += widths[i];
        }
        y += heights[row];
    }
    return places;
}
