// Changing fields of records where they lie, all or nothing, with a rollback
// journal beside the table.
//
// A change runs in this order:
//   1. the original bytes of every block it touches (and of the header's
//      first sector) go into "<table>-journal", followed by the new bytes it
//      will write and a checksum; the journal and its directory are flushed;
//   2. the header's change count is raised (readers see the table changed),
//      then the new field bytes are written and the table is flushed;
//   3. the journal is removed and the directory flushed: that is the commit.
// A journal found beside a table is "hot": the change it belongs to was cut
// off, and the next opener puts the saved bytes back before anything else.
// A journal cut off itself (its checksum does not hold) was never followed
// by a write to the table and is simply removed.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

namespace {

JournalStepHook stepHook = nullptr;
int stepCount = 0;

void step() {
    if (stepHook) stepHook(++stepCount);
}

constexpr char kMagic[8] = {'K', 'R', 'V', 'J', 'R', 'N', 'L', '1'};
constexpr std::size_t kHeadSize = 16;     // magic, the table's size
constexpr std::size_t kTrailSize = 16;    // checksum, magic
constexpr std::size_t kEntrySize = 13;    // kind, offset, length
constexpr std::uint8_t kSaved = 1, kWritten = 2;
constexpr std::size_t kMaxEntry = 1u << 20;

std::uint64_t le64(const std::uint8_t* p) { return le32(p) | (std::uint64_t(le32(p + 4)) << 32); }
void put64(std::uint8_t* p, std::uint64_t v) {
    put32(p, static_cast<std::uint32_t>(v));
    put32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

// A 64-bit checksum taken eight bytes at a time (FNV-1a over words): enough
// to tell a journal written whole from one cut off, and fast on big ones.
// Writer and reader add the same pieces in the same order.
struct Checksum {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void add(const std::uint8_t* p, std::size_t n) {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ w) * 0x100000001b3ull;
        }
        for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
};

[[noreturn]] void failErrno(const std::filesystem::path& file, const std::string& action) {
    const int e = errno;
    fail(e == EACCES || e == EPERM || e == EROFS ? ErrorKind::PermissionDenied : ErrorKind::Io, file,
         action + ": " + std::strerror(e));
}

void writeAll(int fd, std::uint64_t offset, const void* p, std::size_t n, const std::filesystem::path& file) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd, static_cast<const char*>(p) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) failErrno(file, "cannot write");
        done += static_cast<std::size_t>(r);
    }
}

bool readAll(int fd, std::uint64_t offset, void* p, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, static_cast<char*>(p) + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

void syncFd(int fd, const std::filesystem::path& file) {
    step();
    if (::fsync(fd) != 0) failErrno(file, "cannot flush");
}

void syncDirectoryOf(const std::filesystem::path& file) {
    const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) failErrno(dir, "cannot open the directory");
    step();
    const int r = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    errno = e;
    if (r != 0) failErrno(dir, "cannot flush the directory");
}

void removeJournal(const std::filesystem::path& journal) {
    step();
    if (::unlink(journal.c_str()) != 0 && errno != ENOENT) failErrno(journal, "cannot remove");
    syncDirectoryOf(journal);
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// What a journal holds: the saved blocks and the bytes the change writes,
// each at its offset in the table file.
struct Piece {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
};
struct JournalContents {
    std::uint64_t tableSize = 0;
    std::vector<Piece> saved;
    std::vector<Piece> written;
};

// Reads a journal whole; false when it was cut off or is not one of ours.
bool readJournal(int fd, JournalContents& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size < kHeadSize + kTrailSize) return false;
    std::uint8_t head[kHeadSize];
    if (!readAll(fd, 0, head, kHeadSize) || std::memcmp(head, kMagic, 8) != 0) return false;
    Checksum sum;
    sum.add(head, kHeadSize);
    out.tableSize = le64(head + 8);
    std::uint64_t at = kHeadSize;
    const std::uint64_t end = size - kTrailSize;
    while (at < end) {
        std::uint8_t entry[kEntrySize];
        if (at + kEntrySize > end || !readAll(fd, at, entry, kEntrySize)) return false;
        sum.add(entry, kEntrySize);
        Piece p;
        p.offset = le64(entry + 1);
        const std::uint32_t n = le32(entry + 9);
        if ((entry[0] != kSaved && entry[0] != kWritten) || n > kMaxEntry || at + kEntrySize + n > end) return false;
        p.bytes.resize(n);
        if (!readAll(fd, at + kEntrySize, p.bytes.data(), n)) return false;
        sum.add(p.bytes.data(), n);
        at += kEntrySize + n;
        (entry[0] == kSaved ? out.saved : out.written).push_back(std::move(p));
    }
    std::uint8_t trail[kTrailSize];
    if (!readAll(fd, end, trail, kTrailSize)) return false;
    return le64(trail) == sum.h && std::memcmp(trail + 8, kMagic, 8) == 0;
}

