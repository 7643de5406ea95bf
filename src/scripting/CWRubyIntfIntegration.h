#pragma once
// The script module CWIntegrationInterface: a script puts its buttons on the editor's script toolbar.
#include <span>

struct TScriptFunction;

std::span<const TScriptFunction> CWIntegrationInterfaceFunctions();
