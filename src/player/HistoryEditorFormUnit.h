#pragma once
// The history editor: the dates on which a film was watched, newest first, picked with a date picker.
#include <QDialog>

class QDateEdit;
class QListWidget;
class QPushButton;

class TfrmHistoryEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmHistoryEditor(QWidget *Parent = nullptr);

    // The picker's date in the system's short date format, as the list holds dates.
    QString PickedDateText() const;

    void btnTodayClick();
    void btnAddDateClick();
    void btnReplaceDateClick();
    void btnRemoveDateClick();

    QListWidget *lbHistory = nullptr;
    QDateEdit *date = nullptr;
    QPushButton *btnAddDate = nullptr;
    QPushButton *btnToday = nullptr;
    QPushButton *btnReplaceDate = nullptr;
    QPushButton *btnRemoveDate = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Shows the dates of Current (comma-separated). On OK Result is the list's entries, trimmed, empty
// ones skipped, joined by ", "; on Cancel it is Current; either way as a data text (no "|", no line
// break). True when closed with OK.
bool EditHistory(const QString &Caption, const QString &Current, QString &Result);
