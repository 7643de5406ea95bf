// The table of keyboard actions, the allow rule, the gates and what each action does.
#include "KeyboardActions.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>
#include <QTabWidget>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "NamedLookup.h"
#include "PlayListGeneralUnit.h"
#include "PlayerFormUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VirtualKeys.h"
#include "VirtualEditTreeExt.h"
#include "VokCommonDialogs.h"
#include "VokToolsMemo.h"

namespace {

using M = TKeyModifier;
constexpr TKeyModifiers None{};
constexpr TKeyModifiers Ctrl{M::kmCtrl};
constexpr TKeyModifiers Shift{M::kmShift};
constexpr TKeyModifiers Alt{M::kmAlt};
constexpr TKeyModifiers CtrlShift{M::kmCtrl, M::kmShift};
constexpr TKeyModifiers CtrlAlt{M::kmCtrl, M::kmAlt};
constexpr TKeyModifiers AltShift{M::kmAlt, M::kmShift};

constexpr std::uint16_t key(char Letter) { return std::uint16_t(Letter); } // letters and digits: their ASCII
constexpr std::uint16_t numpad(int Digit) { return std::uint16_t(VK::Numpad0 + Digit); }
constexpr std::uint16_t fkey(int N) { return std::uint16_t(VK::F1 + N - 1); }

using G = TKeyGate;

const std::array<TKeyboardCategoryRow, KeyboardCategoryCount> Categories{{
    {"PlayerGeneral", "Movie Player - General", "Everywhere", "Full-screen mode"},
    {"PlayerSeeking", "Movie Player - Seeking", "Everywhere", "Full-screen mode"},
    {"PlayerPicture", "Movie Player - Picture, Colors & Sound", "Player window and Full-screen mode",
     "Player window and Full-screen mode"},
    {"OSDMenu", "OSD Menu controls", "Player window, OSD Menu visible", "Player window, OSD Menu visible"},
    {"SubtitleGrids", "Subtitle Grids", "Focused subtitle grids", "Focused subtite grids in edit mode"},
    {"Translator", "Translator", "Translator window", ""},
    {"General", "General", "Various", "Various"},
    {"DVDPlayer", "DVD Player", "DVD mode", "Full-screen DVD mode"},
    {"DVDMenu", "DVD Menu", "Everywhere", "Full-screen mode"},
    {"ModeToggles", "Mode Toggles", "Everywhere", "Player window and Full-screen mode"},
    {"PlayList", "PlayList", "Everywhere, No DVD", "Player window and Full-screen mode, No DVD"},
    {"Synchronization", "Synchronization", "Everywhere (synchronization enabled)",
     "Full screen mode (synchronization enabled)"},
}};

// clang-format off
const std::array<TKeyboardActionRow, KeyboardActionCount> Actions{{
    {"PlayerGeneral", "PlayPause", "Play / Pause toggle", VK::Space, Ctrl, VK::Space, None, true, false, G::Player},
    {"PlayerGeneral", "Stop", "Stop", key('S'), Ctrl, key('S'), None, true, false, G::Player},
    {"PlayerGeneral", "AudioToggle", "Audio Stream Toggle", key('A'), CtrlShift, key('A'), None, true, false, G::Player},
    {"PlayerGeneral", "ChangeMonitor", "Change monitor", key('D'), Ctrl, key('D'), None, true, true, G::Player},
    {"PlayerGeneral", "IncSubOffset", "Increase subtitles offset", VK::Add, Ctrl, VK::Add, None, true, false, G::Player},
    {"PlayerGeneral", "DecSubOffset", "Decrease subtitles offset", VK::Subtract, Ctrl, VK::Subtract, None, true, false, G::Player},
    {"PlayerGeneral", "NextSubPic", "Next subtitles", VK::Home, Ctrl, VK::Home, None, true, false, G::Player},
    {"SubtitleGrids", "AddSub", "Add subtitle", VK::Add, None, VK::Add, Alt, true, false, G::Grid},
    {"SubtitleGrids", "AddSubAfter", "Add subtitle after the selected", VK::Add, Shift, VK::Add, AltShift, true, false, G::Grid},
    {"SubtitleGrids", "RemoveSub", "Remove selected subtitles", VK::Subtract, None, VK::Subtract, Alt, true, false, G::Grid},
    {"SubtitleGrids", "SplitSub", "Split subtitle", VK::Divide, None, VK::Divide, Alt, true, false, G::Grid},
    {"SubtitleGrids", "JoinSub", "Join subtitles", VK::Multiply, None, VK::Multiply, Alt, true, false, G::Grid},
    {"SubtitleGrids", "SelectAllSubs", "Select all subtitles", key('A'), Ctrl, key('A'), CtrlAlt, true, false, G::Grid},
    {"SubtitleGrids", "MarkSubs", "Mark / Unmark subtitles", key('M'), Ctrl, key('M'), CtrlShift, true, false, G::Grid},
    {"SubtitleGrids", "SearchText", "Search for text", key('F'), Ctrl, key('F'), CtrlShift, true, false, G::Grid,
     "Editor window and focused subtitle grids"},
    {"Synchronization", "SyncSetStart", "Set subtitle's start", VK::Return, None, VK::Return, None, true, true, G::Sync},
    {"Synchronization", "SyncSetPrevEnd", "Set previous subtitle's end", VK::Decimal, Alt, VK::Decimal, Alt, true, true, G::Sync},
    {"Synchronization", "SyncSetEnd", "Set subtitle's end", VK::Decimal, None, VK::Decimal, None, true, true, G::Sync},
    {"Synchronization", "SyncSetStartEnd", "Set subtitle's start and previous subtitle's end", 0, None, 0, None, true, true, G::Sync},
    {"PlayList", "SplitPlsItem", "Split PlayList item", VK::Oem2, Ctrl, VK::Oem2, None, true, false, G::PlayList},
    {"PlayList", "NextTrack", "Next track", VK::OemPeriod, Ctrl, VK::OemPeriod, None, true, true, G::PlayList},
    {"PlayList", "PrevTrack", "Previous track", VK::OemComma, Ctrl, VK::OemComma, None, true, true, G::PlayList},
    {"OSDMenu", "OSDMenuLeft", "OSD Menu Left", VK::Left, Ctrl, VK::Left, None, true, true, G::OSDMenu},
    {"OSDMenu", "OSDMenuRight", "OSD Menu Right", VK::Right, Ctrl, VK::Right, None, true, true, G::OSDMenu},
    {"OSDMenu", "OSDMenuUp", "OSD Menu Up", VK::Up, Ctrl, VK::Up, None, true, true, G::OSDMenu},
    {"OSDMenu", "OSDMenuDown", "OSD Menu Down", VK::Down, Ctrl, VK::Down, None, true, true, G::OSDMenu},
    {"OSDMenu", "OSDMenuEnter", "OSD Menu Enter", VK::Return, Ctrl, VK::Return, None, true, true, G::OSDMenu},
    {"OSDMenu", "OSDMenuEsc", "OSD Menu Esc", VK::Escape, Ctrl, VK::Escape, None, true, true, G::OSDMenu},
    {"ModeToggles", "OSDToggle", "Toggle OSD", key('O'), Ctrl, key('O'), None, true, true, G::ModeToggle},
    {"ModeToggles", "OSDMenuToggle", "Toggle OSD Menu", 0, None, key('M'), None, true, true, G::ModeToggle},
    {"ModeToggles", "OSDPlayerToggle", "Toggle OSD Player controls", key('P'), Ctrl, key('P'), None, true, true, G::ModeToggle},
    {"ModeToggles", "FullScreenToggle", "Toggle Full-screen mode", VK::Tab, Ctrl, VK::Tab, None, true, false, G::ModeToggle},
    {"ModeToggles", "RepeatModeToggle", "Toggle Repeat mode", key('R'), None, key('R'), None, true, true, G::ModeToggle},
    {"ModeToggles", "QueueToggle", "Toggle Queue", key('Q'), Ctrl, key('Q'), None, true, true, G::ModeToggle},
    {"ModeToggles", "IgnoreLoopsToggle", "Toggle Ignore loops", key('L'), None, numpad(8), None, true, true, G::ModeToggle},
    {"ModeToggles", "OSDTimeMode", "OSD Time Mode Toggle", key('T'), Ctrl, key('T'), None, true, true, G::Player},
    {"DVDPlayer", "DVDMenuTitle", "Menu - Title", key('M'), CtrlAlt, key('M'), Alt, true, false, G::DVD},
    {"DVDPlayer", "DVDMenuRoot", "Menu - Root", key('2'), Ctrl, key('2'), None, true, false, G::DVD},
    {"DVDPlayer", "DVDMenuSubs", "Menu - Subpictures", key('3'), Ctrl, key('3'), None, true, false, G::DVD},
    {"DVDPlayer", "DVDMenuAudio", "Menu - Audio", key('4'), Ctrl, key('4'), None, true, false, G::DVD},
    {"DVDPlayer", "DVDMenuAngle", "Menu - Angles", key('5'), Ctrl, key('5'), None, true, false, G::DVD},
    {"DVDPlayer", "DVDMenuChapters", "Menu - Chapters", key('6'), Ctrl, key('6'), None, true, false, G::DVD},
    {"DVDPlayer", "NextAngle", "Next camera angle", key('U'), Ctrl, key('U'), None, true, false, G::DVD},
    {"DVDPlayer", "ChapterFwd", "Jump one chapter forward", VK::OemPeriod, Ctrl, VK::OemPeriod, None, true, false, G::DVD},
    {"DVDPlayer", "ChapterBack", "Jump one chapter back", VK::OemComma, Ctrl, VK::OemComma, None, true, false, G::DVD},
    {"DVDPlayer", "ChangeDisc", "Change disc", VK::Back, Ctrl, VK::Back, None, true, false, G::Player, "Everywhere",
     "Fullscreen"},
    {"DVDPlayer", "QuickLanguage", "Quick language selection", key('G'), Ctrl, key('G'), None, true, false, G::DVD},
    {"DVDMenu", "DVDMenuUp", "Menu Up", VK::Up, Ctrl, VK::Up, None, true, false, G::DVDMenu},
    {"DVDMenu", "DVDMenuDown", "Menu Down", VK::Down, Ctrl, VK::Down, None, true, false, G::DVDMenu},
    {"DVDMenu", "DVDMenuLeft", "Menu Left", VK::Left, Ctrl, VK::Left, None, true, false, G::DVDMenu},
    {"DVDMenu", "DVDMenuRight", "Menu Right", VK::Right, Ctrl, VK::Right, None, true, false, G::DVDMenu},
    {"DVDMenu", "DVDMenuOK", "Menu Confirm", VK::Return, Ctrl, VK::Return, None, true, false, G::DVDMenu},
    {"PlayerSeeking", "NextSub", "Jump to next subtitle", VK::Next, Ctrl, VK::Next, None, true, true, G::Player},
    {"PlayerSeeking", "PrevSub", "Jump to previous subtitle", VK::Prior, Ctrl, VK::Prior, None, true, true, G::Player},
    {"PlayerSeeking", "Fwd30S", "Jump 30 seconds forward", VK::Right, CtrlAlt, 0, None, true, false, G::PlayerNoDVD},
    {"PlayerSeeking", "Back30S", "Jump 30 seconds back", VK::Left, CtrlAlt, 0, None, true, false, G::PlayerNoDVD},
    {"PlayerSeeking", "Fwd5S", "Jump 5 seconds forward", VK::Multiply, Ctrl, VK::Multiply, None, true, true, G::PlayerNoDVD},
    {"PlayerSeeking", "Back5S", "Jump 5 seconds back", VK::Divide, Ctrl, VK::Divide, None, true, true, G::PlayerNoDVD},
    {"PlayerSeeking", "Back1F", "Jump 1 frame back / DVD play back 1x", fkey(8), Ctrl, fkey(8), None, true, false, G::Player},
    {"PlayerSeeking", "Back5F", "Jump 5 frames back / DVD play back 2x", fkey(7), Ctrl, fkey(7), None, true, false, G::Player},
    {"PlayerSeeking", "Back1S", "Jump 1 second back / DVD play back 4x", fkey(6), Ctrl, fkey(6), None, true, false, G::Player},
    {"PlayerSeeking", "Back4S", "Jump 4 seconds back / DVD play back 8x", fkey(5), Ctrl, fkey(5), None, true, false, G::Player},
    {"PlayerSeeking", "Fwd1F", "Jump 1 frame forward / DVD play forward 1x", fkey(9), Ctrl, fkey(9), None, true, false, G::Player},
    {"PlayerSeeking", "Fwd5F", "Jump 5 frames forward / DVD play forward 2x", fkey(10), Ctrl, fkey(10), None, true, false, G::Player},
    {"PlayerSeeking", "Fwd1S", "Jump 1 second forward / DVD play forward 4x", fkey(11), Ctrl, fkey(11), None, true, false, G::Player},
    {"PlayerSeeking", "Fwd4S", "Jump 4 seconds forward / DVD play forward 8x", fkey(12), Ctrl, fkey(12), None, true, false, G::Player},
    {"PlayerSeeking", "SpeedIncBack", "Increase backward playing speed", VK::Left, CtrlAlt, VK::Left, Shift, true, false, G::Player},
    {"PlayerSeeking", "SpeedDecBack", "Decrease backward playing speed", VK::Divide, Ctrl, VK::Divide, Shift, true, false, G::Player},
    {"PlayerSeeking", "SpeedDecFwd", "Decrease forward playing speed", VK::Multiply, Ctrl, VK::Multiply, Shift, true, false, G::Player},
    {"PlayerSeeking", "SpeedIncFwd", "Increase forward playing speed", VK::Right, CtrlAlt, VK::Right, Shift, true, false, G::Player},
    {"PlayerPicture", "ResetPicSize", "Reset picture size", numpad(0), None, numpad(0), None, true, true, G::Picture},
    {"PlayerPicture", "IncZoom", "Zoom +", numpad(3), None, KeyMouseWheelDown, None, true, true, G::Picture},
    {"PlayerPicture", "DecZoom", "Zoom -", numpad(1), None, KeyMouseWheelUp, None, true, true, G::Picture},
    {"PlayerPicture", "IncAspect", "Aspect ratio +", numpad(6), None, numpad(6), None, true, true, G::Picture},
    {"PlayerPicture", "DecAspect", "Aspect ratio -", numpad(4), None, numpad(4), None, true, true, G::Picture},
    {"PlayerPicture", "AspectMode", "Aspect ratio mode", numpad(5), None, numpad(5), None, true, true, G::Picture},
    {"PlayerPicture", "IncBrightness", "Brightness +", numpad(9), None, KeyMouseWheelDown, Alt, true, true, G::Picture},
    {"PlayerPicture", "DecBrightness", "Brightness -", numpad(7), None, KeyMouseWheelUp, Alt, true, true, G::Picture},
    {"PlayerPicture", "IncVolume", "Volume +", key('V'), Shift, 0, None, true, true, G::Picture},
    {"PlayerPicture", "DecVolume", "Volume -", key('V'), Ctrl, 0, None, true, true, G::Picture},
    {"PlayerPicture", "IncContrast", "Contrast +", key('C'), Shift, KeyMouseWheelDown, Ctrl, true, true, G::Picture},
    {"PlayerPicture", "DecContrast", "Contrast -", key('C'), Ctrl, KeyMouseWheelUp, Ctrl, true, true, G::Picture},
    {"PlayerPicture", "IncGamma", "Gamma +", key('G'), Shift, KeyMouseWheelDown, Shift, true, true, G::Picture},
    {"PlayerPicture", "DecGamma", "Gamma -", key('G'), Alt, KeyMouseWheelUp, Shift, true, true, G::Picture},
    {"PlayerPicture", "IncOffsetX", "Move right", VK::Right, Ctrl, VK::Right, None, true, true, G::Picture, nullptr,
     "Full-screen mode only"},
    {"PlayerPicture", "DecOffsetX", "Move left", VK::Left, Ctrl, VK::Left, None, true, true, G::Picture, nullptr,
     "Full-screen mode only"},
    {"PlayerPicture", "DecOffsetY", "Move up", VK::Up, Ctrl, VK::Up, None, true, true, G::Picture, nullptr,
     "Full-screen mode only"},
    {"PlayerPicture", "IncOffsetY", "Move down", VK::Down, Ctrl, VK::Down, None, true, true, G::Picture, nullptr,
     "Full-screen mode only"},
    {"Translator", "TimesTopBottom", "Copy timestamps from top to bottom", VK::End, Ctrl, 0, None, false, false, G::Translator},
    {"Translator", "TimesBottomTop", "Copy timestamp from bottom to top", VK::Home, Ctrl, 0, None, false, false, G::Translator},
    {"Translator", "TextTopBottom", "Copy text from top to bottom", VK::Delete, Ctrl, 0, None, false, false, G::Translator},
    {"Translator", "TextBottomTop", "Copy text from bottom to top", VK::Insert, Ctrl, 0, None, false, false, G::Translator},
    {"General", "CloseDialog", "Close dialog window (Cancel)", VK::Escape, None, 0, None, false, false, G::General,
     "Closable dialogs"},
    {"General", "ShowPlayListWnd", "Open Playlist editor", key('P'), Alt, 0, None, true, false, G::General, "Everywhere"},
    {"General", "ShowStyleEditorWnd", "Open Style editor", key('S'), Alt, 0, None, true, false, G::General, "Everywhere"},
    {"General", "ShowSubPropsWnd", "Open Subtitle properties editor", key('C'), Alt, 0, None, true, false, G::General,
     "Everywhere"},
    {"General", "InsertLineBreakN", "Insert \\N line break", VK::Return, Shift, 0, None, true, false, G::General,
     "Subtitle editors"},
}};
// clang-format on

QWidget *playerWindow()
{
    return frmPlayer;
}

bool runPlayerCommand(const QString &Command, const QVariantList &Args)
{
    QWidget *player = playerWindow();
    if (!player)
        return false;
    // An action of the player ("a" and a capital, as the design names its commands), else a routine.
    if (Args.isEmpty() && Command.size() > 1 && Command[0] == QLatin1Char('a') && Command[1].isUpper()) {
        auto *action = FindNamed<QAction>(player, Command);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    }
    const QMetaMethod method = FindNamedMethod(player, Command.toLatin1().constData(), int(Args.size()));
    if (method.isValid()) {
        // Arguments converted to the parameter types the function declares.
        QVariantList args = Args;
        std::array<QGenericArgument, 4> generic{};
        if (args.size() > int(generic.size()))
            return false;
        for (int a = 0; a < args.size(); ++a) {
            if (!args[a].convert(QMetaType(method.parameterType(a))))
                return false;
            generic[size_t(a)] = QGenericArgument(args[a].typeName(), args[a].constData());
        }
        bool done = true;
        if (method.returnType() == QMetaType::Bool)
            return method.invoke(player, Qt::DirectConnection, Q_RETURN_ARG(bool, done), generic[0], generic[1],
                                 generic[2], generic[3])
                   && done;
        return method.invoke(player, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3]);
    }
    return false;
}

