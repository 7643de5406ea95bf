// Workspaces: the state of the user's work — the film and the two subtitle files that are open, the
// selected subtitle, the window layout, the values of the editor's tools and of the player's modes, the
// main tab, the folders of the file dialogs and the time mode — written into an INI object and read back
// from it. The same writer and reader serve workspace files and the workspace kept in the configuration
// file. A piece of TfrmInput (InputFormUnit.h).
//
// Keys are the controls' object names followed by the suffixes of the layout code, so they must stay as
// the windows name their controls; a control a window does not have is passed over.
#include "InputFormUnit.h"

#include <cerrno>
#include <cstring>
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedPointer>
#include <QTabWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "MovieConvertUnit.h"
#include "MruUnit.h"
#include "NamedLookup.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ResyncUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonValEdit.h"
#include "VokCommonDialogs.h"
#include "VokOSDMenu.h"
#include "VokValEdit.h"

namespace {

const QString workspaceSection = QStringLiteral("Workspace");
const QString editorSection = QStringLiteral("Workspace.Values.Editor");
const QString playerSection = QStringLiteral("Workspace.Values.Player");

// A workspace is a few kilobytes of text; a file far beyond that is not one, and reading it whole
// would only stall the program.
constexpr qint64 largestWorkspace = 64 * 1024 * 1024;

// The editor's persisted controls in the order they are written and read. A value edit of fixed type is
// read back without its type and unit. The resynchronisation points follow `cmbTargetStyle`.
struct EditorControl {
    const char *Name;
    bool FixedType;
};
constexpr EditorControl editorControls[] = {
    {"PageControlFunctions", false},
    {"edFirstSubLenght", false}, {"edOffset", false}, {"edSplit", false}, {"edMoveBy", false},
    {"edSpeedChange", true}, {"edOldLength", false}, {"edNewLength", false}, {"cmbOldFPS", true},
    {"cmbNewFPS", true},
    {"cbOnlySelectedMove", false}, {"cbOnlySelectedSpeed", false},
    {"edTrEnd", false}, {"edTrTimePerStep", false}, {"edTrSteps", true},
    {"cbTrMarquee", false}, {"cbTrStyle", false}, {"rbTrIn", false}, {"rbTrOut", false}, {"rbWholeSub", false},
    {"rbSingleLine", false},
    {"cmbTargetStyle", false},
    {"cmbOuterSubs", false},
    {"cbFixOverlappingTS", false}, {"rbTSStart", false}, {"rbTSCalc", false}, {"cbTSRecalcAll", false},
    {"cbTSFixOverlapping", false}, {"cbTSMin", false}, {"cbTSMax", false}, {"cbTSMarkResults", false},
    {"cbTSOnlyShort", false},
    {"edTSBase", false}, {"edTSPerChar", false}, {"edTSMin", false}, {"edTSMax", false},
    {"cmbWrapPreparation", false}, {"rbWBText", false}, {"rbWBCharacters", false}, {"cmbLineBreakType", false},
    {"cbWBPad", false}, {"cbWASplit", false}, {"cbWAMerge", false}, {"cbWWMarkChanged", false},
    {"edWPDialogSeparator", false}, {"edWBPad", false},
    {"edWBCharCount", true}, {"edWATime", false},
    {"cbWWKeepTogether", false}, {"cbRemoveLeftoverDSeps", false}, {"cbRemoveMultiSpaces", false},
    {"cbRemoveNumberSpace", false}, {"cbFixList", false}, {"cbAskAlways", false}, {"cbOnlyEditedSub", false},
    {"cmbSpellDictionary", false},
    {"cbOBracketAsk", false}, {"cbOSort", false}, {"cbOTrimSpaces", false}, {"cbOEmptyLines", false},
    {"cbOEmptySubs", false}, {"rbOSortInc", false}, {"rbOSortDec", false},
    {"edOBracketStart", false}, {"edOBracketEnd", false},
    // The script log's output switches and its expression: the expression is put back, never run.
    {"aConsoleOut", false}, {"aLogOut", false}, {"memoLogExpression", false},
};

// The file dialogs whose folders are kept, with their windows, in order.
QList<std::pair<QWidget *, const char *>> persistedDialogs()
{
    return {{frmMain, "SaveSubDialog"},      {frmMain, "OpenSubDialog"},      {frmMain, "OpenAviDialog"},
            {frmMain, "OpenMovieDialog"},    {frmMain, "SaveMovieDialog"},    {frmMain, "SaveWspDialog"},
            {frmMain, "OpenWspDialog"},      {frmMain, "OpenDVDDialog"},      {frmMain, "OpenPlsDialog"},
            {frmMain, "OpenPlayableDialog"}, {frmMain, "SavePlsDialog"},      {frmMain, "OpenLayoutDialog"},
            {frmMain, "SaveLayoutDialog"},   {frmEditor, "OpenFileDialog"},   {frmEditor, "SaveResyncDialog"},
            {frmEditor, "OpenResyncDialog"}, {frmStyleOrganizer, "SaveStyleDialog"},
            {frmStyleOrganizer, "OpenStyleDialog"}, {frmInput, "SaveKeysDialog"},
            {frmMovieConvert, "SaveFileDialog"},    {frmPlayer, "OpenTextDialog"},
            {frmPlayer, "SaveTextDialog"}};
}

template <class T>
T *named(QWidget *Window, const char *Name)
{
    return Window ? FindNamed<T>(Window, QLatin1String(Name)) : nullptr;
}

// One control by its kind (the forms of the layout code).
void saveControl(QObject *Control, TMemIniFile *Ini, const QString &Section)
{
    if (auto *tabs = dynamic_cast<QTabWidget *>(Control))
        SaveControlState(tabs, Ini, Section);
    else if (auto *buttonEdit = dynamic_cast<TVokButtonValEdit *>(Control))
        SaveControlState(buttonEdit, Ini, Section);
    else if (auto *valueEdit = dynamic_cast<TVokValEdit *>(Control))
        SaveControlState(valueEdit, Ini, Section);
    else if (auto *combo = dynamic_cast<QComboBox *>(Control))
        SaveControlState(combo, Ini, Section);
    else if (auto *button = dynamic_cast<QAbstractButton *>(Control))
        SaveControlState(button, Ini, Section);
    else if (auto *edit = dynamic_cast<QLineEdit *>(Control))
        SaveControlState(edit, Ini, Section);
    else if (auto *memo = dynamic_cast<QPlainTextEdit *>(Control))
        SaveControlState(memo, Ini, Section);
    else if (auto *action = dynamic_cast<QAction *>(Control))
        SaveControlState(action, Ini, Section);
}

void loadControl(QObject *Control, TMemIniFile *Ini, const QString &Section, bool SetType)
{
    if (auto *tabs = dynamic_cast<QTabWidget *>(Control))
        LoadControlState(tabs, Ini, Section);
    else if (auto *buttonEdit = dynamic_cast<TVokButtonValEdit *>(Control))
        LoadControlState(buttonEdit, Ini, Section, SetType, UNIT_Time, UNIT_Frame);
    else if (auto *valueEdit = dynamic_cast<TVokValEdit *>(Control))
        LoadControlState(valueEdit, Ini, Section, SetType);
    else if (auto *combo = dynamic_cast<QComboBox *>(Control))
        LoadControlState(combo, Ini, Section);
    else if (auto *button = dynamic_cast<QAbstractButton *>(Control))
        LoadControlState(button, Ini, Section);
    else if (auto *edit = dynamic_cast<QLineEdit *>(Control))
        LoadControlState(edit, Ini, Section);
    else if (auto *memo = dynamic_cast<QPlainTextEdit *>(Control))
        LoadControlState(memo, Ini, Section);
    else if (auto *action = dynamic_cast<QAction *>(Control))
        LoadControlState(action, Ini, Section);
}

// A file name as stored; one written on Windows has its "\" turned into "/".
QString storedFileName(TMemIniFile *Ini, const char *Key)
{
    QString name = Ini->ReadString(workspaceSection, QLatin1String(Key), QString());
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

// Only a plain file is opened: a device, a pipe or a folder named in a file would block or stall the
// program, or feed it endless bytes.
bool isPlainFile(const QString &Path)
{
    struct stat st {};
    return !Path.isEmpty() && ::stat(QFile::encodeName(Path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const QString &Path)
{
    struct stat st {};
    return !Path.isEmpty() && ::stat(QFile::encodeName(Path).constData(), &st) == 0;
}

// Whether a file named by the workspace can be opened; the user is told why one is passed over.
bool namedFileUsable(const QString &Workspace, const QString &Path)
{
    if (Path.isEmpty())
        return false;
    if (isPlainFile(Path))
        return true;
    const bool exists = pathExists(Path);
    LogFormat(QStringLiteral("Workspace \"%s\": \"%s\" skipped (%s)"),
              {Workspace, Path, exists ? QStringLiteral("not a plain file") : QStringLiteral("not found")});
    if (exists)
        ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {Path}, MK_Error, MB_OK);
    else
        ShowMessageBoxFmt(S_MSG_FileNotExist, {Path}, MK_Warning, MB_OK);
    return false;
}

// A question about unsaved work is asked also while messages are switched off for a batch: the
// automatic answer would give the edits up.
int askAboutUnsavedList(const QString &ListName)
{
    TMessageBoxesOn shown;
    const int answer = ShowMessageBoxFmt(S_MSG_SubtitlesNotSaved, {ListName}, MK_Confirmation, MB_YESNOCANCEL);
    shown.End();
    return answer;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Workspace files

bool TfrmInput::SaveWorkspace(const QString &FileName)
{
    // The file's present content stays: keys that are not written again survive.
    TMemIniFile ini(FileName);
    // The atomic write renames a new file over the old one, which the folder allows even where the file
    // itself may not be written: a file made read-only is kept as the user made it.
    const QByteArray native = QFile::encodeName(FileName);
    const bool readOnly = QFileInfo::exists(FileName) && ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0;
    const QString readOnlyReason = readOnly ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
    if (readOnly || ini.LoadFailed()) {
        LogFormat(QStringLiteral("Workspace not saved: the file cannot be %s (%s)"),
                  {readOnly ? QStringLiteral("written") : QStringLiteral("read"), FileName});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, readOnly ? readOnlyReason : ini.ErrorString())},
                          MK_Error, MB_OK);
        return false;
    }
    WriteWorkspaceValues(&ini);
    if (!ini.UpdateFile()) {
        LogFormat(QStringLiteral("Workspace not saved: %s (%s)"), {ini.ErrorString(), FileName});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
        return false;
    }
    LogFormat(QStringLiteral("Workspace \"%s\" saved"), {FileName});
    return true;
}

bool TfrmInput::OpenWorkspace(const QString &FileName)
{
    if (!pathExists(FileName)) {
        LogFormat(QStringLiteral("Workspace \"%s\" not found"), {FileName});
        return false;
    }
    // Something that is not a plain file, or far too large to be one, is refused before it is read.
    QFileInfo info(FileName);
    bool usable = isPlainFile(FileName) && info.size() <= largestWorkspace;
    QScopedPointer<TMemIniFile> ini;
    if (usable) {
        ini.reset(new TMemIniFile(FileName));
        // Every workspace has its main section; binary junk and other files do not.
        usable = !ini->LoadFailed() && ini->SectionExists(workspaceSection);
    }
    if (!usable) {
        LogFormat(QStringLiteral("Workspace \"%s\" not opened: not a workspace file"), {FileName});
        ShowMessageBoxFmt(S_MSG_ErrorLoadingFile, {FileName}, MK_Error, MB_OK);
        return false;
    }
    LogFormat(QStringLiteral("Opening workspace \"%s\""), {FileName});
    if (frmMain && frmMain->mruWorkspace)
        frmMain->mruWorkspace->AddFile(FileName);
    const bool applied = ReadWholeWorkspace(ini.data());
    LogFormat(applied ? QStringLiteral("Workspace \"%s\" opened") : QStringLiteral("Workspace \"%s\" not opened: stopped by the user"),
              {FileName});
    return applied;
}

// ---------------------------------------------------------------------------------------------------
// Writing and reading

void TfrmInput::WriteWorkspaceValues(TMemIniFile *Ini)
{
    if (!Ini)
        return;
    // The name of the last film stays after it is unloaded: only a film in the player counts.
    Ini->WriteString(workspaceSection, QStringLiteral("AVI_file"),
                     frmPlayer && frmPlayer->GraphActive() ? MovieFileName : QString());
    Ini->WriteString(workspaceSection, QStringLiteral("Sub1_file"), MainSubtitles ? MainSubtitles->FileName : QString());
    Ini->WriteString(workspaceSection, QStringLiteral("Sub2_file"), SecondSubtitles ? SecondSubtitles->FileName : QString());
    Ini->WriteInteger(workspaceSection, QStringLiteral("Selected_sub"),
                      frmEditor && frmEditor->SubtitleTree ? frmEditor->SubtitleTree->GetFocusedIndex() : -1);

    SaveUILayoutToIni(Ini);

    // The function tab comes before the time mode, the other controls after it.
    bool first = true;
    for (const EditorControl &c : editorControls) {
        if (QObject *control = named<QObject>(frmEditor, c.Name))
            saveControl(control, Ini, editorSection);
        if (first)
            Ini->WriteInteger(workspaceSection, QStringLiteral("SelectedTimeMode"), ProgramTimeMode);
        first = false;
        if (qstrcmp(c.Name, "cmbTargetStyle") == 0)
            SaveResyncList(*Ini);
    }

    if (frmPlayer) {
        Ini->WriteInteger(playerSection, QStringLiteral("PlayerTimeMode"), frmPlayer->FTimeModeSlot);
        Ini->WriteInteger(playerSection, QStringLiteral("PlayerRepeatMode"), int(frmPlayer->FRepeatMode));
        Ini->WriteBool(playerSection, QStringLiteral("PlayerEnqueue"), frmPlayer->FEnqueue);
        Ini->WriteBool(playerSection, QStringLiteral("PlayerIgnoreLoops"), frmPlayer->FIgnoreLoops);
        Ini->WriteBool(playerSection, QStringLiteral("PlayerShowSubs"), frmPlayer->FShowSubs);
        Ini->WriteInteger(playerSection, QStringLiteral("PlayerARMode"), int(frmPlayer->FAspectMode));
        Ini->WriteBool(playerSection, QStringLiteral("PlayerSubSyncEnabled"), frmPlayer->FSyncMode);
        for (const char *name : {"editSeekJmp", "edBookmark1"}) {
            if (auto *edit = named<TVokButtonValEdit>(frmPlayer, name))
                SaveControlState(edit, Ini, playerSection);
        }
    }

    if (frmMain && frmMain->mainPageControl)
        SaveControlState(frmMain->mainPageControl, Ini, workspaceSection);
    for (const auto &[window, name] : persistedDialogs()) {
        if (auto *dialog = named<TVokFileDialogBase>(window, name))
            SaveControlState(dialog, Ini, workspaceSection);
    }
}

bool TfrmInput::ReadWorkspaceValues(TMemIniFile *Ini, TWorkspaceItems Items)
{
    if (!Ini || !frmMain)
        return false;
    const QString source = Ini->FileName();
    const QString movie = (Items & wiMovie) ? storedFileName(Ini, "AVI_file") : QString();
    struct ListToOpen {
        TWorkspaceItem Item;
        TSubtitles *List;
        std::uint8_t Which;
        QString File;
        bool Usable = false;
    };
    ListToOpen lists[] = {{wiSub1, MainSubtitles, 0, storedFileName(Ini, "Sub1_file")},
                          {wiSub2, SecondSubtitles, 1, storedFileName(Ini, "Sub2_file")}};

    // Lists the workspace replaces are asked about before anything changes, so that a Cancel leaves
    // everything as it was. Edits given up are dropped only once both answers are in.
    QList<TSubtitles *> givenUp;
    for (ListToOpen &l : lists) {
        if (!(Items & l.Item) || !l.List || l.File.isEmpty())
            continue;
        l.Usable = namedFileUsable(source, l.File);
        if (!l.Usable || l.List->Count() == 0 || !l.List->Modified())
            continue;
        const int answer = askAboutUnsavedList(l.Which == 0 ? S_SUB_Main : S_SUB_Second);
        if (answer == IDYES) {
            frmMain->KillFocus();
            frmMain->LastSaveOK = false;
            frmMain->SaveSubtitlesDialog(l.List, -1);
            if (!frmMain->LastSaveOK)
                return false;
        } else if (answer == IDNO) {
            givenUp.append(l.List);
        } else {
            return false;
        }
    }
    for (TSubtitles *list : std::as_const(givenUp))
        list->SetModified(false);

    // 1-3: the film through the playlist (which is cleared first), then both lists.
    if (!movie.isEmpty() && namedFileUsable(source, movie))
        frmMain->OpenFilmQueue(movie, false);
    for (const ListToOpen &l : lists) {
        if (!l.Usable)
            continue;
        // As in a batch of dropped files, a subtitle file is opened with its messages.
        const TMessageBoxesOn shown;
        frmMain->OpenSubFile(l.File, l.Which, -1);
    }

    // 4: the selected row, and no other.
    if ((Items & wiSelectedSub) && frmEditor && frmEditor->SubtitleTree)
        frmEditor->SubtitleTree->SelectNodeByIndex(Ini->ReadInteger(workspaceSection, QStringLiteral("Selected_sub"), 0), 0);

    // 5: the window layout.
    if (Items & wiLayout)
        LoadUILayoutFromIni(Ini);

    // 6: the time mode, before the editor's values, so that their edits end with the types stored.
    if (Items & wiTimeMode) {
        const int mode = Ini->ReadInteger(workspaceSection, QStringLiteral("SelectedTimeMode"), 0);
        frmMain->KillFocus();
        frmMain->ChangeMainMode(mode == 1 ? 1 : 0);
    }

    // 7: the editor's tool values; the resynchronisation points only with the main list they belong to.
    if ((Items & wiEditorValues) && frmEditor) {
        for (const EditorControl &c : editorControls) {
            if (QObject *control = named<QObject>(frmEditor, c.Name))
                loadControl(control, Ini, editorSection, !c.FixedType);
            if (qstrcmp(c.Name, "cmbTargetStyle") == 0 && (Items & wiSub1)) {
                LoadResyncList(*Ini, MainSubtitles ? MainSubtitles->Count() : 0);
                frmEditor->RefreshResyncTree();
            }
        }
    }

    // 8: the player's modes and edits.
    if ((Items & wiPlayerValues) && frmPlayer) {
        TfrmPlayer *p = frmPlayer;
        // The repeat and enqueue modes are announced over a film; with none (as at start) a message
        // would only wait to be painted over the next film opened.
        const bool announce = p->GraphActive();
        p->ChgOSDTimeMode(Ini->ReadInteger(playerSection, QStringLiteral("PlayerTimeMode"), p->FTimeModeSlot), false, false);
        p->ChgRepeatMode(Ini->ReadInteger(playerSection, QStringLiteral("PlayerRepeatMode"), int(p->FRepeatMode)), false, announce);
        p->SetEnqueue(Ini->ReadBool(playerSection, QStringLiteral("PlayerEnqueue"), p->FEnqueue), announce);
        p->SetIgnoreLoops(Ini->ReadBool(playerSection, QStringLiteral("PlayerIgnoreLoops"), p->FIgnoreLoops), false);
        p->SetShowSubs(Ini->ReadBool(playerSection, QStringLiteral("PlayerShowSubs"), p->FShowSubs), false);
        p->AspectMode(Ini->ReadInteger(playerSection, QStringLiteral("PlayerARMode"), int(p->FAspectMode)), false);
        p->SetSyncMode(Ini->ReadBool(playerSection, QStringLiteral("PlayerSubSyncEnabled"), p->FSyncMode));
        for (const char *name : {"editSeekJmp", "edBookmark1"}) {
            if (auto *edit = named<TVokButtonValEdit>(p, name))
                LoadControlState(edit, Ini, playerSection, true, UNIT_Time, UNIT_Frame);
        }
        // The aspect mode announces itself: without a film the modes are set quietly.
        if (!announce && p->OSD)
            p->OSD->HideMessage();
        p->InvalidateOSD();
    }

    // 9, 10: the main tab and the dialogs' folders.
    if ((Items & wiSelectedTab) && frmMain->mainPageControl)
        LoadControlState(frmMain->mainPageControl, Ini, workspaceSection);
    if (Items & wiDialogs) {
        for (const auto &[window, name] : persistedDialogs()) {
            if (auto *dialog = named<TVokFileDialogBase>(window, name))
                LoadControlState(dialog, Ini, workspaceSection);
        }
    }
    return true;
}
