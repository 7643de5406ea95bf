// The program's start as a user meets it: the windows made as at start, a configuration that picks a
// language and an auto-loaded script, a SubRip file on the command line. The main window goes on the
// screen before what it does not show is made (the script interpreter, the media layer, the file
// dialogs, the images of grids behind other tabs, the images of the player's controls), and the first
// show still applies the language before the auto-loaded scripts put their buttons on the toolbar, so
// that the buttons come in the language.
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTest>
#include <QToolBar>
#include <gst/gst.h>
#include <gtest/gtest.h>

#include "HangDeadline.h"
#include "OwnProcess.h"
#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "RubyEval.h"
#include "ScratchFolder.h"
#include "SubtitlesUnit.h"
#include "VirtualEditTree.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"

#include "QStringPrinter.h"

namespace {

// The Qt file dialogs built so far, by window and name.
QStringList builtFileDialogs()
{
    QStringList names;
    for (QWidget *widget : QApplication::allWidgets())
        if (qobject_cast<QFileDialog *>(widget))
            names.append((widget->parent() ? widget->parent()->objectName() + QLatin1Char('/') : QString()) + widget->objectName());
    return names;
}

// What the start has made at the moments the order depends on.
struct TStartMoment
{
    QString What;
    bool RubyStarted = false;
    bool GStreamerStarted = false;
    QStringList FileDialogs;
    QString LanguageFile;
};

class TStartWatch : public QObject
{
public:
    QList<TStartMoment> Moments;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == frmMain && Event->type() == QEvent::Show && Moments.isEmpty())
            note(QStringLiteral("main window shown"));
        else if (Event->type() == QEvent::ActionAdded)
            note(QStringLiteral("script button ") + static_cast<QActionEvent *>(Event)->action()->toolTip());
        return false;
    }

private:
    void note(const QString &What)
    {
        Moments.append({What, RubyStarted(), gst_is_initialized() != FALSE, builtFileDialogs(),
                        frmMain->LanguageSetting(QStringLiteral("Language.LangFile"))});
    }
};

class FirstShow : public ::testing::Test, public ScratchFolder
{
};

} // namespace

TEST_F(FirstShow, TheFirstWindowWaitsForNothingItDoesNotShowAndTheFirstShowKeepsItsOrder)
{
    // Started again in a process of its own: earlier tests of this program may have started Ruby and GStreamer.
    const auto check = [&] {
        ASSERT_FALSE(RubyStarted()) << "the check runs in a process of its own";
        ASSERT_TRUE(dir.isValid());
        const QString czech = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");
        const QString script = QStringLiteral(CW_PROGRAM_DIR "/data/script/move_lines_up.rb");
        ASSERT_TRUE(QFile::exists(czech) && QFile::exists(script));
        const QString subtitles = write(QStringLiteral("film.srt"),
                                               "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n"
                                               "2\r\n00:00:03,000 --> 00:00:04,000\r\nTwo\r\n\r\n");
        ConfigFileName = write(QStringLiteral("Cuewright.ini"), "[CW_Config.Language]\r\nLangFile=" + czech.toUtf8()
                                                                           + "\r\n[CW_Config.General.Scripting]\r\nScriptList="
                                                                           + script.toUtf8() + "\r\n");

        // As main() does: the windows, the command line, the main window shown; the first show runs from
        // the show's own event.
        CreateProgramWindows();
        TStartWatch watch;
        frmMain->installEventFilter(&watch);
        frmEditor->tlbScript->installEventFilter(&watch);
        frmMain->CommandLineParams = {subtitles};
        frmMain->resize(1000, 700);
        frmMain->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frmEditor->tlbScript->actions().size() >= 2 && MainSubtitles->Count() == 2; },
                                    HangDeadlineMs))
            << "the first show did not open the file and load the script";

        ASSERT_EQ(watch.Moments.size(), 3);
        const TStartMoment &shown = watch.Moments.at(0);
        EXPECT_EQ(shown.What, QStringLiteral("main window shown"));
        EXPECT_FALSE(shown.RubyStarted);
        EXPECT_FALSE(shown.GStreamerStarted);
        EXPECT_EQ(shown.FileDialogs, QStringList());
        // The script's buttons are put after the language is applied, so they carry its texts.
        const QStringList buttons = {watch.Moments.at(1).What, watch.Moments.at(2).What};
        EXPECT_EQ(buttons, QStringList({QStringLiteral("script button Posunout text nahoru"),
                                        QStringLiteral("script button Posunout text dolů")}));
        for (const TStartMoment &moment : watch.Moments.mid(1)) {
            EXPECT_TRUE(moment.RubyStarted) << moment.What.toStdString();
            EXPECT_EQ(moment.LanguageFile, czech) << moment.What.toStdString();
        }
        // The language of the configuration reaches what the language files do not name on their own: the
        // settings' status hints, the keyboard's texts and Qt's own texts.
        EXPECT_EQ(frmInput->aFullExpand->statusTip(), QStringLiteral("Rozbalit všechny uzly"));
        EXPECT_EQ(frmMain->Keyboard->CategoryNames()->GetItem(0)->DisplayName, QStringLiteral("Přehrávač - obecné"));
        EXPECT_EQ(frmMain->Keyboard->Actions()->Items(0)->DisplayName, QStringLiteral("Přehrát / pozastavit"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Hledat v:"));

        // With the file open: no film, so no media layer; no dialog shown, so none built; the grids of the
        // tabs behind the editor decoded no image.
        EXPECT_FALSE(gst_is_initialized());
        EXPECT_EQ(builtFileDialogs(), QStringList());
        EXPECT_TRUE(frmPlayer->OSDPlayerControls->MenuImageList.isEmpty()) << "the player's controls have not shown";
        for (QWidget *window : QApplication::topLevelWidgets()) {
            for (TVirtualEditTree *grid : window->findChildren<TVirtualEditTree *>()) {
                if (!grid->isVisible()) {
                    EXPECT_TRUE(grid->Images.isEmpty()) << grid->objectName().toStdString();
                }
            }
        }
        frmEditor->tlbScript->removeEventFilter(&watch);
        frmMain->removeEventFilter(&watch);
    };
    EXPECT_IN_OWN_PROCESS(check());
}
