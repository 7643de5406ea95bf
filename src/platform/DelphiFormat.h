#pragma once
// One Delphi-style Format over QString, for every formatted text of the program.
//
// Specifiers: "%" [index ":"] ["-"] [width] ["." precision] type, where index, width and
// precision are digits or "*" (taken from the next argument, which must be an integer).
// Types: d u x (upper-case hex digits) e f g n m p s, case-insensitive; "%%" is a literal "%".
// Numbers always use "." as decimal mark and "," as thousands separator, whatever the locale.
//
// Format strings come from language files and settings, so this never reaches printf with
// them: a specifier that is malformed, that does not match its argument or that has no
// argument is copied into the result as it stands, and extra arguments are ignored.
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <initializer_list>

struct FormatArg {
    enum class Kind { Int, UInt, Float, String, Char, Pointer };

    FormatArg(int v) : kind(Kind::Int), i(v), wide(false) {}
    FormatArg(unsigned v) : kind(Kind::UInt), u(v), wide(false) {}
    FormatArg(long v) : kind(Kind::Int), i(v), wide(sizeof(long) > 4) {}
    FormatArg(unsigned long v) : kind(Kind::UInt), u(v), wide(sizeof(long) > 4) {}
    FormatArg(long long v) : kind(Kind::Int), i(v), wide(true) {}
    FormatArg(unsigned long long v) : kind(Kind::UInt), u(v), wide(true) {}
    FormatArg(double v) : kind(Kind::Float), f(v) {}
    FormatArg(long double v) : kind(Kind::Float), f(v) {}
    FormatArg(const QString &v) : kind(Kind::String), s(v) {}
    FormatArg(QStringView v) : kind(Kind::String), s(v.toString()) {}
    FormatArg(QLatin1String v) : kind(Kind::String), s(QString(v)) {}
    FormatArg(const char *v) : kind(Kind::String), s(QString::fromUtf8(v)) {}
    FormatArg(QChar v) : kind(Kind::Char), s(QString(v)) {}
    FormatArg(char v) : kind(Kind::Char), s(QString(QChar::fromLatin1(v))) {}
    FormatArg(const void *v) : kind(Kind::Pointer), u(reinterpret_cast<std::uintptr_t>(v)), wide(true) {}
    FormatArg(bool) = delete;  // no Delphi counterpart: say what is meant

    Kind kind;
    std::int64_t i = 0;       // Int
    std::uint64_t u = 0;      // UInt, Pointer
    long double f = 0;        // Float
    QString s;                // String, Char
    bool wide = true;         // integer of 64 bits (else 32: matters for %x and %u of negatives)
};

QString Format(const QString &fmt, std::initializer_list<FormatArg> args);
QString Format(const QString &fmt, const QList<FormatArg> &args);

// True when every argument that Fmt reads is one that Reference reads, as the same kind (integer, float,
// string or pointer): a text from a language file may then stand in for Reference with Reference's
// arguments. Fmt may read fewer arguments, or read them in another order ("%1:s ... %0:d").
bool FormatArgumentsCompatible(const QString &Fmt, const QString &Reference);
