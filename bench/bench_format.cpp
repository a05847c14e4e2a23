// Cost of one conversion: numora's formatter beside what a C++ program or a
// Pd patch would otherwise use, on fixed seeded input sets.
//
//   numora     limbnum_text(), the whole conversion as the Pd object runs it
//              (expansion, rounding, writing; exponent radix = radix);
//   snprintf   "%.*g" on the float widened to double;
//   to_chars   std::to_chars(first, last, f, chars_format::general, p), and
//              for the templates chars_format::fixed with 2 digits and
//              chars_format::scientific with 6;
//   mpfr       mpfr_get_str() with p digits in base 16 and 62, no layout;
//   template   limbnum_template_text() with "%g" (the object's default, which
//              takes limbnum_text's path), "%e" and "%f" on typical floats in
//              several radixes, and "%.2f" and "%e" in radix 10 on every set;
//   shortest   "%r" in radixes 10 and 16 on every set, beside
//              std::to_chars(first, last, f) (shortest, no format) and
//              {fmt}'s fmt::format_to(out, "{}", f);
//   reading    limbnum_read() in radix 10 to nearest of the "%r" text of each
//              float of the set, beside std::from_chars(first, last, f) and
//              strtof() on the very same strings.
//
// The program prints one table of medians with ratios to snprintf, the
// share of conversions that the fast path leaves to the exact expansion on
// each set, and checks the targets against them, on each set apart. Google
// Benchmark's flags all apply (--benchmark_filter, --benchmark_out=FILE.json,
// ...); a target whose benchmarks a filter left out reads "not run".
// Extra flags (taken out before Google Benchmark reads the rest):
//   --numora_csv=FILE   also write every median as CSV (for bench/plot.py)
//   --numora_pd=FILE    add the Pd-level figures of bench/pd_bench.sh
//   --numora_quick      one repetition, short runs (a smoke test)
#include "inputs.h"
#include "convert.h"
#include "template.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <mpfr.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

static std::vector<float> sets[SET_COUNT];

static const int32_t precisions[] = {1, 6, 17, 40};
static const int32_t main_radixes[] = {2, 3, 10, 16, 36, 62, 64};
static const int32_t mpfr_bases[] = {16, 62};
static const char template_conversions[] = {'g', 'e', 'f'};
static const int32_t template_precisions[] = {6, 17};
static t_limbtemplate templates[3];

// "%r", the shortest text that reads back, in the radixes the targets name.
static t_limbtemplate shortest_template;
static const int32_t shortest_radixes[] = {10, 16};

// Per set, the texts that the reading benchmarks read: the radix 10 "%r"
// text of each float, NUL terminated for strtof.
static std::vector<std::string> read_texts[SET_COUNT];

// The templates that the targets compare with std::to_chars of the same
// layout, in radix 10 on every set: the template, std::to_chars' format and
// precision, and how the tables name it.
struct t_layout_bench {
    const char *format;        // the template as the object receives it
    const char *label;         // the conversion in the benchmark's name
    std::chars_format chars;   // std::to_chars' layout
    const char *chars_label;   // in the tables
    const char *chars_name;    // in the benchmark's name
    const char *target;        // the target's line
    double limit;              // the target: at most this times std::to_chars
    t_limbtemplate t;          // parsed from format
    int32_t p;                 // the template's precision, or 6 where it has none
};
static t_layout_bench layout_benches[] = {
    {"%.2f", ".2f", std::chars_format::fixed, "fixed", "to_chars_fixed",
        "radix 10 \"%.2f\" / std::to_chars fixed, 2", 0.50, {}, 0},
    {"%e", "e", std::chars_format::scientific, "scientific", "to_chars_scientific",
        "radix 10 \"%e\" / std::to_chars scientific, 6", 0.50, {}, 0},
};

// Parses the layout templates and takes their precision as the object
// stores it (a template without one leaves the object's default, 6).
static void layout_benches_parse()
{
    for (t_layout_bench &b : layout_benches) {
        limbtemplate_parse(&b.t, b.format);
        int32_t p = limbtemplate_precision(&b.t);
        b.p = p < 0 ? 6 : p;
    }
}

// ---------------------------------------------------------------------------
// The measured loops: one conversion per iteration, cycling through a set.

