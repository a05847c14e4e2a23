// Whole conversions: layouts, trimming, exponents, rounding to nearest and
// the four directions, in both platform styles, under both SSE flag
// settings and with the x87 unit at 64-bit or 53-bit precision (x86 only).
#include "cases.h"
#include "environments.h"
#include "fpenv.h"
#include "convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

// Converts into a local buffer and hands back a copy, which stays usable after the buffer is gone.
// Each call also checks that the returned length equals strlen, so the count leaves out the
// terminating zero.
std::string text_of(float f, int32_t radix, int32_t precision, int32_t ebase, t_limbstyle style)
{
    char text[LIMBNUM_TEXT_SIZE];
    int32_t len = limbnum_text(text, f, radix, precision, ebase, style);
    EXPECT_EQ(len, (int32_t)strlen(text));
    return text;
}

// Gives the parameterised tests below a suite name of their own; they run once per environment
// when the suite is instantiated after the last of them.
class Conversion : public EnvironmentTest {};

// Converts each row twice, once per platform style. The checks are EXPECTs, so a wrong row doesn't
// hide the ones after it, and the trace gives the bits because the printed value may not identify
// the float.
void expect_table(const t_textcase *cases, size_t n)
{
    for (size_t k = 0; k < n; k++) {
        const t_textcase &c = cases[k];
        SCOPED_TRACE(testing::Message() << "value " << c.value << " (bits " << std::hex
                                        << std::bit_cast<uint32_t>(c.value) << std::dec
                                        << ") radix " << c.radix << " precision " << c.precision
                                        << " ebase " << c.ebase);
        EXPECT_EQ(text_of(c.value, c.radix, c.precision, c.ebase, limbnum_linux_style),
            c.linux_text);
        EXPECT_EQ(text_of(c.value, c.radix, c.precision, c.ebase, limbnum_windows_style),
            c.windows_text);
    }
}

TEST_P(Conversion, LayoutsTrimmingAndExponents)
{
    expect_table(layout_cases, std::size(layout_cases));
}

TEST_P(Conversion, RoundsHalfToEvenWithCarries)
{
    expect_table(rounding_cases, std::size(rounding_cases));
}

TEST_P(Conversion, FollowsTheRoundingDirection)
{
    // Pointers to the expected-text members, indexed by direction. Filling the slots by enumerator
    // keeps the mapping right whatever order the enumerators have, as long as they are 0 to 3.
    const char *t_directioncase::*text_of_direction[4];
    text_of_direction[FPENV_TO_NEAREST] = &t_directioncase::nearest;
    text_of_direction[FPENV_UPWARD] = &t_directioncase::upward;
    text_of_direction[FPENV_DOWNWARD] = &t_directioncase::downward;
    text_of_direction[FPENV_TOWARD_ZERO] = &t_directioncase::towardzero;
    for (const t_fpdirection_info &dir : fpenv_directions) {
        for (const t_directioncase &c : direction_cases) {
            SCOPED_TRACE(testing::Message() << "direction " << dir.name << " value " << c.value
                                            << " radix " << c.radix << " precision "
                                            << c.precision);
            // The direction is changed for the conversion alone and put back before the
            // comparison, so neither a failure message nor the next case runs under it.
            ASSERT_TRUE(fpenv_set_direction(dir.direction));
            std::string got = text_of(c.value, c.radix, c.precision, 10, limbnum_linux_style);
            fpenv_set_direction(FPENV_TO_NEAREST);
            EXPECT_EQ(got, c.*text_of_direction[dir.direction]);
        }
    }
}

