// CWUIInterface: scripts ask the user through the program's message box and text dialog (the script
// waits until the user answers), look up the named texts of the current language and write a line to
// the script log.
#include "CWRubyIntfUI.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSize>
#include <algorithm>

#include "CWRubyCommon.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "ProgramTextsWidgets.h"
#include "VokTranslator.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// The size of a script's text dialog: at least room for its two buttons (a window of no width cannot be
// seen, and the user could not answer it), at most the screen.
QSize dialogSize(int Width, int Height)
{
    QSize most(16384, 16384);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        most = screen->availableGeometry().size().expandedTo(QSize(120, 100));
    return QSize(std::clamp(Width, 120, most.width()), std::clamp(Height, 100, most.height()));
}

VALUE msg_box(VALUE, VALUE text, VALUE kind, VALUE buttons)
{
    TraceScriptCall("message_box", {text, kind, buttons});
    const VALUE textStr = ArgText(text);
    const int k = ArgInt(kind);
    const int b = ArgInt(buttons);
    return ScriptCall([&] {
        QString message;
        RubyStringToText(textStr, message);
        return R::Int(ShowMessageBox(message, ScriptMessageKind(k), unsigned(b)));
    });
}

VALUE input_dlg(VALUE, VALUE caption, VALUE prompt, VALUE def, VALUE width, VALUE height, VALUE multiline,
                VALUE readonly)
{
    TraceScriptCall("input_dlg", {caption, prompt, def, width, height, multiline, readonly});
    const VALUE captionStr = ArgText(caption);
    const VALUE promptStr = ArgText(prompt);
    const VALUE defaultStr = ArgText(def);
    const int w = ArgInt(width);
    const int h = ArgInt(height);
    const bool multi = ArgTruth(multiline);
    const bool readOnly = ArgTruth(readonly);
    return ScriptCall([&] {
        QString captionText, promptText, defaultText, result;
        RubyStringToText(captionStr, captionText);
        RubyStringToText(promptStr, promptText);
        RubyStringToText(defaultStr, defaultText);
        const QSize size = dialogSize(w, h);
        if (!InputTextDialog(captionText, promptText, defaultText, size.width(), size.height(), multi, readOnly, result))
            result.clear();
        return R::String(result);
    });
}

VALUE get_translation(VALUE, VALUE key)
{
    TraceScriptCall("get_translation", {key});
    const VALUE keyStr = ArgText(key);
    return ScriptCall([&] {
        QString name;
        const TVokTranslatorStrings *strings = frmMain ? frmMain->StringConsts : nullptr;
        if (!strings || !RubyStringToText(keyStr, name))
            return R();
        const int index = strings->IndexOf(name);
        return index >= 0 ? R::String(strings->GetText(index)) : R();
    });
}

// Only the trace line: the script log shows the text while the run traces.
VALUE log_line(VALUE, VALUE text)
{
    TraceScriptCall("log", {text});
    return Qtrue;
}

const TScriptFunction functions[] = {
    ScriptFunction<&msg_box>("msg_box"),
    ScriptFunction<&input_dlg>("input_dlg"),
    ScriptFunction<&get_translation>("get_translation"),
    ScriptFunction<&log_line>("log"),
};

} // namespace

std::span<const TScriptFunction> CWUIInterfaceFunctions()
{
    return functions;
}

int ScriptMessageKind(int ScriptKind)
{
    switch (ScriptKind) {
    case 1:
        return MK_Information;
    case 2:
        return MK_Warning;
    case 3:
        return MK_Error;
    case 4:
        return MK_Confirmation;
    default:
        return MK_Plain;
    }
}
