// The seeded input sets that the benchmark, the instruction counter and the
// output comparison share. The generator is written out here, so a set is
// the same on every machine and with every standard library.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// A power of two, so that a benchmark cycles through a set with a mask.
inline constexpr size_t BENCH_SET_SIZE = 4096;

struct t_splitmix {
    uint64_t state;
};

inline uint64_t splitmix_next(t_splitmix *g)
{
    uint64_t z = (g->state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

// Uniform in [0, 1), 53 bits.
inline double splitmix_unit(t_splitmix *g)
{
    return (double)(splitmix_next(g) >> 11) * 0x1p-53;
}

enum t_inputset { SET_TYPICAL, SET_ALL_RANGE, SET_SMALL_INT, SET_COUNT };

inline const char *inputset_name(t_inputset s)
{
    static const char *const names[SET_COUNT] = {"typical", "all-range", "small-int"};
    return names[s];
}

// typical:   magnitudes log-uniform from 1e-3 to 1e6, either sign;
// all-range: random finite bit patterns, subnormals and zeros included;
// small-int: integers from -9999 to 9999.
inline std::vector<float> inputset_make(t_inputset s, size_t n = BENCH_SET_SIZE)
{
    t_splitmix g = {0x6e756d6f72610000u + (uint64_t)s};
    std::vector<float> v;
    v.reserve(n);
    while (v.size() < n) {
        uint64_t r = splitmix_next(&g);
        float f = 0;
        if (s == SET_TYPICAL) {
            double mag = std::exp(std::log(1e-3) + splitmix_unit(&g) * std::log(1e9));
            f = (float)((r & 1) ? -mag : mag);
        } else if (s == SET_ALL_RANGE) {
            uint32_t bits = (uint32_t)r;
            if ((bits & 0x7f800000u) == 0x7f800000u)
                continue;
            f = std::bit_cast<float>(bits);
        } else {
            f = (float)((int64_t)(r % 19999) - 9999);
        }
        v.push_back(f);
    }
    return v;
}
