#pragma once
// The split subtitle dialog: one subtitle of a list is split in two after a chosen text line and at a
// chosen frame or time. The editor's split command, the translator's split buttons and the player's
// split command open it through SplitSubtitleDialog. One window for the whole run; each call refills it.
#include <QDialog>
#include <QStringList>

#include "DelphiTypes.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;
class TSubtitles;
class TVokValEdit;

class TfrmSplitSubtitle : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplitSubtitle(QWidget *Parent = nullptr);

    // Fills the window for subtitle Index of List: the text, the marker and the split point (the
    // playback position when it lies inside the subtitle, else the middle of it). False for an index
    // outside the list.
    bool Prepare(TSubtitles *List, int Index);
    // What OK does: the parts from the text box and the marker, the point from the edit, and the
    // model's split. False when the list or subtitle went away.
    bool Apply();

    // The lines of the text box (a trailing empty line is not a line).
    QStringList MemoLines() const;
    // The first part: the first SplitLine lines, empty ones included; the second part: the rest
    // without empty lines. A part with no line gets the one line "New subtitle".
    QStringList FirstPart() const;
    QStringList SecondPart() const;

    // Handlers.
    void memoSubtitleChange();
    void btnUpClick();
    void btnDownClick();
    void btnOKClick();
    void btnCancelClick();

    // The number of lines that go to the first part (at least 1) and its largest value (the number of
    // lines less one, kept within 1 .. 5).
    int SplitLine = 1;
    int MaxSplitLine = 1;

    QPlainTextEdit *memoSubtitle = nullptr;
    QFrame *panelSplitter = nullptr;
    TVokValEdit *edSplitPoint = nullptr;
    QPushButton *btnUp = nullptr;
    QPushButton *btnDown = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    // PgUp and PgDn move the marker (consumed); true when the key was one of them.
    bool memoSubtitleKeyDown(int Key);
    // The marker under line SplitLine of the text box.
    void placeMarker();

    TSubtitles *FList = nullptr;
    int FIndex = -1;
};

extern TfrmSplitSubtitle *frmSplitSubtitle;

// Splits subtitle Index of List in two as the user chooses in the split dialog (modal). Nothing for an
// index outside the list; Cancel leaves the list as it was. True when the subtitle was split.
bool SplitSubtitleDialog(TSubtitles *List, int Index);
