// bounds: every storage bound of a conversion, derived from the radix
// parameters, each beside the static_assert that checks it over all
// radixes 2..64: the limb array of the exact expansion, the halving's work
// window and its end, the digits and the length of the longest text.
#pragma once

#include "radix.h"

#include <cstddef>
#include <cstdint>

// Capacity L of the limb array for a radix: the limbs a 64-bit significand
// fills, plus one limb per halving step over the whole exponent range of
// the 80-bit extended type: its smallest positive value is 2^-16445, so the
// significand, placed at shift bits, is halved by at most shift + 16446
// places.
inline constexpr int32_t LIMBNUM_EXTENDED_PLACES = 16446;

constexpr ptrdiff_t limbnum_capacity(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (sh + 63) / sh + 1 + (per + sh + LIMBNUM_EXTENDED_PLACES) / per;
}

// Where a number that is doubled (or left as it is) starts: this many limbs
// below the top of the array, the top 64 being the room one limb per bit of
// an extended significand would take; a float's doubling prepends at most 4
// limbs below the start and never reaches above it.
inline constexpr ptrdiff_t LIMBNUM_DOUBLING_ROOM = 65;

// The units limb of a number that no halving follows.
constexpr ptrdiff_t limbnum_doubling_start(int32_t radix)
{
    return limbnum_capacity(radix) - LIMBNUM_DOUBLING_ROOM;
}

// A float's doubling: |f| < 2^128 = y * 2^b with y >= 2^(shift-1), so
// b <= 129 - shift <= 103, in steps of shift places, each prepending at
// most one limb.
constexpr int32_t limbnum_doubling_steps(int32_t radix)
{
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (129 - sh + sh - 1) / sh;
}

// Every radix's array fits in the largest one, which each conversion takes.
inline constexpr ptrdiff_t LIMBNUM_LIMBS = 3300;

// Odd radixes. The expansion of a fraction never ends in an odd radix, so
// the halving keeps a window of need limbs from the leading one and drops
// the rest (below one unit of its last limb at each step). Every cut after
// 1 to LIMBNUM_PROVED_DIGITS significant digits is decided as the float's
// exact value decides it, in every rounding direction: tools/numora-proof
// shows it for every float. The g-style text keeps at most
// LIMBNUM_ODD_DIGITS significant digits in an odd radix and writes a larger
// precision as that one; the proved count leaves room for layouts that keep
// a few more (1001 for an exponent layout at 1000 digits after the point).
inline constexpr int32_t LIMBNUM_PROVED_DIGITS = 1024;
inline constexpr int32_t LIMBNUM_ODD_DIGITS = 1000;

// Bits past the cut that the window keeps in every radix. No float's
// dropped part comes closer than 2^-44.8 to 0 or to half a unit at any cut
// (tools/numora-proof), and the halving's drops add up to less than one
// unit of the window's last limb per step, at most 36 steps (2^5.2): the
// proof checks each cut against its own binade's closest tail and step
// count, and finds 48 bits enough everywhere (radix 49 at 1016 digits has
// no digit to spare).
inline constexpr int32_t LIMBNUM_GUARD_BITS = 48;

// The guard in digits: the fewest g with radix^g >= 2^LIMBNUM_GUARD_BITS.
constexpr int32_t limbnum_guard_digits(int32_t radix)
{
    int32_t g = 0;
    for (uint64_t p = 1; p < ((uint64_t)1 << LIMBNUM_GUARD_BITS); p *= (uint64_t)radix)
        g++;
    return g;
}

// The halving's work bound: limbs kept from the leading one when `digits`
// significant digits are wanted (0 or more; a count above the proved one
// counts as that). per_limb * (need - 1) >= digits + guard: the leading
// limb holds at least one digit, so the guard lies past the cut.
constexpr ptrdiff_t limbnum_need(int32_t radix, int32_t digits)
{
    uint32_t per = (uint32_t)limbnum_per_limb(radix);
    uint32_t d = digits < LIMBNUM_PROVED_DIGITS ? (uint32_t)digits : LIMBNUM_PROVED_DIGITS;
    return 1 + (ptrdiff_t)((d + (uint32_t)limbnum_guard_digits(radix) + per - 1) / per);
}

// Halving steps of a float: a negative power of two starts the number at
// limb 0, the units limb, and halves it in steps of at most per_limb places
// over at most shift + 148 places (2^-149 is the smallest float).
constexpr int32_t limbnum_halving_steps(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    return (limbnum_shift(limbnum_modulus(radix)) + 148 + per - 1) / per;
}

