#include "engine/tablerecord.h"

#include "engine/errors.h"
#include "engine/field.h"
#include "engine/table.h"
#include "tablecursor.h"
#include "values.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct EngineTablerecordText {
    Q_DECLARE_TR_FUNCTIONS(EngineTablerecordText)
};
}  // namespace

namespace engine {

// The values of the fields that lie wholly in the record are kept encoded,
// in the record's bytes as the table stores them, so that appending copies
// them; the others (blobs, autoincrement fields) are kept as values and the
// record is encoded whole when it is appended.
struct TTableRecord::Impl {
    TTable* table = nullptr;
    engine::TableCursor* cursor = nullptr;
    std::vector<paradox::FieldType> types;
    std::vector<char> inBytes;          // per column: its value is kept in `bytes`
    bool allInBytes = true;
    std::vector<std::uint8_t> bytes;    // the record, and room for decoding past its end
    std::size_t recordSize = 0;
    paradox::Record values;             // the columns not kept in `bytes`
    std::string utf8;                   // a text being set, reused
    paradox::Value scratch;             // a value being read back, reused
    std::map<std::size_t, EDBEngineError> refused;   // by column: values the table cannot take, for Append
    std::map<std::size_t, QString> asGiven;           // by column: texts beyond plain ASCII, as set, for Text
    std::vector<const TField*> required;

    // The column of `field` in the table, checked: a field of another
    // dataset, or one not bound, is a fault of the caller.
    std::size_t columnOf(const TField* field) const
    {
        if (!field || field->DataSet() != table || field->column_ < 0 || std::size_t(field->column_) >= values.size())
            throw std::logic_error("TTableRecord: a field that is not a bound field of its table");
        return std::size_t(field->column_);
    }

    // Stores `value` as the column's value. A value the table refuses is
    // refused by Append, as it would be when the record is encoded there.
    void put(std::size_t column, paradox::Value&& value)
    {
        if (!inBytes[column]) {
            values[column] = std::move(value);
            return;
        }
        encodeInBytes(column, [&] { cursor->layout().encodeField(int(column), value, bytes.data()); });
        if (!asGiven.empty())
            asGiven.erase(column);
    }

    void putText(std::size_t column, const QString& text)
    {
        if (!inBytes[column]) {
            assignText(text, values[column]);
            return;
        }
        const std::u16string_view chars(reinterpret_cast<const char16_t*>(text.constData()), std::size_t(text.size()));
        if (cursor->layout().encodeAscii(int(column), chars, bytes.data())) {
            if (!refused.empty())
                refused.erase(column);
            if (!asGiven.empty())
                asGiven.erase(column);
            return;
        }
        // Text gives back what was set, as it did when the record was kept
        // as values, not the text as the code page holds it.
        asGiven.insert_or_assign(column, text);
        assignUtf8(text, utf8);
        encodeInBytes(column, [&] { cursor->layout().encodeText(int(column), utf8, bytes.data()); });
    }

    template <typename Encode>
    void encodeInBytes(std::size_t column, Encode&& encode)
    {
        try {
            encode();
            if (!refused.empty())
                refused.erase(column);
        } catch (const paradox::Error& e) {
            refused.insert_or_assign(column, engineError(e));
        }
    }

