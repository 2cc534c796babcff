#include "report/draw/renderer.h"

#include <QImage>

#include <gtest/gtest.h>

#include "testname.h"

namespace {

const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

// An empty page of the given paper size.
std::unique_ptr<TppPage> blankPage(int width, int height)
{
    auto page = std::make_unique<TppPage>();
    TppPageSetup setup;
    setup.mmPaperWidth = width;
    setup.mmPaperHeight = height;
    page->setSetup(setup);
    return page;
}

// Paper of 100 by 60 mm.
std::unique_ptr<TppPage> samplePage()
{
    auto page = blankPage(100000, 60000);

    auto* line = page->add<TppDrawLine>();
    line->setRect({10000, 5000, 80000, 3969});
    line->Pen()->setColor(kNavy);
    line->setWeight(1.5);

    auto* text = page->add<TppDrawText>();
    text->setRect({10000, 15000, 60000, 8000});
    text->setText(QStringLiteral("Contacts"));
    text->setTransparent(true);
    text->Font()->setName(QStringLiteral("TIMES NEW ROMAN"));
    text->Font()->setSize(20);
    text->Font()->setColor(kMaroon);

    auto* right = page->add<TppDrawText>();
    right->setRect({10000, 30000, 80000, 5000});
    right->setText(QStringLiteral("Page 3"));
    right->setTransparent(true);
    right->setTextAlignment(draw::taRightJustified);
    right->Font()->setName(QStringLiteral("ARIAL"));
    right->Font()->setSize(9);
    right->Font()->setColor(kGreen);
    return page;
}

QImage render(const TppPage& page, double dpi)
{
    const int w = qRound(page.setup().mmPaperWidth * dpi / 25400);
    const int h = qRound(page.setup().mmPaperHeight * dpi / 25400);
    QImage image(w, h, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    draw::renderPage(painter, page);
    return image;
}

// The box of pixels close to `colour` (anti-aliased edges count only when
// they are mostly that colour).
QRect inkBox(const QImage& image, const QColor& colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(row[x]);
            const int d = std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                + std::abs(c.blue() - colour.blue());
            if (d < 90)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

TEST(Renderer, GeometryIsProportionalToTheResolution)
{
    const auto page = samplePage();
    const QImage low = render(*page, 100);
    const QImage high = render(*page, 300);
    for (const QColor& colour : {kNavy, kMaroon, kGreen}) {
        const QRect a = inkBox(low, colour);
        const QRect b = inkBox(high, colour);
        ASSERT_FALSE(a.isEmpty()) << colour.name().toStdString();
        ASSERT_FALSE(b.isEmpty()) << colour.name().toStdString();
        // Every edge at three times the distance, within a pixel or two of
        // the low resolution's rounding.
        EXPECT_NEAR(b.left(), 3 * a.left(), 6) << colour.name().toStdString();
        EXPECT_NEAR(b.top(), 3 * a.top(), 6) << colour.name().toStdString();
        EXPECT_NEAR(b.right(), 3 * a.right(), 6) << colour.name().toStdString();
        EXPECT_NEAR(b.bottom(), 3 * a.bottom(), 6) << colour.name().toStdString();
    }
}

TEST(Renderer, LineIsItsWeightThickAlongTheTopOfItsBox)
{
    const auto page = samplePage();
    const QImage image = render(*page, 300);
    const QRect line = inkBox(image, kNavy);
    EXPECT_NEAR(line.left(), 10000 * 300 / 25400.0, 1);
    EXPECT_NEAR(line.top(), 5000 * 300 / 25400.0, 1);
    EXPECT_NEAR(line.width(), 80000 * 300 / 25400.0, 1);
    EXPECT_NEAR(line.height(), 1.5 * 300 / 72, 1);  // 1.5 points
}

TEST(Renderer, TextSitsInItsBoxAndRightAlignmentEndsAtTheRightEdge)
{
    const auto page = samplePage();
    const double dpi = 300;
    const QImage image = render(*page, dpi);
    const QRect title = inkBox(image, kMaroon);
    EXPECT_GE(title.left(), 10000 * dpi / 25400 - 1);
    EXPECT_LT(title.left(), 10000 * dpi / 25400 + 10);
    EXPECT_GT(title.top(), 15000 * dpi / 25400);
    EXPECT_LT(title.bottom(), 23000 * dpi / 25400);
    // 20-point capitals are roughly 13 points tall.
    EXPECT_NEAR(title.height(), 13.3 * dpi / 72, 0.25 * 13.3 * dpi / 72);

    const QRect pageNo = inkBox(image, kGreen);
    EXPECT_NEAR(pageNo.right(), 90000 * dpi / 25400, 4);
}

TEST(Renderer, OpaqueTextFillsItsBackgroundAndSymbolTextDraws)
{
    const auto owned = blankPage(20000, 20000);
    TppPage& page = *owned;
    auto* box = page.add<TppDrawText>();
    box->setRect({2000, 2000, 6350, 6350});
    box->setColor(QColor(255, 255, 0));
    box->setTransparent(false);
    box->Font()->setName(QStringLiteral("WingDings"));
    box->Font()->setCharset(draw::SYMBOL_CHARSET);
    box->Font()->setHeight(24);
    box->Font()->setColor(Qt::black);
    box->setText(QString(QChar(254)));

    const QImage image = render(page, 200);
    const QRect yellow = inkBox(image, QColor(255, 255, 0));
    EXPECT_NEAR(yellow.width(), 6350 * 200 / 25400.0, 1.5);
    const QRect ink = inkBox(image, Qt::black);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(yellow.adjusted(-2, -2, 2, 2).contains(ink));
    // A boxed check mark fills much of its cell.
    EXPECT_GT(ink.height(), yellow.height() / 2);
}

}  // namespace

namespace {

// Lines that begin below the box are neither laid out nor drawn, whether the
// text wraps or holds its own line breaks; a wrapped word too long for the
// box goes on on the next line rather than running out of it.
TEST(Renderer, TextStopsAtTheFootOfItsBox)
{
    for (const bool wrap : {false, true}) {
        const auto owned = blankPage(100000, 100000);
        TppPage& page = *owned;
        auto* text = page.add<TppDrawText>();
        text->setRect({10000, 5000, 30000, 10000});
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("line");
        text->setText(wrap ? QString(200, QLatin1Char('W')) : lines.join(QLatin1Char('\n')));
        text->setWordWrap(wrap);
        text->setTransparent(true);
        text->Font()->setName(QStringLiteral("ARIAL"));
        text->Font()->setSize(10);
        text->Font()->setColor(kMaroon);

        const QImage image = render(page, 200);
        const QRect ink = inkBox(image, kMaroon);
        ASSERT_FALSE(ink.isEmpty()) << wrap;
        const double px = 200 / 25400.0;
        // The last line begun inside the box may reach a line below it.
        EXPECT_LE(ink.bottom(), (15000 + 5000) * px) << wrap;
        EXPECT_LE(ink.right(), 40000 * px + 1) << wrap;
        EXPECT_GT(ink.height(), 5000 * px) << wrap;  // more than one line
    }
}

// An empty line of an underlined text that is cut at its sides draws
// nothing (an empty run with a line under it crashed Qt's decoration code).
TEST(Renderer, EmptyLinesOfCutUnderlinedTextDrawNothing)
{
    const auto owned = blankPage(100000, 40000);
    TppPage& page = *owned;
    auto* text = page.add<TppDrawText>();
    text->setRect({10000, 5000, 10000, 20000});
    text->setText(QStringLiteral("A text far longer than its box\n\nlast"));
    text->setTransparent(true);
    text->Font()->setName(QStringLiteral("ARIAL"));
    text->Font()->setSize(10);
    text->Font()->setStyle(draw::TFontStyles(draw::fsUnderline) | draw::fsStrikeOut);
    text->Font()->setColor(kMaroon);
    const QImage image = render(page, 200);
    const QRect ink = inkBox(image, kMaroon);
    EXPECT_LE(ink.right(), 20000 * 200 / 25400.0 + 1);
    EXPECT_GT(ink.height(), 2 * 5000 * 200 / 25400.0);  // the last line is there
}

TEST(Renderer, TextIsCutAtTheSidesOfItsBoxUnlessAutoSized)
{
    for (const bool autoSize : {false, true}) {
        const auto owned = blankPage(100000, 20000);
        TppPage& page = *owned;
        auto* text = page.add<TppDrawText>();
        text->setRect({10000, 5000, 10000, 5000});
        text->setText(QStringLiteral("A text far longer than its box"));
        text->setTransparent(true);
        text->setAutoSize(autoSize);
        text->Font()->setName(QStringLiteral("ARIAL"));
        text->Font()->setSize(10);
        text->Font()->setColor(kMaroon);
        // A second text after it is not cut by the first one's box.
        auto* after = page.add<TppDrawText>();
        after->setRect({50000, 5000, 40000, 5000});
        after->setText(QStringLiteral("Second"));
        after->setTransparent(true);
        after->Font()->setColor(kGreen);

        const QImage image = render(page, 200);
        const QRect ink = inkBox(image, kMaroon);
        const double right = 20000 * 200 / 25400.0;
        if (autoSize)
            EXPECT_GT(ink.right(), right + 20);
        else
            EXPECT_LE(ink.right(), right + 1);
        EXPECT_FALSE(inkBox(image, kGreen).isEmpty());
    }
}

// Texts cut one after another, a text that fits and a line after them, drawn
// on a bare painter and on one already clipped to the left 60 mm.
class CutTextsInARow : public ::testing::TestWithParam<bool> {};

TEST_P(CutTextsInARow, EachIsCutToItsOwnBoxAndNothingAfterThem)
{
    const bool outerClip = GetParam();
    const auto owned = blankPage(100000, 30000);
    TppPage& page = *owned;
    const auto addText = [&](int left, int width, const QColor& colour, const QString& text) {
        auto* t = page.add<TppDrawText>();
        t->setRect({left, 5000, width, 5000});
        t->setText(text);
        t->setTransparent(true);
        t->Font()->setName(QStringLiteral("ARIAL"));
        t->Font()->setSize(10);
        t->Font()->setColor(colour);
    };
    addText(10000, 8000, kMaroon, QStringLiteral("WWWWWWWWWWWW"));
    addText(25000, 8000, kNavy, QStringLiteral("WWWWWWWWWWWW"));
    addText(40000, 15000, kGreen, QStringLiteral("Fits"));
    auto* line = page.add<TppDrawLine>();
    line->setRect({5000, 20000, 90000, 3000});
    line->Pen()->setColor(Qt::black);
    line->setWeight(2);

    constexpr double dpi = 200;
    const auto px = [](int micros) { return micros * dpi / 25400.0; };
    QImage image(qRound(px(100000)), qRound(px(30000)), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        if (outerClip)
            painter.setClipRect(QRectF(0, 0, px(60000), image.height()));
        draw::renderPage(painter, page, dpi, dpi);
    }
    const QRect maroon = inkBox(image, kMaroon);
    const QRect navy = inkBox(image, kNavy);
    EXPECT_LE(maroon.right(), px(18000) + 1);
    EXPECT_GE(navy.left(), px(25000) - 1);
    EXPECT_LE(navy.right(), px(33000) + 1);
    EXPECT_GT(navy.width(), px(6000));
    EXPECT_FALSE(inkBox(image, kGreen).isEmpty());
    const QRect rule = inkBox(image, Qt::black);
    EXPECT_LE(rule.left(), px(5000) + 1);
    EXPECT_NEAR(rule.right(), outerClip ? px(60000) : px(95000), 2);
}

INSTANTIATE_TEST_SUITE_P(Painters, CutTextsInARow, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AlreadyClipped" : "Bare"; });

// Texts may be gathered and drawn later; whatever comes after them on the
// page still covers them.
TEST(Renderer, LaterCommandsPaintOverEarlierText)
{
    const auto owned = blankPage(100000, 30000);
    TppPage& page = *owned;
    for (int left : {10000, 10000 + 1}) {  // two texts, gathered into one run
        auto* t = page.add<TppDrawText>();
        t->setRect({left, 5000, 60000, 10000});
        t->setText(QStringLiteral("WWWWWWWW"));
        t->setTransparent(true);
        t->Font()->setName(QStringLiteral("ARIAL"));
        t->Font()->setSize(20);
        t->Font()->setColor(kMaroon);
    }
    auto* line = page.add<TppDrawLine>();
    line->setRect({5000, 9000, 80000, 3000});  // ends under the cover
    line->Pen()->setColor(kNavy);
    line->setWeight(2);
    auto* cover = page.add<TppDrawText>();
    cover->setRect({40000, 3000, 50000, 14000});
    cover->setText(QStringLiteral("x"));
    cover->setColor(kGreen);
    cover->Font()->setColor(kGreen);

    const QImage image = render(page, 200);
    const double px = 200 / 25400.0;
    const QRect maroon = inkBox(image, kMaroon);
    ASSERT_FALSE(maroon.isEmpty());
    EXPECT_LT(maroon.right(), 40000 * px);  // the opaque text covers the rest
    const QRect rule = inkBox(image, kNavy);
    EXPECT_LE(rule.left(), 5000 * px + 1);
    EXPECT_NEAR(rule.right(), 40000 * px, 2);  // on top of the text, under the cover
}

}  // namespace

namespace {

TEST(Renderer, ShapesAndStretchedImagesFillTheirBoxes)
{
    const auto owned = blankPage(100000, 50000);
    TppPage& page = *owned;

    auto* box = page.add<TppDrawShape>();
    box->setRect({10000, 10000, 20000, 10000});
    box->Brush()->setColor(kMaroon);
    box->Pen()->setStyle(draw::psClear);

    auto* circle = page.add<TppDrawShape>();
    circle->setShapeType(draw::stCircle);
    circle->setRect({40000, 10000, 30000, 20000});  // a circle of the smaller side, centred
    circle->Brush()->setColor(kGreen);
    circle->Pen()->setStyle(draw::psClear);

    QImage blue(2, 2, QImage::Format_RGB32);
    blue.fill(kNavy);
    auto* image = page.add<TppDrawImage>();
    image->setRect({75000, 10000, 20000, 30000});
    image->setPicture(blue);
    image->setStretch(true);

    const double dpi = 254;  // 10 pixels to the millimetre
    const QImage out = render(page, dpi);
    const QRect red = inkBox(out, kMaroon);
    EXPECT_NEAR(red.left(), 100, 1);
    EXPECT_NEAR(red.width(), 200, 1);
    EXPECT_NEAR(red.height(), 100, 1);
    const QRect green = inkBox(out, kGreen);
    EXPECT_NEAR(green.width(), 200, 2);
    EXPECT_NEAR(green.height(), 200, 2);
    EXPECT_NEAR(green.center().x(), 550, 2);
    const QRect navy = inkBox(out, kNavy);
    EXPECT_NEAR(navy.left(), 750, 1);
    EXPECT_NEAR(navy.width(), 200, 1);
    EXPECT_NEAR(navy.height(), 300, 1);
}

TEST(Renderer, DoubleLineIsTwoStrokesOfItsWeight)
{
    const auto owned = blankPage(50000, 20000);
    TppPage& page = *owned;
    auto* line = page.add<TppDrawLine>();
    line->setRect({5000, 5000, 40000, 5000});
    line->setStyle(draw::lsDouble);
    line->setPosition(draw::lpBottom);
    line->setWeight(2);
    line->Pen()->setColor(kNavy);

    const double dpi = 360;  // a point is 5 pixels
    const QImage out = render(page, dpi);
    const int x = qRound(25000 * dpi / 25400);
    QList<int> rows;
    for (int y = 0; y < out.height(); ++y) {
        if (QColor(out.pixel(x, y)) == kNavy)
            rows << y;
    }
    ASSERT_EQ(rows.size(), 20);  // two strokes of 10 pixels
    const int bottom = qRound(10000 * dpi / 25400);
    EXPECT_NEAR(rows.last(), bottom - 1, 1);
    EXPECT_NEAR(rows.first(), bottom - 30, 1);  // a gap of one stroke between
}

}  // namespace
