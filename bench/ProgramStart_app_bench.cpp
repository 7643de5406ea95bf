// The program's start as a user waits for it: from the start of the process to the main window painted
// with a 1,500-subtitle SubRip file named on the command line, side by side in one run with the fastest
// peer installed here, Subtitle Composer (Debian package subtitlecomposer, a benchmark peer only: install
// it with `source scripts/deps.sh && cw_install_bench_deps`; without it the peer's benchmark is skipped
// with a message). Goal: Cuewright's best time at most 0.5x the peer's best, best of three each.
//
// Both run as whole processes under one Xvfb that the benchmark starts (1600x1000, 24 bits), as a new
// user would start them: Cuewright from a fresh program folder (no configuration file), the peer with a
// fresh home folder. A first start of each, not counted, fills the disk cache (and the peer's KDE service
// cache). Then the starts alternate: ours, the peer's, ours, … so that the load of the machine falls on
// both alike.
//
// What is timed, by watching the display as an X client:
// - "shown_ms": the process's main window is mapped;
// - "painted_ms": the window holds its first painting (the black screen behind it is gone);
// - the benchmark's time, "ready_ms": the last change of the window's picture before it stays the same
//   for 1.5 s, that is the window with the file loaded and painted.
// The picture is read as 24 rows across the window every few milliseconds; a change of fewer than 17
// pixels (a blinking text cursor) does not count.
//
// CW_START_BASELINE=path of another cuewright executable (a build of an earlier commit) adds its starts
// to the same run, for before and after figures side by side.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <poll.h>
#include <string>
#include <vector>

#include "BigSubRip.h"

namespace {

constexpr int screenWidth = 1600;
constexpr int screenHeight = 1000;
constexpr int sampleRows = 24;
constexpr int changedPixels = 17;
constexpr qint64 quietMs = 1500;
constexpr qint64 giveUpMs = 60000;

struct TStartTimes
{
    bool Ok = false;
    QString Error;
    double ShownMs = 0, PaintedMs = 0, ReadyMs = 0;
};

// The Xvfb of the run and the X connection that watches it.
class TDisplay
{
public:
    bool Start(QString &Error)
    {
        FServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"),
                                               QStringLiteral("%1x%2x24").arg(screenWidth).arg(screenHeight),
                                               QStringLiteral("-br"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!FServer.waitForStarted(10000)) {
            Error = QStringLiteral("Xvfb does not start");
            return false;
        }
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && clock.elapsed() < 30000 && FServer.state() == QProcess::Running) {
            FServer.waitForReadyRead(1000);
            number += FServer.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            Error = QStringLiteral("Xvfb names no display");
            return false;
        }
        Name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        FConnection = xcb_connect(Name.toLatin1().constData(), nullptr);
        if (xcb_connection_has_error(FConnection)) {
            Error = QStringLiteral("no connection to Xvfb on ") + Name;
            return false;
        }
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(FConnection, FRoot, XCB_CW_EVENT_MASK, &mask);
        FPid = atom("_NET_WM_PID");
        xcb_flush(FConnection);
        return true;
    }

    ~TDisplay()
    {
        if (FConnection)
            xcb_disconnect(FConnection);
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            FServer.waitForFinished(5000);
        }
    }

    // Starts Program and watches for its main window until it has been painted and stayed the same for
    // a while; the process is ended afterwards.
    TStartTimes Time(const QString &Program, const QStringList &Args, const QProcessEnvironment &Env)
    {
        TStartTimes times;
        drain();
        QProcess process;
        QProcessEnvironment env = Env;
        env.insert(QStringLiteral("DISPLAY"), Name);
        process.setProcessEnvironment(env);
        // What the programs print (the peer's libraries say much) would bury the figures.
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        process.start(Program, Args);
        if (!process.waitForStarted(10000)) {
            times.Error = Program + QStringLiteral(" does not start");
            return times;
        }
        const uint32_t pid = uint32_t(process.processId());
        xcb_window_t window = 0;
        int width = 0, height = 0;
        std::vector<uint32_t> previous;
        qint64 lastChange = -1;
        while (clock.elapsed() < giveUpMs && process.state() == QProcess::Running) {
            // Events: the main window mapped or resized.
            while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection)) {
                const uint8_t type = event->response_type & 0x7F;
                if (type == XCB_MAP_NOTIFY && !window) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    int w = 0, h = 0;
                    if (geometry(map->window, w, h) && w >= 600 && h >= 400 && pidOf(map->window) == pid) {
                        window = map->window;
                        width = w;
                        height = h;
                        times.ShownMs = double(clock.nsecsElapsed()) / 1e6;
                    }
                } else if (type == XCB_CONFIGURE_NOTIFY) {
                    const auto *configure = reinterpret_cast<xcb_configure_notify_event_t *>(event);
                    if (configure->window == window) {
                        width = configure->width;
                        height = configure->height;
                        previous.clear();
                    }
                }
                free(event);
            }
            if (window) {
                std::vector<uint32_t> picture;
                if (!sample(window, width, height, picture))
                    break;
                const double now = double(clock.nsecsElapsed()) / 1e6;
                if (times.PaintedMs == 0) {
                    const auto lit = std::count_if(picture.begin(), picture.end(), [](uint32_t p) { return (p & 0xFFFFFF) != 0; });
                    if (lit > qsizetype(picture.size() / 4)) {
                        times.PaintedMs = now;
                        times.ReadyMs = now;
                        lastChange = clock.elapsed();
                    }
                } else if (previous.size() == picture.size()) {
                    int changed = 0;
                    for (size_t i = 0; i < picture.size() && changed < changedPixels; ++i)
                        changed += (picture[i] & 0xFFFFFF) != (previous[i] & 0xFFFFFF);
                    if (changed >= changedPixels) {
                        times.ReadyMs = now;
                        lastChange = clock.elapsed();
                    }
                }
                previous = std::move(picture);
                if (lastChange >= 0 && clock.elapsed() - lastChange >= quietMs) {
                    times.Ok = true;
                    break;
                }
            }
            pollfd fd{xcb_get_file_descriptor(FConnection), POLLIN, 0};
            poll(&fd, 1, window ? 3 : 1);
        }
        if (!times.Ok)
            times.Error = process.state() != QProcess::Running ? Program + QStringLiteral(" ended before its window was painted")
                          : !window ? Program + QStringLiteral(" showed no main window")
                                    : Program + QStringLiteral(" did not settle");
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
        return times;
    }

    QString Name;

