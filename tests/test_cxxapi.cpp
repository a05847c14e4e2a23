// The C++ interface (numora.hpp): to_chars gives the C-style entries' texts
// for every layout, radix, precision, style and direction, the direction
// taken from its format whatever the thread's; a range too short gets
// value_too_large and nothing written past its end; from_chars reads the
// longest prefix that the reader takes as a number, with std::from_chars's
// errors; and limbtemplate_of makes the parser's record.
#include "cases.h"
#include "convert.h"
#include "fpenv.h"
#include "numora.hpp"
#include "read.h"
#include "template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using numora::layout;
using numora::rounding;

constexpr float infinity = bits_float(0x7f800000);

constexpr rounding rounding_of(t_fpdirection d)
{
    constexpr rounding of[4] = {rounding::to_nearest, rounding::upward, rounding::downward,
        rounding::toward_zero};
    return of[d];
}

constexpr t_limbstyle style_of(numora::style s)
{
    return s == numora::style::gnu_linux ? limbnum_linux_style
        : s == numora::style::windows    ? limbnum_windows_style
                                         : limbnum_native_style;
}

// The C-style entries' text for f's layout, the template parsed from its
// printf text, in the thread's direction.
std::string c_text(float x, const numora::format &f)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t ebase = f.exponent_radix == 0 ? f.radix : f.exponent_radix;
    t_limbstyle style = style_of(f.style);
    if (f.layout == layout::g)
        return std::string(text, limbnum_text(text, x, f.radix, f.precision, ebase, style));
    std::string printf_text = f.layout == layout::r ? "%r"
        : (f.precision < 0 ? "%" : "%." + std::to_string(f.precision))
            + (f.layout == layout::e ? "e" : "f");
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, printf_text.c_str())) << printf_text;
    // The object's precision setting: the template's own where it has one.
    int32_t P = limbtemplate_precision(&t) >= 0 ? limbtemplate_precision(&t) : f.precision;
    return std::string(text, limbnum_template_text(text, &t, x, f.radix, P, ebase, style));
}

std::string cxx_text(float x, const numora::format &f)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    std::to_chars_result r = numora::to_chars(text, text + sizeof text, x, f);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(text, r.ptr);
}

// ---------------------------------------------------------------------------
// to_chars

// Every layout over radixes, precisions, exponent radixes and styles, in
// each thread direction, with the format's rounding the thread's or each
// of the four: the text is the C entries' in the direction asked for, and
// the thread's direction is as it was after the call.
TEST(CxxToChars, AgreesWithTheCEntries)
{
    const float values[] = {0.1f, 255.5f, -1.5f, 2.5f, 0.125f, 123456.789f, -7.0e-3f, 1e-40f,
        smallest_subnormal, largest_float, -largest_float, 0.0f, -0.0f, infinity,
        bits_float(0xffc00000)};
    const int radixes[] = {2, 3, 10, 16, 36, 64};
    const int precisions[] = {-1, 0, 1, 6, 17, 40};
    const int ebases[] = {0, 10};
    const numora::style styles[] = {numora::style::native, numora::style::gnu_linux,
        numora::style::windows};
    const layout layouts[] = {layout::g, layout::e, layout::f, layout::r};
    const rounding roundings[] = {rounding::thread, rounding::to_nearest, rounding::upward,
        rounding::downward, rounding::toward_zero};
    t_fpenv_scope saved;
    int64_t checked = 0;
    for (const t_fpdirection_info &thread : fpenv_directions)
        for (rounding asked : roundings)
            for (layout l : layouts)
                for (int radix : radixes)
                    for (int P : precisions)
                        for (int ebase : ebases)
                            for (numora::style s : styles)
                                for (float x : values) {
                                    numora::format f{.radix = radix, .exponent_radix = ebase,
                                        .precision = P, .layout = l, .style = s,
                                        .rounding = asked};
                                    t_fpdirection want = asked == rounding::thread
                                        ? thread.direction
                                        : fpenv_directions[(int)asked - 1].direction;
                                    ASSERT_TRUE(fpenv_set_direction(want));
                                    std::string expected = c_text(x, f);
                                    ASSERT_TRUE(fpenv_set_direction(thread.direction));
                                    std::string got = cxx_text(x, f);
                                    ASSERT_EQ(fpenv_direction(), thread.direction);
                                    ASSERT_EQ(got, expected)
                                        << std::bit_cast<uint32_t>(x) << " radix " << radix
                                        << " P " << P << " ebase " << ebase << " layout "
                                        << (int)l << " style " << (int)s << " thread "
                                        << thread.name << " rounding " << (int)asked;
                                    checked++;
                                }
    EXPECT_EQ(checked, 4 * 5 * 4 * 6 * 6 * 2 * 3 * 15);
}

