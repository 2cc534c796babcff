// Between the Paradox library's values and the data layer's.
#pragma once

#include "engine/errors.h"
#include "engine/fieldtypes.h"

#include <paradox/table.h>

#include <QString>
#include <QVariant>

namespace engine {

TFieldType fieldTypeOf(paradox::FieldType type);
paradox::FieldType paradoxTypeOf(TFieldType type);   // Alpha for types Paradox lacks
TFieldDef fieldDefOf(const paradox::FieldDef& def);

QVariant toVariant(const paradox::Value& value);
// The value of a column of type `type` from a table in code page
// `codePage`, taken over: a memo handed over undecoded (see
// kMemoBytesFrom) becomes a TMemoText, without a copy.
QVariant toVariant(paradox::Value&& value, paradox::FieldType type, int codePage);
// Memos from this size on are read undecoded and held as TMemoText.
constexpr std::size_t kMemoBytesFrom = 1u << 20;
// `type` is the column's Paradox type; the variant is already in the field's form.
paradox::Value toParadox(const QVariant& value, paradox::FieldType type);
// The same into `out`, reusing the storage of a text it holds.
void assignParadox(const QVariant& value, paradox::FieldType type, paradox::Value& out);
// A text field's value `text` into `out`, as assignParadox stores it.
void assignText(const QString& text, paradox::Value& out);
// `text` in UTF-8 into `out`, reusing its storage.
void assignUtf8(const QString& text, std::string& out);

QDate toQDate(paradox::Date date);
paradox::Date toParadoxDate(const QDate& date);

// The engine's error for a failure of the Paradox library.
[[noreturn]] void rethrowParadox(const paradox::Error& error);
// The engine's error for `error`, in the engine's words.
EDBEngineError engineError(const paradox::Error& error);
// Runs `f`, turning paradox::Error into EDBEngineError.
template <typename F>
decltype(auto) guarded(F&& f)
{
    try {
        return f();
    } catch (const paradox::Error& e) {
        rethrowParadox(e);
    }
}

}  // namespace engine
