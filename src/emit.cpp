// emit: digits of a 64-bit integer, of a whole number below 2^128 or of a
// limb number, written by loops in which the radix is a constant. Every
// radix has its own copy of them, so that the compiler turns each division
// by the radix or by its powers into a multiplication and shifts (shifts
// alone for a power of two); the exact path's limbs take radix 10's digits
// two at a time from a table. Radix 10's integers are made eight digits at
// a time in one word; the word emitter of every other radix is one code
// with a table of each radix's constants.
#include "emit.h"

#include <array>
#include <bit>
#include <cstring>
#include <type_traits>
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

constexpr bool emit_lanes_hold()
{
    for (uint64_t u = 0; u < 10000; u++)
        if (((u * 10486) >> 20) != u / 100 || u * 10486 >= ((uint64_t)1 << 27))
            return false;
    for (uint64_t u = 0; u < 100; u++)
        if (((u * 103) >> 10) != u / 10)
            return false;
    return true;
}
static_assert(emit_lanes_hold());

// The four digits of v < 10^4 in the four lowest bytes, as limbnum_digits8
// makes eight: two lanes of 16 bits in 32, u / 100 = u * 5243 >> 19 for
// u < 10^4 (emit_lanes4_hold), 10^4 * 5243 < 2^26.
inline uint32_t emit_digits4(uint32_t v)
{
    uint32_t h = (v * 5243) >> 19;
    uint32_t y = h | ((v - h * 100) << 16);
    uint32_t t = ((y * 103) >> 10) & 0x000f000fu;
    return t | ((y - t * 10) << 8);
}

constexpr bool emit_lanes4_hold()
{
    for (uint32_t u = 0; u < 10000; u++)
        if (((u * 5243) >> 19) != u / 100)
            return false;
    return true;
}
static_assert(emit_lanes4_hold());

// The word emitter's constants of each radix, one code for all radixes
// but 10 (the radix is a value here, not a constant of the code: a copy of
// this code per radix would take some 500 bytes each, 32 KB in all).
struct t_wordradix {
    uint32_t radix;
    int32_t bits;          // a power of two: log2 radix, else 0
    uint64_t fixed;        // ceil(2^48 / radix^3): see emit_four
    uint32_t four;         // radix^4
    uint32_t fixed28;      // ceil(2^28 / radix^3), radix < 16: see emit_lanes
    uint64_t magic;        // ceil(2^E / radix^4): see emit_word_any
    int32_t magic_shift;   // E - 64
};

// q / d = floor(q * m / 2^E) for every q < 2^N, where l = ceil(log2 d),
// m = ceil(2^E / d) and E = N + l: the product m * d exceeds 2^E by less
// than d <= 2^l (Granlund and Montgomery, "Division by invariant integers
// using multiplication", theorem 4.2). Here d = radix^4 and q < radix^8 <=
// 2^48; N = max(48, 64 - l) puts E at 64 or more, so the quotient is the
// high word of the 128-bit product shifted right by E - 64, and m < 2^(N+1)
// fits one word (N <= 57 where radix^4 >= 81; a power of two has no use
// for it).
constexpr t_wordradix emit_word_radix_of(uint32_t r)
{
    t_wordradix w{};
    w.radix = r;
    w.bits = std::has_single_bit(r) ? std::countr_zero(r) : 0;
    uint64_t r3 = (uint64_t)r * r * r;
    w.fixed = (((uint64_t)1 << 48) + r3 - 1) / r3;
    w.four = (uint32_t)(r3 * r);
    w.fixed28 = r < 16 ? (uint32_t)((((uint64_t)1 << 28) + r3 - 1) / r3) : 0;
    int32_t l = (int32_t)std::bit_width(w.four - 1);
    int32_t n = 64 - l > 48 ? 64 - l : 48;
    int32_t e = n + l;
    // ceil(2^e / four), one bit at a time.
    uint64_t quotient = 0, rem = 0;
    for (int32_t bit = e; bit >= 0; bit--) {
        rem = 2 * rem + (bit == e);
        quotient = 2 * quotient + (rem >= w.four);
        rem -= rem >= w.four ? w.four : 0;
    }
    w.magic = quotient + (rem != 0);
    w.magic_shift = e - 64;
    return w;
}

