/*
 * Remuxes the current film, together with up to two subtitle lists, into a Matroska file.
 * RefreshTracks rebuilds FFiles and FTracks from the film's probed streams and the ticked subtitle
 * boxes, and RefreshLists draws them. Row n of treeTracks stands for FTracks[n], so the two are
 * called as a pair, in that order. btnMuxClick turns the lists into the arguments of FRemux, a
 * timer shows the progress, and conversionFinished handles the end of the run.
 */
#include "MovieConvertUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "GlobalUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
#include "VokCommonDialogs.h"

TfrmMovieConvert *frmMovieConvert = nullptr;

// The starting value that AddTrack copies for each new track.
const TTrackInfo EmptyTrackInfo;

namespace {

// A caption named, so that the language file reaches it.
QLabel *namedLabel(QWidget *Parent, const char *Name, const char *Caption)
{
    auto *label = new QLabel(QString::fromLatin1(Caption), Parent);
    label->setObjectName(QString::fromLatin1(Name));
    return label;
}

// The id under which a subtitle list appears as a track of its file.
const QString SubtitleTrackPin = QStringLiteral("subtitles");

// "H:MM:SS.cc" (SSA and ASS) or "HH:MM:SS,mmm" (SubRip) in nanoseconds; -1 when it is neither.
qint64 timeNs(const QString &Text)
{
    // One pattern serves both notations, since the fraction may follow a point or a comma and have
    // one to three digits.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+):(\\d{1,2}):(\\d{1,2})[.,](\\d{1,3})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(Text);
    if (!m.hasMatch())
        return -1;
    const QString fraction = m.captured(4);
    qint64 ms = fraction.toLongLong();
    // Pads the fraction to milliseconds: in "0:00:01.25" the 25 becomes 250, and the result is
    // 1250 ms, or 1250000000 ns.
    for (qsizetype i = fraction.size(); i < 3; ++i)
        ms *= 10;
    const qint64 seconds = m.captured(1).toLongLong() * 3600 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
    return (seconds * 1000 + ms) * 1000000;
}

QByteArray joined(const QStringList &Lines)
{
    return Lines.join(QLatin1Char('\n')).toUtf8();
}

} // namespace

bool FileListContains(const TFiles &Files, const QString &Name)
{
    return Files.contains(Name);
}

// Returns the index of the new track, which stays right only until a track before it is removed.
int AddTrack(TTracks &Tracks)
{
    Tracks.append(EmptyTrackInfo);
    return int(Tracks.size()) - 1;
}

void DeleteTrack(TTracks &Tracks, int Index)
{
    if (Index >= 0 && Index < Tracks.size())
        Tracks.removeAt(Index);
}

// First step of a mark and sweep: RefreshTracks clears the marks, sets them on the tracks it still
// finds, and RemoveTracksByMark takes out the rest.
void UnmarkTracks(TTracks &Tracks)
{
    for (TTrackInfo &t : Tracks)
        t.Present = false;
}

// Source and pin together identify a track, because one film file supplies several. Returns -1
// when there is no such pair.
int FindTrack(const TTracks &Tracks, const QString &SourceName, const QString &PinName)
{
    for (int i = 0; i < Tracks.size(); ++i)
        if (Tracks.at(i).SourceName == SourceName && Tracks.at(i).PinName == PinName)
            return i;
    return -1;
}

void RemoveTracksByMark(TTracks &Tracks, bool Mark)
{
    // Runs backwards, so that a removal does not shift the tracks still to be looked at.
    for (int i = int(Tracks.size()) - 1; i >= 0; --i)
        if (Tracks.at(i).Present == Mark)
            Tracks.removeAt(i);
}

