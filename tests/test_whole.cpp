// Whole numbers below 2^24 with more digits than the precision: rounded to
// P digits by an integer quotient and remainder (convert_small_round), in
// the default layout, in bare "%e" and through the general route of a
// template with flags. Written texts of ties, carries and every direction,
// then the fast route against the exact expansion on the numbers next to
// each rounding boundary and on a stride through all of them.
#include "convert.h"
#include "fpenv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct t_whole_round_scope {
    t_fpenv_scope saved;
    explicit t_whole_round_scope(t_fpdirection d) { fpenv_set_direction(d); }
};

// The text of f under the template (null: limbnum_text's layout) by one
// path, with the exponent in the text's radix; "" where the fast path
// alone does not decide.
std::string whole_text(float f, int32_t radix, int32_t precision, t_limbpath path,
    const t_limbtemplate *t = nullptr)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(text, t, f, radix, precision, radix, limbnum_linux_style,
        path);
    return n < 0 ? std::string() : std::string(text, (size_t)n);
}

struct t_whole_case {
    const char *layout;   // null: the default layout
    int32_t radix;
    int32_t precision;
    float value;
    t_fpdirection direction;
    const char *want;
};

// Each text worked out by hand from the digits of the value in its radix.
// Radix 2: 85 = 1010101, 87 = 1010111, 126 = 1111110, 127 = 1111111,
// 2^24 - 1 is 24 ones; the exponent 6 is 110, 7 is 111, 23 is 10111, 24 is
// 11000. Radix 3: 2186 = 2222222 (3^7 - 1), 2191 = 10000011, 2192 =
// 10000012; the exponent 6 is 20, 7 is 21. Radix 4: 4098 = 1000002, 4102 =
// 1000012; 6 is 12.
const t_whole_case whole_cases[] = {
    // Radix 10 ties go to the even digit; a tie on a 9 carries.
    {nullptr, 10, 6, 1234565.0f, FPENV_TO_NEAREST, "1.23456e+06"},
    {nullptr, 10, 6, 1234575.0f, FPENV_TO_NEAREST, "1.23458e+06"},
    {nullptr, 10, 6, -1234575.0f, FPENV_TO_NEAREST, "-1.23458e+06"},
    {nullptr, 10, 6, 1234566.0f, FPENV_TO_NEAREST, "1.23457e+06"},
    {nullptr, 10, 6, 1234564.0f, FPENV_TO_NEAREST, "1.23456e+06"},
    {nullptr, 10, 6, 9999995.0f, FPENV_TO_NEAREST, "1e+07"},
    {nullptr, 10, 6, 9999994.0f, FPENV_TO_NEAREST, "9.99999e+06"},
    {nullptr, 10, 1, 25.0f, FPENV_TO_NEAREST, "2e+01"},
    {nullptr, 10, 1, 35.0f, FPENV_TO_NEAREST, "4e+01"},
    {nullptr, 10, 1, 95.0f, FPENV_TO_NEAREST, "1e+02"},
    {nullptr, 10, 1, 16777215.0f, FPENV_TO_NEAREST, "2e+07"},
    {nullptr, 10, 7, 16777215.0f, FPENV_TO_NEAREST, "1.677722e+07"},
    // The directions: upward and downward by the sign, toward zero cuts.
    {nullptr, 10, 6, 1234561.0f, FPENV_UPWARD, "1.23457e+06"},
    {nullptr, 10, 6, -1234561.0f, FPENV_UPWARD, "-1.23456e+06"},
    {nullptr, 10, 6, 1234569.0f, FPENV_DOWNWARD, "1.23456e+06"},
    {nullptr, 10, 6, -1234561.0f, FPENV_DOWNWARD, "-1.23457e+06"},
    {nullptr, 10, 6, 1234569.0f, FPENV_TOWARD_ZERO, "1.23456e+06"},
    {nullptr, 10, 6, -1234569.0f, FPENV_TOWARD_ZERO, "-1.23456e+06"},
    {nullptr, 10, 6, 9999991.0f, FPENV_UPWARD, "1e+07"},
    {nullptr, 10, 6, -9999991.0f, FPENV_UPWARD, "-9.99999e+06"},
    {nullptr, 10, 6, -9999991.0f, FPENV_DOWNWARD, "-1e+07"},
    {nullptr, 10, 6, 9999999.0f, FPENV_TOWARD_ZERO, "9.99999e+06"},
    // A dropped 0 rounds nothing in any direction.
    {nullptr, 10, 6, 1234560.0f, FPENV_UPWARD, "1.23456e+06"},
    {nullptr, 10, 6, -1234560.0f, FPENV_DOWNWARD, "-1.23456e+06"},
    {nullptr, 10, 4, 12340000.0f, FPENV_UPWARD, "1.234e+07"},
    // Radix 2: a tie keeps an even last bit and raises an odd one.
    {nullptr, 2, 6, 85.0f, FPENV_TO_NEAREST, "1.0101e+110"},
    {nullptr, 2, 6, 87.0f, FPENV_TO_NEAREST, "1.011e+110"},
    {nullptr, 2, 6, 127.0f, FPENV_TO_NEAREST, "1e+111"},
    {nullptr, 2, 6, 127.0f, FPENV_TOWARD_ZERO, "1.11111e+110"},
    {nullptr, 2, 6, -127.0f, FPENV_UPWARD, "-1.11111e+110"},
    {nullptr, 2, 6, -127.0f, FPENV_DOWNWARD, "-1e+111"},
    {nullptr, 2, 6, 126.0f, FPENV_UPWARD, "1.11111e+110"},
    {nullptr, 2, 6, 16777215.0f, FPENV_TO_NEAREST, "1e+11000"},
    {nullptr, 2, 6, 16777215.0f, FPENV_DOWNWARD, "1.11111e+10111"},
    {nullptr, 2, 1, 3.0f, FPENV_TO_NEAREST, "1e+10"},
    {nullptr, 2, 1, 3.0f, FPENV_TOWARD_ZERO, "1e+01"},
    // Radix 3 has no ties: a dropped 11 is below half of 100, 12 above.
    {nullptr, 3, 6, 2186.0f, FPENV_TO_NEAREST, "1e+21"},
    {nullptr, 3, 6, 2186.0f, FPENV_TOWARD_ZERO, "2.22222e+20"},
    {nullptr, 3, 6, 2191.0f, FPENV_TO_NEAREST, "1e+21"},
    {nullptr, 3, 6, 2192.0f, FPENV_TO_NEAREST, "1.00001e+21"},
    {nullptr, 3, 6, 2191.0f, FPENV_UPWARD, "1.00001e+21"},
    {nullptr, 3, 6, -2192.0f, FPENV_UPWARD, "-1e+21"},
    // Radix 4: ties to the even digit.
    {nullptr, 4, 6, 4098.0f, FPENV_TO_NEAREST, "1e+12"},
    {nullptr, 4, 6, 4102.0f, FPENV_TO_NEAREST, "1.00002e+12"},
    // Bare "%e" rounds to its precision + 1 digits, trailing zeros kept.
    {"%e", 10, -1, 12345675.0f, FPENV_TO_NEAREST, "1.234568e+07"},
    {"%e", 10, -1, 12345665.0f, FPENV_TO_NEAREST, "1.234566e+07"},
    {"%e", 10, -1, -12345661.0f, FPENV_DOWNWARD, "-1.234567e+07"},
    {"%.1e", 10, 1, 995.0f, FPENV_TO_NEAREST, "1.0e+03"},
    {"%.5e", 2, 5, 127.0f, FPENV_TO_NEAREST, "1.00000e+111"},
    {"%.5e", 3, 5, 2186.0f, FPENV_UPWARD, "1.00000e+21"},
    // A template with flags takes the general route.
    {"%+g", 10, -1, 1234565.0f, FPENV_TO_NEAREST, "+1.23456e+06"},
    {"%+g", 2, -1, 87.0f, FPENV_TO_NEAREST, "+1.011e+110"},
    {"%#g", 10, -1, 9999995.0f, FPENV_TO_NEAREST, "1.00000e+07"},
    {"%12.3g", 10, 3, -12350.0f, FPENV_TO_NEAREST, "   -1.24e+04"},
    {"%+.2e", 3, 2, 2186.0f, FPENV_TO_NEAREST, "+1.00e+21"},
};

