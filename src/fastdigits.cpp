// fastdigits: digits rounded at a position from one 24 x 128-bit product,
// or first, where few digits are asked for, from a 24 x 64-bit one (the
// short tier, fast_read_short).
//
// For a float |x| = sig * 2^e (sig a 24-bit integer) and a digit position
// j, the digits kept are floor(|x| * radix^j) and the dropped part is its
// fraction. The table below holds each radix^j as c * 2^k with c a 128-bit
// integer, truncated; sig * c is formed exactly in 152 bits, and the
// integer part and the first 64 bits of the fraction are read off it with
// an error below two units of the 64th fraction bit. The rounding is decided
// only when the fraction lies clear of the boundary by a margin that also
// covers the exact path's own truncation (see fast_decide).
#include "fastdigits.h"

#include "radix.h"

#include <array>
#include <bit>
#include <cstddef>

namespace {

constexpr int32_t FAST_MOST_DIGITS = 17;
// The short tier's digits stay below 2^42 (see fast_read_short).
constexpr uint64_t SHORT_DIGITS_BOUND = LIMBNUM_FAST_SHORT_DIGITS;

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
// r^-j <= r^(lead_max + 2) < 2^128 * 64^2, so 2^480 / r^-j >= 2^340, and
// 128 bits are there to take. In both cases the value cut to 128 bits is an integer X with
// c * 2^s <= X < (c + 1) * 2^s and the true power lies in [X, X + 1) (times
// the scale), which gives 0 <= delta < 1.

struct t_pow128 {
    uint64_t hi, lo;   // c = hi * 2^64 + lo
};

// The fast digits' own parameters of one radix; the powers of the radix
// that fit in 64 bits are the radix table's (radix.h).
struct t_fastradix {
    int32_t most;        // highest count of significant digits taken here
    int32_t most_short;  // highest count that the short tier takes first
    int32_t jlo, jhi;    // the table's positions j
    int32_t offset;      // index of entry jlo in fast_pows
    // 2^32 * log_r(2), rounded up: an estimate of the leading exponent.
    uint64_t log_2;
};

// floor(log2 r * 2^32), by squaring a 1.62 fixed-point value (each squaring
// truncates, so the last bits may be low; the estimate it feeds is checked
// and corrected at run time).
constexpr uint64_t fast_log2_fixed(uint32_t r)
{
    int32_t ip = (int32_t)std::bit_width(r) - 1;
    uint64_t y = (uint64_t)r << (62 - ip);
    uint64_t frac = 0;
    for (int32_t bit = 31; bit >= 0; bit--) {
        // y * y >> 62 in 32-bit pieces: y < 2^63, the square below 2^126
        uint64_t a = y >> 32, b = (uint32_t)y;
        uint64_t lo = b * b, mid1 = a * b, hi = a * a;
        uint64_t mid = (lo >> 32) + (uint32_t)mid1 + (uint32_t)mid1;
        uint64_t high = hi + (mid1 >> 32) + (mid1 >> 32) + (mid >> 32);
        uint64_t low = (mid << 32) | (uint32_t)lo;
        y = (high << 2) | (low >> 62);
        if (y >= ((uint64_t)1 << 63)) {
            y >>= 1;
            frac |= (uint64_t)1 << bit;
        }
    }
    return ((uint64_t)ip << 32) | frac;
}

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
    t_big b = big_one();
    int32_t lead_min = 0;
    while (big_bits(b) <= 149) {
        big_mul(b, (uint32_t)radix);
        lead_min--;
    }
    b = big_one();
    int32_t lead_max = 0;
    for (;;) {
        t_big next = b;
        big_mul(next, (uint32_t)radix);
        if (big_bits(next) > 128)
            break;
        b = next;
        lead_max++;
    }
    // j = P - 1 - lead, and one place either side for a corrected estimate.
    fr.jlo = -lead_max - 2;
    fr.jhi = fr.most - lead_min + 1;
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
        t.of[radix].offset = total;
        total += t.of[radix].jhi - t.of[radix].jlo + 1;
    }
    t.total = total;
    return t;
}

