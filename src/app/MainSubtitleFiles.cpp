// The main window's subtitle files: opening a file into one of the two lists (the patch copies first,
// the load options of its format), saving one with the save dialog (its filter entries and the
// extension in its name box), the quick saves, the questions about unsaved lists before a load and at
// close, the recent-file menus, the style lists of the two files and the workspace save. A share of
// TfrmMain (MainUnit.h).
#include "MainUnit.h"


#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <exception>

#include "AskOCRUnit.h"
#include "CWHTMLHelp.h"
#include "RubyEval.h"
#include "EditorFormUnit.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "JclFileUtilsWide.h"
#include "LogFile.h"
#include "MruUnit.h"
#include "MovieConvertUnit.h"
#include "NamedLookup.h"
#include "PlayListGeneralUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTextsWidgets.h"
#include "ResyncUnit.h"
#include "SearchUnit.h"
#include "SplitSubtitleUnit.h"
#include "StyleGeneralUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubSettingsUnit.h"
#include "SubtitlesIOUnit.h"
#include "SubtitlesUnit.h"
#include "TranslatorFormUnit.h"
#include "VokCommonDialogs.h"
#include "KeyboardActions.h"
#include "ProgramTexts.h"

namespace {

// ---- Subtitle files ---------------------------------------------------------------------------

QString formatExtension(std::uint8_t Format)
{
    QString ext;
    FormatExtension(Format, ext);
    return ext;
}

QString saveDialogFilter()
{
    QString filter;
    SaveDialogFilter(filter);
    return filter;
}

// ---- Questions ---------------------------------------------------------------------------------

// A question about unsaved work: shown even while message boxes are switched off for a batch.
int askAboutUnsavedWork(const QString &Text, std::initializer_list<FormatArg> Args, unsigned Buttons)
{
    // Asked where it is seen: not behind the full-screen picture.
    EndFullScreenForQuestion();
    TMessageBoxesOn shown;
    const int answer = ShowMessageBoxFmt(Text, Args, MK_Confirmation, Buttons);
    shown.End();
    return answer;
}

TSubtitles *listOf(std::uint8_t Which)
{
    return Which == 0 ? MainSubtitles : SecondSubtitles;
}

QString listName(std::uint8_t Which)
{
    return Which == 0 ? S_SUB_Main : S_SUB_Second;
}

// The name box of a file dialog (built by now: it is about to show, or showing).
QLineEdit *fileNameBox(TVokFileDialogBase *Dialog)
{
    return Dialog ? FindNamed<QLineEdit>(Dialog->FileDialog(), QStringLiteral("fileNameEdit")) : nullptr;
}

// The 1-based position of Filter among the dialog's entries (0 when not found).
int filterPosition(const TVokFileDialogBase *Dialog, const QString &Filter)
{
    return int(Dialog->nameFilters().indexOf(Filter)) + 1;
}

// The name box takes Ext: an extension of up to five characters is replaced, a longer one stays part
// of the name, a name without one gets it appended.
// The name box as it was before its latest change, kept per dialog: Qt's own dialog replaces the
// extension of the name (of any length) when another filter entry is picked, before our handler runs.
const char *const previousNameProperty = "cwPreviousName";
const char *const currentNameProperty = "cwCurrentName";

void trackNameBox(TVokFileDialogBase *Dialog)
{
    QLineEdit *box = fileNameBox(Dialog);
    // Once per dialog: an absent mark means the box is not followed yet.
    if (!box || box->property("cwTracked").toBool())
        return;
    box->setProperty("cwTracked", true);
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString &Text) {
        box->setProperty(previousNameProperty, box->property(currentNameProperty));
        box->setProperty(currentNameProperty, Text);
    });
}

void setNameBoxExtension(TVokFileDialogBase *Dialog, const QString &Ext)
{
    QLineEdit *box = fileNameBox(Dialog);
    if (!box)
        return;
    QString name = WideExtractFileName(box->text());
    // Undo Qt's replacement of the extension: the rule below decides what becomes of it.
    const QString before = WideExtractFileName(box->property(previousNameProperty).toString());
    const qsizetype dot = before.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && name != before && name.startsWith(before.left(dot + 1))
        && name.indexOf(QLatin1Char('.'), dot + 1) < 0)
        name = before;
    if (name.isEmpty())
        return;
    box->setText(ReplaceFileExt(name, Ext, true));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The unsaved lists at close

