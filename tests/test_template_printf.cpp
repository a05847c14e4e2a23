// Templates in radix 10 against the C library: numora's text for a template
// must equal snprintf with the same template on the float widened to double
// (an exact widening; glibc rounds correctly, in the thread's rounding
// direction), Linux style, exponent radix 10. Every subset of the five
// flags, widths absent, 1, 7, 12 and 30, precisions absent, 0, 1, 3, 6, 9,
// 17 and 40, the conversions g, e and f with and without text around them,
// the four rounding directions, over a fixed sample of floats. A negative
// zero is judged by the Linux rule: it is written as a zero without sign,
// so the C library is given +0 for it.
//
// For g with "#" the reference is the C standard's own rule, carried out
// with the C library's e and f: with X the exponent that "%.(P-1)e" writes,
// the layout is "%#.(P-1-X)f" when P > X >= -4 and "%#.(P-1)e" otherwise
// (P the precision, 0 read as 1), with the same flags and width. glibc's own
// "%#g" drops the kept zeros when rounding carries into the exponential
// layout (999999.5 at "%#g" gives "1.e+06", not "1.00000e+06"); those cases
// are counted and printed apart.
//
// The sanitizer build takes every fourth float of the sample.
#include "cases.h"
#include "convert.h"
#include "template.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t float_step = 4;
#else
constexpr size_t float_step = 1;
#endif

// The floats: the ends of the range and of the subnormals, exact ties at
// some place (2.5, 0.125, 9.5, ...), values whose rounding carries into a
// new digit (9.5, 0.9999999, 999999.5), powers of ten and their
// neighbours, values that cut left of their first digit in f (1e-7), and a
// prime stride over all positive bit patterns, alternately negated.
std::vector<float> printf_floats()
{
    std::vector<float> v = {0.0f, -0.0f, smallest_subnormal, -smallest_subnormal,
        bits_float(0x007fffff), bits_float(0x00800000), largest_float, -largest_float,
        2.5f, -2.5f, 3.5f, 0.125f, 0.375f, -0.625f, 9.5f, 99.5f, 0.5f, 1.5f, 0.05f, 0.95f,
        0.9999999f, -0.9999999f, 9.999999f, 999999.5f, 9999999.0f, 1e-7f, 5e-5f, 0.0001f,
        1.0f, -1.0f, 123456.0f, 1234567.0f, 1e30f, 3.14159f, 44.0f, 15.0f, 0x1p-20f,
        65536.5f, 8388607.5f, 16777215.0f};
    for (int k = -38; k <= 38; k += 7) {
        float p = std::pow(10.0f, (float)k);
        v.push_back(p);
        v.push_back(std::nextafter(p, 0.0f));
    }
    const uint32_t stride = 33554393;   // prime, about 63 steps over the range
    for (uint32_t bits = 7, k = 0; bits <= 0x7f7fffffu; bits += stride, k++)
        v.push_back(bits_float(bits | (k % 2) << 31));
    std::vector<float> taken;
    for (size_t k = 0; k < v.size(); k += float_step)
        taken.push_back(v[k]);
    return taken;
}

// Every template of the grammar's cross product, with one of four texts
// around the conversion in turn.
std::vector<std::string> printf_templates()
{
    const char flag_chars[] = {'-', '+', ' ', '#', '0'};
    const char *widths[] = {"", "1", "7", "12", "30"};
    const char *precisions[] = {"", ".0", ".1", ".3", ".6", ".9", ".17", ".40"};
    const char conversions[] = {'g', 'e', 'f'};
    const char *around[][2] = {{"", ""}, {"v=", ""}, {"", " dB"}, {"%%[", "]%%"}};
    std::vector<std::string> out;
    size_t k = 0;
    for (unsigned subset = 0; subset < 32; subset++)
        for (const char *w : widths)
            for (const char *p : precisions)
                for (char c : conversions) {
                    std::string conversion = "%";
                    for (int b = 0; b < 5; b++)
                        if (subset >> b & 1)
                            conversion += flag_chars[b];
                    conversion += w;
                    conversion += p;
                    conversion += c;
                    const char *const *a = around[k++ % 4];
                    out.push_back(a[0] + conversion + a[1]);
                }
    return out;
}

// The C standard's "%#g" for a template of printf_templates: its conversion with
// the precision and the letter replaced, in the same text.
std::string standard_point_g(const std::string &tmpl, int32_t p, double wide)
{
    size_t at = tmpl.find('%', tmpl.compare(0, 3, "%%[") == 0 ? 3 : 0);
    size_t end = tmpl.find('g', at);
    std::string head = tmpl.substr(0, at), tail = tmpl.substr(end + 1);
    std::string conversion = tmpl.substr(at, end - at);
    conversion = conversion.substr(0, conversion.find('.'));
    int32_t g = p == 0 ? 1 : p;
    char e[256];
    snprintf(e, sizeof e, "%.*e", g - 1, wide);
    int x = atoi(strchr(e, 'e') + 1);
    char out[256];
    if (g > x && x >= -4)
        snprintf(out, sizeof out, (head + conversion + ".*f" + tail).c_str(), g - 1 - x, wide);
    else
        snprintf(out, sizeof out, (head + conversion + ".*e" + tail).c_str(), g - 1, wide);
    return out;
}

TEST(TemplatePrintfDifferential, RadixTenMatchesTheCLibraryForEveryTemplate)
{
    const std::vector<float> floats = printf_floats();
    const std::vector<std::string> templates = printf_templates();
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    long cases = 0, mismatches = 0, library_point_g = 0;
    for (const std::string &tmpl : templates) {
        t_limbtemplate t;
        ASSERT_TRUE(limbtemplate_parse(&t, tmpl.c_str())) << tmpl;
        int32_t p = limbtemplate_precision(&t) >= 0 ? limbtemplate_precision(&t) : 6;
        for (int mode : modes) {
            ASSERT_EQ(fesetround(mode), 0);
            for (float f : floats) {
                char want[256], got[LIMBNUM_TEMPLATE_TEXT_SIZE];
                double wide = f == 0.0f ? 0.0 : (double)f;   // -0 by the Linux rule
                snprintf(want, sizeof want, tmpl.c_str(), wide);
                if (t.conversion == 'g' && (t.flags & LIMBTEMPLATE_POINT)) {
                    std::string standard = standard_point_g(tmpl, p, wide);
                    if (standard != want && library_point_g++ < 3)
                        printf("C library's %%#g: template \"%s\" value %.9g: \"%s\", the "
                               "standard's rule \"%s\"\n",
                            tmpl.c_str(), wide, want, standard.c_str());
                    snprintf(want, sizeof want, "%s", standard.c_str());
                }
                limbnum_template_text(got, &t, f, 10, p, 10, limbnum_linux_style);
                cases++;
                if (strcmp(want, got) != 0 && ++mismatches <= 20)
                    ADD_FAILURE() << "template \"" << tmpl << "\" bits " << std::hex
                                  << std::bit_cast<uint32_t>(f) << std::dec << " direction "
                                  << mode << ": printf \"" << want << "\", numora \"" << got
                                  << "\"";
            }
        }
    }
    fesetround(FE_TONEAREST);
    printf("template printf differential: %zu templates, %zu floats, 4 directions: %ld cases, "
           "%ld mismatches; the C library's own %%#g differs from the standard's rule in %ld\n",
        templates.size(), floats.size(), cases, mismatches, library_point_g);
    EXPECT_EQ(templates.size(), 32u * 5 * 8 * 3);
    EXPECT_EQ(mismatches, 0);
}

}   // namespace
