#include "engine/tablerecord.h"

#include "engine/errors.h"
#include "engine/field.h"
#include "engine/table.h"
#include "tablecursor.h"
#include "values.h"

#include <cstdint>
#include <stdexcept>

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct EngineTablerecordText {
    Q_DECLARE_TR_FUNCTIONS(EngineTablerecordText)
};
}  // namespace

namespace engine {

struct TTableRecord::Impl {
    TTable* table = nullptr;
    engine::TableCursor* cursor = nullptr;
    std::vector<paradox::FieldType> types;
    paradox::Record values;
    QList<const TField*> required;

    // The column of `field` in the table, checked: a field of another
    // dataset, or one not bound, is a fault of the caller.
    std::size_t columnOf(const TField* field) const
    {
        if (!field || field->DataSet() != table || field->column_ < 0 || std::size_t(field->column_) >= values.size())
            throw std::logic_error("TTableRecord: a field that is not a bound field of its table");
        return std::size_t(field->column_);
    }
};

TTableRecord::TTableRecord(TTable& table) : d_(std::make_unique<Impl>())
{
    d_->table = &table;
    d_->cursor = dynamic_cast<engine::TableCursor*>(static_cast<TDataSet&>(table).OpenCursor());
    if (!d_->cursor)
        table.DatabaseError(EngineTablerecordText::tr("Cannot perform this operation on a closed dataset"));
    for (const paradox::FieldDef& def : d_->cursor->paradoxFields())
        d_->types.push_back(def.type);
    d_->values.resize(d_->types.size());
    for (const TField* f : table.Fields())
        if (f->Required() && f->DataType() != TFieldType::ftAutoInc)
            d_->required.append(f);
}

TTableRecord::~TTableRecord() = default;

void TTableRecord::Clear()
{
    for (paradox::Value& v : d_->values)
        v = std::monostate{};
}

void TTableRecord::SetText(const TField* field, const QString& text)
{
    const std::size_t column = d_->columnOf(field);
    if (d_->types[column] != paradox::FieldType::Alpha) {
        d_->values[column] = engine::toParadox(field->convertForStore(text), d_->types[column]);
        return;
    }
    const int width = field->Size();
    if (text.isEmpty())
        d_->values[column] = std::monostate{};
    else if (width > 0 && text.size() > width)
        engine::assignText(text.left(width), d_->values[column]);
    else
        engine::assignText(text, d_->values[column]);
}

void TTableRecord::SetDateTime(const TField* field, const QDateTime& value)
{
    const std::size_t column = d_->columnOf(field);
    paradox::Value& out = d_->values[column];
    switch (d_->types[column]) {
    case paradox::FieldType::Date:
        out = value.isValid() && value.date().isValid() ? paradox::Value(engine::toParadoxDate(value.date()))
                                                        : paradox::Value();
        return;
    case paradox::FieldType::Time:
        out = value.isValid() && value.time().isValid()
                  ? paradox::Value(paradox::Time{value.time().msecsSinceStartOfDay()})
                  : paradox::Value();
        return;
    default:
        out = engine::toParadox(field->convertForStore(value.isValid() ? QVariant(value) : QVariant()),
                                d_->types[column]);
    }
}

void TTableRecord::SetDate(const TField* field, const QDate& date)
{
    const std::size_t column = d_->columnOf(field);
    if (d_->types[column] != paradox::FieldType::Date) {
        SetDateTime(field, date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime());
        return;
    }
    d_->values[column] = date.isValid() ? paradox::Value(engine::toParadoxDate(date)) : paradox::Value();
}

void TTableRecord::SetTime(const TField* field, const QTime& time)
{
    const std::size_t column = d_->columnOf(field);
    if (d_->types[column] != paradox::FieldType::Time) {
        SetDateTime(field, time.isValid() ? QDateTime(QDate(1899, 12, 30), time, Qt::UTC) : QDateTime());
        return;
    }
    d_->values[column] = time.isValid() ? paradox::Value(paradox::Time{time.msecsSinceStartOfDay()}) : paradox::Value();
}

void TTableRecord::SetInteger(const TField* field, qint64 value)
{
    const std::size_t column = d_->columnOf(field);
    const paradox::FieldType type = d_->types[column];
    const bool plain = type == paradox::FieldType::Short || type == paradox::FieldType::Long;
    const bool inRange = type == paradox::FieldType::Short ? value >= -32768 && value <= 32767
                                                           : value >= INT32_MIN && value <= INT32_MAX;
    if (plain && inRange && field->DataType() != TFieldType::ftWord) {
        d_->values[column] = std::int64_t(value);
        return;
    }
    // Anything else, and a value out of range, as the field takes it.
    d_->values[column] = engine::toParadox(field->convertForStore(qlonglong(value)), type);
}

void TTableRecord::SetBoolean(const TField* field, bool value)
{
    const std::size_t column = d_->columnOf(field);
    d_->values[column] = engine::toParadox(field->convertForStore(value), d_->types[column]);
}

void TTableRecord::SetBlank(const TField* field)
{
    d_->values[d_->columnOf(field)] = std::monostate{};
}

QString TTableRecord::Text(const TField* field) const
{
    const std::size_t column = d_->columnOf(field);
    const auto* text = std::get_if<std::string>(&d_->values[column]);
    return text ? QString::fromStdString(*text) : QString();
}

void TTableRecord::Append()
{
    for (const TField* f : d_->required)
        if (paradox::isBlank(d_->values[std::size_t(f->column_)]))
            throw EDatabaseError(EngineTablerecordText::tr("Field '%1' must have a value").arg(f->FieldName()));
    d_->table->beginRecordAppend();
    d_->table->endRecordAppend(d_->cursor->appendValues(d_->values));
}

}  // namespace engine
