#pragma once
// The player window, embedded in the main window's Player tab: the media graph (FGraph) and the
// video picture it feeds (Video with the panel OSDPanel that paints the frame and the on-screen
// display in one paint), the timers, the play timer's tick that reads the position and follows the
// subtitles of both lists, the end of the media, and the state that every player command reads and
// writes. Playback itself is driven through the control routines of PlayerControlUnit.h.
#include <QMainWindow>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStyle>
#include <array>
#include <cstdint>
#include <functional>

#include "Colors.h"
#include "DelphiTypes.h"
#include "MediaGraph.h"

class QAction;
class QImage;
class QDockWidget;
class QPlainTextEdit;
class TLineEditorMemo;
class TVokOpenDialog;
class TVokPictureContainer;
class TVokSaveDialog;
class QLabel;
class QMenu;
class QMouseEvent;
class QPainter;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
class TVokButtonValEdit;
class TVokOSD;
class TPlayListItem;
struct TDVDLocation;
struct TVokDVDInfo;
class TVokOSDGraphPainter;
class TVokOSDInfoPanel;
class TVokOSDMenuPage;
class TVokOSDMenuRoot;
class TVokOSDPanel;
class TVokProgressBar;
class VideoOutput;

// What follows a seek: 0 play, 1 stay paused, 2 keep the state from before the seek.
using TAfterSeekMode = int;
// 0 play the playlist once, 1 the current file once, 2 repeat the playlist, 3 repeat the current file.
using TRepeatMode = std::uint8_t;
// 0 Free, 1 4:3, 2 16:9, 3 1.85, 4 2.20, 5 2.35, 6 2.40.
using TAspectRatioMode = std::uint8_t;
// Which list goes to the in-video subtitle renderer: 1 the main list, 2 the second list.
using TVobSubMode = int;
// The eight time-display modes (0 remaining playlist .. 7 clock).
using TTimeDisplayMode = std::uint8_t;
constexpr int TimeDisplayModeCount = 8;

class TfrmPlayer : public QMainWindow
{
    Q_OBJECT
    // For the windows that only ask: a film is loaded; the play timer runs (the player plays).
    Q_PROPERTY(bool GraphActive READ GraphActive)
    Q_PROPERTY(bool Playing READ Playing)

public:
    explicit TfrmPlayer(QWidget *Parent = nullptr);
    ~TfrmPlayer() override;

    // ---- State of the graph ------------------------------------------------------------------------

    // A film or DVD is loaded in the graph.
    bool GraphActive() const;
    // The graph plays a DVD.
    bool DVDMode() const;
    // Playing: the play timer runs (PlayVideo started it) and the graph runs.
    bool Playing() const;
    // The graph runs or is on its way to running (a DVD that has played to its end does not).
    bool GraphPlaying() const;

    // ---- Calls of other windows --------------------------------------------------------------------

    // Whether a list's file is to be handed to the in-graph subtitle renderer after a load or save
    // (never without a film).
    bool CanAutoPutVobSubFileName() const;
    // Hands the chosen list's file to the in-graph subtitle renderer.
    void PutVobSubFileName(bool ShowMsg);
    // Switches the play timer on or off.
    void SetPlayTimerEnabled(bool Enabled);
    // The enqueue flag: opened films are added to the playlist instead of replacing it.
    bool Enqueue() const { return FEnqueue; }
    // The second editing panel shows subtitle Index of the second list (-1 none).
    Q_INVOKABLE void SetSub2EditIndex(int Index);

    // ---- Timers and events -------------------------------------------------------------------------

    // The play timer's tick (also called directly to refresh the displays once).
    void PlayTimerTimer();
    // The end of the media; also called by the tick at the loop end.
    void FGraphGraphComplete();
    void TimerClockTimer();
    void SubMenuTimerTimer();
    // A player menu that must not be rebuilt while it is shown opens.
    void menuSubtitlesPopup();
    void FormCreate();
    void FormDestroy();
    // Unloads the film.
    void FormClose();

    // ---- Picture -----------------------------------------------------------------------------------

