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

#include "RubyEval.h"

static_assert(std::is_same_v<VALUE, TRubyValue>, "TRubyValue must be Ruby's VALUE");

#include "CWRubyInterface.h"

namespace scriptdetail {
template <typename... Args> constexpr int arityOf(VALUE (*)(VALUE, Args...))
{
    return int(sizeof...(Args));
}

template <auto F> void defineModuleFunction(TRubyValue Module, const char *Name)
{
    rb_define_module_function(Module, Name, F, arityOf(F));
}
} // namespace scriptdetail

// The registry entry of a module function F (receiver first, then its script arguments).
template <auto F> constexpr TScriptFunction ScriptFunction(const char *Name)
{
    return TScriptFunction{Name, scriptdetail::arityOf(F), &scriptdetail::defineModuleFunction<F>};
}

// ---- Arguments of module functions (each may raise Ruby's TypeError or RangeError) ----------------

inline int ArgInt(VALUE X)
{
    return NUM2INT(X);
}

// Frames: whole numbers of 64 bits.
inline long long ArgFrame(VALUE X)
{
    return NUM2LL(X);
}

inline double ArgFloat(VALUE X)
{
    return NUM2DBL(X);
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
    return StringValue(X);
}
