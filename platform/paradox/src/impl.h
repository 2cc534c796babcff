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

// Bytes past the end of a record that the decoders may read (and ignore):
// every buffer records are decoded from has this much more after its last one.
constexpr std::size_t kDecodePadding = 16;

// How to decode one field, chosen once from its type and width so that
// walking records makes no decision per value beyond this kind.
struct FieldDecoder {
    enum class Kind : std::uint8_t {
        ShortAlpha, Alpha, Int16, Int32, IntAnyWidth, Date, Time, Number, Timestamp, Logical, Bcd, Bytes, Blob,
        Unknown,
    };
    Kind kind;
    std::uint32_t field;
    int offset;
    int width;
    // ShortAlpha (width up to 16): the bits of a 16-byte compare mask that
    // lie past the field, so that one load finds the text's length.
    std::uint32_t pastField = 0;
};

// Where each block of the chain lies and how many records it holds.
struct ChainEntry {
    std::uint16_t block;
    int count;
};

class JournalWriter;
struct Patches;

// Rolls back a change in place cut off, with the table open for writing and
// locked; true when there was one.
bool rollBackOpenTable(int dbFd, const std::filesystem::path& dbFile);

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
    std::vector<std::uint16_t> freeBlocks;   // front = head of the free list
    std::uint32_t fileBlocks = 0;
    std::uint32_t recordTotal = 0;
    std::int64_t autoInc = 0;
    bool mbChanged = false;
    bool changing = false;   // an operation is under way (see beginChange)
    // Bulk appends (see Table::beginBulk): written without flushing, and
    // flushed once, with the header, when the bulk ends.
    bool bulk = false;
    bool mbScanned = false;
    std::uint64_t mbLastSub = 0;

    ~Impl();

    void load(detail::Source source);

    // Walks the chain once, for the writer: block order, counts, free blocks.
    void prepareWrite();
    void dropTornTail();
    // The chain's blocks and their record counts, from the block heads.
    std::vector<detail::ChainEntry> walkChain(std::uint32_t& records);
    // The highest autoincrement value the records of `blocks` hold.
    std::int64_t autoIncInUse(const std::vector<detail::ChainEntry>& blocks, std::int64_t from);
    // Refuses a table whose block list reaches `found` records while the
    // header counts another number.
    void checkRecordCount(std::uint32_t found) const;
    // For readers: refuses to go on once another process has written the
    // table since it was opened (its header is no longer the one read).
    void checkUnchanged() const;
    // Runs `read`; a failure it meets on a table another process changed
    // meanwhile is that change, not damage.
    template <typename F>
    decltype(auto) readingUnchanged(F&& read) const {
        try {
            return read();
        } catch (const Error& e) {
            if (e.kind() != ErrorKind::Changed) checkUnchanged();
            throw;
        }
    }
    void checkWritable() const;
    std::uint64_t blockOffset(std::uint16_t n) const {
        return static_cast<std::uint64_t>(header.info.headerSize) + static_cast<std::uint64_t>(n - 1) * header.blockSize;
    }
    // Record bytes for `values`; blobs go to the .MB. `old` is the record an
    // update replaces (its autoincrement value is kept when none is given).
    void encodeRecord(const Record& values, const std::uint8_t* old, std::vector<std::uint8_t>& out);
    void encodeAndStoreBlobs(const Record& values, const std::uint8_t* old, std::vector<std::uint8_t>& out);
    void encodeBlob(const detail::FieldLayout& f, const std::string& payload, std::uint8_t* p);
    // One value, not blank, of field `i` at `p` (zeros there): a field held
    // in the record alone, a text of an alphanumeric field, a blob's value.
    void encodeFixed(std::size_t i, const Value& v, std::uint8_t* p) const;
    void encodeAlpha(std::size_t i, std::string_view utf8, std::uint8_t* p) const;
    void encodeBlobValue(std::size_t i, const Value& v, std::uint8_t* p);
    static bool isBlobType(FieldType type);
    // Field `field`'s bytes in `record`, zeroed; refused for a field not held
    // in the record alone.
    std::uint8_t* fieldBytes(int field, std::uint8_t* record) const;
    bool holdsInRecord(int field) const;
    [[noreturn]] void failField(std::size_t i, const std::string& why) const;
    [[noreturn]] void failMismatch(std::size_t i, const Value& v) const;
    void appendBytes(const std::vector<std::uint8_t>& bytes, std::int64_t autoBefore);
    std::uint32_t storeInBlobFile(const std::string& data);
    std::uint16_t takeSpareBlock();
    void freeBlock(std::uint16_t n);
    void writeLink(std::uint16_t block, int field, std::uint16_t value);
    void writeHeader(bool flush = true);
    void beginChange();
    bool interrupted() const;   // a change of ours was cut off
    static constexpr int kModifiedFlag = 0x14;   // "rebuild required" to the engine
    static constexpr int kWriterMark = 0x2F;     // unused byte: says the flag is ours
    static constexpr std::uint8_t kWriterMarkValue = 0x4B;
    static constexpr int kChangeCount = 0x2D;    // raised by every header write
    static constexpr std::size_t kStampSize = 0x78;   // the header bytes a writer changes
    std::size_t chainIndex(RecordId id) const;
    // Changes in place (journal.cpp).
    void checkFieldChangeable(int field) const;
    void checkChangeable(const std::vector<FieldChange>& changes) const;
    detail::Patches journalChanges(const std::vector<const FieldChange*>& order, detail::JournalWriter& j);
    void writePatches(const detail::Patches& patches);
    void replaceBlock(std::size_t i, const std::vector<std::uint8_t>& records, int count);
    detail::Source& writableBlobFile();   // creates a missing .MB

    const detail::FieldLayout& field(int i) const { return header.fields[static_cast<std::size_t>(i)]; }
    int recordSize() const { return header.info.recordSize; }

    // Reads block `n` (1-based) with its records; checks it against the file.
    void readBlock(std::uint16_t n, detail::Block& out);
    void readBlockAsIs(std::uint16_t n, detail::Block& out);
    // The pieces of that check: the file offset of block `n` (refused when
    // out of range), its record count from its 6-byte head, and the error
    // for a block the file cuts off.
    std::uint64_t checkBlockNumber(std::uint16_t n) const;
    int blockRecordCount(std::uint16_t n, const std::uint8_t* head) const;
    [[noreturn]] void failBlockTruncated(std::uint16_t n, bool headRead) const;

    // Decodes one field / every field of a record held in memory, assigning
    // in place where `out` already holds a value of the same kind.
    void decode(Value& out, int field, const std::uint8_t* record);
    void decodeRecord(Record& out, const std::uint8_t* record);
    template <detail::FieldDecoder::Kind K>
    void decodeAs(const detail::FieldDecoder& d, Value& out, const std::uint8_t* record);
    void prepareDecoders();   // when the header is read
    std::vector<detail::FieldDecoder> decoders;   // one per field, in field order
    std::vector<detail::FieldDecoder> byKind;     // the same, grouped by kind
    std::vector<std::size_t> kindRuns;            // where each group starts in byKind, then the end
    std::string blobScratch;   // .MB bytes of the value being decoded
    static constexpr std::size_t kLargeBlob = 1 << 20;   // not kept for the next value from this size on
    std::size_t memoBytesFrom = 0;   // memos from this size on are handed over undecoded; 0: none
    // The .MB beside the table, opened on first use.
    detail::Source& blobFile();
    void readBlobValue(Value& out, const detail::FieldLayout& f, const std::uint8_t* p);
    void readBlobFromFile(const detail::FieldLayout& f, std::uint32_t pointer, std::uint32_t length, bool prefixed);
};

namespace detail {
std::filesystem::path findBlobFile(const std::filesystem::path& dbFile);
// The 4096-byte header block of an empty .MB.
std::vector<std::uint8_t> blobFileHeader();
// Creates or replaces the regular file `file` with `bytes`, flushed.
void writeWhole(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
}

}  // namespace paradox