TEST(WholeRounding, TiesCarriesAndDirectionsAsWritten)
{
    for (const t_whole_case &c : whole_cases) {
        t_whole_round_scope round(c.direction);
        t_limbtemplate t;
        if (c.layout) {
            ASSERT_TRUE(limbtemplate_parse(&t, c.layout)) << c.layout;
        }
        const t_limbtemplate *tp = c.layout ? &t : nullptr;
        for (t_limbpath path : {LIMBPATH_FAST, LIMBPATH_ANY, LIMBPATH_EXACT}) {
            EXPECT_EQ(whole_text(c.value, c.radix, c.precision, path, tp), c.want)
                << (c.layout ? c.layout : "default") << " radix " << c.radix << " precision "
                << c.precision << " value " << c.value << " direction "
                << fpenv_directions[c.direction].name << " path " << (int)path;
        }
        if (!c.layout) {
            char text[LIMBNUM_TEXT_SIZE];
            int32_t n = limbnum_text(text, c.value, c.radix, c.precision, c.radix,
                limbnum_linux_style);
            EXPECT_EQ(std::string(text, (size_t)n), c.want);
        }
    }
}

// The fast route decides every whole number below 2^24 at every precision
// in every direction, and writes the exact path's text.
void expect_whole_agrees(float f, int32_t radix, int32_t P, const t_limbtemplate *t)
{
    std::string fast = whole_text(f, radix, P, LIMBPATH_FAST, t);
    std::string exact = whole_text(f, radix, P, LIMBPATH_EXACT, t);
    EXPECT_EQ(fast, exact) << (t ? "template " : "default ") << "value " << f << " radix "
                           << radix << " precision " << P;
}

