// Templates: what the parser accepts and refuses, and the f, e and g
// layouts with flags, width and literal text, in several radixes, both
// platform styles and the rounding directions; the default "%g" and the
// templates equivalent to it give limbnum_text's texts; the longest text
// stays within its derived bound.
#include "cases.h"
#include "convert.h"
#include "template.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <string>

namespace {

t_limbtemplate parsed(const char *s)
{
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, s)) << s;
    return t;
}

std::string literal(const t_limbtemplate &t, bool after)
{
    return after ? std::string(t.text + t.before, (size_t)(t.length - t.before))
                 : std::string(t.text, (size_t)t.before);
}

std::string text_of(const char *tmpl, float f, int32_t radix, int32_t precision,
    int32_t ebase = 10, t_limbstyle style = limbnum_linux_style, int fe = FE_TONEAREST)
{
    t_limbtemplate t = parsed(tmpl);
    // The object stores a template's own precision as "p" would.
    if (limbtemplate_precision(&t) >= 0)
        precision = limbtemplate_precision(&t);
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    fesetround(fe);
    int32_t len = limbnum_template_text(text, &t, f, radix, precision, ebase, style);
    fesetround(FE_TONEAREST);
    EXPECT_EQ(len, (int32_t)strlen(text));
    return text;
}

// ---------------------------------------------------------------------------
// The grammar.

struct t_parsecase {
    const char *tmpl;
    uint8_t flags;
    int32_t width;
    int32_t precision;
    char conversion;
    const char *before;
    const char *after;
};

constexpr uint8_t L = LIMBTEMPLATE_LEFT, PL = LIMBTEMPLATE_PLUS, SP = LIMBTEMPLATE_SPACE,
    PT = LIMBTEMPLATE_POINT, Z = LIMBTEMPLATE_ZERO;

const t_parsecase good_templates[] = {
    // template            flags          width prec  conv before    after
    {"%g",                 0,             0,    -1,   'g', "",       ""},
    {"%02g",               Z,             2,    -1,   'g', "",       ""},
    {"0x%02g",             Z,             2,    -1,   'g', "0x",     ""},
    {"%.2f",               0,             0,    2,    'f', "",       ""},
    {"%.f",                0,             0,    0,    'f', "",       ""},
    {"%+e",                PL,            0,    -1,   'e', "",       ""},
    {"%#g",                PT,            0,    -1,   'g', "",       ""},
    {"track%02g",          Z,             2,    -1,   'g', "track",  ""},
    {"%-+ #0g",            L | PL | SP | PT | Z, 0, -1, 'g', "",     ""},
    {"%--00+12.010e dB",   L | Z | PL,    12,   10,   'e', "",       " dB"},
    {"100%% is %5.1f%%",   0,             5,    1,    'f', "100% is ", "%"},
    {"%%%g%%",             0,             0,    -1,   'g', "%",      "%"},
    // width and precision above 1000 act as 1000
    {"%99999999999.4000000000e", 0,       1000, 1000, 'e', "",       ""},
    {"%1000.1000f",        0,             1000, 1000, 'f', "",       ""},
    {"%r",                 0,             0,    -1,   'r', "",       ""},
    {"x=%-+012r;",         L | PL | Z,    12,   -1,   'r', "x=",     ";"},
};

TEST(TemplateGrammar, ReadsFlagsWidthPrecisionConversionAndText)
{
    for (const t_parsecase &c : good_templates) {
        SCOPED_TRACE(c.tmpl);
        t_limbtemplate t = parsed(c.tmpl);
        EXPECT_EQ(t.flags, c.flags);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.precision, c.precision);
        EXPECT_EQ(limbtemplate_precision(&t), c.precision);
        EXPECT_EQ(t.conversion, c.conversion);
        EXPECT_EQ(literal(t, false), c.before);
        EXPECT_EQ(literal(t, true), c.after);
    }
}

