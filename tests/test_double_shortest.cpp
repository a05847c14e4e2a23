// "%r" of doubles: the shortest digits that read back as the double. In
// radix 10 against std::to_chars (its shortest form: the fewest digits,
// the nearest of them, ties to even); in every radix 2..62 by the
// definition, with MPFR at 53 bits in the double's exponent range as the
// reader (correctly rounded, subnormals too): the digits read back, no
// string of one digit fewer reads back (neither neighbour at that length
// does), and where the correctly rounded string of that length reads back
// the digits are it. The layout is g at the double's round-trip precision
// (exact_reference.h's gstyle), with literal text and a width in some cases.
#include "convert.h"
#include "exact_reference.h"
#include "shortest.h"
#include "template.h"

#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace exact_reference;

uint64_t splitmix(uint64_t *s)
{
    uint64_t z = (*s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::vector<double> shortest_sample(int randoms)
{
    std::vector<double> v;
    const uint64_t ends[] = {1, 2, 3, 0x000fffffffffffffu, 0x0010000000000000u,
        0x0010000000000001u, 0x7fefffffffffffffu, 0x7fe0000000000000u, 0x3ff0000000000000u,
        0x3fefffffffffffffu, 0x4340000000000000u, 0x3fb999999999999au, 0x44b52d02c7e14af6u};
    for (uint64_t b : ends) {
        v.push_back(std::bit_cast<double>(b));
        v.push_back(-std::bit_cast<double>(b));
    }
    for (double d : {0.1, 0.3, 1e23, 5e-324, 9007199254740993.0, 123456.0, 2.5, 1e-7, 1e21})
        v.push_back(d);
    for (int e = -1074; e < 1024; e += 97)
        v.push_back(std::ldexp(1.0, e));
    uint64_t seed = 0x73686f7274u;
    for (int i = 0; i < randoms; i++) {
        uint64_t r = splitmix(&seed);
        if ((r & 0x7ff0000000000000u) != 0x7ff0000000000000u && (r << 1) != 0)
            v.push_back(std::bit_cast<double>(r));
        uint64_t s = splitmix(&seed);
        v.push_back((double)(s >> 11) * 0x1p-53 + 0x1p-60);
    }
    return v;
}

std::string numora_r(double f, int radix, t_limbstyle style, const char *tmpl = "%r")
{
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, tmpl));
    char text[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text(text, &t, f, radix, 6, radix, style);
    EXPECT_EQ(n, (int32_t)strlen(text));
    return text;
}

// std::to_chars' shortest digits and exponent, as a rounded number.
t_rounded to_chars_shortest(double f)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
    *r.ptr = '\0';
    t_rounded n{std::signbit(f), {}, 0};
    const char *p = buf + (buf[0] == '-');
    for (; *p != 'e'; p++)
        if (*p != '.')
            n.digits.push_back(*p - '0');
    n.lead = atoi(p + 1);
    return n;
}

TEST(DoubleShortest, RadixTenMatchesToChars)
{
    long cases = 0, failures = 0;
    for (double f : shortest_sample(4000)) {
        for (t_limbstyle style : {limbnum_linux_style, limbnum_windows_style}) {
            std::string want = gstyle(to_chars_shortest(f), 17, 10, style);
            std::string got = numora_r(f, 10, style);
            cases++;
            if (got != want && ++failures <= 20)
                ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint64_t>(f) << std::dec
                              << ": to_chars \"" << want << "\", numora \"" << got << "\"";
        }
    }
    // With a width and text around it, as the layout writes any digits.
    EXPECT_EQ(numora_r(0.1, 10, limbnum_linux_style, "[%8r]"), "[     0.1]");
    EXPECT_EQ(numora_r(-1e23, 10, limbnum_linux_style, "%-8r|"), "-1e+23  |");
    printf("[ double %%r radix 10 ] %ld cases, %ld failures\n", cases, failures);
    EXPECT_EQ(failures, 0);
}

