// Loading and querying big INI files (a configuration with long lists, a style file with many
// styles): loading is linear, a lookup does not walk the section.
#include "MemIniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Writes one section with the lines "Key0 = value number 0" onwards and returns its path, or an
// empty string when the file can't be opened. The QFile closes on return, so the bytes are on disk
// before a caller reads them.
QString makeFile(const QTemporaryDir &dir, int keys)
{
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray bytes = "[Big]\r\n";
    for (int k = 0; k < keys; ++k)
        bytes += "Key" + QByteArray::number(k) + " = value number " + QByteArray::number(k) + "\r\n";
    f.write(bytes);
    return path;
}

void BM_LoadFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, int(state.range(0)));
    for (auto _ : state) {
        TMemIniFile ini(path);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("big"), QStringLiteral("key1"), QString()));
    }
    state.SetComplexityN(state.range(0));
}
// With the library's default step of 8 this runs 1000, 4096, 32768 and 100000 keys, and the times
// are fitted to a line.
BENCHMARK(BM_LoadFile)->Range(1000, 100000)->Complexity(benchmark::oN);

void BM_LookupAll(benchmark::State &state)
{
    QTemporaryDir dir;
    const int keys = int(state.range(0));
    TMemIniFile ini(makeFile(dir, keys));
    // The names are built before timing starts, in upper case where the file has "Key", so the
    // lookups also cross letter case.
    QStringList names;
    for (int k = 0; k < keys; ++k)
        names << QStringLiteral("KEY%1").arg(k);
    // One iteration looks up every key, so linear growth here means a constant cost per lookup.
    for (auto _ : state)
        for (const QString &n : names)
            benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("Big"), n, QString()));
    state.SetComplexityN(keys);
}
BENCHMARK(BM_LookupAll)->Range(1000, 100000)->Complexity(benchmark::oN);

void BM_WriteNewKeys(benchmark::State &state)
{
    const int keys = int(state.range(0));
    for (auto _ : state) {
        // The braces matter: with round brackets this would declare a function.
        TMemIniFile ini{QString()};
        for (int k = 0; k < keys; ++k)
            ini.WriteInteger(QStringLiteral("List"), QString::number(k), k);
    }
    state.SetComplexityN(keys);
}
BENCHMARK(BM_WriteNewKeys)->Range(1000, 100000)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
