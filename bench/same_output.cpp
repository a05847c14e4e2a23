// Same output, before and after a change to the formatter: two versions of
// the formatter (every file of src/ but the Pd object), each in a namespace
// of its own (ref: the reference, cur: the one under test), convert the
// same floats under the same settings and must write the same texts, of
// the default layout and, float by float in turn, of twenty templates.
// bench/same_output.sh builds and runs it.
//
// The floats: every 4093rd bit pattern of all 2^32 at precisions 1, 6 and
// 17, every 16381st at the others (prime strides, so that the whole range
// is sampled evenly; infinities and NaNs included); and per radix and
// precision the integers, halves and quarters below 4096 (ties), the floats
// next to each power of the radix, and those next to the points where
// rounding at the precision carries into a new leading digit. Settings:
// every radix 2..64 and some outside, precisions from -1 to 2^31-1,
// exponent radixes in and out of range, both platform styles, and all four
// rounding directions. The expansions of every 8191st positive float are
// compared as well, limbs, indices and leading exponent.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace ref {
#include "ref/all.cpp"
}
#undef LIMBNUM_CHECK
namespace cur {
#include "cur/all.cpp"
}

static const int32_t precisions[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 17, 20, 25, 40,
    60, 100, 200, 2147483647};
static const int32_t odd_radixes[] = {0, 1, 65, 1000, -3, INT32_MIN};
static const int rounding[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

static std::atomic<long> compared{0}, mismatches{0};

// Templates beside the default: each layout, with and without "#", with the
// flags, widths and text around; precision -1 leaves the setting's.
static const char *const templates[] = {"%e", "%f", "%.2f", "%.0f", "%+g", "%#g", "% .3e",
    "%010.3e", "%-12.4f", "%#.0e", "%#.0f", "%08.0f", "x%5.1gy", "%.9g", "%#.17g", "%.17e",
    "%+.40f", "%-+#20.10g", "%1g", "%.1e"};
constexpr size_t template_count = sizeof templates / sizeof templates[0];
static ref::t_limbtemplate ref_templates[template_count];
static cur::t_limbtemplate cur_templates[template_count];

static void compare_template(size_t k, float f, int32_t r, int32_t p, int32_t e, bool windows,
    int mode)
{
    char a[cur::LIMBNUM_TEMPLATE_TEXT_SIZE], b[ref::LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t na = cur::limbnum_template_text(a, &cur_templates[k], f, r, p, e,
        windows ? cur::limbnum_windows_style : cur::limbnum_linux_style);
    int32_t nb = ref::limbnum_template_text(b, &ref_templates[k], f, r, p, e,
        windows ? ref::limbnum_windows_style : ref::limbnum_linux_style);
    compared.fetch_add(1, std::memory_order_relaxed);
    if (na != nb || strcmp(a, b) != 0) {
        if (mismatches.fetch_add(1) < 20)
            fprintf(stderr, "differ: bits %08x radix %d precision %d ebase %d %s rounding %d "
                "template '%s': \"%s\" (%d) where the reference writes \"%s\" (%d)\n",
                std::bit_cast<uint32_t>(f), r, p, e, windows ? "windows" : "linux", mode,
                templates[k], a, na, b, nb);
    }
}

static void compare(float f, int32_t r, int32_t p, int32_t e, bool windows, int mode)
{
    // Every float goes through one template too, the templates in turn.
    static thread_local size_t next_template = 0;
    compare_template(next_template, f, r, p, e, windows, mode);
    next_template = (next_template + 1) % template_count;

    char a[cur::LIMBNUM_TEXT_SIZE], b[ref::LIMBNUM_TEXT_SIZE];
    int32_t na = cur::limbnum_text(a, f, r, p, e,
        windows ? cur::limbnum_windows_style : cur::limbnum_linux_style);
    int32_t nb = ref::limbnum_text(b, f, r, p, e,
        windows ? ref::limbnum_windows_style : ref::limbnum_linux_style);
    compared.fetch_add(1, std::memory_order_relaxed);
    if (na != nb || strcmp(a, b) != 0) {
        if (mismatches.fetch_add(1) < 20)
            fprintf(stderr, "differ: bits %08x radix %d precision %d ebase %d %s rounding %d: "
                "\"%s\" (%d) where the reference writes \"%s\" (%d)\n",
                std::bit_cast<uint32_t>(f), r, p, e, windows ? "windows" : "linux", mode, a,
                na, b, nb);
    }
}

// The floats next to x (a positive value): x rounded to float and the 8
// floats on either side.
static void near(std::vector<float> *out, long double x)
{
    if (!(x > 0) || x > std::numeric_limits<float>::max())
        return;
    uint32_t bits = std::bit_cast<uint32_t>((float)x);
    for (int32_t k = -8; k <= 8; k++) {
        uint32_t b = bits + (uint32_t)k;
        if (b < 0x7f800000u)
            out->push_back(std::bit_cast<float>(b));
    }
}

static std::vector<float> edges(int32_t radix, int32_t p)
{
    std::vector<float> v;
    for (int32_t k = 0; k < 4096; k++)
        v.insert(v.end(), {(float)k, k + 0.5f, k + 0.25f});
    for (int32_t k = -160; k <= 130; k++) {
        long double power = powl((long double)radix, (long double)k);
        near(&v, power);
        if (p > 0 && p < 60)
            near(&v, power * (1 - 0.5L * powl((long double)radix, (long double)-p)));
    }
    return v;
}

// The expansions too must agree, limb for limb: a change that keeps the
// texts by luck, with other limbs beneath, would show here first.
static void compare_expansions(int32_t r, int32_t p)
{
    static thread_local ref::t_limbnum a;
    static thread_local cur::t_limbnum b;
    for (uint64_t bits = 0; bits < 0x7f800000u; bits += 8191) {
        float f = std::bit_cast<float>((uint32_t)bits);
        ref::limbnum_expand(&a, f, r, p, ref::limbnum_linux_style);
        cur::limbnum_expand(&b, f, r, p, cur::limbnum_linux_style);
        compared.fetch_add(1, std::memory_order_relaxed);
        bool same = a.first == b.first && a.units == b.units && a.end == b.end && a.lead == b.lead
            && a.negative == b.negative
            && memcmp(a.limbs + a.first, b.limbs + b.first, sizeof a.limbs[0] * (size_t)(a.end - a.first)) == 0;
        if (!same && mismatches.fetch_add(1) < 20)
            fprintf(stderr, "differ: bits %08x radix %d precision %d: the expansions differ\n",
                (uint32_t)bits, r, p);
    }
}

// One radix: a stride under every precision, with the exponent radix and
// the style varying from float to float; then the edges and a sparser
// stride under every rounding direction.
static void sweep(int32_t r)
{
    static const int32_t ebases[] = {0, 10, 2, 64, 16, 1, 100, 36};
    for (int32_t p : precisions) {
        uint64_t stride = p == 1 || p == 6 || p == 17 ? 4093 : 16381;
        uint64_t n = 0;
        for (uint64_t bits = 0; bits <= 0xffffffffu; bits += stride, n++) {
            int32_t e = n % 2 ? r : ebases[(n / 2) % 8];
            compare(std::bit_cast<float>((uint32_t)bits), r, p, e, (n / 16) % 2, FE_TONEAREST);
        }
    }
    for (int32_t p : precisions)
        compare_expansions(r, p);
    for (int mode : rounding) {
        fesetround(mode);
        for (int32_t p : precisions) {
            for (float f : edges(r < 2 ? 2 : r > 64 ? 64 : r, p)) {
                compare(f, r, p, r, false, mode);
                compare(-f, r, p, 10, true, mode);
            }
            if (mode != FE_TONEAREST)
                for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521)
                    compare(std::bit_cast<float>((uint32_t)bits), r, p, r, bits % 2, mode);
        }
    }
    fesetround(FE_TONEAREST);
}

int main()
{
    for (size_t k = 0; k < template_count; k++)
        if (!ref::limbtemplate_parse(&ref_templates[k], templates[k])
            || !cur::limbtemplate_parse(&cur_templates[k], templates[k])) {
            fprintf(stderr, "same_output: bad template '%s'\n", templates[k]);
            return 2;
        }
    std::vector<int32_t> radixes;
    for (int32_t r = 2; r <= 64; r++)
        radixes.push_back(r);
    radixes.insert(radixes.end(), std::begin(odd_radixes), std::end(odd_radixes));

    std::atomic<size_t> next{0};
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; t++)
        pool.emplace_back([&] {
            for (size_t k; (k = next.fetch_add(1)) < radixes.size();)
                sweep(radixes[k]);
        });
    for (std::thread &t : pool)
        t.join();
    printf("same_output: %ld texts (default and template layouts) and expansions compared, %ld differ\n", compared.load(),
        mismatches.load());
    return mismatches.load() == 0 ? 0 : 1;
}
