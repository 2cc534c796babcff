// iconpng XPM PNG: writes the program's icon as the PNG that the desktop's
// icon theme installs, so the two never differ.
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: iconpng ICON.xpm ICON.png\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "iconpng: cannot convert %s to %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
