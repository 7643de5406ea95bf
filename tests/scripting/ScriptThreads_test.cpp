// Threads a script starts (each one a thread of the system in Ruby 3): the script modules answer only
// the interpreter's main thread, the window's, and refuse every other with ThreadError before they
// trace or touch anything; the threads a run leaves alive end with it, and a stop request ends them
// even while the main thread waits for them.
#include <QTimer>
#include <gtest/gtest.h>

#include "CWRubyInterface.h"
#include "GlobalUnit.h"
#include "QStringPrinter.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"

namespace {

class ScriptThreads : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitScriptInterface(); }

    void SetUp() override
    {
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
    }

    void TearDown() override
    {
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
    }

    QString evalText(const QString &Expression, bool Trace = false)
    {
        QString result;
        status = RunScript(Expression, QString(), false, &lines, false, Trace, result);
        return result;
    }

    TScriptLineList lines;
    TScriptStatus status;
};

// Ruby code calling Call on a thread of its own: "refused" for a ThreadError, else what happened.
QString onOwnThread(const QString &Call)
{
    return QStringLiteral("Thread.new { begin; %1; 'called'; rescue ThreadError => e; "
                          "e.message.include?('main thread') ? 'refused' : e.message; "
                          "rescue Exception => e; e.class.name; end }.value")
        .arg(Call);
}

TEST_F(ScriptThreads, EveryModuleFunctionRefusesAThreadOfTheScript)
{
    // Arguments of any type: the thread is refused before they are looked at.
    for (const TScriptModule &module : ScriptModules()) {
        for (const TScriptFunction &f : module.Functions) {
            QStringList args;
            for (int i = 0; i < f.Arity; ++i)
                args.append(QStringLiteral("nil"));
            const QString call = QStringLiteral("%1.%2(%3)").arg(QLatin1String(module.Name), QLatin1String(f.Name),
                                                                  args.join(QLatin1Char(',')));
            EXPECT_EQ(evalText(onOwnThread(call), true), QStringLiteral("refused")) << call.toStdString();
        }
    }
    // Not even their trace line was written.
    EXPECT_TRUE(lines.Lines().isEmpty()) << lines.Lines().join(QLatin1Char('\n')).toStdString();

    // Calls that would change the lists and the styles change nothing.
    const QString defaultName = GlobalStyles->GetDefaultStyle()->Name();
    EXPECT_EQ(evalText(onOwnThread(QStringLiteral("CWSubsInterface.add_subtitle(1)"))), QStringLiteral("refused"));
    EXPECT_EQ(evalText(onOwnThread(QStringLiteral("CWSubsInterface.set_subtitles_string_prop(2, 1, 'x')"))),
              QStringLiteral("refused"));
    EXPECT_EQ(evalText(onOwnThread(QStringLiteral("CWStyleInterface.set_style_prop(0, 0, 41, 99)"))),
              QStringLiteral("refused"));
    EXPECT_EQ(MainSubtitles->Count(), 0);
    EXPECT_TRUE(SecondSubtitles->Info.Title.isEmpty());
    EXPECT_NE(GlobalStyles->GetDefaultStyle()->GetIntValue(0), 99);
    EXPECT_EQ(GlobalStyles->GetDefaultStyle()->Name(), defaultName);

    // The main thread's calls, also from a fiber of it, are answered.
    EXPECT_EQ(evalText(QStringLiteral("Fiber.new { CWSubsInterface.add_subtitle(1) }.resume")), QStringLiteral("0"));
    EXPECT_EQ(MainSubtitles->Count(), 1);
}

TEST_F(ScriptThreads, ThreadsEndWithTheRunThatStartedThem)
{
    EXPECT_EQ(evalText(QStringLiteral("$ticks = 0; $worker = Thread.new { loop { $ticks += 1; sleep 0.001 } }; "
                                      "sleep 0.01 until $ticks > 0; $worker.alive?")),
              QStringLiteral("True"));
    // A later run finds the thread ended: it does not wake while another script runs.
    EXPECT_EQ(evalText(QStringLiteral("$worker.alive?")), QStringLiteral("False"));
    EXPECT_EQ(evalText(QStringLiteral("before = $ticks; sleep 0.2; $ticks - before")), QStringLiteral("0"));
    // A thread asleep for good, and one that ignores the run's end in its ensure clause for a moment.
    evalText(QStringLiteral("$sleeper = Thread.new { sleep }; "
                            "$stubborn = Thread.new { begin; sleep; ensure; sleep 0.05; $cleaned = true; end }; "
                            "sleep 0.01 until $sleeper.status == 'sleep' && $stubborn.status == 'sleep'"));
    EXPECT_FALSE(status.Failed) << status.Error.toStdString();
    EXPECT_EQ(evalText(QStringLiteral("[$sleeper.alive?, $stubborn.alive?, $cleaned]")),
              QStringLiteral("[false, false, true]"));
    EXPECT_EQ(evalText(QStringLiteral("Thread.list.size")), QStringLiteral("1"));
}

TEST_F(ScriptThreads, AStopRequestEndsTheThreadsTheMainThreadWaitsFor)
{
    // The stop is requested once the script says (on its console) that its thread runs.
    TScriptLineList console;
    QTimer stopper;
    stopper.setInterval(0);
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        if (console.Lines().contains(QStringLiteral("waiting"))) {
            RequestScriptStop();
            stopper.stop();
        }
    });
    const auto run = [&](const QString &Expression) {
        console.Clear();
        stopper.start();
        QString result;
        status = RunScript(Expression, QString(), false, &console, true, false, result);
        stopper.stop();
        return result;
    };

    // The main thread waits for a thread that never ends: the request stops both.
    run(QStringLiteral("$busy = Thread.new { loop { } }; puts 'waiting'; $busy.join"));
    EXPECT_TRUE(status.Failed);
    EXPECT_TRUE(status.Error.endsWith(QStringLiteral("(Interrupt)"))) << status.Error.toStdString();
    EXPECT_EQ(evalText(QStringLiteral("$busy.alive?")), QStringLiteral("False"));

    // A script that goes on after the Interrupt finds its threads ended at once, not only at its end.
    const QString result = run(QStringLiteral("w = Thread.new { loop { sleep 0.001 } }; "
                                              "begin; puts 'waiting'; w.value; rescue Interrupt; end; "
                                              "w.join(30) ? 'ended' : 'running'"));
    EXPECT_FALSE(status.Failed) << status.Error.toStdString();
    EXPECT_EQ(result, QStringLiteral("ended"));
}

} // namespace