// Whether the player can carry the action out at all: playback, seeking and rates, the streams and
// synchronisation need a film or a DVD in the player, the track keys a playlist to move in, the disc
// key a quick disc drive. Where it cannot, the key goes on to the focused control (Ctrl+S, Ctrl+PgDn
// or Ctrl+Backspace in an edit with nothing loaded do there what they do in any edit). The picture's
// values, the subtitle offset, the monitor and the modes step without a film too: they reach the
// film that comes.
bool playerCanAct(const TKeyboardActionRow &Row, const TKeyboardSituation &S)
{
    const QLatin1String category(Row.Category);
    const QLatin1String name(Row.Name);
    if (name == QLatin1String("ChangeDisc"))
        return S.QuickDisc;
    if (name == QLatin1String("NextTrack") || name == QLatin1String("PrevTrack"))
        return S.MediaLoaded || (frmMain && frmMain->PlayListRoot && frmMain->PlayListRoot->Count() > 0);
    for (const char *needsMedia : {"PlayPause", "Stop", "AudioToggle", "NextSubPic", "SplitPlsItem"}) {
        if (name == QLatin1String(needsMedia))
            return S.MediaLoaded;
    }
    for (const char *needsMedia : {"PlayerSeeking", "Synchronization", "DVDPlayer", "DVDMenu"}) {
        if (category == QLatin1String(needsMedia))
            return S.MediaLoaded;
    }
    return true;
}

