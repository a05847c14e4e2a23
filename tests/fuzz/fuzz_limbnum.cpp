// libFuzzer target for the formatter: any float bit pattern, any radix,
// precision and exponent radix from the whole int32 range, both styles and
// the four rounding directions (input layout in fuzz_input.h).
//
// Each conversion must, besides raising no sanitizer report:
// - answer an infinity or a NaN with "1.#INF" or "-1.#INF" by the sign bit;
// - follow the grammar of its layout, [-] I [. D] or [-] d [. D] e(+|-) X,
//   with mantissa digits of the clamped radix, exponent digits of the
//   clamped exponent radix, no zero at the end of D, at least the style's
//   number of exponent digits and no needless zero before them;
// - take the layout that its leading exponent calls for (fixed exactly
//   when -4 <= lead < P) and write at most P significant digits;
// - carry the sign the style asks for;
// - have the length of the length formula, returned and as the NUL finds
//   it, within LIMBNUM_TEXT_MAX;
// - lie within one unit of its last place of the float, and on the float's
//   side that a directed rounding asks for (up to long double's error);
// - come out the same on a second call into a dirty buffer, made with the
//   host's SSE flush-to-zero and denormals-are-zero flags on and the x87
//   precision control at 53 bits;
// - be the text of the exact path alone (expansion and rounding without the
//   fast path), written by the same writer.
//
// An input with a template (fuzz_input.h) is parsed as the format message
// parses it. A refused template must leave the parsed one untouched. An
// accepted one must give, besides the same properties of length and of a
// second call:
// - its literal text around the conversion, and the conversion padded to
//   the width as the flags say (spaces in front, behind under "-", zeros
//   after the sign under "0" for a finite number), the same as the
//   conversion made with no width;
// - for an infinity or a NaN, the answer with "+" or " " when positive;
// - for g without "#", limbnum_text's text (the precision at most 1000)
//   after the sign the flags ask for;
// - for f, e and g with "#", the layout's grammar with exactly the digits
//   the precision asks for, the point as "#" and the precision say, the
//   layout g's leading exponent calls for, and a value within one unit in
//   the last place of the float, on the side a directed rounding asks for.
// - for r, a text that reads back as the float under round to nearest, the
//   exact path's text too.
// A violation prints the input and the text, and aborts.
#include "fuzz_input.h"
#include "fpenv.h"
#include "read.h"
#include "convert.h"
#include "template.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int32_t clamp_radix(int32_t v)
{
    return v > 64 ? 64 : v < 2 ? 2 : v;
}

t_limbstyle style_of(const t_fuzzinput &in)
{
    return (in.style & 1) ? limbnum_windows_style : limbnum_linux_style;
}

[[noreturn]] void fail(const t_fuzzinput &in, const char *text, const char *why)
{
    fprintf(stderr,
        "fuzz_limbnum: %s\n  input: bits:%08x radix %d precision %d ebase %d style %s "
        "direction %d%s%s%s\n  text: \"%s\"\n",
        why, in.bits, in.radix, in.precision, in.ebase, (in.style & 1) ? "windows" : "linux",
        in.direction & 3, in.has_template ? " template \"" : "", in.has_template ? in.tmpl : "",
        in.has_template ? "\"" : "", text);
    abort();
}

// One conversion in the input's rounding direction, by the default path
// or, given a template, by it; host_env adds the host's flush-to-zero and,
// on x86, a 53-bit x87 precision control.
int32_t convert(const t_fuzzinput &in, const t_limbtemplate *t, char *text, bool host_env)
{
    t_fpenv_scope saved;
    fpenv_set_direction(fpenv_directions[in.direction & 3].direction);
    if (host_env) {
        fpenv_set_flush_to_zero(true);
#if FPENV_X87
        fpenv_set_x87_precision(fpenv_x87_double);
#endif
    }
    float f = std::bit_cast<float>(in.bits);
    int32_t len = t ? limbnum_template_text(text, t, f, in.radix, in.precision, in.ebase, style_of(in))
                    : limbnum_text(text, f, in.radix, in.precision, in.ebase, style_of(in));
    fpenv_set_direction(FPENV_TO_NEAREST);
    return len;
}