constexpr t_fastradixes fast_radixes = fast_radixes_make();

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
            if (j >= fr.jlo)
                put(j, fast_top128(b, true, 0));
            t.fits = big_mul(b, (uint32_t)radix) && t.fits;
        }
        t_big d{};
        d.w[15] = 1;   // 2^480
        d.n = 16;
        bool exact = true;
        for (int32_t j = -1; j >= fr.jlo; j--) {
            exact = big_div(d, (uint32_t)radix) == 0 && exact;
            t.fits = big_bits(d) >= 340 && t.fits;
            put(j, fast_top128(d, exact, 480));
        }
    }
    return t;
}

constexpr t_powtables fast_pows = fast_pows_make();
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
        for (int32_t j = fr.jlo; j <= fr.jhi; j++) {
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

// ---------------------------------------------------------------------------
// The scaled value.

// sig * c, exactly: sig < 2^24 and c < 2^128 give fewer than 152 bits.
// Four 24 x 32-bit products, each below 2^56; with a carry below 2^32 every
// partial sum stays below 2^57.
struct t_wide {
    uint64_t lo, mid, hi;   // hi * 2^128 + mid * 2^64 + lo
};

[[gnu::always_inline]] inline t_wide fast_mul(uint32_t sig, const t_pow128 &c)
{
    uint64_t p0 = (uint64_t)sig * (uint32_t)c.lo;
    uint64_t p1 = (uint64_t)sig * (uint32_t)(c.lo >> 32);
    uint64_t p2 = (uint64_t)sig * (uint32_t)c.hi;
    uint64_t p3 = (uint64_t)sig * (uint32_t)(c.hi >> 32);
    uint64_t s1 = p1 + (p0 >> 32);
    uint64_t s2 = p2 + (s1 >> 32);
    uint64_t s3 = p3 + (s2 >> 32);
    return {(s1 << 32) | (uint32_t)p0, (s3 << 32) | (uint32_t)s2, s3 >> 32};
}

// |x| * r^j read off sig * c * 2^(k + e): the integer part q, the first 64
// bits of the fraction f, and whether any bit below them is set.
struct t_scaled {
    uint64_t q, f;
    bool sticky;
    bool exact;   // the table's power was exact: q + f / 2^64 + sticky is the value
};

// With T = sig * c and sh = -(k + e) fraction bits: the true value lies in
// [T, T + sig) / 2^sh, as 0 <= delta < 1. Read with sh >= 88, the integer
// part has at most 152 - 88 = 64 bits, and sig / 2^sh < 2^24 / 2^88 is below
// one unit of f: f + 2 bounds the true fraction times 2^64 (a fraction
// read as f >= 2^64 - 2 may carry into q). sh <= 151 keeps q >= 1 possible
// (T >= 2^150); q = 0 is answered undecided by the callers.
// The read-off of entry at, whose k is kx / 2, at sh fraction bits,
// 88 <= sh <= 151.
[[gnu::always_inline]] inline void fast_read_wide(t_scaled *out, uint32_t sig, int32_t at, int32_t kx, int32_t sh)
{
    t_wide t = fast_mul(sig, fast_pows.c[at]);
    int32_t s = sh - 64;   // 24..87
    if (s < 64) {
        out->q = (t.hi << (64 - s)) | (t.mid >> s);
        out->f = (t.mid << (64 - s)) | (t.lo >> s);
        out->sticky = (t.lo << (64 - s)) != 0;
    } else {
        int32_t s2 = s - 64;   // 0..23
        out->q = t.hi >> s2;
        out->f = s2 ? (t.hi << (64 - s2)) | (t.mid >> s2) : t.mid;
        out->sticky = t.lo != 0 || (s2 && (t.mid << (64 - s2)) != 0);
    }
    out->exact = kx & 1;
}

[[gnu::always_inline]] inline bool fast_scale(t_scaled *out, uint32_t sig, int32_t e, int32_t radix, int32_t j)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    if (j < fr.jlo || j > fr.jhi)
        return false;
    int32_t at = fr.offset + j - fr.jlo;
    int32_t kx = fast_pows.k[at];
    int32_t sh = -((kx >> 1) + e);
    if (sh < 88 || sh > 151)
        return false;
    fast_read_wide(out, sig, at, kx, sh);
    return true;
}