    // The one paint of the picture: the frame into the video rectangle, then the on-screen display
    // over the whole panel.
    void OSDPanelPaint(QPainter &Painter);
    // The rectangle of the panel the frame is painted into: the rectangle the picture layout set
    // (UpdatePlayerOSD), or the frame fitted into the panel with its own proportions until a layout
    // is set for the film.
    QRect VideoRect() const;
    void SetVideoRect(const QRect &Rect) { FVideoRect = Rect; }
    // The film is gone: the next film is laid out afresh.
    void ResetPictureLayout();
    // The film's picture size in pixels as the layout takes it: the media information's, or while
    // that has none the size of the frames shown; empty for a film without a picture.
    QSize FilmPictureSize() const;
    // The picture fills a screen of its own.
    bool VideoFullScreen() const;
    // The colour of the video window, which the display takes as its colour key (black).
    TColor VideoColorKey() const;
    // The on-screen display's image (subtitles included) is rendered anew at the next paint.
    void InvalidateOSD();
    bool OSDInvalid() const;
    // The picture colour values to the video output: FGamma, FBrightness, FContrast. FBrightness counts
    // from the neutral picture (0) up to the brightest (10000).
    void ApplyColorControl();
    // The graph's volume from FVolume (-10000..0) along a square-law curve.
    void ApplyVolume();

    // ---- On-screen display -------------------------------------------------------------------------

    // Paints the current subtitles of both lists into Rect of the display (the display's
    // OnSubtitlesRender handler; the display calls it only when its image is rendered anew). While the
    // player controls show (state 4) the subtitles stand above their row.
    void OSDSubtitlesRender(QObject *Sender, QPainter *Canvas, const QRect &Rect);
    // The height of the player controls' row at the bottom of the display, with the gap above it.
    int PlayerControlsHeight() const;
    // Display states: ShowOSD cycles 0, 1, 2; ShowOSDMenu switches between 3 and 0; ShowOSDPlayer
    // between 4 and 0; HideOSD sets 0.
    Q_INVOKABLE void ShowOSD();
    Q_INVOKABLE void ShowOSDMenu();
    Q_INVOKABLE void ShowOSDPlayer();
    Q_INVOKABLE void HideOSD();
    // The images of the player controls (from the icon theme), made the first time the controls show.
    void MakePlayerControlImages();
    // The controls without an image named by their commands' captions (again after a language switch).
    void namePlayerControls();
    // Colour key from the video window, then UpdatePlayerOSD.
    void RepaintOSD();
    void VideoColorKeyChanged();
    // The transparent colour of the information panels (kept; transparency is the images' alpha).
    void SetOsdColorKey(TColor Color);
    TColor OsdColorKey() const { return FOsdColorKey; }
    // The panel's mouse events, at panel coordinates.
    void OSDPanelMouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void OSDPanelMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void OSDPanelMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void TimerOSDTimer();
    void TimerCursorTimer();
    // The display's fonts follow the panel's height; then UpdatePlayerOSD.
    void FormResize();
    // The mouse over the display's seek bar: the position under it as its hint.
    void FSProgressSeekMouseMove(TVokProgressBar *Sender, Qt::KeyboardModifiers Shift, int X, int Y);

    // ---- Seek edits and seek bars ------------------------------------------------------------------

    // A seek-jump edit (the editor's start and end edits, the editing panels'): button 1 switches it
    // between frames and time, button 2 seeks to its value when that is not negative.
    void editSeekJmpButtonClick(QObject *Sender, int Button);
    // A press on a seek bar (the player's, the editor's), X in the bar's pixels: the left button seeks
    // there and resumes by the after-seek rule, the right button sets or clears loop marks there
    // (Shift the begin, Ctrl the end, Alt clears both; without a modifier the next mark not yet set,
    // or both cleared when both are set). Ignored without a film and on a DVD.
    void ProgressSeekMouseDown(QProgressBar *Bar, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X);
    // The same for the on-screen display's seek bar.
    void FSProgressSeekMouseDown(TVokProgressBar *Bar, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X);
    // A loop point: Value in seconds (IsTime) or frames. An enabled point is shown in its edit; with
    // UpdateItem the current playlist item's loop takes it.
    void SetLoop(bool IsBegin, bool IsTime, Extended Value, bool Enabled, bool UpdateItem);

    // ---- Speed menus (the items the control routines build) -----------------------------------------

    void MenuItemSpeedBackClick(int Tag);
    void MenuItemForwardClick(int Tag);

    // A message shown on the on-screen display; the last one shown.
    void ShowOSDMessage(const QString &Text);
    QString LastOSDMessage() const { return FOSDMessage; }

    // ---- Time display and information panels (PlayerOSDInfo.cpp) ------------------------------------

