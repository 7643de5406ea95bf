#pragma once
// Exceptions as the log names them: "Exception: class=%s, message=%s", with the exception's class as
// C++ spells it (demangled, "std::runtime_error") and its message. And the guard of the callbacks that
// GStreamer runs on its streaming threads: they return into C code, so no exception may leave them;
// one that would is logged on the UI thread and the callback gives its failure answer.
#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

// A failure of the media layer. Such failures are logged and never shown: the player reports what
// they mean to the user in its own words.
class EMediaGraphError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The class name and message of E (empty message for an exception that is no std::exception).
void DescribeException(const std::exception_ptr &E, QString &ClassName, QString &Message);
// True when E is a failure of the media layer (EMediaGraphError or a class derived from it).
bool IsMediaGraphError(const std::exception_ptr &E);
// "Exception: class=<ClassName>, message=<Message>".
QString ExceptionLogLine(const QString &ClassName, const QString &Message);

// What becomes of an exception that reaches the end of the UI thread's own work (an event, or a callback
// of the media layer's bus watch): the program installs its handler (logged and shown); without one it
// is logged. Never throws.
void HandleUIThreadException(const std::exception_ptr &E) noexcept;
void SetUIThreadExceptionHandler(std::function<void(const std::exception_ptr &)> Handler);

// Logs E on the UI thread: at once when called there, else queued to it. Never throws.
void LogExceptionFromAnyThread(const std::exception_ptr &E) noexcept;

// Runs Body on a streaming thread; whatever it throws is logged and Failure is returned instead.
template <typename R, typename Body>
R RunStreamingCallback(R Failure, Body &&Run) noexcept
{
    try {
        return Run();
    } catch (...) {
        LogExceptionFromAnyThread(std::current_exception());
        return Failure;
    }
}
