#pragma once
// Subtitle properties: the headers of both lists and the default header.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmSubSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSubSettings(QWidget *Parent = nullptr);
};

extern TfrmSubSettings *frmSubSettings;
