// The stand-in host's side of the Pd interface. Written from what the
// plug-in relies on of each call; it is not Pd, it only keeps the record
// that the driver checks and delivers messages the way Pd does: a float
// method or a selector's method called with the object and one float,
// a right-inlet float stored into the inlet's slot, and outlet_symbol
// running its downstream (here: the driver's hook) before it returns.
#include "host.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

struct _class {
    t_symbol *name;
    t_newmethod newmethod;
    size_t size;
    std::vector<t_atomtype> creation_args;
    t_method floatmethod;
    struct method {
        t_symbol *selector;
        t_method fn;
        std::vector<t_atomtype> args;
    };
    std::vector<method> methods;
};

struct _outlet {
    t_object *owner;
    t_outlet *next;
    t_symbol *type;
};

struct _inlet {
    t_object *owner;
    t_inlet *next;
    t_float *floatslot;
};

t_symbol s_symbol = {"symbol", nullptr, nullptr};

namespace {

struct host_state {
    std::vector<host_call> log;
    std::vector<t_symbol *> symbols;   // made by gensym; s_symbol is static
    std::vector<t_class *> classes;
    std::vector<t_object *> objects;
    std::vector<t_outlet *> outlets;
    std::vector<t_inlet *> inlets;
    host_send_hook hook = nullptr;
    void *hook_context = nullptr;
    int depth = 0;
};

host_state &state()
{
    static host_state s;
    return s;
}

host_call &record(host_kind kind)
{
    host_call c;
    std::memset(&c, 0, sizeof c);
    c.kind = kind;
    state().log.push_back(c);
    return state().log.back();
}

// The symbol table without a record, for the host's own look-ups.
t_symbol *intern(const char *text)
{
    if (std::strcmp(text, s_symbol.s_name) == 0)
        return &s_symbol;
    for (t_symbol *s : state().symbols)
        if (std::strcmp(s->s_name, text) == 0)
            return s;
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    std::memcpy(copy, text, n);
    t_symbol *s = new t_symbol{copy, nullptr, nullptr};
    state().symbols.push_back(s);
    return s;
}

int collect_args(t_atomtype first, va_list ap, t_atomtype *out)
{
    int n = 0;
    for (t_atomtype a = first; a != A_NULL; a = static_cast<t_atomtype>(va_arg(ap, int))) {
        if (n == HOST_MAX_ARGS)
            return -1;
        out[n++] = a;
    }
    return n;
}

t_class *class_of(t_object *x)
{
    return x->ob_pd;
}

bool takes_one_float(const std::vector<t_atomtype> &args)
{
    return args.size() == 1 && args[0] == A_FLOAT;
}

}  // namespace

// ---------------------------------------------------------------------------
// The host interface, with Pd's declarations from m_pd.h.

t_symbol *gensym(const char *s)
{
    t_symbol *sym = intern(s);
    record(HOST_GENSYM).symbol = sym;
    return sym;
}

t_class *class_new(t_symbol *name, t_newmethod newmethod, t_method freemethod, size_t size,
    int flags, t_atomtype arg1, ...)
{
    host_call &c = record(HOST_CLASS_NEW);
    va_list ap;
    va_start(ap, arg1);
    c.nargs = collect_args(arg1, ap, c.args);
    va_end(ap);
    c.symbol = name;
    c.newmethod = newmethod;
    c.method = freemethod;
    c.size = size;
    c.flags = flags;

    t_class *cls = new _class{name, newmethod, size, {}, nullptr, {}};
    if (c.nargs > 0)
        cls->creation_args.assign(c.args, c.args + c.nargs);
    c.cls = cls;
    state().classes.push_back(cls);
    return cls;
}

void class_doaddfloat(t_class *c, t_method fn)
{
    host_call &r = record(HOST_CLASS_DOADDFLOAT);
    r.cls = c;
    r.method = fn;
    c->floatmethod = fn;
}

void class_addmethod(t_class *c, t_method fn, t_symbol *sel, t_atomtype arg1, ...)
{
    host_call &r = record(HOST_CLASS_ADDMETHOD);
    va_list ap;
    va_start(ap, arg1);
    r.nargs = collect_args(arg1, ap, r.args);
    va_end(ap);
    r.cls = c;
    r.method = fn;
    r.symbol = sel;
    _class::method m{sel, fn, {}};
    if (r.nargs > 0)
        m.args.assign(r.args, r.args + r.nargs);
    c->methods.push_back(m);
}

