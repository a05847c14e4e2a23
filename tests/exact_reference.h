// The exact reference for tests: a float's digits in any radix from exact
// rational arithmetic (GMP), rounded at a precision in any rounding
// direction, and the g-style text assembled from them by the layout rules,
// independently of numora's own writer.
//
// An exact tie (the dropped digits are exactly half a unit of the last kept
// digit) is broken by the parity of the kept part of the limb that holds the
// last kept digit, that limb's kept digits taken as a number: in an even
// radix the parity of the last kept digit, in an odd radix (0.5 in radix 3
// is 0.111... forever) numora's own rule.
#pragma once

#include "fpenv.h"
#include "convert.h"

#include <gmp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace exact_reference {

inline constexpr char alphabet[] = "0123456789abcdefghijkmnopqrstuvwxyzACDEFGHJKLMNPQRTUVWXYZ?!@#%^&";
static_assert(sizeof alphabet == 65);

// Radix digits a limb holds: the largest n with radix^n below 2^32.
inline int digits_per_limb(int radix)
{
    int n = 0;
    for (uint64_t p = (uint64_t)radix; p <= 0xffffffffu; p *= (uint64_t)radix)
        n++;
    return n;
}

// A number rounded to P significant digits: digit values, most significant
// first (exactly P of them, the first non-zero), with the exponent of the
// first digit. A zero has no digits.
struct t_rounded {
    bool negative;
    std::vector<int> digits;
    int lead;
};

// The g-style text of a rounded number at precision P: fixed while
// -4 <= lead < P, else exponential; zeros at the end of the digits and a
// point with nothing after it are not written; the exponent is |lead| in
// radix ebase (clamped to 2..64), at least width digits.
inline std::string gstyle(const t_rounded &n, int P, int ebase, t_limbstyle style)
{
    std::string s;
    if (n.digits.empty())
        return n.negative && style.signed_zero ? "-0" : "0";
    if (n.negative)
        s += '-';
    size_t used = n.digits.size();
    while (used > 1 && n.digits[used - 1] == 0)
        used--;
    auto digit = [&](long k) { return k >= 0 && (size_t)k < used ? alphabet[n.digits[k]] : '0'; };
    if (n.lead >= -4 && n.lead < P) {
        if (n.lead < 0) {
            s += "0.";
            s.append((size_t)(-n.lead - 1), '0');
            for (size_t k = 0; k < used; k++)
                s += digit((long)k);
        } else {
            for (long k = 0; k <= n.lead; k++)
                s += digit(k);
            if ((long)used > n.lead + 1) {
                s += '.';
                for (long k = n.lead + 1; k < (long)used; k++)
                    s += digit(k);
            }
        }
        return s;
    }
    s += digit(0);
    if (used > 1) {
        s += '.';
        for (size_t k = 1; k < used; k++)
            s += digit((long)k);
    }
    int e = ebase < 2 ? 2 : ebase > 64 ? 64 : ebase;
    std::string x;
    for (long m = std::labs((long)n.lead); m > 0; m /= e)
        x.insert(x.begin(), alphabet[m % e]);
    while ((int)x.size() < style.exp_digits)
        x.insert(x.begin(), '0');
    s += n.lead < 0 ? "e-" : "e+";
    return s + x;
}

// Exact rational arithmetic on the float's value M * 2^E.
struct t_mpz {
    mpz_t z;
    t_mpz() { mpz_init(z); }
    ~t_mpz() { mpz_clear(z); }
    t_mpz(const t_mpz &) = delete;
    t_mpz &operator=(const t_mpz &) = delete;
};

struct t_exact {
    bool negative = false;
    bool zero = true;
    std::vector<int> truncated;   // the first P digits, not rounded
    int lead = 0;                 // exponent of the leading digit, before rounding
    int dropped = 0;              // -1, 0, 1: dropped part below, at, above half; 0 also for none
    bool inexact = false;         // something non-zero is dropped
};

