// Doubles in radix 10 against the C library: numora's text of a double
// under a template must equal glibc's printf of the same template (glibc
// rounds correctly and honours the rounding direction), for g, "#g", e and
// f with flags, widths and literal text, at precisions 0 to 40 and a few
// up to 1000, in all four directions, Linux style, exponent radix 10.
#include "convert.h"
#include "fpenv.h"
#include "template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint64_t splitmix(uint64_t *s)
{
    uint64_t z = (*s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// The ends of the range, decimal ties (few significant bits: 0.125,
// 2.5, 1e22's neighbours), values near powers of ten, and random doubles,
// bit-uniform and value-uniform.
std::vector<double> printf_sample()
{
    std::vector<double> v;
    const uint64_t ends[] = {1, 0x8000000000000001u, 0x000fffffffffffffu, 0x0010000000000000u,
        0x7fefffffffffffffu, 0xffefffffffffffffu, 0x3ff0000000000000u, 0x3fefffffffffffffu,
        0x3fb999999999999au, 0x4340000000000000u, 0x0000000000000000u};
    for (uint64_t b : ends)
        v.push_back(std::bit_cast<double>(b));
    for (int e = -12; e <= 60; e += 3)
        for (uint64_t m = 1; m < 64; m += 6)
            v.push_back(std::ldexp((double)m, e) * (m % 4 == 1 ? 1.0 : -1.0));
    for (int k = -320; k <= 308; k += 23) {
        double p = std::pow(10.0, k);
        v.push_back(std::nextafter(p, 0.0));
        v.push_back(-std::nextafter(p, INFINITY));
    }
    uint64_t seed = 0x7072696e7466u;
    for (int i = 0; i < 60; i++) {
        uint64_t r = splitmix(&seed);
        if ((r & 0x7ff0000000000000u) != 0x7ff0000000000000u)
            v.push_back(std::bit_cast<double>(r));
        uint64_t s = splitmix(&seed);
        v.push_back(std::ldexp((double)(s >> 11), -53 + (int)(r % 80) - 20));
    }
    return v;
}

// The C library's text of a template, but for g with "#" the C standard's
// rule carried out with its e and f: with X the exponent of "%.(P-1)e",
// "%#.(P-1-X)f" when P > X >= -4, else "%#.(P-1)e", same flags and width.
// glibc's own "%#g" drops the kept zeros when rounding carries into the
// exponential layout (99.99999999999999 at "%#.2g" gives "1.e+02").
void reference(char *out, size_t size, const char *tmpl, double f)
{
    const char *pc = strchr(tmpl, '%');
    const char *conv = pc + 1 + strcspn(pc + 1, "gef");
    const char *dot = strchr(pc, '.');
    if (*conv != 'g' || memchr(pc, '#', (size_t)(conv - pc)) == nullptr || dot == nullptr
        || dot > conv) {
        snprintf(out, size, tmpl, f);
        return;
    }
    int P = atoi(dot + 1);
    P = P == 0 ? 1 : P;
    char e[2048];
    snprintf(e, sizeof e, "%.*e", P - 1, f);
    int X = atoi(strchr(e, 'e') + 1);
    std::string flags(pc, dot), layout;
    if (P > X && X >= -4)
        layout = flags + "." + std::to_string(P - 1 - X) + "f";
    else
        layout = flags + "." + std::to_string(P - 1) + "e";
    std::string full = std::string(tmpl, pc) + layout + (conv + 1);
    snprintf(out, size, full.c_str(), f);
}

TEST(DoublePrintfDifferential, RadixTenTemplatesMatchTheCLibraryInEveryDirection)
{
    const std::vector<double> sample = printf_sample();
    // Each template's text with a precision, or none.
    const char *forms[] = {"%%.%dg", "%%#.%dg", "%%.%de", "%%.%df", "%%+.%de", "%% 12.%dg",
        "%%-30.%df", "%%0+28.%de", "%%#.%df", "x=%%.%dg;", "%%015.%dg"};
    const int precisions[] = {0, 1, 2, 3, 6, 10, 15, 16, 17, 20, 25, 40};
    long cases = 0, mismatches = 0;
    std::vector<char> want(4096), got(LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE);
    auto one = [&](const char *tmpl, double f) {
        t_limbtemplate t;
        ASSERT_TRUE(limbtemplate_parse(&t, tmpl)) << tmpl;
        reference(want.data(), want.size(), tmpl, f);
        int32_t n = limbnum_template_text(got.data(), &t, f, 10, limbtemplate_precision(&t), 10,
            limbnum_linux_style);
        cases++;
        if ((n != (int32_t)strlen(want.data()) || strcmp(want.data(), got.data()) != 0)
            && ++mismatches <= 20)
            ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint64_t>(f) << std::dec << " "
                          << tmpl << ": printf \"" << want.data() << "\", numora \""
                          << got.data() << "\"";
    };
    for (const t_fpdirection_info &dir : fpenv_directions) {
        ASSERT_TRUE(fpenv_set_direction(dir.direction));
        for (double f : sample) {
            for (const char *form : forms)
                for (int p : precisions) {
                    char tmpl[64];
                    snprintf(tmpl, sizeof tmpl, form, p);
                    one(tmpl, f);
                }
            // The plain "%g" and the longest texts: %.1000f of the largest
            // double, %.1000e and %.1000g of the smallest.
            one("%g", f);
        }
        for (double f : {0x1.fffffffffffffp+1023, 0x1p-1074, -0x1.8p-1060, 0.1, 1e300})
            for (const char *tmpl : {"%.1000f", "%.1000e", "%.1000g", "%#.999g", "%1000.3e"})
                one(tmpl, f);
    }
    fpenv_set_direction(FPENV_TO_NEAREST);
    printf("double printf differential: %ld cases, %ld mismatches\n", cases, mismatches);
    EXPECT_EQ(mismatches, 0);
}

// The default layout (limbnum_text) against printf("%.*g") at precisions
// 1 to 17 in every direction.
TEST(DoublePrintfDifferential, DefaultLayoutMatchesPercentG)
{
    const std::vector<double> sample = printf_sample();
    long cases = 0, mismatches = 0;
    for (const t_fpdirection_info &dir : fpenv_directions) {
        ASSERT_TRUE(fpenv_set_direction(dir.direction));
        for (double f : sample)
            for (int32_t p = 1; p <= 17; p++) {
                char want[64], got[LIMBNUM_DOUBLE_TEXT_SIZE];
                snprintf(want, sizeof want, "%.*g", p, f);
                limbnum_text(got, f, 10, p, 10, limbnum_linux_style);
                cases++;
                if (strcmp(want, got) != 0 && ++mismatches <= 20)
                    ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint64_t>(f) << std::dec
                                  << " precision " << p << " " << dir.name << ": printf " << want
                                  << ", numora " << got;
            }
    }
    fpenv_set_direction(FPENV_TO_NEAREST);
    printf("double %%g differential: %ld cases, %ld mismatches\n", cases, mismatches);
    EXPECT_EQ(mismatches, 0);
}

}   // namespace
