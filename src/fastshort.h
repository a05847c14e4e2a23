// fastshort: the shortest digits of a float from one 24 x 64-bit product,
// inline, so that the bare "%r" route (convert.cpp) takes them without a
// call; limbnum_fast_shortest (fastdigits.h) is the same function out of
// line. Its answer is exact or "undecided" (fastdigits.h).
#pragma once

#include "fastdigits.h"
#include "powers.h"
#include "radix.h"

#include <bit>
#include <cstdint>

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

// Per radix: the scale's estimate and a division by the radix as a
// multiplication. For n < 2^31 and u = r, n / u = n * m >> s, with
// s = 31 + ceil(log2 u) and m = floor(2^s / u) + 1: m * u exceeds 2^s by
// e in (0, u], and for n = q u + rho, n * m / 2^s = q + (rho + n e / 2^s) / u,
// where n e < 2^31 * 2^ceil(log2 u) = 2^s keeps the bracket below u.
// n * m < 2^31 * 2^32 fits 64 bits.
inline constexpr int32_t SHORT_SNAP_BITS = 29;

struct t_shortradix {
    // 2^32 * log_r(2), the scale's estimate (fast_radixes' log_2)
    uint64_t log_2;
    uint32_t div_m;    // n / r as n * div_m >> div_s
    int32_t entry;     // the table's index of j is entry + j
    int16_t div_s;
    // The least j < 0 with 2 * o^-j <= 2^SHORT_SNAP_BITS, for r = 2^a * o
    // with o odd (the table's least j where o = 1): see Step 3.
    int16_t snap_j;
    // The scales whose power the top 64 bits hold exactly, with room for
    // every shift of Step 1: j from exact_lo to exact_lo + exact_span.
    int16_t exact_lo, exact_span;
};

struct t_shortradixes {
    t_shortradix of[65];
};

constexpr int32_t short_div_shift(uint64_t u)
{
    return 31 + (int32_t)std::bit_width(u - 1);
}

constexpr uint64_t short_div_multiplier(uint64_t u)
{
    return (((uint64_t)1 << short_div_shift(u)) / u) + 1;
}

// The fraction bits of V and H at the scale: V < 2^24 * 2^64 / 2^s and
// V + H below the same, so with s >= 57 every whole part is below 2^31 (for
// the division above); s <= 62 makes 2H >= 2^(63 - s) >= 2, and the
// narrow interval 1.5 H >= 1.5: it holds a whole number. H / 2 needs
// s + 2 fraction bits, at most 64.
inline constexpr int32_t SHORT_S_MIN = 57;
inline constexpr int32_t SHORT_S_MAX = 62;

// Entry j of radix r is r^j exactly in its top 64 bits (the entry exact and
// its low half zero), and those keep it through a shift down by up to
// SHORT_S_MAX - SHORT_S_MIN bits (Step 1).
constexpr bool short_exact_entry(int32_t radix, int32_t j)
{
    const t_fastradix &fr = fast_radixes.of[radix];
    int32_t at = fr.offset + j - fr.jlo;
    uint64_t low = ((uint64_t)1 << (SHORT_S_MAX - SHORT_S_MIN)) - 1;
    return (fast_pows.k[at] & 1) && fast_pows.c[at].lo == 0 && (fast_pows.c[at].hi & low) == 0;
}

constexpr t_shortradixes short_radixes_make()
{
    t_shortradixes t{};
    for (int32_t radix = 2; radix <= 64; radix++) {
        t_shortradix &sr = t.of[radix];
        uint64_t r = (uint64_t)radix;
        sr.div_s = (int16_t)short_div_shift(r);
        sr.div_m = (uint32_t)short_div_multiplier(r);
        sr.log_2 = fast_radixes.of[radix].log_2;
        sr.entry = fast_radixes.of[radix].offset - fast_radixes.of[radix].jlo;
        uint64_t odd = r >> std::countr_zero(r);
        uint64_t p = 2 * odd;
        // Where o = 1 the entries are exact (below), and V, the ends and the
        // boundaries, multiples of 1/2, need no snap: none is taken.
        int32_t snap_j = 0;
        while (odd > 1 && p <= ((uint64_t)1 << SHORT_SNAP_BITS)
            && snap_j > fast_radixes.of[radix].jlo) {
            snap_j--;
            p *= odd;
        }
        sr.snap_j = (int16_t)snap_j;
        // r^j for j < 0 is a finite binary fraction only where o = 1; the
        // exact scales then run up from 0 (or from the table's least j).
        int32_t lo = odd == 1 ? fast_radixes.of[radix].jlo : 0, hi = lo - 1;
        while (hi < fast_radixes.of[radix].jhi && short_exact_entry(radix, hi + 1))
            hi++;
        sr.exact_lo = (int16_t)lo;
        sr.exact_span = (int16_t)(hi - lo);
    }
    return t;
}

