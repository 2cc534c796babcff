// Temporary directories and byte-level helpers for the Paradox tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "corpus.h"
#include "paradox/table.h"

namespace fixtures {

// A fresh directory, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);
void put16(std::string& bytes, std::size_t at, std::uint16_t v);
std::uint16_t get16(const std::string& bytes, std::size_t at);
std::uint32_t get32(const std::string& bytes, std::size_t at);

// A file of the corpus; tests reading it begin with KORVEL_REQUIRE_CORPUS().
std::filesystem::path corpus(const std::string& relative);

// Every record of a table, in chain order.
std::vector<paradox::Record> readAll(const paradox::Table& t);

// A level-3.0 table written by hand: a 1 KB block, a small header ending
// right after the field names, fields Name (A10) and Count (S).
std::string level30Table(const std::vector<std::pair<std::string, int>>& rows);

}  // namespace fixtures
