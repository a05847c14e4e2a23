// Writes the fuzz target's seed corpus: the formatter's worked cases (the
// layouts and their boundaries, ties and carries, odd radixes, extreme
// settings, both styles, every rounding direction), one 18-byte file each,
// and templates of the format message with some of them, into SEEDS; and empties CORPUS, the directory the fuzzer adds to, so that
// every run starts from the same inputs.
//
//   numora_fuzz_seeds SEEDS CORPUS
#include "fuzz_input.h"

#include <bit>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace {

enum { LINUX = 0, WINDOWS = 1 };
enum { NEAREST = 0, UPWARD = 1, DOWNWARD = 2, TOWARDZERO = 3 };

struct t_seed {
    float value;
    int32_t radix, precision, ebase;
    uint8_t style = LINUX, direction = NEAREST;
    const char *tmpl = nullptr;   // a template after the 18 bytes
};

const float inf = std::numeric_limits<float>::infinity();
const float nan_ = std::numeric_limits<float>::quiet_NaN();
const float tiny = std::bit_cast<float>(0x00000001u);
const float largest = std::bit_cast<float>(0x7f7fffffu);
const int32_t imin = std::numeric_limits<int32_t>::min();
const int32_t imax = std::numeric_limits<int32_t>::max();

const t_seed seeds[] = {
    // expansion: zero, signed zero, one, halves, the ends of the range
    {0.0f, 10, 6, 10}, {-0.0f, 10, 6, 10, WINDOWS}, {-0.0f, 16, 6, 16}, {1.0f, 10, 6, 10},
    {0.5f, 10, 6, 10}, {0.5f, 2, 6, 2}, {tiny, 2, 6, 2}, {tiny, 64, 6, 64}, {tiny, 10, 6, 10},
    {tiny, 10, 200, 10}, {tiny, 2, imax, 2}, {tiny, 3, 600, 3}, {largest, 2, 6, 2},
    {largest, 10, 40, 10}, {largest, 16, 6, 16}, {-largest, 64, 6, 64}, {0.5f, 3, 6, 3},
    {0.5f, 7, 6, 7}, {0.25f, 63, 8, 63}, {0.12614f, 45, 6, 45},
    // radixes and exponent radixes outside 2..64, precision extremes
    {100.0f, 65, 6, 16}, {100.0f, 1000, 6, 16}, {100.0f, 1, 6, 16}, {100.0f, 0, 6, 16},
    {100.0f, -3, 6, 16}, {100.0f, imin, 6, imin}, {1e8f, 16, 6, 1}, {1e8f, 16, 6, 0},
    {1e8f, 16, 6, -3}, {1e8f, 16, 6, 100}, {1e8f, 16, 6, imax}, {1234567.0f, 10, -1, 10},
    {1234567.0f, 10, -5, 10}, {1234567.0f, 10, imin, 10}, {7.5f, 10, 0, 10},
    {1e30f, 10, 2147483520, 10}, {1e30f, 2, imax, 2},
    // layouts and their boundaries
    {255.5f, 16, 6, 16}, {1e6f, 16, 6, 16}, {1e7f, 16, 6, 16}, {1e8f, 16, 6, 16},
    {1e8f, 16, 6, 16, WINDOWS}, {123456.0f, 10, 6, 10}, {1e6f, 10, 6, 10, WINDOWS},
    {0x1p-13f, 10, 6, 10}, {0x1p-14f, 10, 6, 10}, {0x1p-16f, 16, 6, 16}, {0x1p-20f, 16, 6, 16},
    {0.0001f, 10, 6, 10}, {100.0f, 2, 6, 2}, {65536.0f, 16, 4, 16}, {65535.0f, 16, 4, 16},
    {1e9f, 10, 10, 10}, {1e30f, 10, 40, 10}, {4095.0f, 64, 6, 64}, {-0.000123f, 10, 6, 10},
    // ties, carries and cuts
    {2.5f, 10, 1, 10}, {3.5f, 10, 1, 10}, {-2.5f, 10, 1, 10}, {-3.5f, 10, 1, 10},
    {1.5f, 16, 1, 16}, {0.125f, 10, 2, 10}, {0.375f, 10, 2, 10}, {1250.0f, 10, 2, 10},
    {-1350.0f, 10, 2, 10}, {1251.0f, 10, 2, 10}, {1.75f, 2, 1, 2}, {3.5f, 2, 2, 2},
    {7.5f, 2, 3, 2}, {0.95f, 10, 1, 10}, {0.00005f, 10, 1, 10}, {9.5f, 10, 1, 10},
    {999.7f, 10, 3, 10}, {-999.7f, 10, 3, 10}, {63.5f, 64, 1, 64}, {0.00009999f, 10, 3, 10},
    {0.000099996f, 10, 4, 10}, {1.999f, 10, 3, 10}, {0.5001f, 10, 2, 10},
    {1.99951171875f, 16, 3, 16}, {12345.678f, 10, 0, 10}, {123456.5f, 10, 6, 10},
    // odd radixes: the middle digit and exact ties
    {4.0f, 3, 1, 3}, {3.0f, 3, 1, 3}, {7.0f, 5, 1, 5}, {12.0f, 5, 1, 5}, {0.5f, 3, 1, 3},
    {0.5f, 3, 2, 3}, {4.5f, 3, 2, 3}, {13.5f, 3, 1, 3}, {2.5f, 61, 1, 61},
    // rounding directions
    {1.001f, 10, 3, 10, LINUX, UPWARD}, {1.001f, 10, 3, 10, LINUX, DOWNWARD},
    {1.001f, 10, 3, 10, LINUX, TOWARDZERO}, {-1.001f, 10, 3, 10, LINUX, DOWNWARD},
    {-1.001f, 10, 3, 10, WINDOWS, UPWARD}, {0.3f, 10, 6, 10, LINUX, UPWARD},
    {-largest, 3, 40, 3, WINDOWS, DOWNWARD}, {tiny, 39, 1, 40, LINUX, UPWARD},
    // infinities and NaNs
    {inf, 10, 6, 10}, {-inf, 10, 6, 10}, {nan_, 16, 6, 16}, {-nan_, 16, 6, 16},
};

