// The interpreter inside the program: start, the scripts' standard streams, protected evaluation,
// value conversion, signals left to the program, and scripts that do not end.
#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>

#include "CWRubyInterface.h"
#include "LocaleGuard.h"
#include "RubyEval.h"

namespace {

// Ruby expressions are evaluated through a TRubyEval and checked as QVariants, together with the
// error text and class the evaluator keeps. The interpreter is started once and lives across the
// tests, so globals such as $kept and $rescued outlast the evaluation that set them. Output goes
// from the shared stream object to whichever sink is set, and a test that sets a local sink has to
// clear it before returning. Endless scripts are ended from timers that fire while the evaluation
// is still on the stack.
class RubyEvalTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitScriptInterface(); }

    // An invalid QVariant can mean nil as well as a failure, so tests of failures also look at
    // LastError or LastErrorClass.
    QVariant eval(const QString &Expr)
    {
        QVariant result;
        evaluator.Eval(Expr, result);
        return result;
    }

    TRubyEval evaluator;
};

TEST_F(RubyEvalTest, SecondEvaluatorSharesTheInterpreterAndItsStreamObject)
{
    const QVariant first = eval(QStringLiteral("$stdout.object_id"));
    TRubyEval second;
    QVariant again;
    second.Eval(QStringLiteral("$stdout.object_id"), again);
    // Two failed evaluations would both give an invalid value and compare equal, so the first must
    // be known to hold an id.
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first, again);
    // One stream object behind all three standard streams, and not the process's own.
    EXPECT_EQ(eval(QStringLiteral("$stdout.equal?($stderr) && $stdout.equal?($stdin) && !$stdout.equal?(STDOUT)")),
              QVariant(true));
}

TEST_F(RubyEvalTest, ValuesBecomeProgramValues)
{
    EXPECT_EQ(eval(QStringLiteral("1.5")), QVariant(1.5));
    EXPECT_EQ(eval(QStringLiteral("'abc'")), QVariant(QByteArray("abc")));
    EXPECT_EQ(eval(QStringLiteral("true")), QVariant(true));
    EXPECT_EQ(eval(QStringLiteral("false")), QVariant(false));
    EXPECT_FALSE(eval(QStringLiteral("nil")).isValid());
    // QVariant compares numbers by value across integer types, so the type needs a check of its
    // own.
    EXPECT_EQ(eval(QStringLiteral("42")).typeId(), QMetaType::Int);
    // 2**40 does not fit in 32 bits and arrives as a 64-bit number. The 1 is widened before the
    // shift, since shifting an int that far is undefined.
    EXPECT_EQ(eval(QStringLiteral("2**40")), QVariant(qlonglong(1) << 40));
    EXPECT_EQ(eval(QStringLiteral("-(2**62)")), QVariant(-(qlonglong(1) << 62)));
    // A nil element keeps its place as an invalid entry, so positions match those of the Ruby
    // array.
    const QVariantList list = eval(QStringLiteral("[1, 'a', nil]")).toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QVariant(1));
    EXPECT_EQ(list[1], QVariant(QByteArray("a")));
    EXPECT_FALSE(list[2].isValid());
    // A string's bytes as they are: "é" is two bytes of UTF-8.
    EXPECT_EQ(eval(QStringLiteral("'é'")).toByteArray(), QByteArray("\xc3\xa9"));
    EXPECT_EQ(eval(QStringLiteral("Time.at(1000000000, 250, :millisecond)")),
              QVariant(QDateTime::fromMSecsSinceEpoch(1000000000250LL)));
}

TEST_F(RubyEvalTest, ValuesTheProgramCannotHoldFailTheEvaluation)
{
    // A flat array converts but a nested one does not, Time converts but Date and DateTime do not,
    // and 2**100 is beyond 64 bits.
    for (const char *expr : {"[1, [2]]", "{a: 1}", ":symbol", "2**100", "Object.new", "require 'date'; Date.new(2000, 1, 2)",
                             "require 'date'; DateTime.new(2000, 1, 2, 3, 4, 5)"}) {
        SCOPED_TRACE(expr);
        EXPECT_FALSE(eval(QString::fromLatin1(expr)).isValid());
        EXPECT_EQ(evaluator.LastError(), QStringLiteral("wrong argument type"));
    }
    // With exceptions on, the same failed conversion is thrown instead of being left as an empty
    // result.
    evaluator.SetExceptions(true);
    EXPECT_THROW(eval(QStringLiteral(":symbol")), ERubyError);
}

