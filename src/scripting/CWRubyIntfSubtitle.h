#pragma once
// The script module CWSubInterface: one subtitle (timing, style, margins, text, lines).
#include <span>

struct TScriptFunction;

// The 15 functions of CWSubInterface, in the order of their definition.
std::span<const TScriptFunction> CWSubInterfaceFunctions();
