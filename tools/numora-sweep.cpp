// numora-sweep: every float32 bit pattern in radix 10, exponent radix 10
// and the Linux style, against the C library's printf("%.*g", P, (double)f),
// or with --format against printf(TEMPLATE, (double)f) and the template's
// conversion (its own precision, else P); or, with --against exact, the
// conversion as the object makes it (the fast path where it decides)
// against the exact expansion and rounding alone, in any radix and rounding
// direction.
//
//   numora-sweep [--precision P] [--format TEMPLATE] [--direction D] [--stride N] [--threads N]
//   numora-sweep --against exact [--radix R] [--direction D] [--precision P] [--format T]
//                [--stride N] [--threads N]
//   numora-sweep --against read [--radix R] [--fewer yes|no] [--stride N] [--threads N]
//
// Against the reader, --fewer no leaves out the texts of one digit fewer
// (the check that %r is shortest) and keeps the two read-backs, %r and %g
// at the round-trip precision: the half of the work that every radix runs
// whole, where the shortest check runs whole in a few radixes and on a
// stride in all.
//
// Against the exact path, the text that the fast digits write where they
// decide must be the exact path's, in the default layout or the --format
// template. The patterns that the fast digits leave to the exact path are
// counted as fallbacks.
//
// Pattern k * N (mod 2^32) for k = 0, 1, ... while k * N < 2^32: all
// 4294967296 patterns with the default stride 1; a prime stride such as
// 65537 covers the whole range thinly. Infinities and NaNs are skipped and
// counted apart (the object answers them with its own texts). The Linux
// style writes a negative zero as "0", where printf writes "-0"; that one
// pattern is compared with the sign dropped (with a template: with printf
// given +0) and counted apart as well. glibc's own "%#g" drops the kept
// zeros when rounding carries into the exponential layout, so a "%#g"
// template shows those patterns as mismatches.
//
// Every mismatch goes to standard output, progress with an estimate of the
// time left to standard error, and a closing count to standard output.
// Exit status: 0 when every pattern matched, 1 on a mismatch, 2 for a bad
// option.
#include "convert.h"
#include "fpenv.h"
#include "read.h"
#include "shortest.h"
#include "template.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cfenv>
#include <mutex>
#include <thread>
#include <vector>

static const char usage[] =
    "usage: numora-sweep [--precision P] [--format TEMPLATE] [--direction D] [--stride N]\n"
    "                    [--threads N]\n"
    "       numora-sweep --against exact [--radix R] [--direction D] [--precision P]\n"
    "                    [--format TEMPLATE]\n"
    "       numora-sweep --against read [--radix R] [--fewer yes|no]\n"
    "                    [--stride N] [--threads N]\n"
    "\n"
    "Compares numora's radix-10 text of float32 bit patterns 0, N, 2N, ...\n"
    "(all 2^32 with the default stride 1) with printf(\"%.*g\", P, (double)f),\n"
    "or with --format with printf(TEMPLATE, (double)f) and the same template\n"
    "(a precision in it replaces P); with --against exact, numora's conversion\n"
    "by the fast digits in radix R (2..64, default 10) with the exact expansion\n"
    "and rounding, in the default layout or the template. Both compare in the\n"
    "rounding direction D (nearest, upward, downward or towardzero; default\n"
    "nearest), Linux style. With --against read, the round trip in radix R:\n"
    "the %r text reads back as the float and no text of one digit fewer\n"
    "around it does, and the %g text at the round-trip precision reads back\n"
    "(Windows style, so that -0 keeps its sign; NaNs skipped); --fewer no\n"
    "leaves out the texts of one digit fewer.\n"
    "Defaults: precision 6, stride 1, one thread per core.\n";

static const char *const direction_names[4] = {"nearest", "upward", "downward", "towardzero"};
static const int direction_modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};

struct t_sweep {
    bool against_exact = false;
    bool against_read = false;       // the round trip through the reader
    bool fewer = true;               // ... with the texts of one digit fewer
    t_limbtemplate shortest;         // "%r"
    t_limbtemplate cut[LIMBNUM_SHORTEST_DIGITS_MAX];   // "%.Ke", K = 0..
    int radix = 10;
    int direction = 0;   // index into direction_names
    int precision = 6;
    const char *format = nullptr;   // the template, or null for "%.*g"
    t_limbtemplate layout;
    uint64_t stride = 1;
    unsigned threads = 0;
    uint64_t count = 0;   // patterns to visit

    std::atomic<uint64_t> next{0};   // first index of the next chunk
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> nonfinite{0};
    std::atomic<uint64_t> negative_zero{0};
    std::atomic<uint64_t> mismatches{0};
    std::atomic<uint64_t> fallbacks{0};
    std::mutex out;
};

static constexpr uint64_t chunk = 1 << 16;

