// One digest of many texts and reads, the same on every CPU: each build of
// numora (x86-64, arm64 and armv7 under qemu-user, i686 and x86-64 under
// Wine) runs this program, and tests/cross/check-same-texts.sh compares
// the lines they print. Each CPU takes its own route to the digits (the
// 128-bit product where the compiler has one, 32-bit products elsewhere;
// its own rounding-direction register), so equal digests show that the
// routes give the same bytes.
//
// The sample: seeded random floats (random bit patterns, subnormals,
// infinities and NaNs among them, and whole numbers, halves and values
// near powers of the radix), each written under one setting drawn from
// every radix 2..64, precisions 1 to 40, exponent radixes, both platform
// styles and a list of templates, in each of the four rounding directions;
// and the shortest and default texts read back in the same direction.
//
//   numora_texts_digest [COUNT]   (default 2,500,000 floats a direction)
#include "convert.h"

#include <cfenv>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t digest_mix(uint64_t *state)
{
    uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// FNV-1a over the bytes of every text and every read float, with the
// length of each text, so that no two sequences of texts run together.
struct t_digest {
    uint64_t h = 0xcbf29ce484222325ull;
    void add(const void *p, size_t n)
    {
        const unsigned char *b = (const unsigned char *)p;
        for (size_t i = 0; i < n; i++)
            h = (h ^ b[i]) * 0x100000001b3ull;
    }
    void add_text(const char *s, int32_t n)
    {
        add(&n, sizeof n);
        add(s, (size_t)n);
    }
};

// A float of one of several kinds, by the low bits of the draw.
float digest_float(uint64_t r, int32_t radix)
{
    uint32_t bits = (uint32_t)(r >> 32);
    float f;
    switch (r & 7) {
    case 0:   // a whole number, a half or a quarter below 2^20
        f = (float)(bits & 0x3fffff) / 4.0f;
        break;
    case 1: {   // next to a power of the radix
        float p = 1.0f;
        int32_t k = (int32_t)((r >> 8) & 15);
        for (int32_t i = 0; i < k; i++)
            p *= (float)radix;
        uint32_t pb;
        memcpy(&pb, &p, sizeof pb);
        pb += (uint32_t)((r >> 16) & 3) - 1;
        memcpy(&f, &pb, sizeof f);
        break;
    }
    default:   // any bit pattern
        memcpy(&f, &bits, sizeof f);
        break;
    }
    if (r & 8)
        f = -f;
    return f;
}

const char *const digest_templates[] = {
    nullptr, "%g", "%e", "%.2f", "%r", "%.9g", "%#.3g", "%+012.4e", "%-9.0f", "x=%.17g;",
    "% .1e", "%f",
};
constexpr int32_t digest_template_count = sizeof digest_templates / sizeof digest_templates[0];
const int32_t digest_precisions[] = {1, 2, 6, 6, 9, 12, 17, 25, 40, -1, 0};
constexpr int32_t digest_precision_count = sizeof digest_precisions / sizeof digest_precisions[0];

} // namespace

int main(int argc, char **argv)
{
    long long count = argc > 1 ? atoll(argv[1]) : 2500000;
    t_limbtemplate templates[digest_template_count];
    for (int32_t i = 1; i < digest_template_count; i++)
        if (!limbtemplate_parse(&templates[i], digest_templates[i]))
            return 2;
    const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    const t_fpdirection dirs[4] = {FPENV_TO_NEAREST, FPENV_UPWARD, FPENV_DOWNWARD,
        FPENV_TOWARD_ZERO};
    t_digest d;
    long long texts = 0, reads = 0;
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    for (int m = 0; m < 4; m++) {
        uint64_t state = 2027 + (uint64_t)m;
        if (fesetround(modes[m]) != 0)
            return 2;
        for (long long i = 0; i < count; i++) {
            uint64_t r = digest_mix(&state), s = digest_mix(&state);
            int32_t radix = 2 + (int32_t)(s % 63);
            int32_t ebase = (s >> 8) % 4 == 0 ? 2 + (int32_t)((s >> 16) % 63) : radix;
            int32_t precision = digest_precisions[(s >> 24) % digest_precision_count];
            int32_t which = (int32_t)((s >> 32) % digest_template_count);
            t_limbstyle style = (s >> 40) & 1 ? limbnum_windows_style : limbnum_linux_style;
            float f = digest_float(r, radix);
            int32_t n = which == 0 ? limbnum_text(text, f, radix, precision, ebase, style)
                                   : limbnum_template_text(text, &templates[which], f, radix,
                                       precision, ebase, style);
            d.add_text(text, n);
            texts++;
            // Read back the default text and the shortest one, and one in
            // eight of the others as a number of their radix: most of those
            // are refused (a template's text, a width's spaces), the rest
            // read back.
            if (which == 0 || which == 4 || (s >> 48) % 8 == 0) {
                float back = 0;
                bool ok = limbnum_read(&back, text, (size_t)n, radix, ebase, dirs[m]);
                uint32_t b;
                memcpy(&b, &back, sizeof b);
                d.add(&ok, 1);
                d.add(&b, sizeof b);
                reads++;
            }
        }
    }
    fesetround(FE_TONEAREST);
    printf("texts %lld reads %lld digest %016" PRIx64 "\n", texts, reads, d.h);
    return 0;
}
