/*
 * Builds a page of the stock's paper size with zero margins, in thousandths of a millimetre.
 * Rulers start at the paper's corner, crosses mark the corners of each label, and two lines of
 * text in the first label name the stock and its measurements. The helpers add their shapes to the
 * page, which is then handed to the caller.
 */
#include "report/labelstock/calibrationpage.h"

#include "report/draw/font.h"

#include <QCoreApplication>

namespace labelstock {

namespace {

constexpr int kMm = 1000;
constexpr int kCrossArm = 3 * kMm;

// A line is a rectangle one unit thick, with its top or left edge chosen as the stroke.
void line(TppPage& page, QPoint from, int length, bool across)
{
    auto* l = page.add<TppDrawLine>();
    l->setWeight(0.25);
    if (across) {
        l->setPosition(draw::lpTop);
        l->setRect(QRect(from.x(), from.y(), length, 1));
    } else {
        l->setPosition(draw::lpLeft);
        l->setRect(QRect(from.x(), from.y(), 1, length));
    }
}

void text(TppPage& page, const QRect& box, const QString& s, int size)
{
    auto* t = page.add<TppDrawText>();
    t->Font()->setName(QStringLiteral("Arial"));
    t->Font()->setSize(size);
    t->setTransparent(true);
    t->setText(s);
    t->setRect(box);
}

// Each stroke starts one arm before the point: for a corner at x = 5000 the horizontal one runs
// from 2000 to 8000.
void cross(TppPage& page, QPoint at)
{
    line(page, at - QPoint(kCrossArm, 0), 2 * kCrossArm, true);
    line(page, at - QPoint(0, kCrossArm), 2 * kCrossArm, false);
}

// Ticks every millimetre from the paper's corner, longer every 5 and 10 mm,
// numbered every 10 mm.
void rulers(TppPage& page, int width, int height)
{
    // A partial last millimetre gets no tick: a width of 215900 ends with the tick at 215.
    for (int mm = 0; mm * kMm <= width; ++mm) {
        // Tens are tested first because they are multiples of 5 too: 20 gives 4 mm, 15 gives 3 mm
        // and 7 gives 2 mm.
        const int tick = mm % 10 == 0 ? 4 * kMm : mm % 5 == 0 ? 3 * kMm : 2 * kMm;
        line(page, QPoint(mm * kMm, 0), tick, false);
        if (mm % 10 == 0 && mm > 0)
            text(page, QRect(mm * kMm + 300, 3 * kMm, 8 * kMm, 3 * kMm), QString::number(mm), 6);
    }
    for (int mm = 0; mm * kMm <= height; ++mm) {
        const int tick = mm % 10 == 0 ? 4 * kMm : mm % 5 == 0 ? 3 * kMm : 2 * kMm;
        line(page, QPoint(0, mm * kMm), tick, true);
        if (mm % 10 == 0 && mm > 0)
            text(page, QRect(3 * kMm, mm * kMm + 200, 8 * kMm, 3 * kMm), QString::number(mm), 6);
    }
}

}  // namespace

std::unique_ptr<TppPage> calibrationPage(const TppLabelStock& stock)
{
    auto page = std::make_unique<TppPage>();
    TppPageSetup setup;
    setup.PaperName = stock.PaperName == QLatin1String("US-Letter") ? QStringLiteral("Letter") : stock.PaperName;
    setup.mmPaperWidth = stock.PageWidth;
    setup.mmPaperHeight = stock.PageHeight;
    // Square paper counts as portrait.
    setup.Orientation = stock.PageWidth > stock.PageHeight ? draw::poLandscape : draw::poPortrait;
    setup.mmMarginLeft = setup.mmMarginTop = setup.mmMarginRight = setup.mmMarginBottom = 0;
    setup.DocumentName = QStringLiteral("Calibration ") + stock.Name();
    page->setSetup(setup);

    rulers(*page, stock.PageWidth, stock.PageHeight);
    for (int i = 0; i < stock.LabelsPerSheet(); ++i) {
        const QRect label = stock.LabelRect(i);
        // The far corners are computed from width and height because QRect's right() and bottom()
        // lie one unit short of them.
        for (QPoint corner : {label.topLeft(), QPoint(label.left() + label.width(), label.top()),
                              QPoint(label.left(), label.top() + label.height()),
                              QPoint(label.left() + label.width(), label.top() + label.height())})
            cross(*page, corner);
    }
    const QRect first = stock.LabelRect(0);
    // The box is inset 2 mm on both sides, hence 4 mm less width; the second line sits 4 mm lower,
    // directly under this box.
    text(*page, QRect(first.left() + 2 * kMm, first.top() + 2 * kMm, first.width() - 4 * kMm, 4 * kMm),
         QCoreApplication::translate("CalibrationPage", "Calibration: %1").arg(stock.Name()), 7);
    // Dividing by 1000.0 gives millimetres, shown to one decimal: a width of 99100 reads 99.1.
    text(*page, QRect(first.left() + 2 * kMm, first.top() + 6 * kMm, first.width() - 4 * kMm, 4 * kMm),
         QCoreApplication::translate("CalibrationPage", "first label %1 x %2 mm at %3, %4 mm")
             .arg(first.width() / 1000.0, 0, 'f', 1)
             .arg(first.height() / 1000.0, 0, 'f', 1)
             .arg(first.left() / 1000.0, 0, 'f', 1)
             .arg(first.top() / 1000.0, 0, 'f', 1),
         6);
    return page;
}

}  // namespace labelstock
