#pragma once
// Subtitle properties ("Credits & properties"): the header (TSubtitleInfo) of the main list, of the
// second list and the default header DefaultSubtitleInfo (what a list read from a format without a
// header receives), one tab each, edited on working copies: OK writes all three back, Cancel none.
// The tabs also show facts about their list (path, format, time mode, count, modified, encoding).
//
// A list whose header OK changed is marked modified, so that the change is not lost at close without
// the question to save it. The offset is kept in seconds whatever unit its edit shows.
#include <QDialog>
#include <QString>

#include "SubtitleGeneralUnit.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TMemIniFile;
class TVokValEdit;

class TfrmSubSettings : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSubSettings(QWidget *Parent = nullptr);

    // Fills the controls from a working copy and the information group from List (none: empty).
    void ShowSubtitleInfo(const TSubtitleInfo &Info, const TGenSubtitles *List);
    // Reads the controls back into a working copy.
    void SaveSubtitleInfo(TSubtitleInfo &Info);
    // The non-empty lines of a memo, each followed by one blank, joined, then trimmed.
    static QString JoinMemoLines(const QString &Lines);

    // Handlers.
    void FormShow();
    void tabcontrolMainActiveTabChange(int NewTab);
    void btnOKClick();
    void btnCancelClick();
    void edOffsetUnitClick();

    // The working copies of the three tabs: 0 the main list, 1 the second list, 2 the default header.
    TSubtitleInfo MainInfo;
    TSubtitleInfo SecondInfo;
    TSubtitleInfo DefaultInfo;

    QTabWidget *tabcontrolMain = nullptr;
    QLineEdit *edTitle = nullptr;
    QLineEdit *edAuthor = nullptr;
    QLineEdit *edTranslatedBy = nullptr;
    QLineEdit *edEditedBy = nullptr;
    QLineEdit *edTimedBy = nullptr;
    QLineEdit *edCheckedBy = nullptr;
    QPlainTextEdit *memoSynchPoint = nullptr;
    QLineEdit *edUpdateAuthor = nullptr;
    QPlainTextEdit *memoUpdateDetails = nullptr;
    QRadioButton *rbgcNormal = nullptr;
    QRadioButton *rbgcReverse = nullptr;
    TVokValEdit *edPlayResX = nullptr;
    TVokValEdit *edPlayResY = nullptr;
    TVokValEdit *edPlayResBpp = nullptr;
    TVokValEdit *edTimerRes = nullptr;
    TVokValEdit *edOffset = nullptr;
    QRadioButton *rbgwSmart = nullptr;
    QRadioButton *rbgwEOLNN = nullptr;
    QRadioButton *rbgwEOLNnN = nullptr;
    QRadioButton *rbgwSmartAlt = nullptr;
    QLabel *lblPath = nullptr;
    QLabel *lblFormat = nullptr;
    QLabel *lblTimeMode = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblChanged = nullptr;
    QLabel *lblEncoding = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;

private:
    TSubtitleInfo &copyOf(int Tab);
    const TGenSubtitles *listOf(int Tab) const;

    int FActiveTab = 0;
    // What the controls showed of the copy, so that a value left alone keeps its exact stored form.
    TSubtitleInfo FShown;
    QString FShownSpeed, FShownOffset, FShownSynch, FShownDetails;
};

extern TfrmSubSettings *frmSubSettings;

// True when every field of the two headers is the same.
bool SameSubtitleInfo(const TSubtitleInfo &A, const TSubtitleInfo &B);

// A subtitle header in one INI section (the configuration keeps DefaultSubtitleInfo in
// "DefaultSubInfo"): texts as strings (the two multi-line texts as one value with their line breaks
// escaped), Collisions (0 .. 1), PlayResX, PlayResY and PlayResBpp as integers, TimerSpeed and TimerShift
// as floats. WordWrap is not stored; reading makes it 0. Missing keys give the defaults (PlayRes 384 x
// 288 x 32, speed 100).
void ReadSubtitleInfo(TMemIniFile *Ini, const QString &Section, TSubtitleInfo &Info);
void WriteSubtitleInfo(const TSubtitleInfo &Info, TMemIniFile *Ini, const QString &Section);
