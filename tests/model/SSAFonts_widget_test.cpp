// Fonts embedded in an SSA or ASS script join the program's fonts while the script is in use (the GUI
// program reaches its font database through the model's font access) and leave again.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include "SSALoaderUnit.h"
#include "SubtitleGeneralUnit.h"

namespace {

// The families of the fonts the program has added for the run (the font database numbers them from 0).
QStringList addedFamilies()
{
    QStringList families;
    for (int id = 0; id < 256; ++id)
        families += QFontDatabase::applicationFontFamilies(id);
    return families;
}

}  // namespace

TEST(SSAFonts, AnEmbeddedFontJoinsTheProgramsFontsUntilItIsLetGo)
{
    QFile font(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << "the font of fonts-dejavu-core";
    const QByteArray bytes = font.readAll();
    QStringList script = {QStringLiteral("[Script Info]"), QStringLiteral("ScriptType: v4.00+"), QStringLiteral("[Fonts]"),
                          QStringLiteral("fontname: mono_0.ttf")};
    for (qsizetype i = 0; i < bytes.size(); i += 60)
        script += EncodeSSALine(bytes.constData() + i, int(qMin<qsizetype>(60, bytes.size() - i)));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TSSASettings settings;
    settings.ExtractFolder = folder.path();
    settings.RegisterFonts = true;
    UnregisterSSAFonts();
    const QStringList before = addedFamilies();
    ASSERT_FALSE(before.contains(QStringLiteral("DejaVu Sans Mono")));

    TGenSubtitles doc;
    LoadSSAFromLines(&doc, script, settings, nullptr);
    ASSERT_EQ(RegisteredSSAFonts().size(), 1);
    EXPECT_TRUE(addedFamilies().contains(QStringLiteral("DejaVu Sans Mono"))) << addedFamilies().join(u',').toStdString();

    UnregisterSSAFonts();
    EXPECT_EQ(addedFamilies(), before);
}
