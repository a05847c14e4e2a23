// limbnum: expansion, rounding and writing of one float in radix 2..64.
#include "limbnum.h"
#include "fastpath.h"

#include "fpenv.h"
#include "limbcheck.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>


const char dgt[64] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k',
    'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',
    'A', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'M', 'N',
    'P', 'Q', 'R', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
    '?', '!', '@', '#', '%', '^', '&',
};

// ---------------------------------------------------------------------------
// Radix parameters and storage bounds, made once at compile time.

struct t_radixparams {
    int32_t per_limb;
    uint32_t modulus;
    int32_t shift;
    int32_t start;         // L - LIMBNUM_DOUBLING_ROOM, where a number with no halving starts
    // ceil(2^32 / per_limb). For n < 2^27, n / per_limb = n * per_inverse
    // >> 32: per_inverse * per_limb exceeds 2^32 by e < per_limb <= 31, so
    // the product overshoots n / per_limb by n * e / (per_limb * 2^32),
    // less than 1 / per_limb, which no fraction of n / per_limb reaches.
    uint32_t per_inverse;
    uint32_t power[32];    // radix^k for 0 <= k <= per_limb, so modulus last
    // below[w]: how many k >= 1 have radix^k <= 2^(w-1), for w = 1..32, and
    // 0 for w = 0. Consecutive powers are at least a factor 2 apart, so no
    // more than one further power lies in (2^(w-1), 2^w): the next one.
    int8_t below[33];
    // limbnum_guard_digits + per_limb - 1, and limbnum_halving_end; bytes,
    // in the record's padding.
    uint8_t need_bias;
    uint8_t halving_end;
};

static constexpr t_radixparams limbnum_params_of(int32_t radix)
{
    uint64_t m = limbnum_modulus(radix);
    t_radixparams rp = {limbnum_per_limb(radix), (uint32_t)m, limbnum_shift(m),
        (int32_t)(limbnum_capacity(radix) - LIMBNUM_DOUBLING_ROOM), 0, {}, {},
        (uint8_t)(limbnum_guard_digits(radix) + limbnum_per_limb(radix) - 1),
        (uint8_t)limbnum_halving_end(radix)};
    rp.per_inverse = (uint32_t)((((uint64_t)1 << 32) + (uint64_t)rp.per_limb - 1) / (uint64_t)rp.per_limb);
    rp.power[0] = 1;
    for (int32_t k = 1; k <= rp.per_limb; k++)
        rp.power[k] = rp.power[k - 1] * (uint32_t)radix;
    for (int32_t w = 1; w <= 32; w++) {
        uint64_t octave = (uint64_t)1 << (w - 1);
        int8_t n = 0;
        while (n < rp.per_limb && rp.power[n + 1] <= octave)
            n++;
        rp.below[w] = n;
    }
    return rp;
}

struct t_radixtable {
    t_radixparams of[65];
};

static constexpr t_radixtable limbnum_table_make()
{
    t_radixtable t{};
    for (int32_t radix = 2; radix <= 64; radix++)
        t.of[radix] = limbnum_params_of(radix);
    return t;
}

static constexpr t_radixtable radix_table = limbnum_table_make();

