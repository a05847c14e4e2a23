// read: the reader, numora's own text back to a float or a double. A text
// of digits in a radix, with a point and an exponent in its own radix as
// the writer lays them out, is read as the float (or double) nearest its
// exact value in a rounding direction: "ff.8" in radix 16 is 255.5, "1.1e+110" in radix 2
// with exponent radix 2 is 96, "-1.#INF" is -inf.
//
// The text is:
//   an optional "-" or "+";
//   digits of the radix (radix.h's alphabet) with at most one ".", at
//   least one digit ("5." and ".5" are numbers);
//   optionally "e", an optional "+" or "-", and one or more digits of the
//   exponent radix: the power of the digit radix that multiplies the
//   mantissa ("1e5" reads as "1e+5"). Where "e" is a digit (radix 15 and
//   up) only an "e" followed by a sign starts the exponent: "1e5" in
//   radix 16 is the number 0x1e5.
// In a part whose radix is at most 35, where no capital letter is a digit,
// capitals read as their small letters, the marker "E" too: "FF" is 255 in
// radix 16 and "1E+5" is 1e+5 in radix 10. "1.#INF", "+1.#INF" and
// "-1.#INF" are the infinities. Nothing else is a number: no spaces, no
// NUL, no second point, no exponent without digits ("1e", "1e+").
//
// The result is exact to the text's last digit, whatever its length: no
// floating-point arithmetic decides it, so neither the x87 precision nor
// flush-to-zero changes it. Nothing allocates; the time is linear in the
// text's length, the stack bounded.
#pragma once

#include "fpenv.h"

#include <cstddef>
#include <cstdint>

// Reads text[0..len) as a number in radix r (the truncated base setting,
// clamped to 2..64) with its exponent digits in radix ebase (clamped),
// rounded to the nearest float in direction dir (ties to even to nearest).
// True and *out for a number; false, *out untouched, for a text that is
// not one. Past the largest finite value it saturates as the direction
// says: infinity, or the largest value toward zero.
bool limbnum_read(float *out, const char *text, size_t len, int32_t r, int32_t ebase,
    t_fpdirection dir);
// The same text read to the nearest double, in the same way.
bool limbnum_read(double *out, const char *text, size_t len, int32_t r, int32_t ebase,
    t_fpdirection dir);
