// The main window's language menu (one item per language file of the program, which switches to it) and
// its theme menu (the toolbar themes, the one in use checked), reached from the windows button and the
// main toolbar's pop-up menu, and shown by the "User interface" submenus of the other windows. What the
// language menu switches beyond the language files: Qt's own texts (the program's file dialog), the
// message box's buttons, the script toolbar's buttons, the playlist window's loop units and the
// settings window's status hints.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "DeferredStyleIcons.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "PlayListUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ProgramTextsWidgets.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "VokButtonValEdit.h"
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
        ListTheProgramsLanguageFiles();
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
    // Chooses the language file from the main window's language menu, as a user does.
    static void choose(const char *File)
    {
        QAction *language = item(frmMain->miLanguage, QLatin1String(File));
        ASSERT_TRUE(language) << File;
        language->trigger();
    }
};

// The texts of a dialog's buttons, sorted.
QStringList buttonTexts(QDialog *Dialog)
{
    QStringList texts;
    if (auto *box = qobject_cast<QMessageBox *>(Dialog)) {
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
    } else if (auto *buttons = Dialog->findChild<QDialogButtonBox *>()) {
        for (QAbstractButton *b : buttons->buttons())
            texts << b->text();
    }
    texts.sort();
    return texts;
}

// What the program's file dialog shows: its labels and its buttons, and whether it is Qt's own dialog
// (the one whose texts Qt's translation reaches).
struct FileDialogTexts {
    bool QtsOwn = false;
    QStringList Labels;
    QStringList Buttons;
};

