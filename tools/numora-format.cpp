// numora-format: writes floats exactly as the numora object does.
//
//   numora-format [OPTION | VALUE]...
//   numora-format --help | -h | --version
//
// The options are the object's settings, applied in the order given, each
// to the values after it, as a message to the object acts on the floats
// that come after it: --base is the creation argument and the message "be"
// (both radixes), --radix is "b" and the right inlet (digits only),
// --precision is "p", --ebase is "e" and --format is "format". Settings are
// stored as the object stores them: the radix as a float, truncated at each
// conversion; precision and ebase truncated at once; a template's own
// precision sets the precision, as --precision does. With --read each later
// VALUE is a text in the digit radix and exponent radix, read as a symbol at
// the object's left inlet reads it, and the float is printed as the
// shortest radix-10 text that reads back (the template %r).
//
// A word is an option when it starts with "--" or is "-h"; every other
// word ("-1", "-inf" too) is a value, and so is every word after "--".
// The whole command line is checked before anything is converted: a bad
// option anywhere converts nothing, and --help, -h or --version anywhere
// before "--" prints its text and converts nothing.
//
// Without VALUEs it converts the whitespace-separated words of standard
// input with the settings of all the options. A word there holds at most
// WORD_MAX bytes; a longer one is a bad value and ends the input (nothing
// after it is read), so that input with no whitespace, /dev/zero say, is
// refused in constant memory. A value given as an argument has no limit.
//
// An error names its argument by position, or a word of standard input by
// its line and its place within the line; the text it quotes is cut to
// ECHO_MAX bytes and shows control bytes and backslashes escaped. A refused
// template is told what is wrong with it (template_fault).
//
// Exit status: 0, 1 when a value was bad (the others are still converted),
// 2 for a bad option, 3 when standard input could not be read or standard
// output not written (the message names the error).
#include "convert.h"
#include "fpenv.h"
#include "radix.h"
#include "read.h"
#include "template.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#ifndef NUMORA_VERSION
#error "NUMORA_VERSION is the project's version, defined by the build"
#endif

// The longest word of standard input that is a value: far above any
// number's text, and the storage the reader keeps for one.
static constexpr size_t WORD_MAX = size_t{1} << 20;
// The bytes of a value, option or template that an error message quotes.
static constexpr size_t ECHO_MAX = 200;

