// The stand-in host's driver: loads the numora plug-in the way Pd does
// (dlopen on Linux, LoadLibrary on Windows), calls numora_setup by name,
// and plays the host's part while it checks every call the plug-in makes,
// every symbol it sends and every float it reads.
//
//   numora_host_driver PLUGIN
//
// Prints each failure, then a closing line "N passed, M failed"; exits 0
// only when nothing failed.
#include "host.h"

#include "cases.h"
#include "template.h"
#include "fpenv.h"

#include <algorithm>
#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <pthread.h>
#endif

namespace {

#if defined(_WIN32)
constexpr bool windows_style = true;
#else
constexpr bool windows_style = false;
#endif

// ---------------------------------------------------------------------------
// Checks and their report.

int passed;
int failed;
const char *group = "";

std::string format(const char *fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

bool check(bool ok, const std::string &what)
{
    if (ok) {
        passed++;
    } else {
        failed++;
        printf("FAIL [%s] %s\n", group, what.c_str());
        fflush(stdout);
    }
    return ok;
}

void check_text(const std::string &got, const std::string &want, const std::string &what)
{
    check(got == want, format("%s: got \"%s\", want \"%s\"", what.c_str(), got.c_str(), want.c_str()));
}

uint32_t bits_of(float f)
{
    return std::bit_cast<uint32_t>(f);
}

std::string describe(float f)
{
    return format("%.9g (0x%08" PRIx32 ")", (double)f, bits_of(f));
}

// A text given in the Linux style, as the deliverable under test writes it:
// the Windows style fills the exponent to at least three digits. The
// exponent starts after the first sign that is not the leading one.
std::string styled(const char *linux_text)
{
    std::string s = linux_text;
    if (!windows_style)
        return s;
    size_t sign = s.find_first_of("+-", 1);
    if (sign == std::string::npos)
        return s;
    size_t digits = s.size() - sign - 1;
    if (digits < 3)
        s.insert(sign + 1, 3 - digits, '0');
    return s;
}

// ---------------------------------------------------------------------------
// Floating-point environments a host thread may run the plug-in in.

struct t_env {
    const char *name;
    bool flush_to_zero;
    int x87_precision;      // precision-control field, -1 to leave it
};

// Pd runs its thread with flush-to-zero (and, on x86, denormals-are-zero);
// a Windows thread may start with the x87 unit rounding to 53 bits, which
// only x86 has.
constexpr t_env environments[] = {
    {"default environment", false, -1},
    {"flush-to-zero", true, -1},
    {"x87 precision control at 53 bits", false, fpenv_x87_double},
};

bool applies(const t_env &e)
{
    return e.x87_precision < 0 || fpenv_has_x87_precision;
}

struct t_env_scope {
    t_fpenv_scope saved;
    t_fpcontrol set;
    explicit t_env_scope(const t_env &e)
    {
        if (e.flush_to_zero)
            fpenv_set_flush_to_zero(true);
#if FPENV_X87
        if (e.x87_precision >= 0)
            fpenv_set_x87_precision(e.x87_precision);
#endif
        set = fpenv_control();
    }
    // The plug-in leaves the environment as it found it.
    void check_unchanged() const
    {
        t_fpcontrol now = fpenv_control();
        check(now == set,
            format("control registers 0x%08x 0x%08x left as set (0x%08x 0x%08x)",
                now.word[0], now.word[1], set.word[0], set.word[1]));
    }
};

// ---------------------------------------------------------------------------
// The host's part.

t_class *numora;

const host_call &call(size_t i)
{
    return *host_call_at(i);
}

const char *kind_name(host_kind k)
{
    switch (k) {
    case HOST_GENSYM: return "gensym";
    case HOST_CLASS_NEW: return "class_new";
    case HOST_CLASS_DOADDFLOAT: return "class_doaddfloat";
    case HOST_CLASS_ADDSYMBOL: return "class_addsymbol";
    case HOST_CLASS_ADDMETHOD: return "class_addmethod";
    case HOST_PD_NEW: return "pd_new";
    case HOST_OUTLET_NEW: return "outlet_new";
    case HOST_FLOATINLET_NEW: return "floatinlet_new";
    case HOST_OUTLET_SYMBOL: return "outlet_symbol";
    case HOST_OUTLET_FLOAT: return "outlet_float";
    case HOST_PD_ERROR: return "pd_error";
    case HOST_ARGUMENT_ERROR: return "the host's argument error";
    }
    return "?";
}

std::string calls_made()
{
    std::string s = "<calls:";
    for (size_t i = 0; i < host_call_count(); i++) {
        s += " ";
        s += kind_name(call(i).kind);
        if (call(i).symbol)
            s += format("(%s)", call(i).symbol->s_name);
        if (call(i).kind == HOST_OUTLET_FLOAT)
            s += format("(%s)", describe(call(i).value).c_str());
        if (call(i).kind == HOST_PD_ERROR || call(i).kind == HOST_ARGUMENT_ERROR)
            s += format("(\"%s\")", call(i).text);
    }
    return s + ">";
}

// A float at the left inlet. It must send exactly one symbol, made by
// gensym and sent on the object's first outlet, before host_float returns.
// Returns that symbol's text, or the calls made when they differ.
std::string send_float(t_object *x, float f)
{
    host_log_clear();
    if (!host_float(x, f))
        return "<no float method>";
    if (host_call_count() == 2 && call(0).kind == HOST_GENSYM
        && call(1).kind == HOST_OUTLET_SYMBOL && call(1).symbol == call(0).symbol
        && call(1).outlet == x->te_outlet && call(1).depth == 1)
        return call(1).symbol->s_name;
    return calls_made();
}

// A setting: the message "selector f", or with selector null a float at
// the right inlet. It must be accepted and make no call into the host.
void set(t_object *x, const char *selector, float f)
{
    host_log_clear();
    int delivered = selector ? host_message(x, selector, f) : host_inlet_float(x, 1, f);
    check(delivered && host_call_count() == 0,
        format("%s %s: accepted and sends nothing (%s)", selector ? selector : "right inlet",
            describe(f).c_str(), delivered ? calls_made().c_str() : "not delivered"));
}

void finish()
{
    host_release();
    printf("%d passed, %d failed\n", passed, failed);
    fflush(stdout);
    exit(failed == 0 && passed > 0 ? 0 : 1);
}

// Every check from here on needs objects; without them the run ends.
t_object *create(float arg)
{
    host_log_clear();
    t_object *x = host_create(numora, arg);
    if (!check(x != nullptr, format("the host can create an object with %s", describe(arg).c_str())))
        finish();
    return x;
}

// An object with the given settings, made as a patch would: the box with
// no argument, then the messages.
t_object *object_with(int32_t radix, int32_t precision, int32_t ebase)
{
    t_object *x = create(0);
    set(x, "b", (float)radix);
    set(x, "p", (float)precision);
    set(x, "e", (float)ebase);
    return x;
}

// Through memory, so that an x87 unit's excess precision cannot keep
// the value from being rounded to a float.
bool float_holds(int32_t v)
{
    volatile float f = (float)v;
    return (double)f == (double)v;
}

// ---------------------------------------------------------------------------
// Registration.

std::string type_names(int n, const t_atomtype *types)
{
    std::string s;
    for (int k = 0; k < n; k++) {
        const t_atomtype t = types[k];
        s += k ? " " : "";
        s += t == A_FLOAT ? "A_FLOAT" : t == A_DEFFLOAT ? "A_DEFFLOAT" : t == A_SYMBOL ? "A_SYMBOL"
            : t == A_DEFSYM ? "A_DEFSYMBOL" : t == A_GIMME ? "A_GIMME" : format("type %d", (int)t);
    }
    return "(" + s + ")";
}

// The messages of the left inlet as the host sees them after setup: the
// selector and its argument types. The order of registration is the
// plug-in's own business.
struct t_message_type {
    const char *selector;
    int nargs;
    t_atomtype args[1];
};
constexpr t_message_type message_types[] = {
    {"p", 1, {A_FLOAT}},
    {"b", 1, {A_FLOAT}},
    {"e", 1, {A_FLOAT}},
    {"be", 1, {A_FLOAT}},
    {"format", 1, {A_DEFSYM}},
};

bool check_registration(void (*setup)(void))
{
    group = "registration";
    host_log_clear();
    setup();
    numora = host_class("numora");
    if (!check(numora != nullptr, "numora_setup registers the class \"numora\""))
        return false;
    check(host_class_count() == 1, format("one class registered, %d", host_class_count()));
    for (size_t i = 0; i < host_call_count(); i++)
        check(call(i).kind != HOST_PD_NEW && call(i).kind != HOST_OUTLET_SYMBOL
                && call(i).kind != HOST_OUTLET_FLOAT && call(i).kind != HOST_PD_ERROR,
            format("setup creates, sends and reports nothing: %s", calls_made().c_str()));

    host_class_info info;
    host_class_describe(numora, &info);
    check(info.newmethod != nullptr && info.freemethod == nullptr,
        "a creation function and no free function");
    check(info.size >= sizeof(t_object),
        format("the record's size %zu holds the host's header (%zu)", info.size, sizeof(t_object)));
    check(info.flags == CLASS_DEFAULT, format("flags CLASS_DEFAULT, got %d", info.flags));
    check(info.nargs == 1 && info.args[0] == A_DEFFLOAT,
        format("creation argument types (A_DEFFLOAT), got %s",
            type_names(info.nargs, info.args).c_str()));
    check(info.floatmethod != nullptr, "a float method for the left inlet");
    check(info.symbolmethod != nullptr, "a symbol method for the left inlet");
    check(info.symbolmethod != info.floatmethod,
        "the symbol method is not the float method");

    // Each of the two registered once, on this class.
    int floats = 0, symbols = 0;
    for (size_t i = 0; i < host_call_count(); i++) {
        const host_call &c = call(i);
        floats += c.kind == HOST_CLASS_DOADDFLOAT;
        symbols += c.kind == HOST_CLASS_ADDSYMBOL;
        if (c.kind == HOST_CLASS_DOADDFLOAT || c.kind == HOST_CLASS_ADDSYMBOL)
            check(c.cls == numora, format("%s on the class numora", kind_name(c.kind)));
    }
    check(floats == 1 && symbols == 1,
        format("class_doaddfloat once and class_addsymbol once: %s", calls_made().c_str()));

    // Each message registered once, with its types, and no other.
    check(info.nmethods == (int)std::size(message_types),
        format("%zu messages registered, got %d", std::size(message_types), info.nmethods));
    for (const t_message_type &want : message_types) {
        int found = 0;
        host_method_info m;
        for (int k = 0; host_class_method(numora, k, &m); k++) {
            if (std::strcmp(m.selector->s_name, want.selector) != 0)
                continue;
            found++;
            check(m.fn != info.symbolmethod,
                format("\"%s\" is not the symbol method", want.selector));
            check(m.fn != nullptr && m.nargs == want.nargs
                    && std::equal(m.args, m.args + m.nargs, want.args),
                format("\"%s\" takes %s, registered with %s", want.selector,
                    type_names(want.nargs, want.args).c_str(),
                    type_names(m.nargs, m.args).c_str()));
        }
        check(found == 1, format("\"%s\" registered once, %d times", want.selector, found));
    }
    return info.newmethod && info.nargs == 1 && info.args[0] == A_DEFFLOAT && info.floatmethod;
}

// ---------------------------------------------------------------------------
// Creation.

// Probes whose texts are known under each radix: 2^40, the float nearest
// 1/3 (0x3eaaaaab = 11184811 * 2^-25) and 4095.
constexpr float p_2_40 = 1099511627776.0f;
constexpr float p_third = bits_float(0x3eaaaaab);
constexpr float p_4095 = 4095.0f;

struct t_creationcase {
    const char *what;
    float arg;
    const char *two_40;   // 2^40: the digit radix and the exponent radix
    const char *third;    // the float nearest 1/3: precision 6 in the digit radix
};

constexpr t_creationcase creation_cases[] = {
    // 16^10 in radix 16; radix 10: 1099511627776; radix 2: 2^40, 40 = 101000;
    // 64^6 * 16 in radix 64. The third is 0.5555558 in radix 16 and
    // 0.0101010101010101010101011 in radix 2.
    {"no argument (the host passes 0)", 0.0f, "1e+0a", "0.555556"},
    {"argument -0", -0.0f, "1e+0a", "0.555556"},
    {"argument NaN", bits_float(0x7fc00000), "1e+0a", "0.555556"},
    {"argument -NaN", bits_float(0xffc00000), "1e+0a", "0.555556"},
    {"argument 10", 10.0f, "1.09951e+12", "0.333333"},
    {"argument 2.7", 2.7f, "1e+101000", "0.0101011"},
    {"argument -8", -8.0f, "1e+101000", "0.0101011"},
    // trunc(1e10) is -2^31: both radixes 2, not 64
    {"argument 1e10", 1e10f, "1e+101000", "0.0101011"},
    {"argument 64", 64.0f, "ge+06", "0.mmmmx"},
};

// What the host holds of a new object: one symbol outlet, one float inlet
// whose slot lies inside the object's own record, and nothing sent or
// reported while it was made.
void check_shape(t_object *x, const char *what)
{
    size_t made = 0;
    for (size_t i = 0; i < host_call_count(); i++) {
        const host_call &c = call(i);
        if (c.kind == HOST_PD_NEW)
            made += c.cls == numora && c.object == x;
        check(c.kind != HOST_OUTLET_SYMBOL && c.kind != HOST_PD_ERROR,
            format("%s: creation sends and reports nothing: %s", what, calls_made().c_str()));
    }
    check(made == 1, format("%s: one pd_new of the class, giving the object: %s", what,
        calls_made().c_str()));
    check(host_outlet_count(x) == 1 && host_outlet_type(x, 0) == host_s_symbol(),
        format("%s: one outlet, typed with the host's s_symbol (%d outlets)", what,
            host_outlet_count(x)));

    const char *record = reinterpret_cast<const char *>(x);
    const char *slot = reinterpret_cast<const char *>(host_inlet_floatslot(x, 1));
    size_t size = host_object_size(x);
    check(host_inlet_count(x) == 1 && slot != nullptr,
        format("%s: one inlet besides the left one, a float inlet (%d inlets)", what,
            host_inlet_count(x)));
    check(slot >= record + sizeof(t_object) && slot + sizeof(t_float) <= record + size,
        format("%s: the float inlet's slot lies in the object's record, past the header", what));
}

void check_creation()
{
    group = "creation";
    for (const t_creationcase &c : creation_cases) {
        host_log_clear();
        t_object *x = host_create(numora, c.arg);
        if (!check(x != nullptr, format("%s: created", c.what)))
            continue;
        check_shape(x, c.what);
        check_text(send_float(x, p_2_40), styled(c.two_40), format("%s: 2^40", c.what));
        check_text(send_float(x, p_third), c.third, format("%s: the third", c.what));
    }
}

// ---------------------------------------------------------------------------
// Settings, by message and at the right inlet, one after another on one
// object that starts with base 16, precision 6, ebase 16.

struct t_settingcase {
    const char *selector;   // null: a float at the right inlet
    float value;
    float probe;
    const char *text;       // the probe's text afterwards
};

constexpr float nan_plus = bits_float(0x7fc00000);
constexpr float nan_minus = bits_float(0xffc00000);

constexpr t_settingcase setting_cases[] = {
    // precision, on the hexadecimal 0.5555558 (the float nearest 1/3)
    {"p", 2.9f, p_third, "0.55"},
    {"p", -3.0f, p_third, "0.555556"},
    {"p", 1e10f, p_third, "0.555556"},
    {"p", 0.0f, p_third, "0.5"},
    {"p", nan_plus, p_third, "0.555556"},
    {"p", 9.0f, p_third, "0.5555558"},
    {"p", 6.0f, p_third, "0.555556"},
    // digit radix: 4095 is "&&" in radix 64; 2^40 is 2^0 * 2^40, 40 = 0x28
    {"b", 100.0f, p_4095, "&&"},
    {"b", 64.9f, p_4095, "&&"},
    {"b", 1.99f, p_2_40, "1e+28"},
    {"b", 3e9f, p_2_40, "1e+28"},
    {"b", nan_minus, p_2_40, "1e+28"},
    {"b", 10.0f, p_2_40, "1.09951e+0c"},
    // exponent radix alone: 12 is 15 in radix 7, 1100 in radix 2
    {"e", 7.5f, p_2_40, "1.09951e+15"},
    {"e", nan_plus, p_2_40, "1.09951e+1100"},
    // both: 2^40 = 2 * 8^13, 13 is 15 in radix 8
    {"be", 8.0f, p_2_40, "2e+15"},
    {"be", nan_plus, p_2_40, "1e+101000"},
    // the right inlet sets base alone
    {nullptr, 10.0f, p_2_40, "1.09951e+1100"},
    {"e", 10.0f, p_2_40, "1.09951e+12"},
    {nullptr, 64.0f, p_2_40, "ge+06"},
    {nullptr, 2.5f, p_2_40, "1e+40"},
    // 40 is G in radix 64
    {"e", 100.0f, p_2_40, "1e+0G"},
    {"be", 1e10f, p_2_40, "1e+101000"},
};

void check_settings()
{
    group = "settings";
    t_object *x = create(0);
    for (const t_settingcase &c : setting_cases) {
        std::string what = format("%s %s", c.selector ? c.selector : "right inlet",
            describe(c.value).c_str());
        set(x, c.selector, c.value);
        check_text(send_float(x, c.probe), styled(c.text),
            format("%s, then %s", what.c_str(), describe(c.probe).c_str()));
    }
}

// ---------------------------------------------------------------------------
// Infinities and NaNs, whatever the settings.

void check_non_finite()
{
    group = "non-finite";
    constexpr uint32_t positive[] = {0x7f800000, 0x7f800001, 0x7fa00000, 0x7fc00000, 0x7fffffff};
    constexpr uint32_t negative[] = {0xff800000, 0xff800001, 0xffa00000, 0xffc00000, 0xffffffff};
    struct {
        const char *what;
        float arg;
        const char *selector;
        float value;
    } states[] = {
        {"defaults", 0.0f, nullptr, 0.0f},
        {"radix 10", 10.0f, "p", 3.0f},
        {"radix NaN", 0.0f, "be", nan_minus},
        {"precision -1", 2.0f, "p", -1.0f},
        {"precision 0", 64.0f, "p", 0.0f},
    };
    for (const auto &s : states) {
        t_object *x = create(s.arg);
        if (s.selector)
            set(x, s.selector, s.value);
        for (uint32_t b : positive)
            check_text(send_float(x, bits_float(b)), "1.#INF",
                format("%s: %s", s.what, describe(bits_float(b)).c_str()));
        for (uint32_t b : negative)
            check_text(send_float(x, bits_float(b)), "-1.#INF",
                format("%s: %s", s.what, describe(bits_float(b)).c_str()));
    }
}

// ---------------------------------------------------------------------------
// Subnormals and signed zeros, by their bits.

struct t_bitscase {
    uint32_t bits;
    int32_t radix;
    int32_t precision;
    int32_t ebase;
    const char *text;   // Linux style
};

constexpr t_bitscase subnormal_cases[] = {
    // 2^-149 = 8 * 16^-38, 38 = 0x26
    {0x00000001, 16, 6, 16, "8e-26"},
    {0x80000001,  2, 6, 10, "-1e-149"},
    // 3 * 2^-149 = 4.2038953929744512...e-45
    {0x00000003, 10, 6, 10, "4.2039e-45"},
    // the largest subnormal, (2^23 - 1) * 2^-149 = 3.fffff8 * 16^-32: a tie
    // at precision 6, to even
    {0x007fffff, 16, 6, 16, "4e-20"},
    {0x007fffff, 16, 7, 16, "3.fffff8e-20"},
    // 2^-127 = 4 * 8^-43
    {0x00400000,  2, 6, 10, "1e-127"},
    {0x00400000,  8, 6, 10, "4e-43"},
    {0x80400000,  8, 6, 10, "-4e-43"},
};

void check_subnormals_and_zeros()
{
    group = "subnormals and zeros";
    for (const t_env &e : environments) {
        if (!applies(e))
            continue;
        t_env_scope scope(e);
        for (const t_bitscase &c : subnormal_cases) {
            t_object *x = object_with(c.radix, c.precision, c.ebase);
            check_text(send_float(x, bits_float(c.bits)), styled(c.text),
                format("%s: 0x%08" PRIx32 " radix %d precision %d ebase %d", e.name, c.bits,
                    c.radix, c.precision, c.ebase));
        }
        t_object *x = create(0);
        check_text(send_float(x, 0.0f), "0", format("%s: +0", e.name));
        check_text(send_float(x, -0.0f), windows_style ? "-0" : "0", format("%s: -0", e.name));
        scope.check_unchanged();
    }
}

// ---------------------------------------------------------------------------
// The shared case tables, in this deliverable's style.

int skipped_cases;

void run_text_cases(const t_env &e, const char *table, const t_textcase *cases, size_t n)
{
    for (size_t k = 0; k < n; k++) {
        const t_textcase &c = cases[k];
        // A setting reaches the object as a float; one that no float
        // carries cannot be set through the host.
        if (!float_holds(c.radix) || !float_holds(c.precision) || !float_holds(c.ebase)) {
            skipped_cases++;
            continue;
        }
        t_object *x = object_with(c.radix, c.precision, c.ebase);
        check_text(send_float(x, c.value), windows_style ? c.windows_text : c.linux_text,
            format("%s, %s[%zu]: %s radix %d precision %d ebase %d", e.name, table, k,
                describe(c.value).c_str(), c.radix, c.precision, c.ebase));
    }
}

void run_tables(const t_env &e)
{
    t_env_scope scope(e);
    run_text_cases(e, "layout_cases", layout_cases, std::size(layout_cases));
    run_text_cases(e, "rounding_cases", rounding_cases, std::size(rounding_cases));
    scope.check_unchanged();
}

void check_tables()
{
    group = "case tables";
    for (const t_env &e : environments)
        if (applies(e))
            run_tables(e);
}

// ---------------------------------------------------------------------------
// The four rounding directions, with the x87 unit at full and at 53-bit
// precision.

void check_directions()
{
    group = "rounding directions";
    const char *t_directioncase::*text_of_direction[4];
    text_of_direction[FPENV_TO_NEAREST] = &t_directioncase::nearest;
    text_of_direction[FPENV_UPWARD] = &t_directioncase::upward;
    text_of_direction[FPENV_DOWNWARD] = &t_directioncase::downward;
    text_of_direction[FPENV_TOWARD_ZERO] = &t_directioncase::towardzero;
    const t_env *envs[] = {&environments[0], &environments[2]};
    for (const t_env *e : envs) {
        if (!applies(*e))
            continue;
        t_env_scope scope(*e);
        for (const t_fpdirection_info &d : fpenv_directions) {
            if (!check(fpenv_set_direction(d.direction),
                    format("%s: fesetround %s", e->name, d.name)))
                continue;
            t_env_scope inner(*e);   // the control word with the direction set
            for (const t_directioncase &c : direction_cases) {
                t_object *x = create(10);
                set(x, "b", (float)c.radix);
                set(x, "p", (float)c.precision);
                check_text(send_float(x, c.value), styled(c.*text_of_direction[d.direction]),
                    format("%s, %s: %s radix %d precision %d", e->name, d.name,
                        describe(c.value).c_str(), c.radix, c.precision));
            }
            inner.check_unchanged();
            check(fegetround() == d.fe && fpenv_direction() == d.direction,
                format("%s: direction %s left as set", e->name, d.name));
        }
        fpenv_set_direction(FPENV_TO_NEAREST);
    }
}

// ---------------------------------------------------------------------------
// Re-entry: from inside outlet_symbol the host runs the objects downstream,
// which here send a setting and a float back to the same object before the
// outer float method has returned, twice over.

struct t_reentry {
    t_object *x;
    bool inner_ok;
};

void reenter(t_outlet *, t_symbol *, int depth, void *context)
{
    t_reentry *r = static_cast<t_reentry *>(context);
    size_t before = host_call_count();
    int ok = 1;
    if (depth == 1) {
        ok &= host_message(r->x, "p", 2.0f);
        ok &= host_call_count() == before;
        ok &= host_float(r->x, p_third);
    } else if (depth == 2) {
        ok &= host_message(r->x, "b", 16.0f);
        ok &= host_inlet_float(r->x, 1, 16.0f);
        ok &= host_message(r->x, "p", 3.0f);
        ok &= host_call_count() == before;
        ok &= host_float(r->x, p_4095);
    }
    r->inner_ok &= ok != 0;
}

void check_reentry()
{
    group = "re-entry";
    t_object *x = create(10);
    t_reentry r = {x, true};
    host_log_clear();
    host_set_send_hook(reenter, &r);
    host_float(x, p_2_40);
    host_set_send_hook(nullptr, nullptr);
    check(r.inner_ok, "the nested settings send nothing and the nested floats are taken");

    // radix 10 precision 6, then radix 10 precision 2, then radix 16
    // precision 3: each symbol sent, outermost first, as it was made.
    const char *want[] = {"1.09951e+12", "0.33", "fff"};
    size_t n = host_call_count();
    bool shape = n == 6;
    for (size_t k = 0; shape && k < 3; k++)
        shape = call(2 * k).kind == HOST_GENSYM && call(2 * k + 1).kind == HOST_OUTLET_SYMBOL
            && call(2 * k + 1).symbol == call(2 * k).symbol && call(2 * k + 1).outlet == x->te_outlet
            && call(2 * k + 1).depth == (int)k + 1;
    check(shape, format("three symbols, each from gensym, nested in order: %s", calls_made().c_str()));
    if (shape)
        for (size_t k = 0; k < 3; k++)
            check_text(call(2 * k + 1).symbol->s_name, styled(want[k]),
                format("symbol at depth %zu", k + 1));

    // The nested settings apply from the next float on: 2^40 = 16^10.
    check_text(send_float(x, p_2_40), styled("1e+10"), "the next float, radix 16 precision 3");
}

// ---------------------------------------------------------------------------
// The format message: a template accepted sends nothing and lays out the
// floats that follow; one refused reports an error that names numora and
// the template, sends nothing, and leaves format and precision as they were.

// "format" with the given atoms. Returns the calls it made.
std::string message_format(t_object *x, int argc, const t_atom *argv, int *delivered)
{
    host_log_clear();
    *delivered = host_message_atoms(x, "format", argc, argv);
    return calls_made();
}

t_atom symbol_atom(const char *text)
{
    t_atom a;
    a.a_type = A_SYMBOL;
    a.a_w.w_symbol = host_symbol(text);
    return a;
}

void accept_format(t_object *x, const char *tmpl)
{
    t_atom a = symbol_atom(tmpl ? tmpl : "");
    int delivered;
    std::string calls = message_format(x, tmpl ? 1 : 0, &a, &delivered);
    check(delivered && host_call_count() == 0,
        format("format %s: accepted and sends nothing %s", tmpl ? tmpl : "(no argument)",
            calls.c_str()));
}

// A refused "format": one console line that names numora and, from the
// plug-in, the template; nothing else.
void refuse_format(t_object *x, const t_atom &a, const char *shown)
{
    int delivered;
    std::string calls = message_format(x, 1, &a, &delivered);
    bool one = host_call_count() == 1;
    const host_call *c = one ? &call(0) : nullptr;
    bool named = false;
    if (c && c->kind == HOST_PD_ERROR)
        named = c->object == x && std::strstr(c->text, "numora") && std::strstr(c->text, shown);
    else if (c && c->kind == HOST_ARGUMENT_ERROR)
        named = c->object == x && std::strstr(c->text, "numora") && a.a_type != A_SYMBOL;
    check(named, format("format %s: one error naming numora and the template, nothing sent %s%s%s",
        shown, calls.c_str(), c ? " " : "", c ? c->text : ""));
}

enum t_formatstep { FORMAT, FORMAT_NONE, FORMAT_BAD, FORMAT_FLOAT, SET_P, SET_B };

struct t_formatcase {
    t_formatstep step;
    const char *tmpl;   // FORMAT, FORMAT_BAD
    float value;        // FORMAT_FLOAT, SET_P, SET_B
    float probe;
    const char *text;   // the probe's text afterwards, Linux style
};

// 201 literal characters, one more than a template may hold, and 200.
const std::string literal_200(200, 'x');
const std::string too_long = literal_200 + "x%g";
const std::string longest = literal_200 + "%g";
const std::string longest_text = literal_200 + "0.5";

const t_formatcase format_cases[] = {
    // On [numora 10]: the template's precision is the object's, as "p" sets it.
    {FORMAT, "%.2f", 0, 3.14159f, "3.14"},
    {FORMAT, "%e", 0, 123456.0f, "1.23e+05"},
    {SET_P, nullptr, 4, 123456.0f, "1.2346e+05"},
    {FORMAT, "%+.3e", 0, 123456.0f, "+1.235e+05"},
    // Refused: format and precision stay "%+.3e" at 3, even when the bad
    // template holds a precision of its own.
    {FORMAT_BAD, "%d", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "%x", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "%lf", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "%G", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "%.1f%.1e", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "%.9g%", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "50%", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "track", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, "100%%", 0, 123456.0f, "+1.235e+05"},
    {FORMAT_BAD, too_long.c_str(), 0, 123456.0f, "+1.235e+05"},
    {FORMAT_FLOAT, nullptr, 3, 123456.0f, "+1.235e+05"},
    // The longest template, then "format" alone restores "%g"; the
    // precision stays 3.
    {FORMAT, longest.c_str(), 0, 0.5f, longest_text.c_str()},
    {FORMAT_NONE, nullptr, 0, 123456.0f, "1.23e+05"},
    // The radix is the object's: 15 is f; 44 is 101100; "%08.0f" sets
    // precision 0, which "%02g" counts as one digit.
    {SET_B, nullptr, 16, 15.0f, "f"},
    {FORMAT, "%02g", 0, 15.0f, "0f"},
    // The exponent is in the object's exponent radix, still 10: 2^40 = 16^10.
    {FORMAT, "%02g", 0, p_2_40, "1e+10"},
    {SET_B, nullptr, 2, 5.0f, "101"},
    {FORMAT, "%08.0f", 0, 44.0f, "00101100"},
    {SET_B, nullptr, 10, 7.0f, "00000007"},
    {FORMAT, "track%02g", 0, 7.0f, "track07"},
    {FORMAT, "track%02g", 0, 12.0f, "track1e+01"},
    // Infinities and NaNs inside the template's text.
    {FORMAT, "track%02g", 0, bits_float(0xff800000), "track-1.#INF"},
    {FORMAT, "%+08.2f", 0, bits_float(0x7fc00000), " +1.#INF"},
    // A negative zero by the platform's style.
    {FORMAT, "%+g", 0, -0.0f, windows_style ? "-0" : "+0"},
    {FORMAT, "%g", 0, -0.0f, windows_style ? "-0" : "0"},
};

void check_format()
{
    group = "format";
    t_object *x = create(10);
    for (const t_formatcase &c : format_cases) {
        std::string what;
        switch (c.step) {
        case FORMAT:
            what = format("format %s", c.tmpl);
            accept_format(x, c.tmpl);
            break;
        case FORMAT_NONE:
            what = "format";
            accept_format(x, nullptr);
            break;
        case FORMAT_BAD:
            what = format("format %s (refused)", c.tmpl);
            refuse_format(x, symbol_atom(c.tmpl), c.tmpl);
            break;
        case FORMAT_FLOAT: {
            what = format("format %g (refused)", (double)c.value);
            t_atom a;
            a.a_type = A_FLOAT;
            a.a_w.w_float = c.value;
            refuse_format(x, a, "");
            break;
        }
        case SET_P:
        case SET_B:
            what = format("%s %g", c.step == SET_P ? "p" : "b", (double)c.value);
            set(x, c.step == SET_P ? "p" : "b", c.value);
            break;
        }
        check_text(send_float(x, c.probe), styled(c.text),
            format("%s, then %s", what.c_str(), describe(c.probe).c_str()));
    }
}

// Re-entry with templates: from inside outlet_symbol the objects
// downstream send a new template and a float, then a refused template and
// a float, and the depth of the stack at each level is noted. A text
// buffer kept in numora_float's frame while it sends would add at least
// LIMBNUM_TEXT_SIZE bytes to each level.
struct t_formatreentry {
    t_object *x;
    bool inner_ok;
    uintptr_t frame[4];
};

void reenter_format(t_outlet *, t_symbol *, int depth, void *context)
{
    t_formatreentry *r = static_cast<t_formatreentry *>(context);
    r->frame[depth] = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    size_t before = host_call_count();
    t_atom a;
    a.a_type = A_SYMBOL;
    int ok = 1;
    if (depth == 1) {
        a.a_w.w_symbol = host_symbol("%06.1f");
        ok &= host_message_atoms(r->x, "format", 1, &a);
        ok &= host_call_count() == before;
        ok &= host_float(r->x, 2.25f);
    } else if (depth == 2) {
        a.a_w.w_symbol = host_symbol("%d");
        ok &= host_message_atoms(r->x, "format", 1, &a);
        ok &= host_call_count() == before + 1 && call(before).kind == HOST_PD_ERROR;
        ok &= host_float(r->x, -0.25f);
    }
    r->inner_ok &= ok != 0;
}

void check_format_reentry()
{
    group = "format re-entry";
    t_object *x = create(10);
    accept_format(x, "<%.3e>");
    t_formatreentry r = {x, true, {}};
    host_log_clear();
    host_set_send_hook(reenter_format, &r);
    host_float(x, 1234.5f);
    host_set_send_hook(nullptr, nullptr);
    check(r.inner_ok, "the nested template is taken, the refused one reported, and the floats sent");

    // "<%.3e>" (1.2345 is a tie at three fraction digits, to even), then
    // "%06.1f" at precision 1 (2.25 and -0.25 are ties too), kept when "%d"
    // is refused.
    std::vector<std::string> sent;
    for (size_t i = 0; i < host_call_count(); i++)
        if (call(i).kind == HOST_OUTLET_SYMBOL)
            sent.push_back(format("%d:%s", call(i).depth, call(i).symbol->s_name));
    std::string got;
    for (const std::string &t : sent)
        got += t + " ";
    check_text(got, format("1:%s 2:0002.2 3:-000.2 ", windows_style ? "<1.234e+003>" : "<1.234e+03>"),
        "the symbols sent, by depth");

    long level = (long)(r.frame[1] - r.frame[2]);
    long next = (long)(r.frame[2] - r.frame[3]);
    check(level > 0 && level < (long)LIMBNUM_TEXT_SIZE && next > 0 && next < (long)LIMBNUM_TEXT_SIZE,
        format("each nesting level takes %ld and %ld bytes of stack, less than a text (%zu)",
            level, next, LIMBNUM_TEXT_SIZE));
    printf("note: one level of feedback through a template takes %ld bytes of stack\n", level);
}

// Feedback down to Pd's recursion limit (1000 nested outlet calls) through
// a template with the widest layout, on a thread with 1 MB of stack, the
// least a Windows thread may have: each symbol sent makes the objects
// downstream send the next float back.
constexpr int deep_levels = 1000;

struct t_deep {
    t_object *x;
    int deepest;
    std::string last;
};

void reenter_deep(t_outlet *, t_symbol *s, int depth, void *context)
{
    t_deep *d = static_cast<t_deep *>(context);
    d->deepest = depth;
    if (depth < deep_levels)
        host_float(d->x, (float)depth);
    else
        d->last = s->s_name;
}

void run_deep(t_deep *d)
{
    host_log_clear();
    host_set_send_hook(reenter_deep, d);
    host_float(d->x, 0.0f);
    host_set_send_hook(nullptr, nullptr);
}

#if defined(_WIN32)
DWORD WINAPI deep_thread(void *context)
{
    run_deep(static_cast<t_deep *>(context));
    return 0;
}
#else
void *deep_thread(void *context)
{
    run_deep(static_cast<t_deep *>(context));
    return nullptr;
}
#endif

void check_format_deep()
{
    group = "format feedback on a 1 MB stack";
    t_object *x = create(10);
    accept_format(x, "%01000.1000f");
    t_deep d = {x, 0, {}};
    constexpr size_t stack = 1u << 20;
#if defined(_WIN32)
    HANDLE t = CreateThread(nullptr, stack, deep_thread, &d, STACK_SIZE_PARAM_IS_A_RESERVATION,
        nullptr);
    if (!check(t != nullptr, "CreateThread with 1 MB of stack"))
        return;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
#else
    pthread_attr_t attr;
    pthread_t t;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack);
    int started = pthread_create(&t, &attr, deep_thread, &d);
    pthread_attr_destroy(&attr);
    if (!check(started == 0, "a thread with 1 MB of stack"))
        return;
    pthread_join(t, nullptr);
#endif
    // 999 at a precision of 1000 places: "999.", 1000 zeros.
    check(d.deepest == deep_levels, format("%d levels deep, reached %d", deep_levels, d.deepest));
    check_text(d.last, "999." + std::string(1000, '0'), "the innermost symbol");
}

// ---------------------------------------------------------------------------
// Reading: a symbol at the left inlet is read in the digit radix (trunc of
// the base, clamped to 2..64), with the exponent in the exponent radix. A
// number sends exactly one float on the object's outlet and nothing else; a
// text that is none sends nothing and makes exactly one console line from
// the object, showing at most 60 characters of the text.

struct t_read {
    bool sent;           // one outlet_float on the object's outlet, at depth 1, no other call
    bool refused;        // one pd_error from the object, no other call
    float value;
    std::string console;
    std::string calls;
};

t_read send_symbol(t_object *x, const char *text)
{
    host_log_clear();
    t_read r = {false, false, 0.0f, {}, {}};
    int delivered = host_symbol_message(x, text);
    r.calls = calls_made();
    if (!delivered || host_call_count() != 1)
        return r;
    const host_call &c = call(0);
    if (c.kind == HOST_OUTLET_FLOAT) {
        r.sent = c.outlet == x->te_outlet && c.object == x && c.depth == 1;
        r.value = c.value;
    } else if (c.kind == HOST_PD_ERROR) {
        r.refused = c.object == x;
        r.console = c.text;
    }
    return r;
}

void expect_read(t_object *x, const char *text, float want, const std::string &what)
{
    t_read r = send_symbol(x, text);
    check(r.sent && bits_of(r.value) == bits_of(want),
        format("%s: '%s' sends %s and nothing else %s", what.c_str(), text,
            describe(want).c_str(), r.calls.c_str()));
}

void expect_refusal(t_object *x, const char *text, const char *console, const std::string &what)
{
    t_read r = send_symbol(x, text);
    if (check(r.refused, format("%s: '%s' sends nothing and makes one error from the object %s",
            what.c_str(), text, r.calls.c_str())))
        check_text(r.console, console, format("%s: the console line for '%s'", what.c_str(), text));
}

enum t_readstep { READ, REFUSE, SETTING, WRITE };

struct t_readcase {
    t_readstep step;
    const char *text;      // READ, REFUSE: the symbol; SETTING: the selector, null for the
                           // right inlet; WRITE: the float's text, Linux style
    float value;           // READ: the float sent, by its bits; SETTING: the value; WRITE: the float
    const char *console;   // REFUSE: the console line
};

// Texts that are no number in radix 16 for their last character, each made
// of the hexadecimal digits in turn: 60 characters are shown whole, 61 and
// 100 are cut to their first 60 and "...".
std::string hex_run(size_t n)
{
    std::string s;
    for (size_t k = 0; k < n; k++)
        s += "0123456789abcdef"[k % 16];
    return s;
}
const std::string bad_60 = hex_run(59) + "g";
const std::string bad_61 = hex_run(60) + "g";
const std::string bad_100 = hex_run(99) + "g";
const std::string shown_60 = "numora: '" + bad_60 + "' is not a number in radix 16";
const std::string shown_cut = "numora: '" + hex_run(60) + "...' is not a number in radix 16";

constexpr float inf_plus = bits_float(0x7f800000);
constexpr float inf_minus = bits_float(0xff800000);

// One after another on [numora]: digit radix 16, exponent radix 16.
const t_readcase read_cases[] = {
    {READ, "ff.8", 255.5f, nullptr},
    {READ, "FF", 255.0f, nullptr},
    {READ, "-a.8", -10.5f, nullptr},
    // 10.5 * 16^1
    {READ, "a.8e+1", 168.0f, nullptr},
    // e is a digit here; only "e+" or "e-" starts an exponent: 0x1e5
    {READ, "1e5", 485.0f, nullptr},
    // The smallest subnormal, 8 * 16^-38, as each platform style writes it.
    {READ, "8e-26", smallest_subnormal, nullptr},
    {READ, "8e-026", smallest_subnormal, nullptr},
    {READ, "1.#INF", inf_plus, nullptr},
    {READ, "-1.#INF", inf_minus, nullptr},
    {READ, "0", 0.0f, nullptr},
    {READ, "-0", -0.0f, nullptr},
    {REFUSE, "xyz", 0, "numora: 'xyz' is not a number in radix 16"},
    {REFUSE, "1.2.3", 0, "numora: '1.2.3' is not a number in radix 16"},
    {REFUSE, "", 0, "numora: '' is not a number in radix 16"},
    {REFUSE, "1e+", 0, "numora: '1e+' is not a number in radix 16"},
    // The text is shown, never taken for a format.
    {REFUSE, "50%s", 0, "numora: '50%s' is not a number in radix 16"},
    {REFUSE, bad_60.c_str(), 0, shown_60.c_str()},
    {REFUSE, bad_61.c_str(), 0, shown_cut.c_str()},
    {REFUSE, bad_100.c_str(), 0, shown_cut.c_str()},
    // Settings still send nothing, and a float still sends one symbol:
    // 255.5 at precision 3 is ff.8.
    {SETTING, "p", 3.0f, nullptr},
    {WRITE, "ff.8", 255.5f, nullptr},
    {SETTING, "be", 10.0f, nullptr},
    {READ, "1E+5", 100000.0f, nullptr},
    {READ, "0.1", 0.1f, nullptr},
    // Where e is no digit the exponent may go without its sign; it needs
    // its digits.
    {READ, "1e5", 100000.0f, nullptr},
    {REFUSE, "1e+", 0, "numora: '1e+' is not a number in radix 10"},
    {REFUSE, "ff", 0, "numora: 'ff' is not a number in radix 10"},
    {WRITE, "0.1", 0.1f, nullptr},
    {SETTING, "be", 2.0f, nullptr},
    // 1.5 * 2^6, 6 = 110 in radix 2
    {READ, "1.1e+110", 96.0f, nullptr},
    {REFUSE, "2", 0, "numora: '2' is not a number in radix 2"},
    // A digit radix of 100 reads in radix 64, where the case tells digits
    // apart: g is 16, G is 40.
    {SETTING, "b", 100.0f, nullptr},
    {READ, "g", 16.0f, nullptr},
    {READ, "G", 40.0f, nullptr},
    {REFUSE, "1.2.3", 0, "numora: '1.2.3' is not a number in radix 64"},
    // The right inlet sets the digit radix: 1.99 reads in radix 2.
    {SETTING, nullptr, 1.99f, nullptr},
    {REFUSE, "2", 0, "numora: '2' is not a number in radix 2"},
    {READ, "-1.1", -1.5f, nullptr},
    // 10.9 reads in radix 10, the exponent still in radix 2: 12.5 * 10^3,
    // 3 = 11 in radix 2. The writer's text of 12500 reads back.
    {SETTING, "b", 10.9f, nullptr},
    {READ, "12.5e+11", 12500.0f, nullptr},
    {WRITE, "1.25e+100", 12500.0f, nullptr},
    {READ, "1.25e+100", 12500.0f, nullptr},
};

// The reader decides by exact comparison, not by floating-point arithmetic:
// flush-to-zero and the x87 precision change no result, the subnormal's
// included.
void run_reading(const t_env &e)
{
    t_env_scope scope(e);
    t_object *x = create(0);
    std::string settings = format("%s, [numora]", e.name);
    for (const t_readcase &c : read_cases) {
        switch (c.step) {
        case READ:
            expect_read(x, c.text, c.value, settings);
            break;
        case REFUSE:
            expect_refusal(x, c.text, c.console, settings);
            break;
        case SETTING:
            set(x, c.text, c.value);
            settings += format(", %s %g", c.text ? c.text : "right inlet", (double)c.value);
            break;
        case WRITE:
            check_text(send_float(x, c.value), styled(c.text),
                format("%s: the float %s", settings.c_str(), describe(c.value).c_str()));
            break;
        }
    }
    scope.check_unchanged();
}

void check_reading()
{
    group = "reading";
    for (const t_env &e : environments)
        if (applies(e))
            run_reading(e);
}

// The thread's rounding direction decides a text between two floats; one
// that names a float exactly reads as that float in every direction.
struct t_readdirectioncase {
    const char *text;    // radix 10
    uint32_t bits[4];    // by t_fpdirection: nearest, upward, downward, toward zero
};

constexpr t_readdirectioncase read_direction_cases[] = {
    // 0.1 lies between 0x3dcccccc and 0x3dcccccd, nearer the second.
    {"0.1", {0x3dcccccd, 0x3dcccccd, 0x3dcccccc, 0x3dcccccc}},
    {"-0.1", {0xbdcccccd, 0xbdcccccc, 0xbdcccccd, 0xbdcccccc}},
    // 2^24 + 1, halfway between 2^24 and 2^24 + 2: a tie, to even.
    {"16777217", {0x4b800000, 0x4b800001, 0x4b800000, 0x4b800000}},
    {"-16777217", {0xcb800000, 0xcb800000, 0xcb800001, 0xcb800000}},
    {"0.5", {0x3f000000, 0x3f000000, 0x3f000000, 0x3f000000}},
    {"-1e+3", {0xc47a0000, 0xc47a0000, 0xc47a0000, 0xc47a0000}},
    // Past the largest float: infinity or the largest float.
    {"1e+39", {0x7f800000, 0x7f800000, 0x7f7fffff, 0x7f7fffff}},
    {"-1e+39", {0xff800000, 0xff7fffff, 0xff800000, 0xff7fffff}},
    // Below half the smallest subnormal (2^-150, about 7.0e-46): a zero of
    // the text's sign, or the smallest subnormal.
    {"1e-46", {0x00000000, 0x00000001, 0x00000000, 0x00000000}},
    {"-1e-46", {0x80000000, 0x80000000, 0x80000001, 0x80000000}},
};

void check_reading_directions()
{
    group = "reading in the rounding directions";
    t_object *x = create(10);
    for (const t_fpdirection_info &d : fpenv_directions) {
        if (!check(fpenv_set_direction(d.direction), format("fesetround %s", d.name)))
            continue;
        t_env_scope scope(environments[0]);
        for (const t_readdirectioncase &c : read_direction_cases)
            expect_read(x, c.text, bits_float(c.bits[d.direction]), d.name);
        scope.check_unchanged();
        check(fegetround() == d.fe && fpenv_direction() == d.direction,
            format("direction %s left as set", d.name));
    }
    fpenv_set_direction(FPENV_TO_NEAREST);
}

// Re-entry through reading: from inside outlet_float the objects
// downstream send symbols, a setting and a float back to the same object
// before the outer symbol method has returned. The float written at depth 3
// comes back at depth 4 as a symbol and is read again, so the depth counts
// both kinds of outlet call.
struct t_readreentry {
    t_object *x;
    bool inner_ok;
    uintptr_t frame[3];
};

void reread_float(t_outlet *, t_float f, int depth, void *context)
{
    t_readreentry *r = static_cast<t_readreentry *>(context);
    if (depth < 3)
        r->frame[depth] = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    size_t before = host_call_count();
    int ok = 1;
    if (depth == 1) {
        ok &= host_symbol_message(r->x, "-a.8");
    } else if (depth == 2) {
        ok &= host_message(r->x, "be", 10.0f);
        ok &= host_call_count() == before;
        ok &= host_symbol_message(r->x, "1e+");
        ok &= host_call_count() == before + 1 && call(before).kind == HOST_PD_ERROR;
        ok &= host_symbol_message(r->x, "1E+5");
    } else if (depth == 3) {
        ok &= host_float(r->x, f);
    }
    r->inner_ok &= ok != 0;
}

void reread_symbol(t_outlet *, t_symbol *s, int depth, void *context)
{
    t_readreentry *r = static_cast<t_readreentry *>(context);
    if (depth == 4)
        r->inner_ok &= host_symbol_message(r->x, s->s_name) != 0;
}

struct t_expectedcall {
    host_kind kind;
    int depth;          // outlet calls
    float value;        // outlet_float
    const char *text;   // gensym, outlet_symbol: the symbol; pd_error: the console line
};

void check_reading_reentry()
{
    group = "reading re-entry";
    t_object *x = create(0);
    t_readreentry r = {x, true, {}};
    host_log_clear();
    host_set_float_hook(reread_float, &r);
    host_set_send_hook(reread_symbol, &r);
    int delivered = host_symbol_message(x, "ff");
    host_set_float_hook(nullptr, nullptr);
    host_set_send_hook(nullptr, nullptr);
    check(delivered && r.inner_ok,
        "the nested symbols and the float are taken, the setting sends nothing, the bad text"
        " makes one error");

    const t_expectedcall want[] = {
        {HOST_OUTLET_FLOAT, 1, 255.0f, nullptr},
        {HOST_OUTLET_FLOAT, 2, -10.5f, nullptr},
        {HOST_PD_ERROR, 0, 0, "numora: '1e+' is not a number in radix 10"},
        {HOST_OUTLET_FLOAT, 3, 100000.0f, nullptr},
        {HOST_GENSYM, 0, 0, "100000"},
        {HOST_OUTLET_SYMBOL, 4, 0, "100000"},
        {HOST_OUTLET_FLOAT, 5, 100000.0f, nullptr},
    };
    bool same = host_call_count() == std::size(want);
    for (size_t k = 0; same && k < std::size(want); k++) {
        const host_call &c = call(k);
        const t_expectedcall &w = want[k];
        same = c.kind == w.kind;
        if (same && (w.kind == HOST_OUTLET_FLOAT || w.kind == HOST_OUTLET_SYMBOL))
            same = c.depth == w.depth && c.outlet == x->te_outlet;
        if (same && w.kind == HOST_OUTLET_FLOAT)
            same = bits_of(c.value) == bits_of(w.value);
        if (same && (w.kind == HOST_GENSYM || w.kind == HOST_OUTLET_SYMBOL))
            same = std::strcmp(c.symbol->s_name, w.text) == 0;
        if (same && w.kind == HOST_PD_ERROR)
            same = c.object == x && std::strcmp(c.text, w.text) == 0;
    }
    check(same, format("255, -10.5, the refusal of 1e+, 100000 and its symbol read back, nested"
        " in order: %s", calls_made().c_str()));

    // The nested setting stays; the next symbol is outermost again.
    expect_refusal(x, "ff", "numora: 'ff' is not a number in radix 10", "afterwards");
    expect_read(x, "255.5", 255.5f, "afterwards");

    // The reader's work is done before the float is sent: a level of
    // feedback nests only small frames.
    long level = (long)(r.frame[1] - r.frame[2]);
    check(level > 0 && level < (long)LIMBNUM_TEXT_SIZE,
        format("a nesting level takes %ld bytes of stack, less than a text (%zu)", level,
            LIMBNUM_TEXT_SIZE));
    printf("note: one level of feedback through reading takes %ld bytes of stack\n", level);
}

// The host's own part: a class without a symbol method answers a symbol
// with the host's error, as Pd's default symbol method does.
void check_host_symbol_default()
{
    group = "host";
    t_class *plain = class_new(host_symbol("plain"), nullptr, nullptr, sizeof(t_object),
        CLASS_DEFAULT, A_NULL);
    t_object *o = reinterpret_cast<t_object *>(pd_new(plain));
    host_log_clear();
    int delivered = host_symbol_message(o, "ff");
    check(!delivered && host_call_count() == 1 && call(0).kind == HOST_ARGUMENT_ERROR
            && call(0).object == o && std::strcmp(call(0).text, "plain: no method for 'symbol'") == 0,
        format("a symbol to a class without a symbol method: %s", calls_made().c_str()));
}

// ---------------------------------------------------------------------------
// Loading, as Pd does it.

using setup_fn = void (*)(void);

setup_fn load_setup(const char *path)
{
#if defined(_WIN32)
    std::string native = path;
    for (char &c : native)
        if (c == '/')
            c = '\\';
    HMODULE module = LoadLibraryA(native.c_str());
    if (!module) {
        printf("cannot load %s: error %lu\n", native.c_str(), (unsigned long)GetLastError());
        return nullptr;
    }
    FARPROC entry = GetProcAddress(module, "numora_setup");
    if (!entry)
        printf("%s has no numora_setup: error %lu\n", native.c_str(), (unsigned long)GetLastError());
    return reinterpret_cast<setup_fn>(entry);
#else
    void *handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        printf("cannot load %s: %s\n", path, dlerror());
        return nullptr;
    }
    void *entry = dlsym(handle, "numora_setup");
    if (!entry)
        printf("%s has no numora_setup: %s\n", path, dlerror());
    return reinterpret_cast<setup_fn>(entry);
#endif
}

