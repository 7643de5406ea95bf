#pragma once
// Keys typed into a field as a user types them, written as one line: characters are typed as they
// stand, and the keys that move the caret or select are named in braces:
//   {all}  Ctrl+A (select all)      {home} {end} {left} {right}      {shift-left} {shift-right}
//   {shift-home} {shift-end}        {bs} (Backspace)                 {del} (Delete)
// "{all}-25" selects the whole text and types a minus, a two and a five.
#include <QString>
#include <QTest>
#include <QWidget>

#include <utility>

inline void TypeKeys(QWidget *Field, const QString &Keys)
{
    static const std::pair<const char *, std::pair<Qt::Key, Qt::KeyboardModifiers>> named[] = {
        {"all", {Qt::Key_A, Qt::ControlModifier}},
        {"home", {Qt::Key_Home, Qt::NoModifier}},
        {"end", {Qt::Key_End, Qt::NoModifier}},
        {"left", {Qt::Key_Left, Qt::NoModifier}},
        {"right", {Qt::Key_Right, Qt::NoModifier}},
        {"shift-left", {Qt::Key_Left, Qt::ShiftModifier}},
        {"shift-right", {Qt::Key_Right, Qt::ShiftModifier}},
        {"shift-home", {Qt::Key_Home, Qt::ShiftModifier}},
        {"shift-end", {Qt::Key_End, Qt::ShiftModifier}},
        {"bs", {Qt::Key_Backspace, Qt::NoModifier}},
        {"del", {Qt::Key_Delete, Qt::NoModifier}},
    };
    QString text;
    const auto typeText = [&] {
        if (!text.isEmpty())
            QTest::keyClicks(Field, text);
        text.clear();
    };
    for (qsizetype i = 0; i < Keys.size(); ++i) {
        const qsizetype close = Keys.at(i) == QLatin1Char('{') ? Keys.indexOf(QLatin1Char('}'), i) : -1;
        if (close < 0) {
            text += Keys.at(i);
            continue;
        }
        typeText();
        const QString name = Keys.mid(i + 1, close - i - 1);
        bool known = false;
        for (const auto &[key, press] : named) {
            if (name == QLatin1String(key)) {
                QTest::keyClick(Field, press.first, press.second);
                known = true;
            }
        }
        if (!known)
            qFatal("TypeKeys: no key named {%s}", qPrintable(name));
        i = close;
    }
    typeText();
}
