// The double reader against independent references. In radixes 2 to 62
// the reference is MPFR: mpfr_strtofr at 53 bits in the doubles' exponent
// range, subnormals rounded by mpfr_subnormalize, in the four directions.
// MPFR spells digits 0-9a-z (0-9A-Za-z above radix 36) and its exponent
// "@" and a decimal power of the radix, so each text is made twice from
// the same digit values: numora's spelling for the reader, MPFR's for
// MPFR. Radixes 63 and 64, which MPFR does not read, are checked against
// exact rationals (GMP), and the same run checks those against MPFR in
// every other radix.
//
// The texts: random digits, up to 800 of them, with random points, signs,
// capitals, exponent radixes (the exponent's sign left out at times where
// the marker is no digit) and exponents in and past the doubles' range;
// and doubles and the midpoints between them written to up to 1500
// digits, exact (a tie, in an even radix) or a few units of the last
// digit either side.
#include "exact_reference.h"
#include "fpenv.h"
#include "mpfr_reference.h"
#include "radix.h"
#include "read.h"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using exact_reference::t_mpz;
using mpfr_reference::mpfr_mode;

constexpr long texts_per_radix = 100;
constexpr long random_texts_per_radix = 400;
constexpr long texts_per_radix_63_64 = 600;

struct t_rng {
    uint64_t s;
    uint64_t next()
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }
    long below(long n) { return (long)(next() % (uint64_t)n); }
    bool one_in(long n) { return below(n) == 0; }
};

// A number as the parts of its text: value (-1)^minus * digits * radix^
// (exponent - digits after the point).
struct t_number {
    bool minus = false;
    std::vector<uint8_t> digits;
    long point = -1;   // digits before the point; -1 for none
    long exponent = 0;
    bool has_exponent = false;
};

char random_case(char c, int radix, t_rng *rng)
{
    return radix <= 35 && c >= 'a' && c <= 'z' && rng->one_in(4) ? (char)(c - 'a' + 'A') : c;
}

std::string numora_spelling(const t_number &n, int radix, int ebase, t_rng *rng)
{
    std::string s = n.minus ? "-" : rng->one_in(5) ? "+" : "";
    for (size_t k = 0; k <= n.digits.size(); k++) {
        if ((long)k == n.point)
            s += '.';
        if (k < n.digits.size())
            s += random_case(dgt[n.digits[k]], radix, rng);
    }
    if (!n.has_exponent)
        return s;
    s += radix <= 35 && rng->one_in(3) ? 'E' : 'e';
    // From radix 15 on "e" is a digit, and the sign marks the exponent.
    if (n.exponent < 0 || radix >= 15 || rng->one_in(2))
        s += n.exponent < 0 ? '-' : '+';
    std::string mag;
    for (unsigned long m = (unsigned long)std::labs(n.exponent); m > 0; m /= (unsigned long)ebase)
        mag.insert(mag.begin(), random_case(dgt[m % (unsigned long)ebase], ebase, rng));
    mag.insert(0, (size_t)rng->below(3) + (mag.empty() ? 1 : 0), '0');
    return s + mag;
}

char mpfr_digit(int v, int radix)
{
    if (v < 10)
        return (char)('0' + v);
    if (radix <= 36)
        return (char)('a' + v - 10);
    return v < 36 ? (char)('A' + v - 10) : (char)('a' + v - 36);
}

std::string mpfr_spelling(const t_number &n, int radix)
{
    std::string s = n.minus ? "-" : "";
    for (uint8_t d : n.digits)
        s += mpfr_digit(d, radix);
    long after = n.point < 0 ? 0 : (long)n.digits.size() - n.point;
    return s + "@" + std::to_string(n.exponent - after);
}

// MPFR in the doubles' exponent range: 0.5 * 2^-1073 is the least
// subnormal, 2^1024 the first value past the largest double. The range is
// put back on exit, for the other tests.
class t_mpfr_double {
public:
    t_mpfr_double()
    {
        mpfr_init2(x_, 53);
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
    }
    ~t_mpfr_double()
    {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_clear(x_);
    }
    t_mpfr_double(const t_mpfr_double &) = delete;
    t_mpfr_double &operator=(const t_mpfr_double &) = delete;