// Saves the list as text lines and parses those lines back into timed cues, so the muxed subtitles
// match what saving would write. Out is reset first, and false means that it holds no cue, be it
// for a missing or empty list or because no line could be read.
bool SubtitlesForMux(TSubtitles *Subs, TRemuxSubtitles &Out)
{
    Out = TRemuxSubtitles();
    if (!Subs || Subs->Count() == 0)
        return false;
    QStringList lines;
    // Formats 4 and 5 are written as they are and parsed as events; any other format is written as
    // 2 and parsed as SubRip blocks.
    const bool ssa = Subs->Format == 4 || Subs->Format == 5;
    TSubtitleOptions options = frmMain ? frmMain->SubtitleOptions : TSubtitleOptions();
    // The options are a copy, so switching these two off leaves the main window's settings alone.
    options.SSA.ExtractEmbedded = options.SSA.RegisterFonts = false;
    Subs->SaveToLines(&lines, options, ssa ? Subs->Format : 2);
    if (ssa) {
        Out.Type = Subs->Format == 5 ? TRemuxSubtitles::Kind::Ass : TRemuxSubtitles::Kind::Ssa;
        // The header is everything up to the events' format line; each event becomes a block:
        // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text" (times go to the block).
        QStringList header;
        bool inEvents = false, headerDone = false;
        int order = 0;
        for (const QString &line : std::as_const(lines)) {
            if (!headerDone) {
                header << line;
                if (line.trimmed().compare(QLatin1String("[Events]"), Qt::CaseInsensitive) == 0)
                    inEvents = true;
                else if (inEvents && line.startsWith(QLatin1String("Format:"), Qt::CaseInsensitive))
                    headerDone = true;
                continue;
            }
            if (!line.startsWith(QLatin1String("Dialogue:"), Qt::CaseInsensitive))
                continue;
            // "Dialogue:" is 9 characters long.
            const QString body = line.mid(9).trimmed();
            const QStringList f = body.split(QLatin1Char(','));
            // Ten fields are the least an event has. Commas within the text only add more, and
            // joining from field 3 on puts them back.
            if (f.size() < 10)
                continue;
            const qint64 start = timeNs(f.at(1)), end = timeNs(f.at(2));
            if (start < 0 || end < 0)
                continue;
            const QString rest = QStringList(f.mid(3)).join(QLatin1Char(','));
            // "0,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hi, you" as the first event gives a cue
            // from 1000000000 to 2500000000 ns with the block "0,0,Default,,0,0,0,,Hi, you". The
            // order number grows only for events that are taken, so it has no gaps.
            Out.Cues.append({start, end, (QString::number(order++) + QLatin1Char(',') + f.at(0).trimmed()
                                          + QLatin1Char(',') + rest).toUtf8()});
        }
        Out.Header = joined(header) + '\n';
    } else {
        // SubRip blocks: number, time line, text lines, a blank line.
        static const QRegularExpression timeLine(QStringLiteral("^\\s*(\\S+)\\s*-->\\s*(\\S+)"));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = timeLine.match(lines.at(i));
            // Number lines and stray lines do not match and are passed over; a block is recognised
            // by its time line alone.
            if (!m.hasMatch())
                continue;
            const qint64 start = timeNs(m.captured(1)), end = timeNs(m.captured(2));
            QStringList text;
            qsizetype j = i + 1;
            for (; j < lines.size() && !lines.at(j).trimmed().isEmpty(); ++j)
                text << lines.at(j);
            // Leaves i on the blank line that ended the text, and the loop's own step moves past
            // it. A text line that looks like a time line is therefore not taken for a new block.
            i = j;
            // A block with an unreadable time is dropped, though its text lines have been skipped
            // with it.
            if (start >= 0 && end >= 0)
                Out.Cues.append({start, end, joined(text)});
        }
    }
    return !Out.Cues.isEmpty();
}

