// The player's own painting of a subtitle list (the subtitle choice "*CW*") as a user meets it: a film
// and an ASS file named on the command line, "*CW*" chosen in the player's subtitle menu, the film
// moved to each cue. Every cue is painted in the style its file gives it, the file's own "Default"
// included: its letters, outline and size as the file says, over the blue picture; underline and
// strike-out, from tags or from the style, show as lines across the text.
#include <QFontMetrics>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "MediaWait.h"
#include "PixelBox.h"
#include "PlayerControlUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramTexts.h"
#include "ScriptedMessageBox.h"
#include "StartedProgram.h"
#include "StyleGeneralUnit.h"
#include "SubtitlePainter.h"
#include "VideoOutput.h"
#include "VokExtTextDraw.h"
#include "VokOSDPanel.h"
#include "VokTools.h"

namespace {

const QString styledAss = QStringLiteral(CW_TEST_DATA_DIR "/formats/styled.ass");
const QString decoratedAss = QStringLiteral(CW_TEST_DATA_DIR "/formats/decorated.ass");

bool whitePx(QRgb P)
{
    return P == qRgb(255, 255, 255);
}

bool blackPx(QRgb P)
{
    return qRed(P) < 40 && qGreen(P) < 40 && qBlue(P) < 40;
}

// Red and green both strong, blue weak: yellow, the program's default style's colour.
bool yellowPx(QRgb P)
{
    return qRed(P) > 160 && qGreen(P) > 160 && qBlue(P) < 100;
}

// "cuewright film.avi Subtitles" with "*CW*" chosen in the player's subtitle menu.
class OwnPainting
{
public:
    explicit OwnPainting(const QString &Subtitles)
    {
        m_work.setAutoRemove(true);
        m_film = m_work.filePath(QStringLiteral("film.avi"));
        EXPECT_TRUE(QFile::copy(MediaFixture::instance().path(QStringLiteral("blue.avi")), m_film));
        m_program = std::make_unique<StartedProgram>(QStringList{m_film, Subtitles}, true);
    }

    bool chooseOwnPainting()
    {
        if (!frmPlayer->GraphActive())
            return false;
        BuildSubtitleMenu();
        QMenu *menu = frmPlayer->btnDVDSubPicture->menu();
        if (!menu)
            return false;
        for (QAction *item : menu->actions())
            if (item->text() == S_CWSubtitles) {
                item->trigger();
                return frmPlayer->FShowSubs;
            }
        return false;
    }

    // The lower third of the picture shown at Seconds (the cues' place; above it the display says
    // what was chosen), once the film stands there with cue Index of the main list.
    QImage pictureAt(double Seconds, int Index)
    {
        const quint64 before = frmPlayer->FVideo->FrameCount();
        SeekToTime(Seconds);
        if (!QTest::qWaitFor([&] { return frmPlayer->FVideo->FrameCount() > before && frmPlayer->FCurrentSub1 == Index; },
                             MediaDeadlineMs))
            return QImage();
        frmPlayer->InvalidateOSD();
        const QImage panel = frmPlayer->OSDPanel->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect picture = frmPlayer->VideoRect();
        return panel.copy(picture.adjusted(0, picture.height() * 2 / 3, 0, 0));
    }

private:
    QTemporaryDir m_work;
    QString m_film;
    ScriptedMessageBox m_box;
    std::unique_ptr<StartedProgram> m_program;
};

// The longest unbroken run of white pixels in a row of Picture, and that row.
QPair<int, int> longestWhiteRun(const QImage &Picture)
{
    QPair<int, int> best{0, -1};
    for (int y = 0; y < Picture.height(); ++y)
        for (int x = 0, run = 0; x < Picture.width(); ++x) {
            run = whitePx(Picture.pixel(x, y)) ? run + 1 : 0;
            if (run > best.first)
                best = {run, y};
        }
    return best;
}

} // namespace

