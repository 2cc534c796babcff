// Memo and blob values: the leader in the record and the .MB file.
#include <algorithm>
#include <cctype>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

namespace detail {

namespace {
// Comparing the sizes first keeps std::equal from running past the end of b. The casts are needed
// because std::tolower is undefined for negative char values.
bool sameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

// Looks through the table's directory so that Orders.DB finds orders.mb on a file system that
// tells case apart. The first match wins. If there is none, or the directory cannot be read, the
// .MB name is returned anyway and opening it reports the failure.
std::filesystem::path findBlobFile(const std::filesystem::path& dbFile) {
    const auto dir = dbFile.has_parent_path() ? dbFile.parent_path() : std::filesystem::path(".");
    const std::string wanted = dbFile.stem().string() + ".mb";
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        if (sameNoCase(it->path().filename().string(), wanted)) return it->path();
    }
    auto guess = dbFile;
    guess.replace_extension(".MB");
    return guess;
}

}  // namespace detail

// Opens the .MB on first use, so a table whose blob values all fit their leaders never needs the
// file.
Source& Table::Impl::blobFile() {
    if (!mbOpened) {
        if (mbMemory) {
            auto name = path;
            name.replace_extension(".MB");
            if (mbMemory->empty()) fail(ErrorKind::FileNotFound, name, "file not found (the table's blob file)");
            mb = Source::fromMemory(*mbMemory, name);
        } else {
            mb = Source::openFile(findBlobFile(path), mode == OpenMode::ReadWrite);
        }
        // Set last, so an open that throws is tried again on the next call.
        mbOpened = true;
    }
    return *mb;
}

void Table::Impl::readBlobValue(Value& out, const FieldLayout& f, const std::uint8_t* p) {
    const int leader = f.width - 10;
    const std::uint8_t* desc = p + leader;
    const std::uint32_t pointer = le32(desc);
    const std::uint32_t length = le32(desc + 4);
    if (length == 0) {
        out.emplace<std::monostate>();
        return;
    }
    const bool prefixed = f.type == FieldType::Graphic || f.type == FieldType::OLE;
    // The value's bytes: in the record when the leader holds all of them,
    // otherwise read from the .MB into a buffer kept for the next value.
    const char* bytes = reinterpret_cast<const char*>(p);
    std::size_t size = 0;
    // A Graphic or OLE value whose prefix alone overflows the leader was
    // once written without a .MB copy (no pointer); it is read from the leader.
    if (prefixed && length >= 8 && length - 8 <= static_cast<std::uint32_t>(leader) &&
        (length <= static_cast<std::uint32_t>(leader) || pointer == 0)) {
        size = length - 8;
    } else if (!prefixed && length <= static_cast<std::uint32_t>(leader)) {
        size = length;
    } else {
        readingUnchanged([&] { readBlobFromFile(f, pointer, length, prefixed); });
        bytes = blobScratch.data();
        size = blobScratch.size();
    }
    // A large value read from the .MB is handed over as it is where its
    // bytes need no decoding, and its buffer is not kept for the next one:
    // a memo of many megabytes is then held once, not twice or three times.
    const bool large = bytes == blobScratch.data() && size >= kLargeBlob;
    const bool undecoded = f.type == FieldType::Memo && memoBytesFrom > 0 && size >= memoBytesFrom;
    if (undecoded && large) {
        out.emplace<Bytes>(Bytes{std::move(blobScratch)});
    } else if (undecoded) {
        if (auto* b = std::get_if<Bytes>(&out)) b->data.assign(bytes, size);
        else out.emplace<Bytes>(Bytes{std::string(bytes, size)});
    } else if (f.type == FieldType::Memo) {
        if (large && std::all_of(blobScratch.begin(), blobScratch.end(), [](char c) { return (c & 0x80) == 0; }))
            out = std::move(blobScratch);
        else if (auto* s = std::get_if<std::string>(&out)) codePage->decode(bytes, size, *s);
        else out = codePage->decode(std::string_view(bytes, size));
    } else if (large) {
        out.emplace<Bytes>(Bytes{std::move(blobScratch)});
    } else if (auto* b = std::get_if<Bytes>(&out)) {
        b->data.assign(bytes, size);
    } else {
        out.emplace<Bytes>(Bytes{std::string(bytes, size)});
    }
    if (large) std::string().swap(blobScratch);
}

// The value's bytes from the .MB into blobScratch, without the prefix of
// Graphic and OLE values.
void Table::Impl::readBlobFromFile(const FieldLayout& f, std::uint32_t pointer, std::uint32_t length, bool prefixed) {
    Source& mbf = blobFile();
    // The low byte of the pointer is an entry index and the rest is the block's offset: 0x1005
    // means entry 5 of the block at 0x1000.
    const std::uint64_t blockAt = pointer & 0xFFFFFF00u;
    const unsigned index = pointer & 0xFFu;
    const auto outOfRange = [&](const std::string& why) {
        // The field's name is found from the address of f, so f must be an element of
        // header.fields and not a copy.
        fail(ErrorKind::BlobOutOfRange, path,
             "blob pointer out of range in field \"" + header.info.fields[&f - header.fields.data()].name +
                 "\": " + why + " (" + mbf.path().filename().string() + ")");
    };
    if (blockAt == 0 || blockAt + 12 > mbf.size()) outOfRange("points past the end of the blob file");
    // Checked before blobScratch is sized, so a damaged length cannot ask for gigabytes.
    if (length > mbf.size()) outOfRange("longer than the blob file");
    std::uint8_t head[12];
    mbf.readExact(blockAt, head, sizeof head, "a blob block");
    std::uint64_t dataAt = 0;
    if (head[0] == 2) {
        if (index != 0xFF) outOfRange("a single-blob block needs index 0xFF");
        if (le32(head + 3) != length) outOfRange("the length does not match the blob block");
        // The block's size is counted in units of 4096 bytes and includes the 9-byte head, so one
        // unit holds at most 4087 bytes of blob.
        if (9 + static_cast<std::uint64_t>(length) > static_cast<std::uint64_t>(le16(head + 1)) * 4096)
            outOfRange("the blob is longer than its block");
        dataAt = blockAt + 9;
    } else if (head[0] == 3) {
        if (index >= 64) outOfRange("entry index above 63");
        std::uint8_t entry[5];
        mbf.readExact(blockAt + 12 + 5 * index, entry, 5, "a blob entry");
        const unsigned start = entry[0], chunks = entry[1], last = entry[4];
        if (start == 0 || chunks == 0 || last == 0 || last > 16) outOfRange("the blob entry is empty or deleted");
        // Start and size are in chunks of 16 bytes, and the last chunk may be partly used: 3
        // chunks with 5 bytes in the last make 2 * 16 + 5 = 37. The test above excludes 0 chunks,
        // which would wrap around.
        if ((chunks - 1) * 16 + last != length) outOfRange("the length does not match the blob entry");
        if (start * 16 + length > 4096) outOfRange("the blob runs past its block");
        dataAt = blockAt + start * 16;
    } else {
        outOfRange("points at a block of type " + std::to_string(head[0]));
    }
    if (dataAt + length > mbf.size()) outOfRange("runs past the end of the blob file");
    // A value shorter than its prefix is skipped whole and comes out empty.
    const std::uint64_t skip = prefixed ? std::min<std::uint32_t>(8, length) : 0;
    blobScratch.resize(length - skip);
    mbf.readExact(dataAt + skip, blobScratch.data(), blobScratch.size(), "a blob");
    // Comes after the last read, so the check covers the blob's bytes as well as its block head.
    checkUnchanged();
}

}  // namespace paradox