TfrmMovieConvert::TfrmMovieConvert(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmMovieConvert"));
    setWindowTitle(QStringLiteral("Movie conversion"));
    resize(800, 600);
    setMinimumSize(800, 340);

    auto *box = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    box->addLayout(lists, 1);

    auto *inputGroup = new QGroupBox(QStringLiteral("Input files"), this);
    inputGroup->setObjectName(QStringLiteral("gbInputFiles"));
    auto *input = new QVBoxLayout(inputGroup);
    treeFiles = new QTreeWidget(inputGroup);
    treeFiles->setObjectName(QStringLiteral("treeFiles"));
    treeFiles->setHeaderHidden(true);
    treeFiles->setRootIsDecorated(false);
    treeFiles->setColumnWidth(0, 220);
    input->addWidget(treeFiles, 1);
    auto *fileButtons = new QHBoxLayout;
    btnAddFile = new QPushButton(QStringLiteral("Add..."), inputGroup);
    btnAddFile->setObjectName(QStringLiteral("btnAddFile"));
    btnAddFile->setEnabled(false);
    btnRemoveFile = new QPushButton(QStringLiteral("Remove"), inputGroup);
    btnRemoveFile->setObjectName(QStringLiteral("btnRemoveFile"));
    btnRemoveFile->setEnabled(false);
    fileButtons->addWidget(btnAddFile);
    fileButtons->addWidget(btnRemoveFile);
    fileButtons->addStretch(1);
    input->addLayout(fileButtons);
    cbMux1Sub = new QCheckBox(QStringLiteral("Multiplex First subtitles"), inputGroup);
    cbMux1Sub->setObjectName(QStringLiteral("cbMux1Sub"));
    cbMux2Sub = new QCheckBox(QStringLiteral("Multiplex Second subtitles"), inputGroup);
    cbMux2Sub->setObjectName(QStringLiteral("cbMux2Sub"));
    cbSaveSub = new QCheckBox(QStringLiteral("Auto-save subtitles before muxing"), inputGroup);
    cbSaveSub->setObjectName(QStringLiteral("cbSaveSub"));
    cbSaveSub->setChecked(true);
    input->addWidget(cbMux1Sub);
    input->addWidget(cbMux2Sub);
    input->addWidget(cbSaveSub);
    lists->addWidget(inputGroup, 1);

    auto *trackGroup = new QGroupBox(QStringLiteral("Tracks"), this);
    trackGroup->setObjectName(QStringLiteral("gbTracks"));
    auto *tracks = new QVBoxLayout(trackGroup);
    treeTracks = new QTreeWidget(trackGroup);
    treeTracks->setObjectName(QStringLiteral("treeTracks"));
    treeTracks->setHeaderHidden(true);
    treeTracks->setRootIsDecorated(false);
    tracks->addWidget(treeTracks, 1);
    auto *trackEdit = new QHBoxLayout;
    cbTrackEnabled = new QCheckBox(QStringLiteral("Enabled"), trackGroup);
    cbTrackEnabled->setObjectName(QStringLiteral("cbTrackEnabled"));
    cmbLanguage = new QComboBox(trackGroup);
    cmbLanguage->setObjectName(QStringLiteral("cmbLanguage"));
    cmbLanguage->setEditable(true);
    cmbLanguage->setEditText(QStringLiteral("eng"));
    cmbLanguage->setEnabled(false);
    edTrackName = new QLineEdit(trackGroup);
    edTrackName->setObjectName(QStringLiteral("edTrackName"));
    edTrackName->setEnabled(false);
    trackEdit->addWidget(cbTrackEnabled);
    trackEdit->addWidget(namedLabel(trackGroup, "captLanguage", "Language:"));
    trackEdit->addWidget(cmbLanguage);
    trackEdit->addWidget(namedLabel(trackGroup, "captTrackName", "Track name:"));
    trackEdit->addWidget(edTrackName, 1);
    tracks->addLayout(trackEdit);
    lists->addWidget(trackGroup, 2);

    auto *output = new QHBoxLayout;
    output->addWidget(namedLabel(this, "captOutputFile", "Output file:"));
    edOutputFile = new QLineEdit(QDir::home().absoluteFilePath(QStringLiteral("output.mkv")), this);
    edOutputFile->setObjectName(QStringLiteral("edOutputFile"));
    edOutputFile->setReadOnly(true);
    btnOutputFile = new QToolButton(this);
    btnOutputFile->setObjectName(QStringLiteral("btnOutputFile"));
    btnOutputFile->setText(QStringLiteral("..."));
    output->addWidget(edOutputFile, 1);
    output->addWidget(btnOutputFile);
    box->addLayout(output);
    SaveFileDialog = new TVokSaveDialog(this);
    SaveFileDialog->setObjectName(QStringLiteral("SaveFileDialog"));
    SaveFileDialog->SetFilter(QStringLiteral("Matroska files|*.mkv"));
    SaveFileDialog->SetDefaultExt(QStringLiteral("mkv"));
    // Each folder entered in the dialog is kept as its next starting folder, see
    // SaveFileDialogFolderChange.
    connect(SaveFileDialog, &TVokFileDialogBase::directoryEntered, this,
            [this](const QString &Folder) { SaveFileDialogFolderChange(Folder); });

    auto *buttons = new QHBoxLayout;
    WaitingProgress = new QProgressBar(this);
    WaitingProgress->setObjectName(QStringLiteral("WaitingProgress"));
    // Progress is multiplied by 1000 to fit this range, so a value of 0.25 puts the bar at 250.
    WaitingProgress->setRange(0, 1000);
    WaitingProgress->setVisible(false);
    btnMux = new QPushButton(QStringLiteral("Start muxing"), this);
    btnMux->setObjectName(QStringLiteral("btnMux"));
    btnCancelMux = new QPushButton(QStringLiteral("Cancel muxing"), this);
    btnCancelMux->setObjectName(QStringLiteral("btnCancelMux"));
    btnCancelMux->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(WaitingProgress, 1);
    buttons->addWidget(btnMux);
    buttons->addWidget(btnCancelMux);
    buttons->addWidget(btnClose);
    box->addLayout(buttons);

    FProgressTimer = new QTimer(this);
    FProgressTimer->setInterval(200);
    connect(FProgressTimer, &QTimer::timeout, this,
            [this] { WaitingProgress->setValue(int(FRemux.Progress() * 1000)); });
    connect(&FRemux, &MatroskaRemux::finished, this, &TfrmMovieConvert::conversionFinished);
    // The boxes are wired through clicked, which setChecked does not emit. Ticking them from code,
    // as showEvent and treeTracksFocusChanged do, thus does not run the handlers.
    connect(cbMux1Sub, &QCheckBox::clicked, this, [this] { cbMux1SubClick(cbMux1Sub); });
    connect(cbMux2Sub, &QCheckBox::clicked, this, [this] { cbMux1SubClick(cbMux2Sub); });
    connect(btnOutputFile, &QToolButton::clicked, this, [this] { edOutputFileButtonClick(); });
    connect(treeTracks, &QTreeWidget::currentItemChanged, this, [this] { treeTracksFocusChanged(); });
    connect(cbTrackEnabled, &QCheckBox::clicked, this, [this] { cbTrackEnabledClick(); });
    connect(btnMux, &QPushButton::clicked, this, [this] { btnMuxClick(); });
    connect(btnCancelMux, &QPushButton::clicked, this, [this] { btnCancelMuxClick(); });
    // Goes through done, so that closing also cancels a running conversion.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

// Ties each subtitle box to its global list. The result can be null, and the callers test for that
// before using it.
TSubtitles *TfrmMovieConvert::listOf(QCheckBox *Box) const
{
    if (Box == cbMux1Sub)
        return MainSubtitles;
    if (Box == cbMux2Sub)
        return SecondSubtitles;
    return nullptr;
}

// Brings FFiles and FTracks up to date without losing the user's choices: a track that is still
// there is found again and keeps its Enabled state. A subtitle track whose box is unticked is
// removed, and ticking the box again adds it as a new track with default values.
void TfrmMovieConvert::RefreshTracks()
{
    UnmarkTracks(FTracks);
    FFiles.clear();
    // The film's streams are read once per film; its tracks keep their choice across refreshes.
    if (FProbedFile != MovieFileName) {
        FStreams.clear();
        // Set before the probe, so a film that could not be read is not probed again at each
        // refresh but only after the name has changed.
        FProbedFile = MovieFileName;
        QString error;
        if (!MovieFileName.isEmpty() && !MatroskaRemux::ProbeStreams(MovieFileName, FStreams, error))
            LogWrite(QStringLiteral("Movie conversion: ") + error);
    }
    auto mark = [this](const QString &Source, const QString &Pin, const QString &Caption) {
        int i = FindTrack(FTracks, Source, Pin);
        if (i < 0) {
            i = AddTrack(FTracks);
            FTracks[i].SourceName = Source;
            FTracks[i].PinName = Pin;
            // The caption is set only when the track is first added; a track found again keeps the
            // one it has.
            FTracks[i].Caption = Caption;
        }
        FTracks[i].Present = true;
    };
    if (!FStreams.isEmpty()) {
        FFiles << MovieFileName;
        for (const TRemuxStream &s : std::as_const(FStreams))
            mark(MovieFileName, s.StreamId, s.Caption);
    }
    for (QCheckBox *box : {cbMux1Sub, cbMux2Sub}) {
        TSubtitles *subs = listOf(box);
        // The file name serves as the source of the track, so a list without one gets no row.
        if (!box->isChecked() || !subs || subs->FileName.isEmpty())
            continue;
        FFiles << subs->FileName;
        mark(subs->FileName, SubtitleTrackPin,
             QStringLiteral("Subtitles - ") + ((subs->Format == 4 || subs->Format == 5) ? QStringLiteral("SSA/ASS")
                                                                                         : QStringLiteral("text")));
    }
    RemoveTracksByMark(FTracks, false);
}

// Redraws both trees from FFiles and FTracks and must follow each change to them, because the
// selected row number is used directly as an index into FTracks.
void TfrmMovieConvert::RefreshLists()
{
    treeFiles->clear();
    for (const QString &f : std::as_const(FFiles)) {
        auto *row = new QTreeWidgetItem(treeFiles, {f});
        row->setToolTip(0, f);
    }
    // Remembered as a row number, since clear deletes the items themselves.
    const int current = treeTracks->currentItem() ? treeTracks->indexOfTopLevelItem(treeTracks->currentItem()) : -1;
    treeTracks->clear();
    for (const TTrackInfo &t : std::as_const(FTracks)) {
        const QString text = t.Caption + QStringLiteral(" (") + QFileInfo(t.SourceName).fileName() + QLatin1Char(')');
        auto *row = new QTreeWidgetItem(treeTracks, {text});
        row->setToolTip(0, text);
        // Tracks left out are shown in red.
        if (!t.Enabled)
            row->setForeground(0, Qt::red);
    }
    // Selecting the row again also refills the edit fields through treeTracksFocusChanged. When
    // the list has become shorter than the old row, nothing is selected.
    if (current >= 0 && current < treeTracks->topLevelItemCount())
        treeTracks->setCurrentItem(treeTracks->topLevelItem(current));
}

void TfrmMovieConvert::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The conversion reads the film in a pipeline of its own: the player only pauses meanwhile and
    // keeps its film, disc and position.
    if (frmPlayer && frmPlayer->Playing())
        PauseVideo();
    for (QCheckBox *box : {cbMux1Sub, cbMux2Sub}) {
        TSubtitles *subs = listOf(box);
        // Ticked only for a list that has entries and whose file exists on disk. This comes before
        // RefreshTracks, which reads the boxes.
        box->setChecked(subs && subs->Count() > 0 && !subs->FileName.isEmpty() && QFileInfo(subs->FileName).isFile());
    }
    RefreshTracks();
    RefreshLists();
    WaitingProgress->setVisible(false);
}