TEST(TemplateGrammar, RefusesBadTemplatesAndLeavesTheRecordAlone)
{
    const std::string long_text(201, 'a');
    const std::string long_percents = std::string(199, 'a') + "%%%g";   // 201 with the "%%"
    const std::string long_before = long_text + "%g";
    const char *bad[] = {
        "", "track", "%%", "100%%",                       // no conversion
        "%g%g", "%e and %f", "%g%",                       // two conversions, a stray "%"
        "%d", "%x", "%i", "%s", "%G", "%E", "%F", "%a",   // other conversions
        "%lf", "%Lg", "%hf", "%5.2lf",                    // length modifiers
        "%", "abc%", "%5", "%.3", "%-", "%+.",            // a "%" that ends the template
        "%*g", "%.*f", "%5.3.2f", "% g x %",              // not of the grammar
        "%.3r", "%.r", "%#r", "%5.0r", "%R",               // the shortest takes no precision or "#"
        long_text.c_str(), long_percents.c_str(),
        long_before.c_str(),
    };
    for (const char *s : bad) {
        SCOPED_TRACE(s);
        t_limbtemplate t = parsed("x%+08.3ey");
        t_limbtemplate before = t;
        EXPECT_FALSE(limbtemplate_parse(&t, s));
        EXPECT_EQ(memcmp(&t, &before, sizeof t), 0);
    }
}

// The shortest text that reads back: the fewest digits, the nearest of
// them, laid out as %g at the round-trip precision N (9 in radix 10, 7 in
// radix 16, 24 in radix 2, 17 in radix 3, 5 in radix 64).
struct t_shortestcase {
    const char *tmpl;
    float value;
    int32_t radix, ebase;
    const char *text;
};

const t_shortestcase shortest_cases[] = {
    // template   value        radix ebase text
    {"%r",        0.1f,        10,   10,   "0.1"},
    {"%r",        0.33333334f, 10,   10,   "0.33333334"},
    {"%r",        16777216.0f, 10,   10,   "16777216"},       // lead 7 < N: fixed
    {"%r",        1e9f,        10,   10,   "1e+09"},          // lead 9 = N: exponential
    {"%r",        100.0f,      10,   10,   "100"},
    {"%r",        123456792.0f, 10,  10,   "123456790"},      // fewer digits than the float has
    {"%r",        3.4028235e38f, 10, 10,   "3.4028235e+38"},
    {"%r",        0x1p-149f,   10,   10,   "1e-45"},
    {"%r",        1.17549435e-38f, 10, 10, "1.1754944e-38"},
    {"%r",        0.0001f,     10,   10,   "0.0001"},         // lead -4: fixed
    {"%r",        0.00001f,    10,   10,   "1e-05"},
    {"%r",        -2.5f,       10,   10,   "-2.5"},
    {"%r",        0.1f,        16,   16,   "0.199999a"},
    {"%r",        0.33333334f, 36,   36,   "0.c"},
    {"%r",        0.1f,        2,    2,    "0.000110011001100110011001101"},
    // 0.5 in radix 3 is 0.111...: at 16 digits both 0.1111111111111111 and
    // 0.1111111111111112 read back, 3^-16 / 2 either side: the even digit.
    {"%r",        0.5f,        3,    3,    "0.1111111111111112"},
    {"%r",        1e30f,       64,   10,   "c.FTTxe+16"},
    // Flags and width as with %g.
    {"%+r",       0.1f,        10,   10,   "+0.1"},
    {"% r",       0.1f,        10,   10,   " 0.1"},
    {"%8r|",      0.1f,        10,   10,   "     0.1|"},
    {"%-8r|",     0.1f,        10,   10,   "0.1     |"},
    {"%08r",      -0.1f,       10,   10,   "-00000.1"},
    {"%r",        INFINITY,    10,   10,   "1.#INF"},
    {"%+8r",      INFINITY,    10,   10,   " +1.#INF"},
    {"%r",        0.0f,        10,   10,   "0"},
};

TEST(TemplateShortest, WritesTheFewestDigitsThatReadBackLaidOutAsG)
{
    for (const t_shortestcase &c : shortest_cases) {
        SCOPED_TRACE(testing::Message() << c.tmpl << " " << c.value << " radix " << c.radix);
        EXPECT_EQ(text_of(c.tmpl, c.value, c.radix, 6, c.ebase), c.text);
    }
}

// The styles as with %g, and no dependence on the rounding direction or the
// precision setting: the shortest text is the one that reads back under
// round to nearest.
TEST(TemplateShortest, KeepsTheStylesAndIgnoresDirectionAndPrecision)
{
    EXPECT_EQ(text_of("%r", -0.0f, 10, 6, 10, limbnum_linux_style), "0");
    EXPECT_EQ(text_of("%r", -0.0f, 10, 6, 10, limbnum_windows_style), "-0");
    EXPECT_EQ(text_of("%r", 1e9f, 10, 6, 10, limbnum_windows_style), "1e+009");
    for (int fe : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO})
        for (int32_t precision : {-1, 0, 1, 17, 1000})
            EXPECT_EQ(text_of("%r", 0.1f, 10, precision, 10, limbnum_linux_style, fe), "0.1");
}