// Whether every saved byte of the table still holds either its saved value
// or the value the change wrote there: anything else means another program
// wrote the table after the change was cut off, and putting the saved blocks
// back would undo its work.
bool onlyOursChanged(int dbFd, const JournalContents& j) {
    std::map<std::uint64_t, std::uint8_t> ours;
    for (const Piece& w : j.written)
        for (std::size_t i = 0; i < w.bytes.size(); ++i) ours[w.offset + i] = w.bytes[i];
    std::vector<std::uint8_t> now;
    for (const Piece& s : j.saved) {
        now.assign(s.bytes.size(), 0);
        if (!readAll(dbFd, s.offset, now.data(), now.size())) return false;
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == s.bytes[i]) continue;
            const auto w = ours.find(s.offset + i);
            if (w == ours.end() || w->second != now[i]) return false;
        }
    }
    return true;
}

// Rolls back with the table open for writing and locked by the caller.
bool rollBackLocked(int dbFd, const std::filesystem::path& dbFile) {
    const auto journal = journalPath(dbFile);
    const Fd jfd(::open(journal.c_str(), O_RDONLY | O_CLOEXEC));
    if (jfd.get() < 0) {
        if (errno == ENOENT) return false;
        failErrno(journal, "cannot open the journal of an unfinished change");
    }
    JournalContents j;
    if (!readJournal(jfd.get(), j)) {
        removeJournal(journal);   // cut off before the table was touched
        return false;
    }
    if (!onlyOursChanged(dbFd, j))
        fail(ErrorKind::Damaged, dbFile,
             "an unfinished change left its journal " + journal.string() +
                 " beside the table, but another program has written the table since; the table was left as it "
                 "is: restore it from a backup, or remove the journal to keep it as it is");
    for (const Piece& s : j.saved) {
        step();
        writeAll(dbFd, s.offset, s.bytes.data(), s.bytes.size(), dbFile);
    }
    syncFd(dbFd, dbFile);
    removeJournal(journal);
    return true;
}

bool sameName(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// The field a secondary index file (.Xnn / .Ynn, nn the field number in hex)
// covers; 0 for a composite one (.XGn / .YGn), -1 when it is none.
int secondaryIndexField(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    if (ext.size() != 4) return -1;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(ext[1])));
    if (kind != 'X' && kind != 'Y') return -1;
    if (std::toupper(static_cast<unsigned char>(ext[2])) == 'G') return 0;
    if (!std::isxdigit(static_cast<unsigned char>(ext[2])) || !std::isxdigit(static_cast<unsigned char>(ext[3])))
        return -1;
    return std::stoi(ext.substr(2), nullptr, 16);
}

}  // namespace

void setJournalStepHook(JournalStepHook hook) {
    stepHook = hook;
    stepCount = 0;
}

std::filesystem::path journalPath(const std::filesystem::path& dbFile) {
    std::filesystem::path j = dbFile;
    j += "-journal";
    return j;
}

