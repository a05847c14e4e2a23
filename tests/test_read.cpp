// The reader: worked texts through every part of the grammar and the texts
// that are no number; the saturations at both ends of the range; ties and
// texts a hair either side of them after hundreds of digits; the four
// directions; texts of a megabyte; all under flush-to-zero and the x87
// unit at 53 bits too. And the round trip: the writer's text at the
// round-trip precision reads back as the float it was written from, in
// every radix, both styles.
#include "cases.h"
#include "environments.h"
#include "convert.h"
#include "fpenv.h"
#include "radix.h"
#include "read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_view_literals;

constexpr t_fpdirection N = FPENV_TO_NEAREST;
constexpr t_fpdirection U = FPENV_UPWARD;
constexpr t_fpdirection D = FPENV_DOWNWARD;
constexpr t_fpdirection Z = FPENV_TOWARD_ZERO;

constexpr float infinity = bits_float(0x7f800000);
constexpr float subnormal_2 = bits_float(0x00000002);

struct t_readcase {
    std::string_view text;
    int32_t radix;
    int32_t ebase;
    t_fpdirection dir;
    float value;
};

// Numbers, each with the float it reads as.
constexpr t_readcase number_cases[] = {
    // text                         radix ebase dir value
    {"ff.8",                          16, 16, N, 255.5f},
    {"FF",                            16, 16, N, 255.0f},
    {"Ff.8",                          16, 16, N, 255.5f},
    {"0.1",                            3,  3, N, 0x1.555556p-2f},
    {"1.1e+110",                       2,  2, N, 96.0f},
    {"1e+39",                         10, 10, N, infinity},
    {"1E+5",                          10, 10, N, 1e5f},
    {"1e-1",                          10, 10, N, 0.1f},
    {"123456789",                     10, 10, N, 123456792.0f},
    {"1.23456789e+08",                10, 10, N, 123456792.0f},
    {".5",                            10, 10, N, 0.5f},
    {"5.",                            10, 10, N, 5.0f},
    {"+5",                            10, 10, N, 5.0f},
    {"-5",                            10, 10, N, -5.0f},
    {"000123.000",                    10, 10, N, 123.0f},
    {"0.000123e+6",                   10, 10, N, 123.0f},
    // zeros, with their signs, whatever the exponent
    {"0",                             10, 10, N, 0.0f},
    {"-0",                            10, 10, N, -0.0f},
    {"+0.000e+5",                     10, 10, N, 0.0f},
    {"-0.0e-99999",                   10, 10, U, -0.0f},
    {"-000",                          16, 16, D, -0.0f},
    // the infinities in any radix
    {"1.#INF",                        10, 10, N, infinity},
    {"-1.#INF",                       10, 10, Z, -infinity},
    {"+1.#INF",                       64, 64, N, infinity},
    // "e" as a digit from radix 15 on, as the marker before a sign
    {"e",                             15, 15, N, 14.0f},
    {"1e",                            16, 16, N, 30.0f},
    {"1e5",                           16, 16, N, 485.0f},
    {"1e+5",                          16, 16, N, 1048576.0f},
    {"1E+5",                          16, 16, N, 1048576.0f},
    {"1E",                            16, 16, N, 30.0f},
    {"ee+1",                          16, 10, N, 224.0f},
    {"eee+1",                         16, 10, N, 3808.0f},
    {"1e+A",                          10, 16, N, 1e10f},
    {"1e+a",                          10, 16, N, 1e10f},
    // capitals are digits from radix 36 on, in the mantissa and in the
    // exponent alike; below they fold
    {"A",                             36, 36, N, 35.0f},
    {"a",                             36, 36, N, 10.0f},
    {"A",                             35, 35, N, 10.0f},
    {"1e+5",                          36, 36, N, 60466176.0f},
    {"1e+A",                          10, 64, N, 1e35f},
    {"1e+A",                          64, 16, N, 0x1p60f},
    {"&&",                            64, 64, N, 4095.0f},
    {"1.#",                           64, 64, N, 1.9375f},
    // radixes and exponent radixes clamped to 2..64
    {"11",                             1, 10, N, 3.0f},
    {"11",                           100, 10, N, 65.0f},
    {"1e+11",                         10,  0, N, 1000.0f},
    {"1e+11",                         10, -7, N, 1000.0f},
    // the smallest subnormal, and 2^-149 in radix 2 with its exponent in
    // radix 2
    {"1.401298464324817e-45",         10, 10, N, smallest_subnormal},
    {"1e-10010101",                    2,  2, N, smallest_subnormal},
    // the four directions, both signs
    {"0.1",                           10, 10, N, 0x1.99999ap-4f},
    {"0.1",                           10, 10, U, 0x1.99999ap-4f},
    {"0.1",                           10, 10, D, 0x1.999998p-4f},
    {"0.1",                           10, 10, Z, 0x1.999998p-4f},
    {"-0.1",                          10, 10, N, -0x1.99999ap-4f},
    {"-0.1",                          10, 10, U, -0x1.999998p-4f},
    {"-0.1",                          10, 10, D, -0x1.99999ap-4f},
    {"-0.1",                          10, 10, Z, -0x1.999998p-4f},
    {"ff.8",                          16, 16, U, 255.5f},
    {"-ff.8",                         16, 16, D, -255.5f},
    {"0.1",                            3,  3, D, 0x1.555554p-2f},
    {"-0.1",                           3,  3, D, -0x1.555556p-2f},
    // overflow: FLT_MAX exactly, the midpoint to 2^128 and one below it,
    // 2^128, and an exponent past any range
    {"340282346638528859811704183484516925440", 10, 10, U, largest_float},
    {"340282356779733661637539395458142568447", 10, 10, N, largest_float},
    {"340282356779733661637539395458142568448", 10, 10, N, infinity},
    {"340282356779733661637539395458142568448", 10, 10, Z, largest_float},
    {"340282356779733661637539395458142568447", 10, 10, U, infinity},
    {"340282366920938463463374607431768211456", 10, 10, N, infinity},
    {"-340282366920938463463374607431768211456", 10, 10, U, -largest_float},
    {"ffffff8e+19",                   16, 16, N, infinity},
    {"ffffff7ffe+17",                 16, 16, N, largest_float},
    {"1e+99999999999999999999999999", 10, 10, N, infinity},
    {"1e+99999999999999999999999999", 10, 10, U, infinity},
    {"1e+99999999999999999999999999", 10, 10, D, largest_float},
    {"1e+99999999999999999999999999", 10, 10, Z, largest_float},
    {"-1e+99999999999999999999999999", 10, 10, N, -infinity},
    {"-1e+99999999999999999999999999", 10, 10, U, -largest_float},
    {"-1e+99999999999999999999999999", 10, 10, D, -infinity},
    {"-1e+99999999999999999999999999", 10, 10, Z, -largest_float},
    // underflow: 2^-150 is a tie to 0, anything above it reads as 2^-149;
    // subnormal ties go to the even pattern, the last one to 2^-126
    {"1e-10010110",                    2,  2, N, 0.0f},
    {"1e-10010110",                    2,  2, U, smallest_subnormal},
    {"1.00000000000000000001e-10010110", 2, 2, N, smallest_subnormal},
    {"0.11e-10010101",                 2,  2, N, smallest_subnormal},
    {"11e-10010110",                   2,  2, N, subnormal_2},
    {"101e-10010110",                  2,  2, N, subnormal_2},
    {"11111111111111111111111.1e-10010101", 2, 2, N, 0x1p-126f},
    {"-1e-10010110",                   2,  2, D, -smallest_subnormal},
    {"-1e-10010110",                   2,  2, N, -0.0f},
    {"7.0064923216240853546186479164495806564013097093825788587853"
     "4141944895541342930300743319094181060791015625e-46", 10, 10, N, 0.0f},
    {"7.0064923216240853546186479164495806564013097093825788587853"
     "4141944895541342930300743319094181060791015626e-46", 10, 10, N, smallest_subnormal},
    {"1e-99999999999999999999999999", 10, 10, N, 0.0f},
    {"1e-99999999999999999999999999", 10, 10, U, smallest_subnormal},
    {"1e-99999999999999999999999999", 10, 10, D, 0.0f},
    {"1e-99999999999999999999999999", 10, 10, Z, 0.0f},
    {"-1e-99999999999999999999999999", 10, 10, N, -0.0f},
    {"-1e-99999999999999999999999999", 10, 10, U, -0.0f},
    {"-1e-99999999999999999999999999", 10, 10, D, -smallest_subnormal},
    {"-1e-99999999999999999999999999", 10, 10, Z, -0.0f},
    // ties between normal floats: 1 + 2^-24 to the even 1, 1 + 3 * 2^-24
    // to the even 1 + 2^-22
    {"1.000000059604644775390625",    10, 10, N, 1.0f},
    {"1.000000059604644775390625",    10, 10, U, 0x1.000002p0f},
    {"1.000000178813934326171875",    10, 10, N, 0x1.000004p0f},
    {"1.000000178813934326171875",    10, 10, Z, 0x1.000002p0f},
    {"1.000001",                      16, 16, N, 1.0f},
    {"1.000003",                      16, 16, N, 0x1.000004p0f},
    {"-1.000001",                     16, 16, D, -0x1.000002p0f},
};

