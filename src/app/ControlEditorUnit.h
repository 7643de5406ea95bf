#pragma once
// The keyboard control editor: one keyboard action's primary and secondary key with their modifiers,
// the remote-control button names that trigger it and whether it is off while an edit field has the
// focus. Opened from the action's row below "Controls" in the settings; Accept stores, Discard drops.
// It also exports the whole key table as HTML and resets every key to its default.
//
// While one of the two remote-control fields has the focus, a button name received from the
// remote-control server is written into it instead of running an action.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TVokKbdItem;
class TVokTBXKeyComboBox;

class TfrmControlEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmControlEditor(QWidget *Parent = nullptr);
    ~TfrmControlEditor() override;

    // The action edited (none: everything empty, nothing stored).
    void SetItem(TVokKbdItem *Item);
    TVokKbdItem *Item() const { return FItem; }
    // Fills the controls from the action.
    void LoadItem();
    // Writes the enabled controls into the action.
    void StoreItem();

    void btnAcceptControlsClick();
    void btnResetControlsClick();
    void btnDefaultControlsClick();
    void btnExportControlsClick();

    QGroupBox *grpPrimary = nullptr;
    QLabel *lblPrimAvail = nullptr;
    TVokTBXKeyComboBox *cmbPrimKey = nullptr;
    QCheckBox *cbPrimShift = nullptr;
    QCheckBox *cbPrimAlt = nullptr;
    QCheckBox *cbPrimCtrl = nullptr;
    QCheckBox *cbPrimWin = nullptr;
    QLineEdit *edPrimKeyStr = nullptr;
    QGroupBox *grpSecondary = nullptr;
    QLabel *lblSecAvail = nullptr;
    TVokTBXKeyComboBox *cmbSecKey = nullptr;
    QCheckBox *cbSecShift = nullptr;
    QCheckBox *cbSecAlt = nullptr;
    QCheckBox *cbSecCtrl = nullptr;
    QCheckBox *cbSecWin = nullptr;
    QLineEdit *edSecKeyStr = nullptr;
    QCheckBox *cbDisableEdit = nullptr;
    QPushButton *btnExportControls = nullptr;
    QPushButton *btnDefaultControls = nullptr;
    QPushButton *btnAcceptControls = nullptr;
    QPushButton *btnResetControls = nullptr;

protected:
    void showEvent(QShowEvent *Event) override;
    void done(int Result) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TVokKbdItem *FItem = nullptr;
};

// Opens the editor (modal) on Item; nothing without one.
void EditControl(TVokKbdItem *Item);
