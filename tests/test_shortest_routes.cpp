// The template's route byte and the bare "%r" routes behind it: a record
// set up otherwise than by the parser takes the general route with the
// same texts; radix 16's digits from the float's bits at the edges of
// every binade; radix 10's exponent word at every decade a float reaches,
// and the writers the routes fall back to for other exponent settings.
#include "convert.h"
#include "template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::string text_of(const t_limbtemplate *t, float f, int radix, int ebase, t_limbstyle style,
    t_limbpath path)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(text, t, f, radix, 6, ebase, style, path);
    return n < 0 ? std::string("(undecided)") : std::string(text, (size_t)n);
}

// "%r" by the fast route against the exact path; the fast route must
// answer where must is set.
void expect_exact(const t_limbtemplate *t, float f, int radix, int ebase, t_limbstyle style,
    bool must)
{
    std::string fast = text_of(t, f, radix, ebase, style, LIMBPATH_FAST);
    std::string exact = text_of(t, f, radix, ebase, style, LIMBPATH_EXACT);
    if (!must && fast == "(undecided)")
        return;
    EXPECT_EQ(fast, exact) << "radix " << radix << " ebase " << ebase << " exp_digits "
                           << style.exp_digits << " " << std::hexfloat << f;
}

// Floats across the whole range: both signs, every exponent field with a
// few significands, the subnormals and the ends.
std::vector<float> spread_floats()
{
    std::vector<float> v;
    for (uint32_t field = 0; field <= 254; field++)
        for (uint32_t fraction : {0u, 1u, 0x2aaaabu, 0x7fffffu})
            for (uint32_t sign : {0u, 1u})
                v.push_back(std::bit_cast<float>(sign << 31 | field << 23 | fraction));
    return v;
}

// The parser marks a short route only for a template with no flags, no
// width and no literal text, and "g" only with no precision; a record
// set up by hand, whose byte is 0, and a parsed one whose byte is cleared
// write the texts of the parsed one by the general route.
TEST(ShortestRoutes, TheRouteByteAndItsZeroDefault)
{
    const struct {
        const char *tmpl;
        uint8_t route;
    } cases[] = {
        {"%r", LIMBTEMPLATE_ROUTE_SHORTEST},
        {"%g", LIMBTEMPLATE_ROUTE_DEFAULT},
        {"%e", LIMBTEMPLATE_ROUTE_BARE},
        {"%.2f", LIMBTEMPLATE_ROUTE_BARE},
        {"%.3g", LIMBTEMPLATE_ROUTE_GENERAL},
        {"%5r", LIMBTEMPLATE_ROUTE_GENERAL},
        {"%+r", LIMBTEMPLATE_ROUTE_GENERAL},
        {"x%r", LIMBTEMPLATE_ROUTE_GENERAL},
        {"%r%%", LIMBTEMPLATE_ROUTE_GENERAL},
        {"%-e", LIMBTEMPLATE_ROUTE_GENERAL},
        {"%#g", LIMBTEMPLATE_ROUTE_GENERAL},
    };
    for (const auto &c : cases) {
        t_limbtemplate t;
        ASSERT_TRUE(limbtemplate_parse(&t, c.tmpl));
        EXPECT_EQ(t.route, c.route) << c.tmpl;
    }
    t_limbtemplate d;
    limbtemplate_default(&d);
    EXPECT_EQ(d.route, LIMBTEMPLATE_ROUTE_DEFAULT);

    std::vector<float> floats = spread_floats();
    for (float f : {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1.0f, 0.1f, 16777216.0f})
        floats.push_back(f);
    for (const char *tmpl : {"%r", "%g", "%e", "%.2f"}) {
        t_limbtemplate parsed;
        ASSERT_TRUE(limbtemplate_parse(&parsed, tmpl));
        t_limbtemplate by_hand;
        memset(&by_hand, 0, sizeof by_hand);
        by_hand.conversion = parsed.conversion;
        by_hand.precision = parsed.precision;
        t_limbtemplate cleared = parsed;
        cleared.route = LIMBTEMPLATE_ROUTE_GENERAL;
        for (int radix : {10, 16, 3}) {
            for (float f : floats) {
                std::string want =
                    text_of(&parsed, f, radix, radix, limbnum_linux_style, LIMBPATH_ANY);
                EXPECT_EQ(text_of(&by_hand, f, radix, radix, limbnum_linux_style, LIMBPATH_ANY),
                    want) << tmpl << " radix " << radix << " " << std::hexfloat << f;
                EXPECT_EQ(text_of(&cleared, f, radix, radix, limbnum_linux_style, LIMBPATH_ANY),
                    want) << tmpl << " radix " << radix << " " << std::hexfloat << f;
            }
            if (HasFailure())
                return;
        }
    }
}

