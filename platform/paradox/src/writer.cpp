// Changing a table: append, update, remove, empty.
//
// Every change first writes space no reader looks at (a spare block, the
// unused tail of the last block, fresh .MB space), flushes it, and then makes
// it visible with one small write: a block link, a block's record count, or
// the header. A process stopped at any point leaves the old or the new record.
#include <ctime>
#include <cstring>
#include <unordered_set>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

// A new blob file is one 4096-byte block, zero but for the fields set here. writableBlobFile
// writes it where no file exists, and Table::empty puts it back over a used one.
std::vector<std::uint8_t> detail::blobFileHeader() {
    std::vector<std::uint8_t> h(4096, 0);
    put16(h.data() + 1, 1);
    put16(h.data() + 3, 1);
    const std::uint8_t constants[] = {0x82, 0x73, 0x02, 0x00, 0x29, 0x00};
    std::memcpy(h.data() + 5, constants, sizeof constants);
    put16(h.data() + 0x0B, 0x1000);
    put16(h.data() + 0x0D, 0x1000);
    h[0x10] = 0x10;
    put16(h.data() + 0x11, 0x40);
    put16(h.data() + 0x13, 0x800);
    h[0x29] = 0xA1;
    h[0x2A] = 0x02;
    return h;
}

// Creates the blob file when there is none, which has to happen before blobFile() is asked for it.
Source& Table::Impl::writableBlobFile() {
    if (!mbOpened) {
        const auto found = findBlobFile(path);
        std::error_code ec;
        if (!std::filesystem::exists(found, ec)) {
            Source fresh = Source::openFile(path, true);   // checks we may write beside the table
            (void)fresh;
            writeWhole(found, blobFileHeader());
        }
    }
    return blobFile();
}

namespace {
// New blocks that follow one another in the file are written together, up
// to this many bytes at a time.
constexpr std::size_t kWriteRun = std::size_t(1) << 20;

// A partial block at the end counts as a whole one. With a 2048-byte header, 4096-byte blocks and
// a file of 10000 bytes, the 7952 data bytes make 2 blocks. The cap is the largest number a 16-bit
// block link can hold.
std::uint32_t dataBlocksInFile(const Header& h, std::uint64_t fileSize) {
    const std::uint64_t dataBytes =
        fileSize > static_cast<std::uint64_t>(h.info.headerSize) ? fileSize - h.info.headerSize : 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>((dataBytes + h.blockSize - 1) / h.blockSize, 0xFFFF));
}
}  // namespace

// Follows the forward links, reading just the 6-byte head of each block, and returns the blocks in
// chain order with their record counts. The total replaces whatever was in `records`. A link past
// the file's end or back to a block already passed is an error, so the walk ends even on a looping
// chain.
std::vector<ChainEntry> Table::Impl::walkChain(std::uint32_t& records) {
    const std::uint32_t inFile = dataBlocksInFile(header, db.size());
    std::vector<bool> used(inFile + 1u, false);
    std::vector<ChainEntry> out;
    records = 0;
    std::uint16_t n = (header.fileBlocks == 0) ? 0 : header.firstBlock;
    while (n != 0) {
        if (n > inFile || used[n])
            fail(ErrorKind::BlockOutOfRange, path, "block pointer out of range: block " + std::to_string(n) +
                                                       " in the chain of data blocks");
        std::uint8_t head[6];
        db.readExact(blockOffset(n), head, 6, "a data block");
        used[n] = true;
        const int add = les16(head + 4);
        const int count = add < 0 ? 0 : add / recordSize() + 1;
        out.push_back({n, count});
        records += static_cast<std::uint32_t>(count);
        n = le16(head);
    }
    return out;
}

