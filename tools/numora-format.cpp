// numora-format: writes floats exactly as the numora object does.
//
//   numora-format [--base X] [--radix X] [--precision X] [--ebase X]
//                 [--format TEMPLATE] [--style linux|windows]
//                 [--rounding nearest|upward|downward|towardzero] [--read] [VALUE...]
//
// With --read each VALUE is a text in the digit radix and exponent radix,
// read as a symbol at the object's left inlet reads it, and the float is
// printed as the shortest radix-10 text that reads back (the template %r).
// The options are the object's settings, applied in the order given:
// --base is the creation argument and the message "be" (both radixes),
// --radix is "b" and the right inlet (digits only), --precision is "p",
// --ebase is "e" and --format is "format". Settings are stored as the
// object stores them: the radix as a float, truncated at each conversion;
// precision and ebase truncated at once; a template's own precision sets
// the precision, as --precision does.
// Without VALUEs it converts the whitespace-separated values on standard
// input, a value of any length. Exit status: 0, 1 when a value was bad, 2
// for a bad option, 3 when standard input could not be read or standard
// output not written (the message names the error).
#include "convert.h"
#include "fpenv.h"
#include "read.h"
#include "template.h"

#include <bit>
#include <cerrno>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static const char usage[] =
    "usage: numora-format [--base X] [--radix X] [--precision X] [--ebase X]\n"
    "                     [--format TEMPLATE] [--style linux|windows]\n"
    "                     [--rounding nearest|upward|downward|towardzero] [--read]\n"
    "                     [VALUE...]\n"
    "\n"
    "--base sets both radixes, as [numora X] and the message \"be\" do; --radix\n"
    "sets the digit radix only (\"b\"), --ebase the exponent radix only (\"e\"),\n"
    "--precision the significant digits (\"p\"), --format the layout\n"
    "(\"format\"). Later options override earlier.\n"
    "\n"
    "Writes each VALUE (a decimal or hexadecimal float, inf, -inf, nan, -nan,\n"
    "or bits:XXXXXXXX, an exact float32 bit pattern) as the numora object does,\n"
    "one text per line. Without VALUEs, reads whitespace-separated values from\n"
    "standard input. TEMPLATE is printf-style text around one conversion\n"
    "%[flags][width][.precision]g, e or f, or %[flags][width]r (the shortest\n"
    "text that reads back), flags of - + space # 0, with %% for a percent\n"
    "sign; its precision sets the precision. With --read, each VALUE is a\n"
    "text in the digit radix and exponent radix, read into the nearest float\n"
    "(in the rounding direction) and printed as the shortest radix-10 text\n"
    "that reads back; a text that is no number is a bad value. Defaults: radix 16,\n"
    "precision 6, ebase 16, format %g, the build's own style, rounding to\n"
    "nearest.\n"
    "\n"
    "In an odd radix %g keeps at most 1000 significant digits; a larger\n"
    "precision writes as precision 1000 (the expansion never ends there).\n"
    "Exit status: 0, 1 for a bad value, 2 for a bad option, 3 for a read or\n"
    "write error.\n";

struct t_settings {
    bool read = false;   // VALUEs are texts to read back into floats
    float base = 16.0f;
    int32_t precision = 6;
    int32_t ebase = 16;
    t_limbstyle style = limbnum_native_style;
    int direction = FE_TONEAREST;
    t_limbtemplate layout;
};

// Output goes through one buffer, flushed when it fills and at the end. The
// first write error is kept, with its errno, and stops the conversions.
struct t_out {
    char buf[1 << 16];
    size_t used = 0;
    int error = 0;
};

static void out_flush(t_out *o)
{
    if (o->error == 0 && o->used > 0 && fwrite(o->buf, 1, o->used, stdout) != o->used)
        o->error = errno ? errno : EIO;
    o->used = 0;
}

// The last of the output reaches the file, or the error is kept.
static void out_close(t_out *o)
{
    out_flush(o);
    if (o->error == 0 && (fflush(stdout) != 0 || ferror(stdout)))
        o->error = errno ? errno : EIO;
}

static int io_error(const char *what, int error)
{
    fprintf(stderr, "numora-format: %s: %s\n", what, strerror(error));
    return 3;
}

