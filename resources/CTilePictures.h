#pragma once

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <array>

class QPainter;
class QPoint;
class QRect;

// Image strips of the tile pictures, numbered like the bitmap resources they
// stand for. Each strip is a row of 32 x 32 images; image
// State x DirectionCount + Direction shows that state and direction.
enum TileStrip : int
{
    StripNone = 0,
    StripStraight = 105,
    StripCurve = 109,
    StripTurnoutDiverging = 110,
    StripTurnoutStraight = 112,
    Strip3WayStraight = 114,
    Strip3WayBranch2 = 115,
    Strip3WayBranch1 = 116,
    StripEnd = 117,
    StripTurnoutManual = 159,
    Strip3WayManual = 160,
    StripSignalStop = 167,
    StripSignalProceed = 168,
    StripSignalProceed2 = 169,
    StripSignalManual = 171,
    StripCrossing = 198,
};

// Bits of an image's state: the tile lies in an occupied block, the tile is
// marked (its block or link selected).
enum TileStateBit : int
{
    TileOccupied = 1,
    TileMarked = 2,
};

// The strips, drawn by code once per process on first use and shared by
// every view, printout and element. Only for the GUI thread.
class CTilePictures
{
public:
    static constexpr int TileSize = 32;
    static constexpr int StateCount = 4;

    static const CTilePictures &Instance();

    // Number of directions of the strip's kind (images per state).
    static int DirectionsOf(int strip);
    static int ImageCount(int strip) { return DirectionsOf(strip) * StateCount; }

    // The whole strip, ImageCount x 32 pixels wide, transparent where no
    // track is; a null pixmap for an unknown strip.
    const QPixmap &Strip(int strip) const;
    // Draws image `index` of the strip with its top-left corner at `topLeft`.
    void Draw(QPainter &painter, const QPoint &topLeft, int strip, int index) const;
    // Draws image `index` of the strip into `target` from a picture drawn at
    // `pixels` x `pixels` device pixels, so a target that covers that many
    // pixels shows it sharp, however large. Pictures of a size other than
    // TileSize are drawn on first use and kept for the next (a bounded
    // number of them).
    void Draw(QPainter &painter, const QRect &target, int strip, int index, int pixels) const;
    // One image as a picture of its own (for comparisons).
    QImage Image(int strip, int index) const;
    // The picture Draw uses for image `index` at `pixels` device pixels a
    // side; a null pixmap for an unknown strip or image.
    QPixmap Picture(int strip, int index, int pixels) const;
    // Paints the image of that direction and state as the strips hold it,
    // from the painter's origin over 32 x 32 units of its current transform,
    // so a scaled painter gets the picture sharp at its own resolution.
    static void Paint(QPainter &painter, int strip, int direction, int state);

private:
    CTilePictures();

    static constexpr std::array<int, 15> kStrips = {
        StripStraight,       StripCurve,        StripTurnoutDiverging, StripTurnoutStraight,
        Strip3WayStraight,   Strip3WayBranch2,  Strip3WayBranch1,      StripEnd,
        StripTurnoutManual,  Strip3WayManual,   StripSignalStop,       StripSignalProceed,
        StripSignalProceed2, StripSignalManual, StripCrossing,
    };
    static int SlotOf(int strip);

    std::array<QPixmap, kStrips.size()> m_strips;
    QPixmap m_null;
    // Images at other sizes, by size, strip and image.
    mutable QHash<quint64, QPixmap> m_sized;
    mutable qint64 m_sizedBytes = 0;
};
