// A stand-in Pd host: the handful of host functions the numora plug-in
// calls, each recording its call, plus what a test driver needs to play
// the host's part (create objects, deliver floats, symbols, messages and
// right-inlet floats, hook into outlet_symbol and outlet_float to send
// messages back) and to see what
// the host holds: the classes with their methods and argument types, each
// object's inlets and outlets, and the console.
//
// The types come from Pd's own m_pd.h, so the object header the plug-in
// reads (te_outlet and the rest) is laid out as in the real host. On Linux
// the host functions live in the driver executable and the plug-in binds to
// them when it is loaded; on Windows they are the exports of a pd.dll, as
// in Pd's own Windows build, and the driver imports this interface from it.
#pragma once

#include "m_pd.h"

#include <cstddef>

#if defined(_WIN32)
#if defined(HOST_BUILDING_PD_DLL)
#define HOST_API __declspec(dllexport)
#else
#define HOST_API __declspec(dllimport)
#endif
#else
#define HOST_API
#endif

extern "C" {

enum host_kind {
    HOST_GENSYM,
    HOST_CLASS_NEW,
    HOST_CLASS_DOADDFLOAT,
    HOST_CLASS_ADDSYMBOL,
    HOST_CLASS_ADDMETHOD,
    HOST_PD_NEW,
    HOST_OUTLET_NEW,
    HOST_FLOATINLET_NEW,
    HOST_OUTLET_SYMBOL,
    HOST_OUTLET_FLOAT,
    HOST_PD_ERROR,
    HOST_ARGUMENT_ERROR,   // the host's own error for a message it cannot deliver
};

enum { HOST_MAX_ARGS = 8 };

// A console line; longer texts are cut, as Pd cuts them at its MAXPDSTRING.
enum { HOST_TEXT_SIZE = 1000 };

// One recorded call. Only the fields of its kind are filled.
struct host_call {
    host_kind kind;
    t_symbol *symbol;        // gensym's result, class name, selector, outlet type, symbol sent
    t_class *cls;            // class_*: the class; pd_new: the class asked for
    t_newmethod newmethod;   // class_new
    t_method method;         // class_new: free method; class_doaddfloat, class_addsymbol,
                             // class_addmethod
    size_t size;             // class_new
    int flags;               // class_new
    int nargs;               // argument types before the terminating 0
    t_atomtype args[HOST_MAX_ARGS];
    t_object *object;        // pd_new's result, outlet_new/floatinlet_new owner, sender
    t_float *floatslot;      // floatinlet_new
    t_outlet *outlet;        // outlet_new's result, outlet_symbol's and outlet_float's outlet
    t_inlet *inlet;          // floatinlet_new's result
    t_float value;           // outlet_float: the float sent
    int depth;               // outlet_symbol, outlet_float: nesting depth, 1 for the
                             // outermost, counted over both as Pd counts its outlet calls
    char text[HOST_TEXT_SIZE];   // pd_error, argument error: the console line
};

HOST_API size_t host_call_count(void);
HOST_API const host_call *host_call_at(size_t index);
HOST_API void host_log_clear(void);

// The class registered under name, or null.
HOST_API t_class *host_class(const char *name);

// What the host holds of a class, as class_new, class_doaddfloat,
// class_addsymbol and class_addmethod left it.
struct host_class_info {
    t_symbol *name;
    t_newmethod newmethod;
    t_method freemethod;
    size_t size;
    int flags;
    int nargs;                        // creation argument types
    t_atomtype args[HOST_MAX_ARGS];
    t_method floatmethod;             // null when the class has none
    t_method symbolmethod;            // null when the class has none
    int nmethods;                     // methods registered by selector
};
struct host_method_info {
    t_symbol *selector;
    t_method fn;
    int nargs;
    t_atomtype args[HOST_MAX_ARGS];
};
HOST_API void host_class_describe(const t_class *cls, host_class_info *info);
// The method at index 0..nmethods-1, in no promised order. 0 if none.
HOST_API int host_class_method(const t_class *cls, int index, host_method_info *info);
HOST_API int host_class_count(void);

// An object's shape: its outlets, and its inlets besides the left one.
HOST_API int host_outlet_count(t_object *x);
HOST_API t_symbol *host_outlet_type(t_object *x, int n);   // n from 0
HOST_API int host_inlet_count(t_object *x);
HOST_API t_float *host_inlet_floatslot(t_object *x, int n); // n from 1
HOST_API size_t host_object_size(t_object *x);              // as pd_new gave it

// The host's symbol for text, made without a record.
HOST_API t_symbol *host_symbol(const char *text);

// What the host does for an object box: calls the creation function with
// the box's one float (0 when the box has none). Null when the class takes
// other creation arguments than one A_DEFFLOAT.
HOST_API t_object *host_create(t_class *cls, t_float arg);

// A float at the left inlet: calls the class's float method. 0 if none.
HOST_API int host_float(t_object *x, t_float f);

// A symbol with the given text at the left inlet, as Pd delivers it: the
// class's symbol method, or when it has none the host's own error "CLASS:
// no method for 'symbol'". The symbol is made without a record. 1 when a
// method ran, 0 otherwise.
HOST_API int host_symbol_message(t_object *x, const char *text);

// The message "selector f" at the left inlet, as host_message_atoms.
// 1 when a method ran, 0 otherwise.
HOST_API int host_message(t_object *x, const char *selector, t_float f);

// The message "selector atoms..." at the left inlet, delivered as Pd does:
// the argument types the method was registered with decide the call. One
// A_FLOAT or A_DEFFLOAT takes a float (0 when absent), one A_SYMBOL or
// A_DEFSYM a symbol (the empty symbol when absent), A_GIMME the selector
// and every atom. Atoms beyond the declared ones are dropped. An atom of
// the wrong type, or a missing A_FLOAT or A_SYMBOL, makes the host's own
// error "bad arguments for message 'SELECTOR' to object 'CLASS'" and calls
// nothing; so does a selector without a method ("CLASS: no method for
// 'SELECTOR'"). Returns 1 when a method ran, 0 otherwise.
HOST_API int host_message_atoms(t_object *x, const char *selector, int argc, const t_atom *argv);

// A float at inlet number n (1 is the first inlet after the left one),
// made by floatinlet_new: the host writes it into the inlet's float slot
// and calls nothing in the plug-in. 0 if there is no such inlet.
HOST_API int host_inlet_float(t_object *x, int n, t_float f);

// Called from outlet_symbol after the call is recorded, before it returns,
// as the objects downstream of the outlet would run.
typedef void (*host_send_hook)(t_outlet *outlet, t_symbol *s, int depth, void *context);
HOST_API void host_set_send_hook(host_send_hook hook, void *context);

// The same for outlet_float.
typedef void (*host_float_hook)(t_outlet *outlet, t_float f, int depth, void *context);
HOST_API void host_set_float_hook(host_float_hook hook, void *context);

// The address of the host's s_symbol as the host itself sees it.
HOST_API t_symbol *host_s_symbol(void);

// The host's empty symbol, the A_DEFSYM default.
HOST_API t_symbol *host_s_empty(void);

// Releases every object, inlet, outlet, class and symbol, and clears the
// hooks.
HOST_API void host_release(void);

}  // extern "C"
