/*
 * Builds the label layout and the records that put it into a new repository. For each ready
 * report, ReadyLabelItemRecords() looks up the stock, has BuildQslLabelLayout() fill a temporary
 * report and stores the saved layout in a record. A layout consists of a page set up for the
 * stock, a data view over the label table, and a detail band whose elements are bound to that view
 * by field name. Lengths are whole thousandths of a millimetre.
 */
#include "reporting/labelreport.h"

#include "queryview.h"

#include "report/labelstock/labelpage.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/report.h"
#include "report/repository/repository.h"


#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace reporting {
namespace {

constexpr int kMm = 1000;
const QColor kBlack(0, 0, 0);

// The label table's fields as the data view lists them: name, length, type.
struct LabelField {
    QString name;
    int length;
    ppm::TppDataType type;
};

// Four fields that occur once and six for each of four contacts, 28 in all. buildLabel() binds to
// these names, so a change here must be made there as well.
QList<LabelField> labelFields()
{
    QList<LabelField> fields{{QStringLiteral("Call"), 12, ppm::dtString},
                             {QStringLiteral("Country"), 40, ppm::dtString},
                             {QStringLiteral("Prefix"), 5, ppm::dtString},
                             {QStringLiteral("Viacall"), 12, ppm::dtString}};
    for (int n = 1; n <= 4; ++n) {
        const QString s = QString::number(n);
        fields.append({QStringLiteral("Date") + s, 0, ppm::dtDate});
        fields.append({QStringLiteral("Utc") + s, 0, ppm::dtTime});
        fields.append({QStringLiteral("Band") + s, 4, ppm::dtString});
        fields.append({QStringLiteral("Rst") + s, 3, ppm::dtString});
        fields.append({QStringLiteral("2x") + s, 6, ppm::dtString});
        fields.append({QStringLiteral("QSL") + s, 15, ppm::dtString});
    }
    return fields;
}

// Describes each field twice under the same name: a TppField for the pipeline the elements read
// from, and a TdaField for the query behind it.
TppChildBDEPipeline* buildDataView(TppReport& report)
{
    const QueryView query = AddQueryView(report, QStringLiteral("Query_QSLLabels"), QStringLiteral("QSLLabels"),
                                         QStringLiteral("korvel"));
    query.sql->setSQLText({QStringLiteral("SELECT * "), QStringLiteral("FROM \"QSLLabels.DB\" QSLLabels "),
                           QStringLiteral("ORDER BY QSLLabels.Call")});

    int position = 0;
    for (const LabelField& def : labelFields()) {
        auto* field = new TppField;
        field->setFieldName(def.name);
        field->setFieldAlias(def.name);
        field->setFieldLength(def.length);
        field->setDisplayWidth(def.length);
        field->setPosition(position++);
        field->setTableName(QStringLiteral("QSLLabels"));
        field->setDataType(def.type);
        query.pipeline->AddChild(field);

        auto* entry = new TdaField;
        entry->setFieldName(def.name);
        entry->setSQLFieldName(def.name);
        entry->setAlias(def.name);
        entry->setFieldAlias(def.name);
        entry->setFieldLength(def.length);
        entry->setDisplayWidth(def.length);
        entry->setTableAlias(QStringLiteral("QSLLabels"));
        entry->setTableName(QStringLiteral("QSLLabels.DB"));
        entry->setTableSQLAlias(QStringLiteral("QSLLabels"));
        entry->setDataType(def.type);
        query.sql->AddChild(entry);
    }
    AddSingleTable(*query.sql, QStringLiteral("QSLLabels"), QStringLiteral("QSLLabels.DB"));
    return query.pipeline;
}

template <class T> T* place(TppBand& band, const QString& name, QRect box)
{
    auto* element = new T;
    element->setName(name);
    element->setmmLeft(box.left());
    element->setmmTop(box.top());
    element->setmmWidth(box.width());
    element->setmmHeight(box.height());
    element->setTransparent(true);
    element->Font()->setName(QStringLiteral("ARIAL"));
    element->Font()->setColor(kBlack);
    band.AddChild(element);
    return element;
}

void label(TppBand& band, const QString& name, QRect box, const QString& caption, int size, pp::TFontStyles style)
{
    auto* l = place<TppLabel>(band, name, box);
    l->setCaption(caption);
    l->Font()->setSize(size);
    l->Font()->setStyle(style);
}

TppDBText* dbText(TppBand& band, TppDataPipeline* data, const QString& field, QRect box, int size,
                  pp::TFontStyles style)
{
    // The element is named after its field, as in ppDBCall, so placing a field twice would repeat
    // a name.
    auto* t = place<TppDBText>(band, QStringLiteral("ppDB") + field, box);
    t->setDataPipeline(data);
    t->setDataField(field);
    t->Font()->setSize(size);
    t->Font()->setStyle(style);
    return t;
}

// One label inside its band: the heading line, the contacts table, the
// country. Sizes follow the label so that one layout serves every stock.
void buildLabel(TppBand& detail, TppDataPipeline* data, const TppLabelStock& stock)
{
    // A fortieth of the width, kept between 1 and 3 mm: a label 63500 wide gets 1587, which leaves
    // 60326 to print on.
    const int inset = std::clamp(stock.LabelWidth / 40, kMm, 3 * kMm);
    const int width = stock.LabelWidth - 2 * inset;
    const int height = stock.LabelHeight - 2 * inset;
    // Eight lines are used: two for the heading, one for the column titles, four for contacts, one
    // for the country. Dividing by nine leaves some slack. A label of 63500 x 38100 has 34926 of
    // height inside, so a line is 3880 and the small font 7; one of 66675 x 25400 gets 2452 and
    // font 6.
    const int line = std::clamp(height / 9, 2400, 4200);
    const int small = line >= 3200 ? 7 : 6;
    const int left = inset;
    int top = inset;

    // The heading splits the width into 18, 42 and 38 percent, with 2 percent free before Viacall.
    // The outer two start half a line down to sit beside the taller callsign.
    label(detail, QStringLiteral("ppLabelToRadio"), QRect(left, top + line / 2, width * 18 / 100, line),
          QStringLiteral("To Radio"), small, {});
    dbText(detail, data, QStringLiteral("Call"), QRect(left + width * 18 / 100, top, width * 42 / 100, 2 * line - 300),
           small + 7, pp::fsBold);
    dbText(detail, data, QStringLiteral("Viacall"), QRect(left + width * 62 / 100, top + line / 2, width * 38 / 100, line),
           small, {});
    top += 2 * line;

    // Date, UTC, Band, Mode, RST, QSL: shares of the label's width.
    const int shares[6] = {21, 11, 10, 12, 9, 37};
    // The arrays run in parallel, one entry per column. The Mode column reads the fields 2x1 to
    // 2x4, and only date and time have a display format.
    const char* headings[6] = {"Date", "UTC", "Band", "Mode", "RST", "QSL"};
    const char* stems[6] = {"Date", "Utc", "Band", "2x", "Rst", "QSL"};
    const char* formats[6] = {"yyyy-MM-dd", "HH:mm", "", "", "", ""};
    int x = left;
    for (int c = 0; c < 6; ++c) {
        // The shares add up to 100 and the division rounds down, so the columns never pass the
        // right edge: 21 percent of 60326 is 12668.
        const int w = width * shares[c] / 100;
        label(detail, QStringLiteral("ppLabelHead%1").arg(QLatin1String(headings[c])), QRect(x, top, w, line),
              QLatin1String(headings[c]), small, pp::fsBold);
        for (int n = 1; n <= 4; ++n) {
            // The title takes row 0, so contact n sits n lines below it. The same n ends the field
            // name: the second row under Date reads Date2.
            TppDBText* slot = dbText(detail, data, QLatin1String(stems[c]) + QString::number(n),
                                     QRect(x, top + n * line, w, line), small, {});
            slot->setDisplayFormat(QLatin1String(formats[c]));
        }
        x += w;
    }
    top += 5 * line;
    dbText(detail, data, QStringLiteral("Country"), QRect(left, top, width, line), small, pp::fsItalic);
}

}  // namespace

