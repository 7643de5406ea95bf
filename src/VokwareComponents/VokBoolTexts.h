#pragma once
// The words shown for true and false settings values; the settings window replaces them with the
// translated texts when a language is loaded.
#include <QString>

extern QString BoolTrueText;  // "Yes"
extern QString BoolFalseText; // "No"
