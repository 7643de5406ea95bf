#pragma once
// The program's optional text log "Cuewright.log": one file in the folder that is current at start,
// switched on when the first command-line parameter is "-LOG" (in any letter case). Every line is
// "[" + local date and time + "]: " + message, ends with CR LF, is written in UTF-8 and flushed at once.
// Any failure to open or write the file switches logging off for the rest of the run, without a word.
#include <QString>
#include <QStringList>
#include <QDateTime>
#include <QLocale>
#include <initializer_list>

#include "DelphiFormat.h"

// Start of the log, called first thing by the program: Params are the command-line parameters without
// the program name. Decides whether logging is on and writes the opening line.
void LogFileInit(const QStringList &Params);
// End of the log, called last thing by the program: writes the closing line and closes the file.
void LogFileDone();

// Whether logging is on (for log lines that cost work to find out).
bool LogFileEnabled();
// Appends one line with Text when logging is on.
void LogWrite(const QString &Text);
// Formats Fmt with Args (Delphi-style Format) and passes the result to LogWrite.
void LogFormat(const QString &Fmt, std::initializer_list<FormatArg> Args);

// The locale's long time format without the time zone that Qt's long format adds (hours, minutes
// and seconds as a clock shows them).
QString LongTimeFormat(const QLocale &Locale);

// A date and time as the user's short date and long time (the log's stamp), the time left out when it
// is midnight.
QString DateTimeToStr(const QDateTime &Value);
