#pragma once
// The translator window, embedded in the main window's Translator tab: the main list against the second
// list. An empty window until its own work lands.
#include <QMainWindow>

class TfrmTranslator : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmTranslator(QWidget *Parent = nullptr);
};

extern TfrmTranslator *frmTranslator;