TEST_P(Conversion, NonFiniteFloatsByTheirSignBit)
{
    // Given as bits because a literal can't fix a NaN's sign and payload. Quiet and signalling
    // NaNs are expected to read like the infinity of the same sign.
    struct {
        uint32_t bits;
        const char *text;
    } cases[] = {
        {0x7f800000, "1.#INF"}, {0xff800000, "-1.#INF"},
        {0x7fc00000, "1.#INF"}, {0xffc00000, "-1.#INF"},
        {0x7f800001, "1.#INF"}, {0xffffffff, "-1.#INF"},
    };
    for (const auto &c : cases)
        for (t_limbstyle style : {limbnum_linux_style, limbnum_windows_style})
            for (int32_t radix : {2, 10, 64})
                EXPECT_EQ(text_of(bits_float(c.bits), radix, 6, radix, style), c.text)
                    << std::hex << c.bits;
}

NUMORA_EACH_ENVIRONMENT(Conversion);

// No text outgrows the storage: for every radix, one float per binade with
// a long significand, at the largest precision, stays within the digits
// derived for that radix. An odd radix's fractions reach the most
// significant digits a text keeps there.
TEST(TextStorage, LongestTextsStayWithinTheDerivedBound)
{
    int32_t longest = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        // Field 0 covers the subnormals; 255 is left out because it holds the infinities and NaNs.
        // The three fractions are odd, so the significand's lowest bit is set each time.
        for (uint32_t field = 0; field < 255; field++) {
            for (uint32_t fraction : {0x000001u, 0x555555u, 0x7fffffu}) {
                char text[LIMBNUM_TEXT_SIZE];
                // 2147483520 is the largest float below 2^31. Exponent radix 2 gives the longest
                // exponents: the smallest subnormal, 2^-149, needs eight digits in radix 2
                // (10010101), the 8 in the bound below.
                int32_t len = limbnum_text(text, bits_float(field << 23 | fraction), radix,
                    2147483520, 2, limbnum_windows_style);
                ASSERT_EQ(len, (int32_t)strlen(text));
                ASSERT_LE(len, 1 + 1 + limbnum_text_digits(radix) + 2 + 8) << radix;
                longest = len > longest ? len : longest;
            }
        }
    }
    EXPECT_LE(longest, LIMBNUM_TEXT_MAX);
    // Shows that the sweep really reaches long texts; without it the upper bounds could pass on
    // short ones.
    EXPECT_GE(longest, LIMBNUM_ODD_DIGITS + 2);
}

// INT32_MIN is both a true result, for -2147483648.0f, and the answer for NaNs, infinities and
// values out of range, so a caller can't tell them apart by it.
TEST(SettingConversion, TruncatesTowardZeroAndMapsTheRestToTheLowestInteger)
{
    struct {
        float f;
        int32_t want;
    } cases[] = {
        {2.9f, 2}, {-2.9f, -2}, {0.0f, 0}, {-0.0f, 0}, {2.7f, 2}, {64.9f, 64},
        {2147483520.0f, 2147483520}, {-2147483648.0f, INT32_MIN},
        {2147483648.0f, INT32_MIN}, {1e10f, INT32_MIN}, {3e9f, INT32_MIN}, {-1e10f, INT32_MIN},
        {bits_float(0x7fc00000), INT32_MIN}, {bits_float(0xffc00000), INT32_MIN},
        {bits_float(0x7f800000), INT32_MIN}, {bits_float(0xff800000), INT32_MIN},
        {smallest_subnormal, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(limbnum_trunc(c.f), c.want) << c.f;
}

TEST(Alphabet, SixtyFourDistinctDigitsSkippingLookalikes)
{
    const char expected[] = "0123456789abcdefghijkmnopqrstuvwxyzACDEFGHJKLMNPQRTUVWXYZ?!@#%^&";
    // The literal's size counts its terminator but dgt has none, hence the - 1 here and the
    // explicit lengths below.
    ASSERT_EQ(sizeof expected - 1, sizeof dgt);
    EXPECT_EQ(std::string(dgt, sizeof dgt), expected);
    for (char skipped : {'l', 'B', 'I', 'O', 'S', '+', '-', '.'})
        EXPECT_EQ(memchr(dgt, skipped, sizeof dgt), nullptr) << skipped;
}

}   // namespace