// Reads the records of the listed blocks for the highest autoincrement number stored. The search
// starts at `from`, so the result never drops below it: from 7 with 3, 9 and 5 stored gives 9.
// Without an autoincrement field no block is read.
std::int64_t Table::Impl::autoIncInUse(const std::vector<ChainEntry>& blocks, std::int64_t from) {
    std::int64_t highest = from;
    for (const auto& f : header.fields) {
        if (f.type != FieldType::AutoInc) continue;
        Block b;
        for (const auto& c : blocks) {
            readBlock(c.block, b);
            for (int s = 0; s < b.count; ++s) {
                const std::uint8_t* p = b.record(s, recordSize()) + f.offset;
                // Four zero bytes are passed over and not decoded as a number.
                if (!allZero(p, 4)) highest = std::max<std::int64_t>(highest, getFlipped(p, 4));
            }
        }
    }
    return highest;
}

void Table::Impl::checkRecordCount(std::uint32_t found) const {
    if (found != header.info.recordCount)
        fail(ErrorKind::Damaged, path,
             "damaged: the table holds " + std::to_string(header.info.recordCount) +
                 " records but its block list reaches " + std::to_string(found));
}

// A header that disagrees with its chain is only ours to repair when our own
// mark says a change was cut off; any other disagreement is damage, and
// writing into it would reuse the blocks of the records the chain lost.
void Table::Impl::prepareWrite() {
    fileBlocks = dataBlocksInFile(header, db.size());
    chain = walkChain(recordTotal);
    if (interrupted()) dropTornTail();
    std::vector<bool> used(fileBlocks + 1u, false);
    for (const auto& c : chain) used[c.block] = true;
    freeBlocks.clear();
    for (std::uint32_t b = 1; b <= fileBlocks; ++b)
        if (!used[b]) freeBlocks.push_back(static_cast<std::uint16_t>(b));
    autoInc = header.info.autoIncValue;
    if (!interrupted()) {
        checkRecordCount(recordTotal);
        return;
    }
    autoInc = autoIncInUse(chain, autoInc);
    writeHeader();
}

// A writer killed while it wrote a new block past the end of the file can
// leave part of that block behind. Nothing reaches such a block (a new block
// is linked in only after it was written whole), so it is cut off: counted
// as a block, it would make the header count more than the file holds.
void Table::Impl::dropTornTail() {
    const auto headerSize = static_cast<std::uint64_t>(header.info.headerSize);
    if (db.size() <= headerSize || (db.size() - headerSize) % header.blockSize == 0) return;
    const auto whole = static_cast<std::uint32_t>((db.size() - headerSize) / header.blockSize);
    for (const auto& c : chain)
        if (c.block > whole) return;   // reached by the chain: damage, not a torn write
    db.truncate(headerSize + std::uint64_t(whole) * header.blockSize);
    db.sync();
    fileBlocks = whole;
}

// Runs first in appendAll, update, remove and empty, so a refused change has not touched the file.
void Table::Impl::checkWritable() const {
    if (mode != OpenMode::ReadWrite) fail(ErrorKind::PermissionDenied, path, "the table is open for reading only");
    if (header.info.keyed)
        fail(ErrorKind::VersionNotSupported, path, "writing keyed tables (with a primary index) is not supported");
    if (header.raw[0x38] != 0) fail(ErrorKind::PermissionDenied, path, "the table is write-protected");
}

// `field` is a byte offset in the block's head: 0 for the link to the next block, 2 for the one to
// the previous block. Only those two bytes are written, so the count and the records stay as they
// are.
void Table::Impl::writeLink(std::uint16_t block, int field, std::uint16_t value) {
    std::uint8_t b[2];
    put16(b, value);
    db.write(blockOffset(block) + field, b, 2);
}

// Reuses the front of the free list before growing the table. Only the lists in memory change
// here; the file learns of it when the block and the header are written.
std::uint16_t Table::Impl::takeSpareBlock() {
    if (!freeBlocks.empty()) {
        const std::uint16_t n = freeBlocks.front();
        freeBlocks.erase(freeBlocks.begin());
        return n;
    }
    if (fileBlocks >= 0xFFFF) fail(ErrorKind::BadValue, path, "the table is full (65535 blocks)");
    return static_cast<std::uint16_t>(++fileBlocks);
}