// The bounds that the storage relies on, for every radix: the array holds
// the radix's own capacity, and the halving path, which ends before
// limbnum_halving_end, stays clear of the doubling path's lowest limb
// (start - 4).
static constexpr bool limbnum_bounds_hold()
{
    ptrdiff_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        t_radixparams p = radix_table.of[radix];
        ptrdiff_t cap = limbnum_capacity(radix);
        most = cap > most ? cap : most;
        if (cap > LIMBNUM_LIMBS || p.start - 4 <= limbnum_halving_end(radix))
            return false;
        if (limbnum_halving_end(radix) > LIMBNUM_HALVING_END)
            return false;
        if (p.modulus < 2 || p.shift < 26 || p.per_limb < 5 || p.per_limb > 31)
            return false;
        if (p.need_bias != limbnum_guard_digits(radix) + p.per_limb - 1
            || p.halving_end != limbnum_halving_end(radix))
            return false;
        uint64_t excess = (uint64_t)p.per_inverse * (uint64_t)p.per_limb - ((uint64_t)1 << 32);
        if (excess >= (uint64_t)p.per_limb)
            return false;
        // limbnum_powers_upto reads power[n + 1] for every v below modulus
        if (p.power[p.per_limb] != p.modulus || p.below[std::bit_width(p.modulus - 1)] >= p.per_limb)
            return false;
    }
    return most == LIMBNUM_LIMBS;
}
static_assert(limbnum_bounds_hold());
// L = (shift + 63) / shift + 1 + (per_limb + shift + 16446) / per_limb runs
// from 536 (radix 2) to 3300 (radixes 56 to 64).
static constexpr bool limbnum_capacities_hold()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        ptrdiff_t cap = limbnum_capacity(radix);
        if (cap < 536 || cap > 3300 || (radix >= 56 && cap != 3300))
            return false;
    }
    return limbnum_capacity(2) == 536 && limbnum_capacity(3) == 828
        && limbnum_capacity(7) == 1502 && limbnum_capacity(10) == 1835
        && limbnum_capacity(16) == 2358 && limbnum_capacity(36) == 2751;
}
static_assert(limbnum_capacities_hold());
// The guard and the work bound in the radixes of the extremes: radix 3
// keeps 31 digits past the cut and at most 59 limbs, radix 63 9 digits and
// 214 limbs (5 and 6 of them leading zero limbs of the smallest float).
static_assert(limbnum_guard_digits(3) == 31 && limbnum_guard_digits(63) == 9);
static_assert(limbnum_halving_end(3) == 59 && limbnum_halving_end(63) == 214);
static_assert(LIMBNUM_HALVING_END == 214);
// Radix 3, twenty digits a limb, writes the longest texts.
static_assert(LIMBNUM_TEXT_MAX == 1 + 1 + 59 * 20 + 2 + 8);

// limbnum_need from the table: the count clamped to the proved one, so the
// sum stays below 2^27 and the reciprocal divides it exactly.
static constexpr ptrdiff_t limbnum_need_of(const t_radixparams *rp, int32_t digits)
{
    uint32_t d = digits < LIMBNUM_PROVED_DIGITS ? (uint32_t)digits : LIMBNUM_PROVED_DIGITS;
    uint32_t n = d + rp->need_bias;
    return 1 + (ptrdiff_t)(((uint64_t)n * rp->per_inverse) >> 32);
}

static constexpr bool limbnum_needs_agree()
{
    const int32_t counts[] = {0, 1, 2, 5, 6, 7, 9, 17, 19, 20, 21, 40, 100, 999, 1000, 1016,
        1023, 1024, 1025, 2147483647};
    for (int32_t radix = 2; radix <= 64; radix++)
        for (int32_t d : counts)
            if (limbnum_need_of(&radix_table.of[radix], d) != limbnum_need(radix, d))
                return false;
    return true;
}
static_assert(limbnum_needs_agree());

static int32_t limbnum_clamp_radix(int32_t r)
{
    if (r > 64)
        r = 64;
    if (r < 2)
        r = 2;
    return r;
}

int32_t limbnum_trunc(float f)
{
    if (f >= -2147483648.0f && f < 2147483648.0f)
        return (int32_t)f;
    return INT32_MIN;
}

// A negative precision counts as 6 everywhere; the count of significant
// digits then reads 0 as 1, while the halving cap keeps the 0.
static int32_t limbnum_working_precision(int32_t precision)
{
    return precision < 0 ? 6 : precision;
}

static int32_t limbnum_digits_precision(int32_t precision)
{
    int32_t p = limbnum_working_precision(precision);
    return p == 0 ? 1 : p;
}

// ---------------------------------------------------------------------------
// Expansion.

// How many k >= 1 have radix^k <= v, that is the digit count of v less one
// (0 for v = 0); v < modulus. The bit width of v places it in an octave, in
// which at most one more power of the radix lies.
static int32_t limbnum_powers_upto(const t_radixparams *rp, uint32_t v)
{
    int32_t n = rp->below[std::bit_width(v)];
    return n + (rp->power[n + 1] <= v);
}

// Leading exponent from the leading limb: per_limb for each limb between
// first and units, plus the digit count of limbs[first] less one.
static inline int32_t limbnum_lead(const t_limbnum *x)
{
    int32_t n = limbnum_powers_upto(&radix_table.of[x->radix], x->limbs[x->first]);
    return x->per_limb * (int32_t)(x->units - x->first) + n;
}