// The short tier: sig * c.hi, the power cut to its top 64 bits, from two
// 32 x 32 -> 64-bit products (on 32-bit targets a 64 x 64-bit product costs
// four). Entry j read as r^j = (C + d) * 2^(k + 64) with C = c.hi and
// d = (c.lo + delta) / 2^64, so 0 <= d < 1, and d = 0 exactly when the
// entry is exact and c.lo = 0 (fast_exact64).
//
// With T = sig * C < 2^88 and sh = -(k + 64 + e) fraction bits, the true
// value lies in [T, T + sig * d) / 2^sh. The fraction f is read as the 64
// bits below the point, the bits under them set the sticky flag. The
// error. f is below the true fraction times 2^64 by less than
//     sig * d * 2^(64 - sh) + 1 < 2^24 * 2^(64 - sh) + 1,
// the second term being the bits below f. T >= 2^23 * 2^63 = 2^86, so
// q = floor(T / 2^sh) >= 2^42 whenever sh <= 44: a q below 2^42, as every
// decided q of the significant digits is (q < r^P <= SHORT_DIGITS_BOUND),
// has sh >= 45 and an error below 2^43 + 1 = LIMBNUM_FAST_SHORT_ERROR, which
// with the exact path's cut stays within MARGIN (fast_decide). limbnum_fast_at,
// whose q has no such bound, takes the tier only at sh >= SHORT_SH_MIN = 45.
// numora-proof --check recomputes d for every entry and the least sh a
// decided reading can have for each precision the tier takes, and shows
// the bound with exact integers.
// The shifts: sh - 32 in 1..63 keeps every shift below in 1..63.
constexpr int32_t SHORT_SH_MIN = 45;
constexpr int32_t SHORT_SH_LO = 33, SHORT_SH_HI = 95;
static_assert(((uint64_t)1 << 24) * ((uint64_t)1 << (64 - SHORT_SH_MIN)) + 1 <= LIMBNUM_FAST_SHORT_ERROR);
static_assert(((uint64_t)1 << (87 - SHORT_SH_MIN)) == SHORT_DIGITS_BOUND);

// The power at entry at is exact in its top 64 bits.
[[gnu::always_inline]] inline bool fast_exact64(int32_t at)
{
    return (fast_pows.k[at] & 1) && fast_pows.c[at].lo == 0;
}

// The table entry of j in radix r, or -1 outside the table.
[[gnu::always_inline]] inline int32_t fast_entry(int32_t radix, int32_t j)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    if (j < fr.jlo || j > fr.jhi)
        return -1;
    return fr.offset + j - fr.jlo;
}

// The fraction bits of the entry at for the float sig * 2^e.
[[gnu::always_inline]] inline int32_t fast_shift64(int32_t at, int32_t e)
{
    return -((fast_pows.k[at] >> 1) + 64 + e);
}

// |x| * r^j read off sig * c.hi at sh fraction bits, SHORT_SH_LO <= sh <=
// SHORT_SH_HI.
[[gnu::always_inline]] inline void fast_read_short(t_scaled *out, uint32_t sig, int32_t at, int32_t sh)
{
    uint64_t c = fast_pows.c[at].hi;
    uint64_t p_lo = (uint64_t)sig * (uint32_t)c;           // below 2^56
    uint64_t p_hi = (uint64_t)sig * (uint32_t)(c >> 32);   // below 2^56
    uint64_t t_hi = p_hi + (p_lo >> 32);                   // T >> 32, below 2^56
    uint64_t t_lo = (uint64_t)(uint32_t)p_lo << 32;        // T's low 32 bits, on top
    int32_t s = sh - 32;                                   // 1..63
    out->q = t_hi >> s;
    out->f = (t_hi << (64 - s)) | (t_lo >> s);
    out->sticky = (t_lo << (64 - s)) != 0;
    out->exact = fast_exact64(at);
}

