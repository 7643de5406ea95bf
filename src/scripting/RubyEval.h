#pragma once
// The Ruby interpreter inside the program: Ruby 3.1, linked in, started once on the UI thread and
// never shut down. Scripts print through a stream object of the program's own (their $stdout,
// $stderr and $stdin), texts are evaluated at the top level under the interpreter's protection, and
// Ruby values become program values.
//
// Safe levels no longer exist in Ruby 3: scripts run with the rights of the user who runs the program.
//
// Every call into Ruby happens on the UI thread, inside one protected frame. Ruby raises by longjmp,
// which must never pass a C++ frame that still owns objects, and a C++ exception must never pass a
// Ruby frame: code that calls Ruby keeps its C++ objects out of the frames that a raise can leave.
//
// While a script runs the window stays alive: every 50 ms the script is paused at its next step, the
// pending events are handled (input only for the widget named by SetScriptInputWidget, the script
// log) and captured output is shown. RequestScriptStop raises Ruby's Interrupt in the script.
//
// A script may start Ruby threads (each one a thread of the system in Ruby 3). They may compute and
// print, but never reach the program: the script modules answer only the interpreter's main thread,
// which is the window's. A stop request ends them, and so does the end of the run that started them;
// one that defers the kill for good is given up then (ScriptThreadsGivenUp).
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <stdexcept>

class QWidget;

// Ruby's value word (VALUE), so that headers need not include Ruby's.
using TRubyValue = std::uintptr_t;

// Starts the interpreter and takes over its standard streams; does nothing once it runs. The program
// calls it at start; every user of the interpreter calls it again, so tests start it on demand.
void InitRuby();
// True once the interpreter runs.
bool RubyStarted();
// The receiver of top-level code ("main").
TRubyValue RubyTopSelf();

// A list of lines that script runs write to: trace lines one by one, and the captured console output
// of a run, which replaces what the list held and is then continued piece by piece.
class TScriptLines
{
public:
    virtual ~TScriptLines() = default;
    // Appends one whole line.
    void AddLine(const QString &Line);
    // Removes every line.
    void Clear();
    // Continues the text with Text: its line breaks (LF, CR LF or CR) end lines, and a break at the
    // very end leaves no empty line behind it until more text follows.
    void AppendText(const QString &Text);

protected:
    virtual void DoAddLines(const QStringList &Lines) = 0;
    // Continues the last line (or starts one when there is none).
    virtual void DoExtendLastLine(const QString &Text) = 0;
    virtual void DoClear() = 0;

private:
    bool FOpen = false; // the last line goes on with the next text
};

// TScriptLines held in memory.
class TScriptLineList : public TScriptLines
{
public:
    const QStringList &Lines() const { return FLines; }

protected:
    void DoAddLines(const QStringList &Lines) override;
    void DoExtendLastLine(const QString &Text) override;
    void DoClear() override;

private:
    QStringList FLines;
};

// Makes Sink the target of everything scripts write to their standard streams; the output collected
// so far is dropped. The first non-empty write replaces what the sink showed.
void SetScriptOutputSink(TScriptLines *Sink);
// Removes the target; output written while no target is set is dropped (nothing could show it).
void ClearScriptOutputSink();
// Hands the output written so far to the target (it is also handed over at every pause of a running
// script and when its run ends).
void FlushScriptOutput();

// A script run: the time during which the interpreter works for the program. Runs nest; the
// outermost one pauses the script every 50 ms (see above) and, when it ends, winds down what a stop
// request started.
class TScriptRun
{
public:
    TScriptRun();
    ~TScriptRun();
    TScriptRun(const TScriptRun &) = delete;
    TScriptRun &operator=(const TScriptRun &) = delete;
};

