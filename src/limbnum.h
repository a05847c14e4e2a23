// limbnum: one finite float written in any radix from 2 to 64.
//
// A conversion runs three operations over one t_limbnum that lives on the
// caller's stack:
//
//   limbnum_expand  the exact digits of the float, as 32-bit limbs in base
//                   modulus = radix^per_limb, with sign and leading exponent;
//   limbnum_round   cut after the precision-th significant digit and round
//                   there, half to even, in the thread's rounding direction;
//   limbnum_write   the g-style text, with the exponent in its own radix.
//
// limbnum_text() runs the whole conversion as the Pd object does, non-finite
// floats included. Nothing here allocates, keeps state, or reads anything
// but its arguments and the constant table dgt.
#pragma once

#include <cstddef>
#include <cstdint>

// The digit alphabet, indexed by digit value 0..63. A table, not a string:
// it has no terminating NUL. l, B, I, O and S are left out.
extern const char dgt[64];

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

// Radix parameters, as the expansion derives them from the clamped radix.
constexpr int32_t limbnum_per_limb(int32_t radix)
{
    int32_t n = 0;
    for (uint64_t p = radix; p <= 0xffffffffu; p *= (uint64_t)radix)
        n++;
    return n;
}

constexpr uint64_t limbnum_modulus(int32_t radix)
{
    uint64_t m = 1;
    for (int32_t n = limbnum_per_limb(radix); n > 0; n--)
        m *= (uint64_t)radix;
    return m;
}

constexpr int32_t limbnum_shift(uint64_t modulus)
{
    int32_t j = 31;
    while (((uint64_t)1 << j) > modulus)
        j--;
    return j;
}

// Capacity L of the limb array for a radix: the limbs a 64-bit significand
// fills, plus one limb per halving step over the whole exponent range of
// the 80-bit extended type.
constexpr ptrdiff_t limbnum_capacity(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (sh + 63) / sh + 1 + (per + sh + 16446) / per;
}

// Every radix's array fits in the largest one, which each conversion takes.
inline constexpr ptrdiff_t LIMBNUM_LIMBS = 3300;

// The limb number. Its value is
//     (-1)^negative * sum over first <= d < end of limbs[d] * modulus^(units - d)
// with every limb in use below modulus; a lower index is more significant.
// For a non-zero number limbs[first] is not 0 and
// radix^lead <= |value| < radix^(lead + 1); zero is the single limb 0 at
// units with lead 0. Stored limbs between units and the number's own limbs
// are 0, so a reader may walk from min(first, units) to max(end, units + 1).
struct t_limbnum {
    uint32_t limbs[LIMBNUM_LIMBS];
    int32_t radix;      // digit radix, 2..64
    int32_t per_limb;   // radix digits held by one limb, 5..31
    uint64_t modulus;   // radix^per_limb, below 2^32
    int32_t shift;      // floor(log2 modulus), 26..31
    ptrdiff_t first;    // most significant limb in use
    ptrdiff_t units;    // limb whose last digit has weight radix^0
    ptrdiff_t end;      // one past the least significant limb in use
    int32_t lead;       // power of radix of the first non-zero digit
    int negative;       // 1 when the text takes a minus sign
};

// Index bounds of the expansion of a finite float. A negative power of two
// starts the number at limb 0, the units limb, and halves it in steps of at
// most per_limb places over at most shift + 148 places (2^-149 is the
// smallest float), appending limbs up to index LIMBNUM_HALVING_END.
inline constexpr ptrdiff_t LIMBNUM_HALVING_END = 37;

constexpr int32_t limbnum_halving_steps(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    return (limbnum_shift(limbnum_modulus(radix)) + 148 + per - 1) / per;
}

