// radix: the digit alphabet, the two platform styles, and the one table of
// radix parameters that every part of the formatter reads: the exact
// expansion, the fast digits, the digit emitters and the writer.
//
// Everything here is constexpr: the table is made by the compiler, and a
// radix's entry is a constant wherever the radix is.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The digit alphabet, indexed by digit value 0..63. A table, not a string:
// it has no terminating NUL. l, B, I, O and S are left out.
inline constexpr char dgt[64] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k',
    'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z',
    'A', 'C', 'D', 'E', 'F', 'G', 'H', 'J', 'K', 'L', 'M', 'N',
    'P', 'Q', 'R', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',
    '?', '!', '@', '#', '%', '^', '&',
};

// The two points in which the Windows and Linux deliverables differ. Each
// deliverable fixes limbnum_native_style at compile time; tests and tools
// may pass either.
struct t_limbstyle {
    int32_t exp_digits;   // minimum number of exponent digits (W)
    bool signed_zero;     // -0.0 keeps its minus sign
};
inline constexpr t_limbstyle limbnum_linux_style = {2, false};
inline constexpr t_limbstyle limbnum_windows_style = {3, true};
#ifdef _WIN32
inline constexpr t_limbstyle limbnum_native_style = limbnum_windows_style;
#else
inline constexpr t_limbstyle limbnum_native_style = limbnum_linux_style;
#endif

// Radixes outside 2..64 act as the nearest end (signed comparisons).
constexpr int32_t limbnum_clamp_radix(int32_t r)
{
    return r > 64 ? 64 : r < 2 ? 2 : r;
}

// The largest n with radix^n <= 2^32 - 1: the digits one 32-bit limb holds.
constexpr int32_t limbnum_per_limb(int32_t radix)
{
    int32_t n = 0;
    for (uint64_t p = radix; p <= 0xffffffffu; p *= (uint64_t)radix)
        n++;
    return n;
}

// radix^per_limb, the base of the limbs.
constexpr uint64_t limbnum_modulus(int32_t radix)
{
    uint64_t m = 1;
    for (int32_t n = limbnum_per_limb(radix); n > 0; n--)
        m *= (uint64_t)radix;
    return m;
}

// floor(log2 modulus), at most 31.
constexpr int32_t limbnum_shift(uint64_t modulus)
{
    int32_t j = 31;
    while (((uint64_t)1 << j) > modulus)
        j--;
    return j;
}

// One radix's parameters.
struct t_radixparams {
    int32_t per_limb;      // digits in a limb, 5..31
    uint32_t modulus;      // radix^per_limb
    int32_t shift;         // floor(log2 modulus), 26..31
    // ceil(2^32 / per_limb). For n < 2^27, n / per_limb = n * per_inverse
    // >> 32: per_inverse * per_limb exceeds 2^32 by e < per_limb <= 31, so
    // the product overshoots n / per_limb by n * e / (per_limb * 2^32),
    // less than 1 / per_limb, which no fraction of n / per_limb reaches.
    uint32_t per_inverse;
    // radix^k for 0 <= k while it fits in 64 bits, then 0: power[per_limb]
    // is modulus, and every power up to it fits in 32 bits.
    uint64_t power[65];
    int32_t powers;        // how many entries of power are non-zero
    // below[w]: how many k >= 1 have radix^k <= 2^(w-1), for w = 1..64, and
    // 0 for w = 0. Consecutive powers are at least a factor 2 apart, so no
    // more than one further power lies in (2^(w-1), 2^w): the next one.
    int8_t below[65];
};

constexpr t_radixparams limbnum_params_of(int32_t radix)
{
    t_radixparams rp{};
    uint64_t m = limbnum_modulus(radix);
    rp.per_limb = limbnum_per_limb(radix);
    rp.modulus = (uint32_t)m;
    rp.shift = limbnum_shift(m);
    rp.per_inverse = (uint32_t)((((uint64_t)1 << 32) + (uint64_t)rp.per_limb - 1) / (uint64_t)rp.per_limb);
    uint64_t p = 1;
    for (int32_t k = 0; k < 65 && p != 0; k++) {
        rp.power[k] = p;
        rp.powers = k + 1;
        p = p <= UINT64_MAX / (uint64_t)radix ? p * (uint64_t)radix : 0;
    }
    for (int32_t w = 1; w <= 64; w++) {
        uint64_t octave = (uint64_t)1 << (w - 1);
        int8_t n = 0;
        while (n + 1 < rp.powers && rp.power[n + 1] <= octave)
            n++;
        rp.below[w] = n;
    }
    return rp;
}