int rowOf(const TVokKbdItem *Item)
{
    const int row = Item ? Item->Tag : -1;
    return row >= 0 && row < KeyboardActionCount ? row : -1;
}

bool playerTabShown()
{
    return frmMain && frmMain->mainPageControl->currentWidget() == frmMain->TabSheetPlayerX;
}

bool editing(const TVirtualEditTree *Tree)
{
    return Tree && Tree->IsEditing();
}

// The subtitle grid a grid key works on: the focused one, or for a secondary key the one that edits in
// place. 0 the editor's, 1 the translator's upper pane, 2 its lower pane, -1 none.
int gridTarget(bool Secondary)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return -1;
    const QString name = focused->objectName();
    if (frmEditor && (name == QLatin1String("SubtitleTree") || (Secondary && editing(frmEditor->SubtitleTree))))
        return 0;
    if (frmTranslator) {
        if (name == QLatin1String("trTreeTop") || (Secondary && editing(frmTranslator->trTreeTop)))
            return 1;
        if (name == QLatin1String("trTreeBottom") || (Secondary && editing(frmTranslator->trTreeBottom)))
            return 2;
    }
    return -1;
}

bool trigger(QAction *Action)
{
    if (!Action || !Action->isEnabled())
        return false;
    Action->trigger();
    return true;
}

