// expand: the exact expansion of one finite float into a limb number: the
// significand placed in one limb, then doubled or halved by the float's
// power of two directly in base modulus.
#include "limbnum.h"

#include "floatformat.h"
#include "limbcheck.h"

#include <bit>

namespace {

// The expansion's own bounds of one radix, from bounds.h.
struct t_expandparams {
    int32_t start;          // limbnum_doubling_start
    uint8_t need_bias;      // limbnum_guard_digits + per_limb - 1
    uint8_t halving_end;    // limbnum_halving_end
};

struct t_expandtable {
    t_expandparams of[65];
};

constexpr t_expandtable expand_table_make()
{
    t_expandtable t{};
    for (int32_t radix = 2; radix <= 64; radix++)
        t.of[radix] = {(int32_t)limbnum_doubling_start(radix),
            (uint8_t)(limbnum_guard_digits(radix) + limbnum_per_limb(radix) - 1),
            (uint8_t)limbnum_halving_end(radix)};
    return t;
}

constexpr t_expandtable expand_table = expand_table_make();
static_assert(LIMBNUM_HALVING_END <= 255 && limbnum_guard_digits(2) + 31 - 1 <= 255);

// limbnum_need from the tables: the count clamped to the proved one, so the
// sum stays below 2^27 and the reciprocal divides it exactly.
constexpr ptrdiff_t expand_need(int32_t radix, int32_t digits)
{
    uint32_t d = digits < LIMBNUM_PROVED_DIGITS ? (uint32_t)digits : LIMBNUM_PROVED_DIGITS;
    uint32_t n = d + expand_table.of[radix].need_bias;
    return 1 + (ptrdiff_t)(((uint64_t)n * limbnum_radixes.of[radix].per_inverse) >> 32);
}

constexpr bool expand_needs_agree()
{
    const int32_t counts[] = {0, 1, 2, 5, 6, 7, 9, 17, 19, 20, 21, 40, 100, 999, 1000, 1016,
        1023, 1024, 1025, 2147483647};
    for (int32_t radix = 2; radix <= 64; radix++)
        for (int32_t d : counts)
            if (expand_need(radix, d) != limbnum_need(radix, d))
                return false;
    return true;
}
static_assert(expand_needs_agree());


// Multiplies by 2^b, b > 0 (inline in each expansion, as the float's had it
// before the double shared it): shift each limb left into 64 bits and carry the
// quotient by modulus into the next more significant limb. At most 4 steps
// for a float, each prepending at most one limb.
[[gnu::always_inline]] inline void limbnum_double(t_limbnum *x, int32_t b)
{
    uint64_t modulus = x->modulus;
    while (b > 0) {
        int32_t s = b < x->shift ? b : x->shift;
        uint64_t carry = 0;
        for (ptrdiff_t d = x->end - 1; d >= x->first; d--) {
            // limb < 2^32 and s <= 31: v < 2^63, carry < 2^s
            uint64_t v = ((uint64_t)x->limbs[d] << s) + carry;
            x->limbs[d] = (uint32_t)(v % modulus);
            carry = v / modulus;
        }
        if (carry != 0)
            x->limbs[--x->first] = (uint32_t)carry;
        while (x->end > x->first && x->limbs[x->end - 1] == 0)
            x->end--;
        b -= s;
    }
}

// The halving steps over a full window, need limbs from first, taken
// together; returns the places consumed. A step appends a limb only after
// the leading limb has run out, and otherwise drops its last remainder: on
// the integer A that the window holds it is A -> floor(A / 2^s), and such
// steps compose, floor(floor(A / 2^s1) / 2^s2) = floor(A / 2^(s1 + s2)).
// So the next steps of the usual sizes, min(per_limb, places left), are
// one long division by 2^S with S <= 31, up to and including the first
// step that empties the leading limb (top >> S = 0). That step then goes on
// as a single step would: first moves on, and one limb is appended from its
// own remainder, A' mod 2^last for the A' it divided, which is the top
// `last` bits of the S-bit remainder R = A mod 2^S.
int32_t limbnum_halve_window(t_limbnum *x, int32_t nb)
{
    uint64_t modulus = x->modulus;
    uint32_t top = x->limbs[x->first];
    int32_t total = 0, last = 0;
    while (total < nb) {
        int32_t s = nb - total < x->per_limb ? nb - total : x->per_limb;
        if (total + s > 31)
            break;
        total += s;
        last = s;
        if ((top >> total) == 0)
            break;
    }
    uint64_t mask = ((uint64_t)1 << total) - 1;
    uint64_t carry = 0;
    for (ptrdiff_t d = x->first; d < x->end; d++) {
        // carry < 2^total <= 2^31 and modulus < 2^32: cur < 2^63
        uint64_t cur = carry * modulus + x->limbs[d];
        x->limbs[d] = (uint32_t)(cur >> total);
        carry = cur & mask;
    }
    if (x->limbs[x->first] == 0) {
        x->first++;
        uint64_t rem = carry >> (total - last);
        if (rem != 0)
            x->limbs[x->end++] = (uint32_t)((rem * modulus) >> last);
    }
    return total;
}

// Divides by 2^nb, nb > 0: each step is a long division by 2^s,
// s <= per_limb, carried from limb to limb. The remainder of the last limb
// goes on into new limbs, one modulus-th at a time, until it is used up
// (always after one limb for an even radix) or need limbs are in use; what
// is left of it is dropped.
//
// What that costs in accuracy. A step drops less than one unit of the last
// limb in use, and only when need limbs are in use and the leading one is
// at least 1: less than modulus^-(need - 1) of the value the step leaves.
// Later steps halve drop and value alike, so after n steps the expansion
// falls short of the float by less than n * modulus^-(need - 1) of its
// value. tools/numora-proof shows that no cut of any float comes that close
// to a change of the rounding decision.
//
// An odd radix keeps need limbs to the end: when the leading limb runs out
// on a step whose remainder is zero, zero limbs fill the window again. So
// the guard digits past the cut are always held, and a tail whose digits
// read (radix-1)/2 up to the end of the window, which the rounding takes
// for a tie, is one (a half-integer's), not a near miss.
//
// Once need limbs are in use, the steps that keep the leading limb non-zero
// are done together (limbnum_halve_window).
void limbnum_halve(t_limbnum *x, int32_t nb, ptrdiff_t need)
{
    uint64_t modulus = x->modulus;
    while (nb > 0) {
        if (x->end - x->first == need && nb > x->per_limb) {
            nb -= limbnum_halve_window(x, nb);
            continue;
        }
        int32_t s = nb < x->per_limb ? nb : x->per_limb;
        uint64_t mask = ((uint64_t)1 << s) - 1;
        uint64_t carry = 0;
        for (ptrdiff_t d = x->first; d < x->end; d++) {
            // carry < 2^s <= 2^31 and modulus < 2^32: cur < 2^63
            uint64_t cur = carry * modulus + x->limbs[d];
            x->limbs[d] = (uint32_t)(cur >> s);
            carry = cur & mask;
        }
        if (x->limbs[x->first] == 0)
            x->first++;
        // The window ends within limbnum_halving_end(radix): need is at
        // most its value for the proved count, and first lies within
        // ceil(150 / shift) limbs of the units limb.
        while (carry != 0 && x->end - x->first < need) {
            uint64_t cur = carry * modulus;
            x->limbs[x->end++] = (uint32_t)(cur >> s);
            carry = cur & mask;
        }
        LIMBNUM_CHECK(x->end - x->first <= need && x->end <= expand_table.of[x->radix].halving_end);
        nb -= s;
    }
    // A fraction limb in use: the float is no integer, so in an odd radix
    // its first non-zero remainder ran on until need limbs were in use.
    if ((modulus & 1) && x->end - x->first < need && x->end > x->units + 1)
        while (x->end - x->first < need)
            x->limbs[x->end++] = 0;
}

} // namespace

