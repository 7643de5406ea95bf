#pragma once
// The language table of subtitle and audio streams: ISO 639-2 codes, English names and Windows
// language identifiers.
#include <QString>
#include <QtGlobal>

// The English name of a three-letter ISO 639-2 code (any case); "VSFilter" for the code "VSF"
// (the stream of the program's own subtitle file) and "Unknown (<code>)" for any other code.
QString Iso6392LanguageName(const QString &code);
// The Windows primary language identifier of a three-letter ISO 639-2 code (any case), 0 when the
// code is not in the table or its first row has none.
quint32 Iso6392Lcid(const QString &code);
