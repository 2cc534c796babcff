/*
 * Turns the catalogue's XML into label stocks, with all lengths as whole thousandths of a
 * millimetre. ParsePaperSizes builds the table of page sizes that ParseTemplates needs to resolve
 * a template's paper id. ParseTemplates and readLabel advance one shared stream reader, so each
 * must leave it at the end of the element it handled. A template that gives no usable stock is
 * dropped without a message, while XML that is not well formed makes ParseTemplates throw.
 */
#include "catalogueparser.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <cmath>
#include <stdexcept>

namespace labelstock {

namespace {

// Thousandths of a millimetre per unit.
std::optional<double> unitFactor(QStringView unit)
{
    // Units match exactly, in lower case. A bare number counts as points, so 72 gives 25400, one
    // inch.
    if (unit.isEmpty() || unit == u"pt")
        return 25400.0 / 72.0;
    if (unit == u"in")
        return 25400.0;
    if (unit == u"mm")
        return 1000.0;
    if (unit == u"cm")
        return 10000.0;
    if (unit == u"pc")
        return 25400.0 / 6.0;
    return std::nullopt;
}

int length(const QXmlStreamAttributes& attributes, const char* name)
{
    // A missing or malformed length becomes 0. For a label's width or height plausible() then
    // refuses the stock; for an origin or a pitch 0 is accepted.
    return ParseLength(attributes.value(QLatin1String(name))).value_or(0);
}

struct Shape {
    QString brand;
    TppLabelStock stock;  // the label and its grid, without maker and part
};

// A sheet's grid as a printer can have it: a few hundred labels at most
// each way, and lengths within ten metres.
bool plausible(const TppLabelStock& s)
{
    constexpr int kMostLabels = 500;
    constexpr int kMostLength = 10000000;
    const auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    // The far edge of the grid is summed in 64 bits, because 500 columns at the largest pitch come
    // to 5000000000, too much for an int. Stocks that pass can have their label positions computed
    // in plain int, as LabelRect does.
    return within(s.Columns, 1, kMostLabels) && within(s.Rows, 1, kMostLabels) && within(s.LabelWidth, 1, kMostLength) &&
           within(s.LabelHeight, 1, kMostLength) && within(s.OriginX, -kMostLength, kMostLength) &&
           within(s.OriginY, -kMostLength, kMostLength) && within(s.PitchX, 0, kMostLength) && within(s.PitchY, 0, kMostLength) &&
           qint64(s.OriginX) + qint64(s.Columns) * s.PitchX <= kMostLength &&
           qint64(s.OriginY) + qint64(s.Rows) * s.PitchY <= kMostLength;
}

// Reads a Label-* element up to its end: the shape and its one layout.
// Nothing when it has no layout or more than one.
std::optional<TppLabelStock> readLabel(QXmlStreamReader& xml)
{
    TppLabelStock stock;
    // This is a view into the reader's own data, so it has to be used before the reader moves on.
    const QStringView kind = xml.name();
    const QXmlStreamAttributes a = xml.attributes();
    if (kind == u"Label-rectangle" || kind == u"Label-ellipse") {
        stock.LabelWidth = length(a, "width");
        stock.LabelHeight = length(a, "height");
        stock.Round = length(a, "round");
        stock.IsRound = kind == u"Label-ellipse";
    } else {
        // Round and CD labels: a circle of the given radius.
        const int radius = length(a, "radius");
        // ParseLength stops at 1e9 either way, so the doubled radius still fits an int. A missing
        // radius gives width 0, which plausible() refuses.
        stock.LabelWidth = stock.LabelHeight = 2 * radius;
        stock.Round = radius;
        stock.IsRound = true;
    }
    int layouts = 0;
    // The loop ends at the label's own end tag, which is where the caller expects the reader to
    // be.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"Layout") {
            const QXmlStreamAttributes l = xml.attributes();
            ++layouts;
            // toInt gives 0 for a missing or malformed count, and plausible() refuses 0.
            stock.Columns = l.value(QLatin1String("nx")).toInt();
            stock.Rows = l.value(QLatin1String("ny")).toInt();
            stock.OriginX = length(l, "x0");
            stock.OriginY = length(l, "y0");
            stock.PitchX = length(l, "dx");
            stock.PitchY = length(l, "dy");
        }
        // Without this the next turn would go into the child, or take the child's end tag for the
        // label's.
        xml.skipCurrentElement();
    }
    // With several layouts the fields hold the last one read, so the count has to be checked
    // before the stock is used.
    if (layouts != 1 || !plausible(stock))
        return std::nullopt;
    return stock;
}

