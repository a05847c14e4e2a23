// emit: the digit emitters that feed the writer (write.h). Each turns a
// rounded number into its significant digits as characters of dgt, from
// the leading digit to the last non-zero one, and says how many there are:
//
//   limbnum_emit_integer  from the fast digits' 64-bit integer (fastdigits.h),
//                         by multiplications with each radix's constants;
//   limbnum_emit_word     the same for at most 8 digits, as one word that the
//                         writer stores whole;
//   limbnum_emit_words10  radix 10's for 9 to 19 digits, as three such words;
//   limbnum_emit_whole    from a whole number below 2^128 (a float past 2^64);
//   limbnum_emit_limbs    from the exact path's limb number (limbnum.h).
#pragma once

#include "bounds.h"
#include "limbnum.h"
#include "mul128.h"

#include <bit>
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

// The digits of a whole number n >= 1 below 2^128 in radix 2..64 at out,
// which holds LIMBNUM_WHOLE_DIGITS chars: all of them, from the leading
// one, their count in *total (radix 10 stores whole words: at most 39
// digits and 7 chars more). Returns the count less the zeros at the end.
// Radix 10, 2^70 -> "1180591620717411303424", total 22, returns 22.
inline constexpr int32_t LIMBNUM_WHOLE_DIGITS = 128;
int32_t limbnum_emit_whole(char *out, t_u128 n, int32_t radix, int32_t *total);

// Radix 10's digits of the whole number u * 2^(8k) < 2^128, u < 2^31 and
// not 0, 0 <= k <= 13, at out, from the leading one: all of them, their
// count returned (at most 39, in at most five limbs). The limbs of 10^8 come from a table of the powers
// 2^(8k) by products of 32 x 32 bits, and each limb is stored as one word:
// out holds the count and 7 chars more. Little-endian machines only (the
// words are texts in memory order). u = 3, k = 8 -> "55340232221128654848".
int32_t limbnum_emit_whole10(char *out, uint32_t u, int32_t k);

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

// The eight digits of v < 10^8 as one little-endian word of digit values
// 0..9, the first digit in the lowest byte, by multiplications that work on
// several digits at once: two lanes of 32 bits (4 digits each), then four
// of 16 (2 digits), then eight bytes. In each lane u / 100 is
// u * 10486 >> 20 for u < 10^4 and u / 10 is u * 103 >> 10 for u < 100
// (emit.cpp checks every u); the products stay inside their lane,
// 10^4 * 10486 < 2^27 and 100 * 103 < 2^14, so a shift brings only bits of
// the lane above down into the masked-off high bits.
inline uint64_t limbnum_digits8(uint32_t v)
{
    uint64_t x = (uint64_t)(v / 10000) | ((uint64_t)(v % 10000) << 32);
    uint64_t h = ((x * 10486) >> 20) & 0x0000007f0000007fu;
    uint64_t y = h | ((x - h * 100) << 16);
    uint64_t t = ((y * 103) >> 10) & 0x000f000f000f000fu;
    return t | ((y - t * 10) << 8);
}

// At most eight digits as characters in one word: stored little-endian
// (the writer stores it on little-endian machines only), text holds them
// from the first digit in its lowest byte, "0" in the bytes past them. sig is
// the count less the zeros at the end, at least 1.
struct t_digitword {
    uint64_t text;
    int32_t sig;
};

// The count digits of v < 10^count, 1 <= count <= 8, as a word: the eight
// digit places moved down past the 8 - count leading zero places, which
// leaves digit 0 in the bytes past the digits. The zeros at the end are
// the word's zero bytes at the top (for v = 0 the lowest byte is kept).
inline t_digitword limbnum_emit_word10(uint32_t v, int32_t count)
{
    uint64_t w = limbnum_digits8(v) >> (8 * (8 - count));
    return {w + 0x3030303030303030u, 8 - (int32_t)((uint32_t)std::countl_zero(w | 1) / 8)};
}

// The count <= 8 digits of q < 2^(bits * count), bits 1..5 (radix 2 to
// 32), as characters in a word, the first digit lowest. The digit fields
// are moved apart in three steps, the last digit lowest: four fields to
// each 32-bit lane, two to each 16-bit one, one to each byte. What is moved
// is below 2^(4 bits) <= 2^20, 2^(2 bits) <= 2^10 and 2^bits <= 2^5, so a
// shift brings only bits of the lane above into the masked-off high bits
// of the one below. The byte order reversed puts the first digit lowest,
// and the word moves down past the 8 - count leading zero places, leaving
// digit 0 in the bytes past the digits. The characters, as dgt has them:
// '0' + v for v < 10, 39 more for 'a'..'k' (10..20) and 40 more for
// 'm'..'w' (21..31, past 'l'); v + 118 sets a byte's top bit exactly when
// v >= 10, v + 107 when v >= 21, with no carry out of the byte (v <= 31).
[[gnu::always_inline]] constexpr uint64_t limbnum_emit_spread(uint64_t q, int32_t bits, int32_t count)
{
    constexpr uint64_t ones = 0x0101010101010101u;
    uint64_t y = (q & (((uint64_t)1 << (4 * bits)) - 1)) | ((q >> (4 * bits)) << 32);
    uint64_t two = (((uint64_t)1 << (2 * bits)) - 1) * 0x0000000100000001u;
    y = (y & two) | (((y >> (2 * bits)) & two) << 16);
    uint64_t one = (((uint64_t)1 << bits) - 1) * 0x0001000100010001u;
    y = (y & one) | (((y >> bits) & one) << 8);
    y = __builtin_bswap64(y) >> (8 * (8 - count));
    // Digit values below 10 (bits <= 3) need no letter, below 21 (bits 4)
    // no step past 'l'.
    if (bits <= 3)
        return y + 0x30 * ones;
    uint64_t letter = ((y + 118 * ones) >> 7) & ones;
    if (bits == 4)
        return y + 0x30 * ones + 39 * letter;
    uint64_t past_l = ((y + 107 * ones) >> 7) & ones;
    return y + 0x30 * ones + 39 * letter + past_l;
}

