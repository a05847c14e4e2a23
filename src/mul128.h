// mul128: the one full 64 x 64-bit product of the formatter and the reader.
//
// Where the compiler has a 128-bit integer (x86-64 and arm64 with g++), the
// product is that type's; elsewhere (i686, armv7) it is made of four
// 32 x 32 -> 64-bit products. Both forms give the same 128 bits for every
// pair of operands; the portable one is always compiled, so that the tests
// compare the two on every target that has both.
#pragma once

#include <cstdint>

struct t_u128 {
    uint64_t hi, lo;   // value: hi * 2^64 + lo
};

// a * b from four 32 x 32 -> 64-bit products. Each partial sum below stays
// under 2^64: mid = (a_lo b_lo >> 32) + lo32(a_hi b_lo) + lo32(a_lo b_hi)
// is below 3 * 2^32.
constexpr t_u128 limbnum_mul128_portable(uint64_t a, uint64_t b)
{
    uint64_t a_lo = (uint32_t)a, a_hi = a >> 32;
    uint64_t b_lo = (uint32_t)b, b_hi = b >> 32;
    uint64_t ll = a_lo * b_lo, hl = a_hi * b_lo, lh = a_lo * b_hi, hh = a_hi * b_hi;
    uint64_t mid = (ll >> 32) + (uint32_t)hl + (uint32_t)lh;
    return {hh + (hl >> 32) + (lh >> 32) + (mid >> 32), (mid << 32) | (uint32_t)ll};
}

#if defined(__SIZEOF_INT128__)
#define LIMBNUM_HAS_INT128 1
constexpr t_u128 limbnum_mul128(uint64_t a, uint64_t b)
{
    unsigned __int128 p = (unsigned __int128)a * b;
    return {(uint64_t)(p >> 64), (uint64_t)p};
}
#else
#define LIMBNUM_HAS_INT128 0
constexpr t_u128 limbnum_mul128(uint64_t a, uint64_t b)
{
    return limbnum_mul128_portable(a, b);
}
#endif

// The high 64 bits of a * b alone.
constexpr uint64_t limbnum_mul128_hi(uint64_t a, uint64_t b)
{
    return limbnum_mul128(a, b).hi;
}

static_assert(limbnum_mul128_portable(UINT64_MAX, UINT64_MAX).hi == UINT64_MAX - 1
    && limbnum_mul128_portable(UINT64_MAX, UINT64_MAX).lo == 1);
static_assert(limbnum_mul128(UINT64_MAX, UINT64_MAX).hi == UINT64_MAX - 1
    && limbnum_mul128(UINT64_MAX, UINT64_MAX).lo == 1);
