// write: the one writer of every layout. A layout plan, made from what the
// template asks (g, g with "#", e or f, a precision, a sign, a width and
// its padding) and from the rounded number's leading exponent, says what
// goes where: sign, integer digits, leading zeros, the point, the digits
// after it, zeros kept or dropped at the end, and the exponent in its own
// radix with the style's minimum width. The digits come from one of the two
// emitters (emit.h), the same for every layout.
#pragma once

#include "emit.h"
#include "fastdigits.h"
#include "radix.h"

#include <cstdint>
#include <cstring>

// The rounded number to write: its significant digits from the leading one
// to the last non-zero one (digits[count - 1] is not "0" unless the number
// is zero, which is the single digit "0" with lead 0), and every position
// from count up to `room` reads "0".
struct t_digittext {
    const char *digits;
    int32_t count;
    int32_t room;       // digits[0..room) may be read
    int32_t lead;       // the power of the radix of digits[0]
    bool minus;         // the text takes a "-"
};

// Flags of t_layout::flags, as a template spells them.
inline constexpr uint8_t LIMBLAYOUT_LEFT = 1;    // "-": pad behind, with spaces
inline constexpr uint8_t LIMBLAYOUT_PLUS = 2;    // "+": "+" before a number without "-"
inline constexpr uint8_t LIMBLAYOUT_SPACE = 4;   // " ": " " there instead ("+" wins)
inline constexpr uint8_t LIMBLAYOUT_POINT = 8;   // "#": point always; g keeps trailing zeros
inline constexpr uint8_t LIMBLAYOUT_ZERO = 16;   // "0": pad with "0" after the sign ("-" wins)

// What the layout asks of one number.
struct t_layout {
    char conversion;     // 'g', 'e' or 'f'
    uint8_t flags;       // LIMBLAYOUT_* bits
    int32_t width;       // minimum characters, 0 for none
    // g: significant digits, 1 or more; e and f: digits after the point,
    // 0 or more.
    int32_t precision;
    int32_t ebase;       // the exponent radix, 2..64
    int32_t exp_digits;  // the style's minimum of exponent digits
};

// The layout choice of g-style output: fixed while the leading exponent
// lies from -4 up to one less than the precision P.
constexpr bool limbnum_fixed_layout(int32_t P, int32_t lead)
{
    return P > lead && lead >= -4;
}

// Writes the number as the layout asks at out, and returns the end (no
// NUL). The number was rounded where the layout cuts it: after P
// significant digits for g, P + 1 for e, P after the point for f.
char *limbnum_write_layout(char *out, const t_layout *l, const t_digittext *n);

// The default layout, g at P significant digits with no flags and no width:
// the same text as limbnum_write_layout, by whole-word copies that read up
// to 7 chars past the digits they copy and write up to 7 past the text's
// end. Precondition: positions up to max(count, lead + 1) + 7 of the digits
// are readable (the integer emitter's "0" slack behind its digits gives
// that), and out has room for the text and 7 chars more.
inline constexpr int32_t LIMBNUM_WRITE_G_SLACK = 8;
char *limbnum_write_g(char *out, const t_digittext *n, int32_t P, int32_t ebase,
    int32_t exp_digits);

// The same texts from at most eight digits in one word (emit.h), on a
// little-endian machine, by stores of eight characters that write up to 7
// past the text's end: the word's digits are the number's first eight, and
// positions past them read "0".
//   g: P significant digits, no flags, no width; fixed with lead >= 0 only
//      for lead < 8 (every integer digit in the word).
//   e: `after` digits after the point, no flags, no width; after < 8 (the
//      digits are the word's).
//   f: `after` digits after the point, no flags, no width; for lead >= 0
//      lead + 1 + after <= 8, for lead < 0 -7 <= lead and the word's first
//      lead + 1 + after places are the digits after the -lead - 1 zeros.
// The word comes by value, in two registers where the calling convention
// has them, so that the writer's first store does not wait on a store and
// load of it.
char *limbnum_write_g_word(char *out, t_digitword w, int32_t lead, bool minus, int32_t P,
    int32_t ebase, int32_t exp_digits);

