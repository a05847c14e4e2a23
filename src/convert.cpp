// convert: the dispatch. It answers non-finite values and zero itself,
// reads the rounding direction once, and takes the digits from the fast
// path where it decides and from the exact path otherwise; both feed the
// one writer. The default layout and the bare "%e" and "%.Nf" take a short
// route (the fast digits, at most eight of them as one word, and the word
// writers); a whole number at "%.Nf" is its own digits, with nothing to
// round.
#include "convert.h"

#include "emit.h"
#include "fastdigits.h"
#include "fastshort.h"
#include "fasttier.h"
#include "floatformat.h"
#include "fpenv.h"
#include "limbcheck.h"
#include "limbnum.h"
#include "shortest.h"
#include "write.h"

#include <bit>
#include <cstring>
#include <type_traits>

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

// A whole number n below 2^24 with count > P digits, rounded to P of them
// by integer arithmetic, as the fast digits give them: q = radix^(P-1) ..
// radix^P - 1, count = P, lead = count - 1 or, after a carry, count.
//
// The dropped part. With k = count - P, unit = radix^k <= radix^(count-1)
// <= n < 2^24, so unit fits in 32 bits and n = q * unit + rem with
// 0 <= rem < unit: exact quotient and remainder, no margin. A radix 2^a
// shifts by a * k instead of dividing. Twice rem stays below 2^25.
//
// The rounding. To nearest compares 2 * rem with unit: a tie needs an
// even unit, so an even radix, where q's parity is that of its last digit,
// and the tie goes to an even q (2 * rem + (q & 1) > unit). Upward raises
// |n| when rem != 0 and n is positive, downward when it is negative;
// toward zero keeps q. rem = 0 raises nothing in any direction (1 > unit
// fails, unit >= 2), so the direction is read and the decision made
// without a branch on rem, whose outcome is random from one number to the
// next. A q that rounds up to radix^P is the digit 1 and P - 1 zeros one
// place higher.
[[gnu::noinline]] bool convert_small_round(t_digits *d, uint32_t n, uint32_t unit, int32_t count,
    int negative, int32_t radix, int32_t P)
{
    const t_radixparams &rp = limbnum_radixes.of[radix];
    LIMBNUM_CHECK(P >= 1 && P < count && count <= 24 && n < (1u << 24));
    LIMBNUM_CHECK(unit == rp.power[count - P] && unit <= n);
    uint32_t q, rem;
    if ((radix & (radix - 1)) == 0) {
        q = n >> std::countr_zero(unit);
        rem = n & (unit - 1);
    } else {
        q = n / unit;
        rem = n - q * unit;
    }
    t_fpdirection dir = fpenv_direction();
    bool up;
    if (dir == FPENV_TO_NEAREST)
        up = 2 * rem + (q & 1) > unit;
    else
        up = (rem != 0) & (dir != FPENV_TOWARD_ZERO) & ((dir == FPENV_UPWARD) != (negative != 0));
    q += up;
    bool carried = q == rp.power[P];
    *d = {carried ? rp.power[P - 1] : q, P, count - 1 + carried, negative};
    return true;
}
static_assert(2 * ((uint64_t)1 << 24) <= UINT32_MAX);

// A whole number below 2^24: with no more than P digits it is its own
// digits, nothing to round, at any precision; with more, it is rounded to P
// by integer arithmetic (convert_small_round). The float's exponent
// k = field - 127 counts its integer bits past the leading one; shifted
// past the sign, the exponent field and those k bits, what is left of the
// fraction field is its fraction.
//
// convert_small_digits gives the digits of a float already known to be
// such a whole number (its k below 24, no fraction bit left).
inline void convert_small_digits(t_digits *d, uint32_t bits, int32_t radix, int32_t P)
{
    uint32_t k = ((bits >> 23) & 0xff) - 127;
    uint32_t n = ((bits & 0x7fffff) | 0x800000) >> (23 - k);
    // The digit count as limbnum_digit_count finds it, from the bit width
    // k + 1 that the exponent gives rather than from n, so that the count
    // and the unit below do not wait for n (measured faster in radixes 2 to
    // 4). The power past those of k + 1 bits is in the table (below).
    const t_radixparams &rp = limbnum_radixes.of[radix];
    int32_t nb = rp.below[k + 1];
    bool more = rp.power[nb + 1] <= n;
    int32_t count = nb + 1 + more;
    if (count > P) {
        // count - P >= 1 is nb + 1 - P or one more: both powers loaded at
        // once, with no wait for the comparison with n.
        uint32_t unit0 = (uint32_t)rp.power[nb + 1 - P], unit1 = (uint32_t)rp.power[nb + 2 - P];
        uint32_t unit = more ? unit1 : unit0;
        convert_small_round(d, n, unit, count, (int)(bits >> 31), radix, P);
        return;
    }
    *d = {n, count, count - 1, (int)(bits >> 31)};
}

constexpr bool convert_small_count_holds()
{
    for (int32_t radix = 2; radix <= 64; radix++)
        if (limbnum_radixes.of[radix].below[24] + 1 >= limbnum_radixes.of[radix].powers)
            return false;
    return true;
}
static_assert(convert_small_count_holds());

inline bool convert_small_whole(t_digits *d, uint32_t bits, int32_t radix, int32_t P)
{
    uint32_t k = ((bits >> 23) & 0xff) - 127;
    if (k >= 24 || ((bits << 9) << k) != 0)
        return false;
    convert_small_digits(d, bits, radix, P);
    return true;
}

