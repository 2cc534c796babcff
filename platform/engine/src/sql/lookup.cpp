/*
 * Builds two in-memory indexes over a table so that a join can find records without scanning it
 * again. Lookup makes one pass, sorts by value and place, and answers with a binary search;
 * PlaceIndex notes only where each block starts and computes the record from that. Both count
 * places from 0 in cursor order, so their places agree.
 */
#include "lookup.h"

#include <algorithm>
#include <variant>

namespace engine {

namespace sql {

bool lookupType(paradox::FieldType type)
{
    return type == paradox::FieldType::Short || type == paradox::FieldType::Long || type == paradox::FieldType::AutoInc;
}

Lookup::Lookup(const paradox::Table& table, int column)
{
    entries_.reserve(table.info().recordCount);
    std::uint32_t place = 0;
    for (paradox::Table::Cursor c = table.cursor(); c.next(); ++place) {
        const paradox::Value v = c.value(column);
        // A value that is not an integer, such as a blank, gets no entry, but `place` still
        // advances, so later records keep their true places.
        if (const auto* i = std::get_if<std::int64_t>(&v))
            entries_.push_back({*i, place, c.id()});
    }
    // A table written in the order of the field (a record number) is
    // sorted already.
    const auto before = [](const Entry& a, const Entry& b) { return a.value != b.value ? a.value < b.value : a.place < b.place; };
    if (!std::is_sorted(entries_.begin(), entries_.end(), before))
        std::sort(entries_.begin(), entries_.end(), before);
}

namespace {

// equal_range compares in both directions, entry with value and value with entry, so both
// overloads are needed.
struct ByValue {
    bool operator()(const Lookup::Entry& e, std::int64_t v) const { return e.value < v; }
    bool operator()(std::int64_t v, const Lookup::Entry& e) const { return v < e.value; }
};

}  // namespace

std::span<const Lookup::Entry> Lookup::find(std::int64_t value) const
{
    const auto [first, last] = std::equal_range(entries_.begin(), entries_.end(), value, ByValue{});
    return {first, last};
}

PlaceIndex::PlaceIndex(const paradox::Table& table)
{
    std::int64_t place = 0;
    for (paradox::Table::Cursor c = table.cursor(); c.next(); ++place) {
        const std::uint16_t block = c.id().block;
        if (blocks_.empty() || blocks_.back() != block) {
            blocks_.push_back(block);
            first_.push_back(place);
        }
    }
    // The closing element is the record count. It gives find its upper limit, and an empty table
    // holds just 0, so every place is refused.
    first_.push_back(place);
}

std::optional<Lookup::Entry> PlaceIndex::find(std::int64_t place) const
{
    if (place < 0 || place >= first_.back())
        return std::nullopt;
    // With first_ {0, 3, 7}, place 4 finds 7 at index 2, so the block index is 1 and the record is
    // 4 - 3 = 1 within that block.
    const auto after = std::upper_bound(first_.begin(), first_.end(), place);
    const std::size_t block = std::size_t(after - first_.begin()) - 1;
    return Lookup::Entry{place, std::uint32_t(place),
                         paradox::RecordId{blocks_[block], std::uint16_t(place - first_[block])}};
}

}  // namespace sql

}  // namespace engine