// A grid action: the editor's action on the editor grid, the translator's button handler on a pane.
bool gridAction(bool Secondary, QAction *TfrmEditor::*EditorAction, bool EditorOnly,
                void (TfrmTranslator::*PaneHandler)(QObject *), QAction *TfrmTranslator::*TopButton,
                QAction *TfrmTranslator::*BottomButton)
{
    const int target = gridTarget(Secondary); // 0 only with the editor, 1 and 2 only with the translator
    if (target == 0)
        return trigger(frmEditor->*EditorAction);
    if (EditorOnly || target < 0 || !PaneHandler)
        return false;
    (frmTranslator->*PaneHandler)(target == 1 ? frmTranslator->*TopButton : frmTranslator->*BottomButton);
    return true;
}

// The mark key: the editor's marks on the grid showing the main list, the focused row's mark on the
// pane showing the second list.
bool markAction(bool Secondary)
{
    const int target = gridTarget(Secondary);
    if (target < 0)
        return false;
    const bool mainPane = target == 0 || (target == 1) == frmTranslator->FirstSubOnTop;
    if (mainPane) {
        frmEditor->MarkSelSubs();
        return true;
    }
    TVirtualEditTreeExt *pane = target == 1 ? frmTranslator->trTreeTop : frmTranslator->trTreeBottom;
    const int row = pane->GetFocusedIndex();
    if (row >= 0 && row < SecondSubtitles->Count()) {
        TSubtitle *sub = SecondSubtitles->Items(row);
        sub->SetMarked(!sub->Marked());
        pane->Invalidate();
    }
    return true;
}