// The decision on the fraction f (in units of 2^-64 of the last kept digit):
// 1 to round up, 0 to keep, -1 undecided.
//
// The margin. The fraction read here is below the true one by less than
// 2 / 2^64 (fast_scale), or by less than (2^43 + 1) / 2^64 in the short
// tier (fast_read_short). The exact path, which decides ties and near ties,
// works on a number that its halving may have cut below the true value: by
// less than n * modulus^-(need - 1) of it after n steps (limbnum_halve),
// where need limbs hold the kept digits and a guard of at least 48 bits
// past them (limbnum_need). With n < 64 and the leading limb holding the
// first kept digit, the cut stays below 64 * 64 * 2^-48 = 2^-36 units of
// the last kept digit, in every radix.
// MARGIN = 2^44 / 2^64 = 2^-20 units covers both with room to spare, and in
// the short tier 2^43 + 1 + 2^28 < 2^44 still: outside it, the exact path's
// dropped part lies on the same side of the boundary.
//
// To nearest, the boundary is half a unit; an exact tie, and all the near
// ties the odd-radix rule and the cut expansion decide, lie inside the
// margin. Only the exact ties of an even radix are decided here. In the
// directed modes the boundary is zero (and one, where the true value may
// reach the next integer): a dropped part is known to be exactly zero only
// when the power was exact and no fraction bit is set. In that case
// |x| * r^j is an integer: in an odd radix only an integer x gives one
// (2^-a * r^j is never an integer), and its expansion has no halving cut.
// In an even radix r = 2^a * (odd), the digits of x end at or before j, at
// most P + 1 of them; each halving step adds at most 1/a fraction digits
// and lowers the leading digit by log_r 2 <= 1/a places, so no number x * 2^t
// on the way spans more digits than x (give or take one), and need limbs
// hold them all without a cut.
constexpr uint64_t MARGIN = LIMBNUM_FAST_MARGIN;
constexpr uint64_t HALF = (uint64_t)1 << 63;
static_assert(2 + LIMBNUM_FAST_EXACT_CUT <= MARGIN
    && LIMBNUM_FAST_SHORT_ERROR + LIMBNUM_FAST_EXACT_CUT <= MARGIN);
static_assert(LIMBNUM_FAST_EXACT_CUT == (uint64_t)1 << (64 - 36));

[[gnu::always_inline]] inline int fast_decide(const t_scaled &v, int32_t radix, t_fpdirection dir, int negative)
{
    if (dir == FPENV_TO_NEAREST) {
        if (v.f - (HALF - MARGIN) <= 2 * MARGIN) {
            // An exact tie in an even radix goes to the even digit, whose
            // parity is that of q; the exact path holds the digits of such a
            // number without a cut, as for an exact zero below.
            if (v.exact && v.f == HALF && !v.sticky && radix % 2 == 0)
                return (int)(v.q & 1);
            return -1;
        }
        return v.f > HALF;
    }
    if (v.exact && v.f == 0 && !v.sticky)
        return 0;
    if (v.f < MARGIN || v.f > UINT64_MAX - MARGIN)
        return -1;
    if (dir == FPENV_UPWARD)
        return !negative;
    if (dir == FPENV_DOWNWARD)
        return negative;
    return 0;
}

// |f| = sig * 2^e with 2^23 <= sig < 2^24, from the bits of a finite
// non-zero float (a subnormal's significand shifted up).
struct t_binary {
    uint32_t sig;
    int32_t e;
    int negative;
};

inline t_binary fast_binary(float f)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    if (field)
        return {fraction | 0x800000, (int32_t)field - 150, (int)(bits >> 31)};
    int32_t up = 24 - (int32_t)std::bit_width(fraction);
    return {fraction << up, -149 - up, (int)(bits >> 31)};
}

