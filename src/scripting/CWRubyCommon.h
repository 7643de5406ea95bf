#pragma once
// What every script module shares: the program's evaluator, the script runner, the trace of the
// calls scripts make into the program, the selectors that turn script arguments into the program's
// objects, and the road by which a module function hands its result back to Ruby.
//
// Module functions follow one pattern (see ScriptCall): the trace line, then the conversion of every
// argument (which may raise Ruby's TypeError and so runs before any C++ object exists), then the C++
// work, then the result. They refresh no window.
#include <QList>
#include <QString>
#include <cstdint>
#include <initializer_list>

#include "DelphiTypes.h"
#include "RubyEval.h"

class TStyle;
class TStyleCol;
class TSubtitle;
class TSubtitles;

// ---- The runner -----------------------------------------------------------------------------------

// The program's evaluator (created at start, or at the first use).
TRubyEval *ScriptEvaluator();

// How a run ended.
struct TScriptStatus {
    bool Refused = false;  // another script was running: nothing was done
    bool Failed = false;   // the evaluation failed; Error holds the exception
    QString Error;         // "message (ExceptionClass)"
    QString LoadError;     // the same for a script file that did not load (the run went on)
    int ThreadsGivenUp = 0; // threads of the script that outlived the kill at the run's end, left running
};

// What a script run is to do.
struct TScriptRequest {
    QString Expression;        // Ruby code to evaluate (when QueryMethod is empty)
    QString ScriptFile;        // loaded first when not empty
    QString QueryMethod;       // else: this top-level method is called with QueryArgument
    QString QueryArgument;     // as its one String argument (never written into code)
    bool Reinit = false;       // a new evaluator first (the interpreter and what scripts defined stay)
    TScriptLines *Lines = nullptr; // the log target of the run
    bool CaptureOutput = false;    // the console output goes to Lines
    bool Trace = false;            // every call into the program is logged to Lines
};

// Runs a script: loads the script file (one that fails to load is passed over and the expression
// evaluated all the same), then evaluates the expression or calls the query method. Result is the
// value as text (an Array as its inspect text), empty when the evaluation failed. Refused while
// another script runs.
TScriptStatus RunRubyScript(const TScriptRequest &Request, QString &Result);

// Adds "[date time]" and Text to the log target when the current run traces.
void LogScriptLine(const QString &Text);
// The trace line of a module function: its name and the kinds and values of its arguments, as
// name(<fixnum:1>, <string:abc>, ).
void TraceScriptCall(const char *Name, std::initializer_list<TRubyValue> Args);
// True when the current run traces (a module function can skip building its trace line).
bool ScriptTracing();

// ---- Selectors ------------------------------------------------------------------------------------

// 1 the main list, 2 the second list, anything else none.
TSubtitles *SubtitleListBySelector(int L);
// Subtitle I of that list; none outside 0 .. count - 1.
TSubtitle *SubtitleBySelector(int L, int I);
// 0 the program-wide styles, anything else none.
TStyleCol *StyleListBySelector(int S);

// A style reference as a script gives it: a name, an index, or anything else for the default style.
struct TStyleRef {
    enum Kind { ByName, ByIndex, Default };
    Kind Type = Default;
    TRubyValue Name = 0;  // the String, ByName
    Int64 Index = 0;      // ByIndex
};
// Reads a style reference (never raises).
TStyleRef StyleRefFromRuby(TRubyValue Style);
// The style a reference names in list S; none when there is no such list or style. A name is read as
// UTF-8 and matched with exact case.
TStyle *StyleByRef(int S, const TStyleRef &Ref);

// Time modes of scripts: 2 frames, 1 time.
TRubyValue TimeModeToRuby(std::uint8_t Mode);
// 1 gives time (1), any other number frames (0).
std::uint8_t RubyToTimeMode(int X);

// ---- Results of module functions ------------------------------------------------------------------

// What a module function answers, made without calling Ruby.
class TScriptResult
{
public:
    enum Kind { Nil, False, True, Integer, Float, Text, Integers };
    TScriptResult() = default;
    static TScriptResult Bool(bool Value) { return TScriptResult(Value ? True : False); }
    static TScriptResult Int(Int64 Value);
    static TScriptResult Real(double Value);
    static TScriptResult String(const QString &Value);
    static TScriptResult IntArray(const QList<Int64> &Values);

    Kind Type() const { return FKind; }
    Int64 IntValue() const { return FInt; }
    double FloatValue() const { return FFloat; }
    const QString &TextValue() const { return FText; }
    const QList<Int64> &IntValues() const { return FInts; }

private:
    explicit TScriptResult(Kind K) : FKind(K) {}
    Kind FKind = Nil;
    Int64 FInt = 0;
    double FFloat = 0.0;
    QString FText;
    QList<Int64> FInts;
};

// The outcome of ScriptCall's C++ part; a plain record, so that a raise may leave it behind.
struct TScriptCallOutcome {
    enum Error { None, NoMemory, Failed, WrongThread };
    TRubyValue Value = 0;
    int JumpState = 0;      // a Ruby exception raised while the result was made
    int Error = None;
    char Message[240] = {};
};

// Makes the Ruby value of Result under protection (into Outcome.Value or Outcome.JumpState).
void ScriptResultToRuby(const TScriptResult &Result, TScriptCallOutcome &Outcome);
// Returns Outcome.Value, or raises what Outcome holds (a C++ failure as Ruby's NoMemoryError or
// RuntimeError, a call from a script's own thread as ThreadError).
TRubyValue ScriptCallReturn(const TScriptCallOutcome &Outcome);
void ScriptCallFailed(TScriptCallOutcome &Outcome, const char *Message);

// Runs Work (C++ only; it may throw) and turns its result into a Ruby value. Nothing is raised before
// every C++ object of the call is gone. Work runs only on the interpreter's main thread (the window's).
template <typename Work> TRubyValue ScriptCall(Work &&W)
{
    TScriptCallOutcome outcome;
    if (!OnScriptMainThread()) {
        outcome.Error = TScriptCallOutcome::WrongThread;
    } else {
        TScriptResult result;
        try {
            result = W();
        } catch (const std::bad_alloc &) {
            outcome.Error = TScriptCallOutcome::NoMemory;
        } catch (const std::exception &e) {
            ScriptCallFailed(outcome, e.what());
        } catch (...) {
            ScriptCallFailed(outcome, "unknown failure");
        }
        if (outcome.Error == TScriptCallOutcome::None)
            ScriptResultToRuby(result, outcome);
    }
    return ScriptCallReturn(outcome);
}