void limbnum_expand(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style)
{
    x->radix = limbnum_clamp_radix(r);
    const t_radixparams *rp = &limbnum_radixes.of[x->radix];
    const t_expandparams *ep = &expand_table.of[x->radix];
    x->per_limb = rp->per_limb;
    x->modulus = rp->modulus;
    x->shift = rp->shift;

    // Sign and class, on the bits: the host runs with
    // denormals-are-zero, under which a compare would see a subnormal as 0.
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    bool zero = field == 0 && fraction == 0;
    x->negative = (int)((bits >> 31) & (uint32_t)(style.signed_zero || !zero));

    // The significand as one limb and the power of two that remains:
    // |f| = y * 2^b with 2^(shift-1) <= y < 2^shift, an
    // integer limb. The significand of w bits is placed with its top bit at
    // shift - 1, exactly as frexp's m in [0.5, 1) scaled by 2^shift.
    uint32_t y = 0;
    int32_t b = 0;
    if (!zero) {
        uint32_t sig = field ? fraction | 0x800000 : fraction;
        int32_t e = field ? (int32_t)field - 150 : -149;
        int32_t w = std::bit_width(sig);
        y = sig << (x->shift - w);
        b = e + w - x->shift;
    }

    // The start: the single limb, at index 0 when halving follows.
    ptrdiff_t start = b < 0 ? 0 : ep->start;
    x->first = x->units = start;
    x->limbs[start] = y;
    x->end = start + 1;

    if (b > 0)
        limbnum_double(x, b);
    else if (b < 0)
        limbnum_halve(x, -b, expand_need(x->radix, limbnum_working_precision(precision)));
    LIMBNUM_CHECK(x->first >= 0 && x->first < x->end && x->end <= limbnum_capacity(x->radix));
    LIMBNUM_CHECK(start != 0 || x->end <= ep->halving_end);
    x->lead = limbnum_lead_of(x);
}


