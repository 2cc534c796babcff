// Reading one Paradox table for SQLite: the rows that pass the simple
// comparisons SQLite hands down, in the table's order or sorted.
//
// Sorting never reads records out of order (each such read costs a block):
// a first pass collects the sort keys of the passing rows with their place
// in the table, and the rows themselves as long as they promise to fit in
// one chunk. When they do not, the rows are gathered in sorted order, a
// chunk at a time, by sequential passes. A chunk keeps its records in their
// stored form, and a column is decoded only when it is asked for. Memory
// holds the keys and one chunk, never the table. Ties keep the table's order.
// Rows that the table already holds in the order asked for are not sorted:
// they stream in the table's order, as an unsorted scan.
#pragma once

#include "lookup.h"

#include <paradox/table.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct sqlite3_context;

namespace engine {

namespace sql {

// About how many bytes of records one chunk of a sort holds (records in
// their stored size; memos stay in the table's .MB). Tests lower it to make
// a sort cross many chunks.
extern std::size_t sortChunkBytes;

struct OrderTerm {
    int column;
    bool desc;
};

// One comparison of a column with a constant, as SQLite's index constraints
// name it (SQLITE_INDEX_CONSTRAINT_*). A blank passes none but ISNULL.
struct Filter {
    int column;
    int op;
    paradox::Value operand;
};

// Whether a comparison by `op` on a column of `type` can be done here as
// SQLite does it (integers, logicals and text compared by its bytes).
bool filterable(paradox::FieldType type, int op);

// A column of the current row in the form SQLite is given it (vtab.h):
// text and blobs point into the scan and stay valid until it moves or is
// asked for another column. A blank, and a number that is not one, is Null.
struct ColumnValue {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    std::int64_t i = 0;
    double d = 0;
    const char* p = nullptr;   // Text is followed by a terminator
    std::size_t n = 0;
};

class Scan {
public:
    Scan(const paradox::Table& table, std::vector<Filter> filters, std::vector<OrderTerm> order);
    // The records of `found` (a lookup's answer, which must outlive the
    // scan) that pass `filters`, in the table's order.
    Scan(const paradox::Table& table, std::vector<Filter> filters, std::span<const Lookup::Entry> found);

    bool atEnd() const { return atEnd_; }
    void next();
    void result(sqlite3_context* ctx, int column);
    // Null at the end.
    ColumnValue column(int column);
    // The current row's place in the table's own order (0-based); -1 at the end.
    std::int64_t place() const;
    // Whether the rows come from a sort; false when they stream in the
    // table's order (no order was asked for, or the table already holds it).
    bool sorted() const { return sorted_; }

private:
    bool inTableOrder(const std::vector<OrderTerm>& order) const;
    bool passes(const paradox::Table::Cursor& c) const;
    void advanceScan();
    void settleFound();
    void loadChunk();
    static std::vector<std::uint32_t> sortedByKey(const std::string& keys, const std::vector<std::uint32_t>& keyAt);
    std::size_t rowsPerChunk() const;
    bool overflows(std::size_t passing, std::size_t seen, std::size_t chunkRows) const;

    const paradox::Table& table_;
    std::vector<Filter> filters_;
    bool atEnd_ = false;

    // In the table's order.
    std::optional<paradox::Table::Cursor> cursor_;
    std::int64_t place_ = -1;              // of the cursor's record

    // Looked up: the records found, read one at a time.
    bool lookedUp_ = false;
    std::span<const Lookup::Entry> found_;
    std::size_t foundAt_ = 0;
    paradox::Record record_;

    // Sorted.
    bool sorted_ = false;
    std::vector<std::uint32_t> order_;    // places in the table, in sorted order
    std::size_t rank_ = 0;                // index into order_ of the current row
    std::size_t chunkStart_ = 0;
    std::size_t recordSize_ = 0;
    std::string chunk_;                   // the chunk's records as stored, and padding
    std::vector<std::uint32_t> rowAt_;    // the record of each rank of the chunk, by number in chunk_

    paradox::Value held_;                 // the last unsorted column asked for
    char formatted_[64];                  // the last date or time asked for, as text
};

}  // namespace sql

}  // namespace engine
