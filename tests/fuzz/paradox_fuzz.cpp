// Input: a 4-byte little-endian length n, then n bytes of .DB, then the .MB.
// Opens the table from memory, walks every record and reads every value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "paradox/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::size_t dbLen = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<std::size_t>(data[3]) << 24);
    if (dbLen > size - 4) dbLen = size - 4;
    std::string db(reinterpret_cast<const char*>(data + 4), dbLen);
    std::string mb(reinterpret_cast<const char*>(data + 4 + dbLen), size - 4 - dbLen);
    try {
        const auto table = paradox::Table::openMemory(std::move(db), std::move(mb), "fuzz.DB");
        auto cursor = table.cursor();
        paradox::Record record;
        for (int n = 0; cursor.next() && n < 100000; ++n) {
            for (std::size_t f = 0; f < table.fields().size(); ++f) {
                try {
                    (void)cursor.value(static_cast<int>(f));
                } catch (const paradox::Error&) {
                }
            }
            (void)table.read(cursor.id());
        }
    } catch (const paradox::Error&) {
    }
    return 0;
}