// |f| when it is a whole number, any of them up to the largest float:
// sig * 2^(field - 150), below 2^128; false where f has a fraction.
inline bool convert_whole(t_u128 *n, uint32_t bits)
{
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t sig = (bits & 0x7fffff) | 0x800000;
    if (field < 150) {
        uint32_t k = field - 127;
        if (k >= 24 || ((bits << 9) << k) != 0)
            return false;
        *n = {0, sig >> (23 - k)};
    } else if (field < 150 + 41) {
        // Below 2^64.
        *n = {0, (uint64_t)sig << (field - 150)};
    } else {
        // 2^64 and up: e = field - 150 from 41 to 104.
        uint32_t e = field - 150;
        *n = {e >= 64 ? (uint64_t)sig << (e - 64) : (uint64_t)sig >> (64 - e),
            e >= 64 ? 0 : (uint64_t)sig << e};
    }
    return true;
}

// The number rounded where the layout cuts it, by the fast digits: g at P
// significant digits (and e at P + 1), f at P digits after the point.
// False where they cannot decide.
inline bool convert_fast(t_digits *d, const t_request *q, float f, t_fpdirection dir)
{
    const t_layout &l = q->layout;
    if (l.conversion == 'f')
        return limbnum_fast_at(d, f, q->radix, l.precision, dir);
    int32_t P = l.conversion == 'e' ? l.precision + 1 : l.precision;
    return convert_small_whole(d, std::bit_cast<uint32_t>(f), q->radix, P)
        || limbnum_fast_significant(d, f, q->radix, P, dir);
}

// f at "%.Nf" (any flags and width) as a whole number: its digits are all
// before the point, so a cut at or after the units digit drops only zeros
// and rounds nothing, in every radix and direction. The digits of the
// whole number, then the layout's zeros after the point.
[[gnu::noinline]] char *convert_whole_f(char *out, const t_layout *l, int32_t radix, t_u128 n,
    bool minus)
{
    char digits[LIMBNUM_WHOLE_DIGITS];
    static_assert(LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK <= LIMBNUM_WHOLE_DIGITS);
    int32_t total, count;
    if (n.hi == 0) {
        total = limbnum_digit_count(radix, n.lo);
        count = limbnum_emit_integer(digits, n.lo, total, radix);
    } else {
        count = limbnum_emit_whole(digits, n, radix, &total);
    }
    t_digittext text = {digits, count, total, total - 1, minus};
    return limbnum_write_layout(out, l, &text);
}

// The digits of the exact path, per format: the digit buffer's size and
// the count of each radix.
template <typename T>
inline constexpr int32_t convert_digits_max =
    std::is_same_v<T, double> ? LIMBNUM_DOUBLE_DIGITS_MAX : LIMBNUM_DIGITS_MAX;

template <typename T>
constexpr int32_t convert_text_digits(int32_t radix)
{
    if constexpr (std::is_same_v<T, double>)
        return limbnum_double_text_digits(radix);
    return limbnum_text_digits(radix);
}

// The exact path and the writer, with the limb number and the digits on
// this call's own frame, which the fast path never takes.
template <typename T>
[[gnu::noinline]] char *convert_exact(char *out, const t_request *q, T f,
    t_fpdirection dir, t_limbstyle style)
{
    t_limbnum x;
    char digits[convert_digits_max<T>];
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
    LIMBNUM_CHECK(count <= convert_text_digits<T>(x.radix));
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

#if LIMBNUM_DOUBLE
// A double: zero, the shortest digits, else the exact path (the fast
// digits are the float's). The shortest digits are laid out as g at the
// round-trip precision, "0" read past them up to it (a fixed layout's
// integer places).
char *convert_number(char *out, const t_request *q, double f, t_limbstyle style, t_limbpath)
{
    t_floatparts<double> parts = floatformat_split(f);
    if (parts.m == 0) {
        char digits[1] = {'0'};
        t_digittext n = {digits, 1, 1, 0, style.signed_zero && parts.negative};
        return limbnum_write_layout(out, &q->layout, &n);
    }
    if (q->shortest) {
        char digits[LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX];
        static_assert(LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX >= 53);
        memset(digits, '0', sizeof digits);
        int32_t lead;
        int32_t count = limbnum_shortest_digits(digits, f, q->radix, &lead);
        t_digittext n = {digits, count, (int32_t)sizeof digits, lead, parts.negative};
        return limbnum_write_layout(out, &q->layout, &n);
    }
    return convert_exact<double>(out, q, f, fpenv_direction(), style);
}
#endif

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
    t_u128 whole;
    if (path != LIMBPATH_EXACT && q->layout.conversion == 'f' && convert_whole(&whole, bits))
        return convert_whole_f(out, &q->layout, q->radix, whole, (bits >> 31) != 0);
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
    return convert_exact<float>(out, q, f, dir, style);
}

// The digits of 2^53 - 1 in each radix: a halved double's integer digits
// at the most, which an f layout keeps in front of its digits after the
// point.
struct t_whole53_table {
    int8_t of[65];
};
constexpr t_whole53_table convert_whole53_make()
{
    t_whole53_table t{};
    for (int32_t radix = 2; radix <= 64; radix++) {
        int8_t n = 0;
        for (uint64_t v = ((uint64_t)1 << 53) - 1; v != 0; v /= (uint64_t)radix)
            n++;
        t.of[radix] = n;
    }
    return t;
}
constexpr t_whole53_table convert_whole53 = convert_whole53_make();
static_assert(convert_whole53.of[2] == 53 && convert_whole53.of[3] == 34
    && convert_whole53.of[10] == 16);
