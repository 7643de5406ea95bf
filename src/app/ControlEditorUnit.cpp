/*
 * Edits the key settings of one action in a modal dialog: a primary and a secondary key, each with
 * modifiers and a WinLIRC string, and the switch for edit fields. EditControl hands over the item
 * before exec(); showing the dialog loads it into the widgets, and only Accept writes the widgets
 * back, so any other way out leaves the item's keys as they were. While one of the two string
 * fields has the focus, frmInput->WinLircTarget points to it; that pointer is shared with the
 * input window and must be cleared before the field is gone.
 */
#include "ControlEditorUnit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "InputFormUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "VokKeyboardControl.h"
#include "VokTBXkeyComboBox.h"

namespace {

// One key's group: availability, key, modifiers and remote-control string.
struct keyGroup {
    // The members are references to the form's own pointers, so one piece of code can create, fill
    // and read either group. The initialiser order must match this order: swapping two of the
    // check boxes would still compile.
    QGroupBox *&Group;
    QLabel *&Avail;
    TVokTBXKeyComboBox *&Key;
    QCheckBox *&Shift;
    QCheckBox *&Alt;
    QCheckBox *&Ctrl;
    QCheckBox *&Win;
    QLineEdit *&KeyStr;
};

// The opposite of the modifier part of showKey: Shift and Ctrl ticked give the set of kmShift and
// kmCtrl, and no tick gives the empty set.
TKeyModifiers modifiersOf(const keyGroup &G)
{
    TKeyModifiers m;
    if (G.Shift->isChecked())
        m.Include(TKeyModifier::kmShift);
    if (G.Alt->isChecked())
        m.Include(TKeyModifier::kmAlt);
    if (G.Ctrl->isChecked())
        m.Include(TKeyModifier::kmCtrl);
    if (G.Win->isChecked())
        m.Include(TKeyModifier::kmWin);
    return m;
}

// Sets all four boxes, ticked or not, so nothing of an earlier item stays behind. Code 0 with an
// empty set and string is how LoadItem blanks a group.
void showKey(const keyGroup &G, std::uint16_t Code, TKeyModifiers Modifiers, const QString &KeyString)
{
    G.Key->SetKey(Code);
    G.KeyStr->setText(KeyString);
    G.Shift->setChecked(Modifiers.Contains(TKeyModifier::kmShift));
    G.Alt->setChecked(Modifiers.Contains(TKeyModifier::kmAlt));
    G.Ctrl->setChecked(Modifiers.Contains(TKeyModifier::kmCtrl));
    G.Win->setChecked(Modifiers.Contains(TKeyModifier::kmWin));
}

// Null while there is no main window, so callers test the result first.
TVokKeyboardControl *keyboard()
{
    return frmMain ? frmMain->Keyboard : nullptr;
}

} // namespace

