// Palette images. A class's image is the Qt resource
//   :/palette/<CLASSNAME>.png   (or .bmp)
// with <CLASSNAME> the class name in upper case, and its mask
//   :/palette/<CLASSNAME>MASK.png   (or .bmp)
// in which black marks opaque pixels and white transparent ones. A class
// without an image shows :/palette/PPNOBITMAP.png with PPNOBITMAPMASK.
#pragma once

#include <QPixmap>
#include <QString>

namespace designer {

// The resource path of the image for a class name, or empty when none.
QString PaletteImagePath(const QString& className, bool mask = false);
// The image with its mask applied; the "no image" image when there is none.
QPixmap PaletteImage(const QString& className);

}  // namespace designer
