// Same output, before and after a change to the formatter or the reader:
// two versions of them (every file of src/ but the Pd object), each in a
// namespace of its own (ref: the reference, cur: the one under test),
// convert the same floats under the same settings and must write the same
// texts, of the default layout and, float by float in turn, of twenty-three
// templates.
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
//
// The two readers (limbnum_read) must agree too, on the float (its bit
// pattern) and on taking the text for a number or not: they read back the
// texts written above (every one of the edges, every READ_STRIDE-th of the
// strides, in the text's radix and exponent radix,
// the four directions in turn), the midpoints between neighbouring floats
// written out exactly in each even radix with the texts just above and just
// below them, and random texts made of a number's parts and of what
// breaks one (signs, points, markers, capitals, spaces, NULs, other bytes,
// long runs of digits, exponents too long for any register), in all four
// directions.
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
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "inputs.h"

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

static std::atomic<long> compared{0}, readings{0}, mismatches{0};

// Templates beside the default: each layout, with and without "#", with the
// flags, widths and text around; precision -1 leaves the setting's.
static const char *const templates[] = {"%e", "%f", "%.2f", "%.0f", "%+g", "%#g", "% .3e",
    "%010.3e", "%-12.4f", "%#.0e", "%#.0f", "%08.0f", "x%5.1gy", "%.9g", "%#.17g", "%.17e",
    "%+.40f", "%-+#20.10g", "%1g", "%.1e", "%r", "%-+12r", "%012r"};
constexpr size_t template_count = sizeof templates / sizeof templates[0];
// The templates come in turn and their texts are read back in the four
// directions in turn, every READ_STRIDE-th in the strides: with an odd
// count of templates each of them meets every direction, strides or not.
static ref::t_limbtemplate ref_templates[template_count];
static cur::t_limbtemplate cur_templates[template_count];

// ---------------------------------------------------------------------------
// The readers.

// Of the strides' texts, this one in so many is read back by both readers.
inline constexpr long READ_STRIDE = 4;
static_assert(template_count % 2 == 1 && READ_STRIDE == 4);

// The direction of a rounding mode of <cfenv>, as the readers take it.
static int direction_of(int mode)
{
    for (int k = 0; k < 4; k++)
        if (rounding[k] == mode)
            return k;
    return 0;
}
static_assert((int)cur::FPENV_TO_NEAREST == 0 && (int)cur::FPENV_UPWARD == 1
    && (int)cur::FPENV_DOWNWARD == 2 && (int)cur::FPENV_TOWARD_ZERO == 3);
static_assert((int)ref::FPENV_TO_NEAREST == 0 && (int)ref::FPENV_UPWARD == 1
    && (int)ref::FPENV_DOWNWARD == 2 && (int)ref::FPENV_TOWARD_ZERO == 3);

// A text as a C string literal would spell it, cut at 120 characters.
static void print_text(const char *text, size_t len)
{
    for (size_t k = 0; k < len && k < 120; k++) {
        unsigned char c = (unsigned char)text[k];
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"')
            fputc(c, stderr);
        else
            fprintf(stderr, "\\x%02x", c);
    }
    if (len > 120)
        fprintf(stderr, "...(%zu chars)", len);
}

// Readers from before the exponent's sign became optional refuse "1e5"
// where the current one takes it (digit radixes up to 14, in which "e" is
// no digit). Such a text counts as the same where the reference reads it
// with "+" put after its marker (its first "e" or "E") as the float the
// current reader gives it; those are counted apart, and every other
// difference is one.
static std::atomic<long> signless{0};

static bool sign_added_agrees(const char *text, size_t len, int32_t r, int32_t e, int dir,
    uint32_t bits)
{
    int32_t radix = r < 2 ? 2 : r > 64 ? 64 : r;
    if (radix > 14)
        return false;
    size_t k = 0;
    while (k < len && text[k] != 'e' && text[k] != 'E')
        k++;
    if (k + 1 >= len || text[k + 1] == '+' || text[k + 1] == '-')
        return false;
    std::string with(text, k + 1);
    with += '+';
    with.append(text + k + 1, len - k - 1);
    float b = 0;
    bool kb = ref::limbnum_read(&b, with.data(), with.size(), r, e, (ref::t_fpdirection)dir);
    return kb && std::bit_cast<uint32_t>(b) == bits;
}

