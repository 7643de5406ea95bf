/*
 * Keeps a table of runtime needs, built at the first call, and words the message for a missing
 * element or program by looking its package up there.
 */
#include "RuntimeNeeds.h"

const QList<TRuntimeNeed> &RuntimeNeeds()
{
    static const QList<TRuntimeNeed> rows = {
        // Generated from scripts/needs.txt: kind, name, package, whether the program needs it.
#include "RuntimeNeeds.inc"
    };
    return rows;
}

QString RuntimeNeedPackage(const QString &Name)
{
    // The first row with exactly this name wins; its kind is not compared, so elements and
    // programs share one set of names.
    for (const TRuntimeNeed &row : RuntimeNeeds())
        if (row.Name == Name)
            return row.Package;
    return QString();
}

namespace {

QString missingText(const QString &what, const QString &name)
{
    const QString package = RuntimeNeedPackage(name);
    if (package.isEmpty())
        return QStringLiteral("The %1 \"%2\" is missing.").arg(what, name);
    return QStringLiteral("The %1 \"%2\" is missing: install the Debian package %3.").arg(what, name, package);
}

} // namespace

QString MissingElementText(const QString &Factory)
{
    return missingText(QStringLiteral("GStreamer element"), Factory);
}

QString MissingProgramText(const QString &Program)
{
    return missingText(QStringLiteral("program"), Program);
}