// Texts of few digits, which one product of their digits' integer with a
// power of the radix reads: ties where that power is exact (ties to
// even), texts a hair either side of a midpoint at 18, 19 and 20
// significant digits (the last past the product's digits), directed
// roundings of values that are floats, the ends of the normal range and
// of the largest float's step, and the most digits of radixes 2 and 16.
constexpr t_readcase short_cases[] = {
    // text                         radix ebase dir value
    {"16777217",                      10, 10, N, 16777216.0f},
    {"16777219",                      10, 10, N, 16777220.0f},
    {"16777217",                      10, 10, U, 16777218.0f},
    {"16777217",                      10, 10, D, 16777216.0f},
    {"-16777217",                     10, 10, U, -16777216.0f},
    {"-16777217",                     10, 10, D, -16777218.0f},
    {"16777216",                      10, 10, U, 16777216.0f},
    {"16777216",                      10, 10, D, 16777216.0f},
    {"16777217.0000000001",           10, 10, N, 16777218.0f},
    {"16777216.99999999999",          10, 10, N, 16777216.0f},
    {"16777217.00000000001",          10, 10, N, 16777218.0f},
    {"16777216.999999999999",         10, 10, N, 16777216.0f},
    {"16777217.000000000001",         10, 10, N, 16777218.0f},
    // the midpoint 1 + 2^-24 = 1.000000059604644775390625, cut to 19
    // digits below and above it, and whole
    {"1.000000059604644775",          10, 10, N, 1.0f},
    {"1.000000059604644776",          10, 10, N, 0x1.000002p0f},
    {"1.000000059604644775",          10, 10, U, 0x1.000002p0f},
    {"1.000000059604644776",          10, 10, D, 1.0f},
    {"1.000000059604644775",          10, 10, Z, 1.0f},
    {"1.000000059604644775390625",    10, 10, N, 1.0f},
    {"1.000000059604644775390626",    10, 10, N, 0x1.000002p0f},
    // floats, in the directions
    {"0.5",                           10, 10, U, 0.5f},
    {"0.5",                           10, 10, D, 0.5f},
    {"-0.5",                          10, 10, Z, -0.5f},
    {"5e-1",                          10, 10, U, 0.5f},
    {"9223372036854775808",           10, 10, N, 0x1p63f},
    {"9223372036854775808",           10, 10, D, 0x1p63f},
    {"9223372036854775807",           10, 10, U, 0x1p63f},
    {"9223372036854775807",           10, 10, D, 0x1.fffffep62f},
    // the ends of the normal floats and of the product's powers
    {"1.1754943508222875e-38",        10, 10, N, 0x1p-126f},
    {"1.1754942e-38",                 10, 10, N, bits_float(0x007fffff)},
    {"1.5e-38",                       10, 10, N, 1.5e-38f},
    {"1e-38",                         10, 10, N, 1e-38f},
    {"1e+38",                         10, 10, N, 1e38f},
    {"3.402823567797336616e+38",      10, 10, N, largest_float},
    {"3.402823567797336617e+38",      10, 10, N, infinity},
    {"3.402823567797336617e+38",      10, 10, Z, largest_float},
    {"3.402823466385288598e+38",      10, 10, U, largest_float},
    {"3.402823466385288598e+38",      10, 10, D, bits_float(0x7f7ffffe)},
    // 16 digits in radix 16 and the tie 0xffffff8 to 2^28, and 23
    {"ffffff8",                       16, 16, N, 0x1p28f},
    {"ffffff7.ffffffff",              16, 16, N, 268435440.0f},
    {"ffffff7.ffffffffffffffff",      16, 16, N, 268435440.0f},
    {"ffffff8.0000000000000001",      16, 16, N, 0x1p28f},
    // the "e" read as a digit and taken back as the marker
    {"1.8e+1",                        16, 16, N, 24.0f},
    {"1.e+1",                         16, 16, N, 16.0f},
    {"0e+5",                          16, 16, N, 0.0f},
    {"-0.0e+5",                       16, 16, N, -0.0f},
    // the ends of radix 2's powers: 64 digits times 2^-189, the lowest,
    // is 2^-126; times 2^-190, a subnormal; 2^127, the highest, and 2^128
    {"1000000000000000000000000000000000000000000000000000000000000000e-10111101", 2, 2, N,
        0x1p-126f},
    {"1000000000000000000000000000000000000000000000000000000000000000e-10111110", 2, 2, N,
        0x1p-127f},
    {"1e+1111111",                     2,  2, N, 0x1p127f},
    {"1e+10000000",                    2,  2, N, infinity},
    {"1e+10000000",                    2,  2, Z, largest_float},
    // 64 digits in radix 2: 2^63 + 2^39, a tie; one above it; and 65
    // digits, 2^64 + 2^40 + 1
    {"1000000000000000000000001000000000000000000000000000000000000000", 2, 2, N, 0x1p63f},
    {"1000000000000000000000001000000000000000000000000000000000000001", 2, 2, N,
        0x1.000002p63f},
    {"10000000000000000000000010000000000000000000000000000000000000001", 2, 2, N,
        0x1.000002p64f},
};