// Templates: each conversion with every flag, widths and precisions at
// and past their maximum, text around the conversion, cuts left of the
// first digit in f, carries, non-finite answers, and refused templates.
const t_seed template_seeds[] = {
    {15.0f, 16, 6, 16, LINUX, NEAREST, "%02g"}, {0.5f, 10, 6, 10, LINUX, NEAREST, "%.2f"},
    {44.0f, 2, 6, 2, LINUX, NEAREST, "%08.0f"}, {7.0f, 10, 6, 10, LINUX, NEAREST, "track%03g"},
    {123456.0f, 10, 6, 10, LINUX, NEAREST, "%+.3e"}, {9.99f, 10, 6, 10, LINUX, NEAREST, "%.1e"},
    {1.0f, 10, 6, 10, LINUX, NEAREST, "%#g"}, {999999.5f, 10, 6, 10, LINUX, NEAREST, "%#g"},
    {0.001f, 10, 6, 10, LINUX, UPWARD, "%.1f"}, {-0.001f, 10, 6, 10, LINUX, DOWNWARD, "%.1f"},
    {-0.0f, 10, 6, 10, LINUX, NEAREST, "%+08.3f"}, {-0.0f, 10, 6, 10, WINDOWS, NEAREST, "% e"},
    {-1.5f, 10, 6, 10, LINUX, NEAREST, "%-+ #012.3e|"}, {tiny, 2, 6, 2, WINDOWS, NEAREST, "%.1000e"},
    {largest, 2, 6, 2, LINUX, NEAREST, "%+.1000f"}, {-largest, 3, 6, 3, LINUX, TOWARDZERO, "%#.40f"},
    {0.5f, 3, 6, 3, LINUX, NEAREST, "%.0f"}, {4095.5f, 64, 6, 64, LINUX, NEAREST, "%.1f"},
    {1.0f, 10, 6, 10, LINUX, NEAREST, "%1000.0f"}, {1.0f, 10, imax, 10, LINUX, NEAREST, "%-g"},
    {inf, 10, 6, 10, LINUX, NEAREST, "%+010f"}, {-nan_, 10, 6, 10, LINUX, NEAREST, "x%-9e%%"},
    {1.0f, 10, 6, 10, LINUX, NEAREST, "%g"}, {1.0f, 10, 6, 10, LINUX, NEAREST, "%lf"},
    {1.0f, 10, 6, 10, LINUX, NEAREST, "%g%g"}, {1.0f, 10, 6, 10, LINUX, NEAREST, "100%%"},
};

// Inputs the fuzzer found, kept as named seeds so that each is tried first.
struct t_finding {
    const char *name;
    t_seed seed;
};

const t_finding findings[] = {
    // The fixed layout's digit bound P - (lead + 1) overflowed int32 for a
    // precision within lead + 1 of INT32_MAX: 0.01 came out as "0".
    {"found-fixed-bound-overflow", {0.01f, 10, imax, 10}},
};

}   // namespace

static bool write_seed(const char *dir, const char *name, const t_seed &s)
{
    t_fuzzinput in{std::bit_cast<uint32_t>(s.value), s.radix, s.precision, s.ebase, s.style,
        s.direction, s.tmpl != nullptr, {}};
    uint8_t bytes[fuzz_input_size + fuzz_template_max];
    fuzz_encode(in, bytes);
    size_t n = fuzz_input_size;
    for (const char *c = s.tmpl; c && *c && n < sizeof bytes; c++)
        bytes[n++] = (uint8_t)*c;
    FILE *f = fopen((std::filesystem::path(dir) / name).c_str(), "wb");
    bool ok = f && fwrite(bytes, 1, n, f) == n;
    if (f && fclose(f) != 0)
        ok = false;
    if (!ok)
        fprintf(stderr, "numora_fuzz_seeds: cannot write %s in %s\n", name, dir);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: numora_fuzz_seeds SEEDS CORPUS\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(argv[1], ec);
    fs::remove_all(argv[2], ec);
    if (!fs::create_directories(argv[1], ec) || !fs::create_directories(argv[2], ec)) {
        fprintf(stderr, "numora_fuzz_seeds: cannot create %s and %s\n", argv[1], argv[2]);
        return 1;
    }
    int n = 0;
    char name[32];
    for (const t_seed &s : seeds) {
        snprintf(name, sizeof name, "case-%03d", n++);
        if (!write_seed(argv[1], name, s))
            return 1;
    }
    for (const t_seed &s : template_seeds) {
        snprintf(name, sizeof name, "template-%03d", n++);
        if (!write_seed(argv[1], name, s))
            return 1;
    }
    for (const t_finding &f : findings) {
        n++;
        if (!write_seed(argv[1], f.name, f.seed))
            return 1;
    }
    printf("numora_fuzz_seeds: %d seeds in %s\n", n, argv[1]);
    return 0;
}
