#pragma once
// The key picker: a drop-down list of the key texts of the key-name table (VokKeyboardControl.h) whose
// edit field also takes typed text ("#" and a number names any other key code). The key editor uses two
// of them, for the primary and the secondary key of an action.
#include <QComboBox>
#include <QString>
#include <cstdint>

class TVokTBXKeyComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool ShowMouseActions READ ShowMouseActions WRITE SetShowMouseActions)

public:
    explicit TVokTBXKeyComboBox(QWidget *Parent = nullptr);

    // After creation: fills the list from the current key texts (again after a language change).
    void Loaded();

    // The code of the edit text (KeyNameToKeyCode).
    std::uint16_t Key() const;
    // Selects the entry of that code; without one (a code outside the table, or a mouse code while the
    // mouse entries are hidden) the edit field shows the code's name ("#" and the number for an unknown
    // code), which reads back as the same code.
    void SetKey(std::uint16_t Value);
    QString KeyString() const;
    // Value normalised through its code (a typed "#32" becomes "Space"); selects the entry of that text
    // without regard to case, else shows the normalised text.
    void SetKeyString(const QString &Value);

    // The eight mouse entries at the end of the list; on by default. A write refills the list.
    bool ShowMouseActions() const { return FShowMouseActions; }
    void SetShowMouseActions(bool Value);

signals:
    // The user picked or typed a key (never for values written by code).
    void changed();

private:
    void fill();
    bool FShowMouseActions = true;
};
