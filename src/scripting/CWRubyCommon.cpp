// The evaluator, the script runner, the call trace, the selectors and the results of module functions.
#include "CWRubyCommon.h"

#include <QDateTime>
#include <QLocale>
#include <cstring>
#include <memory>

#include "DelphiFormat.h"
#include "GlobalUnit.h"
#include "ProgramTexts.h"
#include "LogFile.h"
#include "StyleGeneralUnit.h"
#include "SubtitlesUnit.h"
#include "TextCodec.h"

#include "RubyApi.h"

namespace {

// Runs Ruby code for the program and carries calls from Ruby back into C++. RunRubyScript refuses
// nested runs, stores the trace settings and hands over to evaluateRequest, which loads the file,
// evaluates or queries, and turns the value into text, with the Ruby calls that may raise made
// under protection. In the other direction, a module function's TScriptResult becomes a Ruby value
// in ScriptResultToRuby, and ScriptCallReturn then returns it or raises. The evaluator, the trace
// flag and the log target are shared by the whole file and belong to the latest accepted run.
std::unique_ptr<TRubyEval> evaluator;
bool traceFlag = false;
// Borrowed from the request, not owned; null when the run has no log, and then nothing is traced
// even with traceFlag set.
TScriptLines *logTarget = nullptr;

// ---- Runner steps, each inside the evaluator's protection -------------------------------------------

struct TRunText {
    QByteArray Bytes;
};

// Path is no Ruby object but the address of a TRunText, because a protected function receives a
// single VALUE. The bytes stay owned by the caller's frame, so a raise that leaps out of here
// skips no destructor.
VALUE loadFile(VALUE Path)
{
    const QByteArray &path = reinterpret_cast<const TRunText *>(Path)->Bytes;
    // The 0 loads the file unwrapped, so its top-level methods land on Object, where callQuery
    // finds them and forgetQueryMethod removes them.
    rb_load(rb_utf8_str_new(path.constData(), path.size()), 0);
    return Qnil;
}

struct TQueryCall {
    QByteArray Method;
    QByteArray Argument;
};

// Call is the address of a TQueryCall in the caller's frame. The argument travels as a String
// object, so quotes or #{} in it are plain characters and are not evaluated.
VALUE callQuery(VALUE Call)
{
    const auto *call = reinterpret_cast<const TQueryCall *>(Call);
    const ID method = rb_intern2(call->Method.constData(), call->Method.size());
    // rb_funcall ignores visibility, which matters because a method defined at a script's top
    // level is private.
    return rb_funcall(RubyTopSelf(), method, 1, rb_utf8_str_new(call->Argument.constData(), call->Argument.size()));
}

VALUE inspectValue(VALUE Value)
{
    return rb_inspect(Value);
}

VALUE removeTopLevelMethod(VALUE Name)
{
    static const ID idRemove = rb_intern("remove_method");
    const ID method = rb_intern_str(Name);
    // With 0 as its last argument the test also sees private methods. It sees inherited ones too,
    // for which remove_method raises a NameError that forgetQueryMethod discards.
    if (rb_method_boundp(rb_cObject, method, 0))
        rb_funcall(rb_cObject, idRemove, 1, ID2SYM(method));
    return Qnil;
}

// A script that does not define the query method must not answer with the one the script before it
// defined (buttons of another script under its name).
void forgetQueryMethod(const QString &Method)
{
    const QByteArray name = Method.toUtf8();
    int state = 0;
    // The lambda captures nothing, so that it converts to the plain function pointer rb_protect
    // needs; the name comes in through its address.
    rb_protect([](VALUE Name) {
        const QByteArray &n = *reinterpret_cast<const QByteArray *>(Name);
        return removeTopLevelMethod(rb_utf8_str_new(n.constData(), n.size()));
    }, VALUE(&name), &state);
    // A pending exception is dropped here, or it would linger in the interpreter as the current
    // error.
    if (state)
        rb_set_errinfo(Qnil);
}

// Joins message and class, as in "boom (RuntimeError)"; without a class the message stands alone.
QString errorText(const TRubyEval &Eval)
{
    if (Eval.LastErrorClass().isEmpty())
        return Eval.LastError();
    return Eval.LastError() + QStringLiteral(" (") + Eval.LastErrorClass() + QLatin1Char(')');
}

// A script that takes a list's update lock and fails before it gives it back would leave the list
// without collision updates for good: what a run took is given back at its end.
class TUpdateLocks
{
public:
    // Remembers how deep each list is locked before the run, so that locks held by the program
    // itself are kept.
    TUpdateLocks() : FMain(lockOf(MainSubtitles)), FSecond(lockOf(SecondSubtitles)) {}
    ~TUpdateLocks()
    {
        release(MainSubtitles, FMain);
        release(SecondSubtitles, FSecond);
    }

private:
    static int lockOf(TSubtitles *Subs) { return Subs ? Subs->UpdateLock() : 0; }
    // Unwinds only what was added since: with Before 1 and a lock count of 3, EndUpdate is called
    // twice. The loop relies on each EndUpdate lowering the count.
    static void release(TSubtitles *Subs, int Before)
    {
        while (Subs && Subs->UpdateLock() > Before)
            Subs->EndUpdate();
    }
    int FMain;
    int FSecond;
};

// Describes a value by its type tag without calling any of its Ruby methods, so tracing runs no
// script code. Each token brings its own ", ", the last one too.
QString traceToken(VALUE X)
{
    switch (rb_type(X)) {
    case T_NONE:
        return QStringLiteral("<none>, ");
    case T_NIL:
        return QStringLiteral("<nil>, ");
    case T_OBJECT:
        return QStringLiteral("<object>, ");
    case T_CLASS:
        return QStringLiteral("<class>, ");
    case T_ICLASS:
        return QStringLiteral("<iclass>, ");
    case T_MODULE:
        return QStringLiteral("<module>, ");
    case T_FLOAT: {
        QLocale locale;
        // Without group separators 1234.5 is logged as 1234.50, with the decimal sign of the
        // locale.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return QStringLiteral("<float:") + locale.toString(RFLOAT_VALUE(X), 'f', 2) + QStringLiteral(">, ");
    }
    case T_STRING:
        return QStringLiteral("<string:") + DecodeSystemCodePage(QByteArray(RSTRING_PTR(X), RSTRING_LEN(X)))
            + QStringLiteral(">, ");
    case T_REGEXP:
        return QStringLiteral("<regexp>, ");
    case T_ARRAY:
        return QStringLiteral("<array>, ");
    case T_FIXNUM:
        return QStringLiteral("<fixnum:%1>, ").arg(FIX2LONG(X));
    case T_HASH:
        return QStringLiteral("<hash>, ");
    case T_STRUCT:
        return QStringLiteral("<struct>, ");
    case T_BIGNUM: {
        long long value = 0;
        RubyIntegerToInt64(X, value);  // the low 64 bits of a larger one
        return QStringLiteral("<bignum:%1>, ").arg(value);
    }
    case T_FILE:
        return QStringLiteral("<file>, ");
    case T_TRUE:
        return QStringLiteral("<true>, ");
    case T_FALSE:
        return QStringLiteral("<false>, ");
    case T_DATA:
        return QStringLiteral("<data>, ");
    case T_MATCH:
        return QStringLiteral("<match>, ");
    case T_SYMBOL:
        return QStringLiteral("<symbol>, ");
    case T_UNDEF:
        return QStringLiteral("<undef>, ");
    default:
        return QStringLiteral("<UNKNOWN>, ");
    }
}

// Runs under rb_protect, since creating Ruby objects can raise. It works on references to a result
// that ScriptCall owns, so a jump out of it leaks nothing.
VALUE makeResult(VALUE Arg)
{
    const auto &result = *reinterpret_cast<const TScriptResult *>(Arg);
    switch (result.Type()) {
    case TScriptResult::Nil:
        return Qnil;
    case TScriptResult::False:
        return Qfalse;
    case TScriptResult::True:
        return Qtrue;
    case TScriptResult::Integer:
        return LL2NUM(result.IntValue());
    case TScriptResult::Float:
        return rb_float_new(result.FloatValue());
    case TScriptResult::Text:
        return StringToRuby(result.TextValue());
    case TScriptResult::Integers: {
        const QList<Int64> &values = result.IntValues();
        VALUE array = rb_ary_new_capa(values.size());
        for (Int64 v : values)
            rb_ary_push(array, LL2NUM(v));
        return array;
    }
    }
    return Qnil;
}

// The run itself: the script loaded, the expression evaluated or the query method called. The threads
// the script left alive are ended when it returns.
void evaluateRequest(const TScriptRequest &Request, TRubyEval *Eval, TScriptStatus &Status, QString &Result)
{
    TScriptRun run;
    // Declared after run and so destroyed before it: the lists get their locks back first, on the
    // early return as well.
    TUpdateLocks locks;
    TRubyValue value = Qnil;
    const bool query = !Request.QueryMethod.isEmpty();
    // This must come before the load; afterwards it would delete the method the script has just
    // defined.
    if (query)
        forgetQueryMethod(Request.QueryMethod);
    if (!Request.ScriptFile.isEmpty()) {
        const TRunText path{Request.ScriptFile.toUtf8()};
        if (!Eval->Protect(loadFile, TRubyValue(&path), value)) {
            Status.LoadError = errorText(*Eval);
            LogFormat(QStringLiteral("Script not loaded: %s: %s"), {Request.ScriptFile, Status.LoadError});
            // A script that did not load is not asked for its buttons.
            if (query) {
                Status.Failed = true;
                Status.Error = Status.LoadError;
                return;
            }
        }
    }
    // Set after the load step, so the early return above leaves no sink behind that would need
    // clearing.
    if (Request.Lines && Request.CaptureOutput)
        SetScriptOutputSink(Request.Lines);
    bool ok = false;
    if (!query) {
        ok = Eval->EvalValue(Request.Expression, value);
    } else {
        const TQueryCall call{Request.QueryMethod.toUtf8(), Request.QueryArgument.toUtf8()};
        ok = Eval->Protect(callQuery, TRubyValue(&call), value);
    }
    if (ok) {
        QVariant variant;
        // An Array is inspected under protection because inspect can call methods the script
        // defined; if one raises, the run counts as failed.
        if (RB_TYPE_P(value, T_ARRAY)) {
            TRubyValue text = Qnil;
            ok = Eval->Protect(inspectValue, value, text);
            if (ok)
                RubyStringToText(text, Result);
        } else if (RubyToVariant(value, variant)) {
            Result = VariantToText(variant);
        } else {
            ok = false;
            Status.Error = QStringLiteral("wrong argument type (ArgumentError)");
        }
        // Keeps the value visible to the garbage collector until its text has been made.
        RB_GC_GUARD(value);
    }
    if (!ok) {
        Status.Failed = true;
        // A message set above, such as the one for an unsupported type, wins; the evaluator's last
        // error would not describe that case.
        if (Status.Error.isEmpty())
            Status.Error = errorText(*Eval);
    }
    ClearScriptOutputSink();
}

} // namespace

