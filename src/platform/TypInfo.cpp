#include "TypInfo.h"

#include <QMetaProperty>
#include <QtGlobal>

bool SetPropValue(QObject *Instance, const char *PropName, const QVariant &Value)
{
    if (!Instance)
        return false;
    const QMetaObject *meta = Instance->metaObject();
    const int index = meta->indexOfProperty(PropName);
    if (index < 0) {
        qCritical("Property \"%s\" is not declared by %s: nothing was set", PropName, meta->className());
        Q_ASSERT_X(false, "SetPropValue", "the class does not declare the property");
        return false;
    }
    if (!meta->property(index).write(Instance, Value)) {
        qCritical("Property \"%s\" of %s does not take the value given: nothing was set", PropName, meta->className());
        Q_ASSERT_X(false, "SetPropValue", "the property does not take the value");
        return false;
    }
    return true;
}
