// write: the layout plan and the one writer that carries it out, for every
// layout of g, "#g", e and f, with the sign, the width and its padding.
#include "write.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// ceil(2^17 / e) for the exponent radixes e = 2..64: for m < 2048,
// m / e = m * reciprocal >> 17, since reciprocal * e exceeds 2^17 by less
// than e and m * e < 2^17 keeps the overshoot below 1 / e. A double's
// |lead| is at most 1074 (radix 2), a float's 149.
inline constexpr int32_t WRITE_RECIPROCAL_SHIFT = 17;
constexpr std::array<uint32_t, 65> write_reciprocals_make()
{
    std::array<uint32_t, 65> t{};
    for (uint32_t e = 2; e <= 64; e++)
        t[e] = ((1u << WRITE_RECIPROCAL_SHIFT) + e - 1) / e;
    return t;
}
constexpr std::array<uint32_t, 65> write_reciprocals = write_reciprocals_make();

constexpr bool write_reciprocals_hold()
{
    for (uint32_t e = 2; e <= 64; e++)
        for (uint32_t m = 0; m < 2048; m++)
            if (((m * write_reciprocals[e]) >> WRITE_RECIPROCAL_SHIFT) != m / e)
                return false;
    return true;
}
static_assert(write_reciprocals_hold());

// "e", the sign of lead, and |lead| in radix ebase with at least width
// digits: radix 10, 1e6 -> "e+06"; radix 2, ebase 2, 2^-149 -> "e-10010101".
// A float's |lead| is at most 149 (radix 2). The common case, exactly two
// digits, inline in each writer; any other count by a call that writes
// the digits of mag = |lead| from out.
[[gnu::noinline]] char *write_exponent_long(char *out, uint32_t mag, int32_t ebase, int32_t width)
{
    uint32_t reciprocal = write_reciprocals[ebase];
    int32_t n = limbnum_digit_count(ebase, mag);
    if (n < width)
        n = width;
    for (int32_t k = n - 1; k >= 0; k--) {
        uint32_t q = (mag * reciprocal) >> WRITE_RECIPROCAL_SHIFT;
        out[k] = dgt[mag - q * (uint32_t)ebase];
        mag = q;
    }
    return out + n;
}

// Radix 2's exponent digits, n of them (1 <= n <= 8, mag < 2^n), as eight
// characters from out in one store, which writes up to 7 past the last:
// each byte of the multiplied word holds all of mag's bits, the mask keeps
// bit 7 - k in byte k (mag moved up 8 - n places, so byte k keeps bit
// n - 1 - k of mag, the first digit in the lowest byte), and the low seven
// bits of a byte plus 0x7f reach its bit 7 just when one of them is set,
// without a carry into the next byte (0x7f + 0x7f < 0x100). Stored
// little-endian, so on little-endian machines only.
[[gnu::noinline]] char *write_exponent_bits(char *out, uint32_t mag, int32_t n)
{
    constexpr uint64_t low7 = 0x7f7f7f7f7f7f7f7fu;
    constexpr uint64_t high = 0x8080808080808080u;
    uint64_t t = ((uint64_t)(mag << (8 - n)) * 0x0101010101010101u) & 0x0102040810204080u;
    uint64_t bits = ((((t & low7) + low7) | t) & high) >> 7;
    uint64_t text = bits + 0x3030303030303030u;
    memcpy(out, &text, 8);
    return out + n;
}
static_assert(dgt[0] == '0' && dgt[1] == '1');

// The exponent radixes 3..10 as one word, for |lead| below 256: the digit
// places of 255 in radix e (6 in radix 3, 255 = "100110"; 4 in radixes
// 4..6; 3 in radixes 7..10), and the scale ceil(2^32 / e^places), so that
// mag * scale is mag / e^places as a fraction in 2^-32 units, too high by
// less than mag < 256 units. Each multiplication by e moves the next digit
// above the point and the error with it, to less than 256 * e^places units
// at the last of them; while that stays below the least distance of a
// digit boundary, 2^32 / e^places (the fraction is a multiple of
// e^-places), every digit is read exactly: 256 * e^places^2 < 2^32, which
// the table check below confirms digit by digit for every mag.
struct t_exponent_place {
    int8_t places;
    uint32_t scale;
};
constexpr std::array<t_exponent_place, 11> write_places_make()
{
    std::array<t_exponent_place, 11> t{};
    for (uint32_t e = 3; e <= 10; e++) {
        int32_t places = limbnum_digit_count((int32_t)e, 255);
        uint64_t whole = 1;
        for (int32_t k = 0; k < places; k++)
            whole *= e;
        t[e] = {(int8_t)places, (uint32_t)((((uint64_t)1 << 32) + whole - 1) / whole)};
    }
    return t;
}
constexpr std::array<t_exponent_place, 11> write_places = write_places_make();