// The largest precisions, where the layouts' own limits apply (a
// template's 1000 digits, the odd radixes' 1000 significant ones): the
// longest texts fit the call's own storage and are the C entries'.
TEST(CxxToChars, LargestPrecisions)
{
    const float values[] = {smallest_subnormal, largest_float, -0.1f};
    t_fpenv_scope saved;
    ASSERT_TRUE(fpenv_set_direction(FPENV_TO_NEAREST));
    for (int radix : {2, 3, 10, 63, 64})
        for (layout l : {layout::g, layout::e, layout::f})
            for (int P : {999, 1000, 1001, INT32_MAX})
                for (float x : values) {
                    numora::format f{.radix = radix, .precision = P, .layout = l};
                    ASSERT_EQ(cxx_text(x, f), c_text(x, f))
                        << std::bit_cast<uint32_t>(x) << " radix " << radix << " P " << P;
                }
}

// Texts worked from the values' exact expansions: 0.1f is
// 0.100000001490116119384765625, 2.5f and 0.125f are ties at the digits
// kept, 1e+20f is 100000002004087734272; the direction comes from the
// format while the thread rounds the other way.
TEST(CxxToChars, WorkedTexts)
{
    struct t_case {
        float value;
        numora::format f;
        t_fpdirection thread;
        const char *text;
    };
    const numora::style L = numora::style::gnu_linux, W = numora::style::windows;
    const t_case cases[] = {
        {255.5f, {.radix = 16}, FPENV_TO_NEAREST, "ff.8"},
        {255.5f, {.radix = 16, .layout = layout::e, .style = L}, FPENV_TO_NEAREST,
            "f.f80000e+01"},
        {255.5f, {.radix = 2, .exponent_radix = 10, .precision = 3, .layout = layout::e,
                     .style = W}, FPENV_TO_NEAREST, "1.000e+008"},
        {0.1f, {.precision = 3, .layout = layout::e, .style = L, .rounding = rounding::to_nearest},
            FPENV_UPWARD, "1.000e-01"},
        {0.1f, {.precision = 3, .layout = layout::e, .style = L, .rounding = rounding::upward},
            FPENV_TO_NEAREST, "1.001e-01"},
        {-0.1f, {.precision = 3, .layout = layout::e, .style = L,
                    .rounding = rounding::downward}, FPENV_UPWARD, "-1.001e-01"},
        {-0.1f, {.precision = 3, .layout = layout::e, .style = L,
                    .rounding = rounding::toward_zero}, FPENV_DOWNWARD, "-1.000e-01"},
        {0.1f, {.precision = 9, .layout = layout::f, .rounding = rounding::downward},
            FPENV_UPWARD, "0.100000001"},
        {0.1f, {.precision = 9, .layout = layout::f, .rounding = rounding::upward},
            FPENV_DOWNWARD, "0.100000002"},
        {2.5f, {.precision = 0, .layout = layout::f, .rounding = rounding::to_nearest},
            FPENV_UPWARD, "2"},
        {2.5f, {.precision = 0, .layout = layout::f, .rounding = rounding::upward},
            FPENV_TO_NEAREST, "3"},
        {0.125f, {.precision = 2, .layout = layout::g, .rounding = rounding::to_nearest},
            FPENV_UPWARD, "0.12"},
        {1e20f, {.precision = -1, .layout = layout::e, .style = L}, FPENV_TO_NEAREST,
            "1.000000e+20"},
        {-0.0f, {.style = L}, FPENV_TO_NEAREST, "0"},
        {-0.0f, {.style = W}, FPENV_TO_NEAREST, "-0"},
        {infinity, {.radix = 7}, FPENV_TO_NEAREST, "1.#INF"},
        {-infinity, {.layout = layout::f}, FPENV_TO_NEAREST, "-1.#INF"},
    };
    t_fpenv_scope saved;
    for (const t_case &c : cases) {
        ASSERT_TRUE(fpenv_set_direction(c.thread));
        EXPECT_EQ(cxx_text(c.value, c.f), c.text) << c.text;
    }
    // A precision past the layout's largest is that largest.
    EXPECT_EQ(cxx_text(1e20f, {.precision = 2000, .layout = layout::f}),
        "100000002004087734272." + std::string(LIMBTEMPLATE_PRECISION_MAX, '0'));
}

