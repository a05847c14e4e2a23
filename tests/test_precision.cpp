// Correct rounding at high precisions, 100 to 1000 significant digits, in
// every radix, against exact rational arithmetic (GMP), and what the odd
// radixes do above their most significant digits. Also the halving's error
// bound, on which tools/numora-proof builds.
//
// Each float of the sample is expanded once by the reference to 1100
// digits; the splits at every precision come from those digits. A float
// meets the precisions 100 + ((k + 9 t) mod 901), t = 0, 1, ..., for its
// index k, so that every ninth precision is tried on each float and every
// precision on every ninth float. NUMORA_PRECISION_STRIDE=1 tries every
// precision on every float (about a minute).
#include "exact_reference.h"
#include "fpenv.h"
#include "cases.h"
#include "convert.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace exact_reference;

int precision_stride()
{
    const char *env = getenv("NUMORA_PRECISION_STRIDE");
    int n = env ? atoi(env) : 9;
    return n > 0 ? n : 9;
}

std::string text_of(float f, int radix, int P, t_fpdirection fe)
{
    char text[LIMBNUM_TEXT_SIZE];
    fpenv_set_direction(fe);
    limbnum_text(text, f, radix, P, 10, limbnum_linux_style);
    fpenv_set_direction(FPENV_TO_NEAREST);
    return text;
}

// The ends of the range, floats of one to three significant bits, the
// floats of the report, half-integers (exact ties in an odd radix)
// and seeded random floats over the exponent range.
std::vector<float> sample()
{
    std::vector<float> v = {
        smallest_subnormal, largest_float, bits_float(0x00800000), bits_float(0x007fffff),
        bits_float(0x00000003), bits_float(0x00000005), 0.1f, 1.17549435e-38f, 1.76324167e-38f,
        0.75f, 0.625f, 3.0f * 0x1p-100f, 5.0f * 0x1p-60f, 0x1p-127f, 0x1p-20f, -0x1.8p-3f,
        0.5f, 2.5f, -13.5f, 4095.5f, 8388607.5f, 1e-45f, 3.4e38f, 16777215.0f,
    };
    uint64_t s = 0x7072656369u;
    for (uint32_t field = 0; field < 255; field += 7) {
        s = s * 6364136223846793005u + 1442695040888963407u;
        uint32_t bits = (uint32_t)(s >> 63) << 31 | field << 23 | ((uint32_t)(s >> 20) & 0x7fffff);
        v.push_back(bits_float(bits));
    }
    return v;
}

const t_fpdirection directions[] = {FPENV_TO_NEAREST, FPENV_UPWARD, FPENV_DOWNWARD,
    FPENV_TOWARD_ZERO};