    const paradox::Value& valueOf(std::size_t column)
    {
        if (!inBytes[column])
            return values[column];
        guarded([&] { cursor->layout().decodeStored(scratch, int(column), bytes.data()); });
        return scratch;
    }
};

TTableRecord::TTableRecord(TTable& table) : d_(std::make_unique<Impl>())
{
    d_->table = &table;
    d_->cursor = dynamic_cast<engine::TableCursor*>(static_cast<TDataSet&>(table).OpenCursor());
    if (!d_->cursor)
        table.DatabaseError(EngineTablerecordText::tr("Cannot perform this operation on a closed dataset"));
    const paradox::Table& layout = d_->cursor->layout();
    for (const paradox::FieldDef& def : d_->cursor->paradoxFields()) {
        const bool inBytes = layout.holdsInRecord(int(d_->types.size()));
        d_->types.push_back(def.type);
        d_->inBytes.push_back(inBytes ? 1 : 0);
        d_->allInBytes = d_->allInBytes && inBytes;
    }
    d_->values.resize(d_->types.size());
    d_->recordSize = std::size_t(layout.info().recordSize);
    d_->bytes.assign(d_->recordSize + paradox::Table::kStoredPadding, 0);
    for (const TField* f : table.Fields())
        if (f->Required() && f->DataType() != TFieldType::ftAutoInc)
            d_->required.push_back(f);
}

TTableRecord::~TTableRecord() = default;

void TTableRecord::Clear()
{
    for (paradox::Value& v : d_->values)
        v = std::monostate{};
    std::fill_n(d_->bytes.begin(), d_->recordSize, std::uint8_t(0));
    d_->refused.clear();
    d_->asGiven.clear();
}

void TTableRecord::SetText(const TField* field, const QString& text)
{
    const std::size_t column = d_->columnOf(field);
    if (d_->types[column] != paradox::FieldType::Alpha) {
        d_->put(column, engine::toParadox(field->convertForStore(text), d_->types[column]));
        return;
    }
    const int width = field->Size();
    if (text.isEmpty())
        d_->put(column, std::monostate{});
    else if (width > 0 && text.size() > width)
        d_->putText(column, text.left(width));
    else
        d_->putText(column, text);
}

void TTableRecord::SetDateTime(const TField* field, const QDateTime& value)
{
    const std::size_t column = d_->columnOf(field);
    switch (d_->types[column]) {
    case paradox::FieldType::Date:
        d_->put(column, value.isValid() && value.date().isValid() ? paradox::Value(engine::toParadoxDate(value.date()))
                                                                  : paradox::Value());
        return;
    case paradox::FieldType::Time:
        d_->put(column, value.isValid() && value.time().isValid()
                            ? paradox::Value(paradox::Time{value.time().msecsSinceStartOfDay()})
                            : paradox::Value());
        return;
    default:
        d_->put(column, engine::toParadox(field->convertForStore(value.isValid() ? QVariant(value) : QVariant()),
                                          d_->types[column]));
    }
}

void TTableRecord::SetDate(const TField* field, const QDate& date)
{
    const std::size_t column = d_->columnOf(field);
    if (d_->types[column] != paradox::FieldType::Date) {
        SetDateTime(field, date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime());
        return;
    }
    d_->put(column, date.isValid() ? paradox::Value(engine::toParadoxDate(date)) : paradox::Value());
}

void TTableRecord::SetTime(const TField* field, const QTime& time)
{
    const std::size_t column = d_->columnOf(field);
    if (d_->types[column] != paradox::FieldType::Time) {
        SetDateTime(field, time.isValid() ? QDateTime(QDate(1899, 12, 30), time, Qt::UTC) : QDateTime());
        return;
    }
    d_->put(column, time.isValid() ? paradox::Value(paradox::Time{time.msecsSinceStartOfDay()}) : paradox::Value());
}

void TTableRecord::SetInteger(const TField* field, qint64 value)
{
    const std::size_t column = d_->columnOf(field);
    const paradox::FieldType type = d_->types[column];
    const bool plain = type == paradox::FieldType::Short || type == paradox::FieldType::Long;
    const bool inRange = type == paradox::FieldType::Short ? value >= -32768 && value <= 32767
                                                           : value >= INT32_MIN && value <= INT32_MAX;
    if (plain && inRange && field->DataType() != TFieldType::ftWord) {
        d_->put(column, std::int64_t(value));
        return;
    }
    // Anything else, and a value out of range, as the field takes it.
    d_->put(column, engine::toParadox(field->convertForStore(qlonglong(value)), type));
}

void TTableRecord::SetBoolean(const TField* field, bool value)
{
    const std::size_t column = d_->columnOf(field);
    d_->put(column, engine::toParadox(field->convertForStore(value), d_->types[column]));
}

void TTableRecord::SetBlank(const TField* field)
{
    d_->put(d_->columnOf(field), std::monostate{});
}

QString TTableRecord::Text(const TField* field) const
{
    const std::size_t column = d_->columnOf(field);
    if (const auto given = d_->asGiven.find(column); given != d_->asGiven.end())
        return given->second;
    const auto* text = std::get_if<std::string>(&d_->valueOf(column));
    return text ? QString::fromStdString(*text) : QString();
}

void TTableRecord::Append()
{
    for (const TField* f : d_->required)
        if (paradox::isBlank(d_->valueOf(std::size_t(f->column_))))
            throw EDatabaseError(EngineTablerecordText::tr("Field '%1' must have a value").arg(f->FieldName()));
    d_->table->beginRecordAppend();
    if (!d_->refused.empty())
        throw d_->refused.begin()->second;
    if (d_->allInBytes) {
        d_->table->endRecordAppend(d_->cursor->appendRecordBytes(d_->bytes.data()));
        return;
    }
    for (std::size_t column = 0; column < d_->values.size(); ++column)
        if (d_->inBytes[column])
            d_->values[column] = d_->valueOf(column);
    d_->table->endRecordAppend(d_->cursor->appendValues(d_->values));
}

}  // namespace engine
