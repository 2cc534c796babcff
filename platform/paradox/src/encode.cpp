// Encoding values into record bytes, and storing blobs in the .MB.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

namespace {

// Blocks in the .MB start at multiples of this, so the low byte of a block's offset is zero and
// can carry an entry number or 0xFF.
constexpr std::uint32_t kMbUnit = 4096;
// The entry table is 64 entries of 5 bytes from byte 12, so it ends at 332. The next multiple of
// 16 is 336, which is chunk 21.
constexpr unsigned kFirstChunk = 21;   // first 16-byte chunk after the entry table

// The numbers are the positions of the alternatives in Value, so a change of their order there
// must be repeated here. The words complete the "cannot hold a ..." message of failMismatch.
const char* kindOf(const Value& v) {
    switch (v.index()) {
    case 1: return "logical value";
    case 2: return "integer";
    case 3: return "number";
    case 4: return "text";
    case 5: return "date";
    case 6: return "time";
    case 7: return "timestamp";
    case 8: return "byte string";
    default: return "blank";
    }
}

// Takes a double only when it is whole: 3.0 gives 3, while 3.5 returns false and leaves `out`
// alone.
bool asInteger(const Value& v, std::int64_t& out) {
    if (auto* i = std::get_if<std::int64_t>(&v)) {
        out = *i;
        return true;
    }
    // 9e18 lies below 2^63 (about 9.22e18), so the cast cannot overflow.
    if (auto* d = std::get_if<double>(&v); d && std::isfinite(*d) && std::trunc(*d) == *d && std::fabs(*d) < 9e18) {
        out = static_cast<std::int64_t>(*d);
        return true;
    }
    return false;
}

// Returns false for NaN and infinity too, and then `out` has already been overwritten. Integers
// beyond 2^53 may be rounded.
bool asDouble(const Value& v, double& out) {
    if (auto* d = std::get_if<double>(&v)) out = *d;
    else if (auto* i = std::get_if<std::int64_t>(&v)) out = static_cast<double>(*i);
    else return false;
    return std::isfinite(out);
}

const std::string* asBytes(const Value& v) {
    if (auto* b = std::get_if<Bytes>(&v)) return &b->data;
    return std::get_if<std::string>(&v);
}

// 32 digits with `decimals` of them after the point, complemented when negative.
bool encodeBcd(std::uint8_t* p, double value, int decimals) {
    // The largest double prints 309 digits before the point, so any finite value with up to 89
    // decimals fits, terminator included.
    char text[400];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value));
    if (n <= 0 || n >= static_cast<int>(sizeof text)) return false;
    // The point is dropped because the number of decimals implies it: 12.5 with two decimals
    // prints as "12.50" and becomes 1250. Leading zeros go before the length check, or 0.5 with 32
    // decimals would count 33 digits and be refused.
    std::string digits;
    for (int i = 0; i < n; ++i)
        if (text[i] != '.') digits.push_back(text[i]);
    while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1);
    if (digits.size() > 32) return false;
    digits.insert(0, 32 - digits.size(), '0');
    // A negative value that rounds to zero is stored as plain zero: -0.001 with two decimals
    // leaves only zero digits.
    const bool negative = value < 0 && digits.find_first_not_of('0') != std::string::npos;
    // The decoder reads a clear top bit as negative and a zero byte as blank, so 0x40 keeps a
    // negative number without decimals from looking blank. With two decimals the byte is 0xC2 or
    // 0x42.
    p[0] = static_cast<std::uint8_t>((negative ? 0x40 : 0xC0) | decimals);
    for (int i = 0; i < 32; ++i) {
        int nib = digits[static_cast<std::size_t>(i)] - '0';
        if (negative) nib ^= 0xF;
        // The even digit comes first and overwrites the byte with its high half; the odd one is
        // then merged into the low half. In a negative number a 5 is stored as 0xA.
        p[1 + i / 2] = static_cast<std::uint8_t>(i % 2 ? (p[1 + i / 2] | nib) : (nib << 4));
    }
    return true;
}

}  // namespace

