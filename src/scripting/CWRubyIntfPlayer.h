#pragma once
// The script module CWPlayerInterface: the player's position, frame rate, time mode and state, and
// play, pause, stop and seeking.
#include <span>

struct TScriptFunction;

// The 11 functions of CWPlayerInterface, in the order of their definition.
std::span<const TScriptFunction> CWPlayerInterfaceFunctions();