struct t_wordradixes {
    t_wordradix of[65];
};

constexpr t_wordradixes emit_word_radixes_make()
{
    t_wordradixes t{};
    for (uint32_t r = 2; r <= 64; r++)
        t.of[r] = emit_word_radix_of(r);
    return t;
}
constexpr t_wordradixes emit_word_radixes = emit_word_radixes_make();

// The conditions each radix's constants rest on: the excess of
// fixed * radix^3 over 2^48, of magic * radix^4 over 2^E, and the ranges.
constexpr bool emit_word_radixes_hold()
{
    for (uint32_t r = 2; r <= 64; r++) {
        const t_wordradix &w = emit_word_radixes.of[r];
        uint64_t r3 = (uint64_t)r * r * r;
        if (r3 * r3 * r > ((uint64_t)1 << 48) || w.fixed * r3 < ((uint64_t)1 << 48)
            || w.fixed * r3 - ((uint64_t)1 << 48) >= r3)
            return false;
        int32_t l = (int32_t)std::bit_width(w.four - 1);
        t_u128 p = limbnum_mul128_portable(w.magic, w.four);
        uint64_t power_hi = (uint64_t)1 << w.magic_shift;
        // p - 2^E must lie in [0, 2^l]: p.hi is that of 2^E, p.lo the excess.
        if (w.magic_shift < 0 || w.magic_shift > 63 || p.hi != power_hi
            || p.lo > ((uint64_t)1 << l))
            return false;
        // N = E - l >= 48: every q < radix^8 <= 2^48 is covered.
        if (64 + w.magic_shift - l < 48)
            return false;
    }
    return true;
}
static_assert(emit_word_radixes_hold());

// Four digits of u < R^4, leading zeros included, as characters in the
// four lowest bytes of a word, the first digit lowest, by one multiply per
// digit: y = u * fixed with fixed = ceil(2^48 / R^3) is u / R^3 in fixed
// point with 48 fraction bits, too high by d = u * (fixed - 2^48 / R^3) <
// u < R^4. Each step takes the integer part as a digit and multiplies the
// fraction by R, which multiplies the excess by R: at the k-th digit it is
// below R^(4 + k) <= R^7 <= 2^48 / R^(3 - k) units, less than the least
// fraction that the exact value's own fraction (a multiple of R^(k - 3))
// leaves below the next whole number, so every integer part is the exact
// digit. The values stay below R * 2^48 + R^4 < 2^55.
inline uint64_t emit_four(const t_wordradix &wr, uint32_t u)
{
    constexpr uint64_t fraction = ((uint64_t)1 << 48) - 1;
    uint64_t R = wr.radix;
    uint64_t y = (uint64_t)u * wr.fixed;
    uint64_t w = (uint8_t)dgt[y >> 48];
    y = (y & fraction) * R;
    w |= (uint64_t)(uint8_t)dgt[y >> 48] << 8;
    y = (y & fraction) * R;
    w |= (uint64_t)(uint8_t)dgt[y >> 48] << 16;
    y = (y & fraction) * R;
    return w | (uint64_t)(uint8_t)dgt[y >> 48] << 24;
}

