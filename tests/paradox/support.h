// Helpers shared by the Paradox tests: a private temporary directory and
// byte-level access to table files for patching and header checks.
#pragma once

#include "corpus.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace paradox_test {

// A fresh directory under the system temp dir, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& file);
void writeFile(const std::filesystem::path& file, const std::string& bytes);

std::uint16_t le16(const std::string& bytes, std::size_t offset);
std::uint32_t le32(const std::string& bytes, std::size_t offset);
void putLe16(std::string& bytes, std::size_t offset, std::uint16_t value);
void putLe32(std::string& bytes, std::size_t offset, std::uint32_t value);

// The shared corpus of real tables; tests reading it begin with
// KORVEL_REQUIRE_CORPUS().
std::filesystem::path corpusDir();

}  // namespace paradox_test

namespace paradox_test {

// The records of a .DB file as raw bytes, walked along the block chain
// independently of the library (for checks on what the writer laid down).
struct RawTable {
    std::uint16_t recordSize = 0, headerSize = 0, blockSize = 0;
    std::vector<std::string> records;
    std::vector<std::uint16_t> chain;   // block numbers in chain order
};
RawTable rawRecords(const std::string& dbBytes);

}  // namespace paradox_test

#include "paradox/table.h"

namespace paradox_test {

std::vector<paradox::Record> readAll(const paradox::Table& table);

// A value in dump form, long texts shortened, for failure messages.
std::string describe(const paradox::Value& value);

// Empty string when equal, otherwise the first differing record and field.
std::string compareRecords(const std::vector<paradox::FieldDef>& fields,
                           const std::vector<paradox::Record>& expected,
                           const std::vector<paradox::Record>& actual);

}  // namespace paradox_test

namespace paradox_test {
// The .MB beside a .DB, whatever its letter case; empty when there is none.
std::filesystem::path blobFileOf(const std::filesystem::path& db);
}  // namespace paradox_test
