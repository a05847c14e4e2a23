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

// Doubles. A finite double is m * 2^e, m < 2^53, e from -1074 to 971, and
// the exact path holds it in the same limb array as a float (sized for the
// 80-bit type, far past a double's needs; the checks below show it). Its
// bounds, derived from the format as the float's are from its own:
//
// - A whole double (e >= 0) is placed as m in at most three limbs (2^53 <
//   modulus^3 for modulus >= 2^26) at limbnum_doubling_start, then doubled
//   by e <= 971 places in steps of shift, each prepending at most one limb.
// - A double with a fraction (e < 0, k = -e fraction bits) keeps its
//   integer part, below 2^53, in the limbs up to LIMBNUM_DOUBLE_UNITS, one
//   limb in front of them left for a carry of the rounding, and its
//   fraction in the limbs after. The fraction's limbs are made one at a
//   time from the k-bit fraction by multiplication with modulus, each the
//   integer part of the product: the exact digits, truncated (never more
//   than one unit of the last limb short of the value).
inline constexpr int32_t LIMBNUM_DOUBLE_SIG_BITS = 53;
inline constexpr int32_t LIMBNUM_DOUBLE_MAX_GAP_EXP = 971;
inline constexpr int32_t LIMBNUM_DOUBLE_FRACTION_BITS_MAX = 1074;
inline constexpr ptrdiff_t LIMBNUM_DOUBLE_UNITS = 3;

// Odd radixes: exact by construction. Let |f| = M / 2^k (k >= 1, M a whole
// number) and cut it after the j-th digit after the radix point (j < 0:
// left of it). The decision compares |f| with the boundaries of that cut,
// multiples of radix^-j / 2: for j >= 0 the distance
//     |M / 2^k - n / (2 radix^j)| = |2 radix^j M - n 2^k| / (2^(k+1) radix^j)
// is 0 or at least D = 1 / (2^(k+1) radix^j); for j < 0 it is 0 or at
// least 1 / 2^(k+1), which is not less. Let the expansion end g digits
// past the cut, at a limb of unit U = radix^-(j+g), holding x' = |f|
// truncated there: x' <= |f| < x' + U, x' a multiple of U. In an odd radix
// a half-unit boundary H = (2q + 1) / (2 radix^j) is no multiple of U
// (H / U = (2q + 1) radix^g / 2 is no whole number), so the greatest
// multiple of U not above H is H_t = H - U/2, whose digits past the cut
// read (radix-1)/2 to the end. With U < D:
//   |f| = H:  x' lies in (H - U, H], so x' = H_t: the tail reads (radix-1)/2
//             to the end, which the rounding takes for a tie (this happens
//             at the half-integers only);
//   |f| < H:  |f| <= H - D < H_t (U/2 < D), so x' < H_t: the tail reads
//             below it;
//   |f| > H:  |f| >= H + D, so x' > |f| - U > H: the tail reads above it.
// A cut boundary B = n radix^-j is never |f| (a fraction of denominator
// 2^k' >= 2 in lowest terms), and lies at least 2D from it, so x' is never
// B: the dropped part is never read as 0.
// U < D holds when the window ends guard limbs past both the cut and the
// radix point with modulus^guard >= 2^(k+2) > 2^(k+1): since modulus >=
// 2^shift, guard = ceil((k + 2) / shift) limbs.
constexpr ptrdiff_t limbnum_double_guard_limbs(int32_t radix, int32_t k)
{
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (k + 2 + sh - 1) / sh;
}

// The most significant digits a double's cut keeps in an odd radix: a
// g or e layout's precision (at most LIMBNUM_ODD_DIGITS + 1), or an f
// layout's digits after the point behind at most 64 integer digits (those
// of 2^53 in any radix). A larger request counts as this.
inline constexpr int32_t LIMBNUM_DOUBLE_DIGITS_CAP = LIMBNUM_ODD_DIGITS + 64;

// The window of a double in an odd radix: need limbs from the leading one
// for `digits` significant digits, the leading limb holding at least one
// digit, so that per_limb * (need - 1) >= digits + per_limb * guard puts
// the guard past the cut.
constexpr ptrdiff_t limbnum_double_need(int32_t radix, int32_t digits, int32_t k)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t d = digits < 0 ? 0 : digits < LIMBNUM_DOUBLE_DIGITS_CAP ? digits : LIMBNUM_DOUBLE_DIGITS_CAP;
    return 1 + (d + per - 1) / per + limbnum_double_guard_limbs(radix, k);
}

