// The shortest text against its definition, worked in exact rationals
// (GMP): the fewest significant digits P at which some P-digit number lies
// in the interval of reals that read back as the float under round to
// nearest (its ends halfway to the neighbouring floats, belonging to it
// when the significand is even), and of those the nearest to the float, an
// exact tie to the even last digit. Compared with the exact digit
// generation and with the text %r writes, by either path, in every radix.
#include "convert.h"
#include "shortest.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace {

struct t_shortest {
    std::string digits;
    int lead;
};

mpq_class power_of(int base, int n)
{
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), (unsigned long)base, (unsigned long)(n < 0 ? -n : n));
    return n < 0 ? mpq_class(1, p) : mpq_class(p);
}

t_shortest by_definition(float f, int radix)
{
    uint32_t bits = std::bit_cast<uint32_t>(f) & 0x7fffffffu;
    uint32_t field = bits >> 23, fraction = bits & 0x7fffffu;
    long m = field ? (long)(fraction | 0x800000u) : (long)fraction;
    int e = field ? (int)field - 150 : -149;
    mpq_class v = mpq_class(m) * power_of(2, e);
    mpq_class above = power_of(2, e - 1);
    mpq_class below = fraction == 0 && field > 1 ? above / 2 : above;
    bool inclusive = m % 2 == 0;
    int lead = 0;
    while (power_of(radix, lead + 1) <= v)
        lead++;
    while (power_of(radix, lead) > v)
        lead--;
    for (int P = 1;; P++) {
        // The P-digit numbers next to v, at v's own leading exponent; one
        // above may have P + 1 digits, r^(lead + 1), which is the 1-digit
        // number of the next exponent.
        mpq_class unit = power_of(radix, lead - P + 1);
        mpq_class q = v / unit;
        mpz_class floor_q = q.get_num() / q.get_den();
        mpz_class best;
        mpq_class best_distance = -1;
        for (mpz_class c : {floor_q, mpz_class(floor_q + 1)}) {
            mpq_class y = mpq_class(c) * unit;
            mpq_class d = y - v;
            mpq_class reach = d >= 0 ? above : below;
            mpq_class dist = abs(d);
            bool in = inclusive ? dist <= reach : dist < reach;
            if (!in)
                continue;
            bool even = mpz_class(c % radix) % 2 == 0;
            if (best_distance < 0 || dist < best_distance || (dist == best_distance && even)) {
                best = c;
                best_distance = dist;
            }
        }
        if (best_distance < 0)
            continue;
        // The digits of best in numora's alphabet, by repeated division.
        std::string s;
        for (mpz_class c = best; c > 0; c /= radix)
            s.insert(s.begin(), dgt[mpz_class(c % radix).get_ui()]);
        int first = lead - P + 1 + (int)s.size() - 1;
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        return {s, first};
    }
}

// Floats of every kind: random bit patterns, the extremes, powers of two
// (whose interval is narrower below), and whole numbers.
std::vector<float> sample(int radix)
{
    std::vector<float> v = {0x1p-149f, 0x1p-126f, 0x1.fffffep127f, 1.0f, 0.1f, 0.5f, 3.0f,
        16777216.0f, 1e30f, 1e-30f};
    uint32_t s = 0x9e3779b9u * (uint32_t)radix;
    for (int k = 0; k < 300; k++) {
        s = s * 1664525u + 1013904223u;
        uint32_t bits = s & 0x7fffffffu;
        if ((bits >> 23) == 0xff || bits == 0)
            continue;
        v.push_back(std::bit_cast<float>(bits));
    }
    for (int k = -149; k < 128; k += 7)
        v.push_back(std::ldexp(1.0f, k));
    for (int n = 1; n < 2000; n += 37)
        v.push_back((float)n);
    return v;
}

TEST(ShortestExact, DigitsMatchTheDefinitionInEveryRadix)
{
    for (int radix = 2; radix <= 64; radix++) {
        for (float f : sample(radix)) {
            t_shortest want = by_definition(f, radix);
            char digits[LIMBNUM_SHORTEST_DIGITS_MAX + 1];
            int32_t lead;
            int32_t n = limbnum_shortest_digits(digits, f, radix, &lead);
            ASSERT_EQ(std::string(digits, (size_t)n), want.digits)
                << "radix " << radix << " " << std::hexfloat << f;
            ASSERT_EQ(lead, want.lead) << "radix " << radix << " " << std::hexfloat << f;
            ASSERT_LE(n, limbnum_roundtrip_precision(radix));
        }
    }
}