// The exact path alone, in the input's rounding direction, for a finite
// float, with the precision that limbnum_text writes an odd radix with.
int32_t convert_exact(const t_fuzzinput &in, char *text)
{
    static t_limbnum x;
    int32_t p = in.precision;
    if (p > LIMBNUM_ODD_DIGITS && (clamp_radix(in.radix) & 1))
        p = LIMBNUM_ODD_DIGITS;
    t_fpenv_scope saved;
    fpenv_set_direction(fpenv_directions[in.direction & 3].direction);
    limbnum_expand(&x, std::bit_cast<float>(in.bits), in.radix, p, style_of(in));
    limbnum_round(&x, p);
    fpenv_set_direction(FPENV_TO_NEAREST);
    return limbnum_write(&x, p, in.ebase, style_of(in), text);
}

// Digit value of c in the alphabet, -1 for any other character.
int value_of(char c)
{
    const void *p = c ? memchr(dgt, c, 64) : nullptr;
    return p ? (int)((const char *)p - dgt) : -1;
}

// Length of the run of digits below radix at s.
size_t digit_run(const char *s, int32_t radix)
{
    size_t n = 0;
    for (int v; (v = value_of(s[n])) >= 0 && v < radix;)
        n++;
    return n;
}

int32_t digit_count(int64_t v, int32_t radix)
{
    int32_t n = 1;
    for (; v >= radix; v /= radix)
        n++;
    return n;
}

// The text's layout, as read back from it.
struct t_reading {
    bool fixed;
    int64_t lead;
    size_t after;   // digits after the point (D)
    const char *digits;   // the mantissa's characters, point included
    size_t span;          // how many of them
};

t_reading read_fixed(const t_fuzzinput &in, const char *s, bool zero, int32_t R)
{
    t_reading r{true, 0, 0, s, 0};
    size_t ni = digit_run(s, R);
    if (ni == 0)
        fail(in, s, "fixed layout without integer digits");
    if (ni > 1 && s[0] == '0')
        fail(in, s, "integer part with a leading zero");
    const char *d = s + ni;
    if (*d == '.') {
        r.after = digit_run(d + 1, R);
        if (r.after == 0)
            fail(in, s, "radix point without digits after it");
        if (d[r.after] == '0')
            fail(in, s, "fraction ending in zero");
        d += 1 + r.after;
    }
    if (*d)
        fail(in, s, "stray characters in the fixed layout");
    r.span = (size_t)(d - s);
    if (ni > 1 || s[0] != '0') {
        r.lead = (int64_t)ni - 1;
    } else if (r.after > 0) {
        size_t z = strspn(s + 2, "0");
        r.lead = -(int64_t)z - 1;
    } else if (!zero) {
        fail(in, s, "a non-zero float written as 0");
    }
    if (zero && (ni != 1 || s[0] != '0' || r.after))
        fail(in, s, "zero written with digits");
    return r;
}

