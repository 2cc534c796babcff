/*
 * Turns the start of a table file into a checked Header. A first read takes the fixed part, whose
 * type, version, sizes and password key are tested before the whole header is loaded. The field
 * descriptors then give each field's place in the record, and the names follow once the code page
 * is known. The block checks use the sizes found here, so they need a filled Header.
 */
#include "header.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "bytes.h"
#include "codepage.h"

namespace paradox::detail {

namespace {

// Tests the raw byte first, because fixedWidth gives 0 for an unlisted type just as it does for
// Alpha.
bool knownType(std::uint8_t t) {
    switch (static_cast<FieldType>(t)) {
    case FieldType::Alpha: case FieldType::Date: case FieldType::Short: case FieldType::Long:
    case FieldType::Currency: case FieldType::Number: case FieldType::Logical: case FieldType::Memo:
    case FieldType::Blob: case FieldType::FmtMemo: case FieldType::OLE: case FieldType::Graphic:
    case FieldType::Time: case FieldType::Timestamp: case FieldType::AutoInc: case FieldType::BCD:
    case FieldType::Bytes: return true;
    }
    return false;
}

// The fixed width of a type, 0 for types whose width is the size byte.
int fixedWidth(FieldType t) {
    switch (t) {
    case FieldType::Date: case FieldType::Long: case FieldType::Time: case FieldType::AutoInc: return 4;
    case FieldType::Short: return 2;
    case FieldType::Currency: case FieldType::Number: case FieldType::Timestamp: return 8;
    case FieldType::Logical: return 1;
    case FieldType::BCD: return 17;
    default: return 0;
    }
}

std::string hex2(unsigned v) {
    static const char* digits = "0123456789ABCDEF";
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

}  // namespace

// An Alpha field with size byte 20 is 20 bytes wide, while a BCD field with size byte 4 still
// takes 17.
int fieldWidth(FieldType type, int sizeByte) {
    const int fixed = fixedWidth(type);
    return fixed ? fixed : sizeByte;
}

void checkBlocksInFile(const Header& h, std::uint64_t fileSize, const std::filesystem::path& file) {
    // The last block must be there in full: a 2048-byte header and 3 blocks of 4096 need 14336
    // bytes, so a file of 14335 fails. A longer file passes.
    const std::uint64_t counted = static_cast<std::uint64_t>(h.info.headerSize) + std::uint64_t(h.fileBlocks) * h.blockSize;
    if (counted > fileSize)
        fail(ErrorKind::Truncated, file,
             "truncated: the header counts " + std::to_string(h.fileBlocks) + " blocks of " + std::to_string(h.blockSize) +
                 " bytes after its " + std::to_string(h.info.headerSize) + " bytes, but the file has " +
                 std::to_string(fileSize) + " bytes");
}

std::uint32_t maxBlockFor(const Header& h, std::uint64_t fileSize) {
    const auto headerSize = static_cast<std::uint64_t>(h.info.headerSize);
    // Rounds up, so a partly written last block gets a number too: 10000 bytes with a 2048-byte
    // header and 4096-byte blocks give 2. The comparison keeps the unsigned subtraction from
    // wrapping when the file ends within the header.
    const std::uint64_t inFile = fileSize > headerSize ? (fileSize - headerSize + h.blockSize - 1) / h.blockSize : 0;
    // Block numbers are 16 bits wide, hence the cap.
    return std::max<std::uint32_t>(h.fileBlocks, static_cast<std::uint32_t>(std::min<std::uint64_t>(inFile, 0xFFFF)));
}

Header readHeader(Source& db) {
    const auto& file = db.path();
    Header h;
    // The last 0x20 bytes are needed from version 5 on only, so a shorter read is accepted here
    // and judged once the version is known.
    std::uint8_t fixed[0x78] = {};
    const std::size_t got = db.read(0, fixed, sizeof fixed);
    if (got < 0x58) fail(ErrorKind::NotParadox, file, "not a Paradox table (file too short for a header)");

    const int recordSize = le16(fixed + 0x00);
    const int headerSize = le16(fixed + 0x02);
    h.fileType = fixed[0x04];
    const int blockKb = fixed[0x05];
    const int version = fixed[0x39];
    const int numFields = les16(fixed + 0x21);
    if (h.fileType == 1 || (h.fileType >= 3 && h.fileType <= 8))
        fail(ErrorKind::NotParadox, file, "not a Paradox table (an index file, type " + std::to_string(h.fileType) + ")");
    if (h.fileType != 0 && h.fileType != 2)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (unknown file type " + std::to_string(h.fileType) + ")");
    // Also keeps blockSize from being zero, which maxBlockFor divides by.
    if (blockKb < 1 || blockKb > 32)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (block size code " + std::to_string(blockKb) + ")");
    if (recordSize == 0 || headerSize < 0x58 || numFields <= 0 || numFields > 255)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (implausible header values)");
    if (version < 3 || version > 12)
        fail(ErrorKind::VersionNotSupported, file,
             "file version " + std::to_string(version) + " is not supported (3 = 3.0 ... 12 = 7.x)");

    const bool extension = version >= 5;
    if (extension && got < 0x78) fail(ErrorKind::Truncated, file, "truncated: the header ends past the end of the file");
    const std::uint32_t key1 = le32(fixed + 0x25);
    // From version 5 on, 0xFF00FF00 in the first slot means the key is at 0x5C. A key of zero or
    // that same marker counts as no password.
    const std::uint32_t key = (extension && key1 == 0xFF00FF00u) ? le32(fixed + 0x5C) : key1;
    if (key != 0 && key != 0xFF00FF00u)
        fail(ErrorKind::Encrypted, file,
             "the table is password-protected (Paradox encryption); remove the password in Paradox, then open it again");

    if (db.size() < static_cast<std::uint64_t>(headerSize))
        fail(ErrorKind::Truncated, file, "truncated: the header is " + std::to_string(headerSize) +
                                             " bytes but the file holds only " + std::to_string(db.size()));
    h.raw.resize(headerSize);
    db.readExact(0, h.raw.data(), headerSize, "the header");
    const std::uint8_t* p = h.raw.data();

    const int base = extension ? 0x78 : 0x58;
    const int tableNameLen = version >= 12 ? 261 : 79;
    // Each field takes 6 bytes ahead of the names, of which the loop below reads the first two.
    // With 3 fields, version 12 gives 120 + 18 + 4 + 261 = 403. The check that follows keeps every
    // descriptor read inside raw.
    const long namesStart = base + 6L * numFields + 4 + tableNameLen;
    if (namesStart > headerSize)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (the header is too small for its field list)");

    int offset = 0;
    for (int i = 0; i < numFields; ++i) {
        const std::uint8_t type = p[base + 2 * i];
        const int sizeByte = p[base + 2 * i + 1];
        if (!knownType(type))
            fail(ErrorKind::UnknownFieldType, file,
                 "field " + std::to_string(i + 1) + " has an unknown field type " + hex2(type));
        const auto t = static_cast<FieldType>(type);
        const int fixedW = fixedWidth(t);
        bool sizeOk;
        // BCD comes first because its size byte counts decimals and would never have to match its
        // fixed width of 17.
        if (t == FieldType::BCD) sizeOk = sizeByte <= 32;
        else if (fixedW) sizeOk = sizeByte == fixedW;
        else if (isBlobType(t)) sizeOk = sizeByte >= 10;
        else sizeOk = sizeByte >= 1;
        if (!sizeOk)
            fail(ErrorKind::NotParadox, file, "not a Paradox table (field " + std::to_string(i + 1) + " of type " +
                                                  typeName(t) + " has size " + std::to_string(sizeByte) + ")");
        FieldLayout f{t, offset, fieldWidth(t, sizeByte), sizeByte};
        // Alpha of 10, Long and BCD lie at offsets 0, 10 and 14 and make a record of 31 bytes.
        offset += f.width;
        h.fields.push_back(f);
    }
    // Later code finds fields by these offsets and steps by recordSize, so the two must agree.
    if (offset != recordSize)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (record size " + std::to_string(recordSize) +
                                              " does not match its fields, " + std::to_string(offset) + ")");
    h.blockSize = static_cast<std::uint32_t>(blockKb) * 1024;
    // The 6 bytes are the block's own header; a 1 KB block holds a record of at most 1018 bytes.
    if (static_cast<std::uint32_t>(recordSize) + 6 > h.blockSize)
        fail(ErrorKind::NotParadox, file, "not a Paradox table (a record does not fit in a block)");

    TableInfo& info = h.info;
    info.fileVersion = version;
    info.blockSizeKb = blockKb;
    info.recordSize = recordSize;
    info.headerSize = headerSize;
    info.recordCount = le32(p + 0x06);
    info.keyed = h.fileType == 0;
    info.keyFieldCount = les16(p + 0x23);
    info.codePage = extension ? le16(p + 0x6A) : 1252;
    info.autoIncValue = static_cast<std::int32_t>(le32(p + 0x49));
    h.usedBlocks = le16(p + 0x0A);
    h.fileBlocks = le16(p + 0x0C);
    h.firstBlock = le16(p + 0x0E);
    h.lastBlock = le16(p + 0x10);
    // Needs headerSize, blockSize and fileBlocks, so it must come after all three are set.
    h.maxBlock = maxBlockFor(h, db.size());

    long pos = namesStart;
    // These views point into h.raw, which must not be resized until they are decoded. Decoding
    // waits because the code page may depend on the sort order, stored after the names.
    std::vector<std::string_view> names;
    for (int i = 0; i < numFields; ++i) {
        long end = pos;
        while (end < headerSize && p[end] != 0) ++end;
        if (end >= headerSize)
            fail(ErrorKind::NotParadox, file, "not a Paradox table (field names run past the header)");
        names.emplace_back(reinterpret_cast<const char*>(p + pos), end - pos);
        pos = end + 1;
    }
    if (extension) {
        // Skips two bytes per field between the names and the sort order. If that lands past the
        // header, or no zero byte ends the text, sortOrder stays empty and the table is still
        // accepted.
        const long sortPos = pos + 2L * numFields;
        long end = sortPos;
        while (end < headerSize && p[end] != 0) ++end;
        if (end < headerSize) info.sortOrder.assign(reinterpret_cast<const char*>(p + sortPos), end - sortPos);
    }
    // Tables of the HP Roman-8 language driver leave the code page 0.
    if (info.codePage == 0) info.codePage = info.sortOrder.rfind("BLROM8", 0) == 0 ? kRoman8 : 1252;

    const CodePage& cp = CodePage::get(info.codePage);
    // Fills info.fields in the order of h.fields, since other code uses one field number for both.
    for (int i = 0; i < numFields; ++i) {
        FieldDef def;
        def.name = cp.decode(names[i]);
        def.type = h.fields[i].type;
        def.size = h.fields[i].sizeByte;
        info.fields.push_back(std::move(def));
    }
    return h;
}

}  // namespace paradox::detail