// One past the last limb of a double with a fraction. Its leading limb
// lies at or before units + ceil(1074 / shift) (|f| >= 2^-1074 >=
// modulus^-ceil(1074 / shift)). An odd radix ends need limbs past it, or
// guard limbs past the units limb, whichever is later; an even radix
// 2^a * s ends after ceil(k / a) fraction digits, its last.
constexpr ptrdiff_t limbnum_double_fraction_end(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    int32_t k = LIMBNUM_DOUBLE_FRACTION_BITS_MAX;
    if (radix % 2 == 0) {
        int32_t a = 0;
        for (int32_t r = radix; r % 2 == 0; r /= 2)
            a++;
        return LIMBNUM_DOUBLE_UNITS + 1 + ((k + a - 1) / a + per - 1) / per;
    }
    ptrdiff_t windowed = LIMBNUM_DOUBLE_UNITS + (k + sh - 1) / sh
        + limbnum_double_need(radix, LIMBNUM_DOUBLE_DIGITS_CAP, k);
    ptrdiff_t pointed = LIMBNUM_DOUBLE_UNITS + 1 + limbnum_double_guard_limbs(radix, k);
    return windowed > pointed ? windowed : pointed;
}

// The doubling of a whole double: ceil(971 / shift) steps below the three
// limbs of m.
constexpr int32_t limbnum_double_doubling_steps(int32_t radix)
{
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (LIMBNUM_DOUBLE_MAX_GAP_EXP + sh - 1) / sh;
}

// The most digits the emitter writes for a double, before it drops the
// zeros at the end: per_limb for every limb from the leading one to the
// end. A whole double spans the three limbs of m, the doubling's and one
// of a carry; one with a fraction at most its window (odd radix), or its
// integer limbs, the carry's and every fraction limb (even radix).
constexpr int32_t limbnum_double_text_digits(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    ptrdiff_t whole = 3 + limbnum_double_doubling_steps(radix) + 1;
    ptrdiff_t fraction = limbnum_double_fraction_end(radix);
    if (radix % 2 == 1) {
        ptrdiff_t need = limbnum_double_need(radix, LIMBNUM_DOUBLE_DIGITS_CAP,
            LIMBNUM_DOUBLE_FRACTION_BITS_MAX);
        ptrdiff_t pointed = LIMBNUM_DOUBLE_UNITS + 1
            + limbnum_double_guard_limbs(radix, LIMBNUM_DOUBLE_FRACTION_BITS_MAX);
        fraction = need > pointed ? need : pointed;
    }
    ptrdiff_t most = whole > fraction ? whole : fraction;
    return (int32_t)(per * most);
}

constexpr int32_t limbnum_double_digits_bound()
{
    int32_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++)
        most = limbnum_double_text_digits(radix) > most ? limbnum_double_text_digits(radix) : most;
    return most;
}
inline constexpr int32_t LIMBNUM_DOUBLE_DIGITS_MAX = limbnum_double_digits_bound();

// Every double's limbs lie inside the array: the fraction's end within the
// radix's capacity, below the whole number's lowest limb, which stays
// above limb 0 (a carry's room).
constexpr bool limbnum_double_storage_holds()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        if (limbnum_modulus(radix) < ((uint64_t)1 << 26))
            return false;
        ptrdiff_t lowest = limbnum_doubling_start(radix) - 2 - limbnum_double_doubling_steps(radix) - 1;
        if (lowest <= limbnum_double_fraction_end(radix) || lowest < 1)
            return false;
    }
    return true;
}
static_assert(limbnum_double_storage_holds());
// Radix 3 has the longest window: 54 limbs of 1064 digits and 35 of
// guard past the leading one; radix 2 the longest whole number (2^1024,
// 1024 digits, in 37 limbs of 31).
static_assert(limbnum_double_need(3, LIMBNUM_DOUBLE_DIGITS_CAP, 1074) == 90);
static_assert(LIMBNUM_DOUBLE_DIGITS_MAX == 90 * 20);

// The longest text of a finite double under the g layout, NUL excluded: a
// sign, "0." and at most 3 zeros, or a point, then the digits (at most
// LIMBNUM_DOUBLE_DIGITS_MAX, or the 1025 integer places of a rounded 2^1024
// in radix 2), "e", the exponent's sign and at most 11 exponent digits
// (|lead| <= 1074, 10000110010 in radix 2).
inline constexpr int32_t LIMBNUM_DOUBLE_EXP_DIGITS_MAX = 11;
inline constexpr int32_t LIMBNUM_DOUBLE_TEXT_MAX =
    1 + 5 + (LIMBNUM_DOUBLE_DIGITS_MAX > 1025 ? LIMBNUM_DOUBLE_DIGITS_MAX : 1025) + 2
    + LIMBNUM_DOUBLE_EXP_DIGITS_MAX;
inline constexpr size_t LIMBNUM_DOUBLE_TEXT_SIZE = LIMBNUM_DOUBLE_TEXT_MAX + 1;
static_assert(LIMBNUM_DOUBLE_TEXT_MAX == 1819);
