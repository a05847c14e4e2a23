// Radix 10 against the C library: numora's text must equal
// printf("%.*g") of the float widened to double (an exact widening; glibc
// rounds correctly and honours the rounding direction), for precisions 1 to
// 17 in all four directions, Linux style, exponent radix 10.
#include "cases.h"
#include "fpenv.h"
#include "convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The sample: a prime stride over every positive finite bit pattern, from
// the smallest subnormal to the largest float, each value also negated; and
// floats of few significant bits, whose short decimal expansions end on
// exact ties at some precision.
std::vector<float> printf_sample()
{
    std::vector<float> sample;
    const uint32_t stride = 16381;   // prime
    for (uint32_t bits = 1; bits <= 0x7f7fffffu; bits += stride) {
        sample.push_back(bits_float(bits));
        sample.push_back(-bits_float(bits ^ 0x5a5a));
    }
    for (int32_t e = -24; e <= 40; e++)
        for (uint32_t m = 1; m < 256; m += 2)
            sample.push_back(std::ldexp((float)m, e) * (m % 4 == 1 ? 1.0f : -1.0f));
    sample.push_back(smallest_subnormal);
    sample.push_back(largest_float);
    sample.push_back(0.0f);
    return sample;
}

TEST(PrintfDifferential, RadixTenMatchesTheCLibraryInEveryDirection)
{
    const std::vector<float> sample = printf_sample();
    long cases = 0, mismatches = 0;
    for (const t_fpdirection_info &dir : fpenv_directions) {
        ASSERT_TRUE(fpenv_set_direction(dir.direction));
        for (float f : sample) {
            for (int32_t p = 1; p <= 17; p++) {
                char want[64], got[LIMBNUM_TEXT_SIZE];
                snprintf(want, sizeof want, "%.*g", p, (double)f);
                limbnum_text(got, f, 10, p, 10, limbnum_linux_style);
                cases++;
                if (strcmp(want, got) != 0 && ++mismatches <= 20)
                    ADD_FAILURE() << "bits " << std::hex << std::bit_cast<uint32_t>(f) << std::dec
                                  << " precision " << p << " direction " << dir.name << ": printf "
                                  << want << ", numora " << got;
            }
        }
    }
    fpenv_set_direction(FPENV_TO_NEAREST);
    printf("printf differential: %ld cases, %ld mismatches\n", cases, mismatches);
    EXPECT_EQ(mismatches, 0);
}

}   // namespace