    // Count time-display slots (held to 1..6); the slot items beyond it are hidden.
    Q_INVOKABLE void setTimeModeCount(int Count);
    // Each slot item's caption from its mode; then the current slot applied again.
    Q_INVOKABLE void updateTimeModeCaptions();
    // Makes Slot (held to the slots shown) current, with Next the slot after it (the last wraps to
    // 0): the display takes its mode's templates and the slot item is checked; with ShowMsg the
    // choice is announced on the display.
    void ChgOSDTimeMode(int Slot, bool Next, bool ShowMsg);
    // The keyboard's step to the next slot (announced).
    Q_INVOKABLE void ChgOSDTimeModeNext();
    int TimeModeSlot() const { return FTimeModeSlot; }
    int TimeModeCount() const { return FTimeModeCount; }
    // The display's title: playlist position and name, or the DVD's place.
    void InitOSDTitleCaption();
    // The four panels of the media page from the media information and both lists.
    void ShowMediaInfo();
    void ShowSubtitlesInfo();
    // The movie panel from the movie data of the current playlist item (the root's on a DVD).
    void ShowMovieInfo();
    // Painters of the three information pages.
    void OSDInfoMediaRender(TVokOSDMenuPage *Sender, QPainter *Canvas, const QRect &Rect);
    void OSDInfoMovieRender(TVokOSDMenuPage *Sender, QPainter *Canvas, const QRect &Rect);
    void OSDInfoGraphRender(TVokOSDMenuPage *Sender, QPainter *Canvas, const QRect &Rect);
    // Up and Down scroll the movie page; Up, Down and Enter switch the graph page's short pad names.
    void OSDInfoMenuRootHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDInfoMenuMenuExit();
    // The texts the language file does not reach, built again after a language switch: the movie
    // panel's row captions and, while all audio streams play, the audio button's caption.
    void FormTranslate();

    TVokOSDMenuRoot *OSDInfoMenu = nullptr;
    TVokOSDInfoPanel *osdVideoInfo = nullptr;
    TVokOSDInfoPanel *osdAudioInfo = nullptr;
    TVokOSDInfoPanel *osdSub1Info = nullptr;
    TVokOSDInfoPanel *osdSub2Info = nullptr;
    TVokOSDInfoPanel *osdMovieInfo = nullptr;
    TVokOSDGraphPainter *GraphPainter = nullptr;
    QMenu *miOSDTimeMode = nullptr;
    std::array<QAction *, 6> miot{};
    std::array<QAction *, 6> aOSDTimeMode{};
    QAction *aOSDTimeToggle = nullptr;

    // ---- Player commands (PlayerCommands.cpp) --------------------------------------------------------

    // The buttons of the loop and bookmark edits: 1 switches frames and time, 2 seeks to the value and
    // plays, 3 seeks only, 4 unsets the edit (a loop point is disabled), 5 takes the current position
    // (a loop point is enabled there).
    void edLoopBeginButtonClick(QObject *Sender, int Button);
    // Modes; with ShowMsg the change is announced on the display ("<caption>: On").
    void SetIgnoreLoops(bool Value, bool ShowMsg);
    void SetEnqueue(bool Value, bool ShowMsg);
    void SetShowSubs(bool Value, bool ShowMsg);
    // The repeat mode Mode, or with Next the one after Mode (3 wraps to 0).
    void ChgRepeatMode(int Mode, bool Next, bool ShowMsg);
    // Steps of the volume and the picture, clamped to their ranges, each shown as a value bar.
    Q_INVOKABLE void Volume(bool Up);
    Q_INVOKABLE void Gamma(bool Up);
    Q_INVOKABLE void Brightness(bool Up);
    Q_INVOKABLE void Contrast(bool Up);
    Q_INVOKABLE void Zoom(bool In);
    Q_INVOKABLE void SideRatio(bool Up);
    // One step of the picture's offset by the sign of DX and of DY (0 leaves that one).
    Q_INVOKABLE void Offset(int DX, int DY);
    // Side ratio 100, no zoom, no offsets, aspect Free.
    Q_INVOKABLE void ResetPicture();
    // The aspect mode Mode, or with Next the one after Mode (6 wraps to 0).
    void AspectMode(int Mode, bool Next);
    // The aspect menu's items (Tag = mode).
    void miarmFreeClick(int Tag);
    // The subtitles are looked up Delta seconds earlier than the position (more and more offset).
    Q_INVOKABLE void ChangeSubOffset(double Delta);
    void StartFullScreen(bool Resize);
    void EndFullScreen(bool Resize);
    // The full-screen monitor: Index clamped to the monitors there are, or with Next the one after it.
    void ChangeMonitor(int Index, bool Next);
    // An extra media file rendered into the graph (a separate sound track): not available.
    void AddMediaStream(const QString &FileName);

    // Clicks on the items of the selection menus (the item's Tag).
    void AudioSwitchClick(int Tag);
    void SubtitleMenuItemClick(int Tag);
    void AngleMenuItemClick(int Tag);
    void PlayListMenuClick(int Tag);
    void MonitorMenuClick(int Tag);
    void FilterMenuClick(QAction *Item);

