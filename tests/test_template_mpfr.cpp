// Templates in every radix: the e, f and "#"-g layouts at precisions 0 to
// 40 against texts assembled here from independently rounded digits. The
// digits come from exact rational arithmetic (GMP) for every radix, and are
// checked against MPFR's mpfr_get_str for radixes 2 to 62 wherever MPFR can
// give them (f needs at least one significant digit for that; a cut left of
// the first digit is judged by the rationals alone).
//
// An exact tie under to-nearest is broken by the parity of the kept part of
// the limb that holds the last kept digit, read as a number: in an even
// radix that is the last digit's parity, MPFR's rule; in an odd radix it is
// numora's own (0.5 in radix 3 is 0.111... forever), and the rationals
// decide. The other directions act on the magnitude, as MPFR's directed
// modes do on the signed value.
//
// The sample: per radix, the ends of the float range, half-integers (ties
// in every odd radix), powers of the radix and their neighbours, and one
// random float for every third exponent field; each case takes one of the
// four directions in turn. NUMORA_TEMPLATE_SAMPLE=full takes every exponent
// field and every direction for each case, for a longer run.
#include "exact_reference.h"
#include "fpenv.h"
#include "convert.h"
#include "mpfr_reference.h"
#include "template.h"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace exact_reference;
using namespace mpfr_reference;

struct t_direction {
    int fe;
    t_fpdirection direction;
    mpfr_rnd_t rnd;
};

const t_direction directions[] = {
    {FE_TONEAREST, FPENV_TO_NEAREST, MPFR_RNDN},
    {FE_UPWARD, FPENV_UPWARD, MPFR_RNDU},
    {FE_DOWNWARD, FPENV_DOWNWARD, MPFR_RNDD},
    {FE_TOWARDZERO, FPENV_TOWARD_ZERO, MPFR_RNDZ},
};

bool full_sample()
{
    const char *env = getenv("NUMORA_TEMPLATE_SAMPLE");
    return env && strcmp(env, "full") == 0;
}

// A float rounded at a place: |value| ~ kept * radix^-cut.
struct t_cut {
    bool negative;   // the float's sign bit
    bool zero;       // the float is 0 or -0
    int lead;        // leading exponent of the float (0 for zero)
    std::string kept;   // the kept integer in radix digits (values), no leading zeros
    bool tie;        // an exact tie under to-nearest
};

std::string text_of(const std::vector<int> &digits)
{
    std::string s;
    for (int d : digits)
        s += alphabet[d];
    return s;
}

// The exact rationals' rounding at a place.
class t_reference {
public:
    explicit t_reference(int radix) : radix_(radix) {}

    // Sets the float; returns its leading exponent.
    int set(float f) { return exact_.set(f, radix_); }

    // Rounds |value| at cut digits after the point (cut < 0: left of it) in
    // the direction fe.
    t_cut round(int cut, t_fpdirection fe)
    {
        t_exact x = exact_.cut(cut);
        t_cut c{x.negative, x.zero, x.lead, "", false};
        c.kept = text_of(round_kept(x, radix_, fe, &c.tie));
        return c;
    }

private:
    int radix_;
    t_exact_ref exact_;
};

// MPFR's digits, as the kept integer at a place: n significant digits of
// the float rounded in rnd, scaled to the place of the last one (a carry
// into a new digit gives one zero more).
struct t_mpfr {
    t_mpfr_reader reader;

    std::string kept(float f, int radix, int n, int lead, mpfr_rnd_t rnd)
    {
        t_mpfr_digits d = reader.read(f, radix, n, rnd);
        std::string s = text_of(d.digits);
        if (d.lead > lead)
            s += '0';
        return s;
    }
};

std::string exponent(int lead, int ebase, t_limbstyle style)
{
    int e = ebase < 2 ? 2 : ebase > 64 ? 64 : ebase;
    std::string x;
    for (long m = std::labs((long)lead); m > 0; m /= e)
        x.insert(x.begin(), alphabet[m % e]);
    while ((int)x.size() < style.exp_digits)
        x.insert(x.begin(), '0');
    return (lead < 0 ? "e-" : "e+") + x;
}

std::string sign_of(const t_cut &c, t_limbstyle style)
{
    return c.negative && (!c.zero || style.signed_zero) ? "-" : "";
}

