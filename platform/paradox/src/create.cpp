// Creating a new, unkeyed level-7 table with the header engine-written
// tables carry.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

namespace {

constexpr int kVersion7 = 12;

// Folds names for the duplicate check. The cast to unsigned char is needed because tolower is
// undefined for most negative values, which bytes from 0x80 up would give where char is signed.
std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The size byte create() stores for a definition, after checking it.
int checkedSize(const FieldDef& f, const std::filesystem::path& file) {
    const auto bad = [&](const std::string& why) {
        fail(ErrorKind::BadValue, file, "field \"" + f.name + "\" (" + typeName(f.type) + "): " + why);
    };
    const int fixed = fieldWidth(f.type, 0);
    switch (f.type) {
    case FieldType::Alpha:
    case FieldType::Bytes:
        if (f.size < 1 || f.size > 255) bad("the size must be 1 to 255");
        return f.size;
    // Here the size counts decimals, not bytes, so 0 is a real value and not a request for the
    // default.
    case FieldType::BCD:
        if (f.size < 0 || f.size > 32) bad("the number of decimals must be 0 to 32");
        return f.size;
    // The default of 11 leaves a one-byte leader in the record, the largest size a leader of 240.
    case FieldType::Memo:
        if (f.size == 0) return 11;
        if (f.size < 11 || f.size > 250) bad("the size (leader + 10) must be 11 to 250");
        return f.size;
    // The default of 10 means no leader at all: the record then holds only the ten bytes that
    // describe the value.
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::OLE:
    case FieldType::Graphic:
        if (f.size == 0) return 10;
        if (f.size < 10 || f.size > 250) bad("the size (leader + 10) must be 10 to 250");
        return f.size;
    default:
        if (f.size != 0 && f.size != fixed) bad("the size must be " + std::to_string(fixed));
        return fixed;
    }
}

// Relies on typeName answering "Unknown" for a code outside the enum, which a cast from a stored
// byte can produce.
bool knownCreateType(FieldType t) {
    return std::strcmp(typeName(t), "Unknown") != 0;
}

// Checks the whole definition and lays out the header in memory, without touching a file. After
// the fixed 0x78 bytes come the type and size pairs, 4n + 4 bytes left zero, the table's name, the
// field names, the field numbers and the sort order.
std::vector<std::uint8_t> buildHeader(const std::filesystem::path& dbFile, const std::vector<FieldDef>& fields,
                                      const CreateOptions& options, const CodePage& cp, bool& hasBlobs) {
    const int n = static_cast<int>(fields.size());
    if (n < 1 || n > 255) fail(ErrorKind::BadValue, dbFile, "a table has 1 to 255 fields");
    const int blockKb = options.blockSizeKb;
    if (blockKb != 1 && blockKb != 2 && blockKb != 3 && blockKb != 4 && blockKb != 8 && blockKb != 16 && blockKb != 32)
        fail(ErrorKind::BadValue, dbFile, "the block size must be 1, 2, 3, 4, 8, 16 or 32 KB");
    std::vector<std::uint8_t> info;   // (type, size) pairs
    std::string names;
    std::vector<std::string> seen;
    int recordSize = 0;
    hasBlobs = false;
    for (const auto& f : fields) {
        if (!knownCreateType(f.type)) fail(ErrorKind::UnknownFieldType, dbFile, "field \"" + f.name + "\" has an unknown type");
        // Encoded first, so that the limit of 25 counts the table's bytes and not those of UTF-8.
        // Characters the page lacks are '?' by now, so two names differing only in those clash
        // below.
        const std::string name = cp.encode(f.name);
        if (name.empty() || name.size() > 25 || name[0] == ' ')
            fail(ErrorKind::BadValue, dbFile, "field name \"" + f.name + "\" must have 1 to 25 characters, the first not a space");
        for (const auto& s : seen)
            if (s == lower(name)) fail(ErrorKind::BadValue, dbFile, "field name \"" + f.name + "\" is used twice");
        seen.push_back(lower(name));
        const int size = checkedSize(f, dbFile);
        info.push_back(static_cast<std::uint8_t>(f.type));
        info.push_back(static_cast<std::uint8_t>(size));
        // The size byte is not the width for every type (BCD), so the record's length is summed
        // from fieldWidth.
        recordSize += fieldWidth(f.type, size);
        hasBlobs |= isBlobType(f.type);
        names += name;
        names.push_back('\0');
    }
    // Six bytes of the block are not available to records: a 4 KB block takes a record of at most
    // 4090.
    if (recordSize + 6 > blockKb * 1024)
        fail(ErrorKind::BadValue, dbFile, "a record of " + std::to_string(recordSize) + " bytes does not fit a block");

    const bool windows = cp.number() == 1252;
    const std::string sortOrder = windows ? "DBWINUS0" : "ascii";
    // For two fields "ID" and "Name" on page 1252: names at 120 + 12 + 4 + 261 = 397, numbers at
    // 405 (3 + 5 bytes of names with their NULs), sort order at 409, real size 418.
    const std::size_t namesAt = 0x78 + 6u * n + 4 + 261;
    const std::size_t numbersAt = namesAt + names.size();
    const std::size_t sortAt = numbersAt + 2u * n;
    const std::size_t realSize = sortAt + sortOrder.size() + 1;
    // Rounded up to whole 2 KB units: 418 gives 2048, and 2049 would give 4096.
    const std::size_t headerSize = (realSize + 0x7FF) / 0x800 * 0x800;
    if (headerSize > 0xFFFF) fail(ErrorKind::BadValue, dbFile, "the field names make the header too big");

    // The zero fill also supplies the NULs after the table name and the sort order, which are
    // copied without them.
    std::vector<std::uint8_t> h(headerSize, 0);
    std::uint8_t* p = h.data();
    put16(p + 0x00, static_cast<std::uint32_t>(recordSize));
    put16(p + 0x02, static_cast<std::uint32_t>(headerSize));
    p[0x04] = 2;
    p[0x05] = static_cast<std::uint8_t>(blockKb);
    put16(p + 0x12, 3);
    put16(p + 0x21, static_cast<std::uint32_t>(n));
    put32(p + 0x25, 0xFF00FF00u);
    p[0x29] = windows ? 0x4C : 0x00;
    p[0x2D] = 2;
    p[0x2E] = 1;
    // File offsets: just past the type and size pairs here, and their start in the next one.
    put32(p + 0x30, 0x78u + 2u * n);
    put32(p + 0x34, 0x78);
    p[0x39] = kVersion7;
    p[0x3E] = 0x1F;
    p[0x3F] = 0x0F;
    put16(p + 0x51, static_cast<std::uint32_t>(realSize));
    p[0x56] = 0x20;
    put16(p + 0x58, 0x0100 | kVersion7);
    put16(p + 0x5A, 0x0100 | kVersion7);
    put32(p + 0x60, static_cast<std::uint32_t>(std::time(nullptr)));
    put16(p + 0x64, static_cast<std::uint32_t>(n + 1));
    // Counted from 0x58, not from the start of the file, as is the sort order's position below:
    // 405 is stored as 317.
    put16(p + 0x66, static_cast<std::uint32_t>(numbersAt - 0x58));
    put16(p + 0x6A, static_cast<std::uint32_t>(cp.number()));
    p[0x6C] = 1;
    p[0x6D] = 1;
    put16(p + 0x6E, static_cast<std::uint32_t>(sortAt - 0x58));
    std::memcpy(p + 0x78, info.data(), info.size());
    // Cut to 260 bytes so that a NUL remains in the 261 reserved. This is the table's final name,
    // although the header is first written to a ".new" file.
    const std::string tableName = cp.encode(dbFile.filename().string()).substr(0, 260);
    std::memcpy(p + 0x78 + 6 * n + 4, tableName.data(), tableName.size());
    std::memcpy(p + namesAt, names.data(), names.size());
    for (int i = 0; i < n; ++i) put16(p + numbersAt + 2 * i, static_cast<std::uint32_t>(i + 1));
    std::memcpy(p + sortAt, sortOrder.data(), sortOrder.size());
    return h;
}

}  // namespace