// Marks an unreferenced block empty and puts it at the head of the free list.
void Table::Impl::freeBlock(std::uint16_t n) {
    std::uint8_t head[6];
    // Read before `n` is inserted below, so the front is still the old head of the list, which `n`
    // now links to.
    put16(head, freeBlocks.empty() ? 0 : freeBlocks.front());
    put16(head + 2, 0);
    // Minus one record size is the mark of an empty block, which blockRecordCount reads as no
    // records.
    put16(head + 4, static_cast<std::uint16_t>(-recordSize()));
    db.write(blockOffset(n), head, 6);
    freeBlocks.insert(freeBlocks.begin(), n);
}

// The modified flag alone is not enough: the mark beside it shows that the unfinished change was
// made by this writer.
bool Table::Impl::interrupted() const {
    return header.raw[kModifiedFlag] != 0 && header.raw[kWriterMark] == kWriterMarkValue;
}

// Flags the header before an operation touches any block. An operation cut
// off after its commit leaves the flag behind, and the next open puts the
// header right (record count, blocks, autoincrement value).
void Table::Impl::beginChange() {
    // writeHeader also flushes, so the new stamp is in the file before the caller goes on to the
    // blocks.
    changing = true;
    writeHeader();
}

void Table::Impl::writeHeader(bool flush) {
    std::uint8_t* p = header.raw.data();
    p[kModifiedFlag] = changing ? 1 : 0;
    p[kWriterMark] = changing ? kWriterMarkValue : 0;
    p[kChangeCount] = static_cast<std::uint8_t>(p[kChangeCount] + 1);
    put32(p + 0x06, recordTotal);
    put16(p + 0x0A, static_cast<std::uint16_t>(chain.size()));
    put16(p + 0x0C, static_cast<std::uint16_t>(fileBlocks));
    put16(p + 0x0E, chain.empty() ? 0 : chain.front().block);
    put16(p + 0x10, chain.empty() ? 0 : chain.back().block);
    put16(p + 0x3A, static_cast<std::uint16_t>(fileBlocks));
    put32(p + 0x49, static_cast<std::uint32_t>(autoInc));
    put16(p + 0x4D, freeBlocks.empty() ? 0 : freeBlocks.front());
    if (header.info.fileVersion >= 5) put32(p + 0x60, static_cast<std::uint32_t>(std::time(nullptr)));
    // Everything that changes lies in the first 0x78 bytes, one disk sector.
    db.write(0, p, 0x78);
    if (flush) db.sync();
    header.info.recordCount = recordTotal;
    header.info.autoIncValue = static_cast<std::int32_t>(autoInc);
    header.usedBlocks = static_cast<std::uint16_t>(chain.size());
    header.fileBlocks = static_cast<std::uint16_t>(fileBlocks);
    header.firstBlock = chain.empty() ? 0 : chain.front().block;
    header.lastBlock = chain.empty() ? 0 : chain.back().block;
    header.maxBlock = std::max<std::uint32_t>(header.maxBlock, fileBlocks);
}

// Encodes a record and flushes the blobs it stored, before any block changes.
void Table::Impl::encodeAndStoreBlobs(const Record& values, const std::uint8_t* old, std::vector<std::uint8_t>& out) {
    // Encoding can advance the counter, so a record that is refused must give its number back.
    const std::int64_t autoBefore = autoInc;
    try {
        encodeRecord(values, old, out);
    } catch (...) {
        autoInc = autoBefore;
        throw;
    }
    if (mbChanged) {
        mb->sync();
        mbChanged = false;
    }
}

// Turns a record's block number into its position in the chain: with blocks 4, 2, 7, a record in
// block 2 gives 1. A block stands in the chain only once, so a slot past its count ends the
// search.
std::size_t Table::Impl::chainIndex(RecordId id) const {
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (chain[i].block == id.block) {
            if (id.slot >= chain[i].count) break;
            return i;
        }
    fail(ErrorKind::BadValue, path, "no record at block " + std::to_string(id.block) + ", slot " + std::to_string(id.slot));
}

