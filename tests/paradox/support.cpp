/*
 * Gives the Paradox tests two views of a table. One takes the file as a string of bytes:
 * readFile() loads it, the little-endian helpers read or patch numbers at an offset, and
 * rawRecords() follows the block chain with them. The other goes through the library: readAll()
 * collects what a cursor yields, and compareRecords() turns the first difference into a message,
 * with describe() shortening long values.
 */
#include "support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "tsv.h"

namespace paradox_test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "paradox-test-XXXXXX").string();
    // mkdtemp() replaces the six X in place, so the pattern has to be a writable string and path_
    // is set only after the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // test program from a destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::uint16_t le16(const std::string& bytes, std::size_t offset) {
    // Going through uint8_t keeps a signed char such as 0xF0 from spreading its sign over the high
    // byte. Bytes 34 12 give 0x1234.
    return std::uint16_t(std::uint8_t(bytes.at(offset)) | std::uint8_t(bytes.at(offset + 1)) << 8);
}

std::uint32_t le32(const std::string& bytes, std::size_t offset) {
    return le16(bytes, offset) | std::uint32_t(le16(bytes, offset + 2)) << 16;
}

void putLe16(std::string& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = char(value & 0xFF);
    bytes.at(offset + 1) = char(value >> 8);
}

void putLe32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    putLe16(bytes, offset, std::uint16_t(value & 0xFFFF));
    putLe16(bytes, offset + 2, std::uint16_t(value >> 16));
}

std::filesystem::path corpusDir() { return korvel_test::corpusDirectory(); }

}  // namespace paradox_test

namespace paradox_test {

RawTable rawRecords(const std::string& db) {
    RawTable raw;
    raw.recordSize = le16(db, 0x00);
    raw.headerSize = le16(db, 0x02);
    raw.blockSize = std::uint16_t(std::uint8_t(db.at(0x05)) * 1024);
    const std::uint16_t fileBlocks = le16(db, 0x0C);
    // Block number 0 ends the chain. The size test stops a chain that loops back on itself after
    // at most fileBlocks + 1 entries.
    for (std::uint16_t block = le16(db, 0x0E); block != 0 && raw.chain.size() <= fileBlocks;) {
        raw.chain.push_back(block);
        // Blocks count from 1 and follow the header: with a 2048-byte header and 4096-byte blocks,
        // block 3 starts at 2048 + 2 * 4096 = 10240.
        const std::size_t at = raw.headerSize + std::size_t(block - 1) * raw.blockSize;
        const auto addDataSize = std::int16_t(le16(db, at + 4));
        // The number at +4 is the offset of the last record, negative in an empty block: 3952 with
        // 104-byte records means 3952 / 104 + 1 = 39 records.
        const int count = addDataSize < 0 ? 0 : addDataSize / raw.recordSize + 1;
        for (int i = 0; i < count; ++i)
            raw.records.push_back(db.substr(at + 6 + std::size_t(i) * raw.recordSize, raw.recordSize));
        block = le16(db, at);
    }
    return raw;
}

}  // namespace paradox_test


namespace paradox_test {

std::vector<paradox::Record> readAll(const paradox::Table& table) {
    std::vector<paradox::Record> records;
    for (auto cursor = table.cursor(); cursor.next();) records.push_back(cursor.record());
    return records;
}

std::string describe(const paradox::Value& value) {
    std::string text = paradoxdump::tsv::formatValue(value);
    if (text.size() > 80) text = text.substr(0, 60) + "... (" + std::to_string(text.size()) + " chars)";
    return text;
}

std::string compareRecords(const std::vector<paradox::FieldDef>& fields,
                           const std::vector<paradox::Record>& expected,
                           const std::vector<paradox::Record>& actual) {
    if (expected.size() != actual.size())
        return "expected " + std::to_string(expected.size()) + " records, read " +
               std::to_string(actual.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        if (expected[r].size() != actual[r].size())
            return "record " + std::to_string(r + 1) + " has " + std::to_string(actual[r].size()) +
                   " fields";
        // Values are variants, so equality needs the same type as well as the same content: an
        // integer 0 matches neither 0.0 nor a blank.
        for (std::size_t f = 0; f < expected[r].size(); ++f)
            if (!(expected[r][f] == actual[r][f]))
                return "record " + std::to_string(r + 1) + ", field " +
                       (f < fields.size() ? fields[f].name : std::to_string(f + 1)) + ": expected " +
                       describe(expected[r][f]) + " but read " + describe(actual[r][f]);
    }
    return "";
}

}  // namespace paradox_test

namespace paradox_test {

std::filesystem::path blobFileOf(const std::filesystem::path& db) {
    for (const auto& f : paradox::familyFiles(db)) {
        std::string ext = f.extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".mb") return f;
    }
    return {};
}

}  // namespace paradox_test