// The most digits a text can hold in a radix. Every digit written comes from
// a limb in use, or from a zero limb between them and the units limb.
// - An integer (no halving) fills at most 5 limbs.
// - A halved number has at most one integer limb. In an odd radix its
//   fraction runs on forever and is cut at limb LIMBNUM_HALVING_END - 1.
//   In a radix divisible by 2^a, but not 2^(a+1), every float is a multiple
//   of 2^-149 and so ends within ceil(149 / a) fraction digits.
constexpr int32_t limbnum_text_digits(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t halved = (int32_t)LIMBNUM_HALVING_END * per;
    if (radix % 2 == 0) {
        int32_t a = 0;
        for (int32_t r = radix; r % 2 == 0; r /= 2)
            a++;
        halved = per + (149 + a - 1) / a;
    }
    return halved > 5 * per ? halved : 5 * per;
}

// The longest text of any finite float under any settings, NUL excluded:
// the digits, a sign, a radix point, "e", the exponent's sign and at most 8
// exponent digits (|lead| <= 149, 10010101 in radix 2).
constexpr int32_t limbnum_text_bound()
{
    int32_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        int32_t len = 1 + 1 + limbnum_text_digits(radix) + 2 + 8;
        most = len > most ? len : most;
    }
    return most;
}
inline constexpr int32_t LIMBNUM_TEXT_MAX = limbnum_text_bound();
inline constexpr size_t LIMBNUM_TEXT_SIZE = LIMBNUM_TEXT_MAX + 1;

// Integer conversion of a setting: truncation toward zero; a NaN or a value
// whose truncation lies outside int32 gives INT32_MIN.
int32_t limbnum_trunc(float f);

// Expands the finite float x in the radix r (clamped to 2..64 here).
// precision is the setting as stored; it only bounds the halving work.
// Precondition: x is finite. Leaves every field filled.
void limbnum_expand(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style);

// Cuts after the P-th significant digit and rounds there, following the
// calling thread's rounding direction (round half to even by default).
// Precondition: x as limbnum_expand left it.
void limbnum_round(t_limbnum *x, int32_t precision);

// Cuts after the j-th digit after the radix point (j < 0: the -j-th digit
// left of it) and rounds there, with limbnum_round's decision; limbnum_round
// is this with j = P - lead - 1. The cut may lie left of the number's first
// digit when j >= 0: radix 10, 0.001 at j = 1 becomes 0 (its sign kept), or
// 0.1 when the direction rounds up. A zero result is the expansion's zero.
// Precondition: x as limbnum_expand left it, j >= 0 or j >= -lead - 1.
void limbnum_round_at(t_limbnum *x, int64_t j);

// Writes the text into text, which holds LIMBNUM_TEXT_SIZE chars, NUL
// terminated, and returns its length. Lowers x->end past trailing zero
// limbs and changes nothing else.
int32_t limbnum_write(t_limbnum *x, int32_t precision, int32_t ebase,
    t_limbstyle style, char *text);

// The limb number of the finite float f rounded at the precision, as
// limbnum_expand then limbnum_round leave it: the exact path, the reference.
void limbnum_convert_exact(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style);

// The same number, from the fast path (fastpath.h) where it can decide, and
// from the exact path otherwise; the two may differ only in zero limbs at
// the end, which limbnum_write drops. Returns true when the fast path
// answered. Precondition: f is finite.
bool limbnum_convert(t_limbnum *x, float f, int32_t r, int32_t precision, t_limbstyle style);
// Digits of one limb value, for writers of other layouts. The first n of
// the `total` lowest digits of v in radix r (2..64), most significant first,
// "0"-filled in front: v / r^(total - n) in exactly n digits; returns the end.
// Radix 10, v = 1234500, total 9, n 4 -> "0012". Precondition:
// 0 <= total - n <= per_limb(r), n >= 0.
char *limbnum_put_limb(char *out, int32_t r, uint32_t v, int32_t total, int32_t n);

// The number of digits of v in radix r (2..64), 1 for 0. Precondition:
// v < limbnum_modulus(r).
int32_t limbnum_limb_digits(int32_t r, uint32_t v);

// The whole conversion as the object makes it: "1.#INF" or "-1.#INF" by the
// sign bit for an infinity or a NaN, else expand, round and write. The
// radix r is the truncated base setting. Returns the length of the text.
// Expands, rounds and writes through limbnum_convert.
int32_t limbnum_text(char *text, float f, int32_t r, int32_t precision,
    int32_t ebase, t_limbstyle style);
