#pragma once
// The script module CWEditorInterface: the selection of the editor's subtitle grid and the subtitle in
// its line editor.
#include <span>

struct TScriptFunction;

// The 4 functions of CWEditorInterface, in the order of their definition.
std::span<const TScriptFunction> CWEditorInterfaceFunctions();
