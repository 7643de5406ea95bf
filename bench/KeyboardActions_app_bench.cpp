// A key press through the keyboard actions with every window of the program made and shown: the event
// as the window receives it, through the keyboard manager's filter, the 97 actions, the allow rule and
// the gates, to the handler that acts. Goal: under 1 ms per key press.
// Three keys: one that the first action takes (Ctrl+Space, the player answers at once), one that runs
// through every gate and goes on to the focused control (Ctrl+Left on the Editor tab), and one offered to
// a subtitle grid (Ctrl+M, the mark toggle on a 1,000-subtitle list).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include "AppBenchMain.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "KeyboardActions.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesUnit.h"

namespace {

int handled = 0;

void pressOnWindow(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
    QCoreApplication::sendEvent(frmMain->windowHandle(), &press);
    QCoreApplication::sendEvent(frmMain->windowHandle(), &release);
}

void BM_KeyTakenByTheFirstAction(benchmark::State &State)
{
    frmMain->mainPageControl->setCurrentIndex(0);
    handled = 0;
    for (auto _ : State)
        pressOnWindow(Qt::Key_Space, Qt::ControlModifier);
    State.counters["handled"] = double(handled) / double(State.iterations());
}
BENCHMARK(BM_KeyTakenByTheFirstAction)->Unit(benchmark::kMicrosecond);

void BM_KeyThroughEveryGateToTheControl(benchmark::State &State)
{
    frmMain->mainPageControl->setCurrentIndex(0);
    handled = 0;
    for (auto _ : State)
        pressOnWindow(Qt::Key_Left, Qt::ControlModifier);
    State.counters["handled"] = double(handled) / double(State.iterations());
}
BENCHMARK(BM_KeyThroughEveryGateToTheControl)->Unit(benchmark::kMicrosecond);

void BM_MarkKeyOnTheEditorGrid(benchmark::State &State)
{
    frmMain->mainPageControl->setCurrentIndex(0);
    frmEditor->SubtitleTree->setFocus();
    frmEditor->SubtitleTree->SelectNodeByIndex(500, 0);
    for (auto _ : State)
        pressOnWindow(Qt::Key_M, Qt::ControlModifier);
}
BENCHMARK(BM_MarkKeyOnTheEditorGrid)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWithProgramWindows(argc, argv, [] {
        frmMain->show();
        frmMain->OnFirstExecute();
        frmMain->activateWindow();
        QApplication::setActiveWindow(frmMain);
        // A player that answers every command at once, so that the measure is the road to the handler.
        PlayerKeyboardCommand = [](const QString &, const QVariantList &) {
            ++handled;
            return true;
        };
        for (int i = 0; i < 1000; ++i) {
            TSubtitle *s = MainSubtitles->Add();
            s->SetTime(stStart, 2.0L * i);
            s->SetTime(stEnd, 2.0L * i + 1.0L);
            s->SetLineValue(0, 0, QStringLiteral("Subtitle"));
        }
        RefreshSubtitleViews();
    });
}