RecordId Table::append(const Record& values) {
    // The new record is the last one of the last block: a count of 5 there means slot 4.
    appendAll({values});
    const auto& last = d_->chain.back();
    return RecordId{last.block, static_cast<std::uint16_t>(last.count - 1)};
}

// New records go into the unused tail of the last block and into blocks past
// the chain; one write of the last block's header (count and link) and then
// the table header make them visible.
void Table::appendAll(const std::vector<Record>& records) {
    Impl& t = *d_;
    t.checkWritable();
    if (records.empty()) return;
    const std::int64_t autoBefore = t.autoInc;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records.size() * static_cast<std::size_t>(t.recordSize()));
    {
        std::vector<std::uint8_t> rec;
        try {
            for (const auto& r : records) {
                t.encodeRecord(r, nullptr, rec);
                bytes.insert(bytes.end(), rec.begin(), rec.end());
            }
        } catch (...) {
            t.autoInc = autoBefore;
            throw;
        }
    }
    t.appendBytes(bytes, autoBefore);
}

void Table::encode(const Record& values, std::vector<std::uint8_t>& out) {
    d_->checkWritable();
    d_->encodeRecord(values, nullptr, out);
}

void Table::appendEncoded(const std::vector<std::uint8_t>& bytes) {
    Impl& t = *d_;
    t.checkWritable();
    const auto rs = static_cast<std::size_t>(t.recordSize());
    if (bytes.size() % rs != 0)
        fail(ErrorKind::BadValue, t.path, "encoded records of " + std::to_string(bytes.size()) + " bytes are not whole records");
    if (bytes.empty()) return;
    t.appendBytes(bytes, t.autoInc);
}

void Table::decode(const std::uint8_t* recordBytes, Record& out) const {
    std::vector<std::uint8_t> padded(static_cast<std::size_t>(d_->recordSize()) + kDecodePadding, 0);
    std::memcpy(padded.data(), recordBytes, static_cast<std::size_t>(d_->recordSize()));
    d_->decodeRecord(out, padded.data());
}

