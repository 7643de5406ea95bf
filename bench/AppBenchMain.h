#pragma once
// The entry of the benchmarks that measure the program's windows: an offscreen application with message
// boxes off, the fourteen windows made as at start (Prepare, when given, sets the scene on them), the benchmarks
// run, the windows gone without keeping what the benchmarks changed.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <functional>

#include "FontAccess.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "RendererSubtitleFeed.h"
#include "SubtitlesUnit.h"
#include "VokMediaDetect.h"

inline int RunWithProgramWindows(int argc, char **argv, const std::function<void()> &Prepare = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallFontAccess();
    DisableMessageBoxes();
    SetRendererSubtitleFeedReader(ReadRendererSubtitleFeed);
    CreateProgramWindows();
    if (Prepare)
        Prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MainSubtitles->SetModified(false);
    DestroyProgramWindows();
    return 0;
}