// The eight digits of q < R^8, R < 16, leading zeros included, as digit
// values in the bytes of a word, the first digit lowest, by the fixed point
// of emit_four in two lanes of 32 bits at once: q / R^4 in the low lane
// (bytes 0..3), q mod R^4 in the high one (bytes 4..7). Each lane holds u /
// R^3, u < R^4, with 28 fraction bits, y = u * fixed28, fixed28 = (2^28 +
// e) / R^3 with e < R^3: too high by less than u < R^4, an excess that each
// step's multiply by R multiplies by R, below R^(4 + j) at the j-th digit,
// while the exact fraction (a multiple of R^(j - 3)) stays at least
// 2^28 / R^(3 - j) units below the next whole number; R^7 <= 15^7 < 2^28,
// so every integer part is the exact digit. A lane stays below R * 2^28 +
// R^4 < 2^32 (emit_lanes_fit), so no product reaches the lane above, and a
// digit (below 16) is the lane's top four bits.
[[gnu::always_inline]] inline uint64_t emit_lanes(const t_wordradix &wr, uint64_t q)
{
    constexpr uint64_t fraction = 0x0fffffff0fffffffu;
    constexpr uint64_t digit = 0x0000000f0000000fu;
    uint32_t hi = (uint32_t)(limbnum_mul128_hi(q, wr.magic) >> wr.magic_shift);
    uint32_t lo = (uint32_t)(q - (uint64_t)hi * wr.four);
    uint64_t R = wr.radix;
    uint64_t y = (uint64_t)(hi * wr.fixed28) | ((uint64_t)(lo * wr.fixed28) << 32);
    uint64_t w = (y >> 28) & digit;
    y = (y & fraction) * R;
    w |= ((y >> 28) & digit) << 8;
    y = (y & fraction) * R;
    w |= ((y >> 28) & digit) << 16;
    y = (y & fraction) * R;
    return w | ((y >> 28) & digit) << 24;
}

constexpr bool emit_lanes_fit()
{
    for (uint64_t r = 2; r < 16; r++) {
        const t_wordradix &w = emit_word_radixes.of[r];
        uint64_t r3 = r * r * r;
        if (r3 * r3 * r >= ((uint64_t)1 << 28) || r * ((uint64_t)1 << 28) + r3 * r > ((uint64_t)1 << 32)
            || w.fixed28 * r3 < ((uint64_t)1 << 28) || w.fixed28 * r3 - ((uint64_t)1 << 28) >= r3)
            return false;
    }
    return true;
}
static_assert(emit_lanes_fit());

constexpr bool emit_spread_holds()
{
    // Every digit value in every place of radix 32, and each radix's
    // largest and a mixed value at each count.
    for (int32_t place = 0; place < 8; place++)
        for (uint64_t v = 0; v < 32; v++) {
            uint64_t w = limbnum_emit_spread(v << (5 * place), 5, 8);
            for (int32_t k = 0; k < 8; k++)
                if ((char)(w >> (8 * k)) != (k == 7 - place ? dgt[v] : '0'))
                    return false;
        }
    for (int32_t bits = 1; bits <= 5; bits++)
        for (int32_t count = 1; count <= 8; count++) {
            uint64_t top = ((uint64_t)1 << (bits * count)) - 1;
            for (uint64_t q : {top, top / 3, top / 5 * 2}) {
                uint64_t w = limbnum_emit_spread(q, bits, count);
                uint64_t v = q;
                for (int32_t k = 7; k >= 0; k--) {
                    char want = k < count ? dgt[v & (((uint64_t)1 << bits) - 1)] : '0';
                    if (k < count)
                        v >>= bits;
                    if ((char)(w >> (8 * k)) != want)
                        return false;
                }
            }
        }
    return true;
}
static_assert(emit_spread_holds());


