#include "panels/paletteimages.h"

#include <QBitmap>
#include <QFile>
#include <QImage>

namespace {
QString findResource(const QString& stem)
{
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
    const QImage mask = QImage(maskPath).convertToFormat(QImage::Format_Mono);
    if (!mask.isNull() && mask.size() == pixmap.size())
        // Black in the mask is opaque: the pixels whose colour is not white.
        pixmap.setMask(QBitmap::fromImage(mask.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskOutColor)));
    return pixmap;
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
