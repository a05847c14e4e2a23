// read: a text to the float (or double) nearest its value, by exact
// comparison. One code serves both formats: each stage takes the format as
// a compile-time parameter (t_formatof<T>, floatformat.h) and derives its
// bounds from it (t_readformat); the float's words below, the double's in
// brackets.
//
// One pass over the text checks it and indexes it: where its significant
// digits start and end, where the point is, and the power of the radix
// that places them, so that the text's magnitude is
//     V = 0.d1 d2 ... dn * radix^lead,    d1 and dn not 0.
// A lead far outside the format's range decides at once. Otherwise V is
// compared exactly with candidate values x = M * 2^k: x's digits are made
// most significant first, per_limb of them at a time as a limb number
// holds them, and compared with the text's digits taken the same way, so
// a comparison reads no further than the first difference. The patterns
// in order of value are searched for the last boundary at or below V: the
// values themselves for a directed rounding, the midpoints between
// neighbours to nearest. Two integer approximations bracket V, within
// 2^-51 of it (2^-48): where no boundary lies between them they decide
// alone, with no comparison, as they do for every V farther from a
// boundary than 2^-27 of a float's step. Else they bound the search: one
// comparison settles a float, whose bracket holds one boundary at the
// most (a bisection among the few a double's holds). The result is built
// from its bits.
//
// Most texts take a shorter way first. A scan of the common text (a
// sign, digits, a point, an exponent of a few digits) makes the integer w
// of its digits while it checks them; where w holds all of the
// significant ones, V = w * radix^q exactly, and one 64 x 64-bit product
// of w with radix^q truncated to 64 bits (a table per radix) decides a
// normal float unless V lies within the product's error of a boundary.
// Every text that way leaves undecided, or that the scan does not take
// (more digits, a long exponent, subnormal or overflowing values, the
// infinities, no number), is read from its start as above. A double's
// text is indexed first, and the same one product tried on its digits
// where they fit 64 bits and radix^q lies in the table.
#include "read.h"

#include "floatformat.h"
#include "mul128.h"
#include "powers.h"
#include "radix.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// ---------------------------------------------------------------------------
// Digits.

// Not a digit of any radix.
inline constexpr uint8_t READ_NONE = 0xff;

// The digit value of every char, READ_NONE for the chars of no digit.
struct t_digitvalues {
    uint8_t of[256];
};

// Folded, a capital letter reads as its small letter: the table for a
// radix of at most 35, in which no capital letter is a digit.
constexpr t_digitvalues read_values_make(bool folded)
{
    t_digitvalues t{};
    for (int32_t c = 0; c < 256; c++)
        t.of[c] = READ_NONE;
    for (int32_t v = 0; v < 64; v++)
        t.of[(uint8_t)dgt[v]] = (uint8_t)v;
    if (folded)
        for (int32_t c = 'A'; c <= 'Z'; c++)
            t.of[c] = t.of[c - 'A' + 'a'];
    return t;
}
inline constexpr t_digitvalues read_exact_values = read_values_make(false);
inline constexpr t_digitvalues read_folded_values = read_values_make(true);

constexpr uint8_t read_value(const t_digitvalues &t, char c)
{
    return t.of[(uint8_t)c];
}

// Radix 35 is the last without a capital letter among its digits; radix
// 15 the first with "e" among them.
inline constexpr int32_t READ_FOLDED_MAX = 35;
inline constexpr int32_t READ_E_DIGIT = 15;
static_assert(dgt[READ_E_DIGIT - 1] == 'e');
static_assert(dgt[READ_FOLDED_MAX] == 'A' && dgt[READ_FOLDED_MAX - 1] == 'z');
// The sign, the point and the NUL are digits of no radix, so the parts of
// a text never overlap; "e" is a digit from radix 15 on; the folded "L" is
// no digit ("l" is not in the alphabet).
static_assert(read_value(read_exact_values, '+') == READ_NONE
    && read_value(read_exact_values, '-') == READ_NONE
    && read_value(read_exact_values, '.') == READ_NONE
    && read_value(read_exact_values, 0) == READ_NONE);
static_assert(read_value(read_exact_values, 'e') == 14 && read_value(read_exact_values, 'E') == 38
    && read_value(read_exact_values, '&') == 63);
static_assert(read_value(read_folded_values, 'F') == 15 && read_value(read_folded_values, 'E') == 14
    && read_value(read_folded_values, 'L') == READ_NONE
    && read_value(read_folded_values, 'z') == 34);

constexpr const t_digitvalues *read_values_of(int32_t radix)
{
    return radix <= READ_FOLDED_MAX ? &read_folded_values : &read_exact_values;
}

// ---------------------------------------------------------------------------
// The pass over the text.

// Counts saturate at 2^55: the digit counts, exact below it, as no
// machine numora runs on holds a text of 2^55 chars; and an exponent's
// magnitude, which past it is far out of range for any such text. The
// lead, a count less a count plus an exponent, stays within 2^56.
inline constexpr int64_t READ_COUNT_MAX = (int64_t)1 << 55;

constexpr int64_t read_count(size_t n)
{
    return n < (uint64_t)READ_COUNT_MAX ? (int64_t)n : READ_COUNT_MAX;
}

// The text's magnitude V = 0.d1 d2 ... dn * radix^lead, as the comparisons
// read it: digits from text[first] to text[last], skipping text[point].
struct t_readtext {
    const char *text;
    const uint8_t *values;   // the mantissa's digit values
    uint32_t radix;
    size_t first;            // d1, the first non-zero digit
    size_t last;             // dn, the last non-zero digit
    size_t point;            // the point, SIZE_MAX for none
    int64_t lead;            // |lead| <= 2^56
    bool minus;
    bool zero;               // no non-zero digit: first, last and lead unused
};

// "1.#INF" after an optional sign.
bool read_infinity(const char *text, size_t len, bool *minus)
{
    size_t sign = len > 0 && (text[0] == '-' || text[0] == '+');
    if (len - sign != 6 || memcmp(text + sign, "1.#INF", 6) != 0)
        return false;
    *minus = text[0] == '-';
    return true;
}

// Whether text[k] starts the exponent: "e", or "E" in a radix whose
// capitals fold. In a radix of at most 14, where neither is a digit, the
// marker alone starts it and a sign after it is optional; from radix 15
// on, where "e" is a digit, only a marker with a sign after it does.
inline bool read_marker(const char *text, size_t len, size_t k, uint32_t radix)
{
    char c = text[k];
    if (c != 'e' && (c != 'E' || radix > READ_FOLDED_MAX))
        return false;
    return radix < READ_E_DIGIT || (k + 1 < len && (text[k + 1] == '+' || text[k + 1] == '-'));
}

// The mantissa from text[k]: digits and at most one point, up to the end
// or an exponent marker. Sets the digits' places in v and returns where it
// stopped; SIZE_MAX for a text that is not a number. The loop keeps its
// indexes in locals, which stores through v (char data may alias) would
// not leave in registers.
[[gnu::always_inline]] inline size_t read_mantissa(t_readtext *v, size_t len, size_t k, int64_t *places)
{
    const char *text = v->text;
    const uint8_t *values = v->values;
    uint32_t radix = v->radix;
    size_t start = k, first = SIZE_MAX, last = 0, point = SIZE_MAX;
    for (; k < len; k++) {
        uint32_t d = values[(uint8_t)text[k]];
        if (read_marker(text, len, k, radix))
            break;
        if (d < radix) {
            if (d != 0) {
                first = first == SIZE_MAX ? k : first;
                last = k;
            }
        } else if (text[k] == '.' && point == SIZE_MAX) {
            point = k;
        } else {
            return SIZE_MAX;
        }
    }
    size_t digits = k - start - (point != SIZE_MAX);
    if (digits == 0)
        return SIZE_MAX;
    v->zero = first == SIZE_MAX;
    v->first = first;
    v->last = last;
    v->point = point;
    // "0.05": two places before the 5, 0.5 * radix^-1; "123": 0.123 *
    // radix^3.
    size_t before_point = point == SIZE_MAX ? digits : point - start;
    size_t first_digit = v->zero ? 0 : first - start - (point < first);
    *places = read_count(before_point) - read_count(first_digit);
    return k;
}

