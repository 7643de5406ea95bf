// The Ruby interpreter inside the program: its start, the stream object of the scripts' standard
// streams, the protected evaluation and the conversion of values.
#include "RubyEval.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

#include "LogFile.h"
#include "TextCodec.h"

#include "RubyApi.h"
#include <ruby/debug.h>

namespace {

// ---- Interpreter ----------------------------------------------------------------------------------

VALUE ScriptStreamClass = 0;     // set once the interpreter runs
VALUE ScriptStreamObject = Qnil; // the one instance: $stdin, $stdout and $stderr of every script
VALUE topSelf = Qnil;            // "main", the receiver of top-level evaluations
VALUE raiserThread = Qnil;       // the Ruby thread that delivers a stop request (see below)
std::atomic<bool> raiserDone{false};
VALUE givenUpThreads = Qnil;     // threads of scripts that outlived a kill (see endScriptThreads)
int threadsGivenUpLastRun = 0;   // how many of them the end of the last run added
pthread_t uiThread;
ID idEval;
ID idRaise;
ID idJoin;
ID idKill;
ID idList;
ID idAlive;

// ---- Output ---------------------------------------------------------------------------------------

TScriptLines *outputSink = nullptr;
QString pendingOutput;    // decoded, not yet handed to the sink
bool outputReplaced = false; // the sink's old text has been replaced in this capture
QStringDecoder &outputDecoder()
{
    static QStringDecoder decoder(QStringDecoder::Utf8);
    return decoder;
}
constexpr qsizetype OutputFlushSize = 1 << 20;

// Appends bytes written by a script. False when memory ran out. No Ruby call in here.
bool appendOutput(const char *Bytes, long Length) noexcept
{
    if (!outputSink)
        return true;
    try {
        pendingOutput += outputDecoder().decode(QByteArrayView(Bytes, Length));
        // Only the window's thread shows it: a script's own thread keeps adding to the text, which
        // the next pause shows.
        if (pendingOutput.size() >= OutputFlushSize && OnScriptMainThread())
            FlushScriptOutput();
        return true;
    } catch (...) {
        pendingOutput.clear();
        return false;
    }
}

// The methods of the stream class. Ruby calls them; they raise only when none of their own C++
// objects is alive.
VALUE scriptOutputWrite(int Argc, VALUE *Argv, VALUE)
{
    long total = 0;
    for (int i = 0; i < Argc; ++i) {
        VALUE str = Argv[i];
        if (!RB_TYPE_P(str, T_STRING))
            str = RubyChecked<VALUE>([](VALUE V) { return rb_obj_as_string(V); }, str);
        const long n = RSTRING_LEN(str);
        if (n > 0 && !appendOutput(RSTRING_PTR(str), n)) {
            BeforeRubyJump();
            rb_memerror();
        }
        RB_GC_GUARD(str);
        total += n;
    }
    return LONG2NUM(total);
}

// Standard input is not the program's to give: a script reading it gets the end of the input, so
// that a program started from a terminal never waits there with its window blocked.
VALUE scriptInputGets(int, VALUE *, VALUE)
{
    rb_lastline_set(Qnil);
    return Qnil;
}

VALUE scriptInputGetc(VALUE)
{
    return Qnil;
}

VALUE scriptStreamSelf(VALUE Self)
{
    return Self;
}

VALUE scriptStreamTrue(VALUE)
{
    return Qtrue;
}

VALUE scriptStreamFalse(VALUE)
{
    return Qfalse;
}

VALUE scriptStreamNil(VALUE)
{
    return Qnil;
}

VALUE scriptStreamSetSync(VALUE, VALUE Value)
{
    return Value;
}

VALUE scriptStreamEof(int, VALUE *, VALUE)
{
    rb_eof_error();
    return Qnil;
}

VALUE scriptStreamPutc(VALUE Self, VALUE Char)
{
    VALUE str;
    if (RB_TYPE_P(Char, T_STRING)) {
        str = rb_str_substr(Char, 0, 1);
    } else {
        const char c = RubyChecked<char>([](VALUE V) { return char(NUM2CHR(V)); }, Char);
        str = rb_str_new(&c, 1);
    }
    rb_io_write(Self, str);
    return Char;
}

// The part of the start that runs Ruby code: inside rb_protect.
VALUE setUpInterpreter(VALUE)
{
    rb_encoding *utf8 = rb_utf8_encoding();
    rb_enc_set_default_external(rb_enc_from_encoding(utf8));
    rb_enc_set_default_internal(rb_enc_from_encoding(utf8));
    idEval = rb_intern("eval");
    idRaise = rb_intern("raise");
    idJoin = rb_intern("join");
    idKill = rb_intern("kill");
    idList = rb_intern("list");
    idAlive = rb_intern("alive?");
    rb_gc_register_address(&topSelf);
    rb_gc_register_address(&raiserThread);
    rb_gc_register_address(&givenUpThreads);
    givenUpThreads = rb_ary_new();
    rb_gc_register_address(&ScriptStreamObject);
    rb_gc_register_address(&ScriptStreamClass);
    topSelf = rb_eval_string("self");

    // Not a subclass of IO: Ruby's own C code reads the file of any IO object directly, and this one
    // has none. Writing methods of IO that work through write are borrowed; the rest of what scripts
    // ask of $stdout is answered here.
    VALUE klass = rb_class_new(rb_cObject);
    rb_define_method(klass, "write", RUBY_METHOD_FUNC(scriptOutputWrite), -1);
    rb_define_method(klass, "print", RUBY_METHOD_FUNC(rb_io_print), -1);
    rb_define_method(klass, "puts", RUBY_METHOD_FUNC(rb_io_puts), -1);
    rb_define_method(klass, "printf", RUBY_METHOD_FUNC(rb_io_printf), -1);
    rb_define_method(klass, "<<", RUBY_METHOD_FUNC(rb_io_addstr), 1);
    rb_define_method(klass, "putc", RUBY_METHOD_FUNC(scriptStreamPutc), 1);
    rb_define_method(klass, "gets", RUBY_METHOD_FUNC(scriptInputGets), -1);
    rb_define_method(klass, "getc", RUBY_METHOD_FUNC(scriptInputGetc), 0);
    rb_define_method(klass, "readline", RUBY_METHOD_FUNC(scriptStreamEof), -1);
    rb_define_method(klass, "eof?", RUBY_METHOD_FUNC(scriptStreamTrue), 0);
    rb_define_method(klass, "eof", RUBY_METHOD_FUNC(scriptStreamTrue), 0);
    rb_define_method(klass, "flush", RUBY_METHOD_FUNC(scriptStreamSelf), 0);
    rb_define_method(klass, "fsync", RUBY_METHOD_FUNC(scriptStreamNil), 0);
    rb_define_method(klass, "sync", RUBY_METHOD_FUNC(scriptStreamTrue), 0);
    rb_define_method(klass, "sync=", RUBY_METHOD_FUNC(scriptStreamSetSync), 1);
    rb_define_method(klass, "tty?", RUBY_METHOD_FUNC(scriptStreamFalse), 0);
    rb_define_method(klass, "isatty", RUBY_METHOD_FUNC(scriptStreamFalse), 0);
    rb_define_method(klass, "fileno", RUBY_METHOD_FUNC(scriptStreamNil), 0);
    ScriptStreamObject = rb_obj_alloc(klass);
    // Ruby 3 keeps the standard streams per ractor: the globals, not the C variables, are what
    // Kernel#puts and warn write to.
    rb_gv_set("$stdin", ScriptStreamObject);
    rb_gv_set("$stdout", ScriptStreamObject);
    rb_gv_set("$stderr", ScriptStreamObject);
    ScriptStreamClass = klass;
    return Qnil;
}

// ---- Script runs, pauses and stop requests ----------------------------------------------------------
//
// A helper thread sends the UI thread a signal every 50 ms while a run lasts; the handler registers a
// postponed job, which Ruby runs on the UI thread at the script's next step (a method call, a loop's
// jump back, a return from a blocking call), with Ruby in a consistent state. The job shows the
// output and handles the pending events. A stop request makes the job start a Ruby thread that
// raises Interrupt in the UI thread: an exception raised in the job itself would be swallowed by Ruby.

int tickSignal()
{
    return SIGRTMIN + 6;
}

std::atomic<int> runDepth{0};
std::atomic<unsigned long> runId{0};
bool stopRequested = false;
bool pausing = false;
QPointer<QWidget> inputWidget;

class TTicker
{
public:
    ~TTicker()
    {
        {
            std::lock_guard lock(FMutex);
            FQuit = true;
        }
        FWake.notify_all();
        if (FThread.joinable())
            FThread.join();
    }

