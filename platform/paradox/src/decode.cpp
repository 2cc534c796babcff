// Decoding field values out of a record.
#include <cstdlib>
#include <cstring>

#include "bytes.h"
#include "impl.h"

namespace paradox {

using namespace detail;

namespace {

// Assigns without destroying and re-creating the alternative: a column keeps
// one type, so walking a table mostly overwrites values of the same kind.
template <class T>
inline void set(Value& out, T v) {
    if (auto* x = std::get_if<T>(&out)) *x = v;
    else out.emplace<T>(v);
}

inline void setBlank(Value& out) {
    if (out.index() != 0) setBlank(out);
}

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
        // One pass finds the end and whether the text is plain ASCII.
        std::size_t n = 0;
        unsigned high = 0;
        while (n < static_cast<std::size_t>(f.width) && p[n]) high |= p[n++];
        const auto* s = reinterpret_cast<const char*>(p);
        if (n == 0) setBlank(out);
        else if (auto* str = std::get_if<std::string>(&out); str && !(high & 0x80)) str->assign(s, n);
        else setText(out, s, n, *codePage);
        return;
    }
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
        if (allZero(p, f.width)) setBlank(out);
        else set<std::int64_t>(out, getFlipped(p, f.width));
        return;
    case FieldType::Date:
        if (allZero(p, 4)) setBlank(out);
        else set(out, Date{static_cast<std::int32_t>(getFlipped(p, 4))});
        return;
    case FieldType::Time:
        if (allZero(p, 4)) setBlank(out);
        else set(out, Time{static_cast<std::int32_t>(getFlipped(p, 4))});
        return;
    case FieldType::Number:
    case FieldType::Currency:
        if (allZero(p, 8)) setBlank(out);
        else set<double>(out, getDouble(p));
        return;
    case FieldType::Timestamp:
        if (allZero(p, 8)) setBlank(out);
        else set(out, Timestamp{getDouble(p)});
        return;
    case FieldType::Logical:
        if (p[0] == 0) setBlank(out);
        else set<bool>(out, (p[0] & 0x7F) != 0);
        return;
    case FieldType::BCD:
        out = decodeBcd(p, f.sizeByte);
        return;
    case FieldType::Bytes:
        if (allZero(p, f.width)) setBlank(out);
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
    setBlank(out);
}

}  // namespace paradox
