#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

class QPainter;
class QRect;
class QString;

// Pictures of locomotives: image files in any format Qt reads (BMP, PNG,
// JPEG, SVG and the others of its image plugins), shared by the throttle and
// the settings sheet's preview.

// Loads a picture at its own size, its format told by its content, not its
// name. Both outputs are emptied first. For images of up to 8 bits per pixel
// the palette is the file's colour table padded with black to 256 entries,
// and the bitmap is indexed through that palette; deeper images get no
// palette. Anything that is not a readable image in a regular file fails at
// once; a FIFO or device is never waited on.
bool LoadPicture(const QString &path, QImage &bitmap, QList<QRgb> &palette);

// Where the program looks for a stored picture path: a relative one counts
// from the folder of the locomotive file (documentPath) when the picture is
// there, else from the working folder. The stored path itself is kept as it
// is, so files move between machines unchanged.
QString PicturePath(const QString &stored, const QString &documentPath);

// The file dialog's filter: every image format Qt reads.
QString PictureFilter();

// Draws the bitmap into rect: mode 0 stretches it to the rectangle; mode 1
// draws it at its own size, centred where it is smaller than the rectangle
// and cut at the right and bottom where it is larger.
void DrawPicture(QPainter &painter, const QRect &rect, const QImage &bitmap, int mode);