// Texts that are no number in the radix.
struct t_badcase {
    std::string_view text;
    int32_t radix;
    int32_t ebase;
};

constexpr t_badcase bad_cases[] = {
    {""sv, 10, 10}, {"xyz"sv, 16, 16}, {"1.2.3"sv, 10, 10}, {"1e+"sv, 10, 10},
    {"-"sv, 10, 10}, {"+"sv, 10, 10}, {"."sv, 10, 10}, {"-."sv, 10, 10},
    {"2"sv, 2, 2}, {"a"sv, 10, 10}, {" 1"sv, 10, 10}, {"1 "sv, 10, 10}, {"1\0"sv, 10, 10},
    {"\0"sv, 10, 10}, {"1\0" "5"sv, 10, 10}, {"L"sv, 22, 22}, {"l"sv, 64, 64},
    {"1e+5"sv, 10, 2}, {"1e+2"sv, 10, 2}, {"e+5"sv, 16, 16}, {"1e-"sv, 16, 16},
    {"1E+5"sv, 36, 36}, {"1e+A"sv, 10, 10}, {"--1"sv, 10, 10}, {"+-1"sv, 10, 10},
    {"1e++5"sv, 10, 10}, {"1e+5 "sv, 10, 10}, {"1 e+5"sv, 10, 10}, {"1e+5e+5"sv, 10, 10},
    {"1e+5.0"sv, 10, 10}, {".e+5"sv, 10, 10}, {"1.#IN"sv, 10, 10}, {"1.#INFx"sv, 10, 10},
    {"--1.#INF"sv, 10, 10}, {"inf"sv, 10, 10}, {"nan"sv, 10, 10}, {"0x10"sv, 16, 16},
    {"1,5"sv, 10, 10}, {"1e+10000000000000000000000000x"sv, 10, 10},
    // where "e" is a digit, it is the marker only before a sign
    {".e+5"sv, 16, 16}, {"1.e+"sv, 16, 16}, {"1e+1e+1"sv, 16, 16}, {"1e.+5"sv, 16, 16},
    {"1.8e+1.8"sv, 16, 16}, {"ee+"sv, 16, 16}, {"1e+5x"sv, 16, 16}, {"1..2e+5"sv, 16, 16},
};

