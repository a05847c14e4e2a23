// The bare "%.Nf" and "%e" routes' own edges: radix 10's whole numbers
// from the table of powers 2^(8k) against long division and against the
// exact path (2^24, 2^64 and the largest float, every octave and shift),
// the numbers below half a unit of the last place (0 or one unit, in the
// four directions, at the field where the bound stops), and "%e" with its
// exponent written as one word in radix 10 (carries into a new digit,
// ties, the least and the largest float, exponents past two digits when
// the digits' radix is not the exponent's).
#include "convert.h"
#include "emit.h"
#include "fpenv.h"
#include "template.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// u * 2^(8k) in radix 10, by long division of its 32-bit words.
std::string long_division10(uint32_t u, int32_t k)
{
    // u * 2^(8k) < 2^31 * 2^104 = 2^135: five words.
    uint32_t w[5] = {0, 0, 0, 0, u};
    for (int32_t s = 0; s < 8 * k; s++) {
        uint32_t carry = 0;
        for (int32_t i = 4; i >= 0; i--) {
            uint32_t next = w[i] >> 31;
            w[i] = (w[i] << 1) | carry;
            carry = next;
        }
    }
    std::string s;
    for (;;) {
        uint64_t rem = 0;
        bool zero = true;
        for (uint32_t &x : w) {
            uint64_t cur = (rem << 32) | x;
            x = (uint32_t)(cur / 10);
            rem = cur % 10;
            zero = zero && x == 0;
        }
        s.insert(s.begin(), (char)('0' + rem));
        if (zero)
            return s;
    }
}

TEST(WholeTen, EveryOctaveAndShiftAgreesWithLongDivision)
{
    if (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word stores are little-endian";
    // The ends of u's range, a float's significand at each shift, and the
    // values where a limb of 10^8 fills or carries.
    std::vector<uint32_t> us = {1, 9, 10, 99999999, 100000000, 100000001, 999999999,
        2147483647, 0x800000, 0xffffff, 1234567, 16777215};
    for (uint32_t b = 0; b < 8; b++)
        for (uint32_t sig : {0x800000u, 0xffffffu, 0xabcdefu, 0x989680u, 0xc35000u})
            us.push_back(sig << b);
    for (int32_t k = 0; k <= 13; k++)
        for (uint32_t u : us) {
            // below 2^128, as a float's whole numbers are
            if ((int32_t)std::bit_width(u) + 8 * k > 128)
                continue;
            char out[64];
            memset(out, 'x', sizeof out);
            int32_t n = limbnum_emit_whole10(out, u, k);
            ASSERT_EQ(std::string(out, (size_t)n), long_division10(u, k)) << u << " k " << k;
        }
}

// The thread's rounding direction for one scope.
struct t_round_scope {
    t_fpenv_scope saved;
    explicit t_round_scope(t_fpdirection d) { fpenv_set_direction(d); }
};

std::string text_by(const char *form, float f, int32_t r, int32_t ebase, t_limbstyle style,
    t_limbpath path)
{
    t_limbtemplate t;
    EXPECT_TRUE(limbtemplate_parse(&t, form));
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(text, &t, f, r, limbtemplate_precision(&t), ebase, style,
        path);
    return std::string(text, (size_t)n);
}

// Every exponent field with the least, the next and the largest
// significand, and a few between: whole numbers at every octave and shift
// from 2^23 up to the largest float, and below one the fields on both
// sides of the bound for 0 or one unit at each precision.
std::vector<float> every_field()
{
    std::vector<float> v;
    for (uint32_t field = 0; field < 255; field++)
        for (uint32_t fraction : {0u, 1u, 2u, 0x7fffffu, 0x400000u, 0x2bcdefu, 0x1312d0u})
            if (field != 0 || fraction != 0)
                v.push_back(std::bit_cast<float>(field << 23 | fraction));
    return v;
}

TEST(BareFixed, WholeAndTinyAgreeWithTheExactPath)
{
    const char *const forms[] = {"%.0f", "%.1f", "%.2f", "%.5f", "%.6f", "%.7f", "%.9f",
        "%.12f", "%.40f"};
    std::vector<float> floats = every_field();
    for (double x : {16777216.0, 16777215.0, 1.8446744e19, 1.8446746e19, 1e38, 3.4028235e38,
             99999999.0, 123456789.0, 0.005, 0.0049999997, 0.00500001, 0.0005, 1e-10})
        floats.push_back((float)x);
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope scope(dir.direction);
        for (int32_t r : {2, 3, 10, 16, 36, 64})
            for (const char *form : forms)
                for (float x : floats)
                    for (float f : {x, -x})
                        ASSERT_EQ(text_by(form, f, r, r, limbnum_linux_style, LIMBPATH_ANY),
                            text_by(form, f, r, r, limbnum_linux_style, LIMBPATH_EXACT))
                            << form << " radix " << r << " " << dir.name << " bits " << std::hex
                            << std::bit_cast<uint32_t>(f);
    }
}

TEST(BareExponent, RadixTenWordAgreesWithTheExactPath)
{
    const char *const forms[] = {"%e", "%.0e", "%.1e", "%.3e", "%.7e", "%.8e"};
    std::vector<float> floats = every_field();
    // Carries into a new digit, ties and near ties at the last kept digit,
    // the ends of the exponent's range.
    for (double x : {9.9999995, 9.99999949, 9.995, 9.985, 0.5, 2.5, 1.0000005, 999999.5,
             9999999.0, 99999999.0, 1e-45, 1.4e-45, 1.17549435e-38, 3.4028235e38, 9.5e37,
             1e-9, 1e10, 123456.7})
        floats.push_back((float)x);
    for (const t_fpdirection_info &dir : fpenv_directions) {
        t_round_scope scope(dir.direction);
        // Radix 10 digits with the exponent in radix 10 (the word route) or
        // not; and digits of another radix with a radix 10 exponent, whose
        // leading exponent may take three digits.
        for (auto [r, ebase] : {std::pair{10, 10}, {10, 16}, {2, 10}, {3, 10}, {16, 10}})
            for (t_limbstyle style : {limbnum_linux_style, limbnum_windows_style})
                for (const char *form : forms)
                    for (float x : floats)
                        for (float f : {x, -x})
                            ASSERT_EQ(text_by(form, f, r, ebase, style, LIMBPATH_ANY),
                                text_by(form, f, r, ebase, style, LIMBPATH_EXACT))
                                << form << " radix " << r << " ebase " << ebase << " "
                                << dir.name << " bits " << std::hex << std::bit_cast<uint32_t>(f);
    }
}

} // namespace