TfrmControlEditor::TfrmControlEditor(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmControlEditor"));
    setProperty("HelpContext", 8900);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    // G is const, but its members are references, so the assignments below still reach the form's
    // pointers. These are not set yet when the group is built.
    auto build = [this, outer](const keyGroup &G, const char *Prefix, const char *Title) {
        // Builds object names that equal the member names: prefix "Prim" and suffix "Key" give
        // captPrimKey and cmbPrimKey. The group box alone is named after its title, as in
        // grpPrimary.
        auto name = [Prefix](const char *Suffix) { return QString::fromLatin1(Prefix) + QString::fromLatin1(Suffix); };
        G.Group = new QGroupBox(QString::fromLatin1(Title), this);
        G.Group->setObjectName(QStringLiteral("grp") + QString::fromLatin1(Title));
        auto *grid = new QGridLayout(G.Group);
        auto caption = [&](const char *Suffix, const char *Text) {
            auto *l = new QLabel(QString::fromLatin1(Text), G.Group);
            l->setObjectName(QStringLiteral("capt") + name(Suffix));
            return l;
        };
        grid->addWidget(caption("Avail", "Available:"), 0, 0);
        G.Avail = new QLabel(G.Group);
        G.Avail->setObjectName(QStringLiteral("lbl") + name("Avail"));
        G.Avail->setWordWrap(true);
        grid->addWidget(G.Avail, 0, 1, 1, 4);
        grid->addWidget(caption("Key", "Key"), 1, 0);
        G.Key = new TVokTBXKeyComboBox(G.Group);
        G.Key->setObjectName(QStringLiteral("cmb") + name("Key"));
        G.Key->Loaded();
        grid->addWidget(G.Key, 1, 1, 1, 4);
        // Column 0 is left to the captions. The four boxes take columns 1 to 4, the same four that
        // the fields in the other rows span.
        int column = 1;
        // The tuples hold addresses of the pointers, not the pointers, because the boxes are only
        // created inside the loop.
        for (const auto &[box, suffix, text] : {std::tuple{&G.Shift, "Shift", "Shift"}, std::tuple{&G.Alt, "Alt", "Alt"},
                                               std::tuple{&G.Ctrl, "Ctrl", "Ctrl"}, std::tuple{&G.Win, "Win", "Win"}}) {
            *box = new QCheckBox(QString::fromLatin1(text), G.Group);
            (*box)->setObjectName(QStringLiteral("cb") + name(suffix));
            grid->addWidget(*box, 2, column++);
        }
        grid->addWidget(caption("KeyStr", "WinLIRC string"), 3, 0);
        G.KeyStr = new QLineEdit(G.Group);
        G.KeyStr->setObjectName(QStringLiteral("ed") + name("KeyStr"));
        G.KeyStr->installEventFilter(this);
        grid->addWidget(G.KeyStr, 3, 1, 1, 4);
        outer->addWidget(G.Group);
    };
    build(keyGroup{grpPrimary, lblPrimAvail, cmbPrimKey, cbPrimShift, cbPrimAlt, cbPrimCtrl, cbPrimWin, edPrimKeyStr},
          "Prim", "Primary");
    build(keyGroup{grpSecondary, lblSecAvail, cmbSecKey, cbSecShift, cbSecAlt, cbSecCtrl, cbSecWin, edSecKeyStr}, "Sec",
          "Secondary");
    cbDisableEdit = new QCheckBox(QStringLiteral("Disabled in edit fields"), this);
    cbDisableEdit->setObjectName(QStringLiteral("cbDisableEdit"));
    outer->addWidget(cbDisableEdit);

    auto *controls = new QGroupBox(this);
    controls->setObjectName(QStringLiteral("krpControls"));
    auto *row = new QHBoxLayout(controls);
    auto button = [this, row](QPushButton *&Button, const char *Name, const char *Text, const char *Hint, auto Handler) {
        Button = new QPushButton(QString::fromLatin1(Text), this);
        Button->setObjectName(QString::fromLatin1(Name));
        if (Hint)
            Button->setToolTip(QString::fromLatin1(Hint));
        // Keeps a focused button from becoming the default, so Enter goes to Accept, which is made
        // the default below.
        Button->setAutoDefault(false);
        connect(Button, &QPushButton::clicked, this, Handler);
        row->addWidget(Button);
    };
    button(btnExportControls, "btnExportControls", "Export controls", "Export list of actions and controls configuration",
           [this] { btnExportControlsClick(); });
    button(btnDefaultControls, "btnDefaultControls", "Default controls", "Load default control settings",
           [this] { btnDefaultControlsClick(); });
    row->addStretch(1);
    button(btnAcceptControls, "btnAcceptControls", "Accept", nullptr, [this] { btnAcceptControlsClick(); });
    button(btnResetControls, "btnResetControls", "Discard", nullptr, [this] { btnResetControlsClick(); });
    btnAcceptControls->setDefault(true);
    outer->addWidget(controls);
}

// Covers a dialog destroyed without passing through done(). The fields still exist here, as the
// base class deletes the children later. A target that belongs to another window is left alone.
TfrmControlEditor::~TfrmControlEditor()
{
    if (frmInput && (frmInput->WinLircTarget == edPrimKeyStr || frmInput->WinLircTarget == edSecKeyStr))
        frmInput->WinLircTarget = nullptr;
}

// Only keeps the pointer; the widgets are filled when the dialog is shown. The item is not owned
// and must live until the dialog has closed.
void TfrmControlEditor::SetItem(TVokKbdItem *Item)
{
    FItem = Item;
}

void TfrmControlEditor::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // The window system showing the dialog again (after it was minimised with the program, or on another
    // desktop) leaves what the user has changed in it alone.
    if (Event->spontaneous())
        return;
    // Translation runs before LoadItem, so the title and texts taken from the item are written
    // last and stay. The size is adjusted after both, because it depends on those texts.
    TranslateWindow(this);
    LoadItem();
    // In the middle of the screen the program's window is on, at the size its texts need.
    adjustSize();
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmControlEditor::LoadItem()
{
    const keyGroup primary{grpPrimary, lblPrimAvail, cmbPrimKey, cbPrimShift, cbPrimAlt, cbPrimCtrl, cbPrimWin, edPrimKeyStr};
    const keyGroup secondary{grpSecondary, lblSecAvail, cmbSecKey, cbSecShift, cbSecAlt, cbSecCtrl, cbSecWin, edSecKeyStr};
    // With no item the dialog is blank, and StoreItem then writes nothing.
    if (!FItem) {
        setWindowTitle(QString());
        showKey(primary, 0, {}, QString());
        showKey(secondary, 0, {}, QString());
        lblPrimAvail->clear();
        lblSecAvail->clear();
        cbDisableEdit->setChecked(false);
        return;
    }
    // A side effect outside the dialog: the item's collection is filtered to its category, and the
    // filter is not put back here.
    TVokKbdItems *actions = FItem->Collection();
    if (actions)
        actions->SetCategoryFilter(FItem->Category);
    const TVokKbdCategoryItems *categories = keyboard() ? keyboard()->CategoryNames() : nullptr;
    // The item's own description wins. If it is empty, the text of its category is used, Kind 1
    // for the primary and 2 for the secondary key; without category names the label stays empty.
    auto availability = [&](const QString &Own, int Kind) {
        return !Own.isEmpty() || !categories ? Own : categories->GetCategoryText(FItem->Category, Kind);
    };
    showKey(primary, FItem->KeyCode, FItem->KeyModifiers, FItem->KeyString);
    lblPrimAvail->setText(availability(FItem->Description, 1));
    // An inactive group still shows its key but is greyed, and StoreItem reads this enabled state
    // to decide what it may write.
    grpPrimary->setEnabled(FItem->Active.Contains(TPrimSec::kaPrimary));
    showKey(secondary, FItem->AltKeyCode, FItem->AltKeyModifiers, FItem->AltKeyString);
    lblSecAvail->setText(availability(FItem->AltDescription, 2));
    grpSecondary->setEnabled(FItem->Active.Contains(TPrimSec::kaSecondary));
    setWindowTitle(FItem->DisplayName);
    cbDisableEdit->setChecked(FItem->AllowConditions.Contains(TKbdAllowCondition::kaC1));
    cbDisableEdit->setEnabled(true);
}