// One past the last limb the halving can use. An even radix divides each
// carry exactly (2^s divides modulus), so a step appends at most one limb.
// An odd radix keeps at most need limbs from the leading one, which lies at
// or before limb ceil(150 / shift) since the value exceeds 2^-150 >=
// modulus^-ceil(150 / shift).
constexpr ptrdiff_t limbnum_halving_end(int32_t radix)
{
    if (radix % 2 == 0)
        return 1 + limbnum_halving_steps(radix);
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (150 + sh - 1) / sh + limbnum_need(radix, LIMBNUM_PROVED_DIGITS);
}

constexpr ptrdiff_t limbnum_halving_end_bound()
{
    ptrdiff_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++)
        most = limbnum_halving_end(radix) > most ? limbnum_halving_end(radix) : most;
    return most;
}
inline constexpr ptrdiff_t LIMBNUM_HALVING_END = limbnum_halving_end_bound();

// The bounds the storage relies on, for every radix: the array holds the
// radix's own capacity; the halving, which ends before limbnum_halving_end,
// stays clear of the doubling's lowest limb; the doubling's limbs stay
// inside the array.
constexpr bool limbnum_storage_holds()
{
    ptrdiff_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        ptrdiff_t cap = limbnum_capacity(radix);
        most = cap > most ? cap : most;
        ptrdiff_t lowest = limbnum_doubling_start(radix) - limbnum_doubling_steps(radix);
        if (cap > LIMBNUM_LIMBS || lowest <= limbnum_halving_end(radix))
            return false;
        if (limbnum_doubling_steps(radix) > 4)
            return false;
    }
    return most == LIMBNUM_LIMBS;
}
static_assert(limbnum_storage_holds());
// L = (shift + 63) / shift + 1 + (per_limb + shift + 16446) / per_limb runs
// from 536 (radix 2) to 3300 (radixes 56 to 64).
static_assert(limbnum_capacity(2) == 536 && limbnum_capacity(3) == 828
    && limbnum_capacity(7) == 1502 && limbnum_capacity(10) == 1835
    && limbnum_capacity(16) == 2358 && limbnum_capacity(36) == 2751
    && limbnum_capacity(56) == 3300 && limbnum_capacity(64) == 3300);
// The guard and the work bound in the radixes of the extremes: radix 3
// keeps 31 digits past the cut and at most 59 limbs, radix 63 9 digits and
// 214 limbs (5 and 6 of them leading zero limbs of the smallest float).
static_assert(limbnum_guard_digits(3) == 31 && limbnum_guard_digits(63) == 9);
static_assert(limbnum_halving_end(3) == 59 && limbnum_halving_end(63) == 214);
static_assert(LIMBNUM_HALVING_END == 214);

// The most digits a number's expansion holds from its leading digit to its
// last non-zero one, in a radix. Every digit written comes from a limb in
// use, or from a zero limb between them and the units limb.
// - An integer (no halving) fills at most 5 limbs.
// - A halved number has at most one integer limb. In an odd radix its
//   fraction runs on forever and is cut before limbnum_halving_end.
//   In a radix divisible by 2^a, but not 2^(a+1), every float is a multiple
//   of 2^-149 and so ends within ceil(149 / a) fraction digits.
constexpr int32_t limbnum_text_digits(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t halved = (int32_t)limbnum_halving_end(radix) * per;
    if (radix % 2 == 0) {
        int32_t a = 0;
        for (int32_t r = radix; r % 2 == 0; r /= 2)
            a++;
        halved = per + (149 + a - 1) / a;
    }
    return halved > 5 * per ? halved : 5 * per;
}

constexpr int32_t limbnum_digits_bound()
{
    int32_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++)
        most = limbnum_text_digits(radix) > most ? limbnum_text_digits(radix) : most;
    return most;
}
// The digits of any number the exact path holds; radix 3, twenty digits a
// limb, has the most.
inline constexpr int32_t LIMBNUM_DIGITS_MAX = limbnum_digits_bound();
static_assert(LIMBNUM_DIGITS_MAX == 59 * 20);

// The longest text of any finite float under any settings of the g layout,
// NUL excluded: the digits, a sign, a radix point, "e", the exponent's sign
// and at most 8 exponent digits (|lead| <= 149, 10010101 in radix 2).
inline constexpr int32_t LIMBNUM_EXP_DIGITS_MAX = 8;
inline constexpr int32_t LIMBNUM_TEXT_MAX = 1 + 1 + LIMBNUM_DIGITS_MAX + 2 + LIMBNUM_EXP_DIGITS_MAX;
inline constexpr size_t LIMBNUM_TEXT_SIZE = LIMBNUM_TEXT_MAX + 1;
static_assert(LIMBNUM_TEXT_MAX == 1192);
