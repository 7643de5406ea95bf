#pragma once
// "subtool op NAME IN OUT [switches] [Name=value ...]": runs one document operation on a file.
#include <QStringList>

// Arguments as the program received them (argument 1 is "op"); the process exit code.
int runSubtoolOp(const QStringList &Arguments);
