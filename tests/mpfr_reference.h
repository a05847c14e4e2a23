// MPFR's correctly rounded digits of a float, for the tests that compare
// numora with MPFR (radixes 2 to 62, which mpfr_get_str writes).
#pragma once

#include "fpenv.h"

#include <mpfr.h>

#include <string>
#include <vector>

namespace mpfr_reference {

// MPFR's mode for each of the thread's rounding directions. numora rounds
// the magnitude, the sign choosing as the direction says; MPFR's directed
// modes do exactly that on the signed value.
inline mpfr_rnd_t mpfr_mode(t_fpdirection d)
{
    switch (d) {
    case FPENV_UPWARD: return MPFR_RNDU;
    case FPENV_DOWNWARD: return MPFR_RNDD;
    case FPENV_TOWARD_ZERO: return MPFR_RNDZ;
    case FPENV_TO_NEAREST: break;
    }
    return MPFR_RNDN;
}

// n significant digits, as digit values most significant first, with the
// exponent of the first digit.
struct t_mpfr_digits {
    std::vector<int> digits;
    int lead = 0;
};

class t_mpfr_reader {
public:
    t_mpfr_reader() { mpfr_init2(v_, 24); }
    ~t_mpfr_reader() { mpfr_clear(v_); }
    t_mpfr_reader(const t_mpfr_reader &) = delete;
    t_mpfr_reader &operator=(const t_mpfr_reader &) = delete;

    // The first n >= 1 significant digits of |f| in radix, rounded in rnd
    // on the signed value. MPFR's alphabet is 0-9 and a-z up to radix 36,
    // and 0-9, A-Z, a-z above; the values are read from it.
    t_mpfr_digits read(float f, int radix, int n, mpfr_rnd_t rnd)
    {
        t_mpfr_digits d;
        mpfr_set_flt(v_, f, MPFR_RNDN);
        std::string buf((size_t)n + 2, '\0');   // digits, a sign and the end
        mpfr_exp_t e;
        mpfr_get_str(buf.data(), &e, radix, (size_t)n, v_, rnd);
        for (const char *c = buf.c_str(); *c; c++) {
            if (*c == '-')
                continue;
            int val = *c >= '0' && *c <= '9' ? *c - '0'
                : radix <= 36              ? *c - 'a' + 10
                : *c >= 'A' && *c <= 'Z'   ? *c - 'A' + 10
                                           : *c - 'a' + 36;
            d.digits.push_back(val);
        }
        d.lead = (int)e - 1;
        return d;
    }

private:
    mpfr_t v_;
};

}   // namespace mpfr_reference
