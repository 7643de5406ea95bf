#pragma once
// Movie conversion to Matroska.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmMovieConvert : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMovieConvert(QWidget *Parent = nullptr);
};

extern TfrmMovieConvert *frmMovieConvert;
