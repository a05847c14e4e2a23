// template: parsing a printf-style format, and the f, e and g layouts it
// asks for, written from the rounded limb number.
#include "template.h"

#include "limbcheck.h"

#include <bit>
#include <cstring>
#include <limits>

// The template record holds its text lengths in 16 bits.
static_assert(LIMBTEMPLATE_TEXT_MAX <= INT16_MAX);
// The bound's parts: the largest float is below 2^128, so it has at most
// 128 integer digits; the default template writes limbnum_text's texts
// into the same storage.
static_assert(std::numeric_limits<float>::max_exponent == 128 && std::numeric_limits<float>::radix == 2);
static_assert(LIMBNUM_TEMPLATE_TEXT_SIZE >= LIMBNUM_TEXT_SIZE);
static_assert(LIMBNUM_TEMPLATE_TEXT_MAX >= LIMBTEMPLATE_TEXT_MAX + LIMBTEMPLATE_WIDTH_MAX);

// ---------------------------------------------------------------------------
// Parsing.

void limbtemplate_default(t_limbtemplate *t)
{
    memset(t, 0, sizeof *t);
    t->precision = -1;
    t->conversion = 'g';
}

static uint8_t limbtemplate_flag(char c)
{
    switch (c) {
    case '-':
        return LIMBTEMPLATE_LEFT;
    case '+':
        return LIMBTEMPLATE_PLUS;
    case ' ':
        return LIMBTEMPLATE_SPACE;
    case '#':
        return LIMBTEMPLATE_POINT;
    case '0':
        return LIMBTEMPLATE_ZERO;
    default:
        return 0;
    }
}

// A decimal number at *s, read up to its last digit and kept at most at
// limit: "0012" is 12, "99999999999" is limit.
static int32_t limbtemplate_number(const char **s, int32_t limit)
{
    int32_t v = 0;
    for (; **s >= '0' && **s <= '9'; (*s)++) {
        v = v * 10 + (**s - '0');
        if (v > limit)
            v = limit;
    }
    return v;
}

// One conversion after its "%": flags, width, precision and the letter.
// Returns the character after the letter, or null when it is no conversion
// of the grammar ("%d", "%lf", "%G", "%*g", or the template's end).
static const char *limbtemplate_conversion(t_limbtemplate *t, const char *s)
{
    for (uint8_t f; (f = limbtemplate_flag(*s)) != 0; s++)
        t->flags |= f;
    t->width = limbtemplate_number(&s, LIMBTEMPLATE_WIDTH_MAX);
    if (*s == '.') {
        s++;
        t->precision = limbtemplate_number(&s, LIMBTEMPLATE_PRECISION_MAX);
    }
    if (*s != 'g' && *s != 'e' && *s != 'f')
        return nullptr;
    t->conversion = *s;
    return s + 1;
}

bool limbtemplate_parse(t_limbtemplate *t, const char *s)
{
    t_limbtemplate parsed;
    limbtemplate_default(&parsed);
    parsed.conversion = 0;
    int32_t literal = 0;   // template characters outside the conversion
    while (*s != '\0') {
        if (s[0] == '%' && s[1] != '%') {
            if (parsed.conversion != 0)
                return false;
            s = limbtemplate_conversion(&parsed, s + 1);
            if (s == nullptr)
                return false;
            parsed.before = parsed.length;
            continue;
        }
        int32_t n = s[0] == '%' ? 2 : 1;
        literal += n;
        if (literal > LIMBTEMPLATE_TEXT_MAX)
            return false;
        parsed.text[parsed.length++] = s[0];
        s += n;
    }
    if (parsed.conversion == 0)
        return false;
    *t = parsed;
    return true;
}

int32_t limbtemplate_precision(const t_limbtemplate *t)
{
    return t->precision;
}

bool limbtemplate_is_default(const t_limbtemplate *t)
{
    return t->conversion == 'g' && t->flags == 0 && t->width == 0 && t->precision < 0
        && t->length == 0;
}

// ---------------------------------------------------------------------------
// Layouts with an exact count of digits. Digits past the number's last limb
// are zeros; zeros at the end are written, not dropped.