static void out_line(t_out *o, const char *text, int32_t len)
{
    if (o->used + (size_t)len + 1 > sizeof o->buf)
        out_flush(o);
    memcpy(o->buf + o->used, text, (size_t)len);
    o->used += (size_t)len;
    o->buf[o->used++] = '\n';
}

static bool parse_hex_bits(const char *s, uint32_t *bits)
{
    size_t n = strlen(s);
    if (n == 0 || n > 8)
        return false;
    uint32_t v = 0;
    for (size_t k = 0; k < n; k++) {
        char c = s[k];
        int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'       ? c - 'a' + 10
            : c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                         : -1;
        if (digit < 0)
            return false;
        v = v << 4 | (uint32_t)digit;
    }
    *bits = v;
    return true;
}

// A value: bits:XXXXXXXX, or anything strtof reads in full (decimal and
// hexadecimal literals, inf, nan, with a sign). Parsed to nearest, so the
// rounding option acts on the conversion only. n is the length of s; a NUL
// inside it makes the value bad rather than ending it early.
static bool parse_value(const char *s, size_t n, float *f)
{
    if (strlen(s) != n)
        return false;
    if (strncmp(s, "bits:", 5) == 0) {
        uint32_t bits;
        if (!parse_hex_bits(s + 5, &bits))
            return false;
        *f = std::bit_cast<float>(bits);
        return true;
    }
    if (*s == '\0')
        return false;
    char *end;
    errno = 0;
    *f = strtof(s, &end);
    return *end == '\0';
}

static void convert(const t_settings *set, float f, t_out *o);

// A text read as the object's symbol method reads it: in the digit radix
// and the exponent radix, in the rounding direction.
static bool read_value(const t_settings *set, const char *s, size_t n, float *f)
{
    if (set->direction != FE_TONEAREST)
        fesetround(set->direction);
    bool ok = limbnum_read(f, s, n, limbnum_trunc(set->base), set->ebase, fpenv_direction());
    if (set->direction != FE_TONEAREST)
        fesetround(FE_TONEAREST);
    return ok;
}

// The float read back, as the shortest radix-10 text that reads back.
static void print_read(const t_settings *set, float f, t_out *o)
{
    t_limbtemplate shortest;
    limbtemplate_parse(&shortest, "%r");
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    int32_t len = limbnum_template_text(text, &shortest, f, 10, 6, 10, set->style);
    out_line(o, text, len);
}

// One VALUE: converted, or with --read read and printed; false when bad.
static bool take_value(const t_settings *set, const char *s, size_t n, t_out *o)
{
    float f;
    if (set->read) {
        if (!read_value(set, s, n, &f))
            return false;
        print_read(set, f, o);
        return true;
    }
    if (!parse_value(s, n, &f))
        return false;
    convert(set, f, o);
    return true;
}

static bool parse_number(const char *s, float *f)
{
    return strncmp(s, "bits:", 5) != 0 && parse_value(s, strlen(s), f);
}

static void convert(const t_settings *set, float f, t_out *o)
{
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    if (set->direction != FE_TONEAREST)
        fesetround(set->direction);
    int32_t len = limbnum_template_text(text, &set->layout, f, limbnum_trunc(set->base),
        set->precision, set->ebase, set->style);
    if (set->direction != FE_TONEAREST)
        fesetround(FE_TONEAREST);
    out_line(o, text, len);
}

static int bad_option(const char *what, const char *arg, int pos)
{
    fprintf(stderr, "numora-format: %s '%s' (argument %d)\n%s", what, arg, pos, usage);
    return 2;
}

// A token of standard input, of any length, NULs included.
struct t_reader {
    std::vector<char> token;
    long line = 1, token_line = 1, count = 0;
    int status = 0;
};

// The bad value as a message shows it: a NUL as \0, at most 200 bytes.
static void print_bad_token(const std::vector<char> &t, long line, long count)
{
    fputs("numora-format: bad value '", stderr);
    size_t shown = t.size() < 200 ? t.size() : 200;
    for (size_t k = 0; k < shown; k++) {
        if (t[k] == '\0')
            fputs("\\0", stderr);
        else
            fputc(t[k], stderr);
    }
    fprintf(stderr, "%s' (line %ld, token %ld)\n", shown < t.size() ? "..." : "", line, count);
}