// `old` is the record being replaced, or null for a new one. It is consulted only for a blank
// autoincrement field, which then keeps its number.
void Table::Impl::encodeRecord(const Record& values, const std::uint8_t* old, std::vector<std::uint8_t>& out) {
    if (values.size() != header.fields.size())
        fail(ErrorKind::BadValue, path, "a record of this table has " + std::to_string(header.fields.size()) +
                                            " fields, not " + std::to_string(values.size()));
    // All-zero bytes are what the decoder takes for blank, so a field skipped below needs no
    // further work.
    out.assign(static_cast<std::size_t>(recordSize()), 0);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const FieldLayout& f = header.fields[i];
        const Value& v = values[i];
        std::uint8_t* p = out.data() + f.offset;
        if (f.type == FieldType::AutoInc && isBlank(v)) {
            if (old) {
                std::memcpy(p, old + f.offset, 4);
            } else {
                // The counter holds the last number used: at 41 the new record gets 42. It stops
                // at the largest value four bytes can hold.
                if (autoInc >= 0x7FFFFFFF) failField(i, "the autoincrement values are used up");
                putFlipped(p, 4, ++autoInc);
            }
            continue;
        }
        if (isBlank(v)) continue;
        if (isBlobType(f.type)) {
            encodeBlobValue(i, v, p);
            continue;
        }
        encodeFixed(i, v, p);
        // A number given explicitly pushes the counter up, so later automatic ones do not repeat
        // it: with the counter at 10 and 50 given, the next blank gets 51. This follows
        // encodeFixed, which has checked the range by then.
        std::int64_t given = 0;
        if (f.type == FieldType::AutoInc && asInteger(v, given) && given > autoInc) autoInc = given;
    }
}

// These must stay the types that the decoder maps to Kind::Blob, since the answer decides whether
// the bytes are written as leader and descriptor or as a plain value.
bool Table::Impl::isBlobType(FieldType type) {
    switch (type) {
    case FieldType::Memo:
    case FieldType::Graphic:
    case FieldType::OLE:
    case FieldType::Blob:
    case FieldType::FmtMemo: return true;
    default: return false;
    }
}

// Callers go on after this call as if the check had passed, some of them using a pointer just
// found null, so it must never return.
void Table::Impl::failField(std::size_t i, const std::string& why) const {
    fail(ErrorKind::BadValue, path,
         "field \"" + header.info.fields[i].name + "\" (" + typeName(header.fields[i].type) + "): " + why);
}

void Table::Impl::failMismatch(std::size_t i, const Value& v) const {
    failField(i, std::string("cannot hold a ") + kindOf(v));
}

// A value of a field that lies wholly in the record, not blank, at `p`.
void Table::Impl::encodeFixed(std::size_t i, const Value& v, std::uint8_t* p) const {
    // Alpha and Bytes write only as many bytes as the value has, so the field at `p` must be
    // zeroed beforehand. encodeRecord and fieldBytes both see to that.
    const FieldLayout& f = header.fields[i];
    std::int64_t n = 0;
    double d = 0;
    switch (f.type) {
    case FieldType::Alpha: {
        auto* s = std::get_if<std::string>(&v);
        if (!s) failMismatch(i, v);
        encodeAlpha(i, *s, p);
        break;
    }
    case FieldType::Short:
        if (!asInteger(v, n)) failMismatch(i, v);
        // Integers are stored with the sign bit flipped, so 1 becomes 0x8001 and -32768 would
        // become 0, which means blank. That is why the range starts at -32767.
        if (n < -32767 || n > 32767) failField(i, std::to_string(n) + " is out of range");
        putFlipped(p, 2, n);
        break;
    case FieldType::Long:
    case FieldType::AutoInc:
        if (!asInteger(v, n)) failMismatch(i, v);
        // The lowest 32-bit value is left out for the same reason: its flipped form is zero.
        if (n < -2147483647 || n > 2147483647) failField(i, std::to_string(n) + " is out of range");
        putFlipped(p, 4, n);
        break;
    case FieldType::Number:
    case FieldType::Currency:
        if (!asDouble(v, d)) failMismatch(i, v);
        putDouble(p, d);
        break;
    case FieldType::Logical:
        // A zero byte means blank, so false needs the top bit as well.
        if (auto* b = std::get_if<bool>(&v)) p[0] = *b ? 0x81 : 0x80;
        else failMismatch(i, v);
        break;
    case FieldType::Date:
        if (auto* dt = std::get_if<Date>(&v)) putFlipped(p, 4, dt->days);
        else failMismatch(i, v);
        break;
    case FieldType::Time:
        if (auto* t = std::get_if<Time>(&v)) {
            // The last time accepted is 86399999 ms; midnight at the end of the day is refused.
            if (t->ms < 0 || t->ms >= 86400000) failField(i, "a time of day must lie within 24 hours");
            putFlipped(p, 4, t->ms);
        } else {
            failMismatch(i, v);
        }
        break;
    case FieldType::Timestamp:
        // A timestamp that is not finite is reported as a mismatch, like a value of the wrong
        // type.
        if (auto* t = std::get_if<Timestamp>(&v); t && std::isfinite(t->ms)) putDouble(p, t->ms);
        else failMismatch(i, v);
        break;
    case FieldType::BCD:
        if (!asDouble(v, d)) failMismatch(i, v);
        // For a BCD field sizeByte is the number of decimals, and decodeAs reads it the same way.
        if (!encodeBcd(p, d, f.sizeByte)) failField(i, "the number has more than 32 digits");
        break;
    case FieldType::Bytes: {
        const std::string* b = asBytes(v);
        if (!b) failMismatch(i, v);
        // A shorter value is padded with zeros, and the decoder returns the full width: two bytes
        // in a field of four read back as four.
        if (b->size() > static_cast<std::size_t>(f.width)) failField(i, "more bytes than the field holds");
        std::memcpy(p, b->data(), b->size());
        break;
    }
    // Blob types do not get here, because encodeRecord sends them to encodeBlobValue and
    // fieldBytes refuses them.
    default: failMismatch(i, v);
    }
}