// The g text of radix 10's digits d (at most 19 of them, fastdigits.h) at
// P significant digits, no flags, no width, on a little-endian machine,
// from three words of them (emit.h), or one of eight places for at most
// eight digits, the two words after it "0"s: the words stored whole at
// their places, the digits past the point once more one place on from the
// word that holds the point; the exponent's stores reach 7 past the text.
// The digits' stores reach at most LIMBNUM_WRITE_G_WORDS_REACH past out:
// the sign, then the places up to at + 24 <= 32 (the integer places with
// the point, or after "0." and at most 3 zeros). Precondition: d->q < 2^63
// (emit.h), and in the fixed layout lead < 24 (every integer place within
// the words and the eight "0"s behind them).
inline constexpr int32_t LIMBNUM_WRITE_G_WORDS_REACH = 1 + 8 + 24;
char *limbnum_write_g_words10(char *out, const t_digits *d, int32_t P, int32_t ebase,
    int32_t exp_digits);
char *limbnum_write_e_word(char *out, const t_digitword *w, int32_t lead, bool minus,
    int32_t after, int32_t ebase, int32_t exp_digits);
char *limbnum_write_f_word(char *out, const t_digitword *w, int32_t lead, bool minus,
    int32_t after);

// The e word's text with the exponent in radix 10 at two digits, as
// limbnum_write_e_word writes it for ebase 10 and exp_digits 2, inline, on
// a little-endian machine, with the same stores past the text: |lead| <
// 100, after < 8. The exponent's tens by mag * 103 >> 10, which
// is mag / 10 for every mag < 100 (write.cpp checks each).
inline char *limbnum_write_e_word10(char *out, uint64_t text, int32_t lead, bool minus,
    int32_t after)
{
    *out = '-';
    out += minus;
    out[0] = (char)text;
    out[1] = '.';
    uint64_t rest = text >> 8;
    memcpy(out + 2, &rest, 8);
    out += after > 0 ? after + 2 : 1;
    uint32_t mag = lead < 0 ? (uint32_t)-lead : (uint32_t)lead;
    uint32_t tens = (mag * 103) >> 10;
    uint32_t word = 'e' | (uint32_t)(lead < 0 ? '-' : '+') << 8 | ('0' + tens) << 16
        | ('0' + mag - tens * 10) << 24;
    memcpy(out, &word, 4);
    return out + 4;
}

// limbnum_write_g_word's text for radix 10's digits with the exponent in
// radix 10 at two digits (exp_digits 2), inline, with the same stores past
// the text: the fixed layout as there, the exponent layout as the e word
// with sig - 1 digits after the point and "e+XX" as one word of four
// characters, its tens by mag * 103 >> 10 (mag / 10 for every mag < 100,
// write.cpp checks each), '-' as '+' + 2. Precondition: as
// limbnum_write_g_word's, and in the exponent layout |lead| < 100.
[[gnu::always_inline]] inline char *limbnum_write_g_word10(char *out, const t_digitword *w,
    int32_t lead, bool minus, int32_t P)
{
    static_assert('-' == '+' + 2 && ('e' | '+' << 8 | '0' << 16 | '0' << 24) == 0x30302b65);
    int32_t sig = w->sig;
    uint64_t text = w->text;
    *out = '-';
    out += minus;
    if (!limbnum_fixed_layout(P, lead)) {
        // 12345e-14 -> "1.2345e-10"; one digit -> "5e+20".
        out[0] = (char)text;
        out[1] = '.';
        uint64_t rest = text >> 8;
        memcpy(out + 2, &rest, 8);
        out += sig > 1 ? sig + 1 : 1;
        uint32_t mag = lead < 0 ? (uint32_t)-lead : (uint32_t)lead;
        uint32_t tens = (mag * 103) >> 10;
        uint32_t word = 0x30302b65u + ((uint32_t)(lead < 0) << 9) + (tens << 16)
            + ((mag - tens * 10) << 24);
        memcpy(out, &word, 4);
        return out + 4;
    }
    if (lead >= 0) {
        // 1000 -> "1000", 255.5 -> "255.5".
        memcpy(out, &text, 8);
        if (sig <= lead + 1)
            return out + lead + 1;
        out[lead + 1] = '.';
        uint64_t after = text >> (8 * (lead + 1));
        memcpy(out + lead + 2, &after, 8);
        return out + sig + 1;
    }
    // 0.00418938 -> "0.00418938".
    memcpy(out, "0.000000", 8);
    memcpy(out + 1 - lead, &text, 8);
    return out + 1 - lead + sig;
}

// "1.#INF" or "-1.#INF", taking "+" or " " like a positive number and the
// width with spaces only; returns the end.
char *limbnum_write_nonfinite(char *out, const t_layout *l, bool minus);