bool searchAction(bool Secondary)
{
    if (!QApplication::focusWidget())
        return false;
    if (frmMain->mainPageControl->currentWidget() == frmMain->TabSheetEditorX)
        return frmEditor && trigger(frmEditor->aSearch);
    if (!frmTranslator)
        return false;
    const QString name = QApplication::focusWidget()->objectName();
    if (name == QLatin1String("trTreeTop") || (Secondary && editing(frmTranslator->trTreeTop))) {
        frmTranslator->trTreeTop->EndEditNode();
        frmTranslator->btnSearchTopClick();
        return true;
    }
    if (name == QLatin1String("trTreeBottom") || (Secondary && editing(frmTranslator->trTreeBottom))) {
        frmTranslator->trTreeBottom->EndEditNode();
        frmTranslator->btnSearchClick();
        return true;
    }
    return false;
}

// The program's windows in the order the window system stacks them: the one activated last first. Kept
// from the window activations the application reports (connected once, when the actions are filled in).
QList<QPointer<QWidget>> &windowsByActivation()
{
    static QList<QPointer<QWidget>> order;
    return order;
}

void noteActivatedWindow(QWindow *Window)
{
    QWidget *active = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (Window && w->windowHandle() == Window)
            active = w;
    if (!active)
        return;
    QList<QPointer<QWidget>> &order = windowsByActivation();
    order.removeIf([active](const QPointer<QWidget> &W) { return W.isNull() || W == active; });
    order.prepend(active);
}

// The visible top-level windows, the one on top first: those the program saw activated in the reverse
// order of their activation, then any others (never active) in the order Qt lists them.
QWidgetList windowsOnScreenTopFirst()
{
    QWidgetList shown;
    for (const QPointer<QWidget> &w : windowsByActivation())
        if (w && w->isVisible() && w->isWindow())
            shown.append(w);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !shown.contains(w))
            shown.append(w);
    return shown;
}

// Esc closes the first visible dialog of these, as Cancel or (the last two) through its Close. The dialog
// on top of the others goes first.
bool closeDialog()
{
    static const char *const cancelled[] = {"AboutForm",     "frmGenreEditor",    "frmMemoEditor",  "frmAskOCR",
                                            "frmAskTime",    "frmControlEditor",  "frmFormatSelect", "frmOcrStats",
                                            "frmSplitSubtitle", "frmStyleOrganizer", "frmSubSettings", "frmUsedComponents",
                                            "frmDriveSelect", "frmWDB"};
    static const char *const closed[] = {"frmFilmInfo", "frmPlayList"};
    for (QWidget *form : windowsOnScreenTopFirst()) {
        const QString name = form->objectName();
        for (const char *n : cancelled) {
            if (name == QLatin1String(n)) {
                if (auto *dialog = qobject_cast<QDialog *>(form))
                    dialog->reject();
                else
                    form->close();
                return true;
            }
        }
        for (const char *n : closed) {
            if (name == QLatin1String(n)) {
                form->close();
                return true;
            }
        }
    }
    return false;
}

// The top-level widget of the window the key being offered was typed into; nullptr when none is known.
QWidget *keyWidget()
{
    const TVokKeyboardControl *keyboard = CurrentKeyboardControl();
    QWindow *window = keyboard ? keyboard->KeyWindow() : nullptr;
    if (!window)
        return nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

// The key being offered goes to a dialog: one of the common dialogs is open (the keyboard reaches no
// other window then), or the window the key was typed into is a dialog, or a list that a field of a
// dialog opened (a completer's, a combo box's).
bool keyTypedIntoDialog()
{
    if (OpenDialogCount > 0)
        return true;
    for (QWidget *w = keyWidget(); w; w = w->parentWidget())
        if (qobject_cast<QDialog *>(w))
            return true;
    return false;
}

// The focused widget is an in-place editor of a grid (a child of the grid's viewport).
bool inPlaceEditorFocused(const QWidget *Focused)
{
    for (const QWidget *w = Focused ? Focused->parentWidget() : nullptr; w && !w->isWindow(); w = w->parentWidget())
        if (const auto *view = qobject_cast<const QAbstractItemView *>(w))
            return view->viewport()->isAncestorOf(Focused);
    return false;
}

// The key being offered goes to an edit that is open, in whichever window (the main window, its panels,
// also floating, the playlist window, a dialog): a list is open (a field's drop-down, a completer's, a
// menu), which Qt hands every key while it is up, or an in-place editor of a grid of the window the key
// was typed into has the keyboard. Such an edit takes the keys that type, move or edit for itself: Esc
// closes the list or cancels the edit, Enter ends the edit, Tab stays in the editor.
bool keyTypedIntoOpenEdit()
{
    if (QApplication::activePopupWidget())
        return true;
    QWidget *top = keyWidget();
    if (!top)
        return false;
    if (top->windowType() == Qt::Popup)
        return true;
    QWidget *focused = QApplication::focusWidget();
    return focused && focused->window() == top && inPlaceEditorFocused(focused);
}

// The key being offered (one that types, moves or edits) stays in a field of a window that is not the
// main window (the playlist window, say, beside the player): the key window is such a window's own and
// a text field of it has the keyboard. Esc is not the field's: it is the window's own Esc. The main
// window, its panels and the picture at full screen keep the keys' rules.
bool keyTypedIntoOtherWindowsField(std::uint16_t Key)
{
    QWidget *top = keyWidget();
    if (!top || Key == VK::Escape)
        return false;
    QWidget *owner = TfrmMain::OwningWindow(top);
    if (owner == frmMain || (frmPlayer && owner == frmPlayer->Video))
        return false;
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !owner->isAncestorOf(focused))
        return false;
    return qobject_cast<QLineEdit *>(focused) || qobject_cast<QTextEdit *>(focused)
           || qobject_cast<QPlainTextEdit *>(focused) || qobject_cast<QComboBox *>(focused)
           || qobject_cast<QAbstractSpinBox *>(focused);
}

// Shows a window through the main window's command, unless it is already visible.
bool showWindow(const char *FormName, QAction *MainAction)
{
    if (frmMain->FormIsActive(QString::fromLatin1(FormName)))
        return false;
    return trigger(MainAction);
}