// Writes records already encoded, back to back in `bytes`. `autoBefore` is
// the autoincrement value to go back to when the write fails.
void Table::Impl::appendBytes(const std::vector<std::uint8_t>& bytes, std::int64_t autoBefore) {
    Impl& t = *this;
    const int rs = t.recordSize();
    const int perBlock = static_cast<int>((t.header.blockSize - 6) / static_cast<std::uint32_t>(rs));
    if (t.mbChanged && !t.bulk) {
        t.mb->sync();
        t.mbChanged = false;
    }
    if (!t.bulk || !t.changing) t.beginChange();
    const std::size_t total = bytes.size() / static_cast<std::size_t>(rs);
    std::size_t done = 0;
    std::vector<ChainEntry> added;
    const bool hadLast = !t.chain.empty();
    const ChainEntry last = hadLast ? t.chain.back() : ChainEntry{0, 0};
    const std::size_t intoLast = hadLast ? std::min<std::size_t>(total, static_cast<std::size_t>(perBlock - last.count)) : 0;
    if (intoLast > 0) {
        t.db.write(t.blockOffset(last.block) + 6 + static_cast<std::uint64_t>(last.count) * rs, bytes.data(), intoLast * rs);
        done = intoLast;
    }
    const auto freeBefore = t.freeBlocks;
    const auto fileBlocksBefore = t.fileBlocks;
    try {
        // The new blocks are numbered first, so that each is laid whole with
        // its links; blocks that follow one another in the file (new blocks
        // at its end mostly do) go out in one write.
        while (done < total) {
            const std::size_t count = std::min<std::size_t>(total - done, static_cast<std::size_t>(perBlock));
            added.push_back({t.takeSpareBlock(), static_cast<int>(count)});
            done += count;
        }
        const std::size_t bs = t.header.blockSize;
        std::vector<std::uint8_t> run;
        std::uint16_t runStart = 0;
        done = intoLast;
        for (std::size_t i = 0; i < added.size(); ++i) {
            const ChainEntry& b = added[i];
            if (!run.empty() && (b.block != runStart + run.size() / bs || run.size() >= kWriteRun)) {
                t.db.write(t.blockOffset(runStart), run.data(), run.size());
                run.clear();
            }
            if (run.empty()) runStart = b.block;
            run.resize(run.size() + bs, 0);
            std::uint8_t* block = run.data() + run.size() - bs;
            put16(block, i + 1 < added.size() ? added[i + 1].block : 0);
            put16(block + 2, i > 0 ? added[i - 1].block : last.block);
            put16(block + 4, static_cast<std::uint16_t>((b.count - 1) * rs));
            std::memcpy(block + 6, bytes.data() + done * rs, static_cast<std::size_t>(b.count) * rs);
            done += static_cast<std::size_t>(b.count);
        }
        if (!run.empty()) t.db.write(t.blockOffset(runStart), run.data(), run.size());
        if (!t.bulk) t.db.sync();
    } catch (...) {
        t.freeBlocks = freeBefore;
        t.fileBlocks = fileBlocksBefore;
        t.autoInc = autoBefore;
        throw;
    }
    if (hadLast) {
        std::uint8_t head[6];
        put16(head, added.empty() ? 0 : added.front().block);
        put16(head + 2, t.chain.size() > 1 ? t.chain[t.chain.size() - 2].block : 0);
        put16(head + 4, static_cast<std::uint16_t>((last.count + static_cast<int>(intoLast) - 1) * rs));
        t.db.write(t.blockOffset(last.block), head, 6);
        if (!t.bulk) t.db.sync();
        t.chain.back().count += static_cast<int>(intoLast);
    }
    t.chain.insert(t.chain.end(), added.begin(), added.end());
    t.recordTotal += static_cast<std::uint32_t>(total);
    if (t.bulk) {
        // Still marked as changing, and flushed when the bulk ends; a writer
        // stopped before leaves a header that reaches what it appended.
        t.writeHeader(false);
        return;
    }
    t.changing = false;
    t.writeHeader();
}

void Table::beginBulk() {
    d_->checkWritable();
    d_->bulk = true;
}

// The records first, then the header that counts them: the order appendAll
// keeps for each of its writes, kept once for the whole bulk.
void Table::endBulk() {
    Impl& t = *d_;
    if (!t.bulk) return;
    t.bulk = false;
    if (t.mbChanged) {
        t.mb->sync();
        t.mbChanged = false;
    }
    if (!t.changing) return;   // nothing was appended
    t.db.sync();
    t.changing = false;
    t.writeHeader();
}

// Writes the new contents of the chain's block `i` to a spare block and
// switches the chain over to it; the old block is freed afterwards.
void Table::Impl::replaceBlock(std::size_t i, const std::vector<std::uint8_t>& records, int count) {
    Impl& t = *this;
    // The neighbours are looked up before the chain is altered below.
    const std::uint16_t old = t.chain[i].block;
    const std::uint16_t prev = i > 0 ? t.chain[i - 1].block : 0;
    const std::uint16_t next = i + 1 < t.chain.size() ? t.chain[i + 1].block : 0;
    const int rs = t.recordSize();
    // The only block of a chain is not unlinked; emptied, it is replaced by a block marked as
    // having no records.
    if (count == 0 && t.chain.size() > 1) {   // unlink the emptied block
        // The walks here follow forward links, so this write is what takes the block out. The link
        // back is only kept in step.
        if (prev) t.writeLink(prev, 0, next);
        if (next) t.writeLink(next, 2, prev);
        t.db.sync();
        t.chain.erase(t.chain.begin() + static_cast<long>(i));
        if (!prev) t.writeHeader();   // the header holds the chain's start
    } else {
        const std::uint16_t spare = t.takeSpareBlock();
        std::vector<std::uint8_t> block(t.header.blockSize, 0);
        put16(block.data(), next);
        put16(block.data() + 2, prev);
        put16(block.data() + 4, static_cast<std::uint16_t>(count == 0 ? -rs : (count - 1) * rs));
        std::memcpy(block.data() + 6, records.data(), static_cast<std::size_t>(count) * rs);
        t.db.write(t.blockOffset(spare), block.data(), block.size());
        // The spare must be complete on disk before a link or the header names it.
        t.db.sync();
        // Set before writeHeader, which takes the first block's number from the chain.
        t.chain[i] = {spare, count};
        if (prev) {
            t.writeLink(prev, 0, spare);
            t.db.sync();
        } else {
            t.writeHeader();
        }
        if (next) t.writeLink(next, 2, spare);
    }
    // Only now, with the switch flushed, may the old block be overwritten. Done earlier, a stop in
    // between would leave the chain leading to an emptied block.
    t.freeBlock(old);
    t.db.sync();
}

