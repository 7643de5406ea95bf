#pragma once
// Things found by their names: a component (a child object, an action, a menu) by its object name, a
// routine by its method name, data attached to an object by its property name. This is the one road for
// all of them. A name the program writes is a promise that its target exists, so a name that finds
// nothing is a fault of the program (a misspelt name, a component never built, a routine that moved or
// changed its arguments), never a state to go on from in silence: the miss is written to the error
// output and to the log, counted, and handed to the miss handler. Tests install a handler that fails the
// running test; without one a debug build stops at the miss; a release build goes on with nothing found.
//
// Where the target is known when the program is compiled (a window's member, a window's routine), the
// code uses it directly instead of looking it up. Names that come from files (a language file naming
// components, a configuration file naming settings) are not looked up here: a file may name what this
// version lacks, which is bad input, told where the file is read.
#include <QMetaMethod>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// One lookup that found nothing.
struct TLookupMiss {
    QString Kind;  // what was looked for: "QAction", "method", "attached data", "settings page", ...
    QString Where; // the object searched, as "name (class)"; "nothing" when there was no object
    QString Name;  // the name looked for
    // "Kind "Name" not found in Where", the text the log and the error output get.
    QString Text() const;
};

using TLookupMissHandler = std::function<void(const TLookupMiss &Miss)>;
// Installs the handler of misses and returns the one it replaces (an empty handler: none).
TLookupMissHandler SetLookupMissHandler(TLookupMissHandler Handler);
// The number of misses so far in this run.
int LookupMissCount();

// Reports a miss of a lookup of Kind for Name in Where (which may be null). Lookups of their own (such
// as a settings tree's path lookup) report their misses here too.
void LookupMissed(const QString &Kind, const QObject *Where, const QString &Name);

// "name (class)" of an object, "nothing" for none.
QString LookupPlace(const QObject *Object);

// The descendant of Parent named Name, of the class T (or derived from it); nullptr after a miss (an
// object of that name of another class is a miss too, and so is a Parent that is null).
QObject *FindNamedObject(const QObject *Parent, const QString &Name, const QMetaObject &Class);
template <typename T> T *FindNamed(const QObject *Parent, const QString &Name)
{
    return static_cast<T *>(FindNamedObject(Parent, Name, T::staticMetaObject));
}

// The method (slot, signal or invokable) named Name of Object's class with ParameterCount parameters;
// an invalid method after a miss.
QMetaMethod FindNamedMethod(const QObject *Object, const char *Name, int ParameterCount);

// Data attached to Object under Name (QObject::setProperty of a name the class does not declare, or a
// property it declares); an invalid value after a miss. Data that may be missing on purpose (a default
// that an absent value stands for) is read with QObject::property and listed as such in the
// PropertiesByName test.
QVariant AttachedData(const QObject *Object, const char *Name);
