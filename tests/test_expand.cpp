// Expansion of a float into limbs: radix parameters, indices, the exact
// halving, the halving cap, and the sign, under both SSE flag settings.
#include "cases.h"
#include "fpenv.h"
#include "convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct t_expandcase {
    const char *what;
    float value;
    int32_t radix;
    int32_t precision;
    int32_t lead;
    // first/units/end, then limbs[first .. end-1] in full form (per_limb
    // digits of the radix each), as shown() writes them.
    const char *limbs;
};

// The indices and the limbs in use, each limb in its radix: radix 63,
// 0.25 -> "1/0/5 fPfPf PfPfP fPfPf PfPfP".
std::string shown(const t_limbnum &x)
{
    std::string s = std::to_string(x.first) + "/" + std::to_string(x.units) + "/"
        + std::to_string(x.end);
    for (ptrdiff_t d = x.first; d < x.end; d++) {
        std::string limb(x.per_limb, '0');
        uint32_t v = x.limbs[d];
        for (int32_t k = x.per_limb - 1; k >= 0; k--, v /= (uint32_t)x.radix)
            limb[k] = dgt[v % (uint32_t)x.radix];
        s += " " + limb;
    }
    return s;
}

const t_expandcase expand_cases[] = {
    {"zero",
        0.0f, 10, 6, 0,
        "1770/1770/1771 000000000"},
    {"one, halved by 9, 9, 9 and 1 places",
        1.0f, 10, 6, 0,
        "0/0/1 000000001"},
    {"half in radix 10",
        0.5f, 10, 6, -1,
        "1/0/2 500000000"},
    {"half in radix 2, one step with mul 1",
        0.5f, 2, 6, -1,
        "1/0/2 1000000000000000000000000000000"},
    {"smallest subnormal, radix 2",
        smallest_subnormal, 2, 6, -149,
        "5/0/6 0000000000000000000000001000000"},
    {"smallest subnormal, radix 64",
        smallest_subnormal, 64, 6, -25,
        "5/0/6 00002"},
    {"smallest subnormal, radix 10, cut after need = 4 limbs",
        smallest_subnormal, 10, 6, -45,
        "5/0/9 000000001 401298464 324817070 923729582"},
    {"smallest subnormal, radix 10, exact at precision 200",
        smallest_subnormal, 10, 200, -45,
        "5/0/18 000000001 401298464 324817070 923729583 289916131 280261941 876515771"
        " 757068283 889791082 685860601 486638188 362121582 031250000"},
    {"smallest subnormal, radix 10, the largest precision",
        smallest_subnormal, 10, 2147483647, -45,
        "5/0/18 000000001 401298464 324817070 923729583 289916131 280261941 876515771"
        " 757068283 889791082 685860601 486638188 362121582 031250000"},
    {"largest float, radix 2, zero limbs dropped",
        largest_float, 2, 6, 127,
        "467/471/469 0000000000000000000000000001111 1111111111111111111100000000000"},
    {"largest float, radix 10",
        largest_float, 10, 6, 38,
        "1766/1770/1771 000000340 282346638 528859811 704183484 516925440"},
    {"largest float, radix 16",
        largest_float, 16, 6, 31,
        "2289/2293/2291 000ffff ff00000"},
    {"largest float, radix 64",
        largest_float, 64, 6, 21,
        "3231/3235/3233 0003& &&#00"},
    // The exact halving: odd radixes hold the float's true leading digits.
    {"half in radix 3: twenty ones a limb",
        0.5f, 3, 6, -1,
        "1/0/4 11111111111111111111 11111111111111111111 11111111111111111111"},
    {"half in radix 7: eleven threes a limb",
        0.5f, 7, 6, -1,
        "1/0/5 33333333333 33333333333 33333333333 33333333333"},
    // 0.25 in radix 63 is 0.fPfP... (15, 47, ...): need = 1 + ceil((6 + 9) / 5)
    // = 4 limbs of five digits, nine of them guard digits (63^9 >= 2^48).
    {"a quarter in radix 63 keeps need limbs",
        0.25f, 63, 6, -1,
        "1/0/5 fPfPf PfPfP fPfPf PfPfP"},
};

class Expansion : public ::testing::TestWithParam<bool> {};

TEST_P(Expansion, WorkedExamplesGiveTheirLimbsAndIndices)
{
    t_fpenv_scope saved;
    fpenv_set_flush_to_zero(GetParam());
    for (const t_expandcase &c : expand_cases) {
        SCOPED_TRACE(c.what);
        t_limbnum x;
        limbnum_expand(&x, c.value, c.radix, c.precision, limbnum_linux_style);
        EXPECT_EQ(shown(x), c.limbs);
        EXPECT_EQ(x.lead, c.lead);
        EXPECT_EQ(x.negative, 0);
    }
}

