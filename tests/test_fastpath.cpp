// The fast path against the exact expansion: where it answers, the limb
// number (and so the text) is the exact path's; where the dropped part sits
// on or near the rounding boundary, it does not answer.
#include "convert.h"
#include "fastdigits.h"
#include "fpenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The thread's rounding direction for one scope.
struct t_round_scope {
    t_fpenv_scope saved;
    explicit t_round_scope(t_fpdirection d) { fpenv_set_direction(d); }
};

// The text by one path; "" where the fast path alone cannot decide.
std::string text_by(float f, int32_t radix, int32_t precision, t_limbpath path,
    const t_limbtemplate *t = nullptr)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(text, t, f, radix, precision, radix, limbnum_linux_style,
        path);
    return n < 0 ? std::string() : std::string(text, (size_t)n);
}

// Both paths on one float; returns whether the fast path answered.
bool expect_same(float f, int32_t radix, int32_t precision, const t_limbtemplate *t = nullptr)
{
    std::string fast = text_by(f, radix, precision, LIMBPATH_FAST, t);
    std::string exact = text_by(f, radix, precision, LIMBPATH_EXACT, t);
    if (!fast.empty()) {
        EXPECT_EQ(fast, exact) << "bits " << std::hex << std::bit_cast<uint32_t>(f) << std::dec
                               << " radix " << radix << " precision " << precision;
    }
    return !fast.empty();
}

// The floats on either side of x, x included.
void add_near(std::vector<float> *out, double x, int spread)
{
    if (!(x > 0) || x > 3.4e38)
        return;
    uint32_t bits = std::bit_cast<uint32_t>((float)x);
    for (int k = -spread; k <= spread; k++)
        if (bits + (uint32_t)k < 0x7f800000u)
            out->push_back(std::bit_cast<float>(bits + (uint32_t)k));
}

// Floats where the fast path's decisions are hardest: next to each power
// of the radix (the leading exponent and its estimate change there), next
// to the points where rounding carries into a new digit (radix^k less half
// a unit), the extremes, and small integers and halves (exact zero and
// tied dropped parts).
std::vector<float> hard_floats(int32_t radix, int32_t precision)
{
    std::vector<float> v;
    for (int k = -160; k <= 130; k++) {
        double power = std::pow((double)radix, (double)k);
        add_near(&v, power, 2);
        add_near(&v, power * (1 - 0.5 * std::pow((double)radix, -precision)), 2);
    }
    for (uint32_t bits : {0x1u, 0x2u, 0x7fffffu, 0x800000u, 0x7f7fffffu, 0x3f800000u})
        v.push_back(std::bit_cast<float>(bits));
    for (int n = 1; n <= 256; n++)
        for (float f : {(float)n, (float)n + 0.5f, (float)n * 0.25f})
            v.push_back(f);
    size_t n = v.size();
    for (size_t k = 0; k < n; k++)
        v.push_back(-v[k]);
    return v;
}

TEST(FastPath, AgreesWithTheExactPathOnHardFloatsInEveryRadixAndDirection)
{
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope round(dir.direction);
        for (int32_t radix = 2; radix <= 64; radix++) {
            for (int32_t precision : {1, 2, 6, 9, 17}) {
                if (precision > limbnum_fast_precision(radix))
                    continue;
                std::vector<float> floats = hard_floats(radix, precision);
                size_t answered = 0;
                for (float f : floats)
                    answered += expect_same(f, radix, precision);
                // The fast path carries the conversion: it answers most of these.
                EXPECT_GT(answered, floats.size() / 2)
                    << "radix " << radix << " precision " << precision << " direction " << dir.name;
                if (HasFailure())
                    return;
            }
        }
    }
}