TEST_F(RubyEvalTest, FailedEvaluationLeavesResultEmptyAndKeepsTheMessage)
{
    EXPECT_FALSE(eval(QStringLiteral("raise 'it broke'")).isValid());
    EXPECT_EQ(evaluator.LastError(), QStringLiteral("it broke"));
    EXPECT_EQ(evaluator.LastErrorClass(), QStringLiteral("RuntimeError"));
    // The error does not stay behind: the next evaluation succeeds and clears it.
    EXPECT_EQ(eval(QStringLiteral("1 + 1")), QVariant(2));
    EXPECT_TRUE(evaluator.LastError().isEmpty());
    // Syntax errors, exit and runaway recursion are failures of the evaluation, not of the program.
    EXPECT_FALSE(eval(QStringLiteral("def (")).isValid());
    EXPECT_EQ(evaluator.LastErrorClass(), QStringLiteral("SyntaxError"));
    // In Ruby, exit raises SystemExit. It has to be caught by the evaluation, or the test process
    // would end with status 3.
    EXPECT_FALSE(eval(QStringLiteral("exit 3")).isValid());
    EXPECT_EQ(evaluator.LastErrorClass(), QStringLiteral("SystemExit"));
    // The function has no end condition, so it calls itself until Ruby's own stack check raises.
    EXPECT_FALSE(eval(QStringLiteral("def f(n) = f(n + 1); f(0)")).isValid());
    EXPECT_EQ(evaluator.LastErrorClass(), QStringLiteral("SystemStackError"));

    evaluator.SetExceptions(true);
    try {
        eval(QStringLiteral("raise ArgumentError, 'bad'"));
        // If eval returned normally the catch block would be skipped, and without this line the
        // test would pass.
        FAIL() << "no exception";
    } catch (const ERubyError &e) {
        EXPECT_STREQ(e.what(), "bad");
    }
}

TEST_F(RubyEvalTest, TextsAreUtf8BothWays)
{
    EXPECT_EQ(eval(QStringLiteral("'é'.encoding.to_s")), QVariant(QByteArray("UTF-8")));
    // Two characters in four bytes: a length of 4 would mean the text was taken as single bytes.
    EXPECT_EQ(eval(QStringLiteral("('ž' + 'é').length")), QVariant(2));
    EXPECT_EQ(eval(QStringLiteral("Encoding.default_external.to_s")), QVariant(QByteArray("UTF-8")));
    // ISO-8859-2 uses one byte a letter, giving 4, where UTF-8 needs 2 + 1 + 1 + 2 = 6.
    EXPECT_EQ(eval(QStringLiteral("'žluť'.encode('ISO-8859-2').bytesize")), QVariant(4));
}

TEST_F(RubyEvalTest, OutputGoesToTheSinkAndReplacesWhatItShowed)
{
    TScriptLineList sink;
    sink.AddLine(QStringLiteral("old"));
    SetScriptOutputSink(&sink);
    eval(QStringLiteral("puts 'a'"));
    FlushScriptOutput();
    // The first output after setting the sink drops "old"; the next evaluation with the same sink
    // adds to "a".
    EXPECT_EQ(sink.Lines(), QStringList({QStringLiteral("a")}));
    // print leaves its line open, so "c", "d" and the "e" from $stderr join as "cde". The \r\n
    // ends that line once, without an empty line or a stray \r.
    eval(QStringLiteral("puts 'b'; print 'c', 'd'; $stderr.write(\"e\\r\\nf\\n\"); warn 'w'; p 1"));
    FlushScriptOutput();
    EXPECT_EQ(sink.Lines(), QStringList({"a", "b", "cde", "f", "w", "1"}));
    // The sink is a local variable and the interpreter outlives it, so it is detached before it is
    // destroyed.
    ClearScriptOutputSink();
}

TEST_F(RubyEvalTest, EmptyWriteReturnsZeroAndLeavesTheSinkAlone)
{
    TScriptLineList sink;
    sink.AddLine(QStringLiteral("kept"));
    SetScriptOutputSink(&sink);
    EXPECT_EQ(eval(QStringLiteral("$stdout.write('')")), QVariant(0));
    // The count covers all arguments: 2 + 1 = 3.
    EXPECT_EQ(eval(QStringLiteral("$stdout.write('ab', 'c')")), QVariant(3));
    ClearScriptOutputSink();
    // No flush is called here, so the text must have reached the sink by the time
    // ClearScriptOutputSink returns, even though its line was never ended.
    EXPECT_EQ(sink.Lines(), QStringList({"abc"}));
    // Without a sink nothing collects: a later sink starts empty.
    eval(QStringLiteral("print 'lost'"));
    TScriptLineList next;
    SetScriptOutputSink(&next);
    eval(QStringLiteral("print 'x'"));
    ClearScriptOutputSink();
    EXPECT_EQ(next.Lines(), QStringList({"x"}));
}

TEST_F(RubyEvalTest, StandardInputIsAtItsEnd)
{
    // gets also sets $_, so the old value 'before' must be gone as well.
    EXPECT_EQ(eval(QStringLiteral("$_ = 'before'; r = gets; [r.nil?, $_.nil?]")), QVariant(QVariantList{true, true}));
    EXPECT_FALSE(eval(QStringLiteral("$stdin.getc")).isValid());
    EXPECT_EQ(eval(QStringLiteral("$stdout.sync = true; $stdout.flush.equal?($stdout) && !$stdout.tty?")),
              QVariant(true));
}