TEST(HighPrecision, EveryRadixMatchesExactRationalsFrom100To1000Digits)
{
    std::vector<float> floats = sample();
    int stride = precision_stride();
    t_exact_ref ref;
    long cases = 0, ties = 0, failures = 0, ties_misread = 0;
    long ties_in[65] = {};
    for (int radix = 2; radix <= 64; radix++) {
        for (size_t k = 0; k < floats.size(); k++) {
            float f = floats[k];
            t_exact_ref::t_digits digits = ref.digits(f, radix, 1100);
            for (int t = 0; t * stride < 901; t++) {
                int P = 100 + (int)((k + (size_t)(stride * t)) % 901);
                t_fpdirection fe = directions[(k + (size_t)t) % 4];
                bool tie = false;
                std::string want = gstyle(round_exact(split_digits(digits, P), radix, fe, &tie), P,
                    10, limbnum_linux_style);
                std::string got = text_of(f, radix, P, fe);
                cases++;
                ties += tie;
                ties_in[radix] += tie;
                // The split's tie where the float's bits put one, under
                // to-nearest alone.
                bool bits_tie = fe == FPENV_TO_NEAREST && exact_tie_at(f, radix, P, digits.lead);
                if (tie != bits_tie && ++ties_misread <= 10)
                    ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint32_t>(f) << std::dec
                                  << " radix " << radix << " precision " << P << ": the split "
                                  << (tie ? "ties" : "does not tie") << ", the bits say "
                                  << (bits_tie ? "tie" : "no tie");
                if (got != want && ++failures <= 10)
                    ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint32_t>(f) << std::dec
                                  << " radix " << radix << " precision " << P << " direction "
                                  << (int)fe << "\n  expected " << want << "\n  got      " << got;
            }
        }
    }
    printf("[ high precision ] %ld cases, %ld exact ties to nearest, %ld failures\n", cases, ties,
        failures);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(ties_misread, 0);
    // The ties the sample was built with: in an odd radix a float ties only
    // at a half-integer n + 1/2, and there at every precision of at least
    // the D digits of n (1/2 is (radix - 1)/2 forever), which is every
    // precision here (n < 2^23 has at most 15 digits); so each odd radix
    // has one tie per case of a half-integer under to-nearest, the
    // directions taking turns over the precisions of each float.
    long built = 0;
    for (size_t k = 0; k < floats.size(); k++)
        if (half_integer(floats[k]))
            for (int t = 0; t * stride < 901; t++)
                built += directions[(k + (size_t)t) % 4] == FPENV_TO_NEAREST;
    // At the least the sample's own five, 0.5, 2.5, -13.5, 4095.5 and
    // 8388607.5, each under to-nearest at one in four of its precisions.
    int per_float = (901 + stride - 1) / stride;
    EXPECT_GE(built, 5 * (per_float / 4));
    for (int radix = 3; radix <= 63; radix += 2)
        EXPECT_EQ(ties_in[radix], built) << "radix " << radix;
}

// The cases of the report, each with the end of its correct text: the
// dropped part of the first is 0.747 of a unit (so "...dAz", not "...dAy"),
// the second rounds down, and 0.1 in radix 3 keeps all 718 digits.
TEST(HighPrecision, ReportedTextsEndAsTheyShould)
{
    struct {
        float f;
        int radix, precision, ebase;
        const char *ending;
    } cases[] = {
        {1.17549435e-38f, 63, 159, 10, "jC#dAze-22"},
        {1.76324167e-38f, 3, 640, 10, "211201e-80"},
    };
    for (const auto &c : cases) {
        char text[LIMBNUM_TEXT_SIZE];
        int32_t len = limbnum_text(text, c.f, c.radix, c.precision, c.ebase, limbnum_linux_style);
        size_t n = strlen(c.ending);
        ASSERT_GE((size_t)len, n);
        EXPECT_STREQ(text + len - n, c.ending) << c.radix << " " << c.precision;
    }
    char text[LIMBNUM_TEXT_SIZE];
    int32_t len = limbnum_text(text, 0.1f, 3, 718, 3, limbnum_linux_style);
    // "0.00" and then the significant digits, the last one not 0.
    ASSERT_EQ(len, 4 + 718);
    EXPECT_EQ(std::string(text, 4), "0.00");
    EXPECT_NE(text[len - 1], '0');
}

// Above LIMBNUM_ODD_DIGITS an odd radix writes as at that precision,
// correctly rounded there; an even radix writes every digit of its
// expansion, which ends.
TEST(HighPrecision, OddRadixesWriteLargerPrecisionsAsTheLargestOne)
{
    t_exact_ref ref;
    const float floats[] = {0.1f, smallest_subnormal, 1.76324167e-38f, -2.5f, 1e-10f};
    for (float f : floats) {
        for (int radix : {3, 7, 45, 63}) {
            std::string at_most = text_of(f, radix, LIMBNUM_ODD_DIGITS, FPENV_TO_NEAREST);
            bool tie = false;
            t_exact_ref::t_digits digits = ref.digits(f, radix, LIMBNUM_ODD_DIGITS + 50);
            EXPECT_EQ(at_most, gstyle(round_exact(split_digits(digits, LIMBNUM_ODD_DIGITS), radix,
                                          FPENV_TO_NEAREST, &tie),
                                   LIMBNUM_ODD_DIGITS, 10, limbnum_linux_style));
            for (int P : {LIMBNUM_ODD_DIGITS + 1, LIMBNUM_PROVED_DIGITS + 1, 5000, 2147483520})
                EXPECT_EQ(text_of(f, radix, P, FPENV_TO_NEAREST), at_most) << radix << " " << P;
        }
        // Radix 10 holds every digit: 2^-149 has 105 significant digits.
        std::string all = text_of(f, 10, 2000, FPENV_TO_NEAREST);
        EXPECT_EQ(all, text_of(f, 10, 2147483520, FPENV_TO_NEAREST));
        bool tie = false;
        t_exact_ref::t_digits digits = ref.digits(f, 10, 1100);
        EXPECT_EQ(all, gstyle(round_exact(split_digits(digits, 1099), 10, FPENV_TO_NEAREST, &tie), 1099,
                           10, limbnum_linux_style));
    }
}

