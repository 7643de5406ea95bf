#include "CWApplication.h"

#include "DeferredStyleIcons.h"
#include "ExceptionLog.h"
#include "MainUnit.h"

TCWApplication::TCWApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The windows are all made at start, most of them hidden: the style's icons wait until they are seen.
    InstallDeferredIconStyle();
    SetUIThreadExceptionHandler([](const std::exception_ptr &E) { TfrmMain::AppEventsException(E); });
}

TCWApplication::~TCWApplication()
{
    SetUIThreadExceptionHandler(nullptr);
}

bool TCWApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        HandleUIThreadException(std::current_exception());
    }
    return false;
}