// The digits of q < R^count, count <= 8, as characters in a word (see
// limbnum_emit_word). A power of two up to 32 spreads its bit fields
// (limbnum_emit_spread); 64 takes shifts, from the last digit up: each digit
// enters at the lowest byte and pushes the ones after it up. Any other
// radix takes the eight places of q in two groups of four, split by R^4
// with the magic multiply: below 16 both at once by emit_lanes, above by
// emit_four each (only one group where count <= 4), and moves the word down
// past the leading zero places.
t_digitword emit_word_any(uint64_t q, int32_t count, int32_t radix)
{
    constexpr uint64_t ascii = 0x3030303030303030u;
    const t_wordradix &wr = emit_word_radixes.of[radix];
    uint64_t w = 0;
    if (wr.bits == 0 && radix < 16) {
        // Digit values below 16 turn into characters in all bytes at once
        // as in limbnum_emit_spread: v + 118 sets a byte's top bit exactly when v >=
        // 10. The places moved in at the top are digit 0, "0".
        constexpr uint64_t ones = 0x0101010101010101u;
        uint64_t v = emit_lanes(wr, q) >> (8 * (8 - count));
        w = v + 0x30 * ones + 39 * (((v + 118 * ones) >> 7) & ones);
        return limbnum_emit_word_spread(w);
    }
    if (wr.bits == 0) {
        if (count <= 4) {
            w = emit_four(wr, (uint32_t)q) >> (8 * (4 - count));
        } else {
            uint32_t hi = (uint32_t)(limbnum_mul128_hi(q, wr.magic) >> wr.magic_shift);
            uint32_t lo = (uint32_t)(q - (uint64_t)hi * wr.four);
            w = (emit_four(wr, hi) | (emit_four(wr, lo) << 32)) >> (8 * (8 - count));
        }
    } else if (wr.bits == 6) {
        for (int32_t k = count; k > 0; k--) {
            w = (w << 8) | (uint8_t)dgt[q & 63];
            q >>= 6;
        }
    } else {
        // Each width of field its own copy of limbnum_emit_spread, the shifts and
        // masks constants; its bytes past the digits are "0" already.
        switch (wr.bits) {
        case 1:
            return limbnum_emit_word_spread(limbnum_emit_spread(q, 1, count));
        case 2:
            return limbnum_emit_word_spread(limbnum_emit_spread(q, 2, count));
        case 3:
            return limbnum_emit_word_spread(limbnum_emit_spread(q, 3, count));
        case 4:
            return limbnum_emit_word_spread(limbnum_emit_spread(q, 4, count));
        default:
            return limbnum_emit_word_spread(limbnum_emit_spread(q, 5, count));
        }
    }
    // "0" in the bytes past the digits; a shift of 64 would be undefined.
    if (count < 8)
        w |= ascii << (8 * count);
    return limbnum_emit_word_spread(w);
}

// Radix 10 in words of eight digits: q has count <= 20 digits, split into
// groups of 8 from the last digit up, the first group holding the 1..8
// left over. Each group is stored as one 8-byte word, the first one moved
// down past its leading zero places (its bytes past its own digits are then
// digit 0, "0"), each later one overlapping nothing but the slack of the
// one before; the trailing "0"s follow as one more word. The zeros at the
// end are counted in the words themselves: in a little-endian word the
// last digit is the highest byte.
static_assert(LIMBNUM_INTEGER_DIGITS_SLACK == 8);