// A parsed template with the format's radixes, style and rounding, and the
// format's precision where the template has none.
TEST(CxxToChars, Templates)
{
    struct t_case {
        const char *layout;
        float value;
        numora::format f;
        const char *text;
    };
    const t_case cases[] = {
        {"[%+08.2f]", 3.14159f, {}, "[+0003.14]"},
        {"%e", 1.5f, {.precision = 2, .style = numora::style::gnu_linux}, "1.50e+00"},
        {"%.1f", 0.25f, {.rounding = rounding::upward}, "0.3"},
        {"%.1f", 0.25f, {.rounding = rounding::downward}, "0.2"},
        {"x=%r", 255.5f, {.radix = 16}, "x=ff.8"},
        {"%10.3e", 255.5f, {.radix = 2, .exponent_radix = 10,
                               .style = numora::style::gnu_linux}, " 1.000e+08"},
    };
    t_fpenv_scope saved;
    ASSERT_TRUE(fpenv_set_direction(FPENV_TO_NEAREST));
    for (const t_case &c : cases) {
        t_limbtemplate t;
        ASSERT_TRUE(limbtemplate_parse(&t, c.layout));
        char text[64];
        std::to_chars_result r = numora::to_chars(text, text + sizeof text, c.value, t, c.f);
        ASSERT_EQ(r.ec, std::errc{}) << c.layout;
        EXPECT_EQ(std::string(text, r.ptr), c.text) << c.layout;
    }
}

// Every range shorter than the text: value_too_large, ptr at last, and the
// guard bytes past last as they were; the text's own length fits exactly,
// with no NUL after it.
TEST(CxxToChars, RangeTooShort)
{
    struct t_case {
        float value;
        numora::format f;
    };
    const t_case cases[] = {
        {255.5f, {.radix = 16}},
        {0.1f, {.precision = 30, .layout = layout::e}},
        {largest_float, {.radix = 2, .precision = 5, .layout = layout::f}},
        {smallest_subnormal, {.radix = 3, .layout = layout::r}},
        {-infinity, {}},
        {0.0f, {}},
    };
    constexpr char guard = '\x5a';
    for (const t_case &c : cases) {
        std::string text = cxx_text(c.value, c.f);
        ASSERT_FALSE(text.empty());
        std::vector<char> buf(text.size() + 16);
        for (size_t len = 0; len <= text.size(); len++) {
            std::fill(buf.begin(), buf.end(), guard);
            std::to_chars_result r =
                numora::to_chars(buf.data(), buf.data() + len, c.value, c.f);
            if (len < text.size()) {
                EXPECT_EQ(r.ec, std::errc::value_too_large) << text << " in " << len;
                EXPECT_EQ(r.ptr, buf.data() + len) << text << " in " << len;
            } else {
                EXPECT_EQ(r.ec, std::errc{}) << text;
                EXPECT_EQ(r.ptr, buf.data() + len) << text;
                EXPECT_EQ(std::string(buf.data(), len), text);
            }
            for (size_t k = len; k < buf.size(); k++)
                ASSERT_EQ(buf[k], guard) << text << " in " << len << ": byte " << k;
        }
    }
}

// ---------------------------------------------------------------------------
// from_chars

struct t_prefixcase {
    std::string_view text;
    int radix;
    int ebase;
    size_t taken;   // chars read; 0 for invalid_argument
    float value;
};

