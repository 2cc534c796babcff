/*
 * Works out where each label lies on its sheet, and loads and searches catalogues of stocks. The
 * built-in resource and the template files of a directory both go through FromXml, which parses
 * the text and adds each stock in document order. Default() picks between the two sources once and
 * shares the result. Search and Find go through the list in that loading order.
 */
#include "report/labelstock/labelstock.h"

#include "catalogueparser.h"

#include <QDir>
#include <QFile>

// Q_INIT_RESOURCE declares the resource's initialiser, which lives at global
// scope, so it is called from outside the library's namespace.
static void initResources() { Q_INIT_RESOURCE(labelstock); }

namespace labelstock {

QRect TppLabelStock::LabelRect(int index) const
{
    // Guards the division below; callers get an empty rectangle.
    if (Columns <= 0 || index < 0)
        return {};
    // Index 7 with three columns gives column 1, row 2, both counted from 0. The index is not held
    // against Rows, so one past the last label gives a place below the grid.
    const int column = index % Columns;
    const int row = index / Columns;
    return QRect(OriginX + column * PitchX, OriginY + row * PitchY, LabelWidth, LabelHeight);
}

QString TppLabelStockCatalogue::SystemDirectory()
{
    return QStringLiteral("/usr/share/libglabels-3.0/templates");
}

const TppLabelStockCatalogue& TppLabelStockCatalogue::Default()
{
    // Built on the first call and kept until the program ends, so template files installed
    // meanwhile are not seen.
    static const TppLabelStockCatalogue catalogue = [] {
        TppLabelStockCatalogue system = FromDirectory(SystemDirectory());
        // The fallback covers a missing directory as well as one whose files give no stock. No
        // problem list is passed, so the reasons are not kept.
        return system.IsEmpty() ? BuiltIn() : system;
    }();
    return catalogue;
}

TppLabelStockCatalogue TppLabelStockCatalogue::BuiltIn()
{
    // When the library is linked statically its resources are not registered by themselves, and
    // opening the file below would fail.
    initResources();
    QFile file(QStringLiteral(":/labelstock/builtin-stocks.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // No paper sizes are passed, so just the three presets of ParsePaperSizes are known by id; a
    // stock on other paper must state its width and height.
    return FromXml(file.readAll());
}

TppLabelStockCatalogue TppLabelStockCatalogue::FromDirectory(const QString& dir, QStringList* problems)
{
    TppLabelStockCatalogue catalogue;
    const QDir directory(dir);
    QByteArray papers;
    QFile paperFile(directory.filePath(QStringLiteral("paper-sizes.xml")));
    // The paper file is optional: empty text leaves the preset sizes in use.
    if (paperFile.open(QIODevice::ReadOnly))
        papers = paperFile.readAll();
    // Sorting by name fixes the loading order, which decides the stock Find returns when two files
    // hold the same brand and part.
    const QStringList files = directory.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(directory.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (problems)
                problems->append(file.fileName() + QStringLiteral(": ") + file.errorString());
            continue;
        }
        // Each file is parsed on its own, so a malformed one loses its own stocks and no others.
        // It also means that an "equiv" cannot reach into another file.
        try {
            const TppLabelStockCatalogue found = FromXml(file.readAll(), papers);
            for (const TppLabelStock& stock : found.Stocks())
                catalogue.add(stock);
        } catch (const std::exception& e) {
            if (problems)
                problems->append(file.fileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        }
    }
    return catalogue;
}

TppLabelStockCatalogue TppLabelStockCatalogue::FromXml(const QByteArray& xml, const QByteArray& papers)
{
    TppLabelStockCatalogue catalogue;
    for (const TppLabelStock& stock : labelstock::ParseTemplates(xml, labelstock::ParsePaperSizes(papers)))
        catalogue.add(stock);
    return catalogue;
}

void TppLabelStockCatalogue::add(const TppLabelStock& stock)
{
    m_stocks.append(stock);
}

QList<TppLabelStock> TppLabelStockCatalogue::Search(const QString& text) const
{
    // Blank text gives no words, and then every stock matches.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<TppLabelStock> found;
    for (const TppLabelStock& stock : m_stocks) {
        // The spaces keep a word from matching across two fields: "y5" does not find "Avery 5160",
        // while "5160 avery" does, as the words may come in any order.
        const QString haystack = stock.Brand + QLatin1Char(' ') + stock.Part + QLatin1Char(' ') + stock.Description;
        bool all = true;
        for (const QString& word : words)
            all = all && haystack.contains(word, Qt::CaseInsensitive);
        if (all)
            found.append(stock);
    }
    return found;
}

std::optional<TppLabelStock> TppLabelStockCatalogue::Find(const QString& brand, const QString& part) const
{
    // Both texts must match in full, apart from case, and the first match wins.
    for (const TppLabelStock& stock : m_stocks)
        if (stock.Brand.compare(brand, Qt::CaseInsensitive) == 0 && stock.Part.compare(part, Qt::CaseInsensitive) == 0)
            return stock;
    return std::nullopt;
}

}  // namespace labelstock
