// convert: the dispatch. It answers non-finite values and zero itself,
// reads the rounding direction once, and takes the digits from the fast
// path where it decides and from the exact path otherwise; both feed the
// one writer.
#include "convert.h"

#include "emit.h"
#include "fastdigits.h"
#include "fpenv.h"
#include "limbcheck.h"
#include "limbnum.h"
#include "shortest.h"
#include "write.h"

#include <bit>
#include <cstring>

int32_t limbnum_trunc(float f)
{
    if (f >= -2147483648.0f && f < 2147483648.0f)
        return (int32_t)f;
    return INT32_MIN;
}

namespace {

// One conversion's request: the layout, the radix, and how the exact path
// is asked for the same digits (its expansion's work bound and its cut).
struct t_request {
    t_layout layout;
    int32_t radix;
    int32_t expand_digits;   // the precision limbnum_expand is given
    bool shortest;           // the digits are the shortest that read back
};

// The number rounded where the layout cuts it, by the fast digits: g at P
// significant digits (and e at P + 1), f at P digits after the point.
// False where they cannot decide.
inline bool convert_fast(t_digits *d, const t_request *q, float f, t_fpdirection dir)
{
    const t_layout &l = q->layout;
    if (l.conversion == 'f')
        return limbnum_fast_at(d, f, q->radix, l.precision, dir);
    int32_t P = l.conversion == 'e' ? l.precision + 1 : l.precision;
    // A whole number below 2^24 with no more than P digits is its own
    // digits: nothing to round, at any precision.
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    if (field >= 127 && field < 127 + 24) {
        uint32_t fraction_bits = 150 - field;
        uint32_t sig = (bits & 0x7fffff) | 0x800000;
        if ((sig & (((uint32_t)1 << fraction_bits) - 1)) == 0) {
            uint32_t n = sig >> fraction_bits;
            int32_t count = limbnum_digit_count(q->radix, n);
            if (count <= P) {
                *d = {n, count, count - 1, (int)(bits >> 31)};
                return true;
            }
        }
    }
    return limbnum_fast_significant(d, f, q->radix, P, dir);
}

// The exact path and the writer, with the limb number and the digits on
// this call's own frame, which the fast path never takes.
[[gnu::noinline]] char *convert_exact(char *out, const t_request *q, float f,
    t_fpdirection dir, t_limbstyle style)
{
    t_limbnum x;
    char digits[LIMBNUM_DIGITS_MAX];
    const t_layout &l = q->layout;
    limbnum_expand(&x, f, q->radix, q->expand_digits, style);
    switch (l.conversion) {
    case 'f':
        limbnum_round_at(&x, l.precision, dir);
        break;
    case 'e':
        limbnum_round_at(&x, (int64_t)l.precision - x.lead, dir);
        break;
    default:
        limbnum_round_in(&x, l.precision, dir);
        break;
    }
    int32_t count = limbnum_emit_limbs(digits, &x);
    LIMBNUM_CHECK(count <= limbnum_text_digits(x.radix));
    t_digittext n = {digits, count, count, x.lead, x.negative != 0};
    return limbnum_write_layout(out, &l, &n);
}

// The number of the request at out, by the path asked for; null where the
// fast path alone was asked for and cannot decide.
// The shortest digits: by the fast digits where they decide, else exact.
char *convert_shortest(char *out, const t_request *q, float f, t_limbpath path)
{
    // "0" behind the digits as far as the layout may read them (the room
    // below): the fixed layout's integer digits end before the round-trip
    // precision, which is at most LIMBNUM_SHORTEST_DIGITS_MAX, and the
    // whole-word copies read up to 7 past them. The integer emitter writes
    // its digits and its slack within the same room.
    constexpr int32_t room = LIMBNUM_SHORTEST_DIGITS_MAX + LIMBNUM_INTEGER_DIGITS_SLACK;
    char digits[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
    static_assert(LIMBNUM_SHORTEST_DIGITS_MAX + LIMBNUM_WRITE_G_SLACK <= room
        && room <= sizeof digits);
    memset(digits, '0', room);
    t_digittext n;
    t_digits d;
    if (path != LIMBPATH_EXACT && limbnum_fast_shortest(&d, f, q->radix)) {
        int32_t count = limbnum_emit_integer(digits, d.q, d.count, q->radix);
        n = {digits, count, room, d.lead, d.negative != 0};
    } else if (path == LIMBPATH_FAST) {
        return nullptr;
    } else {
        int32_t lead;
        int32_t count = limbnum_shortest_digits(digits, f, q->radix, &lead);
        n = {digits, count, room, lead, (std::bit_cast<uint32_t>(f) >> 31) != 0};
    }
    if (q->layout.flags == 0 && q->layout.width == 0)
        return limbnum_write_g(out, &n, q->layout.precision, q->layout.ebase,
            q->layout.exp_digits);
    return limbnum_write_layout(out, &q->layout, &n);
}

char *convert_number(char *out, const t_request *q, float f, t_limbstyle style, t_limbpath path)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    char digits[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
    t_digittext n;
    if ((bits & 0x7fffffffu) == 0) {
        // Zero, with the style's sign.
        digits[0] = '0';
        n = {digits, 1, 1, 0, style.signed_zero && (bits >> 31)};
        return limbnum_write_layout(out, &q->layout, &n);
    }
    if (q->shortest)
        return convert_shortest(out, q, f, path);
    t_fpdirection dir = fpenv_direction();
    t_digits d;
    if (path != LIMBPATH_EXACT && convert_fast(&d, q, f, dir)) {
        int32_t count = limbnum_emit_integer(digits, d.q, d.count, q->radix);
        n = {digits, count, d.count + LIMBNUM_INTEGER_DIGITS_SLACK, d.lead, d.negative != 0};
        if (q->layout.conversion == 'g' && q->layout.flags == 0 && q->layout.width == 0)
            return limbnum_write_g(out, &n, q->layout.precision, q->layout.ebase,
                q->layout.exp_digits);
        return limbnum_write_layout(out, &q->layout, &n);
    }
    if (path == LIMBPATH_FAST)
        return nullptr;
    return convert_exact(out, q, f, dir, style);
}

// The request of a template under the settings, as the template's layouts
// read them: a negative precision counts as 6 and one above the maximum as
// the maximum; g counts 0 as 1. The exact path expands f for the digits the
// layout keeps: f keeps P after the point, and a halved float has at most
// one integer limb; e keeps P + 1; g keeps P.
t_request convert_request(const t_limbtemplate *t, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style)
{
    t_request q;
    q.radix = limbnum_clamp_radix(r);
    q.shortest = t->conversion == 'r';
    q.layout.conversion = t->conversion;
    q.layout.flags = t->flags;
    q.layout.width = t->width;
    q.layout.ebase = limbnum_clamp_radix(ebase);
    q.layout.exp_digits = style.exp_digits;
    int32_t p = precision < 0 ? 6 : precision;
    if (p > LIMBTEMPLATE_PRECISION_MAX)
        p = LIMBTEMPLATE_PRECISION_MAX;
    switch (t->conversion) {
    case 'f':
        q.layout.precision = p;
        q.expand_digits = p + limbnum_per_limb(q.radix);
        break;
    case 'e':
        q.layout.precision = p;
        q.expand_digits = p + 1;
        break;
    case 'r':
        // Laid out as g at the round-trip precision.
        q.layout.conversion = 'g';
        q.layout.precision = limbnum_roundtrip_precision(q.radix);
        q.expand_digits = q.layout.precision;
        break;
    default:
        q.layout.precision = p == 0 ? 1 : p;
        q.expand_digits = (t->flags & LIMBTEMPLATE_POINT) ? q.layout.precision : p;
        break;
    }
    return q;
}

// The default layout under the settings: g at the precision setting as it
// stands, which an odd radix keeps to its most significant digits.
t_request convert_default_request(int32_t r, int32_t precision, int32_t ebase, t_limbstyle style)
{
    t_request q;
    q.radix = limbnum_clamp_radix(r);
    if (precision > LIMBNUM_ODD_DIGITS && (q.radix & 1))
        precision = LIMBNUM_ODD_DIGITS;
    q.layout = {'g', 0, 0, limbnum_digits_precision(precision), limbnum_clamp_radix(ebase),
        style.exp_digits};
    q.expand_digits = precision;
    q.shortest = false;
    return q;
}

// The default layout's whole-word writer may write 7 chars past its text:
// its texts from the integer emitter are short (a sign, the digits,
// the point, the exponent), and the text storage holds them with room to
// spare, behind a template's text too.
static_assert(LIMBNUM_WRITE_G_SLACK == LIMBNUM_INTEGER_DIGITS_SLACK);
// At most 17 digits from the fast digits, 24 from a whole number below 2^24
// (radix 2).
constexpr int32_t convert_fast_g_max = 1 + 24 + 1 + 2 + LIMBNUM_EXP_DIGITS_MAX;
static_assert(convert_fast_g_max + 7 < (int32_t)LIMBNUM_TEXT_SIZE);
static_assert(LIMBTEMPLATE_TEXT_MAX + convert_fast_g_max + 7 < (int32_t)LIMBNUM_TEMPLATE_TEXT_SIZE);

} // namespace

int32_t limbnum_template_text_by(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    bool plain = t == nullptr || limbtemplate_is_default(t);
    t_request q = plain ? convert_default_request(r, precision, ebase, style)
                        : convert_request(t, r, precision, ebase, style);
    int32_t before = plain ? 0 : t->before;
    memcpy(text, plain ? "" : t->text, (size_t)before);
    char *out = text + before;
    uint32_t bits = std::bit_cast<uint32_t>(f);
    if ((bits & 0x7f800000u) == 0x7f800000u) {
        out = limbnum_write_nonfinite(out, &q.layout, bits >> 31);
    } else {
        out = convert_number(out, &q, f, style, path);
        if (out == nullptr)
            return -1;
    }
    if (!plain) {
        int32_t after = t->length - t->before;
        memcpy(out, t->text + t->before, (size_t)after);
        out += after;
    }
    *out = '\0';
    LIMBNUM_CHECK(out - text <= (plain ? LIMBNUM_TEXT_MAX : LIMBNUM_TEMPLATE_TEXT_MAX));
    return (int32_t)(out - text);
}

int32_t limbnum_write(t_limbnum *x, int32_t precision, int32_t ebase, t_limbstyle style,
    char *text)
{
    char digits[LIMBNUM_DIGITS_MAX];
    t_layout l = {'g', 0, 0, limbnum_digits_precision(precision), limbnum_clamp_radix(ebase),
        style.exp_digits};
    int32_t count = limbnum_emit_limbs(digits, x);
    t_digittext n = {digits, count, count, x->lead, x->negative != 0};
    char *out = limbnum_write_layout(text, &l, &n);
    *out = '\0';
    return (int32_t)(out - text);
}

int32_t limbnum_text(char *text, float f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    t_request q = convert_default_request(r, precision, ebase, style);
    char *out = (bits & 0x7f800000u) == 0x7f800000u
        ? limbnum_write_nonfinite(text, &q.layout, bits >> 31)
        : convert_number(text, &q, f, style, LIMBPATH_ANY);
    *out = '\0';
    return (int32_t)(out - text);
}

int32_t limbnum_template_text(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style)
{
    return limbnum_template_text_by(text, t, f, r, precision, ebase, style, LIMBPATH_ANY);
}
