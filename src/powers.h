// powers: the one table of truncated 128-bit powers of every radix, made
// by the compiler, which the fast digits (fastdigits.cpp) and the reader's
// one product (read.cpp) both read: the reader takes the top 64 bits of
// an entry. Inline variables, so that the binary holds one copy.
#pragma once

#include "fastdigits.h"
#include "mul128.h"
#include "radix.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

inline constexpr int32_t FAST_MOST_DIGITS = 17;
// The short tier's digits stay below 2^42 (see fast_read_short).
inline constexpr uint64_t SHORT_DIGITS_BOUND = LIMBNUM_FAST_SHORT_DIGITS;

// ---------------------------------------------------------------------------
// Compile-time big integers, for making the tables only.

struct t_big {
    uint32_t w[16];   // value: sum of w[i] * 2^(32 i)
    int32_t n;        // words in use: w[i] = 0 for i >= n
};

constexpr t_big big_one()
{
    t_big b{};
    b.w[0] = 1;
    b.n = 1;
    return b;
}

constexpr int32_t big_bits(const t_big &b)
{
    for (int32_t i = b.n - 1; i >= 0; i--)
        if (b.w[i])
            return 32 * i + (int32_t)std::bit_width(b.w[i]);
    return 0;
}

// b *= r; false when the product does not fit in 512 bits.
constexpr bool big_mul(t_big &b, uint32_t r)
{
    uint64_t carry = 0;
    for (int32_t i = 0; i < b.n; i++) {
        uint64_t v = (uint64_t)b.w[i] * r + carry;
        b.w[i] = (uint32_t)v;
        carry = v >> 32;
    }
    if (carry == 0)
        return true;
    if (b.n == 16)
        return false;
    b.w[b.n++] = (uint32_t)carry;
    return true;
}

// b = floor(b / r); returns the remainder.
constexpr uint32_t big_div(t_big &b, uint32_t r)
{
    uint64_t rem = 0;
    for (int32_t i = b.n - 1; i >= 0; i--) {
        uint64_t cur = (rem << 32) | b.w[i];
        b.w[i] = (uint32_t)(cur / r);
        rem = cur % r;
    }
    while (b.n > 1 && b.w[b.n - 1] == 0)
        b.n--;
    return (uint32_t)rem;
}

// The last n >= 0 with bits(r^n) <= most, r <= 64: for most <= 505 the
// product that passes most, below 2^(most + 6), still fits in 512 bits.
constexpr int32_t big_last_power(uint32_t r, int32_t most)
{
    t_big b = big_one();
    int32_t n = 0;
    while (big_mul(b, r) && big_bits(b) <= most)
        n++;
    return n;
}

// Bits pos .. pos + 31 of b, where bits below 0 are 0.
constexpr uint32_t big_get32(const t_big &b, int32_t pos)
{
    if (pos <= -32)
        return 0;
    if (pos < 0)
        return b.w[0] << -pos;
    int32_t q = pos / 32, r = pos % 32;
    uint32_t lo = q < 16 ? b.w[q] >> r : 0;
    uint32_t hi = r && q + 1 < 16 ? b.w[q + 1] << (32 - r) : 0;
    return lo | hi;
}

// ---------------------------------------------------------------------------
// The powers of each radix.
//
// Entry j of radix r: r^j = (c + delta) * 2^k with c in [2^127, 2^128), an
// integer, and 0 <= delta < 1 (c is truncated, never rounded up); delta = 0
// exactly when `exact` is set. For j >= 0, c is the top 128 bits of the
// integer r^j. For j < 0, c is the top 128 bits of floor(2^480 / r^-j),
// made by -j exact divisions by r (floor(floor(a / r) / r) = floor(a / r^2));
// r^-j is at most r^-jleast: r^(lead_max + 2) < 2^128 * 64^2 = 2^140, or
// the reader's r^-qlo < 2^READ_POW_BITS = 2^190; so 2^480 / r^-j > 2^290,
// and 128 bits are there to take. In both cases the value cut to 128 bits is an integer X with
// c * 2^s <= X < (c + 1) * 2^s and the true power lies in [X, X + 1) (times
// the scale), which gives 0 <= delta < 1.

struct t_pow128 {
    uint64_t hi, lo;   // c = hi * 2^64 + lo
};