// Multiplies by 2^b, b > 0: shift each limb left into 64 bits and carry the
// quotient by modulus into the next more significant limb. At most 4 steps
// for a float, each prepending at most one limb.
static void limbnum_double(t_limbnum *x, int32_t b)
{
    uint64_t modulus = x->modulus;
    while (b > 0) {
        int32_t s = b < x->shift ? b : x->shift;
        uint64_t carry = 0;
        for (ptrdiff_t d = x->end - 1; d >= x->first; d--) {
            // limb < 2^32 and s <= 31: v < 2^63, carry < 2^s
            uint64_t v = ((uint64_t)x->limbs[d] << s) + carry;
            x->limbs[d] = (uint32_t)(v % modulus);
            carry = v / modulus;
        }
        if (carry != 0)
            x->limbs[--x->first] = (uint32_t)carry;
        while (x->end > x->first && x->limbs[x->end - 1] == 0)
            x->end--;
        b -= s;
    }
}

// The halving steps over a full window, need limbs from first, taken
// together; returns the places consumed. A step appends a limb only after
// the leading limb has run out, and otherwise drops its last remainder: on
// the integer A that the window holds it is A -> floor(A / 2^s), and such
// steps compose, floor(floor(A / 2^s1) / 2^s2) = floor(A / 2^(s1 + s2)).
// So the next steps of the usual sizes, min(per_limb, places left), are
// one long division by 2^S with S <= 31, up to and including the first
// step that empties the leading limb (top >> S = 0). That step then goes on
// as a single step would: first moves on, and one limb is appended from its
// own remainder, A' mod 2^last for the A' it divided, which is the top
// `last` bits of the S-bit remainder R = A mod 2^S.
static int32_t limbnum_halve_window(t_limbnum *x, int32_t nb)
{
    uint64_t modulus = x->modulus;
    uint32_t top = x->limbs[x->first];
    int32_t total = 0, last = 0;
    while (total < nb) {
        int32_t s = nb - total < x->per_limb ? nb - total : x->per_limb;
        if (total + s > 31)
            break;
        total += s;
        last = s;
        if ((top >> total) == 0)
            break;
    }
    uint64_t mask = ((uint64_t)1 << total) - 1;
    uint64_t carry = 0;
    for (ptrdiff_t d = x->first; d < x->end; d++) {
        // carry < 2^total <= 2^31 and modulus < 2^32: cur < 2^63
        uint64_t cur = carry * modulus + x->limbs[d];
        x->limbs[d] = (uint32_t)(cur >> total);
        carry = cur & mask;
    }
    if (x->limbs[x->first] == 0) {
        x->first++;
        uint64_t rem = carry >> (total - last);
        if (rem != 0)
            x->limbs[x->end++] = (uint32_t)((rem * modulus) >> last);
    }
    return total;
}