// The leading exponent, estimated from log2 |f|, read linearly between
// powers of two in 2^-16 units (too low by less than 0.09), times log_r 2.
// The estimate may be one too low or, rarely, one too high; the digit
// count of the result corrects it.
[[gnu::always_inline]] constexpr int32_t fast_lead_estimate(const t_binary &x, const t_fastradix &fr)
{
    int64_t log2x = (int64_t)(x.e + 23) * 65536 + (int64_t)((x.sig - 0x800000) >> 7);
    return (int32_t)((log2x * (int64_t)fr.log_2) >> 48);
}

// The estimate grows with |f|, so over all floats it lies between its
// values at 2^-149 and at the largest float; the positions j = P - 1 -
// lead it gives, and one either side for the correction, are all in the
// table for every P up to most: the significant digits need no check of j.
constexpr bool fast_estimate_in_table()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_fastradix &fr = fast_radixes.of[radix];
        int32_t least = fast_lead_estimate({0x800000, -149 - 23, 0}, fr);
        int32_t most = fast_lead_estimate({0xffffff, 127 - 23, 0}, fr);
        if (1 - 1 - most - 1 < fr.jlo || fr.most - 1 - least + 1 > fr.jhi)
            return false;
    }
    return true;
}
static_assert(fast_estimate_in_table());

// The table entry of j in radix r, j known to be in the table.
[[gnu::always_inline]] inline int32_t fast_entry_in(int32_t radix, int32_t j)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    return fr.offset + j - fr.jlo;
}

// The short tier's read-off at position j, in the table; false outside
// the shifts' range.
[[gnu::always_inline]] inline bool fast_scale_short_in(t_scaled *out, uint32_t sig, int32_t e, int32_t radix, int32_t j)
{
    int32_t at = fast_entry_in(radix, j);
    int32_t sh = fast_shift64(at, e);
    if ((uint32_t)(sh - SHORT_SH_LO) > (uint32_t)(SHORT_SH_HI - SHORT_SH_LO))
        return false;
    fast_read_short(out, sig, at, sh);
    return true;
}

// The read-off of either tier.
[[gnu::always_inline]] inline bool fast_scale_tier(t_scaled *out, const t_binary &x, int32_t radix, int32_t j, bool top64)
{
    return top64 ? fast_scale_short_in(out, x.sig, x.e, radix, j) : fast_scale(out, x.sig, x.e, radix, j);
}

// P significant digits at the estimated leading exponent lead, read off
// the power's top 64 bits (top64: the short tier) or all 128 of them.
[[gnu::always_inline]] inline bool fast_significant_at(t_digits *d, const t_binary &x, int32_t radix,
    int32_t P, int32_t lead, t_fpdirection dir, bool top64)
{
    const uint64_t *power = limbnum_radixes.of[radix].power;

    // Step 2: the integer part at j = P - 1 - lead must have P digits.
    int32_t j = P - 1 - lead;
    t_scaled v;
    if (!fast_scale_tier(&v, x, radix, j, top64))
        return false;
    if (v.q >= power[P]) {
        j--;
        if (!fast_scale_tier(&v, x, radix, j, top64))
            return false;
    } else if (v.q < power[P - 1]) {
        j++;
        if (!fast_scale_tier(&v, x, radix, j, top64))
            return false;
    }
    if (v.q < power[P - 1] || v.q >= power[P])
        return false;

    // Step 3: keep or round up; a carry to r^P moves the leading exponent
    // and leaves the digits 1 and P - 1 zeros. In the short tier q < r^P <=
    // 2^42 holds the reading's error below 2^43 + 1 (fast_read_short).
    int up = fast_decide(v, radix, dir, x.negative);
    if (up < 0)
        return false;
    uint64_t q = v.q + (uint64_t)up;
    bool carried = q == power[P];
    d->q = carried ? power[P - 1] : q;
    d->count = P;
    d->lead = P - 1 - j + carried;
    d->negative = x.negative;
    return true;
}

