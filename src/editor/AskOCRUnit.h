#pragma once
// The three windows of the text-recognition (OCR) repair: the question whether to make one
// correction (shown inside the subtitle's text), the statistics of a run, and the editor of the
// program-wide error list.
#include <QDialog>
#include <functional>

#include "OcrErrorListUnit.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QAction;
class TSubtitle;
class TVirtualEditTree;
class TVokOpenDialog;
class TVokSaveDialog;

// The question window; created at start and alive for the whole run.
class TfrmAskOCR : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAskOCR(QWidget *Parent = nullptr);

    void FormShow();
    void btnYesClick();
    void btnNoClick();
    void btnCancelClick();

    QLabel *captAsk = nullptr;
    QLabel *captAskWhat = nullptr;
    QLabel *captSubtitle = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnNo = nullptr;
    QPushButton *btnCancel = nullptr;
    QPlainTextEdit *memo = nullptr;
};

extern TfrmAskOCR *frmAskOCR;

// The statistics of the last repair run: one row per rule and the sums.
class TfrmOcrStats : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOcrStats(QWidget *Parent = nullptr);

    void FormShow();
    void StatsTreeGetText(int Row, int Column, QString &CellText) const;

    TVirtualEditTree *StatsTree = nullptr;
    QPushButton *btnOK = nullptr;
};

// The editor of the program-wide error list; works on OcrErrors directly (there is no cancel).
class TfrmOCRErrorEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmOCRErrorEditor(QWidget *Parent = nullptr);

    void FormShow();
    void FormHide();
    void aAddExecute();
    void aRemoveExecute();
    void aLoadExecute();
    void aSaveExecute();
    void aDefaultExecute();
    void OcrTreeGetEditText(int Row, int Column, QString &CellText) const;
    void OcrTreeNewText(int Row, int Column, const QString &NewText);

    QToolBar *tlbOCREditor = nullptr;
    QAction *aAdd = nullptr;
    QAction *aRemove = nullptr;
    QAction *aLoad = nullptr;
    QAction *aSave = nullptr;
    QAction *aDefault = nullptr;
    TVirtualEditTree *OcrTree = nullptr;
    QPushButton *btnOK = nullptr;
    TVokOpenDialog *OpenOcrDialog = nullptr;
    TVokSaveDialog *SaveOcrDialog = nullptr;

protected:
    void hideEvent(QHideEvent *Event) override;
};

// Asks about one correction: Pos is the 1-based position of the found text in line LineIndex and Len
// its length; SubIndex the 0-based index of the subtitle, SubCount the number of subtitles. Returns
// 6 (Yes), 7 (No) or 2 (Cancel); 2 at once without a subtitle.
int AskOCRCorrection(TSubtitle *Sub, const tOcrItem &Item, int LineIndex, int Pos, int Len, int SubIndex,
                     int SubCount);
// Shows the statistics of the last run modally.
void ShowOcrStats();
// Shows the error-list editor modally.
void EditOCRErrorList();

// Runs the three windows in place of their modal loop (tests answer through it): receives the filled
// window and returns the result the window would have closed with. The previous runner is returned.
using TOcrDialogRunner = std::function<int(QDialog *Form)>;
TOcrDialogRunner SetOcrDialogRunner(TOcrDialogRunner Runner);
