/*
 * Gives the core tests their temporary directories, whole-file reading and writing, little-endian
 * access to bytes, and a small table built by hand. Tests typically read a corpus file into a
 * string, patch it with put16() and write it into a TempDir, so the corpus stays unchanged. The
 * byte helpers check no bounds; the caller picks offsets inside the string.
 */
#include "fixtures.h"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

namespace fixtures {

TempDir::TempDir() {
    std::random_device rd;
    // Process id and random number together keep test programs running at the same time out of
    // each other's directories.
    path_ = std::filesystem::temp_directory_path() /
            ("paradox-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields an empty string, the same as an empty file.
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void put16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

std::uint16_t get16(const std::string& b, std::size_t at) {
    // Going through unsigned char prevents sign extension: a byte of 0x80 would otherwise set all
    // the higher bits of the result.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t get32(const std::string& b, std::size_t at) { return get16(b, at) | (std::uint32_t(get16(b, at + 2)) << 16); }

std::filesystem::path corpus(const std::string& relative) { return korvel_test::corpusDirectory() / relative; }

std::vector<paradox::Record> readAll(const paradox::Table& t) {
    std::vector<paradox::Record> out;
    auto c = t.cursor();
    while (c.next()) out.push_back(c.record());
    return out;
}

std::string level30Table(const std::vector<std::pair<std::string, int>>& rows) {
    const int n = 2, recordSize = 12;
    std::string names = std::string("Name") + '\0' + "Count" + '\0';
    // For the two fields this is 88 + 12 + 4 + 79 + 11 = 194 bytes, the 11 being both names with
    // their closing zeros.
    const std::size_t headerSize = 0x58 + 6 * n + 4 + 79 + names.size();
    std::string h(headerSize, '\0');
    put16(h, 0x00, recordSize);
    put16(h, 0x02, static_cast<std::uint16_t>(headerSize));
    h[0x04] = 2;
    h[0x05] = 1;
    h[0x06] = static_cast<char>(rows.size());
    put16(h, 0x0A, 1);
    put16(h, 0x0C, 1);
    put16(h, 0x0E, 1);
    put16(h, 0x10, 1);
    put16(h, 0x21, n);
    h[0x39] = 3;
    h[0x58] = 0x01;
    h[0x59] = 10;
    h[0x5A] = 0x03;
    h[0x5B] = 2;
    h.replace(0x58 + 6 * n + 4 + 79, names.size(), names);
    std::string block(1024, '\0');
    // Holds the offset of the last record, not a count: two rows give 12, one row gives 0. At
    // least one row is needed, and 84 fit behind the 6-byte block header.
    put16(block, 4, static_cast<std::uint16_t>((static_cast<int>(rows.size()) - 1) * recordSize));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string rec(recordSize, '\0');
        rec.replace(0, rows[i].first.size(), rows[i].first);
        // Shorts are stored high byte first with the sign bit flipped: -3 is FFFD and becomes 7F
        // FD, 20 becomes 80 14.
        const auto v = static_cast<std::uint16_t>(rows[i].second) ^ 0x8000;
        rec[10] = static_cast<char>(v >> 8);
        rec[11] = static_cast<char>(v & 0xFF);
        block.replace(6 + i * recordSize, recordSize, rec);
    }
    return h + block;
}

}  // namespace fixtures
