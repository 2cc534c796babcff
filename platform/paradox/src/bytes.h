// Little-endian control values and the big-endian, sign-flipped field values.
#pragma once

#include <cstdint>
#include <cstring>

namespace paradox::detail {

inline std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::int16_t les16(const std::uint8_t* p) { return static_cast<std::int16_t>(le16(p)); }
// Built byte by byte, so p needs no alignment. The casts come before the shifts because a byte of
// 0x80 or more shifted by 24 would overflow int.
inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Bits above the low 16 are dropped, which put32 relies on when it passes its whole value.
inline void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

inline bool allZero(const std::uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Integer-style fields: big-endian two's complement with the top bit flipped.
inline std::int64_t getFlipped(const std::uint8_t* p, int n) {
    // n must be 1 to 8. The bytes 80 05 give 5, and 7F FF gives 0xFFFF, which the two shifts below
    // sign-extend to -1.
    std::uint64_t v = p[0] ^ 0x80u;
    for (int i = 1; i < n; ++i) v = (v << 8) | p[i];
    const int shift = 64 - 8 * n;
    return static_cast<std::int64_t>(v << shift) >> shift;
}
// Stores the low n bytes, so the value must already fit: -1 in two bytes becomes FF FF, then 7F
// FF. Flipping the top bit makes stored bytes sort in numeric order.
inline void putFlipped(std::uint8_t* p, int n, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = n - 1; i >= 0; --i) {
        p[i] = static_cast<std::uint8_t>(v);
        v >>= 8;
    }
    p[0] ^= 0x80;
}

// Floating fields: big-endian IEEE double; positives get the sign bit set,
// negatives have every bit inverted.
inline double getDouble(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    // A set top bit marks a positive number: 1.0 is stored as BF F0 and zeros, -1.0 as 40 0F and
    // then FF bytes.
    if (v & (1ull << 63))
        v &= ~(1ull << 63);
    else
        v = ~v;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}
inline void putDouble(std::uint8_t* p, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    if (v & (1ull << 63))
        v = ~v;
    else
        v |= 1ull << 63;
    for (int i = 7; i >= 0; --i) {
        p[i] = static_cast<std::uint8_t>(v);
        v >>= 8;
    }
}

}  // namespace paradox::detail