t_pd *pd_new(t_class *cls)
{
    host_call &r = record(HOST_PD_NEW);
    r.cls = cls;
    size_t size = cls->size < sizeof(t_object) ? sizeof(t_object) : cls->size;
    t_object *x = static_cast<t_object *>(std::calloc(1, size));
    x->ob_pd = cls;
    r.object = x;
    state().objects.push_back(x);
    return &x->ob_pd;
}

t_outlet *outlet_new(t_object *owner, t_symbol *s)
{
    t_outlet *o = new _outlet{owner, nullptr, s};
    t_outlet **tail = &owner->te_outlet;
    while (*tail)
        tail = &(*tail)->next;
    *tail = o;
    state().outlets.push_back(o);
    host_call &r = record(HOST_OUTLET_NEW);
    r.object = owner;
    r.symbol = s;
    r.outlet = o;
    return o;
}

t_inlet *floatinlet_new(t_object *owner, t_float *fp)
{
    t_inlet *in = new _inlet{owner, nullptr, fp};
    t_inlet **tail = &owner->te_inlet;
    while (*tail)
        tail = &(*tail)->next;
    *tail = in;
    state().inlets.push_back(in);
    host_call &r = record(HOST_FLOATINLET_NEW);
    r.object = owner;
    r.floatslot = fp;
    r.inlet = in;
    return in;
}

void outlet_symbol(t_outlet *x, t_symbol *s)
{
    host_state &st = state();
    st.depth++;
    host_call &r = record(HOST_OUTLET_SYMBOL);
    r.outlet = x;
    r.object = x->owner;
    r.symbol = s;
    r.depth = st.depth;
    if (st.hook)
        st.hook(x, s, st.depth, st.hook_context);
    st.depth--;
}

// ---------------------------------------------------------------------------
// The driver's side.

size_t host_call_count(void)
{
    return state().log.size();
}

const host_call *host_call_at(size_t index)
{
    return index < state().log.size() ? &state().log[index] : nullptr;
}

void host_log_clear(void)
{
    state().log.clear();
}

t_class *host_class(const char *name)
{
    for (t_class *c : state().classes)
        if (std::strcmp(c->name->s_name, name) == 0)
            return c;
    return nullptr;
}

t_object *host_create(t_class *cls, t_float arg)
{
    if (cls->creation_args.size() != 1 || cls->creation_args[0] != A_DEFFLOAT)
        return nullptr;
    auto make = reinterpret_cast<void *(*)(t_floatarg)>(cls->newmethod);
    return static_cast<t_object *>(make(arg));
}

int host_float(t_object *x, t_float f)
{
    t_class *c = class_of(x);
    if (!c->floatmethod)
        return 0;
    reinterpret_cast<void (*)(t_object *, t_floatarg)>(c->floatmethod)(x, f);
    return 1;
}

int host_message(t_object *x, const char *selector, t_float f)
{
    t_symbol *sel = intern(selector);
    for (const _class::method &m : class_of(x)->methods)
        if (m.selector == sel && takes_one_float(m.args)) {
            reinterpret_cast<void (*)(t_object *, t_floatarg)>(m.fn)(x, f);
            return 1;
        }
    return 0;
}

int host_inlet_float(t_object *x, int n, t_float f)
{
    t_inlet *in = x->te_inlet;
    for (int k = 1; in && k < n; k++)
        in = in->next;
    if (n < 1 || !in || !in->floatslot)
        return 0;
    *in->floatslot = f;
    return 1;
}

void host_set_send_hook(host_send_hook hook, void *context)
{
    state().hook = hook;
    state().hook_context = context;
}

t_symbol *host_s_symbol(void)
{
    return &s_symbol;
}

void host_release(void)
{
    host_state &st = state();
    for (t_object *x : st.objects)
        std::free(x);
    for (t_outlet *o : st.outlets)
        delete o;
    for (t_inlet *in : st.inlets)
        delete in;
    for (t_class *c : st.classes)
        delete c;
    for (t_symbol *s : st.symbols) {
        std::free(const_cast<char *>(s->s_name));
        delete s;
    }
    st.objects.clear();
    st.outlets.clear();
    st.inlets.clear();
    st.classes.clear();
    st.symbols.clear();
    st.log.clear();
    st.hook = nullptr;
}
