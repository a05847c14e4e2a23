// The digits a word at a time and the routes that take them: the word
// emitters against plain digit-by-digit division, the whole-number
// emitter past 2^64 against long division, and the short routes of the
// public entry points against the exact path at the edges where they hand
// over to one another (eight digits in a word, the whole numbers' ranges,
// the word writers' lead limits).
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

// The count digits of q in radix r, leading zeros included, by division.
std::string plain_digits(uint64_t q, int32_t r, int32_t count)
{
    std::string s((size_t)count, '0');
    for (int32_t k = count - 1; k >= 0; k--) {
        s[(size_t)k] = dgt[q % (uint64_t)r];
        q /= (uint64_t)r;
    }
    return s;
}

int32_t plain_significant(const std::string &s)
{
    int32_t n = (int32_t)s.size();
    while (n > 1 && s[(size_t)n - 1] == '0')
        n--;
    return n;
}

uint64_t power_of(int32_t r, int32_t k)
{
    uint64_t p = 1;
    while (k-- > 0)
        p *= (uint64_t)r;
    return p;
}

// Values of exactly count digits where the emitters are most at risk: the
// ends of the range (all digits R - 1 is where the fixed-point excess is
// largest), a leading digit with zeros behind it (the trimming), and the
// places where a group or a half of four digits changes.
std::vector<uint64_t> edge_values(int32_t r, int32_t count)
{
    uint64_t low = count == 1 ? 0 : power_of(r, count - 1), high = power_of(r, count) - 1;
    std::vector<uint64_t> v = {low, low + 1, high, high - 1, (uint64_t)(r - 1) * (low ? low : 1),
        low + (high - low) / 2, low + (high - low) / 3};
    for (int32_t k = 1; k < count; k++) {
        uint64_t p = power_of(r, k);
        v.push_back(low + p);
        v.push_back(low + p - 1);
        v.push_back(high - high % p);
    }
    uint64_t x = 0x9e3779b97f4a7c15u;
    for (int32_t k = 0; k < 64; k++) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        v.push_back(low + (x >> 11) % (high - low + 1));
    }
    return v;
}

TEST(WordEmitter, EveryRadixAndCountAgreesWithDivision)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word route serves little-endian machines";
    for (int32_t r = 2; r <= 64; r++) {
        for (int32_t count = 1; count <= 8; count++) {
            for (uint64_t q : edge_values(r, count)) {
                std::string want = plain_digits(q, r, count);
                t_digitword w = limbnum_emit_word(q, count, r);
                char got[9] = {};
                memcpy(got, &w.text, 8);
                ASSERT_EQ(std::string(got, (size_t)count), want)
                    << "radix " << r << " q " << q << " count " << count;
                ASSERT_EQ(std::string(got + count, (size_t)(8 - count)),
                    std::string((size_t)(8 - count), '0'));
                ASSERT_EQ(w.sig, plain_significant(want)) << "radix " << r << " q " << q;
            }
        }
    }
}

// The powers of two up to 32 spread their bit fields into bytes in lanes
// and turn the values into characters eight bytes at once; a lane's or a
// byte's edge shows where one field bleeds into the next. Radixes 2 and 4
// take every q at every count, 8 every q up to six digits; 16 and 32
// (where the letters start, and 'l' is skipped) every digit value in every
// place, the others all 0 or all R - 1.
TEST(WordEmitter, PowersOfTwoAgreeWithDivisionInEveryPlace)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word route serves little-endian machines";
    auto check = [](uint64_t q, int32_t r, int32_t count) {
        std::string want = plain_digits(q, r, count);
        t_digitword w = limbnum_emit_word(q, count, r);
        char got[8];
        memcpy(got, &w.text, 8);
        return std::string(got, 8) == want + std::string((size_t)(8 - count), '0')
            && w.sig == plain_significant(want);
    };
    for (int32_t r : {2, 4, 8})
        for (int32_t count = 1; count <= (r == 8 ? 6 : 8); count++)
            for (uint64_t q = power_of(r, count - 1) * (count > 1); q < power_of(r, count); q++)
                ASSERT_TRUE(check(q, r, count)) << "radix " << r << " q " << q;
    for (int32_t r : {16, 32})
        for (int32_t count = 1; count <= 8; count++)
            for (int32_t place = 0; place < count; place++)
                for (uint64_t v = 0; v < (uint64_t)r; v++)
                    for (uint64_t others : {(uint64_t)0, (uint64_t)r - 1}) {
                        uint64_t q = 0;
                        for (int32_t k = count - 1; k >= 0; k--)
                            q = q * (uint64_t)r + (k == place ? v : others);
                        if (q < power_of(r, count - 1) && count > 1)
                            continue;   // not count digits
                        ASSERT_TRUE(check(q, r, count))
                            << "radix " << r << " q " << q << " count " << count;
                    }
}