QList<ReadyLabelReport> ReadyLabelReports()
{
    // Brand and part must name a stock of the built-in catalogue, as StockOf() has no fallback.
    return {{QStringLiteral("QSL Labels 3x10"), QStringLiteral("Avery"), QStringLiteral("5160")},
            {QStringLiteral("QSL Labels 3x7"), QStringLiteral("Avery"), QStringLiteral("L7160")}};
}

TppLabelStock StockOf(const ReadyLabelReport& ready)
{
    return TppLabelStockCatalogue::BuiltIn().Find(ready.Brand, ready.Part).value();
}

void BuildQslLabelLayout(TppReport& report, const TppLabelStock& stock)
{
    // Comes first, since clearing later would lose the page and the view set up below.
    report.ClearLayout();
    report::SetUpLabelPage(report, stock);
    report.PrinterSetup()->setDocumentName(QStringLiteral("QSL Labels"));
    TppChildBDEPipeline* data = buildDataView(report);
    report.setDataPipeline(data);
    buildLabel(*report.EnsureBand<TppDetailBand>(), data, stock);
}

namespace {

// Gives the first match, letter case ignored. A missing field throws with its name, so no records
// are made for a table that lacks one.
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
    // One slot per field; those not named below, such as the folder's own id, are left unset.
    paradox::Record folder(fields.size());
    folder[fieldIndex(fields, "Name")] = kQslLabelsFolder.toStdString();
    folder[fieldIndex(fields, "ParentId")] = std::int64_t(repository::kRootFolderId);
    return {folder};
}

std::vector<paradox::Record> ReadyLabelItemRecords(const std::vector<paradox::FieldDef>& fields, int folderId)
{
    const QDateTime now = QDateTime::currentDateTime();
    const paradox::Date day = paradox::Date::fromYmd(now.date().year(), now.date().month(), now.date().day());
    // Milliseconds by the local clock: day 2 at 01:00 gives 172,800,000 + 3,600,000 = 176,400,000.
    // The sum is done in double, as 25 days already exceed a 32-bit int.
    const paradox::Timestamp modified{double(day.days) * 86'400'000.0 + now.time().msecsSinceStartOfDay()};
    const std::size_t templateField = fieldIndex(fields, "Template");
    // Decides both how the layout is saved and which kind of value goes into the record; the two
    // must agree.
    const bool text = fields[templateField].type == paradox::FieldType::Memo;
    std::vector<paradox::Record> items;
    for (const ReadyLabelReport& ready : ReadyLabelReports()) {
        TppReport report;
        BuildQslLabelLayout(report, StockOf(ready));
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