// The text of %r by the fast path where it decides, and by the exact path,
// is the same, and its digits are the definition's.
TEST(ShortestExact, BothPathsWriteTheSameText)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    for (int radix = 2; radix <= 64; radix++) {
        size_t answered = 0, total = 0;
        for (float f : sample(radix)) {
            char fast[LIMBNUM_TEMPLATE_TEXT_SIZE], exact[LIMBNUM_TEMPLATE_TEXT_SIZE];
            int32_t n = limbnum_template_text_by(fast, &t, f, radix, 6, radix,
                limbnum_linux_style, LIMBPATH_FAST);
            limbnum_template_text_by(exact, &t, f, radix, 6, radix, limbnum_linux_style,
                LIMBPATH_EXACT);
            total++;
            if (n < 0)
                continue;
            answered++;
            ASSERT_STREQ(fast, exact) << "radix " << radix << " " << std::hexfloat << f;
        }
        // The fast path carries the conversion: it answers most floats.
        EXPECT_GT(answered, total * 9 / 10) << "radix " << radix;
    }
}

// The %r text by the fast path and by the exact path; where `must` is set
// the fast path has to answer.
void expect_fast_answers(const t_limbtemplate *t, float f, int radix, bool must = true)
{
    char fast[LIMBNUM_TEMPLATE_TEXT_SIZE], exact[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(fast, t, f, radix, 6, radix, limbnum_linux_style,
        LIMBPATH_FAST);
    limbnum_template_text_by(exact, t, f, radix, 6, radix, limbnum_linux_style, LIMBPATH_EXACT);
    if (must) {
        ASSERT_GE(n, 0) << "radix " << radix << " " << std::hexfloat << f;
    }
    if (n >= 0) {
        ASSERT_STREQ(fast, exact) << "radix " << radix << " " << std::hexfloat << f;
    }
}

// The ends of every binade, in every radix: the smallest significands
// (subnormal; their one-digit texts may straddle a power of the radix,
// which the fast path leaves to the exact one), a power of two (its gap
// below is half the gap above), the one after it, and the largest
// significand, whose interval's top is the largest number the fast digits
// read at their scale.
TEST(ShortestFast, EveryBinadeAtItsEnds)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    for (int radix = 2; radix <= 64; radix++) {
        for (uint32_t m : {1u, 2u, 3u, 0x7fffffu})
            expect_fast_answers(&t, std::ldexp((float)m, -149), radix, m > 3);
        for (int e = -149; e <= 104; e++)
            for (uint32_t m : {0x800000u, 0x800001u, 0xaaaaabu, 0xffffffu})
                expect_fast_answers(&t, std::ldexp((float)m, e), radix);
    }
}

// Floats above 2^24 whose interval ends, or whose value, are whole
// multiples of a small power of the radix r^k = 2^b * o (o odd): the end
// (2m + 1) * 2^(e - 1) is one when o divides 2m + 1 and b <= e - 1, the
// end (2m - 1) * 2^(e - 1) likewise, and m * 2^e when o divides m. At
// scales where the radix's power is not held exactly, these lie on the
// boundaries that the read-off alone cannot place. Below 2^53 (e <= 29)
// the fast path's scale is r^-j <= 2^(e - 1) <= 2^28, where it places them
// itself and must answer; above, it may leave them to the exact path.
TEST(ShortestFast, EndsAndValuesOnMultiplesOfThePowers)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int radix = 3; radix <= 64; radix++) {
        uint64_t power = 1;
        for (int k = 1; k <= 12 && power < ((uint64_t)1 << 48); k++) {
            power *= (uint64_t)radix;
            int b = std::countr_zero(power);
            uint64_t o = power >> b;
            if (o >= ((uint64_t)1 << 24))
                break;
            for (int e = 1; e <= 104; e++) {
                if (b > e - 1)
                    continue;
                // An odd i with o * i in (2^24, 2^25), so that m = (o * i -+ 1) / 2 is a
                // significand; for o = 1 every such m is one.
                uint64_t first = (((uint64_t)1 << 24) + o) / o, count = (((uint64_t)1 << 25) - 2) / o - first;
                for (int side : {-1, 1}) {
                    uint64_t i = first + (count ? next() % count : 0);
                    i |= 1;
                    uint64_t m = (o * i - (uint64_t)side) / 2;
                    if (m < 0x800000u || m > 0xffffffu)
                        continue;
                    expect_fast_answers(&t, std::ldexp((float)m, e), radix, e <= 29);
                }
                // m = o * u with u odd, and the value's factor of 2 in e.
                uint64_t u = ((uint64_t)0x800000 / o + next() % (0x800000u / o + 1)) | 1;
                uint64_t m = o * u;
                if (m >= 0x800000u && m <= 0xffffffu && b <= e)
                    expect_fast_answers(&t, std::ldexp((float)m, e), radix, e <= 29);
            }
        }
    }
}

} // namespace
