/*
 * Searches an object's descendants, methods and properties by name and sends what is not found
 * down one path. The three finders return an empty result after calling LookupMissed, which counts
 * the miss, writes it out and then calls the installed handler or asserts. The handler and the
 * count are shared by the whole process, so a handler set in one place receives the misses of all
 * callers.
 */
#include "NamedLookup.h"

#include <QMetaObject>
#include <QtGlobal>

#include "LogFile.h"

namespace {

// A static inside a function is built at the first call, so a lookup during the start-up of
// another file's globals already finds it constructed.
TLookupMissHandler &missHandler()
{
    static TLookupMissHandler handler;
    return handler;
}

int missCount = 0;

} // namespace

QString TLookupMiss::Text() const
{
    // The three-argument arg() fills all places in one pass, so a "%1" inside a name stays as it
    // is.
    return QStringLiteral("%1 \"%2\" not found in %3").arg(Kind, Name, Where);
}

TLookupMissHandler SetLookupMissHandler(TLookupMissHandler Handler)
{
    TLookupMissHandler previous = std::move(missHandler());
    missHandler() = std::move(Handler);
    return previous;
}

int LookupMissCount()
{
    return missCount;
}

QString LookupPlace(const QObject *Object)
{
    if (!Object)
        return QStringLiteral("nothing");
    const QString name = Object->objectName();
    return QStringLiteral("%1 (%2)").arg(name.isEmpty() ? QStringLiteral("an unnamed object") : name,
                                         QLatin1String(Object->metaObject()->className()));
}

void LookupMissed(const QString &Kind, const QObject *Where, const QString &Name)
{
    // Counted before the handler runs, so a handler that reads LookupMissCount sees this miss
    // included.
    ++missCount;
    const TLookupMiss miss{Kind, LookupPlace(Where), Name};
    const QString text = miss.Text();
    qCritical("Lookup by name: %s", qPrintable(text));
    LogWrite(QStringLiteral("Lookup by name: ") + text);
    if (const TLookupMissHandler &handler = missHandler()) {
        handler(miss);
        return;
    }
    Q_ASSERT_X(false, "LookupMissed", qPrintable(text));
}

QObject *FindNamedObject(const QObject *Parent, const QString &Name, const QMetaObject &Class)
{
    const QString kind = QLatin1String(Class.className());
    if (!Parent) {
        LookupMissed(kind, nullptr, Name);
        return nullptr;
    }
    // What QObject::findChild of that class would give.
    if (QObject *first = Parent->findChild<QObject *>(Name); first && first->metaObject()->inherits(&Class))
        return first;
    // The first object with the right name but the wrong class, kept only so that the miss can say
    // what was there instead.
    QObject *other = nullptr;
    for (QObject *candidate : Parent->findChildren<QObject *>(Name)) {
        if (candidate->metaObject()->inherits(&Class))
            return candidate;
        if (!other)
            other = candidate;
    }
    if (other)
        LookupMissed(QStringLiteral("%1 (there is a %2 of that name)").arg(kind, QLatin1String(other->metaObject()->className())),
                     Parent, Name);
    else
        LookupMissed(kind, Parent, Name);
    return nullptr;
}

QMetaMethod FindNamedMethod(const QObject *Object, const char *Name, int ParameterCount)
{
    const QString kind = QStringLiteral("method with %1 parameters").arg(ParameterCount);
    if (!Object) {
        LookupMissed(kind, nullptr, QLatin1String(Name));
        return QMetaMethod();
    }
    const QMetaObject *meta = Object->metaObject();
    // The indices start with the methods of the base classes, so among methods of equal name and
    // parameter count the most basic class's comes first.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() == Name && method.parameterCount() == ParameterCount)
            return method;
    }
    LookupMissed(kind, Object, QLatin1String(Name));
    return QMetaMethod();
}

QVariant AttachedData(const QObject *Object, const char *Name)
{
    if (!Object) {
        LookupMissed(QStringLiteral("attached data"), nullptr, QLatin1String(Name));
        return QVariant();
    }
    const QVariant value = Object->property(Name);
    if (!value.isValid())
        LookupMissed(QStringLiteral("attached data"), Object, QLatin1String(Name));
    return value;
}
