// The main window's language menu (one item per language file of the program, which switches to it) and
// its theme menu (the toolbar themes, the one in use checked), reached from the windows button and the
// main toolbar's pop-up menu, and shown by the "User interface" submenus of the other windows.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DeferredStyleIcons.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "TranslatorFormUnit.h"
#include "VokOSDMenuPages.h"
#include "VokTBXPanel.h"

namespace {

class LanguageAndThemeMenus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce();
        // The language files of the program as built (the tests run beside it).
        const QString programFolder = ProgramFolder;
        ProgramFolder = QStringLiteral(CW_PROGRAM_DIR "/");
        frmInput->FormCreate();
        ProgramFolder = programFolder;
    }
    static void TearDownTestSuite()
    {
        frmMain->Translate(QString());
        ApplyTheme(QStringLiteral("Default"));
    }

    static QAction *item(QMenu *Menu, const QString &Text)
    {
        for (QAction *a : Menu->actions())
            if (a->text() == Text)
                return a;
        return nullptr;
    }
};

} // namespace

TEST_F(LanguageAndThemeMenus, TheLanguageMenuSwitchesToTheFileOfItsItem)
{
    QMenu *menu = frmMain->miLanguage;
    ASSERT_EQ(menu->actions().size(), 2);
    QAction *czech = item(menu, QStringLiteral("Czech.lng"));
    QAction *english = item(menu, QStringLiteral("English.lng"));
    ASSERT_TRUE(czech && english);
    EXPECT_EQ(czech->toolTip(), QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng"));
    // The settings offer the same files.
    EXPECT_EQ(frmInput->Config->FindPage(QStringLiteral("Language.LangFile"))->Config()->PickList,
              (QStringList{QStringLiteral("Czech.lng"), QStringLiteral("English.lng")}));
    // The windows button and the main toolbar's menu reach it.
    EXPECT_TRUE(frmMain->menuWindows->menu()->actions().contains(menu->menuAction()));
    emit frmMain->menuSelectLanguage->aboutToShow();
    EXPECT_EQ(frmMain->menuSelectLanguage->actions(), menu->actions());

    czech->trigger();
    EXPECT_EQ(frmMain->mainPageControl->tabText(1), QStringLiteral("Přehrávač"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), czech->toolTip());
    english->trigger();
    EXPECT_EQ(frmMain->mainPageControl->tabText(1), QStringLiteral("Player"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), QStringLiteral("English"));

    // An item whose file is gone applies the built-in English.
    czech->trigger();
    QAction *gone = menu->addAction(QStringLiteral("Gone.lng"));
    gone->setToolTip(QStringLiteral(CW_PROGRAM_DIR "/lang/Gone.lng"));
    gone->trigger();
    EXPECT_EQ(frmMain->mainPageControl->tabText(1), QStringLiteral("Player"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), S_EnglishDefault);
    delete gone;
}

TEST_F(LanguageAndThemeMenus, TheThemeMenuAppliesAThemeAndEveryWindowShowsIt)
{
    QMenu *menu = frmMain->menuSelectThemeP;
    QStringList names;
    for (QAction *a : menu->actions())
        names << a->text();
    EXPECT_EQ(names, ThemeNames());
    EXPECT_EQ(names.value(0), QStringLiteral("Default"));
    const QString startStyle = StyleName(QApplication::style());
    // A theme other than the look the program started with.
    QString other;
    for (const QString &key : QStyleFactory::keys())
        if (other.isEmpty() && key.compare(startStyle, Qt::CaseInsensitive) != 0)
            other = key;
    ASSERT_FALSE(other.isEmpty());

    item(menu, other)->trigger();
    EXPECT_EQ(StyleName(QApplication::style()).toLower(), other.toLower());
    EXPECT_EQ(TVokTBXPanel::CurrentTheme, other);
    EXPECT_TRUE(item(menu, other)->isChecked());
    EXPECT_FALSE(item(menu, QStringLiteral("Default"))->isChecked());

    // The "User interface" submenus of the main toolbar, settings, editor, translator and player windows
    // show the same items.
    for (QMenu *themes : {frmMain->miSelectTheme, frmInput->miTheme, frmEditor->miTheme, frmTranslator->miTheme,
                          frmPlayer->miTheme}) {
        emit themes->aboutToShow();
        EXPECT_EQ(themes->actions(), menu->actions()) << themes->parent()->objectName().toStdString();
    }

    item(menu, QStringLiteral("Default"))->trigger();
    EXPECT_EQ(StyleName(QApplication::style()), startStyle);
    EXPECT_EQ(TVokTBXPanel::CurrentTheme, QStringLiteral("Default"));
    EXPECT_TRUE(item(menu, QStringLiteral("Default"))->isChecked());
}
