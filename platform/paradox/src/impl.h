// Shared state of an open table, used by the reading and the writing code.
#pragma once

#include <optional>
#include <vector>

#include "codepage.h"
#include "header.h"
#include "paradox/table.h"
#include "source.h"

namespace paradox {

namespace detail {

// One data block as read from the file: its links and its records.
struct Block {
    std::uint16_t number = 0;
    std::uint16_t next = 0;
    std::uint16_t prev = 0;
    int count = 0;
    std::vector<std::uint8_t> bytes;   // 6-byte block header followed by the records

    const std::uint8_t* record(int slot, int recordSize) const { return bytes.data() + 6 + slot * recordSize; }
};

// Where each block of the chain lies and how many records it holds.
struct ChainEntry {
    std::uint16_t block;
    int count;
};

}  // namespace detail

struct Table::Impl {
    std::filesystem::path path;
    OpenMode mode = OpenMode::Read;
    detail::Source db;
    detail::Header header;
    const detail::CodePage* codePage = nullptr;

    std::optional<detail::Source> mb;
    std::optional<std::string> mbMemory;   // blob file of a table opened from memory
    bool mbOpened = false;
    int lockFd = -1;

    // Writer state, filled when the table is opened for writing.
    std::vector<detail::ChainEntry> chain;
    std::vector<std::uint16_t> freeBlocks;
    std::uint32_t fileBlocks = 0;

    ~Impl();

    void load(detail::Source source);

    // Walks the chain once, for the writer: block order, counts, free blocks.
    void prepareWrite();

    const detail::FieldLayout& field(int i) const { return header.fields[static_cast<std::size_t>(i)]; }
    int recordSize() const { return header.info.recordSize; }

    // Reads block `n` (1-based) with its records; checks it against the file.
    void readBlock(std::uint16_t n, detail::Block& out);
    // Decodes one field of a record held in memory.
    void decode(Value& out, int field, const std::uint8_t* record);
    // The .MB beside the table, opened on first use.
    detail::Source& blobFile();
    void readBlobValue(Value& out, const detail::FieldLayout& f, const std::uint8_t* p);
};

namespace detail {
std::filesystem::path findBlobFile(const std::filesystem::path& dbFile);
}

}  // namespace paradox
