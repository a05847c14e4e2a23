// template: parsing a printf-style format into its record.
#include "template.h"

#include <cstring>

// The template record holds its text lengths in 16 bits.
static_assert(LIMBTEMPLATE_TEXT_MAX <= INT16_MAX);


// The route of a parsed template: a short one only with no flags, no
// width and no literal text, and for "g" only with no precision (its
// texts are then limbnum_text's at the precision setting).
static uint8_t limbtemplate_route(const t_limbtemplate *t)
{
    if (t->length != 0 || t->flags != 0 || t->width != 0)
        return LIMBTEMPLATE_ROUTE_GENERAL;
    switch (t->conversion) {
    case 'g':
        return t->precision < 0 ? LIMBTEMPLATE_ROUTE_DEFAULT : LIMBTEMPLATE_ROUTE_GENERAL;
    case 'e':
    case 'f':
        return LIMBTEMPLATE_ROUTE_BARE;
    case 'r':
        return LIMBTEMPLATE_ROUTE_SHORTEST;
    default:
        return LIMBTEMPLATE_ROUTE_GENERAL;
    }
}

void limbtemplate_default(t_limbtemplate *t)
{
    memset(t, 0, sizeof *t);
    t->precision = -1;
    t->conversion = 'g';
    t->route = limbtemplate_route(t);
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
// of the grammar ("%d", "%lf", "%G", "%*g", "%.3r", "%#r", or the
// template's end).
static const char *limbtemplate_conversion(t_limbtemplate *t, const char *s)
{
    for (uint8_t f; (f = limbtemplate_flag(*s)) != 0; s++)
        t->flags |= f;
    t->width = limbtemplate_number(&s, LIMBTEMPLATE_WIDTH_MAX);
    if (*s == '.') {
        s++;
        t->precision = limbtemplate_number(&s, LIMBTEMPLATE_PRECISION_MAX);
    }
    if (*s != 'g' && *s != 'e' && *s != 'f' && *s != 'r')
        return nullptr;
    // The shortest text has its own count of digits and drops its zeros.
    if (*s == 'r' && (t->precision >= 0 || (t->flags & LIMBTEMPLATE_POINT)))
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
    parsed.route = limbtemplate_route(&parsed);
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

void limbtemplate_of(t_limbtemplate *t, char conversion, int32_t precision)
{
    limbtemplate_default(t);
    t->conversion = conversion;
    if (conversion != 'r' && precision >= 0)
        t->precision = precision < LIMBTEMPLATE_PRECISION_MAX ? precision
                                                              : LIMBTEMPLATE_PRECISION_MAX;
    t->route = limbtemplate_route(t);
}
