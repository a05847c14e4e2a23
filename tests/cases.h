// Worked conversions that every build of numora must reproduce: the
// formatter's tests, the stand-in host's driver and the Wine driver all run
// these tables. Texts are given in both platform styles; the Windows style
// writes at least three exponent digits and keeps the sign of -0.
#pragma once

#include <bit>
#include <cstdint>

struct t_textcase {
    float value;
    int32_t radix;
    int32_t precision;
    int32_t ebase;
    const char *linux_text;
    const char *windows_text;
};

constexpr float bits_float(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

inline constexpr float smallest_subnormal = bits_float(0x00000001);
inline constexpr float largest_float = bits_float(0x7f7fffff);

// Layouts, trimming, exponent radix and width, under round to nearest.
inline constexpr t_textcase layout_cases[] = {
    // value          radix prec ebase  Linux                Windows
    {0.0f,             16,  6,  16,   "0",                   "0"},
    {-0.0f,            16,  6,  16,   "0",                   "-0"},
    {-0.0f,            10,  1,  10,   "0",                   "-0"},
    {1.0f,             16,  6,  16,   "1",                   "1"},
    {255.5f,           16,  6,  16,   "ff.8",                "ff.8"},
    {1e6f,             16,  6,  16,   "f4240",               "f4240"},
    {1e7f,             16,  6,  16,   "989680",              "989680"},
    {1e8f,             16,  6,  16,   "5.f5e1e+06",          "5.f5e1e+006"},
    {123456.0f,        10,  6,  10,   "123456",              "123456"},
    {1e6f,             10,  6,  10,   "1e+06",               "1e+006"},
    {1234567.0f,       10,  6,  10,   "1.23457e+06",         "1.23457e+006"},
    {-1234567.0f,      10,  6,  10,   "-1.23457e+06",        "-1.23457e+006"},
    // the -4 boundary of the fixed layout, and a lead raised by rounding
    {0.0001220703125f, 10,  6,  10,   "0.00012207",          "0.00012207"},
    {0.00006103515625f,10,  6,  10,   "6.10352e-05",         "6.10352e-005"},
    {0x1p-16f,         16,  6,  16,   "0.0001",              "0.0001"},
    {0x1p-20f,         16,  6,  16,   "1e-05",               "1e-005"},
    {0.0001f,          10,  6,  10,   "0.0001",              "0.0001"},
    // exponent radix clamped to 2..64
    {1e8f,             16,  6,   1,   "5.f5e1e+110",         "5.f5e1e+110"},
    {1e8f,             16,  6,   0,   "5.f5e1e+110",         "5.f5e1e+110"},
    {1e8f,             16,  6,  -3,   "5.f5e1e+110",         "5.f5e1e+110"},
    {1e8f,             16,  6, 100,   "5.f5e1e+06",          "5.f5e1e+006"},
    // the longest exponent, and radix 2 with exponent radix 2
    {smallest_subnormal, 2, 6,   2,   "1e-10010101",         "1e-10010101"},
    {smallest_subnormal, 2, 6,  10,   "1e-149",              "1e-149"},
    {100.0f,            2,  6,   2,   "1.1001e+110",         "1.1001e+110"},
    // zeros at the end of a limb, trimmed limbs
    {65536.0f,         16,  4,  16,   "1e+04",               "1e+004"},
    {65535.0f,         16,  4,  16,   "ffff",                "ffff"},
    {1e9f,             10, 10,  10,   "1000000000",          "1000000000"},
    // long integer parts
    {1e30f,            10, 40,  10,   "1000000015047466219876688855040",
                                      "1000000015047466219876688855040"},
    {largest_float,     2, 200,  2,
        "11111111111111111111111100000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000",
        "11111111111111111111111100000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000"},
    {4095.0f,          64,  6,  64,   "&&",                  "&&"},
    // the alphabet skips l, B, I, O and S: 21 is m and 35 is A in radix 36
    {21.0f,            36,  6,  36,   "m",                   "m"},
    {35.0f,            36,  6,  36,   "A",                   "A"},
    {1295.0f,          36,  6,  36,   "AA",                  "AA"},
    // precision read as 6 when negative, as 1 when 0
    {1234567.0f,       10, -1,  10,   "1.23457e+06",         "1.23457e+006"},
    {1234567.0f,       10, -5,  10,   "1.23457e+06",         "1.23457e+006"},
    {1234567.0f,       10, INT32_MIN, 10, "1.23457e+06",     "1.23457e+006"},
    {7.5f,             10,  0,  10,   "8",                   "8"},
    // radix clamped to 2..64
    {4095.0f,          65,  6,  64,   "&&",                  "&&"},
    {4095.0f,        1000,  6,  64,   "&&",                  "&&"},
    {5.0f,              1,  6,   2,   "101",                 "101"},
    {5.0f,             -3,  6,   2,   "101",                 "101"},
    {5.0f,      INT32_MIN,  6,   2,   "101",                 "101"},
    // the largest precision the setting can hold
    {0.1f,             10, 2147483520, 10, "0.100000001490116119384765625",
                                      "0.100000001490116119384765625"},
    // any int32 precision, where P - (lead + 1) would overflow 32 bits
    {0.01f,            10, INT32_MAX, 10, "0.00999999977648258209228515625",
                                      "0.00999999977648258209228515625"},
    {smallest_subnormal, 10, 2147483647, 10,
        "1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125e-45",
        "1.40129846432481707092372958328991613128026194187651577175706828388979108268586060148663818836212158203125e-045"},
};

// Rounding to nearest at the precision: ties to even, carries, odd radixes.
inline constexpr t_textcase rounding_cases[] = {
    // exact ties on a limb boundary
    {2.5f,             10,  1,  10,   "2",                   "2"},
    {3.5f,             10,  1,  10,   "4",                   "4"},
    {-2.5f,            10,  1,  10,   "-2",                  "-2"},
    {-3.5f,            10,  1,  10,   "-4",                  "-4"},
    {1.5f,             16,  1,  16,   "2",                   "2"},
    {2.5f,             16,  1,  16,   "2",                   "2"},
    // exact ties inside a limb
    {0.125f,           10,  2,  10,   "0.12",                "0.12"},
    {0.375f,           10,  2,  10,   "0.38",                "0.38"},
    // a cut left of the radix point
    {1250.0f,          10,  2,  10,   "1.2e+03",             "1.2e+003"},
    {1350.0f,          10,  2,  10,   "1.4e+03",             "1.4e+003"},
    {-1350.0f,         10,  2,  10,   "-1.4e+03",            "-1.4e+003"},
    {1251.0f,          10,  2,  10,   "1.3e+03",             "1.3e+003"},
    // a modulus of at least 2^31, cut on a limb boundary
    {1.5f,              2,  1,   2,   "1e+01",               "1e+001"},
    {1.75f,             2,  1,   2,   "1e+01",               "1e+001"},
    {1.25f,             2,  1,   2,   "1",                   "1"},
    {2.5f,              2,  2,   2,   "10",                  "10"},
    {3.5f,              2,  2,   2,   "1e+10",               "1e+010"},
    {7.5f,              2,  3,   2,   "1e+11",               "1e+011"},
    // decisions on the exact value of the float
    {0.95f,            10,  1,  10,   "0.9",                 "0.9"},
    {0.00005f,         10,  1,  10,   "5e-05",               "5e-005"},
    {9.5f,             10,  1,  10,   "1e+01",               "1e+001"},
    // carries that add a digit, or change the layout
    {999.7f,           10,  3,  10,   "1e+03",               "1e+003"},
    {-999.7f,          10,  3,  10,   "-1e+03",              "-1e+003"},
    {63.5f,            64,  1,  64,   "1e+01",               "1e+001"},
    {0.0996f,          10,  2,  10,   "0.1",                 "0.1"},
    {0.00009999f,      10,  3,  10,   "0.0001",              "0.0001"},
    {0.000099996f,     10,  4,  10,   "0.0001",              "0.0001"},
    {largest_float,    16,  1,  16,   "1e+20",               "1e+020"},
    {largest_float,    10,  1,  10,   "3e+38",               "3e+038"},
    {largest_float,     2, 23,   2,   "1e+10000000",         "1e+10000000"},
    // zeros that the cut leaves
    {1.999f,           10,  3,  10,   "2",                   "2"},
    {0.5001f,          10,  2,  10,   "0.5",                 "0.5"},
    {1.99951171875f,   16,  3,  16,   "2",                   "2"},
    // precision 0 acts as 1 (7.5 -> "8" is in the layout table)
    {2.5f,             10,  0,  10,   "2",                   "2"},
    {12345.678f,       10,  0,  10,   "1e+04",               "1e+004"},
    // odd radixes: a dropped part of floor(i/2) lies below half for an
    // integer, and is an exact tie for a fraction whose digits run on
    {4.0f,              3,  1,   3,   "1e+01",               "1e+001"},
    {3.0f,              3,  1,   3,   "1e+01",               "1e+001"},
    {7.0f,              5,  1,   5,   "1e+01",               "1e+001"},
    {12.0f,             5,  1,   5,   "2e+01",               "2e+001"},
    {0.5f,              3,  1,   3,   "0.2",                 "0.2"},
    {1.5f,              3,  1,   3,   "2",                   "2"},
    {0.5f,              3,  2,   3,   "0.11",                "0.11"},
    // odd radixes: fractions whose exact digits run on past every limb
    {0.12614f,         45,  6,  45,   "0.5vjnDi",            "0.5vjnDi"},
    {0.25f,            63,  6,  63,   "0.fPfPfP",            "0.fPfPfP"},
    {0.5f,              7,  6,   7,   "0.333333",            "0.333333"},
};

// The four rounding directions, radix 10, exponent radix 10. Directed
// rounding acts on the magnitude: upward raises a positive number and keeps
// a negative one, downward the reverse.
struct t_directioncase {
    float value;
    int32_t radix;
    int32_t precision;
    const char *nearest;
    const char *upward;
    const char *downward;
    const char *towardzero;
};

inline constexpr t_directioncase direction_cases[] = {
    // value       radix prec  nearest    upward     downward   toward zero
    {1.001f,        10,  3,   "1",       "1.01",    "1",       "1"},
    {-1.001f,       10,  3,   "-1",      "-1",      "-1.01",   "-1"},
    {0.3f,          10,  3,   "0.3",     "0.301",   "0.3",     "0.3"},
    {2.5f,          10,  1,   "2",       "3",       "2",       "2"},
    {-2.5f,         10,  1,   "-2",      "-2",      "-3",      "-2"},
    {999.7f,        10,  3,   "1e+03",   "1e+03",   "999",     "999"},
    {-999.7f,       10,  3,   "-1e+03",  "-999",    "-1e+03",  "-999"},
    {0.5f,           3,  1,   "0.2",     "0.2",     "0.1",     "0.1"},
    {255.5f,        16,  6,   "ff.8",    "ff.8",    "ff.8",    "ff.8"},
    {smallest_subnormal, 10, 1, "1e-45", "2e-45",   "1e-45",   "1e-45"},
};
