// The double reader in radix 10 against glibc's strtod, which reads any
// number of digits correctly rounded in the thread's rounding direction:
// each text read by both in the four directions (fesetround around
// strtod).
//
// The texts: random digits, 1 to 40 of them, with a point anywhere and an
// exponent (with its sign or without) that puts the value anywhere from
// below half the least subnormal to past the largest double; and the
// midpoints between neighbouring doubles, written out in full (exact
// decimal expansions made here from the bits, by schoolbook arithmetic),
// and a hair either side of each, one more digit below or above: random
// normals and subnormals, the least subnormal, the least normal, the
// largest double and its midpoint to 2^1024, 2^1024 itself.
#include "fpenv.h"
#include "read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

uint64_t strtod_bits(const std::string &text, int fe)
{
    fesetround(fe);
    char *end = nullptr;
    double d = strtod(text.c_str(), &end);
    fesetround(FE_TONEAREST);
    EXPECT_EQ(*end, '\0') << "strtod stopped in " << text;
    return std::bit_cast<uint64_t>(d);
}

struct t_tally {
    long reads = 0;
    long failures = 0;
};

// The text read by numora and by strtod in the four directions.
void check(const std::string &text, t_tally *t)
{
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t->reads++;
        uint64_t want = strtod_bits(text, dir.fe);
        double out = 0;
        bool ok = limbnum_read(&out, text.data(), text.size(), 10, 10, dir.direction);
        uint64_t got = std::bit_cast<uint64_t>(out);
        if (ok && got == want)
            continue;
        if (++t->failures <= 20)
            ADD_FAILURE() << '"' << text << "\" " << dir.name << ": want " << std::hex << want
                          << " got " << got << std::dec << (ok ? "" : " (no number)");
    }
}

// 1 to 40 digits, the first not 0 (a few zeros in front at times), a
// point or none, and an exponent placing the first digit at 10^-345 to
// 10^310, or far past either end at times.
std::string random_text(t_rng *rng)
{
    std::string digits;
    long zeros = rng->one_in(4) ? rng->below(3) : 0;
    digits.append((size_t)zeros, '0');
    long n = 1 + rng->below(40);
    for (long k = 0; k < n; k++)
        digits += (char)('0' + (k == 0 ? 1 + rng->below(9) : rng->below(10)));
    long point = rng->one_in(3) ? -1 : rng->below((long)digits.size() + 1);
    // The first digit's power: before - zeros - 1 + exponent.
    long before = point < 0 ? (long)digits.size() : point;
    long lead = -345 + rng->below(656);
    if (rng->one_in(20))
        lead = rng->one_in(2) ? 310 + rng->below(100) : -345 - rng->below(100);
    long exponent = lead - (before - zeros - 1);
    std::string s = rng->one_in(2) ? "-" : "";
    for (long k = 0; k <= (long)digits.size(); k++) {
        if (k == point)
            s += '.';
        if (k < (long)digits.size())
            s += digits[(size_t)k];
    }
    if (exponent != 0 || rng->one_in(3)) {
        s += rng->one_in(2) ? 'e' : 'E';
        if (exponent < 0 || rng->one_in(2))
            s += exponent < 0 ? '-' : '+';
        s += std::to_string(exponent < 0 ? -exponent : exponent);
    }
    return s;
}

// A whole number's decimal digits, least significant first.
using t_decimal = std::vector<uint8_t>;

void multiply(t_decimal *d, uint32_t by)
{
    uint32_t carry = 0;
    for (uint8_t &digit : *d) {
        uint32_t t = digit * by + carry;
        digit = (uint8_t)(t % 10);
        carry = t / 10;
    }
    for (; carry != 0; carry /= 10)
        d->push_back((uint8_t)(carry % 10));
}

std::string text_of(const t_decimal &d)
{
    std::string s;
    for (auto it = d.rbegin(); it != d.rend(); ++it)
        s += (char)('0' + *it);
    return s;
}

// The exact decimal of M * 2^k as digits and a power of ten: M * 5^-k
// times 10^k for k < 0, M * 2^k for k >= 0.
struct t_exactdecimal {
    t_decimal digits;
    long power;
};

t_exactdecimal exact_decimal(uint64_t M, int k)
{
    t_exactdecimal x;
    for (uint64_t m = M; m != 0; m /= 10)
        x.digits.push_back((uint8_t)(m % 10));
    for (int i = 0; i < (k < 0 ? -k : k); i++)
        multiply(&x.digits, k < 0 ? 5 : 2);
    x.power = k < 0 ? k : 0;
    return x;
}

std::string with_power(const std::string &digits, long power)
{
    return power == 0 ? digits : digits + "e" + std::to_string(power);
}

// The value M * 2^k exactly, and the texts one digit past it either
// way: 10 x - 1 and 10 x + 1 in units of 10^(power - 1).
void check_exact(uint64_t M, int k, t_tally *t)
{
    t_exactdecimal x = exact_decimal(M, k);
    std::string exact = text_of(x.digits);
    check(with_power(exact, x.power), t);
    check(with_power(exact + "1", x.power - 1), t);
    std::string below = exact + "0";
    size_t j = below.size() - 1;
    for (; below[j] == '0'; j--)
        below[j] = '9';
    below[j]--;
    check(with_power(below, x.power - 1), t);
}

// The midpoint between the double of bits b (positive, finite) and the
// next one up: (2m + 1) * 2^(e - 1).
void check_midpoint_above(uint64_t b, t_tally *t)
{
    uint64_t field = b >> 52, fraction = b & (((uint64_t)1 << 52) - 1);
    uint64_t m = field != 0 ? fraction | (uint64_t)1 << 52 : fraction;
    int e = (field != 0 ? (int)field : 1) - 1075;
    check_exact(2 * m + 1, e - 1, t);
}

TEST(ReadStrtod, RandomTextsMatchStrtod)
{
    t_rng rng{0x73747274u};
    t_tally t;
    for (long c = 0; c < 100000; c++)
        check(random_text(&rng), &t);
    printf("[ random texts ] %ld reads, %ld failures\n", t.reads, t.failures);
    EXPECT_EQ(t.failures, 0);
}

TEST(ReadStrtod, MidpointsAndAHairEitherSideMatchStrtod)
{
    t_tally t;
    // 0 and the least subnormal above it; the largest subnormal, the least
    // normal and the one above it; the largest double and 2^1024; 2^53.
    for (uint64_t b : {(uint64_t)0, (uint64_t)1, ((uint64_t)1 << 52) - 1, (uint64_t)1 << 52,
             ((uint64_t)1 << 52) + 1, (uint64_t)0x7fefffffffffffff, (uint64_t)0x4340000000000000})
        check_midpoint_above(b, &t);
    // the largest double and 2^1024 exactly, and a hair either side of each
    check_exact(((uint64_t)1 << 53) - 1, 971, &t);
    check_exact(1, 1024, &t);
    // random normals and subnormals
    t_rng rng{0x6d696470u};
    for (long c = 0; c < 2000; c++) {
        uint64_t field = rng.one_in(5) ? 0 : (uint64_t)rng.below(2047);
        uint64_t b = field << 52 | (rng.next() & (((uint64_t)1 << 52) - 1));
        check_midpoint_above(b, &t);
    }
    printf("[ midpoints ] %ld reads, %ld failures\n", t.reads, t.failures);
    EXPECT_EQ(t.failures, 0);
}

} // namespace