// The places of mag from the first, digit values in bytes, the first in
// the lowest.
template <int32_t Places>
[[gnu::always_inline]] constexpr uint64_t write_place_digits(uint32_t mag, uint32_t ebase,
    uint32_t scale)
{
    uint64_t f = (uint64_t)mag * scale;
    uint64_t w = 0;
#pragma GCC unroll 8
    for (int32_t k = 0; k < Places; k++) {
        f *= ebase;
        w |= (f >> 32) << (8 * k);
        f = (uint32_t)f;
    }
    return w;
}

constexpr uint64_t write_place_word(uint32_t mag, uint32_t ebase)
{
    const t_exponent_place &p = write_places[ebase];
    switch (p.places) {
    case 3:
        return write_place_digits<3>(mag, ebase, p.scale);
    case 4:
        return write_place_digits<4>(mag, ebase, p.scale);
    default:
        return write_place_digits<6>(mag, ebase, p.scale);
    }
}

constexpr bool write_places_hold()
{
    for (uint32_t e = 3; e <= 10; e++) {
        int32_t places = write_places[e].places;
        if (places != 3 && places != 4 && places != 6)
            return false;
        for (uint32_t mag = 0; mag < 256; mag++) {
            uint64_t w = write_place_word(mag, e);
            uint32_t m = mag;
            for (int32_t k = places - 1; k >= 0; k--) {
                if (((w >> (8 * k)) & 0xff) != m % e)
                    return false;
                m /= e;
            }
            if (m != 0 || (places < 8 && (w >> (8 * places)) != 0))
                return false;
        }
    }
    return true;
}
static_assert(write_places_hold());
static_assert(write_places[3].places == 6 && write_places[10].places == 3);

// The exponent digits of mag < 256 in radix ebase 3..10, at least width of
// them (width <= 8), as eight characters from out in one store, which
// writes up to 7 past the last: every place of 255 in one word, and the
// zero places in front of mag's first digit (but its last one),
// countr_zero / 8 of them, shifted out; a digit below 10 is '0' plus its
// value (dgt), in every byte at once. The same steps for every mag in a
// radix. Stored little-endian, so on little-endian machines only.
[[gnu::noinline]] char *write_exponent_word(char *out, uint32_t mag, int32_t ebase, int32_t width)
{
    int32_t places = write_places[ebase].places;
    uint64_t w = write_place_word(mag, (uint32_t)ebase);
    int32_t zeros = std::countr_zero(w | (uint64_t)1 << (8 * (places - 1))) / 8;
    int32_t n = places - zeros < width ? width : places - zeros;
    int32_t drop = places - n;
    uint64_t text = (drop >= 0 ? w >> (8 * drop) : w << (-8 * drop)) + 0x3030303030303030u;
    memcpy(out, &text, 8);
    return out + n;
}
static_assert(dgt[0] == '0' && dgt[9] == '9');

// Slack: out has room for 7 chars past the exponent.
template <bool Slack = false>
[[gnu::always_inline]] inline char *write_exponent(char *out, int32_t lead, int32_t ebase, int32_t width)
{
    uint32_t mag = lead < 0 ? (uint32_t)-lead : (uint32_t)lead;
    out[0] = 'e';
    out[1] = lead < 0 ? '-' : '+';
    out += 2;
    if (width == 2 && mag < (uint32_t)(ebase * ebase)) {
        uint32_t q = (mag * write_reciprocals[ebase]) >> WRITE_RECIPROCAL_SHIFT;
        out[0] = dgt[q];
        out[1] = dgt[mag - q * (uint32_t)ebase];
        return out + 2;
    }
    if constexpr (Slack && std::endian::native == std::endian::little) {
        // A float's |lead| is below 2^8, so its binary digits fit a word.
        if (ebase == 2 && width <= 8 && mag < 256) {
            int32_t n = (int32_t)std::bit_width(mag | 1);
            return write_exponent_bits(out, mag, n < width ? width : n);
        }
        if (ebase <= 10 && width <= 8 && mag < 256)
            return write_exponent_word(out, mag, ebase, width);
    }
    return write_exponent_long(out, mag, ebase, width);
}