t_reading read_exponential(const t_fuzzinput &in, const char *s, const char *sign, bool zero,
    int32_t R, int32_t E, int32_t W)
{
    t_reading r{false, 0, 0, s, 0};
    if (zero)
        fail(in, s, "zero in the exponential layout");
    if (sign - s < 2 || sign[-1] != 'e')
        fail(in, s, "exponent sign without the marker e before it");
    int v = value_of(s[0]);
    if (v <= 0 || v >= R)
        fail(in, s, "leading digit zero or not of the radix");
    // The marker e is itself a digit from radix 15 up: the mantissa ends
    // where the exponent's sign says.
    const char *marker = sign - 1;
    const char *d = s + 1;
    if (*d == '.') {
        r.after = (size_t)(marker - (d + 1));
        if (r.after == 0)
            fail(in, s, "radix point without digits after it");
        if (digit_run(d + 1, R) < r.after)
            fail(in, s, "mantissa digit not of the radix");
        if (d[r.after] == '0')
            fail(in, s, "mantissa ending in zero");
        d += 1 + r.after;
    }
    if (d != marker)
        fail(in, s, "stray characters before the exponent");
    r.span = (size_t)(d - s);
    const char *x = sign + 1;
    size_t nx = digit_run(x, E);
    if (nx == 0 || x[nx])
        fail(in, s, "exponent digits missing, not of the exponent radix, or followed by more");
    if (nx < (size_t)W)
        fail(in, s, "fewer exponent digits than the style's minimum");
    if (nx > (size_t)W && x[0] == '0')
        fail(in, s, "needless zero before the exponent digits");
    if (nx > 8)
        fail(in, s, "more than 8 exponent digits");
    int64_t mag = 0;
    for (size_t k = 0; k < nx; k++)
        mag = mag * E + value_of(x[k]);
    r.lead = *sign == '-' ? -mag : mag;
    if (*sign == '-' && mag == 0)
        fail(in, s, "exponent -0");
    return r;
}

// The value of the text's mantissa, by Horner's rule in long double.
long double value_of_text(const t_reading &r, int32_t R)
{
    long double acc = 0;
    int64_t n = 0;
    for (size_t k = 0; k < r.span; k++) {
        int v = value_of(r.digits[k]);
        if (v < 0)
            continue;
        if (acc == 0 && v == 0)
            continue;
        acc = acc * R + v;
        n++;
    }
    return acc * powl((long double)R, (long double)(r.lead - n + 1));
}

// The value v that a text reads as lies within one unit of its last place
// of the float's magnitude f, on the side the rounding direction asks for.
void check_near(const t_fuzzinput &in, const char *text, long double f, long double v,
    long double unit, bool signbit)
{
    long double slack = f * 0x1p-48L;
    if (fabsl(v - f) > unit + slack)
        fail(in, text, "text further than one unit in the last place from the float");
    t_fpdirection fe = fpenv_directions[in.direction & 3].direction;
    bool up = (fe == FPENV_UPWARD && !signbit) || (fe == FPENV_DOWNWARD && signbit);
    bool down = fe == FPENV_TOWARD_ZERO || (fe == FPENV_UPWARD && signbit)
        || (fe == FPENV_DOWNWARD && !signbit);
    if ((up && v < f - slack) || (down && v > f + slack))
        fail(in, text, "magnitude rounded against the direction");
}

void check_text(const t_fuzzinput &in, const char *text, int32_t len)
{
    size_t n = strlen(text);
    if ((int64_t)n != len)
        fail(in, text, "returned length differs from the text's");
    if (len > LIMBNUM_TEXT_MAX)
        fail(in, text, "text longer than LIMBNUM_TEXT_MAX");
    bool signbit = in.bits >> 31;
    if ((in.bits & 0x7f800000) == 0x7f800000) {
        if (strcmp(text, signbit ? "-1.#INF" : "1.#INF") != 0)
            fail(in, text, "wrong answer for an infinity or a NaN");
        return;
    }
    t_limbstyle style = style_of(in);
    bool zero = (in.bits & 0x7fffffff) == 0;
    int32_t R = clamp_radix(in.radix), E = clamp_radix(in.ebase), W = style.exp_digits;
    int64_t P = in.precision < 0 ? 6 : in.precision == 0 ? 1 : in.precision;

    const char *s = text;
    bool negative = *s == '-';
    s += negative;
    if (negative != (signbit && (!zero || style.signed_zero)))
        fail(in, text, "wrong sign for the style");
    const char *sign = strpbrk(s, "+-");
    t_reading r = sign ? read_exponential(in, s, sign, zero, R, E, W) : read_fixed(in, s, zero, R);

    bool fixed_wanted = zero || (r.lead >= -4 && r.lead < P);
    if (r.fixed != fixed_wanted)
        fail(in, text, "layout does not fit the leading exponent");
    if ((int64_t)r.after > (r.fixed ? P - (r.lead + 1) : P - 1))
        fail(in, text, "more digits than the precision");
    int64_t formula = negative + (r.after ? (int64_t)r.after + 1 : 0)
        + (r.fixed ? (r.lead + 1 > 1 ? r.lead + 1 : 1)
                   : 1 + 2 + std::max(W, digit_count(r.lead < 0 ? -r.lead : r.lead, E)));
    if (formula != len)
        fail(in, text, "length differs from the length formula");

    if (zero)
        return;
    long double f = fabsl((long double)std::bit_cast<float>(in.bits));
    long double v = value_of_text(r, R);
    long double unit = powl((long double)R, (long double)(r.lead - P + 1));
    check_near(in, text, f, v, unit, signbit);
}

