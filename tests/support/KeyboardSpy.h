#pragma once
// Records which keyboard actions of the main window acted: each action's handler is wrapped so that an
// action that cleared Continue (it did its work and kept the key) is noted by its Name. Each action has
// its own handler back when the spy goes; the actions themselves stay (the settings grid's rows of the
// keyboard shortcuts point at them).
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

#include "KeyboardActions.h"
#include "MainUnit.h"

class KeyboardSpy
{
public:
    KeyboardSpy()
    {
        TVokKbdItems *actions = frmMain->Keyboard->Actions();
        for (int i = 0; i < actions->Count(); ++i) {
            TVokKbdItem *a = actions->Items(i);
            auto original = std::make_shared<TVokKeyboardActionEvent>(a->OnActivate);
            originals.push_back({a, a->OnActivate});
            a->OnActivate = [this, original](TVokKbdItem *Sender, TKeyFlags Flags, bool &Continue) {
                (*original)(Sender, Flags, Continue);
                if (!Continue)
                    Fired << Sender->Name;
            };
        }
    }
    ~KeyboardSpy()
    {
        TVokKbdItems *actions = frmMain->Keyboard->Actions();
        for (const auto &[action, handler] : originals)
            for (int i = 0; i < actions->Count(); ++i)
                if (actions->Items(i) == action)
                    action->OnActivate = handler;
    }
    KeyboardSpy(const KeyboardSpy &) = delete;
    KeyboardSpy &operator=(const KeyboardSpy &) = delete;

    // The first action that acted since the last Clear, or an empty text.
    QString First() const { return Fired.value(0); }
    void Clear() { Fired.clear(); }

    QStringList Fired;

private:
    std::vector<std::pair<TVokKbdItem *, TVokKeyboardActionEvent>> originals;
};