static void reader_finish(t_reader *r, const t_settings *set, t_out *o)
{
    if (r->token.empty())
        return;
    size_t n = r->token.size();
    r->token.push_back('\0');
    r->count++;
    if (!take_value(set, r->token.data(), n, o)) {
        out_flush(o);
        r->token.pop_back();
        print_bad_token(r->token, r->token_line, r->count);
        r->status = 1;
    }
    r->token.clear();
}

// Reads standard input in blocks and converts each whitespace-separated
// token; a token may run across a block boundary. Stops at a read error
// (returned in *error) or once the output has failed.
static int convert_stdin(const t_settings *set, t_out *o, int *error)
{
    static char block[1 << 16];
    static t_reader r;
    size_t n;
    while (o->error == 0 && (n = fread(block, 1, sizeof block, stdin)) > 0) {
        for (size_t k = 0; k < n; k++) {
            char c = block[k];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                reader_finish(&r, set, o);
                r.line += c == '\n';
            } else {
                if (r.token.empty())
                    r.token_line = r.line;
                r.token.push_back(c);
            }
        }
    }
    if (ferror(stdin)) {
        *error = errno ? errno : EIO;
        return r.status;
    }
    reader_finish(&r, set, o);
    return r.status;
}

int main(int argc, char **argv)
{
    t_settings set;
    limbtemplate_default(&set.layout);
    int first_value = argc;
    for (int k = 1; k < argc; k++) {
        const char *a = argv[k];
        if (strcmp(a, "--help") == 0) {
            fputs(usage, stdout);
            if (fflush(stdout) != 0 || ferror(stdout))
                return io_error("write error", errno ? errno : EIO);
            return 0;
        }
        if (strcmp(a, "--") == 0) {
            first_value = k + 1;
            break;
        }
        if (strcmp(a, "--read") == 0) {
            set.read = true;
            continue;
        }
        if (strncmp(a, "--", 2) != 0) {
            first_value = k;
            break;
        }
        if (k + 1 >= argc)
            return bad_option("option needs a value:", a, k);
        const char *v = argv[++k];
        float f;
        if (strcmp(a, "--base") == 0 || strcmp(a, "--radix") == 0
            || strcmp(a, "--precision") == 0 || strcmp(a, "--ebase") == 0) {
            if (!parse_number(v, &f))
                return bad_option("not a number:", v, k);
            if (strcmp(a, "--base") == 0) {
                set.base = f;
                set.ebase = limbnum_trunc(f);
            } else if (strcmp(a, "--radix") == 0) {
                set.base = f;
            } else if (strcmp(a, "--precision") == 0) {
                set.precision = limbnum_trunc(f);
            } else {
                set.ebase = limbnum_trunc(f);
            }
        } else if (strcmp(a, "--format") == 0) {
            if (!limbtemplate_parse(&set.layout, v))
                return bad_option("bad template:", v, k);
            if (limbtemplate_precision(&set.layout) >= 0)
                set.precision = limbtemplate_precision(&set.layout);
        } else if (strcmp(a, "--style") == 0) {
            if (strcmp(v, "linux") == 0)
                set.style = limbnum_linux_style;
            else if (strcmp(v, "windows") == 0)
                set.style = limbnum_windows_style;
            else
                return bad_option("unknown style:", v, k);
        } else if (strcmp(a, "--rounding") == 0) {
            if (strcmp(v, "nearest") == 0)
                set.direction = FE_TONEAREST;
            else if (strcmp(v, "upward") == 0)
                set.direction = FE_UPWARD;
            else if (strcmp(v, "downward") == 0)
                set.direction = FE_DOWNWARD;
            else if (strcmp(v, "towardzero") == 0)
                set.direction = FE_TOWARDZERO;
            else
                return bad_option("unknown rounding direction:", v, k);
        } else {
            return bad_option("unknown option", a, k - 1);
        }
    }

    static t_out out;
    int status = 0, read_error = 0;
    if (first_value >= argc) {
        errno = 0;
        status = convert_stdin(&set, &out, &read_error);
    } else {
        for (int k = first_value; k < argc && out.error == 0; k++) {
            if (!take_value(&set, argv[k], strlen(argv[k]), &out)) {
                out_flush(&out);
                fprintf(stderr, "numora-format: bad value '%s' (argument %d)\n", argv[k], k);
                status = 1;
            }
        }
    }
    out_close(&out);
    if (read_error != 0)
        return io_error("read error on standard input", read_error);
    if (out.error != 0)
        return io_error("write error", out.error);
    return status;
}