TEST(PlayerOwnSubtitles, CuesOfTheFilesOwnDefaultStyleArePaintedAsTheFileSays)
{
    OwnPainting player(styledAss);
    ASSERT_TRUE(player.chooseOwnPainting());
    ASSERT_EQ(MainSubtitles->Count(), 2);
    TStyle *fileDefault = GlobalStyles->FindStyle(MainSubtitles->DefaultStyleOverride);
    ASSERT_NE(fileDefault, nullptr);

    struct Cue {
        double At;
        int Index;
    };
    for (const Cue cue : {Cue{2.0, 0}, Cue{5.0, 1}}) {
        SCOPED_TRACE(cue.Index);
        const QImage picture = player.pictureAt(cue.At, cue.Index);
        ASSERT_FALSE(picture.isNull()) << "the film did not come to the cue";
        TSubtitle *sub = MainSubtitles->Items(cue.Index);
        for (int line = 0; line < sub->GetLineCount(); ++line) {
            const TRenderLine &painted = tRenderInfo.Lines.at(line);
            ASSERT_EQ(painted.Style, fileDefault) << "the file's Default (DejaVu Sans 28, white, black outline)";
            EXPECT_EQ(painted.FontSize, 28);
        }

        // White letters in a black outline 2 pixels wide; nothing yellow.
        QRect white, black;
        int yellow = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (whitePx(p))
                    white |= QRect(x, y, 1, 1);
                else if (blackPx(p))
                    black |= QRect(x, y, 1, 1);
                yellow += yellowPx(p);
            }
        EXPECT_EQ(yellow, 0);
        ASSERT_TRUE(white.isValid());
        ASSERT_TRUE(black.isValid());
        EXPECT_LE(std::abs(black.left() - (white.left() - 2)), 1) << black.left() << " / " << white.left();
        EXPECT_LE(std::abs(black.right() - (white.right() + 2)), 1) << black.right() << " / " << white.right();
        EXPECT_LE(std::abs(black.bottom() - (white.bottom() + 2)), 1) << black.bottom() << " / " << white.bottom();

        // As large as the file's font: the last line's letters stand as high as DejaVu Sans at 28 points
        // draws them.
        QFont font(QStringLiteral("DejaVu Sans"));
        SetFontPointSize(font, 28);
        const QList<TTextRun> runs = SubtitleTextRuns(sub->Lines().last().Text, 0, true);
        ASSERT_EQ(runs.size(), 1);
        const QRect ink = QFontMetrics(font).tightBoundingRect(runs.first().Text);
        const QList<QPair<int, int>> bands =
            lightRowBands(picture, [](QRgb P) { return qGray(P) > 160; });
        ASSERT_EQ(bands.size(), sub->GetLineCount());
        const int height = bands.last().second - bands.last().first + 1;
        EXPECT_LE(std::abs(height - ink.height()), 3) << height << " rows against " << ink.height();
    }
}

TEST(PlayerOwnSubtitles, UnderlinedAndStruckOutCuesArePaintedWithTheirLines)
{
    OwnPainting player(decoratedAss);
    ASSERT_TRUE(player.chooseOwnPainting());
    ASSERT_EQ(MainSubtitles->Count(), 4);
    enum Line { none, under, through };
    struct Cue {
        double At;
        Line Kind;
    };
    const Cue cues[] = {{1.5, under}, {3.5, through}, {5.5, under}, {7.4, none}};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(MainSubtitles->Items(index)->GetText().toStdString());
        const QImage picture = player.pictureAt(cues[index].At, index);
        ASSERT_FALSE(picture.isNull()) << "the film did not come to the cue";
        const QRect box = boxOf(picture, qRgb(255, 255, 255));
        ASSERT_TRUE(box.isValid());
        const QPair<int, int> run = longestWhiteRun(picture);
        if (cues[index].Kind == none) {
            EXPECT_LT(run.first, box.width() / 3);
            continue;
        }
        EXPECT_GE(run.first, box.width() - 4) << "the line runs across the text";
        const int at = run.second - box.top();
        if (cues[index].Kind == under)
            EXPECT_GE(at, box.height() * 3 / 4) << at << " of " << box.height();
        else
            EXPECT_TRUE(at > box.height() / 4 && at < box.height() * 3 / 4) << at << " of " << box.height();
    }
}
