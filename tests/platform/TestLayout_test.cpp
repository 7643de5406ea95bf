// The test files of one folder are linked into one program (tests/CMakeLists.txt). Two files that both
// define a class of one name outside an anonymous namespace would break the one-definition rule without a
// word from the linker (each could call the other's inline members), so this test fails naming them.
#include "SourceScan.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString testsDir = QStringLiteral(CW_SOURCE_DIR "/tests");

// The program a test file is linked into, as tests/CMakeLists.txt makes them.
QString programOf(const QString &folder, const QString &file)
{
    static const QStringList belowTheWindows = {QStringLiteral("platform"), QStringLiteral("VokwareComponents"),
                                                QStringLiteral("model")};
    if (belowTheWindows.contains(folder) && file.endsWith(QLatin1String("_widget_test.cpp")))
        return QStringLiteral("t_%1_widgets").arg(folder);
    if (!belowTheWindows.contains(folder) && file.endsWith(QLatin1String("_screens_test.cpp")))
        return QStringLiteral("t_%1_screens").arg(folder);
    return QStringLiteral("t_%1").arg(folder);
}

// The classes, structs and unions a file defines outside anonymous namespaces (and outside other
// classes and functions), with their named namespaces.
QStringList sharedClasses(const QString &text)
{
    const QString code = ScanSource(text).Blanked;
    static const QRegularExpression token(QStringLiteral(
        "\\bnamespace\\s+(\\w+(?:::\\w+)*)?\\s*\\{|\\b(?:class|struct|union)\\s+(\\w+)\\s*(?:final\\s*)?(?::[^{;()]*)?\\{|[{}]"));
    enum Kind { Named, Anonymous, Other };
    QList<std::pair<Kind, QString>> stack;
    QStringList result;
    for (auto it = token.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        const QString t = m.captured(0);
        bool shared = true;
        QString scope;
        for (const auto &[kind, name] : stack) {
            if (kind != Named)
                shared = false;
            else
                scope += name + QStringLiteral("::");
        }
        if (t.startsWith(QLatin1String("namespace"))) {
            stack.append({m.captured(1).isEmpty() ? Anonymous : Named, m.captured(1)});
        } else if (!m.captured(2).isEmpty()) {
            if (shared)
                result.append(scope + m.captured(2));
            stack.append({Other, QString()});
        } else if (t == QLatin1String("{")) {
            stack.append({Other, QString()});
        } else if (!stack.isEmpty()) {
            stack.removeLast();
        }
    }
    return result;
}

} // namespace

TEST(TestLayout, FilesOfOneProgramShareNoGlobalName)
{
    // program -> class -> files
    QMap<QString, QMap<QString, QStringList>> seen;
    int files = 0;
    for (const QString &folder : QDir(testsDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString &file : QDir(testsDir + QLatin1Char('/') + folder).entryList({QStringLiteral("*_test.cpp")})) {
            QFile f(testsDir + QLatin1Char('/') + folder + QLatin1Char('/') + file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            ++files;
            for (const QString &name : sharedClasses(QString::fromUtf8(f.readAll())))
                seen[programOf(folder, file)][name].append(folder + QLatin1Char('/') + file);
        }
    }
    EXPECT_GT(files, 10);
    for (auto program = seen.begin(); program != seen.end(); ++program)
        for (auto name = program->begin(); name != program->end(); ++name)
            EXPECT_EQ(name->size(), 1) << program.key().toStdString() << ": " << name.key().toStdString()
                                       << " is defined outside an anonymous namespace in "
                                       << name->join(QStringLiteral(", ")).toStdString()
                                       << " (move it into an anonymous namespace)";
}

TEST(TestLayout, ClassesOutsideAnonymousNamespacesAreFound)
{
    const QString text = QStringLiteral(R"(
        struct Shared { int a; };
        namespace {
        struct Hidden { void f() { struct Local {}; } };
        class HiddenFixture : public ::testing::Test {};
        } // namespace
        namespace cw::tests {
        class Named final : public Base { };
        }
        const char *s = "struct NotAClass {";
        // class Commented {
        void g() { struct InFunction {}; }
        TEST(Suite, Name) { struct InTest {}; }
        template <typename T> struct Template { };
    )");
    EXPECT_EQ(sharedClasses(text),
              (QStringList{QStringLiteral("Shared"), QStringLiteral("cw::tests::Named"), QStringLiteral("Template")}));
}
