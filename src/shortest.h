// shortest: the fewest significant digits of a float that read back as
// the same float under round to nearest, and among digit strings of that
// length the one nearest the float (an exact tie to the even digit). The
// "%r" conversion of the templates writes them, laid out as "%g" at the
// radix's round-trip precision.
//
// Exact: the float and the ends of the interval that reads back as it are
// held as integers of a few words, scaled by powers of the radix, and the
// digits are made one at a time until the interval allows the string to
// end (the free-format digit generation of Steele and White). Nothing here
// allocates; the integers live on the caller's stack.
#pragma once

#include <cstdint>

// The most digits a shortest string takes: the round-trip precision of
// radix 2, the largest of all radixes.
inline constexpr int32_t LIMBNUM_SHORTEST_DIGITS_MAX = 24;

// Writes the shortest digits of |f| in radix 2..64 at out (at most
// LIMBNUM_SHORTEST_DIGITS_MAX chars, no NUL), and sets *lead to the power
// of the radix of the first one. Returns their count; the last digit is
// not "0". Precondition: f is finite and not zero.
int32_t limbnum_shortest_digits(char *out, float f, int32_t radix, int32_t *lead);

// The same for a finite non-zero double, at most
// LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX digits (radix 2's 53).
inline constexpr int32_t LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX = 53;
int32_t limbnum_shortest_digits(char *out, double f, int32_t radix, int32_t *lead);

// The round-trip precision of a radix for doubles, as
// limbnum_roundtrip_precision is for floats: a radix 2^a holds the 53 bits
// in ceil((52 + a) / a) digits; any other radix needs the fewest N with
// radix^(N-1) > 2^53.
constexpr int32_t limbnum_double_roundtrip_precision(int32_t radix)
{
    if ((radix & (radix - 1)) == 0) {
        int32_t a = 0;
        while ((1 << a) < radix)
            a++;
        return (52 + a + a - 1) / a;
    }
    int32_t n = 1;
    for (uint64_t p = 1; p <= ((uint64_t)1 << 53); p *= (uint64_t)radix)
        n++;
    return n;
}
static_assert(limbnum_double_roundtrip_precision(10) == 17
    && limbnum_double_roundtrip_precision(3) == 35 && limbnum_double_roundtrip_precision(16) == 14
    && limbnum_double_roundtrip_precision(2) == 53 && limbnum_double_roundtrip_precision(64) == 10);
constexpr bool limbnum_double_roundtrip_fits()
{
    for (int32_t radix = 2; radix <= 64; radix++)
        if (limbnum_double_roundtrip_precision(radix) > LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX)
            return false;
    return true;
}
static_assert(limbnum_double_roundtrip_fits());
