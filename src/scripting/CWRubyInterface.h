#pragma once
// The script interface of the program: the runner that the windows call, and the nine Ruby modules
// through which scripts reach the subtitle lists, the styles, the editor, the player and the user
// interface. The interpreter starts and the modules are defined when the program starts.
#include <QString>
#include <span>

#include "CWRubyCommon.h"

// One function of a script module: its Ruby name, its number of script arguments (fixed), and how it
// is defined in a module.
struct TScriptFunction {
    const char *Name;
    int Arity;
    void (*Define)(TRubyValue Module, const char *Name);
};

// A script module and its functions, in the order they are defined.
struct TScriptModule {
    const char *Name;
    std::span<const TScriptFunction> Functions;
};

// The nine modules in the order of their definition.
std::span<const TScriptModule> ScriptModules();
// The Ruby module defined for entry Index of ScriptModules (0 before the definition).
TRubyValue ScriptModuleValue(int Index);

// The method every auto-load script defines to register its toolbar buttons: cw_query(file name).
extern const QString ScriptQueryMethod;

// Starts the interpreter, creates the program's evaluator and defines the modules; nothing the second
// time. The program calls it at start; RunScript calls it on its first use.
void InitScriptInterface();

// Runs a script file and an expression (see RunRubyScript).
TScriptStatus RunScript(const QString &Expression, const QString &ScriptFile, bool Reinit, TScriptLines *Lines,
                        bool CaptureOutput, bool Trace, QString &Result);
// Loads ScriptFile and asks it for its toolbar buttons: its cw_query is called with Name, the file's
// name as the list of scripts gives it.
TScriptStatus RunScriptQuery(const QString &ScriptFile, const QString &Name, TScriptLines *Lines, bool CaptureOutput,
                             bool Trace, QString &Result);
