// Decoding field values out of a record.
#include <cstdlib>
#include <cstring>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

namespace {

void setText(Value& out, const char* p, std::size_t n, const CodePage& cp) {
    if (auto* s = std::get_if<std::string>(&out)) {
        cp.decode(p, n, *s);
        return;
    }
    std::string s;
    cp.decode(p, n, s);
    out = std::move(s);
}

// 32 packed digits, the last `decimals` of them the fraction. Digits above 9
// (seen in the low digits of real files) end the number.
Value decodeBcd(const std::uint8_t* p, int decimals) {
    if (p[0] == 0) return std::monostate{};
    const bool negative = (p[0] & 0x80) == 0;
    char text[40];
    int len = 0;
    if (negative) text[len++] = '-';
    const int intDigits = 32 - decimals;
    bool any = false;
    for (int i = 0; i < 32; ++i) {
        int nib = (p[1 + i / 2] >> (i % 2 ? 0 : 4)) & 0xF;
        if (negative) nib ^= 0xF;
        if (nib > 9) break;
        if (i == intDigits) {
            if (!any) text[len++] = '0';
            text[len++] = '.';
            any = true;
        }
        if (nib == 0 && !any && i < intDigits) continue;
        text[len++] = static_cast<char>('0' + nib);
        any = true;
    }
    if (!any) text[len++] = '0';
    text[len] = 0;
    return std::strtod(text, nullptr);
}

}  // namespace

void Table::Impl::decode(Value& out, int index, const std::uint8_t* record) {
    const FieldLayout& f = field(index);
    const std::uint8_t* p = record + f.offset;
    switch (f.type) {
    case FieldType::Alpha: {
        const auto* s = reinterpret_cast<const char*>(p);
        const std::size_t n = strnlen(s, static_cast<std::size_t>(f.width));
        if (n == 0) out.emplace<std::monostate>();
        else setText(out, s, n, *codePage);
        return;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        if (allZero(p, f.width)) out.emplace<std::monostate>();
        else out.emplace<std::int64_t>(getFlipped(p, f.width));
        return;
    case FieldType::Date:
        if (allZero(p, 4)) out.emplace<std::monostate>();
        else out.emplace<Date>(Date{static_cast<std::int32_t>(getFlipped(p, 4))});
        return;
    case FieldType::Time:
        if (allZero(p, 4)) out.emplace<std::monostate>();
        else out.emplace<Time>(Time{static_cast<std::int32_t>(getFlipped(p, 4))});
        return;
    case FieldType::Number:
    case FieldType::Currency:
        if (allZero(p, 8)) out.emplace<std::monostate>();
        else out.emplace<double>(getDouble(p));
        return;
    case FieldType::Timestamp:
        if (allZero(p, 8)) out.emplace<std::monostate>();
        else out.emplace<Timestamp>(Timestamp{getDouble(p)});
        return;
    case FieldType::Logical:
        if (p[0] == 0) out.emplace<std::monostate>();
        else out.emplace<bool>((p[0] & 0x7F) != 0);
        return;
    case FieldType::BCD:
        out = decodeBcd(p, f.sizeByte);
        return;
    case FieldType::Bytes:
        if (allZero(p, f.width)) out.emplace<std::monostate>();
        else out.emplace<Bytes>(Bytes{std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(f.width))});
        return;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::OLE:
    case FieldType::Graphic:
        readBlobValue(out, f, p);
        return;
    }
    out.emplace<std::monostate>();
}

}  // namespace paradox