static void bm_numora(benchmark::State &state, const float *in, int32_t radix, int32_t p)
{
    char text[LIMBNUM_TEXT_SIZE];
    size_t k = 0;
    for (auto _ : state) {
        limbnum_text(text, in[k], radix, p, radix, limbnum_native_style);
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

static void bm_snprintf(benchmark::State &state, const float *in, int32_t p)
{
    char text[512];
    size_t k = 0;
    for (auto _ : state) {
        snprintf(text, sizeof text, "%.*g", (int)p, (double)in[k]);
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

static void bm_to_chars(benchmark::State &state, const float *in, std::chars_format chars,
    int32_t p)
{
    char text[512];
    size_t k = 0;
    for (auto _ : state) {
        std::to_chars_result r = std::to_chars(text, text + sizeof text, in[k], chars, p);
        *r.ptr = '\0';
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

static void bm_template(benchmark::State &state, const float *in, const t_limbtemplate *t,
    int32_t radix, int32_t p)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    size_t k = 0;
    for (auto _ : state) {
        limbnum_template_text(text, t, in[k], radix, p, radix, limbnum_native_style);
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

// The shortest texts of the references: std::to_chars with no format and
// no precision, and {fmt}'s "{}".
static void bm_to_chars_shortest(benchmark::State &state, const float *in)
{
    char text[64];
    size_t k = 0;
    for (auto _ : state) {
        std::to_chars_result r = std::to_chars(text, text + sizeof text - 1, in[k]);
        *r.ptr = '\0';
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

static void bm_fmt(benchmark::State &state, const float *in)
{
    char text[64];
    size_t k = 0;
    for (auto _ : state) {
        *fmt::format_to(text, "{}", in[k]) = '\0';
        benchmark::DoNotOptimize(text);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

// Reading: each loop reads the same strings and keeps the float.
static void bm_read(benchmark::State &state, const std::vector<std::string> *texts)
{
    size_t k = 0;
    float f = 0;
    for (auto _ : state) {
        const std::string &t = (*texts)[k];
        bool ok = limbnum_read(&f, t.data(), t.size(), 10, 10, FPENV_TO_NEAREST);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(f);
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

static void bm_from_chars(benchmark::State &state, const std::vector<std::string> *texts)
{
    size_t k = 0;
    float f = 0;
    for (auto _ : state) {
        const std::string &t = (*texts)[k];
        std::from_chars_result r = std::from_chars(t.data(), t.data() + t.size(), f);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(f);
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

static void bm_strtof(benchmark::State &state, const std::vector<std::string> *texts)
{
    size_t k = 0;
    for (auto _ : state) {
        float f = strtof((*texts)[k].c_str(), nullptr);
        benchmark::DoNotOptimize(f);
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
}

// The float is set into a 24-bit number (exact) and its p digits taken in
// the base, rounded to nearest, into a buffer of ours.
static void bm_mpfr(benchmark::State &state, const float *in, int32_t base, int32_t p)
{
    char text[512];
    mpfr_t m;
    mpfr_init2(m, 24);
    mpfr_exp_t e;
    size_t k = 0;
    for (auto _ : state) {
        mpfr_set_flt(m, in[k], MPFR_RNDN);
        mpfr_get_str(text, &e, base, (size_t)p, m, MPFR_RNDN);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(e);
        benchmark::ClobberMemory();
        k = (k + 1) & (BENCH_SET_SIZE - 1);
    }
    mpfr_clear(m);
}

// ---------------------------------------------------------------------------
// Names: "numora/<set>/p<P>/r<R>", "mpfr/<set>/p<P>/b<B>",
// "snprintf/<set>/p<P>", "to_chars/<set>/p<P>" (general),
// "to_chars_fixed/<set>/p2", "to_chars_scientific/<set>/p6",
// "template/<set>/p<P>/<conversion>/r<R>" (conversion "g", "e", "f" or
// ".2f", the template "%.2f"); the shortest texts "shortest/<set>/r<R>"
// ("%r"), "to_chars_shortest/<set>" and "fmt/<set>"; reading
// "read/<set>/numora", "read/<set>/from_chars" and "read/<set>/strtof".

static std::string bench_name(const char *what, int s, int32_t p, const char *tag = nullptr,
    int32_t n = 0)
{
    std::string name = std::string(what) + "/" + inputset_name((t_inputset)s) + "/p" +
        std::to_string(p);
    if (tag)
        name += "/" + std::string(tag) + std::to_string(n);
    return name;
}

static std::string template_name(int s, const std::string &conversion, int32_t p, int32_t r)
{
    return "template/" + std::string(inputset_name((t_inputset)s)) + "/p" + std::to_string(p) +
        "/" + conversion + "/r" + std::to_string(r);
}

static std::string shortest_name(int s, const char *what)
{
    return std::string(what) + "/" + inputset_name((t_inputset)s);
}

static std::string shortest_name(int s, int32_t r)
{
    return shortest_name(s, "shortest") + "/r" + std::to_string(r);
}

static std::string read_name(int s, const char *reader)
{
    return "read/" + std::string(inputset_name((t_inputset)s)) + "/" + reader;
}

static void register_all()
{
    std::set<std::string> names;
    // The shortest texts and their reading, on every set.
    for (int s = 0; s < SET_COUNT; s++) {
        const float *in = sets[s].data();
        for (int32_t r : shortest_radixes)
            benchmark::RegisterBenchmark(shortest_name(s, r).c_str(), bm_template, in,
                &shortest_template, r, 6);
        benchmark::RegisterBenchmark(shortest_name(s, "to_chars_shortest").c_str(),
            bm_to_chars_shortest, in);
        benchmark::RegisterBenchmark(shortest_name(s, "fmt").c_str(), bm_fmt, in);
        benchmark::RegisterBenchmark(read_name(s, "numora").c_str(), bm_read, &read_texts[s]);
        benchmark::RegisterBenchmark(read_name(s, "from_chars").c_str(), bm_from_chars,
            &read_texts[s]);
        benchmark::RegisterBenchmark(read_name(s, "strtof").c_str(), bm_strtof, &read_texts[s]);
    }
    for (size_t c = 0; c < 3; c++) {
        char conversion[3] = {'%', template_conversions[c], '\0'};
        limbtemplate_parse(&templates[c], conversion);
        for (int32_t p : template_precisions)
            for (int32_t r : main_radixes) {
                std::string name =
                    template_name(SET_TYPICAL, std::string(1, template_conversions[c]), p, r);
                names.insert(name);
                benchmark::RegisterBenchmark(name.c_str(), bm_template, sets[SET_TYPICAL].data(),
                    &templates[c], r, p);
            }
    }
    // The templates of the targets, in radix 10 on every set, at the
    // precision the object would store from the template; "%e" at 6 on
    // typical floats is already in the table above.
    for (t_layout_bench &b : layout_benches) {
        for (int s = 0; s < SET_COUNT; s++) {
            const float *in = sets[s].data();
            std::string name = template_name(s, b.label, b.p, 10);
            if (names.insert(name).second)
                benchmark::RegisterBenchmark(name.c_str(), bm_template, in, &b.t, 10, b.p);
            benchmark::RegisterBenchmark(bench_name(b.chars_name, s, b.p).c_str(), bm_to_chars,
                in, b.chars, b.p);
        }
    }
    for (int s = 0; s < SET_COUNT; s++) {
        const float *in = sets[s].data();
        for (int32_t p : precisions) {
            benchmark::RegisterBenchmark(bench_name("snprintf", s, p).c_str(), bm_snprintf, in, p);
            benchmark::RegisterBenchmark(bench_name("to_chars", s, p).c_str(), bm_to_chars, in,
                std::chars_format::general, p);
            for (int32_t b : mpfr_bases)
                benchmark::RegisterBenchmark(bench_name("mpfr", s, p, "b", b).c_str(), bm_mpfr,
                    in, b, p);
            // Every set goes through every radix at precision 6 (the plot,
            // and the target for every radix).
            bool sweep = p == 6;
            for (int32_t r = 2; r <= 64; r++) {
                bool listed = std::find(std::begin(main_radixes), std::end(main_radixes), r) !=
                    std::end(main_radixes);
                if (listed || sweep)
                    benchmark::RegisterBenchmark(bench_name("numora", s, p, "r", r).c_str(),
                        bm_numora, in, r, p);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Collecting medians. Every repetition is reported on its own (they are
// interleaved at random across benchmarks); the median is taken here.

class t_median_reporter : public benchmark::BenchmarkReporter {
public:
    std::map<std::string, std::vector<double>> times;   // ns per conversion
    size_t done = 0;

    bool ReportContext(const Context &) override { return true; }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            times[run.run_name.str()].push_back(run.GetAdjustedCPUTime());
            if (++done % 50 == 0)
                fprintf(stderr, ".");
        }
    }

    void Finalize() override { fprintf(stderr, "\n"); }
};

static std::map<std::string, double> medians;

static double median_of(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A median by name, or -1 when it was not measured (a filter left it out).
static double ns(const std::string &name)
{
    auto it = medians.find(name);
    return it == medians.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------
// The table.

static void print_cell(double t, double ref)
{
    if (t < 0)
        printf("  %14s", "-");
    else if (ref > 0)
        printf("  %7.1f %5.2fx", t, t / ref);
    else
        printf("  %7.1f %6s", t, "");
}

static void print_formatter_table()
{
    printf("ns per conversion, median; beside each the ratio to snprintf(\"%%.*g\") on the "
           "same set and precision\n");
    for (int s = 0; s < SET_COUNT; s++) {
        printf("\n%-22s", inputset_name((t_inputset)s));
        for (int32_t p : precisions)
            printf("  %14s", ("p" + std::to_string(p)).c_str());
        printf("\n");
        struct t_row {
            std::string label;
            std::string what;
            const char *tag;
            int32_t n;
        };
        std::vector<t_row> rows = {{"snprintf %.*g", "snprintf", nullptr, 0},
            {"std::to_chars general", "to_chars", nullptr, 0},
            {"mpfr_get_str base 16", "mpfr", "b", 16}, {"mpfr_get_str base 62", "mpfr", "b", 62}};
        for (int32_t r : main_radixes)
            rows.push_back({"numora radix " + std::to_string(r), "numora", "r", r});
        for (const t_row &row : rows) {
            printf("%-22s", row.label.c_str());
            for (int32_t p : precisions)
                print_cell(ns(bench_name(row.what.c_str(), s, p, row.tag, row.n)),
                    ns(bench_name("snprintf", s, p)));
            printf("\n");
        }
    }

    for (int s = 0; s < SET_COUNT; s++) {
        double ref = ns(bench_name("to_chars", s, 6));
        printf("\n%s floats, precision 6, every radix: ns and ratio to std::to_chars (%.1f ns)\n",
            inputset_name((t_inputset)s), ref);
        for (int32_t r = 2; r <= 64; r++) {
            double t = ns(bench_name("numora", s, 6, "r", r));
            printf("  r%-2d %6.1f %4.2fx%s", r, t, ref > 0 ? t / ref : 0.0,
                (r - 1) % 6 == 0 ? "\n" : "");
        }
        printf("\n");
    }
}

static void print_template_table()
{
    printf("\ntemplates, typical floats: ns per conversion, median; beside each the ratio to "
           "numora's limbnum_text in the same radix and precision\n%-10s", "");
    for (int32_t p : template_precisions)
        for (char c : template_conversions)
            printf("  %14s", ("%." + std::to_string(p) + c).c_str());
    printf("\n");
    for (int32_t r : main_radixes) {
        printf("radix %-4d", r);
        for (int32_t p : template_precisions)
            for (char c : template_conversions)
                print_cell(ns(template_name(SET_TYPICAL, std::string(1, c), p, r)),
                    ns(bench_name("numora", SET_TYPICAL, p, "r", r)));
        printf("\n");
    }

    printf("\nradix 10 templates against std::to_chars in the same layout: ns per conversion, "
           "median; beside numora's the ratio to std::to_chars\n%-10s", "set");
    for (const t_layout_bench &b : layout_benches) {
        std::string head = "\"" + std::string(b.format) + "\"";
        std::string ref = std::string(b.chars_label) + ", " + std::to_string(b.p);
        printf("  %14s  %14s", head.c_str(), ref.c_str());
    }
    printf("\n");
    for (int s = 0; s < SET_COUNT; s++) {
        printf("%-10s", inputset_name((t_inputset)s));
        for (const t_layout_bench &b : layout_benches) {
            double ref = ns(bench_name(b.chars_name, s, b.p));
            print_cell(ns(template_name(s, b.label, b.p, 10)), ref);
            print_cell(ref, -1);
        }
        printf("\n");
    }
}

static void print_shortest_table()
{
    printf("\nshortest texts: ns per conversion, median; beside each the ratio to "
           "std::to_chars shortest on the same set\n%-10s", "set");
    for (const char *head : {"\"%r\" r10", "\"%r\" r16", "to_chars", "fmt \"{}\""})
        printf("  %14s", head);
    printf("\n");
    for (int s = 0; s < SET_COUNT; s++) {
        double ref = ns(shortest_name(s, "to_chars_shortest"));
        printf("%-10s", inputset_name((t_inputset)s));
        for (int32_t r : shortest_radixes)
            print_cell(ns(shortest_name(s, r)), ref);
        print_cell(ref, -1);
        print_cell(ns(shortest_name(s, "fmt")), ref);
        printf("\n");
    }

    printf("\nreading the radix 10 \"%%r\" text of each float, to nearest: ns per text, "
           "median; beside each the ratio to std::from_chars on the same set\n%-10s", "set");
    for (const char *head : {"limbnum_read", "from_chars", "strtof"})
        printf("  %14s", head);
    printf("\n");
    for (int s = 0; s < SET_COUNT; s++) {
        double ref = ns(read_name(s, "from_chars"));
        printf("%-10s", inputset_name((t_inputset)s));
        print_cell(ns(read_name(s, "numora")), ref);
        print_cell(ref, -1);
        print_cell(ns(read_name(s, "strtof")), ref);
        printf("\n");
    }
}

// Pd-level figures: lines "<object label>\t<texts>\t<ns per message>".
struct t_pdrow {
    std::string object;
    std::string texts;
    double ns;
};

static std::vector<t_pdrow> read_pd(const char *file)
{
    std::vector<t_pdrow> rows;
    FILE *f = fopen(file, "r");
    if (!f) {
        fprintf(stderr, "numora_bench: cannot read %s\n", file);
        return rows;
    }
    char line[256];
    while (fgets(line, sizeof line, f)) {
        char object[128], texts[64];
        double t;
        if (sscanf(line, "%127[^\t]\t%63[^\t]\t%lf", object, texts, &t) == 3)
            rows.push_back({object, texts, t});
    }
    fclose(f);
    return rows;
}

static double pd_ns(const std::vector<t_pdrow> &rows, const std::string &object,
    const std::string &texts)
{
    for (const t_pdrow &r : rows)
        if (r.object == object && r.texts == texts)
            return r.ns;
    return -1;
}

static const char *const pd_makefilename = "[makefilename %g]";

static void print_pd_table(const std::vector<t_pdrow> &rows)
{
    std::vector<std::string> objects;
    for (const t_pdrow &r : rows)
        if (std::find(objects.begin(), objects.end(), r.object) == objects.end())
            objects.push_back(r.object);
    printf("\nPd 1,000,000 floats in batch mode: ns per message, median; beside each the ratio "
           "to [makefilename %%g]\n");
    printf("%-30s  %14s  %14s\n", "object", "repeating", "all-new");
    for (const std::string &o : objects) {
        printf("%-30s", o.c_str());
        for (const char *texts : {"repeating", "all-new"})
            print_cell(pd_ns(rows, o, texts), pd_ns(rows, pd_makefilename, texts));
        printf("\n");
    }
}

// One line per target: the measured ratio, the limit, met or missed.
static void target(const char *what, double ratio, double limit, const std::string &worst = "")
{
    if (ratio < 0) {
        printf("  %-58s %8s\n", what, "not run");
        return;
    }
    printf("  %-58s %5.2fx  <= %4.2fx  %s%s\n", what, ratio, limit,
        ratio <= limit ? "met" : "MISSED", worst.c_str());
}

static double ratio(double a, double b)
{
    return a < 0 || b <= 0 ? -1 : a / b;
}

// The share of the set's floats for which the fast path cannot decide and
// the exact expansion answers, in the thread's rounding direction.
// A null template is limbnum_text's layout.
static double fallback_rate(int s, int32_t radix, int32_t p, const t_limbtemplate *t = nullptr)
{
    size_t n = 0;
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    for (float f : sets[s])
        n += limbnum_template_text_by(text, t, f, radix, p, radix, limbnum_native_style,
            LIMBPATH_FAST) < 0;
    return (double)n / (double)sets[s].size();
}

static void print_fallbacks()
{
    printf("\nfallbacks to the exact expansion, share of each set\n");
    printf("%-10s %9s %9s %9s %9s %9s %9s", "set", "r10 p6", "r10 p17", "r3 p6", "r16 p6",
        "r63 p6", "r64 p6");
    for (const t_layout_bench &b : layout_benches)
        printf(" %9s", ("r10 " + std::string(b.format)).c_str());
    for (int32_t r : shortest_radixes)
        printf(" %9s", ("r" + std::to_string(r) + " %r").c_str());
    printf(" %16s\n", "worst radix p6");
    for (int s = 0; s < SET_COUNT; s++) {
        printf("%-10s", inputset_name((t_inputset)s));
        for (auto [r, p] : {std::pair{10, 6}, {10, 17}, {3, 6}, {16, 6}, {63, 6}, {64, 6}})
            printf(" %8.3f%%", 100 * fallback_rate(s, r, p));
        for (const t_layout_bench &b : layout_benches)
            printf(" %8.3f%%", 100 * fallback_rate(s, 10, b.p, &b.t));
        for (int32_t r : shortest_radixes)
            printf(" %8.3f%%", 100 * fallback_rate(s, r, 6, &shortest_template));
        double worst = -1;
        int32_t worst_r = 0;
        for (int32_t r = 2; r <= 64; r++) {
            double rate = fallback_rate(s, r, 6);
            if (rate > worst)
                worst = rate, worst_r = r;
        }
        printf("   %7.3f%% (r%d)\n", 100 * worst, worst_r);
    }
    printf("(the reader takes no choice of path, so its share of exact reads is not shown)\n");
}

static void print_targets(const std::vector<t_pdrow> &pd)
{
    for (int s = 0; s < SET_COUNT; s++) {
        printf("\ntargets (%s floats)\n", inputset_name((t_inputset)s));
        auto num = [s](int32_t r, int32_t p) { return ns(bench_name("numora", s, p, "r", r)); };
        double tc6 = ns(bench_name("to_chars", s, 6));
        // The small integers have the tighter limit.
        target("radix 10 p6 / std::to_chars general, 6", ratio(num(10, 6), tc6),
            s == SET_SMALL_INT ? 0.25 : 0.40);
        target("radix 10 p17 / std::to_chars general, 17",
            ratio(num(10, 17), ns(bench_name("to_chars", s, 17))), 0.45);

        double worst = -1;
        int32_t worst_r = 0;
        for (int32_t r = 2; r <= 64; r++)
            if (ratio(num(r, 6), tc6) > worst)
                worst = ratio(num(r, 6), tc6), worst_r = r;
        target("every radix p6 / std::to_chars general, 6 (the slowest)", worst, 0.50,
            " (radix " + std::to_string(worst_r) + ")");

        for (const t_layout_bench &b : layout_benches)
            target(b.target,
                ratio(ns(template_name(s, b.label, b.p, 10)), ns(bench_name(b.chars_name, s, b.p))),
                b.limit);

        // "%r" and reading have one limit on every set.
        double shortest = ns(shortest_name(s, "to_chars_shortest"));
        for (int32_t r : shortest_radixes)
            target(("radix " + std::to_string(r) + " \"%r\" / std::to_chars shortest").c_str(),
                ratio(ns(shortest_name(s, r)), shortest), 1.0);
        target("reading radix 10 \"%r\" texts / std::from_chars",
            ratio(ns(read_name(s, "numora")), ns(read_name(s, "from_chars"))), 1.0);

        target("radix 16 p6 / mpfr_get_str base 16, 6 digits",
            ratio(num(16, 6), ns(bench_name("mpfr", s, 6, "b", 16))), 0.35);

        double m62 = ns(bench_name("mpfr", s, 6, "b", 62));
        worst = -1;
        for (int32_t r = 62; r <= 64; r++)
            if (ratio(num(r, 6), m62) > worst)
                worst = ratio(num(r, 6), m62), worst_r = r;
        target("radixes 62..64 p6 / mpfr_get_str base 62, 6 digits", worst, 0.1,
            " (radix " + std::to_string(worst_r) + ")");
    }

    if (!pd.empty()) {
        printf("\ntargets (Pd)\n");
        target("Pd, repeating texts: [numora 10] / [makefilename %g]",
            ratio(pd_ns(pd, "[numora 10]", "repeating"), pd_ns(pd, pd_makefilename, "repeating")),
            0.40);
    }
}

static void write_csv(const char *file)
{
    FILE *f = fopen(file, "w");
    if (!f) {
        fprintf(stderr, "numora_bench: cannot write %s\n", file);
        return;
    }
    fprintf(f, "name,ns\n");
    for (const auto &[name, t] : medians)
        fprintf(f, "%s,%.3f\n", name.c_str(), t);
    fclose(f);
}

// ---------------------------------------------------------------------------

// The texts of the reading benchmarks, with a check that each of the three
// readers gives back the very float the text was written from: a reader
// that refused a text or read another float would be timed on other work.
static bool make_read_texts()
{
    for (int s = 0; s < SET_COUNT; s++) {
        read_texts[s].clear();
        for (float f : sets[s]) {
            char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
            int32_t n = limbnum_template_text(text, &shortest_template, f, 10, 6, 10,
                limbnum_native_style);
            const std::string &t = read_texts[s].emplace_back(text, (size_t)n);
            float a = 0, b = 0, c = strtof(t.c_str(), nullptr);
            bool ok = limbnum_read(&a, t.data(), t.size(), 10, 10, FPENV_TO_NEAREST);
            std::from_chars_result r = std::from_chars(t.data(), t.data() + t.size(), b);
            uint32_t bits = std::bit_cast<uint32_t>(f);
            if (!ok || r.ec != std::errc() || r.ptr != t.data() + t.size()
                || std::bit_cast<uint32_t>(a) != bits || std::bit_cast<uint32_t>(b) != bits
                || std::bit_cast<uint32_t>(c) != bits) {
                fprintf(stderr, "numora_bench: \"%s\" (bits %08x) does not read back as the "
                                "same float by every reader\n", t.c_str(), bits);
                return false;
            }
        }
    }
    return true;
}

static bool take_flag(const std::string &arg, const char *flag, std::string *value)
{
    std::string prefix = std::string(flag) + "=";
    if (arg.rfind(prefix, 0) != 0)
        return false;
    *value = arg.substr(prefix.size());
    return true;
}

int main(int argc, char **argv)
{
    std::string csv, pd, unused;
    bool quick = false;
    std::vector<char *> args = {argv[0]};
    static char reps[] = "--benchmark_repetitions=9";
    static char min_time[] = "--benchmark_min_time=0.02";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char quick_reps[] = "--benchmark_repetitions=1";
    static char quick_time[] = "--benchmark_min_time=0.002";
    args.insert(args.end(), {reps, min_time, interleave});
    for (int k = 1; k < argc; k++) {
        std::string a = argv[k];
        if (take_flag(a, "--numora_csv", &csv) || take_flag(a, "--numora_pd", &pd))
            continue;
        if (a == "--numora_quick") {
            quick = true;
            continue;
        }
        args.push_back(argv[k]);
    }
    if (quick)
        args.insert(args.begin() + 4, {quick_reps, quick_time});
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data()))
        return 2;

    for (int s = 0; s < SET_COUNT; s++)
        sets[s] = inputset_make((t_inputset)s);
    layout_benches_parse();
    limbtemplate_parse(&shortest_template, "%r");
    if (!make_read_texts())
        return 1;
    register_all();

    t_median_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto &[name, v] : reporter.times)
        medians[name] = median_of(v);
    benchmark::Shutdown();

    std::vector<t_pdrow> pd_rows;
    if (!pd.empty())
        pd_rows = read_pd(pd.c_str());
    printf("\n");
    print_formatter_table();
    print_template_table();
    print_shortest_table();
    if (!pd_rows.empty())
        print_pd_table(pd_rows);
    print_fallbacks();
    print_targets(pd_rows);
    if (!csv.empty())
        write_csv(csv.c_str());
    return 0;
}