// MPFR as the double's reader: 53 bits, the double's exponent range, the
// subnormals rounded as the double's are.
struct t_reader53 {
    mpfr_t v;
    mpfr_exp_t emin, emax;
    t_reader53()
    {
        emin = mpfr_get_emin();
        emax = mpfr_get_emax();
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
        mpfr_init2(v, 53);
    }
    ~t_reader53()
    {
        mpfr_clear(v);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }
    // digits (values) * radix^(lead - n + 1), read to nearest.
    double read(const std::vector<int> &digits, int lead, int radix)
    {
        std::string s = "0.";
        for (int d : digits)
            s += d < 10 ? (char)('0' + d) : radix <= 36 ? (char)('a' + d - 10)
                : d < 36 ? (char)('A' + d - 10) : (char)('a' + d - 36);
        s += "@" + std::to_string(lead + 1);
        int t = mpfr_strtofr(v, s.c_str(), nullptr, radix, MPFR_RNDN);
        t = mpfr_subnormalize(v, t, MPFR_RNDN);
        return mpfr_get_d(v, MPFR_RNDN);
    }
    // The n significant digits of |f| rounded in rnd.
    t_rounded digits(double f, int radix, int n, mpfr_rnd_t rnd)
    {
        mpfr_set_d(v, std::fabs(f), MPFR_RNDN);
        std::string buf((size_t)n + 2, '\0');
        mpfr_exp_t e;
        mpfr_get_str(buf.data(), &e, radix, (size_t)n, v, rnd);
        t_rounded r{false, {}, (int)e - 1};
        for (const char *c = buf.c_str(); *c; c++)
            r.digits.push_back(*c >= '0' && *c <= '9' ? *c - '0'
                    : radix <= 36              ? *c - 'a' + 10
                    : *c >= 'A' && *c <= 'Z'   ? *c - 'A' + 10
                                               : *c - 'a' + 36);
        return r;
    }
};

TEST(DoubleShortest, EveryRadixByTheDefinitionWithMpfr)
{
    t_reader53 mpfr;
    long cases = 0, failures = 0;
    auto fail = [&](double f, int radix, const std::string &what) {
        if (++failures <= 20)
            ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint64_t>(f) << std::dec
                          << " radix " << radix << ": " << what;
    };
    std::vector<double> sample = shortest_sample(40);
    for (int radix = 2; radix <= 62; radix++) {
        for (double f : sample) {
            double a = std::fabs(f);
            char out[LIMBNUM_DOUBLE_SHORTEST_DIGITS_MAX];
            int32_t lead;
            int32_t n = limbnum_shortest_digits(out, f, radix, &lead);
            cases++;
            t_rounded got{std::signbit(f), {}, lead};
            for (int32_t k = 0; k < n; k++)
                got.digits.push_back((int)(strchr(alphabet, out[k]) - alphabet));
            if (n < 1 || got.digits.back() == 0) {
                fail(f, radix, "a last digit 0 or no digits");
                continue;
            }
            if (mpfr.read(got.digits, lead, radix) != a) {
                fail(f, radix, "does not read back: " + std::string(out, (size_t)n));
                continue;
            }
            if (n > 1)
                for (mpfr_rnd_t rnd : {MPFR_RNDD, MPFR_RNDU}) {
                    t_rounded shorter = mpfr.digits(a, radix, n - 1, rnd);
                    if (mpfr.read(shorter.digits, shorter.lead, radix) == a)
                        fail(f, radix, "a shorter string reads back: " + std::string(out, (size_t)n));
                }
            // An odd radix ties exactly at a half-integer, at every length
            // past its integer digits: the even last digit of the two, which
            // MPFR's rounding (to the even integer) need not give.
            bool tie = radix % 2 == 1 && a - std::floor(a) == 0.5 && lead + 1 < n;
            if (tie) {
                t_rounded down = mpfr.digits(a, radix, n, MPFR_RNDD);
                t_rounded up = mpfr.digits(a, radix, n, MPFR_RNDU);
                bool either = (got.digits == down.digits && got.lead == down.lead)
                    || (got.digits == up.digits && got.lead == up.lead);
                if (!either || got.digits.back() % 2 != 0)
                    fail(f, radix, "a tie not to the even digit: " + std::string(out, (size_t)n));
            } else {
                t_rounded nearest = mpfr.digits(a, radix, n, MPFR_RNDN);
                while (nearest.digits.size() > 1 && nearest.digits.back() == 0)
                    nearest.digits.pop_back();
                if (mpfr.read(nearest.digits, nearest.lead, radix) == a
                    && (nearest.digits != got.digits || nearest.lead != got.lead))
                    fail(f, radix, "not the nearest: " + std::string(out, (size_t)n));
            }
            // The text: g at the round-trip precision.
            t_limbstyle style = radix % 3 ? limbnum_linux_style : limbnum_windows_style;
            std::string want = gstyle(got, limbnum_double_roundtrip_precision(radix), radix, style);
            if (numora_r(f, radix, style) != want)
                fail(f, radix, "text " + numora_r(f, radix, style) + ", laid out " + want);
        }
    }
    printf("[ double %%r radixes 2..62 ] %ld cases, %ld failures\n", cases, failures);
    EXPECT_EQ(failures, 0);
}

}   // namespace
