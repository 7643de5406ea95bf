// The runner of the windows, the module CWInterface and the definition of all modules at start.
#include "CWRubyInterface.h"

#include <array>

#include "CWRubyIntfEditor.h"
#include "CWRubyIntfIntegration.h"
#include "CWRubyIntfPlayer.h"
#include "CWRubyIntfStyle.h"
#include "CWRubyIntfStyles.h"
#include "CWRubyIntfSubtitle.h"
#include "CWRubyIntfSubtitles.h"
#include "CWRubyIntfUI.h"
#include "EditorFormUnit.h"
#include "LogFile.h"

#include "RubyApi.h"

// Publishes the program's functions to Ruby as modules and gives the windows two ways to run a
// script. A constant table pairs module names with function lists; InitScriptInterface walks it
// once and keeps the resulting Ruby modules in a parallel array. RunScript and RunScriptQuery both
// make sure of that definition first, then fill a request and pass it to RunRubyScript.
const QString ScriptQueryMethod = QStringLiteral("cw_query");

namespace {

// CWInterface.display_subtitles: the full refresh of every view of the subtitle lists.
VALUE display_subtitles(VALUE)
{
    LogScriptLine(QStringLiteral("display_subtitles"));
    // The empty result becomes nil in Ruby.
    return ScriptCall([] {
        RefreshSubtitleViews();
        return TScriptResult();
    });
}

const TScriptFunction interfaceFunctions[] = {
    ScriptFunction<&display_subtitles>("display_subtitles"),
};

// The position in this table is also the index into moduleValues and the Index of
// ScriptModuleValue, so reordering entries changes what callers get.
const TScriptModule scriptModules[] = {
    {"CWSubsInterface", CWSubsInterfaceFunctions()},
    {"CWSubInterface", CWSubInterfaceFunctions()},
    {"CWInterface", interfaceFunctions},
    {"CWStyleInterface", CWStyleInterfaceFunctions()},
    {"CWStylesInterface", CWStylesInterfaceFunctions()},
    {"CWEditorInterface", CWEditorInterfaceFunctions()},
    {"CWPlayerInterface", CWPlayerInterfaceFunctions()},
    {"CWUIInterface", CWUIInterfaceFunctions()},
    {"CWIntegrationInterface", CWIntegrationInterfaceFunctions()},
};

// Sized from the table; an entry stays 0 until its module is defined.
std::array<VALUE, std::size(scriptModules)> moduleValues{};
bool interfaceDefined = false;

// Runs under Protect because rb_define_module raises a TypeError when the name already belongs to
// something that is no module. Entries after such a failure stay 0.
VALUE defineModules(VALUE)
{
    for (size_t i = 0; i < std::size(scriptModules); ++i) {
        // Registers the address, not the value, with the garbage collector, so the array must have
        // static storage and never move.
        rb_global_variable(&moduleValues[i]);
        moduleValues[i] = rb_define_module(scriptModules[i].Name);
        for (const TScriptFunction &f : scriptModules[i].Functions)
            f.Define(moduleValues[i], f.Name);
    }
    return Qnil;
}

} // namespace

std::span<const TScriptModule> ScriptModules()
{
    return scriptModules;
}

TRubyValue ScriptModuleValue(int Index)
{
    // The sign is tested before the cast, which would turn -1 into a huge number; with nine
    // modules, 0 to 8 are valid.
    return Index >= 0 && size_t(Index) < moduleValues.size() ? moduleValues[size_t(Index)] : 0;
}

void InitScriptInterface()
{
    if (interfaceDefined)
        return;
    // Set before the work, so a failed definition is logged once and not tried again.
    interfaceDefined = true;
    TRubyEval *eval = ScriptEvaluator();
    TRubyValue unused = Qnil;
    if (!eval->Protect(defineModules, Qnil, unused))
        LogFormat(QStringLiteral("Script modules not defined: %s"), {eval->LastError()});
}

// QueryMethod stays empty, which makes the runner evaluate Expression, even after a file that
// failed to load.
TScriptStatus RunScript(const QString &Expression, const QString &ScriptFile, bool Reinit, TScriptLines *Lines,
                        bool CaptureOutput, bool Trace, QString &Result)
{
    InitScriptInterface();
    TScriptRequest request;
    request.Expression = Expression;
    request.ScriptFile = ScriptFile;
    request.Reinit = Reinit;
    request.Lines = Lines;
    request.CaptureOutput = CaptureOutput;
    request.Trace = Trace;
    return RunRubyScript(request, Result);
}

// A filled QueryMethod selects the call instead of an expression: Name "tools.rb" leads to
// cw_query("tools.rb"). Here a file that fails to load ends the run as failed, and the current
// evaluator is kept because Reinit stays false.
TScriptStatus RunScriptQuery(const QString &ScriptFile, const QString &Name, TScriptLines *Lines, bool CaptureOutput,
                             bool Trace, QString &Result)
{
    InitScriptInterface();
    TScriptRequest request;
    request.ScriptFile = ScriptFile;
    request.QueryMethod = ScriptQueryMethod;
    request.QueryArgument = Name;
    request.Lines = Lines;
    request.CaptureOutput = CaptureOutput;
    request.Trace = Trace;
    return RunRubyScript(request, Result);
}
