// Opening a table and walking its records.
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

Table::Impl::~Impl() {
    if (lockFd >= 0) ::close(lockFd);
}

// Block numbers start at 1. Zero marks the end of a chain and is refused here, so a caller walking
// links has to stop at 0 first.
std::uint64_t Table::Impl::checkBlockNumber(std::uint16_t n) const {
    if (n == 0 || n > header.maxBlock)
        fail(ErrorKind::BlockOutOfRange, path,
             "block pointer out of range: block " + std::to_string(n) + " (the table has " +
                 std::to_string(header.maxBlock) + " blocks)");
    return blockOffset(n);
}

// Bytes 4 and 5 of the block's head hold the signed offset of the last record from the first one.
// With 100-byte records, 0 means one record, 200 means three and -100 means none.
int Table::Impl::blockRecordCount(std::uint16_t n, const std::uint8_t* head) const {
    const int add = les16(head + 4);
    const int rs = recordSize();
    // The sign is tested first because integer division drops the fraction: -50 / 100 + 1 would
    // count one record in an empty block.
    const int count = add < 0 ? 0 : add / rs + 1;
    // The 6 bytes are the block's own head. A 2048-byte block takes 20 records of 100 bytes (2006
    // bytes); a claimed 21 would need 2106.
    if (6 + static_cast<std::uint32_t>(count) * rs > header.blockSize)
        fail(ErrorKind::BlockOutOfRange, path,
             "data block " + std::to_string(n) + " claims more records than a block holds");
    return count;
}

void Table::Impl::failBlockTruncated(std::uint16_t n, bool headRead) const {
    fail(ErrorKind::Truncated, path,
         "truncated: data block " + std::to_string(n) +
             (headRead ? " is cut short" : " lies past the end of the file"));
}

// The stamp is compared after the read, so a block caught in the middle of another process's
// change ends in an error instead of reaching the caller.
void Table::Impl::readBlock(std::uint16_t n, Block& out) {
    readingUnchanged([&] { readBlockAsIs(n, out); });
    checkUnchanged();
}

void Table::Impl::readBlockAsIs(std::uint16_t n, Block& out) {
    const std::uint64_t at = checkBlockNumber(n);
    std::uint8_t head[6];
    if (db.read(at, head, 6) != 6) failBlockTruncated(n, false);
    const int count = blockRecordCount(n, head);
    out.number = n;
    out.next = le16(head);
    out.prev = le16(head + 2);
    out.count = count;
    // Only the head and the counted records are fetched, not the whole block: three records of 100
    // bytes take 306 bytes. A last block that ends right after its records therefore still reads.
    out.bytes.resize(6 + static_cast<std::size_t>(count) * recordSize());
    if (db.read(at, out.bytes.data(), out.bytes.size()) != out.bytes.size()) failBlockTruncated(n, true);
}

// Every header write of a writer changes the stamp (its change count at
// least), and a writer writes the header before it touches any block: bytes
// read before the stamp is found unchanged are those of the table opened.
void Table::Impl::checkUnchanged() const {
    // Only a reader of a real file compares. A writer changes the stamp itself, and a table in
    // memory has no descriptor to read from.
    if (mode != OpenMode::Read || db.fd() < 0) return;
    const std::size_t n = std::min(kStampSize, header.raw.size());
    std::uint8_t now[kStampSize];
    ssize_t got;
    // Reads the file directly, since db.read keeps a read-ahead window that could answer with the
    // old header bytes.
    do got = ::pread(db.fd(), now, n, 0);
    while (got < 0 && errno == EINTR);
    // A failed or short read counts as a change too, so a file cut off below the stamp is reported
    // the same way.
    if (got != static_cast<ssize_t>(n) || std::memcmp(now, header.raw.data(), n) != 0)
        fail(ErrorKind::Changed, path, "table changed while reading");
}

void Table::Impl::load(Source source) {
    db = std::move(source);
    header = readHeader(db);
    // A writer puts its blocks in the file before the header that names
    // them, so the file's size taken after the header holds them all.
    if (db.refreshSize()) header.maxBlock = maxBlockFor(header, db.size());
    // Counts that the file does not hold are those of a header that changed
    // while it was read, or of a damaged one.
    readingUnchanged([&] { checkBlocksInFile(header, db.size(), db.path()); });
    codePage = &CodePage::get(header.info.codePage);
    prepareDecoders();
}

