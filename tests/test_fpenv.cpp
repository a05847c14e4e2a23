// The floating-point environment as the formatter and the tests see it: the
// direction read from the CPU's register is the one the C library set, the
// flush-to-zero switch really flushes, and the x87 precision control (x86
// only) really shortens the significand. Every other test that runs under
// these settings depends on them.
#include "fpenv.h"

#include <gtest/gtest.h>

#include <cfenv>

namespace {

TEST(FpEnvironment, ReadsTheDirectionThatTheCLibrarySets)
{
    t_fpenv_scope saved;
    for (const t_fpdirection_info &d : fpenv_directions) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(fpenv_set_direction(d.direction));
        EXPECT_EQ(fegetround(), d.fe);
        EXPECT_EQ(fpenv_direction(), d.direction);
    }
    fpenv_set_direction(FPENV_TO_NEAREST);
    EXPECT_EQ(fpenv_direction(), FPENV_TO_NEAREST);
}

// The direction as arithmetic sees it: 1 + 2^-30 in single precision lies
// between two floats, and only upward rounding takes the upper one.
TEST(FpEnvironment, DirectionReadIsTheOneArithmeticFollows)
{
    t_fpenv_scope saved;
    volatile float one = 1.0f, tiny = 0x1p-30f;
    for (const t_fpdirection_info &d : fpenv_directions) {
        SCOPED_TRACE(d.name);
        ASSERT_TRUE(fpenv_set_direction(d.direction));
        volatile float up = one + tiny;   // stored before the direction changes
        volatile float down = -one - tiny;
        fpenv_set_direction(FPENV_TO_NEAREST);
        EXPECT_EQ(up > 1.0f, d.direction == FPENV_UPWARD);
        EXPECT_EQ(down < -1.0f, d.direction == FPENV_DOWNWARD);
    }
}

// A product of two floats on the unit that the flush-to-zero switch governs:
// the SSE unit on x86 (MXCSR), the FP unit on ARM. An i686 build does its
// own float arithmetic on the x87 unit, which MXCSR does not reach (there
// the switch leaves the formatter's own arithmetic unchanged), so this
// product is compiled for SSE on its own. Kept whole (noipa): each
// product is formed where it is called, under the environment of that
// moment.
#if defined(__i386__) && !defined(__SSE_MATH__)
__attribute__((target("sse,fpmath=sse")))
#endif
__attribute__((noipa)) float switched_product(float a, float b)
{
    return a * b;
}

TEST(FpEnvironment, FlushToZeroFlushesSubnormalsAndTheScopeRestores)
{
    // Each product is stored before the next change of the environment.
    volatile float subnormal = 0x1p-140f, one = 1.0f, flushed, kept, after;
    t_fpcontrol before = fpenv_control();
    {
        t_fpenv_scope saved;
        fpenv_set_flush_to_zero(true);
        flushed = switched_product(subnormal, one);
        EXPECT_NE(fpenv_control(), before);
        fpenv_set_flush_to_zero(false);
        kept = switched_product(subnormal, one);
        fpenv_set_flush_to_zero(true);
    }
    after = switched_product(subnormal, one);
    EXPECT_EQ(flushed, 0.0f);
    EXPECT_EQ(kept, 0x1p-140f);
    EXPECT_EQ(fpenv_control(), before);
    EXPECT_EQ(after, 0x1p-140f);
}

TEST(FpEnvironment, X87PrecisionControlShortensTheSignificand)
{
#if FPENV_X87
    t_fpenv_scope saved;
    volatile long double one = 1.0L, tiny = 0x1p-60L, extended, shortened;
    fpenv_set_x87_precision(fpenv_x87_extended);
    extended = one + tiny;
    fpenv_set_x87_precision(fpenv_x87_double);
    shortened = one + tiny;
    fpenv_set_x87_precision(fpenv_x87_extended);
    EXPECT_EQ(extended, 1.0L + 0x1p-60L);
    EXPECT_EQ(shortened, 1.0L);
#else
    GTEST_SKIP() << "no x87 unit: its precision control does not apply";
#endif
}

}   // namespace