bool insertLineBreak()
{
    auto *memo = qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
    if (!memo)
        return false;
    const QString name = memo->objectName();
    const bool editorMemo = frmEditor && memo == frmEditor->memoText;
    const bool playerMemo = frmPlayer && frmPlayer->isAncestorOf(memo)
                            && (name == QLatin1String("memSubtitle") || name == QLatin1String("memSub2"));
    if (!editorMemo && !playerMemo)
        return false;
    MemoInsertAtCaret(memo, QStringLiteral("\\N")); // the line break follows
    return true;
}

bool translatorCopy(void (TfrmTranslator::*Handler)(QObject *), QAction *TfrmTranslator::*Button)
{
    if (!frmTranslator)
        return false;
    frmTranslator->EndTreeEdits();
    (frmTranslator->*Handler)(frmTranslator->*Button);
    return true;
}

bool seekBy(Extended Seconds)
{
    return PlayerKeyboardCommand(QStringLiteral("SeekBy"), {1, double(Seconds)});
}

bool player(const char *Command, const QVariantList &Args = {})
{
    return PlayerKeyboardCommand(QString::fromLatin1(Command), Args);
}

// What an action does once its gate let it through; false when it cannot act now.
bool perform(const QString &Name, bool Secondary)
{
    // Each effect looks for the windows it works on; the main window is the one they all need.
    if (!frmMain)
        return false;
    using T = TfrmTranslator;
    static const QHash<QString, std::function<bool(bool)>> effects = [] {
        QHash<QString, std::function<bool(bool)>> e;
        auto action = [&e](const char *Name, const char *PlayerAction) {
            e.insert(QString::fromLatin1(Name), [PlayerAction](bool) { return player(PlayerAction); });
        };
        auto call = [&e](const char *Name, const char *Routine, QVariantList Args) {
            e.insert(QString::fromLatin1(Name), [Routine, Args](bool) { return player(Routine, Args); });
        };
        auto seek = [&e](const char *Name, std::function<Extended()> Seconds) {
            e.insert(QString::fromLatin1(Name), [Seconds](bool) { return seekBy(Seconds()); });
        };
        auto fixed = [](Extended S) { return [S] { return S; }; };
        auto frames = [](int N) { return [N] { return GlobalFPS > 0 ? Extended(N) / GlobalFPS : 0.0L; }; };
        action("PlayPause", "aPlayPause");
        call("Stop", "StopVideo", {});
        action("AudioToggle", "aAudioStreamSwitch");
        call("ChangeMonitor", "ChangeMonitorNext", {});
        call("IncSubOffset", "ChangeSubOffset", {0.25});
        call("DecSubOffset", "ChangeSubOffset", {-0.25});
        action("NextSubPic", "aSubtitleStreamSwitch");
        e.insert(QStringLiteral("AddSub"), [](bool S) {
            return gridAction(S, &TfrmEditor::aInsertBefore, false, &T::btnAddLineClick, &T::btnAddLineTop, &T::btnAddLine);
        });
        e.insert(QStringLiteral("AddSubAfter"),
                 [](bool S) { return gridAction(S, &TfrmEditor::aInsertAfter, true, nullptr, nullptr, nullptr); });
        e.insert(QStringLiteral("RemoveSub"), [](bool S) {
            return gridAction(S, &TfrmEditor::aRemove, false, &T::btnDelLineClick, &T::btnDelLineTop, &T::btnDelLine);
        });
        e.insert(QStringLiteral("SplitSub"), [](bool S) {
            return gridAction(S, &TfrmEditor::aSplitSubtitle, false, &T::btnSplitLinesClick, &T::btnSplitLinesTop,
                              &T::btnSplitLines);
        });
        e.insert(QStringLiteral("JoinSub"), [](bool S) {
            return gridAction(S, &TfrmEditor::aMerge2Subs, false, &T::btnJoinLinesClick, &T::btnJoinLinesTop,
                              &T::btnJoinLines);
        });
        e.insert(QStringLiteral("SelectAllSubs"),
                 [](bool S) { return gridAction(S, &TfrmEditor::aSelectAll, true, nullptr, nullptr, nullptr); });
        e.insert(QStringLiteral("MarkSubs"), markAction);
        e.insert(QStringLiteral("SearchText"), searchAction);
        action("SyncSetStart", "aSyncSetStart");
        action("SyncSetPrevEnd", "aSyncSetPrevEnd");
        action("SyncSetEnd", "aSyncSetEnd");
        action("SyncSetStartEnd", "aSyncSetStartEnd");
        e.insert(QStringLiteral("SplitPlsItem"), [](bool) {
            if (!frmMain->PlayListRoot)
                return false;
            frmMain->PlayListRoot->SplitItem(-1, CurrentPlayTime);
            return true;
        });
        action("NextTrack", "aTrackNext");
        action("PrevTrack", "aTrackPrev");
        const char *osdKeys[] = {"OSDMenuLeft", "OSDMenuRight", "OSDMenuUp", "OSDMenuDown", "OSDMenuEnter", "OSDMenuEsc"};
        for (int k = 0; k < 6; ++k)
            call(osdKeys[k], "OSDMenuKey", {k});
        call("OSDToggle", "ShowOSD", {});
        call("OSDMenuToggle", "ShowOSDMenu", {});
        call("OSDPlayerToggle", "ShowOSDPlayer", {});
        action("FullScreenToggle", "aToggleFullScreen");
        call("RepeatModeToggle", "ChgRepeatModeNext", {});
        call("QueueToggle", "ToggleEnqueue", {});
        call("IgnoreLoopsToggle", "ToggleIgnoreLoops", {});
        call("OSDTimeMode", "ChgOSDTimeModeNext", {});
        action("DVDMenuTitle", "aDVDMenuTitle");
        action("DVDMenuRoot", "aDVDMenuRoot");
        action("DVDMenuSubs", "aDVDMenuSubs");
        action("DVDMenuAudio", "aDVDMenuAudio");
        action("DVDMenuAngle", "aDVDMenuAngle");
        action("DVDMenuChapters", "aDVDMenuChapters");
        action("NextAngle", "aDVDAngle");
        action("ChapterFwd", "aTrackNext");
        action("ChapterBack", "aTrackPrev");
        action("ChangeDisc", "aDVDChangeDisc");
        action("QuickLanguage", "aDVDQuickLanguage");
        action("DVDMenuUp", "aDVDMenuUp");
        action("DVDMenuDown", "aDVDMenuDown");
        action("DVDMenuLeft", "aDVDMenuLeft");
        action("DVDMenuRight", "aDVDMenuRight");
        action("DVDMenuOK", "aDVDMenuOK");
        call("NextSub", "JumpToNextSub", {});
        call("PrevSub", "JumpToPrevSub", {});
        seek("Fwd30S", fixed(30.0L));
        seek("Back30S", fixed(-30.0L));
        seek("Fwd5S", fixed(5.0L));
        seek("Back5S", fixed(-5.0L));
        seek("Back1F", frames(-1));
        seek("Back5F", frames(-5));
        seek("Back1S", fixed(-1.0L));
        seek("Back4S", fixed(-5.0L)); // 5, as the default keys' users know it
        seek("Fwd1F", frames(1));
        seek("Fwd5F", frames(5));
        seek("Fwd1S", fixed(1.0L));
        seek("Fwd4S", fixed(5.0L));
        action("SpeedIncBack", "aSpeedBackInc");
        action("SpeedDecBack", "aSpeedBackDec");
        action("SpeedDecFwd", "aSpeedFwdDec");
        action("SpeedIncFwd", "aSpeedFwdInc");
        call("ResetPicSize", "ResetPicture", {});
        call("IncZoom", "Zoom", {true});
        call("DecZoom", "Zoom", {false});
        call("IncAspect", "SideRatio", {true});
        call("DecAspect", "SideRatio", {false});
        call("AspectMode", "AspectModeNext", {});
        call("IncBrightness", "Brightness", {true});
        call("DecBrightness", "Brightness", {false});
        call("IncVolume", "Volume", {true});
        call("DecVolume", "Volume", {false});
        call("IncContrast", "Contrast", {true});
        call("DecContrast", "Contrast", {false});
        call("IncGamma", "Gamma", {true});
        call("DecGamma", "Gamma", {false});
        call("IncOffsetX", "Offset", {1, 0});
        call("DecOffsetX", "Offset", {-1, 0});
        call("DecOffsetY", "Offset", {0, -1});
        call("IncOffsetY", "Offset", {0, 1});
        e.insert(QStringLiteral("TimesTopBottom"), [](bool) { return translatorCopy(&T::btnTimesDownClick, &T::btnTimesDown); });
        e.insert(QStringLiteral("TimesBottomTop"), [](bool) { return translatorCopy(&T::btnTimesUpClick, &T::btnTimesUp); });
        e.insert(QStringLiteral("TextTopBottom"), [](bool) { return translatorCopy(&T::btnTimesDownClick, &T::btnTxtDown); });
        e.insert(QStringLiteral("TextBottomTop"), [](bool) { return translatorCopy(&T::btnTimesUpClick, &T::btnTxtUp); });
        e.insert(QStringLiteral("CloseDialog"), [](bool) { return closeDialog(); });
        e.insert(QStringLiteral("ShowPlayListWnd"), [](bool) { return showWindow("frmPlayList", frmMain->aWndPlayList); });
        e.insert(QStringLiteral("ShowStyleEditorWnd"),
                 [](bool) { return showWindow("frmStyleOrganizer", frmMain->aWndStyles); });
        e.insert(QStringLiteral("ShowSubPropsWnd"), [](bool) { return showWindow("frmSubSettings", frmMain->aWndSubProp); });
        e.insert(QStringLiteral("InsertLineBreakN"), [](bool) { return insertLineBreak(); });
        return e;
    }();
    const auto it = effects.constFind(Name);
    return it != effects.constEnd() && (*it)(Secondary);
}

} // namespace

