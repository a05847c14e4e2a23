// chars: numora.hpp's to_chars and from_chars, over the C-style entries.
//
// Writing is the dispatch's (convert.h) into a text on this frame, copied
// out when it fits the caller's range; reading finds the longest prefix
// that is a number and hands it to the reader (read.h), whose result it
// classifies. Each is one function template over the float type, made
// once per type by the entries at the end: the double joins with an entry
// each there, its declarations in numora.hpp and its text's size in
// t_chars_text.
#include "numora.hpp"

#include "convert.h"
#include "floatformat.h"
#include "fpenv.h"
#include "radix.h"
#include "read.h"
#include "template.h"

#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// The settings.

constexpr t_limbstyle chars_style(numora::style s)
{
    switch (s) {
    case numora::style::gnu_linux:
        return limbnum_linux_style;
    case numora::style::windows:
        return limbnum_windows_style;
    case numora::style::native:
        break;
    }
    return limbnum_native_style;
}

// The exponent's radix setting: 0 is the digit radix.
constexpr int32_t chars_ebase(const numora::format &f)
{
    return f.exponent_radix == 0 ? f.radix : f.exponent_radix;
}

// The direction a call rounds in; rounding::thread is the thread's own.
inline t_fpdirection chars_direction(numora::rounding r)
{
    switch (r) {
    case numora::rounding::to_nearest:
        return FPENV_TO_NEAREST;
    case numora::rounding::upward:
        return FPENV_UPWARD;
    case numora::rounding::downward:
        return FPENV_DOWNWARD;
    case numora::rounding::toward_zero:
        return FPENV_TOWARD_ZERO;
    case numora::rounding::thread:
        break;
    }
    return fpenv_direction();
}

// ---------------------------------------------------------------------------
// Writing.

// The text the dispatch writes for each float type, NUL included: the
// longest of limbnum_text's (the g layout) and limbnum_template_text's.
template <typename T>
struct t_chars_text;
template <>
struct t_chars_text<float> {
    static constexpr size_t size = LIMBNUM_TEMPLATE_TEXT_SIZE;
};
static_assert(LIMBNUM_TEXT_SIZE <= t_chars_text<float>::size);
template <>
struct t_chars_text<double> {
    static constexpr size_t size = LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE;
};
static_assert(LIMBNUM_DOUBLE_TEXT_MAX + 1 <= t_chars_text<double>::size);

// The dispatch rounds in the thread's direction, which it reads itself. A
// call in another direction sets the thread's for the conversion alone and
// puts every control bit back after it; the environment is the thread's
// own, so no other thread sees the change. False, and nothing converted,
// where the direction cannot be set. (An entry of the dispatch that took
// the direction as an argument would take this one's place.)
template <typename F>
bool chars_in_direction(numora::rounding r, F &&convert)
{
    if (r == numora::rounding::thread) {
        convert();
        return true;
    }
    t_fpdirection want = chars_direction(r);
    if (fpenv_direction() == want) {
        convert();
        return true;
    }
    t_fpenv_scope saved;
    if (!fpenv_set_direction(want) || fpenv_direction() != want)
        return false;
    convert();
    return true;
}

// The text of value by the template t (null: the g layout, limbnum_text's)
// into [first, last).
template <typename T>
std::to_chars_result chars_write(char *first, char *last, T value, const t_limbtemplate *t,
    const numora::format &f)
{
    char text[t_chars_text<T>::size];
    int32_t n = -1;
    t_limbstyle style = chars_style(f.style);
    // The precision setting, as the object stores it: the template's own
    // where it has one.
    int32_t precision = f.precision;
    if (t != nullptr && limbtemplate_precision(t) >= 0)
        precision = limbtemplate_precision(t);
    bool done = chars_in_direction(f.rounding, [&] {
        n = t == nullptr ? limbnum_text(text, value, f.radix, precision, chars_ebase(f), style)
                         : limbnum_template_text(text, t, value, f.radix, precision,
                               chars_ebase(f), style);
    });
    if (!done)
        return {last, std::errc::not_supported};
    if (n < 0 || n > last - first)
        return {last, std::errc::value_too_large};
    memcpy(first, text, (size_t)n);
    return {first + n, std::errc{}};
}

