// The four palette images: found by the upper-cased class name (+ "MASK"),
// 16 x 16 over the standard 16 colours, the mask black exactly over what
// the image draws.
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

QString imagePath(const QString& name)
{
    return ":/palette/" + name + ".png";
}

// The order matters, as the image's whole colour table is compared with this list, entries that no
// pixel uses included.
const QList<QRgb> kStandardColours = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kSilver = 0xFFC0C0C0;
constexpr QRgb kGrey = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

struct ImageCase {
    const char* className;
    // QRect counts its edges in: (3, 3, 10, 9) covers columns 3 to 12 and rows 3 to 11.
    QRect box;   // the crossed box
    QRect grid;  // the table grid, empty when none
};

class PaletteImage : public testing::TestWithParam<ImageCase> {};

TEST_P(PaletteImage, SixteenColourBitmapWithItsMask)
{
    const ImageCase& c = GetParam();
    const QString name = QString(c.className).toUpper();
    for (const QString& resource : {name, name + "MASK"}) {
        QFile file(imagePath(resource));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << resource.toStdString();
        const QByteArray bytes = file.readAll();
        // 4 bits a pixel over a palette.
        ASSERT_TRUE(bytes.startsWith("\x89PNG"));
        // In a PNG the bit depth is byte 24 and the colour type byte 25, where 3 means a palette.
        // They are read from the file itself because QImage unpacks 4-bit pixels to 8 bits when
        // loading.
        EXPECT_EQ(bytes[24], 4);
        EXPECT_EQ(bytes[25], 3);
    }
    const QImage image(imagePath(name));
    const QImage mask(imagePath(name + "MASK"));
    ASSERT_EQ(image.size(), QSize(16, 16));
    ASSERT_EQ(mask.size(), QSize(16, 16));
    EXPECT_EQ(image.colorTable(), kStandardColours);

    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QPoint p(x, y);
            const QRgb pixel = image.pixel(p);
            // The box and the grid may overlap, and the mask has to cover the two together.
            const bool drawn = c.box.contains(p) || c.grid.contains(p);
            EXPECT_EQ(mask.pixel(p), drawn ? kBlack : kWhite) << x << "," << y;
            EXPECT_TRUE(pixel == kBlack || pixel == kSilver || pixel == kGrey || pixel == kWhite);
            if (!drawn) {
                EXPECT_EQ(pixel, kSilver) << x << "," << y;
            }
            // The frame must be black even where it crosses the grid, so the box lies on top.
            const bool frame = c.box.contains(p) && (x == c.box.left() || x == c.box.right() ||
                                                     y == c.box.top() || y == c.box.bottom());
            if (frame) {
                EXPECT_EQ(pixel, kBlack) << x << "," << y;
            }
        }
    }
    // The X: a black diagonal each way across a 7 x 7 square inside the box.
    for (int i = 0; i < 7; ++i) {
        // With the box at (3, 3), one diagonal runs from (4, 4) to (10, 10) and the other from
        // (10, 4) to (4, 10). The inside is 8 x 7, so column 11 stays outside the X.
        EXPECT_EQ(image.pixel(c.box.left() + 1 + i, c.box.top() + 1 + i), kBlack) << i;
        EXPECT_EQ(image.pixel(c.box.left() + 7 - i, c.box.top() + 1 + i), kBlack) << i;
    }
    // The pixel beside the start of a diagonal; a box filled solid black would pass the checks
    // above but fail here.
    EXPECT_NE(image.pixel(c.box.left() + 2, c.box.top() + 1), kBlack);
    if (!c.grid.isEmpty()) {
        // The grid's corner is a grey line and the pixel diagonally inside it a white cell.
        EXPECT_EQ(image.pixel(0, 0), kGrey);
        EXPECT_EQ(image.pixel(1, 1), kWhite);
    }
}

// The class name becomes the end of each test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Classes, PaletteImage,
                         testing::Values(ImageCase{"TmyCheckBox", QRect(3, 3, 10, 9), QRect()},
                                         ImageCase{"TmyDBCheckBox", QRect(5, 4, 10, 9), QRect(0, 0, 11, 8)}),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
