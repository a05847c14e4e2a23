// The reader against independent references. In radixes 2 to 62 the
// reference is MPFR: mpfr_strtofr at 24 bits in the floats' exponent
// range, subnormals rounded by mpfr_subnormalize, in the four directions.
// MPFR spells digits 0-9a-z (0-9A-Za-z above radix 36) and its exponent
// "@" and a decimal power of the radix, so each text is made twice from
// the same digit values: numora's spelling for the reader, MPFR's for
// MPFR. Radixes 63 and 64, which MPFR does not read, are checked against
// exact rationals (GMP), and the same run checks those against MPFR in
// every other radix.
//
// The texts: random digits, up to 2000 of them, with random points, signs,
// capitals, exponent radixes and exponents in and past the floats' range;
// and floats and the midpoints between them written to up to thousands of
// digits, exact (a tie, in an even radix) or a few units of the last digit
// either side.
//
// NUMORA_READ_SAMPLE=N takes N times as many texts, for a longer run.
#include "exact_reference.h"
#include "fpenv.h"
#include "mpfr_reference.h"
#include "radix.h"
#include "read.h"

#include <gmp.h>
#include <mpfr.h>

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using exact_reference::t_mpz;

// Texts per radix and kind in a plain run; radixes 63 and 64, with the
// cheaper reference, take more.
constexpr long texts_per_radix = 250;
constexpr long texts_per_radix_63_64 = 1000;

long sample_scale()
{
    const char *env = getenv("NUMORA_READ_SAMPLE");
    long n = env ? atol(env) : 1;
    return n > 0 ? n : 1;
}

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
    bool plus = false;             // a "+" in front of a number without "-"
    std::vector<uint8_t> digits;   // the mantissa's digits as written
    long point = -1;               // digits before the point; -1 for none
    long exponent = 0;             // places of the radix
    bool has_exponent = false;
};

// ---------------------------------------------------------------------------
// The two spellings.

char random_case(char c, int radix, t_rng *rng)
{
    return radix <= 35 && c >= 'a' && c <= 'z' && rng->one_in(4) ? (char)(c - 'a' + 'A') : c;
}

