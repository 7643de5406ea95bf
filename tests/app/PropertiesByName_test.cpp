// Properties set by name. SetPropValue writes only what the class declares (a name it lacks would
// be a silent no-op); and a walk over the program's sources holds every by-name write against the
// class it is meant for, so a misspelt or missing property fails here rather than doing nothing.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "LookupMisses.h"
#include "TypInfo.h"
#include "VTEditors.h"

namespace {

// Where each name that the program sets through SetPropValue is set: the classes that must declare it.
const QMap<QString, QList<const QMetaObject *>> &declaredTargets()
{
    static const QMap<QString, QList<const QMetaObject *>> targets = {
        // The resynchronisation grid's new-start editor (the main window's time mode).
        {QStringLiteral("ValType"), {&TVokButtonEditEditLink::staticMetaObject}},
        {QStringLiteral("BtnTxt1"), {&TVokButtonEditEditLink::staticMetaObject}},
    };
    return targets;
}

// Data the program attaches to objects on purpose with QObject::setProperty and reads back itself
// (no class declares them): the first argument as the source writes it.
const QStringList &attachedData()
{
    static const QStringList names = {
        QStringLiteral("\"Tag\""),        // the design's Tag of a control of another window
        QStringLiteral("\"Category\""),   // the design's category of an action
        QStringLiteral("\"cwResult\""),   // the answer of a message box button
        QStringLiteral("\"cwTracked\""),  // a path box whose file names are followed
        QStringLiteral("\"HelpContext\""), // a window's help context (HelpContextOf reads it)
        QStringLiteral("\"ImageIndex\""),  // the design's image of an action in the main image list
        QStringLiteral("\"GroupIndex\""),  // which list an encoding menu item opens or saves (999, 888)
        QStringLiteral("previousNameProperty"), QStringLiteral("currentNameProperty"),
        QStringLiteral("tagProperty"), QStringLiteral("pairProperty"), QStringLiteral("indexProperty"),  // recent-file entries
        QStringLiteral("name.constData()"), // a file dialog holder passes its attached data on to the dialog it builds
    };
    return names;
}

// Properties read with QObject::property by a literal name whose absence the reader handles itself (an
// absent value stands for a default on purpose), so an undeclared name there is not a fault. Data that
// must be there is read through AttachedData, which tells a miss.
const QStringList &optionalReads()
{
    static const QStringList names = {
        QStringLiteral("\"text\""),        // a toolbar toggle's caption: the control's text, else its title
        QStringLiteral("\"HelpContext\""), // a control without one takes its parent's
        QStringLiteral("\"cwTracked\""),   // a path box not followed yet
    };
    return names;
}

struct Site {
    QString file;
    int line;
    QString name;
};

QList<Site> sitesOf(const QRegularExpression &call)
{
    QList<Site> sites;
    const QString root = QStringLiteral(CW_TEST_DATA_DIR "/../../src");
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The routines themselves.
        if (path.endsWith(QLatin1String("/TypInfo.cpp")) || path.endsWith(QLatin1String("/TypInfo.h"))
            || path.endsWith(QLatin1String("/NamedLookup.cpp")) || path.endsWith(QLatin1String("/NamedLookup.h")))
            continue;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QString text = QString::fromUtf8(f.readAll());
        auto matches = call.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            const int line = int(QStringView(text).left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
            sites.append({QDir(root).relativeFilePath(path), line, m.captured(1).trimmed()});
        }
    }
    return sites;
}

} // namespace

TEST(PropertiesByName, SetPropValueWritesOnlyDeclaredProperties)
{
    TVokButtonEditEditLink link;
    EXPECT_TRUE(SetPropValue(&link, "BtnTxt1", QStringLiteral("HMS")));
    EXPECT_EQ(link.BtnTxt1(), QStringLiteral("HMS"));
    EXPECT_TRUE(SetPropValue(&link, "ValType", int(etHMS)));
    EXPECT_EQ(link.Settings.ValType, etHMS);
    // A name the class lacks sets nothing (no dynamic property either) and is a miss of a lookup by name.
    TLookupMissRecorder misses;
    EXPECT_FALSE(SetPropValue(&link, "Btn1Caption", QStringLiteral("Fr.")));
    EXPECT_FALSE(SetPropValue(&link, "BtnCount", QStringLiteral("many")));  // declared, but not that type
    EXPECT_TRUE(link.dynamicPropertyNames().isEmpty());
    EXPECT_EQ(link.BtnTxt1(), QStringLiteral("HMS"));
    EXPECT_EQ(misses.Misses.size(), 2);
}

TEST(PropertiesByName, EveryNameTheProgramSetsIsDeclaredWhereItIsSet)
{
    // Through SetPropValue: a literal name, declared by every class it is set on.
    QStringList found;
    for (const Site &s : sitesOf(QRegularExpression(QStringLiteral(R"(\bSetPropValue\s*\([^,;]+,([^,;]+),)")))) {
        const QString name = s.name.startsWith(QLatin1Char('"')) && s.name.endsWith(QLatin1Char('"'))
                                 ? s.name.mid(1, s.name.size() - 2)
                                 : QString();
        ASSERT_FALSE(name.isEmpty()) << qPrintable(s.file) << ":" << s.line << ": the name must be written out";
        ASSERT_TRUE(declaredTargets().contains(name))
            << qPrintable(s.file) << ":" << s.line << ": \"" << qPrintable(name)
            << "\" is set by name: list the classes it is set on here";
        for (const QMetaObject *meta : declaredTargets().value(name))
            EXPECT_GE(meta->indexOfProperty(name.toLatin1().constData()), 0)
                << meta->className() << " does not declare " << qPrintable(name) << " (" << qPrintable(s.file) << ":"
                << s.line << ")";
        found << name;
    }
    for (const QString &name : declaredTargets().keys())
        EXPECT_TRUE(found.contains(name)) << qPrintable(name) << " is no longer set by name";

    // Through QObject::setProperty: only data attached on purpose, which no class is meant to declare.
    for (const Site &s : sitesOf(QRegularExpression(QStringLiteral(R"(\bsetProperty\s*\(([^,;]+),)")))) {
        EXPECT_TRUE(attachedData().contains(s.name))
            << qPrintable(s.file) << ":" << s.line << ": " << qPrintable(s.name)
            << " is set with setProperty: a declared property goes through SetPropValue";
    }
}

TEST(PropertiesByName, EveryNameTheProgramReadsIsDataItAttachedOrAnOptionalRead)
{
    // QObject::property returns an invalid value for a name nothing declared or attached, which reads
    // as false, 0 or empty: a misspelt name, or a field read by name after it moved, would go unnoticed.
    // A field of another window is read through its header; by name only data attached on purpose,
    // through AttachedData (a miss there fails the test that made it), or an optional read.
    for (const Site &s : sitesOf(QRegularExpression(QStringLiteral(R"((?:->|\.)property\s*\(\s*("[^"]*")\s*\))")))) {
        EXPECT_TRUE(optionalReads().contains(s.name))
            << qPrintable(s.file) << ":" << s.line << ": " << qPrintable(s.name)
            << " is read with QObject::property: read attached data with AttachedData, or list an optional read";
    }
    for (const Site &s : sitesOf(QRegularExpression(QStringLiteral(R"(\bAttachedData\s*\([^,;]+,([^,;)]+)\))")))) {
        EXPECT_TRUE(attachedData().contains(s.name))
            << qPrintable(s.file) << ":" << s.line << ": " << qPrintable(s.name) << " is read but never attached";
    }
}
