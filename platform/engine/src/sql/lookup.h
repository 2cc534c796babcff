// The records of one table by the value of one of its integer fields, for
// the inner table of a join. SQLite asks that table again for every row of
// the outer one ("QSLLabelInfo.LabelNo = QSLLabels.rowid + 1"), and a scan
// reads the whole table each time: a join of two tables of n records would
// read n times n. One pass notes the value and the place of every record;
// each question is then a binary search and a read of the records found.
#pragma once

#include <paradox/table.h>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

namespace sql {

class Lookup {
public:
    struct Entry {
        std::int64_t value;
        std::uint32_t place;   // in the table's own order, 0-based
        paradox::RecordId id;
    };

    // Reads `table` once; `column` is a Short, Long or AutoInc field.
    Lookup(const paradox::Table& table, int column);

    // The records whose field holds `value`, in the table's order (a blank
    // equals nothing).
    std::span<const Entry> find(std::int64_t value) const;

private:
    std::vector<Entry> entries_;   // by value, then place
};

// Where each data block's records start in the table's own order, so that
// a record is found by its place (its rowid: "QSLLabelInfo.rowid =
// QSLLabels.rowid") without reading those before it. Made by one pass that
// decodes nothing.
class PlaceIndex {
public:
    explicit PlaceIndex(const paradox::Table& table);
    // The record at `place` (its value the place), or nothing.
    std::optional<Lookup::Entry> find(std::int64_t place) const;

private:
    std::vector<std::int64_t> first_;    // place of each block's first record; one more: the record count
    std::vector<std::uint16_t> blocks_;  // the blocks, in the table's order
};

// Whether a join may look `type` up by equality.
bool lookupType(paradox::FieldType type);

}  // namespace sql

}  // namespace engine
