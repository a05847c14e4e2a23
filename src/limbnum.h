// limbnum: the exact path, the formatter's reference. One finite float is
// expanded into a number of 32-bit limbs in base modulus = radix^per_limb,
// then cut and rounded at a digit position:
//
//   limbnum_expand    the exact digits of the float (an odd radix's
//                     fraction cut after a proved guard), with its sign and
//                     leading exponent;
//   limbnum_round     cut after the precision-th significant digit and
//                     round there, half to even, in the rounding direction;
//   limbnum_round_at  the same at a digit position after the radix point.
//
// The writer (write.h) turns the rounded number into text through its limb
// emitter (emit.h); the dispatch (convert.h) takes this path where the fast
// digits cannot decide. Nothing here allocates or keeps state.
#pragma once

#include "bounds.h"
#include "fpenv.h"
#include "radix.h"

#include <cstddef>
#include <cstdint>

// The limb number. Its value is
//     (-1)^negative * sum over first <= d < end of limbs[d] * modulus^(units - d)
// with every limb in use below modulus; a lower index is more significant.
// For a non-zero number limbs[first] is not 0 and
// radix^lead <= |value| < radix^(lead + 1); zero is the single limb 0 at
// units with lead 0. Stored limbs between units and the number's own limbs
// are 0, so a reader may walk from min(first, units) to max(end, units + 1).
struct t_limbnum {
    uint32_t limbs[LIMBNUM_LIMBS];
    int32_t radix;      // digit radix, 2..64
    int32_t per_limb;   // radix digits held by one limb, 5..31
    uint64_t modulus;   // radix^per_limb, below 2^32
    int32_t shift;      // floor(log2 modulus), 26..31
    ptrdiff_t first;    // most significant limb in use
    ptrdiff_t units;    // limb whose last digit has weight radix^0
    ptrdiff_t end;      // one past the least significant limb in use
    int32_t lead;       // power of radix of the first non-zero digit
    int negative;       // 1 when the text takes a minus sign
};

// Expands the finite float f in the radix r (clamped to 2..64 here).
// precision is the setting as stored; it only bounds the halving work, as
// limbnum_need of the working precision (a negative value read as 6).
// Precondition: f is finite. Leaves every field filled.
void limbnum_expand(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style);

// The same for a finite double, in the same limb number (bounds.h: every
// double's limbs fit it). precision bounds an odd radix's window, as
// limbnum_double_need of the working precision; every cut of at most that
// many significant digits (LIMBNUM_DOUBLE_DIGITS_CAP at the most) is
// decided as the double's exact value decides it, by construction.
void limbnum_expand(t_limbnum *x, double f, int32_t r, int32_t precision,
    t_limbstyle style);

// Cuts after the P-th significant digit and rounds there in direction dir
// (round half to even to nearest). P is the precision setting, a negative
// value read as 6 and then 0 as 1. Precondition: x as limbnum_expand left
// it, with a precision no smaller; in an odd radix P is at most
// LIMBNUM_PROVED_DIGITS, past which the expansion holds no guard.
void limbnum_round_in(t_limbnum *x, int32_t precision, t_fpdirection dir);

// limbnum_round_in in the calling thread's rounding direction.
void limbnum_round(t_limbnum *x, int32_t precision);

// Cuts after the j-th digit after the radix point (j < 0: the -j-th digit
// left of it) and rounds there, with limbnum_round's decision; limbnum_round
// is this with j = P - lead - 1. The cut may lie left of the number's first
// digit when j >= 0: radix 10, 0.001 at j = 1 becomes 0 (its sign kept), or
// 0.1 when the direction rounds up. A zero result is the expansion's zero.
// Precondition: x as limbnum_expand left it, j >= 0 or j >= -lead - 1.
void limbnum_round_at(t_limbnum *x, int64_t j, t_fpdirection dir);

// The precision setting as the layouts read it: a negative value counts as
// 6; for the count of significant digits a 0 then counts as 1, while the
// expansion's halving cap keeps the 0.
constexpr int32_t limbnum_working_precision(int32_t precision)
{
    return precision < 0 ? 6 : precision;
}

constexpr int32_t limbnum_digits_precision(int32_t precision)
{
    return precision < 0 ? 6 : precision == 0 ? 1 : precision;
}

// The leading exponent from the leading limb: per_limb for each limb
// between first and units, plus the digit count of limbs[first] less one.
inline int32_t limbnum_lead_of(const t_limbnum *x)
{
    int32_t n = limbnum_powers_upto(&limbnum_radixes.of[x->radix], x->limbs[x->first]);
    return x->per_limb * (int32_t)(x->units - x->first) + n;
}
