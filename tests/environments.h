// The floating-point environments a conversion or a read runs in, as a
// gtest parameter: flush-to-zero on or off, and the x87 precision control
// (x86 only) at a 64-bit or a 53-bit significand. Neither may change a
// text or a float; the fixture sets the environment for each test and the
// scope puts the thread's back after it.
#pragma once

#include "fpenv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct t_environment {
    bool flush_to_zero;
    int x87_precision;   // fpenv_x87_extended or fpenv_x87_double
};

inline std::string name_of(const t_environment &e)
{
    return std::string(e.flush_to_zero ? "FtzDaz" : "Ieee")
        + (e.x87_precision == fpenv_x87_double ? "X87Double" : "X87Extended");
}

// gtest prints a parameter through PrintTo; without it, it would print the
// record's bytes, padding included, into the test's listing.
inline void PrintTo(const t_environment &e, std::ostream *os)
{
    *os << name_of(e);
}

class EnvironmentTest : public ::testing::TestWithParam<t_environment> {
protected:
    t_fpenv_scope saved;
    void SetUp() override
    {
        if (GetParam().x87_precision != fpenv_x87_extended) {
#if FPENV_X87
            fpenv_set_x87_precision(GetParam().x87_precision);
#else
            GTEST_SKIP() << "no x87 unit: its precision control does not apply";
#endif
        }
        fpenv_set_flush_to_zero(GetParam().flush_to_zero);
    }
};

// The four environments, each suite instantiated over them by name.
#define NUMORA_EACH_ENVIRONMENT(suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(Environments, suite,                                               \
        ::testing::Values(t_environment{false, fpenv_x87_extended},                             \
            t_environment{true, fpenv_x87_extended}, t_environment{false, fpenv_x87_double},    \
            t_environment{true, fpenv_x87_double}),                                             \
        [](const auto &p) { return name_of(p.param); })