// Radix 10's integer emitter at every count, across its groups of eight.
TEST(WordEmitter, RadixTenIntegersAcrossGroupsOfEight)
{
    std::vector<uint64_t> values = {0, 1, 9, 10, 99999999, 100000000, 100000001, 1000000000,
        9999999999999999u, 10000000000000000u, 10000000000000001u, 12345678900000000u,
        100000000000000000u, 1000000000000000000u, 10000000000000000000u, UINT64_MAX,
        UINT64_MAX - 1, 18446744070000000000u, 123456780000000000u};
    for (int32_t count = 1; count <= 19; count++)
        for (uint64_t q : edge_values(10, count))
            values.push_back(q);
    for (uint64_t q : values) {
        int32_t count = limbnum_digit_count(10, q);
        char out[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
        memset(out, 'x', sizeof out);
        int32_t sig = limbnum_emit_integer(out, q, count, 10);
        std::string want = plain_digits(q, 10, count);
        ASSERT_EQ(std::string(out, (size_t)count), want) << q;
        ASSERT_EQ(std::string(out + count, LIMBNUM_INTEGER_DIGITS_SLACK), "00000000") << q;
        ASSERT_EQ(sig, plain_significant(want)) << q;
    }
}

// The digits of hi * 2^64 + lo by long division of 32-bit words.
std::string plain_whole(t_u128 n, int32_t r)
{
    uint32_t w[4] = {(uint32_t)(n.hi >> 32), (uint32_t)n.hi, (uint32_t)(n.lo >> 32),
        (uint32_t)n.lo};
    std::string s;
    while (w[0] | w[1] | w[2] | w[3]) {
        uint64_t rem = 0;
        for (uint32_t &x : w) {
            uint64_t cur = (rem << 32) | x;
            x = (uint32_t)(cur / (uint64_t)r);
            rem = cur % (uint64_t)r;
        }
        s.insert(s.begin(), dgt[rem]);
    }
    return s;
}

TEST(WordEmitter, WholeNumbersUpToTwoToThe128AgreeWithLongDivision)
{
    std::vector<t_u128> values = {{1, 0}, {0, UINT64_MAX}, {1, 1}, {UINT64_MAX, UINT64_MAX},
        {0xffffff0000000000u, 0}, {0x8000000000000000u, 0}, {0x4b3b4ca85a86c47au, 0x98a224000000000u},
        {0x0000000000800000u, 0}, {5421010862u, 7145508767415869440u}};
    // Every float from 2^64 up, by its significand's ends and its exponents.
    for (uint32_t e = 41; e <= 104; e++)
        for (uint64_t sig : {0x800000u, 0xffffffu, 0xabcdefu, 0x989680u})
            values.push_back(e >= 64 ? t_u128{sig << (e - 64), 0}
                                     : t_u128{sig >> (64 - e), sig << e});
    for (int32_t r = 2; r <= 64; r++) {
        for (t_u128 n : values) {
            char out[LIMBNUM_WHOLE_DIGITS];
            int32_t total;
            int32_t sig = limbnum_emit_whole(out, n, r, &total);
            std::string want = plain_whole(n, r);
            ASSERT_EQ(std::string(out, (size_t)total), want)
                << "radix " << r << " " << n.hi << " " << n.lo;
            ASSERT_EQ(sig, plain_significant(want));
        }
    }
}

// The thread's rounding direction for one scope.
struct t_round_scope {
    t_fpenv_scope saved;
    explicit t_round_scope(t_fpdirection d) { fpenv_set_direction(d); }
};

std::string exact_text(const t_limbtemplate *t, float f, int32_t r, int32_t p, t_limbstyle style)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(text, t, f, r, p, r, style, LIMBPATH_EXACT);
    return std::string(text, (size_t)n);
}

