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
// the 80-bit extended type: its smallest positive value is 2^-16445, so the
// significand, placed at shift bits, is halved by at most shift + 16446
// places.
inline constexpr int32_t LIMBNUM_EXTENDED_PLACES = 16446;

constexpr ptrdiff_t limbnum_capacity(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (sh + 63) / sh + 1 + (per + sh + LIMBNUM_EXTENDED_PLACES) / per;
}

// Where a number that is doubled (or left as it is) starts: this many limbs
// below the top of the array, the top 64 being the room one limb per bit of
// an extended significand would take; a float's doubling prepends at most 4
// limbs below the start and never reaches above it.
inline constexpr ptrdiff_t LIMBNUM_DOUBLING_ROOM = 65;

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

// Odd radixes. The expansion of a fraction never ends in an odd radix, so
// the halving keeps a window of need limbs from the leading one and drops
// the rest (below one unit of its last limb at each step). Every cut after
// 1 to LIMBNUM_PROVED_DIGITS significant digits is decided as the float's
// exact value decides it, in every rounding direction: tools/numora-proof
// shows it for every float. The g-style text keeps at most
// LIMBNUM_ODD_DIGITS significant digits in an odd radix and writes a larger
// precision as that one; the proved count leaves room for layouts that keep
// a few more (1001 for an exponent layout at 1000 digits after the point).
inline constexpr int32_t LIMBNUM_PROVED_DIGITS = 1024;
inline constexpr int32_t LIMBNUM_ODD_DIGITS = 1000;

// Bits past the cut that the window keeps in every radix. No float's
// dropped part comes closer than 2^-44.8 to 0 or to half a unit at any cut
// (tools/numora-proof), and the halving's drops add up to less than one
// unit of the window's last limb per step, at most 36 steps (2^5.2): the
// proof checks each cut against its own binade's closest tail and step
// count, and finds 48 bits enough everywhere (radix 49 at 1016 digits has
// no digit to spare).
inline constexpr int32_t LIMBNUM_GUARD_BITS = 48;

// The guard in digits: the fewest g with radix^g >= 2^LIMBNUM_GUARD_BITS.
constexpr int32_t limbnum_guard_digits(int32_t radix)
{
    int32_t g = 0;
    for (uint64_t p = 1; p < ((uint64_t)1 << LIMBNUM_GUARD_BITS); p *= (uint64_t)radix)
        g++;
    return g;
}

// The halving's work bound: limbs kept from the leading one when `digits`
// significant digits are wanted (0 or more; a count above the proved one
// counts as that). per_limb * (need - 1) >= digits + guard: the leading
// limb holds at least one digit, so the guard lies past the cut.
constexpr ptrdiff_t limbnum_need(int32_t radix, int32_t digits)
{
    uint32_t per = (uint32_t)limbnum_per_limb(radix);
    uint32_t d = digits < LIMBNUM_PROVED_DIGITS ? (uint32_t)digits : LIMBNUM_PROVED_DIGITS;
    return 1 + (ptrdiff_t)((d + (uint32_t)limbnum_guard_digits(radix) + per - 1) / per);
}

// Halving steps of a float: a negative power of two starts the number at
// limb 0, the units limb, and halves it in steps of at most per_limb places
// over at most shift + 148 places (2^-149 is the smallest float).
constexpr int32_t limbnum_halving_steps(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    return (limbnum_shift(limbnum_modulus(radix)) + 148 + per - 1) / per;
}

// One past the last limb the halving can use. An even radix divides each
// carry exactly (2^s divides modulus), so a step appends at most one limb.
// An odd radix keeps at most need limbs from the leading one, which lies at
// or before limb ceil(150 / shift) since the value exceeds 2^-150 >=
// modulus^-ceil(150 / shift).
constexpr ptrdiff_t limbnum_halving_end(int32_t radix)
{
    if (radix % 2 == 0)
        return 1 + limbnum_halving_steps(radix);
    int32_t sh = limbnum_shift(limbnum_modulus(radix));
    return (150 + sh - 1) / sh + limbnum_need(radix, LIMBNUM_PROVED_DIGITS);
}

constexpr ptrdiff_t limbnum_halving_end_bound()
{
    ptrdiff_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++)
        most = limbnum_halving_end(radix) > most ? limbnum_halving_end(radix) : most;
    return most;
}
inline constexpr ptrdiff_t LIMBNUM_HALVING_END = limbnum_halving_end_bound();

// The most digits a text can hold in a radix. Every digit written comes from
// a limb in use, or from a zero limb between them and the units limb.
// - An integer (no halving) fills at most 5 limbs.
// - A halved number has at most one integer limb. In an odd radix its
//   fraction runs on forever and is cut before limbnum_halving_end.
//   In a radix divisible by 2^a, but not 2^(a+1), every float is a multiple
//   of 2^-149 and so ends within ceil(149 / a) fraction digits.
constexpr int32_t limbnum_text_digits(int32_t radix)
{
    int32_t per = limbnum_per_limb(radix);
    int32_t halved = (int32_t)limbnum_halving_end(radix) * per;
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
// precision is the setting as stored; it only bounds the halving work, as
// limbnum_need of the working precision (a negative value read as 6).
// Precondition: x is finite. Leaves every field filled.
void limbnum_expand(t_limbnum *x, float f, int32_t r, int32_t precision,
    t_limbstyle style);

// Cuts after the P-th significant digit and rounds there, following the
// calling thread's rounding direction (round half to even by default).
// Precondition: x as limbnum_expand left it, with a precision no smaller;
// in an odd radix P is at most LIMBNUM_PROVED_DIGITS, past which the
// expansion holds no guard (limbnum_text keeps to LIMBNUM_ODD_DIGITS).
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

// The same number from the fast path (fastpath.h) alone: true when it could
// decide, and x is then as the exact path leaves it but for zero limbs at
// the end, which limbnum_write drops; false leaves x undefined.
// Precondition: f is finite.
bool limbnum_convert_fast(t_limbnum *x, float f, int32_t r, int32_t precision);

// The number as the object makes it: whole numbers below 2^24 by the exact
// path, which is the cheaper one for them; every other float by the fast
// path where it can decide, and by the exact path otherwise. Returns true
// when the fast path answered. Precondition: f is finite.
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
// radix r is the truncated base setting. In an odd radix a precision above
// LIMBNUM_ODD_DIGITS writes as that one. Returns the length of the text.
// Expands, rounds and writes through limbnum_convert.
int32_t limbnum_text(char *text, float f, int32_t r, int32_t precision,
    int32_t ebase, t_limbstyle style);