// The short tier (the power's top 64 bits) at the precisions where its
// reading error is largest: its highest, where q comes nearest 2^42 and the
// fewest fraction bits are left, and the one above it, where the 128-bit
// tier takes over; the hard floats put q next to r^P and the carries.
TEST(FastPath, ShortTierAgreesAtTheTopOfItsPrecisions)
{
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope round(dir.direction);
        for (int32_t radix = 2; radix <= 64; radix++) {
            int32_t top = limbnum_fast_short_precision(radix);
            for (int32_t precision : {top - 1, top, top + 1}) {
                if (precision > limbnum_fast_precision(radix))
                    continue;
                std::vector<float> floats = hard_floats(radix, precision);
                size_t answered = 0;
                for (float f : floats)
                    answered += expect_same(f, radix, precision);
                EXPECT_GT(answered, floats.size() / 2)
                    << "radix " << radix << " precision " << precision << " direction " << dir.name;
                if (HasFailure())
                    return;
            }
        }
    }
}

// Digits at a fixed place take the short tier while 45 fraction bits are
// left past it: %.Nf puts the integer part of the hard floats on both
// sides of that bound (2^43 in radix 10 is about 8.8e12).
TEST(FastPath, ShortTierAgreesAtAFixedPlaceAcrossItsShiftBound)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%f"));
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope round(dir.direction);
        for (int32_t places : {11, 12, 13, 20}) {
            for (int32_t radix : {2, 3, 10, 16, 63, 64}) {
                for (float f : hard_floats(radix, 12))
                    expect_same(f, radix, places, &t);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Where the power is not exact in 64 bits the short tier's reading is off
// by up to 2^24 units of the 2^-sh fraction bit: 63^11 (66 bits) at %.11f,
// on floats from 2^-26 to 2^-10, whose integer parts from about 2^40 to
// 2^56 cross the tier's bound of 45 fraction bits; below it a reading
// error of up to 2^-10 units of the last digit would show on some of them.
TEST(FastPath, ShortTierKeepsItsShiftBoundBehindAnInexactPower)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%f"));
    uint32_t from = std::bit_cast<uint32_t>(0x1p-26f), to = std::bit_cast<uint32_t>(0x1p-10f);
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope round(dir.direction);
        size_t answered = 0, n = 0;
        for (uint32_t bits = from; bits < to; bits += 997, n++)
            answered += expect_same(std::bit_cast<float>(bits), 63, 11, &t);
        EXPECT_GT(answered, n / 2) << dir.name;
        if (HasFailure())
            return;
    }
}

// The exact path's texts are made first, in the default environment; the
// fast digits under flush-to-zero and a 53-bit x87 significand must write
// them: a setting that changed both paths alike shows here.
// The template layouts take the fast digits too: e at P + 1 significant
// digits, f at P digits after the point, g with "#" and the flags.
TEST(FastPath, TemplatesAgreeWithTheExactPathOnHardFloats)
{
    const char *const layouts[] = {"%e", "%.2f", "%#g", "%+010.3e", "%-#12.0f", "%.9f"};
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope round(dir.direction);
        for (const char *layout : layouts) {
            t_limbtemplate t;
            ASSERT_TRUE(limbtemplate_parse(&t, layout));
            for (int32_t radix : {2, 3, 7, 10, 16, 36, 63, 64}) {
                std::vector<float> floats = hard_floats(radix, 3);
                size_t answered = 0;
                // The template's own precision, as the object stores it
                // (-1, read as 6, where it has none).
                for (float f : floats)
                    answered += expect_same(f, radix, limbtemplate_precision(&t), &t);
                // Digits counted from the leading one are the fast digits' to
                // give, for most of these; at a fixed place, the floats far
                // below or above it are not.
                if (t.conversion != 'f') {
                    EXPECT_GT(answered, floats.size() / 2)
                        << layout << " radix " << radix << " direction " << dir.name;
                }
                if (HasFailure())
                    return;
            }
        }
    }
}