// The exponent from text[k], just past its marker: an optional sign (read_marker
// made sure of one from radix 15 on) and one or more digits of ebase to
// the end, the magnitude saturated at READ_COUNT_MAX. False for a text
// that is not a number.
[[gnu::always_inline]] inline bool read_exponent(const char *text, size_t len, size_t k, uint32_t ebase, int64_t *exponent)
{
    const uint8_t *values = read_values_of((int32_t)ebase)->of;
    bool minus = k < len && text[k] == '-';
    k += k < len && (text[k] == '-' || text[k] == '+');
    if (k == len)
        return false;
    int64_t mag = 0;
    for (; k < len; k++) {
        uint32_t d = values[(uint8_t)text[k]];
        if (d >= ebase)
            return false;
        // Below the cap, mag * ebase + d < 2^61 + 64: no overflow.
        mag = mag < READ_COUNT_MAX ? mag * (int64_t)ebase + (int64_t)d : READ_COUNT_MAX;
        mag = mag < READ_COUNT_MAX ? mag : READ_COUNT_MAX;
    }
    *exponent = minus ? -mag : mag;
    return true;
}

// The whole pass: false for a text that is not a number.
[[gnu::always_inline]] inline bool read_index(t_readtext *v, const char *text, size_t len, uint32_t radix, uint32_t ebase)
{
    *v = {text, read_values_of((int32_t)radix)->of, radix, 0, 0, SIZE_MAX, 0, false, true};
    size_t k = 0;
    if (len > 0 && (text[0] == '-' || text[0] == '+')) {
        v->minus = text[0] == '-';
        k = 1;
    }
    int64_t places = 0, exponent = 0;
    k = read_mantissa(v, len, k, &places);
    if (k == SIZE_MAX)
        return false;
    // The marker, and what follows it from k + 1.
    if (k < len && !read_exponent(text, len, k + 1, ebase, &exponent))
        return false;
    v->lead = places + exponent;
    return true;
}

// ---------------------------------------------------------------------------
// The candidates and their digits.

// The bounds of one format T, from t_formatof<T>. The patterns of the
// positive values, 0 to the largest finite one, in the order of their
// values, and past them top, infinity's pattern, read as the value
// 2^(max_gap_exp + sig_bits) (the next one in the last binade's steps):
// 2^128 for the float, 2^1024 for the double.
template <typename T>
struct t_readformat {
    using F = t_formatof<T>;
    using bits_t = typename F::bits_t;
    static constexpr bits_t top = F::infinity_bits;
    static constexpr bits_t largest = top - 1;
    // The binades of the normal values: V in [2^b, 2^(b + 1)), b from
    // least_binade to most_binade.
    static constexpr int32_t least_binade = F::min_gap_exp + F::fraction_bits;
    static constexpr int32_t most_binade = F::max_gap_exp + F::fraction_bits;
    // A candidate's M is below 2^m_bits (a midpoint's 2m + 1); its k runs
    // from min_gap_exp - 1 (the least midpoint) to max_k (top's value).
    static constexpr int32_t m_bits = F::sig_bits + 1;
    static constexpr int32_t max_k = F::max_gap_exp + 1;
    // A candidate x <= 2^(max_gap_exp + sig_bits): its integer part has
    // at most int_bits bits, its fraction at most fraction_bits after the
    // point, both in `words` 32-bit words.
    static constexpr int32_t int_bits = F::max_gap_exp + F::sig_bits + 1;
    static constexpr int32_t fraction_bits = 1 - F::min_gap_exp;
    static constexpr int32_t words =
        (int_bits > fraction_bits ? int_bits + 31 : fraction_bits + 31) / 32;
    // M << s, s below 32, spans this many words.
    static constexpr int32_t span = (m_bits + 31 + 31) / 32;
    // The lead outside the range that needs the comparisons: V >=
    // radix^(lead - 1) >= 2^int_bits > top's value at lead_over and above;
    // V < radix^lead <= 2^-fraction_bits, below half the least subnormal,
    // at lead_under and below.
    static constexpr int64_t lead_over = int_bits + 1;
    static constexpr int64_t lead_under = -fraction_bits;
};
static_assert(t_readformat<float>::top == 0x7f800000 && t_readformat<float>::int_bits == 129
    && t_readformat<float>::fraction_bits == 150 && t_readformat<float>::words == 5
    && t_readformat<float>::span == 2 && t_readformat<float>::lead_over == 130
    && t_readformat<float>::lead_under == -150 && t_readformat<float>::least_binade == -126
    && t_readformat<float>::most_binade == 127);
static_assert(t_readformat<double>::top == 0x7ff0000000000000 && t_readformat<double>::int_bits == 1025
    && t_readformat<double>::fraction_bits == 1075 && t_readformat<double>::words == 34
    && t_readformat<double>::span == 3 && t_readformat<double>::least_binade == -1022
    && t_readformat<double>::most_binade == 1023);

// A value x = M * 2^k. Every candidate is a pattern's value m * 2^e (m <
// 2^sig_bits, min_gap_exp <= e <= max_k) or the midpoint (2m + 1) * 2^(e
// - 1) between it and the next: M < 2^m_bits, min_gap_exp - 1 <= k <=
// max_k, and x <= top's value.
struct t_candidate {
    uint64_t M;
    int32_t k;
};

template <typename T>
constexpr t_candidate read_value_of(typename t_formatof<T>::bits_t b)
{
    using F = t_formatof<T>;
    int32_t field = (int32_t)(b >> F::fraction_bits);
    uint64_t fraction = (uint64_t)(b & F::fraction_mask);
    if (field == 0)
        return {fraction, F::min_gap_exp};
    return {fraction | (uint64_t)F::hidden_bit, field - F::bias - F::fraction_bits};
}

template <typename T>
constexpr t_candidate read_midpoint_of(typename t_formatof<T>::bits_t b)
{
    t_candidate x = read_value_of<T>(b);
    return {2 * x.M + 1, x.k - 1};
}
static_assert(read_value_of<float>(t_readformat<float>::top).M == 1u << 23
    && read_value_of<float>(t_readformat<float>::top).k == 105);
static_assert(read_midpoint_of<float>(0).M == 1 && read_midpoint_of<float>(0).k == -150);
static_assert(read_value_of<double>(t_readformat<double>::top).M == (uint64_t)1 << 52
    && read_value_of<double>(t_readformat<double>::top).k == 972);
static_assert(read_midpoint_of<double>(0).k == -1075);

// The words the placements below write stay within `words`: M << (k % 32)
// spans `span` words from word k / 32; a fraction's, shifted up to a
// whole number of words, its last `span`.
template <typename T>
constexpr bool read_words_hold()
{
    using R = t_readformat<T>;
    return 32 * R::words >= R::int_bits && 32 * R::words >= R::fraction_bits
        && R::max_k / 32 + R::span <= R::words && R::span <= 3 && R::m_bits <= 64;
}
static_assert(read_words_hold<float>() && read_words_hold<double>());

