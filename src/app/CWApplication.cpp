#include "CWApplication.h"

#include <QThreadPool>

#include "DeferredStyleIcons.h"
#include "ExceptionLog.h"
#include "FontAccess.h"
#include "MainUnit.h"

TCWApplication::TCWApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The model measures texts and adds a script's fonts through the window system's fonts.
    InstallFontAccess();
    // The windows are all made at start, most of them hidden: the style's icons wait until they are seen.
    InstallDeferredIconStyle();
    // Qt's raster painter hands a fill of many rows (a toolbar's background, a tab page's frame: one
    // span per row) to the global thread pool in pieces of about 64 rows. With a pool thread per core
    // each piece wakes another thread, and the hand-offs cost more than the fills: a start painted the
    // windows in 2,246 such pieces. One pool thread stays awake through the pieces of a fill; nothing
    // of the program's own runs in that pool.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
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