// Long texts: head, then count copies of fill, then tail.
struct t_longcase {
    const char *head;
    char fill;
    int32_t count;
    const char *tail;
    int32_t radix;
    t_fpdirection dir;
    float value;
};

constexpr int32_t megabyte = 1 << 20;

constexpr t_longcase long_cases[] = {
    // ties and one digit past them, at the last of hundreds of digits
    {"1.000000059604644775390625", '0', 300, "1", 10, N, 0x1.000002p0f},
    {"1.000000059604644775390625", '0', 300, "", 10, N, 1.0f},
    {"1.000000059604644775390624", '9', 300, "", 10, N, 1.0f},
    {"1.000000059604644775390624", '9', 300, "", 10, U, 0x1.000002p0f},
    {"1.000000178813934326171874", '9', 300, "", 10, N, 0x1.000002p0f},
    {"1.000000178813934326171875", '0', 300, "", 10, N, 0x1.000004p0f},
    {"-1.000000178813934326171874", '9', 300, "9", 10, Z, -0x1.000002p0f},
    {"1.000001", '0', 500, "1", 16, N, 0x1.000002p0f},
    {"1.000000", 'f', 500, "", 16, N, 1.0f},
    {"0.", '0', 500, "1e+500", 16, U, 0x1p-4f},
    // a hair below and above a power of two: the approximations around the
    // value reach into the binade above and the one below it
    {"0.", '9', 40, "", 10, N, 1.0f},
    {"0.", '9', 40, "", 10, D, 0x1.fffffep-1f},
    {"0.", 'f', 30, "", 16, U, 1.0f},
    {"0.", 'f', 30, "e+20", 16, Z, 0x1.fffffep79f},
    {"1.", '0', 40, "1", 10, D, 1.0f},
    {"1.", '0', 40, "1", 10, U, 0x1.000002p0f},
    // a megabyte of digits
    {"0.", '3', megabyte, "", 10, N, 0x1.555556p-2f},
    {"0.", '3', megabyte, "", 10, U, 0x1.555556p-2f},
    {"0.", '3', megabyte, "", 10, D, 0x1.555554p-2f},
    {"1", '0', megabyte, "e-1048576", 10, D, 1.0f},
    {"1", '0', megabyte, "1e-1048577", 10, U, 0x1.000002p0f},
    {"1", '0', megabyte, "1e-1048577", 10, N, 1.0f},
    {"0.", '0', megabyte, "1e+1048576", 10, N, 0.1f},
    {"1", '0', megabyte, "", 10, N, infinity},
    {"0.", '0', megabyte, "1", 2, U, smallest_subnormal},
    {"0.", '0', megabyte, "1", 2, N, 0.0f},
    // exponents of a thousand digits saturate; leading zeros in one do not
    {"1e+", '9', 1000, "", 10, N, infinity},
    {"1e-", '9', 1000, "", 10, N, 0.0f},
    {"1e+", '0', 1000, "5", 10, N, 1e5f},
    {"1e-", '0', 1000, "1", 10, N, 0.1f},
};

