// Radix 10's digits past eight as three words: the emitter against plain
// division, the three-word writer against the general g writer on the same
// digits (the point in every place of every word, the zeros at the end
// stripped across the words' edges, both layouts, either sign), the reach
// of its stores, and the routes that take it (the default layout at 9 to
// 17 digits, "%r") against the exact path where the lead crosses the
// words.
#include "convert.h"
#include "emit.h"
#include "fpenv.h"
#include "template.h"
#include "write.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string decimal(uint64_t q, int32_t count)
{
    std::string s((size_t)count, '0');
    for (int32_t k = count - 1; k >= 0; k--, q /= 10)
        s[(size_t)k] = (char)('0' + q % 10);
    return s;
}

uint64_t parse(const std::string &s)
{
    uint64_t q = 0;
    for (char c : s)
        q = q * 10 + (uint64_t)(c - '0');
    return q;
}

std::string word_text(uint64_t w)
{
    char c[8];
    memcpy(c, &w, 8);
    return std::string(c, 8);
}

// count digits with the last non-zero one at place sig - 1: a leading
// digit, then digits of the pattern (zeros inside it too), then zeros.
std::string digits_of(int32_t count, int32_t sig, const char *pattern)
{
    std::string s((size_t)count, '0');
    size_t n = strlen(pattern);
    for (int32_t k = 0; k < sig; k++)
        s[(size_t)k] = pattern[(size_t)k % n];
    if (s[0] == '0')
        s[0] = '9';
    if (s[(size_t)sig - 1] == '0')
        s[(size_t)sig - 1] = '7';
    return s;
}

struct t_direction_scope {
    explicit t_direction_scope(t_fpdirection d) { fpenv_set_direction(d); }
    ~t_direction_scope() { fpenv_set_direction(FPENV_TO_NEAREST); }
};

} // namespace

// Every count from 9 to 19 (q < 2^63) at the values where a split by 10^8
// is most at risk: the ends of each count's range, a leading digit with
// zeros behind it, zeros ending at each place, each group's edges.
TEST(ThreeWordEmitter, RadixTenAgreesWithDivision)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word route serves little-endian machines";
    for (int32_t count = 9; count <= 19; count++) {
        uint64_t low = 1, high;
        for (int32_t k = 1; k < count; k++)
            low *= 10;
        high = count == 19 ? ((uint64_t)1 << 63) - 1 : low * 10 - 1;
        std::vector<uint64_t> values = {low, low + 1, high, high - 1, low * 9, low + 99999999,
            low + 100000000, high - high % 100000000, high - high % 100000000 - 1};
        for (int32_t sig = 1; sig <= count; sig++)
            for (const char *pattern : {"123456789", "9", "1000000001", "90"})
                values.push_back(parse(digits_of(count, sig, pattern)));
        for (uint64_t q : values) {
            if (q < low || q > high)
                continue;
            std::string want = decimal(q, count);
            t_digitwords w = limbnum_emit_words10(q, count);
            int32_t at = count <= 16 ? count - 8 : count - 16;
            ASSERT_EQ(w.at, at) << q;
            std::string got = word_text(w.text[0]).substr(0, (size_t)at)
                + word_text(w.text[1]) + word_text(w.text[2]);
            ASSERT_EQ(word_text(w.text[0]).substr((size_t)at), std::string((size_t)(8 - at), '0'))
                << q;
            ASSERT_EQ(got, want + std::string((size_t)(at + 16 - count), '0')) << q;
            int32_t sig = count;
            while (sig > 1 && want[(size_t)sig - 1] == '0')
                sig--;
            ASSERT_EQ(w.sig, sig) << q;
        }
    }
}

// The three-word writer against limbnum_write_g on the same digits: every
// count up to 17 (eight and fewer as one word of eight places), the last
// non-zero digit at every place, every lead of the fixed layout and the
// exponent layout around it, precision P = count (the fast digits) and 9
// and 17 (the shortest digits, integer places past the digits), either
// sign, exponent radixes 10 and 2, widths 2 and 3. Its stores stay within
// the reach that the text buffers are sized for.
TEST(ThreeWordWriter, AgreesWithTheGeneralWriterInEveryPlace)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word writers store little-endian words";
    for (int32_t count = 1; count <= 17; count++)
        for (int32_t sig = 1; sig <= count; sig++)
            for (const char *pattern : {"123456789", "9", "1000000001", "90"}) {
                std::string s = digits_of(count, sig, pattern);
                char digits[64];
                memset(digits, '0', sizeof digits);
                memcpy(digits, s.data(), (size_t)count);
                for (int32_t P : {count, 9, 17}) {
                    if (P < count)
                        continue;
                    std::vector<int32_t> leads = {-45, -38, -10, 24, 38};
                    for (int32_t lead = -6; lead <= P + 1; lead++)
                        leads.push_back(lead);
                    for (int32_t lead : leads)
                        for (bool minus : {false, true})
                            for (int32_t ebase : {10, 2})
                                for (int32_t width : {2, 3}) {
                                    t_digits d = {parse(s), count, lead, minus};
                                    t_digittext n = {digits, sig, (int32_t)sizeof digits, lead, minus};
                                    char want[128], got[128];
                                    memset(got, '#', sizeof got);
                                    char *want_end = limbnum_write_g(want, &n, P, ebase, width);
                                    char *got_end = limbnum_write_g_words10(got, &d, P, ebase, width);
                                    ASSERT_EQ(std::string(got, got_end), std::string(want, want_end))
                                        << s << " lead " << lead << " P " << P << " ebase " << ebase;
                                    int32_t reach = (int32_t)(got_end - got) + 7;
                                    if (reach < LIMBNUM_WRITE_G_WORDS_REACH)
                                        reach = LIMBNUM_WRITE_G_WORDS_REACH;
                                    for (int32_t k = reach; k < (int32_t)sizeof got; k++)
                                        ASSERT_EQ(got[k], '#') << s << " lead " << lead << " P " << P
                                                               << " place " << k;
                                }
                }
            }
}

