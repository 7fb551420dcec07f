#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QRect>

class CTrackElement;
class CTrackPlan;
class QPainter;
struct TilePicture;

// Draws a plan's cells: the background of the edit mode, the tile picture
// and, in the digital editor and on paper, the accessory addresses. A cell is
// `cellSize` x `cellSize` units from (column x cellSize, row x cellSize): 32,
// the plan's own size, on paper, where the painter's transform maps it to
// the page; the zoomed size on the screen, where the pictures, edges and
// texts are drawn for the cell's size in device pixels, never scaled up.
class CPlanPainter
{
public:
    // Colours come from the palette: Window (operation mode), Highlight
    // (selected cells), Button (other cells), Light and Dark (their raised
    // edges), HighlightedText and WindowText (address texts; black on
    // paper, which shows no selection). `pixelRatio` is the target's device
    // pixels per unit.
    explicit CPlanPainter(const QPalette &palette, bool printing = false, int cellSize = 32,
                          qreal pixelRatio = 1);

    // Draws every cell that `area` touches, row by row, left to right.
    void Draw(QPainter &painter, const CTrackPlan &plan, const QRect &area) const;

    // The cells that a rectangle touches, clipped to the grid.
    static QRect CellsIn(const CTrackPlan &plan, const QRect &area, int cellSize = 32);
    // The address font: 9 pixel Liberation Sans (Arial's metric twin). The
    // vertical font is the same turned to run upward.
    static const QFont &AddressFont();

private:
    void DrawBackgrounds(QPainter &painter, const CTrackPlan &plan, const QRect &cells) const;
    void DrawTile(QPainter &painter, const CTrackElement &element, int editMode) const;
    static void PrintTile(QPainter &painter, const QRect &target, const TilePicture &picture);
    QPixmap RaisedCell(const QColor &face, const QColor &light, const QColor &shadow) const;
    void DrawAddress(QPainter &painter, const CTrackElement &element) const;

    bool m_printing;
    int m_cell;
    qreal m_ratio;
    int m_pixels; // device pixels a side of a cell
    QColor m_operation;
    QColor m_highlight;
    QColor m_selectedText;
    QColor m_text;
    QPixmap m_raisedCell;
};