// Divides by 2^nb, nb > 0: each step is a long division by 2^s,
// s <= per_limb, carried from limb to limb. The remainder of the last limb
// goes on into new limbs, one modulus-th at a time, until it is used up
// (always after one limb for an even radix) or need limbs are in use; what
// is left of it is dropped.
//
// What that costs in accuracy. A step drops less than one unit of the last
// limb in use, and only when need limbs are in use and the leading one is
// at least 1: less than modulus^-(need - 1) of the value the step leaves.
// Later steps halve drop and value alike, so after n steps the expansion
// falls short of the float by less than n * modulus^-(need - 1) of its
// value. tools/numora-proof shows that no cut of any float comes that close
// to a change of the rounding decision.
//
// An odd radix keeps need limbs to the end: when the leading limb runs out
// on a step whose remainder is zero, zero limbs fill the window again. So
// the guard digits past the cut are always held, and a tail whose digits
// read (radix-1)/2 up to the end of the window, which the rounding takes
// for a tie, is one (a half-integer's), not a near miss.
//
// Once need limbs are in use, the steps that keep the leading limb non-zero
// are done together (limbnum_halve_window).
static void limbnum_halve(t_limbnum *x, int32_t nb, ptrdiff_t need)
{
    uint64_t modulus = x->modulus;
    while (nb > 0) {
        if (x->end - x->first == need && nb > x->per_limb) {
            nb -= limbnum_halve_window(x, nb);
            continue;
        }
        int32_t s = nb < x->per_limb ? nb : x->per_limb;
        uint64_t mask = ((uint64_t)1 << s) - 1;
        uint64_t carry = 0;
        for (ptrdiff_t d = x->first; d < x->end; d++) {
            // carry < 2^s <= 2^31 and modulus < 2^32: cur < 2^63
            uint64_t cur = carry * modulus + x->limbs[d];
            x->limbs[d] = (uint32_t)(cur >> s);
            carry = cur & mask;
        }
        if (x->limbs[x->first] == 0)
            x->first++;
        // The window ends within limbnum_halving_end(radix): need is at
        // most its value for the proved count, and first lies within
        // ceil(150 / shift) limbs of the units limb.
        while (carry != 0 && x->end - x->first < need) {
            uint64_t cur = carry * modulus;
            x->limbs[x->end++] = (uint32_t)(cur >> s);
            carry = cur & mask;
        }
        LIMBNUM_CHECK(x->end - x->first <= need && x->end <= radix_table.of[x->radix].halving_end);
        nb -= s;
    }
    // A fraction limb in use: the float is no integer, so in an odd radix
    // its first non-zero remainder ran on until need limbs were in use.
    if ((modulus & 1) && x->end - x->first < need && x->end > x->units + 1)
        while (x->end - x->first < need)
            x->limbs[x->end++] = 0;
}

void limbnum_expand(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style)
{
    x->radix = limbnum_clamp_radix(r);
    const t_radixparams *rp = &radix_table.of[x->radix];
    x->per_limb = rp->per_limb;
    x->modulus = rp->modulus;
    x->shift = rp->shift;

    // Sign and class, on the bits: the host runs with
    // denormals-are-zero, under which a compare would see a subnormal as 0.
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    bool zero = field == 0 && fraction == 0;
    x->negative = (int)((bits >> 31) & (uint32_t)(style.signed_zero || !zero));

    // The significand as one limb and the power of two that remains:
    // |f| = y * 2^b with 2^(shift-1) <= y < 2^shift, an
    // integer limb. The significand of w bits is placed with its top bit at
    // shift - 1, exactly as frexp's m in [0.5, 1) scaled by 2^shift.
    uint32_t y = 0;
    int32_t b = 0;
    if (!zero) {
        uint32_t sig = field ? fraction | 0x800000 : fraction;
        int32_t e = field ? (int32_t)field - 150 : -149;
        int32_t w = std::bit_width(sig);
        y = sig << (x->shift - w);
        b = e + w - x->shift;
    }

    // The start: the single limb, at index 0 when halving follows.
    ptrdiff_t start = b < 0 ? 0 : rp->start;
    x->first = x->units = start;
    x->limbs[start] = y;
    x->end = start + 1;

    if (b > 0)
        limbnum_double(x, b);
    else if (b < 0)
        limbnum_halve(x, -b, limbnum_need_of(rp, limbnum_working_precision(precision)));
    LIMBNUM_CHECK(x->first >= 0 && x->first < x->end && x->end <= limbnum_capacity(x->radix));
    LIMBNUM_CHECK(start != 0 || x->end <= rp->halving_end);
    x->lead = limbnum_lead(x);
}

// ---------------------------------------------------------------------------
// Rounding.

enum t_dropped { DROPPED_BELOW_HALF, DROPPED_HALF, DROPPED_ABOVE_HALF };

// For an odd divisor i, a dropped part of floor(i/2) lies half a digit unit
// below half, made up by the digits that follow: all of them (radix-1)/2,
// that is limbs of floor(modulus/2), continue it towards exactly half.
static t_dropped limbnum_odd_middle(const t_limbnum *x, ptrdiff_t d)
{
    uint32_t middle = (uint32_t)(x->modulus / 2);
    for (ptrdiff_t k = d + 1; k < x->end; k++)
        if (x->limbs[k] != middle)
            return x->limbs[k] > middle ? DROPPED_ABOVE_HALF : DROPPED_BELOW_HALF;
    // A fraction in an odd radix never ends, so its cut digits run on as
    // (radix-1)/2: an exact tie, as 0.5 in radix 3 is 0.111... An integer
    // has all its digits here and the part stays below half.
    ptrdiff_t from = x->first > x->units ? x->first : x->units + 1;
    for (ptrdiff_t k = from; k < x->end; k++)
        if (x->limbs[k] != 0)
            return DROPPED_HALF;
    return DROPPED_BELOW_HALF;
}