TEST(TemplateGrammar, LiteralTextMayHoldTwoHundredCharacters)
{
    const std::string at_limit = std::string(100, 'a') + "%g" + std::string(100, 'b');
    t_limbtemplate t = parsed(at_limit.c_str());
    EXPECT_EQ(t.before, 100);
    EXPECT_EQ(t.length, 200);
    // "%%" counts as the two characters it takes in the template
    const std::string with_percents = std::string(198, 'a') + "%%" + "%g";
    t = parsed(with_percents.c_str());
    EXPECT_EQ(t.length, 199);
}

TEST(TemplateGrammar, OnlyThePlainGIsTheDefault)
{
    t_limbtemplate t;
    limbtemplate_default(&t);
    EXPECT_TRUE(limbtemplate_is_default(&t));
    EXPECT_EQ(limbtemplate_precision(&t), -1);
    t_limbtemplate g = parsed("%g");
    EXPECT_EQ(memcmp(&t, &g, sizeof t), 0);
    for (const char *s : {"%1g", "%-g", "%0g", "%.6g", "%+g", "%#g", "x%g", "%g ", "%e", "%f"}) {
        t_limbtemplate other = parsed(s);
        EXPECT_FALSE(limbtemplate_is_default(&other)) << s;
    }
}

// ---------------------------------------------------------------------------
// Layouts.

struct t_layoutcase {
    const char *tmpl;
    float value;
    int32_t radix;
    int32_t precision;   // the object's setting, replaced by the template's own
    const char *linux_text;
    const char *windows_text;
};

