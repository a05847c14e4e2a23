// Floating-point environments a conversion may meet: the host's SSE
// flush-to-zero and denormals-are-zero flags, and an x87 unit whose
// precision control is set to 53 bits, as a Windows thread may start.
// Tests switch them around the code under test, never inside it.
#pragma once

#include <cstdint>
#include <xmmintrin.h>

inline constexpr unsigned mxcsr_ftz_daz = 0x8040;

struct t_mxcsr_scope {
    unsigned saved;
    explicit t_mxcsr_scope(bool ftz_daz) : saved(_mm_getcsr())
    {
        _mm_setcsr(ftz_daz ? (saved | mxcsr_ftz_daz) : (saved & ~mxcsr_ftz_daz));
    }
    ~t_mxcsr_scope() { _mm_setcsr(saved); }
};

inline uint16_t x87_control()
{
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void x87_set_control(uint16_t cw)
{
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

// Precision control, bits 8 and 9: 2 selects a 53-bit significand.
struct t_x87_precision_scope {
    uint16_t saved;
    explicit t_x87_precision_scope(int pc) : saved(x87_control())
    {
        x87_set_control((uint16_t)((saved & ~0x300u) | ((unsigned)pc << 8)));
    }
    ~t_x87_precision_scope() { x87_set_control(saved); }
};
