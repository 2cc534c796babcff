// The .DB header: fixed part, field descriptors, names and code page.
#pragma once

#include <cstdint>
#include <vector>

#include "paradox/table.h"
#include "source.h"

namespace paradox::detail {

struct FieldLayout {
    FieldType type;
    int offset = 0;   // within the record
    int width = 0;    // bytes in the record
    int sizeByte = 0; // as stored in the header (BCD: decimals)
};

struct Header {
    TableInfo info;
    std::vector<FieldLayout> fields;
    int fileType = 2;
    std::uint32_t blockSize = 0;
    std::uint16_t usedBlocks = 0;   // 0x0A
    std::uint16_t fileBlocks = 0;   // 0x0C
    std::uint16_t firstBlock = 0;   // 0x0E
    std::uint16_t lastBlock = 0;    // 0x10
    // The highest block number the chain may name: what the header counts,
    // or what the file holds when that is more.
    std::uint32_t maxBlock = 0;
    std::vector<std::uint8_t> raw;  // the whole header, headerSize bytes
};

// Reads and checks the header; refuses encrypted tables.
Header readHeader(Source& db);

// A writer puts blocks in the file before the header that counts them:
// blocks counted past the end of the file mean the header's sizes are
// wrong, and blocks would be read at the wrong places. Fails as truncated.
void checkBlocksInFile(const Header& h, std::uint64_t fileSize, const std::filesystem::path& file);

// The highest block number a chain may name in a file of `fileSize` bytes.
std::uint32_t maxBlockFor(const Header& h, std::uint64_t fileSize);

// Record width of a field from its header size byte (BCD is always 17).
int fieldWidth(FieldType type, int sizeByte);

}  // namespace paradox::detail
