// fastdigits: digits rounded at a position from one 24 x 128-bit product,
// or first, where few digits are asked for, from a 24 x 64-bit one (the
// short tier, fast_read_short).
//
// For a float |x| = sig * 2^e (sig a 24-bit integer) and a digit position
// j, the digits kept are floor(|x| * radix^j) and the dropped part is its
// fraction. The table of powers (powers.h) holds each radix^j as c * 2^k with c a 128-bit
// integer, truncated; sig * c is formed exactly in 152 bits, and the
// integer part and the first 64 bits of the fraction are read off it with
// an error below two units of the 64th fraction bit. The rounding is decided
// only when the fraction lies clear of the boundary by a margin that also
// covers the exact path's own truncation (see fast_decide).
#include "fastdigits.h"

#include "fasttier.h"
#include "powers.h"
#include "radix.h"

#include <array>
#include <bit>
#include <cstddef>

namespace {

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
// The shifts: sh - 32 in 1..63 keeps every shift of the read-off
// (limbnum_fast_read_top, fasttier.h) in 1..63.
constexpr int32_t SHORT_SH_MIN = 45;
constexpr int32_t SHORT_SH_LO = LIMBNUM_FAST_SHORT_SH_LO, SHORT_SH_HI = LIMBNUM_FAST_SHORT_SH_HI;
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
    t_fasttop t = limbnum_fast_read_top(sig, fast_pows.c[at].hi, sh);
    out->q = t.q;
    out->f = t.f;
    out->sticky = t.below != 0;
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
    return limbnum_fast_lead_estimate(x.sig, x.e, fr.log_2);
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

// ---------------------------------------------------------------------------
// The shortest digits.
//
// For |f| = m * 2^e (m = the significand field with its hidden bit, below
// 2^24, and 2^e the gap to the next float above), V = |f| * r^j and the
// half gap H = 2^(e - 1) * r^j are read at the one scale j that makes H
// span about one unit: 2H then holds a whole number, and few digits are
// left to strip. Both come from the top 64 bits c of the table's entry j,
// r^j = (c + delta) * 2^(k + 64) with 0 <= delta < 1 (the dropped low half
// and the table's own truncation, together below one unit of c): with
// s = -(k + 64 + e) fraction bits, V = m * (c + delta) / 2^s and
// H = (c + delta) / 2^(s + 1).

namespace {

// Per radix: the scale's estimate and a division by the radix as a
// multiplication. For n < 2^31, n / r = n * div_m >> div_s, with
// div_s = 31 + ceil(log2 r) and div_m = floor(2^div_s / r) + 1: div_m * r
// exceeds 2^div_s by e in (0, r], and for n = q r + rho,
// n * div_m / 2^div_s = q + (rho + n e / 2^div_s) / r, where
// n e < 2^31 * 2^ceil(log2 r) = 2^div_s keeps the bracket below r.
constexpr int32_t SHORT_SNAP_BITS = 29;

struct t_shortradix {
    uint32_t div_m;
    int32_t div_s;
    // 2^32 * log_r(2), the scale's estimate (fast_radixes' log_2)
    uint64_t log_2;
    // The least j < 0 with 2 * o^-j <= 2^SHORT_SNAP_BITS, for r = 2^a * o
    // with o odd (the table's least j where o = 1): see Step 3.
    int32_t snap_j;
};

struct t_shortradixes {
    t_shortradix of[65];
};

constexpr t_shortradixes short_radixes_make()
{
    t_shortradixes t{};
    for (int32_t radix = 2; radix <= 64; radix++) {
        t_shortradix &sr = t.of[radix];
        sr.div_s = 31 + (int32_t)std::bit_width((uint32_t)radix - 1);
        sr.div_m = (uint32_t)((((uint64_t)1 << sr.div_s) / (uint64_t)radix) + 1);
        sr.log_2 = fast_radixes.of[radix].log_2;
        uint64_t odd = (uint64_t)radix >> std::countr_zero((uint32_t)radix);
        uint64_t p = 2 * odd;
        sr.snap_j = 0;
        while (p <= ((uint64_t)1 << SHORT_SNAP_BITS) && sr.snap_j > fast_radixes.of[radix].jlo) {
            sr.snap_j--;
            p *= odd;
        }
    }
    return t;
}

constexpr t_shortradixes short_radixes = short_radixes_make();

// The fraction bits of V and H at the scale: V < 2^24 * 2^64 / 2^s and
// V + H below the same, so with s >= 57 every whole part is below 2^31 (for
// the division above); s <= 62 makes 2H >= 2^(63 - s) >= 2, and the
// narrow interval 1.5 H >= 1.5: it holds a whole number. H / 2 needs
// s + 2 fraction bits, at most 64.
constexpr int32_t SHORT_S_MIN = 57;
constexpr int32_t SHORT_S_MAX = 62;

// The scale of the gap exponent e: the least j with r^j >= 2^(1 - e),
// ceil((1 - e) * log_r 2). Then s = 63 - floor(j log2 r) - e lies in
// (62 - log2 r, 62], at most 6 values from 57 up. log_2 is rounded up by
// a few units of 2^-32, so the product, with |1 - e| <= 150, may read a
// whole value (log_r 2 = 1/a in a radix 2^a) a little above it, far below
// the 2^-16 that the ceiling ignores. The check below shows that every
// exponent of every radix gets the scale with s in range (a value not
// whole but within 2^-16 above a whole one would fail it).
constexpr int32_t short_scale(int32_t radix, int32_t e)
{
    int64_t x = (int64_t)(1 - e) * (int64_t)short_radixes.of[radix].log_2;
    return (int32_t)((x + (((int64_t)1 << 32) - ((int64_t)1 << 16))) >> 32);
}

constexpr int32_t short_fraction_bits(int32_t radix, int32_t j, int32_t e)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    return -((fast_pows.k[fr.offset + j - fr.jlo] >> 1) + 64 + e);
}

constexpr bool short_scales_hold()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_shortradix &sr = short_radixes.of[radix];
        // the division's multiplier fits in 32 bits
        if ((((uint64_t)1 << sr.div_s) / (uint64_t)radix) + 1 > UINT32_MAX)
            return false;
        const t_fastradix &fr = fast_radixes.of[radix];
        // gap exponents: -149 (subnormals and the least normal binade) to
        // 254 - 150 = 104
        for (int32_t e = -149; e <= 104; e++) {
            int32_t j = short_scale(radix, e);
            if (j < fr.jlo || j > fr.jhi)
                return false;
            int32_t s = short_fraction_bits(radix, j, e);
            if (s < SHORT_S_MIN || s > SHORT_S_MAX)
                return false;
        }
    }
    return true;
}
static_assert(short_scales_hold());

