// Conversion speed and memory: a 100,000-subtitle SubRip file (about 8 MB, made here) loaded and
// saved as ASS, measured against ffmpeg on the same file and machine.
//
// First both command lines run side by side as child processes ("subtool convert", which reads and
// writes through the file layer, and "ffmpeg -i big.srt big.ass"), taking turns for seven rounds so
// that the load of the machine falls on both alike; the best and the median wall and processor
// times of each and their peak memory (maximum resident set) are printed with the ratios. Then
// Google Benchmark times the same work in-process. Goal: at most 0.2 times ffmpeg's wall and
// processor time, with a lower peak memory.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BigSubRip.h"
#include "SubtitlesUnit.h"

namespace {

QString bigSrtPath;
QString workDir;

struct RunResult {
    double seconds = -1;     // wall time
    double cpuSeconds = -1;  // user + system time
    long maxRssKiB = 0;
};

// Runs a program, waits for it and returns its wall time and peak resident memory.
RunResult runChild(const QString &program, const QStringList &args)
{
    QList<QByteArray> store;
    store.append(program.toLocal8Bit());
    for (const QString &a : args)
        store.append(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    RunResult r;
    if (pid < 0)
        return r;
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.cpuSeconds = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.maxRssKiB = ru.ru_maxrss;
    return r;
}

// The runs of one command line: the best and the median times, and the largest peak memory.
struct RunSeries {
    std::vector<double> seconds, cpuSeconds;
    long maxRssKiB = 0;
    void add(const RunResult &r)
    {
        seconds.push_back(r.seconds);
        cpuSeconds.push_back(r.cpuSeconds);
        maxRssKiB = std::max(maxRssKiB, r.maxRssKiB);
    }
    static double best(std::vector<double> v) { return v.empty() ? -1 : *std::min_element(v.begin(), v.end()); }
    static double median(std::vector<double> v)
    {
        if (v.empty())
            return -1;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

void compareWithFfmpeg()
{
    const QString subtool = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../subtool"));
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    std::printf("input: %s (%lld bytes, 100000 subtitles)\n", qPrintable(bigSrtPath), QFile(bigSrtPath).size());
    const QStringList oursArgs = {QStringLiteral("convert"), bigSrtPath, workDir + QStringLiteral("/big.ass"),
                                  QStringLiteral("--from"), QStringLiteral("2"), QStringLiteral("--format"),
                                  QStringLiteral("5")};
    const QStringList ffArgs = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                QStringLiteral("-i"), bigSrtPath, workDir + QStringLiteral("/big_ffmpeg.ass")};
    RunSeries ours, ff;
    bool ffFailed = ffmpeg.isEmpty();
    for (int round = 0; round < 7; ++round) {
        const RunResult r = runChild(subtool, oursArgs);
        if (r.seconds < 0) {
            std::printf("subtool convert: FAILED to run %s\n", qPrintable(subtool));
            return;
        }
        ours.add(r);
        if (ffFailed)
            continue;
        const RunResult f = runChild(ffmpeg, ffArgs);
        if (f.seconds < 0)
            ffFailed = true;
        else
            ff.add(f);
    }
    auto show = [](const char *name, const RunSeries &r) {
        std::printf("%s: best %.3f s (cpu %.3f s), median %.3f s (cpu %.3f s), peak %.1f MiB\n", name,
                    RunSeries::best(r.seconds), RunSeries::best(r.cpuSeconds), RunSeries::median(r.seconds),
                    RunSeries::median(r.cpuSeconds), r.maxRssKiB / 1024.0);
    };
    show("subtool convert", ours);
    if (ffmpeg.isEmpty()) {
        std::printf("ffmpeg: not installed, no comparison\n");
        return;
    }
    if (ffFailed) {
        std::printf("ffmpeg: FAILED\n");
        return;
    }
    show("ffmpeg -i big.srt big.ass", ff);
    const double wall = RunSeries::best(ours.seconds) / RunSeries::best(ff.seconds);
    const double cpu = RunSeries::best(ours.cpuSeconds) / RunSeries::best(ff.cpuSeconds);
    const double medianWall = RunSeries::median(ours.seconds) / RunSeries::median(ff.seconds);
    const double medianCpu = RunSeries::median(ours.cpuSeconds) / RunSeries::median(ff.cpuSeconds);
    std::printf("ours / ffmpeg: best %.2fx wall, %.2fx cpu; median %.2fx wall, %.2fx cpu (goal <= 0.20x: %s), "
                "peak memory %s than ffmpeg's\n",
                wall, cpu, medianWall, medianCpu, medianWall <= 0.2 && medianCpu <= 0.2 ? "met" : "NOT met",
                ours.maxRssKiB < ff.maxRssKiB ? "lower" : "NOT lower");
    std::fflush(stdout);
}

void BM_SrtLoadAssSave(benchmark::State &state)
{
    TSubtitleOptions options;
    for (auto _ : state) {
        TSubtitles subs;
        if (!subs.LoadFromFile(bigSrtPath, options, 2, -1, nullptr)
            || !subs.SaveToFile(workDir + QStringLiteral("/big_bench.ass"), options, 5, -1)) {
            state.SkipWithError(qPrintable(subs.LastIOError));
            break;
        }
        benchmark::DoNotOptimize(subs.Count());
    }
}
BENCHMARK(BM_SrtLoadAssSave)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    workDir = dir.path();
    bigSrtPath = workDir + QStringLiteral("/big.srt");
    makeBigSrt(bigSrtPath, 100000);
    compareWithFfmpeg();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