// The fast digits' own parameters of one radix; the powers of the radix
// that fit in 64 bits are the radix table's (radix.h). The fast digits
// read positions jlo .. jhi; the entries from jleast up to jlo - 1 are
// the reader's alone, in front of entry jlo, so that entry j of either
// is at offset + j - jlo.
struct t_fastradix {
    int32_t most;        // highest count of significant digits taken here
    int32_t most_short;  // highest count that the short tier takes first
    int32_t jlo, jhi;    // the fast digits' positions j
    int32_t offset;      // index of entry jlo in fast_pows
    int32_t jleast;      // the table's lowest position, jleast <= jlo
    // 2^32 * log_r(2), rounded up: an estimate of the leading exponent.
    uint64_t log_2;
};

// floor(log2 r * 2^32), perhaps a few units low: bit i of the fraction
// is whether y^2 reaches 2, for the 2.62 fixed-point y, and each squaring
// truncates. The estimates it feeds (fast_radixes' log_2, the reader's k
// of an entry) are checked against the table or corrected at run time.
constexpr uint64_t fast_log2_fixed(uint32_t r)
{
    int32_t ip = (int32_t)std::bit_width(r) - 1;
    uint64_t y = (uint64_t)r << (62 - ip), frac = 0;
    for (int32_t bit = 31; bit >= 0; bit--) {
        t_u128 sq = limbnum_mul128_portable(y, y);   // y < 2^63: sq < 2^126
        y = sq.hi << 2 | sq.lo >> 62;
        if (y >> 63 != 0) {
            y >>= 1;
            frac |= (uint64_t)1 << bit;
        }
    }
    return (uint64_t)ip << 32 | frac;
}
// log2 10 = 3.32192809488736..., 2^32 * 0.32192809488736 = 1382670639.6.
static_assert(fast_log2_fixed(2) == (uint64_t)1 << 32 && fast_log2_fixed(64) == (uint64_t)6 << 32
    && fast_log2_fixed(10) >> 32 == 3 && (uint32_t)fast_log2_fixed(10) <= 1382670639
    && (uint32_t)fast_log2_fixed(10) >= 1382670639 - 32);

// The reader's one product (read.cpp) meets radix^q for a w < 2^64 and
// V = w radix^q >= 2^-126, so radix^q > 2^-190: its lowest q is minus the
// last n with r^n < 2^READ_POW_BITS.
inline constexpr int32_t READ_POW_BITS = 190;

constexpr t_fastradix fast_radix_of(int32_t radix)
{
    t_fastradix fr{};
    // r^(P+1) must fit: the integer found before the leading exponent is
    // corrected may have P + 1 digits.
    fr.most = 1;
    while (fr.most < FAST_MOST_DIGITS && fr.most + 2 < limbnum_radixes.of[radix].powers)
        fr.most++;
    // The short tier (fast_read_short) decides only where r^P <= 2^42.
    fr.most_short = 0;
    while (fr.most_short < fr.most
        && limbnum_radixes.of[radix].power[fr.most_short + 1] <= SHORT_DIGITS_BOUND)
        fr.most_short++;
    // Leading exponents of floats: from -(least k with r^k >= 2^149) for
    // 2^-149 to the greatest n with r^n < 2^128.
    int32_t lead_min = -(big_last_power((uint32_t)radix, 149) + 1);
    int32_t lead_max = big_last_power((uint32_t)radix, 128);
    // j = P - 1 - lead, and one place either side for a corrected estimate.
    fr.jlo = -lead_max - 2;
    fr.jhi = fr.most - lead_min + 1;
    // The reader's lowest q, below jlo, for a radix other than 2^a (the
    // reader keeps no entries for those).
    int32_t read_least = -big_last_power((uint32_t)radix, READ_POW_BITS);
    fr.jleast = std::has_single_bit((uint32_t)radix) || read_least > fr.jlo ? fr.jlo : read_least;
    fr.log_2 = UINT64_MAX / fast_log2_fixed((uint32_t)radix) + 1;
    return fr;
}

struct t_fastradixes {
    t_fastradix of[65];
    int32_t total;   // entries in fast_pows
};

constexpr t_fastradixes fast_radixes_make()
{
    t_fastradixes t{};
    int32_t total = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        t.of[radix] = fast_radix_of(radix);
        t.of[radix].offset = total + t.of[radix].jlo - t.of[radix].jleast;
        total += t.of[radix].jhi - t.of[radix].jleast + 1;
    }
    t.total = total;
    return t;
}

inline constexpr t_fastradixes fast_radixes = fast_radixes_make();

