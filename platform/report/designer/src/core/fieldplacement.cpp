/*
 * Turns dragged field names into bound components in two stages. layOut resolves each field's
 * pipeline, picks a class and size and computes a rectangle; build then makes the component for
 * such a slot. FieldOutlines stops after the first stage, while PlaceFields runs both and hands
 * the results to an insert command, so preview and drop share the same arithmetic. Lengths are in
 * thousandths of a millimetre, and the undo stack owns the components once they are pushed.
 */
#include "core/fieldplacement.h"

#include "core/clipboard.h"
#include "core/commands.h"
#include "core/document.h"
#include "core/geometry.h"

#include "report/draw/fonts.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/pipeline.h"
#include "report/model/registry.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QSet>

#include <cmath>

namespace designer {

namespace {

// Smallest width and height of a memo: 38100 by 12700 is 1.5 by 0.5 inch.
constexpr int kMemoSize[] = {38100, 12700};
constexpr int kImageSize = 12700;
constexpr int kMinWidth = 2540;
// Characters shown for a field that gives no width.
constexpr int kDefaultChars = 10;

// Rounds up so that the box is not narrower than the measured text: 10 pixels at 96 per inch are
// 2645.8 and become 2646.
int pixelsToMicros(qreal pixels, int ppi)
{
    return int(std::ceil(pixels * 25400.0 / ppi));
}

// Next grid line at or after a non-negative position: with step 2000, 5000 gives 6999 / 2000 = 3,
// so 6000, while 6000 stays put. A step of 0 leaves the value alone.
int snapUp(int micros, int step)
{
    return step > 0 ? (micros + step - 1) / step * step : micros;
}

// The report's own components come first, and the external resolver is asked only when the name is
// not found there. A name that belongs to something other than a pipeline gives nullptr.
TppDataPipeline* pipelineNamed(const TppReport& report, const QString& name)
{
    TppComponent* found = report.FindComponent(name);
    if (!found && report.ExternalResolver())
        found = report.ExternalResolver()(name);
    return qobject_cast<TppDataPipeline*>(found);
}

// Without a field object the pipeline is asked by name. If that throws, the field counts as a
// string and so ends up as a TppDBText.
model::TppDataType typeOf(const TppDataPipeline& pipeline, const TppField* field, const QString& name)
{
    if (field)
        return field->DataType();
    try {
        return pipeline.GetFieldDataType(name);
    } catch (const std::exception&) {
        return model::dtString;
    }
}

}  // namespace

// The references are to static meta-objects, so layOut may keep their addresses in its slots.
const QMetaObject& ClassForField(model::TppDataType type)
{
    switch (type) {
    case model::dtMemo: return TppDBMemo::staticMetaObject;
    case model::dtGraphic:
    case model::dtBLOB: return TppDBImage::staticMetaObject;
    default: return TppDBText::staticMetaObject;
    }
}

QSize FieldComponentSize(const QMetaObject& cls, const TppField* field)
{
    if (cls.inherits(&TppCustomImage::staticMetaObject))
        return {kImageSize, kImageSize};
    // A new component has the default font.
    const int ppi = TppCustomComponent::PixelsPerInch();
    const QFontMetricsF metrics(cls.inherits(&TppCustomText::staticMetaObject) ? draw::deviceFont(TppFont(), ppi, ppi)
                                                                               : QFont());
    // The display width wins, then the field length, then the default. With an average character
    // of 6 pixels at 96 per inch, 10 characters take 64 pixels, which is 16934.
    int chars = kDefaultChars;
    if (field && field->DisplayWidth() > 0)
        chars = field->DisplayWidth();
    else if (field && field->FieldLength() > 0)
        chars = field->FieldLength();
    // A little room either side, as the text is drawn inset.
    const int width = std::max(kMinWidth, pixelsToMicros(chars * metrics.averageCharWidth() + 4, ppi));
    const int line = pixelsToMicros(metrics.height() + 1, ppi);
    // For a memo the usual size is a minimum: a wide field still makes it wider.
    if (cls.inherits(&TppDBMemo::staticMetaObject))
        return {std::max(width, kMemoSize[0]), std::max(line, kMemoSize[1])};
    return {width, line};
}

namespace {

// One dragged field as it would be placed: plain values, no component yet.
struct FieldSlot {
    const QMetaObject* cls = nullptr;
    TppDataPipeline* pipeline = nullptr;
    QString field;
    QRect bounds;
};

// The fields whose pipeline the report knows, laid out from `at`. Runs on
// every move of a drag, so it builds no component.
QList<FieldSlot> layOut(const TppReport& report, QPoint at, const QList<designer::TppDraggedField>& fields,
                        FieldArrangement how, int bandWidth, int gridStep)
{
    QList<FieldSlot> out;
    // Drops left of or above the band start at 0, which also keeps snapUp within the non-negative
    // values it is meant for.
    QPoint corner(std::max(0, at.x()), std::max(0, at.y()));
    if (gridStep > 0)
        corner = SnapToGrid(corner, gridStep);
    const int rowLeft = corner.x();
    int rowBottom = corner.y();
    for (const designer::TppDraggedField& dragged : fields) {
        // A field with an unknown pipeline is skipped before the corner moves, so it leaves no gap
        // in the layout.
        TppDataPipeline* pipeline = pipelineNamed(report, dragged.pipeline);
        if (!pipeline)
            continue;
        const TppField* field = pipeline->FieldForName(dragged.field);
        FieldSlot slot;
        slot.pipeline = pipeline;
        slot.field = field ? field->FieldName() : dragged.field;
        slot.cls = &ClassForField(typeOf(*pipeline, field, slot.field));
        QSize size = FieldComponentSize(*slot.cls, field);
        // Cuts the width to what remains right of the row's start, but not below kMinWidth unless
        // the field was narrower already. With a band of 10000 and a start at 9000, a width of
        // 5000 is cut to 2540, not 1000, and reaches past the band's edge.
        if (bandWidth > 0)
            size.setWidth(std::max(std::min(size.width(), bandWidth - rowLeft), std::min(size.width(), kMinWidth)));
        // The first field stays at the drop point. A later one that would cross the band's right
        // edge starts a new row below the tallest field so far: with a start at 2000 and a band of
        // 30000, two fields of 16000 end up under each other.
        if (how == FieldArrangement::Across && !out.isEmpty() && bandWidth > 0 && corner.x() + size.width() > bandWidth)
            corner = QPoint(rowLeft, snapUp(rowBottom, gridStep));
        slot.bounds = QRect(corner, size);
        rowBottom = std::max(rowBottom, corner.y() + size.height());
        if (how == FieldArrangement::Below)
            corner.setY(snapUp(corner.y() + size.height(), gridStep));
        else
            corner.setX(snapUp(corner.x() + size.width(), gridStep));
        out.append(slot);
    }
    return out;
}

// The component for a laid-out field, named apart from the report's names
// and from `taken`, bound to the field; nullptr when its class is unknown.
std::unique_ptr<TppComponent> build(const TppReport& report, const FieldSlot& slot, QSet<QString>& taken)
{
    // The unique_ptr frees the object if it turns out not to be a TppCustomComponent.
    std::unique_ptr<TppComponent> object(CreateRegisteredObject(QString::fromLatin1(slot.cls->className())));
    auto* element = qobject_cast<TppCustomComponent*>(object.get());
    if (!element)
        return nullptr;
    // The new components are not in the report until the insert command runs, so the report alone
    // could hand out the same name twice. `taken` carries the names used in this drop, in lower
    // case.
    const QString name = report.MakeUniqueName(NameStem(slot.cls->className()), taken);
    taken.insert(name.toLower());
    element->setName(name);
    element->setDataPipeline(slot.pipeline);
    element->setDataField(slot.field);
    element->SetBounds(slot.bounds.left(), slot.bounds.top(), slot.bounds.width(), slot.bounds.height());
    return object;
}

}  // namespace

QList<QRect> FieldOutlines(const TppReport& report, QPoint at, const QList<designer::TppDraggedField>& fields,
                           FieldArrangement how, int bandWidth, int gridStep)
{
    QList<QRect> out;
    for (const FieldSlot& slot : layOut(report, at, fields, how, bandWidth, gridStep))
        out.append(slot.bounds);
    return out;
}

QList<TppCustomComponent*> PlaceFields(TppDesignDocument& document, TppBand* band, QPoint at,
                                       const QList<designer::TppDraggedField>& fields, FieldArrangement how, int bandWidth,
                                       int gridStep)
{
    if (!band)
        return {};
    std::vector<TppInsertCommand::Item> items;
    QList<TppCustomComponent*> placed;
    int bottom = 0;
    QSet<QString> taken;
    for (const FieldSlot& slot : layOut(document.Report(), at, fields, how, bandWidth, gridStep)) {
        std::unique_ptr<TppComponent> element = build(document.Report(), slot, taken);
        if (!element)
            continue;
        bottom = std::max(bottom, slot.bounds.top() + slot.bounds.height());
        // The cast holds because build returns only objects that passed the same qobject_cast. The
        // raw pointer is taken before the next line moves ownership into the item.
        placed.append(static_cast<TppCustomComponent*>(element.get()));
        items.push_back({band, -1, std::move(element), nullptr});
    }
    // Leaving before beginMacro keeps an empty step off the undo stack.
    if (placed.isEmpty())
        return {};
    const QString label = placed.size() == 1
                              ? QCoreApplication::translate("DesignerCommands", "Place %1").arg(placed.first()->Name())
                              : QCoreApplication::translate("DesignerCommands", "Place %1 fields").arg(placed.size());
    QUndoStack& stack = document.UndoStack();
    // The macro joins the insert and the band's growth, so one undo reverts both.
    stack.beginMacro(label);
    stack.push(new TppInsertCommand(label, std::move(items)));
    // The height grows only when a component passes the present bottom, and then to a grid line: a
    // bottom of 13100 with step 2000 gives 14000.
    if (bottom > band->mmHeight())
        document.SetProperty({band}, "mmHeight", snapUp(bottom, gridStep));
    stack.endMacro();
    // Selected after the push, when the components are in the report; Selection() leaves out those
    // that are not.
    document.Select(placed);
    return placed;
}

}  // namespace designer
