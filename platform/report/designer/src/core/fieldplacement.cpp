#include "core/fieldplacement.h"

#include "core/clipboard.h"
#include "core/commands.h"
#include "core/document.h"
#include "core/geometry.h"

#include "report/draw/fonts.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QFontMetricsF>
#include <QSet>

#include <cmath>

namespace designer {
namespace {

constexpr int kMemoSize[] = {38100, 12700};
constexpr int kImageSize = 12700;
constexpr int kMinWidth = 2540;
// Characters shown for a field that gives no width.
constexpr int kDefaultChars = 10;

int pixelsToMicros(qreal pixels, int ppi)
{
    return int(std::ceil(pixels * 25400.0 / ppi));
}

int snapUp(int micros, int step)
{
    return step > 0 ? (micros + step - 1) / step * step : micros;
}

TppDataPipeline* pipelineNamed(const TppReport& report, const QString& name)
{
    TppComponent* found = report.FindComponent(name);
    if (!found && report.ExternalResolver())
        found = report.ExternalResolver()(name);
    return qobject_cast<TppDataPipeline*>(found);
}

ppm::TppDataType typeOf(const TppDataPipeline& pipeline, const TppField* field, const QString& name)
{
    if (field)
        return field->DataType();
    try {
        return pipeline.GetFieldDataType(name);
    } catch (const std::exception&) {
        return ppm::dtString;
    }
}

}  // namespace

const QMetaObject& ClassForField(ppm::TppDataType type)
{
    switch (type) {
    case ppm::dtMemo: return TppDBMemo::staticMetaObject;
    case ppm::dtGraphic:
    case ppm::dtBLOB: return TppDBImage::staticMetaObject;
    default: return TppDBText::staticMetaObject;
    }
}

QSize FieldComponentSize(const TppCustomComponent& component, const TppField* field)
{
    if (qobject_cast<const TppCustomImage*>(&component))
        return {kImageSize, kImageSize};
    const int ppi = TppCustomComponent::PixelsPerInch();
    const auto* text = qobject_cast<const TppCustomText*>(&component);
    const QFontMetricsF metrics(text ? report::deviceFont(*text->Font(), ppi, ppi) : QFont());
    int chars = kDefaultChars;
    if (field && field->DisplayWidth() > 0)
        chars = field->DisplayWidth();
    else if (field && field->FieldLength() > 0)
        chars = field->FieldLength();
    // A little room either side, as the text is drawn inset.
    const int width = std::max(kMinWidth, pixelsToMicros(chars * metrics.averageCharWidth() + 4, ppi));
    const int line = pixelsToMicros(metrics.height() + 1, ppi);
    if (qobject_cast<const TppDBMemo*>(&component))
        return {std::max(width, kMemoSize[0]), std::max(line, kMemoSize[1])};
    return {width, line};
}

namespace {

// The components for the fields, named and bound, laid out from `at`.
std::vector<std::unique_ptr<TppCustomComponent>> layOut(const TppReport& report, QPoint at,
                                                        const QList<ppd::TppDraggedField>& fields,
                                                        FieldArrangement how, int bandWidth, int gridStep)
{
    std::vector<std::unique_ptr<TppCustomComponent>> out;
    QSet<QString> taken;
    QPoint corner(std::max(0, at.x()), std::max(0, at.y()));
    if (gridStep > 0)
        corner = SnapToGrid(corner, gridStep);
    const int rowLeft = corner.x();
    int rowBottom = corner.y();
    for (const ppd::TppDraggedField& dragged : fields) {
        TppDataPipeline* pipeline = pipelineNamed(report, dragged.pipeline);
        if (!pipeline)
            continue;
        const TppField* field = pipeline->FieldForName(dragged.field);
        const QString fieldName = field ? field->FieldName() : dragged.field;
        const QMetaObject& cls = ClassForField(typeOf(*pipeline, field, fieldName));
        std::unique_ptr<TppCustomComponent> element(
            qobject_cast<TppCustomComponent*>(cls.newInstance(Q_ARG(QObject*, nullptr))));
        if (!element)
            continue;
        const QString name = report.MakeUniqueName(NameStem(cls.className()), taken);
        taken.insert(name.toLower());
        element->setName(name);
        element->setDataPipeline(pipeline);
        element->setDataField(fieldName);
        QSize size = FieldComponentSize(*element, field);
        if (bandWidth > 0)
            size.setWidth(std::max(std::min(size.width(), bandWidth - rowLeft), std::min(size.width(), kMinWidth)));
        if (how == FieldArrangement::Across && !out.empty() && bandWidth > 0 && corner.x() + size.width() > bandWidth)
            corner = QPoint(rowLeft, snapUp(rowBottom, gridStep));
        element->SetBounds(corner.x(), corner.y(), size.width(), size.height());
        rowBottom = std::max(rowBottom, corner.y() + size.height());
        if (how == FieldArrangement::Below)
            corner.setY(snapUp(corner.y() + size.height(), gridStep));
        else
            corner.setX(snapUp(corner.x() + size.width(), gridStep));
        out.push_back(std::move(element));
    }
    return out;
}

}  // namespace

QList<QRect> FieldOutlines(const TppReport& report, QPoint at, const QList<ppd::TppDraggedField>& fields,
                           FieldArrangement how, int bandWidth, int gridStep)
{
    QList<QRect> out;
    for (const auto& c : layOut(report, at, fields, how, bandWidth, gridStep))
        out.append(QRect(c->mmLeft(), c->mmTop(), c->mmWidth(), c->mmHeight()));
    return out;
}

QList<TppCustomComponent*> PlaceFields(TppDesignDocument& document, TppBand* band, QPoint at,
                                       const QList<ppd::TppDraggedField>& fields, FieldArrangement how, int bandWidth,
                                       int gridStep)
{
    if (!band)
        return {};
    std::vector<TppInsertCommand::Item> items;
    QList<TppCustomComponent*> placed;
    int bottom = 0;
    for (auto& element : layOut(document.Report(), at, fields, how, bandWidth, gridStep)) {
        bottom = std::max(bottom, element->mmTop() + element->mmHeight());
        placed.append(element.get());
        items.push_back({band, -1, std::unique_ptr<TppComponent>(element.release()), nullptr});
    }
    if (placed.isEmpty())
        return {};
    const QString label = placed.size() == 1 ? QStringLiteral("Place %1").arg(placed.first()->Name())
                                             : QStringLiteral("Place %1 fields").arg(placed.size());
    QUndoStack& stack = document.UndoStack();
    stack.beginMacro(label);
    stack.push(new TppInsertCommand(label, std::move(items)));
    if (bottom > band->mmHeight())
        document.SetProperty({band}, "mmHeight", snapUp(bottom, gridStep));
    stack.endMacro();
    document.Select(placed);
    return placed;
}

}  // namespace designer