// The halving keeps need limbs in an odd radix, and falls short of the
// float's value by less than n * modulus^-(need - 1) of it, n being the
// number of halving steps: the bound the proof of the guard stands on.
// Every float drawn has a fraction, so every one is halved into its window:
// a draw of a whole number (or of zero) takes the lowest significand bit,
// which makes it one, since its exponent field is below 150.
TEST(HalvingError, StaysBelowTheBoundTheProofUses)
{
    mpz_t held, exact, gap, bound, unit;
    mpz_inits(held, exact, gap, bound, unit, NULL);
    uint64_t s = 0x68616c76u;
    for (int radix = 3; radix <= 63; radix += 2) {
        for (int k = 0; k < 400; k++) {
            s = s * 6364136223846793005u + 1442695040888963407u;
            uint32_t field = (uint32_t)(s >> 33) % 150, fraction = (uint32_t)(s >> 7) & 0x7fffff;
            int K = field ? 150 - (int)field : 149;
            uint32_t m = field ? fraction | 0x800000 : fraction;
            if (m == 0 || (K <= 24 && (m & ((1u << K) - 1)) == 0)) {
                fraction |= 1;
                m |= 1;
            }
            int precision = k % 3 == 0 ? 6 : (int)((s >> 45) % 1030);
            t_limbnum x;
            limbnum_expand(&x, bits_float(field << 23 | fraction), radix, precision,
                limbnum_linux_style);
            ASSERT_EQ(x.end - x.first, limbnum_need(radix, precision)) << radix << " " << field;
            // V = m / 2^K, V' = held / modulus^E.
            ptrdiff_t E = x.end - 1 - x.units;
            mpz_set_ui(held, 0);
            for (ptrdiff_t d = x.first; d < x.end; d++) {
                mpz_mul_ui(held, held, (unsigned long)x.modulus);
                mpz_add_ui(held, held, x.limbs[d]);
            }
            // gap = (V - V') * 2^K * modulus^E >= 0
            mpz_ui_pow_ui(unit, (unsigned long)x.modulus, (unsigned long)E);
            mpz_mul_ui(exact, unit, m);
            mpz_mul_2exp(held, held, (mp_bitcnt_t)K);
            mpz_sub(gap, exact, held);
            ASSERT_GE(mpz_sgn(gap), 0) << radix << " " << field;
            // gap * modulus^(need - 1) < n * m * modulus^E
            int32_t shift = limbnum_shift(limbnum_modulus(radix));
            int nb = K + shift - std::bit_width(m);
            int steps = (nb + x.per_limb - 1) / x.per_limb;
            mpz_ui_pow_ui(bound, (unsigned long)x.modulus,
                (unsigned long)(limbnum_need(radix, precision) - 1));
            mpz_mul(gap, gap, bound);
            mpz_mul_ui(exact, exact, (unsigned long)steps);
            EXPECT_LT(mpz_cmp(gap, exact), 0) << radix << " field " << field << " precision "
                                              << precision;
        }
    }
    mpz_clears(held, exact, gap, bound, unit, NULL);
}

}   // namespace