template <typename T>
std::to_chars_result chars_write_layout(char *first, char *last, T value, const numora::format &f)
{
    if (f.layout == numora::layout::g)
        return chars_write(first, last, value, nullptr, f);
    char conversion = f.layout == numora::layout::e ? 'e' : f.layout == numora::layout::f ? 'f'
                                                                                        : 'r';
    t_limbtemplate t;
    limbtemplate_of(&t, conversion, f.precision);
    return chars_write(first, last, value, &t, f);
}

// ---------------------------------------------------------------------------
// Reading: the longest prefix that is a number.

// Not a digit of any radix.
inline constexpr uint8_t CHARS_NONE = 0xff;

// The digit value of every char in read.h's alphabet, CHARS_NONE for the
// chars of no digit; folded, a capital reads as its small letter, as in a
// radix of at most 35, which has no capital among its digits.
struct t_charvalues {
    uint8_t of[256];
};

constexpr t_charvalues chars_values_make(bool folded)
{
    t_charvalues t{};
    for (int32_t c = 0; c < 256; c++)
        t.of[c] = CHARS_NONE;
    for (int32_t v = 0; v < 64; v++)
        t.of[(uint8_t)dgt[v]] = (uint8_t)v;
    if (folded)
        for (int32_t c = 'A'; c <= 'Z'; c++)
            t.of[c] = t.of[c - 'A' + 'a'];
    return t;
}
inline constexpr int32_t CHARS_FOLDED_MAX = 35;
static_assert(dgt[CHARS_FOLDED_MAX] == 'A' && dgt[CHARS_FOLDED_MAX - 1] == 'z');
inline constexpr t_charvalues chars_exact_values = chars_values_make(false);
inline constexpr t_charvalues chars_folded_values = chars_values_make(true);

constexpr const uint8_t *chars_values_of(uint32_t radix)
{
    return radix <= CHARS_FOLDED_MAX ? chars_folded_values.of : chars_exact_values.of;
}

// The sign and the point are digits of no radix; and no mantissa runs
// past "1.#" into the infinity's "INF": "#" is a digit only from radix 61
// on, where capitals do not fold, and "I" none of any radix. So where
// "1.#INF" stands, no longer prefix is a number.
constexpr uint8_t chars_value(const t_charvalues &t, char c)
{
    return t.of[(uint8_t)c];
}
static_assert(chars_value(chars_exact_values, '+') == CHARS_NONE
    && chars_value(chars_exact_values, '-') == CHARS_NONE
    && chars_value(chars_exact_values, '.') == CHARS_NONE
    && chars_value(chars_exact_values, 'I') == CHARS_NONE
    && chars_value(chars_exact_values, '#') == 60 && 60 >= CHARS_FOLDED_MAX);

// Where the exponent's digits would start if text[k] opened an exponent:
// past "e" (or "E" where capitals fold) and the sign after it, or, in the
// radixes in which "e" is no digit, past the marker alone; 0 where text[k]
// opens none. This is the grammar's one rule for the exponent's opening.
inline size_t chars_exponent_start(const char *text, size_t len, size_t k, uint32_t radix)
{
    char c = text[k];
    if (c != 'e' && (c != 'E' || radix > CHARS_FOLDED_MAX))
        return 0;
    if (k + 1 < len && (text[k + 1] == '+' || text[k + 1] == '-'))
        return k + 2;
    // Where "e" is no digit of the radix (up to radix 14), its exponent
    // digits may also follow it directly: "1e5".
    return chars_values_of(radix)[(uint8_t)'e'] >= radix ? k + 1 : 0;
}

