// The 64 x 64-bit product: the form the target compiles (the compiler's
// 128-bit integer where it has one) against the 32-bit form, which every
// target compiles too, and both against products known by hand.
#include "mul128.h"

#include <gtest/gtest.h>

#include <random>

TEST(Mul128, KnownProducts)
{
    struct {
        uint64_t a, b, hi, lo;
    } cases[] = {
        {0, UINT64_MAX, 0, 0},
        {1, UINT64_MAX, 0, UINT64_MAX},
        {(uint64_t)1 << 32, (uint64_t)1 << 32, 1, 0},
        {UINT64_MAX, 2, 1, UINT64_MAX - 1},
        {0xffffffffull, 0xffffffffull, 0, 0xfffffffe00000001ull},
        // 10^19 * 10^19 = 10^38
        {10000000000000000000ull, 10000000000000000000ull, 0x4b3b4ca85a86c47aull,
            0x098a224000000000ull},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.b);
        t_u128 p = limbnum_mul128(c.a, c.b), q = limbnum_mul128_portable(c.a, c.b);
        EXPECT_EQ(p.hi, c.hi);
        EXPECT_EQ(p.lo, c.lo);
        EXPECT_EQ(q.hi, c.hi);
        EXPECT_EQ(q.lo, c.lo);
    }
}

TEST(Mul128, BothFormsAgreeOnRandomAndCarryHeavyOperands)
{
    std::mt19937_64 rng(128);
    for (int i = 0; i < 200000; i++) {
        uint64_t a = rng(), b = rng();
        // Every other pair with long runs of ones, where the middle sums carry.
        if (i & 1) {
            a |= rng() & rng();
            b |= ~(rng() & rng());
        }
        t_u128 p = limbnum_mul128(a, b), q = limbnum_mul128_portable(a, b);
        ASSERT_EQ(p.hi, q.hi) << a << " * " << b;
        ASSERT_EQ(p.lo, q.lo) << a << " * " << b;
        ASSERT_EQ(p.lo, a * b);
    }
}
