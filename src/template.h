// template: a printf-style format, parsed once when the object receives it.
//
// A template is literal text around exactly one conversion
//     %[flags][width][.precision]conversion
// with flags any of "-", "+", " ", "#" and "0" (repeats allowed), width and
// precision decimal ("." alone is precision 0), and the conversion "g", "e",
// "f" or "r"; "%%" in the literal text writes one "%". "r" is the shortest
// text that reads back as the float, laid out as "g" at the radix's
// round-trip precision; it takes no precision and no "#". The digits are in the
// object's radix and the exponent in its ebase, with the alphabet, the "e"
// marker and the minimum exponent digits of the g layout. The conversion
// itself is the dispatch's (convert.h).
//
// Nothing here allocates, keeps state, or reads anything but its arguments.
#pragma once

#include "bounds.h"
#include "write.h"

#include <cstddef>
#include <cstdint>

// Literal characters a template may hold besides its conversion, counted
// as they stand in the template ("%%" counts as two).
inline constexpr int32_t LIMBTEMPLATE_TEXT_MAX = 200;
// Width and precision above these act as these (the default "%g" path,
// limbnum_text, keeps reading any precision).
inline constexpr int32_t LIMBTEMPLATE_WIDTH_MAX = 1000;
inline constexpr int32_t LIMBTEMPLATE_PRECISION_MAX = 1000;

// Flag bits of t_limbtemplate::flags: the writer's own (write.h).
inline constexpr uint8_t LIMBTEMPLATE_LEFT = LIMBLAYOUT_LEFT;
inline constexpr uint8_t LIMBTEMPLATE_PLUS = LIMBLAYOUT_PLUS;
inline constexpr uint8_t LIMBTEMPLATE_SPACE = LIMBLAYOUT_SPACE;
inline constexpr uint8_t LIMBTEMPLATE_POINT = LIMBLAYOUT_POINT;
inline constexpr uint8_t LIMBTEMPLATE_ZERO = LIMBLAYOUT_ZERO;

// The route a template's conversion takes under the fast paths, which the
// parser reads once (t_limbtemplate::route): the general one, or one of
// the short ones of a template with no flags, no width and no literal
// text: the default layout ("%g" with no precision), "%e" or "%.Nf", and
// "%r". Zero is the general route, which writes every template's text, so
// a record set up otherwise than by the parser takes it.
inline constexpr uint8_t LIMBTEMPLATE_ROUTE_GENERAL = 0;
inline constexpr uint8_t LIMBTEMPLATE_ROUTE_DEFAULT = 1;
inline constexpr uint8_t LIMBTEMPLATE_ROUTE_BARE = 2;
inline constexpr uint8_t LIMBTEMPLATE_ROUTE_SHORTEST = 3;

// One parsed template: literal text around exactly one conversion. A plain
// record of fixed size that points nowhere, so the object may hold it by
// value and copy it.
struct t_limbtemplate {
    // The literal text with "%%" already read as "%": text[0..before) goes
    // in front of the conversion, text[before..length) behind it. Not NUL
    // terminated.
    char text[LIMBTEMPLATE_TEXT_MAX];
    int16_t before;
    int16_t length;
    int32_t width;       // minimum characters of the conversion, 0..LIMBTEMPLATE_WIDTH_MAX
    int32_t precision;   // 0..LIMBTEMPLATE_PRECISION_MAX, or -1 when the template has none
    char conversion;     // 'g', 'e', 'f' or 'r'
    uint8_t flags;       // LIMBTEMPLATE_* bits
    // LIMBTEMPLATE_ROUTE_*, as the fields above make it; a record whose
    // fields are changed after parsing keeps to the general route by
    // setting it to 0.
    uint8_t route;
};

// The longest text limbnum_template_text writes, NUL excluded: the literal
// text and the longest conversion, which is the width or, when longer, the
// longest layout at the largest precision P:
// - f: a sign, the integer digits, a point and P digits. Every digit holds
//   at least one bit, so the largest float (below 2^128) has at most 128
//   integer digits (radix 2 has that many), and a carry out of the fraction
//   adds at most one;
// - e, and g with "#" in its exponential layout: a sign, a digit, a point,
//   P digits, "e", the exponent's sign and at most 8 exponent digits;
// - g with "#" in its fixed layout: a sign, "0.", at most 3 zeros before
//   the leading digit and P digits;
// - g without "#" writes the text of g with "#" less its trailing zeros,
//   and less the point when no digit follows it.
// The default template writes limbnum_text's texts into the same storage.
// integer_places and exp_digits are the format's: a float's f layout has at
// most 128 + 1 integer places (a rounded 2^128), its exponent at most
// LIMBNUM_EXP_DIGITS_MAX digits.
constexpr int32_t limbtemplate_conversion_bound(int32_t integer_places = 128 + 1,
    int32_t exp_digits = LIMBNUM_EXP_DIGITS_MAX)
{
    int32_t f = 1 + integer_places + 1 + LIMBTEMPLATE_PRECISION_MAX;
    int32_t e = 1 + 1 + 1 + LIMBTEMPLATE_PRECISION_MAX + 2 + exp_digits;
    int32_t g_point = 1 + 2 + 3 + LIMBTEMPLATE_PRECISION_MAX;
    const int32_t lens[] = {LIMBTEMPLATE_WIDTH_MAX, f, e, g_point};
    int32_t most = 0;
    for (int32_t len : lens)
        most = len > most ? len : most;
    return most;
}
inline constexpr int32_t LIMBNUM_TEMPLATE_TEXT_MAX =
    LIMBTEMPLATE_TEXT_MAX + limbtemplate_conversion_bound() > LIMBNUM_TEXT_MAX
    ? LIMBTEMPLATE_TEXT_MAX + limbtemplate_conversion_bound()
    : LIMBNUM_TEXT_MAX;
inline constexpr size_t LIMBNUM_TEMPLATE_TEXT_SIZE = LIMBNUM_TEMPLATE_TEXT_MAX + 1;
static_assert(LIMBNUM_TEMPLATE_TEXT_MAX == 1331);

// Sets *t to "%g", the object's default.
void limbtemplate_default(t_limbtemplate *t);

// Parses the NUL-terminated template s into *t. Returns false, leaving *t
// untouched, for a bad template: no conversion or more than one, a
// conversion other than g, e, f or r (a length modifier included, as in
// "%lf"), a precision or "#" with r,
// a "%" that starts no conversion, or more than LIMBTEMPLATE_TEXT_MAX
// literal characters. A width or precision above its maximum is read as the
// maximum.
bool limbtemplate_parse(t_limbtemplate *t, const char *s);

// The template's own precision, which the object stores as "p" would; -1
// when the template has none.
int32_t limbtemplate_precision(const t_limbtemplate *t);

// True for the plain "%g" (no flags, width, precision or text): its texts
// are limbnum_text's, for every precision, so the object may take that path.
bool limbtemplate_is_default(const t_limbtemplate *t);

// Sets *t to the bare conversion "%.Pc" ("%c" for a negative precision, and
// "%r" whatever the precision), as limbtemplate_parse would parse that text:
// no literal text, flags or width. conversion is 'g', 'e', 'f' or 'r'; a
// precision above LIMBTEMPLATE_PRECISION_MAX is that maximum. For callers
// that choose a layout by its letter rather than by a template's text.
void limbtemplate_of(t_limbtemplate *t, char conversion, int32_t precision);