std::string long_text(const t_longcase &c)
{
    return c.head + std::string((size_t)c.count, c.fill) + c.tail;
}

class Read : public EnvironmentTest {};

uint32_t bits_of(float f)
{
    return std::bit_cast<uint32_t>(f);
}

// The float read, as bits, or a marker pattern (a NaN the reader never
// makes) when the text reads as no number.
constexpr uint32_t no_number = 0x7fc0dead;

uint32_t read_bits(std::string_view text, int32_t radix, int32_t ebase, t_fpdirection dir)
{
    float out = bits_float(no_number);
    bool ok = limbnum_read(&out, text.data(), text.size(), radix, ebase, dir);
    uint32_t b = bits_of(out);
    EXPECT_EQ(ok, b != no_number) << "the result and the answer disagree";
    return ok ? b : no_number;
}

TEST_P(Read, NumbersReadAsTheirNearestFloat)
{
    for (const t_readcase &c : number_cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" radix " << c.radix << " ebase "
                                        << c.ebase << " " << fpenv_directions[c.dir].name);
        EXPECT_EQ(read_bits(c.text, c.radix, c.ebase, c.dir), bits_of(c.value))
            << "want " << c.value;
    }
}

TEST_P(Read, FewDigitsReadAsTheirNearestFloat)
{
    for (const t_readcase &c : short_cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" radix " << c.radix << " ebase "
                                        << c.ebase << " " << fpenv_directions[c.dir].name);
        EXPECT_EQ(read_bits(c.text, c.radix, c.ebase, c.dir), bits_of(c.value))
            << "want " << c.value;
    }
}

TEST_P(Read, NoNumberLeavesTheResultUntouched)
{
    for (const t_badcase &c : bad_cases) {
        SCOPED_TRACE(testing::Message() << "text of " << c.text.size() << " chars \"" << c.text
                                        << "\" radix " << c.radix << " ebase " << c.ebase);
        float out = 42.0f;
        EXPECT_FALSE(limbnum_read(&out, c.text.data(), c.text.size(), c.radix, c.ebase, N));
        EXPECT_EQ(bits_of(out), bits_of(42.0f));
    }
}

TEST_P(Read, LongTextsReadToTheirLastDigit)
{
    for (const t_longcase &c : long_cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.head << "\", " << c.count << " \"" << c.fill
                                        << "\", \"" << c.tail << "\" radix " << c.radix << " "
                                        << fpenv_directions[c.dir].name);
        EXPECT_EQ(read_bits(long_text(c), c.radix, 10, c.dir), bits_of(c.value))
            << "want " << c.value;
    }
}

// The length bounds the text: each prefix of one text is read, and a NUL
// or a space within the length makes it no number.
TEST_P(Read, LengthBoundsTheText)
{
    const char text[] = "12.5e+1 ";
    const float want[] = {0, 1.0f, 12.0f, 12.0f, 12.5f, 0, 0, 125.0f, 0, 0};
    static_assert(std::size(want) == sizeof text + 1);
    for (size_t len = 0; len <= sizeof text; len++) {
        SCOPED_TRACE(testing::Message() << "length " << len);
        EXPECT_EQ(read_bits(std::string_view(text, len), 10, 10, N),
            want[len] != 0 ? bits_of(want[len]) : no_number);
    }
}