struct t_radixtable {
    t_radixparams of[65];
};

constexpr t_radixtable limbnum_radix_table_make()
{
    t_radixtable t{};
    for (int32_t radix = 2; radix <= 64; radix++)
        t.of[radix] = limbnum_params_of(radix);
    return t;
}

// The table, entry radix for radix 2..64.
inline constexpr t_radixtable limbnum_radixes = limbnum_radix_table_make();

// How many k >= 1 have radix^k <= v: the digit count of v less one (0 for
// v = 0). The bit width of v places it in an octave, in which at most one
// more power of the radix lies; past the last power that fits, none does.
constexpr int32_t limbnum_powers_upto(const t_radixparams *rp, uint64_t v)
{
    int32_t n = rp->below[std::bit_width(v)];
    return n + (n + 1 < rp->powers && rp->power[n + 1] <= v);
}

// The number of digits of v in radix r, 1 for 0.
constexpr int32_t limbnum_digit_count(int32_t radix, uint64_t v)
{
    return 1 + limbnum_powers_upto(&limbnum_radixes.of[radix], v);
}

constexpr bool limbnum_radix_table_holds()
{
    for (int32_t radix = 2; radix <= 64; radix++) {
        const t_radixparams &p = limbnum_radixes.of[radix];
        if (p.power[p.per_limb] != p.modulus || p.modulus < 2 || p.shift < 26 || p.per_limb < 5
            || p.per_limb > 31 || p.powers <= p.per_limb + 1)
            return false;
        uint64_t excess = (uint64_t)p.per_inverse * (uint64_t)p.per_limb - ((uint64_t)1 << 32);
        if (excess >= (uint64_t)p.per_limb)
            return false;
        // The digit count against plain counting, next to every power.
        for (int32_t k = 1; k < p.powers; k++) {
            if (limbnum_powers_upto(&p, p.power[k]) != k
                || limbnum_powers_upto(&p, p.power[k] - 1) != k - 1)
                return false;
        }
        if (limbnum_powers_upto(&p, UINT64_MAX) != p.powers - 1)
            return false;
    }
    return true;
}
static_assert(limbnum_radix_table_holds());
static_assert(limbnum_radixes.of[2].per_limb == 31 && limbnum_radixes.of[2].powers == 64);
static_assert(limbnum_radixes.of[10].per_limb == 9 && limbnum_radixes.of[10].powers == 20);
static_assert(limbnum_radixes.of[64].per_limb == 5 && limbnum_radixes.of[64].modulus == 1u << 30);

// The round-trip precision of a radix: the fewest significant digits at
// which every float, written rounded to nearest, reads back as itself.
// A radix 2^a holds a float's 24 significant bits exactly in
// ceil((23 + a) / a) digits (the leading digit may hold a single bit), and
// with fewer some float's bits are lost. In any other radix the digits must
// be finer than the floats everywhere: N is the fewest with
// radix^(N-1) > 2^24.
constexpr int32_t limbnum_roundtrip_precision(int32_t radix)
{
    if (std::has_single_bit((uint32_t)radix)) {
        int32_t a = std::countr_zero((uint32_t)radix);
        return (23 + a + a - 1) / a;
    }
    int32_t n = 1;
    for (uint64_t p = 1; p <= ((uint64_t)1 << 24); p *= (uint64_t)radix)
        n++;
    return n;
}
static_assert(limbnum_roundtrip_precision(10) == 9 && limbnum_roundtrip_precision(3) == 17
    && limbnum_roundtrip_precision(16) == 7 && limbnum_roundtrip_precision(2) == 24
    && limbnum_roundtrip_precision(64) == 5);