// The default layout at 9 to 17 digits and "%r" in radix 10 against the
// exact path, in every direction, on floats whose leads cross the words:
// the powers of ten from 10^-6 to 10^18 and their neighbours, numbers of
// nine and more significant digits at each lead, halves and carries into
// a new digit (9.99999...).
TEST(ThreeWordRoutes, AgreeWithTheExactPathAcrossTheWords)
{
    std::vector<float> floats;
    auto near = [&](double x) {
        uint32_t b = std::bit_cast<uint32_t>((float)x);
        for (uint32_t k = b - 2; k != b + 3; k++)
            floats.push_back(std::bit_cast<float>(k));
    };
    for (int e = -6; e <= 18; e++) {
        double p = std::pow(10.0, e);
        for (double m : {1.0, 1.2345678901234567, 9.9999999999, 5.0, 1.5, 3.0517578125})
            near(m * p);
    }
    for (double x : {0.1, 0.3, 2.5e-5, 7.0e-5, 123456789.0, 16777216.0, 16777215.0, 3.4028235e38,
             1.17549435e-38, 1.0e-45})
        near(x);
    t_limbtemplate r;
    ASSERT_TRUE(limbtemplate_parse(&r, "%r"));
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_direction_scope scope(dir.direction);
        for (float x : floats)
            for (float f : {x, -x}) {
                char text[LIMBNUM_TEMPLATE_TEXT_SIZE], want[LIMBNUM_TEMPLATE_TEXT_SIZE];
                for (int32_t p = 9; p <= 17; p++) {
                    int32_t n = limbnum_text(text, f, 10, p, 10, limbnum_linux_style);
                    int32_t m = limbnum_template_text_by(want, nullptr, f, 10, p, 10,
                        limbnum_linux_style, LIMBPATH_EXACT);
                    ASSERT_EQ(std::string(text, (size_t)n), std::string(want, (size_t)m))
                        << "precision " << p << " " << dir.name << " bits " << std::hex
                        << std::bit_cast<uint32_t>(f);
                }
                int32_t n = limbnum_template_text(text, &r, f, 10, -1, 10, limbnum_windows_style);
                int32_t m = limbnum_template_text_by(want, &r, f, 10, -1, 10, limbnum_windows_style,
                    LIMBPATH_EXACT);
                ASSERT_EQ(std::string(text, (size_t)n), std::string(want, (size_t)m))
                    << "%r " << dir.name << " bits " << std::hex << std::bit_cast<uint32_t>(f);
            }
    }
}

// A float in a radix 2^a at a precision that takes all its digits is
// written from its own bits, in every direction: against the exact path
// in radixes 2 to 64, at the precisions around each radix's most digits
// (24 bits in a digits of a, the leading digit holding as few as one) and
// far past them (integer places up to 2^127 in the fixed layout), on the
// floats whose last bit falls in each place of a digit: powers of two from
// 2^-149 to 2^127, every subnormal width, odd significands, the largest
// float.
TEST(BinaryDigits, AgreeWithTheExactPathInEveryPowerOfTwo)
{
    std::vector<float> floats;
    for (int e = -149; e <= 127; e++)
        for (float m : {1.0f, 1.5f, 1.9999999f, 1.0000001f, 1.3333334f})
            floats.push_back(std::ldexp(m, e));
    for (uint32_t b = 1; b < 0x800000u; b = b * 2 + (b & 1 ? 0 : 1))
        floats.push_back(std::bit_cast<float>(b));
    for (uint32_t b : {0x7f7fffffu, 0x00ffffffu, 0x4b7fffffu, 0x4b800001u, 0x3f800001u, 0x00000003u})
        floats.push_back(std::bit_cast<float>(b));
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_direction_scope scope(dir.direction);
        for (int32_t r : {2, 4, 8, 16, 32, 64})
            for (int32_t p : {1, 5, 6, 7, 8, 9, 10, 12, 13, 16, 17, 18, 23, 24, 25, 26, 40, 130, 200})
                for (float x : floats)
                    for (float f : {x, -x}) {
                        char text[LIMBNUM_TEXT_SIZE], want[LIMBNUM_TEXT_SIZE];
                        int32_t n = limbnum_text(text, f, r, p, r == 64 ? 10 : r, limbnum_linux_style);
                        int32_t m = limbnum_template_text_by(want, nullptr, f, r, p, r == 64 ? 10 : r,
                            limbnum_linux_style, LIMBPATH_EXACT);
                        ASSERT_EQ(std::string(text, (size_t)n), std::string(want, (size_t)m))
                            << "radix " << r << " precision " << p << " " << dir.name
                            << " bits " << std::hex << std::bit_cast<uint32_t>(f);
                    }
    }
}
