// The stand-in host's driver: loads the numora plug-in the way Pd does
// (dlopen on Linux, LoadLibrary on Windows), calls numora_setup by name,
// and plays the host's part while it checks every call the plug-in makes
// and every symbol it sends.
//
//   numora_host_driver PLUGIN
//
// Prints each failure, then a closing line "N passed, M failed"; exits 0
// only when nothing failed.
#include "host.h"

#include "cases.h"
#include "fpenv.h"

#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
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

// The object record as the plug-in declares it: the host's header, then
// base, precision and ebase. Only read, to see what a setting stored.
struct t_numora_view {
    t_object header;
    t_float base;
    int32_t precision;
    int32_t ebase;
};

const t_numora_view *view(t_object *x)
{
    return reinterpret_cast<const t_numora_view *>(x);
}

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
    case HOST_CLASS_ADDMETHOD: return "class_addmethod";
    case HOST_PD_NEW: return "pd_new";
    case HOST_OUTLET_NEW: return "outlet_new";
    case HOST_FLOATINLET_NEW: return "floatinlet_new";
    case HOST_OUTLET_SYMBOL: return "outlet_symbol";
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

bool check_registration(void (*setup)(void))
{
    group = "registration";
    host_log_clear();
    setup();
    numora = host_class("numora");
    if (!check(numora != nullptr, "numora_setup registers the class \"numora\""))
        return false;

    // gensym("numora"), class_new, class_doaddfloat, then for each selector
    // gensym and class_addmethod.
    const char *selectors[] = {"p", "b", "e", "be"};
    size_t n = host_call_count();
    check(n == 11, format("11 host calls, made %zu: %s", n, calls_made().c_str()));
    if (n != 11)
        return false;

    const host_call &name = call(0);
    const host_call &cn = call(1);
    check(name.kind == HOST_GENSYM && std::strcmp(name.symbol->s_name, "numora") == 0,
        "first call gensym(\"numora\")");
    check(cn.kind == HOST_CLASS_NEW && cn.symbol == name.symbol,
        "then class_new with that symbol");
    check(cn.newmethod != nullptr && cn.method == nullptr,
        "class_new gets a creation function and no free function");
    check(cn.size == sizeof(t_numora_view),
        format("class_new gets the record's size %zu, got %zu", sizeof(t_numora_view), cn.size));
    check(cn.flags == CLASS_DEFAULT, format("class_new flags CLASS_DEFAULT, got %d", cn.flags));
    check(cn.nargs == 1 && cn.args[0] == A_DEFFLOAT,
        format("class_new argument types A_DEFFLOAT then 0, got %d types", cn.nargs));

    const host_call &fl = call(2);
    check(fl.kind == HOST_CLASS_DOADDFLOAT && fl.cls == cn.cls && fl.method != nullptr,
        "then class_doaddfloat on the class with a float method");

    std::vector<t_method> methods = {fl.method};
    for (int k = 0; k < 4; k++) {
        const host_call &sym = call(3 + 2 * k);
        const host_call &add = call(4 + 2 * k);
        check(sym.kind == HOST_GENSYM && std::strcmp(sym.symbol->s_name, selectors[k]) == 0,
            format("call %d is gensym(\"%s\")", 3 + 2 * k, selectors[k]));
        check(add.kind == HOST_CLASS_ADDMETHOD && add.cls == cn.cls && add.symbol == sym.symbol,
            format("then class_addmethod for \"%s\" on the class", selectors[k]));
        check(add.nargs == 1 && add.args[0] == A_FLOAT,
            format("\"%s\" takes A_FLOAT then 0, got %d types", selectors[k], add.nargs));
        for (t_method m : methods)
            check(add.method != m, format("\"%s\" has a method of its own", selectors[k]));
        methods.push_back(add.method);
    }
    return true;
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
    float base;       // stored as received, compared by bits
    int32_t ebase;
    const char *two_40;   // 2^40 at precision 6
};

constexpr t_creationcase creation_cases[] = {
    // 16^10 in radix 16; radix 10: 1099511627776; radix 2: 2^40, 40 = 101000
    {"no argument (the host passes 0)", 0.0f, 16.0f, 16, "1e+0a"},
    {"argument -0", -0.0f, 16.0f, 16, "1e+0a"},
    {"argument NaN", bits_float(0x7fc00000), 16.0f, 16, "1e+0a"},
    {"argument -NaN", bits_float(0xffc00000), 16.0f, 16, "1e+0a"},
    {"argument 10", 10.0f, 10.0f, 10, "1.09951e+12"},
    {"argument 2.7", 2.7f, 2.7f, 2, "1e+101000"},
    {"argument -8", -8.0f, -8.0f, -8, "1e+101000"},
    {"argument 1e10", 1e10f, 1e10f, INT32_MIN, "1e+101000"},
    {"argument 64", 64.0f, 64.0f, 64, "ge+06"},
};