[[gnu::always_inline]] inline uint32_t short_div(uint32_t n, const t_shortradix &sr)
{
    return (uint32_t)(((uint64_t)n * sr.div_m) >> sr.div_s);
}

// The margin. With delta < 1 and m < 2^24, the read-off V lies below the
// true one by less than m / 2^s < 2^24 / 2^57 = 2^-33 units, and H (and
// H / 2) below by less than 2^-(s + 1) <= 2^-58 units: each end of the
// interval is off by less than 2^-33 + 2^-58 < 2^-32 units, 2^32 in the
// 2^-64 units of the fractions. SHORT_MARGIN = 2^33 of them is twice that:
// an end (or V against a rounding boundary) whose fraction lies farther
// than this from a whole number has the same floor as the true one and is
// not itself whole.
constexpr uint64_t SHORT_MARGIN = (uint64_t)1 << 33;

// A 64.64 number whose true value is known to be a multiple of 1 / D with
// D <= 2^SHORT_SNAP_BITS = 2^29, read with an error below 2^-32: where its
// fraction lies within SHORT_MARGIN (2^-31) of 0, 1 or 1/2, the true value
// lies within 2^-31 + 2^-32 < 2^-30 <= 1 / (2D) of that point, nearer than
// any other multiple of 1 / D can be (and 1/2 is one only for an even D),
// so it is the point. The fraction is set to it; a value not near one is
// left as it is.
[[gnu::always_inline]] inline void short_snap(uint32_t *q, uint64_t *f, bool half)
{
    if (*f < SHORT_MARGIN) {
        *f = 0;
    } else if (*f > UINT64_MAX - SHORT_MARGIN) {
        *f = 0;
        ++*q;
    } else if (half && *f - (HALF - SHORT_MARGIN) <= 2 * SHORT_MARGIN) {
        *f = HALF;
    }
}
// In units of 2^-64: the margin and the error below 1 / (2D) = 2^(63 - 29).
static_assert(SHORT_MARGIN + ((uint64_t)1 << 32) < (uint64_t)1 << (63 - SHORT_SNAP_BITS));

} // namespace