static inline __attribute__((always_inline)) t_dropped limbnum_dropped(const t_limbnum *x,
    ptrdiff_t d, uint32_t i, uint32_t dropped)
{
    uint32_t half = i / 2;
    if (dropped != half)
        return dropped < half ? DROPPED_BELOW_HALF : DROPPED_ABOVE_HALF;
    if (i % 2 == 1)
        return limbnum_odd_middle(x, d);
    return d + 1 == x->end ? DROPPED_HALF : DROPPED_ABOVE_HALF;
}

// The thread's rounding direction, read from the register field that the
// C library reports it in. Reading it rather than probing with an addition
// keeps the decision free of the x87 precision-control setting.
static inline __attribute__((always_inline)) bool limbnum_rounds_up(const t_limbnum *x,
    ptrdiff_t d, uint32_t i, uint32_t q, uint32_t dropped)
{
    switch (fpenv_direction()) {
    case FPENV_UPWARD:
        return !x->negative;
    case FPENV_DOWNWARD:
        return x->negative;
    case FPENV_TOWARD_ZERO:
        return false;
    case FPENV_TO_NEAREST:
        break;
    }
    t_dropped part = limbnum_dropped(x, d, i, dropped);
    if (part != DROPPED_HALF)
        return part == DROPPED_ABOVE_HALF;
    bool odd = (q & 1) || (i == x->modulus && d > x->first && (x->limbs[d - 1] & 1));
    return odd;
}

// The floor division of the cut position j by per_limb goes through the
// unsigned j + per_limb * LIMBNUM_CUT_BIAS: j >= -128 (lead <= 127, or
// j >= 0) and j < held <= 31 * LIMBNUM_HALVING_END, so that sum is positive
// and below 2^20, well inside the 2^27 of the reciprocal division.
static constexpr int32_t LIMBNUM_CUT_BIAS = 16384;
static_assert(LIMBNUM_CUT_BIAS > 128 && 31 * (LIMBNUM_CUT_BIAS + LIMBNUM_HALVING_END) < (1 << 20));

// The zero the expansion makes, with the number's sign kept.
static void limbnum_make_zero(t_limbnum *x)
{
    x->first = x->units;
    x->end = x->units + 1;
    x->limbs[x->units] = 0;
    x->lead = 0;
}

