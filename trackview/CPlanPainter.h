#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QRect>

class CTrackElement;
class CTrackPlan;
class QPainter;

// Draws a plan's cells: the background of the edit mode, the tile picture
// and, in the digital editor and on paper, the accessory addresses. Works in
// plan coordinates (one cell is 32 x 32 units from (column x 32, row x 32));
// the caller's painter maps them to the screen or the page.
class CPlanPainter
{
public:
    // Colours come from the palette: Window (operation mode), Highlight
    // (selected cells), Button (other cells), Light and Dark (their raised
    // edges), HighlightedText and WindowText (address texts).
    explicit CPlanPainter(const QPalette &palette, bool printing = false);

    // Draws every cell that `area` touches, row by row, left to right.
    void Draw(QPainter &painter, const CTrackPlan &plan, const QRect &area) const;

    // The cells that a plan-coordinate rectangle touches, clipped to the grid.
    static QRect CellsIn(const CTrackPlan &plan, const QRect &area);
    // The address font: 9 pixel Liberation Sans (Arial's metric twin). The
    // vertical font is the same turned to run upward.
    static const QFont &AddressFont();

private:
    void DrawBackgrounds(QPainter &painter, const CTrackPlan &plan, const QRect &cells) const;
    void DrawTile(QPainter &painter, const CTrackElement &element, int editMode) const;
    static QPixmap RaisedCell(const QColor &face, const QColor &light, const QColor &shadow);
    void DrawAddress(QPainter &painter, const CTrackElement &element) const;

    bool m_printing;
    QColor m_operation;
    QColor m_highlight;
    QColor m_selectedText;
    QColor m_text;
    QPixmap m_raisedCell;
};