bool TfrmMain::FormCloseQuery()
{
    // A script runs on the stack below the event that asks to close (a dialog of the script, or the
    // script's own pause): the documents and windows it works on must outlive it.
    if (ScriptRunning()) {
        ShowMessageBox(S_MSG_ScriptRunning, MK_Warning, MB_OK);
        return false;
    }
    KillFocus();
    bool canClose = true;
    for (std::uint8_t which : {std::uint8_t(0), std::uint8_t(1)}) {
        TSubtitles *subs = listOf(which);
        if (subs->Count() < 1 || !subs->Modified())
            continue;
        const int answer = askAboutUnsavedWork(S_MSG_SubtitlesNotSaved, {listName(which)}, MB_YESNOCANCEL);
        if (answer == IDYES) {
            try {
                if (!runSaveAction(which))
                    canClose = false;
            } catch (const std::exception &e) {
                LogFormat(QStringLiteral("Exception while saving at close: %s"), {QString::fromLocal8Bit(e.what())});
                return false;
            }
        } else if (answer != IDNO) {
            return false;
        }
    }
    if (!canClose)
        return false;
    // The playlist, when the user changed it and did not save it, is asked about as the lists are.
    if (!ReleasePlayList())
        return false;
    if (frmPlayer)
        frmPlayer->SetPlayTimerEnabled(false);
    PauseVideo();
    UnloadFilm();
    QDir::setCurrent(ProgramFolder);
    if (frmInput)
        frmInput->SaveConfiguration(ConfigFileName);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Opening and saving subtitle files

TSubtitleOptions TfrmMain::loadOptions() const
{
    TSubtitleOptions options;
    options.SaveDefault = options.SaveStyles = options.SaveLineStyles = options.SaveLineXY = false;
    options.TimeFormat = 0;
    options.SSA = SubtitleOptions.SSA;
    options.ConvertTags = SubtitleOptions.ConvertTags;
    return options;
}

TSubtitleOptions TfrmMain::saveOptions(std::uint8_t Format) const
{
    TSubtitleOptions options;
    options.SaveDefault = options.SaveStyles = options.SaveLineStyles = options.SaveLineXY = false;
    options.TimeFormat = 0;
    options.SSA = TSSASettings();
    options.SSA.ExtractEmbedded = options.SSA.RegisterFonts = false;
    options.ConvertTags = false;
    switch (Format) {
    case 1:
        options.SaveDefault = SubtitleOptions.SaveDefault;
        options.SaveStyles = SubtitleOptions.SaveStyles;
        options.SaveLineStyles = SubtitleOptions.SaveLineStyles;
        options.SaveLineXY = SubtitleOptions.SaveLineXY;
        break;
    case 2: options.ConvertTags = SubtitleOptions.ConvertTags; break;
    case 3: options.TimeFormat = SubtitleOptions.TimeFormat; break;
    case 4:
    case 5: options.SSA = SubtitleOptions.SSA; break;
    default: break;
    }
    return options;
}

QString TfrmMain::patchFile(const QString &PatchPath, const QString &FileName) const
{
    const QString bareName = WideExtractFileName(FileName);
    QString candidate = PatchPath + bareName;
    if (!WidePathIsAbsolute(candidate))
        candidate = WidePathCanonicalize(WidePathAddSeparator(ProgramFolder) + candidate);
    return !bareName.isEmpty() && WideFileExists(candidate) ? candidate : QString();
}

bool TfrmMain::OpenSubFile(const QString &FileName, std::uint8_t Which, int Encoding)
{
    QElapsedTimer total;
    total.start();
    const QString requestedName = FileName;
    QString fileName = FileName;
    bool loaded = false;

    if (SubPatchEnabled) {
        const QString candidate = patchFile(SubPatchPath, FileName);
        if (!candidate.isEmpty()) {
            fileName = candidate;
            LogFormat(QStringLiteral("Subtitle patch loading: %s (original: %s)"), {fileName, requestedName});
        }
    }

    TSubtitles *subs = listOf(Which);
    if (WideFileExists(fileName)) {
        ClearResyncList();
        if (frmEditor)
            frmEditor->RefreshResyncTree();
        if (subs->Count() > 0 && subs->Modified() && !askSaveBeforeLoad(subs, Which)) {
            LogFormat(QStringLiteral("OpenSubFile Time:%d ms"), {int(total.elapsed())});
            return false;
        }
        PauseVideo();
        mruSub1->AddFile(fileName);
        const TSubtitleOptions options = loadOptions();
        QStringList complaints;

        QElapsedTimer loadTime;
        loadTime.start();
        // The file's subtitles replace the list's, also when the file holds none.
        subs->Clear();
        subs->SetModified(false);
        const bool read = subs->LoadFromFile(fileName, options, 0, Encoding, &complaints);
        QString failure;
        if (!read) {
            failure = subtitleFileFailure(subs, fileName, false);
            LogFormat(QStringLiteral("Subtitles not read from \"%s\": %s"), {fileName, subs->LastIOError});
            subs->Clear();
            subs->FileName.clear();
            subs->SetModified(false);
        }
        LogFormat(QStringLiteral("Subtitles loaded. Time:%d ms"), {int(loadTime.elapsed())});
        UpdateStyleStrings();

        if (!read) {
            // Why the file gave nothing goes under the warning, not only into the log.
            ShowMessageBoxFmt(QStringLiteral("%s\n\n%s"),
                              {Format(S_MSG_ErrorSubLoadNoSubs, {fileName}), failure}, MK_Warning, MB_OK);
        } else if (subs->Count() == 0) {
            ShowMessageBoxFmt(S_MSG_ErrorSubLoadNoSubs, {fileName}, MK_Warning, MB_OK);
        } else {
            loaded = true;
            if (!complaints.isEmpty() && QuietSubtitleComplaints) {
                LogFormat(QStringLiteral("Subtitles %d (file \"%s\") loaded with %d errors (warnings)"),
                          {int(Which == 0 ? 1 : 2), fileName, int(complaints.size())});
            } else if (!complaints.isEmpty()) {
                QString result;
                InputTextDialog(S_MSG_Warning, Format(S_MSG_ErrorSubLoadErrorsFound, {int(complaints.size())}),
                                complaints.join(QLatin1Char('\n')), 400, 200, true, true, result);
            } else {
                LogFormat(QStringLiteral("Subtitles %d (file \"%s\") loaded"), {int(Which == 0 ? 1 : 2), fileName});
            }
        }
        RefreshSubtitleViews();
        if (loaded && Which == 0 && PlayListRoot) {
            if (TPlayListItem *item = PlayListRoot->CurrentPlayItem())
                item->SetSubtitles(requestedName);
        }
        if (loaded && frmPlayer && frmPlayer->CanAutoPutVobSubFileName())
            frmPlayer->PutVobSubFileName(false);
    }
    LogFormat(QStringLiteral("OpenSubFile Time:%d ms"), {int(total.elapsed())});
    return loaded;
}

bool TfrmMain::askSaveBeforeLoad(TSubtitles * /*Subs*/, std::uint8_t Which)
{
    const int answer = askAboutUnsavedWork(S_MSG_SubtitlesNotSavedOpen, {listName(Which)}, MB_YESNO);
    // Only No lets the edits go; a box closed without an answer keeps them.
    if (answer == IDNO)
        return true;
    if (answer != IDYES)
        return false;
    // The edits are kept unless they were saved: a cancelled or failed save stops the load.
    return runSaveAction(Which);
}

bool TfrmMain::runSaveAction(std::uint8_t Which)
{
    KillFocus();
    btnSave->setDefaultAction(Which == 0 ? aSave1SubQuick : aSave2SubQuick);
    LastSaveOK = false;
    SaveSubtitlesDialog(listOf(Which), -1);
    return LastSaveOK;
}

namespace {

// A caption as it reads: without its access key mark.
QString captionOf(QString Text)
{
    Text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    Text.remove(QLatin1Char('&'));
    Text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return Text;
}

QString captionOf(const QAction *Action)
{
    return captionOf(Action ? Action->text() : QString());
}

// An encoding as its menu item names it ("Korean (CP949)"), or its charset name.
QString encodingCaption(int Encoding, const QString &Charset)
{
    const QString name = Encoding >= 0 && Encoding <= 255 ? EncodingDisplayName(std::uint8_t(Encoding)) : QString();
    if (name.isEmpty())
        return Charset;
    return name.startsWith(QLatin1String(" (")) ? Charset : name;
}

} // namespace

QString TfrmMain::subtitleFileFailure(const TSubtitles *Subs, const QString &FileName, bool Saving) const
{
    const bool second = Subs == SecondSubtitles;
    // A save names the list and the file (Save all saves both); the box of a load names the file.
    QStringList lines;
    if (Saving)
        lines << Format(second ? S_MSG_SecondSubsNotSavedTo : S_MSG_FirstSubsNotSavedTo, {FileName});
    const TIOFailure &f = Subs->LastIOFailure;
    switch (f.Kind) {
    case TIOFailure::None: break;
    case TIOFailure::NoFormat: lines << S_MSG_NoSaveFormat; break;
    case TIOFailure::UnknownFormat: lines << Format(S_MSG_UnknownSaveFormat, {f.Format}); break;
    case TIOFailure::UnknownEncoding: lines << Format(S_MSG_UnknownEncoding, {f.Encoding}); break;
    case TIOFailure::Conversion:
        lines << Format(S_MSG_EncodingConversionFailed, {encodingCaption(f.Encoding, f.Charset), f.Reason});
        break;
    case TIOFailure::NotHeld: {
        const QString code = QString::number(uint(f.Character), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        const QString encoding = encodingCaption(f.Encoding, f.Charset);
        // A character that shows on its own is named as itself too; a control character, a mark that
        // only combines with the one before, a surrogate alone only by its code.
        const bool shows = f.Character > 0 && QChar::isPrint(f.Character) && !QChar::isMark(f.Character)
                           && !QChar::isSurrogate(f.Character);
        // The line is the one the program writes (a script's head is written anew); the subtitle's number,
        // as the grid shows it, finds it in the user's file too.
        const QString character = QString::fromUcs4(&f.Character, 1);
        if (f.Subtitle > 0)
            lines << (shows ? Format(S_MSG_EncodingCannotHoldCharInSub, {encoding, character, code, f.Subtitle, f.Line})
                            : Format(S_MSG_EncodingCannotHoldCodeInSub, {encoding, code, f.Subtitle, f.Line}));
        else
            lines << (shows ? Format(S_MSG_EncodingCannotHoldChar, {encoding, character, code, f.Line})
                            : Format(S_MSG_EncodingCannotHoldCode, {encoding, code, f.Line}));
        // The way out names the controls as they read now: the Save button (its caption follows the last
        // save command used), then under its arrow the list's menu and its encodings.
        const QMenu *encodings = second ? miSave2ndSubEncoding : miSaveMainSubEncoding;
        const auto *listMenu = encodings ? qobject_cast<const QMenu *>(encodings->parentWidget()) : nullptr;
        lines << Format(S_MSG_ChooseEncodingUnderArrow,
                        {btnSave ? captionOf(btnSave->text()) : QString(),
                         listMenu ? captionOf(listMenu->menuAction()) : QString(),
                         encodings ? captionOf(encodings->menuAction()) : QString()});
        break;
    }
    case TIOFailure::File:
        lines << Format(Saving ? S_MSG_FileNotWritten : S_MSG_FileNotRead, {f.Reason});
        break;
    case TIOFailure::Stopped: lines << f.Reason; break;
    }
    return lines.join(QLatin1Char('\n'));
}

bool TfrmMain::SaveSubFile(TSubtitles *Subs, const QString &FileName, std::uint8_t Format, int Encoding)
{
    if (!Subs)
        return false;
    QElapsedTimer time;
    time.start();
    if (Format == 0)
        Format = Subs->Format;
    const TSubtitleOptions options = saveOptions(Format);
    const QString previousName = Subs->FileName;
    const int previousEncoding = Subs->Encoding;
    if (Subs->SaveToFile(FileName, options, Format, Encoding)) {
        mruSub1->AddFile(FileName);
        RefreshSubtitleViews();
        LogFormat(QStringLiteral("Subtitles saved to \"%s\", time:%d ms"), {FileName, int(time.elapsed())});
        if (frmPlayer && frmPlayer->CanAutoPutVobSubFileName())
            frmPlayer->PutVobSubFileName(false);
        return true;
    }
    // The list keeps the name and encoding it had.
    Subs->FileName = previousName;
    Subs->Encoding = previousEncoding;
    LogFormat(QStringLiteral("Subtitles not saved to \"%s\": %s"), {FileName, Subs->LastIOError});
    // The box's first line says what failed, the lines under it why, and what the user can do.
    ShowMessageBoxFmt(QStringLiteral("%s\n\n%s"), {S_MSG_ErrorWritingSub, subtitleFileFailure(Subs, FileName, true)},
                      MK_Error, MB_OK);
    return false;
}

void TfrmMain::QuickSaveSubtitles(TSubtitles *Subs, const QString &FileName)
{
    if (!Subs)
        return;
    const std::uint8_t format = Subs->Format != 0 ? Subs->Format : 6;
    SaveSubFile(Subs, FileName, format, -1);
}

void TfrmMain::SaveSubtitlesDialog(TSubtitles *Subs, int Encoding)
{
    if (!Subs || Subs->Count() < 1)
        return;
    std::uint8_t format = DefaultSaveFormat;
    if (format == 0)
        format = Subs->Format;
    if (format == 0)
        format = 6;
    SaveSubDialog->SetFilter(saveDialogFilter());
    SaveSubDialog->SetFilterIndex(FormatToFilterIndex(format));
    if (frmEditor)
        frmEditor->UpdateSubtitles(CurrentSubtitleIndex);
    CurrentSubtitleIndex = -1;
    SaveSubDialog->SetInitialDir(WideExtractFileDir(Subs->FileName));
    SaveSubDialog->SetFileName(ReplaceFileExt(WideExtractFileName(Subs->FileName), formatExtension(format), true));
    SaveSubDialogShow(SaveSubDialog);
    if (Subs == MainSubtitles)
        SaveSubDialog->SetTitle(S_MSG_SaveFirstSubtitles);
    else if (Subs == SecondSubtitles)
        SaveSubDialog->SetTitle(S_MSG_SaveSecondSubtitles);
    else
        SaveSubDialog->SetTitle(QStringLiteral("?"));
    if (!SaveSubDialog->Execute()) {
        LastSaveOK = false;
        return;
    }
    std::uint8_t chosen = 0;
    QString ext;
    FilterIndexToFormat(SaveSubDialog->FilterIndex(), chosen, ext);
    const QString name = ReplaceFileExt(SaveSubDialog->FileName(), ext, false);
    LastSaveOK = SaveSubFile(Subs, name, chosen, Encoding);
}

void TfrmMain::SaveSubDialogShow(TVokFileDialogBase *Dialog)
{
    if (!Dialog)
        return;
    QString filter;
    if (Dialog == OpenSubDialog)
        BuildOpenFilterFor(1, filter);
    else if (Dialog == OpenAviDialog)
        BuildOpenFilterFor(5, filter);
    else if (Dialog == OpenMovieDialog)
        BuildOpenFilterFor(3, filter);
    else if (Dialog == OpenWspDialog)
        BuildOpenFilterFor(4, filter);
    else if (Dialog == OpenPlsDialog)
        BuildOpenFilterFor(6, filter);
    else if (Dialog == OpenPlayableDialog)
        BuildOpenFilter(TFileKinds{3, 5, 6}, filter);
    if (!filter.isEmpty())
        Dialog->SetFilter(filter);
    trackNameBox(Dialog);
    const bool showPlaces = !frmInput || frmInput->ShowPlacesBar;
    if (QWidget *sidebar = FindNamed<QWidget>(Dialog->FileDialog(), QStringLiteral("sidebar")))
        sidebar->setVisible(showPlaces);
}

void TfrmMain::SaveSubDialogTypeChange()
{
    std::uint8_t format = 0;
    QString ext;
    FilterIndexToFormat(filterPosition(SaveSubDialog, SaveSubDialog->selectedNameFilter()), format, ext);
    setNameBoxExtension(SaveSubDialog, ext);
}

void TfrmMain::SaveMovieDialogTypeChange()
{
    if (filterPosition(SaveMovieDialog, SaveMovieDialog->selectedNameFilter()) == 1)
        setNameBoxExtension(SaveMovieDialog, QStringLiteral("mvd"));
}

void TfrmMain::SaveWspDialogTypeChange(TVokSaveDialog *Dialog)
{
    const int index = filterPosition(Dialog, Dialog->selectedNameFilter());
    if (Dialog == SavePlsDialog) {
        if (index == 1)
            setNameBoxExtension(Dialog, QStringLiteral("m3u"));
        else if (index == 2)
            setNameBoxExtension(Dialog, QStringLiteral("pls"));
    } else if (index == 1) {
        setNameBoxExtension(Dialog, QStringLiteral("wsp"));
    }
}

void TfrmMain::openSubDialog(std::uint8_t Which)
{
    KillFocus();
    btnLoad->setDefaultAction(Which == 0 ? aOpenMainSub : aOpen2ndSub);
    SaveSubDialogShow(OpenSubDialog);
    if (OpenSubDialog->Execute())
        OpenSubFile(OpenSubDialog->FileName(), Which, -1);
}

void TfrmMain::mruSub1MenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    btnLoad->setDefaultAction(aOpenMainSub);
    OpenSubFile(FileName, 0, -1);
}

void TfrmMain::mruSub1Menu2Click(QObject *, const QString &FileName)
{
    KillFocus();
    btnLoad->setDefaultAction(aOpen2ndSub);
    OpenSubFile(FileName, 1, -1);
}

void TfrmMain::mruAviMenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    OpenFilmQueue(FileName, frmPlayer && frmPlayer->Enqueue());
}

