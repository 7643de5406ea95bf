// CWIntegrationInterface.register_toolbar_script(caption, hint, image_index, script, expression): a
// button on the editor's script toolbar that loads the script file and evaluates the expression.
#include "CWRubyIntfIntegration.h"

#include "CWRubyCommon.h"
#include "EditorFormUnit.h"

#include "RubyApi.h"

namespace {

using R = TScriptResult;

// Every argument is converted before the lambda runs, because a Ruby exception leaves by a long
// jump that skips C++ destructors; no QString exists yet at that point.
VALUE register_toolbar_script(VALUE, VALUE caption, VALUE hint, VALUE image_index, VALUE script, VALUE expression)
{
    TraceScriptCall("register_toolbar_script", {caption, hint, image_index, script, expression});
    const VALUE captionStr = ArgText(caption);
    const VALUE hintStr = ArgText(hint);
    const int image = ArgInt(image_index);
    const VALUE scriptStr = ArgText(script);
    const VALUE expressionStr = ArgText(expression);
    return ScriptCall([&] {
        QString captionText, hintText, scriptText, expressionText;
        // The editor form is tested first, then the four texts in turn. The first failure ends the
        // chain with false, before any button is added.
        if (!frmEditor || !RubyStringToText(captionStr, captionText) || !RubyStringToText(hintStr, hintText)
            || !RubyStringToText(scriptStr, scriptText) || !RubyStringToText(expressionStr, expressionText))
            return R::Bool(false);
        // The expression goes ahead of the script file here, the reverse of the script function's
        // own parameter order. Both are QString, so a swap would compile unnoticed.
        frmEditor->addScriptToolbarButton(captionText, hintText, image, expressionText, scriptText);
        return R::Bool(true);
    });
}

const TScriptFunction functions[] = {
    ScriptFunction<&register_toolbar_script>("register_toolbar_script"),
};

} // namespace

std::span<const TScriptFunction> CWIntegrationInterfaceFunctions()
{
    return functions;
}