class t_exact_ref {
public:
    // Takes |f| as a / b in a radix; returns the exponent of its leading
    // digit (0 for a zero).
    int set(float f, int radix)
    {
        uint32_t bits = std::bit_cast<uint32_t>(f);
        uint32_t field = (bits >> 23) & 0xff, frac = bits & 0x7fffff;
        radix_ = radix;
        negative_ = bits >> 31;
        zero_ = field == 0 && frac == 0;
        lead_ = 0;
        if (zero_)
            return 0;
        uint32_t m = field ? frac | 0x800000 : frac;
        int e = field ? (int)field - 150 : -149;

        mpz_set_ui(a.z, m);
        mpz_set_ui(b.z, 1);
        if (e > 0)
            mpz_mul_2exp(a.z, a.z, (mp_bitcnt_t)e);
        else
            mpz_mul_2exp(b.z, b.z, (mp_bitcnt_t)-e);

        // lead: radix^lead <= a/b < radix^(lead+1)
        int k = (int)std::floor((std::log2((double)m) + e) / std::log2((double)radix));
        while (!at_least(radix, k))
            k--;
        while (at_least(radix, k + 1))
            k++;
        lead_ = k;
        return k;
    }

    // The same for a double, |f| = m * 2^e with m < 2^53.
    int set(double f, int radix)
    {
        uint64_t bits = std::bit_cast<uint64_t>(f);
        uint64_t field = (bits >> 52) & 0x7ff, frac = bits & 0xfffffffffffffu;
        radix_ = radix;
        negative_ = bits >> 63;
        zero_ = field == 0 && frac == 0;
        lead_ = 0;
        if (zero_)
            return 0;
        uint64_t m = field ? frac | ((uint64_t)1 << 52) : frac;
        int e = field ? (int)field - 1075 : -1074;
        mpz_set_ui(a.z, (unsigned long)(m >> 32));
        mpz_mul_2exp(a.z, a.z, 32);
        mpz_add_ui(a.z, a.z, (unsigned long)(m & 0xffffffffu));
        mpz_set_ui(b.z, 1);
        if (e > 0)
            mpz_mul_2exp(a.z, a.z, (mp_bitcnt_t)e);
        else
            mpz_mul_2exp(b.z, b.z, (mp_bitcnt_t)-e);
        int k = (int)std::floor((std::log2((double)m) + e) / std::log2((double)radix));
        while (!at_least(radix, k))
            k--;
        while (at_least(radix, k + 1))
            k++;
        lead_ = k;
        return k;
    }

    t_exact split(double f, int radix, int P)
    {
        int lead = set(f, radix);
        return cut(P - 1 - lead);
    }

    // Splits |f| * radix^cut of the float set last into its integer part
    // (the digits down to cut places after the radix point, left of it for
    // a negative cut; none when the cut is left of the leading digit) and
    // the dropped fraction, compared with one half.
    t_exact cut(int cut)
    {
        t_exact x;
        x.negative = negative_;
        if (zero_)
            return x;
        x.zero = false;
        x.lead = lead_;
        mpz_set(num.z, a.z);
        mpz_set(den.z, b.z);
        scale(num.z, radix_, cut);
        scale(den.z, radix_, -cut);
        mpz_tdiv_qr(q.z, r.z, num.z, den.z);
        x.inexact = mpz_sgn(r.z) != 0;
        mpz_mul_2exp(r.z, r.z, 1);
        int c = mpz_cmp(r.z, den.z);
        x.dropped = !x.inexact ? 0 : c < 0 ? -1 : c > 0 ? 1 : 0;
        // a/b < radix^(lead+1), so the integer part has at most lead+1+cut
        // digits, the first of them non-zero
        int kept = lead_ + 1 + cut;
        x.truncated = digits_of(q.z, radix_, kept > 0 ? kept : 0);
        return x;
    }

    // Splits |f| * radix^(P-1-lead) into its integer part (the P leading
    // digits) and the dropped fraction, compared with one half.
    t_exact split(float f, int radix, int P)
    {
        int lead = set(f, radix);
        return cut(P - 1 - lead);
    }

