// Correct rounding in every radix. numora's text is compared with a text
// assembled here, by the g-style layout rules, from independently rounded
// digits: MPFR's mpfr_get_str for radixes 2 to 62, exact rational arithmetic
// (GMP) for radixes 63 and 64, which MPFR does not write. The sample spans
// the whole float range, subnormals included, at precisions 1 to 40 and in
// the four rounding directions.
//
// An exact tie (the dropped digits are exactly half a unit of the last kept
// digit) is found with exact arithmetic. numora breaks it by the parity of
// the kept part of the limb that holds the last kept digit, that limb's
// kept digits taken as a number. In an even radix that is the parity of the
// last kept digit, MPFR's own rule; in an odd radix it is not, and odd-radix
// ties (0.5 in radix 3 is 0.111... forever) are checked against that rule
// instead of MPFR. A difference that disappears when the expansion is made
// without the halving cap is counted and printed apart; any other
// difference fails.
//
// NUMORA_MPFR_SAMPLE=N takes N random floats per exponent field instead of
// 1, for a longer run.
#include "exact_reference.h"
#include "fpenv.h"
#include "convert.h"
#include "mpfr_reference.h"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace exact_reference;
using namespace mpfr_reference;

// MPFR's correctly rounded digits at precision P; a zero has none.
struct t_mpfr_ref {
    t_mpfr_reader reader;

    t_rounded round(float f, int radix, int P, mpfr_rnd_t rnd)
    {
        t_rounded n{std::signbit(f), {}, 0};
        if (f == 0.0f)
            return n;
        t_mpfr_digits d = reader.read(f, radix, P, rnd);
        n.digits = d.digits;
        n.lead = d.lead;
        return n;
    }
};

// The thread's rounding direction and, when asked, flush-to-zero as the
// host runs its thread, around the code under test.
struct t_conversion_env {
    t_fpenv_scope saved;
    t_conversion_env(t_fpdirection fe, bool ftz_daz)
    {
        fpenv_set_direction(fe);
        fpenv_set_flush_to_zero(ftz_daz);
    }
    ~t_conversion_env() { fpenv_set_direction(FPENV_TO_NEAREST); }
};

std::string numora_text(float f, int radix, int P, int ebase, t_limbstyle style,
    t_fpdirection fe, bool ftz_daz)
{
    char text[LIMBNUM_TEXT_SIZE];
    t_conversion_env env(fe, ftz_daz);
    limbnum_text(text, f, radix, P, ebase, style);
    return text;
}

// The same conversion with the expansion made at the largest precision, so
// that the halving cap cuts nothing, and then rounded and written at P.
std::string numora_text_uncapped(float f, int radix, int P, int ebase, t_limbstyle style,
    t_fpdirection fe, bool ftz_daz)
{
    char text[LIMBNUM_TEXT_SIZE];
    t_limbnum x;
    t_conversion_env env(fe, ftz_daz);
    limbnum_expand(&x, f, radix, INT32_MAX, style);
    limbnum_round(&x, P);
    limbnum_write(&x, P, ebase, style, text);
    return text;
}

