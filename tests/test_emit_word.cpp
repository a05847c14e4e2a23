// The word emitter of the radixes other than 10 against the per-digit
// emitter limbnum_emit_integer. Outside the powers of two the word is made
// in groups of four digits, split by radix^4, the leading group's places
// past the count moved out; every value of a leading group of up to three
// digits is taken, beside the extremes of the group of four behind it, and
// the powers of two (spread into bytes, or radix 64 digit by digit) at
// every count.
#include "emit.h"
#include "radix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>

namespace {

uint64_t power_of(int32_t r, int32_t k)
{
    uint64_t p = 1;
    while (k-- > 0)
        p *= (uint64_t)r;
    return p;
}

// The word's text and significant count beside limbnum_emit_integer's;
// empty when they agree.
std::string word_mismatch(uint64_t q, int32_t count, int32_t r)
{
    char want[LIMBNUM_INTEGER_DIGITS + LIMBNUM_INTEGER_DIGITS_SLACK];
    int32_t sig = limbnum_emit_integer(want, q, count, r);
    t_digitword w = limbnum_emit_word(q, count, r);
    char got[8];
    memcpy(got, &w.text, 8);
    std::string expect = std::string(want, (size_t)count) + std::string((size_t)(8 - count), '0');
    if (std::string(got, 8) == expect && w.sig == sig)
        return "";
    return "radix " + std::to_string(r) + " count " + std::to_string(count) + " q "
        + std::to_string(q) + ": " + std::string(got, 8) + " sig " + std::to_string(w.sig)
        + ", want " + expect + " sig " + std::to_string(sig);
}

// Counts 1..3 and 5..7: every leading group of 1..3 digits, with the
// group of four behind it (counts past 4) all zeros, all radix - 1 and a
// mixed value.
TEST(WordEmitterGroups, EveryShortLeadingGroupInEveryRadix)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word route serves little-endian machines";
    for (int32_t r = 2; r <= 64; r++) {
        uint64_t four = power_of(r, 4);
        for (int32_t m = 1; m <= 3; m++) {
            uint64_t top = power_of(r, m);
            for (uint64_t lead = m == 1 ? 0 : top / (uint64_t)r; lead < top; lead++) {
                std::string bad = word_mismatch(lead, m, r);
                ASSERT_EQ(bad, "");
                if (lead == 0)
                    continue;
                for (uint64_t tail : {(uint64_t)0, four - 1, four / 3}) {
                    bad = word_mismatch(lead * four + tail, m + 4, r);
                    ASSERT_EQ(bad, "");
                }
            }
        }
    }
}

// Four-digit groups in both places (counts 4 and 8) at their ends and
// around each place's carry: q = k * r^j - 1 and k * r^j, every k < r.
TEST(WordEmitterGroups, FullGroupsAtEveryPlaceValue)
{
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the word route serves little-endian machines";
    for (int32_t r = 2; r <= 64; r++)
        for (int32_t count : {4, 8}) {
            uint64_t low = power_of(r, count - 1), high = power_of(r, count);
            for (int32_t j = 0; j < count; j++)
                for (uint64_t k = 1; k < (uint64_t)r * r; k++) {
                    uint64_t p = power_of(r, j) * k;
                    for (uint64_t q : {low + p - 1, low + p, high - p, high - 1 - p % low}) {
                        if (q < low || q >= high)
                            continue;
                        std::string bad = word_mismatch(q, count, r);
                        ASSERT_EQ(bad, "");
                    }
                }
        }
}

} // namespace
