// The main toolbar's path panel on the road a user takes: the program started with a film and a SubRip
// file on its command line, at the size it opens with, in English and in Czech (a configuration that
// names the Czech file, as the language menu leaves it). The panel shows the names of the files loaded,
// as much of each as its width allows, and keeps the whole paths in its hints.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "HangDeadline.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "PlayerFormUnit.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"
#include "SubtitlesUnit.h"
#include "TestFiles.h"

namespace {

// "label: width" of each item of the main toolbar, for the failure message.
std::string toolbarWidths()
{
    QStringList items;
    QToolBar *bar = frmMain->tlbMain;
    for (QAction *action : bar->actions()) {
        if (QWidget *item = bar->widgetForAction(action); item && !action->isSeparator())
            items << QStringLiteral("%1 %2").arg(item->objectName()).arg(item->isVisibleTo(bar) ? item->width() : -1);
    }
    return QStringLiteral("window %1, toolbar items: %2").arg(frmMain->width()).arg(items.join(QStringLiteral(", "))).toStdString();
}

class PathPanel : public ::testing::TestWithParam<bool>
{
};

// Whether Shown shows Path's file name: whole (after its folders or "..."), or its start with "…" in
// place of the rest or of the middle before the extension.
bool showsTheName(const QString &Path, const QString &Shown)
{
    const QString name = Path.mid(Path.lastIndexOf(QLatin1Char('/')) + 1);
    if (Shown == name || Shown.endsWith(QLatin1Char('/') + name))
        return true;
    const qsizetype mark = Shown.indexOf(QChar(0x2026));
    const QString after = Shown.mid(mark + 1);
    return mark > 0 && name.startsWith(Shown.left(mark))
           && (after.isEmpty() || after == name.mid(name.lastIndexOf(QLatin1Char('.'))));
}

} // namespace

TEST_P(PathPanel, ShowsTheNamesOfTheFilmAndTheSubtitlesLoaded)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    QDir().mkpath(work.filePath(QStringLiteral("Filmy/Zkouška")));
    const QString film = work.filePath(QStringLiteral("Filmy/Zkouška/Zkouška titulků.avi"));
    ASSERT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("film25.avi")), film));
    const QString srt = writeFile(work.filePath(QStringLiteral("Filmy/Zkouška/Zkouška titulků.srt")),
                                  "1\r\n00:00:00,500 --> 00:00:03,000\r\nPrvní titulek\r\n");
    const QByteArray czech = "[CW_Config.Language]\r\nLangFile=" + QByteArray(CW_PROGRAM_DIR "/lang/Czech.lng") + "\r\n";
    ScriptedMessageBox box;
    StartedProgram program({film, srt}, false, GetParam() ? czech : QByteArray());
    ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(MainSubtitles->Count(), 1);
    ASSERT_EQ(frmMain->capt1stSubFile->text(), GetParam() ? QStringLiteral("První titulky:") : QStringLiteral("First subtitles:"));
    QToolBar *bar = frmMain->tlbMain;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        bar->layout()->activate();
        return !bar->layout()->geometry().isEmpty() && frmMain->lblMovieFile->text() != QString();
    }, HangDeadlineMs));
    QApplication::processEvents();
    SCOPED_TRACE(toolbarWidths());
    for (const auto &[label, path] : {std::pair{frmMain->lblSub1File, srt}, std::pair{frmMain->lblMovieFile, film}}) {
        SCOPED_TRACE(label->objectName().toStdString() + ": " + label->text().toStdString());
        EXPECT_TRUE(label->isVisibleTo(bar));
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_TRUE(showsTheName(path, label->text()));
        // At the size the program opens with, the position label gives way (two lines) so that a
        // file's name of this length shows whole.
        EXPECT_TRUE(label->text().endsWith(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)));
        EXPECT_EQ(label->toolTip(), path);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PathPanel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) { return std::string(Info.param ? "Czech" : "English"); });
