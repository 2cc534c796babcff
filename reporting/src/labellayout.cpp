#include "reporting/labellayout.h"

#include "bureauview.h"
#include "labeldataview.h"

#include "labels/builder.h"

#include "report/draw/textlayout.h"
#include "report/labelstock/labelpage.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include <algorithm>
#include <stdexcept>

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct LabelLayoutText {
    Q_DECLARE_TR_FUNCTIONS(LabelLayoutText)
};
}  // namespace

namespace reporting {
namespace {

constexpr int kMm = 1000;
constexpr int kLargestBody = 8;
constexpr int kSmallestBody = model::kSmallestFitPoints;
constexpr int kLargestCall = 16;
const QColor kBlack(0, 0, 0);
const QString kFace = QStringLiteral("ARIAL");

struct ColumnDef {
    const char* heading;
    const char* stem;    // the label table's field, without its slot number
    const char* format;  // DisplayFormat
    QStringList widest;  // the widest values it holds
};

// The values each column must show whole: the widest date and time, band
// texts as long as the label table keeps them, the common modes, signal
// reports, and both QSL notes.
const QList<ColumnDef>& columnDefs()
{
    static const QList<ColumnDef> defs{
        {"Date", "Date", "yyyy-MM-dd", {QStringLiteral("2099-12-30")}},
        {"UTC", "Utc", "HH:mm", {QStringLiteral("23:59")}},
        {"Band", "Band", "", {QStringLiteral("2200m"), QStringLiteral("160m"), QStringLiteral("70cm")}},
        {"Mode", "2x", "",
         {QStringLiteral("PSK31"), QStringLiteral("RTTY"), QStringLiteral("JT65"), QStringLiteral("SSTV"),
          QStringLiteral("AMTOR")}},
        {"RST", "Rst", "", {QStringLiteral("599"), QStringLiteral("5NN"), QStringLiteral("59+")}},
        {"QSL", "QSL", "", {labels::QslNote(true), labels::QslNote(false)}},
    };
    return defs;
}

// What the call line must hold: a twelve-character callsign at the body
// size, the longest one of the log (15 characters) at least at the smallest
// size, and beside it common routes whole at the body size and a manager's
// route at least at the smallest (the companion holds routes whole; longer
// ones shrink, and clip at the smallest size).
const QString kToRadio = QStringLiteral("To Radio");
const QString kLongCall = QStringLiteral("VP8ABCDEFGHI");
const QString kLongestCall = QStringLiteral("VE3/DL1ABC/QRPP");
const QStringList kLongRoutes{labels::RouteLine(QStringLiteral("EA5KB direct")), labels::RouteLine(QStringLiteral("via bureau")),
                              labels::RouteLine(QStringLiteral("GM4WWW"))};
const QString kLongestRoute = labels::RouteLine(QStringLiteral("QSL via DL1MGR/P"));

std::unique_ptr<TppFont> font(int points, draw::TFontStyles style = {})
{
    auto f = std::make_unique<TppFont>();
    f->setName(kFace);
    f->setSize(points);
    f->setStyle(style);
    return f;
}

// The width a text needs, with room for the rounding of other devices.
int need(const QString& text, const TppFont& f) { return draw::textWidth(text, f) * 102 / 100 + 50; }

int lineSpacing(const TppFont& f) { return draw::textMetrics(f).lineSpacing; }

int insetOf(const labelstock::TppLabelStock& stock)
{
    // A round label's corners are not there: keep to the square inside it.
    if (stock.IsRound)
        return stock.LabelWidth * 15 / 100;
    return std::clamp(stock.LabelWidth / 40, kMm, 3 * kMm);
}

// `stacked`: "To Radio" and the route on a line of their own under the
// callsign, which then has the whole width (narrow labels).
LabelLayoutPlan planAt(const labelstock::TppLabelStock& stock, const LabelLayoutOptions& options, int body, bool stacked)
{
    LabelLayoutPlan plan;
    const int inset = insetOf(stock);
    const int width = stock.LabelWidth - 2 * inset;
    const int height = stock.LabelHeight - 2 * inset;
    const auto plain = font(body);
    const auto bold = font(body, draw::fsBold);
    const int spacing = lineSpacing(*plain);
    const int gap = std::max(600, body * 353 * 6 / 10);  // 0.6 em

    QList<int> widths;
    int used = 0;
    for (int c = 0; c < options.Columns; ++c) {
        const ColumnDef& def = columnDefs()[c];
        int w = need(QLatin1String(def.heading), *bold);
        for (const QString& value : def.widest)
            w = std::max(w, need(value, *plain));
        widths.append(w);
        used += w;
    }
    used += gap * (options.Columns - 1);
    // Room to spare down the label spreads the lines, up to 1.4 times their
    // spacing, once the callsign has its largest size.
    const int rows = 5 + (options.CountryLine ? 1 : 0) + (stacked ? 1 : 0);
    const int largestCall = std::min(kLargestCall, 2 * body + 4);
    const int callRoom = lineSpacing(*font(largestCall, draw::fsBold)) * 5 / 4;
    const int pitch = std::clamp((height - callRoom) / rows, spacing, spacing * 14 / 10);
    const int callLine = height - rows * pitch;
    const int toRadio = need(kToRadio, *plain);
    int via = 0;
    for (const QString& route : kLongRoutes)
        via = std::max(via, need(route, *plain));
    via = std::max(via, need(kLongestRoute, *font(kSmallestBody)));
    const int callWidth = stacked ? width : width - toRadio - via - 2 * gap;
    // The callsign stands out: at least four points above the body.
    if (used > width || callLine < lineSpacing(*font(body + 4, draw::fsBold))
        || callWidth < need(kLongCall, *font(body, draw::fsBold))
        || callWidth < need(kLongestCall, *font(kSmallestBody, draw::fsBold)) || toRadio + gap + via > width)
        return plan;

    int call = body + 4;
    for (int p = largestCall; p > body + 4; --p)
        if (lineSpacing(*font(p, draw::fsBold)) <= callLine) {
            call = p;
            break;
        }
    plan.Sound = true;
    plan.BodyPoints = body;
    plan.CallPoints = call;
    plan.LinePitch = pitch;
    plan.Gap = gap;

    const int callHeight = std::min(callLine, lineSpacing(*font(call, draw::fsBold)) + pitch / 4);
    const int callTop = inset + (callLine - callHeight) / 2;
    const int smallTop = stacked ? inset + callLine : inset + callLine - pitch;
    plan.ToRadio = {inset, smallTop, toRadio, pitch};
    plan.Call = {stacked ? inset : inset + toRadio + gap, callTop, callWidth, callHeight};
    plan.Via = {inset + width - via, smallTop, via, pitch};

    // What the columns leave goes to them in equal parts; the last ends at
    // the label's inner edge.
    const int extra = (width - used) / options.Columns;
    int x = inset;
    const int top = inset + callLine + (stacked ? pitch : 0);
    for (int c = 0; c < options.Columns; ++c) {
        const int w = c + 1 == options.Columns ? inset + width - x : widths[c] + extra;
        plan.Columns.append({x, top, w, 5 * pitch});
        x += w + gap;
    }
    if (options.CountryLine)
        plan.Country = {inset, top + 5 * pitch, width, pitch};
    return plan;
}

template <class T> T* place(TppBand& band, const QString& name, const LabelBox& box, int points, draw::TFontStyles style)
{
    auto* element = new T;
    element->setName(name);
    element->setmmLeft(box.Left);
    element->setmmTop(box.Top);
    element->setmmWidth(box.Width);
    element->setmmHeight(box.Height);
    element->setTransparent(true);
    element->setAutoSize(false);
    element->Font()->setName(kFace);
    element->Font()->setColor(kBlack);
    element->Font()->setSize(points);
    element->Font()->setStyle(style);
    band.AddChild(element);
    return element;
}

void caption(TppBand& band, const QString& name, const LabelBox& box, const QString& text, int points,
             draw::TFontStyles style, draw::TppTextAlignment alignment = draw::taLeftJustified)
{
    auto* l = place<TppLabel>(band, name, box, points, style);
    l->setCaption(text);
    l->setTextAlignment(alignment);
}

// A data text that shrinks to its box when its value is longer than the
// layout was measured for.
TppDBText* dbText(TppBand& band, TppDataPipeline* data, const QString& field, const LabelBox& box, int points,
                  draw::TFontStyles style, draw::TppTextAlignment alignment = draw::taLeftJustified)
{
    auto* t = place<TppDBText>(band, QStringLiteral("ppDB") + field, box, points, style);
    t->setDataPipeline(data);
    t->setDataField(field);
    t->setTextAlignment(alignment);
    t->setShrinkToFit(true);
    return t;
}

void buildLabel(TppBand& detail, TppDataPipeline* data, const LabelLayoutPlan& plan)
{
    const int body = plan.BodyPoints;
    caption(detail, QStringLiteral("ppLabelToRadio"), plan.ToRadio, kToRadio, body, {});
    dbText(detail, data, QStringLiteral("Call"), plan.Call, plan.CallPoints, draw::fsBold);
    dbText(detail, data, QStringLiteral("Viacall"), plan.Via, body, {}, draw::taRightJustified);
    for (int c = 0; c < plan.Columns.size(); ++c) {
        const ColumnDef& def = columnDefs()[c];
        const LabelBox& column = plan.Columns[c];
        caption(detail, QStringLiteral("ppLabelHead%1").arg(QLatin1String(def.heading)),
                {column.Left, column.Top, column.Width, plan.LinePitch}, QLatin1String(def.heading), body, draw::fsBold);
        for (int n = 1; n <= 4; ++n) {
            const QString slot = QString::number(n);
            TppDBText* text = dbText(detail, data, QLatin1String(def.stem) + slot,
                                     {column.Left, column.Top + n * plan.LinePitch, column.Width, plan.LinePitch},
                                     body, {});
            text->setDisplayFormat(QLatin1String(def.format));
            // A blank contact date (and the time of that contact) prints blank.
            if (c == int(LabelColumn::Date) || c == int(LabelColumn::Utc))
                text->setBlankForZeroDate(QStringLiteral("Date") + slot);
        }
    }
    if (plan.Country.Width > 0)
        dbText(detail, data, QStringLiteral("Country"), plan.Country, body, draw::fsItalic);
}

}  // namespace

LabelLayoutPlan PlanLabelLayout(const labelstock::TppLabelStock& stock, const LabelLayoutOptions& options)
{
    if (options.Columns < 4 || options.Columns > kLabelColumnCount)
        return {};
    for (int body = kLargestBody; body >= kSmallestBody; --body)
        for (bool stacked : {false, true})
            if (LabelLayoutPlan plan = planAt(stock, options, body, stacked); plan.Sound)
                return plan;
    return {};
}

QSize SmallestLabelFor(const LabelLayoutOptions& options)
{
    // The narrowest label that takes the layout when it is tall enough, then
    // the lowest of that width, a half millimetre at a time.
    labelstock::TppLabelStock stock;
    stock.LabelWidth = 200 * kMm;
    stock.LabelHeight = 200 * kMm;
    auto smallest = [&](int& length) {
        for (length = 10 * kMm; length < 200 * kMm; length += kMm / 2)
            if (PlanLabelLayout(stock, options).Sound)
                return;
    };
    smallest(stock.LabelWidth);
    smallest(stock.LabelHeight);
    return {stock.LabelWidth, stock.LabelHeight};
}

std::optional<LabelLayoutOptions> NearestSoundLayout(const labelstock::TppLabelStock& stock, const LabelLayoutOptions& wanted)
{
    LabelLayoutOptions tried = wanted;
    if (PlanLabelLayout(stock, tried).Sound)
        return tried;
    tried.CountryLine = false;
    for (; tried.Columns >= 4; --tried.Columns)
        if (PlanLabelLayout(stock, tried).Sound)
            return tried;
    return std::nullopt;
}

QString OmittedParts(const LabelLayoutOptions& options)
{
    QStringList parts;
    if (!options.CountryLine)
        parts << LabelLayoutText::tr("the country line");
    QStringList columns;
    for (int c = options.Columns; c < kLabelColumnCount; ++c)
        columns << QLatin1String(columnDefs()[c].heading);
    if (columns.size() == 1)
        parts << LabelLayoutText::tr("the %1 column").arg(columns.first());
    else if (!columns.isEmpty())
        parts << LabelLayoutText::tr("the %1 columns").arg(columns.join(QStringLiteral(" and ")));
    return parts.join(QStringLiteral(" and "));
}

void BuildLabelLayout(TppReport& report, const labelstock::TppLabelStock& stock, const LabelLayoutOptions& options)
{
    const LabelLayoutPlan plan = PlanLabelLayout(stock, options);
    if (!plan.Sound)
        throw std::invalid_argument("the label layout does not fit labels of " + stock.Name().toStdString());
    report.ClearLayout();
    labelstock::SetUpLabelPage(report, stock);
    report.PrinterSetup()->setDocumentName(options.DocumentName);
    TppDataPipeline* data = options.BureauOrder ? AddBureauLabelDataView(report) : AddLabelDataView(report, options.OrderBy);
    report.setDataPipeline(data);
    buildLabel(*report.EnsureBand<TppDetailBand>(), data, plan);
    if (options.BureauOrder)
        AddBureauBands(report, data, stock);
}

}  // namespace reporting
