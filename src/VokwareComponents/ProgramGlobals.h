#pragma once
// The program-wide values that the components read as well as the model: the program frame rate (the
// renderer's subtitle files are timed with it), the program folder and the configuration file (the
// recent-file lists are kept there). The model's GlobalUnit.h includes this header, so every window
// finds them where it always has.
#include <QString>

extern double GlobalFPS;                  // 0.0 until the configuration sets it (SetGlobalFPS)
extern QString ProgramFolder;             // "."; the main window sets the executable's folder
extern QString ConfigFileName;            // "./Cuewright.ini"
