#pragma once
// A scripted answerer for the program's message box: while it lives, message boxes are switched on and
// every message is recorded and answered from a list (IDCANCEL once the list is used up) without any
// window. The hook and switch that were in place before come back when it goes.
#include <QList>
#include <QString>
#include <QStringList>

#include "ProgramTexts.h"

class ScriptedMessageBox
{
public:
    struct Call {
        QString Text;
        QString Caption;
        int Kind;
        unsigned Buttons;
    };

    explicit ScriptedMessageBox(QList<int> answers = {})
        : answers_(std::move(answers)), wasEnabled_(MessageBoxesEnabled)
    {
        MessageBoxesEnabled = true;
        previous_ = SetMessageBoxHook([this](const QString &text, const QString &caption, int kind, unsigned buttons) {
            calls.append(Call{text, caption, kind, buttons});
            return answers_.isEmpty() ? IDCANCEL : answers_.takeFirst();
        });
    }
    ~ScriptedMessageBox()
    {
        SetMessageBoxHook(std::move(previous_));
        MessageBoxesEnabled = wasEnabled_;
    }
    ScriptedMessageBox(const ScriptedMessageBox &) = delete;
    ScriptedMessageBox &operator=(const ScriptedMessageBox &) = delete;

    QList<Call> calls;

    // The texts of the messages so far.
    QStringList Texts() const
    {
        QStringList out;
        for (const Call &c : calls)
            out << c.Text;
        return out;
    }

private:
    QList<int> answers_;
    bool wasEnabled_;
    TMessageBoxHook previous_;
};