private:
    xcb_atom_t atom(const char *Name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(FConnection, xcb_intern_atom(FConnection, 0, uint16_t(strlen(Name)), Name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(FConnection))
            free(event);
    }

    bool geometry(xcb_window_t Window, int &Width, int &Height)
    {
        xcb_get_geometry_reply_t *reply = xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, Window), nullptr);
        if (!reply)
            return false;
        Width = reply->width;
        Height = reply->height;
        free(reply);
        return true;
    }

    uint32_t pidOf(xcb_window_t Window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            FConnection, xcb_get_property(FConnection, 0, Window, FPid, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        uint32_t pid = 0;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            pid = *static_cast<uint32_t *>(xcb_get_property_value(reply));
        free(reply);
        return pid;
    }

    // Rows of the window's picture, evenly spread over its height.
    bool sample(xcb_window_t Window, int Width, int Height, std::vector<uint32_t> &Pixels)
    {
        xcb_get_image_cookie_t cookies[sampleRows];
        for (int r = 0; r < sampleRows; ++r)
            cookies[r] = xcb_get_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, Window, 0,
                                       int16_t((Height - 1) * (r + 1) / (sampleRows + 1)), uint16_t(Width), 1, ~0u);
        Pixels.clear();
        Pixels.reserve(size_t(Width) * sampleRows);
        bool ok = true;
        for (auto &cookie : cookies) {
            xcb_get_image_reply_t *reply = xcb_get_image_reply(FConnection, cookie, nullptr);
            if (!reply) {
                ok = false;
                continue;
            }
            const auto *data = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply));
            const int count = xcb_get_image_data_length(reply) / 4;
            Pixels.insert(Pixels.end(), data, data + count);
            free(reply);
        }
        return ok;
    }

    QProcess FServer;
    xcb_connection_t *FConnection = nullptr;
    xcb_window_t FRoot = 0;
    xcb_atom_t FPid = XCB_ATOM_NONE;
};

struct TContender
{
    QString Name;
    QString Program;
    QStringList Args;
    QProcessEnvironment Env;
    std::vector<TStartTimes> Runs;
};

TDisplay *display = nullptr;
std::vector<TContender> contenders;
QString setUpError;

// A program folder of its own for a cuewright executable: a copy of it beside the build's data folders,
// with no configuration file.
bool makeProgramFolder(const QString &Executable, const QString &Folder)
{
    const QString buildDir = QStringLiteral(CW_PROGRAM_DIR);
    if (!QDir().mkpath(Folder) || !QFile::copy(Executable, Folder + QStringLiteral("/cuewright")))
        return false;
    for (const char *sub : {"data", "docs", "lang", "parsers", "patches"})
        if (QFileInfo::exists(buildDir + QLatin1Char('/') + QLatin1String(sub)))
            QFile::link(buildDir + QLatin1Char('/') + QLatin1String(sub), Folder + QLatin1Char('/') + QLatin1String(sub));
    return true;
}

const TContender *find(const QString &Name)
{
    for (const TContender &c : contenders)
        if (c.Name == Name)
            return &c;
    return nullptr;
}

double best(const std::vector<TStartTimes> &Runs, double TStartTimes::*Field)
{
    double result = 0;
    for (const TStartTimes &t : Runs)
        if (t.Ok && (result == 0 || t.*Field < result))
            result = t.*Field;
    return result;
}

// Google Benchmark takes the text of a skip as a C string: it is kept for the whole run.
void skip(benchmark::State &State, const QString &Text)
{
    static std::deque<std::string> texts;
    texts.push_back(Text.toStdString());
    State.SkipWithError(texts.back().c_str());
}

