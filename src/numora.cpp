// numora: a Pd object that writes every float it receives as a symbol, in
// any radix from 2 to 64, and reads every symbol it receives back into the
// nearest float. Settings are stored as they arrive; the formatter makes
// them usable at each conversion. The format template is the one setting
// checked when it arrives: a bad one is refused with an error on Pd's
// console and changes nothing. A symbol that is no number in the radix is
// answered with an error on the console and sends nothing.
#include "m_pd.h"

#include "convert.h"
#include "fpenv.h"
#include "read.h"

#include <bit>
#include <cstring>

#if defined(_WIN32)
#define NUMORA_EXPORT __declspec(dllexport)
#else
#define NUMORA_EXPORT __attribute__((visibility("default")))
#endif

static t_class *numora_class;

typedef struct _numora {
    t_object x_obj;
    t_float base;        // digit radix, as received
    int32_t precision;   // significant digits, truncated
    int32_t ebase;       // exponent radix, truncated
    t_limbtemplate format;   // the layout, parsed; "%g" by default
    bool plain;              // format is "%g", limbnum_text's layout
} t_numora;

// A creation argument of 0, -0 or NaN selects the defaults; the test is on
// the bits so that it does not depend on the host's denormals-are-zero.
static bool numora_is_set(t_floatarg f)
{
    uint32_t magnitude = std::bit_cast<uint32_t>(f) & 0x7fffffffu;
    return magnitude != 0 && magnitude <= 0x7f800000u;
}

static void *numora_new(t_floatarg f)
{
    t_numora *x = (t_numora *)pd_new(numora_class);
    outlet_new(&x->x_obj, &s_symbol);
    floatinlet_new(&x->x_obj, &x->base);
    if (numora_is_set(f)) {
        x->base = f;
        x->ebase = limbnum_trunc(f);
    } else {
        x->base = 16;
        x->ebase = 16;
    }
    x->precision = 6;
    limbtemplate_default(&x->format);
    x->plain = true;
    return x;
}

// The symbol for f under the object's settings. The text (up to
// LIMBNUM_TEMPLATE_TEXT_SIZE chars) and the conversion's limb number live in
// this call and the ones it makes, which have all returned before
// numora_float sends: a patch that feeds the output back into the object
// nests only numora_float's small frame on the stack, down to Pd's
// recursion limit, even on a thread with 1 MB of stack.
[[gnu::noinline]] static t_symbol *numora_symbol(const t_numora *x, t_floatarg f)
{
    int32_t r = limbnum_trunc(x->base);
    if (x->plain) {
        char text[LIMBNUM_TEXT_SIZE];
        limbnum_text(text, f, r, x->precision, x->ebase, limbnum_native_style);
        return gensym(text);
    }
    char text[LIMBNUM_TEMPLATE_TEXT_SIZE];
    limbnum_template_text(text, &x->format, f, r, x->precision, x->ebase, limbnum_native_style);
    return gensym(text);
}

static void numora_float(t_numora *x, t_floatarg f)
{
    t_symbol *s = numora_symbol(x, f);
    outlet_symbol(x->x_obj.te_outlet, s);
}

// The longest part of a refused text that the console line shows; a longer
// one is cut and ends in "...".
static constexpr size_t NUMORA_SHOWN_TEXT = 60;

// A symbol at the left inlet: its text read in the digit radix, with the
// exponent in the exponent radix, rounded to the nearest float in the
// thread's rounding direction, and sent on.
static void numora_symbol_in(t_numora *x, t_symbol *s)
{
    const char *text = s->s_name;
    size_t len = strlen(text);
    int32_t r = limbnum_clamp_radix(limbnum_trunc(x->base));
    float f;
    if (!limbnum_read(&f, text, len, r, x->ebase, fpenv_direction())) {
        int shown = (int)(len > NUMORA_SHOWN_TEXT ? NUMORA_SHOWN_TEXT : len);
        pd_error(x, "numora: '%.*s%s' is not a number in radix %d", shown, text,
            len > NUMORA_SHOWN_TEXT ? "..." : "", (int)r);
        return;
    }
    outlet_float(x->x_obj.te_outlet, f);
}

static void numora_precision(t_numora *x, t_floatarg f)
{
    x->precision = limbnum_trunc(f);
}

static void numora_base(t_numora *x, t_floatarg f)
{
    x->base = f;
}

static void numora_ebase(t_numora *x, t_floatarg f)
{
    x->ebase = limbnum_trunc(f);
}

static void numora_be(t_numora *x, t_floatarg f)
{
    x->base = f;
    x->ebase = limbnum_trunc(f);
}

// "format TEMPLATE". Registered with A_DEFSYMBOL: "format" alone arrives as
// the empty symbol and restores "%g"; a float, or an unfilled $1, meets Pd's
// own argument error and never arrives here. A template with a precision
// sets the precision, as "p" does.
static void numora_format(t_numora *x, t_symbol *s)
{
    if (s->s_name[0] == '\0') {
        limbtemplate_default(&x->format);
        x->plain = true;
        return;
    }
    if (!limbtemplate_parse(&x->format, s->s_name)) {
        pd_error(x, "numora: bad format template '%s' (want text around one %%g, %%e or %%f)",
            s->s_name);
        return;
    }
    x->plain = limbtemplate_is_default(&x->format);
    int32_t precision = limbtemplate_precision(&x->format);
    if (precision >= 0)
        x->precision = precision;
}

extern "C" NUMORA_EXPORT void numora_setup(void)
{
    numora_class = class_new(gensym("numora"), (t_newmethod)numora_new, 0, sizeof(t_numora),
        CLASS_DEFAULT, A_DEFFLOAT, A_NULL);
    class_doaddfloat(numora_class, (t_method)numora_float);
    class_addsymbol(numora_class, (t_method)numora_symbol_in);
    class_addmethod(numora_class, (t_method)numora_precision, gensym("p"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_base, gensym("b"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_ebase, gensym("e"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_be, gensym("be"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_format, gensym("format"), A_DEFSYMBOL, A_NULL);
}
