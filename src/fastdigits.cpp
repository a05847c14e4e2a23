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

#include "fastshort.h"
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
// The shortest digits (fastshort.h).

bool limbnum_fast_shortest(t_digits *d, float f, int32_t radix)
{
    return limbnum_fast_shortest_inline(d, f, radix);
}
