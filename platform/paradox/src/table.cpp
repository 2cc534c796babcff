// Opening a table and walking its records.
#include <sys/file.h>
#include <unistd.h>

#include <cctype>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

Table::Impl::~Impl() {
    if (lockFd >= 0) ::close(lockFd);
}

void Table::Impl::readBlock(std::uint16_t n, Block& out) {
    if (n == 0 || n > header.maxBlock)
        fail(ErrorKind::BlockOutOfRange, path,
             "block pointer out of range: block " + std::to_string(n) + " (the table has " +
                 std::to_string(header.maxBlock) + " blocks)");
    const std::uint64_t at = static_cast<std::uint64_t>(header.info.headerSize) +
                             static_cast<std::uint64_t>(n - 1) * header.blockSize;
    std::uint8_t head[6];
    if (db.read(at, head, 6) != 6)
        fail(ErrorKind::Truncated, path, "truncated: data block " + std::to_string(n) + " lies past the end of the file");
    const int add = les16(head + 4);
    const int rs = recordSize();
    const int count = add < 0 ? 0 : add / rs + 1;
    if (6 + static_cast<std::uint32_t>(count) * rs > header.blockSize)
        fail(ErrorKind::BlockOutOfRange, path,
             "data block " + std::to_string(n) + " claims more records than a block holds");
    out.number = n;
    out.next = le16(head);
    out.prev = le16(head + 2);
    out.count = count;
    out.bytes.resize(6 + static_cast<std::size_t>(count) * rs);
    if (db.read(at, out.bytes.data(), out.bytes.size()) != out.bytes.size())
        fail(ErrorKind::Truncated, path, "truncated: data block " + std::to_string(n) + " is cut short");
}

void Table::Impl::load(Source source) {
    db = std::move(source);
    header = readHeader(db);
    codePage = &CodePage::get(header.info.codePage);
}

Table::Table(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;
Table::~Table() = default;

Table Table::open(const std::filesystem::path& dbFile, OpenMode mode) {
    const bool write = mode == OpenMode::ReadWrite;
    Source src = Source::openFile(dbFile, write);
    if (write && ::flock(src.fd(), LOCK_EX | LOCK_NB) != 0)
        fail(ErrorKind::Locked, dbFile, "the table is locked by another writer");
    auto impl = std::make_unique<Impl>();
    impl->path = dbFile;
    impl->mode = mode;
    impl->load(std::move(src));
    if (write) {
        impl->prepareWrite();
    } else if (impl->interrupted()) {
        // A writer of ours was stopped mid-change: put the header right when
        // no other writer holds the table, then read the repaired header.
        try {
            (void)open(dbFile, OpenMode::ReadWrite);
            impl->load(Source::openFile(dbFile, false));
        } catch (const Error& e) {
            if (e.kind() != ErrorKind::Locked && e.kind() != ErrorKind::PermissionDenied) throw;
        }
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

int Table::fieldIndex(const std::string& name) const {
    const auto& fs = d_->header.info.fields;
    for (std::size_t i = 0; i < fs.size(); ++i) {
        const auto& n = fs[i].name;
        if (n.size() == name.size() &&
            std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

struct Table::Cursor::State {
    Table::Impl* t = nullptr;
    Block block;
    int slot = -1;
    bool started = false;
    bool done = false;
    std::vector<bool> visited;

    const std::uint8_t* current() const {
        if (slot < 0 || done) fail(ErrorKind::BadValue, t->path, "the cursor is not on a record");
        return block.record(slot, t->recordSize());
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

bool Table::Cursor::next() {
    State& s = *s_;
    if (s.done) return false;
    if (s.slot + 1 < s.block.count) {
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
        n = s.block.next;
    }
    while (n != 0) {
        if (n < s.visited.size() && s.visited[n])
            fail(ErrorKind::BlockOutOfRange, s.t->path,
                 "block pointer out of range: the chain of data blocks loops back to block " + std::to_string(n));
        s.t->readBlock(n, s.block);
        s.visited[n] = true;
        if (s.block.count > 0) {
            s.slot = 0;
            return true;
        }
        n = s.block.next;
    }
    s.done = true;
    s.slot = -1;
    return false;
}

RecordId Table::Cursor::id() const {
    s_->current();
    return RecordId{s_->block.number, static_cast<std::uint16_t>(s_->slot)};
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
    const std::uint8_t* rec = s_->current();
    const int n = static_cast<int>(s_->t->header.fields.size());
    out.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) s_->t->decode(out[static_cast<std::size_t>(i)], i, rec);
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
    const std::uint8_t* rec = b.record(id.slot, d_->recordSize());
    Record r(d_->header.fields.size());
    for (std::size_t i = 0; i < r.size(); ++i) d_->decode(r[i], static_cast<int>(i), rec);
    return r;
}

}  // namespace paradox
