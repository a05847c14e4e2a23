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
