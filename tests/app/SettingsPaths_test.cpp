// Every settings path the program's code names resolves to a page of the settings tree: a mistyped path
// would silently read the root item's value instead.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "MainUnit.h"
#include "ProgramWindows.h"
#include "InputFormUnit.h"
#include "VokOSDMenuPages.h"

namespace {

// The literal paths handed to FindPage of the settings tree (Config->FindPage("..."), also through
// QStringLiteral), with the file and line that names each.
QList<std::pair<QString, QString>> settingsPathsIn(const QString &Text, const QString &Where)
{
    // The word boundary keeps longer names that merely end in Config from matching, and the \s*
    // parts let a call run over several lines. A literal containing a backslash does not match, so
    // a captured path needs no unescaping.
    static const QRegularExpression call(
        QStringLiteral(R"re(\bConfig\s*(?:->|\.)\s*FindPage\s*\(\s*(?:QStringLiteral\s*\(\s*|u)?"([^"\\]*)")re"));
    QList<std::pair<QString, QString>> found;
    for (auto it = call.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Line numbers start at 1, so it is the newlines before the match plus one: the second
        // call in the sample below has one newline before it and gives 2.
        const int line = int(Text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        found.append({m.captured(1), Where + QLatin1Char(':') + QString::number(line)});
    }
    return found;
}

TEST(SettingsPaths, TheScannerFindsTheForms)
{
    const QString sample = QStringLiteral(
        "frmInput->Config->FindPage(QStringLiteral(\"General.WinLirc.WLPort\"))->Config()->IntValue;\n"
        "x = Config.FindPage(\"Editor.ASpellDLL\");\n"
        "OSDMenu->FindPage(QStringLiteral(\"Audio\"));\n");
    const auto found = settingsPathsIn(sample, QStringLiteral("sample"));
    // Three FindPage calls but two results, because the one on OSDMenu is not made on Config. The
    // size is asserted since the lines below index into the list.
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].first.toStdString(), "General.WinLirc.WLPort");
    EXPECT_EQ(found[1].first.toStdString(), "Editor.ASpellDLL");
    EXPECT_EQ(found[1].second.toStdString(), "sample:2");
}

TEST(SettingsPaths, EveryPathNamedInTheCodeResolves)
{
    CreateFreshProgramWindows();
    ASSERT_TRUE(frmInput && frmInput->Config);
    const QString sources = QStringLiteral(CW_TEST_DATA_DIR "/../../src");
    // Without this check a wrong folder would give the iterator no files, and the test would pass
    // having compared nothing.
    ASSERT_TRUE(QDir(sources).exists());
    int checked = 0;
    for (QDirIterator it(sources, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        for (const auto &[path, where] : settingsPathsIn(QString::fromUtf8(f.readAll()), QDir(sources).relativeFilePath(file))) {
            ++checked;
            // FindPage answers an unknown path with the root item, so getting the root back marks
            // a miss. EXPECT rather than ASSERT lets one run report every bad path.
            EXPECT_NE(frmInput->Config->FindPage(path), frmInput->Config->RootItem())
                << where.toStdString() << " names the settings path \"" << path.toStdString() << "\", which no page has";
        }
    }
    // Counts calls, not distinct paths, and is only recorded in the test report.
    RecordProperty("paths", checked);
    DestroyProgramWindows();
}

} // namespace