void TfrmMovieConvert::cbMux1SubClick(QCheckBox *Sender)
{
    if (Sender != cbMux1Sub && Sender != cbMux2Sub)
        return;
    RefreshTracks();
    RefreshLists();
}

// Refuses an output that is one of the input files, since it would be overwritten while being
// read. It compares with FFiles as of the last refresh; on refusal the old name stays in the
// field.
bool TfrmMovieConvert::SetOutputFile(const QString &FileName)
{
    for (const QString &source : std::as_const(FFiles))
        if (MatroskaRemux::SameFile(source, FileName)) {
            ShowMessageBox(S_Convert_Error_OutputFileSame, 1, MB_OK);
            return false;
        }
    edOutputFile->setText(FileName);
    return true;
}

void TfrmMovieConvert::edOutputFileButtonClick()
{
    SaveFileDialog->SetFileName(QStringLiteral("*.mkv"));
    // The dialog opens where it was left (or where a workspace put it); the first time, in the output
    // file's folder.
    if (SaveFileDialog->InitialDir().isEmpty())
        SaveFileDialog->SetInitialDir(QFileInfo(edOutputFile->text()).absolutePath());
    if (SaveFileDialog->Execute())
        SetOutputFile(SaveFileDialog->FileName());
    RefreshTracks();
    RefreshLists();
}

