// shortest: the free-format digit generation, exact, on integers of a
// number of 32-bit words that the format bounds: eight for a float, 36 for
// a double.
//
// For |f| = m * 2^e, the value v and the ends of the interval of reals that
// read back as f are R / S, (R + Mhigh) / S and (R - Mlow) / S; the ends
// lie halfway to the neighbouring floats, and belong to the interval when
// m is even (a halfway text reads as the even significand). Scaled by a
// power of the radix so that the interval's top lies just below one, each
// step multiplies by the radix and takes the integer part as the next
// digit, until the remaining value lies within the interval's reach of
// one of the two digit strings it lies between; of those, the nearer is
// written.
#include "shortest.h"

#include "floatformat.h"
#include "limbcheck.h"
#include "radix.h"

#include <bit>
#include <type_traits>

namespace {

// An unsigned integer of 32 * Words bits, least significant word first.
// For a float (8 words) every value here stays below 2^192: the largest,
// S * radix after the scaling, is at most 4 * radix^k * radix with
// radix^(k-1) below 2^128 + 2^104, or 2^151 * radix; R and the M below
// S * radix. For a double (36 words): a whole one has R = m * 2^(e + 2) <
// 2^1026, S * radix at most 4 * radix^k * radix with radix^(k-1) below
// 2^1025, under 2^1039; one with a fraction has S = 2^(2 - e) <= 2^1076
// and R and the M below S * radix^2 <= 2^1088 (the straddle's scaling);
// both below 2^1152.
template <int32_t Words>
struct t_wideint_of {
    uint32_t w[Words];
};

template <typename T>
inline constexpr int32_t wide_words = std::is_same_v<T, double> ? 36 : 8;
static_assert(32 * wide_words<float> >= 192 && 32 * wide_words<double> >= 1152);
static_assert(t_formatof<double>::sig_bits + t_formatof<double>::max_gap_exp + 2 <= 1026
    && 2 - t_formatof<double>::min_gap_exp + 12 <= 1088);

template <int32_t Words>
struct t_shortwide {

using t_wideint = t_wideint_of<Words>;
static constexpr int32_t WIDE_WORDS = Words;

static t_wideint wide_of(uint64_t v, int32_t shift)
{
    // v << shift, word by word: v spans at most three words once shifted.
    t_wideint x{};
    int32_t q = shift / 32, r = shift % 32;
    uint64_t lo = r ? v << r : v;
    uint64_t hi = r ? v >> (64 - r) : 0;
    uint32_t words[3] = {(uint32_t)lo, (uint32_t)(lo >> 32), (uint32_t)hi};
    for (int32_t k = 0; k < 3 && q + k < WIDE_WORDS; k++)
        x.w[q + k] = words[k];
    return x;
}

static void wide_mul(t_wideint *x, uint32_t m)
{
    uint64_t carry = 0;
    for (int32_t k = 0; k < WIDE_WORDS; k++) {
        uint64_t v = (uint64_t)x->w[k] * m + carry;
        x->w[k] = (uint32_t)v;
        carry = v >> 32;
    }
    LIMBNUM_CHECK(carry == 0);
}

static t_wideint wide_add(const t_wideint &a, const t_wideint &b)
{
    t_wideint s;
    uint64_t carry = 0;
    for (int32_t k = 0; k < WIDE_WORDS; k++) {
        uint64_t v = (uint64_t)a.w[k] + b.w[k] + carry;
        s.w[k] = (uint32_t)v;
        carry = v >> 32;
    }
    LIMBNUM_CHECK(carry == 0);
    return s;
}

// a -= b, for a >= b.
static void wide_sub(t_wideint *a, const t_wideint &b)
{
    int64_t borrow = 0;
    for (int32_t k = 0; k < WIDE_WORDS; k++) {
        int64_t v = (int64_t)a->w[k] - b.w[k] - borrow;
        a->w[k] = (uint32_t)v;
        borrow = v < 0;
    }
    LIMBNUM_CHECK(borrow == 0);
}

static int wide_compare(const t_wideint &a, const t_wideint &b)
{
    for (int32_t k = WIDE_WORDS - 1; k >= 0; k--)
        if (a.w[k] != b.w[k])
            return a.w[k] < b.w[k] ? -1 : 1;
    return 0;
}

static int32_t wide_bits(const t_wideint &x)
{
    for (int32_t k = WIDE_WORDS - 1; k >= 0; k--)
        if (x.w[k])
            return 32 * k + (int32_t)std::bit_width(x.w[k]);
    return 0;
}

// The 64 bits of x from bit `from` up (bits below 0 read as 0).
static uint64_t wide_bits_at(const t_wideint &x, int32_t from)
{
    uint64_t v = 0;
    for (int32_t b = 63; b >= 0; b--) {
        int32_t at = from + b;
        uint64_t bit = at >= 0 && at < 32 * WIDE_WORDS ? (x.w[at / 32] >> (at % 32)) & 1 : 0;
        v = (v << 1) | bit;
    }
    return v;
}

// q = floor(R / S) for R < S * 64, and R becomes R mod S. The quotient is
// estimated from the top 32 bits of S, rounded up, against the same bits of
// R, which gives it exactly or too low by a little; the rest is subtracted.
static uint32_t wide_divide(t_wideint *R, const t_wideint &S)
{
    int32_t from = wide_bits(S) - 32;
    uint64_t s_top = wide_bits_at(S, from) & 0xffffffffu;
    uint64_t r_top = wide_bits_at(*R, from);
    uint32_t q = (uint32_t)(r_top / (s_top + 1));
    if (q > 0) {
        t_wideint qs = S;
        wide_mul(&qs, q);
        wide_sub(R, qs);
    }
    while (wide_compare(*R, S) >= 0) {
        wide_sub(R, S);
        q++;
    }
    return q;
}

// The one-digit choice of a straddled power: with everything times
// radix^2, the power radix^(k-1) is radix * S and v is R2 = R * radix^2;
// the digit d below it is R2 / S rounded to nearest, even on a tie.
static int32_t shortest_straddle(char *out, int32_t *lead, int32_t radix, int32_t k, bool inclusive,
    t_wideint R, const t_wideint &S, t_wideint Mhigh, t_wideint Mlow)
{
    t_wideint *scaled[] = {&R, &Mhigh, &Mlow};
    for (t_wideint *x : scaled) {
        wide_mul(x, (uint32_t)radix);
        wide_mul(x, (uint32_t)radix);
    }
    t_wideint rest = R;
    uint32_t d = wide_divide(&rest, S);
    t_wideint twice = rest;
    wide_mul(&twice, 2);
    int c = wide_compare(twice, S);
    if (c > 0 || (c == 0 && (d & 1)))
        d++;
    auto within = [&](const t_wideint &dist, const t_wideint &reach) {
        int cmp = wide_compare(dist, reach);
        return inclusive ? cmp <= 0 : cmp < 0;
    };
    // The power's distance above v, and the digit's, above or below.
    t_wideint power = S;
    wide_mul(&power, (uint32_t)radix);
    t_wideint power_dist = power;
    wide_sub(&power_dist, R);
    bool digit_ok = false;
    int nearer = 0;   // < 0: the digit is nearer; > 0: the power
    if (d > 0 && d < (uint32_t)radix) {
        t_wideint at = S;
        wide_mul(&at, d);
        t_wideint dist;
        if (wide_compare(at, R) >= 0) {
            dist = at;
            wide_sub(&dist, R);
            digit_ok = within(dist, Mhigh);
        } else {
            dist = R;
            wide_sub(&dist, at);
            digit_ok = within(dist, Mlow);
        }
        nearer = wide_compare(dist, power_dist);
    }
    bool power_ok = within(power_dist, Mhigh);
    if (digit_ok && (!power_ok || nearer < 0 || (nearer == 0 && d % 2 == 0))) {
        out[0] = dgt[d];
        *lead = k - 2;
        return 1;
    }
    LIMBNUM_CHECK(power_ok);
    out[0] = dgt[1];
    *lead = k - 1;
    return 1;
}

// The digits of |f| = m * 2^e, m below 2^53: narrow_below where the gap
// below is half the gap above (a power of two that is not the smallest
// normal one); at most MaxDigits of them.
template <int32_t MaxDigits>
static int32_t shortest_digits(char *out, uint64_t m, int32_t e, bool narrow_below,
    int32_t radix, int32_t *lead)
{
    bool inclusive = (m & 1) == 0;

    // v = R / S, the gaps Mhigh / S above and Mlow / S below, all doubled
    // (or quadrupled where the gap below is narrower) to keep them whole.
    int32_t up = narrow_below ? 2 : 1;
    t_wideint R, S, Mhigh, Mlow;
    if (e >= 0) {
        R = wide_of(m, e + up);
        S = wide_of(1, up);
        Mhigh = wide_of(1, e + up - 1);
        Mlow = wide_of(1, e);
    } else {
        R = wide_of(m, up);
        S = wide_of(1, up - e);
        Mhigh = wide_of(1, up - 1);
        Mlow = wide_of(1, 0);
    }

    // Scale by radix^-k so that the interval's top lies below one (at or
    // below, where it is not in the interval) and above 1 / radix: the first
    // digit then has the weight radix^(k-1) and is not 0.
    auto top_reaches = [&](const t_wideint &high, const t_wideint &s) {
        int c = wide_compare(high, s);
        return inclusive ? c >= 0 : c > 0;
    };
    int32_t k = 0;
    while (top_reaches(wide_add(R, Mhigh), S)) {
        wide_mul(&S, (uint32_t)radix);
        k++;
    }
    for (;;) {
        t_wideint high = wide_add(R, Mhigh);
        wide_mul(&high, (uint32_t)radix);
        if (top_reaches(high, S))
            break;
        wide_mul(&R, (uint32_t)radix);
        wide_mul(&Mhigh, (uint32_t)radix);
        wide_mul(&Mlow, (uint32_t)radix);
        k--;
    }

    // Where the interval reaches over the power radix^(k-1) from below
    // (v < radix^(k-1) <= its top), that power is a one-digit text, and so
    // may be a one-digit number d * radix^(k-2) below it: of those that read
    // back, the nearer is written, an exact tie to the even digit.
    t_wideint rv = R;
    wide_mul(&rv, (uint32_t)radix);
    if (wide_compare(rv, S) < 0)
        return shortest_straddle(out, lead, radix, k, inclusive, R, S, Mhigh, Mlow);

    // The digits, until the rest lies within reach of either end.
    uint8_t value[MaxDigits];
    int32_t n = 0;
    for (;;) {
        wide_mul(&R, (uint32_t)radix);
        wide_mul(&Mhigh, (uint32_t)radix);
        wide_mul(&Mlow, (uint32_t)radix);
        uint32_t d = wide_divide(&R, S);
        int c_low = wide_compare(R, Mlow);
        bool low = inclusive ? c_low <= 0 : c_low < 0;
        bool high = top_reaches(wide_add(R, Mhigh), S);
        LIMBNUM_CHECK(n < MaxDigits);
        if (!low && !high) {
            value[n++] = (uint8_t)d;
            continue;
        }
        // Both strings read back: the nearer, and to the even digit on an
        // exact tie.
        if (low && high) {
            t_wideint twice = R;
            wide_mul(&twice, 2);
            int c = wide_compare(twice, S);
            high = c > 0 || (c == 0 && (d & 1));
        }
        d += high;
        // A digit raised to the radix carries into the ones before it; a
        // carry out of the first makes the power of the radix above.
        int32_t at = n;
        while (d == (uint32_t)radix && at > 0)
            d = value[--at] + 1u;
        if (d == (uint32_t)radix) {
            out[0] = dgt[1];
            *lead = k;
            return 1;
        }
        value[at] = (uint8_t)d;
        n = at + 1;
        for (int32_t i = 0; i < n; i++)
            out[i] = dgt[value[i]];
        *lead = k - 1;
        return n;
    }
}

}; // t_shortwide

} // namespace

int32_t limbnum_shortest_digits(char *out, float f, int32_t radix, int32_t *lead)
{
    // |f| = m * 2^e; the gap below is half the gap above at a power of two
    // that is not the smallest normal one.
    uint32_t bits = std::bit_cast<uint32_t>(f) & 0x7fffffffu;
    uint32_t field = bits >> 23, fraction = bits & 0x7fffffu;
    uint64_t m = field ? fraction | 0x800000u : fraction;
    int32_t e = field ? (int32_t)field - 150 : -149;
    bool narrow_below = fraction == 0 && field > 1;
    return t_shortwide<wide_words<float>>::shortest_digits<LIMBNUM_SHORTEST_DIGITS_MAX>(out, m, e,
        narrow_below, radix, lead);
}

#if LIMBNUM_DOUBLE
int32_t limbnum_shortest_digits(char *out, double f, int32_t radix, int32_t *lead)
{
    using F = t_formatof<double>;
    t_floatparts<double> parts = floatformat_split(f);
    bool narrow_below = parts.m == F::hidden_bit && parts.e > F::min_gap_exp;
    return t_shortwide<wide_words<double>>::shortest_digits<LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX>(out,
        parts.m, parts.e, narrow_below, radix, lead);
}
#endif
