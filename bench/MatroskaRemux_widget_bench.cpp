// Remuxing a large film into Matroska against mkvmerge on the same input and disk.
//
// BM_RemuxAgainstMkvmerge: the wall time of remuxing one film (MPEG-4 video and Vorbis sound in
// Matroska, about CW_REMUX_BENCH_MB megabytes, 1024 by default) with the program's remux, and with
// `mkvmerge -o`, one after the other in each iteration, the output beside the input. Counters: the
// program's throughput in MB/s and "ratio" = its throughput / mkvmerge's. Goal: ratio at least 0.8.
//
// The film is made by ffmpeg into a temporary folder (CW_REMUX_BENCH_DIR, when set, chooses the disk)
// at start; making 1 GB takes a few minutes.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "FontAccess.h"
#include "MatroskaRemux.h"

namespace {

QTemporaryDir *folder = nullptr;
QString input;

bool run(const QString &Program, const QStringList &Args)
{
    QProcess p;
    p.start(Program, Args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool makeFilm(int Megabytes)
{
    // 720p test picture at a constant 40 Mbit/s (the encoder undershoots a mere target on the test
    // picture by a factor of four): Megabytes * 8 / 40 seconds of it.
    const int seconds = std::max(1, Megabytes * 8 / 40);
    input = folder->filePath(QStringLiteral("big.mkv"));
    return run(QStringLiteral("ffmpeg"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"), QStringLiteral("testsrc2=size=1280x720:rate=25"), QStringLiteral("-f"),
                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:sample_rate=48000"),
                QStringLiteral("-t"), QString::number(seconds), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                QStringLiteral("-b:v"), QStringLiteral("40M"), QStringLiteral("-minrate"), QStringLiteral("40M"),
                QStringLiteral("-maxrate"), QStringLiteral("40M"), QStringLiteral("-bufsize"), QStringLiteral("20M"),
                QStringLiteral("-c:a"), QStringLiteral("libvorbis"), input});
}

void BM_RemuxAgainstMkvmerge(benchmark::State &state)
{
    const double megabytes = double(QFileInfo(input).size()) / 1048576.0;
    const QString ours = folder->filePath(QStringLiteral("ours.mkv"));
    const QString theirs = folder->filePath(QStringLiteral("theirs.mkv"));
    double ourSeconds = 0, theirSeconds = 0;
    for (auto _ : state) {
        MatroskaRemux remux;
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&remux, &MatroskaRemux::finished, &loop, [&](bool Ok, const QString &) {
            ok = Ok;
            loop.quit();
        });
        QString error;
        QElapsedTimer clock;
        clock.start();
        if (!remux.Start(input, ours, {}, {}, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        loop.exec();
        ourSeconds += clock.nsecsElapsed() / 1e9;
        if (!ok) {
            state.SkipWithError("the remux failed");
            return;
        }
        clock.restart();
        if (!run(QStringLiteral("mkvmerge"), {QStringLiteral("-q"), QStringLiteral("-o"), theirs, input})) {
            state.SkipWithError("mkvmerge failed");
            return;
        }
        theirSeconds += clock.nsecsElapsed() / 1e9;
        QFile::remove(ours);
        QFile::remove(theirs);
    }
    const double n = double(state.iterations());
    state.counters["MBps"] = megabytes * n / ourSeconds;
    state.counters["mkvmerge_MBps"] = megabytes * n / theirSeconds;
    state.counters["ratio"] = theirSeconds / ourSeconds;
}
BENCHMARK(BM_RemuxAgainstMkvmerge)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontAccess();
    const QString where = qEnvironmentVariable("CW_REMUX_BENCH_DIR");
    QTemporaryDir dir(where.isEmpty() ? QDir::tempPath() + QStringLiteral("/cw-remux-XXXXXX")
                                      : where + QStringLiteral("/cw-remux-XXXXXX"));
    folder = &dir;
    const int megabytes = qEnvironmentVariableIsSet("CW_REMUX_BENCH_MB") ? qEnvironmentVariableIntValue("CW_REMUX_BENCH_MB") : 1024;
    if (!dir.isValid() || !makeFilm(megabytes)) {
        fprintf(stderr, "The benchmark's film could not be made (ffmpeg).\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
