/*
 * Writes a QObject property through its meta-object, so that a null object, an undeclared name and
 * a refused value each end in LookupMissed and false.
 */
#include "TypInfo.h"

#include <QMetaProperty>
#include <QtGlobal>

#include "NamedLookup.h"

bool SetPropValue(QObject *Instance, const char *PropName, const QVariant &Value)
{
    if (!Instance) {
        LookupMissed(QStringLiteral("declared property"), nullptr, QLatin1String(PropName));
        return false;
    }
    const QMetaObject *meta = Instance->metaObject();
    const int index = meta->indexOfProperty(PropName);
    if (index < 0) {
        LookupMissed(QStringLiteral("declared property"), Instance, QLatin1String(PropName));
        return false;
    }
    // The write converts the value where it can; a read-only property or an inconvertible value
    // makes it return false.
    if (!meta->property(index).write(Instance, Value)) {
        LookupMissed(QStringLiteral("declared property taking a %1").arg(QLatin1String(Value.typeName())), Instance,
                     QLatin1String(PropName));
        return false;
    }
    return true;
}