void setPaper(TppLabelStock& stock, const QXmlStreamAttributes& a, const QHash<QString, QSize>& papers)
{
    // A known paper id wins over the template's own width and height. For an unknown id those
    // attributes are used, and if they are missing the page size is 0 and ParseTemplates drops the
    // stock.
    stock.PaperName = a.value(QLatin1String("size")).toString();
    const auto paper = papers.find(stock.PaperName);
    if (paper != papers.end()) {
        stock.PageWidth = paper->width();
        stock.PageHeight = paper->height();
    } else {
        stock.PageWidth = length(a, "width");
        stock.PageHeight = length(a, "height");
    }
}

}  // namespace

std::optional<int> ParseLength(QStringView text)
{
    text = text.trimmed();
    qsizetype end = 0;
    // Splits the text where the number ends: "2.625in" gives 2.625 and "in", hence 66675. The scan
    // takes no exponent, so in "1e3" the rest "e3" is read as a unit and refused.
    while (end < text.size() && (text[end].isDigit() || text[end] == u'.' || text[end] == u'-' || text[end] == u'+'))
        ++end;
    bool ok = false;
    const double number = text.left(end).toDouble(&ok);
    const std::optional<double> factor = unitFactor(text.mid(end).trimmed());
    // Empty text has a valid unit, points, but fails here because it holds no number.
    if (!ok || !factor || !std::isfinite(number))
        return std::nullopt;
    const double um = std::round(number * *factor);
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined.
    if (um < -1e9 || um > 1e9)
        return std::nullopt;
    return static_cast<int>(um);
}

QHash<QString, QSize> ParsePaperSizes(const QByteArray& xml)
{
    // These go in first, so an entry with the same id in the document replaces them. Empty XML
    // puts the reader in error at once, which ends the loop and leaves just these three.
    QHash<QString, QSize> papers{{QStringLiteral("A4"), QSize(210000, 297000)},
                                 {QStringLiteral("US-Letter"), QSize(215900, 279400)},
                                 {QStringLiteral("US-Legal"), QSize(215900, 355600)}};
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Paper-size")
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        const auto w = ParseLength(a.value(QLatin1String("width")));
        const auto h = ParseLength(a.value(QLatin1String("height")));
        // An entry lacking either length is passed over, so a preset size with that id stays in
        // force.
        if (w && h)
            papers.insert(a.value(QLatin1String("id")).toString(), QSize(*w, *h));
    }
    return papers;
}

QList<TppLabelStock> ParseTemplates(const QByteArray& data, const QHash<QString, QSize>& papers)
{
    QList<TppLabelStock> stocks;
    QHash<QString, TppLabelStock> byName;  // "brand\npart" -> stock, for equiv
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Template")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const QString brand = a.value(QLatin1String("brand")).toString();
        const QString part = a.value(QLatin1String("part")).toString();
        std::optional<TppLabelStock> stock;
        if (a.hasAttribute(QLatin1String("equiv"))) {
            // The source must have the same brand and stand earlier in the document. Its
            // description and paper are copied along with the grid; brand and part are replaced
            // below. The copy is stored as well, so a later template can borrow from it in turn.
            const auto source = byName.find(brand + QLatin1Char('\n') + a.value(QLatin1String("equiv")).toString());
            if (source != byName.end())
                stock = *source;
            xml.skipCurrentElement();
        } else {
            while (xml.readNextStartElement()) {
                // The first label element that gives a stock wins. If readLabel returns nothing,
                // the next one is tried.
                if (xml.name().startsWith(u"Label-") && !stock) {
                    // readLabel has already consumed the element; skipping here as well would lose
                    // the rest of the template.
                    stock = readLabel(xml);
                    if (stock) {
                        stock->Description = a.value(QLatin1String("_description")).toString();
                        setPaper(*stock, a, papers);
                    }
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
        if (!stock || brand.isEmpty() || part.isEmpty())
            continue;
        stock->Brand = brand;
        stock->Part = part;
        if (stock->PageWidth <= 0 || stock->PageHeight <= 0)
            continue;
        // On a repeated brand and part the lookup keeps the latest, while the list keeps both.
        byName.insert(brand + QLatin1Char('\n') + part, *stock);
        stocks.append(*stock);
    }
    // The reader also stops at an error, so this check tells a finished document from a broken
    // one. The stocks read up to then are discarded.
    if (xml.hasError())
        throw std::runtime_error(QCoreApplication::translate("LabelStockCatalogue", "line %1: %2").arg(xml.lineNumber()).arg(xml.errorString()).toStdString());
    return stocks;
}

}  // namespace labelstock