inline constexpr t_shortradixes short_radixes = short_radixes_make();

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
        uint64_t r = (uint64_t)radix;
        // the division's multiplier fits in 32 bits
        if (short_div_multiplier(r) > UINT32_MAX || sr.div_m != short_div_multiplier(r)
            || sr.div_s != short_div_shift(r))
            return false;
        const t_fastradix &fr = fast_radixes.of[radix];
        if (sr.snap_j < fr.jlo || sr.snap_j > 0)
            return false;
        // the exact scales hold exact entries, and take in 0 at least, and
        // every scale where no snap is taken for o = 1
        if (sr.exact_span < 0 || sr.exact_lo > 0 || sr.exact_lo + sr.exact_span < 0
            || (std::has_single_bit((uint32_t)radix) && sr.exact_lo != fr.jlo))
            return false;
        for (int32_t j = sr.exact_lo; j <= sr.exact_lo + sr.exact_span; j++)
            if (j < fr.jlo || j > fr.jhi || !short_exact_entry(radix, j))
                return false;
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

// The scales that take the snap (Step 3): snap_j <= j < 0, as one range
// test, j - snap_j below -snap_j (snap_j <= 0, and the range empty where
// it is 0).
[[gnu::always_inline]] constexpr bool short_snapped(const t_shortradix &sr, int32_t j)
{
    return (uint32_t)(j - sr.snap_j) < (uint32_t)-sr.snap_j;
}

// The range test is the two bounds, at every scale of every radix.
constexpr bool short_snapped_holds()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_fastradix &fr = fast_radixes.of[radix];
        const t_shortradix &sr = short_radixes.of[radix];
        for (int32_t j = fr.jlo - 1; j <= fr.jhi + 1; j++)
            if (short_snapped(sr, j) != (j < 0 && j >= sr.snap_j))
                return false;
    }
    return true;
}
static_assert(short_snapped_holds());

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
inline constexpr uint64_t SHORT_MARGIN = (uint64_t)1 << 33;
inline constexpr uint64_t SHORT_HALF = (uint64_t)1 << 63;

// A fraction within SHORT_MARGIN of a whole number, on either side:
// f < SHORT_MARGIN or f > 2^64 - 1 - SHORT_MARGIN, as one compare of the
// fraction moved up by the margin, modulo 2^64 (the second range wraps to
// [0, SHORT_MARGIN), the first lands in [SHORT_MARGIN, 2 SHORT_MARGIN)).
[[gnu::always_inline]] inline bool short_near_whole(uint64_t f)
{
    return f + SHORT_MARGIN < 2 * SHORT_MARGIN;
}

// A 64.64 number whose true value is known to be a multiple of 1 / D with
// D <= 2^SHORT_SNAP_BITS = 2^29, read with an error below 2^-32: where its
// fraction lies within SHORT_MARGIN (2^-31) of 0, 1 or 1/2, the true value
// lies within 2^-31 + 2^-32 < 2^-30 <= 1 / (2D) of that point, nearer than
// any other multiple of 1 / D can be (and 1/2 is one only for an even D),
// so it is the point. The fraction is set to it; a value not near one is
// left as it is.
[[gnu::always_inline]] inline void short_snap(uint32_t *q, uint64_t *f, bool half)
{
    uint64_t x = *f;
    *q += (uint32_t)(x > UINT64_MAX - SHORT_MARGIN);
    x = half && x - (SHORT_HALF - SHORT_MARGIN) <= 2 * SHORT_MARGIN ? SHORT_HALF : x;
    *f = short_near_whole(x) ? 0 : x;
}
// In units of 2^-64: the margin and the error below 1 / (2D) = 2^(63 - 29).
static_assert(SHORT_MARGIN + ((uint64_t)1 << 32) < (uint64_t)1 << (63 - SHORT_SNAP_BITS));

