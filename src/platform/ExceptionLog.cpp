/*
 * Turns an exception into a log line and sees that the line is written on the UI thread. The
 * std::exception_ptr is rethrown inside a local try block, because only a catch clause can reveal
 * its type and message. A UI thread failure goes first to the installed handler and falls through
 * to the log when there is none or the handler throws.
 */
#include "ExceptionLog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <utility>

#include "DelphiFormat.h"
#include "LogFile.h"

namespace {

QString demangled(const std::type_info *Type)
{
    if (!Type)
        return QStringLiteral("unknown");
    int status = 0;
    char *name = abi::__cxa_demangle(Type->name(), nullptr, nullptr, &status);
    // A name that cannot be demangled is used in its raw form.
    const QString result = QString::fromUtf8(status == 0 && name ? name : Type->name());
    std::free(name);
    return result;
}

std::function<void(const std::exception_ptr &)> &uiThreadHandler()
{
    // Built on first use, so a handler can be installed even during static initialisation.
    static std::function<void(const std::exception_ptr &)> handler;
    return handler;
}

} // namespace

void DescribeException(const std::exception_ptr &E, QString &ClassName, QString &Message)
{
    ClassName.clear();
    Message.clear();
    if (!E)
        return;
    try {
        std::rethrow_exception(E);
    } catch (const std::exception &e) {
        // typeid on the reference gives the thrown class, not std::exception.
        ClassName = demangled(&typeid(e));
        Message = QString::fromUtf8(e.what());
    } catch (...) {
        ClassName = demangled(abi::__cxa_current_exception_type());
    }
}

bool IsMediaGraphError(const std::exception_ptr &E)
{
    if (!E)
        return false;
    try {
        std::rethrow_exception(E);
    } catch (const EMediaGraphError &) {
        return true;
    } catch (...) {
        return false;
    }
}

QString ExceptionLogLine(const QString &ClassName, const QString &Message)
{
    return Format(QStringLiteral("Exception: class=%s, message=%s"), {ClassName, Message});
}

void LogExceptionFromAnyThread(const std::exception_ptr &E) noexcept
{
    try {
        QString className;
        QString message;
        DescribeException(E, className, message);
        const QString line = ExceptionLogLine(className, message);
        QCoreApplication *app = QCoreApplication::instance();
        // The queued lambda holds its own copy of the line, since it runs after this function has
        // returned. Without an application object the calling thread writes directly.
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(app, [line] { LogWrite(line); }, Qt::QueuedConnection);
        else
            LogWrite(line);
    } catch (...) {
        // Nothing more can be done for it here.
    }
}

void HandleUIThreadException(const std::exception_ptr &E) noexcept
{
    try {
        if (uiThreadHandler()) {
            uiThreadHandler()(E);
            return;
        }
    } catch (...) {
        // The handler itself failed: the exception is logged below.
    }
    LogExceptionFromAnyThread(E);
}

void SetUIThreadExceptionHandler(std::function<void(const std::exception_ptr &)> Handler)
{
    uiThreadHandler() = std::move(Handler);
}
