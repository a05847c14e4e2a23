// The stand-in host's side of the Pd interface. Written from what the
// plug-in relies on of each call; it is not Pd, it only keeps the record
// that the driver checks and delivers messages the way Pd does: a float
// or symbol method, or a selector's method called by its registered
// argument types, a right-inlet float stored into the inlet's slot, and
// outlet_symbol and outlet_float running their downstream (here: the
// driver's hooks) before they return.

// As in Pd's own class code: m_pd.h then leaves out the macros that share
// the names of class_addsymbol and its kin, so that they can be defined.
#define PD_CLASS_DEF
#include "host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// m_pd.h only forward-declares this type, so plug-in code can pass t_class pointers around but
// never look inside. The field order matters: class_new fills the struct by position.
struct _class {
    t_symbol *name;
    t_newmethod newmethod;
    t_method freemethod;
    size_t size;
    int flags;
    // Empty both when the class takes no arguments and when class_new was given more than
    // HOST_MAX_ARGS.
    std::vector<t_atomtype> creation_args;
    t_method floatmethod;
    t_method symbolmethod;
    // One registered selector. The args list decides which signature host_message_atoms casts fn
    // to before calling it.
    struct method {
        t_symbol *selector;
        t_method fn;
        std::vector<t_atomtype> args;
    };
    std::vector<method> methods;
};

// Outlets form a singly linked list that starts at the owner's te_outlet, in order of creation, so
// a position in the list is the outlet's number.
struct _outlet {
    t_object *owner;
    t_outlet *next;
    t_symbol *type;
};

struct _inlet {
    t_object *owner;
    t_inlet *next;
    // Points at the float given to floatinlet_new, normally a field of the owner. Delivery writes
    // straight through it without calling any method.
    t_float *floatslot;
};

// Plug-in code may take the address of this global directly, so intern has to hand back the same
// object for the text "symbol".
t_symbol s_symbol = {"symbol", nullptr, nullptr};
static t_symbol s_empty = {"", nullptr, nullptr};

