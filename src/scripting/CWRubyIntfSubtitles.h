#pragma once
// The script module CWSubsInterface: a whole subtitle list (count, add, insert, delete, sort, find,
// the header texts and numbers, the time mode).
#include <span>

struct TScriptFunction;

// The 23 functions of CWSubsInterface, in the order of their definition.
std::span<const TScriptFunction> CWSubsInterfaceFunctions();
