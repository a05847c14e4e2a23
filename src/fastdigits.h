// fastdigits: the digits of a float rounded at a digit position, as one
// 64-bit integer, from one multiplication by a precomputed power of the
// radix. Its answer is the exact one or "undecided", never an
// approximation: whenever the dropped part is not provably on one side of
// the rounding boundary, the caller falls back to the exact path
// (limbnum.h).
//
// Everything here is integer arithmetic on the float's bits: no floating
// point, no libm, no allocation, and no limb number.
#pragma once

#include "fpenv.h"

#include <cstdint>

// The rounded digits of a float: the value is (-1)^negative * q *
// radix^(lead - count + 1), with radix^(count - 1) <= q < radix^count.
// Zero is q = 0 with count 1 and lead 0.
struct t_digits {
    uint64_t q;
    int32_t count;      // digits of q, 1..64
    int32_t lead;       // the power of the radix of q's first digit
    int negative;       // the float's sign bit
};

// The highest count of significant digits that limbnum_fast_significant
// takes in radix r (2..64): 17, or less where r^(P+1) would not fit in 64
// bits (10 digits and more for radixes 14 and up; 9 for radix 64).
int32_t limbnum_fast_precision(int32_t radix);

// The highest count of significant digits that limbnum_fast_significant
// tries first from the power's top 64 bits in radix r: the most P with
// r^P <= LIMBNUM_FAST_SHORT_DIGITS, at least 6 in every radix.
int32_t limbnum_fast_short_precision(int32_t radix);

// |f| rounded to P significant digits (1..limbnum_fast_precision(radix))
// in direction dir, for the finite non-zero float f in radix 2..64. On
// success fills *d (count = P; a carry to radix^P gives q = radix^(P-1)
// with lead raised) and returns true. Returns false when it cannot decide.
bool limbnum_fast_significant(t_digits *d, float f, int32_t radix, int32_t P, t_fpdirection dir);

// The precisions that every radix's short tier takes: 64^7 = 2^42 is the
// most the tier's bound allows (fastdigits.cpp checks it against each
// radix). For P up to it, limbnum_fast_significant_short is
// limbnum_fast_significant, without the choice of tier.
inline constexpr int32_t LIMBNUM_FAST_SHORT_EVERY = 7;
bool limbnum_fast_significant_short(t_digits *d, float f, int32_t radix, int32_t P,
    t_fpdirection dir);

// |f| rounded at the j-th digit after the radix point (j < 0: -j places
// before it) in direction dir, for the finite non-zero float f in radix
// 2..64. On success fills *d (count the digits of the rounded q; a q of 0,
// where f rounds to zero, is the one digit 0 at lead 0) and returns true.
// Returns false when it cannot decide or when q would not fit in 64 bits.
bool limbnum_fast_at(t_digits *d, float f, int32_t radix, int32_t j, t_fpdirection dir);

// The shortest digits of |f| that read back as f under round to nearest,
// and among those of that length the ones nearest f (shortest.h), for the
// finite non-zero float f in radix 2..64: fills *d and returns true, or
// returns false when it cannot decide (an end of the interval, or the
// float, too near a digit boundary that its read-off cannot place, or a
// one-digit text that may straddle a power of the radix).
bool limbnum_fast_shortest(t_digits *d, float f, int32_t radix);

// The bounds of the decision, in units of 2^-64 of the last kept digit:
// the margin kept from a rounding boundary, the short tier's reading error
// (below it), and the exact path's own cut (below 2^-36 units). The
// short tier decides the significant digits only while r^P is at most
// LIMBNUM_FAST_SHORT_DIGITS.
constexpr uint64_t LIMBNUM_FAST_MARGIN = (uint64_t)1 << 44;
constexpr uint64_t LIMBNUM_FAST_SHORT_ERROR = ((uint64_t)1 << 43) + 1;
constexpr uint64_t LIMBNUM_FAST_EXACT_CUT = (uint64_t)1 << 28;
constexpr uint64_t LIMBNUM_FAST_SHORT_DIGITS = (uint64_t)1 << 42;

// Entry j of radix r's table of powers: r^j = (c + delta) * 2^k with
// c = hi * 2^64 + lo in [2^127, 2^128) and 0 <= delta < 1, delta = 0 when
// exact; exact64 when also lo = 0, as the short tier reads it. For
// numora-proof's check of the bounds.
struct t_fastpower {
    uint64_t hi, lo;
    int32_t k;
    bool exact, exact64;
};

// Fills *p with entry j of radix r (2..64); false where the table has no j.
bool limbnum_fast_power(t_fastpower *p, int32_t radix, int32_t j);
