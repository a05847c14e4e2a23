// round: the exact path's cut at a digit position and its rounding there,
// decided on the limb number's own digits (half to even to nearest, odd
// radixes by their never-ending fractions) in the direction it is given.
#include "limbnum.h"

#include "limbcheck.h"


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

// Whether the cut rounds up, in direction dir: away from zero, or to
// nearest on the dropped part against half a unit of the last kept digit.
static inline __attribute__((always_inline)) bool limbnum_rounds_up(const t_limbnum *x,
    ptrdiff_t d, uint32_t i, uint32_t q, uint32_t dropped, t_fpdirection dir)
{
    switch (dir) {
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
// unsigned j + per_limb * LIMBNUM_CUT_BIAS: j >= -1025 (lead <= 127 for a
// float, lead <= 1024 for a double, a rounded 2^1024 in radix 2; or
// j >= 0) and j < held <= 31 * LIMBNUM_LIMBS, so that sum is positive and
// below 2^20, well inside the 2^27 of the reciprocal division.
static constexpr int32_t LIMBNUM_CUT_BIAS = 16384;
static_assert(LIMBNUM_CUT_BIAS > 1025 && 31 * (LIMBNUM_CUT_BIAS + LIMBNUM_LIMBS) < (1 << 20));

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
static inline __attribute__((always_inline)) void limbnum_cut(t_limbnum *x, int64_t j,
    t_fpdirection dir)
{
    int32_t per = x->per_limb;
    int64_t held = (int64_t)per * (x->end - x->units - 1);
    if (j >= held)
        return;
    LIMBNUM_CHECK(AnyPlace ? j >= 0 || j >= -(int64_t)x->lead - 1 : j >= -(int64_t)x->lead - 1);

    uint32_t biased = (uint32_t)(j + (int64_t)per * LIMBNUM_CUT_BIAS);
    uint32_t quotient = (uint32_t)(((uint64_t)biased * limbnum_radixes.of[x->radix].per_inverse) >> 32);
    ptrdiff_t d = x->units + ((ptrdiff_t)quotient - LIMBNUM_CUT_BIAS) + 1;
    int32_t rem = (int32_t)(biased - quotient * (uint32_t)per);
    LIMBNUM_CHECK(d < x->end);
    LIMBNUM_CHECK(AnyPlace || x->first <= d);
    uint32_t i = (uint32_t)limbnum_radixes.of[x->radix].power[per - rem];

    // A cut a whole limb or more left of the leading limb (only right of the
    // point: radix 10, 0.001 at one digit after the point): the number lies
    // below a radix-th of the unit and so below half. It becomes zero, or
    // one unit of the last kept place, held in the zero limb d (rounding up
    // at a limb boundary carries into limb d - 1, which is 0 too).
    if (AnyPlace && d < x->first) {
        LIMBNUM_CHECK(d > x->units);
        // The kept part is 0 and the dropped part below half, not 0: only
        // a direction away from zero rounds up.
        if (!limbnum_rounds_up(x, d, i, 0, 0, dir)) {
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
        x->lead = limbnum_lead_of(x);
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
    uint32_t up = limbnum_rounds_up(x, d, i, q, dropped, dir);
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
    x->lead = limbnum_lead_of(x);
    x->end = d + 1;
}

void limbnum_round_at(t_limbnum *x, int64_t j, t_fpdirection dir)
{
    limbnum_cut<true>(x, j, dir);
}

void limbnum_round_in(t_limbnum *x, int32_t precision, t_fpdirection dir)
{
    limbnum_cut<false>(x, (int64_t)limbnum_digits_precision(precision) - x->lead - 1, dir);
}

// The thread's rounding direction is read from the register field that the
// C library reports it in: reading it rather than probing with an addition
// keeps the decision free of the x87 precision-control setting.
void limbnum_round(t_limbnum *x, int32_t precision)
{
    limbnum_round_in(x, precision, fpenv_direction());
}