// f: the kept integer at `cut` digits after the point.
std::string fixed_text(const t_cut &c, int cut, bool point, t_limbstyle style)
{
    std::string d = c.kept.empty() ? "0" : c.kept;
    if ((int)d.size() < cut + 1)
        d.insert(0, (size_t)(cut + 1 - (int)d.size()), '0');
    std::string s = sign_of(c, style) + d.substr(0, d.size() - (size_t)cut);
    if (cut > 0 || point)
        s += '.';
    return s + d.substr(d.size() - (size_t)cut);
}

// e: the kept integer holds digits + 1 digits, or one more after a carry
// into a new leading digit (which raises lead).
std::string exponential_text(const t_cut &c, int digits, int lead, bool point, int ebase,
    t_limbstyle style)
{
    std::string d = c.kept.empty() ? std::string((size_t)digits + 1, '0') : c.kept;
    if ((int)d.size() > digits + 1) {
        d.pop_back();
        lead++;
    }
    std::string s = sign_of(c, style) + d.substr(0, 1);
    if (digits > 0 || point)
        s += '.';
    return s + d.substr(1) + exponent(c.zero ? 0 : lead, ebase, style);
}

struct t_tally {
    long cases = 0, failures = 0, ties = 0, ties_compared = 0, ties_as_mpfr = 0,
         mpfr_compared = 0, references_differ = 0;
};

int ebase_of(long k)
{
    static const int clamped[] = {1, 0, -7, 65, 1000, INT32_MIN};
    return k % 10 == 9 ? clamped[(k / 10) % 6] : 2 + (int)(k % 63);
}

t_limbstyle style_of(long k)
{
    return k % 7 == 3 ? limbnum_windows_style : limbnum_linux_style;
}

uint64_t splitmix(uint64_t *s)
{
    uint64_t z = (*s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::vector<float> sample_of(int radix)
{
    std::vector<float> v;
    const uint32_t ends[] = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007fffff,
        0x00800000, 0x7f7fffff, 0xff7fffff, 0x3f800000, 0x3f7fffff, 0x4b7fffff};
    for (uint32_t b : ends)
        v.push_back(std::bit_cast<float>(b));
    for (float h : {0.5f, -0.5f, 1.5f, 2.5f, -2.5f, 4.5f, 12.5f, 40.5f, 121.5f, 4095.5f})
        v.push_back(h);
    double lo = -149.0 / std::log2((double)radix), hi = 128.0 / std::log2((double)radix);
    for (int k = (int)lo + 1; k < hi; k += 5) {
        float f = (float)std::pow((long double)radix, (long double)k);
        v.push_back(f);
        v.push_back(-std::nextafter(f, 0.0f));
    }
    uint64_t seed = 0x74656d706c617465u + (uint64_t)radix;
    for (uint32_t field = radix % 3; field < 255; field += full_sample() ? 1 : 3) {
        uint64_t r = splitmix(&seed);
        v.push_back(std::bit_cast<float>((uint32_t)(r >> 63) << 31 | field << 23 | (uint32_t)(r & 0x7fffff)));
    }
    return v;
}

std::string numora_text(const char *tmpl, float f, int radix, int P, int ebase,
    t_limbstyle style, int fe)
{
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, tmpl));
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    fesetround(fe);
    limbnum_template_text(text, &t, f, radix, P, ebase, style);
    fesetround(FE_TONEAREST);
    return text;
}

void check(t_tally *t, const std::string &want, const char *tmpl, float f, int radix, int P,
    int ebase, t_limbstyle style, int fe)
{
    t->cases++;
    std::string got = numora_text(tmpl, f, radix, P, ebase, style, fe);
    if (got != want && ++t->failures <= 20)
        ADD_FAILURE() << "template " << tmpl << " bits:" << std::hex << std::bit_cast<uint32_t>(f)
                      << std::dec << " radix " << radix << " ebase " << ebase << " direction " << fe
                      << (style.signed_zero ? " windows" : " linux") << ": expected \"" << want
                      << "\", got \"" << got << "\"";
}

// The ties and MPFR's agreement outside them.
void compare_mpfr(t_tally *t, t_cut *exact, t_mpfr *mpfr, float f, int radix, int n, int lead,
    const t_direction &dir)
{
    if (exact->tie)
        t->ties++;
    if (radix > 62 || n < 1 || exact->zero)
        return;
    std::string m = mpfr->kept(f, radix, n, lead, dir.rnd);
    t->mpfr_compared++;
    if (exact->tie) {
        t->ties_compared++;
        t->ties_as_mpfr += m == exact->kept;
    }
    else if (m != exact->kept && ++t->references_differ <= 5)
        ADD_FAILURE() << "references differ: bits:" << std::hex << std::bit_cast<uint32_t>(f)
                      << std::dec << " radix " << radix << " digits " << n << ": MPFR " << m
                      << ", rationals " << exact->kept;
}