// Opens the first subtitles as a user does and reads the file dialog, which is then cancelled.
FileDialogTexts openDialogTexts()
{
    FileDialogTexts seen;
    ModalDialogAnswerer answers({[&seen](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        seen.QtsOwn = dialog && dialog->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        for (const char *label : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
            if (auto *l = d->findChild<QLabel *>(QLatin1String(label)))
                seen.Labels << l->text();
        seen.Buttons = buttonTexts(d);
        d->reject();
    }});
    frmMain->aOpenMainSub->trigger();
    EXPECT_EQ(answers.seen.size(), 1);
    return seen;
}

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

TEST_F(LanguageAndThemeMenus, QtsOwnTextsAndTheMessageBoxButtonsSpeakTheChosenLanguage)
{
    // The program's own message box, shown for real.
    const bool wereEnabled = MessageBoxesEnabled;
    MessageBoxesEnabled = true;
    TMessageBoxHook previous = SetMessageBoxHook(nullptr);
    InstallMessageBoxDialog();
    // Every button set of the message box, as the box shows it.
    auto boxButtons = [](unsigned Buttons) {
        QStringList texts;
        ModalDialogAnswerer answers({[&texts](QDialog *d) {
            texts = buttonTexts(d);
            d->reject();
        }});
        ShowMessageBox(QStringLiteral("?"), MK_Confirmation, Buttons);
        return texts;
    };

    choose("Czech.lng");
    const FileDialogTexts czech = openDialogTexts();
    EXPECT_TRUE(czech.QtsOwn) << "the program's file dialog is Qt's own";
    EXPECT_EQ(czech.Labels, (QStringList{QStringLiteral("Hledat v:"), QStringLiteral("Název &souboru:"),
                                          QStringLiteral("Soubory typu:")}));
    EXPECT_EQ(czech.Buttons, (QStringList{QStringLiteral("Otevřít"), QStringLiteral("Zrušit")}));
    EXPECT_EQ(boxButtons(MB_YESNO), (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne")}));
    EXPECT_EQ(boxButtons(MB_YESNOCANCEL), (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne"), QStringLiteral("&Storno")}));
    EXPECT_EQ(boxButtons(MB_OKCANCEL), (QStringList{QStringLiteral("&Storno"), QStringLiteral("OK")}));
    // Abort and Retry have no named text of their own: Qt's, in Czech ("Zrušit" is Qt's word for Abort).
    EXPECT_EQ(boxButtons(MB_ABORTRETRYIGNORE), (QStringList{QStringLiteral("Ignorovat"), QStringLiteral("Opakovat"),
                                                            QStringLiteral("Zrušit")}));
    // A question the program asks: the settings' "Reset controls".
    QStringList asked;
    {
        ModalDialogAnswerer answers({[&asked](QDialog *d) {
            asked = buttonTexts(d);
            d->reject();
        }});
        frmInput->aResetControlsExecute();
    }
    EXPECT_EQ(asked, (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne")}));

    // English again: Qt's own English and the program's English names.
    choose("English.lng");
    const FileDialogTexts english = openDialogTexts();
    EXPECT_EQ(english.Labels, (QStringList{QStringLiteral("Look in:"), QStringLiteral("File &name:"),
                                            QStringLiteral("Files of type:")}));
    EXPECT_EQ(english.Buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Open")}));
    EXPECT_EQ(boxButtons(MB_YESNOCANCEL), (QStringList{QStringLiteral("&Cancel"), QStringLiteral("&No"), QStringLiteral("&Yes")}));
    EXPECT_EQ(boxButtons(MB_ABORTRETRYIGNORE), (QStringList{QStringLiteral("Abort"), QStringLiteral("Ignore"), QStringLiteral("Retry")}));

    // A language Qt has no translation for (Latin) keeps Qt's English; the program's texts are the file's.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString latin = folder.filePath(QStringLiteral("Latina.lng"));
    {
        QFile czechFile(QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng"));
        ASSERT_TRUE(czechFile.open(QIODevice::ReadOnly));
        QFile file(latin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(czechFile.readAll().replace("Value=\"Čeština\"", "Value=\"Latina\""));
    }
    choose("Czech.lng");
    frmMain->Translate(latin);
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), QStringLiteral("Latina"));
    EXPECT_EQ(openDialogTexts().Buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Open")}));
    EXPECT_EQ(boxButtons(MB_YESNO), (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne")}));

    frmMain->Translate(QString());
    SetMessageBoxHook(std::move(previous));
    MessageBoxesEnabled = wereEnabled;
}

TEST_F(LanguageAndThemeMenus, TextsMadeOutsideTheLanguageFilesFollowASwitchWhileTheProgramRuns)
{
    // The script toolbar with the program's sample script, as the default configuration has it.
    const QStringList scripts = frmEditor->ScriptList;
    frmEditor->ScriptList = {QStringLiteral(CW_PROGRAM_DIR "/data/script/script.rb")};
    frmEditor->EnumerateScripts();
    auto scriptButton = [] {
        const QList<QAction *> buttons = frmEditor->tlbScript->actions();
        return buttons.isEmpty() ? QString() : buttons.first()->text() + QLatin1Char('|') + buttons.first()->toolTip();
    };
    ASSERT_EQ(scriptButton(), QStringLiteral("Sample|Sample script"));
    // The playlist window's loop edits, in frames (the default time mode).
    frmPlayList->ShowPlayList();
    auto loopUnits = [] {
        return QStringList{frmPlayList->edLoopBegin->Btn1Caption(), frmPlayList->edloopEnd->Btn1Caption()};
    };
    ASSERT_EQ(loopUnits(), (QStringList{QStringLiteral("Fr."), QStringLiteral("Fr.")}));
    // The settings window's status hints.
    auto statusHints = [] {
        QStringList hints;
        for (QAction *a : {frmInput->aFullExpand, frmInput->aCollapseAll, frmInput->aResetConfig})
            hints << a->statusTip();
        return hints;
    };
    const QStringList englishHints = statusHints();
    EXPECT_EQ(englishHints.first(), QStringLiteral("Expand all nodes"));

    choose("Czech.lng");
    EXPECT_EQ(scriptButton(), QStringLiteral("Ukázka|Ukázkový skript"));
    EXPECT_EQ(loopUnits(), (QStringList{QStringLiteral("Sn."), QStringLiteral("Sn.")}));
    EXPECT_EQ(statusHints(), (QStringList{QStringLiteral("Rozbalit všechny uzly"), QStringLiteral("Sbalit všechny uzly"),
                                          QStringLiteral("Vrátit všechny hodnoty na výchozí")}));

    choose("English.lng");
    EXPECT_EQ(scriptButton(), QStringLiteral("Sample|Sample script"));
    EXPECT_EQ(loopUnits(), (QStringList{QStringLiteral("Fr."), QStringLiteral("Fr.")}));
    EXPECT_EQ(statusHints(), englishHints);

    frmPlayList->close();
    frmEditor->ScriptList = scripts;
    frmEditor->EnumerateScripts();
}