void TfrmControlEditor::StoreItem()
{
    if (!FItem)
        return;
    const keyGroup primary{grpPrimary, lblPrimAvail, cmbPrimKey, cbPrimShift, cbPrimAlt, cbPrimCtrl, cbPrimWin, edPrimKeyStr};
    const keyGroup secondary{grpSecondary, lblSecAvail, cmbSecKey, cbSecShift, cbSecAlt, cbSecCtrl, cbSecWin, edSecKeyStr};
    // For an item with only kaPrimary active, the secondary group is disabled and AltKeyCode,
    // AltKeyString and AltKeyModifiers keep their values.
    if (grpPrimary->isEnabled()) {
        FItem->KeyCode = cmbPrimKey->Key();
        FItem->KeyString = edPrimKeyStr->text();
        FItem->KeyModifiers = modifiersOf(primary);
    }
    if (grpSecondary->isEnabled()) {
        FItem->AltKeyCode = cmbSecKey->Key();
        FItem->AltKeyString = edSecKeyStr->text();
        FItem->AltKeyModifiers = modifiersOf(secondary);
    }
    if (cbDisableEdit->isEnabled()) {
        // The set is replaced as a whole: kaC1 when ticked, empty when not.
        FItem->AllowConditions = cbDisableEdit->isChecked() ? TKbdAllowConditions{TKbdAllowCondition::kaC1}
                                                            : TKbdAllowConditions{};
    }
}

void TfrmControlEditor::btnAcceptControlsClick()
{
    StoreItem();
    accept();
}

// Leaves without StoreItem, so the changes made in the widgets are dropped.
void TfrmControlEditor::btnResetControlsClick()
{
    reject();
}

void TfrmControlEditor::btnDefaultControlsClick()
{
    // Any answer but yes returns to the dialog with the user's changes still in it.
    if (ShowMessageBox(S_MSG_ResetDefaultControls, MK_Warning, MB_YESNO) != IDYES)
        return;
    if (keyboard())
        keyboard()->RestoreDefaults();
    // Closes without storing: the widgets still show the keys from before the reset, and StoreItem
    // would write them over the defaults.
    reject();
}

void TfrmControlEditor::btnExportControlsClick()
{
    // The settings window's export: its dialog ("keys.htm"), the table with the "disabled in edit
    // fields" column.
    if (frmInput)
        frmInput->aExportControlsExecute();
}

// Both accept() and reject() end here, so the target is cleared whichever way the dialog is
// closed, and before the base class hides the window.
void TfrmControlEditor::done(int Result)
{
    if (frmInput)
        frmInput->WinLircTarget = nullptr;
    QDialog::done(Result);
}

// Follows the focus of the two string fields. On losing it, a field clears the target only if it
// is still the target, so it cannot wipe out one set elsewhere in the meantime. The event is
// passed on in every case, as the field needs it for its own focus handling.
bool TfrmControlEditor::eventFilter(QObject *Watched, QEvent *Event)
{
    if ((Watched == edPrimKeyStr || Watched == edSecKeyStr) && frmInput) {
        if (Event->type() == QEvent::FocusIn)
            frmInput->WinLircTarget = static_cast<QWidget *>(Watched);
        else if (Event->type() == QEvent::FocusOut && frmInput->WinLircTarget == Watched)
            frmInput->WinLircTarget = nullptr;
    }
    return QDialog::eventFilter(Watched, Event);
}

// Does nothing for a null item. exec() blocks until the dialog closes, and Item is used up to
// then, so it must not be deleted meanwhile.
void EditControl(TVokKbdItem *Item)
{
    if (!Item)
        return;
    TfrmControlEditor editor(frmMain);
    editor.SetItem(Item);
    editor.exec();
}