Table::Table(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

Table Table::open(const std::filesystem::path& dbFile, OpenMode mode) {
    const bool write = mode == OpenMode::ReadWrite;
    // A change in place that was cut off is put right before anything reads
    // the table, by readers too (which lock the table while they do it).
    if (!write) rollBackJournal(dbFile);
    Source src = Source::openFile(dbFile, write);
    if (write && ::flock(src.fd(), LOCK_EX | LOCK_NB) != 0)
        fail(ErrorKind::Locked, dbFile, "the table is locked by another writer");
    if (write && rollBackOpenTable(src.fd(), dbFile)) src.refreshSize();
    auto impl = std::make_unique<Impl>();
    impl->path = dbFile;
    impl->mode = mode;
    impl->load(std::move(src));
    if (write) {
        impl->prepareWrite();
    } else if (impl->interrupted()) {
        // A writer of ours was stopped mid-change. Its chain is whole (a
        // change becomes visible with one write); the header's counts may lag
        // behind. Only a writer puts the file right: a reader takes the
        // counts from the chain and leaves the file as it is.
        TableInfo& info = impl->header.info;
        impl->readingUnchanged([&] {
            const auto chain = impl->walkChain(info.recordCount);
            info.autoIncValue = static_cast<std::int32_t>(impl->autoIncInUse(chain, info.autoIncValue));
        });
        impl->checkUnchanged();
    }
    return Table(std::move(impl));
}

Table Table::openMemory(std::string dbBytes, std::string mbBytes, const std::filesystem::path& name) {
    auto impl = std::make_unique<Impl>();
    impl->path = name;
    impl->load(Source::fromMemory(std::move(dbBytes), name));
    impl->mbMemory = std::move(mbBytes);
    return Table(std::move(impl));
}

const TableInfo& Table::info() const { return d_->header.info; }
const std::vector<FieldDef>& Table::fields() const { return d_->header.info.fields; }
const std::filesystem::path& Table::path() const { return d_->path; }

std::string Table::stamp() const {
    const std::size_t n = std::min(Impl::kStampSize, d_->header.raw.size());
    return std::string(reinterpret_cast<const char*>(d_->header.raw.data()), n);
}

void Table::setMemoBytesFrom(std::size_t bytes) { d_->memoBytesFrom = bytes; }

// Compares names without regard to case and returns the first match, or -1, which Cursor::value
// refuses as a field number.
int Table::fieldIndex(const std::string& name) const {
    const auto& fs = d_->header.info.fields;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const auto& n = fs[i].name;
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                // The casts keep bytes above 127 from reaching tolower as negative numbers, for
                // which it is undefined.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

// The cursor reads the file in large sequential pieces into its own buffer
// and decodes straight from there; a chain that jumps about costs one block
// per read instead.
struct Table::Cursor::State {
    static constexpr std::size_t kChunk = 256 * 1024;

    // Not owned: the table's Impl has to outlive the cursor.
    Table::Impl* t = nullptr;
    std::vector<std::uint8_t> chunk;
    std::uint64_t chunkStart = 0;
    std::size_t chunkLen = 0;

    std::uint16_t number = 0;    // the current block
    std::uint16_t nextBlock = 0;
    int count = 0;
    // Points into chunk, so the next fill makes it stale.
    const std::uint8_t* records = nullptr;

    int slot = -1;
    std::uint32_t seen = 0;   // records of the blocks passed so far
    bool started = false;
    bool done = false;
    // Indexed by block number; entry 0 stays unused.
    std::vector<bool> visited;

    const std::uint8_t* current() const {
        if (slot < 0 || done) fail(ErrorKind::BadValue, t->path, "the cursor is not on a record");
        return records + static_cast<std::size_t>(slot) * static_cast<std::size_t>(t->recordSize());
    }

    bool holds(std::uint64_t at, std::size_t n) const {
        return at >= chunkStart && at + n <= chunkStart + chunkLen;
    }

    void fill(std::uint64_t at) {
        // A block that starts inside the chunk or exactly at its end counts as sequential and gets
        // a large read. Any other position reads one block only.
        const bool sequential = chunkLen == 0 || (at >= chunkStart && at <= chunkStart + chunkLen);
        const std::size_t want = sequential ? std::max<std::size_t>(kChunk, t->header.blockSize) : t->header.blockSize;
        if (chunk.size() < want + kDecodePadding) chunk.resize(want + kDecodePadding);
        // Emptied before the read, so that if the read throws, holds() does not vouch for
        // half-overwritten bytes.
        chunkLen = 0;
        chunkStart = at;
        chunkLen = t->db.read(at, chunk.data(), want);
        // One check covers the whole chunk: blocks served from it later were read before this
        // comparison.
        t->checkUnchanged();
    }

    // Makes block `n` current; checks it like Impl::readBlock does.
    void load(std::uint16_t n) {
        const std::uint64_t at = t->checkBlockNumber(n);
        if (!holds(at, 6)) fill(at);
        if (!holds(at, 6)) t->failBlockTruncated(n, false);
        const std::uint8_t* head = chunk.data() + (at - chunkStart);
        const int c = t->blockRecordCount(n, head);
        const std::size_t size = 6 + static_cast<std::size_t>(c) * t->recordSize();
        // The chunk may end inside the block. With 3072-byte blocks, 256 KiB holds 85 whole ones
        // and 1024 bytes of the next, so the chunk is read again from this block's start. If it
        // still does not fit, the file ends early.
        if (!holds(at, size)) {
            fill(at);
            if (!holds(at, size)) t->failBlockTruncated(n, true);
            // After fill the block lies at the front of chunk, whose storage may also have moved.
            head = chunk.data();
        }
        number = n;
        nextBlock = le16(head);
        count = c;
        records = head + 6;
    }
};

Table::Cursor::Cursor(std::unique_ptr<State> s) : s_(std::move(s)) {}
Table::Cursor::Cursor(Cursor&&) noexcept = default;
Table::Cursor::~Cursor() = default;

Table::Cursor Table::cursor() const {
    auto s = std::make_unique<Cursor::State>();
    s->t = d_.get();
    return Cursor(std::move(s));
}

// Steps through the slots of the current block, then follows the links to the next block that has
// records, passing over empty ones.
bool Table::Cursor::next() {
    State& s = *s_;
    if (s.done) return false;
    if (s.slot + 1 < s.count) {
        ++s.slot;
        return true;
    }
    const Header& h = s.t->header;
    std::uint16_t n;
    if (!s.started) {
        s.started = true;
        n = h.fileBlocks == 0 ? 0 : h.firstBlock;
        s.visited.assign(h.maxBlock + 1u, false);
    } else {
        n = s.nextBlock;
    }
    const bool found = s.t->readingUnchanged([&] {
        while (n != 0) {
            // A chain 1, 2, 1 stops here on the second visit to block 1 instead of running
            // forever.
            if (n < s.visited.size() && s.visited[n])
                fail(ErrorKind::BlockOutOfRange, s.t->path,
                     "block pointer out of range: the chain of data blocks loops back to block " + std::to_string(n));
            s.load(n);
            s.visited[n] = true;
            s.seen += static_cast<std::uint32_t>(s.count);
            if (s.count > 0) {
                s.slot = 0;
                return true;
            }
            n = s.nextBlock;
        }
        // At the end of the chain the records passed must match the header's count, so a chain
        // that lost blocks is reported and not taken for a shorter table.
        s.t->checkRecordCount(s.seen);
        return false;
    });
    if (found) return true;
    s.done = true;
    s.slot = -1;
    return false;
}

RecordId Table::Cursor::id() const {
    // Called only for its check that the cursor stands on a record.
    s_->current();
    return RecordId{s_->number, static_cast<std::uint16_t>(s_->slot)};
}

Value Table::Cursor::value(int field) const {
    const std::uint8_t* rec = s_->current();
    if (field < 0 || field >= static_cast<int>(s_->t->header.fields.size()))
        fail(ErrorKind::BadValue, s_->t->path, "no field number " + std::to_string(field));
    Value v;
    s_->t->decode(v, field, rec);
    return v;
}

void Table::Cursor::record(Record& out) const {
    s_->t->decodeRecord(out, s_->current());
}

const std::uint8_t* Table::Cursor::stored() const {
    return s_->current();
}

void Table::decodeStored(Value& out, int field, const std::uint8_t* record) const {
    static_assert(kStoredPadding >= kDecodePadding);
    if (field < 0 || field >= static_cast<int>(d_->header.fields.size()))
        fail(ErrorKind::BadValue, d_->path, "no field number " + std::to_string(field));
    d_->decode(out, field, record);
}

Record Table::Cursor::record() const {
    Record r;
    record(r);
    return r;
}

Record Table::read(RecordId id) const {
    Block b;
    d_->readBlock(id.block, b);
    if (id.slot >= b.count)
        fail(ErrorKind::BadValue, d_->path,
             "no record at block " + std::to_string(id.block) + ", slot " + std::to_string(id.slot));
    // The block's bytes end right after its last record, so the record is copied to a buffer that
    // has the padding decoding expects.
    std::vector<std::uint8_t> rec(static_cast<std::size_t>(d_->recordSize()) + kDecodePadding);
    std::memcpy(rec.data(), b.record(id.slot, d_->recordSize()), static_cast<std::size_t>(d_->recordSize()));
    Record r;
    d_->decodeRecord(r, rec.data());
    return r;
}

}  // namespace paradox
