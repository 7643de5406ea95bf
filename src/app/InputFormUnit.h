#pragma once
// The settings window, embedded in the main window's Settings tab, and the configuration file.
//
// The settings tree, its catalogue and change handlers come with their own work. What is here: the
// fields other windows read (with the defaults of their settings), and the configuration file's load and
// save for the parts that exist so far (theme name and the six recent-file lists).
#include <QMainWindow>
#include <QString>

class TVokConfigObject;
class TVokOSDMenuRoot;

class TfrmInput : public QMainWindow
{
    Q_OBJECT

public:
    explicit TfrmInput(QWidget *Parent = nullptr);

    // Reads the configuration file (a missing file leaves every default).
    void LoadConfiguration(const QString &FileName);
    // Writes the configuration file anew, in one piece (the old file survives a failed write). A file
    // that cannot be written is reported with S_MSG_ErrorIniFile. True when written.
    bool SaveConfiguration(const QString &FileName);

    // Change handler of the scripting settings (InputFormScripting.cpp). Tag 1,
    // "General.Scripting.ScriptList": the editor takes the list of auto-load scripts and rebuilds its
    // script toolbar from it.
    void scriptingChangeValue(TVokConfigObject *Sender);

    // Workspace files. Not built yet: both refuse (false) without touching anything.
    bool OpenWorkspace(const QString &FileName);
    bool SaveWorkspace(const QString &FileName);

    // The settings tree: every setting of the program by its dotted path below the root item
    // "CW_Config", read through FindPage of the path ("General.WinLirc.WLPort").
    TVokOSDMenuRoot *Config = nullptr;

    // "General.ShowPlacesBar": the places side bar of the open and save dialogs.
    bool ShowPlacesBar = true;
    // "General.AutoOpenFiles.AOEnabled": files dropped or named on the command line are opened by kind.
    bool AutoOpenEnabled = true;
    // "General.SaveSubsMvdWsp" and "General.SaveSubsMvdWspAuto": saving a workspace saves the modified
    // subtitle lists too (quietly under their own names with the second).
    bool SaveSubsMvdWsp = false;
    bool SaveSubsMvdWspAuto = false;
    // "General.MRUCount": length of the recent-file lists.
    int MRUCount = 10;
    // "Various"/"LastSelectedTheme".
    QString LastTheme = QStringLiteral("Default");
};

extern TfrmInput *frmInput;
