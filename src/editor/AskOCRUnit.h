#pragma once
// The question whether to make one text-recognition correction.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmAskOCR : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAskOCR(QWidget *Parent = nullptr);
};

extern TfrmAskOCR *frmAskOCR;
