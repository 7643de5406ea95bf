#pragma once
// The memo editor: a free multi-line text (actors, abstract, note of a playlist entry).
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmMemoEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMemoEditor(QWidget *Parent = nullptr);

    QPlainTextEdit *memo = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};

// Shows Current (without its leading empty lines) for editing. On OK Result is the memo's text trimmed
// at both ends, on Cancel Current; either way as a data text (SanitizeDataText: no "|", no line
// break), since the value goes into a one-line record. True when closed with OK.
bool EditMemo(const QString &Caption, const QString &Current, QString &Result);
