// Doubles rounded correctly in every radix: numora's g-style text of a
// double is compared with a text assembled by the layout rules
// (exact_reference.h's gstyle) from independently rounded digits: MPFR's
// mpfr_get_str at 53 bits for radixes 2 to 62, exact rational arithmetic
// (GMP) for radixes 63 and 64. The sample: the ends of the range
// (subnormals, the largest double), half-integers (ties), values near the
// powers of the radix (carries), near-ties made with MPFR (a midpoint of
// two P-digit numbers rounded to the nearest double), and random doubles,
// bit-uniform and value-uniform; at precisions 1, 2, 6, 17, 25 and 40 and a
// few up to 1000, in the four rounding directions, the exponent radix and
// the style varying with the case.
//
// An exact tie to nearest in an odd radix occurs only at a half-integer
// (|f| = n + 1/2): there numora breaks it by the parity of the kept part of
// the limb that holds the last kept digit, which the exact reference
// follows; MPFR's even digit is another rule, so those cases are taken from
// the exact reference.
#include "convert.h"
#include "exact_reference.h"
#include "fpenv.h"
#include "template.h"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace exact_reference;

struct t_env {
    t_fpenv_scope saved;
    t_env(t_fpdirection fe, bool ftz_daz)
    {
        fpenv_set_direction(fe);
        fpenv_set_flush_to_zero(ftz_daz);
    }
    ~t_env() { fpenv_set_direction(FPENV_TO_NEAREST); }
};

std::string numora_double(double f, int radix, int P, int ebase, t_limbstyle style,
    t_fpdirection fe, bool ftz_daz)
{
    char text[LIMBNUM_DOUBLE_TEXT_SIZE];
    t_env env(fe, ftz_daz);
    int32_t n = limbnum_text(text, f, radix, P, ebase, style);
    EXPECT_EQ(n, (int32_t)strlen(text));
    EXPECT_LE(n, LIMBNUM_DOUBLE_TEXT_MAX);
    return text;
}

mpfr_rnd_t mode_of(t_fpdirection d)
{
    switch (d) {
    case FPENV_UPWARD: return MPFR_RNDU;
    case FPENV_DOWNWARD: return MPFR_RNDD;
    case FPENV_TOWARD_ZERO: return MPFR_RNDZ;
    case FPENV_TO_NEAREST: break;
    }
    return MPFR_RNDN;
}

// MPFR's P digits of f in radix (2..62), as a rounded number.
struct t_mpfr53 {
    mpfr_t v;
    t_mpfr53() { mpfr_init2(v, 53); }
    ~t_mpfr53() { mpfr_clear(v); }

    t_rounded round(double f, int radix, int P, mpfr_rnd_t rnd)
    {
        t_rounded n{std::signbit(f), {}, 0};
        if (f == 0.0)
            return n;
        mpfr_set_d(v, f, MPFR_RNDN);
        std::string buf((size_t)P + 2, '\0');
        mpfr_exp_t e;
        mpfr_get_str(buf.data(), &e, radix, (size_t)P, v, rnd);
        for (const char *c = buf.c_str(); *c; c++) {
            if (*c == '-')
                continue;
            int val = *c >= '0' && *c <= '9' ? *c - '0'
                : radix <= 36              ? *c - 'a' + 10
                : *c >= 'A' && *c <= 'Z'   ? *c - 'A' + 10
                                           : *c - 'a' + 36;
            n.digits.push_back(val);
        }
        n.lead = (int)e - 1;
        return n;
    }
};

