#pragma once
// The script module CWUIInterface: the program's message box and text dialog, the named texts of the
// current language, and a line of the script log.
#include <span>

struct TScriptFunction;

// The 4 functions of CWUIInterface, in the order of their definition.
std::span<const TScriptFunction> CWUIInterfaceFunctions();

// The kind of the program's message box (MK_...) for the kind a script names: 1 information,
// 2 warning, 3 error, 4 confirmation, any other number the plain box without caption and icon.
int ScriptMessageKind(int ScriptKind);
