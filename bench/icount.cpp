// Converts every float of one input set once, for counting instructions:
//
//   valgrind --tool=callgrind --toggle-collect='convert_*'
//            numora_icount SET RADIX PRECISION [WITH]
//
// SET is typical, all-range or small-int. WITH is numora (the default:
// limbnum_text in RADIX, exponent radix RADIX), a template starting with
// "%" such as "%.2f" or "%e" (limbnum_template_text in RADIX at PRECISION,
// which for a template with a precision of its own should be that one, as
// the object stores it), or one of the references at the same precision:
// snprintf ("%.*g" on the float widened to double), to_chars (std::to_chars,
// general), to_chars:f and to_chars:e (std::to_chars, fixed and scientific),
// or mpfr (mpfr_get_str in base RADIX); and for the shortest texts
// to_chars:s (std::to_chars with no format) and fmt ({fmt}'s "{}"), where
// PRECISION is "-" (none).
// The readers: read (limbnum_read to nearest in RADIX, exponent radix
// RADIX), from_chars (std::from_chars) and strtof, the last two in radix 10
// only. They read each float's text, made outside the counted loop: its
// limbnum_text at PRECISION in RADIX, or where PRECISION is "-" its "%r"
// text in RADIX, the shortest one that reads back (in radix 10 the texts
// that to_chars:s writes, up to the layout).
// bench/icount.sh runs a list of these and prints instructions per
// conversion.
#include "inputs.h"
#include "convert.h"
#include "template.h"

#include <mpfr.h>

#include <fmt/format.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Each loop is its own function, so that callgrind can count it alone.
__attribute__((noinline)) static size_t convert_numora(const std::vector<float> &in,
    int32_t radix, int32_t precision)
{
    char text[LIMBNUM_TEXT_SIZE];
    size_t sum = 0;
    for (float f : in)
        sum += (size_t)limbnum_text(text, f, radix, precision, radix, limbnum_native_style);
    return sum;
}

__attribute__((noinline)) static size_t convert_template(const std::vector<float> &in,
    const t_limbtemplate *t, int32_t radix, int32_t precision)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    size_t sum = 0;
    for (float f : in)
        sum += (size_t)limbnum_template_text(text, t, f, radix, precision, radix,
            limbnum_native_style);
    return sum;
}

__attribute__((noinline)) static size_t convert_snprintf(const std::vector<float> &in,
    int32_t precision)
{
    char text[512];
    size_t sum = 0;
    for (float f : in)
        sum += (size_t)snprintf(text, sizeof text, "%.*g", (int)precision, (double)f);
    return sum;
}

__attribute__((noinline)) static size_t convert_to_chars(const std::vector<float> &in,
    std::chars_format chars, int32_t precision)
{
    char text[512];
    size_t sum = 0;
    for (float f : in)
        sum += (size_t)(std::to_chars(text, text + sizeof text, f, chars, precision).ptr - text);
    return sum;
}

__attribute__((noinline)) static size_t convert_mpfr(const std::vector<float> &in, int32_t base,
    int32_t precision)
{
    char text[512];
    mpfr_t m;
    mpfr_init2(m, 24);
    mpfr_exp_t e;
    size_t sum = 0;
    for (float f : in) {
        mpfr_set_flt(m, f, MPFR_RNDN);
        sum += strlen(mpfr_get_str(text, &e, base, (size_t)precision, m, MPFR_RNDN));
    }
    mpfr_clear(m);
    return sum;
}

__attribute__((noinline)) static size_t convert_to_chars_shortest(const std::vector<float> &in)
{
    char text[64];
    size_t sum = 0;
    for (float f : in)
        sum += (size_t)(std::to_chars(text, text + sizeof text, f).ptr - text);
    return sum;
}

__attribute__((noinline)) static size_t convert_fmt(const std::vector<float> &in)
{
    char text[64];
    size_t sum = 0;
    for (float f : in)
        sum += (size_t)(fmt::format_to(text, "{}", f) - text);
    return sum;
}

// The texts are made first; only their reading is counted. Each loop sums
// the bit patterns read, so that none of them can be left out.
__attribute__((noinline)) static size_t convert_read(const std::vector<std::string> &texts,
    int32_t radix)
{
    size_t sum = 0;
    for (const std::string &t : texts) {
        float f = 0;
        sum += limbnum_read(&f, t.data(), t.size(), radix, radix, FPENV_TO_NEAREST);
        sum += std::bit_cast<uint32_t>(f);
    }
    return sum;
}

