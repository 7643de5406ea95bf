#pragma once
// What the program takes from the system at run time — GStreamer elements and outside programs — with
// the Debian package of each: the table scripts/needs.txt, compiled in, so that a missing piece is named
// together with the package that brings it.
#include <QList>
#include <QString>

struct TRuntimeNeed
{
    QString Kind;     // "element" or "program"
    QString Name;     // element factory or program name
    QString Package;  // Debian package
    bool ForProgram;  // false: only the tests need it
};

// Every row of the table, in its order.
const QList<TRuntimeNeed> &RuntimeNeeds();
// The Debian package of an element or program; empty when the table does not name it.
QString RuntimeNeedPackage(const QString &Name);
// "The GStreamer element "X" is missing: install the Debian package Y." (the package left out when the
// table does not name one).
QString MissingElementText(const QString &Factory);
// The same for an outside program.
QString MissingProgramText(const QString &Program);
