// The tab-separated text form of a Paradox table: a NAME:TYPE header line,
// then one line per record. Shared by paradox-dump and the corpus tests so
// both print exactly the same bytes.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "paradox/table.h"

namespace paradoxdump::tsv {

// The column type names of the dump form ("VARCHAR", "MEMO", ...).
const char* columnTypeName(paradox::FieldType type);

// Backslash escapes for tab, newline, carriage return, backslash and the
// other control characters below 0x20 (as \xhh).
std::string escapeText(std::string_view text);

// Shortest decimal that reads back as the same double, in plain notation
// and always with a fraction part.
std::string formatDouble(double value);

std::string formatDate(paradox::Date date);
std::string formatTime(paradox::Time time);
std::string formatTimestamp(paradox::Timestamp stamp);

// "bytes:LENGTH:sha256:HEX".
std::string formatBytes(std::string_view bytes);

std::string formatValue(const paradox::Value& value);
std::string headerLine(const std::vector<paradox::FieldDef>& fields);
std::string recordLine(const paradox::Record& record);

// Writes the whole table, header line first; every line ends in '\n'.
void dump(const paradox::Table& table, std::ostream& out);

}  // namespace paradoxdump::tsv
