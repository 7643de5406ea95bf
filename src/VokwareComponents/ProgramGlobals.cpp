// The program-wide values that the components read as well as the model.
#include "ProgramGlobals.h"

double GlobalFPS = 0.0;
QString ProgramFolder = QStringLiteral(".");
QString ConfigFileName = QStringLiteral("./Cuewright.ini");
