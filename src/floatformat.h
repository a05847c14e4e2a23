// floatformat: the two binary formats numora writes and reads, the float
// (IEEE 754 binary32) and the double (binary64), as one compile-time
// parameter that each stage takes: its bounds and tables follow from these
// few numbers, so that one code serves both formats.
//
// A finite value is (-1)^s * m * 2^e with m below 2^sig_bits (the
// significand with its hidden bit; a subnormal's has none) and e the gap
// exponent, the weight of m's last bit: from min_gap_exp (subnormals and
// the least normal binade) to max_gap_exp (the largest binade).
#pragma once

// Whether the library holds the double's entries (1 unless the build says
// otherwise). The plug-in of a float Pd takes a copy of the library made
// without them, so that none of their code reaches it: the DLL's linker
// keeps every global function it is given, used or not.
#ifndef LIMBNUM_DOUBLE
#define LIMBNUM_DOUBLE 1
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

template <typename T>
struct t_floatformat;

template <>
struct t_floatformat<float> {
    using bits_t = uint32_t;
    static constexpr int32_t sig_bits = 24;
    static constexpr int32_t field_bits = 8;
    static constexpr int32_t bias = 127;
};

template <>
struct t_floatformat<double> {
    using bits_t = uint64_t;
    static constexpr int32_t sig_bits = 53;
    static constexpr int32_t field_bits = 11;
    static constexpr int32_t bias = 1023;
};

// What follows from the three numbers.
template <typename T>
struct t_formatof : t_floatformat<T> {
    using F = t_floatformat<T>;
    using typename F::bits_t;
    static constexpr int32_t fraction_bits = F::sig_bits - 1;
    static constexpr int32_t field_max = (1 << F::field_bits) - 1;
    static constexpr int32_t total_bits = 1 + F::field_bits + fraction_bits;
    static constexpr bits_t fraction_mask = ((bits_t)1 << fraction_bits) - 1;
    static constexpr bits_t hidden_bit = (bits_t)1 << fraction_bits;
    static constexpr bits_t sign_bit = (bits_t)1 << (total_bits - 1);
    static constexpr bits_t infinity_bits = (bits_t)field_max << fraction_bits;
    // The gap exponent of field 1 (the least normal binade), which
    // subnormals share, and of the largest finite field.
    static constexpr int32_t min_gap_exp = 1 - F::bias - fraction_bits;
    static constexpr int32_t max_gap_exp = field_max - 1 - F::bias - fraction_bits;
};

// Each format is the machine's own: its width, its significand and its
// range, as the C++ library describes them.
template <typename T>
constexpr bool floatformat_matches()
{
    using M = std::numeric_limits<T>;
    using F = t_formatof<T>;
    return M::is_iec559 && M::radix == 2 && M::digits == F::sig_bits
        && sizeof(T) * 8 == (std::size_t)F::total_bits && sizeof(typename F::bits_t) == sizeof(T)
        && M::min_exponent - M::digits == F::min_gap_exp
        && M::max_exponent - M::digits == F::max_gap_exp;
}
static_assert(floatformat_matches<float>() && floatformat_matches<double>());
static_assert(t_formatof<float>::min_gap_exp == -149 && t_formatof<float>::max_gap_exp == 104);
static_assert(t_formatof<double>::min_gap_exp == -1074 && t_formatof<double>::max_gap_exp == 971);

// A finite value's parts: m * 2^e and the sign, from its bits alone.
template <typename T>
struct t_floatparts {
    typename t_floatformat<T>::bits_t m;
    int32_t e;
    bool negative;
};

template <typename T>
constexpr t_floatparts<T> floatformat_split(T f)
{
    using F = t_formatof<T>;
    typename F::bits_t bits = std::bit_cast<typename F::bits_t>(f);
    int32_t field = (int32_t)((bits >> F::fraction_bits) & (typename F::bits_t)F::field_max);
    typename F::bits_t m = (bits & F::fraction_mask) | (field != 0 ? F::hidden_bit : 0);
    int32_t e = (field != 0 ? field : 1) - F::bias - F::fraction_bits;
    return {m, e, (bits & F::sign_bit) != 0};
}
static_assert(floatformat_split(1.0f).m == (1u << 23) && floatformat_split(1.0f).e == -23);
static_assert(floatformat_split(-0x1p-1074).m == 1 && floatformat_split(-0x1p-1074).e == -1074
    && floatformat_split(-0x1p-1074).negative);
static_assert(floatformat_split(0x1.fffffffffffffp+1023).e == 971);