// ---------------------------------------------------------------------------
// Templates.

// The conversion of f, e or g with "#", without width: its grammar, digit
// counts and value.
void check_core(const t_fuzzinput &in, const t_limbtemplate *t, const char *text)
{
    t_limbstyle style = style_of(in);
    bool signbit = in.bits >> 31;
    bool zero = (in.bits & 0x7fffffff) == 0;
    int32_t R = clamp_radix(in.radix), E = clamp_radix(in.ebase), W = style.exp_digits;
    int64_t P = in.precision < 0 ? 6 : std::min<int64_t>(in.precision, LIMBTEMPLATE_PRECISION_MAX);
    bool point_flag = (t->flags & LIMBTEMPLATE_POINT) != 0;

    const char *s = text;
    bool negative = *s == '-';
    if (negative != (signbit && (!zero || style.signed_zero)))
        fail(in, text, "wrong sign for the style");
    char plus = (t->flags & LIMBTEMPLATE_PLUS) ? '+' : (t->flags & LIMBTEMPLATE_SPACE) ? ' ' : 0;
    if (!negative && plus != 0 && *s != plus)
        fail(in, text, "the sign the flags ask for is missing");
    s += negative || plus != 0;

    const char *sign = strpbrk(s, "+-");
    bool fixed = sign == nullptr;
    if (t->conversion == 'f' && !fixed)
        fail(in, text, "f written with an exponent");
    if (t->conversion == 'e' && fixed)
        fail(in, text, "e written without an exponent");
    const char *mantissa_end = fixed ? s + strlen(s) : sign - 1;
    if (!fixed && (mantissa_end <= s || *mantissa_end != 'e'))
        fail(in, text, "exponent sign without the marker e before it");

    // The mantissa: integer digits, the point, the digits after it.
    long double acc = 0;
    int64_t ni = 0, nf = 0;
    bool point = false;
    for (const char *c = s; c < mantissa_end; c++) {
        if (*c == '.') {
            if (point)
                fail(in, text, "two points");
            point = true;
            continue;
        }
        int v = value_of(*c);
        if (v < 0 || v >= R)
            fail(in, text, "mantissa character not a digit of the radix");
        (point ? nf : ni)++;
        acc = acc * R + v;
    }
    if (ni == 0)
        fail(in, text, "no digit before the point");
    if (ni > 1 && s[0] == '0')
        fail(in, text, "integer part with a leading zero");
    if (!fixed && ni != 1)
        fail(in, text, "exponential layout with more than one leading digit");
    if (!fixed && s[0] == '0' && !zero)
        fail(in, text, "exponential layout with a leading zero");

    int64_t x = 0;   // exponent, or the leading exponent read from the fixed layout
    if (!fixed) {
        const char *xd = sign + 1;
        size_t nx = digit_run(xd, E);
        if (nx == 0 || xd[nx])
            fail(in, text, "exponent digits missing, not of the exponent radix, or followed by more");
        if (nx < (size_t)W || (nx > (size_t)W && xd[0] == '0'))
            fail(in, text, "exponent digits not of the style's width");
        for (size_t k = 0; k < nx; k++)
            x = x * E + value_of(xd[k]);
        x = *sign == '-' ? -x : x;
        if (zero && x != 0)
            fail(in, text, "zero with an exponent other than 0");
    } else {
        // the place of the first non-zero digit, counted down from ni - 1
        int64_t place = ni - 1;
        for (const char *c = s; c < mantissa_end; c++) {
            if (*c == '.')
                continue;
            if (*c != '0') {
                x = place;
                break;
            }
            place--;
        }
    }

    int64_t want_after, g = P == 0 ? 1 : P;
    if (t->conversion == 'g') {
        bool fixed_wanted = zero || (x >= -4 && x < g);
        if (fixed != fixed_wanted)
            fail(in, text, "g layout does not fit the leading exponent");
        want_after = fixed ? g - 1 - x : g - 1;
        if (!point)
            fail(in, text, "g with # and no point");
    } else {
        want_after = P;
        if (point != (P > 0 || point_flag))
            fail(in, text, "point present against the precision and the flags");
    }
    if (nf != want_after)
        fail(in, text, "digits after the point not as the precision asks");

    if (zero)
        return;
    long double f = fabsl((long double)std::bit_cast<float>(in.bits));
    long double v = acc * powl((long double)R, (long double)((fixed ? 0 : x) - nf));
    long double unit = powl((long double)R, (long double)((fixed ? 0 : x) - nf));
    check_near(in, text, f, v, unit, signbit);
}

