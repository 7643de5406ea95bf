// A list saved in another format than the one it was read in keeps the format it was saved in, as the
// program a user starts has it (the shipped user-defined formats in its data folder, the default settings):
// a SubRip file opened through the Open menu and saved through the Save menu's "Save ... subtitles as..."
// in each entry of the save dialog, edited (a text typed, a line's position where the format keeps one),
// saved with the Save button, then closed with Yes to the question: each save writes the file the list
// was saved as in that format, with what was typed. The same for the second list. A save that fails
// changes neither the list's name nor its format.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitleEditing.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"

namespace {

const QByteArray twoSubs = "1\r\n00:00:01,000 --> 00:00:02,000\r\nOne\r\n\r\n"
                           "2\r\n00:00:03,000 --> 00:00:04,000\r\nTwo\r\n\r\n";

// What a file holds, read as the program reads a file it is given (its format found from its text).
struct fileRead {
    std::uint8_t format = 0;
    QStringList texts;
    QPoint position; // of the first subtitle's first line
};

fileRead readBack(const QString &Path)
{
    TSubtitles subs;
    QStringList complaints;
    EXPECT_TRUE(subs.LoadFromFile(Path, TSubtitleOptions(), 0, -1, &complaints)) << Path.toStdString();
    fileRead read;
    read.format = subs.Format;
    for (int i = 0; i < subs.Count(); ++i)
        read.texts << subs.Items(i)->GetText();
    if (subs.Count() > 0)
        read.position = subs.Items(0)->GetLinePos(0);
    return read;
}

// The position (from 1) of the entry of a file dialog's Filters whose caption begins with Entry; 0 when none.
int entryOf(const QStringList &Filters, const QString &Entry)
{
    for (qsizetype i = 0; i < Filters.size(); ++i)
        if (Filters[i].startsWith(Entry))
            return int(i) + 1;
    return 0;
}

// The caption of the entry a file dialog showed chosen.
QString shownEntry(const ModalDialogAnswerer::Seen &Shown)
{
    return Shown.Filters.value(Shown.FilterIndex - 1);
}

// The save dialog answered as a user answers it: the entry whose caption begins with Entry picked (an entry
// not there fails the test and cancels), Name typed into the name box.
ModalDialogAnswerer::Handler saveAs(const QString &Entry, const QString &Name)
{
    return [Entry, Name](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        const int entry = dialog ? entryOf(dialog->nameFilters(), Entry) : 0;
        if (entry < 1) {
            ADD_FAILURE() << "the save dialog has no entry " << Entry.toStdString();
            d->reject();
            return;
        }
        ModalDialogAnswerer::fileDialog(entry, Name)(d);
    };
}

// The save dialog's entries, and the format of the file each writes.
struct savedAs {
    const char *entry;       // the caption the dialog lists it by
    const char *written;     // the file written for the name "edited" typed without extension
    std::uint8_t format;     // the format it holds
    bool keepsPosition;      // the format keeps a line's position
    const char *offeredName; // the name the save dialog offers for the list afterwards
    const char *offered;     // and the entry it offers
};

const savedAs entries[] = {
    {"MicroDVD (*.sub)", "edited.sub", 1, true, "edited.sub", "MicroDVD (*.sub)"},
    // The dialog offers a MicroDVD list as ".sub", its first entry, whatever name it was saved under.
    {"MicroDVD (*.txt)", "edited.txt", 1, true, "edited.sub", "MicroDVD (*.sub)"},
    {"SimpleTime (*.sub)", "edited.sub", 3, false, "edited.sub", "SimpleTime (*.sub)"},
    {"SSAv4 (*.ssa)", "edited.ssa", 4, false, "edited.ssa", "SSAv4 (*.ssa)"},
    {"ASS (*.ass)", "edited.ass", 5, false, "edited.ass", "ASS (*.ass)"},
    {"Cuewright (*.cw)", "edited.cw", 6, true, "edited.cw", "Cuewright (*.cw)"},
    {"SubViewer 2.0 (*.sub)", "edited.sub", 7, false, "edited.sub", "SubViewer 2.0 (*.sub)"},
    {"AQTitle (*.aqt)", "edited.aqt", 8, false, "edited.aqt", "AQTitle (*.aqt)"},
};

// The commands and texts of one list as the main window shows them.
struct listRoad {
    const char *what;
    bool second;
    const char *menu;    // its submenu under the Save button's arrow
    const char *saveAs;  // the command there that asks for a name
    const char *button;  // the Save button's caption once that was used
    const char *question; // asked at close while it holds changes
};

const listRoad lists[] = {
    {"first subtitles", false, "First subtitles", "Save first subtitles as...", "Save first subtitles",
     "First subtitles not saved. Do you want to save them?"},
    {"second subtitles", true, "Second subtitles", "Save second subtitles as...", "Save second subtitles",
     "Second subtitles not saved. Do you want to save them?"},
};

class SavedFormat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        ASSERT_TRUE(work.isValid());
        // The program's folder as the build makes it: the user-defined formats it ships in its data folder.
        const QString formats = program.filePath(QStringLiteral("data/SubtitleFormats.zip"));
        writeFile(formats, bytesOf(QStringLiteral(CW_PROGRAM_DIR "/data/SubtitleFormats.zip")));
        ASSERT_GT(bytesOf(formats).size(), 0);
        StartProgramIn(program);
        ShowProgramWindowsOnce(true);
        frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
    }

    void TearDown() override
    {
        MainSubtitles->SetModified(false);
        SecondSubtitles->SetModified(false);
    }

    static TSubtitles *listOf(const listRoad &List) { return List.second ? SecondSubtitles : MainSubtitles; }

    // Saves the list through "Save ... subtitles as..." with the entry Entry and the name Name typed.
    static void saveThroughTheMenu(const listRoad &List, const QString &Entry, const QString &Name,
                                   ModalDialogAnswerer::Seen *Shown = nullptr)
    {
        QAction *command = MenuItem(SubMenu(frmMain->btnSave->menu(), QLatin1String(List.menu)),
                                    QLatin1String(List.saveAs));
        ASSERT_TRUE(command) << List.saveAs;
        ModalDialogAnswerer user({saveAs(Entry, Name)});
        command->trigger();
        ASSERT_EQ(user.seen.size(), 1);
        if (Shown)
            *Shown = user.seen[0];
    }

    // Types Text at the end of the subtitle Row of the list, and puts the first line of the first subtitle
    // at (-50, 20): the main list in the editor as a user types (the text into the line editor, the
    // position into the fields of the "Advanced subtitle editor" tab), the second list through its
    // subtitles.
    static void edit(const listRoad &List, int Row, const QString &Text)
    {
        if (!List.second) {
            ShowProgramWindowsOnce(true); // the main window has the keyboard again after the file dialogs
            ASSERT_NO_FATAL_FAILURE(TypeIntoSubtitle(Row, Text));
            ASSERT_NO_FATAL_FAILURE(ShowLinePosition());
            ASSERT_NO_FATAL_FAILURE(TypeIntoField(frmEditor->edLinePosX, "{all}-50"));
            ASSERT_NO_FATAL_FAILURE(TypeIntoField(frmEditor->edLinePosY, "{all}20"));
        } else {
            TSubtitle *sub = SecondSubtitles->Items(Row);
            sub->SetLineValue(0, 0, sub->GetText() + Text);
            SecondSubtitles->Items(0)->SetLinePos(0, QPoint(-50, 20));
            SecondSubtitles->SetModified(true);
            RefreshSubtitleViews();
        }
        ASSERT_TRUE(listOf(List)->Modified());
    }

    QTemporaryDir program;
    QTemporaryDir work;
};

} // namespace