// Fixed: every integer digit, then p digits after the point. Radix 10,
// 0.5 at p = 2 -> "0.50"; radix 2, 44 at p = 0 -> "101100".
static char *limbtemplate_put_fixed(const t_limbnum *x, int32_t p, bool point, char *out)
{
    int32_t per = x->per_limb;
    if (x->first > x->units)
        *out++ = '0';
    for (ptrdiff_t d = x->first; d <= x->units; d++) {
        uint32_t v = d < x->end ? x->limbs[d] : 0;
        int32_t n = d == x->first ? limbnum_limb_digits(x->radix, v) : per;
        out = limbnum_put_limb(out, x->radix, v, n, n);
    }
    if (p > 0 || point)
        *out++ = '.';
    for (ptrdiff_t d = x->units + 1; p > 0; d++) {
        uint32_t v = d >= x->first && d < x->end ? x->limbs[d] : 0;
        int32_t n = p < per ? p : per;
        out = limbnum_put_limb(out, x->radix, v, per, n);
        p -= n;
    }
    return out;
}

// "e", the sign of lead, and |lead| in radix ebase with at least
// exp_digits digits: radix 10, lead 5 -> "e+05".
static char *limbtemplate_put_exponent(char *out, int32_t lead, int32_t ebase, int32_t width)
{
    uint32_t mag = lead < 0 ? (uint32_t)-(int64_t)lead : (uint32_t)lead;
    int32_t n = limbnum_limb_digits(ebase, mag);
    if (n < width)
        n = width;
    *out++ = 'e';
    *out++ = lead < 0 ? '-' : '+';
    return limbnum_put_limb(out, ebase, mag, n, n);
}

// Exponential: the leading digit, then p digits after the point, then the
// exponent. Radix 10, 123456 at p = 3 -> "1.235e+05".
static char *limbtemplate_put_exponential(const t_limbnum *x, int32_t p, bool point,
    int32_t ebase, int32_t exp_digits, char *out)
{
    int32_t per = x->per_limb;
    uint32_t v = x->limbs[x->first];
    int32_t total = limbnum_limb_digits(x->radix, v);
    int32_t n = total - 1 < p ? total - 1 : p;
    // The leading digit and the n after it go one place to the right; the
    // leading digit then moves in front of the point.
    limbnum_put_limb(out + 1, x->radix, v, total, 1 + n);
    out[0] = out[1];
    if (p > 0 || point) {
        out[1] = '.';
        out += 2 + n;
    } else {
        out += 1;
    }
    p -= n;
    for (ptrdiff_t d = x->first + 1; p > 0; d++) {
        uint32_t w = d < x->end ? x->limbs[d] : 0;
        n = p < per ? p : per;
        out = limbnum_put_limb(out, x->radix, w, per, n);
        p -= n;
    }
    return limbtemplate_put_exponent(out, x->lead, ebase, exp_digits);
}

// ---------------------------------------------------------------------------
// The conversion.

static int32_t limbtemplate_clamp_radix(int32_t r)
{
    return r > 64 ? 64 : r < 2 ? 2 : r;
}

// The sign written before a number that takes no minus sign: "+", " " or
// nothing.
static char limbtemplate_plus(const t_limbtemplate *t)
{
    return (t->flags & LIMBTEMPLATE_PLUS) ? '+' : (t->flags & LIMBTEMPLATE_SPACE) ? ' ' : 0;
}

