// Doubles on every platform (no MPFR, no printf needed): a table of texts
// checked by hand against their bits (printf %a, Python's float.hex and
// repr), the longest texts against the bounds, and every float written as
// a double against the float's own exact path, which tools/numora-proof
// and the MPFR tests hold correct for every float: the same value must
// give the same text under every layout, radix, direction and style.
#include "cases.h"
#include "convert.h"
#include "fpenv.h"
#include "template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string dtext(double f, int radix, int P, int ebase, t_limbstyle style)
{
    char text[LIMBNUM_DOUBLE_TEXT_SIZE];
    int32_t n = limbnum_text(text, f, radix, P, ebase, style);
    EXPECT_EQ(n, (int32_t)strlen(text));
    EXPECT_LE(n, LIMBNUM_DOUBLE_TEXT_MAX);
    return text;
}

std::string dtemplate(const char *tmpl, double f, int radix, int ebase, t_limbstyle style)
{
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, tmpl)) << tmpl;
    char text[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text(text, &t, f, radix, limbtemplate_precision(&t), ebase, style);
    EXPECT_EQ(n, (int32_t)strlen(text));
    EXPECT_LE(n, LIMBNUM_DOUBLE_TEMPLATE_TEXT_MAX);
    return text;
}

struct t_case {
    const char *tmpl;   // null: the default layout at P
    uint64_t bits;
    int radix, P, ebase;
    bool windows;
    const char *want;
};

// 0x3fb999999999999a is 0.1 = 0x1.999999999999ap-4: 14 hex digits, the
// last a; 0x4170000010000000 is 2^24 + 1 = 0x1000001; 1 is 2^-1074
// (4.9406564584124654e-324, 1074 = 10000110010 in radix 2);
// 0x7fefffffffffffff is the largest double, 1.7976931348623157e+308 =
// 0x1.fffffffffffffp+1023; 0x7fe1ccf385ebc8a0 is 1e308 =
// 0x1.1ccf385ebc8a0p+1023.
const t_case table[] = {
    {nullptr, 0x3fb999999999999au, 16, 6, 16, false, "0.19999a"},
    {nullptr, 0x3fb999999999999au, 16, 17, 16, false, "0.1999999999999a"},
    {nullptr, 0x3fb999999999999au, 10, 17, 10, false, "0.10000000000000001"},
    {nullptr, 0x4170000010000000u, 16, 6, 16, false, "1e+06"},
    {nullptr, 0x4170000010000000u, 16, 7, 16, false, "1000001"},
    {nullptr, 1, 10, 6, 10, false, "4.94066e-324"},
    {nullptr, 1, 10, 6, 10, true, "4.94066e-324"},
    {nullptr, 1, 2, 6, 2, false, "1e-10000110010"},
    {nullptr, 1, 16, 6, 16, false, "4e-10d"},
    {nullptr, 0x7fefffffffffffffu, 10, 17, 10, false, "1.7976931348623157e+308"},
    {nullptr, 0x7fefffffffffffffu, 16, 6, 16, false, "1e+100"},
    {nullptr, 0x7fefffffffffffffu, 16, 14, 16, false, "f.ffffffffffff8e+ff"},
    {nullptr, 0x7fefffffffffffffu, 2, 6, 2, false, "1e+10000000000"},
    {nullptr, 0xffefffffffffffffu, 10, 1, 10, true, "-2e+308"},
    {nullptr, 0x412e848000000000u, 10, 6, 10, true, "1e+006"},
    {nullptr, 0x8000000000000000u, 10, 6, 10, false, "0"},
    {nullptr, 0x8000000000000000u, 10, 6, 10, true, "-0"},
    {nullptr, 0x7ff0000000000000u, 10, 6, 10, false, "1.#INF"},
    {nullptr, 0xfff8000000000001u, 10, 6, 10, false, "-1.#INF"},
    {"%r", 0x3fb999999999999au, 16, 0, 16, false, "0.1999999999999a"},
    {"%r", 0x3fb999999999999au, 10, 0, 10, false, "0.1"},
    {"%r", 0x7fe1ccf385ebc8a0u, 2, 0, 2, false,
        "1.00011100110011110011100001011110101111001000101e+1111111111"},
    {"%r", 1, 10, 0, 10, false, "5e-324"},
    {"%r", 1, 10, 0, 10, true, "5e-324"},
    {"%r", 0x4340000000000000u, 10, 0, 10, false, "9007199254740992"},
    {"%.3e", 0x3fb999999999999au, 10, 0, 10, true, "1.000e-001"},
    {"%+12.3f", 0x3fb999999999999au, 10, 0, 10, false, "      +0.100"},
    {"%-10.2e|", 0xffefffffffffffffu, 10, 0, 10, false, "-1.80e+308|"},
    {"%#.3g", 0x4059000000000000u, 10, 0, 10, false, "100."},
    {"%08.3g", 0xc0091eb851eb851fu, 10, 0, 10, false, "-0003.14"},
    {"x%+8gy", 0x7ff0000000000000u, 10, 6, 10, false, "x +1.#INFy"},
    {"%.0f", 0x4004000000000000u, 10, 0, 10, false, "2"},
    {"%.0f", 0x400c000000000000u, 10, 0, 10, false, "4"},
};

