// convert: the dispatch, above both paths. One float and the settings in,
// one text out: non-finite values answered, the rounding direction read
// once and passed down, the fast digits (fastdigits.h) tried, the exact
// path (limbnum.h) where they cannot decide, and the one writer (write.h)
// laying out whichever digits came back.
//
// These are the formatter's entry points for the Pd object, the tools and
// other programs, with the reader's (read.h), which turns the texts back
// into floats. Nothing here allocates or keeps state; a conversion's
// storage is on the stack, and the exact path's limb number is taken only
// when the fast digits fall back.
#pragma once

#include "bounds.h"
#include "limbnum.h"
#include "radix.h"
#include "read.h"
#include "template.h"

#include <cstdint>

// Integer conversion of a setting: truncation toward zero; a NaN or a value
// whose truncation lies outside int32 gives INT32_MIN.
int32_t limbnum_trunc(float f);

// The whole conversion as the object makes it: "1.#INF" or "-1.#INF" by the
// sign bit for an infinity or a NaN, else the g-style text of f in radix r
// (the truncated base setting, clamped to 2..64) at the precision setting
// (a negative value read as 6, 0 as 1), with the exponent in radix ebase
// (clamped) and the style's exponent width and negative zero; rounding in
// the calling thread's rounding direction. In an odd radix a precision
// above LIMBNUM_ODD_DIGITS writes as that one. text holds
// LIMBNUM_TEXT_SIZE chars; the text is NUL terminated. Returns its length.
int32_t limbnum_text(char *text, float f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style);

// The whole conversion of f laid out by the template into text, which holds
// LIMBNUM_TEMPLATE_TEXT_SIZE chars, NUL terminated; returns the length.
// r, precision and ebase are the object's settings as stored (r the
// truncated base): a negative precision counts as 6, one above
// LIMBTEMPLATE_PRECISION_MAX as that maximum. An infinity or a NaN gives
// "1.#INF" or "-1.#INF" by its sign bit inside the template's text, taking
// "+" or " " like a positive number and padded with spaces only. Rounding
// follows the calling thread's rounding direction. The default template
// gives exactly limbnum_text's text.
int32_t limbnum_template_text(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style);

// The g-style text of a limb number that limbnum_expand made and
// limbnum_round cut at the same precision setting, with the exponent in
// radix ebase (clamped): the exact path's last step. text holds
// LIMBNUM_TEXT_SIZE chars; returns the length. Lowers x->end past zero
// limbs at the end and changes nothing else.
int32_t limbnum_write(t_limbnum *x, int32_t precision, int32_t ebase, t_limbstyle style,
    char *text);

// Doubles, by the exact path (the fast digits are the float's): the same
// conversions and settings as the float's entries above, every layout,
// radix, style and rounding direction, written into storage of
// LIMBNUM_DOUBLE_TEXT_SIZE chars (limbnum_text) or
// LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE chars (a template). "%r" writes the
// shortest digits that read back as the double, laid out as g at the
// double's round-trip precision (limbnum_double_roundtrip_precision).
int32_t limbnum_text(char *text, double f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style);
int32_t limbnum_template_text(char *text, const t_limbtemplate *t, double f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style);

// The longest template text of a double, NUL excluded: the template's
// literal text and the longest conversion, as template.h counts the
// float's, with a double's integer places (1025 in radix 2, a rounded
// 2^1024) and exponent digits (11), or the g layout's longest text.
constexpr int32_t limbnum_double_conversion_bound()
{
    return limbtemplate_conversion_bound(1024 + 1, LIMBNUM_DOUBLE_EXP_DIGITS_MAX);
}
inline constexpr int32_t LIMBNUM_DOUBLE_TEMPLATE_TEXT_MAX =
    LIMBTEMPLATE_TEXT_MAX + limbnum_double_conversion_bound() > LIMBNUM_DOUBLE_TEXT_MAX
    ? LIMBTEMPLATE_TEXT_MAX + limbnum_double_conversion_bound()
    : LIMBNUM_DOUBLE_TEXT_MAX;
inline constexpr size_t LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE = LIMBNUM_DOUBLE_TEMPLATE_TEXT_MAX + 1;
static_assert(LIMBNUM_DOUBLE_TEMPLATE_TEXT_MAX == 2227);

// Which path makes the digits: the dispatch's choice, or one path alone.
enum t_limbpath : uint8_t {
    LIMBPATH_ANY,     // the fast digits where they decide, else the exact path
    LIMBPATH_FAST,    // the fast digits alone
    LIMBPATH_EXACT,   // the exact path alone: the reference
};

// limbnum_template_text by the given path, for the tests and the sweeps;
// a null template is limbnum_text's layout. LIMBPATH_FAST returns -1, and
// writes nothing, where the fast digits cannot decide. Zeros and
// non-finite values need neither path and are written under any.
int32_t limbnum_template_text_by(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path);
