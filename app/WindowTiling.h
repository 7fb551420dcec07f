#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <utility>

// What tiling needs to know of a window: the sizes it may take.
struct TiledWindow
{
    QSize minimum;
    QSize maximum;
};

// Places the windows side by side in rows (row by row, left to right) over
// an area of `area`: the rows share the height and the windows of a row its
// width, each as evenly as the windows' limits allow, so room one window
// cannot take goes to the others and the windows lie edge to edge. Only
// windows whose least sizes do not fit reach past the area.
QList<QRect> TileWindows(const QSize &area, const QList<TiledWindow> &windows);

// Splits `total` into parts within [least, most] each, as evenly as those
// limits allow; the parts add up to less only when all are at their most,
// to more only when their least sizes add up to more.
QList<int> ShareOut(int total, const QList<std::pair<int, int>> &limits);
