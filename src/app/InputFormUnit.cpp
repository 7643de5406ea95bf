#include "InputFormUnit.h"

#include "LogFile.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "MruUnit.h"
#include "ProgramTexts.h"
#include "EditorFormUnit.h"
#include "PlayerFormUnit.h"
#include "TranslatorFormUnit.h"
#include "VokOSDMenuPages.h"
#include "VokTBXINISave.h"
#include "VokKeyboardControl.h"

TfrmInput *frmInput = nullptr;

namespace {

// The recent-file lists in the order the load reads them and in the order the save writes them.
QList<TMostRecentFiles *> loadOrder()
{
    if (!frmMain)
        return {};
    return {frmMain->mruSub1, frmMain->mruAvi, frmMain->mruMVD, frmMain->mruWorkspace, frmMain->mruDVD, frmMain->mruPLS};
}

// The windows whose toolbars keep their places, with the prefixes of their sections.
QList<std::pair<QWidget *, QString>> toolbarWindows()
{
    return {{frmMain, QStringLiteral("TBMainWindow")},
            {frmEditor, QStringLiteral("TBEditorWindow")},
            {frmPlayer, QStringLiteral("TBPlayerWindow")},
            {frmTranslator, QStringLiteral("TBTranslatorWindow")},
            {frmInput, QStringLiteral("TBInputWindow")}};
}

QList<TMostRecentFiles *> saveOrder()
{
    if (!frmMain)
        return {};
    return {frmMain->mruSub1, frmMain->mruMVD, frmMain->mruAvi, frmMain->mruWorkspace, frmMain->mruDVD, frmMain->mruPLS};
}

} // namespace

TfrmInput::TfrmInput(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("frmInput"));
    setWindowTitle(QStringLiteral("Settings"));
    Config = new TVokOSDMenuRoot(this);
    Config->setObjectName(QStringLiteral("Config"));
    Config->RootItem()->Name = QStringLiteral("CW_Config");
}

void TfrmInput::LoadConfiguration(const QString &FileName)
{
    TMemIniFile ini(FileName);
    Config->RootItem()->LoadFromIni(&ini);
    LastTheme = ini.ReadString(QStringLiteral("Various"), QStringLiteral("LastSelectedTheme"), QStringLiteral("Default"));
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->LoadKeysFromIni(ini);
    for (TMostRecentFiles *list : loadOrder()) {
        list->SetMaxFiles(unsigned(qBound(1, MRUCount, 20)));
        list->LoadFromIni(ini, true);
    }
    for (const auto &[window, prefix] : toolbarWindows())
        IniLoadToolbarPositions(window, &ini, prefix);
}

bool TfrmInput::SaveConfiguration(const QString &FileName)
{
    TMemIniFile ini(FileName);
    ini.Clear();
    Config->RootItem()->SaveToIni(&ini);
    ini.WriteString(QStringLiteral("Various"), QStringLiteral("LastSelectedTheme"), LastTheme);
    if (frmMain && frmMain->Keyboard)
        frmMain->Keyboard->SaveKeysToIni(ini);
    for (TMostRecentFiles *list : saveOrder())
        list->SaveToIni(ini);
    for (const auto &[window, prefix] : toolbarWindows())
        IniSaveToolbarPositions(window, &ini, prefix);
    if (!ini.UpdateFile()) {
        LogFormat(QStringLiteral("Configuration not saved: %s"), {ini.ErrorString()});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileName}, MK_Error, MB_OK);
        return false;
    }
    return true;
}

bool TfrmInput::OpenWorkspace(const QString & /*FileName*/)
{
    return false;
}

bool TfrmInput::SaveWorkspace(const QString & /*FileName*/)
{
    return false;
}