static_assert(fast_radixes.of[10].most_short == 12 && fast_radixes.of[2].most_short == 17
    && fast_radixes.of[16].most_short == 10 && fast_radixes.of[64].most_short == 7);

constexpr bool fast_short_holds()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_fastradix &fr = fast_radixes.of[radix];
        // P <= most_short keeps r^P <= 2^42, and precision 6 is in the tier
        if (fr.most_short < 6 || fr.most_short > fr.most
            || limbnum_radixes.of[radix].power[fr.most_short] > SHORT_DIGITS_BOUND)
            return false;
    }
    return true;
}
static_assert(fast_short_holds());

constexpr bool fast_short_every_holds()
{
    int32_t least = fast_radixes.of[2].most_short;
    for (int32_t radix = 3; radix <= 64; radix++)
        least = fast_radixes.of[radix].most_short < least ? fast_radixes.of[radix].most_short : least;
    return least == LIMBNUM_FAST_SHORT_EVERY;
}
static_assert(fast_short_every_holds());

} // namespace

int32_t limbnum_fast_precision(int32_t radix)
{
    return fast_radixes.of[radix].most;
}

int32_t limbnum_fast_short_precision(int32_t radix)
{
    return fast_radixes.of[radix].most_short;
}

bool limbnum_fast_power(t_fastpower *p, int32_t radix, int32_t j)
{
    int32_t at = fast_entry(radix, j);
    if (at < 0)
        return false;
    *p = {fast_pows.c[at].hi, fast_pows.c[at].lo, fast_pows.k[at] >> 1,
        (fast_pows.k[at] & 1) != 0, fast_exact64(at)};
    return true;
}

// The 128-bit tier after the short one could not decide: rare, so out of
// the short tier's way.
[[gnu::noinline, gnu::cold]] static bool fast_significant_wide(t_digits *d, const t_binary &x,
    int32_t radix, int32_t P, int32_t lead, t_fpdirection dir)
{
    return fast_significant_at(d, x, radix, P, lead, dir, false);
}

// The precisions above the short tier's, up to most: the 128-bit tier
// alone, in a function of its own, so that neither tier's registers crowd
// the other's.
[[gnu::noinline]] static bool fast_significant_long(t_digits *d, float f, int32_t radix, int32_t P,
    t_fpdirection dir)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    t_binary x = fast_binary(f);
    return fast_significant_at(d, x, radix, P, fast_lead_estimate(x, fr), dir, false);
}

// The precisions of the short tier: it first, and where it cannot decide,
// the 128-bit one.
[[gnu::noinline]] bool limbnum_fast_significant_short(t_digits *d, float f, int32_t radix, int32_t P,
    t_fpdirection dir)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    t_binary x = fast_binary(f);
    // Step 1: the leading exponent's estimate.
    int32_t lead = fast_lead_estimate(x, fr);
    if (fast_significant_at(d, x, radix, P, lead, dir, true))
        return true;
    return fast_significant_wide(d, x, radix, P, lead, dir);
}

// The tier is chosen once, by P against the radix's bound, and the call
// goes on to the one chosen.
bool limbnum_fast_significant(t_digits *d, float f, int32_t radix, int32_t P, t_fpdirection dir)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    if (P <= fr.most_short)
        return limbnum_fast_significant_short(d, f, radix, P, dir);
    if (P > fr.most)
        return false;
    return fast_significant_long(d, f, radix, P, dir);
}

