// Bare "%r" by the short route (whole numbers taken as their own digits,
// the inline shortest digits) against the exact path, at the edges of its
// own decisions: the whole-number test's bounds, and values whose interval
// ends or rounding boundaries are exact dyadic ties at every scale.
#include "convert.h"
#include "template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace {

// The text of "%r" by the fast route and by the exact path: equal where the
// fast route answers; where must is set it has to answer. Returns whether
// it answered.
bool same_as_exact(const t_limbtemplate *t, float f, int radix, bool must)
{
    char fast[LIMBNUM_TEMPLATE_TEXT_SIZE], exact[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(fast, t, f, radix, 6, radix, limbnum_linux_style,
        LIMBPATH_FAST);
    limbnum_template_text_by(exact, t, f, radix, 6, radix, limbnum_linux_style, LIMBPATH_EXACT);
    if (must) {
        EXPECT_GE(n, 0) << "radix " << radix << " " << std::hexfloat << f;
    }
    if (n >= 0) {
        EXPECT_STREQ(fast, exact) << "radix " << radix << " " << std::hexfloat << f;
    }
    return n >= 0;
}

// Whole numbers below 2^24 are their own digits up to 8 of them, and every
// whole number or near one is answered: the powers of the radix and their
// multiples (zeros at the end of the word), the last 8-digit number and the
// first 9-digit one where they lie below 2^24, the ends of the whole range,
// and the floats just off a whole number (a fraction bit the test must see)
// or past it (2^24, whose gap below is half the one above).
TEST(ShortestBare, WholeNumbersAndTheirNeighbours)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    for (int radix = 2; radix <= 64; radix++) {
        std::initializer_list<double> ends = {1, 2, 3, 0x7fffff, 0x800000, 0x800001, 0xfffffe,
            0xffffff, 0x1000000, 0x1000002};
        for (double n : ends)
            for (double sign : {1.0, -1.0})
                ASSERT_TRUE(same_as_exact(&t, (float)(sign * n), radix, true));
        double p = 1;
        for (int k = 0; p < 0x1000000; k++, p *= radix) {
            for (double n : {p, p - 1, p + 1, 7 * p, (radix - 1) * p}) {
                if (n >= 1 && n < 0x1000000) {
                    ASSERT_TRUE(same_as_exact(&t, (float)n, radix, true));
                }
            }
            // Just above and below: the lowest fraction bit at this size.
            float f = (float)p;
            same_as_exact(&t, std::nextafter(f, 0.0f), radix, false);
            same_as_exact(&t, std::nextafter(f, 2 * f), radix, false);
        }
        for (float f : {0.5f, 1.5f, 2.25f, 8388607.5f, 4194303.75f})
            same_as_exact(&t, f, radix, false);
    }
}

// Significands of few bits at every exponent: their values, interval ends
// and halves of the powers of the radix are often exactly whole or half at
// the scale, in the range where the power is exact (no margin, ties to the
// even digit), at its edges, and past them (within the margin: answered
// undecided, never wrongly). The fast route answers most of them.
TEST(ShortestBare, DyadicTiesAtEveryScale)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    for (int radix : {2, 3, 5, 6, 7, 10, 12, 16, 36, 60, 63, 64}) {
        size_t answered = 0, total = 0;
        for (int e = -149; e <= 104; e++) {
            for (int k = 0; k <= 22; k += 2) {
                for (uint32_t m : {0x800000u | (1u << k), 0xc00000u | (1u << k), 0x800000u | (3u << k)}) {
                    total++;
                    answered += same_as_exact(&t, std::ldexp((float)m, e), radix, false);
                }
            }
        }
        EXPECT_GT(answered, total * 9 / 10) << "radix " << radix;
    }
}

} // namespace
