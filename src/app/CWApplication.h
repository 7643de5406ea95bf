#pragma once
// The program's application object: Qt's, with the program's handler of exceptions. An exception that
// reaches the end of an event (a slot, an event handler, a timer) does not end the program: it goes to
// TfrmMain::AppEventsException (logged and shown) and the event loop goes on. The media layer's bus
// watch, which runs outside Qt's event delivery, hands its exceptions to the same handler.
#include <QApplication>

class TCWApplication : public QApplication
{
    Q_OBJECT

public:
    TCWApplication(int &argc, char **argv);
    ~TCWApplication() override;

    bool notify(QObject *Receiver, QEvent *Event) override;
};
