#pragma once
// The style organizer.
// An empty window until its own work lands; created at start and alive for the whole run.
#include <QDialog>

class TfrmStyleOrganizer : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmStyleOrganizer(QWidget *Parent = nullptr);
};

extern TfrmStyleOrganizer *frmStyleOrganizer;