TEST(FastPath, ResultDoesNotDependOnX87PrecisionOrFlushToZero)
{
    const int32_t radixes[] = {3, 10, 16, 63};
    const float floats[] = {1e-40f, 0x1p-149f, 0.1f, 2.5f, 123456.7f, 3.4e38f};
    std::vector<std::string> want;
    for (int32_t radix : radixes)
        for (float f : floats)
            want.push_back(text_by(f, radix, 6, LIMBPATH_EXACT));
    for (bool ftz : {false, true}) {
        t_fpenv_scope saved;
        fpenv_set_flush_to_zero(ftz);
#if FPENV_X87
        fpenv_set_x87_precision(fpenv_x87_double);
#endif
        size_t k = 0;
        for (int32_t radix : radixes)
            for (float f : floats) {
                std::string fast = text_by(f, radix, 6, LIMBPATH_FAST);
                EXPECT_TRUE(fast.empty() || fast == want[k]) << fast << " radix " << radix;
                EXPECT_EQ(text_by(f, radix, 6, LIMBPATH_ANY), want[k]) << " radix " << radix;
                k++;
            }
    }
}

// Exact values in the tables below are worked by hand: each dropped part is
// exactly half, exactly zero, or clear of both.
struct t_decision {
    float value;
    int32_t radix, precision;
    t_fpdirection dir;
    bool answers;      // the fast path decides
    const char *text;  // the text, where worked by hand (else the exact path's alone)
};

const t_decision decisions[] = {
    // Exact ties: an even radix's go to the even digit here, an odd radix's
    // (its own tie rule) to the exact path.
    {0.25f, 10, 1, FPENV_TO_NEAREST, true, "0.2"},
    {2.5f, 10, 1, FPENV_TO_NEAREST, true, "2"},
    {3.5f, 10, 1, FPENV_TO_NEAREST, true, "4"},
    {0x1.08p0f, 16, 2, FPENV_TO_NEAREST, true, "1"},
    {0x1.18p0f, 16, 2, FPENV_TO_NEAREST, true, "1.2"},
    {0.5f, 3, 1, FPENV_TO_NEAREST, false, nullptr},
    {1.5f, 3, 1, FPENV_TO_NEAREST, false, nullptr},
    // A tie behind an inexact power (radix 10^-7): too near to call.
    {15000000.0f, 10, 1, FPENV_TO_NEAREST, false, "2e+07"},
    // Clear of the boundary.
    {1234.5678f, 10, 6, FPENV_TO_NEAREST, true, "1234.57"},
    {0.1f, 10, 6, FPENV_UPWARD, true, "0.100001"},
    {0.1f, 10, 6, FPENV_DOWNWARD, true, "0.1"},
    {-0.1f, 10, 6, FPENV_DOWNWARD, true, "-0.100001"},
    {-0.1f, 10, 6, FPENV_TOWARD_ZERO, true, "-0.1"},
    // Exactly zero behind an exact power: nothing to round in any direction.
    {1.0f, 10, 6, FPENV_UPWARD, true, "1"},
    {-0.75f, 10, 6, FPENV_DOWNWARD, true, "-0.75"},
    {1.0f, 3, 6, FPENV_UPWARD, true, "1"},
    // Exactly zero behind an inexact power (10^-5): left to the exact path.
    {1e10f, 10, 6, FPENV_UPWARD, false, "1e+10"},
    // Carries into a new leading digit.
    {999999.5f, 10, 6, FPENV_TO_NEAREST, true, "1e+06"},
    {0.99999994f, 10, 6, FPENV_TO_NEAREST, true, "1"},
    {0.99999994f, 10, 6, FPENV_TOWARD_ZERO, true, "0.999999"},
    // More digits than the fast path takes in that radix.
    {1234.5678f, 64, 10, FPENV_TO_NEAREST, false, nullptr},
    {1234.5678f, 10, 18, FPENV_TO_NEAREST, false, "1234.5677490234375"},
};