    // ---- Menus, the in-video renderer's list and the on-screen menu keys (PlayerMenus.cpp) ---------------

    // The list the in-video renderer shows: 1 the main list, 2 the second, the toggle 1 -> 2 and any
    // other -> 1; each hands the list over (announced).
    void aVobSub1Execute();
    void aVobSub2Execute();
    void aVobSubToggleExecute();
    // A menu key of the keyboard (0 Left, 1 Right, 2 Up, 3 Down, 4 Enter, 5 Esc) to the on-screen menu
    // shown: the information menu (state 2), the menu (3) or the player controls (4); then the display
    // is refreshed.
    Q_INVOKABLE void OSDMenuKey(int Key);
    // The key handlers of the on-screen menu's pages and of the player controls (Sender the page whose
    // handler it is).
    void HandleKeyNotEnterEmpty(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDPlayListHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDAudioHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDSubtitlesHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDDVDAngleHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDVobSubHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDDVDMenuHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDODiscHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDORMediaHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDORPlayListHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDORDVDHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDORSubtitlesHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);
    void OSDPlayerControlsRootHandleKey(TVokOSDMenuPage *Sender, int Key, bool &Handled);

    // The right-click menu of the picture, the display and the docks.
    QMenu *RightMenu = nullptr;
    QAction *miCaptPlayer = nullptr;
    QMenu *miPlayback = nullptr;
    QMenu *miDVD = nullptr;
    QMenu *miSelect = nullptr;
    QMenu *miMode = nullptr;
    QMenu *miMonitor = nullptr;
    QMenu *miToolBars = nullptr;
    QMenu *miTheme = nullptr;
    // The on-screen menu (display state 3) and the player controls (state 4).
    TVokOSDMenuRoot *OSDMenu = nullptr;
    TVokOSDMenuRoot *OSDPlayerControls = nullptr;
    // The pictures of the optical drives on the menu's disc page: a drive with a disc, an empty drive.
    // Their images are made when a page first shows them (DiscPicture).
    TVokPictureContainer *PicDisc = nullptr;
    TVokPictureContainer *PicDiscDrive = nullptr;
    TVokPictureContainer *DiscPicture(bool HasDisc);
    QAction *aVobSub1 = nullptr;
    QAction *aVobSub2 = nullptr;
    QAction *aVobSubToggle = nullptr;
    // Shows which list the renderer has ("1", "2", "---"); its menu chooses the list.
    QToolButton *btnVobSub = nullptr;

    // ---- DVD (PlayerDVD.cpp) ---------------------------------------------------------------------------

    // Where the DVD's picture stands now (or the one given), told as the title and chapter events when
    // it has changed.
    void DVDCheckLocation();
    void DVDCheckLocation(int Title, int Chapter);
    // The place the disc shows now was chosen by the user (a seek, a chapter key): told as the title and
    // chapter events, and the playlist's entry of that place becomes the current one.
    void DVDPlaceChosen();
    // Whether the disc went on by itself into the place of the DVD entry Item (DVDEntryPlace): it plays, or
    // stands paused, at Item's chapter (a title's first chapter).
    bool DVDGoneOnInto(const TPlayListItem *Item) const;
    // The end of the playlist's current entry on a DVD (the disc left its place by its own doing, or ended),
    // by the repeat mode: the list goes on to its next entry (or starts over), or the entry plays again,
    // or waits at its start. False when no DVD entry plays.
    bool DVDEntryEnded();
    // The graph was emptied: the next DVD's state is all news.
    void DVDClosed();
    void OnDVDTitleChange(int Title);
    void OnDVDChapterStart(int Chapter);
    void OnDVDAngleChange(int AnglesAvailable, int CurrentAngle);
    // The DVD's audio or subpicture stream played changed (the disc's or the user's choice).
    void OnDVDAudioStreamChange(int Stream, const QString &Language);
    void OnDVDSubpictureStreamChange(int SubPicture, const QString &Language);
    // The streams the DVD plays now, told as the stream events when they changed.
    void DVDCheckStreams();
    // Refreshes the DVD toolbars and, with the flags, the parts of the state and media information
    // that follow the title, chapter, audio stream, subpicture stream and angle.
    void ChangeDVDStatus(bool Title, bool Chapter, bool Audio, bool SubPicture, bool Angle);
    // The mouse over the picture at a point of the display panel: a DVD menu's button is selected
    // there / activated there.
    void VideoMouseMove(const QPoint &At);
    void VideoMouseUp(const QPoint &At);
    // The next (Delta 1) or previous (-1) chapter of the DVD title; false when there is none.
    bool SkipDVDChapter(int Delta);
    // Opens the DVD of the quick-change drive that does not play now (the first one when no DVD of
    // it plays); a drive is a mount folder (its VIDEO_TS/VIDEO_TS.IFO is opened) or a device.
    void aDVDChangeDiscExecute();
    // The audio stream and then the subpicture stream of the quick languages (FQuickAudioLCID,
    // FQuickSubLCID), each the title's first in that language.
    void aDVDQuickLanguageExecute();
    static QString QuickDiscPath(const QString &Drive);
    // The film (a DVD's folder, IFO file or device) lies on the quick-change drive Drive (its mount
    // folder or device).
    static bool FilmIsOnDrive(const QString &Film, const QString &Drive);