// Radix 16's digits come from the float's bits with no margin, and decide
// every float: the interval's alignment to the hexadecimal place (the four
// remainders of the exponent), the narrow gap below a power of two (the
// least fraction, field above 1) and its absence in the least binade
// (field 1) and the subnormals, the interval's ends taken or not (even and
// odd significands), rounding up into one more digit (the largest
// significands), the largest float, and significands of many bits, whose
// shortest digits stop well before their own. The exponent in radix 16 at two
// digits, the Windows style's three, and radix 10 and 2.
TEST(ShortestRoutes, Radix16AtTheEdgesOfEveryBinade)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    const uint32_t fractions[] = {0, 1, 2, 3, 0x400000, 0x400001, 0x7ffffe, 0x7fffff, 0x0fffff,
        0x100000, 0x2aaaab, 0x555555, 0x1b3d5f, 0x6db6db};
    for (uint32_t field = 0; field <= 254; field++) {
        for (uint32_t fraction : fractions) {
            for (uint32_t sign : {0u, 1u}) {
                float f = std::bit_cast<float>(sign << 31 | field << 23 | fraction);
                if (f == 0)
                    continue;
                expect_exact(&t, f, 16, 16, limbnum_linux_style, true);
                expect_exact(&t, f, 16, 16, limbnum_windows_style, true);
                expect_exact(&t, f, 16, 10, limbnum_linux_style, true);
                expect_exact(&t, f, 16, 2, limbnum_linux_style, true);
            }
        }
        if (HasFailure())
            return;
    }
}

// Radix 10's exponent layout by the inline writer: the float nearest each
// power of ten a float reaches (10^-45 to 10^38), its neighbours, one
// digit (no point: "5e+20") and several, both signs; the fixed layout's
// two ends beside it (lead -4 and -5, 8 and 9 at the round-trip
// precision 9). Other exponent radixes and the Windows style's three
// digits take the general word writer.
TEST(ShortestRoutes, Radix10ExponentWordAtEveryDecade)
{
    t_limbtemplate t;
    ASSERT_TRUE(limbtemplate_parse(&t, "%r"));
    for (int k = -45; k <= 38; k++) {
        for (double m : {1.0, 5.0, 1.5, 9.999999, 3.4028234}) {
            double x = m * std::pow(10.0, k);
            if (x >= 0x1p128 || x < 0x1p-149)
                continue;
            float f = (float)x;
            for (float g : {f, std::nextafter(f, 0.0f), std::nextafter(f, INFINITY), -f}) {
                if (g == 0 || std::isinf(g))
                    continue;
                expect_exact(&t, g, 10, 10, limbnum_linux_style, false);
                expect_exact(&t, g, 10, 10, limbnum_windows_style, false);
                expect_exact(&t, g, 10, 16, limbnum_linux_style, false);
            }
        }
        if (HasFailure())
            return;
    }
    for (float f : {1e-4f, 1e-5f, 9.9999e-5f, 1.25e-5f, 1e8f, 1e9f, 123456789.0f, 999999999.0f,
             1.5e9f, 0x1p-149f, 0x1.fffffep127f})
        for (float g : {f, -f})
            expect_exact(&t, g, 10, 10, limbnum_linux_style, false);
}

} // namespace