static const char usage[] =
    "usage: numora-format [OPTION | VALUE]...\n"
    "       numora-format --help | -h | --version\n"
    "\n"
    "Writes each VALUE as the numora object writes it, one text per line.\n"
    "Without VALUEs, reads whitespace-separated values from standard input.\n"
    "\n"
    "  --base X         both radixes, as [numora X] and the message \"be\" do\n"
    "  --radix X        the digit radix only (\"b\" and the right inlet)\n"
    "  --ebase X        the exponent radix only (\"e\")\n"
    "  --precision X    the significant digits (\"p\")\n"
    "  --format TEMPLATE  the layout (\"format\"); its precision sets the precision\n"
    "  --style linux|windows  the texts of that system's build (1e+06, 1e+006)\n"
    "  --rounding nearest|upward|downward|towardzero  the rounding direction\n"
    "  --read           read each VALUE as a text in the digit radix and\n"
    "                   exponent radix into the nearest float (in the rounding\n"
    "                   direction) and print the shortest radix-10 text that\n"
    "                   reads back; a text that is no number is a bad value\n"
    "  --double         read each VALUE as a double (bits: then takes 16 hex\n"
    "                   digits) and write it as a double; with --read, read\n"
    "                   each text into the nearest double and print the\n"
    "                   double's shortest radix-10 text\n"
    "  --help, -h       print this text and exit\n"
    "  --version        print the version and exit\n"
    "  --               every word after it is a value\n"
    "\n"
    "Options and values may be mixed: each option applies to the values after\n"
    "it, as a message to the object applies to the floats after it, and a\n"
    "later option overrides an earlier one. Standard input is converted with\n"
    "the settings of all the options. A word is an option when it starts with\n"
    "\"--\" or is \"-h\"; any other word, \"-1\" and \"-inf\" too, is a value.\n"
    "The whole command line is checked first: a bad option converts nothing,\n"
    "and --help, -h and --version act wherever they stand before \"--\".\n"
    "\n"
    "VALUE is a decimal or hexadecimal float, inf, -inf, nan, -nan, or\n"
    "bits:XXXXXXXX, an exact float32 bit pattern (bits:XXXXXXXXXXXXXXXX, a\n"
    "float64 one, with --double); with --read, a text as\n"
    "numora writes it. A word of standard input holds at most 1048576 bytes\n"
    "(1 MiB): a longer one is a bad value and ends the input, nothing after\n"
    "it is read. A NUL byte makes its word a bad value.\n"
    "\n"
    "TEMPLATE is printf-style text around one conversion\n"
    "%[flags][width][.precision]g, e or f, or %[flags][width]r (the shortest\n"
    "text that reads back), flags of - + space # 0, no length modifier, with\n"
    "%% for a percent sign; at most 200 bytes of text besides the conversion\n"
    "(%% counts as two). Defaults: radix 16, precision 6, ebase 16, format %g,\n"
    "the build's own style, rounding to nearest.\n"
    "\n"
    "In an odd radix %g keeps at most 1000 significant digits; a larger\n"
    "precision writes as precision 1000 (the expansion never ends there).\n"
    "\n"
    "An error names the argument by its position, or a word of standard input\n"
    "by its line and its place in the line (\"line 2, word 2\"). The text it\n"
    "quotes is cut after 200 bytes, marked \"...\", with each control byte\n"
    "written \\xHH (a NUL as \\x00) and a backslash as \\\\.\n"
    "Exit status: 0, 1 for a bad value (the others are still converted),\n"
    "2 for a bad option (nothing is converted), 3 for a read or write error.\n";