    uint64_t read(const std::string &text, int radix, t_fpdirection dir)
    {
        char *end = nullptr;
        mpfr_rnd_t rnd = mpfr_mode(dir);
        int t = mpfr_strtofr(x_, text.c_str(), &end, radix, rnd);
        EXPECT_EQ(*end, '\0') << "MPFR stopped at " << end - text.c_str() << " in " << text;
        mpfr_subnormalize(x_, t, rnd);
        return std::bit_cast<uint64_t>(mpfr_get_d(x_, MPFR_RNDN));
    }

private:
    mpfr_exp_t emin_ = mpfr_get_emin(), emax_ = mpfr_get_emax();
    mpfr_t x_;
};

// num / den rounded to a double's magnitude, as a pattern: the binade's
// quantum 2^u (2^-1074 below the normals), the quotient and the remainder
// at it. round: 0 nearest, 1 toward zero, 2 away. *tie says an exact tie
// to nearest.
uint64_t exact_magnitude(mpz_t num, mpz_t den, int round, bool *tie)
{
    constexpr uint64_t largest = 0x7fefffffffffffff, infinity = 0x7ff0000000000000;
    *tie = false;
    if (mpz_sgn(num) == 0)
        return 0;
    long be = (long)mpz_sizeinbase(num, 2) - (long)mpz_sizeinbase(den, 2);
    t_mpz a, b, q, r;
    mpz_set(a.z, num);
    mpz_set(b.z, den);
    if (be >= 0)
        mpz_mul_2exp(b.z, b.z, (mp_bitcnt_t)be);
    else
        mpz_mul_2exp(a.z, a.z, (mp_bitcnt_t)-be);
    if (mpz_cmp(a.z, b.z) < 0)
        be--;
    if (be >= 1024)
        return round == 1 ? largest : infinity;
    long u = be - 52 < -1074 ? -1074 : be - 52;
    mpz_set(a.z, num);
    mpz_set(b.z, den);
    if (u >= 0)
        mpz_mul_2exp(b.z, b.z, (mp_bitcnt_t)u);
    else
        mpz_mul_2exp(a.z, a.z, (mp_bitcnt_t)-u);
    mpz_tdiv_qr(q.z, r.z, a.z, b.z);
    uint64_t m = mpz_get_ui(q.z);
    if (round == 0) {
        mpz_mul_2exp(r.z, r.z, 1);
        int c = mpz_cmp(r.z, b.z);
        *tie = c == 0;
        m += c > 0 || (c == 0 && (m & 1));
    } else if (round == 2) {
        m += mpz_sgn(r.z) != 0;
    }
    if (m >> 53) {
        m >>= 1;
        u++;
    }
    if (m < ((uint64_t)1 << 52))
        return m;
    long field = u + 1075;
    if (field >= 2047)
        return round == 1 ? largest : infinity;
    return (uint64_t)field << 52 | (m & (((uint64_t)1 << 52) - 1));
}

int magnitude_round(t_fpdirection d, bool minus)
{
    switch (d) {
    case FPENV_UPWARD: return minus ? 1 : 2;
    case FPENV_DOWNWARD: return minus ? 2 : 1;
    case FPENV_TOWARD_ZERO: return 1;
    case FPENV_TO_NEAREST: break;
    }
    return 0;
}

// The number's value as num / den.
void exact_value(const t_number &n, int radix, mpz_t num, mpz_t den)
{
    mpz_set_ui(num, 0);
    for (uint8_t d : n.digits) {
        mpz_mul_ui(num, num, (unsigned long)radix);
        mpz_add_ui(num, num, d);
    }
    long after = n.point < 0 ? 0 : (long)n.digits.size() - n.point;
    long e = n.exponent - after;
    t_mpz p;
    mpz_ui_pow_ui(p.z, (unsigned long)radix, (unsigned long)std::labs(e));
    mpz_set_ui(den, 1);
    if (e >= 0)
        mpz_mul(num, num, p.z);
    else
        mpz_set(den, p.z);
}