// For each list and each entry of the save dialog: the SubRip file opened, saved as that entry, edited, saved
// with the Save button (no dialog), edited again and the program closed with Yes: the dialog offers the file
// in the list's format, and both saves write that format with what was typed.
TEST_F(SavedFormat, AListSavedInAFormatIsSavedAgainInIt)
{
    // The settings as a new user has them: the save dialog starts from the list's own format.
    EXPECT_EQ(DefaultSaveFormat, 0);
    int n = 0;
    for (const listRoad &list : lists) {
        for (const savedAs &c : entries) {
            SCOPED_TRACE(std::string(list.what) + ", " + c.entry);
            const QString folder = work.filePath(QString::number(++n));
            const QString film = writeFile(folder + QStringLiteral("/film.srt"), twoSubs);
            TSubtitles *subs = listOf(list);
            ScriptedMessageBox box;
            ASSERT_NO_FATAL_FAILURE(OpenFromMenu(list.second ? frmMain->aOpen2ndSub : frmMain->aOpenMainSub, film));
            ASSERT_EQ(subs->Count(), 2);

            // Saved as the entry: the dialog started from SubRip, the list's format when it was read.
            ModalDialogAnswerer::Seen shown;
            ASSERT_NO_FATAL_FAILURE(saveThroughTheMenu(list, QLatin1String(c.entry), folder + QStringLiteral("/edited"), &shown));
            EXPECT_EQ(shown.Text, QStringLiteral("film.srt"));
            EXPECT_TRUE(shownEntry(shown).startsWith(QStringLiteral("SRT (*.srt)"))) << shownEntry(shown).toStdString();
            const QString written = folder + QLatin1Char('/') + QLatin1String(c.written);
            EXPECT_EQ(subs->FileName, written);
            fileRead read = readBack(written);
            EXPECT_EQ(int(read.format), int(c.format));
            EXPECT_EQ(read.texts, (QStringList{QStringLiteral("One"), QStringLiteral("Two")}));
            EXPECT_EQ(int(subs->Format), int(c.format));

            // Edited, then saved with the Save button: the same file, the same format, what was typed.
            ASSERT_NO_FATAL_FAILURE(edit(list, 0, QStringLiteral(" edited")));
            EXPECT_EQ(frmMain->btnSave->text(), QString::fromLatin1(list.button));
            {
                ModalDialogAnswerer user;
                QTest::mouseClick(frmMain->btnSave, Qt::LeftButton, Qt::NoModifier, QPoint(4, frmMain->btnSave->height() / 2));
                EXPECT_TRUE(user.seen.isEmpty());
            }
            EXPECT_FALSE(subs->Modified());
            EXPECT_EQ(subs->FileName, written);
            read = readBack(written);
            EXPECT_EQ(int(read.format), int(c.format)) << bytesOf(written).left(200).toStdString();
            EXPECT_EQ(read.texts, (QStringList{QStringLiteral("One edited"), QStringLiteral("Two")}));
            if (c.keepsPosition) {
                EXPECT_EQ(read.position, QPoint(-50, 20));
            }

            // Edited again and the program closed with Yes: the dialog offers the list's file in its format.
            ASSERT_NO_FATAL_FAILURE(edit(list, 1, QStringLiteral(" closed")));
            // The name "closed" typed, the entry offered kept: a file of the list's format under that name.
            const QString closed = folder + QStringLiteral("/closed.") + QFileInfo(QLatin1String(c.offeredName)).suffix();
            ScriptedMessageBox question({IDYES});
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, folder + QStringLiteral("/closed"))});
            EXPECT_TRUE(frmMain->FormCloseQuery());
            EXPECT_EQ(question.Texts(), QStringList{QString::fromLatin1(list.question)});
            ASSERT_EQ(user.seen.size(), 1);
            EXPECT_EQ(user.seen[0].Text, QString::fromLatin1(c.offeredName));
            EXPECT_TRUE(shownEntry(user.seen[0]).startsWith(QLatin1String(c.offered))) << shownEntry(user.seen[0]).toStdString();
            EXPECT_EQ(QDir(user.seen[0].Folder).canonicalPath(), QDir(folder).canonicalPath());
            read = readBack(closed);
            EXPECT_EQ(int(read.format), int(c.format)) << bytesOf(closed).left(200).toStdString();
            EXPECT_EQ(read.texts, (QStringList{QStringLiteral("One edited"), QStringLiteral("Two closed")}));
            EXPECT_FALSE(subs->Modified());
            EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
        }
    }
}

