// Decoding field values out of a record.
#include <algorithm>
#include <cstdlib>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
    if (out.index() != 0) out.emplace<std::monostate>();
}

void setText(Value& out, const char* p, std::size_t n, const CodePage& cp) {
    if (auto* s = std::get_if<std::string>(&out)) {
        cp.decode(p, n, *s);
        return;
    }
    std::string s;
    cp.decode(p, n, s);
    if (out.index() == 0) out.emplace<std::string>(std::move(s));
    else out = std::move(s);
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

// Big-endian loads of the field bytes.
inline std::uint16_t be16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return __builtin_bswap16(v);
}
inline std::uint32_t be32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return __builtin_bswap32(v);
}
inline std::uint64_t be64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// Length of the text in an Alpha field (up to the first NUL) and whether any
// byte of it is above 0x7F. Reads up to 15 bytes past the field, which the
// callers' buffers provide (kDecodePadding).
inline std::size_t textLength(const std::uint8_t* p, std::size_t width, bool& high) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    unsigned highs = 0;
    for (std::size_t at = 0;; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
        const std::size_t left = width - at;
        // Bytes past the field count as the terminator.
        const unsigned past = left >= 16 ? 0u : ~0u << left;
        const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero))) | past;
        const auto tops = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (zeros) {
            const unsigned len = static_cast<unsigned>(__builtin_ctz(zeros));
            high = (highs | (tops & ((1u << len) - 1))) != 0;
            return at + len;
        }
        highs |= tops;
    }
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    std::uint64_t seen = 0;
    std::size_t n = 0;
    for (; n < width; n += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + n, 8);
        if (width - n < 8) w &= ~0ull >> (8 * (8 - (width - n)));   // bytes past the field: terminator
        const std::uint64_t zeros = (w - kOnes) & ~w & kHighs;
        if (zeros) {
            const int len = __builtin_ctzll(zeros) / 8;   // little-endian: first byte lowest
            if (len) seen |= w << (8 * (8 - len));
            high = (seen & kHighs) != 0;
            return n + static_cast<std::size_t>(len);
        }
        seen |= w;
    }
    high = (seen & kHighs) != 0;
    return width;
#endif
}

#if defined(__SSE2__)
// The same for a field of at most 16 bytes, in one load: `past` marks the
// bytes after the field as terminators.
inline std::size_t shortTextLength(const std::uint8_t* p, std::uint32_t past, bool& high) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))) | past;
    const unsigned len = static_cast<unsigned>(__builtin_ctz(zeros));
    high = (static_cast<unsigned>(_mm_movemask_epi8(v)) & ((1u << len) - 1)) != 0;
    return len;
}
#else
inline std::size_t shortTextLength(const std::uint8_t* p, std::uint32_t past, bool& high) {
    return textLength(p, static_cast<std::size_t>(__builtin_ctz(past)), high);
}
#endif

// Short copies without a library call: two overlapping moves cover any
// length of a size class.
inline void copyShort(char* d, const char* s, std::size_t n) {
    if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// Plain assignment checks for overlap and calls memcpy; a short text that
// fits the string's storage needs neither.
[[gnu::always_inline]] inline void assignAscii(std::string& str, const char* s, std::size_t n) {
    if (n > 16 || n > str.capacity()) {
        str.assign(s, n);
        return;
    }
    str.resize(n);
    copyShort(str.data(), s, n);
}

// Floating fields: see getDouble.
inline double fromStored(std::uint64_t v) {
    v = (v & (1ull << 63)) ? v & ~(1ull << 63) : ~v;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

using Kind = FieldDecoder::Kind;

FieldDecoder::Kind kindOf(const FieldLayout& f) {
    switch (f.type) {
    case FieldType::Alpha: return f.width <= 16 ? Kind::ShortAlpha : Kind::Alpha;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc: return f.width == 2 ? Kind::Int16 : f.width == 4 ? Kind::Int32 : Kind::IntAnyWidth;
    case FieldType::Date: return Kind::Date;
    case FieldType::Time: return Kind::Time;
    case FieldType::Number:
    case FieldType::Currency: return Kind::Number;
    case FieldType::Timestamp: return Kind::Timestamp;
    case FieldType::Logical: return Kind::Logical;
    case FieldType::BCD: return Kind::Bcd;
    case FieldType::Bytes: return Kind::Bytes;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::OLE:
    case FieldType::Graphic: return Kind::Blob;
    }
    return Kind::Unknown;
}

}  // namespace

void Table::Impl::prepareDecoders() {
    decoders.clear();
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const FieldLayout& f = header.fields[i];
        FieldDecoder d{kindOf(f), static_cast<std::uint32_t>(i), f.offset, f.width};
        if (d.kind == Kind::ShortAlpha) d.pastField = ~0u << f.width;
        decoders.push_back(d);
    }
    // The same decoders grouped by kind, each group in field order: a whole
    // record is then decoded one group at a time, every group a tight loop.
    byKind = decoders;
    std::stable_sort(byKind.begin(), byKind.end(),
                     [](const FieldDecoder& a, const FieldDecoder& b) { return a.kind < b.kind; });
    kindRuns.clear();
    for (std::size_t i = 0; i < byKind.size(); ++i)
        if (i == 0 || byKind[i].kind != byKind[i - 1].kind) kindRuns.push_back(i);
    kindRuns.push_back(byKind.size());
}