// n characters from src to out, without a call: whole words, the last of
// them overlapping the one before; short copies in two overlapping halves.
[[gnu::always_inline]] inline char *write_copy(char *out, const char *src, int32_t n)
{
    uint64_t w8;
    uint32_t w4;
    uint16_t w2;
    if (n >= 8) {
        for (int32_t k = 0; k < n - 8; k += 8) {
            memcpy(&w8, src + k, 8);
            memcpy(out + k, &w8, 8);
        }
        memcpy(&w8, src + n - 8, 8);
        memcpy(out + n - 8, &w8, 8);
    } else if (n >= 4) {
        memcpy(&w4, src + n - 4, 4);
        memcpy(out + n - 4, &w4, 4);
        memcpy(&w4, src, 4);
        memcpy(out, &w4, 4);
    } else if (n >= 2) {
        memcpy(&w2, src + n - 2, 2);
        memcpy(out + n - 2, &w2, 2);
        memcpy(&w2, src, 2);
        memcpy(out, &w2, 2);
    } else if (n == 1) {
        out[0] = src[0];
    }
    return out + n;
}

// The digits at positions from .. from + len - 1 of the number, position 0
// being its leading digit: "0" before it and past its last digit.
[[gnu::always_inline]] inline char *write_digits(char *out, const t_digittext *n, int32_t from, int32_t len)
{
    if (len <= 0)
        return out;
    int32_t end = from + len;
    if (from < 0) {
        int32_t zeros = (end < 0 ? end : 0) - from;
        memset(out, '0', (size_t)zeros);
        out += zeros;
        from += zeros;
    }
    int32_t held = end < n->room ? end : n->room;
    if (from < held) {
        out = write_copy(out, n->digits + from, held - from);
        from = held;
    }
    if (from < end) {
        memset(out, '0', (size_t)(end - from));
        out += end - from;
    }
    return out;
}

// The sign in front of a number: "-", or "+" or " " as the flags ask for a
// number without "-", or nothing.
inline char write_sign(const t_layout *l, bool minus)
{
    if (minus)
        return '-';
    return (l->flags & LIMBLAYOUT_PLUS) ? '+' : (l->flags & LIMBLAYOUT_SPACE) ? ' ' : 0;
}

// The width: spaces in front, spaces behind under "-", or "0" after the
// sign under "0" (numbers only). Radix 16, 15 at "%04g" -> "000f".
char *write_pad(char *start, char *out, const t_layout *l, int32_t sign, bool zeros)
{
    int32_t len = (int32_t)(out - start);
    if (len >= l->width)
        return out;
    int32_t pad = l->width - len;
    if (l->flags & LIMBLAYOUT_LEFT) {
        memset(out, ' ', (size_t)pad);
    } else if (zeros && (l->flags & LIMBLAYOUT_ZERO)) {
        memmove(start + sign + pad, start + sign, (size_t)(len - sign));
        memset(start + sign, '0', (size_t)pad);
    } else {
        memmove(start + pad, start, (size_t)len);
        memset(start, ' ', (size_t)pad);
    }
    return out + pad;
}

} // namespace

char *limbnum_write_layout(char *out, const t_layout *l, const t_digittext *n)
{
    char *start = out;
    char sign = write_sign(l, n->minus);
    *out = sign;
    out += sign != 0;

    // The plan: fixed or exponential, and the digits after the point.
    int32_t lead = n->lead;
    bool keep = (l->flags & LIMBLAYOUT_POINT) != 0;
    bool fixed;
    int32_t after;
    switch (l->conversion) {
    case 'f':
        fixed = true;
        after = l->precision;
        break;
    case 'e':
        fixed = false;
        after = l->precision;
        break;
    default: {
        // g: P significant digits; without "#" the zeros at the end go, and
        // with them a point that no digit follows.
        int32_t P = l->precision;
        fixed = limbnum_fixed_layout(P, lead);
        int32_t kept = keep ? P : n->count;
        after = fixed ? kept - 1 - lead : kept - 1;
        if (after < 0)
            after = 0;
        break;
    }
    }
    bool point = after > 0 || keep;

    if (fixed) {
        // Radix 16: 255.5 -> "ff.8"; radix 10: 0.00418938 -> "0.00418938",
        // 1e30 at precision 40 -> "1000000015047466219876688855040".
        if (lead >= 0)
            out = write_digits(out, n, 0, lead + 1);
        else
            *out++ = '0';
        *out = '.';
        out += point;
        out = write_digits(out, n, lead + 1, after);
    } else {
        // Radix 10: 1234567 at precision 6 -> "1.23457e+06"; radix 16:
        // 10^8 -> "5.f5e1e+06".
        *out++ = n->digits[0];
        *out = '.';
        out += point;
        out = write_digits(out, n, 1, after);
        out = write_exponent(out, lead, l->ebase, l->exp_digits);
    }
    if (l->width == 0)
        return out;
    return write_pad(start, out, l, sign != 0, true);
}

