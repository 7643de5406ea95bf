#pragma once
// The entry of the benchmarks that measure the program's windows: an offscreen application with message
// boxes off, the fourteen windows made as at start, the benchmarks run, the windows gone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "MainUnit.h"
#include "ProgramTexts.h"

inline int RunWithProgramWindows(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DisableMessageBoxes();
    CreateProgramWindows();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyProgramWindows();
    return 0;
}
