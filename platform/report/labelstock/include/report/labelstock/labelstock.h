// Label stocks: sheets of adhesive labels as their makers lay them out (page,
// label size, grid). Read from the system's label catalogue when installed,
// else from a built-in list of the common stocks. Lengths are thousandths of
// a millimetre, the unit of report layouts.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace labelstock {

struct TppLabelStock {
    QString Brand;
    QString Part;
    QString Description;
    // The catalogue's paper name ("US-Letter", "A4", ...) or "Other".
    QString PaperName;
    int PageWidth = 0;
    int PageHeight = 0;
    int LabelWidth = 0;
    int LabelHeight = 0;
    // Corner radius (a round label: half its width).
    int Round = 0;
    bool IsRound = false;
    int Columns = 0;
    int Rows = 0;
    // The top left corner of the first label and the distance from one
    // label's corner to the next, across and down.
    int OriginX = 0;
    int OriginY = 0;
    int PitchX = 0;
    int PitchY = 0;

    // "Avery 5160"
    QString Name() const { return Brand + QLatin1Char(' ') + Part; }
    int LabelsPerSheet() const { return Columns * Rows; }
    // Label `index` (0-based, across then down) on the sheet.
    QRect LabelRect(int index) const;
};

class TppLabelStockCatalogue {
public:
    // Where the system's catalogue is looked for.
    static QString SystemDirectory();
    // The system catalogue when it can be read and holds stocks, else the
    // built-in list.
    static const TppLabelStockCatalogue& Default();
    static TppLabelStockCatalogue BuiltIn();
    // Reads every "*-templates.xml" of `dir` and its "paper-sizes.xml".
    // Files that cannot be parsed are passed over and named in `problems`.
    static TppLabelStockCatalogue FromDirectory(const QString& dir, QStringList* problems = nullptr);
    // One document in the catalogue's XML form; paper sizes from `papers`
    // (or the common ones when empty). Throws std::runtime_error with the
    // parser's message when the document is not well formed.
    static TppLabelStockCatalogue FromXml(const QByteArray& xml, const QByteArray& papers = {});

    const QList<TppLabelStock>& Stocks() const { return m_stocks; }
    bool IsEmpty() const { return m_stocks.isEmpty(); }
    // Stocks whose maker, part number or description contain every word of
    // `text` (letter case ignored), in catalogue order.
    QList<TppLabelStock> Search(const QString& text) const;
    std::optional<TppLabelStock> Find(const QString& brand, const QString& part) const;

private:
    void add(const TppLabelStock& stock);
    QList<TppLabelStock> m_stocks;
};

}  // namespace labelstock