#if LIMBNUM_DOUBLE
namespace {

// The fraction of a double, F / 2^k with 0 < F < 2^53 and 1 <= k <= 1074,
// appended to x one limb at a time: the fraction, held left-aligned in
// words of 32 bits (F * 2^(32 nw - k), word 0 the lowest), is multiplied
// by modulus < 2^32, and the word that rises above the point is the next
// limb, exactly the integer part of fraction * modulus. So every limb is
// an exact digit group, and the limbs made so far are the value truncated
// at the last of them. Words at the low end that have become 0 are not
// multiplied again. An even radix's fraction runs out (each product adds
// a * per_limb zero bits at the low end); an odd radix's never does, and
// the limbs stop at `stop`, or at need limbs from the leading one once it
// is known (limbnum_double_need), whichever is later.
void limbnum_fraction(t_limbnum *x, uint64_t F, int32_t k, ptrdiff_t need, ptrdiff_t stop)
{
    constexpr int32_t words_max = (LIMBNUM_DOUBLE_FRACTION_BITS_MAX + 31) / 32;
    uint32_t w[words_max + 2] = {};
    int32_t nw = (k + 31) / 32;
    int32_t up = 32 * nw - k;   // 0..31
    // F * 2^up below 2^85, in three words.
    uint64_t lo = F << up;
    uint64_t hi = up == 0 ? 0 : F >> (64 - up);
    w[0] = (uint32_t)lo;
    w[1] = (uint32_t)(lo >> 32);
    w[2] = (uint32_t)hi;
    LIMBNUM_CHECK(nw <= words_max && (nw >= 3 || w[2] == 0) && (nw >= 2 || w[1] == 0));
    uint64_t modulus = x->modulus;
    bool leading = x->limbs[x->first] != 0;
    int32_t low = 0;
    for (;;) {
        while (low < nw && w[low] == 0)
            low++;
        if (low == nw || x->end >= stop)
            break;
        uint64_t carry = 0;
        for (int32_t i = low; i < nw; i++) {
            // w < 2^32, modulus < 2^32, carry < 2^32: p < 2^64
            uint64_t p = (uint64_t)w[i] * modulus + carry;
            w[i] = (uint32_t)p;
            carry = p >> 32;
        }
        x->limbs[x->end++] = (uint32_t)carry;
        if (!leading && carry != 0) {
            leading = true;
            x->first = x->end - 1;
            if (x->first + need > stop)
                stop = x->first + need;
        }
    }
    // The leading limb lies within guard limbs of the units limb
    // (bounds.h), before the first stop.
    LIMBNUM_CHECK(leading);
}

} // namespace

