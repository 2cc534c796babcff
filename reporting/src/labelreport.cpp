/*
 * Lists the ready-made label reports, builds each one's layout on its label stock, and turns them
 * into records for a repository table. The record functions work from the table's own field list,
 * so values are placed by field name and not by a fixed position. Item records carry their
 * folder's id, so the folder needs its id before they are made.
 */
#include "reporting/labelreport.h"

#include "reporting/labellayout.h"

#include "report/model/report.h"
#include "report/repository/repository.h"

#include <QDateTime>

#include <stdexcept>

namespace reporting {

QList<ReadyLabelReport> ReadyLabelReports()
{
    return {{QStringLiteral("QSL Labels 3x10"), QStringLiteral("Avery"), QStringLiteral("5160")},
            {QStringLiteral("QSL Labels 3x7"), QStringLiteral("Avery"), QStringLiteral("L7160")}};
}

QList<ReadyLabelReport> BureauLabelReports()
{
    // Derived from the plain list, so a stock added there gets its bureau twin too: "QSL Labels
    // 3x10" also yields "QSL Labels 3x10 (bureau order)".
    QList<ReadyLabelReport> bureau;
    for (ReadyLabelReport ready : ReadyLabelReports()) {
        ready.Name += QStringLiteral(" (bureau order)");
        ready.BureauOrder = true;
        bureau.append(ready);
    }
    return bureau;
}

void BuildReadyLabelLayout(TppReport& report, const ReadyLabelReport& ready)
{
    LabelLayoutOptions options;
    if (ready.BureauOrder) {
        options.BureauOrder = true;
        options.OrderBy = {QStringLiteral("QSLLabelInfo.BureauKey")};
        options.DocumentName = QStringLiteral("QSL Labels (bureau order)");
    }
    BuildLabelLayout(report, StockOf(ready), options);
}

labelstock::TppLabelStock StockOf(const ReadyLabelReport& ready)
{
    // Brand and part must match a built-in catalogue entry; value() throws when the lookup finds
    // none.
    return labelstock::TppLabelStockCatalogue::BuiltIn().Find(ready.Brand, ready.Part).value();
}

void BuildQslLabelLayout(TppReport& report, const labelstock::TppLabelStock& stock) { BuildLabelLayout(report, stock); }

namespace {

// Ignores case, and throws on a missing field so that no value lands in the wrong column.
std::size_t fieldIndex(const std::vector<paradox::FieldDef>& fields, const char* name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (QString::fromStdString(fields[i].name).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    throw std::runtime_error(std::string("the repository table has no field ") + name);
}

}  // namespace

std::vector<paradox::Record> ReadyLabelFolderRecords(const std::vector<paradox::FieldDef>& fields)
{
    // One slot per table field, in the same order, so an index from fieldIndex fits both lists.
    paradox::Record folder(fields.size());
    folder[fieldIndex(fields, "Name")] = kQslLabelsFolder.toStdString();
    folder[fieldIndex(fields, "ParentId")] = std::int64_t(repository::kRootFolderId);
    return {folder};
}

std::vector<paradox::Record> ReadyLabelItemRecords(const std::vector<paradox::FieldDef>& fields, int folderId)
{
    const QDateTime now = QDateTime::currentDateTime();
    const paradox::Date day = paradox::Date::fromYmd(now.date().year(), now.date().month(), now.date().day());
    // Milliseconds, as day number times 86,400,000 plus the time of day; noon adds 43,200,000. The
    // clock is read once, so date and time agree across midnight and the items share one stamp.
    const paradox::Timestamp modified{double(day.days) * 86'400'000.0 + now.time().msecsSinceStartOfDay()};
    const std::size_t templateField = fieldIndex(fields, "Template");
    // The template field's type decides the saved form: text for a memo, binary otherwise. Size
    // below counts the bytes of that form.
    const bool text = fields[templateField].type == paradox::FieldType::Memo;
    std::vector<paradox::Record> items;
    for (const ReadyLabelReport& ready : ReadyLabelReports() + BureauLabelReports()) {
        TppReport report;
        BuildReadyLabelLayout(report, ready);
        const QByteArray layout = text ? report.SaveToText() : report.SaveToBinary();
        paradox::Record item(fields.size());
        item[fieldIndex(fields, "FolderId")] = std::int64_t(folderId);
        item[fieldIndex(fields, "Name")] = ready.Name.toStdString();
        item[fieldIndex(fields, "ItemType")] = std::int64_t(repository::kReport);
        item[fieldIndex(fields, "Modified")] = modified;
        item[fieldIndex(fields, "Size")] = std::int64_t(layout.size());
        if (text)
            item[templateField] = layout.toStdString();
        else
            item[templateField] = paradox::Bytes{layout.toStdString()};
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace reporting
