// fpenv: the floating-point environment of the calling thread, the only
// CPU-specific code of numora.
//
// The plug-in reads one thing here: the rounding direction, from the same
// register field that the C library's fegetround reports,
//
//   x86, x86-64  x87 control word, RC (bits 10-11): 0 nearest, 1 downward,
//                2 upward, 3 toward zero;
//   arm64        FPCR.RMode (bits 22-23):          0 nearest, 1 upward,
//                2 downward, 3 toward zero;
//   armv7        FPSCR.RMode (bits 22-23), in the order of arm64.
//
// The tests also set the environment a host thread may run the plug-in in:
// the direction (through fesetround), flush-to-zero (MXCSR FTZ and DAZ on
// x86, FZ in FPCR or FPSCR on ARM, which flushes inputs and results alike)
// and, on x86 only, the x87 precision control. Everything here is inline;
// the plug-in uses fpenv_direction() alone, so it calls nothing of libm.
#pragma once

#include <cfenv>
#include <cstdint>

// The four rounding directions, in one list for the plug-in and the tests.
enum t_fpdirection : uint8_t {
    FPENV_TO_NEAREST,
    FPENV_UPWARD,
    FPENV_DOWNWARD,
    FPENV_TOWARD_ZERO,
};

struct t_fpdirection_info {
    t_fpdirection direction;
    int fe;             // the C library's name for it, for fesetround
    const char *name;   // a name fit for a test name
};

inline constexpr t_fpdirection_info fpenv_directions[4] = {
    {FPENV_TO_NEAREST, FE_TONEAREST, "ToNearest"},
    {FPENV_UPWARD, FE_UPWARD, "Upward"},
    {FPENV_DOWNWARD, FE_DOWNWARD, "Downward"},
    {FPENV_TOWARD_ZERO, FE_TOWARDZERO, "TowardZero"},
};

// The rounding field of each CPU: where it lies and what its four values
// mean. fpenv_control_mask keeps a register's control bits and drops its
// status bits (exception flags, comparison results), so that two reads can
// be compared.
#if defined(__x86_64__) || defined(__i386__)
#define FPENV_X87 1
inline constexpr int fpenv_rounding_shift = 10;
inline constexpr t_fpdirection fpenv_rounding_field[4] = {
    FPENV_TO_NEAREST, FPENV_DOWNWARD, FPENV_UPWARD, FPENV_TOWARD_ZERO};
inline constexpr uint32_t fpenv_mxcsr_ftz_daz = 0x8040;   // FTZ bit 15, DAZ bit 6
inline constexpr uint32_t fpenv_mxcsr_flags = 0x3f;       // exception flags
#elif defined(__aarch64__) || (defined(__arm__) && defined(__ARM_PCS_VFP))
#define FPENV_X87 0
inline constexpr int fpenv_rounding_shift = 22;
inline constexpr t_fpdirection fpenv_rounding_field[4] = {
    FPENV_TO_NEAREST, FPENV_UPWARD, FPENV_DOWNWARD, FPENV_TOWARD_ZERO};
inline constexpr uint32_t fpenv_flush_to_zero = 1u << 24;   // FZ
#if defined(__arm__)
// FPSCR: NZCV (28-31), QC (27) and the cumulative flags (0-7) are status.
inline constexpr uint32_t fpenv_control_mask = 0x07ffff00;
#endif
#else
#error "numora reads the rounding direction on x86, x86-64, arm64 and hard-float armv7 only"
#endif

// The C library's FE_ values are the field's own values, shifted into
// place: so the direction read here is the one that fegetround reports.
static_assert(fpenv_rounding_field[(FE_TONEAREST >> fpenv_rounding_shift) & 3] == FPENV_TO_NEAREST);
static_assert(fpenv_rounding_field[(FE_UPWARD >> fpenv_rounding_shift) & 3] == FPENV_UPWARD);
static_assert(fpenv_rounding_field[(FE_DOWNWARD >> fpenv_rounding_shift) & 3] == FPENV_DOWNWARD);
static_assert(fpenv_rounding_field[(FE_TOWARDZERO >> fpenv_rounding_shift) & 3] == FPENV_TOWARD_ZERO);