// The number's layout, sign included, at out; returns its end and sets
// *sign to the characters of the sign (0 or 1), behind which "0" pads.
static char *limbtemplate_put_number(const t_limbtemplate *t, float f, int32_t r, int32_t p,
    int32_t ebase, t_limbstyle style, char *out, int32_t *sign)
{
    int32_t radix = limbtemplate_clamp_radix(r);
    int32_t e = limbtemplate_clamp_radix(ebase);
    bool point = (t->flags & LIMBTEMPLATE_POINT) != 0;
    char plus = limbtemplate_plus(t);
    t_limbnum x;

    if (t->conversion == 'g' && !point) {
        // limbnum_write's own text, a "+" or " " in front. Radix 10, 0.5 at
        // "%+g" -> "+0.5".
        limbnum_expand(&x, f, radix, p, style);
        limbnum_round(&x, p);
        char *start = out;
        if (!x.negative && plus != 0)
            *out++ = plus;
        *sign = (int32_t)(out - start) + x.negative;
        return out + limbnum_write(&x, p, ebase, style, out);
    }

    // The expansion is asked for the significant digits the layout keeps:
    // f keeps p after the point, and a halved float has at most one integer
    // limb; e keeps p + 1; g keeps p (0 counting as 1).
    int32_t g = p == 0 ? 1 : p;
    int32_t digits = t->conversion == 'f' ? p + limbnum_per_limb(radix)
        : t->conversion == 'e'            ? p + 1
                                          : g;
    limbnum_expand(&x, f, radix, digits, style);
    if (x.negative)
        *out++ = '-';
    else if (plus != 0)
        *out++ = plus;
    *sign = x.negative || plus != 0;

    switch (t->conversion) {
    case 'f':
        limbnum_round_at(&x, p);
        return limbtemplate_put_fixed(&x, p, point, out);
    case 'e':
        limbnum_round_at(&x, (int64_t)p - x.lead);
        return limbtemplate_put_exponential(&x, p, point, e, style.exp_digits, out);
    default:
        // g with "#": the g layout choice after rounding, every digit of the
        // precision and the point kept. Radix 10, 1 at "%#g" -> "1.00000".
        limbnum_round(&x, g);
        if (g > x.lead && x.lead >= -4)
            return limbtemplate_put_fixed(&x, g - 1 - x.lead, true, out);
        return limbtemplate_put_exponential(&x, g - 1, true, e, style.exp_digits, out);
    }
}

int32_t limbnum_template_text(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style)
{
    if (limbtemplate_is_default(t))
        return limbnum_text(text, f, r, precision, ebase, style);

    int32_t p = precision < 0 ? 6 : precision;
    if (p > LIMBTEMPLATE_PRECISION_MAX)
        p = LIMBTEMPLATE_PRECISION_MAX;

    memcpy(text, t->text, (size_t)t->before);
    char *start = text + t->before;
    char *out;
    int32_t sign;
    uint32_t bits = std::bit_cast<uint32_t>(f);
    bool finite = (bits & 0x7f800000u) != 0x7f800000u;
    if (finite) {
        out = limbtemplate_put_number(t, f, r, p, ebase, style, start, &sign);
    } else {
        // "1.#INF" or "-1.#INF" by the sign bit; a positive one takes "+"
        // or " " as a number does.
        const char *answer = (bits >> 31) ? "-1.#INF" : "1.#INF";
        out = start;
        char plus = limbtemplate_plus(t);
        if ((bits >> 31) == 0 && plus != 0)
            *out++ = plus;
        size_t n = strlen(answer);
        memcpy(out, answer, n);
        out += n;
        sign = 0;
    }

    // Width: spaces in front, spaces behind under "-", or "0" after the
    // sign under "0" (numbers only). Radix 16, 15 at "%04g" -> "000f".
    int32_t len = (int32_t)(out - start);
    if (len < t->width) {
        int32_t pad = t->width - len;
        if (t->flags & LIMBTEMPLATE_LEFT) {
            memset(out, ' ', (size_t)pad);
        } else if ((t->flags & LIMBTEMPLATE_ZERO) && finite) {
            memmove(start + sign + pad, start + sign, (size_t)(len - sign));
            memset(start + sign, '0', (size_t)pad);
        } else {
            memmove(start + pad, start, (size_t)len);
            memset(start, ' ', (size_t)pad);
        }
        out += pad;
    }

    int32_t after = t->length - t->before;
    memcpy(out, t->text + t->before, (size_t)after);
    out += after;
    *out = '\0';
    LIMBNUM_CHECK(out - text <= LIMBNUM_TEMPLATE_TEXT_MAX);
    return (int32_t)(out - text);
}
