/*
 * Builds the data and the extra bands for printing labels in QSL-bureau order.
 * AddBureauLabelDataView writes one SQL query that joins labels, companion and bundle counts, and
 * describes its columns to the report; AddBureauBands then adds a header that opens each bundle
 * and a closing list of all bundles. The two meet only through column names: the bands read
 * Bundle, BundleHeader and Summary from the pipeline, so a renamed column must change in viewSql,
 * in viewFields and in the bands alike.
 */
#include "bureauview.h"

#include "labeldataview.h"
#include "queryview.h"

#include "labels/alias.h"
#include "labels/records.h"

#include "report/labelstock/labelstock.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/group.h"
#include "report/model/report.h"

namespace reporting {
namespace {

const QString kLabels = QStringLiteral("QSLLabels");
const QString kInfo = QStringLiteral("QSLLabelInfo");

// One result column as the report side must know it; viewFields lists them and
// AddBureauLabelDataView turns each into a pipeline field and a query field.
struct ViewField {
    QString name;
    int length;
    model::TppDataType type;
    QString table;  // the SQL alias it comes from; empty for a computed one
};

// A bundle's name as the summary names it: the main prefix ("?" for calls
// not placed), " direct" for the direct run.
const QString kBundleName = QStringLiteral(
    "(CASE WHEN COALESCE(%1.MainPrefix, '') = '' THEN '?' ELSE %1.MainPrefix END"
    " || CASE WHEN %1.RouteKind = 1 THEN ' direct' ELSE '' END)");
// The singular for a count of 1: "1 card", but "2 cards".
const QString kCards = QStringLiteral("(CASE WHEN %1 = 1 THEN ' card' ELSE ' cards' END)");

QStringList viewSql()
{
    // One row per bundle, a route kind with a prefix. Kind 2, the electronic route, is left out,
    // and null prefixes are folded into '' so that they form one bundle with the empty ones.
    // FirstKey is the lowest BureauKey in the bundle and puts the list in the order of the labels.
    const QString bundles = QStringLiteral(
        "(SELECT RouteKind, COALESCE(MainPrefix, '') AS Prefix, MIN(BureauKey) AS FirstKey, COUNT(*) AS Cards"
        " FROM \"QSLLabelInfo.DB\" WHERE RouteKind <> 2 GROUP BY RouteKind, COALESCE(MainPrefix, ''))");
    // One line per bundle, such as "DL direct · 3 cards". The name's placeholders are replaced as
    // whole column names, not filled by arg, because the grouped rows call the prefix Prefix and
    // have no MainPrefix.
    const QString lines = QStringLiteral(
        "(SELECT group_concat(Line, char(10)) FROM (SELECT %1 || ' \u00B7 ' || B.Cards || %2 AS Line FROM %3 B"
        " ORDER BY B.FirstKey))")
                              .arg(QString(kBundleName).replace(QStringLiteral("%1.MainPrefix"), QStringLiteral("B.Prefix"))
                                       .replace(QStringLiteral("%1.RouteKind"), QStringLiteral("B.RouteKind")),
                                   QString(kCards).arg(QStringLiteral("B.Cards")), bundles);
    // Calls without a place, each wording once and sorted. A card that goes to another call is
    // written as "Call (card to RoutingCall)". With no such call group_concat gives null, which
    // the query turns into 'none'.
    const QString unplaced = QStringLiteral(
        "(SELECT group_concat(Calls, ', ') FROM (SELECT DISTINCT CASE WHEN RoutingCall = Call THEN Call"
        " ELSE Call || ' (card to ' || RoutingCall || ')' END AS Calls FROM \"QSLLabelInfo.DB\""
        " WHERE Placed = False AND RouteKind <> 2 ORDER BY Calls))");
    // The bundle list, the totals and the summary are subqueries that do not depend on the row, so
    // every record carries the same text and the summary band can read it from whichever record is
    // current. SUM over no rows is null, and one null would make the whole joined Summary null,
    // hence the COALESCE around it. Bundle joins route kind and prefix, as in "1|DL", so direct
    // cards for a prefix form a bundle apart from its other cards. Electronic labels drop out
    // through the join to Bundles, which has no row for kind 2; there is no WHERE for it here. The
    // join compares prefixes after the same COALESCE as the grouping, since null never equals null
    // and unplaced labels would vanish. The ORDER BY must keep a bundle's labels together, or its
    // header would print more than once.
    return {
        QStringLiteral("SELECT ") + LabelColumnsSql() + QStringLiteral(","),
        QStringLiteral(" QSLLabelInfo.RouteKind, QSLLabelInfo.RoutingCall, QSLLabelInfo.Entity,"),
        QStringLiteral(" QSLLabelInfo.MainPrefix, QSLLabelInfo.CallArea, QSLLabelInfo.Placed, QSLLabelInfo.BureauKey,"),
        QStringLiteral(" QSLLabelInfo.RouteKind || '|' || Bundles.Prefix AS Bundle,"),
        QStringLiteral(" ") + QString(kBundleName).arg(kInfo) + QStringLiteral(" || ' \u00B7 ' || Bundles.Cards || ") +
            QString(kCards).arg(QStringLiteral("Bundles.Cards")) + QStringLiteral(" AS BundleHeader,"),
        QStringLiteral(" ") + lines + QStringLiteral(" AS BundleList,"),
        QStringLiteral(" (SELECT COALESCE(SUM(Qsos), 0) FROM \"QSLLabelInfo.DB\" WHERE RouteKind = 2) AS ElectronicQsos,"),
        QStringLiteral(" (SELECT COUNT(*) FROM \"QSLLabelInfo.DB\" WHERE RouteKind = 2) AS ElectronicCards,"),
        QStringLiteral(" COALESCE(") + unplaced + QStringLiteral(", 'none') AS Unplaced,"),
        QStringLiteral(" ") + lines + QStringLiteral(" || char(10) || char(10) || 'Left out: '"),
        QStringLiteral("  || (SELECT COALESCE(SUM(Qsos), 0) FROM \"QSLLabelInfo.DB\" WHERE RouteKind = 2) || ' electronic-route QSOs on '"),
        QStringLiteral("  || (SELECT COUNT(*) FROM \"QSLLabelInfo.DB\" WHERE RouteKind = 2) || ' labels'"),
        QStringLiteral("  || char(10) || char(10) || 'Calls not placed: ' || COALESCE(") + unplaced + QStringLiteral(", 'none') AS Summary"),
        QStringLiteral("FROM \"QSLLabels.DB\" QSLLabels"),
        LabelInfoJoinSql(QStringLiteral("JOIN")),
        QStringLiteral("JOIN ") + bundles + QStringLiteral(" Bundles ON Bundles.RouteKind = QSLLabelInfo.RouteKind"),
        QStringLiteral(" AND Bundles.Prefix = COALESCE(QSLLabelInfo.MainPrefix, '')"),
        QStringLiteral("ORDER BY QSLLabelInfo.BureauKey"),
    };
}

// Types not named here, memos among them, are reported as strings.
model::TppDataType dataTypeOf(engine::TFieldType type)
{
    switch (type) {
    case engine::TFieldType::ftDate: return model::dtDate;
    case engine::TFieldType::ftTime: return model::dtTime;
    case engine::TFieldType::ftSmallint:
    case engine::TFieldType::ftInteger: return model::dtInteger;
    case engine::TFieldType::ftBoolean: return model::dtBoolean;
    default: return model::dtString;
    }
}

// Describes the columns viewSql selects, under the same names. Types and sizes of table columns
// come from the record definitions, so they follow a change there; the computed columns at the end
// have no table and are typed by hand.
QList<ViewField> viewFields()
{
    QList<ViewField> fields;
    for (const labels::TRecordField& f : labels::LabelRecord())
        fields.append({f.Name, f.Size, dataTypeOf(f.Type), kLabels});
    fields.append({kLabelPlaceField, 0, model::dtInteger, kLabels});
    // The companion has other fields too; just the seven the query selects are taken, in the order
    // of the record definition and not of this list.
    for (const labels::TRecordField& f : labels::LabelInfoRecord())
        for (const char* name : {"RouteKind", "RoutingCall", "Entity", "MainPrefix", "CallArea", "Placed", "BureauKey"})
            if (f.Name == QLatin1String(name))
                fields.append({f.Name, f.Size, dataTypeOf(f.Type), kInfo});
    fields.append({QStringLiteral("Bundle"), 12, model::dtString, {}});
    fields.append({QStringLiteral("BundleHeader"), 30, model::dtString, {}});
    fields.append({QStringLiteral("BundleList"), 0, model::dtMemo, {}});
    fields.append({QStringLiteral("ElectronicQsos"), 0, model::dtInteger, {}});
    fields.append({QStringLiteral("ElectronicCards"), 0, model::dtInteger, {}});
    fields.append({QStringLiteral("Unplaced"), 0, model::dtMemo, {}});
    fields.append({QStringLiteral("Summary"), 0, model::dtMemo, {}});
    return fields;
}

// Creates an element in a band with the shared look: transparent, black, Arial. The box is in
// thousandths of a millimetre, from the band's corner.
template <class T> T* place(TppBand& band, const QString& name, QRect box, int points, draw::TFontStyles style)
{
    auto* element = new T;
    element->setName(name);
    element->setmmLeft(box.left());
    element->setmmTop(box.top());
    element->setmmWidth(box.width());
    element->setmmHeight(box.height());
    element->setTransparent(true);
    element->Font()->setName(QStringLiteral("ARIAL"));
    element->Font()->setColor(QColor(0, 0, 0));
    element->Font()->setSize(points);
    element->Font()->setStyle(style);
    band.AddChild(element);
    return element;
}

// The element's name comes from its field, as in ppDBBundleHeader, so binding one field twice in a
// report would give two elements the same name.
template <class T> T* bound(TppBand& band, TppDataPipeline* data, const QString& field, QRect box, int points,
                            draw::TFontStyles style = {})
{
    auto* t = place<T>(band, QStringLiteral("ppDB") + field, box, points, style);
    t->setDataPipeline(data);
    t->setDataField(field);
    return t;
}

}  // namespace

TppDataPipeline* AddBureauLabelDataView(TppReport& report)
{
    const QueryView query = AddQueryView(report, QStringLiteral("Query_") + kLabels, kLabels,
                                         QString::fromLatin1(labels::kAliasName));
    query.sql->setSQLText(viewSql());
    // The join and the bundle counts are SQL the Query Designer keeps as
    // written; the user edits its ORDER BY there.
    query.sql->setEditSQLAsText(true);
    int position = 0;
    // Each column is described twice under one name: a TppField tells the pipeline what the bands
    // can bind to, and a TdaField tells the query where the column comes from. Both must list the
    // same columns as the SQL text.
    for (const ViewField& def : viewFields()) {
        auto* field = new TppField;
        field->setFieldName(def.name);
        field->setFieldAlias(def.name);
        field->setFieldLength(def.length);
        field->setDisplayWidth(def.length);
        field->setPosition(position++);
        field->setTableName(def.table);
        field->setDataType(def.type);
        query.pipeline->AddChild(field);

        auto* entry = new TdaField;
        entry->setFieldName(def.name);
        entry->setSQLFieldName(def.name);
        entry->setAlias(def.name);
        entry->setFieldAlias(def.name);
        entry->setFieldLength(def.length);
        entry->setDisplayWidth(def.length);
        entry->setTableAlias(def.table);
        // Computed columns get an empty table name, not a bare ".DB".
        entry->setTableName(def.table.isEmpty() ? QString() : def.table + QStringLiteral(".DB"));
        entry->setTableSQLAlias(def.table);
        entry->setDataType(def.type);
        query.sql->AddChild(entry);
    }
    // Only the label table is registered with the query; the companion and the bundle counts exist
    // in the SQL text alone.
    AddSingleTable(*query.sql, kLabels, kLabels + QStringLiteral(".DB"));
    return query.pipeline;
}

// Expects the pipeline of AddBureauLabelDataView, whose columns the group and the bound elements
// name.
void AddBureauBands(TppReport& report, TppDataPipeline* data, const labelstock::TppLabelStock& stock)
{
    TppGroup* group = AddGroup(report, QStringLiteral("Bundle"));
    group->setName(QStringLiteral("ppGroupBundle"));
    group->setDataPipeline(data);
    // A bundle that goes on to the next sheet is not opened again there: its
    // header counts it once.
    group->setReprintOnSubsequentPage(false);
    TppGroupHeaderBand* header = group->EnsureHeaderBand();
    // A full row pitch, not just the label's height, so that the header takes up exactly one label
    // place and the labels after it stay on the grid of the sheet.
    header->setmmHeight(stock.PitchY);
    group->EnsureFooterBand()->setmmHeight(0);
    // A twentieth of the width, but at least 1 mm: a label 63500 wide gets 3175 on each side and
    // keeps 57150 for the name; one 10000 wide gets 1000 instead of 500.
    const int inset = std::max(1000, stock.LabelWidth / 20);
    auto* name = bound<TppDBText>(*header, data, QStringLiteral("BundleHeader"),
                                  QRect(inset, inset, stock.LabelWidth - 2 * inset, stock.LabelHeight - 2 * inset), 16,
                                  draw::fsBold);
    name->setTextAlignment(draw::taCentered);
    // A long prefix with a large count is made smaller instead of being cut off at the label's
    // edge.
    name->setShrinkToFit(true);

    // The summary takes a page of its own after the last label (the
    // generator starts one for a summary across label places); its list
    // stretches over as many pages as it needs.
    const int width = (stock.Columns - 1) * stock.PitchX + stock.LabelWidth;
    TppSummaryBand* summary = report.EnsureBand<TppSummaryBand>();
    // The title takes 7000, then comes a gap of 1000, and the list starts at 8000 with 5000:
    // together 13000. The list's height is only its start, since it stretches with its text.
    summary->setmmHeight(13000);
    auto* title = place<TppLabel>(*summary, QStringLiteral("ppLabelBundles"), QRect(0, 0, width, 7000), 14, draw::fsBold);
    title->setCaption(QStringLiteral("Bundles in QSL-bureau order"));
    auto* list = bound<TppDBMemo>(*summary, data, QStringLiteral("Summary"), QRect(0, 8000, width, 5000), 10);
    list->setStretch(true);
    list->setWordWrap(true);
}

}  // namespace reporting