TEST_P(Expansion, SignOfNegativesAndOfNegativeZeroByStyle)
{
    t_fpenv_scope saved;
    fpenv_set_flush_to_zero(GetParam());
    struct {
        float value;
        t_limbstyle style;
        int negative;
    } cases[] = {
        {-0.0f, limbnum_linux_style, 0},
        {-0.0f, limbnum_windows_style, 1},
        {-smallest_subnormal, limbnum_linux_style, 1},   // a hardware compare under DAZ sees 0
        {-smallest_subnormal, limbnum_windows_style, 1},
        {-1.5f, limbnum_linux_style, 1},
        {bits_float(0x80000010), limbnum_linux_style, 1},
        {smallest_subnormal, limbnum_windows_style, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " signed_zero " << c.style.signed_zero);
        t_limbnum x, y;
        limbnum_expand(&x, c.value, 10, 6, c.style);
        limbnum_expand(&y, -c.value, 10, 6, c.style);
        EXPECT_EQ(x.negative, c.negative);
        // The magnitude is the same whatever the sign.
        ASSERT_EQ(x.end - x.first, y.end - y.first);
        EXPECT_EQ(x.first, y.first);
        EXPECT_EQ(x.lead, y.lead);
        for (ptrdiff_t d = x.first; d < x.end; d++)
            EXPECT_EQ(x.limbs[d], y.limbs[d]);
    }
}

INSTANTIATE_TEST_SUITE_P(FlushToZero, Expansion, ::testing::Values(false, true),
    [](const auto &p) { return p.param ? std::string("FtzDaz") : std::string("Ieee"); });

TEST(RadixParameters, MatchTheirDefinitionsAndClampTheRadix)
{
    struct {
        int32_t r, radix, per_limb;
        uint64_t modulus;
        int32_t shift;
        ptrdiff_t start;
    } cases[] = {
        {2, 2, 31, 2147483648u, 31, 471},
        {3, 3, 20, 3486784401u, 31, 763},
        {7, 7, 11, 1977326743u, 30, 1437},
        {8, 8, 10, 1073741824u, 30, 1587},
        {10, 10, 9, 1000000000u, 29, 1770},
        {16, 16, 7, 268435456u, 28, 2293},
        {36, 36, 6, 2176782336u, 31, 2686},
        {40, 40, 6, 4096000000u, 31, 2686},
        {41, 41, 5, 115856201u, 26, 3234},
        {64, 64, 5, 1073741824u, 30, 3235},
        {65, 64, 5, 1073741824u, 30, 3235},
        {1000, 64, 5, 1073741824u, 30, 3235},
        {1, 2, 31, 2147483648u, 31, 471},
        {0, 2, 31, 2147483648u, 31, 471},
        {-3, 2, 31, 2147483648u, 31, 471},
        {INT32_MIN, 2, 31, 2147483648u, 31, 471},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.r);
        t_limbnum x;
        limbnum_expand(&x, 1.0e30f, c.r, 6, limbnum_linux_style);   // b > 0: the doubling start
        EXPECT_EQ(x.radix, c.radix);
        EXPECT_EQ(x.per_limb, c.per_limb);
        EXPECT_EQ(x.modulus, c.modulus);
        EXPECT_EQ(x.shift, c.shift);
        EXPECT_EQ(x.units, c.start);
    }
}

TEST(HalvingCap, KeepsTheWindowOfTheWorkingPrecision)
{
    // 0.5 in radix 17 is 0.888... forever, so the window alone ends it:
    // need = 1 + ceil((p + 12) / 7) limbs (12 guard digits, 17^12 >= 2^48,
    // seven digits a limb). A negative precision counts as 6, 0 stays 0,
    // and a count above the proved 1024 keeps the window of 1024.
    struct {
        int32_t precision;
        ptrdiff_t limbs;
    } cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 4}, {6, 4}, {-1, 4}, {INT32_MIN, 4}, {9, 4},
        {10, 5}, {1024, 149}, {1025, 149}, {INT32_MAX, 149}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.precision);
        t_limbnum x;
        limbnum_expand(&x, 0.5f, 17, c.precision, limbnum_linux_style);
        EXPECT_EQ(x.end - x.first, c.limbs);
        EXPECT_EQ(x.first, 1);
    }
}

TEST(IndexBounds, EveryExponentAndRadixStaysInsideTheArray)
{
    // One float per binade, odd significands, at the smallest and largest
    // precisions: the halving path starts at limb 0 and ends before
    // limbnum_halving_end; a number doubled or left as it is starts
    // LIMBNUM_DOUBLING_ROOM limbs below the top of the array, at
    // limbnum_doubling_start, gains at most limbnum_doubling_steps limbs
    // below it and none above, and so leaves the top LIMBNUM_DOUBLING_ROOM - 1
    // limbs free.
    for (int32_t radix = 2; radix <= 64; radix++) {
        SCOPED_TRACE(radix);
        ptrdiff_t start = limbnum_doubling_start(radix);
        for (uint32_t field = 0; field < 255; field++) {
            for (int32_t precision : {0, 2147483647}) {
                float f = bits_float(field << 23 | 0x2aaaab);
                t_limbnum x;
                limbnum_expand(&x, f, radix, precision, limbnum_linux_style);
                ASSERT_GE(x.first, 0);
                ASSERT_LT(x.first, x.end);
                if (x.units == 0) {
                    ASSERT_LE(x.end, limbnum_halving_end(radix)) << field;
                } else {
                    ASSERT_EQ(x.units, start) << field;
                    ASSERT_GE(x.first, start - limbnum_doubling_steps(radix)) << field;
                    ASSERT_LE(x.end, limbnum_capacity(radix) - (LIMBNUM_DOUBLING_ROOM - 1))
                        << field;
                }
                ASSERT_LE(x.end, limbnum_capacity(radix));
            }
        }
    }
}

}   // namespace
