// The key picker.
#include "VokTBXkeyComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "VokKeyboardControl.h"

TVokTBXKeyComboBox::TVokTBXKeyComboBox(QWidget *Parent) : QComboBox(Parent)
{
    // lineEdit() is null until this call, so it comes before the connects.
    setEditable(true);
    // Typed text must not become a row: the setters need row i to be table entry i.
    setInsertPolicy(QComboBox::NoInsert);
    FShowMouseActions = true;
    connect(this, qOverload<int>(&QComboBox::activated), this, &TVokTBXKeyComboBox::changed);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TVokTBXKeyComboBox::changed);
    fill();
}

void TVokTBXKeyComboBox::Loaded()
{
    fill();
}

void TVokTBXKeyComboBox::fill()
{
    const QSignalBlocker blocker(this);
    // clear() empties the edit field too, so its text is saved here and put back at the end.
    const QString text = currentText();
    clear();
    const int rows = FShowMouseActions ? KeyNameCount : KeyNameCount - KeyNameMouseCount;
    const auto &table = KeyNameTable();
    for (int i = 0; i < rows; ++i)
        addItem(*table[size_t(i)].Text);
    setEditText(text);
}

std::uint16_t TVokTBXKeyComboBox::Key() const
{
    // The text decides, not the current index, which stays 0 when a setter shows text without a
    // row.
    return KeyNameToKeyCode(currentText());
}

void TVokTBXKeyComboBox::SetKey(std::uint16_t Value)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(0);
    int found = -1;
    const auto &table = KeyNameTable();
    for (int i = 0; i < KeyNameCount; ++i) {
        if (table[size_t(i)].Code == Value)
            found = i;
    }
    // Mouse entries end the table, so while they are hidden found can lie at or past count(),
    // without a row.
    if (found >= 0 && found < count())
        setCurrentIndex(found);
    else
        setEditText(KeyCodeToKeyName(Value));
}

QString TVokTBXKeyComboBox::KeyString() const
{
    return currentText();
}

void TVokTBXKeyComboBox::SetKeyString(const QString &Value)
{
    const QSignalBlocker blocker(this);
    const QString normalised = KeyCodeToKeyName(KeyNameToKeyCode(Value));
    setCurrentIndex(0);
    int found = -1;
    const auto &table = KeyNameTable();
    for (int i = 0; i < KeyNameCount; ++i) {
        if (table[size_t(i)].Text->compare(normalised, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (found >= 0 && found < count())
        setCurrentIndex(found);
    else
        setEditText(normalised);
}

void TVokTBXKeyComboBox::SetShowMouseActions(bool Value)
{
    FShowMouseActions = Value;
    // The edit text survives the refill, so a mouse key on show keeps its code although its row is
    // gone.
    fill();
}