__attribute__((noinline)) static size_t convert_from_chars(const std::vector<std::string> &texts)
{
    size_t sum = 0;
    for (const std::string &t : texts) {
        float f = 0;
        sum += std::from_chars(t.data(), t.data() + t.size(), f).ec == std::errc();
        sum += std::bit_cast<uint32_t>(f);
    }
    return sum;
}

__attribute__((noinline)) static size_t convert_strtof(const std::vector<std::string> &texts)
{
    size_t sum = 0;
    for (const std::string &t : texts)
        sum += std::bit_cast<uint32_t>(strtof(t.c_str(), nullptr));
    return sum;
}

// The texts the readers read (see above), each checked to read back as its
// float by limbnum_read, so that every reader counts the same work.
static bool make_texts(std::vector<std::string> *texts, const std::vector<float> &in,
    int32_t radix, int32_t precision, bool shortest)
{
    t_limbtemplate r;
    limbtemplate_parse(&r, "%r");
    for (float f : in) {
        char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
        int32_t n = shortest
            ? limbnum_template_text(text, &r, f, radix, 6, radix, limbnum_native_style)
            : limbnum_text(text, f, radix, precision, radix, limbnum_native_style);
        texts->emplace_back(text, (size_t)n);
        float back;
        if (shortest && (!limbnum_read(&back, text, (size_t)n, radix, radix, FPENV_TO_NEAREST)
                            || std::bit_cast<uint32_t>(back) != std::bit_cast<uint32_t>(f))) {
            fprintf(stderr, "numora_icount: \"%s\" does not read back as %08x\n", text,
                std::bit_cast<uint32_t>(f));
            return false;
        }
    }
    return true;
}

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        fprintf(stderr, "usage: numora_icount SET RADIX PRECISION "
                        "[numora|%%TEMPLATE|snprintf|to_chars|to_chars:f|to_chars:e|"
                        "to_chars:s|fmt|mpfr|read|from_chars|strtof]\n");
        return 2;
    }
    int set = 0;
    while (set < SET_COUNT && strcmp(argv[1], inputset_name((t_inputset)set)) != 0)
        set++;
    if (set == SET_COUNT) {
        fprintf(stderr, "numora_icount: no input set %s\n", argv[1]);
        return 2;
    }
    int32_t radix = atoi(argv[2]);
    bool shortest = strcmp(argv[3], "-") == 0;
    int32_t precision = shortest ? 6 : atoi(argv[3]);
    const char *with = argc == 5 ? argv[4] : "numora";
    std::vector<float> in = inputset_make((t_inputset)set);
    size_t sum;
    t_limbtemplate t;
    if (strcmp(with, "numora") == 0)
        sum = convert_numora(in, radix, precision);
    else if (strcmp(with, "read") == 0 || strcmp(with, "from_chars") == 0
        || strcmp(with, "strtof") == 0) {
        if (with[0] != 'r' && radix != 10) {
            fprintf(stderr, "numora_icount: %s reads radix 10 only\n", with);
            return 2;
        }
        std::vector<std::string> texts;
        if (!make_texts(&texts, in, radix, precision, shortest))
            return 1;
        sum = with[0] == 'r' ? convert_read(texts, radix)
            : with[0] == 'f' ? convert_from_chars(texts)
                             : convert_strtof(texts);
    }
    else if (with[0] == '%') {
        if (!limbtemplate_parse(&t, with)) {
            fprintf(stderr, "numora_icount: bad template %s\n", with);
            return 2;
        }
        sum = convert_template(in, &t, radix, precision);
    } else if (strcmp(with, "snprintf") == 0)
        sum = convert_snprintf(in, precision);
    else if (strcmp(with, "to_chars") == 0)
        sum = convert_to_chars(in, std::chars_format::general, precision);
    else if (strcmp(with, "to_chars:f") == 0)
        sum = convert_to_chars(in, std::chars_format::fixed, precision);
    else if (strcmp(with, "to_chars:e") == 0)
        sum = convert_to_chars(in, std::chars_format::scientific, precision);
    else if (strcmp(with, "to_chars:s") == 0)
        sum = convert_to_chars_shortest(in);
    else if (strcmp(with, "fmt") == 0)
        sum = convert_fmt(in);
    else if (strcmp(with, "mpfr") == 0 && radix >= 2 && radix <= 62)
        sum = convert_mpfr(in, radix, precision);
    else {
        fprintf(stderr, "numora_icount: cannot convert with %s in radix %d\n", with, radix);
        return 2;
    }
    printf("%zu conversions, %zu characters\n", in.size(), sum);
    return 0;
}