uint64_t splitmix(uint64_t *s)
{
    uint64_t z = (*s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

int sample_per_field()
{
    const char *env = getenv("NUMORA_MPFR_SAMPLE");
    int n = env ? atoi(env) : 1;
    return n > 0 ? n : 1;
}

// The precisions of every case: 1 to this.
constexpr int sample_precision_max = 40;

// Half-integers for every radix, ties by construction (built_ties).
constexpr float sample_halves[] = {0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 3.5f, 4.5f, 7.5f, 12.5f,
    13.5f, 24.5f, -40.5f, 121.5f, 1000.5f, 4095.5f, 65536.5f, 1048575.5f, 8388607.5f};

// Floats for every radix: the ends of the range, half-integers (ties in
// every radix), and per exponent field random significands and signs.
std::vector<float> common_sample()
{
    std::vector<float> v;
    const uint32_t ends[] = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007fffff,
        0x00800000, 0x00800001, 0x7f7fffff, 0xff7fffff, 0x3f800000, 0x3f7fffff, 0x4b7fffff};
    for (uint32_t b : ends)
        v.push_back(std::bit_cast<float>(b));
    for (float h : sample_halves)
        v.push_back(h);
    uint64_t seed = 0x6e756d6f7261u;
    int per = sample_per_field();
    for (uint32_t field = 0; field < 255; field++)
        for (int k = 0; k < per; k++) {
            uint64_t r = splitmix(&seed);
            uint32_t bits = (uint32_t)(r >> 63) << 31 | field << 23 | (uint32_t)(r & 0x7fffff);
            v.push_back(std::bit_cast<float>(bits));
        }
    return v;
}

// In an odd radix, radix^k / 2: k digits (radix - 1)/2 and then 1/2, a tie
// left of the radix point too; none in an even radix.
std::vector<float> radix_halves(int radix)
{
    std::vector<float> v;
    if (radix % 2)
        for (double h = radix / 2.0; h < 1e7; h *= radix)
            v.push_back((float)h);
    return v;
}

// Floats near the powers of the radix (carries through runs of the highest
// digit), and radix_halves.
std::vector<float> radix_sample(int radix)
{
    std::vector<float> v;
    double lo = -149.0 / std::log2((double)radix), hi = 128.0 / std::log2((double)radix);
    for (int k = (int)lo + 1; k < hi; k += 3) {
        float f = (float)std::pow((long double)radix, (long double)k);
        v.push_back(f);
        v.push_back(std::nextafter(f, 0.0f));
        v.push_back(-std::nextafter(f, INFINITY));
    }
    for (float h : radix_halves(radix))
        v.push_back(h);
    return v;
}

// The ties to nearest the sample was built with in a radix, counted from
// the digits of its half-integers alone: n + 1/2, n of D digits, is an
// exact tie at P = D in an even radix, where 1/2 is the digit radix/2, and
// at every P >= D in an odd one, where it is (radix - 1)/2 forever
// (exact_tie_at). The half-integers are sample_halves and, in an odd
// radix, those of radix_halves that a float holds (radix^k / 2 above 2^23
// rounds to a whole number). A floor: other floats of the sample and cuts
// left of the point tie too.
long built_ties(int radix)
{
    std::vector<float> halves(std::begin(sample_halves), std::end(sample_halves));
    for (float h : radix_halves(radix))
        if (half_integer(h))
            halves.push_back(h);
    long ties = 0;
    for (float h : halves) {
        int D = 0;
        for (uint32_t n = (uint32_t)std::fabs(h); n > 0; n /= (uint32_t)radix)
            D++;
        if (radix % 2)
            ties += sample_precision_max - (D > 1 ? D : 1) + 1;
        else
            ties += D >= 1;
    }
    return ties;
}

struct t_tally {
    long cases = 0;
    long ties = 0;            // exact ties under to-nearest
    long ties_as_mpfr = 0;    // of these, rounded as MPFR rounds them
    long cap = 0;             // differences that the halving cap explains
    long failures = 0;
    long references_differ = 0;   // exact rationals and MPFR apart, ties aside
    long ties_misread = 0;    // the split's tie and exact_tie_at's apart
    std::array<long, 65> ties_in{};   // exact ties by radix
};

// Counts the split's tie of one case, and holds it against exact_tie_at:
// a tie exactly where the float's bits say, under to-nearest alone.
void tally_tie(t_tally *t, bool tie, float f, int radix, int P, const t_exact &x,
    const t_fpdirection_info &dir)
{
    t->ties += tie;
    t->ties_in[radix] += tie;
    bool bits_tie = dir.direction == FPENV_TO_NEAREST && exact_tie_at(f, radix, P, x.lead);
    if (tie != bits_tie && ++t->ties_misread <= 10)
        ADD_FAILURE() << "bits:" << std::hex << std::bit_cast<uint32_t>(f) << std::dec
                      << " radix " << radix << " precision " << P << " " << dir.name
                      << ": the split " << (tie ? "ties" : "does not tie")
                      << ", the bits say " << (bits_tie ? "tie" : "no tie");
}

// The ties of radixes first..last in steps of step: each case's where its
// bits put it, and at least the ones the sample was built with.
void expect_ties(const t_tally &t, int first, int last, int step)
{
    EXPECT_EQ(t.ties_misread, 0);
    for (int radix = first; radix <= last; radix += step)
        EXPECT_GE(t.ties_in[radix], built_ties(radix)) << "radix " << radix;
}

// One comparison; prints the first few failures in full.
void check(t_tally *t, const std::string &want, float f, int radix, int P, int ebase,
    t_limbstyle style, const t_fpdirection_info &dir)
{
    t->cases++;
    bool ftz_daz = t->cases % 2 == 0;
    std::string got = numora_text(f, radix, P, ebase, style, dir.direction, ftz_daz);
    if (got == want)
        return;
    const char *what = "FAIL";
    if (numora_text_uncapped(f, radix, P, ebase, style, dir.direction, ftz_daz) == want) {
        t->cap++;
        what = "halving cap";
    } else {
        t->failures++;
    }
    if (t->cap + t->failures <= 20)
        ADD_FAILURE() << what << ": bits:" << std::hex << std::bit_cast<uint32_t>(f) << std::dec
                      << " (" << f << ") radix " << radix << " precision " << P << " ebase "
                      << ebase << " " << dir.name << (style.signed_zero ? " windows" : " linux")
                      << (ftz_daz ? " ftz/daz" : "") << ": expected \"" << want << "\", got \""
                      << got << "\"";
}

// ebase and style vary with the case: every exponent radix, including
// values that are clamped, and both styles.
int ebase_of(long k)
{
    static const int clamped[] = {1, 0, -7, 65, 1000, INT32_MIN};
    return k % 10 == 9 ? clamped[(k / 10) % 6] : 2 + (int)(k % 63);
}

t_limbstyle style_of(long k)
{
    return k % 7 == 3 ? limbnum_windows_style : limbnum_linux_style;
}

void report(const char *group, const t_tally &t, bool mpfr)
{
    printf("[ %s ] %ld cases, %ld failures, %ld explained by the halving cap; "
           "%ld exact ties to nearest",
        group, t.cases, t.failures, t.cap, t.ties);
    if (mpfr)
        printf(" (%ld of them rounded as MPFR rounds them); exact rationals and MPFR differ "
               "in %ld other cases",
            t.ties_as_mpfr, t.references_differ);
    printf("\n");
    fflush(stdout);
}

// Every case of radixes first..last in steps of step: the common sample
// and the radix's own, at precisions 1 to 40, in the four directions, the
// exponent radix and style varying with the case. body takes the float,
// radix, precision, the exact split, direction, exponent radix and style.
template <class F>
void each_case(int first, int last, int step, F body)
{
    t_exact_ref exact;
    std::vector<float> common = common_sample();
    long k = 0;
    for (int radix = first; radix <= last; radix += step) {
        std::vector<float> sample = common;
        for (float f : radix_sample(radix))
            sample.push_back(f);
        for (float f : sample)
            for (int P = 1; P <= sample_precision_max; P++) {
                t_exact x = exact.split(f, radix, P);
                for (const t_fpdirection_info &dir : fpenv_directions) {
                    k++;
                    body(f, radix, P, x, dir, ebase_of(k), style_of(k));
                }
            }
    }
}

// Radixes first..last in steps of 2, against MPFR; exact ties to nearest
// against the parity rule. Reports the group and expects no failure, no
// difference between the references, and the ties of expect_ties.
t_tally against_mpfr(int first, int last, const char *group)
{
    t_tally t;
    t_mpfr_ref mpfr;
    each_case(first, last, 2,
        [&](float f, int radix, int P, const t_exact &x, const t_fpdirection_info &dir,
            int ebase, t_limbstyle style) {
            t_rounded m = mpfr.round(f, radix, P, mpfr_mode(dir.direction));
            std::string want = gstyle(m, P, ebase, style);
            bool tie = false;
            std::string exact_text = gstyle(round_exact(x, radix, dir.direction, &tie), P,
                ebase, style);
            tally_tie(&t, tie, f, radix, P, x, dir);
            if (tie) {
                t.ties_as_mpfr += exact_text == want;
                want = exact_text;
            } else if (exact_text != want) {
                t.references_differ++;
            }
            check(&t, want, f, radix, P, ebase, style, dir);
        });
    report(group, t, true);
    EXPECT_EQ(t.references_differ, 0);
    EXPECT_EQ(t.failures, 0);
    EXPECT_EQ(t.cap, 0);
    expect_ties(t, first, last, 2);
    return t;
}

TEST(CorrectRounding, EvenRadixesMatchMpfr)
{
    t_tally t = against_mpfr(2, 62, "even radixes 2..62, MPFR");
    // In an even radix the parity rule is MPFR's ties-to-even digit.
    EXPECT_EQ(t.ties_as_mpfr, t.ties);
}

TEST(CorrectRounding, OddRadixesMatchMpfrAndBreakTiesByLimbParity)
{
    against_mpfr(3, 61, "odd radixes 3..61, MPFR");
}

// Radixes 63 and 64 against the exact rational reference in every direction;
// the two tests above show that reference equal to MPFR's digits in every
// other radix, ties aside.
TEST(CorrectRounding, Radixes63And64MatchExactRationals)
{
    t_tally t;
    each_case(63, 64, 1,
        [&](float f, int radix, int P, const t_exact &x, const t_fpdirection_info &dir,
            int ebase, t_limbstyle style) {
            bool tie = false;
            std::string want = gstyle(round_exact(x, radix, dir.direction, &tie), P, ebase, style);
            tally_tie(&t, tie, f, radix, P, x, dir);
            check(&t, want, f, radix, P, ebase, style, dir);
        });
    report("radixes 63 and 64, exact rationals", t, false);
    EXPECT_EQ(t.failures, 0);
    EXPECT_EQ(t.cap, 0);
    expect_ties(t, 63, 64, 1);
}

}   // namespace