std::string numora_spelling(const t_number &n, int radix, int ebase, t_rng *rng)
{
    std::string s = n.minus ? "-" : n.plus ? "+" : "";
    for (size_t k = 0; k <= n.digits.size(); k++) {
        if ((long)k == n.point)
            s += '.';
        if (k < n.digits.size())
            s += random_case(dgt[n.digits[k]], radix, rng);
    }
    if (!n.has_exponent)
        return s;
    s += radix <= 35 && rng->one_in(3) ? 'E' : 'e';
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

// ---------------------------------------------------------------------------
// The references.

using mpfr_reference::mpfr_mode;

// MPFR in the floats' exponent range: 0.5 * 2^-148 is the smallest
// subnormal, 2^128 the first value past the largest float. The range is
// put back on exit, for the other tests.
class t_mpfr_float {
public:
    t_mpfr_float()
    {
        mpfr_init2(x_, 24);
        mpfr_set_emin(-148);
        mpfr_set_emax(128);
    }
    ~t_mpfr_float()
    {
        mpfr_set_emin(emin_);
        mpfr_set_emax(emax_);
        mpfr_clear(x_);
    }
    t_mpfr_float(const t_mpfr_float &) = delete;
    t_mpfr_float &operator=(const t_mpfr_float &) = delete;

    uint32_t read(const std::string &text, int radix, t_fpdirection dir)
    {
        char *end = nullptr;
        mpfr_rnd_t rnd = mpfr_mode(dir);
        int t = mpfr_strtofr(x_, text.c_str(), &end, radix, rnd);
        EXPECT_EQ(*end, '\0') << "MPFR stopped at " << end - text.c_str() << " in " << text;
        mpfr_subnormalize(x_, t, rnd);
        return std::bit_cast<uint32_t>(mpfr_get_flt(x_, MPFR_RNDN));
    }

private:
    mpfr_exp_t emin_ = mpfr_get_emin(), emax_ = mpfr_get_emax();
    mpfr_t x_;
};

// The exact value num / den rounded to a float's magnitude, as a pattern:
// the binade's quantum 2^u (2^-149 below the normals), the quotient and
// the remainder at it. round: 0 nearest, 1 toward zero, 2 away. *tie says
// an exact tie to nearest.
uint32_t exact_magnitude(mpz_t num, mpz_t den, int round, bool *tie)
{
    *tie = false;
    if (mpz_sgn(num) == 0)
        return 0;
    long be = (long)mpz_sizeinbase(num, 2) - (long)mpz_sizeinbase(den, 2);
    // 2^be <= num / den < 2^(be + 1): be is that or one more.
    t_mpz a, b, q, r;
    mpz_set(a.z, num);
    mpz_set(b.z, den);
    if (be >= 0)
        mpz_mul_2exp(b.z, b.z, (mp_bitcnt_t)be);
    else
        mpz_mul_2exp(a.z, a.z, (mp_bitcnt_t)-be);
    if (mpz_cmp(a.z, b.z) < 0)
        be--;
    if (be >= 128)
        return round == 1 ? 0x7f7fffff : 0x7f800000;
    long u = be - 23 < -149 ? -149 : be - 23;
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
    if (m >> 24) {
        m >>= 1;
        u++;
    }
    if (m < (1u << 23))
        return (uint32_t)m;
    long field = u + 150;
    if (field >= 255)
        return round == 1 ? 0x7f7fffff : 0x7f800000;
    return (uint32_t)field << 23 | ((uint32_t)m & 0x7fffff);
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

// Digits a 32-bit chunk holds, for the conversions below: the largest k
// with radix^k < 2^32, and radix^k.
int chunk_digits(int radix, unsigned long *power)
{
    int k = 0;
    uint64_t p = 1;
    while (p * (uint64_t)radix < ((uint64_t)1 << 32)) {
        p *= (uint64_t)radix;
        k++;
    }
    *power = (unsigned long)p;
    return k;
}

// The number's value as num / den.
void exact_value(const t_number &n, int radix, mpz_t num, mpz_t den)
{
    unsigned long chunk_power;
    int k = chunk_digits(radix, &chunk_power);
    mpz_set_ui(num, 0);
    for (size_t at = 0; at < n.digits.size(); at += (size_t)k) {
        unsigned long chunk = 0, scale = 1;
        for (size_t j = at; j < at + (size_t)k && j < n.digits.size(); j++) {
            chunk = chunk * (unsigned long)radix + n.digits[j];
            scale *= (unsigned long)radix;
        }
        mpz_mul_ui(num, num, scale);
        mpz_add_ui(num, num, chunk);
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

uint32_t exact_read(mpz_t num, mpz_t den, bool minus, t_fpdirection dir, bool *tie)
{
    uint32_t b = exact_magnitude(num, den, magnitude_round(dir, minus), tie);
    return b | (uint32_t)minus << 31;
}

// ---------------------------------------------------------------------------
// The texts.

// The lead that the floats' range spans in a radix, a little widened:
// radix^lo is below 2^-150, radix^hi above 2^129.
long lead_low(int radix)
{
    return (long)std::floor(-151.0 / std::log2((double)radix)) - 1;
}

long lead_high(int radix)
{
    return (long)std::ceil(130.0 / std::log2((double)radix)) + 1;
}

// A length: short, or long (up to `most`).
long random_length(t_rng *rng, long most)
{
    return rng->one_in(2) ? 1 + rng->below(30) : 1 + rng->below(most);
}

// Places the point (or none), leading zeros and the exponent so that
// 0.d1 d2 ... * radix^lead is the value, the digits' first non-zero one at
// index first.
void place(t_number *n, long first, long lead, t_rng *rng)
{
    long len = (long)n->digits.size();
    n->point = rng->one_in(4) ? -1 : rng->below(len + 1);
    long before = n->point < 0 ? len : n->point;
    n->exponent = lead - (before - first);
    n->has_exponent = n->exponent != 0 || rng->one_in(3);
    n->minus = rng->one_in(2);
    n->plus = !n->minus && rng->one_in(5);
}

// Random digits, a few zeros either side, a lead in or past the range.
t_number random_number(int radix, t_rng *rng)
{
    t_number n;
    long zeros = rng->one_in(2) ? rng->below(4) : 0;
    n.digits.assign((size_t)zeros, 0);
    long len = random_length(rng, 2000);
    for (long k = 0; k < len; k++)
        n.digits.push_back((uint8_t)(k == 0 ? 1 + rng->below(radix - 1) : rng->below(radix)));
    n.digits.insert(n.digits.end(), (size_t)(rng->one_in(2) ? rng->below(4) : 0), 0);
    long lo = lead_low(radix), hi = lead_high(radix);
    long lead = lo + rng->below(hi - lo + 1);
    if (rng->one_in(10))
        lead = rng->one_in(2) ? hi + rng->below(3000) : lo - rng->below(3000);
    place(&n, zeros, lead, rng);
    return n;
}

// The digits of w in radix, most significant first.
std::vector<uint8_t> digits_of(mpz_t w, int radix)
{
    unsigned long chunk_power;
    int k = chunk_digits(radix, &chunk_power);
    std::vector<uint8_t> d;
    t_mpz q;
    mpz_set(q.z, w);
    while (mpz_sgn(q.z) != 0) {
        unsigned long chunk = mpz_tdiv_q_ui(q.z, q.z, chunk_power);
        for (int j = 0; j < k && (chunk != 0 || mpz_sgn(q.z) != 0); j++) {
            d.push_back((uint8_t)(chunk % (unsigned long)radix));
            chunk /= (unsigned long)radix;
        }
    }
    return {d.rbegin(), d.rend()};
}

// The most digits of an integer below 2^64 in a radix: the texts that
// one product of their digits' integer may read.
long digits_in_64_bits(int radix)
{
    t_mpz p, top;
    mpz_set_ui(p.z, (unsigned long)radix);
    mpz_ui_pow_ui(top.z, 2, 64);
    long n = 0;
    for (; mpz_cmp(p.z, top.z) <= 0; n++)
        mpz_mul_ui(p.z, p.z, (unsigned long)radix);
    return n;
}

// A float, or the midpoint between a float and the next, written to N
// significant digits (cut toward zero) and moved a few units of the last
// digit, or not: a float's value or a tie, exact where the radix ends
// them within N digits, or a hair off. N is at most `most` where that is
// not 0.
t_number near_number_upto(int radix, t_rng *rng, long most)
{
    uint32_t field = (uint32_t)rng->below(255), fraction = (uint32_t)rng->below(1 << 23);
    uint64_t M = field ? (fraction | 0x800000u) : fraction;
    long k = field ? (long)field - 150 : -149;
    if (M == 0)
        M = 1;
    if (rng->one_in(2)) {
        M = 2 * M + 1;
        k--;
    }
    // x = M * 2^k = num / den; its lead T: radix^(T - 1) <= x < radix^T.
    t_mpz num, den, p, w;
    mpz_set_ui(num.z, (unsigned long)M);
    mpz_set_ui(den.z, 1);
    if (k >= 0)
        mpz_mul_2exp(num.z, num.z, (mp_bitcnt_t)k);
    else
        mpz_mul_2exp(den.z, den.z, (mp_bitcnt_t)-k);
    long T = (long)std::floor((std::log2((double)M) + (double)k) / std::log2((double)radix)) + 1;
    auto below_power = [&](long t) {   // x < radix^t
        mpz_ui_pow_ui(p.z, (unsigned long)radix, (unsigned long)std::labs(t));
        mpz_mul(w.z, t >= 0 ? den.z : num.z, p.z);
        return t >= 0 ? mpz_cmp(num.z, w.z) < 0 : mpz_cmp(w.z, den.z) < 0;
    };
    while (!below_power(T))
        T++;
    while (below_power(T - 1))
        T--;
    long N = most > 0 ? 1 + rng->below(most)
        : rng->one_in(2) ? 1 + rng->below(60) : 1000 + rng->below(3000);
    // w = floor(x * radix^(N - T)), then moved by delta units.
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
    long zeros = rng->one_in(3) ? rng->below(3) : 0;
    n.digits.assign((size_t)zeros, 0);
    std::vector<uint8_t> d = digits_of(w.z, radix);
    n.digits.insert(n.digits.end(), d.begin(), d.end());
    // w * radix^(T - N) = 0.w * radix^(T - N + digits of w)
    place(&n, zeros, T - N + (long)d.size(), rng);
    return n;
}

t_number near_number(int radix, t_rng *rng)
{
    return near_number_upto(radix, rng, 0);
}

// The last n with radix^n < 2^bits.
long last_power_below(int radix, unsigned long bits)
{
    t_mpz p, top;
    mpz_set_ui(p.z, (unsigned long)radix);
    mpz_ui_pow_ui(top.z, 2, bits);
    long n = 0;
    for (; mpz_cmp(p.z, top.z) < 0; n++)
        mpz_mul_ui(p.z, p.z, (unsigned long)radix);
    return n;
}

// A text w * radix^q with w of at most the digits that fill 64 bits and q
// at an end of the powers the one product reads, or next to it: the
// lowest, -n for the last radix^n < 2^190 (w * radix^q >= 2^-126 with
// w < 2^64), with a large w that brings V to the normals' floor, and the
// highest, the last radix^n < 2^128, with a w of few digits, so that V
// stays below 2^128 or just passes it.
t_number end_power_number(int radix, t_rng *rng)
{
    long lowest = -last_power_below(radix, 190), highest = last_power_below(radix, 128);
    long digits = digits_in_64_bits(radix);
    long at = rng->below(4);
    t_number n;
    if (at < 2) {
        n.exponent = lowest + at;
        n.digits.push_back((uint8_t)(radix - 1 - (rng->one_in(2) ? 0 : rng->below(radix / 2))));
        for (long k = 1; k < digits; k++)
            n.digits.push_back((uint8_t)rng->below(radix));
    } else {
        n.exponent = highest - (at - 2);
        n.digits.push_back((uint8_t)(1 + rng->below(radix - 1)));
        long more = rng->one_in(2) ? 0 : rng->below(digits);
        for (long k = 0; k < more; k++)
            n.digits.push_back((uint8_t)rng->below(radix));
    }
    n.has_exponent = true;
    n.minus = rng->one_in(2);
    return n;
}

// ---------------------------------------------------------------------------
// The comparison.

struct t_tally {
    long texts = 0;
    long reads = 0;
    long ties = 0;                // exact ties to nearest
    long failures = 0;
    long references_differ = 0;   // exact rationals against MPFR
    long reference_checks = 0;
};

std::string shown(const std::string &s)
{
    return s.size() <= 120 ? s : s.substr(0, 60) + "... (" + std::to_string(s.size()) + " chars)";
}

void report(const char *group, const t_tally &t, double seconds)
{
    printf("[ %s ] %ld texts, %ld reads in 4 directions, %ld failures, %ld exact ties to "
           "nearest; exact rationals against MPFR: %ld checked, %ld differ; %.1f s\n",
        group, t.texts, t.reads, t.failures, t.ties, t.reference_checks, t.references_differ,
        seconds);
    fflush(stdout);
}

// Every text of a kind in radixes first..last, in the four directions,
// against MPFR up to radix 62 (and the exact reference against it) and
// against the exact reference above.
template <class F>
t_tally against_references(int first, int last, long per_radix, F make, uint64_t seed,
    const char *group)
{
    auto start = std::chrono::steady_clock::now();
    t_tally t;
    t_mpfr_float mpfr;
    t_rng rng{seed};
    long count = per_radix * sample_scale();
    for (int radix = first; radix <= last; radix++)
        for (long c = 0; c < count; c++) {
            t_number n = make(radix, &rng);
            int ebase = 2 + (int)rng.below(63);
            std::string text = numora_spelling(n, radix, ebase, &rng);
            std::string theirs = mpfr_spelling(n, radix);
            t.texts++;
            t_mpz num, den;
            exact_value(n, radix, num.z, den.z);
            for (const t_fpdirection_info &dir : fpenv_directions) {
                t.reads++;
                bool tie = false;
                uint32_t exact = exact_read(num.z, den.z, n.minus, dir.direction, &tie);
                t.ties += tie;
                uint32_t want = exact;
                if (radix <= 62) {
                    want = mpfr.read(theirs, radix, dir.direction);
                    t.reference_checks++;
                    t.references_differ += want != exact;
                }
                float out = 0;
                bool ok = limbnum_read(&out, text.data(), text.size(), radix, ebase,
                    dir.direction);
                uint32_t got = std::bit_cast<uint32_t>(out);
                if (ok && got == want)
                    continue;
                if (++t.failures <= 20)
                    ADD_FAILURE() << group << ": \"" << shown(text) << "\" radix " << radix
                                  << " ebase " << ebase << " " << dir.name << ": want "
                                  << std::hex << want << " got " << got << std::dec
                                  << (ok ? "" : " (no number)") << "; reference text \""
                                  << shown(theirs) << "\"";
            }
        }
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    report(group, t, took.count());
    EXPECT_EQ(t.failures, 0);
    EXPECT_EQ(t.references_differ, 0);
    return t;
}

TEST(ReadMpfr, RandomTextsMatchMpfr)
{
    against_references(2, 62, texts_per_radix, random_number, 0x72616e64u,
        "random texts, radixes 2..62, MPFR");
}

TEST(ReadMpfr, FloatsAndMidpointsMatchMpfr)
{
    t_tally t = against_references(2, 62, texts_per_radix, near_number, 0x6e656172u,
        "floats and midpoints, radixes 2..62, MPFR");
    EXPECT_GT(t.ties, 0);
}

// Up to one digit past those that fill 64 bits: the ends of the one
// product's digits, near boundaries.
TEST(ReadMpfr, FewDigitFloatsAndMidpointsMatchMpfr)
{
    t_tally t = against_references(2, 62, 8 * texts_per_radix,
        [](int radix, t_rng *rng) { return near_number_upto(radix, rng, digits_in_64_bits(radix) + 1); },
        0x73686f72u, "floats and midpoints of few digits, radixes 2..62, MPFR");
    EXPECT_GT(t.ties, 0);
}

// The lowest and highest powers of each radix that the one product reads
// from the table of powers, and those next to them.
TEST(ReadMpfr, EndPowersOfTheOneProductMatchMpfr)
{
    against_references(2, 62, texts_per_radix, end_power_number, 0x656e6473u,
        "texts at the ends of the powers, radixes 2..62, MPFR");
    against_references(63, 64, texts_per_radix_63_64, end_power_number, 0x656e6436u,
        "texts at the ends of the powers, radixes 63 and 64, exact rationals");
}

TEST(ReadMpfr, Radixes63And64MatchExactRationals)
{
    against_references(63, 64, texts_per_radix_63_64, random_number, 0x36333634u,
        "random texts, radixes 63 and 64, exact rationals");
    t_tally t = against_references(63, 64, texts_per_radix_63_64, near_number, 0x36343633u,
        "floats and midpoints, radixes 63 and 64, exact rationals");
    EXPECT_GT(t.ties, 0);
    t = against_references(63, 64, texts_per_radix_63_64,
        [](int radix, t_rng *rng) { return near_number_upto(radix, rng, digits_in_64_bits(radix) + 1); },
        0x36333633u, "floats and midpoints of few digits, radixes 63 and 64, exact rationals");
    EXPECT_GT(t.ties, 0);
}

} // namespace