// ---- The runner -------------------------------------------------------------------------------------

TRubyEval *ScriptEvaluator()
{
    if (!evaluator)
        evaluator = std::make_unique<TRubyEval>();
    return evaluator.get();
}

// Result is emptied before the refusal test, so a refused caller never sees old text. The test
// precedes every change of shared state, which leaves the running script its evaluator, trace flag
// and log.
TScriptStatus RunRubyScript(const TScriptRequest &Request, QString &Result)
{
    TScriptStatus status;
    Result.clear();
    // A second script while one runs (from a window that a script's dialog left usable) would run on
    // the stack of the first, over documents it is in the middle of changing.
    if (ScriptRunning()) {
        status.Refused = true;
        return status;
    }
    traceFlag = Request.Trace;
    if (Request.Reinit)
        evaluator = std::make_unique<TRubyEval>();
    // Fetched only after the Reinit step, which destroys the previous evaluator and would leave an
    // earlier pointer dangling.
    TRubyEval *eval = ScriptEvaluator();
    logTarget = Request.Lines;

    evaluateRequest(Request, eval, status, Result);
    // A thread that outlived the kill at the run's end is left running: the log says so, once.
    status.ThreadsGivenUp = ScriptThreadsGivenUp();
    if (status.ThreadsGivenUp > 0 && Request.Lines)
        Request.Lines->AddLine(Format(S_SCRIPT_ThreadsGivenUp, {status.ThreadsGivenUp}));
    return status;
}