bool limbnum_fast_at(t_digits *d, float f, int32_t radix, int32_t j, t_fpdirection dir)
{
    t_binary x = fast_binary(f);
    t_scaled v;
    // The entry and its shift once for both tiers: the short one where the
    // reading's error is bounded (sh >= 45), else, or where it cannot
    // decide, the 128-bit one (at sh + 64 fraction bits). Neither bound on
    // the fraction's error rests on q, so an integer part of 0 (|f| below
    // one unit of the cut) is decided as any other: it rounds to 0 or to
    // one unit. The exact path's cut is a share of the number itself, below
    // one unit here, so it stays within the margin as well.
    int32_t at = fast_entry(radix, j);
    if (at >= 0) {
        int32_t sh = fast_shift64(at, x.e);
        int up = -1;
        if (sh >= SHORT_SH_MIN && sh <= SHORT_SH_HI) {
            fast_read_short(&v, x.sig, at, sh);
            up = fast_decide(v, radix, dir, x.negative);
        }
        if (up < 0 && sh + 64 >= 88 && sh + 64 <= 151) {
            fast_read_wide(&v, x.sig, at, fast_pows.k[at], sh + 64);
            up = fast_decide(v, radix, dir, x.negative);
            if (up < 0)
                return false;
        }
        if (up >= 0) {
            // A zero result is the digit 0 at lead 0, as below.
            uint64_t q = v.q + (uint64_t)up;
            int32_t count = limbnum_digit_count(radix, q);
            d->q = q;
            d->count = count;
            d->lead = q == 0 ? 0 : count - 1 - j;
            d->negative = x.negative;
            return true;
        }
    }
    // Far below one unit of the cut: |f| < radix^(lead + 1) with the
    // leading exponent at most one above its estimate, so |f| * r^j < r^-2
    // <= 1/4 when lead + j <= -4. Rounding keeps 0, or makes one unit in
    // the direction away from zero.
    int32_t lead = fast_lead_estimate(x, fast_radixes.of[radix]);
    if ((int64_t)lead + j > -4)
        return false;
    bool unit = dir == FPENV_UPWARD ? !x.negative : dir == FPENV_DOWNWARD && x.negative;
    *d = {unit, 1, unit ? -j : 0, x.negative};
    return true;
}