// Places the point (or none) and the exponent so that 0.d1 d2 ... *
// radix^lead is the value, the first non-zero digit at index first.
void place(t_number *n, long first, long lead, t_rng *rng)
{
    long len = (long)n->digits.size();
    n->point = rng->one_in(4) ? -1 : rng->below(len + 1);
    long before = n->point < 0 ? len : n->point;
    n->exponent = lead - (before - first);
    n->has_exponent = n->exponent != 0 || rng->one_in(3);
    n->minus = rng->one_in(2);
}

// Random digits, a few zeros in front at times, a lead in the doubles'
// range (radix^lead from below 2^-1075 to above 2^1025) or past it.
t_number random_number(int radix, t_rng *rng)
{
    t_number n;
    long zeros = rng->one_in(2) ? rng->below(4) : 0;
    n.digits.assign((size_t)zeros, 0);
    long len = rng->one_in(2) ? 1 + rng->below(40) : 1 + rng->below(800);
    for (long k = 0; k < len; k++)
        n.digits.push_back((uint8_t)(k == 0 ? 1 + rng->below(radix - 1) : rng->below(radix)));
    double l2 = std::log2((double)radix);
    long lo = (long)std::floor(-1076.0 / l2) - 1, hi = (long)std::ceil(1026.0 / l2) + 1;
    long lead = lo + rng->below(hi - lo + 1);
    if (rng->one_in(10))
        lead = rng->one_in(2) ? hi + rng->below(3000) : lo - rng->below(3000);
    place(&n, zeros, lead, rng);
    return n;
}

// The digits of w in radix, most significant first.
std::vector<uint8_t> digits_of(mpz_t w, int radix)
{
    std::vector<uint8_t> d;
    t_mpz q;
    mpz_set(q.z, w);
    while (mpz_sgn(q.z) != 0)
        d.push_back((uint8_t)mpz_tdiv_q_ui(q.z, q.z, (unsigned long)radix));
    return {d.rbegin(), d.rend()};
}

// A double, or the midpoint between a double and the next, written to N
// significant digits (cut toward zero) and moved a few units of the last
// digit, or not: a double's value or a tie, exact where the radix ends
// them within N digits, or a hair off.
t_number near_number(int radix, t_rng *rng)
{
    uint64_t field = rng->one_in(8) ? 0 : (uint64_t)rng->below(2047);
    uint64_t fraction = rng->next() & (((uint64_t)1 << 52) - 1);
    if (rng->one_in(20))   // the largest double, the least subnormal
        field = rng->one_in(2) ? 2046 : 0, fraction = field ? ~(uint64_t)0 >> 12 : 0;
    uint64_t M = field ? fraction | (uint64_t)1 << 52 : fraction;
    long k = field ? (long)field - 1075 : -1074;
    if (M == 0)
        M = 1;
    if (rng->one_in(2)) {
        M = 2 * M + 1;
        k--;
    }
    t_mpz num, den, p, w;
    mpz_set_ui(num.z, (unsigned long)M);
    mpz_set_ui(den.z, 1);
    if (k >= 0)
        mpz_mul_2exp(num.z, num.z, (mp_bitcnt_t)k);
    else
        mpz_mul_2exp(den.z, den.z, (mp_bitcnt_t)-k);
    // x's lead T: radix^(T - 1) <= x < radix^T.
    long T = (long)std::floor((std::log2((double)M) + (double)k) / std::log2((double)radix)) + 1;
    auto below_power = [&](long t) {
        mpz_ui_pow_ui(p.z, (unsigned long)radix, (unsigned long)std::labs(t));
        mpz_mul(w.z, t >= 0 ? den.z : num.z, p.z);
        return t >= 0 ? mpz_cmp(num.z, w.z) < 0 : mpz_cmp(w.z, den.z) < 0;
    };
    while (!below_power(T))
        T++;
    while (below_power(T - 1))
        T--;
    long N = rng->one_in(2) ? 1 + rng->below(80) : 800 + rng->below(700);
    long s = N - T;
    mpz_ui_pow_ui(p.z, (unsigned long)radix, (unsigned long)std::labs(s));
    if (s >= 0)
        mpz_mul(num.z, num.z, p.z);
    else
        mpz_mul(den.z, den.z, p.z);
    mpz_fdiv_q(w.z, num.z, den.z);
    long delta = rng->one_in(3) ? 0 : rng->below(7) - 3;
    if (delta >= 0)
        mpz_add_ui(w.z, w.z, (unsigned long)delta);
    else if (mpz_cmp_ui(w.z, (unsigned long)-delta) > 0)
        mpz_sub_ui(w.z, w.z, (unsigned long)-delta);
    t_number n;
    n.digits = digits_of(w.z, radix);
    place(&n, 0, T - N + (long)n.digits.size(), rng);
    return n;
}