bool ScriptTracing()
{
    return traceFlag && logTarget;
}

void LogScriptLine(const QString &Text)
{
    if (!ScriptTracing())
        return;
    logTarget->AddLine(QLatin1Char('[') + DateTimeToStr(QDateTime::currentDateTime()) + QLatin1Char(']') + Text);
}

void TraceScriptCall(const char *Name, std::initializer_list<TRubyValue> Args)
{
    if (!ScriptTracing())
        return;
    // Building the text can throw, and a C++ exception must not travel through Ruby's own frames.
    try {
        QString text = QString::fromLatin1(Name) + QLatin1Char('(');
        for (TRubyValue arg : Args)
            text += traceToken(arg);
        text += QLatin1Char(')');
        LogScriptLine(text);
    } catch (...) {
        // The trace is a help; a failure to write it must not reach the script.
    }
}

// ---- Selectors --------------------------------------------------------------------------------------

TSubtitles *SubtitleListBySelector(int L)
{
    switch (L) {
    case 1:
        return MainSubtitles;
    case 2:
        return SecondSubtitles;
    default:
        return nullptr;
    }
}

// Negative indexes do not count from the end as in Ruby: a list of 3 accepts 0 to 2 and gives null
// for -1.
TSubtitle *SubtitleBySelector(int L, int I)
{
    TSubtitles *subs = SubtitleListBySelector(L);
    if (!subs || I < 0 || I >= subs->Count())
        return nullptr;
    return subs->GetItem(I);
}