t_tally run(int first, int last)
{
    t_tally t;
    t_mpfr mpfr;
    long k = 0, n_cuts = 0;
    for (int radix = first; radix <= last; radix++) {
        t_reference ref(radix);
        for (float f : sample_of(radix)) {
            int lead = ref.set(f);
            for (int P = 0; P <= 40; P++) {
                long turn = n_cuts++;
                for (size_t d = 0; d < 4; d++) {
                    k++;
                    if (!full_sample() && (size_t)(turn % 4) != d)
                        continue;
                    const t_direction &dir = directions[d];
                    int ebase = ebase_of(k);
                    t_limbstyle style = style_of(k);
                    bool point = k % 3 == 0;
                    char tmpl[32];

                    // e: P + 1 significant digits
                    t_cut c = ref.round(P - lead, dir.direction);
                    compare_mpfr(&t, &c, &mpfr, f, radix, P + 1, lead, dir);
                    snprintf(tmpl, sizeof tmpl, point ? "%%#.%de" : "%%.%de", P);
                    check(&t, exponential_text(c, P, lead, point, ebase, style), tmpl, f, radix,
                        P, ebase, style, dir.fe);

                    // f: P digits after the point
                    c = ref.round(P, dir.direction);
                    compare_mpfr(&t, &c, &mpfr, f, radix, lead + 1 + P, lead, dir);
                    snprintf(tmpl, sizeof tmpl, point ? "%%#.%df" : "%%.%df", P);
                    check(&t, fixed_text(c, P, point, style), tmpl, f, radix, P, ebase, style,
                        dir.fe);

                    // g with "#": the layout chosen after rounding to G
                    // significant digits, all of them written
                    int G = P == 0 ? 1 : P;
                    c = ref.round(G - 1 - lead, dir.direction);
                    int x = c.zero ? 0 : lead + ((int)c.kept.size() > G);
                    std::string want = G > x && x >= -4
                        ? fixed_text(c, G - 1 - lead, true, style)
                        : exponential_text(c, G - 1, lead, true, ebase, style);
                    if ((int)c.kept.size() > G && G > x && x >= -4) {
                        // a carry into the fixed layout: one place fewer
                        // after the point, the new last digit a zero
                        c.kept.pop_back();
                        want = fixed_text(c, G - 1 - x, true, style);
                    }
                    snprintf(tmpl, sizeof tmpl, "%%#.%dg", P);
                    check(&t, want, tmpl, f, radix, P, ebase, style, dir.fe);
                }
            }
        }
    }
    return t;
}

void report(const char *group, const t_tally &t)
{
    printf("[ %s ] %ld cases, %ld failures; %ld exact ties to nearest; MPFR compared in %ld "
           "cuts, ties included (%ld of %ld ties rounded as MPFR rounds them), differing from "
           "the rationals in %ld others\n",
        group, t.cases, t.failures, t.ties, t.mpfr_compared, t.ties_as_mpfr, t.ties_compared,
        t.references_differ);
    fflush(stdout);
}

// Radixes first..last in steps of 2, each run on its own. Reports the group
// and expects no failure, no difference between the references and some
// ties.
t_tally run_each(int first, int last, const char *group)
{
    t_tally t;
    for (int radix = first; radix <= last; radix += 2) {
        t_tally one = run(radix, radix);
        t.cases += one.cases, t.failures += one.failures, t.ties += one.ties;
        t.ties_as_mpfr += one.ties_as_mpfr, t.mpfr_compared += one.mpfr_compared;
        t.ties_compared += one.ties_compared;
        t.references_differ += one.references_differ;
    }
    report(group, t);
    EXPECT_EQ(t.failures, 0);
    EXPECT_EQ(t.references_differ, 0);
    EXPECT_GT(t.ties, 0);
    return t;
}

TEST(TemplateCorrectRounding, EvenRadixesMatchMpfrAndRationals)
{
    t_tally t = run_each(2, 64, "templates, even radixes 2..64");
    // In an even radix the parity rule is MPFR's ties-to-even digit.
    EXPECT_EQ(t.ties_as_mpfr, t.ties_compared);
    EXPECT_GT(t.mpfr_compared, 0);
}

TEST(TemplateCorrectRounding, OddRadixesMatchMpfrAndBreakTiesByLimbParity)
{
    run_each(3, 63, "templates, odd radixes 3..63");
}

}   // namespace