// A text in UTF-8 in the table's code page at `p`.
void Table::Impl::encodeAlpha(std::size_t i, std::string_view utf8, std::uint8_t* p) const {
    const FieldLayout& f = header.fields[i];
    // Plain ASCII is the same in every code page: stored as it stands.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string converted = ascii ? std::string() : codePage->encode(utf8);
    const std::string_view bytes = ascii ? utf8 : std::string_view(converted);
    // The width is compared after conversion because it counts stored bytes: an accented letter
    // may take two bytes in UTF-8 but one in the code page.
    if (bytes.size() > static_cast<std::size_t>(f.width))
        failField(i, "text of " + std::to_string(bytes.size()) + " characters is wider than the field");
    // A text as wide as the field has no terminator; the decoder stops at the width. A shorter one
    // ends at the zeros already there.
    std::memcpy(p, bytes.data(), bytes.size());
}

void Table::Impl::encodeBlobValue(std::size_t i, const Value& v, std::uint8_t* p) {
    const FieldLayout& f = header.fields[i];
    switch (f.type) {
    case FieldType::Memo: {
        auto* s = std::get_if<std::string>(&v);
        if (!s) failMismatch(i, v);
        encodeBlob(f, codePage->encode(*s), p);
        break;
    }
    case FieldType::Graphic:
    case FieldType::OLE: {
        const std::string* b = asBytes(v);
        if (!b) failMismatch(i, v);
        // Leaving here keeps the field blank. With the prefix added, the payload would no longer
        // be empty and encodeBlob would store it.
        if (b->empty()) break;
        // The size in this 8-byte prefix counts the data alone, while the descriptor written by
        // encodeBlob counts the prefix too: 100 bytes of data give 100 here and 108 there.
        std::string payload(8, '\0');
        payload[0] = 1;
        payload[3] = f.type == FieldType::Graphic ? 1 : 2;
        put32(reinterpret_cast<std::uint8_t*>(payload.data() + 4), static_cast<std::uint32_t>(b->size()));
        payload += *b;
        encodeBlob(f, payload, p);
        break;
    }
    // Blob and FmtMemo contents are stored as given; a text is not converted to the code page
    // here, unlike in a Memo.
    default: {
        const std::string* b = asBytes(v);
        if (!b) failMismatch(i, v);
        encodeBlob(f, *b, p);
        break;
    }
    }
}

// An autoincrement field is excluded because it depends on the table's counter, and a blob because
// it may need the .MB. Numbers out of range give false, so fieldBytes needs no check of its own.
bool Table::Impl::holdsInRecord(int field) const {
    if (field < 0 || field >= static_cast<int>(header.fields.size())) return false;
    const FieldType type = header.fields[static_cast<std::size_t>(field)].type;
    return type != FieldType::AutoInc && !isBlobType(type);
}

bool Table::holdsInRecord(int field) const {
    return d_->holdsInRecord(field);
}