// A word of digit characters ("0" in the places past the digits) with its
// count less the zeros at the end.
[[gnu::always_inline]] inline t_digitword limbnum_emit_word_spread(uint64_t w)
{
    constexpr uint64_t ascii = 0x3030303030303030u;
    return {w, 8 - (int32_t)((uint32_t)std::countl_zero((w ^ ascii) | 1) / 8)};
}

// The count digits of q (radix^(count-1) <= q < radix^count, or q = 0 with
// count 1), 1 <= count <= 8, in radix 2..64 as a word. Its bytes are the
// text in memory order on a little-endian machine. Radixes 10 and 16
// inline, every other radix through its own steps in limbnum_emit_word_by.
t_digitword limbnum_emit_word_by(uint64_t q, int32_t count, int32_t radix);
inline t_digitword limbnum_emit_word(uint64_t q, int32_t count, int32_t radix)
{
    if (radix == 10)
        return limbnum_emit_word10((uint32_t)q, count);
    if (radix == 16)
        return limbnum_emit_word_spread(limbnum_emit_spread(q, 4, count));
    return limbnum_emit_word_by(q, count, radix);
}

// q / 10^8 for every q < 2^63: with E = 90, m = ceil(2^90 / 10^8) is below
// 2^64, and m * 10^8 exceeds 2^90 by less than 10^8 < 2^27 = 2^(90 - 63), so
// floor(q * m / 2^90) = floor(q / 10^8) (Granlund and Montgomery, "Division
// by invariant integers using multiplication", theorem 4.2): the high word
// of the product shifted right by 26. m = 2^90 / 10^8 rounded up is
// 12379400392853802749 (2^90 = 1237940039285380274899124224).
inline constexpr uint64_t LIMBNUM_TEN_EIGHT_MAGIC = 12379400392853802749u;
inline constexpr int32_t LIMBNUM_TEN_EIGHT_SHIFT = 26;
static_assert(limbnum_mul128_portable(LIMBNUM_TEN_EIGHT_MAGIC, 100000000).hi == (uint64_t)1 << 26
    && limbnum_mul128_portable(LIMBNUM_TEN_EIGHT_MAGIC, 100000000).lo < ((uint64_t)1 << 27)
    && limbnum_mul128_portable(LIMBNUM_TEN_EIGHT_MAGIC - 1, 100000000).hi < (uint64_t)1 << 26);

// Up to 24 digits as three words of at most eight: the count digits of q
// in groups of eight from the last digit up, the first group holding the 1..8
// left over (or at most eight digits as one group of eight places, the
// places past the digits "0"). text[0] holds the first group's `at` digits (1..8, "0" in the
// bytes past them), text[1] the next eight, text[2] the eight after those
// where count > 16 and eight "0"s otherwise; each word is stored
// little-endian as emit_word makes it. sig is the count less the zeros at
// the end, at least 1. The number's places: text[0] from 0, text[1] from
// at, text[2] from at + 8.
struct t_digitwords {
    uint64_t text[3];
    int32_t at;
    int32_t sig;
};

// The last place of the digits of words z[0..2] (digit values, the digit
// 0 a zero byte), as the count less the zeros at the end: in a
// little-endian word the last digit is the highest byte.
inline int32_t limbnum_words_sig(uint64_t z0, uint64_t z1, uint64_t z2, int32_t at)
{
    if (z2 != 0)
        return at + 16 - std::countl_zero(z2) / 8;
    if (z1 != 0)
        return at + 8 - std::countl_zero(z1) / 8;
    return 8 - std::countl_zero(z0 | 1) / 8;
}

inline constexpr uint64_t LIMBNUM_ASCII_ZEROS = 0x3030303030303030u;

// Radix 10, 9 <= count <= 19 (q < 10^count, q < 2^63): q split by 10^8 by
// one multiply and shift, the part above it again where count > 16.
inline t_digitwords limbnum_emit_words10(uint64_t q, int32_t count)
{
    constexpr uint32_t group = 100000000;
    uint64_t upper = limbnum_mul128_hi(q, LIMBNUM_TEN_EIGHT_MAGIC) >> LIMBNUM_TEN_EIGHT_SHIFT;
    uint64_t z2 = limbnum_digits8((uint32_t)(q - upper * group));
    uint64_t z0, z1;
    int32_t at;
    if (count <= 16) {
        at = count - 8;
        z0 = limbnum_digits8((uint32_t)upper) >> (8 * (8 - at));
        z1 = z2;
        z2 = 0;
    } else {
        // 17 digits (the most that the fast digits give) lead with one.
        at = count - 16;
        uint64_t top = limbnum_mul128_hi(upper, LIMBNUM_TEN_EIGHT_MAGIC) >> LIMBNUM_TEN_EIGHT_SHIFT;
        z0 = at == 1 ? top : limbnum_digits8((uint32_t)top) >> (8 * (8 - at));
        z1 = limbnum_digits8((uint32_t)(upper - top * group));
    }
    return {{z0 + LIMBNUM_ASCII_ZEROS, z1 + LIMBNUM_ASCII_ZEROS, z2 + LIMBNUM_ASCII_ZEROS}, at,
        limbnum_words_sig(z0, z1, z2, at)};
}