// Where neither end lies within the margin of a whole number, the whole
// numbers in the interval [V - H, V + H] (the gap below halves at a power
// of two) at scale r^-t are those of (floor(A) / r^t, floor(B) / r^t] with
// A and B its ends; the largest t that leaves one gives the fewest digits,
// and the nearer of the two whole numbers around V / r^t that lies in the
// interval is written. At t = 0 the interval holds one (see SHORT_S_MAX).
bool limbnum_fast_shortest(t_digits *d, float f, int32_t radix)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    const t_shortradix &sr = short_radixes.of[radix];
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    uint32_t m = field ? fraction | 0x800000 : fraction;
    int32_t e = field ? (int32_t)field - 150 : -149;
    bool narrow = fraction == 0 && field > 1;

    // Step 1: the scale, and the entry's top 64 bits.
    int32_t j = short_scale(radix, e);
    int32_t at = fr.offset + j - fr.jlo;
    int32_t kx = fast_pows.k[at];
    int32_t s = -((kx >> 1) + 64 + e);   // SHORT_S_MIN..SHORT_S_MAX
    uint64_t c = fast_pows.c[at].hi;
    // Where the entry is exact and its low half zero (a radix 2^a, or a
    // power whose odd part fits in 64 bits), c is r^j, and V and H below
    // are exact.
    bool exact = (kx & 1) && fast_pows.c[at].lo == 0;

    // Step 2: V = m * c / 2^s, from two 24 x 32-bit products, as a 64.64
    // fixed-point number: m * c < 2^88, so its whole part is below 2^31.
    uint64_t p_lo32 = (uint64_t)m * (uint32_t)c;
    uint64_t p_mid = (uint64_t)m * (uint32_t)(c >> 32) + (p_lo32 >> 32);
    uint64_t p_lo = (p_mid << 32) | (uint32_t)p_lo32;
    uint64_t p_hi = p_mid >> 32;
    uint32_t v_q = (uint32_t)((p_hi << (64 - s)) | (p_lo >> s));
    uint64_t v_f = p_lo << (64 - s);

    // Step 3: H = c / 2^(s + 1), and the gap below (H / 2 where narrow);
    // the ends A = V - below and B = V + H, as 64.64 numbers. V >= 2H, so
    // A > 0.
    uint32_t h_q = (uint32_t)(c >> (s + 1));
    uint64_t h_f = c << (63 - s);
    uint32_t below_q = narrow ? h_q >> 1 : h_q;
    uint64_t below_f = narrow ? (h_f >> 1) | ((uint64_t)(h_q & 1) << 63) : h_f;
    uint64_t a_f = v_f - below_f;
    uint32_t a_q = v_q - below_q - (v_f < below_f);
    uint64_t b_f = v_f + h_f;
    uint32_t b_q = v_q + h_q + (b_f < v_f);

    // Where the gap 2^e is at least 2r, the scale is j < 0. With
    // r = 2^a * o (o odd): s <= 62 gives floor(j log2 r) >= 1 - e, so
    // -j * a <= -j * log2 r <= e - 1, and e >= 2. V, H and H / 2 are then
    // multiples of 2^(e - 2), and at scale r^j = 1 / (2^(-j a) o^-j) of
    // 1 / D with D = 2 * o^-j: so are V, the ends, and V against the
    // rounding boundaries (halves of powers of r at this scale). With
    // D <= 2^29, those near a whole number or a half are known exactly
    // (short_snap).
    if (j < 0 && j >= sr.snap_j) {
        short_snap(&a_q, &a_f, false);
        short_snap(&b_q, &b_f, false);
        short_snap(&v_q, &v_f, true);
        exact = true;
    }

    // The whole numbers of the interval are those of (lo, hi]. Known
    // exactly, an end that is whole belongs to the interval when the
    // significand is even (a halfway text reads as the even one).
    uint32_t lo = a_q, hi = b_q;
    if (exact) {
        bool inclusive = (m & 1) == 0;
        lo = a_f == 0 && inclusive ? a_q - 1 : a_q;
        hi = b_f == 0 && !inclusive ? b_q - 1 : b_q;
    } else if (a_f < SHORT_MARGIN || a_f > UINT64_MAX - SHORT_MARGIN || b_f < SHORT_MARGIN
        || b_f > UINT64_MAX - SHORT_MARGIN) {
        return false;
    }
    if (hi <= lo)
        return false;

    // Step 4: the fewest digits: the largest t at which (lo / r^t, hi / r^t]
    // still holds a whole number; kept = floor(V / r^t) alongside.
    // (lo, hi] holds a multiple of r exactly when the greatest one up to
    // hi, r * floor(hi / r), lies above lo.
    uint32_t scale = 1, kept = v_q;
    int32_t t = 0;
    for (;;) {
        uint32_t hi_next = short_div(hi, sr);
        if (hi_next * (uint32_t)radix <= lo)
            break;
        hi = hi_next;
        lo = short_div(lo, sr);
        kept = short_div(kept, sr);
        scale *= (uint32_t)radix;
        t++;
    }

    // Step 5: the nearer of kept and kept + 1: V's part below the kept
    // digits, rem + v_f / 2^64, against half of scale. Too near to call is
    // left to the exact path.
    uint32_t rem = v_q - kept * scale;
    // V below r^t: the interval reaches over a power of the radix, whose
    // one digit may lie farther from f than a one-digit number below it;
    // the exact path weighs the two.
    if (kept == 0)
        return false;
    int up;
    if (exact) {
        // rem + f / 2^64 against scale / 2, exactly; a tie to the even last
        // digit (in an odd radix the digit's parity is not the number's).
        uint64_t twice_rem_hi = (uint64_t)rem * 2 + (v_f >> 63);
        bool above = twice_rem_hi > scale || (twice_rem_hi == scale && (v_f << 1) != 0);
        bool tie = twice_rem_hi == scale && (v_f << 1) == 0;
        uint32_t last = kept - short_div(kept, sr) * (uint32_t)radix;
        up = above || (tie && (last & 1));
    } else if (scale == 1) {
        if (v_f - (HALF - SHORT_MARGIN) <= 2 * SHORT_MARGIN)
            return false;
        up = v_f > HALF;
    } else if (scale % 2 == 0) {
        uint32_t half = scale / 2;
        if (rem == half && v_f < SHORT_MARGIN)
            return false;
        if (rem + 1 == half && v_f > UINT64_MAX - SHORT_MARGIN)
            return false;
        up = rem >= half;
    } else {
        uint32_t half = scale / 2;   // the half lies at half + 1/2
        if (rem == half && v_f - (HALF - SHORT_MARGIN) <= 2 * SHORT_MARGIN)
            return false;
        up = rem > half || (rem == half && v_f > HALF);
    }
    uint32_t q = kept + (uint32_t)up;
    // The nearer one may lie outside the interval, where the gap below is
    // narrower; the other one then lies inside.
    if (q > hi)
        q = kept;
    else if (q <= lo)
        q = kept + 1;
    if (q <= lo || q > hi)
        return false;
    int32_t count = limbnum_digit_count(radix, q);
    d->q = q;
    d->count = count;
    d->lead = count - 1 + t - j;
    d->negative = (int)(bits >> 31);
    return true;
}