int32_t emit_integer10(char *out, uint64_t q, int32_t count)
{
    if constexpr (std::endian::native != std::endian::little)
        return emit_integer<10>(out, q, count);
    if (count <= 8) {
        // One word, then the "0"s past the eighth place.
        t_digitword w = limbnum_emit_word10((uint32_t)q, count);
        memcpy(out, &w.text, 8);
        memcpy(out + 8, "00000000", LIMBNUM_INTEGER_DIGITS_SLACK);
        return w.sig;
    }
    constexpr uint64_t ascii = 0x3030303030303030u;
    constexpr uint32_t group = 100000000;
    uint64_t w[3];   // 2^64 < 10^20: at most 20 digits, 3 groups
    int32_t groups = (count + 7) / 8;
    int32_t first = count - 8 * (groups - 1);
    uint32_t lead;
    if (groups == 1) {
        lead = (uint32_t)q;
    } else if (groups == 2) {
        lead = (uint32_t)(q / group);
        w[1] = limbnum_digits8((uint32_t)(q % group));
    } else {
        uint64_t upper = q / group;
        lead = (uint32_t)(upper / group);
        w[1] = limbnum_digits8((uint32_t)(upper % group));
        w[2] = limbnum_digits8((uint32_t)(q % group));
    }
    w[0] = first <= 4 ? emit_digits4(lead) >> (8 * (4 - first))
                      : limbnum_digits8(lead) >> (8 * (8 - first));
    uint64_t word = w[0] + ascii;
    memcpy(out, &word, 8);
    for (int32_t k = 1; k < groups; k++) {
        word = w[k] + ascii;
        memcpy(out + first + 8 * (k - 1), &word, 8);
    }
    memcpy(out + count, "00000000", LIMBNUM_INTEGER_DIGITS_SLACK);
    for (int32_t k = groups - 1; k > 0; k--)
        if (w[k] != 0)
            return first + 8 * k - std::countl_zero(w[k]) / 8;
    return w[0] == 0 ? 1 : 8 - std::countl_zero(w[0]) / 8;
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

t_digitword limbnum_emit_word_by(uint64_t q, int32_t count, int32_t radix)
{
    return emit_word_any(q, count, radix);
}

namespace {

// n = sig * 2^e split into limbs of modulus M, the last first: a long
// division of its four 32-bit words by M while n >= M. Each step's
// dividend rem * 2^32 + word stays below M * 2^32 <= 2^64.
template <typename Modulus>
int32_t emit_whole_limbs(uint32_t *limbs, t_u128 n, Modulus M)
{
    uint32_t w[4] = {(uint32_t)(n.hi >> 32), (uint32_t)n.hi, (uint32_t)(n.lo >> 32),
        (uint32_t)n.lo};
    int32_t top = 0;
    while (top < 3 && w[top] == 0)
        top++;
    int32_t k = 0;
    while (top < 3 || w[3] >= M) {
        uint64_t rem = 0;
        for (int32_t i = top; i < 4; i++) {
            uint64_t cur = (rem << 32) | w[i];
            w[i] = (uint32_t)(cur / M);
            rem = cur % M;
        }
        limbs[k++] = (uint32_t)rem;
        while (top < 3 && w[top] == 0)
            top++;
    }
    limbs[k++] = w[3];
    return k;
}

// 2^128 < modulus^5 in every radix (modulus >= 2^26).
constexpr int32_t emit_whole_limbs_max = 5;
static_assert((int64_t)emit_whole_limbs_max * 26 > 128);

} // namespace

int32_t limbnum_emit_whole(char *out, t_u128 n, int32_t radix, int32_t *total)
{
    uint32_t limbs[emit_whole_limbs_max];
    char *p;
    if (std::endian::native == std::endian::little && radix == 10) {
        // Limbs of 8 digits, each one word (10^40 > 2^128: at most 5).
        constexpr uint32_t M = 100000000;
        int32_t k = emit_whole_limbs(limbs, n, std::integral_constant<uint32_t, M>());
        uint32_t v = limbs[k - 1];
        int32_t lead_digits = limbnum_digit_count(10, v);
        t_digitword w = limbnum_emit_word10(v, lead_digits);
        memcpy(out, &w.text, 8);
        p = out + lead_digits;
        for (int32_t d = k - 2; d >= 0; d--) {
            uint64_t text = limbnum_digits8(limbs[d]) + 0x3030303030303030u;
            memcpy(p, &text, 8);
            p += 8;
        }
    } else {
        const t_radixparams &rp = limbnum_radixes.of[radix];
        int32_t k = emit_whole_limbs(limbs, n, rp.modulus);
        const t_emitops &ops = emit_ops[radix - 2];
        uint32_t v = limbs[k - 1];
        int32_t lead_digits = limbnum_digit_count(radix, v);
        p = ops.put_limb(out, v, lead_digits, lead_digits);
        for (int32_t d = k - 2; d >= 0; d--)
            p = ops.put_limb(p, limbs[d], rp.per_limb, rp.per_limb);
    }
    *total = (int32_t)(p - out);
    while (p[-1] == '0')
        p--;
    return (int32_t)(p - out);
}

namespace {

// 2^(8k) for k = 0..13 in limbs of 10^8, the last limb first: 2^104 <
// 10^32, so four limbs hold each.
constexpr int32_t emit_octaves = 14;
struct t_octaves10 {
    uint32_t limb[emit_octaves][4];
};

constexpr t_octaves10 emit_octaves10_make()
{
    t_octaves10 t{};
    uint64_t v[4] = {1, 0, 0, 0};
    for (int32_t k = 0; k < emit_octaves; k++) {
        for (int32_t i = 0; i < 4; i++)
            t.limb[k][i] = (uint32_t)v[i];
        // times 2^8, limb by limb: below 256 * 10^8 + 256 < 2^35
        uint64_t carry = 0;
        for (int32_t i = 0; i < 4; i++) {
            uint64_t p = v[i] * 256 + carry;
            v[i] = p % 100000000;
            carry = p / 100000000;
        }
        // 2^(8k) for k < emit_octaves fits the four limbs
        if (carry != 0 && k + 1 < emit_octaves)
            return t_octaves10{};
    }
    return t;
}
constexpr t_octaves10 emit_octaves10 = emit_octaves10_make();
static_assert(emit_octaves10.limb[13][3] == 20282409 && emit_octaves10.limb[13][0] == 51286016
    && emit_octaves10.limb[1][0] == 256);

// p / 10^8 = p * m >> (64 + s) for every p < 2^58 with m = ceil(2^(64+s) /
// 10^8), s = 21: with l = 27 (2^27 >= 10^8) and E = 58 + l = 64 + s, m * 10^8
// exceeds 2^E by at most 2^l (Granlund and Montgomery, theorem 4.2, as in
// emit_word_radix_of), and m < 2^64.
constexpr uint64_t EMIT_LIMB_M = 100000000;
constexpr int32_t EMIT_LIMB_SHIFT = 21;
constexpr uint64_t emit_limb_magic_make()
{
    // ceil(2^85 / 10^8), one bit at a time
    uint64_t quotient = 0, rem = 0;
    for (int32_t bit = 64 + EMIT_LIMB_SHIFT; bit >= 0; bit--) {
        rem = 2 * rem + (bit == 64 + EMIT_LIMB_SHIFT);
        quotient = 2 * quotient + (rem >= EMIT_LIMB_M);
        rem -= rem >= EMIT_LIMB_M ? EMIT_LIMB_M : 0;
    }
    return quotient + (rem != 0);
}
constexpr uint64_t emit_limb_magic = emit_limb_magic_make();
constexpr bool emit_limb_magic_holds()
{
    t_u128 p = limbnum_mul128_portable(emit_limb_magic, EMIT_LIMB_M);
    return p.hi == (uint64_t)1 << EMIT_LIMB_SHIFT && p.lo <= ((uint64_t)1 << 27)
        && ((uint64_t)1 << 27) >= EMIT_LIMB_M;
}
static_assert(emit_limb_magic_holds());

} // namespace

int32_t limbnum_emit_whole10(char *out, uint32_t u, int32_t k)
{
    // Step 1: u * 2^(8k) in limbs of 10^8: each product below 2^31 * 10^8
    // and its carry below 2^31 keep p below 2^58, as the division asks.
    static_assert(((uint64_t)1 << 31) * EMIT_LIMB_M + ((uint64_t)1 << 31) < (uint64_t)1 << 58);
    const uint32_t *t = emit_octaves10.limb[k];
    uint32_t r[5];
    uint64_t carry = 0;
#pragma GCC unroll 4
    for (int32_t i = 0; i < 4; i++) {
        uint64_t p = (uint64_t)u * t[i] + carry;
        carry = limbnum_mul128_hi(p, emit_limb_magic) >> EMIT_LIMB_SHIFT;
        r[i] = (uint32_t)(p - carry * EMIT_LIMB_M);
    }
    // Below 10^8 as n < 2^128 < 10^40.
    r[4] = (uint32_t)carry;

    // Step 2: the leading limb in its own digits, every later one in eight,
    // one word each.
    // The leading limb: n >= 10^(8 top) exactly when some limb from top up
    // is not 0.
    int32_t top = (r[4] != 0) + ((r[4] | r[3]) != 0) + ((r[4] | r[3] | r[2]) != 0)
        + ((r[4] | r[3] | r[2] | r[1]) != 0);
    int32_t lead_digits = limbnum_digit_count(10, r[top]);
    t_digitword w = limbnum_emit_word10(r[top], lead_digits);
    memcpy(out, &w.text, 8);
    char *p = out + lead_digits;
    for (int32_t i = top - 1; i >= 0; i--) {
        uint64_t text = limbnum_digits8(r[i]) + 0x3030303030303030u;
        memcpy(p, &text, 8);
        p += 8;
    }
    return (int32_t)(p - out);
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