// Values exact in the text's radix, or worked by hand: 1e+10 is 10^10,
// whose nearest float is 10000000000 itself.
constexpr t_prefixcase prefix_cases[] = {
    // text          radix ebase taken value
    {"ff.8xyz",        16,  0,  4, 255.5f},
    {"FF",             16,  0,  2, 255.0f},
    {"1.5e+3x",        10,  0,  6, 1500.0f},
    {"1.5E-1",         10,  0,  6, 0.15f},
    {"1.5e+",          10,  0,  3, 1.5f},
    {"1.5e",           10,  0,  3, 1.5f},
    {"1.5e-x",         10,  0,  3, 1.5f},
    {"1e+1A",          10,  0,  4, 10.0f},
    {"1e+A",           10, 16,  4, 1e10f},
    {"1e+10",          10,  2,  5, 100.0f},
    {"1.1e+110",        2,  2,  8, 96.0f},
    {"12",              2,  0,  1, 1.0f},
    {"0x10",           16,  0,  1, 0.0f},
    {".5",             10,  0,  2, 0.5f},
    {"5.",             10,  0,  2, 5.0f},
    {"5..",            10,  0,  2, 5.0f},
    {"-.5e+1",         10,  0,  6, -5.0f},
    {"+1.#INF",        10,  0,  7, infinity},
    {"1.#INFx",        10,  0,  6, infinity},
    {"-1.#INF",        64,  0,  7, -infinity},
    {"1.#IN",          10,  0,  2, 1.0f},
    {"1.#",            64,  0,  3, 1.9375f},   // "#" is digit 60 of 64
    // Where "e" is a digit, it opens an exponent only with a sign and a
    // digit after it; else it is the mantissa's last digit.
    {"1e+",            16,  0,  2, 30.0f},
    {"1e+g",           16,  0,  2, 30.0f},
    {"1e+5",           16, 10,  4, 1048576.0f},
    {"e+5",            16, 10,  1, 14.0f},
    {"1E+5",           10,  0,  4, 100000.0f},
    {"1E+5",           40,  0,  2, 78.0f},   // "E" is digit 38 where capitals do not fold
    // Where "e" is no digit (radix 14 and below), its exponent digits may
    // follow it directly; a marker with no digit after it ends the number.
    {"1e5",            10,  0,  3, 100000.0f},
    {"2.5E3x",         10,  0,  5, 2500.0f},
    {"1e5",            14,  0,  3, 537824.0f},   // 14^5
    {"1e5",            15,  0,  3, 440.0f},      // "e" is digit 14 of 15: 1*225 + 14*15 + 5
    {"1ex",            10,  0,  1, 1.0f},
    {"1e",             10,  0,  1, 1.0f},
    // No number.
    {"",               10,  0,  0, 0.0f},
    {"-",              10,  0,  0, 0.0f},
    {"+",              10,  0,  0, 0.0f},
    {".",              10,  0,  0, 0.0f},
    {"-.e+5",          10,  0,  0, 0.0f},
    {"e+5",            10,  0,  0, 0.0f},
    {" 5",             10,  0,  0, 0.0f},
    {"g",              16,  0,  0, 0.0f},
    {std::string_view("\0" "5", 2), 10, 0, 0, 0.0f},
};

TEST(CxxFromChars, Prefixes)
{
    constexpr float untouched = -12345.0f;
    for (const t_prefixcase &c : prefix_cases) {
        float v = untouched;
        numora::format f{.radix = c.radix, .exponent_radix = c.ebase};
        std::from_chars_result r =
            numora::from_chars(c.text.data(), c.text.data() + c.text.size(), v, f);
        if (c.taken == 0) {
            EXPECT_EQ(r.ec, std::errc::invalid_argument) << c.text;
            EXPECT_EQ(r.ptr, c.text.data()) << c.text;
            EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(untouched)) << c.text;
        } else {
            EXPECT_EQ(r.ec, std::errc{}) << c.text;
            EXPECT_EQ(r.ptr - c.text.data(), (ptrdiff_t)c.taken) << c.text;
            EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(c.value)) << c.text;
        }
    }
}