// x's digits are compared a piece at a time: per_limb digits, aligned on
// the radix point as a limb number's limbs are, each an integer below
// modulus. The integer part takes at most ceil(int_bits / shift) limbs,
// as modulus >= 2^shift.
constexpr int32_t read_int_limbs_bound(int32_t int_bits)
{
    int32_t most = 0;
    for (int32_t radix = 2; radix <= 64; radix++) {
        int32_t sh = limbnum_radixes.of[radix].shift;
        most = (int_bits + sh - 1) / sh > most ? (int_bits + sh - 1) / sh : most;
    }
    return most;
}
// shift >= 26 everywhere: five limbs for a float, 40 for a double.
static_assert(read_int_limbs_bound(129) == 5 && read_int_limbs_bound(1025) == 40);

// x's pieces: the integer part's limbs, limb[0] the units limb and
// limb[limbs - 1] the next to read; then the fraction's, made one at a
// time from frac, the fraction times 2^(32 * words) with its most
// significant word first. words drops the zero words at its end, and is 0
// once no piece of the fraction is left to make.
template <typename T>
struct t_xdigits {
    uint32_t limb[read_int_limbs_bound(t_readformat<T>::int_bits)];
    int32_t limbs;
    uint32_t frac[t_readformat<T>::words];
    int32_t words;
};

// The integer in u[0..n), n >= 1 and u[n - 1] not 0, least significant
// word first (consumed), as limbs: a division by modulus for each limb
// but the leading one.
template <typename T>
void read_integer_limbs(t_xdigits<T> *x, uint32_t *u, int32_t n, uint32_t modulus)
{
    while (n > 1 || u[0] >= modulus) {
        uint64_t rem = 0;
        for (int32_t i = n - 1; i >= 0; i--) {
            uint64_t cur = rem << 32 | u[i];
            u[i] = (uint32_t)(cur / modulus);
            rem = cur % modulus;
        }
        x->limb[x->limbs++] = (uint32_t)rem;
        n -= u[n - 1] == 0;
    }
    x->limb[x->limbs++] = u[0];
}

// x's integer part and fraction.
template <typename T>
void read_digits_of(t_xdigits<T> *x, t_candidate c, uint32_t modulus)
{
    using R = t_readformat<T>;
    uint32_t u[R::words] = {};
    int32_t n = 0;
    x->limbs = 0;
    x->words = 0;
    if (c.k >= 0) {
        // M << s, below 2^(m_bits + 31), in span words from word w.
        int32_t w = c.k / 32, s = c.k % 32;
        uint64_t g = c.M << s;
        u[w] = (uint32_t)g;
        u[w + 1] = (uint32_t)(g >> 32);
        if constexpr (R::span > 2)
            u[w + 2] = s != 0 ? (uint32_t)(c.M >> (64 - s)) : 0;
        n = w + R::span;
        while (n > 0 && u[n - 1] == 0)
            n--;
    } else {
        int32_t s = -c.k;
        uint64_t fraction = c.M;
        // The integer part M >> s is 0 from s = m_bits on: for a float's
        // M it fits one word, for a double's two.
        constexpr int32_t whole = R::m_bits <= 32 ? 32 : 64;
        if (s < whole) {
            uint64_t i = c.M >> s;
            u[0] = (uint32_t)i;
            n = u[0] != 0;
            if constexpr (whole > 32) {
                u[1] = (uint32_t)(i >> 32);
                n = u[1] != 0 ? 2 : n;
            }
            fraction = c.M & (((uint64_t)1 << s) - 1);
        }
        // fraction / 2^s as words: shifted up to a whole number of words,
        // it spans the last `span` of them (fraction < 2^m_bits).
        int32_t words = (s + 31) / 32, up = 32 * words - s;
        uint64_t g = fraction << up;
        memset(x->frac, 0, sizeof x->frac);
        x->frac[words - 1] = (uint32_t)g;
        if (words >= 2)
            x->frac[words - 2] = (uint32_t)(g >> 32);
        if constexpr (R::span > 2)
            if (words >= 3)
                x->frac[words - 3] = up != 0 ? (uint32_t)(fraction >> (64 - up)) : 0;
        x->words = words;
        while (x->words > 0 && x->frac[x->words - 1] == 0)
            x->words--;
    }
    if (n > 0)
        read_integer_limbs(x, u, n, modulus);
}

// The next piece of the fraction: the fraction times modulus, the part
// above the point taken off.
template <typename T>
inline uint32_t read_fraction_piece(t_xdigits<T> *x, uint32_t modulus)
{
    uint64_t carry = 0;
    for (int32_t i = x->words - 1; i >= 0; i--) {
        uint64_t t = (uint64_t)x->frac[i] * modulus + carry;
        x->frac[i] = (uint32_t)t;
        carry = t >> 32;
    }
    while (x->words > 0 && x->frac[x->words - 1] == 0)
        x->words--;
    return (uint32_t)carry;
}

// The next piece of x, false past its last.
template <typename T>
inline bool read_next_piece(t_xdigits<T> *x, uint32_t modulus, uint32_t *piece)
{
    if (x->limbs > 0)
        *piece = x->limb[--x->limbs];
    else if (x->words > 0)
        *piece = read_fraction_piece(x, modulus);
    else
        return false;
    return true;
}