bool KeyMovesInDialog(std::uint16_t Key, TKeyModifiers Modifiers)
{
    if (Modifiers.Contains(TKeyModifier::kmCtrl) || Modifiers.Contains(TKeyModifier::kmAlt)
        || Modifiers.Contains(TKeyModifier::kmWin))
        return false;
    switch (Key) {
    case VK::Tab:
    case VK::Home:
    case VK::End:
    case VK::Left:
    case VK::Right:
    case VK::Up:
    case VK::Down:
    case VK::Prior:
    case VK::Next:
    case VK::Back:
    case VK::Delete:
    case VK::Return:
    case VK::Escape:
        return true;
    default:
        return false;
    }
}

bool KeyTypesCharacter(std::uint16_t Key, TKeyModifiers Modifiers)
{
    if (Modifiers.Contains(TKeyModifier::kmCtrl) || Modifiers.Contains(TKeyModifier::kmAlt)
        || Modifiers.Contains(TKeyModifier::kmWin))
        return false;
    return Key == VK::Space || (Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')
           || (Key >= VK::Numpad0 && Key <= VK::Divide) || (Key >= VK::Oem1 && Key <= VK::Oem3)
           || (Key >= VK::Oem4 && Key <= VK::Oem7) || Key == VK::Oem102;
}

std::function<TKeyboardSituation()> KeyboardSituation = [] { return TKeyboardSituation(); };
std::function<bool(const QString &, const QVariantList &)> PlayerKeyboardCommand = runPlayerCommand;

const std::array<TKeyboardActionRow, KeyboardActionCount> &KeyboardActionTable()
{
    return Actions;
}

const std::array<TKeyboardCategoryRow, KeyboardCategoryCount> &KeyboardCategoryTable()
{
    return Categories;
}

void FillKeyboardActions(TVokKeyboardControl *Keyboard, TfrmMain *Main)
{
    // The Esc rule closes the window on top: the order of activation stands for the stacking order.
    static const bool watching = [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, noteActivatedWindow);
        return true;
    }();
    (void)watching;
    TVokKbdCategoryItems *categories = Keyboard->CategoryNames();
    categories->Clear();
    for (const TKeyboardCategoryRow &row : Categories) {
        TVokKbdCategoryItem *c = categories->Add();
        c->Name = QString::fromLatin1(row.Name);
        c->DisplayName = QString::fromLatin1(row.DisplayName);
        c->Description = QString::fromLatin1(row.Description);
        c->AltDescription = QString::fromLatin1(row.AltDescription);
    }
    TVokKbdItems *actions = Keyboard->Actions();
    actions->Clear();
    for (int i = 0; i < KeyboardActionCount; ++i) {
        const TKeyboardActionRow &row = Actions[size_t(i)];
        TVokKbdItem *a = actions->Add();
        a->Name = QString::fromLatin1(row.Name);
        a->Category = QString::fromLatin1(row.Category);
        a->DisplayName = QString::fromLatin1(row.DisplayName);
        // Only the action's own availability texts: where it has none, its category's are shown (as the
        // language files leave them).
        a->Description = QString::fromLatin1(row.Description ? row.Description : "");
        a->AltDescription = QString::fromLatin1(row.AltDescription ? row.AltDescription : "");
        a->KeyCode = row.Key;
        a->KeyModifiers = row.Modifiers;
        a->AltKeyCode = row.AltKey;
        a->AltKeyModifiers = row.AltModifiers;
        a->Active = row.AltActive ? TPrimSecSet{TPrimSec::kaPrimary, TPrimSec::kaSecondary} : TPrimSecSet{TPrimSec::kaPrimary};
        if (row.DisabledInEdits)
            a->AllowConditions = TKbdAllowConditions{TKbdAllowCondition::kaC1};
        a->Tag = i;
        a->OnActivate = [Main](TVokKbdItem *Sender, TKeyFlags Flags, bool &Continue) {
            Main->KeyboardActionActivate(Sender, Flags, Continue);
        };
    }
    Keyboard->OnAllow = [Main](TVokKbdItem *Sender, TKbdAllowConditions Conditions, TKbdAllowOperator Operator,
                               bool &Allow) { Main->KeyboardAllow(Sender, Conditions, Allow, Operator); };
}