const t_layoutcase layout_cases_template[] = {
    // template          value         radix prec   Linux              Windows
    // the examples of the message
    {"%02g",             15.0f,        16,  6,     "0f",              "0f"},
    {"0x%02g",           255.0f,       16,  6,     "0xff",            "0xff"},
    {"%.2f",             0.5f,         10,  6,     "0.50",            "0.50"},
    {"%.2f",             3.14159f,     10,  6,     "3.14",            "3.14"},
    {"%08.0f",           44.0f,         2,  6,     "00101100",        "00101100"},
    {"%08.0f",           200.0f,        2,  6,     "11001000",        "11001000"},
    {"%08g",             200.0f,        2,  6,     "1.1001e+111",     "1.1001e+111"},
    {"track%02g",        7.0f,         10,  6,     "track07",         "track07"},
    {"track%03g",        7.0f,         10,  6,     "track007",        "track007"},
    {"%+.3e",            123456.0f,    10,  6,     "+1.235e+05",      "+1.235e+005"},
    // e: the leading exponent after rounding; no point at .0 without "#"
    {"%.1e",             9.99f,        10,  6,     "1.0e+01",         "1.0e+001"},
    {"%.0e",             9.5f,         10,  6,     "1e+01",           "1e+001"},
    {"%.0e",             8.5f,         10,  6,     "8e+00",           "8e+000"},
    {"%#.0e",            3.0f,         10,  6,     "3.e+00",          "3.e+000"},
    {"%e",               0.0f,         10,  6,     "0.000000e+00",    "0.000000e+000"},
    {"%e",               1e8f,         16,  6,     "5.f5e100e+06",    "5.f5e100e+006"},
    {"%.3e",             smallest_subnormal, 2, 6, "1.000e-10010101", "1.000e-10010101"},
    // f: every integer digit, rounding at the place, a carry adding a digit
    {"%f",               1e8f,         16,  6,     "5f5e100.000000",  "5f5e100.000000"},
    {"%.1f",             9.96f,        10,  6,     "10.0",            "10.0"},
    {"%.0f",             2.5f,         10,  6,     "2",               "2"},
    {"%.0f",             3.5f,         10,  6,     "4",               "4"},
    {"%#.0f",            3.0f,         10,  6,     "3.",              "3."},
    {"%.2f",             0.125f,       10,  6,     "0.12",            "0.12"},
    {"%.2f",             0.375f,       10,  6,     "0.38",            "0.38"},
    {"%.3f",             255.5f,       16,  6,     "ff.800",          "ff.800"},
    {"%f",               largest_float, 10, 6,
        "340282346638528859811704183484516925440.000000",
        "340282346638528859811704183484516925440.000000"},
    {"%.0f",             largest_float, 2,  6,
        "11111111111111111111111100000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000",
        "11111111111111111111111100000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000"},
    // f: a cut left of the number's first digit gives 0 or one unit
    {"%.1f",             0.001f,       10,  6,     "0.0",             "0.0"},
    {"%.1f",             -0.001f,      10,  6,     "-0.0",            "-0.0"},
    {"%.1f",             0.05f,        10,  6,     "0.1",             "0.1"},
    {"%.1f",             0.04999f,     10,  6,     "0.0",             "0.0"},
    {"%.0f",             0.5f,         10,  6,     "0",               "0"},
    {"%.0f",             0.50001f,     10,  6,     "1",               "1"},
    {"%.2f",             smallest_subnormal, 10, 6, "0.00",           "0.00"},
    {"%.3f",             1e-20f,        3,  6,     "0.000",           "0.000"},
    {"%.9f",             0x1p-40f,     10,  6,     "0.000000000",     "0.000000000"},
    {"%.9f",             0x1p-30f,     10,  6,     "0.000000001",     "0.000000001"},
    {"%.1f",             0.5f,          3,  6,     "0.2",             "0.2"},   // 0.111... a tie
    // g with "#": the point and the trailing zeros kept
    {"%#g",              1.0f,         10,  6,     "1.00000",         "1.00000"},
    {"%#g",              0.0f,         10,  6,     "0.00000",         "0.00000"},
    {"%#g",              100000.0f,    10,  6,     "100000.",         "100000."},
    {"%#g",              1e6f,         10,  6,     "1.00000e+06",     "1.00000e+006"},
    {"%#g",              0.0001f,      10,  6,     "0.000100000",     "0.000100000"},
    {"%#.0g",            1.0f,         10,  6,     "1.",              "1."},
    {"%#.3g",            999.7f,       10,  6,     "1.00e+03",        "1.00e+003"},
    {"%#g",              255.5f,       16,  6,     "ff.8000",         "ff.8000"},
    {"%.3g",             999.7f,       10,  6,     "1e+03",           "1e+003"},
    // signs: "+" and space; a negative zero by the platform style
    {"%+g",              0.5f,         10,  6,     "+0.5",            "+0.5"},
    {"% g",              0.5f,         10,  6,     " 0.5",            " 0.5"},
    {"%+ g",             0.5f,         10,  6,     "+0.5",            "+0.5"},
    {"% g",              -0.5f,        10,  6,     "-0.5",            "-0.5"},
    {"%g",               -0.0f,        10,  6,     "0",               "-0"},
    {"%+g",              -0.0f,        10,  6,     "+0",              "-0"},
    {"%+.1f",            -0.0f,        10,  6,     "+0.0",            "-0.0"},
    {"% e",              -0.0f,        10,  6,     " 0.000000e+00",   "-0.000000e+000"},
    // width: spaces in front, behind under "-", zeros after the sign
    {"%6g|",             1.5f,         10,  6,     "   1.5|",         "   1.5|"},
    {"%-6g|",            1.5f,         10,  6,     "1.5   |",         "1.5   |"},
    {"%06g|",            -1.5f,        10,  6,     "-001.5|",         "-001.5|"},
    {"%+06g|",           1.5f,         10,  6,     "+001.5|",         "+001.5|"},
    {"% 06g|",           1.5f,         10,  6,     " 001.5|",         " 001.5|"},
    {"%-06g|",           -1.5f,        10,  6,     "-1.5  |",         "-1.5  |"},
    {"%012e",            -123.0f,      10,  2,     "-0001.23e+02",    "-001.23e+002"},
    {"%2g",              123.0f,       10,  6,     "123",             "123"},
    {"%08.3f",           -0.0f,        10,  6,     "0000.000",        "-000.000"},
    // precision: absent keeps the setting (negative acts as 6), above
    // 1000 acts as 1000
    {"%f",               0.5f,         10,  2,     "0.50",            "0.50"},
    {"%e",               0.5f,         10,  -3,    "5.000000e-01",    "5.000000e-001"},
    {"%.0e",             0.5f,         10,  9,     "5e-01",           "5e-001"},
    // the exponent in its radix, and the marker e beside the digit e
    {"%.2e",             1e8f,         16,  6,     "5.f6e+06",        "5.f6e+006"},
};