// The cut after the j-th digit after the radix point. AnyPlace admits a cut
// left of the leading digit (limbnum_round_at); limbnum_round's cut always
// keeps the leading digit, and its copy leaves those cases out.
template <bool AnyPlace>
static inline __attribute__((always_inline)) void limbnum_cut(t_limbnum *x, int64_t j)
{
    int32_t per = x->per_limb;
    int64_t held = (int64_t)per * (x->end - x->units - 1);
    if (j >= held)
        return;
    LIMBNUM_CHECK(AnyPlace ? j >= 0 || j >= -(int64_t)x->lead - 1 : j >= -(int64_t)x->lead - 1);

    uint32_t biased = (uint32_t)(j + (int64_t)per * LIMBNUM_CUT_BIAS);
    uint32_t quotient = (uint32_t)(((uint64_t)biased * radix_table.of[x->radix].per_inverse) >> 32);
    ptrdiff_t d = x->units + ((ptrdiff_t)quotient - LIMBNUM_CUT_BIAS) + 1;
    int32_t rem = (int32_t)(biased - quotient * (uint32_t)per);
    LIMBNUM_CHECK(d < x->end);
    LIMBNUM_CHECK(AnyPlace || x->first <= d);
    uint32_t i = radix_table.of[x->radix].power[per - rem];

    // A cut a whole limb or more left of the leading limb (only right of the
    // point: radix 10, 0.001 at one digit after the point): the number lies
    // below a radix-th of the unit and so below half. It becomes zero, or
    // one unit of the last kept place, held in the zero limb d (rounding up
    // at a limb boundary carries into limb d - 1, which is 0 too).
    if (AnyPlace && d < x->first) {
        LIMBNUM_CHECK(d > x->units);
        // The kept part is 0 and the dropped part below half, not 0: only
        // a direction away from zero rounds up.
        if (!limbnum_rounds_up(x, d, i, 0, 0)) {
            limbnum_make_zero(x);
            return;
        }
        if (i == x->modulus) {
            x->limbs[d] = 0;
            d--;
            x->limbs[d] = 1;
        } else {
            x->limbs[d] = i;
        }
        x->first = d;
        x->end = d + 1;
        x->lead = limbnum_lead(x);
        return;
    }

    uint32_t dropped = x->limbs[d] % i;
    uint32_t q = x->limbs[d] / i;
    if (dropped == 0 && d + 1 == x->end)
        return;

    // Keep, or round up by one unit of the last kept digit, on one path (the
    // decision is data, not a branch). limbs[d] - dropped is a multiple of i
    // below modulus: the sum is at most modulus, which fits in 32 bits. A kept
    // number keeps its leading digit when the cut lies after it, and so its
    // lead; a carry can give it a new one. A cut left of the leading digit
    // inside limb d keeps q = 0 and drops less than a radix-th of i.
    uint32_t up = limbnum_rounds_up(x, d, i, q, dropped);
    x->limbs[d] = x->limbs[d] - dropped + (i & -up);
    while (x->limbs[d] > x->modulus - 1) {
        x->limbs[d] = 0;
        d--;
        if (d < x->first) {
            x->first = d;
            x->limbs[d] = 0;
        }
        x->limbs[d]++;
    }
    LIMBNUM_CHECK(x->first >= 0);
    if (AnyPlace && x->limbs[x->first] == 0) {
        // Everything was dropped and nothing kept.
        limbnum_make_zero(x);
        return;
    }
    x->lead = limbnum_lead(x);
    x->end = d + 1;
}

void limbnum_round_at(t_limbnum *x, int64_t j)
{
    limbnum_cut<true>(x, j);
}

void limbnum_round(t_limbnum *x, int32_t precision)
{
    limbnum_cut<false>(x, (int64_t)limbnum_digits_precision(precision) - x->lead - 1);
}

// ---------------------------------------------------------------------------
// Digits in one radix. Every radix has its own copy of these two loops, in
// which the radix is a constant: the compiler turns each division by it
// into a multiplication, or a shift for a power of two.

// The first n of the `total` lowest digits of v, most significant first,
// written straight into the text: v / radix^(total - n) in exactly n digits,
// "0"-filled in front. Radix 10, v = 1234500: total 9, n 4 -> "0012"; the
// full form is total = n = per_limb, the natural form total = n = the digit
// count of v.
template <uint32_t R>
static char *limbnum_put_digits(char *out, uint32_t v, int32_t total, int32_t n)
{
    int32_t drop = total - n;
    if constexpr (std::has_single_bit(R))
        v >>= drop * std::countr_zero(R);   // drop * log2(R) <= 31
    else if (drop > 0)
        v /= radix_table.of[R].power[drop];
    for (int32_t k = n - 1; k >= 0; k--) {
        out[k] = dgt[v % R];
        v /= R;
    }
    return out + n;
}

// The number of zero digits at the end of v, 0 < v < modulus, so fewer than
// per_limb <= 31: found as a binary number, trying radix^16, ^8, ^4, ^2
// and ^1 in turn, five fixed steps instead of a loop of varying length.
template <uint32_t R>
static int32_t limbnum_zero_digits(uint32_t v)
{
    if constexpr (std::has_single_bit(R))
        return std::countr_zero(v) / std::countr_zero(R);
    int32_t k = 0;
#pragma GCC unroll 5
    for (int32_t step = 16; step > 0; step /= 2) {
        if (step >= limbnum_per_limb(R))
            continue;
        uint32_t power = radix_table.of[R].power[step];
        uint32_t q = v / power;
        uint32_t divides = q * power == v;
        v = divides ? q : v;
        k += (int32_t)(divides * (uint32_t)step);
    }
    return k;
}

struct t_digitops {
    char *(*put)(char *out, uint32_t v, int32_t total, int32_t n);
    int32_t (*zeros)(uint32_t v);
};

template <size_t... K>
static constexpr std::array<t_digitops, sizeof...(K)> limbnum_ops_make(std::index_sequence<K...>)
{
    return {{{limbnum_put_digits<K + 2>, limbnum_zero_digits<K + 2>}...}};
}