// Both readers read text[0..len) into a float that holds a NaN pattern
// first, which a refused text must leave as it is.
static void compare_read(const char *text, size_t len, int32_t r, int32_t e, int dir)
{
    const uint32_t untouched = 0x7fc0dead;
    float a = std::bit_cast<float>(untouched), b = a;
    bool ka = cur::limbnum_read(&a, text, len, r, e, (cur::t_fpdirection)dir);
    bool kb = ref::limbnum_read(&b, text, len, r, e, (ref::t_fpdirection)dir);
    readings.fetch_add(1, std::memory_order_relaxed);
    uint32_t ba = std::bit_cast<uint32_t>(a), bb = std::bit_cast<uint32_t>(b);
    if (ka && !kb && bb == untouched && sign_added_agrees(text, len, r, e, dir, ba)) {
        signless.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (ka != kb || ba != bb || (!ka && ba != untouched)) {
        if (mismatches.fetch_add(1) < 20) {
            fprintf(stderr, "differ: reading \"");
            print_text(text, len);
            fprintf(stderr, "\" radix %d ebase %d direction %d: %s %08x where the reference "
                "gives %s %08x\n", r, e, dir, ka ? "number" : "refused", ba,
                kb ? "number" : "refused", bb);
        }
    }
}

// The texts of the writers are read back in the four directions in turn;
// in the strides only every READ_STRIDE-th (`read_every`). The default
// layout and the templates count apart (*n), so that each of them meets
// every direction and the stride picks from both.
static thread_local long read_every = 1;
static thread_local long default_reads = 0, template_reads = 0;

static void read_back(const char *text, size_t len, int32_t r, int32_t e, long *n)
{
    long k = (*n)++;
    if (k % read_every == 0)
        compare_read(text, len, r, e, (int)((k / read_every) % 4));
}

static void compare_template(size_t k, float f, int32_t r, int32_t p, int32_t e, bool windows,
    int mode)
{
    char a[cur::LIMBNUM_TEMPLATE_TEXT_SIZE], b[ref::LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t na = cur::limbnum_template_text(a, &cur_templates[k], f, r, p, e,
        windows ? cur::limbnum_windows_style : cur::limbnum_linux_style);
    int32_t nb = ref::limbnum_template_text(b, &ref_templates[k], f, r, p, e,
        windows ? ref::limbnum_windows_style : ref::limbnum_linux_style);
    compared.fetch_add(1, std::memory_order_relaxed);
    read_back(a, (size_t)na, r, e, &template_reads);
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
    read_back(a, (size_t)na, r, e, &default_reads);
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

// The value of each digit of the alphabet; -1 for a char that is none.
static std::array<int, 256> digit_values()
{
    std::array<int, 256> v;
    v.fill(-1);
    for (int k = 0; k < 64; k++)
        v[(unsigned char)cur::dgt[k]] = k;
    return v;
}
static const std::array<int, 256> digit_value = digit_values();

// "%.1000f": exact for every float in an even radix, where 2^-149 has 149
// digits after the point and the largest float at most 128 before it.
static cur::t_limbtemplate exact_fixed;

// The exact fixed text of the positive float f in the even radix r, its
// digits without the point, and how many stand before the point.
static std::string exact_digits(float f, int32_t r, size_t *before)
{
    char t[cur::LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t n = cur::limbnum_template_text(t, &exact_fixed, f, r, 1000, r,
        cur::limbnum_linux_style);
    std::string s(t, (size_t)n);
    size_t point = s.find('.');
    *before = point;
    return s.erase(point, 1);
}

// The midpoint between the float of these bits (positive, or zero) and
// the one above it (or, for the largest float, the point where rounding
// overflows), in
// the even radix r, read exactly, just above (a digit 1 behind its last
// one) and just below (its last digit less one, then a run of the largest
// digit), with either sign and both exponent radixes, in all four
// directions.
static void read_midpoint(uint32_t bits, int32_t r)
{
    // Half the ulp: the ulp's digits halved, which in an even radix ends
    // within the 1000 digits (2^-150 has 150 after the point).
    int32_t field = (int32_t)(bits >> 23);
    float f = std::bit_cast<float>(bits), ulp = ldexpf(1.0f, std::max(field, 1) - 150);
    size_t fb, hb;
    std::string a = exact_digits(f, r, &fb), h = exact_digits(ulp, r, &hb);
    int rest = 0;
    for (char &c : h) {
        int v = rest * r + digit_value[(unsigned char)c];
        c = cur::dgt[v / 2];
        rest = v % 2;
    }
    // Both have 1000 digits after the point: align the integer parts.
    if (hb < fb)
        h.insert(0, fb - hb, '0');
    std::string m(a.size() + 1, '0');
    int carry = 0;
    for (size_t k = a.size(); k-- > 0;) {
        int d = digit_value[(unsigned char)a[k]] + digit_value[(unsigned char)h[k]] + carry;
        carry = d >= r;
        m[k + 1] = cur::dgt[d - (carry ? r : 0)];
    }
    m[0] = cur::dgt[carry];
    size_t before = fb + 1;
    // The text: the integer digits from the first non-zero one (or one
    // "0"), the point, the fraction up to its last non-zero digit.
    size_t last = m.find_last_not_of('0');
    size_t first = std::min(m.find_first_not_of('0'), before - 1);
    std::string exact = m.substr(first, before - first);
    if (last >= before)
        exact += "." + m.substr(before, last + 1 - before);
    std::string above = exact + (last >= before ? "1" : ".1");
    // Below: one unit of the last digit less (borrowing through zeros of an
    // integer), then a run of the largest digit, behind a point for an
    // integer.
    std::string below = exact;
    size_t k = below.size() - 1;
    for (; below[k] == '0'; k--)
        below[k] = cur::dgt[r - 1];
    below[k] = cur::dgt[digit_value[(unsigned char)below[k]] - 1];
    below += (last >= before ? "" : ".") + std::string(20, cur::dgt[r - 1]);
    for (const std::string *t : {&exact, &above, &below})
        for (int dir = 0; dir < 4; dir++) {
            std::string text = (dir % 2 ? "-" : "") + *t;
            compare_read(text.data(), text.size(), r, dir < 2 ? r : 10, dir);
        }
}

static void read_midpoints(int32_t r)
{
    if (r % 2 != 0 || r < 2 || r > 64)
        return;
    for (uint32_t bits : {0x00000000u, 0x00000001u, 0x00000002u, 0x007fffffu, 0x00800000u,
             0x00ffffffu, 0x01000000u, 0x3f7fffffu, 0x3f800000u, 0x4b7fffffu, 0x4b800000u,
             0x7f7ffffeu, 0x7f7fffffu})
        read_midpoint(bits, r);
    for (uint32_t bits = 0; bits <= 0x7f7fffffu; bits += 262139)
        read_midpoint(bits, r);
}

// One random text in radix r with exponent digits in ebase, into out
// (READ_RANDOM_SIZE chars): a sign or none, a run of digits, maybe a
// point and more digits, maybe a marker, a sign and exponent digits; the
// runs long now and then, and of one repeated digit as often as not; then
// now and then a few chars put in or replaced by others. Returns the
// length.
inline constexpr size_t READ_RANDOM_SIZE = 2048;

static size_t random_text(t_splitmix *g, int32_t r, int32_t ebase, char *out)
{
    auto rnd = [g](uint64_t n) { return (size_t)(splitmix_next(g) % n); };
    r = r < 2 ? 2 : r > 64 ? 64 : r;
    ebase = ebase < 2 ? 2 : ebase > 64 ? 64 : ebase;
    size_t n = 0;
    if (rnd(32) == 0) {   // the infinities, and words near them
        static const char *const words[] = {"1.#INF", "-1.#INF", "+1.#INF", "1.#inf", "1.#IN",
            "1.#INFx", "1#INF", "inf", "nan", "-", "+", ".", "e+1", ".e+1", ""};
        const char *w = words[rnd(sizeof words / sizeof words[0])];
        n = strlen(w);
        memcpy(out, w, n);
    } else {
        size_t sign = rnd(4);
        if (sign < 2)
            out[n++] = sign ? '+' : '-';
        auto run = [&](int32_t radix, size_t most) {
            size_t len = rnd(8) == 0 ? rnd(most + 1) : rnd(9);
            size_t mode = rnd(4);   // 0 random digits, else a run of one digit
            char one = mode == 1 ? '0' : mode == 2 ? cur::dgt[radix - 1] : cur::dgt[rnd(radix)];
            for (size_t k = 0; k < len; k++) {
                char c = mode == 0 || rnd(64) == 0 ? cur::dgt[rnd(radix)] : one;
                out[n++] = c >= 'a' && c <= 'z' && rnd(8) == 0 ? (char)(c - 'a' + 'A') : c;
            }
        };
        run(r, 600);
        if (rnd(2))
            out[n++] = '.';
        if (rnd(2))
            run(r, 600);
        if (rnd(2)) {
            out[n++] = rnd(4) ? 'e' : 'E';
            size_t sign = rnd(8);
            if (sign)
                out[n++] = sign % 2 ? '+' : '-';
            run(ebase, 40);
        }
    }
    if (rnd(3) == 0) {
        static const char junk[] = {'.', 'e', 'E', '+', '-', ' ', '\0', '#', 'Z', '\xff'};
        for (size_t m = 1 + rnd(3); m-- > 0;) {
            char c = rnd(4) ? junk[rnd(sizeof junk)] : (char)rnd(256);
            size_t at = rnd(n + 1);
            if (rnd(2) && at < n)
                out[at] = c;
            else {
                memmove(out + at + 1, out + at, n - at);
                out[at] = c;
                n++;
            }
        }
    }
    return n;
}

static void read_random(int32_t r)
{
    static const int32_t ebases[] = {0, 10, 2, 64, 16, 1, 100, 36};
    t_splitmix g = {0x7265616400000000u + (uint32_t)r};
    char text[READ_RANDOM_SIZE];
    // The longest text: a sign, two runs of 600, a point, a marker, a sign,
    // a run of 40, and 3 chars put in.
    static_assert(1 + 600 + 1 + 600 + 2 + 40 + 3 <= READ_RANDOM_SIZE);
    for (int k = 0; k < 100000; k++) {
        int32_t e = k % 2 ? r : ebases[(k / 2) % 8];
        size_t n = random_text(&g, r, e, text);
        for (int dir = 0; dir < 4; dir++)
            compare_read(text, n, r, e, dir);
    }
}

// One radix: a stride under every precision, with the exponent radix and
// the style varying from float to float; then the edges and a sparser
// stride under every rounding direction.
static void sweep(int32_t r)
{
    static const int32_t ebases[] = {0, 10, 2, 64, 16, 1, 100, 36};
    read_every = READ_STRIDE;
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
            read_every = 1;
            for (float f : edges(r < 2 ? 2 : r > 64 ? 64 : r, p)) {
                compare(f, r, p, r, false, mode);
                compare(-f, r, p, 10, true, mode);
            }
            read_every = READ_STRIDE;
            if (mode != FE_TONEAREST)
                for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521)
                    compare(std::bit_cast<float>((uint32_t)bits), r, p, r, bits % 2, mode);
        }
    }
    fesetround(FE_TONEAREST);
    read_midpoints(r);
    read_random(r);
}

int main()
{
    for (size_t k = 0; k < template_count; k++)
        if (!ref::limbtemplate_parse(&ref_templates[k], templates[k])
            || !cur::limbtemplate_parse(&cur_templates[k], templates[k])) {
            fprintf(stderr, "same_output: bad template '%s'\n", templates[k]);
            return 2;
        }
    cur::limbtemplate_parse(&exact_fixed, "%.1000f");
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
    printf("same_output: %ld texts (default and template layouts) and expansions and %ld "
           "readings compared, %ld differ\n", compared.load(), readings.load(), mismatches.load());
    if (signless.load() != 0)
        printf("same_output: %ld of the readings are exponents without their sign, which the "
               "reference refuses and reads with \"+\" after the marker as the same float\n",
            signless.load());
    return mismatches.load() == 0 ? 0 : 1;
}