// An odd radix's largest request stays within the window's count (radix 3
// has the most integer digits of the odd radixes).
static_assert(LIMBTEMPLATE_PRECISION_MAX + convert_whole53.of[3] <= LIMBNUM_DOUBLE_DIGITS_CAP
    && LIMBTEMPLATE_PRECISION_MAX + 1 <= LIMBNUM_DOUBLE_DIGITS_CAP
    && LIMBNUM_ODD_DIGITS <= LIMBNUM_DOUBLE_DIGITS_CAP);

// The request of a template under the settings, as the template's layouts
// read them: a negative precision counts as 6 and one above the maximum as
// the maximum; g counts 0 as 1. The exact path expands f for the digits the
// layout keeps: f keeps P after the point, and a halved float has at most
// one integer limb; e keeps P + 1; g keeps P.
template <typename T = float>
[[gnu::always_inline]] inline t_request convert_request(const t_limbtemplate *t, int32_t r, int32_t precision, int32_t ebase,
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
        if constexpr (std::is_same_v<T, double>)
            q.expand_digits = p + convert_whole53.of[q.radix];
        else
            q.expand_digits = p + limbnum_per_limb(q.radix);
        break;
    case 'e':
        q.layout.precision = p;
        q.expand_digits = p + 1;
        break;
    case 'r':
        // Laid out as g at the round-trip precision.
        q.layout.conversion = 'g';
        if constexpr (std::is_same_v<T, double>)
            q.layout.precision = limbnum_double_roundtrip_precision(q.radix);
        else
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
// The word writers' texts: a sign, "0." and at most 6 zeros or a point,
// 8 digits, the exponent; their stores reach 7 past the text.
constexpr int32_t convert_word_max = 1 + 2 + 6 + 8 + 2 + LIMBNUM_EXP_DIGITS_MAX;
static_assert(convert_word_max + 7 < (int32_t)LIMBNUM_TEXT_SIZE);
// The three-word writer's texts: a sign, "0." and at most 3 zeros or a
// point, 17 digits, the exponent; the exponent's stores reach 7 past the
// text and the digits' LIMBNUM_WRITE_G_WORDS_REACH past its start.
constexpr int32_t convert_words_max = 1 + 2 + 3 + 17 + 2 + LIMBNUM_EXP_DIGITS_MAX;
static_assert(convert_words_max + 7 < (int32_t)LIMBNUM_TEXT_SIZE
    && LIMBNUM_WRITE_G_WORDS_REACH < (int32_t)LIMBNUM_TEXT_SIZE);

} // namespace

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