// The sign of zero is read.
TEST(CxxFromChars, NegativeZero)
{
    float v = 1.0f;
    const char text[] = "-0.000";
    std::from_chars_result r = numora::from_chars(text, text + 6, v, {});
    EXPECT_EQ(r.ec, std::errc{});
    EXPECT_EQ(r.ptr, text + 6);
    EXPECT_EQ(std::bit_cast<uint32_t>(v), 0x80000000u);
}

// The texts past both ends of the range, in each direction: the largest
// float is 0xffffff * 2^104 = 340282346638528859811704183484516925440 and
// the midpoint above it 340282356779733661637539395458142568448; the least
// subnormal is 2^-149, half of it 7.00649232162408535461864791644958065640
// e-46. A direction that lands on a float gives it; one that lands on an
// infinity or on zero is out of range, and value stays as it was.
TEST(CxxFromChars, OutOfRange)
{
    constexpr float untouched = -12345.0f;
    constexpr float zero = 0.0f;
    struct t_case {
        const char *text;
        rounding dir;
        bool out_of_range;
        float value;
    };
    const t_case cases[] = {
        {"1e+39", rounding::to_nearest, true, 0},
        {"-1e+39", rounding::to_nearest, true, 0},
        {"1e+39", rounding::upward, true, 0},
        {"-1e+39", rounding::upward, false, -largest_float},
        {"1e+39", rounding::toward_zero, false, largest_float},
        {"1e+39", rounding::downward, false, largest_float},
        {"-1e+39", rounding::downward, true, 0},
        {"1e+99999999999999999999", rounding::to_nearest, true, 0},
        {"3.4028235677973366e+38", rounding::to_nearest, false, largest_float},
        {"3.4028235677973367e+38", rounding::to_nearest, true, 0},
        {"1e-50", rounding::to_nearest, true, 0},
        {"-1e-50", rounding::to_nearest, true, 0},
        {"1e-50", rounding::upward, false, smallest_subnormal},
        {"-1e-50", rounding::downward, false, -smallest_subnormal},
        {"-1e-50", rounding::upward, true, 0},
        {"1e-50", rounding::toward_zero, true, 0},
        {"7.0064923216240853e-46", rounding::to_nearest, true, 0},
        {"7.0064923216240854e-46", rounding::to_nearest, false, smallest_subnormal},
        {"0e+999999", rounding::to_nearest, false, zero},
        {"1.#INF", rounding::toward_zero, false, infinity},
    };
    for (const t_case &c : cases) {
        float v = untouched;
        size_t len = strlen(c.text);
        std::from_chars_result r = numora::from_chars(c.text, c.text + len, v, {.rounding = c.dir});
        EXPECT_EQ(r.ptr, c.text + len) << c.text;
        if (c.out_of_range) {
            EXPECT_EQ(r.ec, std::errc::result_out_of_range) << c.text << " " << (int)c.dir;
            EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(untouched)) << c.text;
        } else {
            EXPECT_EQ(r.ec, std::errc{}) << c.text << " " << (int)c.dir;
            EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(c.value)) << c.text;
        }
    }
}

// The format's direction whatever the thread's, and the thread's for
// rounding::thread: 0.1 lies between 0x1.999998p-4 and 0x1.99999ap-4,
// nearer the upper; -0.1 mirrors it.
TEST(CxxFromChars, Rounding)
{
    constexpr float up = 0x1.99999ap-4f, down = 0x1.999998p-4f;
    struct t_case {
        const char *text;
        t_fpdirection thread;
        rounding dir;
        float value;
    };
    const t_case cases[] = {
        {"0.1", FPENV_UPWARD, rounding::to_nearest, up},
        {"0.1", FPENV_TO_NEAREST, rounding::downward, down},
        {"0.1", FPENV_UPWARD, rounding::toward_zero, down},
        {"-0.1", FPENV_DOWNWARD, rounding::upward, -down},
        {"-0.1", FPENV_TO_NEAREST, rounding::downward, -up},
        {"0.1", FPENV_DOWNWARD, rounding::thread, down},
        {"0.1", FPENV_TOWARD_ZERO, rounding::thread, down},
        {"-0.1", FPENV_UPWARD, rounding::thread, -down},
        {"0.1", FPENV_TO_NEAREST, rounding::thread, up},
    };
    t_fpenv_scope saved;
    for (const t_case &c : cases) {
        ASSERT_TRUE(fpenv_set_direction(c.thread));
        float v = 0;
        size_t len = strlen(c.text);
        std::from_chars_result r = numora::from_chars(c.text, c.text + len, v, {.rounding = c.dir});
        EXPECT_EQ(r.ec, std::errc{});
        EXPECT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(c.value))
            << c.text << " thread " << (int)c.thread << " asked " << (int)c.dir;
    }
}

