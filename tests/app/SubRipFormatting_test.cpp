// A SubRip file's formatting survives the program's saves, as a new user meets it (the default settings:
// the tags made line styles): a file with whole-line, partial and two-line italics, opened from the
// command line, saved through the Save menu as SubRip, ASS and the program's own file, each opened again
// through the Open menu in a later run of the program: its subtitles are painted (as the player and the
// editor's preview paint them) with the italics where the file had them, and the SubRip file saved is the
// file opened.
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ItalicMarks.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramWindows.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"
#include "StyleGeneralUnit.h"
#include "SubtitleEditing.h"
#include "SubtitlePainter.h"
#include "SubtitlesUnit.h"
#include "SubtoolRun.h"
#include "TestFiles.h"

namespace {

const std::vector<std::pair<const char *, QStringList>> subtitles = {
    {"00:00:01,000 --> 00:00:02,000", {"<i>A whole line in italics</i>"}},
    {"00:00:03,000 --> 00:00:04,000", {"One <i>word</i> only"}},
    {"00:00:05,000 --> 00:00:06,000", {"- Who is there?", "- <i>Only the wind.</i>"}},
    {"00:00:07,000 --> 00:00:08,000", {"<i>Both lines</i>", "<i>in italics</i>"}},
    {"00:00:09,000 --> 00:00:10,000", {"<i>A tag over", "two lines</i> and more"}},
};

// The italics of each subtitle of the main list as the painter draws them.
QStringList paintedItalics()
{
    QStringList out;
    QImage image(640, 200, QImage::Format_RGB32);
    for (int i = 0; i < MainSubtitles->Count(); ++i) {
        TSubtitle *sub = MainSubtitles->Items(i);
        {
            QPainter painter(&image);
            PaintSubtitle(sub, &painter, image.rect(), 1.0, -1, QString());
        }
        ItalicMarks marks;
        for (int l = 0; l < sub->GetLineCount(); ++l) {
            if (l > 0)
                marks.newLine();
            for (const TTextRun &run : tRenderInfo.Lines[size_t(l)].Runs)
                marks.add(run.Text, run.FontStyles & fsItalic);
        }
        out << marks.text();
    }
    return out;
}

// Saves the main list through "Save first subtitles as...", the save dialog's entry whose caption begins
// with Entry picked and Name typed.
void saveAs(const QString &Entry, const QString &Name)
{
    QAction *command = MenuItem(SubMenu(frmMain->btnSave->menu(), QStringLiteral("First subtitles")),
                                QStringLiteral("Save first subtitles as..."));
    ASSERT_TRUE(command);
    ModalDialogAnswerer user({[Entry, Name](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        const QStringList filters = dialog ? dialog->nameFilters() : QStringList();
        for (qsizetype i = 0; i < filters.size(); ++i)
            if (filters[i].startsWith(Entry)) {
                ModalDialogAnswerer::fileDialog(int(i) + 1, Name)(d);
                return;
            }
        ADD_FAILURE() << "the save dialog has no entry " << Entry.toStdString();
        d->reject();
    }});
    command->trigger();
    ASSERT_EQ(user.seen.size(), 1);
}

} // namespace

TEST(SubRipFormatting, ItalicsSurviveEverySaveAndALaterRun)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QByteArray source = srtBlocks(subtitles);
    const QString film = writeFile(work.filePath(QStringLiteral("film.srt")), source);
    QStringList italics;
    for (const auto &[times, lines] : subtitles)
        italics << italicsOfSubRip(lines);
    ASSERT_EQ(italics[1], QStringLiteral("One [word] only"));

    const struct {
        const char *entry;
        const char *name;
    } saves[] = {{"SRT (*.srt)", "saved.srt"}, {"ASS (*.ass)", "saved.ass"}, {"Cuewright (*.cw)", "saved.cw"}};
    {
        ScriptedMessageBox box;
        StartedProgram program({film});
        ASSERT_EQ(MainSubtitles->Count(), int(subtitles.size()));
        EXPECT_EQ(paintedItalics(), italics);
        for (const auto &save : saves) {
            SCOPED_TRACE(save.entry);
            ASSERT_NO_FATAL_FAILURE(saveAs(QLatin1String(save.entry), work.filePath(QLatin1String(save.name))));
            EXPECT_EQ(MainSubtitles->FileName, work.filePath(QLatin1String(save.name)));
        }
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(bytesOf(work.filePath(QStringLiteral("saved.srt"))), source);

    for (const auto &save : saves) {
        SCOPED_TRACE(save.name);
        ScriptedMessageBox box;
        StartedProgram program({});
        // A later run: the styles of the earlier one are gone.
        ASSERT_EQ(GlobalStyles->Count(), 1);
        ASSERT_NO_FATAL_FAILURE(OpenFromMenu(frmMain->aOpenMainSub, work.filePath(QLatin1String(save.name))));
        ASSERT_EQ(MainSubtitles->Count(), int(subtitles.size()));
        EXPECT_EQ(paintedItalics(), italics);
        EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
}