// The digit operations of radix r are digit_ops[r - 2], r = 2..64.
static constexpr std::array<t_digitops, 63> digit_ops =
    limbnum_ops_make(std::make_index_sequence<63>());

char *limbnum_put_limb(char *out, int32_t r, uint32_t v, int32_t total, int32_t n)
{
    return digit_ops[r - 2].put(out, v, total, n);
}

int32_t limbnum_limb_digits(int32_t r, uint32_t v)
{
    return 1 + limbnum_powers_upto(&radix_table.of[r], v);
}

// ---------------------------------------------------------------------------
// Writing.

// The layout choice of g-style output: fixed while the leading exponent
// lies from -4 up to one less than the precision.
static bool limbnum_fixed_layout(int32_t p, int32_t lead)
{
    return p > lead && lead >= -4;
}

// The number of digits of v in its natural form, and 1 for 0.
static int32_t limbnum_digit_count(uint32_t v, uint32_t radix)
{
    return 1 + limbnum_powers_upto(&radix_table.of[radix], v);
}

// "e", the sign of lead, and |lead| in radix ebase with at least
// exp_digits digits: radix 10 1e6 -> "e+06", radix 2 ebase 2 2^-149 ->
// "e-10010101".
static char *limbnum_put_exponent(char *out, int32_t lead, uint32_t ebase, int32_t width)
{
    uint32_t mag = lead < 0 ? (uint32_t)-(int64_t)lead : (uint32_t)lead;
    int32_t n = limbnum_digit_count(mag, ebase);
    if (n < width)
        n = width;
    *out++ = 'e';
    *out++ = lead < 0 ? '-' : '+';
    return digit_ops[ebase - 2].put(out, mag, n, n);
}

// Fixed layout. Radix 16: 255.5 -> "ff.8"; radix 10: 0.00418938 ->
// "0.00418938", 1e30 at precision 40 -> "1000000015047466219876688855040".
static char *limbnum_put_fixed(const t_limbnum *x, const t_digitops *ops, int32_t p, char *out)
{
    int32_t per = x->per_limb;
    if (x->first > x->units)
        *out++ = '0';
    for (ptrdiff_t d = x->first; d <= x->units; d++) {
        uint32_t v = d < x->end ? x->limbs[d] : 0;
        int32_t n = d == x->first ? limbnum_digit_count(v, (uint32_t)x->radix) : per;
        out = ops->put(out, v, n, n);
    }
    if (p > 0) {
        *out++ = '.';
        for (ptrdiff_t d = x->units + 1; p > 0; d++) {
            int32_t n = p < per ? p : per;
            out = ops->put(out, x->limbs[d], per, n);
            p -= n;
        }
    }
    return out;
}

// Exponential layout, before the exponent. Radix 10: 1234567 at precision
// 6 -> "1.23457"; radix 16: 10^8 -> "5.f5e1".
static char *limbnum_put_mantissa(const t_limbnum *x, const t_digitops *ops, int32_t p, char *out)
{
    int32_t per = x->per_limb;
    uint32_t v = x->limbs[x->first];
    int32_t total = limbnum_digit_count(v, (uint32_t)x->radix);
    int32_t n = total - 1 < p ? total - 1 : p;
    // The leading digit and the n after it go one place to the right; the
    // leading digit then moves in front of the point.
    ops->put(out + 1, v, total, 1 + n);
    out[0] = out[1];
    if (p == 0)
        return out + 1;
    out[1] = '.';
    out += 2 + n;
    p -= n;
    for (ptrdiff_t d = x->first + 1; p > 0 && d < x->end; d++) {
        n = p < per ? p : per;
        out = ops->put(out, x->limbs[d], per, n);
        p -= n;
    }
    return out;
}

// The length of the text, from the layout, the final digit count and lead.
[[maybe_unused]] static int32_t limbnum_text_length(const t_limbnum *x, bool fixed, int32_t p, uint32_t ebase,
    int32_t width)
{
    int32_t len = x->negative + (p > 0 ? p + 1 : 0);
    if (fixed)
        return len + (x->lead + 1 > 1 ? x->lead + 1 : 1);
    uint32_t mag = x->lead < 0 ? (uint32_t)-(int64_t)x->lead : (uint32_t)x->lead;
    int32_t n = limbnum_digit_count(mag, ebase);
    return len + 1 + 2 + (n > width ? n : width);
}