// The prefix is the longest the reader itself takes as a whole number:
// every text of up to five chars of an alphabet of the grammar's pieces,
// and longer texts around the infinity and the exponent, in radixes either
// side of "e" and of the capitals' folding. from_chars reads n chars where
// limbnum_read takes the first n, no more, and gives its float.
TEST(CxxFromChars, LongestPrefixTheReaderTakes)
{
    const std::string_view alphabet = "01eE+-.#gI";
    std::vector<std::string> texts = {"1.#INF", "+1.#INFe+5", "-1.#INF1", "1.5e+10x",
        "ff.8e+1z", "1e-1e-1", "1.#INE", "9.9E+9.9"};
    std::string t;
    for (size_t len = 1; len <= 5; len++) {
        size_t count = 1;
        for (size_t k = 0; k < len; k++)
            count *= alphabet.size();
        for (size_t n = 0; n < count; n++) {
            t.clear();
            for (size_t m = n, k = 0; k < len; k++, m /= alphabet.size())
                t += alphabet[m % alphabet.size()];
            texts.push_back(t);
        }
    }
    const int radixes[] = {2, 10, 14, 15, 16, 35, 36, 61, 64};
    int64_t numbers = 0;
    for (int radix : radixes)
        for (int ebase : {2, 16, 40})
            for (const std::string &text : texts) {
                size_t longest = 0;
                float longest_value = 0;
                for (size_t n = 1; n <= text.size(); n++) {
                    float x;
                    if (limbnum_read(&x, text.data(), n, radix, ebase, FPENV_TO_NEAREST)) {
                        longest = n;
                        longest_value = x;
                    }
                }
                constexpr float untouched = -12345.0f;
                float v = untouched;
                numora::format f{.radix = radix, .exponent_radix = ebase,
                    .rounding = rounding::to_nearest};
                std::from_chars_result r =
                    numora::from_chars(text.data(), text.data() + text.size(), v, f);
                ASSERT_EQ(r.ptr - text.data(), (ptrdiff_t)longest)
                    << text << " radix " << radix << " ebase " << ebase;
                if (longest == 0) {
                    ASSERT_EQ(r.ec, std::errc::invalid_argument) << text;
                    continue;
                }
                numbers++;
                uint32_t bits = std::bit_cast<uint32_t>(longest_value);
                std::string_view taken(text.data(), longest);
                bool infinity_text = taken == "1.#INF" || taken == "+1.#INF" || taken == "-1.#INF";
                // A text's value is not zero where it reads as no zero in
                // one of the directions away from zero.
                bool zero_text = true;
                for (t_fpdirection d : {FPENV_UPWARD, FPENV_DOWNWARD}) {
                    float x;
                    ASSERT_TRUE(limbnum_read(&x, text.data(), longest, radix, ebase, d));
                    zero_text &= (std::bit_cast<uint32_t>(x) & 0x7fffffffu) == 0;
                }
                bool overflow = (bits & 0x7fffffffu) == 0x7f800000u && !infinity_text;
                bool underflow = (bits & 0x7fffffffu) == 0 && !zero_text;
                if (overflow || underflow) {
                    ASSERT_EQ(r.ec, std::errc::result_out_of_range) << text << " radix " << radix;
                    ASSERT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(untouched));
                } else {
                    ASSERT_EQ(r.ec, std::errc{}) << text << " radix " << radix;
                    ASSERT_EQ(std::bit_cast<uint32_t>(v), bits) << text << " radix " << radix;
                }
            }
    EXPECT_GT(numbers, 0);
}