namespace {

// n characters from src to out in whole words, which may read and write up
// to 7 characters past the n.
[[gnu::always_inline]] inline char *write_words(char *out, const char *src, int32_t n)
{
    for (int32_t k = 0; k < n; k += 8) {
        uint64_t w;
        memcpy(&w, src + k, 8);
        memcpy(out + k, &w, 8);
    }
    return out + n;
}

} // namespace

char *limbnum_write_g(char *out, const t_digittext *n, int32_t P, int32_t ebase,
    int32_t exp_digits)
{
    const char *d = n->digits;
    int32_t lead = n->lead, count = n->count;
    *out = '-';
    out += n->minus;
    if (limbnum_fixed_layout(P, lead)) {
        if (lead >= 0) {
            // Radix 16: 255.5 -> "ff.8"; radix 10: 1000 -> "1000".
            out = write_words(out, d, lead + 1);
            int32_t after = count - lead - 1;
            if (after > 0) {
                *out = '.';
                out = write_words(out + 1, d + lead + 1, after);
            }
            return out;
        }
        // Radix 10: 0.00418938 -> "0.00418938": "0." and the zeros before
        // the leading digit, at most 3, as one word.
        memcpy(out, "0.000000", 8);
        return write_words(out + 1 - lead, d, count);
    }
    // Radix 10: 1234567 at precision 6 -> "1.23457e+06".
    out[0] = d[0];
    out[1] = '.';
    out = count > 1 ? write_words(out + 2, d + 1, count - 1) : out + 1;
    return write_exponent<true>(out, lead, ebase, exp_digits);
}

// The word's characters stored from out: they are the text's characters in
// memory order on a little-endian machine.
[[gnu::always_inline]] inline void write_word(char *out, uint64_t text)
{
    memcpy(out, &text, 8);
}

char *limbnum_write_g_word(char *out, t_digitword w, int32_t lead, bool minus, int32_t P,
    int32_t ebase, int32_t exp_digits)
{
    int32_t sig = w.sig;
    *out = '-';
    out += minus;
    if (limbnum_fixed_layout(P, lead)) {
        if (lead >= 0) {
            // Radix 10: 1000 -> "1000", 255.5 -> "255.5": the word, then
            // the digits past the units again one place on, behind the
            // point.
            write_word(out, w.text);
            if (sig <= lead + 1)
                return out + lead + 1;
            out[lead + 1] = '.';
            write_word(out + lead + 2, w.text >> (8 * (lead + 1)));
            return out + sig + 1;
        }
        // Radix 10: 0.00418938 -> "0.00418938".
        memcpy(out, "0.000000", 8);
        write_word(out + 1 - lead, w.text);
        return out + 1 - lead + sig;
    }
    // Radix 10: 1234567 at precision 6 -> "1.23457e+06".
    out[0] = (char)w.text;
    out[1] = '.';
    write_word(out + 2, w.text >> 8);
    out += sig > 1 ? sig + 1 : 1;
    return write_exponent<true>(out, lead, ebase, exp_digits);
}

constexpr bool write_tens_hold()
{
    for (uint32_t mag = 0; mag < 100; mag++)
        if (((mag * 103) >> 10) != mag / 10)
            return false;
    return true;
}
static_assert(write_tens_hold());

namespace {

// The digits of the three words from out with a point after the first k
// (k >= 1), or where no digit follows place k - 1, the k integer places
// alone: radix 10, "123456789" at k 3 -> "123.456789". The words go to
// their places; the word that holds place k goes again behind the point,
// moved down past the places before k, and the words after it one place
// on. Each store is overwritten by the next in the places they share, so
// the places past the text are the only ones left with a stale or zero
// byte. Reaches out + max(k, at + 16) + 8.
[[gnu::always_inline]] inline char *write_words_point(char *out, const t_digitwords *w, int32_t k)
{
    const uint64_t *t = w->text;
    int32_t at = w->at;
    write_word(out, t[0]);
    if (w->sig <= k) {
        // Radix 10, 1e15 at precision 17 -> "1000000000000000": places up to
        // at + 24 read "0".
        write_word(out + at, t[1]);
        write_word(out + at + 8, t[2]);
        write_word(out + at + 16, LIMBNUM_ASCII_ZEROS);
        return out + k;
    }
    if (k < at) {
        out[k] = '.';
        write_word(out + k + 1, t[0] >> (8 * k));
        write_word(out + at + 1, t[1]);
        write_word(out + at + 9, t[2]);
    } else if (k < at + 8) {
        write_word(out + at, t[1]);
        out[k] = '.';
        write_word(out + k + 1, t[1] >> (8 * (k - at)));
        write_word(out + at + 9, t[2]);
    } else {
        write_word(out + at, t[1]);
        write_word(out + at + 8, t[2]);
        out[k] = '.';
        write_word(out + k + 1, t[2] >> (8 * (k - at - 8)));
    }
    return out + w->sig + 1;
}

} // namespace