    QAction *aDVDMenu = nullptr;
    QAction *aDVDMenuTitle = nullptr;
    QAction *aDVDMenuRoot = nullptr;
    QAction *aDVDMenuSubs = nullptr;
    QAction *aDVDMenuAudio = nullptr;
    QAction *aDVDMenuAngle = nullptr;
    QAction *aDVDMenuChapters = nullptr;
    QAction *aDVDMenuUp = nullptr;
    QAction *aDVDMenuDown = nullptr;
    QAction *aDVDMenuLeft = nullptr;
    QAction *aDVDMenuRight = nullptr;
    QAction *aDVDMenuOK = nullptr;
    QAction *aDVDAngle = nullptr;
    QAction *aDVDChangeDisc = nullptr;
    QAction *aDVDQuickLanguage = nullptr;
    QToolBar *tlbDVD = nullptr;
    QToolBar *tlbDVDInfo = nullptr;
    QToolButton *btnDVDMenu = nullptr;
    QAction *miTitle = nullptr;
    QAction *miRoot = nullptr;
    QAction *miSubPicture = nullptr;
    QAction *miAudio = nullptr;
    QAction *miAngle = nullptr;
    QAction *miChapter = nullptr;
    QLabel *lblDVDTitle = nullptr;
    QLabel *lblDVDChapter = nullptr;
    QLabel *lblDVDAudio = nullptr;
    QLabel *lblDVDSub = nullptr;
    QLabel *lblDVDAngle = nullptr;

    // The routines the keyboard actions call by name.
    Q_INVOKABLE void StopVideo();
    Q_INVOKABLE void SeekBy(int Kind, double Amount);
    Q_INVOKABLE void JumpToNextSub();
    Q_INVOKABLE void JumpToPrevSub();
    Q_INVOKABLE void ChangeMonitorNext();
    Q_INVOKABLE void ChgRepeatModeNext();
    Q_INVOKABLE void ToggleEnqueue();
    Q_INVOKABLE void ToggleIgnoreLoops();
    Q_INVOKABLE void AspectModeNext();

    // The commands of the toolbars, menus and keys (objectName = the variable's name).
    QAction *aPlayPause = nullptr;
    QAction *aStop = nullptr;
    QAction *aTrackPrev = nullptr;
    QAction *aTrackNext = nullptr;
    QAction *aSpeedBackInc = nullptr;
    QAction *aSpeedBackDec = nullptr;
    QAction *aSpeedFwdInc = nullptr;
    QAction *aSpeedFwdDec = nullptr;
    QAction *aSpeedSet1 = nullptr;
    QAction *aJumpToPrevSub = nullptr;
    QAction *aJumpToNextSub = nullptr;
    QAction *aLoopBegin = nullptr;
    QAction *aLoopSplit = nullptr;
    QAction *aLoopEnd = nullptr;
    QAction *aToggleFullScreen = nullptr;
    QAction *aQueueToggle = nullptr;
    QAction *aRepeatMode1xPLS = nullptr;
    QAction *aRepeatMode1xFile = nullptr;
    QAction *aRepeatModeRptPls = nullptr;
    QAction *aRepeatModeRptFile = nullptr;
    QAction *aRepeatModeToggle = nullptr;
    QAction *aIgnoreLoopsToggle = nullptr;
    QAction *aShowSubsToggle = nullptr;
    QAction *aAudioStreamSwitch = nullptr;
    QAction *aSubtitleStreamSwitch = nullptr;
    // The mode toolbar and the items whose checks follow the modes.
    QToolBar *panelMainToolbar = nullptr;
    QToolButton *btnPlayQueue = nullptr;
    QToolButton *btnRepeatMode = nullptr;
    QToolButton *btnFullScreen = nullptr;
    QToolButton *tbLoopBegin = nullptr;
    QToolButton *tbLoopEnd = nullptr;
    QAction *miPlsLoops = nullptr;
    QAction *miShowSubs = nullptr;
    // Repeat modes 0..3 and aspect modes 0..6 (radio items, Tag = mode).
    std::array<QAction *, 4> RepeatModeItems{};
    std::array<QAction *, 7> AspectModeItems{};
    QToolBar *tlbMonitor = nullptr;
    // The selection menus: subtitles (its caption names the choice), DVD angles, the graph's
    // elements and the playlist entries.
    QToolButton *btnDVDSubPicture = nullptr;
    QToolButton *btnDVDAngle = nullptr;
    QMenu *miFilters = nullptr;
    QMenu *miPlayListMenu = nullptr;