// The longest number at the start of a text, and what the result's
// classification needs of it.
struct t_charsnumber {
    size_t len;      // 0: no prefix is a number
    bool infinity;   // "1.#INF" after its sign
    bool nonzero;    // a non-zero digit in the mantissa
};

// The prefix as read.h's grammar reads a whole text: a sign; the infinity;
// else digits and at most one point, at least one digit; then an exponent
// only where its marker, sign and at least one digit all follow. Where they
// do not, the number ends before the marker, or after it where the marker
// is itself a digit ("1e+" in radix 16 is "1e").
t_charsnumber chars_scan(const char *text, size_t len, uint32_t radix, uint32_t ebase)
{
    const uint8_t *values = chars_values_of(radix);
    const uint8_t *evalues = chars_values_of(ebase);
    size_t k = len > 0 && (text[0] == '-' || text[0] == '+');
    if (len - k >= 6 && memcmp(text + k, "1.#INF", 6) == 0)
        return {k + 6, true, true};
    size_t digits = 0;
    bool point = false, nonzero = false;
    for (; k < len; k++) {
        if (size_t e = digits > 0 ? chars_exponent_start(text, len, k, radix) : 0; e != 0) {
            size_t j = e;
            while (j < len && evalues[(uint8_t)text[j]] < ebase)
                j++;
            if (j > e)
                return {j, false, nonzero};
        }
        uint32_t d = values[(uint8_t)text[k]];
        if (d < radix) {
            digits++;
            nonzero |= d != 0;
        } else if (text[k] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    return {digits > 0 ? k : 0, false, nonzero};
}

template <typename T>
std::from_chars_result chars_read(const char *first, const char *last, T &value,
    const numora::format &f)
{
    using F = t_formatof<T>;
    uint32_t radix = (uint32_t)limbnum_clamp_radix(f.radix);
    int32_t ebase = limbnum_clamp_radix(chars_ebase(f));
    size_t len = last > first ? (size_t)(last - first) : 0;
    t_charsnumber n = chars_scan(first, len, radix, (uint32_t)ebase);
    T x;
    // The reader takes every prefix the scan finds; were it to refuse one,
    // no number is read.
    if (n.len == 0 || !limbnum_read(&x, first, n.len, (int32_t)radix, ebase,
                          chars_direction(f.rounding)))
        return {first, std::errc::invalid_argument};
    // By the bits, which flush-to-zero would not read as they are.
    typename F::bits_t magnitude = std::bit_cast<typename F::bits_t>(x) & ~F::sign_bit;
    if ((magnitude == F::infinity_bits && !n.infinity) || (magnitude == 0 && n.nonzero))
        return {first + n.len, std::errc::result_out_of_range};
    value = x;
    return {first + n.len, std::errc{}};
}

} // namespace

// ---------------------------------------------------------------------------
// The entries, one line each per float type.

std::to_chars_result numora::to_chars(char *first, char *last, float value, const format &f)
{
    return chars_write_layout(first, last, value, f);
}

std::to_chars_result numora::to_chars(char *first, char *last, float value,
    const t_limbtemplate &t, const format &f)
{
    return chars_write(first, last, value, &t, f);
}

std::from_chars_result numora::from_chars(const char *first, const char *last, float &value,
    const format &f)
{
    return chars_read(first, last, value, f);
}

#if LIMBNUM_DOUBLE
std::to_chars_result numora::to_chars(char *first, char *last, double value, const format &f)
{
    return chars_write_layout(first, last, value, f);
}

std::to_chars_result numora::to_chars(char *first, char *last, double value,
    const t_limbtemplate &t, const format &f)
{
    return chars_write(first, last, value, &t, f);
}

std::from_chars_result numora::from_chars(const char *first, const char *last, double &value,
    const format &f)
{
    return chars_read(first, last, value, f);
}
#endif