void TfrmMain::mruMVDMenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    OpenMVDQueue(FileName, frmPlayer && frmPlayer->Enqueue());
}

void TfrmMain::mruWorkspaceMenuClick(QObject *, const QString &FileName)
{
    KillFocus();
    if (frmInput)
        frmInput->OpenWorkspace(FileName);
}

void TfrmMain::mruSub1FileNotExist(QObject *, const QString &FileName)
{
    ShowMessageBoxFmt(S_MSG_SubtitleFileNotExist, {FileName}, MK_Information, MB_OK);
}

void TfrmMain::mruAviFileNotExist(QObject *, const QString &FileName)
{
    ShowMessageBoxFmt(S_MSG_FileNotExist, {FileName}, MK_Information, MB_OK);
}

void TfrmMain::UpdateStyleStrings()
{
    QStringList names;
    if (GlobalStyles)
        GlobalStyles->GetStyleNames(names);
    QList<QComboBox *> combos;
    if (frmEditor)
        combos << frmEditor->cmbSubtitleStyle << frmEditor->cmbLineStyle << frmEditor->cmbTargetStyle;
    if (frmSearch)
        combos << frmSearch->cmbStyle;
    for (QComboBox *combo : combos) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(names);
    }
}

void TfrmMain::SaveWsp(const QString &FileName)
{
    // The lists are saved first, so that the workspace names the files they were saved under.
    if (frmInput && frmInput->SaveSubsMvdWsp) {
        for (TSubtitles *subs : {MainSubtitles, SecondSubtitles}) {
            if (!subs->Modified())
                continue;
            if (frmInput->SaveSubsMvdWspAuto)
                QuickSaveSubtitles(subs, subs->FileName);
            else
                SaveSubtitlesDialog(subs, -1);
        }
    }
    const QString name = ReplaceFileExt(FileName, QStringLiteral("wsp"), false);
    if (!frmInput || !frmInput->SaveWorkspace(name))
        return;
    mruWorkspace->AddFile(FileName);
    WorkspaceFileName = FileName;
}
