// An ordered read of one table: rows the table already holds in the order
// asked for stream as they are read, anything else is sorted; either way the
// rows, their order (ties in the table's order) and their places are those
// of a sort.
#include "support.h"

#include "sql/scan.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

using engine::sql::Filter;
using engine::sql::OrderTerm;
using engine::sql::Scan;
using paradox::FieldType;

// One record to be written to the table. A null call becomes a blank value, which the reading side
// shows as "(blank)".
struct Row {
    const char* call;   // null: blank
    int band;
};

// One table, the read asked of it and what must come back. The places index into rows, so they are
// fewer than the rows where a filter drops some, and sorted tells the two ways of reading apart
// even where their output is alike.
struct Case {
    const char* name;
    std::vector<Row> rows;            // in the table's order
    std::vector<OrderTerm> order;     // columns: 0 Call, 1 Band
    std::vector<Filter> filters;
    std::vector<std::int64_t> places; // expected, in the order read
    bool sorted;                      // whether a sort is needed
};

const std::vector<Case>& cases()
{
    // An order term is a column and whether it descends, and terms apply left to right: {band,
    // call} compares Call only where Band is equal. Descending over AA1A, K1A, K1A must give 1, 2,
    // 0 and not 2, 1, 0, so reading an ascending table backwards would not do. With band20 the K1A
    // of band 40 is dropped before the order is judged, which leaves AA1A, W1AW and no need to
    // sort.
    const OrderTerm call{0, false}, callDesc{0, true}, band{1, false};
    const Filter band20{1, SQLITE_INDEX_CONSTRAINT_EQ, std::int64_t(20)};
    static const std::vector<Case> all = {
        {"in order", {{"AA1A", 20}, {"K1ABC", 40}, {"W1AW", 20}}, {call}, {}, {0, 1, 2}, false},
        {"ties in the table's order", {{"K1A", 40}, {"K1A", 20}, {"W1AW", 20}, {"W1AW", 10}}, {call}, {}, {0, 1, 2, 3},
         false},
        {"blank first", {{nullptr, 20}, {"AA1A", 20}, {"W1AW", 20}}, {call}, {}, {0, 1, 2}, false},
        {"the last row out of order", {{"AA1A", 20}, {"K1ABC", 40}, {"W1AW", 20}, {"B1B", 20}}, {call}, {}, {0, 3, 1, 2},
         true},
        {"the first row out of order", {{"W1AW", 20}, {"AA1A", 20}, {"K1ABC", 40}}, {call}, {}, {1, 2, 0}, true},
        {"a blank after a value", {{"AA1A", 20}, {nullptr, 20}}, {call}, {}, {1, 0}, true},
        {"descending asked of an ascending table", {{"AA1A", 20}, {"K1A", 40}, {"K1A", 20}}, {callDesc}, {}, {1, 2, 0},
         true},
        {"descending held", {{"W1AW", 20}, {"K1A", 40}, {"K1A", 20}, {"AA1A", 20}}, {callDesc}, {}, {0, 1, 2, 3}, false},
        {"upper case before lower", {{"a1a", 20}, {"B1B", 20}}, {call}, {}, {1, 0}, true},
        {"a prefix first", {{"K1AB", 20}, {"K1A", 20}}, {call}, {}, {1, 0}, true},
        {"only the passing rows count", {{"AA1A", 20}, {"A", 40}, {"K1A", 20}}, {call}, {band20}, {0, 2}, false},
        {"a row left out keeps no order", {{"K1A", 40}, {"AA1A", 20}, {"W1AW", 20}}, {call}, {band20}, {1, 2}, false},
        {"two keys in order", {{"W1AW", 10}, {"AA1A", 20}, {"K1A", 20}}, {band, call}, {}, {0, 1, 2}, false},
        {"two keys, the second out of order", {{"W1AW", 10}, {"K1A", 20}, {"AA1A", 20}}, {band, call}, {}, {0, 2, 1},
         true},
        {"one row", {{"K1A", 20}}, {call}, {}, {0}, false},
        {"no rows", {}, {call}, {}, {}, false},
    };
    return all;
}

class OrderedRead : public EngineTest {};

TEST_F(OrderedRead, StreamsWhatTheTableHoldsInOrderAndSortsTheRest)
{
    int n = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case writes a table of its own, t0.db, t1.db and so on, so none reads the records
        // of another.
        const QString name = QStringLiteral("t%1.db").arg(n++);
        std::vector<paradox::Record> records;
        for (const Row& r : c.rows)
            records.push_back({r.call ? paradox::Value(std::string(r.call)) : paradox::Value(), std::int64_t(r.band)});
        makeTable(name, {{"Call", FieldType::Alpha, 10}, {"Band", FieldType::Short, 0}}, records);
        const paradox::Table table = paradox::Table::open(stdPath(name), paradox::OpenMode::Read);

        const std::size_t saved = engine::sql::sortChunkBytes;
        // The chunk size is a global of the engine. The second pass makes it one byte, so that a
        // sort has to merge many small chunks. The verdict on whether to sort must be the same in
        // both passes.
        for (const std::size_t chunk : {saved, std::size_t(1)}) {
            engine::sql::sortChunkBytes = chunk;
            Scan scan(table, c.filters, c.order);
            EXPECT_EQ(scan.sorted(), c.sorted);
            std::vector<std::int64_t> places;
            std::vector<std::string> calls;
            for (; !scan.atEnd(); scan.next()) {
                places.push_back(scan.place());
                const engine::sql::ColumnValue v = scan.column(0);
                // The text comes as a pointer and a length, and is copied into a string before the
                // scan moves on.
                calls.push_back(v.kind == engine::sql::ColumnValue::Text ? std::string(v.p, v.n) : "(blank)");
            }
            EXPECT_EQ(places, c.places) << "chunk " << chunk;
            std::vector<std::string> expected;
            // The calls expected are looked up through the places, which ties each place to the
            // values read with it. Places 0, 3, 1, 2 over AA1A, K1ABC, W1AW, B1B ask for AA1A,
            // B1B, K1ABC, W1AW.
            for (std::int64_t p : c.places)
                expected.push_back(c.rows[std::size_t(p)].call ? c.rows[std::size_t(p)].call : "(blank)");
            EXPECT_EQ(calls, expected) << "chunk " << chunk;
        }
        // Put back for the tests that run later in the same process. The checks in the loop are
        // EXPECT and not ASSERT, so a failed one still gets here.
        engine::sql::sortChunkBytes = saved;
    }
}

}  // namespace