    // The first n significant digits of |f| at once, with what follows
    // them, for splits at many precisions below n (split_digits).
    struct t_digits {
        bool negative = false;
        bool zero = true;
        int radix = 0;
        int lead = 0;
        std::vector<int> digits;   // n digits from the leading one
        int rest_zero = 1;         // the value past them is 0
        int rest_half = 0;         // ... compared with half a unit of the last: -1, 0, 1
    };

    t_digits digits(float f, int radix, int n)
    {
        t_digits x;
        x.radix = radix;
        t_exact head = split(f, radix, n);
        x.negative = head.negative;
        x.zero = head.zero;
        if (head.zero)
            return x;
        x.lead = head.lead;
        x.digits = head.truncated;
        x.rest_zero = !head.inexact;
        x.rest_half = head.dropped;
        return x;
    }

private:
    t_mpz a, b, num, den, q, r, p, lhs, rhs;
    int radix_ = 2, lead_ = 0;
    bool negative_ = false, zero_ = true;

    // z = z * radix^k for k > 0, unchanged otherwise.
    void scale(mpz_t z, int radix, int k)
    {
        if (k <= 0)
            return;
        mpz_ui_pow_ui(p.z, (unsigned long)radix, (unsigned long)k);
        mpz_mul(z, z, p.z);
    }

    // a/b >= radix^k
    bool at_least(int radix, int k)
    {
        mpz_set(lhs.z, a.z);
        mpz_set(rhs.z, b.z);
        scale(lhs.z, radix, -k);
        scale(rhs.z, radix, k);
        return mpz_cmp(lhs.z, rhs.z) >= 0;
    }

    std::vector<int> digits_of(const mpz_t z, int radix, int P)
    {
        std::vector<int> d((size_t)P);
        mpz_set(p.z, z);
        for (int i = P - 1; i >= 0; i--)
            d[(size_t)i] = (int)mpz_tdiv_q_ui(p.z, p.z, (unsigned long)radix);
        return d;
    }
};

// The split at P significant digits of an expansion with more than P
// digits: the dropped part compared with half a unit of the last kept digit,
// which is 0.(radix/2)000... in an even radix and 0.(radix-1)/2 repeated
// forever in an odd one.
inline t_exact split_digits(const t_exact_ref::t_digits &x, int P)
{
    t_exact e;
    e.negative = x.negative;
    e.zero = x.zero;
    if (x.zero)
        return e;
    e.lead = x.lead;
    size_t n = x.digits.size(), p = (size_t)P;
    e.truncated.assign(x.digits.begin(), x.digits.begin() + (long)p);
    bool rest = !x.rest_zero;
    for (size_t k = p; k < n && !rest; k++)
        rest = x.digits[k] != 0;
    e.inexact = rest;
    if (!rest)
        return e;
    int radix = x.radix;
    if (radix % 2 == 0) {
        int d = x.digits[p], h = radix / 2;
        bool more = !x.rest_zero;
        for (size_t k = p + 1; k < n && !more; k++)
            more = x.digits[k] != 0;
        e.dropped = d < h ? -1 : d > h ? 1 : more ? 1 : 0;
        return e;
    }
    int h = (radix - 1) / 2;
    for (size_t k = p; k < n; k++)
        if (x.digits[k] != h) {
            e.dropped = x.digits[k] < h ? -1 : 1;
            return e;
        }
    e.dropped = x.rest_half;
    return e;
}

// The tie-break: the parity of the kept digits that share a limb with the
// last kept digit, read as a number. Limb k after the units limb holds the
// digits of weights -(k-1)*per-1 down to -k*per, the units limb those of
// per-1 down to 0, and so on up. With no kept digits the kept part is 0,
// even.
inline bool kept_limb_part_odd(const t_exact &x, int radix)
{
    int per = digits_per_limb(radix);
    int P = (int)x.truncated.size();
    int last = x.lead - P + 1;   // weight of the last kept digit
    int group = last >= 0 ? last / per : -((-last + per - 1) / per);
    int top = group * per + per - 1;
    if (top > x.lead)
        top = x.lead;
    int parity = 0;
    for (int w = top; w >= last; w--)
        parity = (parity * radix + x.truncated[(size_t)(x.lead - w)]) & 1;
    return parity;
}

