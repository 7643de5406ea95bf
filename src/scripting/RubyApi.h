#pragma once
// Ruby's C interface, for the files of this folder only: no header outside src/scripting includes
// it. Ruby's own replacements of C library names (snprintf and friends) are left out, so that Qt and
// the standard library keep theirs. Include it after every Qt and standard header.
#ifndef RUBY_DONT_SUBST
#define RUBY_DONT_SUBST 1
#endif
#include <ruby.h>
#include <ruby/encoding.h>
#include <ruby/io.h>

#include <type_traits>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "RubyEval.h"

static_assert(std::is_same_v<VALUE, TRubyValue>, "TRubyValue must be Ruby's VALUE");

#include "CWRubyInterface.h"

// ---- Leaving our frames by Ruby's jumps ------------------------------------------------------------

// Ruby raises and throws with __builtin_longjmp, which the address sanitizer cannot follow: the guard
// zones of the frames it jumps over would stay marked, and a later call reusing that stack would be
// reported as an overflow. Every jump that leaves one of our own frames first clears them here; Ruby
// calls that may raise run under rb_protect (RubyChecked) and jump on from our frame.
inline void BeforeRubyJump()
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_handle_no_return();
#endif
}

// Raises Ruby's ThreadError unless the caller runs on the interpreter's main thread, the window's: a
// script's own thread must not touch the documents or the widgets. Before anything else of a call.
inline void RequireScriptMainThread()
{
    if (OnScriptMainThread())
        return;
    const ID name = rb_frame_this_func();
    const char *text = name ? rb_id2name(name) : nullptr;
    BeforeRubyJump();
    rb_raise(rb_eThreadError, "%s can only be called on the main thread", text ? text : "this function");
}

namespace scriptdetail {
template <typename... Args> constexpr int arityOf(VALUE (*)(VALUE, Args...))
{
    return int(sizeof...(Args));
}

template <auto F, typename Signature> struct MainThreadOnly;
template <auto F, typename... Args> struct MainThreadOnly<F, VALUE (*)(VALUE, Args...)> {
    static VALUE Call(VALUE Self, Args... A)
    {
        RequireScriptMainThread();
        return F(Self, A...);
    }
};

// Every module function is defined through its guard, so that none of them, its trace line included,
// runs for a script's own thread.
template <auto F> void defineModuleFunction(TRubyValue Module, const char *Name)
{
    using Guarded = MainThreadOnly<F, decltype(F)>;
    rb_define_module_function(Module, Name, &Guarded::Call, arityOf(F));
}
} // namespace scriptdetail

// The registry entry of a module function F (receiver first, then its script arguments).
template <auto F> constexpr TScriptFunction ScriptFunction(const char *Name)
{
    return TScriptFunction{Name, scriptdetail::arityOf(F), &scriptdetail::defineModuleFunction<F>};
}

[[noreturn]] inline void RubyJump(int State)
{
    BeforeRubyJump();
    rb_jump_tag(State);
    __builtin_unreachable();
}

// Convert(X), which may raise: a raise goes on through RubyJump.
template <typename T> T RubyChecked(T (*Convert)(VALUE), VALUE X)
{
    struct Call {
        T (*Convert)(VALUE);
        VALUE In;
        T Out;
    } call{Convert, X, T()};
    int state = 0;
    rb_protect(
        [](VALUE P) -> VALUE {
            auto *c = reinterpret_cast<Call *>(P);
            c->Out = c->Convert(c->In);
            return Qnil;
        },
        reinterpret_cast<VALUE>(&call), &state);
    if (state)
        RubyJump(state);
    return call.Out;
}

// ---- Arguments of module functions (each may raise Ruby's TypeError or RangeError) ----------------

inline int ArgInt(VALUE X)
{
    return RubyChecked<int>([](VALUE V) { return int(NUM2INT(V)); }, X);
}

// Frames: whole numbers of 64 bits.
inline long long ArgFrame(VALUE X)
{
    return RubyChecked<long long>([](VALUE V) { return (long long)NUM2LL(V); }, X);
}

inline double ArgFloat(VALUE X)
{
    return RubyChecked<double>([](VALUE V) { return double(NUM2DBL(V)); }, X);
}

// An Array argument (anything else raises TypeError).
inline VALUE ArgArray(VALUE X)
{
    return RubyChecked<VALUE>([](VALUE V) {
        Check_Type(V, T_ARRAY);
        return V;
    }, X);
}

// True only for true itself.
inline bool ArgTruth(VALUE X)
{
    return X == Qtrue;
}

// A String argument (a value that cannot be taken as one raises TypeError); read it as text in the
// C++ part with RubyStringToText.
inline VALUE ArgText(VALUE X)
{
    return RubyChecked<VALUE>([](VALUE V) { return StringValue(V); }, X);
}