std::uint8_t* Table::Impl::fieldBytes(int field, std::uint8_t* record) const {
    if (!holdsInRecord(field))
        fail(ErrorKind::BadValue, path, "field number " + std::to_string(field) + " is not held in the record alone");
    const FieldLayout& f = header.fields[static_cast<std::size_t>(field)];
    // Clearing comes first so that nothing of a longer earlier value remains. It also means that
    // the field is already blank if the new value is then refused.
    std::memset(record + f.offset, 0, static_cast<std::size_t>(f.width));
    return record + f.offset;
}

void Table::encodeField(int field, const Value& value, std::uint8_t* record) const {
    std::uint8_t* p = d_->fieldBytes(field, record);
    if (!isBlank(value)) d_->encodeFixed(static_cast<std::size_t>(field), value, p);
}

// Every check comes before the first write, so false leaves the record untouched and the caller
// can take another way. With ASCII alone, the count of characters is also the count of bytes.
bool Table::encodeAscii(int field, std::u16string_view text, std::uint8_t* record) const {
    if (field < 0 || field >= static_cast<int>(d_->header.fields.size())) return false;
    const FieldLayout& f = d_->header.fields[static_cast<std::size_t>(field)];
    if (f.type != FieldType::Alpha || text.size() > static_cast<std::size_t>(f.width)) return false;
    for (const char16_t c : text)
        if (c >= 0x80) return false;
    std::uint8_t* p = record + f.offset;
    std::size_t i = 0;
    for (; i < text.size(); ++i) p[i] = static_cast<std::uint8_t>(text[i]);
    std::memset(p + i, 0, static_cast<std::size_t>(f.width) - i);
    return true;
}

void Table::encodeText(int field, std::string_view utf8, std::uint8_t* record) const {
    std::uint8_t* p = d_->fieldBytes(field, record);
    if (utf8.empty()) return;
    // In other field types the text goes through the usual type checks: a Bytes field takes it as
    // raw bytes, while a number field refuses it.
    if (d_->header.fields[static_cast<std::size_t>(field)].type != FieldType::Alpha) {
        d_->encodeFixed(static_cast<std::size_t>(field), Value(std::string(utf8)), p);
        return;
    }
    d_->encodeAlpha(static_cast<std::size_t>(field), utf8, p);
}

void Table::Impl::encodeBlob(const FieldLayout& f, const std::string& payload, std::uint8_t* p) {
    if (payload.empty()) return;
    if (payload.size() > 0x7FFFFFF0u) fail(ErrorKind::BadValue, path, "a blob of more than 2 GB cannot be stored");
    // The last 10 bytes of the field are the descriptor: four for the place in the .MB, four for
    // the length and two for a number. A field of width 20 thus has a leader of 10.
    const std::size_t leader = static_cast<std::size_t>(f.width - 10);
    const bool prefixed = f.type == FieldType::Graphic || f.type == FieldType::OLE;
    const std::size_t skip = prefixed ? 8 : 0;   // the leader holds the payload without its prefix
    const std::size_t shown = payload.size() - skip;
    std::memcpy(p, payload.data() + skip, std::min(leader, shown));
    std::uint8_t* desc = p + leader;
    put32(desc + 4, static_cast<std::uint32_t>(payload.size()));
    // Other readers look in the .MB whenever the length, prefix included,
    // exceeds the leader; the leader keeps its copy of the first bytes.
    if (payload.size() <= leader) return;
    put32(desc, storeInBlobFile(payload));
    // The same 1 is written beside the blob in the .MB, in the block header or in the entry.
    put16(desc + 8, 1);
}

