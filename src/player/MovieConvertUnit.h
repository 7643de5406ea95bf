#pragma once
// Movie conversion to Matroska: the film loaded in the player, with the main and the second subtitle
// list, remuxed into one Matroska file. The tracks of the film and of the lists are listed and each
// can be left out; the conversion runs in a pipeline of its own (MatroskaRemux), with its progress
// shown, and can be cancelled. The player's graph is not touched: showing the window pauses the film,
// and closing it leaves the player as it was (its film or disc, its position).
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "MatroskaRemux.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TVokSaveDialog;
class QTimer;
class QToolButton;
class QTreeWidget;
class TSubtitles;

struct TTrackInfo
{
    QString SourceName;  // the file the track comes from
    QString Caption;
    QString PinName;     // the stream's id within its file
    QString Language = QStringLiteral("und");
    QString TrackName;
    bool Enabled = true;
    bool Present = false;
};
using TTracks = QList<TTrackInfo>;
using TFiles = QStringList;

extern const TTrackInfo EmptyTrackInfo;

bool FileListContains(const TFiles &Files, const QString &Name);
int AddTrack(TTracks &Tracks);
void DeleteTrack(TTracks &Tracks, int Index);
void UnmarkTracks(TTracks &Tracks);
int FindTrack(const TTracks &Tracks, const QString &SourceName, const QString &PinName);
void RemoveTracksByMark(TTracks &Tracks, bool Mark);

// A subtitle list as the muxer takes it, made with the list's own writer: SSA and ASS lists keep their
// header (styles) and events; every other list goes as SubRip text. False when the list has nothing.
bool SubtitlesForMux(TSubtitles *Subs, TRemuxSubtitles &Out);

class TfrmMovieConvert : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMovieConvert(QWidget *Parent = nullptr);

    TTracks FTracks;
    TFiles FFiles;

    QTreeWidget *treeFiles = nullptr;
    QPushButton *btnAddFile = nullptr;
    QPushButton *btnRemoveFile = nullptr;
    QCheckBox *cbMux1Sub = nullptr;
    QCheckBox *cbMux2Sub = nullptr;
    QCheckBox *cbSaveSub = nullptr;
    QTreeWidget *treeTracks = nullptr;
    QCheckBox *cbTrackEnabled = nullptr;
    QComboBox *cmbLanguage = nullptr;
    QLineEdit *edTrackName = nullptr;
    QLineEdit *edOutputFile = nullptr;
    QToolButton *btnOutputFile = nullptr;
    // The output file's dialog (its folder is kept with the workspace).
    TVokSaveDialog *SaveFileDialog = nullptr;
    QPushButton *btnMux = nullptr;
    QPushButton *btnCancelMux = nullptr;
    QPushButton *btnClose = nullptr;
    QProgressBar *WaitingProgress = nullptr;

    void RefreshTracks();
    void RefreshLists();
    void cbMux1SubClick(QCheckBox *Sender);
    // Takes the name as the output file unless it is one of the sources (then the user is told).
    bool SetOutputFile(const QString &FileName);
    void edOutputFileButtonClick();
    // The folder the user went to in the output file's dialog is where it opens next time.
    void SaveFileDialogFolderChange(const QString &Folder);
    void treeTracksFocusChanged();
    void cbTrackEnabledClick();
    void btnMuxClick();
    void btnCancelMuxClick();
    bool Muxing() const { return FRemux.Running(); }
    // Closes the window: a running conversion is cancelled; the player stays as it is.
    void done(int Result) override;

signals:
    // The conversion ended (after its message): Ok when the file is complete.
    void ConversionDone(bool Ok);

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void conversionFinished(bool Ok, const QString &Error);
    TSubtitles *listOf(QCheckBox *Box) const;

    MatroskaRemux FRemux;
    QTimer *FProgressTimer = nullptr;
    QString FProbedFile;
    QList<TRemuxStream> FStreams;
};

extern TfrmMovieConvert *frmMovieConvert;
