/*
 * Resolves a stored picture path, decodes the file into an image and paints it stretched or at its
 * own size. Nothing is kept between calls. A failed load leaves a null image and an empty palette,
 * and drawing a null image does nothing.
 */
#include "locomotive/LocoPicture.h"

#include "fileio/FileAccess.h"
#include "resources/StringIds.h"
#include "resources/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRect>

QString PicturePath(const QString &stored, const QString &documentPath)
{
    if (stored.isEmpty() || QDir::isAbsolutePath(stored) || documentPath.isEmpty())
        return stored;
    const QString beside = QFileInfo(documentPath).dir().filePath(stored);
    return QFileInfo::exists(beside) ? beside : stored;
}

QString PictureFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return ResString(IdsLocoPictureFilter).arg(patterns.join(QLatin1Char(' ')));
}

bool LoadPicture(const QString &path, QImage &bitmap, QList<QRgb> &palette)
{
    bitmap = QImage();
    palette.clear();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!OpenRegularFile(file))
        return false;
    // The name's suffix picks the reader, so opening a locomotive loads no
    // other image plugin; the content still decides when the name is wrong.
    QImageReader reader(&file);
    // Decoding goes into a local image, so a failed read leaves both outputs empty.
    QImage image;
    if (!reader.read(&image))
        return false;
    if (image.depth() <= 8) {
        // Monochrome and grey images become indexed too, so that pixel values are indices into the
        // palette padded below: 16 colours are followed by 240 black entries.
        image = image.convertToFormat(QImage::Format_Indexed8);
        palette = image.colorTable().mid(0, 256);
        palette.resize(256, qRgb(0, 0, 0));
        image.setColorTable(palette);
    }
    bitmap = std::move(image);
    return true;
}

void DrawPicture(QPainter &painter, const QRect &rect, const QImage &bitmap, int mode)
{
    if (bitmap.isNull())
        return;
    if (mode == 0) {
        painter.drawImage(rect, bitmap);
        return;
    }
    const int w = bitmap.width();
    const int h = bitmap.height();
    // A picture 100 wide in a rectangle 160 wide starts 30 pixels in; one 200 wide starts at the
    // left edge and shows its first 160 columns.
    const int x = w < rect.width() ? rect.left() + (rect.width() - w) / 2 : rect.left();
    const int y = h < rect.height() ? rect.top() + (rect.height() - h) / 2 : rect.top();
    painter.drawImage(QPoint(x, y), bitmap, QRect(0, 0, qMin(w, rect.width()), qMin(h, rect.height())));
}