// n's digits in the radix, with a sign in front where minus.
std::string whole_text(uint32_t n, int32_t radix, bool minus)
{
    std::string t;
    do {
        t.insert(t.begin(), dgt[n % (uint32_t)radix]);
        n /= (uint32_t)radix;
    } while (n != 0);
    return minus ? "-" + t : t;
}

// A whole number below 2^24 is its own float in every direction, read
// with no product; from 2^24 on the product rounds it: 2^24 + 1 lies
// halfway, to the even 2^24 at nearest, and one step away upward or
// downward by its sign.
TEST_P(Read, WholeNumbersReadAsThemselves)
{
    constexpr uint32_t top = (uint32_t)1 << 24;
    std::vector<uint32_t> sample = {1, 2, 3, (uint32_t)1 << 23, top - 2, top - 1, top};
    for (uint32_t n = 5; n < top; n += 65521)
        sample.push_back(n);
    for (int32_t radix : {2, 3, 7, 10, 16, 36, 64})
        for (t_fpdirection dir : {N, U, D, Z})
            for (uint32_t n : sample)
                for (bool minus : {false, true}) {
                    std::string t = whole_text(n, radix, minus);
                    float want = minus ? -(float)n : (float)n;
                    ASSERT_EQ(read_bits(t, radix, radix, dir), bits_of(want))
                        << '"' << t << "\" radix " << radix << " " << fpenv_directions[dir].name;
                }
    const struct {
        t_fpdirection dir;
        float plus, minus;
    } past[] = {{N, 16777216.0f, -16777216.0f}, {U, 16777218.0f, -16777216.0f},
        {D, 16777216.0f, -16777218.0f}, {Z, 16777216.0f, -16777216.0f}};
    for (const auto &c : past)
        for (int32_t radix : {2, 10, 16}) {
            SCOPED_TRACE(testing::Message() << "radix " << radix << " "
                                            << fpenv_directions[c.dir].name);
            EXPECT_EQ(read_bits(whole_text(top + 1, radix, false), radix, radix, c.dir),
                bits_of(c.plus));
            EXPECT_EQ(read_bits(whole_text(top + 1, radix, true), radix, radix, c.dir),
                bits_of(c.minus));
        }
}

// The exponent without its sign, where the marker is no digit (radix 14
// and below): "1e5" reads as "1e+5". From radix 15 on "e" is a digit and
// the same text is a whole number. Each text read as a float and as a
// double: for the float through the scan and the one product, and through
// the index and the search (more digits than 64 bits hold, an exponent of
// many digits, a subnormal); the expected values are exact integers and
// the compiler's own correctly rounded literals.
struct t_unsignedcase {
    std::string_view text;
    int32_t radix;
    int32_t ebase;
    t_fpdirection dir;
    float value;
    double dvalue;
};

const t_unsignedcase unsigned_exponent_cases[] = {
    // text                                 radix ebase dir value  dvalue
    {"1e5",                                    10, 10, N, 100000.0f, 100000.0},
    {"1E5",                                    10, 10, N, 100000.0f, 100000.0},
    {"2.5E-3",                                 10, 10, N, 2.5e-3f, 2.5e-3},
    {"-2.5e3",                                 10, 10, N, -2500.0f, -2500.0},
    {"1e0",                                    10, 10, N, 1.0f, 1.0},
    {"0e99",                                   10, 10, N, 0.0f, 0.0},
    {"1e11",                                   10,  2, N, 1000.0f, 1000.0},
    {"1e101",                                   2,  2, N, 32.0f, 32.0},
    {"1e5",                                    14, 14, N, 537824.0f, 537824.0},   // 14^5
    {"1E5",                                    14, 14, N, 537824.0f, 537824.0},
    {"1e5",                                    15, 15, N, 440.0f, 440.0},         // 225 + 210 + 5
    {"1e5",                                    16, 16, N, 485.0f, 485.0},         // 0x1e5
    {"1.00000000000000000000000000001e5",      10, 10, U, 0x1.86a002p16f, 0x1.86a0000000001p16},
    {"1e0000000000005",                        10, 10, N, 100000.0f, 100000.0},
    {"1e-45",                                  10, 10, N, 0x1p-149f, 1e-45},
    {"1E999",                                  10, 10, Z, 0x1.fffffep127f, 0x1.fffffffffffffp1023},
};

