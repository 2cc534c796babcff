/*
 * Refits the box of an auto-sized label to its measured caption. One function tells whether a
 * property write calls for a refit and the other does it; both leave alone a component that is no
 * auto-sized label.
 */
#include "core/autosize.h"

#include "report/draw/fonts.h"
#include "report/model/components.h"

#include <QFontMetricsF>

#include <cmath>

namespace designer {

namespace {

const TppLabel* autoSized(const TppComponent* object)
{
    auto* label = qobject_cast<const TppLabel*>(object);
    return label && label->AutoSize() ? label : nullptr;
}

}  // namespace

bool FitsBoxToText(const TppComponent* object, const QByteArray& path)
{
    return autoSized(object) && (path == "Caption" || path.startsWith("Font"));
}

void FitBoxToText(TppComponent& object)
{
    auto* label = const_cast<TppLabel*>(autoSized(&object));
    // An empty caption keeps the box it had.
    if (!label || label->Caption().isEmpty())
        return;
    const int ppi = TppCustomComponent::PixelsPerInch();
    const QFontMetricsF metrics(draw::deviceFont(*label->Font(), ppi, ppi));
    // Whole pixels, as the box is drawn; one to spare across.
    const auto micros = [ppi](qreal pixels) { return int(std::ceil(std::ceil(pixels) * 25400.0 / ppi)); };
    // At 96 pixels per inch a text 50.2 pixels wide becomes 51.2 with the spare one, rounds up to
    // 52 and gives 13759.
    const int width = micros(metrics.horizontalAdvance(draw::drawableText(label->Caption(), *label->Font())) + 1);
    const int height = micros(metrics.height());
    int left = label->mmLeft();
    // A right-aligned box at 10000, 20000 wide, that shrinks to 13759 moves to 16241, so its right
    // edge stays at 30000.
    if (label->TextAlignment() == draw::taRightJustified)
        left += label->mmWidth() - width;
    else if (label->TextAlignment() == draw::taCentered)
        left += (label->mmWidth() - width) / 2;
    label->SetBounds(left, label->mmTop(), width, height);
}

}  // namespace designer