TEST(DoubleText, TableOfCheckedTexts)
{
    for (const t_case &c : table) {
        double f = std::bit_cast<double>(c.bits);
        t_limbstyle style = c.windows ? limbnum_windows_style : limbnum_linux_style;
        std::string got = c.tmpl ? dtemplate(c.tmpl, f, c.radix, c.ebase, style)
                                 : dtext(f, c.radix, c.P, c.ebase, style);
        EXPECT_EQ(got, c.want) << std::hex << c.bits << std::dec << " radix " << c.radix << " "
                               << (c.tmpl ? c.tmpl : "default") << " P " << c.P;
    }
}

// The longest texts, built here digit by digit: the largest double in
// radix 2 is 53 ones and 971 zeros; 2^-1074 at "%.1000e" in radix 3 and at
// precision 1000, within the bounds.
TEST(DoubleText, LongestTextsWithinTheBounds)
{
    double top = std::bit_cast<double>(0x7fefffffffffffffu);
    std::string whole = std::string(53, '1') + std::string(971, '0');
    EXPECT_EQ(dtemplate("%.1000f", top, 2, 2, limbnum_linux_style),
        whole + "." + std::string(1000, '0'));
    EXPECT_EQ(dtemplate("%.1000f", -top, 2, 2, limbnum_linux_style).size(), 1 + 1024 + 1 + 1000u);
    EXPECT_EQ(dtext(top, 2, 2000, 2, limbnum_linux_style), whole);
    EXPECT_EQ(dtext(-top, 2, 53, 2, limbnum_windows_style),
        "-1." + std::string(52, '1') + "e+1111111111");
    double tiny = std::bit_cast<double>(uint64_t{1});
    std::string e = dtemplate("%+.1000e", -tiny, 3, 2, limbnum_windows_style);
    EXPECT_EQ(e.size(), 1 + 1 + 1 + 1000 + 2 + 10u) << e.substr(0, 20);
    std::string g = dtext(tiny, 3, 5000, 3, limbnum_linux_style);
    EXPECT_LE(g.size(), 1 + 1 + 1000 + 2 + 7u);
    EXPECT_GT(g.size(), 900u);
}

// Every float as a double: the float's exact path (LIMBPATH_EXACT) and the
// double's give the same text, in every radix and direction, both styles,
// the default layout and templates with flags, widths and text.
TEST(DoubleText, EveryFloatAsADoubleWritesAsTheFloat)
{
    std::vector<float> sample = {smallest_subnormal, -smallest_subnormal, largest_float, 0.5f,
        1.5f, -2.5f, 4095.5f, 8388607.5f, 1.0f, 0.1f, -1e-30f, 3e38f, 16777216.0f, 1e-38f};
    uint32_t bits = 0x12345;
    for (int i = 0; i < 40; i++) {
        bits = bits * 1664525u + 1013904223u;
        if ((bits & 0x7f800000u) != 0x7f800000u)
            sample.push_back(bits_float(bits));
    }
    const char *tmpls[] = {nullptr, "%#.*g", "%.*e", "%.*f", "%+-14.*e;", "% 020.*g"};
    long cases = 0, failures = 0;
    for (const t_fpdirection_info &dir : fpenv_directions) {
        ASSERT_TRUE(fpenv_set_direction(dir.direction));
        for (int radix = 2; radix <= 64; radix++)
            for (float f : sample)
                for (int P : {1, 6, 17, 40})
                    for (const char *form : tmpls) {
                        t_limbstyle style = (radix + P) % 3 ? limbnum_linux_style
                                                            : limbnum_windows_style;
                        int ebase = 2 + (radix * 7 + P) % 63;
                        char want[LIMBNUM_TEMPLATE_TEXT_SIZE], got[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
                        if (form == nullptr) {
                            limbnum_template_text_by(want, nullptr, f, radix, P, ebase, style,
                                LIMBPATH_EXACT);
                            limbnum_text(got, (double)f, radix, P, ebase, style);
                        } else {
                            char s[32];
                            const char *star = strchr(form, '*');
                            snprintf(s, sizeof s, "%.*s%d%s", (int)(star - form), form, P, star + 1);
                            t_limbtemplate t;
                            ASSERT_TRUE(limbtemplate_parse(&t, s));
                            limbnum_template_text_by(want, &t, f, radix, P, ebase, style,
                                LIMBPATH_EXACT);
                            limbnum_template_text(got, &t, (double)f, radix, P, ebase, style);
                        }
                        cases++;
                        if (strcmp(want, got) != 0 && ++failures <= 20)
                            ADD_FAILURE() << "float bits " << std::hex << std::bit_cast<uint32_t>(f)
                                          << std::dec << " radix " << radix << " P " << P << " "
                                          << (form ? form : "default") << " " << dir.name
                                          << ": float \"" << want << "\", double \"" << got << "\"";
                    }
    }
    fpenv_set_direction(FPENV_TO_NEAREST);
    printf("[ floats as doubles ] %ld cases, %ld failures\n", cases, failures);
    EXPECT_EQ(failures, 0);
}

}   // namespace
