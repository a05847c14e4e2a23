// numora: a Pd object that writes every float it receives as a symbol, in
// any radix from 2 to 64. Settings are stored as they arrive; the formatter
// makes them usable at each conversion.
#include "m_pd.h"

#include "limbnum.h"

#include <bit>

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
    return x;
}

// The conversion's limb number lives in limbnum_text's own frame, which has
// returned before the symbol is sent: a patch that feeds the output back
// into this object nests only the text on the stack.
static void numora_float(t_numora *x, t_floatarg f)
{
    char text[LIMBNUM_TEXT_SIZE];
    limbnum_text(text, f, limbnum_trunc(x->base), x->precision, x->ebase, limbnum_native_style);
    outlet_symbol(x->x_obj.te_outlet, gensym(text));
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

extern "C" NUMORA_EXPORT void numora_setup(void)
{
    numora_class = class_new(gensym("numora"), (t_newmethod)numora_new, 0, sizeof(t_numora),
        CLASS_DEFAULT, A_DEFFLOAT, A_NULL);
    class_doaddfloat(numora_class, (t_method)numora_float);
    class_addmethod(numora_class, (t_method)numora_precision, gensym("p"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_base, gensym("b"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_ebase, gensym("e"), A_FLOAT, A_NULL);
    class_addmethod(numora_class, (t_method)numora_be, gensym("be"), A_FLOAT, A_NULL);
}