struct t_settings {
    bool read = false;   // VALUEs are texts to read back into floats
    bool dbl = false;    // VALUEs are doubles, written (or, with --read, read) as doubles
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

// Before an error message: the values converted so far reach standard
// output first.
static void out_sync(t_out *o)
{
    out_flush(o);
    if (o->error == 0 && fflush(stdout) != 0)
        o->error = errno ? errno : EIO;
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

// n bytes of s as an error message quotes them, between single quotes: a
// control byte as \xHH, a backslash as \\, the rest as they are; cut after
// ECHO_MAX bytes (moved back to the start of a UTF-8 character it would
// split) and then marked "...".
static void echo(const char *s, size_t n)
{
    size_t shown = n;
    if (n > ECHO_MAX) {
        shown = ECHO_MAX;
        while (shown > 0 && ((unsigned char)s[shown] & 0xc0) == 0x80)
            shown--;
    }
    fputc('\'', stderr);
    for (size_t k = 0; k < shown; k++) {
        unsigned char c = (unsigned char)s[k];
        if (c < 0x20 || c == 0x7f)
            fprintf(stderr, "\\x%02x", c);
        else if (c == '\\')
            fputs("\\\\", stderr);
        else
            fputc(c, stderr);
    }
    fputs(shown < n ? "...'" : "'", stderr);
}

// 1 to `most` hex digits.
static bool parse_hex_bits(const char *s, uint64_t *bits, size_t most)
{
    size_t n = strlen(s);
    if (n == 0 || n > most)
        return false;
    uint64_t v = 0;
    for (size_t k = 0; k < n; k++) {
        char c = s[k];
        int digit = c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'       ? c - 'a' + 10
            : c >= 'A' && c <= 'F'       ? c - 'A' + 10
                                         : -1;
        if (digit < 0)
            return false;
        v = v << 4 | (uint64_t)digit;
    }
    *bits = v;
    return true;
}

// A value: bits:XXXXXXXX (bits:XXXXXXXXXXXXXXXX for a double), or
// anything strtof (strtod) reads in full (decimal and hexadecimal literals,
// inf, nan, with a sign). Parsed to nearest, so the rounding option acts on
// the conversion only. n is the length of s; a NUL inside it makes the
// value bad rather than ending it early.
template <typename T>
static bool parse_value(const char *s, size_t n, T *f)
{
    if (strlen(s) != n)
        return false;
    if (strncmp(s, "bits:", 5) == 0) {
        uint64_t bits;
        if (!parse_hex_bits(s + 5, &bits, 2 * sizeof(T)))
            return false;
        using bits_t = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        *f = std::bit_cast<T>((bits_t)bits);
        return true;
    }
    if (*s == '\0')
        return false;
    char *end;
    errno = 0;
    if constexpr (std::is_same_v<T, float>)
        *f = strtof(s, &end);
    else
        *f = strtod(s, &end);
    return *end == '\0';
}

static int32_t digit_radix(const t_settings *set)
{
    return limbnum_clamp_radix(limbnum_trunc(set->base));
}

// A text read as the object's symbol method reads it: in the digit radix
// and the exponent radix, in the rounding direction.
static bool read_value(const t_settings *set, const char *s, size_t n, float *f)
{
    if (set->direction != FE_TONEAREST)
        fesetround(set->direction);
    bool ok = limbnum_read(f, s, n, digit_radix(set), set->ebase, fpenv_direction());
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

static void convert_double(const t_settings *set, double f, t_out *o)
{
    char text[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
    if (set->direction != FE_TONEAREST)
        fesetround(set->direction);
    int32_t len = limbnum_template_text(text, &set->layout, f, limbnum_trunc(set->base),
        set->precision, set->ebase, set->style);
    if (set->direction != FE_TONEAREST)
        fesetround(FE_TONEAREST);
    out_line(o, text, len);
}

// With --double --read: the text read as a double, in the digit radix and
// the exponent radix and the rounding direction, printed as the shortest
// radix-10 text that reads back as the double (the template %r), as a
// float's is. False for a text that is no number.
static bool read_double(const t_settings *set, const char *s, size_t n, t_out *o)
{
    if (set->direction != FE_TONEAREST)
        fesetround(set->direction);
    double d = 0;
    bool ok = limbnum_read(&d, s, n, digit_radix(set), set->ebase, fpenv_direction());
    if (set->direction != FE_TONEAREST)
        fesetround(FE_TONEAREST);
    if (!ok)
        return false;
    t_limbtemplate shortest;
    limbtemplate_parse(&shortest, "%r");
    char text[LIMBNUM_DOUBLE_TEMPLATE_TEXT_SIZE];
    int32_t len = limbnum_template_text(text, &shortest, d, 10, 6, 10, set->style);
    out_line(o, text, len);
    return true;
}

// One VALUE: converted, or with --read read and printed; false when bad.
static bool take_value(const t_settings *set, const char *s, size_t n, t_out *o)
{
    if (set->dbl && set->read)
        return read_double(set, s, n, o);
    if (set->dbl) {
        double d;
        if (!parse_value(s, n, &d))
            return false;
        convert_double(set, d, o);
        return true;
    }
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

// The message for a bad value: the text quoted, where it stands, and with
// --read the radixes it was read in.
static void bad_value(const t_settings *set, const char *s, size_t n, const char *where,
    const char *why)
{
    fputs("numora-format: bad value ", stderr);
    echo(s, n);
    fprintf(stderr, " (%s)", where);
    if (why != nullptr) {
        fprintf(stderr, ": %s\n", why);
    } else if (set->read) {
        int32_t e = limbnum_clamp_radix(set->ebase);
        fprintf(stderr, ": not a number in radix %d", (int)digit_radix(set));
        if (e != digit_radix(set))
            fprintf(stderr, " with exponent radix %d", (int)e);
        fputc('\n', stderr);
    } else {
        fputc('\n', stderr);
    }
}

static bool parse_number(const char *s, float *f)
{
    return strncmp(s, "bits:", 5) != 0 && parse_value(s, strlen(s), f);
}

// One byte of a template as a reason names it: itself when printable
// ASCII, else \xHH.
static void name_byte(char *to, unsigned char c)
{
    if (c > 0x20 && c < 0x7f && c != '\\')
        snprintf(to, 8, "%c", c);
    else
        snprintf(to, 8, "\\x%02x", c);
}

// Why limbtemplate_parse refuses the template s, written into why (size
// bytes): the first fault met reading s from the left, as the parser reads
// it. Returns false when it finds none. Byte positions count from 1.
static bool template_fault(const char *s, char *why, size_t size)
{
    int32_t literal = 0;   // template bytes outside the conversion, "%%" as two
    int conversions = 0;
    for (const char *p = s; *p != '\0';) {
        if (p[0] != '%' || p[1] == '%') {
            int32_t n = p[0] == '%' ? 2 : 1;
            literal += n;
            p += n;
            if (literal > LIMBTEMPLATE_TEXT_MAX) {
                snprintf(why, size,
                    "more than %d bytes of text besides the conversion (%%%% counts as two)",
                    (int)LIMBTEMPLATE_TEXT_MAX);
                return true;
            }
            continue;
        }
        long at = (long)(p - s) + 1;
        if (conversions++ > 0) {
            snprintf(why, size,
                "a second conversion at byte %ld: a template holds one (write %%%% for a "
                "percent sign)",
                at);
            return true;
        }
        p++;
        bool point = false, precision = false;
        for (; *p != '\0' && strchr("-+ #0", *p) != nullptr; p++)
            point |= *p == '#';
        while (*p >= '0' && *p <= '9')
            p++;
        if (*p == '.') {
            precision = true;
            for (p++; *p >= '0' && *p <= '9'; p++) {
            }
        }
        unsigned char c = (unsigned char)*p;
        char name[8];
        name_byte(name, c);
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == 'g' || c == 'e' || c == 'f') {
            p++;
        } else if (c == 'r' && precision) {
            snprintf(why, size, "%%r takes no precision: it writes the fewest digits that "
                                "read back");
            return true;
        } else if (c == 'r' && point) {
            snprintf(why, size, "%%r takes no '#': it writes no trailing zeros");
            return true;
        } else if (c == 'r') {
            p++;
        } else if (c != '\0' && strchr("hlLqjzt", c) != nullptr
            && ((p[1] >= 'a' && p[1] <= 'z') || (p[1] >= 'A' && p[1] <= 'Z'))) {
            snprintf(why, size, "'%s' is a length modifier: numora's conversions take none",
                name);
            return true;
        } else if (letter) {
            snprintf(why, size,
                "'%s' is not a conversion numora writes (it writes g, e, f and r)", name);
            return true;
        } else if (c == '\0') {
            snprintf(why, size,
                "the '%%' at byte %ld starts no conversion: the template ends (write %%%% for "
                "a percent sign)",
                at);
            return true;
        } else {
            snprintf(why, size,
                "the '%%' at byte %ld starts no conversion: '%s' follows (write %%%% for a "
                "percent sign)",
                at, name);
            return true;
        }
    }
    if (conversions == 0) {
        snprintf(why, size, "no conversion: a template holds one %%g, %%e, %%f or %%r");
        return true;
    }
    return false;
}

// The first fault of the command line, reported once the whole line has
// been read (unless --help, -h or --version stands in it).
struct t_fault {
    const char *what = nullptr;   // null when there is none
    const char *arg = nullptr;
    int pos = 0;
    char why[160] = "";
};

static void set_fault(t_fault *fault, const char *what, const char *arg, int pos)
{
    if (fault->what != nullptr)
        return;
    fault->what = what;
    fault->arg = arg;
    fault->pos = pos;
}

static int report_fault(const t_fault *fault)
{
    fprintf(stderr, "numora-format: %s ", fault->what);
    echo(fault->arg, strlen(fault->arg));
    fprintf(stderr, " (argument %d)", fault->pos);
    if (fault->why[0] != '\0')
        fprintf(stderr, ": %s", fault->why);
    fprintf(stderr, "\n%s", usage);
    return 2;
}

enum t_word { WORD_VALUE, WORD_END, WORD_OPTION };

static t_word word_kind(const char *a)
{
    if (strcmp(a, "--") == 0)
        return WORD_END;
    if (strncmp(a, "--", 2) == 0 || strcmp(a, "-h") == 0)
        return WORD_OPTION;
    return WORD_VALUE;
}

static const char *const value_options[] = {
    "--base", "--radix", "--precision", "--ebase", "--format", "--style", "--rounding"};

static bool takes_value(const char *a)
{
    for (const char *name : value_options)
        if (strcmp(a, name) == 0)
            return true;
    return false;
}

// Applies the option a with its value v (argument pos) to *set; a bad
// value is kept in *fault and leaves *set as it was.
static void apply_option(t_settings *set, const char *a, const char *v, int pos, t_fault *fault)
{
    float f;
    if (strcmp(a, "--base") == 0 || strcmp(a, "--radix") == 0
        || strcmp(a, "--precision") == 0 || strcmp(a, "--ebase") == 0) {
        if (!parse_number(v, &f))
            return set_fault(fault, "not a number:", v, pos);
        if (strcmp(a, "--base") == 0) {
            set->base = f;
            set->ebase = limbnum_trunc(f);
        } else if (strcmp(a, "--radix") == 0) {
            set->base = f;
        } else if (strcmp(a, "--precision") == 0) {
            set->precision = limbnum_trunc(f);
        } else {
            set->ebase = limbnum_trunc(f);
        }
    } else if (strcmp(a, "--format") == 0) {
        if (!limbtemplate_parse(&set->layout, v)) {
            if (fault->what == nullptr && !template_fault(v, fault->why, sizeof fault->why))
                fault->why[0] = '\0';
            return set_fault(fault, "bad template:", v, pos);
        }
        if (limbtemplate_precision(&set->layout) >= 0)
            set->precision = limbtemplate_precision(&set->layout);
    } else if (strcmp(a, "--style") == 0) {
        if (strcmp(v, "linux") == 0)
            set->style = limbnum_linux_style;
        else if (strcmp(v, "windows") == 0)
            set->style = limbnum_windows_style;
        else
            set_fault(fault, "unknown style:", v, pos);
    } else if (strcmp(a, "--rounding") == 0) {
        if (strcmp(v, "nearest") == 0)
            set->direction = FE_TONEAREST;
        else if (strcmp(v, "upward") == 0)
            set->direction = FE_UPWARD;
        else if (strcmp(v, "downward") == 0)
            set->direction = FE_DOWNWARD;
        else if (strcmp(v, "towardzero") == 0)
            set->direction = FE_TOWARDZERO;
        else
            set_fault(fault, "unknown rounding direction:", v, pos);
    }
}

// What a walk over the command line found.
struct t_walk {
    const char *exit_option = nullptr;   // --help, -h or --version, the first one
    bool values = false;                 // a VALUE stands in it
    int status = 0;                      // 1 once a value was bad
};

// Walks the command line in order, applying each option to *set. Without
// o it only checks: the first bad option is kept in *fault, and the walk
// stops at --help, -h or --version. With o (after a check found nothing)
// it converts each value as it comes, with the settings so far.
static t_walk walk(int argc, char **argv, t_settings *set, t_out *o, t_fault *fault)
{
    t_walk w;
    bool options = true;
    for (int k = 1; k < argc && (o == nullptr || o->error == 0); k++) {
        const char *a = argv[k];
        t_word kind = options ? word_kind(a) : WORD_VALUE;
        if (kind == WORD_END) {
            options = false;
        } else if (kind == WORD_VALUE) {
            w.values = true;
            if (o != nullptr && !take_value(set, a, strlen(a), o)) {
                out_sync(o);
                char where[32];
                snprintf(where, sizeof where, "argument %d", k);
                bad_value(set, a, strlen(a), where, nullptr);
                w.status = 1;
            }
        } else if (strcmp(a, "--help") == 0 || strcmp(a, "-h") == 0
            || strcmp(a, "--version") == 0) {
            w.exit_option = a;
            return w;
        } else if (strcmp(a, "--read") == 0) {
            set->read = true;
        } else if (strcmp(a, "--double") == 0) {
            set->dbl = true;
        } else if (!takes_value(a)) {
            set_fault(fault, "unknown option", a, k);
        } else if (k + 1 >= argc) {
            set_fault(fault, "option needs a value:", a, k);
        } else {
            k++;
            apply_option(set, a, argv[k], k, fault);
        }
    }
    return w;
}

// The words of standard input: one word's bytes at most WORD_MAX of them
// (and a NUL behind), where it stands, and the input's place.
struct t_reader {
    char word[WORD_MAX + 1];
    size_t len = 0;
    long line = 1, words = 0;        // the current line and its words begun so far
    long word_line = 0, word_place = 0;
    int status = 0;
};

static void reader_where(const t_reader *r, char *where, size_t size)
{
    snprintf(where, size, "line %ld, word %ld", r->word_line, r->word_place);
}

static void reader_finish(t_reader *r, const t_settings *set, t_out *o)
{
    if (r->len == 0)
        return;
    r->word[r->len] = '\0';
    if (!take_value(set, r->word, r->len, o)) {
        out_sync(o);
        char where[64];
        reader_where(r, where, sizeof where);
        bad_value(set, r->word, r->len, where, nullptr);
        r->status = 1;
    }
    r->len = 0;
}

// Reads standard input in blocks and converts each whitespace-separated
// word; a word may run across a block boundary. Stops at a word longer
// than WORD_MAX, at a read error (returned in *error) or once the output
// has failed.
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
                if (c == '\n') {
                    r.line++;
                    r.words = 0;
                }
                continue;
            }
            if (r.len == 0) {
                r.word_line = r.line;
                r.word_place = ++r.words;
            }
            if (r.len == WORD_MAX) {
                out_sync(o);
                char where[64], why[96];
                reader_where(&r, where, sizeof where);
                snprintf(why, sizeof why,
                    "longer than %zu bytes; the rest of standard input is not read", WORD_MAX);
                bad_value(set, r.word, r.len, where, why);
                return 1;
            }
            r.word[r.len++] = c;
        }
    }
    if (ferror(stdin)) {
        *error = errno ? errno : EIO;
        return r.status;
    }
    reader_finish(&r, set, o);
    return r.status;
}

// --help, -h and --version: the text on standard output.
static int print_exit_text(const char *option)
{
    if (strcmp(option, "--version") == 0)
        fputs("numora-format " NUMORA_VERSION "\n", stdout);
    else
        fputs(usage, stdout);
    if (fflush(stdout) != 0 || ferror(stdout))
        return io_error("write error", errno ? errno : EIO);
    return 0;
}

int main(int argc, char **argv)
{
    t_settings check;
    limbtemplate_default(&check.layout);
    t_fault fault;
    t_walk w = walk(argc, argv, &check, nullptr, &fault);
    if (w.exit_option != nullptr)
        return print_exit_text(w.exit_option);
    if (fault.what != nullptr)
        return report_fault(&fault);

    static t_settings set;
    limbtemplate_default(&set.layout);
    static t_out out;
    int status = 0, read_error = 0;
    if (w.values) {
        status = walk(argc, argv, &set, &out, &fault).status;
    } else {
        walk(argc, argv, &set, nullptr, &fault);
        errno = 0;
        status = convert_stdin(&set, &out, &read_error);
    }
    out_close(&out);
    if (read_error != 0)
        return io_error("read error on standard input", read_error);
    if (out.error != 0)
        return io_error("write error", out.error);
    return status;
}