int32_t limbnum_write(t_limbnum *x, int32_t precision, int32_t ebase, t_limbstyle style,
    char *text)
{
    // Trailing zero limbs go; a zero is left with end = first.
    while (x->end > x->first && x->limbs[x->end - 1] == 0)
        x->end--;

    // Digits asked for, and zeros at the end of the last limb.
    int32_t p = limbnum_digits_precision(precision);
    int32_t per = x->per_limb;
    const t_digitops *ops = &digit_ops[x->radix - 2];
    int32_t zeros = x->first < x->end ? ops->zeros(x->limbs[x->end - 1]) : per;

    // Layout, then the digits after the point (fixed) or
    // after the leading digit (exponential), bounded by those that exist.
    bool fixed = limbnum_fixed_layout(p, x->lead);
    int32_t held = per * (int32_t)(x->end - x->units - 1) - zeros;
    int32_t exist = fixed ? held : held + x->lead;
    // In 64 bits: a precision near INT32_MAX less a negative lead overflows.
    int64_t allowed = fixed ? (int64_t)p - (x->lead + 1) : (int64_t)p - 1;
    if (allowed > exist)
        allowed = exist > 0 ? exist : 0;
    p = (int32_t)allowed;

    // The text storage holds LIMBNUM_TEXT_SIZE characters, the longest text
    // there is; the checking build checks the length formula against it
    // before writing and against the text after.
    uint32_t e = (uint32_t)limbnum_clamp_radix(ebase);
    LIMBNUM_CHECK(style.exp_digits >= 1 && style.exp_digits <= 8);
    LIMBNUM_CHECK(limbnum_text_length(x, fixed, p, e, style.exp_digits) <= LIMBNUM_TEXT_MAX);

    char *out = text;
    *out = '-';
    out += x->negative;
    if (fixed) {
        out = limbnum_put_fixed(x, ops, p, out);
    } else {
        out = limbnum_put_mantissa(x, ops, p, out);
        out = limbnum_put_exponent(out, x->lead, e, style.exp_digits);
    }
    *out = '\0';
    LIMBNUM_CHECK(out - text == limbnum_text_length(x, fixed, p, e, style.exp_digits));
    return (int32_t)(out - text);
}

int32_t limbnum_text(char *text, float f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    if ((bits & 0x7f800000) == 0x7f800000) {
        const char *answer = (bits >> 31) ? "-1.#INF" : "1.#INF";
        int32_t n = (int32_t)strlen(answer);
        memcpy(text, answer, (size_t)n + 1);
        return n;
    }
    // The g-style text's most significant digits in an odd radix.
    if (precision > LIMBNUM_ODD_DIGITS && (limbnum_clamp_radix(r) & 1))
        precision = LIMBNUM_ODD_DIGITS;
    t_limbnum x;
    limbnum_convert(&x, f, r, precision, style);
    return limbnum_write(&x, precision, ebase, style, text);
}

void limbnum_convert_exact(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style)
{
    limbnum_expand(x, f, r, precision, style);
    limbnum_round(x, precision);
}

// A whole number from 1 up to 2^24: its exact expansion is short (its
// halving ends without a remainder) and costs fewer instructions than the
// fast path's product and limb split (bench/icount.sh, small integers).
static bool limbnum_small_whole(float f)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    if (field < 127 || field >= 127 + 24)
        return false;
    uint32_t fraction_bits = 150 - field;   // significand bits below the radix point
    return (bits & (((uint32_t)1 << fraction_bits) - 1)) == 0;
}

bool limbnum_convert_fast(t_limbnum *x, float f, int32_t r, int32_t precision)
{
    return limbnum_fast_g(x, f, limbnum_clamp_radix(r), limbnum_digits_precision(precision),
        fpenv_direction());
}

bool limbnum_convert(t_limbnum *x, float f, int32_t r, int32_t precision, t_limbstyle style)
{
    if (!limbnum_small_whole(f) && limbnum_convert_fast(x, f, r, precision))
        return true;
    limbnum_convert_exact(x, f, r, precision, style);
    return false;
}