void check_creation()
{
    group = "creation";
    for (const t_creationcase &c : creation_cases) {
        host_log_clear();
        t_object *x = host_create(numora, c.arg);
        if (!check(x != nullptr, format("%s: created", c.what)))
            continue;

        // pd_new, outlet_new(x, &s_symbol), floatinlet_new(x, &base).
        size_t n = host_call_count();
        bool shape = n == 3 && call(0).kind == HOST_PD_NEW && call(1).kind == HOST_OUTLET_NEW
            && call(2).kind == HOST_FLOATINLET_NEW;
        check(shape, format("%s: pd_new, outlet_new, floatinlet_new, made %s", c.what,
            calls_made().c_str()));
        if (!shape)
            continue;
        check(call(0).cls == numora && call(0).object == x,
            format("%s: pd_new of the class gives the object returned", c.what));
        check(call(1).object == x && call(1).symbol == &s_symbol
            && call(1).symbol == host_s_symbol(),
            format("%s: outlet_new on the object with the host's s_symbol", c.what));
        check(x->te_outlet == call(1).outlet && call(1).outlet != nullptr,
            format("%s: its only outlet heads te_outlet", c.what));
        check(call(2).object == x && call(2).floatslot == &view(x)->base,
            format("%s: floatinlet_new on the object with the address of base", c.what));

        const t_numora_view *v = view(x);
        check(bits_of(v->base) == bits_of(c.base) && v->ebase == c.ebase && v->precision == 6,
            format("%s: base %s, precision %d, ebase %d stored, want %s, 6, %d", c.what,
                describe(v->base).c_str(), v->precision, v->ebase, describe(c.base).c_str(),
                c.ebase));
        check_text(send_float(x, p_2_40), styled(c.two_40), format("%s: 2^40", c.what));
    }
}

// ---------------------------------------------------------------------------
// Settings, by message and at the right inlet, one after another on one
// object that starts with base 16, precision 6, ebase 16.

struct t_settingcase {
    const char *selector;   // null: a float at the right inlet
    float value;
    float base;             // stored afterwards, compared by bits
    int32_t precision;
    int32_t ebase;
    float probe;
    const char *text;       // the probe's text afterwards
};

constexpr float nan_plus = bits_float(0x7fc00000);
constexpr float nan_minus = bits_float(0xffc00000);

constexpr t_settingcase setting_cases[] = {
    // precision, on the hexadecimal 0.5555558 (the float nearest 1/3)
    {"p", 2.9f,      16.0f, 2,         16, p_third, "0.55"},
    {"p", -3.0f,     16.0f, -3,        16, p_third, "0.555556"},
    {"p", 1e10f,     16.0f, INT32_MIN, 16, p_third, "0.555556"},
    {"p", 0.0f,      16.0f, 0,         16, p_third, "0.5"},
    {"p", nan_plus,  16.0f, INT32_MIN, 16, p_third, "0.555556"},
    {"p", 9.0f,      16.0f, 9,         16, p_third, "0.5555558"},
    {"p", 6.0f,      16.0f, 6,         16, p_third, "0.555556"},
    // digit radix: 4095 is "&&" in radix 64; 2^40 is 2^0 * 2^40, 40 = 0x28
    {"b", 100.0f,    100.0f, 6,        16, p_4095, "&&"},
    {"b", 64.9f,     64.9f,  6,        16, p_4095, "&&"},
    {"b", 1.99f,     1.99f,  6,        16, p_2_40, "1e+28"},
    {"b", 3e9f,      3e9f,   6,        16, p_2_40, "1e+28"},
    {"b", nan_minus, nan_minus, 6,     16, p_2_40, "1e+28"},
    {"b", 10.0f,     10.0f,  6,        16, p_2_40, "1.09951e+0c"},
    // exponent radix alone: 12 is 15 in radix 7, 1100 in radix 2
    {"e", 7.5f,      10.0f,  6,         7, p_2_40, "1.09951e+15"},
    {"e", nan_plus,  10.0f,  6, INT32_MIN, p_2_40, "1.09951e+1100"},
    // both: 2^40 = 2 * 8^13, 13 is 15 in radix 8
    {"be", 8.0f,     8.0f,   6,         8, p_2_40, "2e+15"},
    {"be", nan_plus, nan_plus, 6, INT32_MIN, p_2_40, "1e+101000"},
    // the right inlet sets base alone
    {nullptr, 10.0f, 10.0f,  6, INT32_MIN, p_2_40, "1.09951e+1100"},
    {"e", 10.0f,     10.0f,  6,        10, p_2_40, "1.09951e+12"},
    {nullptr, 64.0f, 64.0f,  6,        10, p_2_40, "ge+06"},
    {nullptr, 2.5f,  2.5f,   6,        10, p_2_40, "1e+40"},
    // 40 is G in radix 64
    {"e", 100.0f,    2.5f,   6,       100, p_2_40, "1e+0G"},
    {"be", 1e10f,    1e10f,  6, INT32_MIN, p_2_40, "1e+101000"},
};

void check_settings()
{
    group = "settings";
    t_object *x = create(0);
    for (const t_settingcase &c : setting_cases) {
        std::string what = format("%s %s", c.selector ? c.selector : "right inlet",
            describe(c.value).c_str());
        set(x, c.selector, c.value);
        const t_numora_view *v = view(x);
        check(bits_of(v->base) == bits_of(c.base) && v->precision == c.precision
                && v->ebase == c.ebase,
            format("%s: stores base %s, precision %d, ebase %d; want %s, %d, %d", what.c_str(),
                describe(v->base).c_str(), v->precision, v->ebase, describe(c.base).c_str(),
                c.precision, c.ebase));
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