// Replaces one record in a copy of its block and writes that copy to another block. The record
// keeps its slot but its block number changes, so ids taken earlier for this block no longer fit.
void Table::update(RecordId id, const Record& values) {
    Impl& t = *d_;
    t.checkWritable();
    const std::size_t i = t.chainIndex(id);
    Block b;
    t.readBlock(id.block, b);
    const int rs = t.recordSize();
    std::vector<std::uint8_t> records(b.bytes.begin() + 6, b.bytes.end());
    std::vector<std::uint8_t> rec;
    // Comes before beginChange, so values that cannot be encoded leave the table file untouched.
    t.encodeAndStoreBlobs(values, b.record(id.slot, rs), rec);
    std::memcpy(records.data() + static_cast<std::size_t>(id.slot) * rs, rec.data(), rec.size());
    t.beginChange();
    t.replaceBlock(i, records, b.count);
    t.changing = false;
    t.writeHeader();
}

// The remaining records of the block move to another block and those behind the removed one drop
// by one slot, so ids taken earlier for this block are stale.
void Table::remove(RecordId id) {
    Impl& t = *d_;
    t.checkWritable();
    const std::size_t i = t.chainIndex(id);
    Block b;
    t.readBlock(id.block, b);
    const int rs = t.recordSize();
    std::vector<std::uint8_t> records(b.bytes.begin() + 6, b.bytes.end());
    // With 100-byte records, slot 2 takes out bytes 200 to 299.
    records.erase(records.begin() + static_cast<long>(id.slot) * rs, records.begin() + static_cast<long>(id.slot + 1) * rs);
    t.beginChange();
    // Lowered before replaceBlock, which writes the header itself when the chain's first block
    // changes and must then store the new total.
    --t.recordTotal;
    t.replaceBlock(i, records, b.count - 1);
    t.changing = false;
    t.writeHeader();
}

// Drops all records and blocks. The autoincrement counter is left alone, so numbering goes on from
// where it was.
void Table::empty() {
    Impl& t = *d_;
    t.checkWritable();
    t.chain.clear();
    t.freeBlocks.clear();
    t.fileBlocks = 0;
    t.recordTotal = 0;
    // The header stops naming the blocks before truncate removes them; the other way round, a stop
    // in between would leave it pointing past the file's end.
    t.writeHeader();
    t.db.truncate(static_cast<std::uint64_t>(t.header.info.headerSize));
    t.db.sync();
    t.header.maxBlock = 0;
    bool hasBlobs = false;
    for (const auto& f : t.header.fields) hasBlobs |= isBlobType(f.type);
    std::error_code ec;
    // A blob file found beside the table is reset even when no field has a blob type; with such a
    // field, a missing one is created.
    if (hasBlobs || std::filesystem::exists(findBlobFile(t.path), ec)) {
        Source& mbf = t.writableBlobFile();
        const auto h = blobFileHeader();
        // The records that pointed into this file are gone by now, so rewriting its first block
        // and cutting off the rest loses nothing still in use.
        mbf.write(0, h.data(), h.size());
        mbf.truncate(h.size());
        mbf.sync();
        t.mbLastSub = 0;
        t.mbScanned = true;
    }
}

}  // namespace paradox