void TfrmMovieConvert::SaveFileDialogFolderChange(const QString &Folder)
{
    // Called while the dialog is open, so the folder is kept even when the dialog is then
    // cancelled.
    SaveFileDialog->SetInitialDir(Folder);
}

void TfrmMovieConvert::treeTracksFocusChanged()
{
    const int i = treeTracks->currentItem() ? treeTracks->indexOfTopLevelItem(treeTracks->currentItem()) : -1;
    // No row is selected while the tree is being cleared or when it is empty; the fields then keep
    // their contents.
    if (i < 0 || i >= FTracks.size())
        return;
    cbTrackEnabled->setChecked(FTracks.at(i).Enabled);
    cmbLanguage->setEditText(FTracks.at(i).Language);
    edTrackName->setText(FTracks.at(i).TrackName);
}

void TfrmMovieConvert::cbTrackEnabledClick()
{
    const int i = treeTracks->currentItem() ? treeTracks->indexOfTopLevelItem(treeTracks->currentItem()) : -1;
    if (i < 0 || i >= FTracks.size())
        return;
    // Stored in FTracks, where the refresh below finds the track again by source and pin.
    // RefreshLists then recolours the row and restores the selection.
    FTracks[i].Enabled = cbTrackEnabled->isChecked();
    RefreshTracks();
    RefreshLists();
}

