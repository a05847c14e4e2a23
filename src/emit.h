// emit: the two digit emitters that feed the writer (write.h). Each turns a
// rounded number into its significant digits as characters of dgt, from
// the leading digit to the last non-zero one, and says how many there are:
//
//   limbnum_emit_integer  from the fast digits' 64-bit integer (fastdigits.h),
//                         by multiplications with each radix's constants;
//   limbnum_emit_limbs    from the exact path's limb number (limbnum.h).
#pragma once

#include "bounds.h"
#include "limbnum.h"

#include <cstdint>

// The characters an integer's digits take at the most (radix 2, 64 bits),
// and the slack behind them that limbnum_emit_integer fills with "0", so
// that a reader may copy them eight at a time.
inline constexpr int32_t LIMBNUM_INTEGER_DIGITS = 64;
inline constexpr int32_t LIMBNUM_INTEGER_DIGITS_SLACK = 8;

// Writes the `count` digits of q (radix^(count-1) <= q < radix^count, or
// q = 0 with count 1) in radix 2..64 at out, then LIMBNUM_INTEGER_DIGITS_SLACK
// "0"s, so out holds count + that many chars. Returns the count less the
// zeros at the end, at least 1: radix 10, 1234500 -> "1234500", 5.
int32_t limbnum_emit_integer(char *out, uint64_t q, int32_t count, int32_t radix);

// Writes the digits of the limb number from its leading digit to its last
// non-zero one at out, which holds LIMBNUM_DIGITS_MAX chars; a zero number
// is "0". Returns their count. Lowers x->end past zero limbs at the end.
int32_t limbnum_emit_limbs(char *out, t_limbnum *x);

// The first n of the `total` lowest digits of v in radix r (2..64), most
// significant first, "0"-filled in front: v / r^(total - n) in exactly n
// digits; returns the end. Radix 10, v = 1234500, total 9, n 4 -> "0012".
// Precondition: 0 <= total - n, total <= per_limb(r) or v < r^total, n >= 0,
// v < 2^32.
char *limbnum_put_limb(char *out, int32_t r, uint32_t v, int32_t total, int32_t n);