// Returns only once the bytes are flushed and the file closed; after a failed write, flush or
// close it removes the file, so callers have no partial one to clean up.
void detail::writeWhole(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    const int fd = openRegularFile(file, O_WRONLY | O_CREAT | O_TRUNC);
    if (fd < 0) {
        const int e = errno;
        fail(e == EACCES || e == EROFS || e == EPERM ? ErrorKind::PermissionDenied
             : e == ENOENT                         ? ErrorKind::FileNotFound
                                                   : ErrorKind::Io,
             file, std::string("cannot create: ") + std::strerror(e));
    }
    // The first failure's cause is kept: "No space left on device" tells the
    // user what to do.
    int error = 0;
    // write may take only part of the bytes, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and one that writes nothing counts as an I/O error rather than
    // looping forever.
    std::size_t done = 0;
    while (done < bytes.size() && !error) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) error = n < 0 ? errno : EIO;
        else done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && !error) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (error) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
        fail(ErrorKind::Io, file, std::string("cannot write the new file: ") + std::strerror(error));
    }
}

// Replaces any table of that name: the old family's files (indexes, checks,
// blobs) described the old structure and are removed.
Table Table::create(const std::filesystem::path& dbFile, const std::vector<FieldDef>& fields,
                    const CreateOptions& options) {
    const CodePage& cp = CodePage::get(options.codePage);
    if (!cp.known()) fail(ErrorKind::BadValue, dbFile, "code page " + std::to_string(options.codePage) + " is not supported for writing");
    bool hasBlobs = false;
    // Built before anything on disk changes, so a refused definition leaves the old table as it
    // was.
    const auto header = buildHeader(dbFile, fields, options, cp, hasBlobs);

    std::error_code ec;
    if (std::filesystem::exists(dbFile, ec)) {
        Source old = Source::openFile(dbFile, true);
        if (::flock(old.fd(), LOCK_EX | LOCK_NB) != 0) fail(ErrorKind::Locked, dbFile, "the table is locked by another writer");
    }
    // Written beside the target, so the rename at the end stays within one directory and replaces
    // the name in one step.
    auto tmp = dbFile;
    tmp += ".new";
    writeWhole(tmp, header);
    auto mbFile = dbFile;
    mbFile.replace_extension(".MB");
    if (hasBlobs) {
        auto mbTmp = mbFile;
        mbTmp += ".new";
        try {
            writeWhole(mbTmp, blobFileHeader());
        } catch (...) {
            std::filesystem::remove(tmp, ec);
            throw;
        }
        // The old family goes only after both new files are completely written; a full disk up to
        // here costs the old table nothing.
        for (const auto& f : familyFiles(dbFile)) std::filesystem::remove(f, ec);
        std::filesystem::rename(mbTmp, mbFile, ec);
        if (ec) fail(ErrorKind::Io, mbFile, "cannot put the new blob file in place: " + ec.message());
    } else {
        for (const auto& f : familyFiles(dbFile)) std::filesystem::remove(f, ec);
    }
    // A journal left by a change of the old table belongs to the old table.
    std::filesystem::remove(journalPath(dbFile), ec);
    // The .DB comes last, after its blob file is in place and the old journal is gone: open rolls
    // back a journal it finds, which would put old blocks into the new table.
    std::filesystem::rename(tmp, dbFile, ec);
    if (ec) fail(ErrorKind::Io, dbFile, "cannot put the new table in place: " + ec.message());
    return open(dbFile, OpenMode::ReadWrite);
}

}  // namespace paradox