uint64_t splitmix(uint64_t *s)
{
    uint64_t z = (*s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

bool half_integer_double(double f)
{
    double a = std::fabs(f);
    return a - std::floor(a) == 0.5;
}

// Near-ties at P digits: the midpoint of two neighbouring P-digit numbers of
// the radix near a random magnitude, computed by MPFR at 200 bits, then
// rounded to the nearest double, and its neighbours.
void near_ties(std::vector<double> *v, int radix, int P, uint64_t *seed, int count)
{
    mpfr_t x, u;
    mpfr_init2(x, 256);
    mpfr_init2(u, 256);
    for (int i = 0; i < count; i++) {
        uint64_t r = splitmix(seed);
        // A P-digit whole number n and a power: (n + 1/2) * radix^k.
        int k = (int)(r % 1900) - 1100;
        mpfr_set_ui(x, (unsigned long)radix, MPFR_RNDN);
        mpfr_pow_ui(x, x, (unsigned long)(P - 1), MPFR_RNDN);
        mpfr_mul_ui(x, x, (unsigned long)(1 + (r >> 20) % (uint64_t)(radix - 1)), MPFR_RNDN);
        mpfr_add_ui(x, x, (unsigned long)((r >> 40) % 1000), MPFR_RNDN);
        mpfr_add_d(x, x, 0.5, MPFR_RNDN);
        mpfr_set_ui(u, (unsigned long)radix, MPFR_RNDN);
        mpfr_pow_si(u, u, k, MPFR_RNDN);
        mpfr_mul(x, x, u, MPFR_RNDN);
        double d = mpfr_get_d(x, MPFR_RNDN);
        if (!std::isfinite(d) || d == 0.0)
            continue;
        v->push_back(d);
        v->push_back(-std::nextafter(d, INFINITY));
        v->push_back(std::nextafter(d, 0.0));
    }
    mpfr_clear(x);
    mpfr_clear(u);
}

// Every radix's sample: the ends, half-integers, numbers near powers of
// the radix, near-ties at the precisions of the test and random doubles.
std::vector<double> sample_of(int radix, uint64_t *seed, int randoms)
{
    std::vector<double> v;
    const uint64_t ends[] = {1, 0x8000000000000001u, 2, 0x000fffffffffffffu,
        0x0010000000000000u, 0x0010000000000001u, 0x7fefffffffffffffu, 0xffefffffffffffffu,
        0x3ff0000000000000u, 0x3fefffffffffffffu, 0x433fffffffffffffu, 0x4340000000000000u,
        0x3fb999999999999au, 0x7fe0000000000000u, 0x0000000000000003u};
    for (uint64_t b : ends)
        v.push_back(std::bit_cast<double>(b));
    const double halves[] = {0.5, -1.5, 2.5, 12.5, -40.5, 121.5, 1048575.5, 4503599627370495.5,
        -2251799813685247.5};
    for (double h : halves)
        v.push_back(h);
    for (double h : halves) {
        v.push_back(std::nextafter(h, INFINITY));
        v.push_back(std::nextafter(h, 0.0));
    }
    if (radix % 2) {
        for (double h = radix / 2.0; h < 4e15; h *= radix)
            v.push_back(h);
        // radix^-m / 2 rounded to a double and its neighbours: the digits
        // (radix-1)/2 from place m + 1 on for about 53 bits' worth, then
        // not: the nearest misses of a tie that a double can make, at about
        // 2^-(k+1) of the cut's unit, which only the full guard tells apart.
        mpfr_t h;
        mpfr_init2(h, 128);
        double top = 1074.0 / std::log2((double)radix);
        for (int m = 1; m < top; m += 1 + (int)(top / 24)) {
            mpfr_set_ui(h, (unsigned long)radix, MPFR_RNDN);
            mpfr_pow_si(h, h, -m, MPFR_RNDN);
            mpfr_div_2ui(h, h, 1, MPFR_RNDN);
            double d = mpfr_get_d(h, MPFR_RNDN);
            if (d == 0.0)
                break;
            v.push_back(d);
            v.push_back(-std::nextafter(d, INFINITY));
            v.push_back(std::nextafter(d, 0.0));
        }
        mpfr_clear(h);
    }
    double lo = -1074.0 / std::log2((double)radix), hi = 1024.0 / std::log2((double)radix);
    for (int k = (int)lo + 1; k < hi; k += 37) {
        double f = (double)std::pow((long double)radix, (long double)k);
        v.push_back(std::nextafter(f, 0.0));
        v.push_back(-std::nextafter(f, INFINITY));
    }
    for (int P : {1, 2, 6, 17})
        near_ties(&v, radix, P, seed, 3);
    for (int i = 0; i < randoms; i++) {
        uint64_t r = splitmix(seed);
        if ((r & 0x7ff0000000000000u) != 0x7ff0000000000000u)
            v.push_back(std::bit_cast<double>(r));
        // Value-uniform in [0, 2^(r % 64)) and in [0, 1).
        uint64_t s = splitmix(seed);
        v.push_back(std::ldexp((double)(s >> 11), -53 + (int)(r % 64)));
        v.push_back((double)(s >> 11) * 0x1p-53);
    }
    // Zeros (a power below the range) are no case here.
    std::erase_if(v, [](double d) { return d == 0.0; });
    return v;
}

int ebase_of(long k)
{
    static const int clamped[] = {1, 0, -7, 65, 1000};
    return k % 10 == 9 ? clamped[(k / 10) % 5] : 2 + (int)(k % 63);
}

t_limbstyle style_of(long k)
{
    return k % 7 == 3 ? limbnum_windows_style : limbnum_linux_style;
}

struct t_tally {
    long cases = 0, failures = 0, ties = 0;
};

void check(t_tally *t, const std::string &want, double f, int radix, int P, int ebase,
    t_limbstyle style, const t_fpdirection_info &dir)
{
    t->cases++;
    std::string got = numora_double(f, radix, P, ebase, style, dir.direction, t->cases % 2 == 0);
    if (got == want)
        return;
    if (++t->failures <= 20)
        ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint64_t>(f) << std::dec << " ("
                      << f << ") radix " << radix << " precision " << P << " ebase " << ebase
                      << " " << dir.name << (style.signed_zero ? " windows" : " linux")
                      << ": expected \"" << want << "\", got \"" << got << "\"";
}

constexpr int test_precisions[] = {1, 2, 6, 17, 25, 40};
constexpr int long_precisions[] = {100, 400, 1000};

// Radixes first..last: MPFR (up to 62) or the exact rationals, the latter
// also for an odd radix's half-integers under to-nearest.
void run(int first, int last, t_tally *t)
{
    uint64_t seed = 0x646f75626c65u + (uint64_t)first;
    t_mpfr53 mpfr;
    t_exact_ref exact;
    long k = 0;
    for (int radix = first; radix <= last; radix++) {
        std::vector<double> sample = sample_of(radix, &seed, 12);
        for (size_t i = 0; i < sample.size(); i++) {
            double f = sample[i];
            std::vector<int> precisions(std::begin(test_precisions), std::end(test_precisions));
            if (i % 16 == 0)
                precisions.insert(precisions.end(), std::begin(long_precisions),
                    std::end(long_precisions));
            for (int P : precisions)
                for (const t_fpdirection_info &dir : fpenv_directions) {
                    k++;
                    int ebase = ebase_of(k);
                    t_limbstyle style = style_of(k);
                    bool by_exact = radix > 62
                        || (radix % 2 == 1 && dir.direction == FPENV_TO_NEAREST
                            && half_integer_double(f));
                    t_rounded want;
                    if (by_exact) {
                        bool tie = false;
                        want = round_exact(exact.split(f, radix, P), radix, dir.direction, &tie);
                        t->ties += tie;
                    } else {
                        want = mpfr.round(f, radix, P, mode_of(dir.direction));
                    }
                    check(t, gstyle(want, P, ebase, style), f, radix, P, ebase, style, dir);
                }
        }
    }
}

TEST(DoubleCorrectRounding, EvenRadixesMatchMpfr)
{
    t_tally t;
    for (int radix = 2; radix <= 62; radix += 2)
        run(radix, radix, &t);
    printf("[ doubles, even radixes 2..62 ] %ld cases, %ld failures\n", t.cases, t.failures);
    EXPECT_EQ(t.failures, 0);
}

// The odd radixes hold the window of bounds.h: MPFR decides every case
// but the half-integers' ties, which the exact rationals decide; the
// sample's half-integers tie at every precision past their integer digits.
TEST(DoubleCorrectRounding, OddRadixesMatchMpfrAndTheirTiesTheExactRationals)
{
    t_tally t;
    for (int radix = 3; radix <= 61; radix += 2)
        run(radix, radix, &t);
    printf("[ doubles, odd radixes 3..61 ] %ld cases, %ld failures, %ld exact ties\n", t.cases,
        t.failures, t.ties);
    EXPECT_EQ(t.failures, 0);
    EXPECT_GT(t.ties, 30 * 9);
}

TEST(DoubleCorrectRounding, Radixes63And64MatchExactRationals)
{
    t_tally t;
    run(63, 64, &t);
    printf("[ doubles, radixes 63 and 64 ] %ld cases, %ld failures, %ld exact ties\n", t.cases,
        t.failures, t.ties);
    EXPECT_EQ(t.failures, 0);
    EXPECT_GT(t.ties, 0);
}

// The e layout of P + 1 rounded digits: the first, the point and P more,
// "e" and the exponent in radix ebase with at least the style's digits.
std::string estyle(const t_rounded &n, int ebase, t_limbstyle style)
{
    std::string s = n.negative ? "-" : "";
    s += alphabet[n.digits[0]];
    if (n.digits.size() > 1)
        s += '.';
    for (size_t k = 1; k < n.digits.size(); k++)
        s += alphabet[n.digits[k]];
    int e = ebase < 2 ? 2 : ebase > 64 ? 64 : ebase;
    std::string x;
    for (long m = std::labs((long)n.lead); m > 0; m /= e)
        x.insert(x.begin(), alphabet[m % e]);
    while ((int)x.size() < style.exp_digits)
        x.insert(x.begin(), '0');
    return s + (n.lead < 0 ? "e-" : "e+") + x;
}

// The f layout at P digits after the point, from the exact rationals'
// rounded integer part of |f| * radix^P: its digits, "0" in front of them
// up to the point; the sign of the number kept when it rounds to 0.
std::string fstyle(const std::vector<int> &d, bool negative, int P)
{
    std::string digits;
    for (int v : d)
        digits += alphabet[v];
    if ((int)digits.size() <= P)
        digits.insert(0, (size_t)(P + 1 - (int)digits.size()), '0');
    std::string s = negative ? "-" : "";
    s += digits.substr(0, digits.size() - (size_t)P);
    if (P > 0)
        s += "." + digits.substr(digits.size() - (size_t)P);
    return s;
}

std::string numora_template(const char *tmpl, double f, int radix, int ebase, t_limbstyle style,
    t_fpdirection fe)
{
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, tmpl));
    char text[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
    t_env env(fe, false);
    int32_t n = limbnum_template_text(text, &t, f, radix, limbtemplate_precision(&t), ebase, style);
    EXPECT_LE(n, LIMBNUM_DOUBLE_TEMPLATE_TEXT_MAX);
    return text;
}

// "%.Pe" against MPFR's P + 1 digits (the exact rationals in radixes 63
// and 64 and for an odd radix's half-integers), and "%.Pf" against the
// exact rationals' cut P places after the point, in every radix and
// direction, at P = 0, 1, 5, 17 and 40 (and 300 for f).
TEST(DoubleCorrectRounding, ExponentAndFixedLayoutsInEveryRadix)
{
    uint64_t seed = 0x6c61796f7574u;
    t_mpfr53 mpfr;
    t_exact_ref exact;
    long cases = 0, failures = 0, k = 0;
    for (int radix = 2; radix <= 64; radix++) {
        std::vector<double> sample = sample_of(radix, &seed, 4);
        for (size_t i = 0; i < sample.size(); i += 2) {
            double f = sample[i];
            for (int P : {0, 1, 5, 17, 40, 300})
                for (const t_fpdirection_info &dir : fpenv_directions) {
                    k++;
                    int ebase = ebase_of(k);
                    t_limbstyle style = style_of(k);
                    char tmpl[32];
                    std::string want, got;
                    bool tie = false;
                    if (P < 300) {
                        snprintf(tmpl, sizeof tmpl, "%%.%de", P);
                        bool by_exact = radix > 62
                            || (radix % 2 == 1 && dir.direction == FPENV_TO_NEAREST
                                && half_integer_double(f));
                        t_rounded n = by_exact
                            ? round_exact(exact.split(f, radix, P + 1), radix, dir.direction, &tie)
                            : mpfr.round(f, radix, P + 1, mode_of(dir.direction));
                        want = estyle(n, ebase, style);
                        got = numora_template(tmpl, f, radix, ebase, style, dir.direction);
                        cases++;
                        if (got != want && ++failures <= 20)
                            ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint64_t>(f)
                                          << std::dec << " radix " << radix << " " << tmpl << " "
                                          << dir.name << ": expected \"" << want << "\", got \""
                                          << got << "\"";
                    }
                    if (std::fabs(f) > 1e200 && radix < 8)
                        continue;   // a long integer part; the printf test has these
                    snprintf(tmpl, sizeof tmpl, "%%.%df", P);
                    exact.set(f, radix);
                    t_exact x = exact.cut(P);
                    want = fstyle(round_kept(x, radix, dir.direction, &tie), std::signbit(f), P);
                    got = numora_template(tmpl, f, radix, ebase, style, dir.direction);
                    cases++;
                    if (got != want && ++failures <= 20)
                        ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint64_t>(f)
                                      << std::dec << " radix " << radix << " " << tmpl << " "
                                      << dir.name << ": expected \"" << want << "\", got \""
                                      << got << "\"";
                }
        }
    }
    printf("[ doubles, %%e and %%f in radixes 2..64 ] %ld cases, %ld failures\n", cases, failures);
    EXPECT_EQ(failures, 0);
}

}   // namespace