// Appends blobs over 2 KB as single-blob blocks; smaller ones go into the last
// sub-allocated block when it has room, else into a new one. Only space that
// no record points at is written, so a torn write cannot harm stored blobs.
std::uint32_t Table::Impl::storeInBlobFile(const std::string& data) {
    Source& mbf = writableBlobFile();
    mbChanged = true;
    // Rounds the file size up to a whole unit: 5000 gives 8192, and 8192 stays as it is.
    const std::uint64_t end = (mbf.size() + kMbUnit - 1) / kMbUnit * kMbUnit;
    const auto len = static_cast<std::uint32_t>(data.size());
    if (len > 2048) {
        // The 9 bytes are the block's header: 5000 bytes of data need 5009 and so take two units.
        // The count is stored in 16 bits, hence the limit below.
        const std::uint32_t units = (len + 9 + kMbUnit - 1) / kMbUnit;
        if (units > 0xFFFF) fail(ErrorKind::BadValue, path, "a blob this large does not fit a single .MB block");
        std::vector<std::uint8_t> block(static_cast<std::size_t>(units) * kMbUnit, 0);
        block[0] = 2;
        put16(block.data() + 1, units);
        put32(block.data() + 3, len);
        put16(block.data() + 7, 1);
        std::memcpy(block.data() + 9, data.data(), len);
        mbf.write(end, block.data(), block.size());
        // 0xFF says that the blob has the block to itself; entry numbers only run from 0 to 63.
        return static_cast<std::uint32_t>(end) | 0xFF;
    }
    // A blob of 100 bytes takes 7 chunks with 4 bytes in the last, and one of 2048 takes 128 with
    // 16 in the last. The sum needs at least one byte, which encodeBlob ensures.
    const unsigned chunks = (len + 15) / 16;
    const unsigned last = len - (chunks - 1) * 16;
    if (!mbScanned) {   // find the last sub-allocated block of the file, once
        // Steps from block to block by the unit count in each head; a count of zero would never
        // advance, so it ends the walk. Starting at the second unit lets 0 in mbLastSub mean that
        // there is none.
        for (std::uint64_t at = kMbUnit; at + 3 <= mbf.size();) {
            std::uint8_t head[3];
            mbf.readExact(at, head, 3, "a blob block");
            const unsigned units = le16(head + 1);
            if (units == 0) break;
            if (head[0] == 3) mbLastSub = at;
            at += static_cast<std::uint64_t>(units) * kMbUnit;
        }
        mbScanned = true;
    }
    const std::uint64_t sub = mbLastSub;
    if (sub && sub + kMbUnit <= mbf.size()) {
        std::uint8_t block[kMbUnit];
        mbf.readExact(sub, block, kMbUnit, "a blob block");
        unsigned nextChunk = kFirstChunk;
        int freeEntry = -1;
        // Going down from 63 finds the highest free entry, but all 64 are visited to learn where
        // the used chunks end. If entry 63 holds 7 chunks from 21, the next blob gets entry 62 and
        // chunk 28. Gaps between used chunks are not filled.
        for (int e = 63; e >= 0; --e) {
            const std::uint8_t* en = block + 12 + 5 * e;
            if (en[0] == 0) {
                if (freeEntry < 0) freeEntry = e;
            } else {
                nextChunk = std::max(nextChunk, static_cast<unsigned>(en[0]) + en[1]);
            }
        }
        // A block has 256 chunks of 16 bytes, the header and entry table included.
        if (freeEntry >= 0 && nextChunk + chunks <= 256) {
            std::vector<std::uint8_t> bytes(chunks * 16, 0);
            std::memcpy(bytes.data(), data.data(), len);
            // The data is written before its entry, so if the second write does not happen the
            // entry still reads as free.
            mbf.write(sub + nextChunk * 16, bytes.data(), bytes.size());
            const std::uint8_t entry[5] = {static_cast<std::uint8_t>(nextChunk), static_cast<std::uint8_t>(chunks), 1, 0,
                                           static_cast<std::uint8_t>(last)};
            mbf.write(sub + 12 + 5 * freeEntry, entry, 5);
            // The block at 8192 with entry 62 gives 8254, which holds both the place and the
            // entry.
            return static_cast<std::uint32_t>(sub) | static_cast<std::uint32_t>(freeEntry);
        }
    }
    std::uint8_t block[kMbUnit] = {};
    block[0] = 3;
    put16(block + 1, 1);
    // The first blob takes the last entry, in keeping with the downward search above.
    std::uint8_t* en = block + 12 + 5 * 63;
    en[0] = kFirstChunk;
    en[1] = static_cast<std::uint8_t>(chunks);
    en[2] = 1;
    en[4] = static_cast<std::uint8_t>(last);
    // This fits: the largest small blob ends at 336 + 2048 = 2384, well within the unit.
    std::memcpy(block + kFirstChunk * 16, data.data(), len);
    mbf.write(end, block, kMbUnit);
    // Later small blobs try this block first, which is why one scan of the file is enough.
    mbLastSub = end;
    return static_cast<std::uint32_t>(end) | 63;
}

}  // namespace paradox