// Texts that stay no number: a marker with no digits, or no mantissa.
constexpr t_badcase unsigned_exponent_bad_cases[] = {
    {"1e"sv, 10, 10}, {"1E"sv, 10, 10}, {"1e+"sv, 10, 10}, {"e5"sv, 10, 10}, {"E5"sv, 14, 14},
    {".e5"sv, 10, 10}, {"1e5"sv, 10, 2}, {"1e5.0"sv, 10, 10}, {"1ee5"sv, 10, 10},
    {"1e+-5"sv, 10, 10}, {"1e 5"sv, 10, 10}, {"1e5x"sv, 10, 10},
    {"1e5e5"sv, 10, 10}, {"1e-"sv, 14, 14},
};

TEST_P(Read, ExponentWithoutItsSign)
{
    for (const t_unsignedcase &c : unsigned_exponent_cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" radix " << c.radix << " ebase "
                                        << c.ebase << " " << fpenv_directions[c.dir].name);
        EXPECT_EQ(read_bits(c.text, c.radix, c.ebase, c.dir), bits_of(c.value))
            << "want " << c.value;
        double d = 42.0;
        EXPECT_TRUE(limbnum_read(&d, c.text.data(), c.text.size(), c.radix, c.ebase, c.dir));
        EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(c.dvalue))
            << "want " << c.dvalue << " got " << d;
    }
    for (const t_badcase &c : unsigned_exponent_bad_cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" radix " << c.radix);
        EXPECT_EQ(read_bits(c.text, c.radix, c.ebase, N), no_number);
        double d = 42.0;
        EXPECT_FALSE(limbnum_read(&d, c.text.data(), c.text.size(), c.radix, c.ebase, N));
        EXPECT_EQ(d, 42.0);
    }
}

// Doubles: worked texts whose doubles are known exactly (hexadecimal
// literals, exact powers of two, the ends of the range), in the four
// directions. The random and exhaustive comparisons are in
// test_read_strtod.cpp and test_read_double_mpfr.cpp.
struct t_doublecase {
    std::string_view text;
    int32_t radix;
    int32_t ebase;
    t_fpdirection dir;
    double value;
};

constexpr double dinfinity = std::numeric_limits<double>::infinity();
constexpr double dlargest = 0x1.fffffffffffffp1023;
constexpr double dleast = 0x1p-1074;

constexpr t_doublecase double_cases[] = {
    // text                                  radix ebase dir value
    {"0.1",                                     10, 10, N, 0x1.999999999999ap-4},
    {"0.1",                                     10, 10, U, 0x1.999999999999ap-4},
    {"0.1",                                     10, 10, D, 0x1.9999999999999p-4},
    {"-0.1",                                    10, 10, Z, -0x1.9999999999999p-4},
    {"-0.1",                                    10, 10, D, -0x1.999999999999ap-4},
    {"0.1999999999999a",                        16, 16, N, 0x1.999999999999ap-4},
    {"ff.8",                                    16, 16, N, 255.5},
    {"1.1e+110",                                 2,  2, N, 96.0},
    {"1.#INF",                                  10, 10, N, dinfinity},
    {"-1.#INF",                                 10, 10, Z, -dinfinity},
    {"-0",                                      10, 10, N, -0.0},
    // 2^53 + 1, a tie to the even 2^53; 2^53 + 3 to 2^53 + 4
    {"9007199254740993",                        10, 10, N, 0x1p53},
    {"9007199254740993",                        10, 10, U, 0x1.0000000000001p53},
    {"9007199254740995",                        10, 10, N, 0x1.0000000000002p53},
    {"9007199254740993.0000000000000000000001", 10, 10, N, 0x1.0000000000001p53},
    {"9007199254740992.9999999999999999999999", 10, 10, N, 0x1p53},
    // the ends: the largest double, its midpoint to 2^1024, 2^1024, past
    {"1.7976931348623157e308",                  10, 10, N, dlargest},
    {"0.fffffffffffffce+100",                   16, 16, N, dinfinity},
    {"0.fffffffffffffbfe+100",                  16, 16, N, dlargest},
    {"0.fffffffffffffce+100",                   16, 16, Z, dlargest},
    {"1e+10000000000",                           2,  2, N, dinfinity},
    {"1e+10000000000",                           2,  2, D, dlargest},
    {"-1e+10000000000",                          2,  2, D, -dinfinity},
    {"1e+400",                                  10, 10, N, dinfinity},
    {"1e+400",                                  10, 10, Z, dlargest},
    {"-1e+400",                                 10, 10, U, -dlargest},
    // the subnormals: 2^-1074, half of it a tie to 0, a hair above half
    {"4.9406564584124654e-324",                 10, 10, N, dleast},
    {"1e-10000110010",                           2,  2, N, dleast},
    {"1e-10000110011",                           2,  2, N, 0.0},
    {"1e-10000110011",                           2,  2, U, dleast},
    {"1.0000000000000000000001e-10000110011",    2,  2, N, dleast},
    {"11e-10000110011",                          2,  2, N, 0x1p-1073},
    {"1e-400",                                  10, 10, N, 0.0},
    {"1e-400",                                  10, 10, U, dleast},
    {"-1e-400",                                 10, 10, D, -dleast},
    {"-1e-400",                                 10, 10, N, -0.0},
    // the least normal; the midpoint below it, 2^-1022 - 2^-1075, a tie to
    // it, and a hair below that midpoint, the largest subnormal
    {"1e-1111111110",                            2,  2, N, 0x1p-1022},
    {"3.ffffffffffffee-100",                    16, 16, N, 0x1p-1022},
    {"3.ffffffffffffdfe-100",                   16, 16, N, 0x0.fffffffffffffp-1022},
    // radix 64: & is 63, 64^2 - 1
    {"&&",                                      64, 64, N, 4095.0},
    {"1e+A",                                    64, 16, N, 0x1p60},
};