namespace {

// The word route (emit.h, write.h) stores words as texts in memory order.
constexpr bool convert_words = std::endian::native == std::endian::little;

// True for a finite non-zero float: |bits| from the smallest subnormal up
// to the largest finite value, in one comparison.
inline bool convert_finite_nonzero(uint32_t bits)
{
    return (bits & 0x7fffffffu) - 1 < 0x7f7fffffu;
}

// The exact path for the default layout or a template, the direction
// already read, with the NUL; -1 where the fast path alone was asked for.
[[gnu::noinline]] int32_t convert_exact_text(char *text, const t_request *q, float f,
    t_fpdirection dir, t_limbstyle style, t_limbpath path)
{
    if (path == LIMBPATH_FAST)
        return -1;
    char *out = convert_exact(text, q, f, dir, style);
    *out = '\0';
    return (int32_t)(out - text);
}

// The significant digits, by the short tier without the choice of tier
// where every radix's short tier takes P.
inline bool convert_significant(t_digits *d, float f, int32_t radix, int32_t P,
    t_fpdirection dir)
{
    if (P <= LIMBNUM_FAST_SHORT_EVERY)
        return limbnum_fast_significant_short(d, f, radix, P, dir);
    return limbnum_fast_significant(d, f, radix, P, dir);
}

// Radix 10's digits as three words, written as g at P with the NUL: more
// than eight of them, or (the shortest digits) a fixed layout's integer
// digits past one word. The writer's bounds, q < 2^63 and lead < 24: at most
// 17 fast digits, q < 10^17, a fixed layout's lead below P = count; at most
// 9 shortest digits (the round-trip precision), lead below 9.
inline int32_t convert_text_words10(char *text, const t_digits *d, int32_t P, int32_t ebase,
    int32_t exp_digits)
{
    LIMBNUM_CHECK(d->count <= 17 && (!limbnum_fixed_layout(P, d->lead) || d->lead < 24));
    char *out = limbnum_write_g_words10(text, d, P, ebase, exp_digits);
    LIMBNUM_CHECK(out - text <= convert_words_max);
    *out = '\0';
    return (int32_t)(out - text);
}

// The fast digits written where they decide: the digits of at most eight
// places as one word, more in radix 10 as three words, more in any other
// radix through the digit buffer.
[[gnu::always_inline]] inline int32_t convert_text_g(char *text, const t_digits *d,
    int32_t radix, int32_t P, int32_t ebase, int32_t exp_digits)
{
    char *out;
    if (d->count <= 8) {
        // A fixed layout keeps lead < P = count (the fast digits) or lead =
        // count - 1 (a whole number), below 8 either way, as the word
        // writer asks.
        t_digitword w = limbnum_emit_word(d->q, d->count, radix);
        out = limbnum_write_g_word(text, w, d->lead, d->negative != 0, P, ebase, exp_digits);
        LIMBNUM_CHECK(out - text <= convert_word_max);
    } else if (radix == 10) {
        return convert_text_words10(text, d, P, ebase, exp_digits);
    } else {
        char digits[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
        int32_t count = limbnum_emit_integer(digits, d->q, d->count, radix);
        t_digittext n = {digits, count, d->count + LIMBNUM_INTEGER_DIGITS_SLACK, d->lead,
            d->negative != 0};
        out = limbnum_write_g(text, &n, P, ebase, exp_digits);
    }
    *out = '\0';
    return (int32_t)(out - text);
}

// The bare "%.Nf" of a whole number in radix 10 that does not fit the
// word with its zeros: the sign, the digits of |f| = u * 2^(8k)
// (limbnum_emit_whole10), and the point and P zeros where P > 0. |f| is
// sig >> (150 - field) below 2^24, else sig * 2^e with e = field - 150 up
// to 104, split as u = sig * 2^(e mod 8) < 2^31 and k = e / 8 <= 13.
// Precondition: f is a whole number, not 0.
[[gnu::noinline]] char *convert_whole_f10(char *out, uint32_t bits, int32_t P, bool minus)
{
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t sig = (bits & 0x7fffff) | 0x800000;
    uint32_t u;
    int32_t k;
    if (field < 150) {
        u = sig >> (150 - field);
        k = 0;
    } else {
        uint32_t e = field - 150;
        u = sig << (e & 7);
        k = (int32_t)(e >> 3);
    }
    *out = '-';
    out += minus;
    out += limbnum_emit_whole10(out, u, k);
    if (P > 0) {
        *out = '.';
        memcpy(out + 1, "00000000", 8);
        if (P > 8)
            memset(out + 9, '0', (size_t)(P - 8));
        out += 1 + P;
    }
    return out;
}
// The sign, 39 digits and the 7 chars the words store past them; the
// point and the zeros, a word of them at least.
static_assert(1 + 39 + 7 < (int32_t)LIMBNUM_TEXT_SIZE
    && 1 + 39 + 1 + 8 + LIMBTEMPLATE_PRECISION_MAX < (int32_t)LIMBNUM_TEXT_SIZE);

// |f| * radix^P below one half, for a finite f with the exponent field
// `field` (of bits): |f| < 2^(field - 126) for every field, subnormals (0)
// included, and radix^P <= 2^b with b = bit_width(radix^P - 1), so the
// product is below 2^(field - 126 + b) <= 1/2 when field + b <= 125. Such
// an f rounds at P places to 0 to nearest and toward zero (never a tie),
// and to one unit where the direction points away from zero (its dropped
// part is not 0). P past the power table is not asked about.
inline bool convert_below_half(uint32_t bits, int32_t radix, int32_t P)
{
    const t_radixparams &rp = limbnum_radixes.of[radix];
    uint32_t field = (bits >> 23) & 0xff;
    return P < rp.powers
        && field + (uint32_t)std::bit_width(rp.power[P] - 1) <= 125;
}

// The bare "%.Nf" text of a number that rounds to 0 (unit false) or to one
// unit of the last place, radix^-P (unit true): "0.00" or "0.01" at P = 2, "0"
// or "1" at P = 0, with the sign of the number: "-0.00" as the general
// writer has it. Writes up to 7 chars past the text where P < 6.
inline char *convert_tiny_f(char *out, int32_t P, bool minus, bool unit)
{
    *out = '-';
    out += minus;
    memcpy(out, "0.000000", 8);
    if (P > 6)
        memset(out + 8, '0', (size_t)(P - 6));
    int32_t last = P == 0 ? 0 : P + 1;
    out[last] = (char)('0' + unit);
    return out + last + 1;
}
static_assert(1 + 2 + 64 + 8 < (int32_t)LIMBNUM_TEXT_SIZE);

// "%e" and "%.Nf" with no flags, no width and no literal text: the fast
// digits and the word writers where the digits fit one word, else the
// general writer; the exact path where the fast digits cannot decide.
// Precondition: f finite and not zero; path is not LIMBPATH_EXACT.
[[gnu::always_inline]] inline int32_t convert_bare(char *text, const t_limbtemplate *t, float f,
    int32_t r, int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    int32_t radix = limbnum_clamp_radix(r);
    int32_t p = precision < 0 ? 6 : precision;
    if (p > LIMBTEMPLATE_PRECISION_MAX)
        p = LIMBTEMPLATE_PRECISION_MAX;
    bool minus = (bits >> 31) != 0;
    t_digits d;
    t_fpdirection dir = FPENV_TO_NEAREST;
    bool fast;
    char *out;
    if (t->conversion == 'e') {
        fast = convert_small_whole(&d, bits, radix, p + 1);
        if (!fast) {
            dir = fpenv_direction();
            fast = convert_significant(&d, f, radix, p + 1, dir);
        }
        if (fast && p < 8 && radix == 10 && ebase == 10 && style.exp_digits == 2) {
            // A float's radix 10 leading exponent lies from -45 to 38
            // (2^-149 > 10^-45, and a rounded 2^128 stays below 10^39): two
            // exponent digits always.
            t_digitword w = limbnum_emit_word10((uint32_t)d.q, d.count);
            LIMBNUM_CHECK(d.lead >= -45 && d.lead <= 38);
            out = limbnum_write_e_word10(text, w.text, d.lead, minus, p);
            LIMBNUM_CHECK(out - text <= convert_word_max);
            *out = '\0';
            return (int32_t)(out - text);
        }
        if (fast && p < 8) {
            // count <= p + 1 <= 8, the digits past count "0".
            t_digitword w = limbnum_emit_word(d.q, d.count, radix);
            out = limbnum_write_e_word(text, &w, d.lead, minus, p, limbnum_clamp_radix(ebase),
                style.exp_digits);
            LIMBNUM_CHECK(out - text <= convert_word_max);
            *out = '\0';
            return (int32_t)(out - text);
        }
    } else {
        t_u128 whole;
        if (convert_whole(&whole, bits)) {
            int32_t count = whole.hi == 0 ? limbnum_digit_count(radix, whole.lo) : 64;
            if (count + p <= 8) {
                // The digits and the zeros after the point in one word.
                t_digitword w = limbnum_emit_word(whole.lo, count, radix);
                out = limbnum_write_f_word(text, &w, count - 1, minus, p);
                LIMBNUM_CHECK(out - text <= convert_word_max);
            } else if (radix == 10) {
                out = convert_whole_f10(text, bits, p, minus);
            } else {
                t_layout l = {'f', 0, 0, p, limbnum_clamp_radix(ebase), style.exp_digits};
                out = convert_whole_f(text, &l, radix, whole, minus);
            }
            *out = '\0';
            return (int32_t)(out - text);
        }
        dir = fpenv_direction();
        if (convert_below_half(bits, radix, p)) {
            out = convert_tiny_f(text, p, minus,
                dir == FPENV_UPWARD ? !minus : dir == FPENV_DOWNWARD && minus);
            *out = '\0';
            return (int32_t)(out - text);
        }
        fast = limbnum_fast_at(&d, f, radix, p, dir);
        // The word holds the integer digits and those after the point, or
        // (lead < 0) the digits after the point behind at most 6 zeros.
        if (fast && d.count <= 8 && (d.lead >= 0 ? d.lead + 1 + p <= 8 : d.lead >= -7)) {
            t_digitword w = limbnum_emit_word(d.q, d.count, radix);
            out = limbnum_write_f_word(text, &w, d.lead, minus, p);
            LIMBNUM_CHECK(out - text <= convert_word_max);
            *out = '\0';
            return (int32_t)(out - text);
        }
    }
    t_request q = convert_request(t, r, precision, ebase, style);
    if (!fast)
        return convert_exact_text(text, &q, f, dir, style, path);
    // Decided, with more digits than a word holds.
    char digits[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
    int32_t count = limbnum_emit_integer(digits, d.q, d.count, radix);
    t_digittext n = {digits, count, d.count + LIMBNUM_INTEGER_DIGITS_SLACK, d.lead, minus};
    out = limbnum_write_layout(text, &q.layout, &n);
    *out = '\0';
    return (int32_t)(out - text);
}

// The round-trip precision of each radix, at which "%r" lays its digits out.
struct t_roundtrip_table {
    int8_t of[65];
};
constexpr t_roundtrip_table convert_roundtrip_make()
{
    t_roundtrip_table t{};
    for (int32_t radix = 2; radix <= 64; radix++)
        t.of[radix] = (int8_t)limbnum_roundtrip_precision(radix);
    return t;
}
constexpr t_roundtrip_table convert_roundtrip = convert_roundtrip_make();

// The fast shortest digits that do not fit the word writer (more than
// eight of them, or a fixed layout's integer digits past the word), laid
// out as g at the round-trip precision N, as convert_shortest lays them
// out: in radix 10 by the three-word writer, in any other radix by the
// digit buffer.
[[gnu::noinline]] int32_t convert_shortest_long(char *text, const t_digits *d, int32_t radix,
    int32_t N, int32_t ebase, int32_t exp_digits)
{
    if (radix == 10)
        return convert_text_words10(text, d, N, ebase, exp_digits);
    constexpr int32_t room = LIMBNUM_SHORTEST_DIGITS_MAX + LIMBNUM_INTEGER_DIGITS_SLACK;
    char digits[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
    memset(digits, '0', room);
    int32_t count = limbnum_emit_integer(digits, d->q, d->count, radix);
    t_digittext n = {digits, count, room, d->lead, d->negative != 0};
    char *out = limbnum_write_g(text, &n, N, ebase, exp_digits);
    *out = '\0';
    return (int32_t)(out - text);
}

// A whole number below 2^24 is its own shortest digits: its gap is at
// most 1, so the numbers that read back as it lie within 1/2 of it, and
// among them only it is whole, while a number of no more digits would be
// whole. Its zeros at the end are the word's to drop (limbnum_emit_word).
// Taken up to 8 digits, the word writer's. The float's exponent
// k = field - 127 counts its integer bits past the leading one; shifted
// past the sign, the exponent field and those k bits, what is left of the
// fraction field is its fraction. One branch, which the sets of floats
// take alike (whole numbers or not), rather than one on k's range.
[[gnu::always_inline]] inline bool convert_shortest_whole(t_digits *d, uint32_t bits,
    int32_t radix)
{
    uint32_t k = ((bits >> 23) & 0xff) - 127;
    uint32_t whole = (uint32_t)(k < 24) & (uint32_t)(((bits << 9) << (k & 31)) == 0);
    if (!whole)
        return false;
    uint32_t n = ((bits & 0x7fffff) | 0x800000) >> (23 - k);
    int32_t count = limbnum_digit_count(radix, n);
    *d = {n, count, count - 1, (int)(bits >> 31)};
    return count <= 8;
}

// Bare "%r" (no flags, no width, no literal text) of a finite non-zero
// float: the fast shortest digits, laid out as g at the
// round-trip precision N, by the word writer where they fit it (at most
// eight digits, and a fixed layout's integer digits within the word) and
// by the digit buffer otherwise; -1 where the fast digits cannot decide,
// and the general route writes the text.
[[gnu::always_inline]] inline int32_t convert_shortest_bare(char *text, float f, int32_t r,
    int32_t ebase, t_limbstyle style)
{
    int32_t radix = limbnum_clamp_radix(r);
    int32_t N = convert_roundtrip.of[radix];
    uint32_t bits = std::bit_cast<uint32_t>(f);
    t_digits d;
    if (!convert_shortest_whole(&d, bits, radix)
        && !limbnum_fast_shortest_inline(&d, f, radix))
        return -1;
    if (d.count > 8 || (d.lead >= 8 && d.lead < N)) {
        // A copy for the call, so that d itself can stay in registers.
        t_digits held = d;
        return convert_shortest_long(text, &held, radix, N, limbnum_clamp_radix(ebase),
            style.exp_digits);
    }
    // 123e-2 -> 1.23 (radix 10, N = 9); 4e+9 stays in the exponent layout.
    // Radix 10 with its exponent in radix 10 at two digits by the writer
    // inline, whose exponent is one word: a float's leading exponent lies
    // from -45 to 38 (2^-149 > 10^-45, and a rounded 2^128 stays below
    // 10^39), two digits always.
    t_digitword w = limbnum_emit_word(d.q, d.count, radix);
    bool minus = d.negative != 0;
    char *out;
    if (radix == 10 && ebase == 10 && style.exp_digits == 2) {
        LIMBNUM_CHECK(d.lead >= -45 && d.lead <= 38);
        out = limbnum_write_g_word10(text, &w, d.lead, minus, N);
    } else {
        out = limbnum_write_g_word(text, w, d.lead, minus, N, limbnum_clamp_radix(ebase),
            style.exp_digits);
    }
    LIMBNUM_CHECK(out - text <= convert_word_max);
    *out = '\0';
    return (int32_t)(out - text);
}

// A float in a radix 2^a (a = 1..6) is its own digits, with no
// expansion: |f| = sig * 2^e, sig odd once the zero bits at its end go
// (at most 24 bits), has its last digit at the place low = floor(e / a),
// and q = sig * 2^(e - a low), shifted by less than a, holds its digits:
// below 2^29, at most 24 of them (radix 2), the last not zero (q's bit
// e - a low is sig's lowest). At a precision P of that many digits or
// more nothing is rounded, in any direction, and the text is these digits;
// false where P is fewer (the exact path rounds them). Precondition: the
// radix is a power of two, f finite and not zero.
inline bool convert_binary_digits(t_digits *d, uint32_t bits, int32_t radix, int32_t P)
{
    int32_t a = std::countr_zero((uint32_t)radix);
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t sig = (bits & 0x7fffff) | (field != 0 ? 0x800000u : 0);
    int32_t e = field != 0 ? (int32_t)field - 150 : -149;
    int32_t zeros = std::countr_zero(sig);
    sig >>= zeros;
    e += zeros;
    // floor(e / a) for e from -149 to 127, by a division of e + 150 a > 0.
    int32_t low = (e + 150 * a) / a - 150;
    uint64_t q = (uint64_t)sig << (e - a * low);
    int32_t count = ((int32_t)std::bit_width(q) + a - 1) / a;
    if (count > P)
        return false;
    *d = {q, count, low + count - 1, (int)(bits >> 31)};
    return true;
}

// The default layout q of a finite non-zero float in a radix 2^a with the
// NUL: its own digits (convert_binary_digits) where they are no more than
// the precision P, else the exact path. The digits as one word where the
// word writer takes them (at most eight, a fixed layout's integer digits
// within the word), else through the digit buffer and the general writer,
// which reads "0" past the digits for a fixed layout's integer places
// however many (up to 128 in radix 2).
[[gnu::noinline]] int32_t convert_text_binary(char *text, const t_request *q, float f,
    t_fpdirection dir, t_limbstyle style, t_limbpath path)
{
    int32_t radix = q->radix, P = q->layout.precision;
    int32_t ebase = q->layout.ebase, exp_digits = q->layout.exp_digits;
    t_digits d;
    if (!convert_binary_digits(&d, std::bit_cast<uint32_t>(f), radix, P))
        return convert_exact_text(text, q, f, dir, style, path);
    char *out;
    if (d.count <= 8 && (!limbnum_fixed_layout(P, d.lead) || d.lead < 8)) {
        t_digitword w = limbnum_emit_word(d.q, d.count, radix);
        out = limbnum_write_g_word(text, w, d.lead, d.negative != 0, P, ebase, exp_digits);
        LIMBNUM_CHECK(out - text <= convert_word_max);
    } else {
        char digits[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
        int32_t count = limbnum_emit_integer(digits, d.q, d.count, radix);
        t_digittext n = {digits, count, d.count + LIMBNUM_INTEGER_DIGITS_SLACK, d.lead,
            d.negative != 0};
        t_layout l = {'g', 0, 0, P, ebase, exp_digits};
        out = limbnum_write_layout(text, &l, &n);
    }
    *out = '\0';
    return (int32_t)(out - text);
}

// The default layout q where the fast digits cannot decide: in a radix
// 2^a by convert_text_binary, else by the exact path, the direction
// already read; both calls in the tail, with no frame here.
[[gnu::noinline]] int32_t convert_default_undecided(char *text, const t_request *q, float f,
    t_fpdirection dir, t_limbstyle style, t_limbpath path)
{
    if ((q->radix & (q->radix - 1)) == 0)
        return convert_text_binary(text, q, f, dir, style, path);
    return convert_exact_text(text, q, f, dir, style, path);
}

// The default layout of a finite non-zero float at P <= 7 digits where its
// common case does not decide: the general fast digits (their corrected
// estimate of the leading exponent, ties, the 128-bit tier), then the
// exact path. Out of the common case's frame, with no more arguments than
// it has, so that it is reached by a jump.
[[gnu::noinline]] int32_t convert_default_rest(char *text, float f, int32_t r, int32_t precision,
    int32_t ebase, t_limbstyle style, t_limbpath path)
{
    int32_t radix = limbnum_clamp_radix(r);
    int32_t P = limbnum_digits_precision(precision);
    t_fpdirection dir = fpenv_direction();
    t_digits d;
    if (limbnum_fast_significant_short(&d, f, radix, P, dir)) {
        // count = P <= 7 digits in the word, as in the common case.
        t_digitword w = limbnum_emit_word(d.q, d.count, radix);
        char *out = limbnum_write_g_word(text, w, d.lead, d.negative != 0, P,
            limbnum_clamp_radix(ebase), style.exp_digits);
        LIMBNUM_CHECK(d.count == P && out - text <= convert_word_max);
        *out = '\0';
        return (int32_t)(out - text);
    }
    t_request q = convert_default_request(r, precision, ebase, style);
    return convert_default_undecided(text, &q, f, dir, style, path);
}

// The default layout of a finite non-zero float. An odd radix's cap on
// the precision (LIMBNUM_ODD_DIGITS) changes no text here: the fast digits
// take no precision that large, and a whole number's digits lie below
// either. The common case in this frame: a whole number, or at most
// LIMBNUM_FAST_SHORT_EVERY digits that the short tier's first reading
// decides (fasttier.h), as one word; the rest by a jump to a call of its
// own. Precondition: path is not LIMBPATH_EXACT.
[[gnu::always_inline]] inline int32_t convert_default(char *text, float f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style, t_limbpath path)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    // Both radixes in 2..64 as a rule: one comparison, the clamps past it.
    int32_t radix = r, eradix = ebase;
    if ((((uint32_t)r - 2) | ((uint32_t)ebase - 2)) > 62) [[unlikely]] {
        radix = limbnum_clamp_radix(r);
        eradix = limbnum_clamp_radix(ebase);
    }
    int32_t P = limbnum_digits_precision(precision);
    // Whether f may be a whole number below 2^24 (its exponent k below 24
    // and no fraction bit past its k integer bits), as one branch: the two
    // tests apart go either way at random on floats about 1.
    uint32_t k = ((bits >> 23) & 0xff) - 127;
    bool whole = (k < 24) & (((bits << 9) << (k & 31)) == 0);
    t_digits d;
    if (whole) {
        // Radix 10, at most P digits (n < 2^24 has at most eight): the
        // digits themselves, behind the sign, as one word and no call.
        uint32_t n = ((bits & 0x7fffff) | 0x800000) >> (23 - k);
        const t_radixparams &ten = limbnum_radixes.of[10];
        int32_t count = ten.below[k + 1] + 1 + (ten.power[ten.below[k + 1] + 1] <= n);
        if (radix == 10 && count <= P) {
            static_assert(((uint64_t)1 << 24) < 100000000);
            char *out = text;
            *out = '-';
            out += bits >> 31;
            uint64_t word = limbnum_emit_word10(n, count).text;
            memcpy(out, &word, 8);
            out[count] = '\0';
            LIMBNUM_CHECK(out + 8 - text <= convert_word_max);
            return (int32_t)(out + count - text);
        }
        convert_small_digits(&d, bits, radix, P);
        return convert_text_g(text, &d, radix, P, eradix, style.exp_digits);
    }
    if (P <= LIMBNUM_FAST_SHORT_EVERY) {
        t_fastg g;
        if (limbnum_fast_short_g(&g, bits, radix, P)) {
            // P <= 7 digits in the word; a fixed layout keeps lead < P.
            static_assert(LIMBNUM_FAST_SHORT_EVERY <= 8);
            t_digitword w = limbnum_emit_word(g.q, P, radix);
            char *out = limbnum_write_g_word(text, w, g.lead, (bits >> 31) != 0, P, eradix,
                style.exp_digits);
            LIMBNUM_CHECK(out - text <= convert_word_max);
            *out = '\0';
            return (int32_t)(out - text);
        }
        return convert_default_rest(text, f, r, precision, ebase, style, path);
    }
    // More digits: the fast digits' longer tiers in this frame.
    t_fpdirection dir = fpenv_direction();
    if (limbnum_fast_significant(&d, f, radix, P, dir))
        return convert_text_g(text, &d, radix, P, eradix, style.exp_digits);
    t_request q = convert_default_request(r, precision, ebase, style);
    return convert_default_undecided(text, &q, f, dir, style, path);
}

template <typename T>
int32_t convert_general(char *text, const t_limbtemplate *t, T f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path);

// The default layout's route in one copy, for limbnum_text and for the
// plain "%g" of a template, which both reach it by a jump; zero and the
// non-finite values by the general route. Precondition: path is not
// LIMBPATH_EXACT, and the words are stored in memory order
// (convert_words).
[[gnu::noinline]] int32_t convert_default_text(char *text, float f, int32_t r, int32_t precision,
    int32_t ebase, t_limbstyle style, t_limbpath path)
{
    if (!convert_finite_nonzero(std::bit_cast<uint32_t>(f))) [[unlikely]]
        return convert_general(text, nullptr, f, r, precision, ebase, style, path);
    return convert_default(text, f, r, precision, ebase, style, path);
}

// The general route: any template, zeros and non-finite values, and every
// path; for a float or a double, whose text storage differs.
template <typename T>
inline constexpr int32_t convert_text_max =
    std::is_same_v<T, double> ? LIMBNUM_DOUBLE_TEXT_MAX : LIMBNUM_TEXT_MAX;
template <typename T>
inline constexpr int32_t convert_template_text_max =
    std::is_same_v<T, double> ? LIMBNUM_DOUBLE_TEMPLATE_TEXT_MAX : LIMBNUM_TEMPLATE_TEXT_MAX;

template <typename T>
int32_t convert_general(char *text, const t_limbtemplate *t, T f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    using F = t_formatof<T>;
    bool plain = t == nullptr || limbtemplate_is_default(t);
    t_request q = plain ? convert_default_request(r, precision, ebase, style)
                        : convert_request<T>(t, r, precision, ebase, style);
    int32_t before = plain ? 0 : t->before;
    memcpy(text, plain ? "" : t->text, (size_t)before);
    char *out = text + before;
    typename F::bits_t bits = std::bit_cast<typename F::bits_t>(f);
    if ((bits & F::infinity_bits) == F::infinity_bits) {
        out = limbnum_write_nonfinite(out, &q.layout, (bits >> (F::total_bits - 1)) != 0);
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
    LIMBNUM_CHECK(out - text <= (plain ? convert_text_max<T> : convert_template_text_max<T>));
    return (int32_t)(out - text);
}

// The short routes under the fast paths: the default layout ("%g" plain),
// and "%e", "%.Nf" and "%r" bare, with no flags, no width and no literal
// text, as the parser marked the template (t->route; a null template is
// the default layout); every other template, and the exact path, take
// the general route. The choice is made before either route's frame is
// set up.
inline uint8_t convert_takes_short(const t_limbtemplate *t, float f, t_limbpath path)
{
    if (!convert_words || path == LIMBPATH_EXACT
        || !convert_finite_nonzero(std::bit_cast<uint32_t>(f)))
        return LIMBTEMPLATE_ROUTE_GENERAL;
    return t == nullptr ? LIMBTEMPLATE_ROUTE_DEFAULT : t->route;
}

// Bare "%r": the fast shortest digits, else the general route. A function
// of its own, so that it saves no more registers than it uses. No
// precision: "%r" reads none (convert_request lays it out at the radix's
// round-trip precision whatever the setting), so the general route is
// given -1, and every argument comes in a register, which lets the
// dispatch reach this by a jump.
[[gnu::noinline]] int32_t convert_short_r(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t ebase, t_limbstyle style, t_limbpath path)
{
    int32_t n = convert_shortest_bare(text, f, r, ebase, style);
    return n >= 0 ? n : convert_general(text, t, f, r, -1, ebase, style, path);
}

// Bare "%r" in radix 16 (r is 16): the digits from the float's bits
// (limbnum_shortest16_inline), whole numbers among them, else the general
// route, as convert_short_r. They always fit the word writer: q <= 2^29
// has at most eight digits, and a fixed layout's lead is below the
// round-trip precision N = 7.
[[gnu::noinline]] int32_t convert_short_r16(char *text, const t_limbtemplate *t, float f,
    int32_t r, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    t_digits d;
    if (!limbnum_shortest16_inline(&d, std::bit_cast<uint32_t>(f)))
        return convert_general(text, t, f, r, -1, ebase, style, path);
    static_assert(limbnum_roundtrip_precision(16) == 7);
    LIMBNUM_CHECK(d.count <= 8 && d.q <= (1u << 29));
    t_digitword w = limbnum_emit_word(d.q, d.count, 16);
    char *out = limbnum_write_g_word(text, w, d.lead, d.negative != 0, 7,
        limbnum_clamp_radix(ebase), style.exp_digits);
    LIMBNUM_CHECK(out - text <= convert_word_max);
    *out = '\0';
    return (int32_t)(out - text);
}

// The other short routes. Precondition: convert_takes_short gave the
// default layout's route or the bare one.
[[gnu::noinline]] int32_t convert_short(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    if (t == nullptr || t->route == LIMBTEMPLATE_ROUTE_DEFAULT)
        return convert_default_text(text, f, r, precision, ebase, style, path);
    return convert_bare(text, t, f, r, precision, ebase, style, path);
}

inline int32_t convert_template(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    uint8_t route = convert_takes_short(t, f, path);
    if (route == LIMBTEMPLATE_ROUTE_SHORTEST) {
        if (r == 16)
            return convert_short_r16(text, t, f, r, ebase, style, path);
        return convert_short_r(text, t, f, r, ebase, style, path);
    }
    if (route != LIMBTEMPLATE_ROUTE_GENERAL)
        return convert_short(text, t, f, r, precision, ebase, style, path);
    return convert_general(text, t, f, r, precision, ebase, style, path);
}

} // namespace

int32_t limbnum_text(char *text, float f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style)
{
    if constexpr (convert_words)
        return convert_default_text(text, f, r, precision, ebase, style, LIMBPATH_ANY);
    return convert_general(text, nullptr, f, r, precision, ebase, style, LIMBPATH_ANY);
}

int32_t limbnum_template_text_by(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style, t_limbpath path)
{
    return convert_template(text, t, f, r, precision, ebase, style, path);
}

int32_t limbnum_template_text(char *text, const t_limbtemplate *t, float f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style)
{
    return convert_template(text, t, f, r, precision, ebase, style, LIMBPATH_ANY);
}

#if LIMBNUM_DOUBLE
int32_t limbnum_text(char *text, double f, int32_t r, int32_t precision, int32_t ebase,
    t_limbstyle style)
{
    return convert_general<double>(text, nullptr, f, r, precision, ebase, style, LIMBPATH_EXACT);
}

int32_t limbnum_template_text(char *text, const t_limbtemplate *t, double f, int32_t r,
    int32_t precision, int32_t ebase, t_limbstyle style)
{
    return convert_general<double>(text, t, f, r, precision, ebase, style, LIMBPATH_EXACT);
}
#endif