std::vector<std::filesystem::path> foreignLockFiles(const std::filesystem::path& dbFile) {
    std::vector<std::filesystem::path> out;
    const auto dir = dbFile.has_parent_path() ? dbFile.parent_path() : std::filesystem::path(".");
    std::string own = dbFile.stem().string() + ".LCK";
    for (auto& c : own) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (sameName(name, "PARADOX.LCK") || sameName(name, "PDOXUSRS.LCK") || sameName(name, own.c_str()))
            out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool rollBackJournal(const std::filesystem::path& dbFile) {
    std::error_code ec;
    if (!std::filesystem::exists(journalPath(dbFile), ec)) return false;
    const Fd fd(openRegularFile(dbFile, O_RDWR));
    if (fd.get() < 0) {
        if (errno == ENOENT) fail(ErrorKind::FileNotFound, dbFile, "file not found");
        failErrno(dbFile, "an unfinished change must be rolled back, which needs the table open for writing");
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        fail(ErrorKind::Locked, dbFile, "the table is being changed by another writer");
    return rollBackLocked(fd.get(), dbFile);
}

bool detail::rollBackOpenTable(int dbFd, const std::filesystem::path& dbFile) { return rollBackLocked(dbFd, dbFile); }

// The journal as it is written: buffered, checksummed as it goes.
class detail::JournalWriter {
public:
    JournalWriter(const std::filesystem::path& file, std::uint64_t tableSize) : file_(file) {
        fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0) failErrno(file, "cannot create the journal");
        std::uint8_t head[kHeadSize];
        std::memcpy(head, kMagic, 8);
        put64(head + 8, tableSize);
        add(head, kHeadSize);
    }
    ~JournalWriter() {
        if (fd_ >= 0) ::close(fd_);
    }
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    void addPiece(std::uint8_t kind, std::uint64_t offset, const std::uint8_t* p, std::size_t n) {
        std::uint8_t entry[kEntrySize];
        entry[0] = kind;
        put64(entry + 1, offset);
        put32(entry + 9, static_cast<std::uint32_t>(n));
        add(entry, kEntrySize);
        add(p, n);
    }
    // The checksum and the closing magic, then everything flushed, the
    // directory entry included.
    void finish() {
        std::uint8_t trail[kTrailSize];
        put64(trail, sum_.h);
        std::memcpy(trail + 8, kMagic, 8);
        buffer_.insert(buffer_.end(), trail, trail + kTrailSize);
        flush();
        syncFd(fd_, file_);
        syncDirectoryOf(file_);
    }

private:
    void add(const std::uint8_t* p, std::size_t n) {
        sum_.add(p, n);
        buffer_.insert(buffer_.end(), p, p + n);
        if (buffer_.size() >= (1u << 20)) flush();
    }
    void flush() {
        if (buffer_.empty()) return;
        step();
        writeAll(fd_, written_, buffer_.data(), buffer_.size(), file_);
        written_ += buffer_.size();
        buffer_.clear();
    }

    std::filesystem::path file_;
    int fd_ = -1;
    Checksum sum_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t written_ = 0;
};

// The new bytes of the fields a change writes, each at its offset in the
// file; the bytes themselves lie one after the other in `bytes`.
struct detail::Patches {
    struct Entry {
        std::uint64_t offset;
        std::uint32_t at;
        std::uint32_t length;
    };
    std::vector<Entry> entries;
    std::vector<std::uint8_t> bytes;

    void add(std::uint64_t offset, const std::uint8_t* p, std::size_t n) {
        entries.push_back({offset, static_cast<std::uint32_t>(bytes.size()), static_cast<std::uint32_t>(n)});
        bytes.insert(bytes.end(), p, p + n);
    }
    const std::uint8_t* data(const Entry& e) const { return bytes.data() + e.at; }
};

namespace {

// Orders the changes by where they lie, so that each block is read once.
std::vector<const Table::FieldChange*> inFileOrder(const std::vector<Table::FieldChange>& changes) {
    std::vector<const Table::FieldChange*> order;
    order.reserve(changes.size());
    for (const auto& c : changes) order.push_back(&c);
    std::stable_sort(order.begin(), order.end(), [](const Table::FieldChange* a, const Table::FieldChange* b) {
        return a->id.block != b->id.block ? a->id.block < b->id.block : a->id.slot < b->id.slot;
    });
    return order;
}

}  // namespace

void Table::Impl::checkFieldChangeable(int i) const {
    if (i < 0 || i >= static_cast<int>(header.fields.size()))
        fail(ErrorKind::BadValue, path, "no field number " + std::to_string(i));
    const auto& def = header.info.fields[static_cast<std::size_t>(i)];
    if (isBlobType(def.type))
        fail(ErrorKind::BadValue, path, "field \"" + def.name + "\" is held in the .MB and cannot be changed in place");
    if (header.info.keyed && i < header.info.keyFieldCount)
        fail(ErrorKind::VersionNotSupported, path,
             "field \"" + def.name + "\" belongs to the primary key, which cannot be changed in place");
    for (const auto& member : familyFiles(path)) {
        const int indexed = secondaryIndexField(member);
        if (indexed == 0 || indexed == i + 1)
            fail(ErrorKind::VersionNotSupported, member,
                 "a secondary index that may cover field \"" + def.name + "\" would go stale if it changed");
    }
}

void Table::Impl::checkChangeable(const std::vector<FieldChange>& changes) const {
    if (mode != OpenMode::ReadWrite) fail(ErrorKind::PermissionDenied, path, "the table is open for reading only");
    if (header.raw[0x38] != 0) fail(ErrorKind::PermissionDenied, path, "the table is write-protected");
    if (const auto locks = foreignLockFiles(path); !locks.empty())
        fail(ErrorKind::Locked, path,
             "another program is using the table: its lock file " + locks.front().string() + " is there");
    std::vector<bool> checked(header.fields.size(), false);
    for (const auto& c : changes) {
        const bool known = c.field >= 0 && c.field < static_cast<int>(checked.size());
        if (known && checked[static_cast<std::size_t>(c.field)]) continue;
        checkFieldChangeable(c.field);
        checked[static_cast<std::size_t>(c.field)] = true;
    }
}

// Saves every block the changes touch in the journal, with the new bytes of
// each changed field, and returns those new bytes. A change that writes the
// value a field already holds writes nothing.
Patches Table::Impl::journalChanges(const std::vector<const FieldChange*>& order, JournalWriter& j) {
    Patches patches;
    j.addPiece(kSaved, 0, header.raw.data(), kStampSize);
    const std::uint8_t count = static_cast<std::uint8_t>(header.raw[kChangeCount] + 1);
    patches.add(kChangeCount, &count, 1);
    j.addPiece(kWritten, kChangeCount, &count, 1);
    const int rs = recordSize();
    std::vector<bool> inChain(static_cast<std::size_t>(header.maxBlock) + 1, false);
    for (const auto& e : chain) inChain[e.block] = true;
    Block b;
    std::vector<std::uint8_t> rec;
    Record values(header.fields.size());   // blank but for the field being encoded
    for (std::size_t i = 0; i < order.size(); ++i) {
        const FieldChange& c = *order[i];
        if (i == 0 || c.id.block != order[i - 1]->id.block) {
            if (c.id.block >= inChain.size() || !inChain[c.id.block]) (void)chainIndex(c.id);   // refuses it
            readBlock(c.id.block, b);
            j.addPiece(kSaved, blockOffset(c.id.block), b.bytes.data(), b.bytes.size());
        }
        if (c.id.slot >= b.count) (void)chainIndex(c.id);   // names the missing record
        const std::uint8_t* old = b.record(c.id.slot, rs);
        Value& slot = values[static_cast<std::size_t>(c.field)];
        slot = c.value;
        encodeRecord(values, old, rec);
        slot = Value{};
        const FieldLayout& f = field(c.field);
        const auto width = static_cast<std::size_t>(f.width);
        if (std::memcmp(rec.data() + f.offset, old + f.offset, width) == 0) continue;
        const std::uint64_t at = blockOffset(c.id.block) + 6 + static_cast<std::uint64_t>(c.id.slot) * rs +
                                 static_cast<std::uint64_t>(f.offset);
        patches.add(at, rec.data() + f.offset, width);
        j.addPiece(kWritten, at, rec.data() + f.offset, width);
    }
    return patches;
}

// Writes the new field bytes: the header's first, then per block one write
// of the stretch from its first changed byte to its last (the bytes between
// are read back as they are), so that a big change costs one write a block.
void Table::Impl::writePatches(const Patches& patches) {
    std::vector<std::uint8_t> stretch;
    const auto blockOf = [&](std::uint64_t offset) {
        return offset < static_cast<std::uint64_t>(header.info.headerSize)
                   ? 0
                   : (offset - header.info.headerSize) / header.blockSize + 1;
    };
    const auto& es = patches.entries;
    for (std::size_t i = 0; i < es.size();) {
        std::size_t k = i + 1;
        std::uint64_t start = es[i].offset, end = es[i].offset + es[i].length;
        while (k < es.size() && blockOf(es[k].offset) == blockOf(es[i].offset)) {
            start = std::min<std::uint64_t>(start, es[k].offset);
            end = std::max<std::uint64_t>(end, es[k].offset + es[k].length);
            ++k;
        }
        stretch.resize(static_cast<std::size_t>(end - start));
        if (!readAll(db.fd(), start, stretch.data(), stretch.size()))
            fail(ErrorKind::Io, path, "cannot read back a block it is changing");
        for (std::size_t e = i; e < k; ++e)
            std::memcpy(stretch.data() + (es[e].offset - start), patches.data(es[e]), es[e].length);
        step();
        db.write(start, stretch.data(), stretch.size());
        i = k;
    }
}

void Table::changeFields(const std::vector<FieldChange>& changes) {
    Impl& t = *d_;
    t.checkChangeable(changes);
    if (changes.empty()) return;
    const auto order = inFileOrder(changes);
    const auto journal = journalPath(t.path);
    stepCount = 0;
    Patches patches;
    {
        JournalWriter j(journal, t.db.size());
        try {
            patches = t.journalChanges(order, j);
            j.finish();
        } catch (...) {
            ::unlink(journal.c_str());   // the table is untouched
            throw;
        }
    }
    if (patches.entries.size() == 1) {   // only the change count: every field held its value already
        removeJournal(journal);
        return;
    }
    try {
        t.writePatches(patches);
        step();
        t.db.sync();
    } catch (...) {
        // Put back what was written; when even that fails, the journal stays
        // and the next opener does it.
        try {
            rollBackLocked(t.db.fd(), t.path);
        } catch (...) {
        }
        t.db.refreshSize();
        throw;
    }
    removeJournal(journal);
    t.header.raw[Impl::kChangeCount] = patches.bytes.front();
    t.db.refreshSize();
}

}  // namespace paradox