// Whether any piece of x is left that is not 0.
template <typename T>
bool read_rest_nonzero(const t_xdigits<T> *x)
{
    if (x->words > 0)
        return true;
    for (int32_t i = 0; i < x->limbs; i++)
        if (x->limb[i] != 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The comparison.

// x's first piece (*piece, not 0) and its digit count (*n) from its
// leading digit, and x's lead. For x < 1 the fraction's zero pieces go
// first, and the zeros in front of the first non-zero one. It stops early
// once x's lead is below the text's, where V > x whatever follows.
template <typename T>
int64_t read_x_lead(t_xdigits<T> *x, const t_readtext *v, const t_radixparams *rp,
    uint32_t *piece, int32_t *n)
{
    if (x->limbs > 0) {
        *piece = x->limb[--x->limbs];
        *n = limbnum_digit_count((int32_t)v->radix, *piece);
        return (int64_t)x->limbs * rp->per_limb + *n;
    }
    int64_t lead = 0;
    while ((*piece = read_fraction_piece(x, rp->modulus)) == 0) {
        lead -= rp->per_limb;
        if (lead < v->lead)
            return lead;
    }
    *n = limbnum_digit_count((int32_t)v->radix, *piece);
    return lead - (rp->per_limb - *n);
}

// The next n digits of the text from *j as an integer, 0 for the digits
// past the last non-zero one; *j moves past the digits read and the
// point. n <= per_limb, so the zeros' power is below modulus. Where
// neither the point nor the end lies among the n digits, they are read
// two at a time, the two values multiplied out apart from the chain.
inline uint32_t read_text_piece(const t_readtext *v, const t_radixparams *rp, size_t *j,
    int32_t n)
{
    uint32_t piece = 0, radix = v->radix;
    const uint8_t *values = v->values;
    size_t k = *j, end = k + (size_t)n;
    if (end <= v->last + 1 && (v->point < k || v->point >= end)) {
        const char *t = v->text + k;
        uint32_t square = (uint32_t)rp->power[2];
        int32_t i = 0;
        for (; i + 1 < n; i += 2)
            piece = piece * square + values[(uint8_t)t[i]] * radix + values[(uint8_t)t[i + 1]];
        if (i < n)
            piece = piece * radix + values[(uint8_t)t[i]];
        *j = end + (end == v->point);
        return piece;
    }
    int32_t i = 0;
    for (; i < n && k <= v->last; i++) {
        piece = piece * radix + values[(uint8_t)v->text[k]];
        k += 1 + (k + 1 == v->point);
    }
    *j = k;
    return piece * (uint32_t)rp->power[n - i];
}

// The sign of V - x: the leads first, then piece by piece, the text's
// digits taken as x's pieces lie; past the text's last non-zero digit,
// and past x's last piece, the rest decides.
template <typename T>
int read_compare(const t_readtext *v, t_candidate c)
{
    const t_radixparams *rp = &limbnum_radixes.of[v->radix];
    t_xdigits<T> x;
    read_digits_of(&x, c, rp->modulus);
    uint32_t piece;
    int32_t n;
    int64_t lead = read_x_lead(&x, v, rp, &piece, &n);
    if (v->lead != lead)
        return v->lead > lead ? 1 : -1;
    size_t j = v->first;
    for (;;) {
        if (j > v->last)
            return piece != 0 || read_rest_nonzero(&x) ? -1 : 0;
        uint32_t t = read_text_piece(v, rp, &j, n);
        if (t != piece)
            return t > piece ? 1 : -1;
        if (!read_next_piece(&x, rp->modulus, &piece))
            return j <= v->last ? 1 : 0;
        n = rp->per_limb;
    }
}

// ---------------------------------------------------------------------------
// The approximation that names a pattern to try first.

// a * 2^e with a in [2^63, 2^64).
struct t_approx {
    uint64_t m;
    int32_t e;
};

// The product, its low 64 bits dropped.
constexpr t_approx read_approx_mul(t_approx a, t_approx b)
{
    t_u128 p = limbnum_mul128(a.m, b.m);
    uint64_t hi = p.hi, lo = p.lo;
    int32_t e = a.e + b.e + 64;
    if (hi >> 63 == 0) {
        hi = hi << 1 | lo >> 63;
        e--;
    }
    return {hi, e};
}

// floor(2^n / r), known to be below 2^64, by long division.
constexpr uint64_t read_reciprocal(uint32_t r, int32_t n)
{
    uint64_t q = 0, rem = 1;
    for (int32_t i = 0; i < n; i++) {
        rem <<= 1;
        q = q << 1 | (rem >= r);
        rem -= rem >= r ? r : 0;
    }
    return q;
}

// radix^(2^i) and radix^-(2^i) for i below READ_POWERS, truncated. The
// approximation's power is lead - used, lead inside (lead_under,
// lead_over) and used from 1 to 64 digits: from radix^-213 (lead -149, 64
// digits taken) to radix^128 (lead 129, one digit) for a float, to
// radix^-1138 and radix^1024 for a double. A format reads the first
// read_powers_used of the entries, whose 2^n - 1 covers its range; the
// table holds the most any format reads.
constexpr int32_t read_powers_used(int64_t lead_under, int64_t lead_over)
{
    int64_t most = 64 - lead_under - 1 > lead_over - 2 ? 64 - lead_under - 1 : lead_over - 2;
    int32_t n = 0;
    while (((int64_t)1 << n) - 1 < most)
        n++;
    return n;
}
template <typename T>
inline constexpr int32_t read_powers_of =
    read_powers_used(t_readformat<T>::lead_under, t_readformat<T>::lead_over);
static_assert(read_powers_of<float> == 8 && read_powers_of<double> == 11);
inline constexpr int32_t READ_POWERS = read_powers_of<double>;
static_assert(READ_POWERS >= read_powers_of<float>);

// One table per format, of the entries it reads, so that a float's
// reader carries no more than its own eight rows.
template <int32_t N>
struct t_powerrow {
    t_approx up[N];
    t_approx down[N];
    uint64_t limit;   // UINT64_MAX / radix - 1: d * radix + digit fits below it
};

template <int32_t N>
struct t_powertable {
    t_powerrow<N> of[65];
};

template <int32_t N>
constexpr t_powertable<N> read_powers_make()
{
    t_powertable<N> t{};
    for (uint32_t r = 2; r <= 64; r++) {
        int32_t width = (int32_t)std::bit_width(r), ceiling = (int32_t)std::bit_width(r - 1);
        // r, and 1/r = floor(2^(63 + c) / r) * 2^-(63 + c) with 2^c >= r.
        t.of[r].up[0] = {(uint64_t)r << (64 - width), width - 64};
        t.of[r].down[0] = {read_reciprocal(r, 63 + ceiling), -63 - ceiling};
        t.of[r].limit = UINT64_MAX / r - 1;
        for (int32_t i = 1; i < N; i++) {
            t.of[r].up[i] = read_approx_mul(t.of[r].up[i - 1], t.of[r].up[i - 1]);
            t.of[r].down[i] = read_approx_mul(t.of[r].down[i - 1], t.of[r].down[i - 1]);
        }
    }
    return t;
}
template <typename T>
inline constexpr t_powertable<read_powers_of<T>> read_powers =
    read_powers_make<read_powers_of<T>>();
// Powers of two are exact; 10^16 has 54 bits and is exact too.
static_assert(read_powers<float>.of[2].up[7].m == (uint64_t)1 << 63
    && read_powers<float>.of[2].up[7].e == 65);
static_assert(read_powers<float>.of[2].down[7].m == (uint64_t)1 << 63
    && read_powers<float>.of[2].down[7].e == -191);
static_assert(read_powers<float>.of[10].up[4].m == (uint64_t)10000000000000000u << 10
    && read_powers<float>.of[10].up[4].e == -10);
static_assert(read_powers<float>.of[3].down[0].m == 0xaaaaaaaaaaaaaaaau
    && read_powers<float>.of[3].down[0].e == -65);
// The double's table begins with the float's rows.
constexpr bool read_powers_share()
{
    for (int32_t r = 2; r <= 64; r++)
        for (int32_t i = 0; i < read_powers_of<float>; i++) {
            const t_approx &a = read_powers<float>.of[r].up[i], &b = read_powers<double>.of[r].up[i];
            const t_approx &c = read_powers<float>.of[r].down[i], &d = read_powers<double>.of[r].down[i];
            if (a.m != b.m || a.e != b.e || c.m != d.m || c.e != d.e)
                return false;
        }
    return true;
}
static_assert(read_powers_share());

// The squarings against the table of powers (powers.h), where it holds
// radix^(+-2^i): there r^j = (hi + f) * 2^(k + 64) with 0 <= f < 1. An
// entry m * 2^e on or below r^j, within (2^(i + 1) - 1) * 2^-63 of it as
// read_bracket counts, has e = k + 64 and m <= hi, and (hi + f - m) /
// (hi + f) <= (2^(i + 1) - 1) * 2^-63 holds where (hi + 1 - m) * 2^63 <=
// (2^(i + 1) - 1) * hi.
constexpr bool read_powers_agree()
{
    for (int32_t r = 2; r <= 64; r++) {
        const t_fastradix &fr = fast_radixes.of[r];
        for (int32_t i = 0; i < READ_POWERS; i++) {
            for (int32_t sign = -1; sign <= 1; sign += 2) {
                int32_t j = sign << i;
                if (j < fr.jleast || j > fr.jhi)
                    continue;
                t_approx a = sign > 0 ? read_powers<double>.of[r].up[i] : read_powers<double>.of[r].down[i];
                uint64_t hi = fast_pows.c[fr.offset + j - fr.jlo].hi;
                int32_t k = fast_pows.k[fr.offset + j - fr.jlo] >> 1;
                if (a.e != k + 64 || a.m > hi)
                    return false;
                // hi + 1 - m <= 2^8 here, so its product with 2^63 is
                // (hi + 1 - m) >> 1 in the high word.
                uint64_t gap = hi + 1 - a.m;
                t_u128 allowed = limbnum_mul128_portable(((uint64_t)2 << i) - 1, hi);
                uint64_t over_hi = gap >> 1, over_lo = gap << 63;
                if (gap > 256 || over_hi > allowed.hi
                    || (over_hi == allowed.hi && over_lo > allowed.lo))
                    return false;
            }
        }
    }
    return true;
}
static_assert(read_powers_agree());

// Two approximations around V: below, strictly, and on or above.
struct t_bracket {
    t_approx lo;   // lo < V
    t_approx hi;   // V <= hi
};

// V's leading digits, up to the 64 bits they fill, times the power of the
// radix that places them. Every step truncates, so the product lies on or
// below V, and by less than u * 2^-63 of V, with n = read_powers_of<T>:
// the digits cut at 58 bits or more, 64 units; a table entry
// radix^(+-2^i) within (2^(i + 1) - 1) units of its power after its
// squarings, at most 2^(n + 1) - 2 - n for the n together; at most n
// products of one unit each. So u = 2^(n + 1) + 62: 574 for a float, below
// 2^10, and 4158 for a double, below 2^13; the product lies within 2^-53
// of V for a float, 2^-50 for a double: 2^-(raise + 1) (read_raise_of).
// One unit of its last bit less, it lies strictly below V. Raised by
// 2^-raise of itself and one unit, it lies on or above V (rounded up
// again where the raise carries out of 64 bits), within 2^-(raise - 1) of
// it. For a float, 2^-51, less than 2^-27 of its step, so that the two
// hold one boundary at the most; for a double, 2^-48, less than 2^5 of
// its steps.
constexpr int32_t read_raise(int32_t powers)
{
    int64_t units = ((int64_t)1 << (powers + 1)) + 62;
    return 62 - (int32_t)std::bit_width((uint64_t)units - 1);
}
template <typename T>
inline constexpr int32_t read_raise_of = read_raise(read_powers_of<T>);
static_assert(read_raise_of<float> == 52 && read_raise_of<double> == 49);

template <typename T>
t_bracket read_bracket(const t_readtext *v)
{
    const auto &row = read_powers<T>.of[v->radix];
    uint64_t d = 0;
    int32_t used = 0;
    for (size_t j = v->first; j <= v->last && d <= row.limit; j += 1 + (j + 1 == v->point)) {
        d = d * v->radix + v->values[(uint8_t)v->text[j]];
        used++;
    }
    int32_t z = std::countl_zero(d);
    t_approx a = {d << z, -z};
    int64_t power = v->lead - used;
    const t_approx *steps = power < 0 ? row.down : row.up;
    uint64_t mag = power < 0 ? (uint64_t)-power : (uint64_t)power;
    for (int32_t i = 0; mag != 0; i++, mag >>= 1)
        if (mag & 1)
            a = read_approx_mul(a, steps[i]);
    t_bracket b;
    b.lo = a.m > (uint64_t)1 << 63 ? t_approx{a.m - 1, a.e} : t_approx{UINT64_MAX - 1, a.e - 1};
    uint64_t raised = a.m + (a.m >> read_raise_of<T>) + 1;
    b.hi = raised > a.m ? t_approx{raised, a.e}
                        : t_approx{(uint64_t)1 << 63 | ((raised >> 1) + 1), a.e + 1};
    return b;
}

// The half-step cell an approximation lies in: twice the pattern at or
// below it, plus one from the midpoint above that pattern on; 2 * top
// from top's value on (below 2^64: top < 2^63). Cells rise with the
// value, and each boundary of the search (a pattern's value, or a
// midpoint) starts one. A normal binade's cell is its field, then the
// fraction and the half bit: the sig_bits bits of a.m below its leading
// one.
template <typename T>
uint64_t read_cell(t_approx a)
{
    using R = t_readformat<T>;
    using F = t_formatof<T>;
    static_assert(R::top < (uint64_t)1 << 63);
    int32_t binade = a.e + 63;
    if (binade > R::most_binade)
        return 2 * (uint64_t)R::top;
    if (binade >= R::least_binade)
        return (uint64_t)(binade - R::least_binade + 1) << F::sig_bits
            | ((a.m >> (63 - F::sig_bits)) & (((uint64_t)1 << F::sig_bits) - 1));
    // A subnormal, in units of 2^-fraction_bits, half the least one:
    // a.m >> -(a.e + fraction_bits), the shift at least 64 - sig_bits.
    int32_t shift = -(a.e + R::fraction_bits);
    return shift >= 64 ? 0 : a.m >> shift;
}

// ---------------------------------------------------------------------------
// The search and the rounding.

// The rounding of the magnitude that a direction and the sign make.
enum t_readround : uint8_t {
    READ_NEAREST,
    READ_TOWARD_ZERO,
    READ_AWAY,
};

t_readround read_round_of(t_fpdirection dir, bool minus)
{
    switch (dir) {
    case FPENV_UPWARD: return minus ? READ_TOWARD_ZERO : READ_AWAY;
    case FPENV_DOWNWARD: return minus ? READ_AWAY : READ_TOWARD_ZERO;
    case FPENV_TOWARD_ZERO: return READ_TOWARD_ZERO;
    case FPENV_TO_NEAREST: break;
    }
    return READ_NEAREST;
}

// The boundaries that V is placed between, one for each pattern b, rising
// with b. Directed, the values: below value(b + 1), V rounds to b or b + 1
// as the direction says. To nearest, the midpoints: V from the midpoint
// below b up to the one above rounds to b, so the boundary of b is the
// midpoint between b - 1 and b (0 for b = 0). Returns the sign of V less
// boundary b.
template <typename T>
int read_compare_boundary(const t_readtext *v, typename t_formatof<T>::bits_t b,
    t_readround round)
{
    if (b == 0)
        return 1;
    return read_compare<T>(
        v, round == READ_NEAREST ? read_midpoint_of<T>(b - 1) : read_value_of<T>(b));
}

// The largest pattern whose boundary is at most V, and the sign of V less
// that boundary.
template <typename T>
struct t_floor {
    typename t_formatof<T>::bits_t b;
    int sign;
};

// Two cells make the span of a pattern b between its boundary and the
// next: to nearest, from the midpoint below b to the one above (cells
// 2b - 1 and 2b); directed, from b's value to the next pattern's (cells 2b
// and 2b + 1). The bracket's ends bound the search: the boundary of the
// span the lower end lies in is on or below it, so strictly below V; the
// span after the one the upper end lies in starts above it, so above V.
// Where both ends lie in one span, no boundary lies between them, nor at
// V: b is the floor, and V is not on its boundary. Else, where the
// bracket holds one boundary at the most (a float's), the pattern of the
// span its top lies in is the first to try: the floor, or the next where
// V lies below that boundary; one comparison settles it. A bisection
// between the bounds ends every other search: a double's bracket spans
// fewer than 2^6 cells.
template <typename T>
t_floor<T> read_floor(const t_readtext *v, t_readround round)
{
    using bits_t = typename t_formatof<T>::bits_t;
    t_bracket bracket = read_bracket<T>(v);
    uint64_t below = read_cell<T>(bracket.lo), above = read_cell<T>(bracket.hi);
    uint64_t half = round == READ_NEAREST;   // spans start at midpoints
    // boundary(lo) <= V < boundary(hi), hi at most top + 1.
    bits_t lo = (bits_t)((below + half) >> 1), hi = (bits_t)((above + half) >> 1) + 1;
    if (hi - lo == 1)
        return {lo, 1};
    int lo_sign = 1;
    if constexpr (read_raise_of<T> - 1 > t_formatof<T>::sig_bits) {
        bits_t probe = hi - 1;
        for (int32_t step = 0; step < 3 && hi - lo > 1; step++) {
            int s = read_compare_boundary<T>(v, probe, round);
            if (s >= 0) {
                lo = probe;
                lo_sign = s;
                probe++;
            } else {
                hi = probe;
                probe--;
            }
        }
    }
    while (hi - lo > 1) {
        bits_t mid = lo + (hi - lo) / 2;
        int s = read_compare_boundary<T>(v, mid, round);
        if (s >= 0) {
            lo = mid;
            lo_sign = s;
        } else {
            hi = mid;
        }
    }
    return {lo, lo_sign};
}

// The magnitude's pattern. To nearest the floor is the answer, V on its
// boundary a tie that goes to the even one of b - 1 and b; from the
// midpoint past the largest finite value on, that is infinity. Directed,
// from value(b) <= V < value(b + 1); from top's value on, infinity or the
// largest finite value toward zero.
template <typename T>
typename t_formatof<T>::bits_t read_round(t_floor<T> f, t_readround round)
{
    using R = t_readformat<T>;
    if (round == READ_NEAREST)
        return f.sign == 0 && (f.b & 1) ? f.b - 1 : f.b;
    if (f.b == R::top)
        return round == READ_TOWARD_ZERO ? R::largest : R::top;
    return round == READ_AWAY && f.sign != 0 ? f.b + 1 : f.b;
}

// The lead outside the range that needs the comparisons (t_readformat's
// lead_over and lead_under): the largest finite value or infinity above
// it, 0 or the least subnormal under it.
template <typename T>
typename t_formatof<T>::bits_t read_far(const t_readtext *v, t_readround round)
{
    using R = t_readformat<T>;
    if (v->lead >= R::lead_over)
        return round == READ_TOWARD_ZERO ? R::largest : R::top;
    return round == READ_AWAY ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The one product.
//
// Most texts have few significant digits: w, the integer of all of them,
// fits in 64 bits, and V = w * radix^q exactly, q = lead - (w's digits).
// One 64 x 64-bit product of w, normalised, with radix^q truncated to 64
// bits places V closely enough to decide the float, unless V lies within
// a few units of the product's last bit of a boundary; then, and for the
// rest (more digits, V outside the normal floats), the search decides.

// The places of one radix in the table of powers (powers.h). Entry q of
// the radix gives radix^q = (m + delta) * 2^k, m in [2^63, 2^64) an
// integer and 0 <= delta < 1: m is truncated, never rounded up. k =
// floor(q log2 radix) - 63, made from log_2 at run time (read_pow_k). q
// runs over the powers a text of at most `digits` significant digits can
// meet on the way to a normal float: w < 2^64 and V = w * radix^q >=
// 2^-126 need radix^q > 2^-190 (READ_POW_BITS), and w >= 1 and V < 2^128
// need radix^q < 2^128. A radix 2^a reads no entries: m = 2^63 and k =
// a q - 63 exactly.
struct t_readpowradix {
    int32_t qlo, qhi;     // radix^-qlo < 2^190 and radix^qhi < 2^128, both the last such
    int32_t offset;       // index of entry qlo in fast_pows
    int32_t exact_max;    // 0 <= q <= exact_max: delta = 0 (any q for a radix 2^a)
    int32_t digits;       // the most digits whose integer fits in 64 bits: radix^digits <= 2^64
    bool binary;          // radix 2^a: no entries
    int64_t log_2;        // fast_log2_fixed(radix) (powers.h)
    const uint8_t *values;   // read_values_of(radix), for the scan
};

struct t_readpowradixes {
    t_readpowradix of[65];
};

constexpr t_readpowradixes read_pow_radixes_make()
{
    t_readpowradixes t{};
    for (uint32_t r = 2; r <= 64; r++) {
        t_readpowradix &p = t.of[r];
        int32_t a = (int32_t)std::countr_zero(r);
        p.binary = std::has_single_bit(r);
        p.log_2 = (int64_t)fast_log2_fixed(r);
        p.values = read_values_of((int32_t)r)->of;
        p.qhi = p.binary ? 127 / a : big_last_power(r, 128);
        p.qlo = p.binary ? -((READ_POW_BITS - 1) / a) : -big_last_power(r, READ_POW_BITS);
        // The odd part of radix^q fits in 64 bits up to exact_max.
        p.exact_max = p.binary ? p.qhi : big_last_power(r >> a, 64);
        p.digits = p.binary ? 64 / a : big_last_power(r, 64);
        const t_fastradix &fr = fast_radixes.of[r];
        p.offset = p.binary ? 0 : fr.offset + p.qlo - fr.jlo;
    }
    return t;
}
inline constexpr t_readpowradixes read_pow_radixes = read_pow_radixes_make();

// k of entry q: floor(q log2 radix) - 63, q log_2 below 2^40 in magnitude.
constexpr int32_t read_pow_k(const t_readpowradix &p, int32_t q)
{
    return (int32_t)(((int64_t)q * p.log_2) >> 32) - 63;
}

// Entry q of radix r is the table's entry j = q: r^q = (c + delta) * 2^K
// there, c = hi * 2^64 + lo. So r^q = (hi + (lo + delta) / 2^64) * 2^(K +
// 64) with 0 <= (lo + delta) / 2^64 < 1: m = hi, truncated (the floor of
// a floor is the floor), and k = K + 64; m is exact where the entry is
// and lo = 0. Checked for every entry of every radix: that the table has
// it, normalised, at offset + q - qlo, its k as read_pow_k makes it and
// its exactness as exact_max says; a radix 2^a, k = a q - 63. And that
// the reader's places come from the fast digits' constants (powers.h):
// log2 radix here is the one whose reciprocal, rounded up, is their log_r
// 2; qhi is their greatest leading exponent, jlo = -qhi - 2; the table
// starts at qlo, or at jlo where qlo lies above it.
constexpr bool read_pows_hold()
{
    for (uint32_t r = 2; r <= 64; r++) {
        const t_readpowradix &p = read_pow_radixes.of[r];
        const t_fastradix &fr = fast_radixes.of[r];
        if (fr.log_2 != UINT64_MAX / (uint64_t)p.log_2 + 1)
            return false;
        if (p.binary) {
            int32_t a = (int32_t)std::countr_zero(r);
            for (int32_t q = p.qlo; q <= p.qhi; q++)
                if (read_pow_k(p, q) != a * q - 63)
                    return false;
            continue;
        }
        if (p.qlo < fr.jleast || p.qhi > fr.jhi)
            return false;
        if (fr.jlo != -p.qhi - 2 || fr.jleast != (p.qlo < fr.jlo ? p.qlo : fr.jlo))
            return false;
        for (int32_t q = p.qlo; q <= p.qhi; q++) {
            int32_t at = p.offset + q - p.qlo;
            if (at != fr.offset + q - fr.jlo)
                return false;
            const t_pow128 &c = fast_pows.c[at];
            int32_t kx = fast_pows.k[at];
            bool exact = (kx & 1) != 0 && c.lo == 0;
            if (c.hi >> 63 != 1 || (kx >> 1) + 64 != read_pow_k(p, q)
                || exact != (q >= 0 && q <= p.exact_max))
                return false;
        }
    }
    return true;
}
static_assert(read_pows_hold());
// A radix 2^a: every entry's k is a q - 63 exactly, and radix^q exact.
static_assert(read_pow_radixes.of[2].log_2 == (int64_t)1 << 32
    && read_pow_radixes.of[64].log_2 == (int64_t)6 << 32);
// 2^64 = 2^64, 10^19 < 2^64 < 10^20, 64^10 < 2^64 < 64^11; 5^27 < 2^64 <
// 5^28; 10^-45 is the lowest: 10^-46 * 2^64 < 2^-126.
static_assert(read_pow_radixes.of[2].digits == 64 && read_pow_radixes.of[10].digits == 19
    && read_pow_radixes.of[16].digits == 16 && read_pow_radixes.of[64].digits == 10
    && read_pow_radixes.of[3].digits == 40);
static_assert(read_pow_radixes.of[10].exact_max == 27 && read_pow_radixes.of[10].qhi == 38
    && read_pow_radixes.of[10].qlo == -57);
// 10^0 = 2^63 * 2^-63, 10^1 = 0xa << 60 * 2^-60, 10^-1 truncated, and
// the lowest, 10^-57 = 0xc8de047564d20a8b.. * 2^-253 (2^189 < 10^57 <
// 2^190), truncated.
static_assert(fast_pows.c[read_pow_radixes.of[10].offset - read_pow_radixes.of[10].qlo].hi
        == (uint64_t)1 << 63
    && fast_pows.c[read_pow_radixes.of[10].offset + 1 - read_pow_radixes.of[10].qlo].hi
        == (uint64_t)0xa << 60
    && fast_pows.c[read_pow_radixes.of[10].offset - 1 - read_pow_radixes.of[10].qlo].hi
        == 0xcccccccccccccccc
    && fast_pows.c[read_pow_radixes.of[10].offset].hi == 0xc8de047564d20a8b
    && read_pow_k(read_pow_radixes.of[10], -57) == -253);

// The text as the one product reads it: V = w * radix^q, w of at most
// `digits` digits, all the significant digits of the text.
struct t_readshort {
    uint64_t w;   // 0 for a text of zeros
    int64_t q;
    bool minus;
};

// Texts this long or longer are left to read_index, so that no count here
// needs its saturation.
inline constexpr size_t READ_SCAN_LEN_MAX = (size_t)1 << 24;
// The most exponent digits read here: below 64^8 = 2^48, the exponent and
// q stay far inside int64_t. More (leading zeros, say) are read_index's.
inline constexpr ptrdiff_t READ_SCAN_EXPONENT_DIGITS = 8;

// The digits of the radix from p on, up to the first char that is none,
// into *w (mod 2^64: the caller counts the digits). Returns where it
// stopped.
inline const char *read_scan_digits(const char *p, const char *end, const uint8_t *values,
    uint32_t radix, uint64_t *w)
{
    uint64_t x = *w;
    for (; p < end; p++) {
        uint32_t d = values[(uint8_t)*p];
        if (d >= radix)
            break;
        x = x * radix + d;
    }
    *w = x;
    return p;
}

// One pass over the common text: a sign, digits with at most one point,
// and an exponent, the grammar of read_index. True with *s filled where
// the text is a number of at most `digits` significant digits and at most
// READ_SCAN_EXPONENT_DIGITS exponent digits; false for every other text,
// number or not, which read_index then reads from its start. So whatever
// this accepts read_index accepts too, with the same V: the digits as one
// integer w, times radix^(exponent - the digits after the point). The
// zeros in front of the first non-zero digit leave w at 0; they are
// counted only where the digits are more than `digits`, to tell whether
// w has wrapped.
//
// The exponent starts at a marker (read_marker): "e", or "E" in a radix
// whose capitals fold, both of value 14 there, and 38 elsewhere, no
// marker. In a radix of at most 14 the marker is no digit and stops the
// digits, and a sign may follow it or not. From radix 15 on it is a
// digit, and only one followed by a sign is the marker: the digits stop at
// the sign after it, and that digit, the last one read, is taken back:
// (w - 14) / radix, exact where w has not wrapped, which the count of
// digits shows. Since a sign is no digit, the first sign after the digits
// is the only place the first marker can be.
inline bool read_scan(t_readshort *s, const char *text, size_t len, uint32_t radix,
    uint32_t ebase)
{
    static_assert(READ_FOLDED_MAX >= 14 && read_value(read_folded_values, 'E') == 14
        && read_value(read_exact_values, 'E') != 14 && read_value(read_exact_values, '0') == 0);
    if (len == 0 || len >= READ_SCAN_LEN_MAX)
        return false;
    const t_readpowradix &rp = read_pow_radixes.of[radix];
    const uint8_t *values = rp.values;
    const char *p = text, *end = text + len;
    s->minus = *p == '-';
    p += *p == '-' || *p == '+';
    const char *start = p, *point = nullptr;
    uint64_t w = 0;
    p = read_scan_digits(p, end, values, radix, &w);
    const char *run = start;
    if (p < end && *p == '.') {
        point = p;
        run = ++p;
        p = read_scan_digits(p, end, values, radix, &w);
    }
    // The digits read, and where they end.
    ptrdiff_t count = p - start - (point != nullptr);
    const char *last = p;
    int64_t exponent = 0;
    if (p < end) {
        // The marker: the last digit read, or the char the digits stopped
        // at; e, the exponent's first digit, past the sign where there is
        // one, so that e[-1] is the sign or the marker.
        const char *e;
        if (p > run && (*p == '+' || *p == '-') && values[(uint8_t)p[-1]] == 14) {
            last = p - 1;
            count--;
            e = p + 1;
        } else if (values[(uint8_t)*p] == 14) {
            // No digit here, so the radix is at most 14: the sign is
            // optional.
            e = p + 1 + (p + 1 < end && (p[1] == '+' || p[1] == '-'));
        } else {
            return false;
        }
        if (end - e < 1 || end - e > READ_SCAN_EXPONENT_DIGITS)
            return false;
        const uint8_t *evalues = read_values_of((int32_t)ebase)->of;
        bool eminus = e[-1] == '-';
        for (; e < end; e++) {
            uint32_t d = evalues[(uint8_t)*e];
            if (d >= ebase)
                return false;
            exponent = exponent * ebase + d;
        }
        exponent = eminus ? -exponent : exponent;
    }
    if (count == 0)
        return false;
    // The digits in w, a marker taken back among them, at most `digits`
    // from the first non-zero one.
    const int32_t digits = rp.digits;
    ptrdiff_t in_w = count + (last != p);
    if (in_w > digits) {
        // The zeros in front, and the point among them.
        const char *z = start;
        while (z < last && (*z == '0' || *z == '.'))
            z++;
        if (in_w - (z - start) + (point != nullptr && point < z) > digits)
            return false;
    }
    if (last != p)
        w = (w - 14) / radix;
    s->w = w;
    s->q = exponent - (point != nullptr ? last - point - 1 : 0);
    return true;
}

// A whole number w from 1 to 2^sig_bits - 1 (q = 0) is a value of the
// format as it stands, in every radix and every direction: its pattern
// from its bit width b <= sig_bits, the leading bit moved to the hidden
// place sig_bits - 1, which the exponent field's b - 1 + bias then takes
// one from, with no product and no rounding.
template <typename T>
[[gnu::always_inline]] inline bool read_small_whole(typename t_formatof<T>::bits_t *bits,
    uint64_t w, int64_t q)
{
    using F = t_formatof<T>;
    using bits_t = typename F::bits_t;
    if ((q != 0) | (w >= ((uint64_t)1 << F::sig_bits)))
        return false;
    bits_t n = (bits_t)w;
    int32_t b = (int32_t)std::bit_width(n);
    *bits = ((bits_t)(b - 1 + F::bias - 1) << F::fraction_bits) + (n << (F::sig_bits - b));
    return true;
}

// The pattern of V = w * radix^q, w not 0, rounded in direction dir as
// read_round_of makes it for the sign, where one product decides it: a
// normal value or infinity by rounding up from the largest. False where
// it does not decide, and the search reads the text. Written out below
// for the float, 24 significant bits and 40 below them; for a format of
// sig_bits, the same with rem the low 64 - sig_bits bits (a double's
// 11, a step of 2048 units, its margin of 3 as narrow beside it). The
// table's q lie inside the float's range (V from 2^-190 to 2^192), deep
// inside the double's, so that every double it reaches is normal.
//
// With W = w << z in [2^63, 2^64) and radix^q = (m + delta) * 2^k, V =
// W (m + delta) 2^(k - z), and W (m + delta) = W m + W delta with 0 <=
// W delta < 2^64. So, with W m = hi * 2^64 + lo, the value X = W (m +
// delta) / 2^64 lies in [hi + lo / 2^64, hi + lo / 2^64 + 1), within [hi,
// hi + 2); where hi < 2^63 it is doubled, hi and lo shifted by one bit,
// and 2X lies within [hi, hi + 3). MARGIN: X lies in [hi, hi + 3). Its
// top 24 bits are the significand sig; its low 40, rem, are the place in
// the float's step of 2^40 units. To nearest, the midpoint is at rem =
// 2^39: X < midpoint where rem + 3 <= 2^39, X > midpoint where rem >
// 2^39, else undecided. Directed, the floats are at rem = 0 and 2^40: V
// lies strictly between sig and sig + 1 where rem >= 1 and rem + 3 <=
// 2^40, else undecided. Where delta = 0 (radix^q's odd part fits in 64
// bits, exact_max) X = hi + lo / 2^64 exactly, and within the margin the
// comparisons are made exactly, ties included.
// X < hi + 3 < (sig + 1) 2^40 + 2^39 keeps a rounding up below the next
// midpoint; sig + 1 = 2^24 carries into the exponent field, to infinity's
// pattern from the largest float, which is the rounding's answer there.
template <typename T>
inline bool read_one_product(typename t_formatof<T>::bits_t *bits, uint64_t w, int64_t q,
    uint32_t radix, t_fpdirection dir, bool minus)
{
    using F = t_formatof<T>;
    using R = t_readformat<T>;
    using bits_t = typename F::bits_t;
    if (read_small_whole<T>(bits, w, q))
        return true;
    const t_readpowradix &p = read_pow_radixes.of[radix];
    // q - qlo, unsigned: below 0 it is far above qhi - qlo.
    uint64_t at = (uint64_t)q - (uint64_t)(int64_t)p.qlo;
    if (at > (uint64_t)(p.qhi - p.qlo))
        return false;
    uint64_t m = p.binary ? (uint64_t)1 << 63 : fast_pows.c[p.offset + (int32_t)at].hi;
    int32_t z = std::countl_zero(w);
    t_u128 x = limbnum_mul128(w << z, m);
    // W m >= 2^126; where hi >= 2^63, V lies in [2^b, 2^(b + 1)); else hi
    // and lo are doubled.
    int32_t b = read_pow_k(p, (int32_t)q) - z + 127;
    // The doubling without a branch: the two cases come about as often.
    uint32_t low = (uint32_t)(x.hi >> 63) ^ 1;
    x.hi = x.hi << low | (x.lo >> 63 & low);
    x.lo <<= low;
    b -= (int32_t)low;
    // b is V's binade, up to the margin: a normal float's, or no answer.
    if (b < R::least_binade || b > R::most_binade)
        return false;
    constexpr uint64_t STEP = (uint64_t)1 << (64 - F::sig_bits), HALF = STEP >> 1;
    static_assert(HALF > 3);
    uint64_t rem = x.hi & (STEP - 1);
    uint32_t up;
    // The margin decides alone, whether or not the power is exact; within
    // it, only an exact power, with X = hi + lo / 2^64, does.
    // To nearest as read_round_of rounds, a direction outside the list
    // too.
    static_assert(FPENV_TO_NEAREST == 0 && FPENV_TOWARD_ZERO == 3);
    bool nearest = dir == FPENV_TO_NEAREST || dir > FPENV_TOWARD_ZERO, near;
    if (nearest) {
        up = rem > HALF;
        near = rem + 3 > HALF && !up;
    } else {
        up = read_round_of(dir, minus) == READ_AWAY;
        near = rem == 0 || rem + 3 > STEP;
    }
    if (near) {
        if (!(p.binary || (q >= 0 && q <= p.exact_max)))
            return false;
        if (nearest)
            up = rem == HALF && (x.lo != 0 || (x.hi >> (64 - F::sig_bits) & 1) != 0);
        else
            up = up && (rem != 0 || x.lo != 0);
    }
    bits_t sig = (bits_t)(x.hi >> (64 - F::sig_bits));   // [2^(sig_bits - 1), 2^sig_bits)
    *bits = ((bits_t)(b + F::bias) << F::fraction_bits) + (sig - F::hidden_bit) + up;
    return true;
}

// V = w * radix^q, w the integer of all the significant digits, where
// they are at most `digits` (radix^digits <= 2^64): V's digits are
// d1 ... dn and V = 0.d1 ... dn * radix^lead. False for more digits.
bool read_all_digits(const t_readtext *v, uint64_t *w, int64_t *q)
{
    const int32_t most = read_pow_radixes.of[v->radix].digits;
    uint64_t x = 0;
    int32_t n = 0;
    for (size_t j = v->first; j <= v->last; j += 1 + (j + 1 == v->point)) {
        if (++n > most)
            return false;
        x = x * v->radix + v->values[(uint8_t)v->text[j]];
    }
    *w = x;
    *q = v->lead - n;
    return true;
}

// Whether the format's entry scans the text and tries the one product
// before the search: the float's does (limbnum_read); the double's goes
// to the index at once, and the one product is tried there, on the
// indexed digits.
template <typename T>
inline constexpr bool read_scanned = std::is_same_v<T, float>;

// The texts that the one product leaves: the index and the search.
template <typename T>
[[gnu::noinline]] bool read_searched(T *out, const char *text, size_t len, uint32_t radix,
    uint32_t eradix, t_fpdirection dir)
{
    using R = t_readformat<T>;
    using bits_t = typename R::bits_t;
    bool minus = false;
    bits_t bits;
    if (read_infinity(text, len, &minus)) {
        bits = R::top;
    } else {
        t_readtext v;
        if (!read_index(&v, text, len, radix, eradix))
            return false;
        minus = v.minus;
        t_readround round = read_round_of(dir, minus);
        uint64_t w;
        int64_t q;
        if (v.zero)
            bits = 0;
        else if (v.lead >= R::lead_over || v.lead <= R::lead_under)
            bits = read_far<T>(&v, round);
        else if (read_scanned<T> || !read_all_digits(&v, &w, &q)
            || !read_one_product<T>(&bits, w, q, radix, dir, minus))
            bits = read_round<T>(read_floor<T>(&v, round), round);
    }
    *out = std::bit_cast<T>(bits | (bits_t)minus << (t_formatof<T>::total_bits - 1));
    return true;
}

} // namespace

// The float: the scan and the one product, else the search.
bool limbnum_read(float *out, const char *text, size_t len, int32_t r, int32_t ebase,
    t_fpdirection dir)
{
    // Clamped as limbnum_clamp_radix does, the common radix at one test.
    uint32_t radix = (uint32_t)r - 2 <= 62 ? (uint32_t)r : (uint32_t)limbnum_clamp_radix(r);
    uint32_t eradix =
        (uint32_t)ebase - 2 <= 62 ? (uint32_t)ebase : (uint32_t)limbnum_clamp_radix(ebase);
    t_readshort s;
    uint32_t bits = 0;
    if (read_scan(&s, text, len, radix, eradix)
        && (s.w == 0 || read_one_product<float>(&bits, s.w, s.q, radix, dir, s.minus))) {
        *out = std::bit_cast<float>(bits | (uint32_t)s.minus << 31);
        return true;
    }
    return read_searched(out, text, len, radix, eradix, dir);
}

// The double: the index, then the one product where the digits allow it,
// else the search. The scan is called from the float's entry alone, which
// lets the compiler fold it into that entry as one function; a second
// call, from here, cost the float's common texts 2 to 3 per cent more
// instructions (bench/icount.sh).
#if LIMBNUM_DOUBLE
bool limbnum_read(double *out, const char *text, size_t len, int32_t r, int32_t ebase,
    t_fpdirection dir)
{
    uint32_t radix = (uint32_t)limbnum_clamp_radix(r);
    uint32_t eradix = (uint32_t)limbnum_clamp_radix(ebase);
    return read_searched(out, text, len, radix, eradix, dir);
}
#endif