// A double: its bits split by the format, then the whole number doubled
// (shared with the float), or the integer part placed and the fraction
// made by limbnum_fraction (bounds.h shows why an odd radix's window
// decides every cut exactly).
void limbnum_expand(t_limbnum *x, double f, int32_t r, int32_t precision,
    t_limbstyle style)
{
    using F = t_formatof<double>;
    static_assert(F::sig_bits == LIMBNUM_DOUBLE_SIG_BITS && F::max_gap_exp == LIMBNUM_DOUBLE_MAX_GAP_EXP
        && -F::min_gap_exp == LIMBNUM_DOUBLE_FRACTION_BITS_MAX);
    x->radix = limbnum_clamp_radix(r);
    const t_radixparams *rp = &limbnum_radixes.of[x->radix];
    const t_expandparams *ep = &expand_table.of[x->radix];
    x->per_limb = rp->per_limb;
    x->modulus = rp->modulus;
    x->shift = rp->shift;

    // On the bits, as the float's: no compare sees a subnormal as 0.
    t_floatparts<double> parts = floatformat_split(f);
    bool zero = parts.m == 0;
    x->negative = (int)(parts.negative && (style.signed_zero || !zero));
    uint64_t m = parts.m, modulus = x->modulus;

    if (zero || parts.e >= 0) {
        // m in at most three limbs (modulus >= 2^26, m < 2^53), then
        // doubled.
        ptrdiff_t start = ep->start;
        x->units = start;
        x->limbs[start] = (uint32_t)(m % modulus);
        x->limbs[start - 1] = (uint32_t)((m / modulus) % modulus);
        x->limbs[start - 2] = (uint32_t)(m / modulus / modulus);
        x->first = x->limbs[start - 2] ? start - 2 : x->limbs[start - 1] ? start - 1 : start;
        x->end = start + 1;
        while (x->end > x->first + 1 && x->limbs[x->end - 1] == 0)
            x->end--;
        if (!zero && parts.e > 0)
            limbnum_double(x, parts.e);
    } else {
        // The integer part below 2^53 up to the units limb, the fraction
        // after it.
        int32_t k = -parts.e;
        uint64_t whole = k < 64 ? m >> k : 0;
        uint64_t frac = k < 64 ? m & (((uint64_t)1 << k) - 1) : m;
        ptrdiff_t u = LIMBNUM_DOUBLE_UNITS;
        x->units = u;
        x->limbs[u] = (uint32_t)(whole % modulus);
        x->limbs[u - 1] = (uint32_t)((whole / modulus) % modulus);
        x->limbs[u - 2] = (uint32_t)(whole / modulus / modulus);
        x->limbs[u - 3] = 0;
        x->first = x->limbs[u - 2] ? u - 2 : x->limbs[u - 1] ? u - 1 : u;
        x->end = u + 1;
        if (frac != 0) {
            ptrdiff_t need = PTRDIFF_MAX / 2, stop = limbnum_capacity(x->radix);
            if (x->radix & 1) {
                need = limbnum_double_need(x->radix, limbnum_working_precision(precision), k);
                ptrdiff_t pointed = u + 1 + limbnum_double_guard_limbs(x->radix, k);
                stop = whole != 0 && x->first + need > pointed ? x->first + need : pointed;
            }
            limbnum_fraction(x, frac, k, need, stop);
        }
        LIMBNUM_CHECK(x->end <= limbnum_double_fraction_end(x->radix));
    }
    LIMBNUM_CHECK(x->first >= 1 && x->first < x->end && x->end <= limbnum_capacity(x->radix));
    x->lead = limbnum_lead_of(x);
}
#endif