// The shortest text of the r layout reads back as its float in every
// radix, through both interfaces' own ends.
TEST(CxxFromChars, ShortestTextReadsBack)
{
    const float values[] = {0.1f, -255.5f, 1e-40f, smallest_subnormal, largest_float,
        -largest_float, 3.0f, 1.17549435e-38f};
    for (int radix = 2; radix <= 64; radix++)
        for (int ebase : {0, 7})
            for (numora::style s : {numora::style::gnu_linux, numora::style::windows})
                for (float x : values) {
                    numora::format f{.radix = radix, .exponent_radix = ebase, .layout = layout::r,
                        .style = s, .rounding = rounding::to_nearest};
                    std::string text = cxx_text(x, f);
                    float v = 0;
                    std::from_chars_result r =
                        numora::from_chars(text.data(), text.data() + text.size(), v, f);
                    ASSERT_EQ(r.ec, std::errc{}) << text << " radix " << radix;
                    ASSERT_EQ(r.ptr, text.data() + text.size()) << text;
                    ASSERT_EQ(std::bit_cast<uint32_t>(v), std::bit_cast<uint32_t>(x))
                        << text << " radix " << radix;
                }
}

// ---------------------------------------------------------------------------
// limbtemplate_of

// The record of each bare conversion is the one that the parser makes of
// its printf text, field by field. The binding names every field: a field
// added to t_limbtemplate stops this test from compiling until it is
// compared here, and limbtemplate_of is checked to set it as the parser
// does.
TEST(LimbTemplateOf, IsTheParsersRecord)
{
    struct t_case {
        char conversion;
        int32_t precision;
        const char *parsed;
    };
    const t_case cases[] = {
        {'g', -1, "%g"}, {'g', 0, "%.0g"}, {'g', 17, "%.17g"}, {'e', -1, "%e"},
        {'e', 3, "%.3e"}, {'f', 0, "%.0f"}, {'f', 1000, "%.1000f"}, {'f', 5000, "%.1000f"},
        {'r', -1, "%r"}, {'r', 9, "%r"},
    };
    for (const t_case &c : cases) {
        t_limbtemplate made, parsed;
        memset(&made, 0x5a, sizeof made);
        memset(&parsed, 0xa5, sizeof parsed);
        limbtemplate_of(&made, c.conversion, c.precision);
        ASSERT_TRUE(limbtemplate_parse(&parsed, c.parsed)) << c.parsed;
        const auto &[text, before, length, width, precision, conversion, flags, route] = made;
        const auto &[p_text, p_before, p_length, p_width, p_precision, p_conversion, p_flags,
            p_route] = parsed;
        EXPECT_EQ(memcmp(text, p_text, sizeof text), 0) << c.parsed;
        EXPECT_EQ(before, p_before) << c.parsed;
        EXPECT_EQ(length, p_length) << c.parsed;
        EXPECT_EQ(width, p_width) << c.parsed;
        EXPECT_EQ(precision, p_precision) << c.parsed;
        EXPECT_EQ(conversion, p_conversion) << c.parsed;
        EXPECT_EQ(flags, p_flags) << c.parsed;
        EXPECT_EQ(route, p_route) << c.parsed;
    }
}