TStyleCol *StyleListBySelector(int S)
{
    return S == 0 ? GlobalStyles : nullptr;
}

// Only the String's VALUE is kept, not its text, so the reference is usable just as long as the
// caller keeps that String alive.
TStyleRef StyleRefFromRuby(TRubyValue Style)
{
    TStyleRef ref;
    if (RB_TYPE_P(Style, T_STRING)) {
        ref.Type = TStyleRef::ByName;
        ref.Name = Style;
    } else if (RB_INTEGER_TYPE_P(Style)) {
        // An Integer beyond 64 bits is an index no collection reaches.
        ref.Type = TStyleRef::ByIndex;
        long long index = -1;
        ref.Index = RubyIntegerToInt64(Style, index) ? index : -1;
    }
    return ref;
}

// Only the Default kind falls back to the default style; an unreadable name or an index out of
// range gives null.
TStyle *StyleByRef(int S, const TStyleRef &Ref)
{
    TStyleCol *styles = StyleListBySelector(S);
    if (!styles)
        return nullptr;
    switch (Ref.Type) {
    case TStyleRef::ByName: {
        QString name;
        if (!RubyStringToText(Ref.Name, name))
            return nullptr;
        return styles->FindStyle(name);
    }
    case TStyleRef::ByIndex:
        // The full 64-bit index is compared before it is narrowed to int, so 4294967296 is refused
        // instead of wrapping to 0.
        if (Ref.Index < 0 || Ref.Index >= styles->Count())
            return nullptr;
        return styles->GetItem(int(Ref.Index));
    case TStyleRef::Default:
        break;
    }
    return styles->GetDefaultStyle();
}

// Scripts see frames as 2 where the program stores 0: a script's 2 becomes 0 in RubyToTimeMode and
// comes back as 2 here.
TRubyValue TimeModeToRuby(std::uint8_t Mode)
{
    return INT2NUM(Mode == 1 ? 1 : 2);
}

std::uint8_t RubyToTimeMode(int X)
{
    return X == 1 ? 1 : 0;
}

// ---- Results ----------------------------------------------------------------------------------------

TScriptResult TScriptResult::Int(Int64 Value)
{
    TScriptResult r(Integer);
    r.FInt = Value;
    return r;
}

TScriptResult TScriptResult::Real(double Value)
{
    TScriptResult r(Float);
    r.FFloat = Value;
    return r;
}

TScriptResult TScriptResult::String(const QString &Value)
{
    TScriptResult r(Text);
    r.FText = Value;
    return r;
}

TScriptResult TScriptResult::IntArray(const QList<Int64> &Values)
{
    TScriptResult r(Integers);
    r.FInts = Values;
    return r;
}

// An exception is only recorded here, not raised, because the caller's C++ result is still alive;
// ScriptCallReturn continues the jump later.
void ScriptResultToRuby(const TScriptResult &Result, TScriptCallOutcome &Outcome)
{
    Outcome.JumpState = 0;
    Outcome.Value = rb_protect(makeResult, TRubyValue(&Result), &Outcome.JumpState);
}

void ScriptCallFailed(TScriptCallOutcome &Outcome, const char *Message)
{
    Outcome.Error = TScriptCallOutcome::Failed;
    // Copies at most 239 bytes into the 240-byte buffer. strncpy writes no terminator when the
    // text is longer, hence the explicit zero.
    std::strncpy(Outcome.Message, Message ? Message : "", sizeof(Outcome.Message) - 1);
    Outcome.Message[sizeof(Outcome.Message) - 1] = '\0';
}

// Must be the last step of a call, since raising jumps past the C++ frames without running
// destructors. The raising cases do not return, so they need no break.
TRubyValue ScriptCallReturn(const TScriptCallOutcome &Outcome)
{
    switch (Outcome.Error) {
    case TScriptCallOutcome::NoMemory:
        BeforeRubyJump();
        rb_memerror();
    case TScriptCallOutcome::Failed:
        BeforeRubyJump();
        // The "%s" keeps percent signs in the message from being read as format directives.
        rb_raise(rb_eRuntimeError, "%s", Outcome.Message);
    case TScriptCallOutcome::WrongThread:
        BeforeRubyJump();
        rb_raise(rb_eThreadError, "can only be called on the main thread");
    default:
        break;
    }
    if (Outcome.JumpState)
        RubyJump(Outcome.JumpState);
    return Outcome.Value;
}