template <FieldDecoder::Kind K>
[[gnu::always_inline]] inline void Table::Impl::decodeAs(const FieldDecoder& d, Value& out, const std::uint8_t* record) {
    const std::uint8_t* p = record + d.offset;
    if constexpr (K == Kind::ShortAlpha || K == Kind::Alpha) {
        bool high = false;
        const std::size_t n = K == Kind::ShortAlpha ? shortTextLength(p, d.pastField, high)
                                                    : textLength(p, static_cast<std::size_t>(d.width), high);
        const auto* s = reinterpret_cast<const char*>(p);
        if (n == 0) setBlank(out);
        else if (high) setText(out, s, n, *codePage);
        else if (auto* str = std::get_if<std::string>(&out)) assignAscii(*str, s, n);
        else out.emplace<std::string>(s, n);   // plain ASCII is its own UTF-8
    } else if constexpr (K == Kind::Int16) {
        const std::uint16_t raw = be16(p);
        if (raw == 0) setBlank(out);
        else set<std::int64_t>(out, static_cast<std::int16_t>(raw ^ 0x8000u));
    } else if constexpr (K == Kind::Int32) {
        const std::uint32_t raw = be32(p);
        if (raw == 0) setBlank(out);
        else set<std::int64_t>(out, static_cast<std::int32_t>(raw ^ 0x80000000u));
    } else if constexpr (K == Kind::IntAnyWidth) {
        // Widths other than 2 or 4 are not written by the engine, but a
        // header may say so.
        if (allZero(p, d.width)) setBlank(out);
        else set<std::int64_t>(out, getFlipped(p, d.width));
    } else if constexpr (K == Kind::Date || K == Kind::Time) {
        using T = std::conditional_t<K == Kind::Date, Date, Time>;
        const std::uint32_t raw = be32(p);
        if (raw == 0) setBlank(out);
        else set(out, T{static_cast<std::int32_t>(raw ^ 0x80000000u)});
    } else if constexpr (K == Kind::Number) {
        const std::uint64_t raw = be64(p);
        if (raw == 0) setBlank(out);
        else set<double>(out, fromStored(raw));
    } else if constexpr (K == Kind::Timestamp) {
        const std::uint64_t raw = be64(p);
        if (raw == 0) setBlank(out);
        else set(out, Timestamp{fromStored(raw)});
    } else if constexpr (K == Kind::Logical) {
        if (p[0] == 0) setBlank(out);
        else set<bool>(out, (p[0] & 0x7F) != 0);
    } else if constexpr (K == Kind::Bcd) {
        out = decodeBcd(p, header.fields[d.field].sizeByte);
    } else if constexpr (K == Kind::Bytes) {
        if (allZero(p, d.width)) return setBlank(out);
        const auto* s = reinterpret_cast<const char*>(p);
        const auto n = static_cast<std::size_t>(d.width);
        if (auto* b = std::get_if<Bytes>(&out)) b->data.assign(s, n);
        else out.emplace<Bytes>(Bytes{std::string(s, n)});
    } else if constexpr (K == Kind::Blob) {
        readBlobValue(out, header.fields[d.field], p);
    } else {
        setBlank(out);
    }
}

// Runs `body` with the kind as a compile-time constant.
template <class Body>
[[gnu::always_inline]] inline void withKind(FieldDecoder::Kind kind, Body&& body) {
    switch (kind) {
    case Kind::ShortAlpha: return body(std::integral_constant<Kind, Kind::ShortAlpha>{});
    case Kind::Alpha: return body(std::integral_constant<Kind, Kind::Alpha>{});
    case Kind::Int16: return body(std::integral_constant<Kind, Kind::Int16>{});
    case Kind::Int32: return body(std::integral_constant<Kind, Kind::Int32>{});
    case Kind::IntAnyWidth: return body(std::integral_constant<Kind, Kind::IntAnyWidth>{});
    case Kind::Date: return body(std::integral_constant<Kind, Kind::Date>{});
    case Kind::Time: return body(std::integral_constant<Kind, Kind::Time>{});
    case Kind::Number: return body(std::integral_constant<Kind, Kind::Number>{});
    case Kind::Timestamp: return body(std::integral_constant<Kind, Kind::Timestamp>{});
    case Kind::Logical: return body(std::integral_constant<Kind, Kind::Logical>{});
    case Kind::Bcd: return body(std::integral_constant<Kind, Kind::Bcd>{});
    case Kind::Bytes: return body(std::integral_constant<Kind, Kind::Bytes>{});
    case Kind::Blob: return body(std::integral_constant<Kind, Kind::Blob>{});
    case Kind::Unknown: return body(std::integral_constant<Kind, Kind::Unknown>{});
    }
}

void Table::Impl::decode(Value& out, int field, const std::uint8_t* record) {
    const FieldDecoder& d = decoders[static_cast<std::size_t>(field)];
    withKind(d.kind, [&](auto k) { decodeAs<decltype(k)::value>(d, out, record); });
}

void Table::Impl::decodeRecord(Record& out, const std::uint8_t* record) {
    out.resize(decoders.size());
    Value* values = out.data();
    const FieldDecoder* all = byKind.data();
    for (std::size_t r = 0; r + 1 < kindRuns.size(); ++r) {
        const FieldDecoder* first = all + kindRuns[r];
        const FieldDecoder* last = all + kindRuns[r + 1];
        withKind(first->kind, [&](auto k) {
            for (const FieldDecoder* d = first; d != last; ++d) decodeAs<decltype(k)::value>(*d, values[d->field], record);
        });
    }
}

}  // namespace paradox
