// numora.hpp: the formatter and the reader for C++ programs, shaped as
// <charconv>: numora::to_chars writes a float's text into a caller's range,
// numora::from_chars reads the longest number at the start of a range.
//
//   #include <numora/numora.hpp>
//
//   char buf[32];
//   numora::format f{.radix = 16};
//   auto [end, ec] = numora::to_chars(buf, buf + sizeof buf, 255.5f, f);   // "ff.8"
//   float x;
//   auto [ptr, ec2] = numora::from_chars(buf, end, x, f);                  // 255.5
//
// The texts are those of the C-style entries (convert.h, read.h), which
// this header wraps and does not include: the same digits, alphabet,
// exponent marker and infinities ("1.#INF", "-1.#INF"; a NaN writes as the
// infinity of its sign bit). Nothing here throws or allocates; a call's
// storage is on its stack.
//
// Each function takes a float or a double: a double's text has all its 53
// bits (16777217 is written as itself), and a text is read into the
// nearest double. The double's texts come from the exact path for now,
// some microseconds a text; the float's from the fast digits.
#pragma once

#include <charconv>
#include <cstdint>
#include <system_error>

// A parsed printf-style template (template.h), for the overload below.
struct t_limbtemplate;

namespace numora {

// The text's layout, as the printf conversions of the same letters.
enum class layout : uint8_t {
    g,   // the default: fixed or exponential by the exponent, trailing zeros dropped
    e,   // "%.Pe": one digit, a point, precision digits, the exponent
    f,   // "%.Pf": the whole part, a point, precision digits
    r,   // "%r": the shortest text that reads back as the same float
};

// The two points in which numora's Linux and Windows texts differ: the
// minimum exponent digits (2 on Linux, 3 on Windows) and whether -0 keeps
// its minus sign (on Windows only). native is the build's own platform's.
// (No "linux": GNU modes of the compilers define that word as a macro.)
enum class style : uint8_t {
    native,
    gnu_linux,
    windows,
};

// The rounding direction of a conversion: the calling thread's current
// one (fegetround's), or one of the four, whatever the thread's. Ties go
// to the even digit to nearest.
enum class rounding : uint8_t {
    thread,
    to_nearest,
    upward,
    downward,
    toward_zero,
};

// How a number is written and read. An aggregate, in this order, so that
// designated initializers name what differs: numora::format{.radix = 16}.
struct format {
    // The digits' radix, 2..64; a value outside acts as the nearer end.
    int radix = 10;
    // The exponent's radix, 2..64 likewise; 0 is the digit radix.
    int exponent_radix = 0;
    // Digits: significant ones for g (0 counts as 1), after the point for
    // e and f (up to 1000; more count as 1000). A negative precision counts
    // as 6, as printf's absent one. In an odd radix g writes at most 1000
    // significant digits. Ignored by r and by reading.
    int precision = 6;
    numora::layout layout = numora::layout::g;   // ignored by reading
    numora::style style = numora::style::native;   // ignored by reading
    numora::rounding rounding = numora::rounding::thread;
};

// Writes the text of value in f's layout into [first, last), with no NUL
// after it, and returns {end of the text, errc{}}. Where the text does not
// fit, returns {last, errc::value_too_large} and leaves the range's
// contents unspecified; nothing past last is ever written. A rounding other
// than the thread's sets the thread's direction for the conversion and puts
// the thread's environment back before returning; where the direction
// cannot be set, the call returns {last, errc::not_supported}.
std::to_chars_result to_chars(char *first, char *last, float value, const format &f);
std::to_chars_result to_chars(char *first, char *last, double value, const format &f);

// The same laid out by a parsed template (limbtemplate_parse in
// <numora/template.h>): the template's literal text around its conversion,
// with its flags, width and precision. f gives the radixes, the style and
// the rounding, and f.precision is the precision of a template that has
// none (as the object's "p" setting); f.layout is not read.
std::to_chars_result to_chars(char *first, char *last, float value, const t_limbtemplate &t,
    const format &f);
std::to_chars_result to_chars(char *first, char *last, double value, const t_limbtemplate &t,
    const format &f);

// Reads the longest prefix of [first, last) that is a number of numora's
// grammar (read.h: a sign, digits of f.radix with at most one point, an
// exponent "e" with a sign and digits of the exponent radix, or an infinity
// "1.#INF"), rounded to a float in f's direction. Only f.radix,
// f.exponent_radix and f.rounding apply. Returns, as std::from_chars:
// - {past the prefix, errc{}}, value set;
// - {first, errc::invalid_argument} when no prefix is a number;
// - {past the prefix, errc::result_out_of_range} when a finite text rounds
//   past the largest float (to an infinity) or a text with a non-zero digit
//   rounds to zero; in a direction that rounds it to the largest float or
//   to the least subnormal instead, that float is the result.
// value is left untouched by both errors. Leading spaces are not skipped
// and a NUL ends no text: they are no part of a number.
std::from_chars_result from_chars(const char *first, const char *last, float &value,
    const format &f);
std::from_chars_result from_chars(const char *first, const char *last, double &value,
    const format &f);

} // namespace numora