    // ---- Subtitle editing and synchronisation panels (PlayerEditPanels.cpp) --------------------------

    // The first editing panel's controls, all but btnAdd, on or off together.
    void SetEditor1Enabled(bool Enabled);
    // The second panel's text and times into its subtitle of the second list (when it shows one), and
    // the play timer is made to find that subtitle again at its next tick.
    void Sub2Commit();
    // Synchronisation mode: the play timer falls back to the first subtitle not yet timed, and the
    // display paints the neighbouring subtitles.
    void SetSyncMode(bool Value);
    // The text-synchronisation panel's toolbar beside the text (panel above or below the picture) or
    // above it (panel beside the picture or floating).
    void panelTextSyncDockChanged();
    // The first panel's text into the editor's line editor, which applies it to its subtitle.
    void memSubtitleChange();
    // Buttons of the second panel's time edits: 1 and 2 as the seek-jump edit, 3 takes the position.
    void edSub2StartButtonClick(QObject *Sender, int Button);
    // The position as the editor's start (end) edit has it, and that edit's change handler run.
    void syncSetEditorEdit(bool Start);

    void aEd1AddExecute();
    void aEd1RemoveExecute();
    void aEd1SplitExecute();
    void aEd2AddExecute();
    void aEd2RemoveExecute();
    void aSyncSetStartExecute();
    void aSyncSetEndExecute();
    void aSyncSetPrevEndExecute();
    void aSyncSetStartEndExecute();
    void aTextSyncOpenExecute();
    void aTextSyncSaveExecute();
    void aTextSyncCreateSubExecute();
    void aTextSyncWholeSubExecute();
    void aTextSyncRememberExecute();

    QAction *aEd1Add = nullptr;
    QAction *aEd1Remove = nullptr;
    QAction *aEd1Split = nullptr;
    QAction *aEd2Add = nullptr;
    QAction *aEd2Remove = nullptr;
    QAction *aSyncSetStart = nullptr;
    QAction *aSyncSetStartEnd = nullptr;
    QAction *aSyncSetPrevEnd = nullptr;
    QAction *aSyncSetEnd = nullptr;
    QAction *aSubSyncToggle = nullptr;
    QAction *miSubSync = nullptr;
    QAction *aTextSyncCreateSub = nullptr;
    QAction *aTextSyncOpen = nullptr;
    QAction *aTextSyncSave = nullptr;
    QAction *aTextSyncWholeSub = nullptr;
    QAction *aTextSyncRemember = nullptr;
    TLineEditorMemo *memSubtitle = nullptr;
    TVokButtonValEdit *edSub1Start = nullptr;
    TVokButtonValEdit *edSub1End = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnRemove = nullptr;
    QToolButton *btnSplitSubtitle = nullptr;
    QDockWidget *panelEditor2 = nullptr;
    TLineEditorMemo *memSub2 = nullptr;
    TVokButtonValEdit *edSub2Start = nullptr;
    TVokButtonValEdit *edSub2End = nullptr;
    QToolButton *btnAdd2 = nullptr;
    QToolButton *btnRemove2 = nullptr;
    QToolBar *panelSyncTools = nullptr;
    QDockWidget *panelTextSync = nullptr;
    QToolBar *tlbTextSync = nullptr;
    QPlainTextEdit *memoTextSync = nullptr;
    TVokOpenDialog *OpenTextDialog = nullptr;
    TVokSaveDialog *SaveTextDialog = nullptr;
    QToolBar *tlbJumpTo = nullptr;
    TVokButtonValEdit *editSeekJmp = nullptr;
    // The design's Tag of panelEditor2: 1 while the player fills the panel (its change events do nothing).
    int panelEditor2Tag = 0;

    // ---- Components --------------------------------------------------------------------------------