void check_template(const t_fuzzinput &in, const t_limbtemplate *t, const char *text,
    int32_t len)
{
    if ((int64_t)strlen(text) != len)
        fail(in, text, "returned length differs from the text's");
    if (len > LIMBNUM_TEMPLATE_TEXT_MAX)
        fail(in, text, "text longer than LIMBNUM_TEMPLATE_TEXT_MAX");
    int32_t before = t->before, after = t->length - t->before;
    if (len < before + after || memcmp(text, t->text, (size_t)before) != 0
        || memcmp(text + len - after, t->text + before, (size_t)after) != 0)
        fail(in, text, "literal text not around the conversion");
    if (limbtemplate_is_default(t)) {
        char want[LIMBNUM_TEXT_SIZE];
        convert(in, nullptr, want, false);
        if (strcmp(want, text) != 0)
            fail(in, text, "the default template differs from limbnum_text");
        return;
    }

    // The conversion without width, padded here by the rules.
    t_limbtemplate bare = *t;
    bare.width = 0;
    bare.flags &= (uint8_t)~(LIMBTEMPLATE_LEFT | LIMBTEMPLATE_ZERO);
    bare.before = bare.length = 0;
    static char core[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = convert(in, &bare, core, false);
    std::string padded = core;
    bool finite = (in.bits & 0x7f800000) != 0x7f800000;
    if (n < t->width) {
        size_t pad = (size_t)(t->width - n);
        bool has_sign = core[0] == '-' || core[0] == '+' || core[0] == ' ';
        if (t->flags & LIMBTEMPLATE_LEFT)
            padded.append(pad, ' ');
        else if ((t->flags & LIMBTEMPLATE_ZERO) && finite)
            padded.insert(has_sign ? 1 : 0, pad, '0');
        else
            padded.insert(0, pad, ' ');
    }
    if ((int32_t)padded.size() != len - before - after
        || memcmp(text + before, padded.data(), padded.size()) != 0)
        fail(in, text, "conversion not padded to the width as the flags say");

    bool signbit = in.bits >> 31;
    char plus = (t->flags & LIMBTEMPLATE_PLUS) ? '+' : (t->flags & LIMBTEMPLATE_SPACE) ? ' ' : 0;
    if (!finite) {
        std::string want = signbit ? "-1.#INF" : "1.#INF";
        if (!signbit && plus != 0)
            want.insert(0, 1, plus);
        if (want != core)
            fail(in, text, "wrong answer for an infinity or a NaN");
        return;
    }
    if (t->conversion == 'r') {
        // The shortest text reads back as the float under round to nearest
        // (a zero's sign as the style writes it), at most the radix's
        // round-trip precision of digits, and by either path the same.
        const char *number = core + (plus != 0 && core[0] == plus);
        float f = std::bit_cast<float>(in.bits), back;
        int32_t radix = clamp_radix(in.radix);
        if (!limbnum_read(&back, number, strlen(number), radix, in.ebase, FPENV_TO_NEAREST))
            fail(in, text, "the shortest text does not read as a number");
        bool zero = (in.bits & 0x7fffffffu) == 0;
        uint32_t want_bits = zero && !style_of(in).signed_zero ? 0u : in.bits;
        if (std::bit_cast<uint32_t>(back) != want_bits)
            fail(in, text, "the shortest text reads back as another float");
        char exact[LIMBNUM_TEMPLATE_TEXT_SIZE];
        limbnum_template_text_by(exact, t, f, in.radix, in.precision, in.ebase, style_of(in),
            LIMBPATH_EXACT);
        if (strcmp(exact, text) != 0)
            fail(in, exact, "the shortest text differs from the exact path's (shown)");
        return;
    }
    if (t->conversion == 'g' && !(t->flags & LIMBTEMPLATE_POINT)) {
        t_fuzzinput capped = in;
        capped.precision = std::min(in.precision, LIMBTEMPLATE_PRECISION_MAX);
        char want[LIMBNUM_TEXT_SIZE + 1];
        convert(capped, nullptr, want + 1, false);
        want[0] = plus;
        const char *w = want[1] != '-' && plus != 0 ? want : want + 1;
        if (strcmp(w, core) != 0)
            fail(in, text, "g differs from limbnum_text's text at the capped precision");
        return;
    }
    check_core(in, t, core);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    t_fuzzinput in = fuzz_decode(data, size);
    if (in.has_template) {
        t_limbtemplate t, untouched;
        memset(&t, 0x5a, sizeof t);
        memcpy(&untouched, &t, sizeof t);
        if (!limbtemplate_parse(&t, in.tmpl)) {
            if (memcmp(&t, &untouched, sizeof t) != 0)
                fail(in, "", "a refused template changed the parsed one");
            return 0;
        }
        static char text[LIMBNUM_TEMPLATE_TEXT_SIZE], again[LIMBNUM_TEMPLATE_TEXT_SIZE];
        memset(text, 'x', sizeof text);
        memset(again, '#', sizeof again);
        int32_t len = convert(in, &t, text, false);
        check_template(in, &t, text, len);
        int32_t len2 = convert(in, &t, again, true);
        if (len2 != len || strcmp(text, again) != 0)
            fail(in, again, "second call, under the host's floating-point flags, differs from the first");
        return 0;
    }
    char text[LIMBNUM_TEXT_SIZE];
    char again[LIMBNUM_TEXT_SIZE];
    memset(text, 'x', sizeof text);
    memset(again, '#', sizeof again);
    int32_t len = convert(in, nullptr, text, false);
    check_text(in, text, len);
    int32_t len2 = convert(in, nullptr, again, true);
    if (len2 != len || strcmp(text, again) != 0)
        fail(in, again, "second call, under the host's floating-point flags, differs from the first");
    if ((in.bits & 0x7f800000) != 0x7f800000) {
        char exact[LIMBNUM_TEXT_SIZE];
        int32_t len3 = convert_exact(in, exact);
        if (len3 != len || strcmp(text, exact) != 0)
            fail(in, exact, "the conversion differs from the exact path's text (shown)");
    }
    return 0;
}
