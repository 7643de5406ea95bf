// The editor's spell check of a 1,500-subtitle list against `aspell list` on the same text, side by
// side in one run (the goal: the editor takes at most 1.5 times as long). Both start cold in the sense
// that each run makes its speller (the editor) or its process (aspell) anew. Two texts: with one
// unknown word in ten subtitles (the editor's menu is answered "Ignore" at once, so each of the 150
// stops loads its subtitle into the line editor and pops the menu up), and with none. The checks
// with unknown words run first, so the clean check also shows whether the stops left work behind.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "JclFileUtilsWide.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"

namespace {

int unknownSeen = 0;

const char *const Sentences[] = {
    "I told you we should have taken the other road", "Nobody knows where the money went",
    "Keep your voice down, they can hear us", "The train leaves at seven in the morning",
    "She never came back from the island", "We have to finish this before the storm",
    "Do you remember the house by the river", "Give me the keys and wait in the car",
};

// The list of 1,500 subtitles (every tenth with an unknown word when asked for); returns its text
// as `aspell list` gets it, one line per subtitle line.
QString makeList(bool Unknown)
{
    MainSubtitles->Clear();
    MainSubtitles->SetTimeMode(0);
    QStringList all;
    for (int i = 0; i < 1500; ++i) {
        TSubtitle *s = MainSubtitles->Add();
        s->SetFrame(stStart, Int64(i) * 50 + 10);
        s->SetFrame(stEnd, Int64(i) * 50 + 40);
        QString one = QString::fromLatin1(Sentences[i % 8]);
        QString two = QString::fromLatin1(Sentences[(i + 3) % 8]);
        if (Unknown && i % 10 == 0)
            two += QStringLiteral(" Zorblaxian");
        s->SetLineValue(0, 0, one);
        s->SetLineValue(1, 0, two);
        all << one << two;
    }
    MainSubtitles->SetModified(false);
    RefreshSubtitleViews();
    return all.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

int expectedUnknown(const benchmark::State &state) { return state.range(0) ? 150 : 0; }

void BM_EditorSpellCheck(benchmark::State &state)
{
    makeList(state.range(0) != 0);
    for (auto _ : state) {
        unknownSeen = 0;
        CurrentSubtitleIndex = -1;
        frmEditor->aSpellCheckStart->trigger();
        if (unknownSeen != expectedUnknown(state)) {
            state.SkipWithError("the check did not report every unknown word");
            break;
        }
    }
}
BENCHMARK(BM_EditorSpellCheck)->ArgName("unknown")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_AspellList(benchmark::State &state)
{
    const QString allText = makeList(state.range(0) != 0);
    const QString dictionary = frmEditor->cmbSpellDictionary->currentText();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("aspell"), {QStringLiteral("list"), QStringLiteral("--lang=") + dictionary,
                                           QStringLiteral("--encoding=utf-8")});
        p.waitForStarted();
        p.write(allText.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(-1);
        if (p.readAllStandardOutput().count('\n') != expectedUnknown(state)) {
            state.SkipWithError("aspell did not report every unknown word");
            break;
        }
    }
}
BENCHMARK(BM_AspellList)->ArgName("unknown")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The goal, side by side in one run: in each round the editor checks the list and `aspell list`
// checks the same text, one right after the other, so that the load of the machine falls on both
// alike; the medians of the rounds and their ratio are reported (goal: at most 1.5).
void BM_SpellCheckBesideAspellList(benchmark::State &state)
{
    const QString allText = makeList(state.range(0) != 0);
    const QByteArray input = allText.toUtf8();
    const QString dictionary = frmEditor->cmbSpellDictionary->currentText();
    std::vector<double> ours, peer;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        unknownSeen = 0;
        CurrentSubtitleIndex = -1;
        frmEditor->aSpellCheckStart->trigger();
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (unknownSeen != expectedUnknown(state)) {
            state.SkipWithError("the check did not report every unknown word");
            break;
        }
        t.restart();
        QProcess p;
        p.start(QStringLiteral("aspell"), {QStringLiteral("list"), QStringLiteral("--lang=") + dictionary,
                                           QStringLiteral("--encoding=utf-8")});
        p.waitForStarted();
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        peer.push_back(t.nsecsElapsed() / 1e6);
        if (p.readAllStandardOutput().count('\n') != expectedUnknown(state)) {
            state.SkipWithError("aspell did not report every unknown word");
            break;
        }
    }
    auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double o = median(ours), a = median(peer);
    state.counters["editor_ms"] = o;
    state.counters["aspell_list_ms"] = a;
    state.counters["ratio"] = a > 0 ? o / a : 0;
}
BENCHMARK(BM_SpellCheckBesideAspellList)->ArgName("unknown")->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// `aspell -a` (pipe mode) on the same text: besides finding the unknown words it makes their
// suggestions, as the editor must for its menu and `aspell list` never does.
void BM_AspellPipe(benchmark::State &state)
{
    const QString allText = makeList(state.range(0) != 0);
    QByteArray input;
    for (const QString &line : allText.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        input += '^' + line.toUtf8() + '\n'; // "^": the line is text, never a command
    const QString dictionary = frmEditor->cmbSpellDictionary->currentText();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("aspell"), {QStringLiteral("-a"), QStringLiteral("--lang=") + dictionary,
                                           QStringLiteral("--encoding=utf-8")});
        p.waitForStarted();
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(-1);
        int reported = 0;
        for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
            if (line.startsWith("& ") || line.startsWith("# "))
                ++reported;
        if (reported != expectedUnknown(state)) {
            state.SkipWithError("aspell -a did not report every unknown word");
            break;
        }
    }
}
BENCHMARK(BM_AspellPipe)->ArgName("unknown")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // Personal word lists go to a scratch folder.
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    DisableMessageBoxes();
    for (const TProgramText &t : ProgramTextTable())
        *t.Variable = QString::fromUtf8(t.English);
    ProgramFolder = WidePathAddSeparator(home.path());

    CreateProgramWindows();
    frmMain->resize(1200, 800);
    frmMain->show();
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    QWidget *tab = frmEditor->PageControlFunctions->findChild<QWidget *>(QStringLiteral("tabsheetTextCorrections"));
    frmEditor->PageControlFunctions->setCurrentWidget(tab);
    frmEditor->PageControlFunctionsActiveTabChange();
    if (!frmEditor->SpellLibLoaded) {
        std::printf("the spelling library could not be loaded\n");
        return 1;
    }
    frmEditor->OnSpellMenuShown = [](QMenu *Menu) {
        ++unknownSeen;
        for (QAction *a : Menu->actions())
            if (a->data().toInt() == 1) {
                a->trigger();
                return;
            }
    };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyProgramWindows();
    return 0;
}