// The strings are 1 to 2000 characters long, so an intact set adds up to 2000 * 2001 / 2 =
// 2001000. The global $kept is what keeps them reachable.
TEST_F(RubyEvalTest, GarbageCollectionKeepsWhatThePageHolds)
{
    // Objects made before, kept across collections started from below the interpreter's first frame.
    EXPECT_EQ(eval(QStringLiteral("$kept = (1..2000).map { |i| 'x' * i }; GC.start; GC.start; "
                                  "$kept.sum(&:size)")),
              QVariant(2001000));
    // GC.stress collects at nearly every allocation, which exposes references that the collector
    // fails to find on the stack. The numbers 0 to 9 give 10 digits and 10 to 49 give 80, so 90 in
    // total.
    EXPECT_EQ(eval(QStringLiteral("GC.stress = true; a = Array.new(50) { |i| i.to_s }; GC.stress = false; "
                                  "a.join.size")),
              QVariant(90));
}

TEST_F(RubyEvalTest, TheProgramKeepsItsAnswerToEndingSignals)
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        // A null new action makes sigaction report the current one without changing it. Ruby
        // normally installs handlers for these signals when it starts.
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    }
    // Child processes still work: Ruby keeps its own handling of them.
    EXPECT_EQ(eval(QStringLiteral("system('true')")), QVariant(true));
    EXPECT_EQ(eval(QStringLiteral("`echo hi`")), QVariant(QByteArray("hi\n")));
}

TEST_F(RubyEvalTest, ConversionToText)
{
    // Czech writes the decimal separator as a comma, which the expected texts below depend on.
    const localeGuard guard(QLocale::Czech);
    EXPECT_EQ(VariantToText(QVariant()), QString());
    EXPECT_EQ(VariantToText(QVariant(42)), QStringLiteral("42"));
    EXPECT_EQ(VariantToText(QVariant(qlonglong(1) << 40)), QStringLiteral("1099511627776"));
    EXPECT_EQ(VariantToText(QVariant(1.5)), QStringLiteral("1,5"));
    // No thousands separators are put in, though the locale has them.
    EXPECT_EQ(VariantToText(QVariant(1234567.25)), QStringLiteral("1234567,25"));
    // Very large and very small numbers switch to an exponent, written without a plus sign or
    // leading zeros.
    EXPECT_EQ(VariantToText(QVariant(1e20)), QStringLiteral("1E20"));
    EXPECT_EQ(VariantToText(QVariant(1.5e-7)), QStringLiteral("1,5E-7"));
    EXPECT_EQ(VariantToText(QVariant(true)), QStringLiteral("True"));
    EXPECT_EQ(VariantToText(QVariant(false)), QStringLiteral("False"));
    EXPECT_EQ(VariantToText(QVariant(QByteArray("\xc5\xbe"))), QStringLiteral("ž"));
    // Elements are joined by ", " and an invalid one gives no text, hence the space before the
    // bracket.
    EXPECT_EQ(VariantToText(QVariant(QVariantList{1, QByteArray("a"), QVariant()})), QStringLiteral("[1, a, ]"));
}

// Scripts that do not end are stopped; the pause keeps the program's events moving meanwhile.
TEST_F(RubyEvalTest, StopRequestInterruptsEveryKindOfLoop)
{
    // Besides busy loops there is a blocking sleep, and a script that rescues the first Interrupt
    // and then loops again.
    for (const char *loop : {"while true; end", "loop {}", "x = 0; x += 1 while true", "sleep 1000",
                             "begin; loop {}; rescue Interrupt; $rescued = true; loop {}; end"}) {
        SCOPED_TRACE(loop);
        int pauses = 0;
        // A timer can only fire inside a pause of the running script.
        QTimer stopper;
        stopper.setInterval(0);
        // The timer repeats on purpose: the script that rescues the first Interrupt needs a
        // further request to end it.
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            ++pauses;
            RequestScriptStop();
        });
        stopper.start();
        EXPECT_FALSE(eval(QString::fromLatin1(loop)).isValid());
        stopper.stop();
        EXPECT_EQ(evaluator.LastErrorClass(), QStringLiteral("Interrupt"));
        EXPECT_GE(pauses, 1);
        EXPECT_FALSE(ScriptRunning());
    }
    // Shows that the last script really caught one Interrupt before a later one stopped it.
    EXPECT_EQ(eval(QStringLiteral("$rescued")), QVariant(true));
    // A request outside a run does nothing to the next one.
    RequestScriptStop();
    // The sleep gives a leftover request time to strike; the value 7 shows that none did.
    EXPECT_EQ(eval(QStringLiteral("sleep 0.2; 7")), QVariant(7));
}

TEST_F(RubyEvalTest, OutputShowsAtEveryPause)
{
    TScriptLineList sink;
    SetScriptOutputSink(&sink);
    QStringList seen;
    QTimer watcher;
    watcher.setInterval(0);
    // The timer runs inside a pause of the script, so it sees what the sink holds while the loop
    // is still going. Without the stop request the evaluation would never return.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!sink.Lines().isEmpty()) {
            seen = sink.Lines();
            RequestScriptStop();
        }
    });
    watcher.start();
    eval(QStringLiteral("puts 'started'; loop {}"));
    watcher.stop();
    ClearScriptOutputSink();
    EXPECT_EQ(seen, QStringList({"started"}));
}

} // namespace
