#pragma once
// General routines: number parsing that never depends on the locale, small look-ups and the program's
// version texts. The frame and time arithmetic they once held is in FrameTime.h (the platform layer),
// included here so that every caller still finds it.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "DelphiTypes.h"
#include "FrameTime.h"

// The program's file version ("major.minor.release.build") and product name. They read "7.0-Err" and
// "Cuewright-Err" until the main window (or subtool, at its start) sets them from the build's version.
extern QString ProgramVersion;
extern QString ProgramName;
// The version and product name this build carries (in place of the version resource): the version as
// "%u.%u.%u.%u". "-V" writes BuildProgramVersion() into version.txt.
QString BuildProgramVersion();
QString BuildProgramName();
// ProgramVersion and ProgramName := the build's.
void SetProgramVersionFromBuild();

// A whole 32-bit number: blanks (characters up to 32) around it are ignored; decimal, or hexadecimal
// after "$", "x" or "0x" (all 32 bits, two's complement); optional sign. Otherwise Default.
int WideStrToIntDef(const QString &Text, int Default);
// A decimal number with "." or "," as the decimal mark and an optional exponent; blanks around it
// are ignored. Otherwise (two marks, letters, inf, nan, hexadecimal, overflow) Default.
Extended WideStrToFloatDef(const QString &Text, Extended Default);
// 1-based position of SubText in Text, case ignored, counted from the first non-blank character of
// Text; 0 when absent or when either is empty.
int PosNoCase(const QString &SubText, const QString &Text);
// Text without any character that occurs in Chars (exact case).
QString WideDeleteChars(const QString &Text, const QString &Chars);
// From the 1-based Index, moves over letters (WideIsAlpha) forward or backward; returns the first
// non-letter reached, or length + 1 (forward) or 0 (backward) at the ends.
int SkipLetters(const QString &Text, int Index, bool Forward);
// Appends Text to the last line (adding a line to an empty list); nothing without a list.
void AppendToLastLine(QStringList *Lines, const QString &Text);
// AppendToLastLine, then an empty line so that the next append starts a new line.
void AppendToLastLineAndBreak(QStringList *Lines, const QString &Text);
// Indexes becomes Min(A, B) .. Max(A, B) - 1, ascending; empty when A = B.
void IndexRangeArray(QList<int> &Indexes, int A, int B);

// Raised to Min, then lowered to Max (so Max wins when Min > Max).
Int64 ClampInt64(Int64 Value, Int64 Min, Int64 Max);
Extended ClampFloat(Extended Value, Extended Min, Extended Max);
// Value when Lo <= Value <= Hi, else the middle of Lo and Hi (truncated toward zero).
Int64 InRangeOrMiddleInt64(Int64 Value, Int64 Lo, Int64 Hi);
Extended InRangeOrMiddleFloat(Extended Value, Extended Lo, Extended Hi);

// "Display name (charset)" of an encoding id from EncodingTable; empty for an id it lacks.
QString EncodingDisplayName(std::uint8_t Id);
// Empty for -1 (automatic); otherwise EncodingDisplayName of the low 8 bits.
QString EncodingDisplayNameOrEmpty(int Id);
// An integer setting taken as an encoding id (its low 8 bits).
std::uint8_t IntToMimeChar(int Value);
// The name of a file kind (1 and 2 subtitles, 3 movie description, 4 workspace, 5 multimedia,
// 6 playlist, any other the unknown type).
QString FileKindName(int Kind);
// 0..3 as they are, anything else 0.
int IntToRepeatMode(int Value);
// 0..6 as they are, anything else 0.
std::uint8_t IntToFormatId(int Value);
// FileName with the extension NewExt (given without the dot). An extension of up to 5 characters
// (with its dot) is replaced only when Replace is set (FileName unchanged otherwise); a longer one
// counts as part of the name and NewExt is appended. The folder, absolute or relative, is kept.
QString ReplaceFileExt(const QString &FileName, const QString &NewExt, bool Replace);