struct t_tally {
    long reads = 0;
    long ties = 0;
    long failures = 0;
    long references_differ = 0;
};

std::string shown(const std::string &s)
{
    return s.size() <= 120 ? s : s.substr(0, 60) + "... (" + std::to_string(s.size()) + " chars)";
}

// Every text of a kind in radixes first..last, in the four directions,
// against MPFR up to radix 62 (and the exact reference against it) and
// against the exact reference above.
template <class F>
t_tally against_references(int first, int last, long per_radix, F make, uint64_t seed)
{
    t_tally t;
    t_mpfr_double mpfr;
    t_rng rng{seed};
    for (int radix = first; radix <= last; radix++)
        for (long c = 0; c < per_radix; c++) {
            t_number n = make(radix, &rng);
            int ebase = 2 + (int)rng.below(63);
            std::string text = numora_spelling(n, radix, ebase, &rng);
            std::string theirs = mpfr_spelling(n, radix);
            t_mpz num, den;
            exact_value(n, radix, num.z, den.z);
            for (const t_fpdirection_info &dir : fpenv_directions) {
                t.reads++;
                bool tie = false;
                uint64_t want = exact_magnitude(num.z, den.z,
                                    magnitude_round(dir.direction, n.minus), &tie)
                    | (uint64_t)n.minus << 63;
                t.ties += tie;
                if (radix <= 62)
                    t.references_differ += mpfr.read(theirs, radix, dir.direction) != want;
                double out = 0;
                bool ok = limbnum_read(&out, text.data(), text.size(), radix, ebase,
                    dir.direction);
                uint64_t got = std::bit_cast<uint64_t>(out);
                if (ok && got == want)
                    continue;
                if (++t.failures <= 20)
                    ADD_FAILURE() << "\"" << shown(text) << "\" radix " << radix << " ebase "
                                  << ebase << " " << dir.name << ": want " << std::hex << want
                                  << " got " << got << std::dec << (ok ? "" : " (no number)")
                                  << "; reference text \"" << shown(theirs) << "\"";
            }
        }
    printf("[ radixes %d..%d ] %ld reads, %ld failures, %ld exact ties to nearest, "
           "%ld differences between the references\n",
        first, last, t.reads, t.failures, t.ties, t.references_differ);
    EXPECT_EQ(t.failures, 0);
    EXPECT_EQ(t.references_differ, 0);
    return t;
}

TEST(ReadDoubleMpfr, RandomTextsMatchMpfr)
{
    against_references(2, 62, random_texts_per_radix, random_number, 0x64726e64u);
}

TEST(ReadDoubleMpfr, DoublesAndMidpointsMatchMpfr)
{
    t_tally t = against_references(2, 62, texts_per_radix, near_number, 0x646e6561u);
    EXPECT_GT(t.ties, 0);
}

TEST(ReadDoubleMpfr, Radixes63And64MatchExactRationals)
{
    against_references(63, 64, texts_per_radix_63_64, random_number, 0x64363336u);
    t_tally t = against_references(63, 64, texts_per_radix_63_64, near_number, 0x64363436u);
    EXPECT_GT(t.ties, 0);
}

} // namespace
