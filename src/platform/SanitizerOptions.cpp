// Built only with -DCW_SANITIZE=ON and linked into every program of that build (the program, subtool, the
// tests and benchmarks): the default options of the sanitizers, so that a program run by hand or by a test
// behaves as under ctest. Any report ends the program with a failure; undefined behaviour is not
// recovered from. Leaks inside Qt's and GStreamer's own libraries are suppressed by tests/lsan.supp.
extern "C" {

const char *__asan_default_options()
{
    return "detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0";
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
