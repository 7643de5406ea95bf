#pragma once
// Properties set by name, as the design sets published properties through run-time type
// information. A name that the object's class does not declare is a fault in the program (Qt would
// quietly attach a dynamic property that nothing reads): it is a miss of a lookup by name
// (NamedLookup.h), and nothing is set. Data that code attaches to an
// object on purpose (a tag it reads back itself) is set with QObject::setProperty instead.
#include <QObject>
#include <QVariant>

// Writes the declared property PropName of Instance; false (and nothing set) when the class does not
// declare it or the value cannot be written to it.
bool SetPropValue(QObject *Instance, const char *PropName, const QVariant &Value);