TEST(TemplateLayouts, WriteTheLayoutsOfTheMessageInEveryRadix)
{
    for (const t_layoutcase &c : layout_cases_template) {
        SCOPED_TRACE(testing::Message() << c.tmpl << " value " << c.value << " radix " << c.radix
                                        << " precision " << c.precision);
        int32_t ebase = c.radix == 2 ? 2 : c.radix == 16 ? 16 : 10;
        EXPECT_EQ(text_of(c.tmpl, c.value, c.radix, c.precision, ebase, limbnum_linux_style),
            c.linux_text);
        EXPECT_EQ(text_of(c.tmpl, c.value, c.radix, c.precision, ebase, limbnum_windows_style),
            c.windows_text);
    }
}

TEST(TemplateLayouts, PrecisionAboveTheMaximumActsAsTheMaximum)
{
    for (const char *conv : {"%f", "%e", "%#g", "%-g"})
        for (float f : {0.1f, smallest_subnormal, largest_float, -3.0f}) {
            SCOPED_TRACE(testing::Message() << conv << " " << f);
            std::string capped = text_of(conv, f, 2, LIMBTEMPLATE_PRECISION_MAX, 2);
            EXPECT_EQ(text_of(conv, f, 2, 5000, 2), capped);
            EXPECT_EQ(text_of(conv, f, 2, INT32_MAX, 2), capped);
        }
    // the cap counts significant digits in g, digits after the point in f
    EXPECT_EQ(text_of("%.1000f", 0.5f, 10, 6).size(), 1002u);
    EXPECT_EQ(text_of("%.1000e", 0.5f, 10, 6).size(), 1002u + 4u);
    EXPECT_EQ(text_of("%#.1000g", 0.5f, 10, 6).size(), 1001u + 1u);
}

struct t_directedcase {
    const char *tmpl;
    float value;
    const char *nearest, *upward, *downward, *towardzero;
};

const t_directedcase directed_cases[] = {
    // template  value      nearest     upward      downward    toward zero
    {"%.1f",     0.001f,    "0.0",      "0.1",      "0.0",      "0.0"},
    {"%.1f",     -0.001f,   "-0.0",     "-0.0",     "-0.1",     "-0.0"},
    {"%.0f",     0.3f,      "0",        "1",        "0",        "0"},
    {"%.0f",     2.5f,      "2",        "3",        "2",        "2"},
    {"%.2f",     0x1p-140f, "0.00",     "0.01",     "0.00",     "0.00"},
    {"%.0e",     9.5f,      "1e+01",    "1e+01",    "9e+00",    "9e+00"},
    {"%.1e",     -9.99f,    "-1.0e+01", "-9.9e+00", "-1.0e+01", "-9.9e+00"},
    {"%#.2g",    0.995f,    "1.0",      "1.0",      "0.99",     "0.99"},   // above 0.995
};

TEST(TemplateLayouts, FollowTheRoundingDirection)
{
    for (const t_directedcase &c : directed_cases) {
        SCOPED_TRACE(testing::Message() << c.tmpl << " value " << c.value);
        EXPECT_EQ(text_of(c.tmpl, c.value, 10, 6, 10, limbnum_linux_style, FE_TONEAREST), c.nearest);
        EXPECT_EQ(text_of(c.tmpl, c.value, 10, 6, 10, limbnum_linux_style, FE_UPWARD), c.upward);
        EXPECT_EQ(text_of(c.tmpl, c.value, 10, 6, 10, limbnum_linux_style, FE_DOWNWARD), c.downward);
        EXPECT_EQ(text_of(c.tmpl, c.value, 10, 6, 10, limbnum_linux_style, FE_TOWARDZERO),
            c.towardzero);
    }
}

