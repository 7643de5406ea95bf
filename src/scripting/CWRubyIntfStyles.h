#pragma once
// The script module CWStylesInterface: the program-wide style collection (count, add, delete, unique
// names, finding styles).
#include <span>

struct TScriptFunction;

// The 8 functions of CWStylesInterface, in the order of their definition.
std::span<const TScriptFunction> CWStylesInterfaceFunctions();