// A save that fails (into a folder that is not there) keeps the list's name and format: the list saved as
// Cuewright native, edited, then saved as ASS where it cannot be written, is saved by the Save button into
// its native file again, its line's position with it.
TEST_F(SavedFormat, AFailedSaveKeepsTheListsNameAndFormat)
{
    ScriptedMessageBox box;
    const listRoad &list = lists[0];
    const QString film = writeFile(work.filePath(QStringLiteral("film.srt")), twoSubs);
    ASSERT_NO_FATAL_FAILURE(OpenFromMenu(frmMain->aOpenMainSub, film));
    ASSERT_NO_FATAL_FAILURE(saveThroughTheMenu(list, QStringLiteral("Cuewright (*.cw)"), work.filePath(QStringLiteral("pos"))));
    const QString native = work.filePath(QStringLiteral("pos.cw"));
    ASSERT_EQ(MainSubtitles->FileName, native);
    ASSERT_NO_FATAL_FAILURE(edit(list, 0, QStringLiteral(" edited")));

    const QString nowhere = work.filePath(QStringLiteral("no/such/folder/pos"));
    ASSERT_NO_FATAL_FAILURE(saveThroughTheMenu(list, QStringLiteral("ASS (*.ass)"), nowhere));
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_TRUE(box.calls[0].Text.startsWith(S_MSG_ErrorWritingSub)) << box.calls[0].Text.toStdString();
    EXPECT_FALSE(QFile::exists(nowhere + QStringLiteral(".ass")));
    EXPECT_EQ(MainSubtitles->FileName, native);
    EXPECT_EQ(int(MainSubtitles->Format), 6);
    EXPECT_TRUE(MainSubtitles->Modified());

    {
        ModalDialogAnswerer user;
        QTest::mouseClick(frmMain->btnSave, Qt::LeftButton, Qt::NoModifier, QPoint(4, frmMain->btnSave->height() / 2));
        EXPECT_TRUE(user.seen.isEmpty());
    }
    const fileRead read = readBack(native);
    EXPECT_EQ(int(read.format), 6) << bytesOf(native).left(200).toStdString();
    EXPECT_EQ(read.texts, (QStringList{QStringLiteral("One edited"), QStringLiteral("Two")}));
    EXPECT_EQ(read.position, QPoint(-50, 20));
    EXPECT_FALSE(MainSubtitles->Modified());
    EXPECT_EQ(box.calls.size(), 1);
}