// The shortest digits, from three read-offs at the round-trip precision N:
// the float V = |f| * r^j with N digits before the point, and H, half the
// gap to the next float, at the same scale. The interval that reads back
// as f is [V - H, V + H] (the gap below halves at a power of two). Where
// neither end lies within the margin of a whole number, the whole numbers
// in it at scale r^-t are those of (floor(A) / r^t, floor(B) / r^t] with
// A = V - H and B = V + H; the largest t that leaves one gives the
// fewest digits, and the nearer of the two whole numbers around V / r^t
// that lies in the interval is written. A whole number exists at t = 0:
// the N-digit rounding of any float reads back.
bool limbnum_fast_shortest(t_digits *d, float f, int32_t radix)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    const uint64_t *power = limbnum_radixes.of[radix].power;
    int32_t N = limbnum_roundtrip_precision(radix);
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    bool narrow = (bits & 0x7fffff) == 0 && field > 1;
    int32_t ulp = field ? (int32_t)field - 150 : -149;   // the gap above is 2^ulp
    t_binary x = fast_binary(f);

    // V with N digits: the leading exponent's estimate, corrected by the
    // digit count as for the significant digits.
    int64_t log2x = (int64_t)(x.e + 23) * 65536 + (int64_t)((x.sig - 0x800000) >> 7);
    int32_t lead = (int32_t)((log2x * (int64_t)fr.log_2) >> 48);
    int32_t j = N - 1 - lead;
    t_scaled v;
    if (!fast_scale(&v, x.sig, x.e, radix, j))
        return false;
    if (v.q >= power[N]) {
        j--;
        if (!fast_scale(&v, x.sig, x.e, radix, j))
            return false;
    } else if (v.q < power[N - 1]) {
        j++;
        if (!fast_scale(&v, x.sig, x.e, radix, j))
            return false;
    }
    if (v.q < power[N - 1] || v.q >= power[N])
        return false;

    // H = 2^(ulp - 1) * r^j, read off the product of 2^23 at 2^(ulp - 24).
    t_scaled h;
    if (!fast_scale(&h, 0x800000, ulp - 24, radix, j))
        return false;
    // The ends as 64.64 fixed-point numbers. Each read-off lies below its
    // value by less than 2 / 2^64, so an end more than the margin from a
    // whole number has a floor that is certain. Where both powers of the
    // table were exact and nothing was cut (a radix 2^a), the ends are known
    // exactly, and they read back as f when its significand is even.
    bool exact = v.exact && h.exact && !v.sticky && !h.sticky;
    uint64_t below_q = h.q, below_f = h.f;
    if (narrow) {
        exact = exact && (below_f & 1) == 0;
        below_f = (below_f >> 1) | (below_q << 63);
        below_q >>= 1;
    }
    uint64_t a_f = v.f - below_f;
    uint64_t a_q = v.q - below_q - (v.f < below_f);
    uint64_t b_f = v.f + h.f;
    uint64_t b_q = v.q + h.q + (b_f < v.f);
    // The whole numbers of the interval are those of (lo, hi].
    uint64_t lo = a_q, hi = b_q;
    if (exact) {
        bool inclusive = (bits & 1) == 0;   // the significand's last bit
        lo = a_f == 0 && inclusive ? a_q - 1 : a_q;
        hi = b_f == 0 && !inclusive ? b_q - 1 : b_q;
    } else if (a_f < MARGIN || a_f > UINT64_MAX - MARGIN || b_f < MARGIN
        || b_f > UINT64_MAX - MARGIN) {
        return false;
    }
    if (hi <= lo)
        return false;

    // The fewest digits: the largest t at which (lo / r^t, hi / r^t] still
    // holds a whole number.
    uint64_t scale = 1;
    int32_t t = 0;
    while (hi / (uint64_t)radix > lo / (uint64_t)radix) {
        lo /= (uint64_t)radix;
        hi /= (uint64_t)radix;
        scale *= (uint64_t)radix;
        t++;
    }

    // The nearer of floor(V / r^t) and the one above: V's part below the
    // kept digits, rem + f / 2^64, against half of scale. Too near to call
    // is left to the exact path.
    uint64_t kept = v.q / scale, rem = v.q - kept * scale;
    // V below r^t: the interval reaches over a power of the radix, whose
    // one digit may lie farther from f than a one-digit number below it;
    // the exact path weighs the two.
    if (kept == 0)
        return false;
    int up;
    if (exact) {
        // rem + f / 2^64 against scale / 2, exactly; a tie to the even last
        // digit (in an odd radix the digit's parity is not the number's).
        uint64_t twice_rem_hi = rem * 2 + (v.f >> 63);
        bool above = twice_rem_hi > scale || (twice_rem_hi == scale && (v.f << 1) != 0);
        bool tie = twice_rem_hi == scale && (v.f << 1) == 0;
        up = above || (tie && ((kept % (uint64_t)radix) & 1));
    } else if (scale == 1) {
        if (v.f - (HALF - MARGIN) <= 2 * MARGIN)
            return false;
        up = v.f > HALF;
    } else if (scale % 2 == 0) {
        uint64_t half = scale / 2;
        if (rem == half && v.f < MARGIN)
            return false;
        if (rem + 1 == half && v.f > UINT64_MAX - MARGIN)
            return false;
        up = rem >= half;
    } else {
        uint64_t half = scale / 2;   // the half lies at half + 1/2
        if (rem == half && v.f - (HALF - MARGIN) <= 2 * MARGIN)
            return false;
        up = rem > half || (rem == half && v.f > HALF);
    }
    uint64_t c = kept + (uint64_t)up;
    // The nearer one may lie outside the interval, where the gap below is
    // narrower; the other one then lies inside.
    if (c > hi)
        c = kept;
    else if (c <= lo)
        c = kept + 1;
    if (c <= lo || c > hi)
        return false;
    int32_t count = limbnum_digit_count(radix, c);
    d->q = c;
    d->count = count;
    d->lead = count - 1 + t - j;
    d->negative = x.negative;
    return true;
}