// c and k of one power; exact as described above.
struct t_powentry {
    t_pow128 c;
    int16_t k;
    bool exact;
};

// The top 128 bits of X: c = floor(X / 2^s), s = bits(X) - 128, shifted up
// when X has fewer bits; exact when no bit below s is set.
constexpr t_powentry fast_top128(const t_big &x, bool exact_so_far, int32_t scale)
{
    int32_t s = big_bits(x) - 128;
    t_powentry e{};
    e.c.lo = big_get32(x, s) | (uint64_t)big_get32(x, s + 32) << 32;
    e.c.hi = big_get32(x, s + 64) | (uint64_t)big_get32(x, s + 96) << 32;
    bool exact = exact_so_far;
    for (int32_t i = 0; i < s / 32; i++)
        exact = exact && x.w[i] == 0;
    if (s > 0 && s % 32)
        exact = exact && (x.w[s / 32] & ((1u << (s % 32)) - 1)) == 0;
    e.k = (int16_t)(s - scale);
    e.exact = exact;
    return e;
}

struct t_powtables {
    std::array<t_pow128, fast_radixes.total> c;
    // k * 2 + exact, for r^j = (c + delta) * 2^k
    std::array<int16_t, fast_radixes.total> k;
    bool fits;   // every r^j fitted in the big integers
};

constexpr t_powtables fast_pows_make()
{
    t_powtables t{};
    t.fits = true;
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_fastradix &fr = fast_radixes.of[radix];
        auto put = [&](int32_t j, const t_powentry &e) {
            int32_t at = fr.offset + j - fr.jlo;
            t.c[at] = e.c;
            t.k[at] = (int16_t)(e.k * 2 + (e.exact ? 1 : 0));
        };
        t_big b = big_one();
        for (int32_t j = 0; j <= fr.jhi; j++) {
            if (j >= fr.jleast)
                put(j, fast_top128(b, true, 0));
            t.fits = big_mul(b, (uint32_t)radix) && t.fits;
        }
        t_big d{};
        d.w[15] = 1;   // 2^480
        d.n = 16;
        bool exact = true;
        for (int32_t j = -1; j >= fr.jleast; j--) {
            exact = big_div(d, (uint32_t)radix) == 0 && exact;
            t.fits = big_bits(d) >= 290 && t.fits;
            put(j, fast_top128(d, exact, 480));
        }
    }
    return t;
}

inline constexpr t_powtables fast_pows = fast_pows_make();
static_assert(fast_pows.fits);

// The table's size in the binary: 16 + 2 bytes an entry, well below 256 KB.
static_assert(sizeof fast_pows.c + sizeof fast_pows.k < 128 * 1024);

constexpr bool fast_tables_hold()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_fastradix &fr = fast_radixes.of[radix];
        // r^(most + 1) fits in 64 bits, for the digit count's check
        if (fr.most + 1 >= limbnum_radixes.of[radix].powers)
            return false;
        if (fr.jleast > fr.jlo)
            return false;
        for (int32_t j = fr.jleast; j <= fr.jhi; j++) {
            const t_pow128 &c = fast_pows.c[fr.offset + j - fr.jlo];
            if ((c.hi >> 63) != 1)   // normalised: c >= 2^127
                return false;
        }
    }
    return true;
}
static_assert(fast_tables_hold());
static_assert(fast_radixes.of[10].most == 17 && fast_radixes.of[13].most == 16
    && fast_radixes.of[64].most == 9);
// Spot checks of the table against known values: 10^0 = 2^127 * 2^-127,
// 10^1 = 0xa0.. * 2^-124 exactly, and 2^-1 in radix 2 exactly.
static_assert(fast_pows.c[fast_radixes.of[10].offset - fast_radixes.of[10].jlo].hi
        == (uint64_t)1 << 63
    && fast_pows.k[fast_radixes.of[10].offset - fast_radixes.of[10].jlo] == -127 * 2 + 1);
static_assert(fast_pows.c[fast_radixes.of[10].offset + 1 - fast_radixes.of[10].jlo].hi
        == (uint64_t)0xa << 60
    && fast_pows.k[fast_radixes.of[10].offset + 1 - fast_radixes.of[10].jlo] == -124 * 2 + 1);
static_assert(fast_pows.k[fast_radixes.of[2].offset - 1 - fast_radixes.of[2].jlo] == -128 * 2 + 1);