    void SetActive(bool Active)
    {
        {
            std::lock_guard lock(FMutex);
            FActive = Active;
            if (!FThread.joinable())
                FThread = std::thread([this] { run(); });
        }
        FWake.notify_all();
    }

private:
    void run()
    {
        std::unique_lock lock(FMutex);
        while (!FQuit) {
            FWake.wait(lock, [this] { return FQuit || FActive; });
            if (FQuit)
                break;
            // A change of state ends the wait early and is looked at afresh.
            if (FWake.wait_for(lock, std::chrono::milliseconds(50), [this] { return FQuit || !FActive; }))
                continue;
            pthread_kill(uiThread, tickSignal());
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::thread FThread;
    bool FActive = false;
    bool FQuit = false;
};

TTicker &ticker()
{
    static TTicker t;
    return t;
}

bool isInputEvent(QEvent::Type Type)
{
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// While a paused script lets the events through, the user's input reaches only the script log and
// modal windows (a message box of the program); everything else would work on documents that the
// script is in the middle of changing.
class TInputGate : public QObject
{
public:
    TInputGate() { qApp->installEventFilter(this); }
    ~TInputGate() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (!isInputEvent(Event->type()))
            return false;
        // Window-level events are passed on to the widgets, where they are looked at.
        if (Watched->isWindowType())
            return false;
        auto *widget = qobject_cast<QWidget *>(Watched);
        if (!widget)
            return true;
        auto within = [widget](QWidget *Area) { return Area && (Area == widget || Area->isAncestorOf(widget)); };
        return !within(inputWidget.data()) && !within(QApplication::activeModalWidget());
    }
};

// Kills every Ruby thread but the main one, Except (Qnil: none) and those given up already (a thread
// that defers its interrupts for good would only pile up kills it never takes); answers the threads it
// killed.
VALUE killOtherThreads(VALUE Except)
{
    const VALUE main = rb_thread_main();
    const VALUE list = rb_funcall(rb_cThread, idList, 0);
    const VALUE killed = rb_ary_new();
    for (long i = 0; i < RARRAY_LEN(list); ++i) {
        const VALUE thread = rb_ary_entry(list, i);
        if (thread == main || thread == Except || RTEST(rb_ary_includes(givenUpThreads, thread)))
            continue;
        rb_funcall(thread, idKill, 0);
        rb_ary_push(killed, thread);
    }
    return killed;
}

// Forgets the given-up threads that have ended since (one whose deferring block ended took its kill).
VALUE forgetEndedThreads(VALUE)
{
    const VALUE alive = rb_ary_new();
    for (long i = 0; i < RARRAY_LEN(givenUpThreads); ++i) {
        const VALUE thread = rb_ary_entry(givenUpThreads, i);
        if (RTEST(rb_funcall(thread, idAlive, 0)))
            rb_ary_push(alive, thread);
    }
    givenUpThreads = alive;
    return Qnil;
}

VALUE raiseInterrupt(void *Id)
{
    // Runs in its own Ruby thread, which holds the interpreter only after the UI thread let go of it:
    // the run it was meant for may be over by then.
    if (runDepth.load() > 0 && runId.load() == reinterpret_cast<unsigned long>(Id)) {
        // The Interrupt reaches the main thread only, and is on its way before the threads the script
        // started are killed (they stop with it): a main thread waiting for one of them (Thread#join)
        // would otherwise wake at its end and run on, before the Interrupt came.
        rb_funcall(rb_thread_main(), idRaise, 1, rb_eInterrupt);
        int state = 0;
        rb_protect(killOtherThreads, rb_thread_current(), &state);
        if (state)
            rb_set_errinfo(Qnil);
    }
    raiserDone = true;
    return Qnil;
}

VALUE startRaiser(VALUE Id)
{
    raiserDone = false;
    raiserThread = rb_thread_create(raiseInterrupt, reinterpret_cast<void *>(Id));
    return Qnil;
}

VALUE joinRaiser(VALUE)
{
    return rb_funcall(raiserThread, idJoin, 0);
}

struct TThreadJoin {
    VALUE Thread;
    double Seconds;
};

VALUE joinThread(VALUE Join)
{
    const auto *join = reinterpret_cast<const TThreadJoin *>(Join);
    return rb_funcall(join->Thread, idJoin, 1, rb_float_new(join->Seconds));
}

// Ends the threads a script left alive, which would otherwise wake during a later script. A thread
// gets a little time for its ensure clauses. One that does not end in it (it defers the kill, as in
// Thread.handle_interrupt(Object => :never) { loop {} }) is given up: it cannot reach the program, and
// no later run's end kills it again or waits for it. How many were given up is kept for the runner,
// which tells the script log.
void endScriptThreads()
{
    threadsGivenUpLastRun = 0;
    int state = 0;
    rb_protect(forgetEndedThreads, Qnil, &state);
    if (state)
        rb_set_errinfo(Qnil);
    VALUE threads = rb_protect(killOtherThreads, Qnil, &state);
    if (state) {
        rb_set_errinfo(Qnil);
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (long i = 0; i < RARRAY_LEN(threads); ++i) {
        const VALUE thread = rb_ary_entry(threads, i);
        const std::chrono::duration<double> left = deadline - std::chrono::steady_clock::now();
        TThreadJoin join{thread, std::max(left.count(), 0.0)};
        // A thread that ended by an exception hands it to its join: it is not the program's to report.
        const VALUE joined = rb_protect(joinThread, VALUE(&join), &state);
        if (state) {
            rb_set_errinfo(Qnil);
        } else if (NIL_P(joined)) {
            rb_ary_push(givenUpThreads, thread);
            ++threadsGivenUpLastRun;
        }
    }
    RB_GC_GUARD(threads);
    if (threadsGivenUpLastRun > 0)
        LogFormat(QStringLiteral("Script threads left running after the script ended: %d"), {threadsGivenUpLastRun});
}

// Work waiting for the running script to end.
struct TAfterRun {
    QPointer<QObject> Context;
    std::function<void()> Work;
};
std::vector<TAfterRun> afterRun;

// Hands the waiting work to the event loop: it runs after the code that ended the run has returned.
void postAfterRunWork()
{
    std::vector<TAfterRun> work = std::exchange(afterRun, {});
    for (TAfterRun &w : work) {
        if (!w.Context)
            continue;
        QPointer<QObject> context = w.Context;
        QMetaObject::invokeMethod(
            context.data(),
            [context, fn = std::move(w.Work)] { WhenNoScriptRuns(context.data(), fn); },
            Qt::QueuedConnection);
    }
}

void pauseScript() noexcept
{
    if (pausing)
        return;
    pausing = true;
    try {
        FlushScriptOutput();
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            TInputGate gate;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        } else if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    } catch (...) {
        // A failure of an event handler must not reach the script's frames.
    }
    pausing = false;
}

// The postponed job: on the UI thread, at a step of the running script.
void scriptTick(void *)
{
    if (runDepth.load() == 0)
        return;
    pauseScript();
    // A script that rescued the Interrupt is sent another one at the next request.
    if (stopRequested && (raiserThread == Qnil || raiserDone.load())) {
        stopRequested = false;
        int state = 0;
        rb_protect(startRaiser, VALUE(runId.load()), &state);
        if (state)
            rb_set_errinfo(Qnil);
    }
}

void onTickSignal(int)
{
    rb_postponed_job_register_one(0, scriptTick, nullptr);
}

void installTickSignal()
{
    struct sigaction action {};
    action.sa_handler = onTickSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(tickSignal(), &action, nullptr);
}

// ---- Errors ---------------------------------------------------------------------------------------

VALUE messageOf(VALUE Exception)
{
    return rb_obj_as_string(Exception);
}

// The text of a Ruby String as UTF-8 (invalid bytes replaced); never raises.
QString textOf(VALUE Str)
{
    if (!RB_TYPE_P(Str, T_STRING))
        return QString();
    return QString::fromUtf8(RSTRING_PTR(Str), RSTRING_LEN(Str));
}

// ---- Values ---------------------------------------------------------------------------------------

bool integerToVariant(VALUE X, QVariant &Result)
{
    long long value = 0;
    if (!RubyIntegerToInt64(X, value))
        return false;
    if (value >= INT32_MIN && value <= INT32_MAX)
        Result = QVariant(int(value));
    else
        Result = QVariant(qlonglong(value));
    return true;
}

bool scalarToVariant(VALUE X, QVariant &Result)
{
    switch (rb_type(X)) {
    case T_NIL:
        Result = QVariant();
        return true;
    case T_FLOAT:
        Result = QVariant(RFLOAT_VALUE(X));
        return true;
    case T_STRING:
        Result = QVariant(QByteArray(RSTRING_PTR(X), RSTRING_LEN(X)));
        return true;
    case T_FIXNUM:
    case T_BIGNUM:
        return integerToVariant(X, Result);
    case T_TRUE:
        Result = QVariant(true);
        return true;
    case T_FALSE:
        Result = QVariant(false);
        return true;
    case T_DATA:
        if (RTEST(rb_obj_is_kind_of(X, rb_cTime))) {
            const timespec t = rb_time_timespec(X);
            Result = QVariant(QDateTime::fromMSecsSinceEpoch(qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000));
            return true;
        }
        return false;
    default:
        return false;
    }
}

QString floatToText(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(Value, 'g', 15);
    // Exponents as the platform writes them: "1E20", "1E-5".
    const qsizetype e = text.indexOf(locale.exponential(), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(locale.negativeSign());
        if (negative || exponent.startsWith(locale.positiveSign()))
            exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    return text;
}

} // namespace

// ---- Start ------------------------------------------------------------------------------------------

void InitRuby()
{
    if (ScriptStreamClass)
        return;
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    uiThread = pthread_self();

    // Ruby takes over the signals that end or interrupt a program, so that a script can trap them.
    // Here no script runs most of the time: the program keeps its own answer to them (a terminal's
    // Ctrl-C or a session's end). Ruby keeps its handlers of faults (a script's runaway recursion
    // becomes SystemStackError), of child processes and of broken pipes.
    static const int kept[] = {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2};
    struct sigaction saved[std::size(kept)];
    for (size_t i = 0; i < std::size(kept); ++i)
        sigaction(kept[i], nullptr, &saved[i]);

    ruby_init();
    // The options road sets up what the interpreter's own program would: the load path and the
    // encoding tables. Gems are left out (they would double the start time) and so is RUBYOPT, so
    // that the user's environment for other Ruby programs does not change this one.
    static char arg0[] = "ruby";
    static char arg1[] = "--disable=gems,rubyopt";
    static char arg2[] = "-e";
    static char arg3[] = "";
    char *options[] = {arg0, arg1, arg2, arg3};
    ruby_options(4, options);
    ruby_script("ruby");

    for (size_t i = 0; i < std::size(kept); ++i)
        sigaction(kept[i], &saved[i], nullptr);

    int state = 0;
    rb_protect(setUpInterpreter, Qnil, &state);
    if (state) {
        const QString message = textOf(rb_protect(messageOf, rb_errinfo(), &state));
        rb_set_errinfo(Qnil);
        LogFormat(QStringLiteral("Ruby interpreter not set up: %s"), {message});
    }
    installTickSignal();
}

bool RubyStarted()
{
    return ScriptStreamClass != 0;
}

TRubyValue RubyTopSelf()
{
    return topSelf;
}

// ---- Output -----------------------------------------------------------------------------------------

void TScriptLines::AddLine(const QString &Line)
{
    FOpen = false;
    DoAddLines({Line});
}

void TScriptLines::Clear()
{
    FOpen = false;
    DoClear();
}

void TScriptLines::AppendText(const QString &Text)
{
    if (Text.isEmpty())
        return;
    QString text = Text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList pieces = text.split(QLatin1Char('\n'));
    // A break at the very end closes the last line without starting another.
    const bool endsWithBreak = pieces.last().isEmpty();
    if (endsWithBreak)
        pieces.removeLast();
    if (pieces.isEmpty())
        return;
    if (FOpen) {
        DoExtendLastLine(pieces.first());
        pieces.removeFirst();
    }
    if (!pieces.isEmpty())
        DoAddLines(pieces);
    FOpen = !endsWithBreak;
}

void TScriptLineList::DoAddLines(const QStringList &Lines)
{
    FLines += Lines;
}

void TScriptLineList::DoExtendLastLine(const QString &Text)
{
    if (FLines.isEmpty())
        FLines.append(Text);
    else
        FLines.last() += Text;
}

void TScriptLineList::DoClear()
{
    FLines.clear();
}

void SetScriptOutputSink(TScriptLines *Sink)
{
    pendingOutput.clear();
    outputDecoder().resetState();
    outputReplaced = false;
    outputSink = Sink;
}

void ClearScriptOutputSink()
{
    FlushScriptOutput();
    outputSink = nullptr;
}

void FlushScriptOutput()
{
    if (!outputSink || pendingOutput.isEmpty())
        return;
    const QString text = std::exchange(pendingOutput, QString());
    if (!outputReplaced) {
        outputSink->Clear();
        outputReplaced = true;
    }
    outputSink->AppendText(text);
}

// ---- Runs -------------------------------------------------------------------------------------------

TScriptRun::TScriptRun()
{
    if (runDepth.fetch_add(1) > 0)
        return;
    runId.fetch_add(1);
    stopRequested = false;
    ticker().SetActive(true);
}

TScriptRun::~TScriptRun()
{
    if (runDepth.fetch_sub(1) > 1)
        return;
    ticker().SetActive(false);
    stopRequested = false;
    if (raiserThread != Qnil) {
        // Let the raiser see that its run is over (it needs the interpreter, which this thread holds
        // while no script runs); an Interrupt it delivered too late lands here and is dropped.
        int state = 0;
        rb_protect(joinRaiser, Qnil, &state);
        if (state)
            rb_set_errinfo(Qnil);
        raiserThread = Qnil;
    }
    endScriptThreads();
    FlushScriptOutput();
    postAfterRunWork();
}

bool ScriptRunning()
{
    return runDepth.load() > 0;
}

int ScriptThreadsGivenUp()
{
    return threadsGivenUpLastRun;
}

void RequestScriptStop()
{
    if (ScriptRunning())
        stopRequested = true;
}

void SetScriptInputWidget(QWidget *Widget)
{
    inputWidget = Widget;
}

void ScriptPause()
{
    scriptTick(nullptr);
}

void WhenNoScriptRuns(QObject *Context, std::function<void()> Work)
{
    if (!ScriptRunning()) {
        Work();
        return;
    }
    afterRun.push_back({Context, std::move(Work)});
}

bool OnScriptMainThread()
{
    return ScriptStreamClass && pthread_equal(pthread_self(), uiThread);
}

// ---- Evaluation -------------------------------------------------------------------------------------

namespace {

VALUE evalUtf8(VALUE Source)
{
    const QByteArray &source = *reinterpret_cast<const QByteArray *>(Source);
    return rb_funcall(topSelf, idEval, 1, rb_utf8_str_new(source.constData(), source.size()));
}

} // namespace

TRubyEval::TRubyEval(QObject *Owner) : QObject(Owner)
{
    InitRuby();
}

void TRubyEval::Eval(const QString &Expr, QVariant &Result)
{
    Result = QVariant();
    TRubyValue value = Qnil;
    if (!EvalValue(Expr, value))
        return;
    if (!RubyToVariant(value, Result)) {
        Result = QVariant();
        FLastError = QStringLiteral("wrong argument type");
        FLastErrorClass = QStringLiteral("ArgumentError");
        if (FExceptions)
            throw ERubyError(FLastError.toStdString());
    }
}

bool TRubyEval::EvalValue(const QString &Expr, TRubyValue &Value)
{
    const QByteArray source = Expr.toUtf8();
    return Protect(evalUtf8, TRubyValue(&source), Value);
}

bool TRubyEval::Protect(TRubyValue (*Fn)(TRubyValue), TRubyValue Arg, TRubyValue &Result)
{
    InitRuby();
    TScriptRun run;
    FProtectState = 0;
    Result = rb_protect(Fn, Arg, &FProtectState);
    return CheckRubyError();
}

bool TRubyEval::CheckRubyError()
{
    if (FProtectState == 0) {
        FLastError.clear();
        FLastErrorClass.clear();
        return true;
    }
    const VALUE error = rb_errinfo();
    rb_set_errinfo(Qnil);
    if (NIL_P(error)) {
        FLastError = QStringLiteral("script ended abnormally (%1)").arg(FProtectState);
        FLastErrorClass.clear();
    } else {
        int state = 0;
        const VALUE message = rb_protect(messageOf, error, &state);
        if (state)
            rb_set_errinfo(Qnil);
        FLastError = state ? QString() : textOf(message);
        FLastErrorClass = QString::fromUtf8(rb_obj_classname(error));
    }
    FProtectState = 0;
    if (FExceptions)
        throw ERubyError(FLastError.toStdString());
    return false;
}

// ---- Values -----------------------------------------------------------------------------------------

TRubyValue StringToRuby(const QString &S)
{
    // The Ruby String is made first, at its largest size: a raise there leaves nothing of ours behind.
    VALUE str = rb_utf8_str_new(nullptr, 3 * S.size());
    long used = 0;
    {
        QStringEncoder encoder(QStringEncoder::Utf8);
        char *start = RSTRING_PTR(str);
        used = long(encoder.appendToBuffer(start, S) - start);
    }
    rb_str_set_len(str, used);
    return str;
}

QByteArray RubyToString(TRubyValue X)
{
    if (!RB_TYPE_P(X, T_STRING))
        return QByteArray();
    return QByteArray(RSTRING_PTR(X), RSTRING_LEN(X));
}

bool RubyStringToText(TRubyValue X, QString &Text)
{
    Text.clear();
    if (!RB_TYPE_P(X, T_STRING))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(RSTRING_PTR(X), RSTRING_LEN(X)));
    if (decoder.hasError())
        return false;
    Text = std::move(text);
    return true;
}

bool RubyIntegerToInt64(TRubyValue X, long long &Value)
{
    if (FIXNUM_P(X)) {
        Value = FIX2LONG(X);
        return true;
    }
    if (!RB_TYPE_P(X, T_BIGNUM))
        return false;
    // rb_integer_pack tells an overflow without raising (and leaves the low 64 bits).
    const int sign = rb_integer_pack(X, &Value, 1, sizeof(Value), 0,
                                     INTEGER_PACK_LSWORD_FIRST | INTEGER_PACK_NATIVE_BYTE_ORDER | INTEGER_PACK_2COMP);
    return sign != 2 && sign != -2;
}

bool RubyToVariant(TRubyValue X, QVariant &Result)
{
    if (!RB_TYPE_P(X, T_ARRAY))
        return scalarToVariant(X, Result);
    QVariantList list;
    const long n = RARRAY_LEN(X);
    list.reserve(n);
    for (long i = 0; i < n; ++i) {
        const VALUE item = rb_ary_entry(X, i);
        QVariant v;
        if (RB_TYPE_P(item, T_ARRAY) || !scalarToVariant(item, v))
            return false;
        list.append(v);
    }
    Result = QVariant(list);
    return true;
}

QString VariantToText(const QVariant &Value)
{
    switch (Value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(Value.toLongLong());
    case QMetaType::Double:
        return floatToText(Value.toDouble());
    case QMetaType::QByteArray:
        return DecodeSystemCodePage(Value.toByteArray());
    case QMetaType::QDateTime:
        return DateTimeToStr(Value.toDateTime());
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : Value.toList())
            items.append(VariantToText(item));
        return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    default:
        return Value.toString();
    }
}