// ---------------------------------------------------------------------------------------------------
// The main window's side

void TfrmMain::KeyboardAllow(TVokKbdItem *, TKbdAllowConditions Conditions, bool &Allow, TKbdAllowOperator)
{
    Allow = true;
    if (Conditions.Contains(TKbdAllowCondition::kaC1) && (EditIsFocused() || OpenDialogCount > 0))
        Allow = false;
}

bool TfrmMain::FormIsActive(const QString &FormName) const
{
    for (QWidget *form : QApplication::topLevelWidgets())
        if (form->isVisible() && form->objectName() == FormName)
            return true;
    return false;
}

bool TfrmMain::KeyboardGatePasses(const TVokKbdItem *Action, TKeyFlags Flags) const
{
    const int row = rowOf(Action);
    if (row < 0)
        return false;
    const TKeyboardSituation s = KeyboardSituation();
    if (!playerCanAct(Actions[size_t(row)], s))
        return false;
    const bool secondary = Flags.Contains(TKeyFlag::kfAlternate);
    const bool secondaryOutsideFullScreen = secondary && !s.FullScreen;
    switch (Actions[size_t(row)].Gate) {
    case TKeyGate::Player:
        return !secondaryOutsideFullScreen;
    case TKeyGate::PlayerNoDVD:
        return !s.DVDMode && !secondaryOutsideFullScreen;
    case TKeyGate::Picture:
        return s.FullScreen || (playerTabShown() && isActiveWindow());
    case TKeyGate::OSDMenu:
        return s.OSDState >= 2 && s.OSDState <= 4 && playerTabShown();
    case TKeyGate::Translator:
        return mainPageControl->currentIndex() == 2;
    case TKeyGate::DVD:
        return s.DVDMode && !secondaryOutsideFullScreen;
    case TKeyGate::DVDMenu:
        return s.DVDMode && s.DVDInMenu && !secondaryOutsideFullScreen;
    case TKeyGate::ModeToggle:
        return !secondary || playerTabShown() || s.FullScreen;
    case TKeyGate::PlayList:
        return !s.DVDMode && (!secondary || playerTabShown() || s.FullScreen);
    case TKeyGate::Sync:
        return s.SyncMode && !secondaryOutsideFullScreen;
    case TKeyGate::Grid:
    case TKeyGate::General:
        return true; // their rules look at the focus and the windows when they act
    }
    return false;
}

void TfrmMain::KeyboardActionActivate(TVokKbdItem *Sender, TKeyFlags Flags, bool &Continue)
{
    // A key typed into a dialog that types into it (a path's "/", a letter of a name) or moves or edits in
    // it (Tab to the next field, Home to the start of the text, Esc to cancel) is the dialog's, whatever
    // its action's conditions say; so is such a key typed into an edit that is open in any window (Esc
    // in a value edited in the settings grid cancels that edit and closes no window), and such a key
    // typed into a field of another window than the main window (a name edited in the playlist window
    // while a film plays). Keys held with Ctrl, Alt or Win follow the rules below.
    if (!Flags.Contains(TKeyFlag::kfMouse) && !Flags.Contains(TKeyFlag::kfString)) {
        const bool secondary = Flags.Contains(TKeyFlag::kfAlternate);
        const std::uint16_t key = secondary ? Sender->AltKeyCode : Sender->KeyCode;
        const TKeyModifiers modifiers = secondary ? Sender->AltKeyModifiers : Sender->KeyModifiers;
        if ((KeyTypesCharacter(key, modifiers) || KeyMovesInDialog(key, modifiers))
            && (keyTypedIntoDialog() || keyTypedIntoOpenEdit() || keyTypedIntoOtherWindowsField(key)))
            return;
    }
    if (!KeyboardGatePasses(Sender, Flags))
        return;
    if (perform(Sender->Name, Flags.Contains(TKeyFlag::kfAlternate)))
        Continue = false;
}
