// What the user arranged on screen, kept in an INI object (the configuration file, a workspace file or a
// layout file): the placement of three free-standing windows, the column layouts of the grids, the
// toolbar and panel layouts of five windows, and the state of single controls. Keys are the controls'
// object names followed by a suffix, so they must stay as the windows name their controls.
#include "InputFormUnit.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>

#include "EditorFormUnit.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "NamedLookup.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "StyleOrganizerUnit.h"
#include "TranslatorFormUnit.h"
#include "ValEditCommon.h"
#include "VirtualEditTree.h"
#include "VokButtonValEdit.h"
#include "VokCommonDialogs.h"
#include "VokTBXINISave.h"
#include "VokTools.h"
#include "VokValEdit.h"

namespace {

QString controlKey(const QObject *Control, const char *Suffix)
{
    return Control->objectName() + QLatin1String(Suffix);
}

// A column's width, also while it is hidden (the header gives 0 for a hidden section and keeps its
// width for when it is shown again: shown for a moment, unseen, to read it).
int columnWidth(TVirtualEditTree *Tree, int Column)
{
    QHeaderView *header = Tree->header();
    if (!header->isSectionHidden(Column))
        return header->sectionSize(Column);
    const QSignalBlocker quiet(header);
    header->setSectionHidden(Column, false);
    const int width = header->sectionSize(Column);
    header->setSectionHidden(Column, true);
    return width;
}

// A fixed grid's column widths under KeyFormat ("ResyncListColumn_%d"), over Count columns of Tree.
void saveWidths(TMemIniFile *Ini, TVirtualEditTree *Tree, const char *KeyFormat, int Count)
{
    if (!Tree)
        return;
    for (int n = 0; n < Count; ++n) {
        if (Tree->Header()->Column(n))
            Ini->WriteInteger(LayoutKeys::GridColumnSizes, QString::asprintf(KeyFormat, n), columnWidth(Tree, n));
    }
}

void loadWidths(TMemIniFile *Ini, TVirtualEditTree *Tree, const char *KeyFormat, int Count)
{
    if (!Tree)
        return;
    for (int n = 0; n < Count; ++n) {
        TVirtualEditableColumn *column = Tree->Header()->Column(n);
        if (column)
            column->SetWidth(Ini->ReadInteger(LayoutKeys::GridColumnSizes, QString::asprintf(KeyFormat, n), column->Width()));
    }
}

int columnCount(TVirtualEditTree *Tree)
{
    return Tree ? Tree->Header()->ColumnCount() : 0;
}

template <class T>
T *childOf(QWidget *Window, const char *Name)
{
    return Window ? FindNamed<T>(Window, QLatin1String(Name)) : nullptr;
}

// Qt's memos hold bare line feeds; the stored form has the Windows line break, each CR written as
// "\n" and each LF as "\r", so files of the old program read the same.
QString memoToStored(const QString &Text)
{
    QString crlf = Text;
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return StringsTextToIniValue(crlf);
}

QString storedToMemo(const QString &Value)
{
    QString text = IniValueToStringsText(Value);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The whole layout

void TfrmInput::SaveUILayoutToIni(TMemIniFile *Ini)
{
    if (!Ini)
        return;
    SaveWindowPlacement(Ini, frmMain, LayoutKeys::MainWinDimensions);
    SaveWindowPlacement(Ini, frmStyleOrganizer, LayoutKeys::StyleWinDimensions);
    SaveWindowPlacement(Ini, frmPlayList, LayoutKeys::PlayListWinDimensions);
    SaveGridColumns(childOf<TVirtualEditTree>(frmEditor, "SubtitleTree"), Ini, LayoutKeys::GridColumnSizes);
    SaveGridColumns(childOf<TVirtualEditTree>(frmPlayList, "treePlayList"), Ini, LayoutKeys::GridColumnSizes);
    auto *resync = childOf<TVirtualEditTree>(frmEditor, "ResyncTree");
    saveWidths(Ini, resync, LayoutKeys::ResyncListColumn, columnCount(resync));
    // The bottom grid over the top grid's columns: the two panes have the same columns.
    auto *top = childOf<TVirtualEditTree>(frmTranslator, "trTreeTop");
    saveWidths(Ini, top, LayoutKeys::TranslatorTopColumn, columnCount(top));
    saveWidths(Ini, childOf<TVirtualEditTree>(frmTranslator, "trTreeBottom"), LayoutKeys::TranslatorBottomColumn,
               columnCount(top));
    auto *styles = childOf<TVirtualEditTree>(frmStyleOrganizer, "StyleTree");
    saveWidths(Ini, styles, LayoutKeys::StyleEditorGrid, columnCount(styles));
    saveWidths(Ini, tree, LayoutKeys::SettingsGrid, columnCount(tree));
    for (const auto &[window, prefix] : ToolbarWindows())
        IniSaveToolbarPositions(window, Ini, prefix);
}

void TfrmInput::LoadUILayoutFromIni(TMemIniFile *Ini)
{
    if (!Ini)
        return;
    LoadWindowPlacement(Ini, frmMain, LayoutKeys::MainWinDimensions);
    LoadWindowPlacement(Ini, frmStyleOrganizer, LayoutKeys::StyleWinDimensions);
    LoadWindowPlacement(Ini, frmPlayList, LayoutKeys::PlayListWinDimensions);
    LoadGridColumns(childOf<TVirtualEditTree>(frmEditor, "SubtitleTree"), Ini, LayoutKeys::GridColumnSizes);
    LoadGridColumns(childOf<TVirtualEditTree>(frmPlayList, "treePlayList"), Ini, LayoutKeys::GridColumnSizes);
    auto *resync = childOf<TVirtualEditTree>(frmEditor, "ResyncTree");
    loadWidths(Ini, resync, LayoutKeys::ResyncListColumn, columnCount(resync));
    auto *top = childOf<TVirtualEditTree>(frmTranslator, "trTreeTop");
    loadWidths(Ini, top, LayoutKeys::TranslatorTopColumn, columnCount(top));
    loadWidths(Ini, childOf<TVirtualEditTree>(frmTranslator, "trTreeBottom"), LayoutKeys::TranslatorBottomColumn,
               columnCount(top));
    auto *styles = childOf<TVirtualEditTree>(frmStyleOrganizer, "StyleTree");
    loadWidths(Ini, styles, LayoutKeys::StyleEditorGrid, columnCount(styles));
    loadWidths(Ini, tree, LayoutKeys::SettingsGrid, columnCount(tree));
    // The toolbar and panel layouts are taken all or none: one window's that cannot be taken (a damaged
    // record, a floating bar larger than the screens) leaves every window's bars and panels standing as
    // they are, and is said once for the file, named in full (the log names the window and why).
    bool refused = false;
    for (const auto &[window, prefix] : ToolbarWindows()) {
        const QString fault = IniToolbarPositionsFault(window, Ini, prefix);
        if (!fault.isEmpty()) {
            LogFormat(QStringLiteral("Toolbar layout \"%s\" in \"%s\" refused: %s"), {prefix, Ini->FileName(), fault});
            refused = true;
        }
    }
    if (!refused) {
        for (const auto &[window, prefix] : ToolbarWindows())
            refused |= !IniLoadToolbarPositions(window, Ini, prefix);
    }
    if (refused) {
        const QString file = Ini->FileName().isEmpty() ? QString() : QDir::cleanPath(QFileInfo(Ini->FileName()).absoluteFilePath());
        if (MessageBoxesEnabled)
            ShowMessageBoxFmt(S_MSG_LayoutRecordRefused, {file}, MK_Warning, MB_OK);
        else
            LayoutRefusalsHeld.append(file);
    }
    // The stored widths were those of another window size: the text columns fill the grids as they
    // stand now, as at every resize.
    if (frmEditor)
        frmEditor->FormResize();
    if (frmTranslator)
        frmTranslator->FormResize();
    FormResize();
}

void TfrmInput::TellLayoutRefusalsHeld()
{
    const QStringList refused = std::exchange(LayoutRefusalsHeld, QStringList());
    for (const QString &file : refused)
        ShowMessageBoxFmt(S_MSG_LayoutRecordRefused, {file}, MK_Warning, MB_OK);
}

bool TfrmInput::SaveUILayout(const QString &FileName)
{
    // A file that is there but cannot be read is not replaced; a layout not saved is told with the reason.
    TMemIniFile ini(FileName);
    bool written = !ini.LoadFailed();
    if (written) {
        ini.Clear();
        SaveUILayoutToIni(&ini);
        written = ini.UpdateFile();
    }
    if (!written) {
        LogFormat(QStringLiteral("Layout not saved to \"%s\": %s"), {FileName, ini.ErrorString()});
        ShowMessageBoxFmt(S_MSG_ErrorIniFile, {FileWithReason(FileName, ini.ErrorString())}, MK_Error, MB_OK);
    }
    return written;
}

void TfrmInput::LoadUILayout(const QString &FileName)
{
    TMemIniFile ini(FileName);
    LoadUILayoutFromIni(&ini);
}

QList<std::pair<QWidget *, QString>> TfrmInput::ToolbarWindows()
{
    return {{frmMain, QLatin1String(LayoutKeys::TBMainWindow)},
            {frmEditor, QLatin1String(LayoutKeys::TBEditorWindow)},
            {frmPlayer, QLatin1String(LayoutKeys::TBPlayerWindow)},
            {frmTranslator, QLatin1String(LayoutKeys::TBTranslatorWindow)},
            {frmInput, QLatin1String(LayoutKeys::TBInputWindow)}};
}

// ---------------------------------------------------------------------------------------------------
// Windows and grids

void TfrmInput::SaveWindowPlacement(TMemIniFile *Ini, QWidget *Form, const QString &Section)
{
    if (!Ini || !Form)
        return;
    const QRect r = Form->normalGeometry().isValid() ? Form->normalGeometry() : Form->geometry();
    Ini->WriteInteger(Section, QStringLiteral("Left"), r.left());
    Ini->WriteInteger(Section, QStringLiteral("Top"), r.top());
    Ini->WriteInteger(Section, QStringLiteral("Width"), r.width());
    Ini->WriteInteger(Section, QStringLiteral("Height"), r.height());
    const Qt::WindowStates state = Form->windowState();
    const char *text = state.testFlag(Qt::WindowMinimized)   ? "Minimized"
                       : state.testFlag(Qt::WindowMaximized) ? "Maximized"
                                                             : "Normal";
    Ini->WriteString(Section, QStringLiteral("WindowState"), QLatin1String(text));
}

void TfrmInput::LoadWindowPlacement(TMemIniFile *Ini, QWidget *Form, const QString &Section)
{
    if (!Ini || !Form)
        return;
    // "Left" and "Top" are written but not read: a window centred by the state below, or placed by the
    // window system, never opens off a screen that has gone.
    const int width = Ini->ReadInteger(Section, QStringLiteral("Width"), Form->width());
    const int height = Ini->ReadInteger(Section, QStringLiteral("Height"), Form->height());
    if (width > 0 && height > 0)
        Form->resize(width, height);
    const QString state = Ini->ReadString(Section, QStringLiteral("WindowState"), QStringLiteral("Normal"));
    if (state == QLatin1String("Minimized")) {
        Form->setWindowState((Form->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    } else if (state == QLatin1String("Maximized")) {
        Form->setWindowState((Form->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
        Form->setWindowState(Form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        const QScreen *screen = Form->screen() ? Form->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect area = screen->geometry();
            Form->move(area.left() + (area.width() - Form->width()) / 2, area.top() + (area.height() - Form->height()) / 2);
        }
    }
}

void TfrmInput::SaveGridColumns(TVirtualEditTree *Tree, TMemIniFile *Ini, const QString &Section)
{
    if (!Tree || !Ini)
        return;
    const QString name = Tree->objectName();
    for (int n = 0; n < Tree->Header()->ColumnCount(); ++n) {
        const TVirtualEditableColumn *column = Tree->Header()->Column(n);
        Ini->WriteInteger(Section, QString::asprintf(LayoutKeys::ColumnSize, qPrintable(name), n), columnWidth(Tree, n));
        Ini->WriteBool(Section, QString::asprintf(LayoutKeys::ColumnVisible, qPrintable(name), n), column->Visible());
        Ini->WriteInteger(Section, QString::asprintf(LayoutKeys::ColumnOrder, qPrintable(name), n), column->Position());
    }
}

void TfrmInput::LoadGridColumns(TVirtualEditTree *Tree, TMemIniFile *Ini, const QString &Section)
{
    if (!Tree || !Ini)
        return;
    const QString name = Tree->objectName();
    const int count = Tree->Header()->ColumnCount();
    QList<std::pair<int, int>> positions; // (position, column)
    for (int n = 0; n < count; ++n) {
        TVirtualEditableColumn *column = Tree->Header()->Column(n);
        const int width = Ini->ReadInteger(Section, QString::asprintf(LayoutKeys::ColumnSize, qPrintable(name), n), columnWidth(Tree, n));
        const bool visible = Ini->ReadBool(Section, QString::asprintf(LayoutKeys::ColumnVisible, qPrintable(name), n), column->Visible());
        const int position = Ini->ReadInteger(Section, QString::asprintf(LayoutKeys::ColumnOrder, qPrintable(name), n), column->Position());
        // A column is shown before it takes its width: the header keeps a hidden column's width apart.
        column->SetVisible(true);
        if (width > 0)
            column->SetWidth(width);
        column->SetVisible(visible);
        // A position the grid does not have (a damaged file, a grid with fewer columns) is passed over.
        if (position >= 0 && position < count)
            positions.append({position, n});
    }
    // Placed from the first position on, so each move leaves the ones before it where they belong.
    std::stable_sort(positions.begin(), positions.end());
    for (const auto &[position, n] : std::as_const(positions))
        Tree->Header()->Column(n)->SetPosition(position);
}

// ---------------------------------------------------------------------------------------------------
// Single controls

void SaveControlState(const QAbstractButton *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Ini->WriteBool(Section, controlKey(Control, LayoutKeys::Checked), Control->isChecked());
}

void LoadControlState(QAbstractButton *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Control->setChecked(Ini->ReadBool(Section, controlKey(Control, LayoutKeys::Checked), Control->isChecked()));
}

void SaveControlState(const QAction *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Ini->WriteBool(Section, controlKey(Control, LayoutKeys::Checked), Control->isChecked());
}

void LoadControlState(QAction *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Control->setChecked(Ini->ReadBool(Section, controlKey(Control, LayoutKeys::Checked), Control->isChecked()));
}

void SaveControlState(const TVokFileDialogBase *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Ini->WriteString(Section, controlKey(Control, LayoutKeys::InitialDir), Control->InitialDir());
}

void LoadControlState(TVokFileDialogBase *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Control->SetInitialDir(Ini->ReadString(Section, controlKey(Control, LayoutKeys::InitialDir), Control->InitialDir()));
}

void SaveControlState(const QLineEdit *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Ini->WriteString(Section, controlKey(Control, LayoutKeys::Text), StringsTextToIniValue(Control->text()));
}

void LoadControlState(QLineEdit *Control, TMemIniFile *Ini, const QString &Section)
{
    if (!Control || !Ini)
        return;
    const QString key = controlKey(Control, LayoutKeys::Text);
    if (Ini->ValueExists(Section, key))
        Control->setText(IniValueToStringsText(Ini->ReadString(Section, key, QString())));
}

void SaveControlState(const QPlainTextEdit *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Ini->WriteString(Section, controlKey(Control, LayoutKeys::Text), memoToStored(Control->toPlainText()));
}

void LoadControlState(QPlainTextEdit *Control, TMemIniFile *Ini, const QString &Section)
{
    if (!Control || !Ini)
        return;
    const QString key = controlKey(Control, LayoutKeys::Text);
    if (Ini->ValueExists(Section, key))
        Control->setPlainText(storedToMemo(Ini->ReadString(Section, key, QString())));
}

void SaveControlState(const QComboBox *Control, TMemIniFile *Ini, const QString &Section)
{
    if (!Control || !Ini)
        return;
    const bool dropDownList = !Control->isEditable();
    Ini->WriteBool(Section, controlKey(Control, LayoutKeys::DropDownList), dropDownList);
    if (dropDownList)
        Ini->WriteInteger(Section, controlKey(Control, LayoutKeys::Value), Control->currentIndex());
    else
        Ini->WriteString(Section, controlKey(Control, LayoutKeys::Value), Control->currentText());
}

void LoadControlState(QComboBox *Control, TMemIniFile *Ini, const QString &Section)
{
    if (!Control || !Ini)
        return;
    const QString key = controlKey(Control, LayoutKeys::Value);
    if (Ini->ReadBool(Section, controlKey(Control, LayoutKeys::DropDownList), !Control->isEditable())) {
        // An index the list no longer has leaves no item selected.
        const int index = Ini->ReadInteger(Section, key, Control->currentIndex());
        Control->setCurrentIndex(index >= 0 && index < Control->count() ? index : -1);
    } else if (Ini->ValueExists(Section, key)) {
        Control->setCurrentText(Ini->ReadString(Section, key, Control->currentText()));
    }
}

void SaveControlState(const QTabWidget *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        Ini->WriteInteger(Section, controlKey(Control, LayoutKeys::ActiveTabIndex), Control->currentIndex());
}

void LoadControlState(QTabWidget *Control, TMemIniFile *Ini, const QString &Section)
{
    if (!Control || !Ini)
        return;
    const int index = Ini->ReadInteger(Section, controlKey(Control, LayoutKeys::ActiveTabIndex), Control->currentIndex());
    Control->setCurrentIndex(index >= 0 && index < Control->count() ? index : 0);
}

namespace {

// Both value edits: "_valType" and "_value" (the text in the edit).
template <class Edit>
void saveValEdit(const Edit *Control, const QString &Text, TMemIniFile *Ini, const QString &Section)
{
    Ini->WriteInteger(Section, controlKey(Control, LayoutKeys::ValType), int(Control->ValType()));
    Ini->WriteString(Section, controlKey(Control, LayoutKeys::Value), Text);
}

// The stored kind when it is one (the current kind otherwise); the edit takes it when SetType.
template <class Edit>
int loadValType(Edit *Control, TMemIniFile *Ini, const QString &Section, bool SetType)
{
    const int current = int(Control->ValType());
    int type = Ini->ReadInteger(Section, controlKey(Control, LayoutKeys::ValType), current);
    if (type != etExtended && type != etHMS && type != etInt64)
        type = current;
    if (SetType)
        Control->SetValType(TValidateType(type));
    return type;
}

} // namespace

void SaveControlState(const TVokValEdit *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        saveValEdit(Control, Control->TextValue(), Ini, Section);
}

void LoadControlState(TVokValEdit *Control, TMemIniFile *Ini, const QString &Section, bool SetType)
{
    if (!Control || !Ini)
        return;
    const int type = loadValType(Control, Ini, Section, SetType);
    const QString key = controlKey(Control, LayoutKeys::Value);
    if (Ini->ValueExists(Section, key))
        Control->SetTextValue(Ini->ReadString(Section, key, Control->TextValue()));
    if (SetType) {
        if (type == etHMS)
            Control->SetUnitValue(UNIT_Time);
        else if (type == etInt64)
            Control->SetUnitValue(UNIT_Frame);
    }
}

void SaveControlState(const TVokButtonValEdit *Control, TMemIniFile *Ini, const QString &Section)
{
    if (Control && Ini)
        saveValEdit(Control, Control->GetText(), Ini, Section);
}

void LoadControlState(TVokButtonValEdit *Control, TMemIniFile *Ini, const QString &Section, bool SetType,
                      const QString &TimeCaption, const QString &FrameCaption)
{
    if (!Control || !Ini)
        return;
    const int type = loadValType(Control, Ini, Section, SetType);
    const QString key = controlKey(Control, LayoutKeys::Value);
    if (Ini->ValueExists(Section, key))
        Control->SetText(Ini->ReadString(Section, key, Control->GetText()));
    if (SetType)
        Control->SetBtn1Caption(type == etHMS ? TimeCaption : FrameCaption);
}