// Rounds the integer part of an exact split in a direction, on the
// magnitude: its digits, one more (a leading 1) after a carry out of the
// highest, and a 1 alone when the cut left no digits and the value rounds
// up. *tie tells of an exact tie under to-nearest.
inline std::vector<int> round_kept(const t_exact &x, int radix, t_fpdirection fe, bool *tie)
{
    std::vector<int> d = x.truncated;
    *tie = false;
    if (x.zero)
        return d;
    bool up = false;
    if (x.inexact) {
        switch (fe) {
        case FPENV_UPWARD: up = !x.negative; break;
        case FPENV_DOWNWARD: up = x.negative; break;
        case FPENV_TOWARD_ZERO: up = false; break;
        case FPENV_TO_NEAREST:
            *tie = x.dropped == 0;
            up = x.dropped > 0 || (*tie && kept_limb_part_odd(x, radix));
        }
    }
    if (up) {
        size_t k = d.size();
        while (k > 0 && d[k - 1] == radix - 1)
            d[--k] = 0;
        if (k == 0)
            d.insert(d.begin(), 1);
        else
            d[k - 1]++;
    }
    return d;
}

// Rounds the exact split at P significant digits in a direction, on the
// magnitude; a carry into a new leading digit raises lead.
inline t_rounded round_exact(const t_exact &x, int radix, t_fpdirection fe, bool *tie)
{
    t_rounded n{x.negative, round_kept(x, radix, fe, tie), x.lead};
    if (x.zero) {
        n.digits.clear();
        n.lead = 0;
        return n;
    }
    if (n.digits.size() > x.truncated.size()) {
        n.digits.pop_back();
        n.lead++;
    }
    return n;
}

// f is n + 1/2 or -(n + 1/2) for a whole n >= 0 (|f| - floor|f| is exact).
inline bool half_integer(float f)
{
    float a = std::fabs(f);
    return a - std::floor(a) == 0.5f;
}

// An exact tie to nearest, stated on the float's bits instead of on its
// digits, for the tests to hold the splits' ties against: the cut of f at
// P significant digits, its leading digit of weight radix^lead, keeps
// j = P - 1 - lead digits after the radix point, and drops exactly half a
// unit of the last kept digit when 2 |f| radix^j is an odd integer. With
// |f| = M 2^E, M odd, and radix = 2^a s, s odd, that is
// M s^j 2^(E + 1 + a j): odd and whole when E + 1 + a j = 0 and, for a cut
// left of the point (j < 0), s^-j divides M. An odd radix (a = 0) ties
// only at the half-integers n + 1/2 (E = -1), at every cut right of the
// point (1/2 is (radix - 1)/2 repeated forever there) and left of it where
// the dropped digits of n are all (radix - 1)/2; an even radix ties a
// half-integer only at the point, where 1/2 is the single digit radix/2.
inline bool exact_tie_at(float f, int radix, int P, int lead)
{
    uint32_t bits = std::bit_cast<uint32_t>(f);
    uint32_t field = (bits >> 23) & 0xff, fraction = bits & 0x7fffff;
    uint32_t M = field ? fraction | 0x800000 : fraction;
    if (M == 0)
        return false;
    int E = (field ? (int)field - 150 : -149) + std::countr_zero(M);
    M >>= std::countr_zero(M);
    int a = std::countr_zero((unsigned)radix);
    uint32_t s = (uint32_t)radix >> a;
    long j = (long)P - 1 - lead;
    if (E + 1 + a * j != 0)
        return false;
    for (long k = j; k < 0; k++) {
        if (M % s != 0)
            return false;
        M /= s;
    }
    return true;
}

}   // namespace exact_reference
