/*
 * Paints a picture that is red top left, green top right, blue bottom left and yellow bottom
 * right, so that a single pixel of a screenshot tells which part of it landed there.
 */
#pragma once

#include "tests/support/RecordingContext.h"

#include <QImage>
#include <QString>
#include <QStringList>

// A picture whose four quadrants have distinct colours, saved as a BMP.
inline QImage QuadrantPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.setPixel(x, y,
                           right ? (bottom ? qRgb(255, 255, 0) : qRgb(0, 255, 0))
                                 : (bottom ? qRgb(0, 0, 255) : qRgb(255, 0, 0)));
        }
    }
    return image;
}