TEST_P(Read, DoublesReadAsTheirNearestDouble)
{
    for (const t_doublecase &c : double_cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" radix " << c.radix << " ebase "
                                        << c.ebase << " " << fpenv_directions[c.dir].name);
        double d = 42.0;
        EXPECT_TRUE(limbnum_read(&d, c.text.data(), c.text.size(), c.radix, c.ebase, c.dir));
        EXPECT_EQ(std::bit_cast<uint64_t>(d), std::bit_cast<uint64_t>(c.value))
            << "want " << c.value << " got " << d;
    }
    // The texts that are no number for a float are none for a double.
    for (const t_badcase &c : bad_cases) {
        double d = 42.0;
        EXPECT_FALSE(limbnum_read(&d, c.text.data(), c.text.size(), c.radix, c.ebase, N))
            << '"' << c.text << '"';
        EXPECT_EQ(d, 42.0);
    }
}

NUMORA_EACH_ENVIRONMENT(Read);

uint64_t splitmix(uint64_t *s)
{
    uint64_t z = (*s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Random floats per exponent field, with the ends of the range.
constexpr int32_t roundtrip_per_field = 4;

std::vector<uint32_t> roundtrip_sample()
{
    std::vector<uint32_t> v = {0x00000000, 0x80000000, 0x00000001, 0x80000001, 0x007fffff,
        0x00800000, 0x00800001, 0x7f7fffff, 0xff7fffff, 0x3f800000, 0x3f7fffff, 0x4b7fffff,
        0x7f800000, 0xff800000};
    uint64_t seed = 0x72656164u;
    for (uint32_t field = 0; field < 255; field++)
        for (int32_t k = 0; k < roundtrip_per_field; k++) {
            uint64_t r = splitmix(&seed);
            v.push_back((uint32_t)(r >> 63) << 31 | field << 23 | (uint32_t)(r & 0x7fffff));
        }
    return v;
}

// The float that a text written at the round-trip precision must read
// back as: itself, but +0 for a -0 that the style writes as "0".
uint32_t roundtrip_expected(uint32_t b, t_limbstyle style)
{
    return b == 0x80000000 && !style.signed_zero ? 0 : b;
}

TEST(ReadRoundTrip, WritersTextReadsBackInEveryRadix)
{
    std::vector<uint32_t> sample = roundtrip_sample();
    const t_limbstyle styles[] = {limbnum_linux_style, limbnum_windows_style};
    long failures = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        int32_t P = limbnum_roundtrip_precision(radix);
        for (int32_t ebase : {radix, 10})
            for (const t_limbstyle &style : styles)
                for (uint32_t b : sample) {
                    char text[LIMBNUM_TEXT_SIZE];
                    int32_t len = limbnum_text(text, bits_float(b), radix, P, ebase, style);
                    uint32_t got = read_bits(std::string_view(text, (size_t)len), radix, ebase, N);
                    if (got != roundtrip_expected(b, style) && ++failures <= 10)
                        ADD_FAILURE() << "\"" << text << "\" radix " << radix << " ebase " << ebase
                                      << " from bits " << std::hex << b << " reads as " << got;
                }
    }
    EXPECT_EQ(failures, 0);
}

} // namespace