static void sweep_chunk(t_sweep *s, uint64_t from, uint64_t to)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    char want[LIMBNUM_TEMPLATE_TEXT_SIZE];
    uint64_t nonfinite = 0, negative_zero = 0, mismatches = 0;
    for (uint64_t k = from; k < to; k++) {
        uint32_t bits = (uint32_t)(k * s->stride);
        if ((bits & 0x7f800000) == 0x7f800000) {
            nonfinite++;
            continue;
        }
        float f = std::bit_cast<float>(bits);
        const char *expected = want;
        if (s->format) {
            limbnum_template_text(text, &s->layout, f, 10, s->precision, 10, limbnum_linux_style);
            snprintf(want, sizeof want, s->format, bits == 0x80000000 ? 0.0 : (double)f);
            negative_zero += bits == 0x80000000;
        } else {
            limbnum_text(text, f, 10, s->precision, 10, limbnum_linux_style);
            snprintf(want, sizeof want, "%.*g", s->precision, (double)f);
            if (bits == 0x80000000) {
                negative_zero++;
                expected = want + (want[0] == '-');
            }
        }
        if (strcmp(text, expected) != 0) {
            mismatches++;
            std::lock_guard<std::mutex> lock(s->out);
            printf("mismatch: bits:%08" PRIx32 " precision %d: numora \"%s\", printf \"%s\"\n",
                bits, s->precision, text, expected);
            fflush(stdout);
        }
    }
    s->nonfinite += nonfinite;
    s->negative_zero += negative_zero;
    s->mismatches += mismatches;
    s->done += to - from;
}

// Against the exact path: the text by the fast digits alone, where they
// decide, and the text by the exact path, in the same layout (the default
// g, or --format's template), radix and direction.
static void sweep_chunk_exact(t_sweep *s, uint64_t from, uint64_t to)
{
    uint64_t nonfinite = 0, mismatches = 0, fallbacks = 0;
    const t_limbtemplate *t = s->format ? &s->layout : nullptr;
    for (uint64_t k = from; k < to; k++) {
        uint32_t bits = (uint32_t)(k * s->stride);
        if ((bits & 0x7f800000) == 0x7f800000) {
            nonfinite++;
            continue;
        }
        float f = std::bit_cast<float>(bits);
        char a[LIMBNUM_TEMPLATE_TEXT_SIZE], b[LIMBNUM_TEMPLATE_TEXT_SIZE];
        if (limbnum_template_text_by(a, t, f, s->radix, s->precision, s->radix,
                limbnum_linux_style, LIMBPATH_FAST) < 0) {
            fallbacks++;
            continue;
        }
        limbnum_template_text_by(b, t, f, s->radix, s->precision, s->radix, limbnum_linux_style,
            LIMBPATH_EXACT);
        if (strcmp(a, b) != 0) {
            mismatches++;
            std::lock_guard<std::mutex> lock(s->out);
            printf("mismatch: bits:%08" PRIx32 " radix %d precision %d%s%s %s: fast \"%s\", exact \"%s\"\n",
                bits, s->radix, s->precision, s->format ? " format " : "", s->format ? s->format : "",
                direction_names[s->direction], a, b);
            fflush(stdout);
        }
    }
    s->nonfinite += nonfinite;
    s->mismatches += mismatches;
    s->fallbacks += fallbacks;
    s->done += to - from;
}

// The significant digits of a text: from its first non-zero digit to its
// last, before the exponent ("e" and a sign; "e" alone is a digit in radix
// 15 and up).
static int32_t significant_digits(const char *text, int32_t n)
{
    int32_t first = -1, last = -1, count = 0;
    for (int32_t i = 0; i < n; i++) {
        char c = text[i];
        if (c == 'e' && i + 1 < n && (text[i + 1] == '+' || text[i + 1] == '-'))
            break;
        if (c == '-' || c == '+' || c == '.')
            continue;
        if (c != '0') {
            if (first < 0)
                first = count;
            last = count;
        }
        count++;
    }
    return first < 0 ? 1 : last - first + 1;
}