TEST(FastPath, DecidesClearAndExactCasesAndLeavesTheRest)
{
    for (const t_decision &c : decisions) {
        SCOPED_TRACE(testing::Message() << c.value << " radix " << c.radix << " precision "
                                        << c.precision << " direction " << c.dir);
        t_round_scope round(c.dir);
        t_digits d;
        bool answers = c.precision <= limbnum_fast_precision(c.radix)
            && limbnum_fast_significant(&d, c.value, c.radix, c.precision, c.dir);
        EXPECT_EQ(answers, c.answers);
        char text[LIMBNUM_TEXT_SIZE];
        limbnum_text(text, c.value, c.radix, c.precision, 10, limbnum_linux_style);
        if (c.text) {
            EXPECT_STREQ(text, c.text);
        }
        expect_same(c.value, c.radix, c.precision);
    }
}

// The core at positions a layout chooses itself: 1234.5678 = 0x9a522b * 2^-13.
TEST(FastPath, DigitsAtAGivenPosition)
{
    struct {
        int32_t radix, j;
        t_fpdirection dir;
        bool answers;
        uint64_t q;
    } cases[] = {
        {10, 2, FPENV_TO_NEAREST, true, 123457},
        {10, 0, FPENV_TO_NEAREST, true, 1235},
        {10, -2, FPENV_TOWARD_ZERO, true, 12},
        {10, -3, FPENV_UPWARD, true, 2},
        {10, 10, FPENV_TO_NEAREST, true, 12345677490234},
        {16, 0, FPENV_TO_NEAREST, true, 0x4d3},
        {10, -4, FPENV_TO_NEAREST, true, 0},    // 0.12345678 at the units: rounds to 0
        {10, -4, FPENV_UPWARD, true, 1},        // or up to one unit
        {10, -4, FPENV_TOWARD_ZERO, true, 0},
        {10, -3, FPENV_TO_NEAREST, true, 1},    // 1.2345678 at the units
        {10, 400, FPENV_TO_NEAREST, false, 0},  // outside the table
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "radix " << c.radix << " j " << c.j);
        t_digits d;
        EXPECT_EQ(limbnum_fast_at(&d, 0x9a522bp-13f, c.radix, c.j, c.dir), c.answers);
        if (c.answers) {
            EXPECT_EQ(d.q, c.q);
            EXPECT_EQ(d.count, limbnum_digit_count(c.radix, c.q));
            EXPECT_EQ(d.lead, c.q == 0 ? 0 : d.count - 1 - c.j);
        }
    }
    // 1.5 at the units digit: an even radix's tie to even, an odd radix's left.
    t_digits d;
    EXPECT_TRUE(limbnum_fast_at(&d, 1.5f, 10, 0, FPENV_TO_NEAREST));
    EXPECT_EQ(d.q, 2u);
    EXPECT_FALSE(limbnum_fast_at(&d, 1.5f, 3, 0, FPENV_TO_NEAREST));
}

TEST(FastPath, PrecisionBoundKeepsEveryDigitInSixtyFourBits)
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        int32_t most = limbnum_fast_precision(radix);
        SCOPED_TRACE(radix);
        EXPECT_GE(most, 9);
        EXPECT_LE(most, 17);
        // radix^(most + 1) fits, radix^(most + 2) does not unless most is 17
        long double next = std::pow((long double)radix, most + 1);
        EXPECT_LT(next, 0x1p64L);
        if (most < 17) {
            EXPECT_GE(std::pow((long double)radix, most + 2), 0x1p64L);
        }
        // the short tier: r^P within 2^42 for every P it takes, and every
        // P up to 6 among them
        int32_t most_short = limbnum_fast_short_precision(radix);
        EXPECT_GE(most_short, 6);
        EXPECT_LE(std::pow((long double)radix, most_short), 0x1p42L);
        if (most_short < most) {
            EXPECT_GT(std::pow((long double)radix, most_short + 1), 0x1p42L);
        }
    }
}

} // namespace