namespace {

struct host_state {
    std::vector<host_call> log;
    std::vector<t_symbol *> symbols;   // made by gensym; s_symbol is static
    std::vector<t_class *> classes;
    // objects and object_sizes run in parallel: entry k of one belongs to entry k of the other, so
    // they must be pushed and cleared together.
    std::vector<t_object *> objects;
    std::vector<size_t> object_sizes;
    std::vector<t_outlet *> outlets;
    std::vector<t_inlet *> inlets;
    host_send_hook hook = nullptr;
    void *hook_context = nullptr;
    host_float_hook float_hook = nullptr;
    void *float_hook_context = nullptr;
    int depth = 0;   // outlet calls in progress, of either kind
};

host_state &state()
{
    // Built on the first call, so it is ready even if a static initialiser elsewhere reaches the
    // host before main.
    static host_state s;
    return s;
}

// Appends a zeroed entry and returns it for the caller to fill in. The reference points into a
// vector, so it holds only until the next record call or log clear; callers must finish with it
// before running code that may log.
host_call &record(host_kind kind)
{
    host_call c;
    // Fields that a kind of call does not use stay zero or null.
    std::memset(&c, 0, sizeof c);
    c.kind = kind;
    state().log.push_back(c);
    return state().log.back();
}

// The symbol table without a record, for the host's own look-ups.
t_symbol *intern(const char *text)
{
    // The two static symbols are matched first, so they never enter the table and host_release
    // never tries to free them.
    if (std::strcmp(text, s_symbol.s_name) == 0)
        return &s_symbol;
    if (text[0] == '\0')
        return &s_empty;
    // One text gives one pointer. host_message_atoms relies on this when it compares selectors by
    // address instead of by characters.
    for (t_symbol *s : state().symbols)
        if (std::strcmp(s->s_name, text) == 0)
            return s;
    size_t n = std::strlen(text) + 1;
    // The text is copied because the caller's buffer may not outlive the call, as with a name
    // built on the stack.
    char *copy = static_cast<char *>(std::malloc(n));
    std::memcpy(copy, text, n);
    t_symbol *s = new t_symbol{copy, nullptr, nullptr};
    state().symbols.push_back(s);
    return s;
}

// Reads types up to the closing A_NULL, which the caller must supply. Exactly HOST_MAX_ARGS types
// still fit; one more gives -1, and then out is full but the list is not to be used.
int collect_args(t_atomtype first, va_list ap, t_atomtype *out)
{
    int n = 0;
    // An enum passed through the ellipsis is promoted to int, so it has to be read as int and cast
    // back.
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

void argument_error(t_object *x, const char *text)
{
    host_call &r = record(HOST_ARGUMENT_ERROR);
    r.object = x;
    std::snprintf(r.text, sizeof r.text, "%s", text);
}

// Returns the number of outlets and, on the way, stores the one numbered n, counting from 0. If n
// matches nothing, out is left untouched, so callers preset it to null; n = -1 makes it a pure
// count.
int outlet_index(t_object *x, int n, t_outlet **out)
{
    int k = 0;
    for (t_outlet *o = x->te_outlet; o; o = o->next, k++)
        if (k == n && out)
            *out = o;
    return k;
}

// Same scheme as outlet_index but counted from 1, because the list holds only the inlets added by
// floatinlet_new. The first of those is number 1, and 0 matches nothing.
int inlet_index(t_object *x, int n, t_inlet **out)
{
    int k = 0;
    for (t_inlet *in = x->te_inlet; in; in = in->next) {
        k++;
        if (k == n && out)
            *out = in;
    }
    return k;
}

}  // namespace

// ---------------------------------------------------------------------------
// The host interface, with Pd's declarations from m_pd.h.

t_symbol *gensym(const char *s)
{
    // Interning comes before the record, so the entry is complete at once. Look-ups made by the
    // driver go through intern and leave no trace in the log.
    t_symbol *sym = intern(s);
    record(HOST_GENSYM).symbol = sym;
    return sym;
}

t_class *class_new(t_symbol *name, t_newmethod newmethod, t_method freemethod, size_t size,
    int flags, t_atomtype arg1, ...)
{
    // The reference stays good to the end of the function because nothing below adds another log
    // entry.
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

    t_class *cls = new _class{name, newmethod, freemethod, size, flags, {}, nullptr, nullptr, {}};
    // An overlong list has nargs = -1: the log keeps the -1, while the class keeps an empty list.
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

void class_addsymbol(t_class *c, t_method fn)
{
    host_call &r = record(HOST_CLASS_ADDSYMBOL);
    r.cls = c;
    r.method = fn;
    c->symbolmethod = fn;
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
    // Methods are appended without a check for duplicates. If a selector is registered twice,
    // host_message_atoms finds the first one.
    _class::method m{sel, fn, {}};
    if (r.nargs > 0)
        m.args.assign(r.args, r.args + r.nargs);
    c->methods.push_back(m);
}

t_pd *pd_new(t_class *cls)
{
    host_call &r = record(HOST_PD_NEW);
    r.cls = cls;
    // A class may register a size smaller than the object header, even 0; the block is still large
    // enough for the header fields that the host reads and writes.
    size_t size = cls->size < sizeof(t_object) ? sizeof(t_object) : cls->size;
    // Zeroed memory gives the new object empty inlet and outlet lists, which the append loops of
    // outlet_new and floatinlet_new depend on.
    t_object *x = static_cast<t_object *>(std::calloc(1, size));
    x->ob_pd = cls;
    r.object = x;
    state().objects.push_back(x);
    state().object_sizes.push_back(size);
    return &x->ob_pd;
}

t_outlet *outlet_new(t_object *owner, t_symbol *s)
{
    t_outlet *o = new _outlet{owner, nullptr, s};
    // Walks the link fields themselves rather than the nodes, so an empty list needs no special
    // case: tail then points at te_outlet.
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
    // Depth counts nested sends of both kinds. If a hook feeds a symbol back into an object that
    // sends again, the inner call is logged with depth 2, and the count is back at 0 once the
    // outermost returns.
    st.depth++;
    host_call &r = record(HOST_OUTLET_SYMBOL);
    r.outlet = x;
    r.object = x->owner;
    r.symbol = s;
    r.depth = st.depth;
    // The hook may cause further host calls that grow the log and move its entries, so r must not
    // be used from here on. That is why the depth passed comes from st and not from r.
    if (st.hook)
        st.hook(x, s, st.depth, st.hook_context);
    st.depth--;
}

void outlet_float(t_outlet *x, t_float f)
{
    host_state &st = state();
    st.depth++;
    host_call &r = record(HOST_OUTLET_FLOAT);
    r.outlet = x;
    r.object = x->owner;
    r.value = f;
    r.depth = st.depth;
    // As in outlet_symbol, r may be stale once the hook has run.
    if (st.float_hook)
        st.float_hook(x, f, st.depth, st.float_hook_context);
    st.depth--;
}

void pd_error(const void *object, const char *fmt, ...)
{
    host_call &r = record(HOST_PD_ERROR);
    r.object = static_cast<t_object *>(const_cast<void *>(object));
    va_list ap;
    va_start(ap, fmt);
    // Text longer than the record's buffer is cut off, still with its terminating zero.
    std::vsnprintf(r.text, sizeof r.text, fmt, ap);
    va_end(ap);
}

// ---------------------------------------------------------------------------
// The driver's side.

size_t host_call_count(void)
{
    return state().log.size();
}

// The pointer is valid only until the next logged call or host_log_clear. An index past the end
// gives null.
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

// Handles just the constructor shape of a single A_DEFFLOAT argument; for other argument lists it
// returns null without calling anything. A null from the constructor itself is passed on
// unchanged.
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
    // t_method carries no real signature, so the cast has to match how the plug-in declared the
    // function: object first, then t_floatarg.
    reinterpret_cast<void (*)(t_object *, t_floatarg)>(c->floatmethod)(x, f);
    return 1;
}

// Out of line, so that its console line takes no room in the frame of
// host_symbol_message, which nests once per level of feedback.
[[gnu::noinline]] static void no_symbol_method(t_object *x)
{
    char line[HOST_TEXT_SIZE];
    std::snprintf(line, sizeof line, "%s: no method for 'symbol'", class_of(x)->name->s_name);
    argument_error(x, line);
}

int host_symbol_message(t_object *x, const char *text)
{
    t_class *c = class_of(x);
    if (!c->symbolmethod) {
        no_symbol_method(x);
        return 0;
    }
    reinterpret_cast<void (*)(t_object *, t_symbol *)>(c->symbolmethod)(x, intern(text));
    return 1;
}

int host_message(t_object *x, const char *selector, t_float f)
{
    t_atom a;
    a.a_type = A_FLOAT;
    a.a_w.w_float = f;
    return host_message_atoms(x, selector, 1, &a);
}

// Returns 1 if a method was called. Otherwise it returns 0 and logs a HOST_ARGUMENT_ERROR that
// says why.
int host_message_atoms(t_object *x, const char *selector, int argc, const t_atom *argv)
{
    t_class *c = class_of(x);
    t_symbol *sel = intern(selector);
    char text[HOST_TEXT_SIZE];
    const _class::method *m = nullptr;
    for (const _class::method &each : c->methods)
        if (each.selector == sel) {
            m = &each;
            break;
        }
    if (!m) {
        std::snprintf(text, sizeof text, "%s: no method for '%s'", c->name->s_name, selector);
        argument_error(x, text);
        return 0;
    }
    // Prepared ahead of the checks because several of the failure branches below share it. It is
    // dropped when delivery succeeds.
    std::snprintf(text, sizeof text, "bad arguments for message '%s' to object '%s'", selector,
        c->name->s_name);
    // A_GIMME takes the atoms as they are, with any count and any types, so it is handled before
    // the one-argument checks.
    if (m->args.size() == 1 && m->args[0] == A_GIMME) {
        reinterpret_cast<void (*)(t_object *, t_symbol *, int, const t_atom *)>(m->fn)(
            x, sel, argc, argv);
        return 1;
    }
    if (m->args.size() != 1) {
        argument_error(x, "the stand-in host delivers one argument or A_GIMME only");
        return 0;
    }
    t_atomtype type = m->args[0];
    // The A_DEF types may be left out and then get 0 or the empty symbol; the plain types may not.
    bool required = type == A_FLOAT || type == A_SYMBOL;
    if (argc == 0 && required) {
        argument_error(x, text);
        return 0;
    }
    if (type == A_FLOAT || type == A_DEFFLOAT) {
        if (argc > 0 && argv[0].a_type != A_FLOAT) {
            argument_error(x, text);
            return 0;
        }
        // Only the first atom is looked at. For an A_FLOAT method, the atoms 3 4 deliver 3 and the
        // 4 is ignored.
        t_floatarg f = argc > 0 ? argv[0].a_w.w_float : 0;
        reinterpret_cast<void (*)(t_object *, t_floatarg)>(m->fn)(x, f);
        return 1;
    }
    if (type == A_SYMBOL || type == A_DEFSYM) {
        if (argc > 0 && argv[0].a_type != A_SYMBOL) {
            argument_error(x, text);
            return 0;
        }
        t_symbol *s = argc > 0 ? argv[0].a_w.w_symbol : &s_empty;
        reinterpret_cast<void (*)(t_object *, t_symbol *)>(m->fn)(x, s);
        return 1;
    }
    argument_error(x, "the stand-in host cannot deliver this argument type");
    return 0;
}

// Stores the value in the slot of inlet n, counted from 1, without calling a method or adding to
// the log. For n = 2 the loop steps once from the head of the list.
int host_inlet_float(t_object *x, int n, t_float f)
{
    t_inlet *in = x->te_inlet;
    for (int k = 1; in && k < n; k++)
        in = in->next;
    // The test on n is needed because for 0 or less the loop does not run and in would still be
    // the first inlet.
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

void host_set_float_hook(host_float_hook hook, void *context)
{
    state().float_hook = hook;
    state().float_hook_context = context;
}

t_symbol *host_s_symbol(void)
{
    return &s_symbol;
}

t_symbol *host_s_empty(void)
{
    return &s_empty;
}

t_symbol *host_symbol(const char *text)
{
    return intern(text);
}

int host_class_count(void)
{
    return (int)state().classes.size();
}

void host_class_describe(const t_class *cls, host_class_info *info)
{
    std::memset(info, 0, sizeof *info);
    info->name = cls->name;
    info->newmethod = cls->newmethod;
    info->freemethod = cls->freemethod;
    info->size = cls->size;
    info->flags = cls->flags;
    // Never above HOST_MAX_ARGS, since class_new keeps no longer list. A class registered with too
    // many types shows 0 here.
    info->nargs = (int)cls->creation_args.size();
    for (int k = 0; k < info->nargs; k++)
        info->args[k] = cls->creation_args[k];
    info->floatmethod = cls->floatmethod;
    info->symbolmethod = cls->symbolmethod;
    info->nmethods = (int)cls->methods.size();
}

int host_class_method(const t_class *cls, int index, host_method_info *info)
{
    // Cleared before the range check, so a caller that passes a bad index gets an all-zero info
    // along with the 0.
    std::memset(info, 0, sizeof *info);
    if (index < 0 || index >= (int)cls->methods.size())
        return 0;
    const _class::method &m = cls->methods[index];
    info->selector = m.selector;
    info->fn = m.fn;
    info->nargs = (int)m.args.size();
    for (int k = 0; k < info->nargs; k++)
        info->args[k] = m.args[k];
    return 1;
}

int host_outlet_count(t_object *x)
{
    // -1 matches no outlet, so the walk only counts.
    return outlet_index(x, -1, nullptr);
}

t_symbol *host_outlet_type(t_object *x, int n)
{
    t_outlet *o = nullptr;
    outlet_index(x, n, &o);
    return o ? o->type : nullptr;
}

int host_inlet_count(t_object *x)
{
    return inlet_index(x, -1, nullptr);
}

t_float *host_inlet_floatslot(t_object *x, int n)
{
    t_inlet *in = nullptr;
    inlet_index(x, n, &in);
    return in ? in->floatslot : nullptr;
}

// Gives the size really allocated by pd_new, which is at least sizeof(t_object) even if the class
// registered less. An unknown object gives 0.
size_t host_object_size(t_object *x)
{
    for (size_t k = 0; k < state().objects.size(); k++)
        if (state().objects[k] == x)
            return state().object_sizes[k];
    return 0;
}

// Ends a run: every object, class, symbol, inlet, outlet and log pointer handed out before becomes
// invalid, and the hooks must be set again. The two static symbols survive.
void host_release(void)
{
    host_state &st = state();
    // Objects go back as raw memory; the class's freemethod is not called here.
    for (t_object *x : st.objects)
        std::free(x);
    for (t_outlet *o : st.outlets)
        delete o;
    for (t_inlet *in : st.inlets)
        delete in;
    for (t_class *c : st.classes)
        delete c;
    for (t_symbol *s : st.symbols) {
        // The name came from malloc and the symbol from new, so each needs its own way of release.
        std::free(const_cast<char *>(s->s_name));
        delete s;
    }
    st.objects.clear();
    st.object_sizes.clear();
    st.outlets.clear();
    st.inlets.clear();
    st.classes.clear();
    st.symbols.clear();
    st.log.clear();
    st.hook = nullptr;
    st.hook_context = nullptr;
    st.float_hook = nullptr;
    st.float_hook_context = nullptr;
    st.depth = 0;
}
