// fasttier: the short tier of the fast digits (fastdigits.cpp) as inline
// steps, so that the default route takes its common case in its own frame:
// a float's P significant digits, P <= LIMBNUM_FAST_SHORT_EVERY, where the
// leading exponent's estimate is right and the dropped part lies clear of
// the rounding boundary. Every other case (a corrected estimate, a near
// tie, an exact zero dropped) is left undecided here, for the general fast
// digits and then the exact path; the answer is the one they give.
#pragma once

#include "fastdigits.h"
#include "fpenv.h"
#include "powers.h"
#include "radix.h"

#include <bit>
#include <cstdint>

// |x| = sig * 2^e with 2^23 <= sig < 2^24, from the bits of a finite
// non-zero float (a subnormal's significand shifted up).
struct t_fastbinary {
    uint32_t sig;
    int32_t e;
};

[[gnu::always_inline]] inline t_fastbinary limbnum_fast_binary(uint32_t bits)
{
    uint32_t field = (bits >> 23) & 0xff;
    uint32_t fraction = bits & 0x7fffff;
    if (field) [[likely]]
        return {fraction | 0x800000, (int32_t)field - 150};
    int32_t up = 24 - (int32_t)std::bit_width(fraction);
    return {fraction << up, -149 - up};
}

// The leading exponent, estimated from log2 |x|, read linearly between
// powers of two in 2^-16 units (too low by less than 0.09), times log_r 2
// (log_2 = 2^32 * log_r 2, rounded up: fast_radixes). The estimate may be
// one too low or, rarely, one too high.
[[gnu::always_inline]] constexpr int32_t limbnum_fast_lead_estimate(uint32_t sig, int32_t e,
    uint64_t log_2)
{
    int64_t log2x = (int64_t)(e + 23) * 65536 + (int64_t)((sig - 0x800000) >> 7);
    return (int32_t)((log2x * (int64_t)log_2) >> 48);
}

// The short tier's read-off: sig * c, c the top 64 bits of the power, at sh
// fraction bits (33 <= sh <= 95), from two 32 x 32 -> 64-bit products. q is
// the integer part, f the 64 fraction bits below the point, and below the
// product's bits under f (not zero: the sticky flag). The error bound of
// the reading is fast_read_short's (fastdigits.cpp).
struct t_fasttop {
    uint64_t q, f, below;
};

[[gnu::always_inline]] inline t_fasttop limbnum_fast_read_top(uint32_t sig, uint64_t c, int32_t sh)
{
    uint64_t p_lo = (uint64_t)sig * (uint32_t)c;           // below 2^56
    uint64_t p_hi = (uint64_t)sig * (uint32_t)(c >> 32);   // below 2^56
    uint64_t t_hi = p_hi + (p_lo >> 32);                   // T >> 32, below 2^56
    uint64_t t_lo = (uint64_t)(uint32_t)p_lo << 32;        // T's low 32 bits, on top
    int32_t s = sh - 32;                                   // 1..63
    return {t_hi >> s, (t_hi << (64 - s)) | (t_lo >> s), t_lo << (64 - s)};
}

// The shifts the short tier reads at: sh - 32 in 1..63 keeps every shift
// of limbnum_fast_read_top in 1..63.
inline constexpr int32_t LIMBNUM_FAST_SHORT_SH_LO = 33, LIMBNUM_FAST_SHORT_SH_HI = 95;

// P significant digits of the finite non-zero float of these bits, rounded
// in the thread's direction, 1 <= P <= LIMBNUM_FAST_SHORT_EVERY, in radix
// 2..64: q (with radix^(P-1) <= q < radix^P) and the leading exponent;
// false where the estimate of the leading exponent is off or the dropped
// part lies within the margin of a boundary (ties, near ties, an exact or
// near zero), and the general fast digits answer
// (limbnum_fast_significant_short, which gives the same digits wherever
// this decides: its first reading, and its decision outside the margin).
//
// Step 1: the estimate gives j = P - 1 - lead, in the table for every
// float (fastdigits.cpp, fast_estimate_in_table). Step 2: q must have P
// digits, or the estimate was off. Step 3: the fraction f is below the
// true one by less than LIMBNUM_FAST_SHORT_ERROR units of 2^-64, since q <
// radix^P <= 2^42 (fast_read_short); outside the margin around the
// boundary (the half to nearest, 0 and 1 in the directed modes) the true
// dropped part, and the exact path's, lie on the same side of it as f. The
// direction is read only here, past the reading. A carry to radix^P leaves
// the digits 1 and P - 1 zeros, one place up.
struct t_fastg {
    uint64_t q;
    int32_t lead;
};

[[gnu::always_inline]] inline bool limbnum_fast_short_g(t_fastg *out, uint32_t bits,
    int32_t radix, int32_t P)
{
    constexpr uint64_t half = (uint64_t)1 << 63;
    constexpr uint64_t margin = LIMBNUM_FAST_MARGIN;
    static_assert(LIMBNUM_FAST_SHORT_ERROR + LIMBNUM_FAST_EXACT_CUT <= margin);
    static_assert(LIMBNUM_FAST_SHORT_EVERY <= FAST_MOST_DIGITS);
    const t_fastradix &fr = fast_radixes.of[radix];
    const uint64_t *power = limbnum_radixes.of[radix].power;
    t_fastbinary x = limbnum_fast_binary(bits);

    // Step 1: the position, its entry and its shift.
    int32_t lead = limbnum_fast_lead_estimate(x.sig, x.e, fr.log_2);
    int32_t at = fr.offset - fr.jlo + P - 1 - lead;
    int32_t sh = -((fast_pows.k[at] >> 1) + 64 + x.e);
    if ((uint32_t)(sh - LIMBNUM_FAST_SHORT_SH_LO)
        > (uint32_t)(LIMBNUM_FAST_SHORT_SH_HI - LIMBNUM_FAST_SHORT_SH_LO))
        return false;
    t_fasttop v = limbnum_fast_read_top(x.sig, fast_pows.c[at].hi, sh);

    // Step 2: P digits, radix^(P-1) <= q < radix^P, in one comparison.
    uint64_t least = power[P - 1], top = power[P];
    if (v.q - least >= top - least)
        return false;

    // Step 3: the rounding, clear of the boundary by the margin, in the
    // thread's direction, read here where it is first needed.
    t_fpdirection dir = fpenv_direction();
    uint64_t up;
    if (dir == FPENV_TO_NEAREST) [[likely]] {
        if (v.f - (half - margin) <= 2 * margin)
            return false;
        up = v.f > half;
    } else {
        if (v.f - margin > UINT64_MAX - 2 * margin)
            return false;
        bool negative = (bits >> 31) != 0;
        up = dir == FPENV_UPWARD ? !negative : dir == FPENV_DOWNWARD && negative;
    }
    uint64_t q = v.q + up;
    bool carried = q == top;
    out->q = carried ? least : q;
    out->lead = lead + carried;
    return true;
}