// The double overloads: the same texts as the C entries for doubles, all
// 53 bits, the range too short for the text, and reading into the nearest
// double with the double's own range.
TEST(CxxDouble, WritesAsTheCEntries)
{
    const double values[] = {0.1, -255.5, 16777217.0, 0x1p-1074, 0x1.fffffffffffffp+1023,
        1.0 / 3, -0.0, 1e300};
    const layout layouts[] = {layout::g, layout::e, layout::f, layout::r};
    const char *conversions[] = {"%.*g", "%.*e", "%.*f", "%r"};
    for (double v : values)
        for (int32_t radix : {2, 3, 10, 16, 64})
            for (int32_t k = 0; k < 4; k++)
                for (int32_t precision : {1, 6, 17}) {
                    numora::format f{.radix = radix, .precision = precision, .layout = layouts[k],
                        .style = numora::style::gnu_linux};
                    char buf[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
                    auto [end, ec] = numora::to_chars(buf, buf + sizeof buf, v, f);
                    ASSERT_EQ(ec, std::errc{});
                    char want[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
                    int32_t n;
                    if (k == 0) {
                        n = limbnum_text(want, v, radix, precision, radix, limbnum_linux_style);
                    } else {
                        t_limbtemplate t;
                        char text[16];
                        snprintf(text, sizeof text, k == 3 ? "%%r" : "%%.%d%c", precision,
                            "gef"[k]);
                        ASSERT_TRUE(limbtemplate_parse(&t, text)) << conversions[k];
                        n = limbnum_template_text(want, &t, v, radix, precision, radix,
                            limbnum_linux_style);
                    }
                    EXPECT_EQ(std::string_view(buf, (size_t)(end - buf)),
                        std::string_view(want, (size_t)n))
                        << v << " radix " << radix << " " << conversions[k] << " p" << precision;
                }
}

TEST(CxxDouble, WorkedTextsAndShortRanges)
{
    char buf[64];
    // Linux style, whatever the build's own: two exponent digits at least.
    auto text = [&](double v, numora::format f) {
        f.style = numora::style::gnu_linux;
        auto [end, ec] = numora::to_chars(buf, buf + sizeof buf, v, f);
        EXPECT_EQ(ec, std::errc{});
        return std::string(buf, (size_t)(end - buf));
    };
    EXPECT_EQ(text(16777217.0, {.layout = layout::r}), "16777217");
    EXPECT_EQ(text(16777217.0, {}), "1.67772e+07");
    EXPECT_EQ(text(0.1, {.radix = 16}), "0.19999a");
    EXPECT_EQ(text(0.1, {.radix = 16, .layout = layout::r}), "0.1999999999999a");
    EXPECT_EQ(text(0x1p-1074, {.layout = layout::r}), "5e-324");
    // Nothing past last, at every length below the text's.
    const std::string whole = text(255.5, {.radix = 16, .precision = 17});
    for (size_t room = 0; room < whole.size(); room++) {
        memset(buf, '#', sizeof buf);
        auto [end, ec] = numora::to_chars(buf, buf + room, 255.5, {.radix = 16, .precision = 17});
        EXPECT_EQ(ec, std::errc::value_too_large) << room;
        EXPECT_EQ(end, buf + room);
        for (size_t k = room; k < sizeof buf; k++)
            ASSERT_EQ(buf[k], '#') << "written at " << k << " of room " << room;
    }
}

TEST(CxxDouble, Reads)
{
    const struct {
        std::string_view text;
        int32_t radix;
        size_t used;
        double value;
    } cases[] = {
        {"ff.8xyz", 16, 4, 255.5},
        {"9007199254740993", 10, 16, 9007199254740992.0},
        {"9007199254740995", 10, 16, 9007199254740996.0},
        {"0.1999999999999a", 16, 16, 0.1},
        {"1e5", 10, 3, 100000.0},
        {"4.9406564584124654e-324", 10, 23, 0x1p-1074},
        {"1.7976931348623157e+308", 10, 23, 0x1.fffffffffffffp+1023},
    };
    for (const auto &c : cases) {
        double v = -1;
        numora::format f{.radix = c.radix};
        auto [ptr, ec] = numora::from_chars(c.text.data(), c.text.data() + c.text.size(), v, f);
        EXPECT_EQ(ec, std::errc{}) << c.text;
        EXPECT_EQ(ptr, c.text.data() + c.used) << c.text;
        EXPECT_EQ(std::bit_cast<uint64_t>(v), std::bit_cast<uint64_t>(c.value)) << c.text;
    }
    // Out of the double's range both ways, the value untouched; a float's
    // overflow is within the double's.
    for (std::string_view t : {"1e+400", "-2e+308", "1e-400"}) {
        double v = 42.0;
        auto [ptr, ec] = numora::from_chars(t.data(), t.data() + t.size(), v, {});
        EXPECT_EQ(ec, std::errc::result_out_of_range) << t;
        EXPECT_EQ(ptr, t.data() + t.size()) << t;
        EXPECT_EQ(v, 42.0) << t;
    }
    double v = 0;
    std::string_view t = "1e+39";
    EXPECT_EQ(numora::from_chars(t.data(), t.data() + t.size(), v, {}).ec, std::errc{});
    EXPECT_EQ(v, 1e39);
}

} // namespace