#if defined(_WIN32)
// The tables once more in a thread of the process's own making, in the
// floating-point environment it starts with.
uint16_t thread_start_control;

DWORD WINAPI tables_in_thread(void *)
{
    thread_start_control = fpenv_x87_control();
    const t_env as_started = {"new thread, environment as started", 0, -1};
    run_tables(as_started);
    return 0;
}

void check_tables_in_thread()
{
    group = "case tables in a new thread";
    HANDLE t = CreateThread(nullptr, 0, tables_in_thread, nullptr, 0, nullptr);
    if (!check(t != nullptr, "CreateThread"))
        return;
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    printf("note: a new thread starts with x87 control word 0x%04x\n", thread_start_control);
}
#endif

}  // namespace

int main(int argc, char **argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc != 2) {
        printf("usage: numora_host_driver PLUGIN\n0 passed, 1 failed\n");
        return 2;
    }
    printf("%s style, plug-in %s\n", windows_style ? "Windows" : "Linux", argv[1]);
    group = "loading";
    setup_fn setup = load_setup(argv[1]);
    if (check(setup != nullptr, "the plug-in loads and exports numora_setup")
        && check_registration(setup)) {
        check_creation();
        check_settings();
        check_non_finite();
        check_subnormals_and_zeros();
        check_tables();
        check_directions();
        check_reentry();
        check_format();
        check_format_reentry();
        check_format_deep();
        check_reading();
        check_reading_directions();
        check_reading_reentry();
        check_host_symbol_default();
#if defined(_WIN32)
        check_tables_in_thread();
#endif
    }
    if (skipped_cases)
        printf("note: %d table cases not run: a setting that no float carries\n", skipped_cases);
    if (!fpenv_has_x87_precision)
        printf("note: not applicable here, no x87 unit: the environment with its precision"
               " control at 53 bits\n");
    finish();
}