// The raw registers.
#if FPENV_X87
inline uint16_t fpenv_x87_control()
{
    uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

inline void fpenv_set_x87_control(uint16_t cw)
{
    __asm__ volatile("fldcw %0" : : "m"(cw));
}

inline uint32_t fpenv_mxcsr()
{
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v));
    return v;
}

inline void fpenv_set_mxcsr(uint32_t v)
{
    __asm__ volatile("ldmxcsr %0" : : "m"(v));
}
#elif defined(__aarch64__)
inline uint32_t fpenv_arm_control()
{
    uint64_t v;
    __asm__ volatile("mrs %0, fpcr" : "=r"(v));
    return (uint32_t)v;
}

inline void fpenv_set_arm_control(uint32_t v)
{
    __asm__ volatile("msr fpcr, %0" : : "r"((uint64_t)v));
}
#else
inline uint32_t fpenv_arm_control()
{
    uint32_t v;
    __asm__ volatile("vmrs %0, fpscr" : "=r"(v));
    return v;
}

inline void fpenv_set_arm_control(uint32_t v)
{
    __asm__ volatile("vmsr fpscr, %0" : : "r"(v));
}
#endif

// The thread's current rounding direction: what the plug-in rounds by.
inline t_fpdirection fpenv_direction()
{
#if FPENV_X87
    uint32_t field = fpenv_x87_control();
#else
    uint32_t field = fpenv_arm_control();
#endif
    return fpenv_rounding_field[(field >> fpenv_rounding_shift) & 3];
}

// ---------------------------------------------------------------------------
// For the tests: setting the environment around the code under test.

// Sets the direction for the whole thread (both x87 and SSE on x86).
inline bool fpenv_set_direction(t_fpdirection d)
{
    return fesetround(fpenv_directions[d].fe) == 0;
}

// The control bits of the thread's environment, status bits left out.
struct t_fpcontrol {
    uint32_t word[2];   // x86: x87 control word, MXCSR; ARM: FPCR or FPSCR, 0
    bool operator==(const t_fpcontrol &) const = default;
};

inline t_fpcontrol fpenv_control()
{
#if FPENV_X87
    return {{fpenv_x87_control(), fpenv_mxcsr() & ~fpenv_mxcsr_flags}};
#elif defined(__aarch64__)
    return {{fpenv_arm_control(), 0}};
#else
    return {{fpenv_arm_control() & fpenv_control_mask, 0}};
#endif
}

inline void fpenv_set_control(const t_fpcontrol &c)
{
#if FPENV_X87
    fpenv_set_x87_control((uint16_t)c.word[0]);
    fpenv_set_mxcsr(c.word[1]);
#else
    fpenv_set_arm_control(c.word[0]);
#endif
}

// Flush-to-zero of subnormal inputs and results, as Pd runs its thread.
inline void fpenv_set_flush_to_zero(bool on)
{
#if FPENV_X87
    uint32_t v = fpenv_mxcsr();
    fpenv_set_mxcsr(on ? (v | fpenv_mxcsr_ftz_daz) : (v & ~fpenv_mxcsr_ftz_daz));
#else
    uint32_t v = fpenv_arm_control();
    fpenv_set_arm_control(on ? (v | fpenv_flush_to_zero) : (v & ~fpenv_flush_to_zero));
#endif
}

// x87 precision control (bits 8-9): 3 a 64-bit significand, 2 a 53-bit one,
// as a Windows thread may start. Only x86 has an x87 unit; elsewhere a test
// of this setting does not apply.
inline constexpr bool fpenv_has_x87_precision = FPENV_X87;
inline constexpr int fpenv_x87_extended = 3;
inline constexpr int fpenv_x87_double = 2;

#if FPENV_X87
inline void fpenv_set_x87_precision(int pc)
{
    uint16_t cw = fpenv_x87_control();
    fpenv_set_x87_control((uint16_t)((cw & ~0x300u) | ((unsigned)pc << 8)));
}
#endif

// Saves the control bits on entry and puts them back on exit.
struct t_fpenv_scope {
    t_fpcontrol saved = fpenv_control();
    t_fpenv_scope() = default;
    t_fpenv_scope(const t_fpenv_scope &) = delete;
    t_fpenv_scope &operator=(const t_fpenv_scope &) = delete;
    ~t_fpenv_scope() { fpenv_set_control(saved); }
};