// True while a script run is in progress.
bool ScriptRunning();
// How many threads of scripts the end of the last run gave up on: they did not end when killed (a
// thread may defer the kill for good). They are left running; no later run's end kills them again or
// waits for them.
int ScriptThreadsGivenUp();
// Stops the running script: Ruby's Interrupt is raised in it at its next step (a script that rescues
// it goes on; every request raises it again). Nothing when no script runs.
void RequestScriptStop();
// The widget (with its children) that takes the user's input while a script runs; nullptr: none.
void SetScriptInputWidget(QWidget *Widget);
// Pause of a running script, by hand: shows the output and handles the pending events as the
// 50 ms pause does. For the interpreter's own tests; the program never needs it.
void ScriptPause();
// Runs Work when no script runs: at once, or from the event loop after the running script has ended
// (nothing when Context is gone by then). Outside input that would act on the documents (a remote
// control's button) waits so for the script to end.
void WhenNoScriptRuns(QObject *Context, std::function<void()> Work);
// True on the window's thread, the interpreter's main thread: the only one whose calls the script
// modules answer.
bool OnScriptMainThread();

// The program exception of a failed evaluation when TRubyEval.Exceptions is on.
class ERubyError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The evaluator: evaluates texts under protection and keeps the error of the last one that failed.
// The first one created starts the interpreter; later ones share it.
class TRubyEval : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Exceptions READ Exceptions WRITE SetExceptions)
    Q_PROPERTY(QStringList Expression READ Expression WRITE SetExpression)

public:
    explicit TRubyEval(QObject *Owner = nullptr);

    // Evaluates Expr (Ruby code) at the top level. Result is the value converted (see RubyToVariant),
    // empty when the evaluation failed or the value cannot be converted; the error is in LastError.
    void Eval(const QString &Expr, QVariant &Result);
    // Evaluates Expr at the top level; true with its Ruby value in Value, false with the error kept.
    bool EvalValue(const QString &Expr, TRubyValue &Value);
    // Runs Fn(Arg) under protection, inside a script run: true with its value in Result, or false with
    // the error kept (and ERubyError thrown when Exceptions is on).
    bool Protect(TRubyValue (*Fn)(TRubyValue), TRubyValue Arg, TRubyValue &Result);
    // The success test after a protected call: false, keeping the pending exception's message as the
    // last error (and clearing it in the interpreter), when the call failed.
    bool CheckRubyError();

    // The message of the exception of the last failed evaluation; empty after a successful one.
    const QString &LastError() const { return FLastError; }
    // The class name of that exception ("NameError"); empty after a successful evaluation.
    const QString &LastErrorClass() const { return FLastErrorClass; }

    bool Exceptions() const { return FExceptions; }
    void SetExceptions(bool Value) { FExceptions = Value; }
    // Kept for the form's sake: nothing reads it.
    QStringList Expression() const { return FExpression; }
    void SetExpression(const QStringList &Value) { FExpression = Value; }

private:
    int FProtectState = 0;
    bool FExceptions = false;
    QStringList FExpression;
    QString FLastError;
    QString FLastErrorClass;
};

// ---- Values ---------------------------------------------------------------------------------------

// A new Ruby String (UTF-8) of S.
TRubyValue StringToRuby(const QString &S);
// The bytes of a Ruby String as they are. X must be a String (the caller has checked it).
QByteArray RubyToString(TRubyValue X);
// The text of a Ruby String read as UTF-8; false (Text empty) for bytes that are not UTF-8, and for a
// value that is not a String. Never raises.
bool RubyStringToText(TRubyValue X, QString &Text);

// The value of a Ruby Integer as 64 bits; false for an Integer beyond them (Value then holds its low
// 64 bits) and for anything else. Never raises.
bool RubyIntegerToInt64(TRubyValue X, long long &Value);
// The program value of a Ruby value, never raising: nil empty; Float double; String the 8-bit text of
// its bytes (QByteArray); Integer a 32-bit integer, or a 64-bit one when it does not fit (Bignum beyond
// 64 bits: false); true and false boolean; a Time a date-time; an Array a list of its elements converted
// alike, one level deep. False for every other value, a Date or DateTime included (the evaluation then
// fails with "wrong argument type").
bool RubyToVariant(TRubyValue X, QVariant &Result);
// The text of a program value as the platform writes variants: empty, numbers in the user's regional
// notation (up to 15 significant digits), "True" or "False", the 8-bit text read in the system code
// page, date-times as short date and long time (the time left out at midnight), lists as their
// elements' texts between brackets.
QString VariantToText(const QVariant &Value);