// The round trip in radix R (exponent radix R, Windows style, so that -0
// keeps its sign): the text of %r reads back as the float, a text of one
// digit fewer on either side of it does not (the two %e texts of one digit
// fewer, cut toward zero and rounded away from it), and the %g text at the
// round-trip precision reads back too. Every pattern but the NaNs, which
// write as infinities.
static void sweep_chunk_read(t_sweep *s, uint64_t from, uint64_t to)
{
    uint64_t nonfinite = 0, mismatches = 0;
    int32_t N = limbnum_roundtrip_precision(s->radix);
    t_limbstyle style = limbnum_windows_style;
    for (uint64_t k = from; k < to; k++) {
        uint32_t bits = (uint32_t)(k * s->stride);
        if ((bits & 0x7fffffffu) > 0x7f800000u) {
            nonfinite++;
            continue;
        }
        float f = std::bit_cast<float>(bits);
        char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
        const char *what = nullptr;
        int32_t n = limbnum_template_text(text, &s->shortest, f, s->radix, 6, s->radix, style);
        float back;
        if (!limbnum_read(&back, text, (size_t)n, s->radix, s->radix, FPENV_TO_NEAREST)
            || std::bit_cast<uint32_t>(back) != bits)
            what = "%r does not read back";
        int32_t digits = s->fewer ? significant_digits(text, n) : 0;
        if (!what && s->fewer && (bits & 0x7fffffffu) < 0x7f800000u && digits > 1) {
            for (t_fpdirection d : {FPENV_TOWARD_ZERO, (bits >> 31) ? FPENV_DOWNWARD : FPENV_UPWARD}) {
                char fewer[LIMBNUM_TEMPLATE_TEXT_SIZE];
                fpenv_set_direction(d);
                // The template's own precision is the setting, as the object
                // stores it.
                int32_t m = limbnum_template_text(fewer, &s->cut[digits - 2], f, s->radix,
                    digits - 2, s->radix, style);
                fpenv_set_direction(FPENV_TO_NEAREST);
                if (limbnum_read(&back, fewer, (size_t)m, s->radix, s->radix, FPENV_TO_NEAREST)
                    && std::bit_cast<uint32_t>(back) == bits)
                    what = "a text of one digit fewer reads back";
            }
        }
        if (!what) {
            // A %g text the same as the %r text (the float needs all N
            // digits) has read back already.
            char g[LIMBNUM_TEMPLATE_TEXT_SIZE];
            int32_t m = limbnum_text(g, f, s->radix, N, s->radix, style);
            if ((m != n || memcmp(g, text, (size_t)n) != 0)
                && (!limbnum_read(&back, g, (size_t)m, s->radix, s->radix, FPENV_TO_NEAREST)
                    || std::bit_cast<uint32_t>(back) != bits)) {
                what = "%g at the round-trip precision does not read back";
                memcpy(text, g, (size_t)m + 1);
            }
        }
        if (what) {
            mismatches++;
            std::lock_guard<std::mutex> lock(s->out);
            printf("mismatch: bits:%08" PRIx32 " radix %d: %s (\"%s\")\n", bits, s->radix, what,
                text);
            fflush(stdout);
        }
    }
    s->nonfinite += nonfinite;
    s->mismatches += mismatches;
    s->done += to - from;
}

static void sweep_worker(t_sweep *s)
{
    fesetround(direction_modes[s->direction]);
    for (;;) {
        uint64_t from = s->next.fetch_add(chunk);
        if (from >= s->count)
            return;
        uint64_t to = from + chunk < s->count ? from + chunk : s->count;
        if (s->against_read)
            sweep_chunk_read(s, from, to);
        else if (s->against_exact)
            sweep_chunk_exact(s, from, to);
        else
            sweep_chunk(s, from, to);
    }
}

static bool parse_number(const char *arg, uint64_t lo, uint64_t hi, uint64_t *v)
{
    if (!arg || !*arg)
        return false;
    char *end;
    errno = 0;
    unsigned long long n = strtoull(arg, &end, 10);
    if (*end || errno || arg[0] == '-' || n < lo || n > hi)
        return false;
    *v = n;
    return true;
}