void report(benchmark::State &State, const QString &Name)
{
    const TContender *c = find(Name);
    if (!setUpError.isEmpty()) {
        skip(State, setUpError);
        return;
    }
    if (!c) {
        State.SkipWithError(Name == QLatin1String("peer")
                                ? "Subtitle Composer is not installed (Debian package subtitlecomposer; "
                                  "source scripts/deps.sh && cw_install_bench_deps): the peer is skipped"
                                : "not measured");
        return;
    }
    for (const TStartTimes &t : c->Runs)
        if (!t.Ok) {
            skip(State, t.Error);
            return;
        }
    size_t i = 0;
    for (auto _ : State)
        State.SetIterationTime(c->Runs[i++ % c->Runs.size()].ReadyMs / 1000.0);
    State.counters["ready_best_ms"] = best(c->Runs, &TStartTimes::ReadyMs);
    State.counters["painted_best_ms"] = best(c->Runs, &TStartTimes::PaintedMs);
    State.counters["shown_best_ms"] = best(c->Runs, &TStartTimes::ShownMs);
    if (Name != QLatin1String("peer")) {
        if (const TContender *peer = find(QStringLiteral("peer"))) {
            const double peerReady = best(peer->Runs, &TStartTimes::ReadyMs);
            if (peerReady > 0)
                State.counters["ratio_to_peer"] = best(c->Runs, &TStartTimes::ReadyMs) / peerReady;
            const double peerPainted = best(peer->Runs, &TStartTimes::PaintedMs);
            if (peerPainted > 0)
                State.counters["painted_ratio_to_peer"] = best(c->Runs, &TStartTimes::PaintedMs) / peerPainted;
        }
    }
}

void BM_StartCuewright(benchmark::State &State)
{
    report(State, QStringLiteral("cuewright"));
}
BENCHMARK(BM_StartCuewright)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StartCuewrightBaseline(benchmark::State &State)
{
    if (qEnvironmentVariableIsEmpty("CW_START_BASELINE")) {
        State.SkipWithError("no baseline: set CW_START_BASELINE to another cuewright executable");
        return;
    }
    report(State, QStringLiteral("baseline"));
}
BENCHMARK(BM_StartCuewrightBaseline)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StartSubtitleComposerPeer(benchmark::State &State)
{
    report(State, QStringLiteral("peer"));
}
BENCHMARK(BM_StartSubtitleComposerPeer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Every start is made before the benchmarks report, alternating between the contenders.
void measure(QTemporaryDir &Work, int Rounds)
{
    display = new TDisplay;
    if (!display->Start(setUpError))
        return;
    const QString file = Work.filePath(QStringLiteral("big.srt"));
    makeBigSrt(file, 1500);

    QProcessEnvironment base = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"})
        base.remove(QString::fromLatin1(name));
    auto cuewright = [&](const QString &Name, const QString &Executable) {
        const QString folder = Work.filePath(Name);
        if (!makeProgramFolder(Executable, folder)) {
            setUpError = QStringLiteral("cannot make a program folder for ") + Executable;
            return;
        }
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("HOME"), folder);
        contenders.push_back({Name, folder + QStringLiteral("/cuewright"), {file}, env, {}});
    };
    cuewright(QStringLiteral("cuewright"), QStringLiteral(CW_PROGRAM_DIR) + QStringLiteral("/cuewright"));
    if (!qEnvironmentVariableIsEmpty("CW_START_BASELINE"))
        cuewright(QStringLiteral("baseline"), qEnvironmentVariable("CW_START_BASELINE"));
    const QString peer = QStandardPaths::findExecutable(QStringLiteral("subtitlecomposer"));
    if (!peer.isEmpty()) {
        const QString home = Work.filePath(QStringLiteral("peer-home"));
        QDir().mkpath(home);
        QProcessEnvironment env = base;
        env.insert(QStringLiteral("HOME"), home);
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
            env.remove(QString::fromLatin1(name));
        contenders.push_back({QStringLiteral("peer"), peer, {file}, env, {}});
    }
    if (!setUpError.isEmpty())
        return;
    // The first start of each is not counted.
    for (TContender &c : contenders) {
        const TStartTimes first = display->Time(c.Program, c.Args, c.Env);
        std::fprintf(stderr, "%s: first start %s\n", qPrintable(c.Name),
                     first.Ok ? qPrintable(QString::number(first.ReadyMs, 'f', 0) + QStringLiteral(" ms"))
                              : qPrintable(first.Error));
    }
    for (int round = 0; round < Rounds; ++round)
        for (TContender &c : contenders) {
            c.Runs.push_back(display->Time(c.Program, c.Args, c.Env));
            const TStartTimes &t = c.Runs.back();
            std::fprintf(stderr, "%s: shown %.0f ms, painted %.0f ms, ready %.0f ms%s\n", qPrintable(c.Name), t.ShownMs,
                         t.PaintedMs, t.ReadyMs, t.Ok ? "" : qPrintable(QStringLiteral(" (") + t.Error + QLatin1Char(')')));
        }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir work;
    measure(work, 3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete display;
    return 0;
}