void TfrmMovieConvert::btnMuxClick()
{
    if (FRemux.Running())
        return;
    // The film or the subtitle lists may have changed since the window last drew them, so the
    // checks below work on fresh lists.
    RefreshTracks();
    RefreshLists();
    // Subtitles alone are not enough: without streams from the film there is nothing to mux them
    // with.
    if (FFiles.isEmpty() || FStreams.isEmpty()) {
        ShowMessageBox(S_Convert_Error_NoSplitters, 1, MB_OK);
        return;
    }
    const QString output = edOutputFile->text();
    // Checked again although SetOutputFile did so, because a film or subtitle file may have joined
    // the inputs after the output was chosen, and the preset name never went through that check.
    for (const QString &source : std::as_const(FFiles))
        if (MatroskaRemux::SameFile(source, output)) {
            ShowMessageBox(S_Convert_Error_OutputFileSame, 1, MB_OK);
            return;
        }
    QStringList disabled;
    // Only the film's own tracks are named as disabled; subtitle tracks are left out further down
    // by not being handed over at all.
    for (const TTrackInfo &t : std::as_const(FTracks))
        if (!t.Enabled && t.SourceName == MovieFileName)
            disabled << t.PinName;
    QList<TRemuxSubtitles> lists;
    for (QCheckBox *box : {cbMux1Sub, cbMux2Sub}) {
        TSubtitles *subs = listOf(box);
        if (!box->isChecked() || !subs)
            continue;
        // A list without a file name has no track, so t is -1 and its box alone decides.
        const int t = FindTrack(FTracks, subs->FileName, SubtitleTrackPin);
        if (t >= 0 && !FTracks.at(t).Enabled)
            continue;
        TRemuxSubtitles list;
        // A list that yields no cue is left out, and the conversion goes on without it.
        if (SubtitlesForMux(subs, list))
            lists << list;
    }
    QString error;
    // The progress bar, the cancel button and the timer are touched only after a successful start,
    // so a refused one leaves the window as it was.
    if (!FRemux.Start(MovieFileName, output, disabled, lists, error)) {
        ShowMessageBox(error, 1, MB_OK);
        return;
    }
    LogWrite(QStringLiteral("Movie conversion started: ") + output);
    WaitingProgress->setValue(0);
    WaitingProgress->setVisible(true);
    btnCancelMux->setEnabled(true);
    FProgressTimer->start();
}

void TfrmMovieConvert::btnCancelMuxClick()
{
    FRemux.Cancel();
}

void TfrmMovieConvert::conversionFinished(bool Ok, const QString &Error)
{
    FProgressTimer->stop();
    WaitingProgress->setVisible(false);
    // A result that is not Ok and has an empty Error passes without a message or a log line.
    // ConversionDone is emitted in each of the three cases.
    if (Ok) {
        btnCancelMux->setEnabled(false);
        LogWrite(QStringLiteral("Movie conversion complete"));
        ShowMessageBox(S_MSG_MovieConversionComplete, 2, MB_OK);
    } else if (!Error.isEmpty()) {
        btnCancelMux->setEnabled(false);
        LogWrite(QStringLiteral("Movie conversion failed: ") + Error);
        ShowMessageBox(Error, 1, MB_OK);
    }
    emit ConversionDone(Ok);
}

void TfrmMovieConvert::done(int Result)
{
    // QDialog sends Escape and the window's close button through here as well, so no way of
    // closing the dialog leaves a conversion running without a request to cancel.
    if (FRemux.Running())
        FRemux.Cancel();
    QDialog::done(Result);
}
