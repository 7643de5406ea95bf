// Scripting speed goals:
// - starting the interpreter and defining the script modules adds under 40 ms to the program's start
//   (each iteration starts it in a fresh process: it starts once per process). The time is wall-clock
//   time; "cpu_ms" is the processor time the start took, which a loaded machine does not inflate;
// - a script that reads and rewrites the text of 100,000 subtitles finishes in under 1.5 s.
// Beside the start, in the same run, the start of Ruby's own program with the same options (Debian's
// ruby, the peer of the start): most of the interpreter's start is Ruby's own initialisation, and this
// shows what the machine makes of it.
#include <QCoreApplication>
#include <QString>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CWRubyInterface.h"
#include "GlobalUnit.h"
#include "SubtitlesUnit.h"

namespace {

void BM_InterpreterStart(benchmark::State &state)
{
    if (RubyStarted()) {
        state.SkipWithError("the interpreter already runs in this process");
        return;
    }
    double cpuTotal = 0;
    for (auto _ : state) {
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeFds[0]);
            timespec cpu0{}, cpu1{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu0);
            const auto start = std::chrono::steady_clock::now();
            InitScriptInterface();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu1);
            const bool ok = RubyStarted() && ScriptModuleValue(0) != 0;
            const double report[2] = {ok ? seconds : -1.0,
                                      double(cpu1.tv_sec - cpu0.tv_sec) + double(cpu1.tv_nsec - cpu0.tv_nsec) / 1e9};
            (void)!write(pipeFds[1], report, sizeof(report));
            _exit(0);
        }
        close(pipeFds[1]);
        double report[2] = {-1.0, 0.0};
        const bool read_ok = read(pipeFds[0], report, sizeof(report)) == sizeof(report);
        close(pipeFds[0]);
        waitpid(child, nullptr, 0);
        if (!read_ok || report[0] < 0) {
            state.SkipWithError("the interpreter did not start");
            return;
        }
        state.SetIterationTime(report[0]);
        cpuTotal += report[1];
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_InterpreterStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The peer: the ruby program started with the interpreter's options and nothing to run.
void BM_RubyProgramStartPeer(benchmark::State &state)
{
    static char arg0[] = "ruby";
    static char arg1[] = "--disable=gems,rubyopt";
    static char arg2[] = "-e";
    static char arg3[] = "";
    char *args[] = {arg0, arg1, arg2, arg3, nullptr};
    double cpuTotal = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        pid_t child = 0;
        if (posix_spawn(&child, "/usr/bin/ruby", nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("no /usr/bin/ruby");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        cpuTotal += seconds(after.ru_utime) - seconds(before.ru_utime);
        cpuTotal += seconds(after.ru_stime) - seconds(before.ru_stime);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuTotal * 1000.0 / double(state.iterations()));
}
BENCHMARK(BM_RubyProgramStartPeer)->Unit(benchmark::kMillisecond)->Iterations(10);

const char *const rewriteScript = R"(
n = CWSubsInterface.get_subtitles_count(1)
n.times do |i|
  text = CWSubInterface.get_subtitle_string_prop(1, i, 20)
  CWSubInterface.set_subtitle_string_prop(1, i, 20, text.upcase)
end
n
)";

void BM_RewriteTextsOf100000Subtitles(benchmark::State &state)
{
    InitScriptInterface();
    for (auto _ : state) {
        state.PauseTiming();
        MainSubtitles->Clear();
        {
            UpdateGuard lock(MainSubtitles);
            for (int i = 0; i < 100000; ++i) {
                TSubtitle *s = MainSubtitles->Add();
                s->SetFrame(stStart, Int64(i) * 50);
                s->SetFrame(stEnd, Int64(i) * 50 + 40);
                s->SetText(QStringLiteral("Subtitle number %1\rwith a second line").arg(i));
            }
        }
        state.ResumeTiming();
        QString result;
        const TScriptStatus status = RunScript(QString::fromLatin1(rewriteScript), QString(), false, nullptr, false,
                                               false, result);
        if (status.Failed || result != QLatin1String("100000")) {
            state.SkipWithError(qPrintable(status.Error));
            return;
        }
    }
    if (MainSubtitles->GetItem(99999)->GetText() != QStringLiteral("SUBTITLE NUMBER 99999\rWITH A SECOND LINE"))
        state.SkipWithError("texts not rewritten");
    MainSubtitles->Clear();
}
BENCHMARK(BM_RewriteTextsOf100000Subtitles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