    QTimer *PlayTimer = nullptr;
    QTimer *TimerOSD = nullptr;
    QTimer *TimerClock = nullptr;
    QTimer *TimerCursor = nullptr;
    QTimer *SubMenuTimer = nullptr;
    MediaGraph *FGraph = nullptr;
    // The video output of FGraph: the frames the panel paints.
    VideoOutput *FVideo = nullptr;
    QWidget *Video = nullptr;
    TVokOSDPanel *OSDPanel = nullptr;
    // The on-screen display painted over the picture, its seek bar and the bar of its value messages.
    TVokOSD *OSD = nullptr;
    TVokProgressBar *FSProgressSeek = nullptr;
    TVokProgressBar *OSDMsgProgress = nullptr;
    QAction *aOSDInfo = nullptr;
    QAction *aOSDMenu = nullptr;
    QAction *aOSDPlayer = nullptr;
    // On the mode toolbar: repeats the last of the three display commands; its menu holds all three.
    QToolButton *btnOSD = nullptr;
    QToolBar *panelSeeking = nullptr;
    QToolBar *panelProgress = nullptr;
    QToolBar *panelLoop = nullptr;
    QToolBar *panelBookmark = nullptr;
    QToolBar *panelAudio = nullptr;
    QProgressBar *ProgressSeek = nullptr;
    QLabel *lblSpeed = nullptr;
    QToolButton *btnSelectPlaySpeedBack = nullptr;
    QToolButton *btnSelectPlaySpeedFwd = nullptr;
    QMenu *menuPlaySpeedBack = nullptr;
    QMenu *menuPlaySpeedFwd = nullptr;
    QToolButton *btnAudioSwitch = nullptr;
    TVokButtonValEdit *edLoopBegin = nullptr;
    TVokButtonValEdit *edLoopEnd = nullptr;
    TVokButtonValEdit *edBookmark1 = nullptr;
    // The first editing panel (the main list's current subtitle); made with the editing panels.
    QWidget *panelEditor1 = nullptr;

    // The play timer's re-entry guard (the design's Tag of PlayTimer).
    int PlayTimerTag = 0;

    // ---- State (defaults of the constructor) --------------------------------------------------------

    int FVolume = 0;
    Int64 FSubOffsetFrames = 0;
    Extended FSubOffset = 0;
    Extended FLastDVDTime = 0;
    Int64 FDVDTickCount = 0;
    bool FMenuLoopActive = false;
    bool FDriveMenuBuilt = false;
    bool FControlImagesMade = false;
    int FSubtitleStream = -1;
    TVobSubMode FVobSubMode = 1;
    QString FQuickDiscDrive1;
    QString FQuickDiscDrive2;
    bool FSyncMode = false;
    QString FSyncStylePrev;
    QString FSyncStyleNext;
    int FSyncCountPrev = 0;
    int FSyncCountNext = 2;
    int FQuickAudioLCID = 0;
    int FQuickSubLCID = 0;
    int FSideRatio = 100;
    int FZoom = 0;
    int FOffsetX = 0;
    int FOffsetY = 0;
    QRect FOffsetLimits{QPoint(-100, -100), QPoint(100, 100)};
    int FBrightness = 0;
    int FContrast = 10000;
    int FGamma = 1;
    Extended FPlaySpeed = 1.0L;
    bool FEnforceVobSub = true;
    // MicroDVD, SubRip, SSA, ASS, others.
    std::array<bool, 5> FAutoVobSubFormats{true, true, true, true, true};
    int FFirstSubPos = 0;
    int FDefaultAudioStream = 1;
    bool FDefaultAudioAutoSwitch = true;
    bool FShowBothSubs = false;
    TAfterSeekMode FAfterSeekMode = 2;
    // The reference screen is shared with the editor's line-width check: these are the program's one
    // pair of values (SharedSettings.h).
    int &FRefWidth;
    int &FRefHeight;
    int FOverscanX = 20;
    int FOverscanY = 20;
    int FCurrentSub1 = -1;
    int FCurrentSub2 = -1;
    TRepeatMode FRepeatMode = 0;
    TAspectRatioMode FAspectMode = 0;
    bool FAutoAspect = false;
    Extended FNextSubDelay = 0;
    int FTimeModeSlot = 0;
    int FTimeModeCount = 6;
    std::array<TTimeDisplayMode, 6> FTimeModes{};
    std::array<QString, TimeDisplayModeCount> FMainTemplates;
    std::array<QString, TimeDisplayModeCount> FSecondaryTemplates;
    bool FEnqueue = false;
    bool FIgnoreLoops = false;
    int FMonitor = 0;
    bool FShowSubs = true;
    // The in-video subtitle renderer of the current graph (the graph's playbin), empty when none.
    GstElementRef FVobSubFilter;
    int FSub2EditIndex = -1;
    int FFollowedSub1 = -1;
    int FFollowedSub2 = -1;