// The floats at the short routes' hand-overs: whole numbers on either side
// of 2^24, 2^64 and of the split of the 128-bit number at 2^64 words, the
// largest float; numbers of 8 and 9 significant digits with the lead where
// the fixed layouts change (-7 to 8), which for "%r" in radix 10 puts
// eight digits at lead 7 in the word and at lead 8 (123456780) outside it;
// ties and carries into a new digit.
std::vector<float> handover_floats()
{
    std::vector<float> v;
    auto near = [&](float x) {
        uint32_t b = std::bit_cast<uint32_t>(x);
        for (uint32_t k = b - 2; k != b + 3; k++)
            if ((k & 0x7f800000u) != 0x7f800000u)
                v.push_back(std::bit_cast<float>(k));
    };
    for (int e = 20; e <= 127; e++)
        near(std::ldexp(1.0f, e));
    near(3.4028235e38f);
    for (double x : {12345678.0, 99999999.0, 1234567.8, 9999999.5, 0.12345678, 0.0000012345678,
             0.00000012345, 0.00099999994, 9.9999995e-8, 999999.94, 0.005, 0.015, 0.125, 2.5,
             1.0e8, 1.2345678e8, 2.5e9, 1.0e-7, 255.5, 65535.996, 16777215.0, 1.8446744e19, 1.0e20, 1.0e30})
        near((float)x);
    return v;
}

TEST(ShortRoutes, AgreeWithTheExactPathAtTheirHandOvers)
{
    const char *const forms[] = {"%e", "%.0e", "%.7e", "%.8e", "%f", "%.0f", "%.1f", "%.2f",
        "%.7f", "%.8f", "%.30f", "%#.0f", "%+.2f", "%20.2f", "%-+#45.3f", "%040.1f", "% .2f",
        "%g", "%.8g", "%.9g", "%r"};
    std::vector<float> floats = handover_floats();
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope scope(dir.direction);
        for (int32_t r : {2, 3, 7, 10, 16, 36, 63, 64}) {
            for (const char *form : forms) {
                t_limbtemplate t;
                ASSERT_TRUE(limbtemplate_parse(&t, form));
                int32_t p = limbtemplate_precision(&t);
                for (float x : floats) {
                    for (float f : {x, -x}) {
                        char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
                        int32_t n = limbnum_template_text(text, &t, f, r, p, r,
                            limbnum_linux_style);
                        ASSERT_EQ(std::string(text, (size_t)n),
                            exact_text(&t, f, r, p, limbnum_linux_style))
                            << form << " radix " << r << " " << dir.name << " bits " << std::hex
                            << std::bit_cast<uint32_t>(f);
                    }
                }
            }
            // The default layout at the precisions around a word's eight
            // digits, in both styles.
            for (int32_t p : {-1, 0, 1, 6, 7, 8, 9, 17, 40})
                for (t_limbstyle style : {limbnum_linux_style, limbnum_windows_style})
                    for (float x : floats) {
                        char text[LIMBNUM_TEXT_SIZE];
                        int32_t n = limbnum_text(text, x, r, p, r, style);
                        ASSERT_EQ(std::string(text, (size_t)n), exact_text(nullptr, x, r, p, style))
                            << "radix " << r << " precision " << p << " " << dir.name
                            << " bits " << std::hex << std::bit_cast<uint32_t>(x);
                    }
        }
    }
}

} // namespace

// Radix 2's exponent digits are written as one word of spread bits by the
// writers that have room past the text, and digit by digit by the general
// writer: the two agree for every float's lead (2^-149 .. 2^127), with the
// style's minimum width below, at and past the 8 digits the word holds,
// and with the zero exponent.
TEST(WordWriter, RadixTwoExponentsAgreeWithTheGeneralWriter)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word writers store little-endian words";
    const char digits[] = "1000000000000000000000000000000";
    t_digitword w = {0x3030303030303031u, 1};
    for (int32_t width : {1, 2, 3, 7, 8, 9}) {
        for (int32_t lead = -149; lead <= 127; lead++) {
            t_layout l = {'e', 0, 0, 0, 2, width};
            t_digittext n = {digits, 1, 31, lead, lead % 3 == 0};
            char want[64] = {}, got[64] = {};
            char *want_end = limbnum_write_layout(want, &l, &n);
            char *got_end = limbnum_write_e_word(got, &w, lead, n.minus, 0, 2, width);
            EXPECT_EQ(std::string(want, want_end), std::string(got, got_end))
                << "lead " << lead << " width " << width;
        }
    }
}