// Where neither end lies within the margin of a whole number, the whole
// numbers in the interval [V - H, V + H] (the gap below halves at a power
// of two) at scale r^-t are those of (floor(A) / r^t, floor(B) / r^t] with
// A and B its ends; the largest t that leaves one gives the fewest digits,
// and the nearer of the two whole numbers around V / r^t that lies in the
// interval is written. At t = 0 the interval holds one (see SHORT_S_MAX).
[[gnu::always_inline]] inline bool limbnum_fast_shortest_inline(t_digits *d, float f, int32_t radix)
{
    const t_shortradix &sr = short_radixes.of[radix];
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    // A subnormal (field 0) has the least normal binade's gap exponent.
    uint32_t m = fraction | ((uint32_t)(field != 0) << 23);
    int32_t e = (int32_t)(field | (uint32_t)(field == 0)) - 150;
    bool narrow = fraction == 0 && field > 1;

    // Step 1: the scale, and the entry's top 64 bits c, moved down to the
    // fixed SHORT_S_MIN fraction bits: c >> (s - SHORT_S_MIN) is r^j =
    // (c' + delta') * 2^(k + 64 + s - SHORT_S_MIN) with 0 <= delta' < 1
    // again, so V and H read from it keep the margin's bounds (which take
    // s = SHORT_S_MIN), and the shifts below are by constants (one more
    // for the narrow gap below) rather than by s.
    int32_t j = short_scale(radix, e);
    int32_t at = sr.entry + j;
    int32_t drop = -((fast_pows.k[at] >> 1) + 64 + e) - SHORT_S_MIN;   // 0..SHORT_S_MAX - SHORT_S_MIN
    uint64_t c = fast_pows.c[at].hi >> drop;
    // Where the entry is exact in its top bits (a radix 2^a, or a power
    // whose odd part fits in 64 - 5 bits), c is r^j at the scale, and V and
    // H below are exact.
    bool exact = (uint32_t)(j - sr.exact_lo) <= (uint32_t)sr.exact_span;

    // Step 2: V = m * c / 2^57, from two 24 x 32-bit products, as a 64.64
    // fixed-point number: m * c < 2^88, so its whole part is below 2^31.
    // With mid = m * c >> 32 (below 2^56), the whole part is mid >> 25 and
    // the fraction mid's low 25 bits and the product's low 32 bits.
    static_assert(SHORT_S_MIN == 57);
    uint64_t p_lo32 = (uint64_t)m * (uint32_t)c;
    uint64_t p_mid = (uint64_t)m * (uint32_t)(c >> 32) + (p_lo32 >> 32);
    uint32_t v_q = (uint32_t)(p_mid >> 25);
    uint64_t v_f = (p_mid << 39) | ((uint64_t)(uint32_t)p_lo32 << 7);

    // Step 3: H = c / 2^58, and the gap below (H / 2 where narrow); the
    // ends A = V - below and B = V + H, as 64.64 numbers. V >= 2H, so
    // A > 0.
    uint32_t h_q = (uint32_t)(c >> 58);
    uint64_t h_f = c << 6;
    uint32_t below_q = (uint32_t)(c >> (58 + (int)narrow));
    uint64_t below_f = c << (6 - (int)narrow);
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
    // D <= 2^29, snap_j <= j < 0, those near a whole number or a half are
    // known exactly (short_snap). Where o = 1 they are exact already, and
    // the range is empty. One range test, snap_j <= j < 0 as j - snap_j
    // below -snap_j (snap_j <= 0; empty where it is 0): one branch, taken
    // only for the snapped scales, rather than one on the exponent's side
    // (random across all floats) and a second behind it. Measured faster
    // in radix 10 (typical and all floats) and radix 16 typical floats,
    // slower in radix 16 on all floats, whose later tests on the lead's
    // side no longer follow a branch on it here.
    if (short_snapped(sr, j)) {
        short_snap(&a_q, &a_f, false);
        short_snap(&b_q, &b_f, false);
        short_snap(&v_q, &v_f, true);
        exact = true;
    }

    // The whole numbers of the interval are those of (lo, hi]. Known
    // exactly, an end that is whole belongs to the interval when the
    // significand is even (a halfway text reads as the even one). Not
    // known exactly, an end near a whole number is left to the exact path;
    // one not near is not whole, and the same (lo, hi] holds. No branch on
    // the exactness, which is as random as the float's exponent.
    uint32_t inclusive = (m & 1) ^ 1;
    uint32_t lo = a_q - ((uint32_t)(a_f == 0) & inclusive);
    uint32_t hi = b_q - ((uint32_t)(b_f == 0) & (inclusive ^ 1));
    uint32_t near_end = (uint32_t)short_near_whole(a_f) | (uint32_t)short_near_whole(b_f);
    if (((uint32_t)!exact & near_end) | (uint32_t)(hi <= lo))
        return false;

    // Step 4: the fewest digits: the largest t at which (lo / r^t, hi / r^t]
    // still holds a whole number; kept = floor(V / r^t) alongside. It holds
    // one exactly when floor(hi / r^t) > floor(lo / r^t), and a multiple of
    // r^(t+1) is one of r^t, so the t that hold are 0..t_max. A loop, not
    // selects: the step's outcome, random as it is, is what the layout's
    // later tests on the digits' count follow, and a predictor that has
    // seen it predicts those (selects measured slower). The interval stays
    // at t = 0, where q r^t in (lo, hi] is q in it at t.
    uint32_t kept = v_q, scale = 1, hi_t = hi, lo_t = lo;
    int32_t t = 0;
    for (;;) {
        uint32_t hi_next = short_div(hi_t, sr);
        if (hi_next <= short_div(lo_t, sr))
            break;
        hi_t = hi_next;
        lo_t = short_div(lo_t, sr);
        kept = short_div(kept, sr);
        scale *= (uint32_t)radix;
        t++;
    }
    uint32_t base = kept * scale;

    // V below r^t: the interval reaches over a power of the radix, whose
    // one digit may lie farther from f than a one-digit number below it;
    // the exact path weighs the two.
    if (kept == 0)
        return false;

    // Step 5: the nearer of kept and kept + 1: V's part below the kept
    // digits, X = rem + v_f / 2^64, against half of scale, as 2X against
    // scale in units of 2^-32: 2X * 2^32 = tt + a part in [0, 1), nonzero
    // exactly when v_f's low 31 bits are. scale <= kept * scale <= v_q <
    // 2^31, so rem < 2^31, tt < scale * 2^33 <= 2^64 and ss < 2^63.
    // 2X > scale exactly when tt + sticky > ss, a tie when tt = ss and
    // sticky is clear. Not known exactly, 2X is read low by less than
    // 2 * 2^32 units of 2^-64, 2 units of tt, so the true 2X * 2^32 lies in
    // [tt, tt + 3): tt - ss in [-5, 4] (about SHORT_MARGIN of X either
    // side, and more than the 3 units below ss that could straddle it) is
    // too near to call and left to the exact path; one farther is on the
    // true side. Known exactly, a tie goes to
    // the even last digit (in an odd radix the digit's parity is not the
    // number's).
    uint32_t rem = v_q - base;
    uint64_t tt = ((uint64_t)rem << 33) + (v_f >> 31);
    uint64_t ss = (uint64_t)scale << 32;
    uint32_t sticky = (uint32_t)((v_f << 33) != 0);
    if ((uint32_t)!exact & (uint32_t)(tt - ss + 5 <= 9))
        return false;
    uint32_t up = (uint32_t)(tt + sticky > ss);
    if (((tt ^ ss) | sticky) == 0) {
        uint32_t last = kept - short_div(kept, sr) * (uint32_t)radix;
        up = last & 1;
    }
    // The nearer one may lie outside the interval, where the gap below is
    // narrower; the other one then lies inside. base + scale <= v_q +
    // scale < 2^32.
    uint32_t qs = base + (scale & (0u - up));
    if (qs > hi) {
        up = 0;
        qs = base;
    } else if (qs <= lo) {
        up = 1;
        qs = base + scale;
    }
    if ((uint32_t)(qs <= lo) | (uint32_t)(qs > hi))
        return false;
    uint32_t q = kept + up;
    int32_t count = limbnum_digit_count(radix, q);
    d->q = q;
    d->count = count;
    d->lead = count - 1 + t - j;
    d->negative = (int)(bits >> 31);
    return true;
}

