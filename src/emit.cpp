// emit: digits of a 64-bit integer or of a limb number, written by loops in
// which the radix is a constant. Every radix has its own copy of them, so
// that the compiler turns each division by the radix or by its powers into
// a multiplication and shifts (shifts alone for a power of two), and radix
// 10 takes its digits two at a time from a table.
#include "emit.h"

#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// "00" to "99", two characters a value.
constexpr std::array<char, 200> emit_pairs_make()
{
    std::array<char, 200> t{};
    for (int v = 0; v < 100; v++) {
        t[2 * v] = (char)('0' + v / 10);
        t[2 * v + 1] = (char)('0' + v % 10);
    }
    return t;
}
constexpr std::array<char, 200> emit_pairs = emit_pairs_make();

// Exactly n digits of v at out, most significant first, "0"-filled in
// front: v < R^n. Written from the last digit up.
template <uint32_t R>
inline void emit_put32(char *out, uint32_t v, int32_t n)
{
    if constexpr (R == 10) {
        while (n >= 2) {
            uint32_t t = v % 100;
            v /= 100;
            n -= 2;
            memcpy(out + n, &emit_pairs[2 * t], 2);
        }
        if (n > 0)
            out[0] = (char)('0' + v);
    } else if constexpr (std::has_single_bit(R)) {
        constexpr int bits = std::countr_zero(R);
        for (int32_t k = n - 1; k >= 0; k--) {
            out[k] = dgt[v & (R - 1)];
            v >>= bits;
        }
    } else {
        for (int32_t k = n - 1; k >= 0; k--) {
            out[k] = dgt[v % R];
            v /= R;
        }
    }
}

inline int32_t emit_trim(const char *out, int32_t n);

// The digits of q, count of them. Above 2^32 the integer is split into
// limbs of per_limb digits, the last first, by the constant modulus: at
// most two such splits, as modulus >= 2^26.
template <uint32_t R>
int32_t emit_integer(char *out, uint64_t q, int32_t count)
{
    constexpr uint32_t M = (uint32_t)limbnum_modulus((int32_t)R);
    constexpr int32_t per = limbnum_per_limb((int32_t)R);
    char *end = out + count;
    memcpy(end, "00000000", LIMBNUM_INTEGER_DIGITS_SLACK);
    while (q > UINT32_MAX) {
        uint64_t hi = q / M;
        end -= per;
        emit_put32<R>(end, (uint32_t)(q - hi * M), per);
        q = hi;
    }
    emit_put32<R>(out, (uint32_t)q, (int32_t)(end - out));

    return q == 0 ? 1 : emit_trim(out, count);
}

// The zeros at the end of the count >= 1 digits at out, whose first digit
// is not "0", eight characters at a time: in a little-endian word the
// last digit is the highest byte.
inline int32_t emit_trim(const char *out, int32_t n)
{
    if constexpr (std::endian::native == std::endian::little) {
        while (n > 8) {
            uint64_t w;
            memcpy(&w, out + n - 8, 8);
            w ^= 0x3030303030303030u;
            if (w != 0)
                return n - std::countl_zero(w) / 8;
            n -= 8;
        }
        // The first n <= 8 digits, the bytes past them masked off.
        uint64_t w;
        memcpy(&w, out, 8);
        w ^= 0x3030303030303030u;
        w &= n == 8 ? ~(uint64_t)0 : ((uint64_t)1 << (8 * n)) - 1;
        return w == 0 ? 1 : 8 - std::countl_zero(w) / 8;
    }
    while (n > 1 && out[n - 1] == '0')
        n--;
    return n;
}

// Radix 10 below 2^32: all ten digit places at once, in pairs from the
// table, with no loop and no chain of divisions longer than two; the
// number's own digits are the last count of them.
int32_t emit_integer10(char *out, uint64_t q, int32_t count)
{
    if (q > UINT32_MAX)
        return emit_integer<10>(out, q, count);
    uint32_t v = (uint32_t)q;
    char places[10 + 24];
    uint32_t top = v / 100000000, rest = v % 100000000;
    uint32_t high = rest / 10000, low = rest % 10000;
    memcpy(places + 0, &emit_pairs[2 * top], 2);
    memcpy(places + 2, &emit_pairs[2 * (high / 100)], 2);
    memcpy(places + 4, &emit_pairs[2 * (high % 100)], 2);
    memcpy(places + 6, &emit_pairs[2 * (low / 100)], 2);
    memcpy(places + 8, &emit_pairs[2 * (low % 100)], 2);
    memcpy(places + 10, "000000000000000000000000", 24);
    // count <= 10 digits and 8 "0"s behind them, in three words.
    const char *from = places + 10 - count;
    for (int32_t k = 0; k < 24; k += 8)
        memcpy(out + k, from + k, 8);
    return count == 1 ? 1 : emit_trim(out, count);
}

// The first n of the `total` lowest digits of v: v / R^(total - n) in
// exactly n digits.
template <uint32_t R>
char *emit_put_limb(char *out, uint32_t v, int32_t total, int32_t n)
{
    int32_t drop = total - n;
    if constexpr (std::has_single_bit(R))
        v = drop * std::countr_zero(R) >= 32 ? 0 : v >> (drop * std::countr_zero(R));
    else if (drop > 0)
        v /= (uint32_t)limbnum_radixes.of[R].power[drop];
    emit_put32<R>(out, v, n);
    return out + n;
}

struct t_emitops {
    int32_t (*integer)(char *out, uint64_t q, int32_t count);
    char *(*put_limb)(char *out, uint32_t v, int32_t total, int32_t n);
};

template <size_t... K>
constexpr std::array<t_emitops, sizeof...(K)> emit_ops_make(std::index_sequence<K...>)
{
    return {{{emit_integer<K + 2>, emit_put_limb<K + 2>}...}};
}

// The emitters of radix r are emit_ops[r - 2], r = 2..64.
constexpr std::array<t_emitops, 63> emit_ops = emit_ops_make(std::make_index_sequence<63>());

} // namespace

int32_t limbnum_emit_integer(char *out, uint64_t q, int32_t count, int32_t radix)
{
    // Radix 10 without the call through the table.
    if (radix == 10)
        return emit_integer10(out, q, count);
    return emit_ops[radix - 2].integer(out, q, count);
}

char *limbnum_put_limb(char *out, int32_t r, uint32_t v, int32_t total, int32_t n)
{
    return emit_ops[r - 2].put_limb(out, v, total, n);
}

// The leading limb in its natural form, every later one in its full form
// of per_limb digits; then the zeros at the end of the last one go.
int32_t limbnum_emit_limbs(char *out, t_limbnum *x)
{
    while (x->end > x->first && x->limbs[x->end - 1] == 0)
        x->end--;
    if (x->end == x->first) {
        out[0] = '0';
        return 1;
    }
    const t_emitops &ops = emit_ops[x->radix - 2];
    int32_t per = x->per_limb;
    uint32_t v = x->limbs[x->first];
    int32_t n = limbnum_digit_count(x->radix, v);
    char *p = ops.put_limb(out, v, n, n);
    for (ptrdiff_t d = x->first + 1; d < x->end; d++)
        p = ops.put_limb(p, x->limbs[d], per, per);
    while (p[-1] == '0')
        p--;
    return (int32_t)(p - out);
}