static bool parse_options(t_sweep *s, int argc, char **argv)
{
    for (int i = 1; i < argc; i++) {
        const char *opt = argv[i];
        uint64_t v;
        if (!strcmp(opt, "--help")) {
            fputs(usage, stdout);
            exit(0);
        }
        const char *arg = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!strcmp(opt, "--precision") && parse_number(arg, 1, 100, &v))
            s->precision = (int)v;
        else if (!strcmp(opt, "--format") && arg && limbtemplate_parse(&s->layout, arg))
            s->format = arg;
        else if (!strcmp(opt, "--stride") && parse_number(arg, 1, UINT32_MAX, &v))
            s->stride = v;
        else if (!strcmp(opt, "--threads") && parse_number(arg, 1, 4096, &v))
            s->threads = (unsigned)v;
        else if (!strcmp(opt, "--radix") && parse_number(arg, 2, 64, &v))
            s->radix = (int)v;
        else if (!strcmp(opt, "--against") && arg && !strcmp(arg, "exact"))
            s->against_exact = true;
        else if (!strcmp(opt, "--against") && arg && !strcmp(arg, "read"))
            s->against_read = s->against_exact = true;
        else if (!strcmp(opt, "--fewer") && arg && (!strcmp(arg, "yes") || !strcmp(arg, "no")))
            s->fewer = !strcmp(arg, "yes");
        else if (!strcmp(opt, "--against") && arg && !strcmp(arg, "printf"))
            s->against_exact = false;
        else if (!strcmp(opt, "--direction") && arg
            && std::find_if(direction_names, direction_names + 4,
                   [&](const char *n) { return !strcmp(n, arg); }) != direction_names + 4)
            s->direction = (int)(std::find_if(direction_names, direction_names + 4,
                [&](const char *n) { return !strcmp(n, arg); }) - direction_names);
        else {
            fprintf(stderr, "numora-sweep: bad option or value at argument %d: %s%s%s\n", i, opt,
                arg ? " " : "", arg ? arg : "");
            return false;
        }
        i++;
    }
    if (!s->against_exact && s->radix != 10) {
        fputs("numora-sweep: --radix needs --against exact\n", stderr);
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    t_sweep s;
    if (!parse_options(&s, argc, argv)) {
        fputs(usage, stderr);
        return 2;
    }
    if (s.format && limbtemplate_precision(&s.layout) >= 0)
        s.precision = limbtemplate_precision(&s.layout);
    limbtemplate_parse(&s.shortest, "%r");
    for (int32_t k = 0; k < LIMBNUM_SHORTEST_DIGITS_MAX; k++) {
        char cut[16];
        snprintf(cut, sizeof cut, "%%.%de", (int)k);
        limbtemplate_parse(&s.cut[k], cut);
    }
    if (s.threads == 0)
        s.threads = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
    s.count = ((uint64_t)1 << 32) / s.stride + (((uint64_t)1 << 32) % s.stride != 0);

    auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    fprintf(stderr, "numora-sweep: %" PRIu64 " patterns, stride %" PRIu64 ", precision %d%s%s, %u threads%s\n",
        s.count, s.stride, s.precision, s.format ? ", format " : "", s.format ? s.format : "",
        s.threads, s.against_exact ? ", against the exact path" : "");

    std::vector<std::thread> workers;
    for (unsigned t = 0; t < s.threads; t++)
        workers.emplace_back(sweep_worker, &s);

    // Progress about every ten seconds, with the time left at the rate so far.
    double last = 0;
    while (s.done < s.count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        double now = seconds();
        if (now - last < 10)
            continue;
        last = now;
        uint64_t done = s.done;
        double left = done ? now * (double)(s.count - done) / (double)done : 0;
        fprintf(stderr, "numora-sweep: %5.1f%%  %" PRIu64 " of %" PRIu64 ", %" PRIu64
            " mismatches, %.0f s elapsed, about %.0f s left\n",
            100.0 * (double)done / (double)s.count, done, s.count, s.mismatches.load(), now, left);
    }
    for (std::thread &w : workers)
        w.join();

    uint64_t skipped = s.nonfinite, negzero = s.negative_zero;
    if (s.against_read) {
        printf("numora-sweep: round trip, radix %d, stride %" PRIu64 "%s: %" PRIu64
            " patterns, %" PRIu64 " compared (NaNs skipped: %" PRIu64 "), %" PRIu64
            " mismatches, %.1f s on %u threads\n",
            s.radix, s.stride, s.fewer ? "" : ", the two read-backs alone", s.count, s.count - skipped, skipped, s.mismatches.load(),
            seconds(), s.threads);
        return s.mismatches ? 1 : 0;
    }
    if (s.against_exact) {
        uint64_t finite = s.count - skipped;
        printf("numora-sweep: against exact, radix %d, precision %d%s%s, %s, stride %" PRIu64 ": %" PRIu64
            " patterns, %" PRIu64 " finite compared, %" PRIu64 " non-finite skipped, %" PRIu64
            " fallbacks (%.4f%%), %" PRIu64 " mismatches, %.1f s on %u threads\n",
            s.radix, s.precision, s.format ? ", format " : "", s.format ? s.format : "",
            direction_names[s.direction], s.stride, s.count, finite, skipped,
            s.fallbacks.load(), finite ? 100.0 * (double)s.fallbacks / (double)finite : 0.0,
            s.mismatches.load(), seconds(), s.threads);
        return s.mismatches ? 1 : 0;
    }
    if (s.format)
        printf("numora-sweep: format %s\n", s.format);
    printf("numora-sweep: precision %d, %s, stride %" PRIu64 ": %" PRIu64 " patterns, %" PRIu64
        " finite compared (%" PRIu64 " negative zero read as \"0\"), %" PRIu64
        " non-finite skipped, %" PRIu64 " mismatches, %.1f s on %u threads\n",
        s.precision, direction_names[s.direction], s.stride, s.count, s.count - skipped, negzero, skipped,
        s.mismatches.load(), seconds(), s.threads);
    return s.mismatches ? 1 : 0;
}