// The shortest digits in radix 16, where every power of the radix is a
// power of two: exact, from the float's bits, with no product and no
// margin. |f| = m * 2^e (m below 2^24, e from -149 to 104), its interval
// [V - below, V + H] with H = 2^(e - 1) and below = H, or H / 2 where the
// gap below narrows, are whole numbers of the unit u = 2^(e - 2): V = 4m,
// H = 2, below = 2 or 1. Moved to the hexadecimal place at or below u,
// 16^k with e - 2 = 4k + sh (0 <= sh < 4), they are those times 2^sh:
// V < 2^26 * 2^3 = 2^29, the ends within 2^4 of it, all below 2^32, and
// the lower end at least (4 - 2) * 2^sh >= 2. The whole numbers of the
// interval are those of (lo, hi], its ends taken where m is even (as in
// limbnum_fast_shortest_inline). The interval's width 3 * 2^sh >= 3 holds
// one at t = 0.
//
// At the place 16^(k + t) the interval holds a multiple of 16^t exactly
// when hi >> 4t differs from lo >> 4t, that is when hi ^ lo has a bit at
// 4t or above: the largest such t is (bit_width(hi ^ lo) - 1) / 4, one
// step with no loop. Then the nearer of kept = V >> 4t and kept + 1 to V,
// a tie to the even one (a radix 16 digit's parity is the number's), the
// other where the nearer one lies outside the interval, as in
// limbnum_fast_shortest_inline, whose answers these are wherever both
// decide; false where kept is 0 (the interval reaches over a power of
// the radix, which the exact path weighs). Compared with
// limbnum_fast_shortest on every finite non-zero float: the same digits
// for each, and none refused by either. Precondition: f finite, not 0.
[[gnu::always_inline]] inline bool limbnum_shortest16_inline(t_digits *d, uint32_t bits)
{
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    // A subnormal (field 0) has the least normal binade's gap exponent.
    uint32_t m = fraction | ((uint32_t)(field != 0) << 23);
    int32_t e = (int32_t)(field | (uint32_t)(field == 0)) - 150;
    uint32_t narrow = (uint32_t)(fraction == 0) & (uint32_t)(field > 1);
    // e - 2 = 4k + sh, k by an arithmetic shift (floor) from -38 to 25.
    int32_t k = (e - 2) >> 2;
    uint32_t sh = (uint32_t)(e - 2) & 3;
    uint32_t v = (m << 2) << sh;
    uint32_t inclusive = (m & 1) ^ 1;
    uint32_t lo = v - ((2u >> narrow) << sh) - inclusive;
    uint32_t hi = v + (2u << sh) - (inclusive ^ 1);
    int32_t t = ((int32_t)std::bit_width(hi ^ lo) - 1) >> 2;
    uint32_t kept = v >> (4 * t);
    if (kept == 0)
        return false;
    uint32_t scale = 1u << (4 * t);
    uint32_t base = kept << (4 * t);
    uint32_t rem = v - base;
    // 2 rem > scale, or a tie (2 rem = scale) and kept odd: 2 rem + (kept
    // & 1) > scale, as 2 rem < 2^30.
    uint32_t up = (uint32_t)(2 * rem + (kept & 1) > scale);
    uint32_t qs = base + (scale & (0u - up));
    if (qs > hi) {
        up = 0;
        qs = base;
    } else if (qs <= lo) {
        up = 1;
        qs = base + scale;
    }
    if ((uint32_t)(qs <= lo) | (uint32_t)(qs > hi))
        return false;
    uint32_t q = kept + up;
    int32_t count = ((int32_t)std::bit_width(q) + 3) >> 2;
    d->q = q;
    d->count = count;
    d->lead = count - 1 + t + k;
    d->negative = (int)(bits >> 31);
    return true;
}
static_assert(((-149 - 2) >> 2) == -38 && ((104 - 2) >> 2) == 25);
