/*
 * Looks up a class's picture and mask among the Qt resources and cuts the picture out pixel by
 * pixel, falling back to a shared picture for classes that have none.
 */
#include "panels/paletteimages.h"

#include <QFile>
#include <QImage>

namespace designer {

namespace {
QString findResource(const QString& stem)
{
    // The .png wins when both files exist.
    for (const char* ext : {".png", ".bmp"}) {
        const QString path = QStringLiteral(":/palette/") + stem + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QPixmap masked(const QString& imagePath, const QString& maskPath)
{
    QPixmap pixmap(imagePath);
    if (pixmap.isNull() || maskPath.isEmpty())
        return pixmap;
    const QImage mask = QImage(maskPath).convertToFormat(QImage::Format_RGB32);
    // The loop below reads the mask at the picture's own coordinates, so the sizes must match; a
    // mask that is unreadable or of another size leaves the picture uncut.
    if (mask.isNull() || mask.size() != pixmap.size())
        return pixmap;
    // Black in the mask is opaque, white transparent.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The cut lies at half grey: a mask pixel of 127 keeps the picture's pixel, one of 128 clears
    // it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(mask.pixel(x, y)) >= 128)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(image);
}
}  // namespace

QString PaletteImagePath(const QString& className, bool mask)
{
    return findResource(className.toUpper() + (mask ? QStringLiteral("MASK") : QString()));
}

QPixmap PaletteImage(const QString& className)
{
    const QString image = PaletteImagePath(className);
    if (!image.isEmpty())
        return masked(image, PaletteImagePath(className, true));
    return masked(findResource(QStringLiteral("PPNOBITMAP")), findResource(QStringLiteral("PPNOBITMAPMASK")));
}

}  // namespace designer
