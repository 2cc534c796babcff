/*
 * Keeps the column lists of the QSO, label and label companion records in one neutral form, a list
 * of TRecordField. Each list is built on first use and shared from then on. DeclareRecordFields
 * turns a list into fields of a data set, and ParadoxFields turns one into definitions for a table
 * on disk, so both take names, types, widths and order from the same entries.
 */
#include "labels/records.h"

#include "engine/dataset.h"
#include "engine/field.h"

#include <stdexcept>

namespace labels {

namespace {

using enum engine::TFieldType;

TRecordField text(const char* name, int width, bool required = false)
{
    return {QString::fromLatin1(name), ftString, width, required};
}

TRecordField of(const char* name, engine::TFieldType type)
{
    // Width 0, since makeField hands a size on only for strings and memos.
    return {QString::fromLatin1(name), type, 0, false};
}

void numbered(QList<TRecordField>& record, const char* stem, int from, int to, engine::TFieldType type,
              int width = 0)
{
    // Both ends are included: the stem "User" from 1 to 5 gives User1 up to User5.
    for (int n = from; n <= to; ++n)
        record.append({QString::fromLatin1(stem) + QString::number(n), type, width, false});
}

QList<TRecordField> makeQsoRecord()
{
    QList<TRecordField> r{
        of("Date", ftDate),        of("Time", ftTime),         text("Call", 15),
        of("Band", ftSmallint),    text("Mode", 5),            of("Power", ftSmallint),
        text("Sent", 3),           text("Rcvd", 3),            of("QSent", ftBoolean),
        of("QRcvd", ftBoolean),    text("Qth", 40),            text("Name", 20),
        text("Route", 50),         text("Grid", 6),            text("Country", 40),
        text("Prefix", 5),         of("CQ_Zone", ftSmallint),  of("ITU_Zone", ftSmallint),
        text("State", 2),          text("County", 40),
    };
    numbered(r, "OptionButtons", 1, 3, ftSmallint);
    numbered(r, "OptionBox", 1, 16, ftBoolean);
    // Written out because text() makes only strings and of() would lose the 50 that makeField
    // passes to the memo field.
    r.append({QStringLiteral("Notes"), ftMemo, 50, false});
    r.append({text("WPX", 5), of("Freq", ftInteger), text("IOTA", 8), text("Operator", 12),
              of("DxccNumber", ftInteger)});
    numbered(r, "User", 1, 5, ftString, 20);
    r.append({of("LotwSent", ftBoolean), of("LotwRcvd", ftBoolean), of("QslSentDate", ftDate),
              of("QslRcvdDate", ftDate), of("LotwSentDate", ftDate), of("LotwRcvdDate", ftDate),
              text("SatName", 10), text("SatMode", 5), text("PropMode", 5),
              of("NewBandMode", ftBoolean)});
    return r;
}

QList<TRecordField> makeLabelRecord()
{
    // Call is the one required column in the three layouts.
    QList<TRecordField> r{text("Viacall", 12), text("Call", 12, true)};
    for (int slot = 1; slot <= 4; ++slot) {
        const QString n = QString::number(slot);
        // These four columns alternate slot by slot (Date1, Utc1, Rst1, 2x1, Date2 and so on),
        // while Band and QSL below run through all four slots together.
        r.append({{"Date" + n, ftDate, 0, false},
                  {"Utc" + n, ftTime, 0, false},
                  {"Rst" + n, ftString, 3, false},
                  {"2x" + n, ftString, 6, false}});
    }
    numbered(r, "Band", 1, 4, ftString, 4);
    r.append(text("Country", 40));
    numbered(r, "QSL", 1, 4, ftString, 15);
    r.append(text("Prefix", 5));
    return r;
}

QList<TRecordField> makeLabelInfoRecord()
{
    // Order, types and string widths count here: the companion code compares them with the table
    // on disk position by position. After a change, it rebuilds the table and keeps the old values
    // whose name and type still match.
    QList<TRecordField> r{of("LabelNo", ftInteger), text("BuildId", 24), text("Call", 15), of("Qsos", ftSmallint)};
    numbered(r, "LogRec", 1, 4, ftInteger);
    numbered(r, "QDate", 1, 4, ftDate);
    numbered(r, "QTime", 1, 4, ftTime);
    numbered(r, "QBand", 1, 4, ftSmallint);
    numbered(r, "QMode", 1, 4, ftString, 5);
    r.append({of("RouteKind", ftSmallint), text("RoutingCall", 15), text("Entity", 40), text("MainPrefix", 10),
              text("CallArea", 2), of("Placed", ftBoolean), text("BureauKey", 60)});
    // The route of the label's Via line whole (the label's Viacall cuts it).
    r.append(text("Route", 50));
    return r;
}

engine::TField* makeField(engine::TDataSet* dataSet, const TRecordField& f)
{
    // A type new to the records needs a case both here and in paradoxType, or the corresponding
    // conversion throws.
    switch (f.Type) {
    case ftString: return new engine::TStringField(dataSet, f.Name, f.Size);
    case ftSmallint: return new engine::TSmallintField(dataSet, f.Name);
    case ftInteger: return new engine::TIntegerField(dataSet, f.Name);
    case ftBoolean: return new engine::TBooleanField(dataSet, f.Name);
    case ftDate: return new engine::TDateField(dataSet, f.Name);
    case ftTime: return new engine::TTimeField(dataSet, f.Name);
    case ftMemo: return new engine::TMemoField(dataSet, f.Name, f.Size);
    default: break;
    }
    throw std::logic_error("record field of a type the records do not use");
}

paradox::FieldType paradoxType(engine::TFieldType type)
{
    using paradox::FieldType;
    switch (type) {
    case ftString: return FieldType::Alpha;
    case ftSmallint: return FieldType::Short;
    case ftInteger: return FieldType::Long;
    case ftBoolean: return FieldType::Logical;
    case ftDate: return FieldType::Date;
    case ftTime: return FieldType::Time;
    case ftMemo: return FieldType::Memo;
    default: break;
    }
    throw std::logic_error("record field of a type the data tables do not use");
}

}  // namespace

std::vector<paradox::FieldDef> ParadoxFields(const QList<TRecordField>& record)
{
    std::vector<paradox::FieldDef> fields;
    // List order becomes column order in the table, and Size goes along even where it is 0.
    for (const TRecordField& f : record)
        fields.push_back({f.Name.toStdString(), paradoxType(f.Type), f.Size});
    return fields;
}

const QList<TRecordField>& QsoRecord()
{
    // A function-local static is initialized once, even with several threads calling, and the
    // returned reference stays good until the program ends.
    static const QList<TRecordField> record = makeQsoRecord();
    return record;
}

const QList<TRecordField>& LabelRecord()
{
    static const QList<TRecordField> record = makeLabelRecord();
    return record;
}

const QList<TRecordField>& LabelInfoRecord()
{
    static const QList<TRecordField> record = makeLabelInfoRecord();
    return record;
}

QList<engine::TField*> DeclareRecordFields(engine::TDataSet* dataSet, const QList<TRecordField>& record)
{
    QList<engine::TField*> fields;
    for (const TRecordField& f : record) {
        engine::TField* field = makeField(dataSet, f);
        // The field constructors take no such flag, so it is set afterwards; the returned list
        // keeps the order of the record.
        field->SetRequired(f.Required);
        fields.append(field);
    }
    return fields;
}

}  // namespace labels