// The whole numbers where P digits of radix r round hardest, for each
// count of digits above P (k = count - P dropped, unit = r^k): both sides
// of r^(count-1), multiples of unit and the points half-way between them
// (ties in an even radix, and the remainders one either side), and those
// next to r^count - unit / 2 (a carry to r^P).
std::vector<uint32_t> whole_boundaries(int32_t radix, int32_t P)
{
    std::vector<uint32_t> v;
    auto add = [&v](int64_t n) {
        for (int64_t k = n - 1; k <= n + 1; k++)
            if (k >= 1 && k < (1 << 24))
                v.push_back((uint32_t)k);
    };
    int64_t unit = radix;
    int64_t lo = 1;
    for (int32_t k = 0; k < P && lo < (1 << 24); k++)
        lo *= radix;
    // lo = r^(count - 1) with count = P + 1, P + 2, ...
    for (; lo < (1 << 24); lo *= radix, unit *= radix) {
        int64_t hi = lo * radix;
        for (int64_t base : {lo, lo + unit, 2 * lo, lo + 7 * unit, hi - unit}) {
            add(base);
            add(base + unit / 2);
        }
        add(hi - unit / 2);
    }
    return v;
}

TEST(WholeRounding, AgreesWithTheExactPathAtEachBoundary)
{
    const char *const layouts[] = {nullptr, "%e", "%+g"};
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_whole_round_scope round(dir.direction);
        for (const char *layout : layouts) {
            t_limbtemplate t;
            if (layout) {
                ASSERT_TRUE(limbtemplate_parse(&t, layout));
            }
            for (int32_t radix = 2; radix <= 64; radix++) {
                for (int32_t P = 1; P <= 24; P++) {
                    // "%e" at precision p keeps p + 1 digits.
                    int32_t precision = layout && layout[1] == 'e' ? P - 1 : P;
                    for (uint32_t n : whole_boundaries(radix, P)) {
                        expect_whole_agrees((float)n, radix, precision, layout ? &t : nullptr);
                        expect_whole_agrees(-(float)n, radix, precision,
                            layout ? &t : nullptr);
                    }
                    if (HasFailure())
                        return;
                }
            }
        }
    }
}

// A stride through all the whole numbers below 2^24, prime to every
// radix's powers, at precisions 1 to 8 in every radix and direction (the
// full set, stride 1, is run by hand).
TEST(WholeRounding, AgreesWithTheExactPathOnAStride)
{
    constexpr uint32_t stride = 4099;
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_whole_round_scope round(dir.direction);
        for (int32_t radix = 2; radix <= 64; radix++) {
            for (int32_t P = 1; P <= 8; P++) {
                for (uint32_t n = 1 + (uint32_t)(radix * 31 + P); n < (1u << 24); n += stride) {
                    float f = (n & 1) ? -(float)n : (float)n;
                    expect_whole_agrees(f, radix, P, nullptr);
                }
                if (HasFailure())
                    return;
            }
        }
    }
}

} // namespace
