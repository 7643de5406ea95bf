/*
 * Defines the two shared words, in English until other code overwrites them.
 */
#include "VokBoolTexts.h"

QString BoolTrueText = QStringLiteral("Yes");
QString BoolFalseText = QStringLiteral("No");