    // The position of the next subtitle of the main list, as the tick found it (the OSD's
    // next-subtitle values; 0 when none).
    Extended FNextSubTime = 0;
    Int64 FNextSubFrame = 0;

protected:
    void closeEvent(QCloseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void createComponents();
    // A graph error while a film is loaded: the film is unloaded and the user told why.
    void graphError(const QString &Text);
    // The in-video renderer did not take the list handed to it (Why) or gave up on it: the player
    // paints the list itself (the subtitle choice "*CW*") and tells why in the log and on the on-screen
    // display.
    void paintSubtitlesInstead(const QString &Why);
    void subtitleRendererFailed(const QString &Text);
    void frameReady();
    void createOSD();
    void createOSDInfo();
    // A press at X of a seek bar Width pixels wide whose range ends at Maximum.
    void createCommands();
    void createDVD();
    void createMenus();
    // The toolbar menu's toggle of every toolbar and dock made so far ("mi" + its name), in the menu's
    // order.
    void updateToolbarToggles();
    QHash<QWidget *, QAction *> FToolbarToggles;
    // Closes the on-screen menu after a choice in it (state 3 back to 0).
    void closeOSDMenu();
    void createEditPanels();
    // A message of the graph's bus while it is delivered (the message is not kept).
    void dvdBusMessage(GstMessage *Message);
    // The angle menu's item of the angle playing is the checked one.
    void checkAngleItem();
    // A point of the display panel in the video's pixels; (-1, -1) without a picture.
    QPointF videoPoint(const QPoint &At) const;
    // Shows a value step as a bar on the display: Caption, the range, the value and the default mark.
    void showValueBar(const QString &Caption, int Min, int Max, int Value, int Default);
    // "<Caption>: On" or "...: Off" on the display, then the display refreshed.
    void showModeMessage(const QString &Caption, bool Value);
    void seekBarPress(int Width, Extended Maximum, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                      const std::function<void(Extended)> &ShowPosition);

    // The playlist follows the place of the disc shown now, reached from the title FromTitle (0 a menu, -1
    // none): the place the user chose has its entry made current; a place the disc went on into by itself
    // outside the current entry's ends that entry (DVDEntryLeft, once the check is over).
    void followDVDPlace(int FromTitle, int Title, int Chapter);
    // The entry of serial Serial, current when the disc of the graph Graph left its place, has ended, unless
    // another entry was played meanwhile or the disc came back into its place.
    void DVDEntryLeft(quint64 Serial, GstElement *Graph);
    // Set while the place the disc shows is the user's choice (DVDPlaceChosen).
    bool FDVDChoosing = false;
    // The DVD graph, title and chapter the last events told of (-1: none yet).
    GstElement *FDVDEventGraph = nullptr;
    int FDVDEventTitle = -1;
    int FDVDEventChapter = -1;
    int FDVDEventAudio = -1;
    int FDVDEventSubpicture = -1;
    bool FDVDEventSubpicturesShown = false;
    QRect FVideoRect;
    // The frame size the picture was last laid out for (empty: none yet).
    QSize FLaidOutFrame;
    // The video output's frame count at the last tick of the play timer: frames came since when it
    // differs, and each repainted the picture with the display over it.
    quint64 FTickFrames = 0;
    TColor FOsdColorKey = 0;
    QString FOSDMessage;
};

extern TfrmPlayer *frmPlayer;

// The image of a freedesktop icon theme's icon Name (the desktop's theme, else Adwaita), its shape in
// Color for the on-screen menus; a null image when no theme has it.
QImage ThemeMenuImage(const QString &Name, TColor Color);
// Chooses the freedesktop icon theme the program's images come from (once; later calls do nothing): the
// desktop's own, else Adwaita.
void ChooseIconTheme();
// The picture of a button: the shape of the icon theme's icon Name (else of the style's picture Fallback)
// painted in the colour of the buttons' text, as a button's caption is. (The themes draw their media
// images in a light grey that reads as a disabled button.)
QIcon ThemeButtonIcon(const QString &Name, QStyle::StandardPixmap Fallback);

// The caption of a time-display mode (taken modulo 128); empty for a value that names none.
QString TimeModeCaption(int Mode);
// The display's title: on a DVD the root's name with the menu, or the chapter of the title playing;
// else the current entry's place in the play order and its full name, or the number of entries and
// the root's name when none is current. Empty without a root outside DVD mode.
QString OSDTitleCaption(TPlayListItem *Root, bool DVD, const TDVDLocation &Location, const TVokDVDInfo &Info);
