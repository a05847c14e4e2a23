// fastpath: the digits of a float rounded at a digit position, from one
// multiplication by a precomputed power of the radix. Its answer is the
// exact one or "undecided", never an approximation: whenever the dropped
// part is not provably on one side of the rounding boundary, the caller
// falls back to the exact expansion (limbnum_expand, limbnum_round).
//
// Everything here is integer arithmetic on the float's bits: no floating
// point, no libm, no allocation.
#pragma once

#include "fpenv.h"
#include "limbnum.h"

#include <cstdint>

// The highest count of significant digits the g layout's fast path takes
// in radix r (2..64): 17, or less where r^(P+1) would not fit in 64 bits
// (10 digits and more for radixes 14 and up; 9 for radix 64).
int32_t limbnum_fast_precision(int32_t radix);

// The core. |x| = sig * 2^exp2 with 2^23 <= sig < 2^24 (a normalised
// significand; a subnormal is shifted up first). Rounds |x| * radix^j to an
// integer in direction dir, as the exact rounding does at the digit j places
// after the radix point (j < 0: -j places before it), for a number with the
// text sign `negative`. On success stores the rounded integer in *q and
// returns true. Returns false (undecided) when the dropped part may lie on
// the rounding boundary or too near it (ties, near ties, a dropped part that
// may be exactly zero in a directed mode), or when |x| * radix^j does not
// lie in [1, 2^64) or j is outside the power table.
bool limbnum_fast_digits(uint64_t *q, uint32_t sig, int32_t exp2, int32_t radix, int32_t j,
    t_fpdirection dir, int negative);

// The g layout's fast path: the limb number of the finite float f in radix
// (clamped, 2..64) rounded to P (1..) significant digits in direction dir,
// as limbnum_expand and limbnum_round leave it (a non-zero float takes
// its sign in either style), up to zero limbs at its
// end, which limbnum_write drops. Returns false, leaving x unspecified,
// when it cannot decide; the caller then runs the exact path.
bool limbnum_fast_g(t_limbnum *x, float f, int32_t radix, int32_t P, t_fpdirection dir);