TEST(TemplateLayouts, NonFiniteAnswersSitInTheTextPaddedWithSpacesOnly)
{
    const float inf = INFINITY;
    const float nan_plus = bits_float(0x7fc00000), nan_minus = bits_float(0xffc00001);
    struct {
        const char *tmpl;
        float value;
        const char *text;
    } cases[] = {
        {"%f",          inf,       "1.#INF"},
        {"%e",          -inf,      "-1.#INF"},
        {"v=%.2f dB",   nan_plus,  "v=1.#INF dB"},
        {"%.2f",        nan_minus, "-1.#INF"},
        {"%+g",         inf,       "+1.#INF"},
        {"% g",         nan_plus,  " 1.#INF"},
        {"%+g",         nan_minus, "-1.#INF"},
        {"%010f",       inf,       "    1.#INF"},
        {"%+010e",      -inf,      "   -1.#INF"},
        {"%-010g|",     inf,       "1.#INF    |"},
        {"%#3g",        inf,       "1.#INF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(text_of(c.tmpl, c.value, 10, 6), c.text);
        EXPECT_EQ(text_of(c.tmpl, c.value, 10, 6, 10, limbnum_windows_style), c.text);
    }
}

// ---------------------------------------------------------------------------
// The default path and its equivalents.

// "%g" itself takes limbnum_text's path. Templates that differ from it only
// by a flag or width that changes nothing ("%1g": every text has a
// character) go through the template's own path, which must give the same
// texts for every precision up to the maximum.
TEST(TemplateDefault, GEquivalentsGiveTheDefaultTexts)
{
    const char *equivalents[] = {"%g", "%1g", "%-g", "%0g", "%-1g"};
    const int32_t precisions[] = {-7, 0, 1, 2, 6, 9, 17, 40, 200, 1000};
    const int32_t radixes[] = {2, 3, 7, 10, 16, 36, 45, 64, 1, 100};
    long cases = 0;
    for (const char *tmpl : equivalents) {
        t_limbtemplate t = parsed(tmpl);
        for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x7f800000u / 97 + 13)
            for (uint32_t sign : {0u, 0x80000000u})
                for (int32_t radix : radixes)
                    for (int32_t p : precisions)
                        for (t_limbstyle style : {limbnum_linux_style, limbnum_windows_style}) {
                            float f = bits_float(bits | sign);
                            char want[LIMBNUM_TEXT_SIZE], got[LIMBNUM_TEMPLATE_TEXT_SIZE];
                            limbnum_text(want, f, radix, p, radix, style);
                            limbnum_template_text(got, &t, f, radix, p, radix, style);
                            cases++;
                            ASSERT_STREQ(got, want) << tmpl << " bits " << std::hex << (bits | sign)
                                                    << std::dec << " radix " << radix << " p " << p;
                        }
    }
    EXPECT_GT(cases, 0);
}

TEST(TemplateDefault, PlainGReadsHugePrecisionsAsTheDefaultPathDoes)
{
    // 0.1 has 55 significant digits in radix 10; a larger precision writes
    // them all in "%g" as in limbnum_text.
    t_limbtemplate t;
    limbtemplate_default(&t);
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    limbnum_template_text(text, &t, 0.1f, 10, INT32_MAX, 10, limbnum_linux_style);
    EXPECT_STREQ(text, "0.100000001490116119384765625");
}

// ---------------------------------------------------------------------------
// The text bound.

TEST(TemplateBound, TheLongestTextsFitAndComeNearTheBound)
{
    // 200 literal characters, then radix 2 at precision 1000: the largest
    // float in f (128 integer digits), the smallest in e with exponent radix
    // 2 (8 exponent digits), and a width of 1000 beside them.
    const std::string text200(200, 't');
    struct {
        std::string tmpl;
        float value;
        size_t conversion;
    } cases[] = {
        {text200 + "%+.1000f", -largest_float, 1 + 128 + 1 + 1000},
        {"%+.1000f" + text200, largest_float, 1 + 128 + 1 + 1000},
        {text200 + "%+.1000e", -smallest_subnormal, 1 + 1 + 1 + 1000 + 2 + 8},
        {text200 + "%#.1000g", -0x1p-4f, 1 + 2 + 3 + 1000},
        {text200 + "%-1000g", -1.0f, 1000},
        {text200 + "%01000.1000f", -largest_float, 1 + 128 + 1 + 1000},
    };
    int32_t longest = 0;
    for (const auto &c : cases) {
        t_limbtemplate t = parsed(c.tmpl.c_str());
        char text[LIMBNUM_TEMPLATE_TEXT_SIZE + 16];
        memset(text, '#', sizeof text);
        int32_t p = limbtemplate_precision(&t) >= 0 ? limbtemplate_precision(&t) : 6;
        int32_t len = limbnum_template_text(text, &t, c.value, 2, p, 2, limbnum_windows_style);
        EXPECT_EQ((size_t)len, 200 + c.conversion) << c.tmpl.substr(200);
        EXPECT_LE(len, LIMBNUM_TEMPLATE_TEXT_MAX);
        longest = len > longest ? len : longest;
        EXPECT_EQ(strlen(text), (size_t)len);
        for (size_t k = LIMBNUM_TEMPLATE_TEXT_SIZE; k < sizeof text; k++)
            ASSERT_EQ(text[k], '#');
    }
    // The longest reaches the derived bound but for the carry digit, which
    // the largest float, an integer, never needs.
    EXPECT_EQ(longest + 1, LIMBTEMPLATE_TEXT_MAX + limbtemplate_conversion_bound());
}

}   // namespace
