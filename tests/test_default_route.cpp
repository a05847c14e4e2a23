// The default layout's common case (the short tier's first reading in the
// route's own frame) and the exponent writer's one-word form, at their
// edges: dropped parts next to the margin around a rounding boundary, and
// every exponent the word form takes.
#include "convert.h"
#include "fpenv.h"
#include "write.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct t_round_scope {
    t_fpenv_scope saved;
    explicit t_round_scope(t_fpdirection d) { fpenv_set_direction(d); }
};

std::string default_text(float f, int32_t radix, int32_t precision, t_limbpath path)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = limbnum_template_text_by(text, nullptr, f, radix, precision, radix,
        limbnum_linux_style, path);
    return std::string(text, (size_t)n);
}

// The floats of a run of 2^18 from start (every float, or at one digit,
// where the dropped part moves slowly, every 61st) whose P-digit reading
// puts the dropped part within 2^-14 units of a boundary, 0, 1/2 or 1 (by
// long double, about 2^-20 units near at worst: enough to find them), with
// their neighbours: on both sides of the margin of 2^-20 units that the
// common case keeps, and in radixes 2^k the exact ties and zeros (the
// first 3000 of them: there most dropped parts are 0 or 1/2).
std::vector<float> near_boundaries(int32_t radix, int32_t P, uint32_t start)
{
    std::vector<float> v;
    uint32_t stride = P == 1 ? 61 : 1;
    for (uint32_t i = 0; i < (1u << 18) && v.size() < 3000; i++) {
        uint32_t bits = start + i * stride;
        long double x = std::bit_cast<float>(bits);
        int lead = (int)std::floor(std::log((double)x) / std::log((double)radix));
        long double scaled = x * std::pow((long double)radix, (long double)(P - 1 - lead));
        if (scaled >= std::pow((long double)radix, (long double)P))
            scaled /= radix;
        else if (scaled < std::pow((long double)radix, (long double)(P - 1)))
            scaled *= radix;
        long double frac = scaled - std::floor(scaled);
        long double to_half = std::fabs(frac - 0.5L);
        if (to_half < 0x1p-14L || frac < 0x1p-14L || frac > 1 - 0x1p-14L)
            for (uint32_t k = bits - 1; k <= bits + 1; k++)
                v.push_back(std::bit_cast<float>(k));
    }
    return v;
}

// Where the common case decides, its text is the exact path's; the floats
// above put its decision next to its margin in every direction, with the
// carries into a new digit that a dropped part next to 1 brings.
TEST(DefaultRoute, CommonCaseAgreesWithTheExactPathNextToItsMargin)
{
    struct t_run {
        int32_t radix;
        uint32_t start;   // the first float's bits
    };
    const t_run runs[] = {{10, 0x3f800000u}, {10, 0x4479c000u}, {3, 0x3e000000u},
        {7, 0x42c80000u}, {16, 0x3a000000u}, {36, 0x4b000000u}, {63, 0x2e000000u},
        {64, 0x3f7f0000u}, {2, 0x3f900000u}, {12, 0x00400000u}};
    for (const t_run &run : runs) {
        for (int32_t P : {1, 6, 7}) {
            std::vector<float> floats = near_boundaries(run.radix, P, run.start);
            EXPECT_GT(floats.size(), 0u) << "radix " << run.radix << " P " << P;
            for (const t_fpdirection_info &dir : fpenv_directions) {
                t_round_scope round(dir.direction);
                for (float x : floats) {
                    for (float f : {x, -x}) {
                        char text[LIMBNUM_TEXT_SIZE];
                        int32_t n = limbnum_text(text, f, run.radix, P, run.radix,
                            limbnum_linux_style);
                        ASSERT_EQ(std::string(text, (size_t)n),
                            default_text(f, run.radix, P, LIMBPATH_EXACT))
                            << "radix " << run.radix << " P " << P << " " << dir.name
                            << " bits " << std::hex << std::bit_cast<uint32_t>(f);
                    }
                }
            }
        }
    }
}

// The exponent radixes 3..10 write their digits as one word by the writers
// that have room past the text, and digit by digit by the general writer:
// the two agree for every |lead| the word takes (below 256) and past it,
// with widths below, at and past each radix's places (3, 4 or 6).
TEST(WordWriter, ExponentsInRadixesThreeToTenAgreeWithTheGeneralWriter)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word writers store little-endian words";
    const char digits[] = "1000000000000000000000000000000";
    t_digitword w = {0x3030303030303031u, 1};
    for (int32_t ebase = 3; ebase <= 10; ebase++) {
        for (int32_t width : {1, 2, 3, 4, 5, 6, 7, 8}) {
            for (int32_t lead = -300; lead <= 300; lead++) {
                t_layout l = {'e', 0, 0, 0, ebase, width};
                t_digittext n = {digits, 1, 31, lead, lead % 3 == 0};
                char want[64] = {}, got[64] = {};
                char *want_end = limbnum_write_layout(want, &l, &n);
                char *got_end = limbnum_write_e_word(got, &w, lead, n.minus, 0, ebase, width);
                ASSERT_EQ(std::string(want, want_end), std::string(got, got_end))
                    << "ebase " << ebase << " lead " << lead << " width " << width;
            }
        }
    }
}

} // namespace