char *limbnum_write_g_words10(char *out, const t_digits *digits, int32_t P, int32_t ebase,
    int32_t exp_digits)
{
    t_digitwords words;
    if (digits->count <= 8) {
        t_digitword one = limbnum_emit_word10((uint32_t)digits->q, digits->count);
        words = {{one.text, LIMBNUM_ASCII_ZEROS, LIMBNUM_ASCII_ZEROS}, 8, one.sig};
    } else {
        words = limbnum_emit_words10(digits->q, digits->count);
    }
    const t_digitwords *w = &words;
    int32_t lead = digits->lead;
    *out = '-';
    out += digits->negative != 0;
    bool fixed = limbnum_fixed_layout(P, lead);
    if (fixed && lead < 0) {
        // Radix 10: 0.00123456789 at precision 17 -> "0.00123456789": "0."
        // and the zeros before the leading digit, at most 3, as one word.
        memcpy(out, "0.000000", 8);
        char *d = out + 1 - lead;
        write_word(d, w->text[0]);
        write_word(d + w->at, w->text[1]);
        write_word(d + w->at + 8, w->text[2]);
        return d + w->sig;
    }
    // Radix 10: 123456.789 at precision 9 -> "123456.789"; 1234567890 at
    // precision 17 -> "1.23456789e+09".
    out = write_words_point(out, w, fixed ? lead + 1 : 1);
    if (fixed)
        return out;
    return write_exponent<true>(out, lead, ebase, exp_digits);
}

char *limbnum_write_e_word(char *out, const t_digitword *w, int32_t lead, bool minus,
    int32_t after, int32_t ebase, int32_t exp_digits)
{
    *out = '-';
    out += minus;
    // Radix 10: 1234567 at "%e" -> "1.234567e+06".
    out[0] = (char)w->text;
    out[1] = '.';
    write_word(out + 2, w->text >> 8);
    out += after > 0 ? after + 2 : 1;
    uint32_t mag = lead < 0 ? (uint32_t)-lead : (uint32_t)lead;
    if (ebase == 10 && exp_digits == 2 && mag < 100) {
        // "e+06" as one word of four chars, the tens by mag * 103 >> 10.
        uint32_t tens = (mag * 103) >> 10;
        uint32_t word = 'e' | (uint32_t)(lead < 0 ? '-' : '+') << 8 | ('0' + tens) << 16
            | ('0' + mag - tens * 10) << 24;
        memcpy(out, &word, 4);
        return out + 4;
    }
    return write_exponent<true>(out, lead, ebase, exp_digits);
}

char *limbnum_write_f_word(char *out, const t_digitword *w, int32_t lead, bool minus,
    int32_t after)
{
    *out = '-';
    out += minus;
    if (lead >= 0) {
        // Radix 10: 255.5 at "%.2f" -> "255.50".
        write_word(out, w->text);
        if (after == 0)
            return out + lead + 1;
        out[lead + 1] = '.';
        write_word(out + lead + 2, w->text >> (8 * (lead + 1)));
        return out + lead + 2 + after;
    }
    // Radix 10: 0.05 at "%.2f" -> "0.05".
    memcpy(out, "0.000000", 8);
    write_word(out + 1 - lead, w->text);
    return out + 2 + after;
}

char *limbnum_write_nonfinite(char *out, const t_layout *l, bool minus)
{
    char *start = out;
    char sign = minus ? 0 : write_sign(l, false);
    *out = sign;
    out += sign != 0;
    const char *answer = minus ? "-1.#INF" : "1.#INF";
    size_t len = minus ? 7 : 6;
    memcpy(out, answer, len);
    out += len;
    return write_pad(start, out, l, 0, false);
}
