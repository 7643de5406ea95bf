#pragma once
// The script module CWStyleInterface: one style of the program-wide style collection (its values by
// property code, emptiness, equality, reduction to its differences from the default style).
#include <span>

struct TScriptFunction;

// The 6 functions of CWStyleInterface, in the order of their definition.
std::span<const TScriptFunction> CWStyleInterfaceFunctions();
