// Built only with -DCW_SANITIZE=ON and linked into every program of that build (the program, subtool, the
// tests and benchmarks): the default options of the sanitizers, so that a program run by hand or by a test
// behaves as under ctest. Any report ends the program with a failure; undefined behaviour is not
// recovered from. Leaks inside Qt's and GStreamer's own libraries are suppressed by tests/lsan.supp.
//
// use_sigaltstack=0: the address sanitizer gives every thread a signal stack of its own and unmaps it when
// the thread ends. A Ruby thread (a script's Thread.new, or the thread that interrupts a script being
// stopped) installs its own signal stack, taken from the heap, and leaves it installed when it ends, so
// the sanitizer then tried to unmap Ruby's heap block and ended the whole program ("failed to
// deallocate"). Without the sanitizer's own signal stacks, a stack overflow still ends the program; only
// its report is plainer.
extern "C" {

const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:use_sigaltstack=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" CW_UBSAN_SUPPRESSIONS;
}

const char *__lsan_default_options()
{
    return "suppressions=" CW_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

}
