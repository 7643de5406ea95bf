// Small controls: the transparent button's mouse behaviour, the arrow glyph, the visibility toggle,
// the dialogs that count themselves open, and the true/false words.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "SpTBXVisibilityToggleItem.h"
#include "VokBoolTexts.h"
#include "VokCommonDialogs.h"
#include "VokTBXArrowButton.h"
#include "VokTransparentButton.h"

namespace {

// A shown window with one 80 x 40 button. The window is declared first because the button's
// initialiser needs it as parent, and it also deletes the button. Mouse positions in the tests are
// relative to the button.
struct buttonFixture {
    QWidget window;
    TVokTransparentButton *button = new TVokTransparentButton(&window);
    buttonFixture()
    {
        window.resize(200, 100);
        button->setGeometry(10, 10, 80, 40);
        window.show();
    }
};

// An ordinary click gives one mouseReleased and one clicked. With SetDown(true) a click still
// raises clicked, to 2, but mouseReleased stays at 1.
TEST(TransparentButton, StickyDownStaysDrawnDownAndPassesOnNoMouseUp)
{
    buttonFixture f;
    QSignalSpy released(f.button, &TVokTransparentButton::mouseReleased);
    QSignalSpy clicked(f.button, &TVokTransparentButton::clicked);

    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(f.button->IsDrawnDown());
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(clicked.count(), 1);

    f.button->SetDown(true);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(f.button->IsDrawnDown());
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(clicked.count(), 2);

    f.button->setEnabled(false); // disabling clears the down state
    EXPECT_FALSE(f.button->Down());
    EXPECT_FALSE(f.button->IsDrawnDown());
}

TEST(TransparentButton, ArrowPartClicksApartFromTheMainPart)
{
    buttonFixture f;
    f.button->SetArrowShow(true); // arrow part: the rightmost 16 pixels
    QSignalSpy clicked(f.button, &TVokTransparentButton::clicked);
    QSignalSpy arrow(f.button, &TVokTransparentButton::arrowClicked);

    // The button is 80 wide, so the arrow part covers x = 64 to 79 and x = 75 lies in it. A click
    // raises one of the two signals, not both.
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(75, 20));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(arrow.count(), 1);
    QTest::mouseClick(f.button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(arrow.count(), 1);

    // HitTest returns whether the point is on the button, and its second argument tells whether it
    // is on the arrow. The points are the edges: 64 is the first arrow column, 63 the last of the
    // main part, 80 the first outside.
    bool over = false;
    EXPECT_TRUE(f.button->HitTest(QPoint(64, 5), &over));
    EXPECT_TRUE(over);
    EXPECT_TRUE(f.button->HitTest(QPoint(63, 5), &over));
    EXPECT_FALSE(over);
    EXPECT_FALSE(f.button->HitTest(QPoint(80, 5), &over));
}

TEST(TransparentButton, LeavingWhilePressedShowsUpAndReleasingOutsideClicksNothing)
{
    buttonFixture f;
    QSignalSpy clicked(f.button, &TVokTransparentButton::clicked);
    QTest::mousePress(f.button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(f.button->IsDrawnDown());
    // x = 120 is beyond the 80 pixels of the button. The press is still held, so coming back
    // inside draws the button down again.
    QTest::mouseMove(f.button, QPoint(120, 20));
    EXPECT_FALSE(f.button->IsDrawnDown());
    QTest::mouseMove(f.button, QPoint(30, 20));
    EXPECT_TRUE(f.button->IsDrawnDown());
    // The pointer leaves once more so that the release happens outside, which must not count as a
    // click.
    QTest::mouseMove(f.button, QPoint(120, 20));
    QTest::mouseRelease(f.button, Qt::LeftButton, {}, QPoint(120, 20));
    EXPECT_FALSE(f.button->IsDrawnDown());
    EXPECT_EQ(clicked.count(), 0);
}

TEST(TransparentButton, ClassicRegularFrameIsRaisedUpAndSunkenDown)
{
    buttonFixture f;
    f.button->SetUseXPStyles(false);
    f.button->SetFrameStyle(fsRegular);
    f.button->SetTransparent(false);
    const QPalette pal = f.button->palette();
    QImage up = f.button->grab().toImage();
    // Rows 0 and 39 are the outer lines of the 40-pixel button, 1 and 38 the inner ones. Column 5
    // keeps clear of the left and right edges. Raised is light above and black below with dark
    // inside it; sunken swaps the sides.
    EXPECT_EQ(up.pixel(5, 0), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(up.pixel(5, 39), QColor(Qt::black).rgb());
    EXPECT_EQ(up.pixel(5, 38), pal.color(QPalette::Dark).rgb());
    f.button->SetDown(true);
    QImage down = f.button->grab().toImage();
    EXPECT_EQ(down.pixel(5, 0), QColor(Qt::black).rgb());
    EXPECT_EQ(down.pixel(5, 39), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(down.pixel(5, 1), pal.color(QPalette::Dark).rgb());
}

TEST(TBXArrowButton, TriangleSitsAroundTheCentrePoint)
{
    // Each triangle has its base through the centre point, reaching 2 pixels to either side, and
    // its tip 2 pixels away in the arrow's direction. For casLeft the base is x = 15, y = 7 to 11,
    // and the tip is at x = 13.
    struct row { TVokArrowStyle style; QPoint corners[3]; };
    // Button 30 x 20: cx = 15, cy = 9.
    const row rows[] = {
        {casLeft, {{15, 11}, {15, 7}, {13, 9}}},
        {casRight, {{15, 7}, {15, 11}, {17, 9}}},
        {casUp, {{17, 9}, {13, 9}, {15, 7}}},
        {casDown, {{13, 9}, {17, 9}, {15, 11}}},
    };
    for (const row &r : rows) {
        TVokTBXArrowButton b;
        b.resize(30, 20);
        b.SetArrowStyle(r.style);
        const QImage img = b.grab().toImage();
        for (const QPoint &c : r.corners)
            EXPECT_EQ(img.pixelColor(c), QColor(Qt::black)) << r.style << " " << c.x() << "," << c.y();
    }
    TVokTBXArrowButton none;
    none.resize(30, 20);
    none.SetArrowStyle(casNone);
    // The centre point lies on the base of all four triangles, so a colour other than black there
    // means that none was drawn.
    EXPECT_NE(none.grab().toImage().pixelColor(15, 9), QColor(Qt::black));
}

TEST(VisibilityToggleItem, FollowsAndFlipsTheControlsVisibility)
{
    QWidget window;
    auto *panel = new QLabel(QStringLiteral("Video panel"), &window);
    // Hidden explicitly, the panel stays hidden when its window is shown, so the item starts
    // unchecked.
    panel->hide();
    window.show();
    TSpTBXVisibilityToggleItem item;
    item.SetControl(panel);
    EXPECT_EQ(item.text(), QStringLiteral("Video panel"));
    EXPECT_FALSE(item.isChecked());
    item.trigger();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(item.isChecked());
    // The panel is hidden directly, not through the item, and the check mark has to follow all the
    // same.
    panel->hide();
    EXPECT_FALSE(item.isChecked());
    // The item does not own the control and has to let go of its pointer when the control is
    // deleted.
    delete panel;
    EXPECT_EQ(item.Control(), nullptr);
    EXPECT_FALSE(item.isChecked());
    item.trigger(); // no control: nothing to flip
    EXPECT_FALSE(item.isChecked());
}

TEST(CommonDialogs, CountThemselvesWhileExecutingAlsoNested)
{
    // The counter is global, so the numbers below hold only if nothing before this left a dialog
    // counted.
    ASSERT_EQ(OpenDialogCount, 0);
    TVokOpenDialog open;
    TVokColorDialog colour;
    // -1 is no possible count, so it would show that a callback did not run.
    int seenInOpen = -1, seenInColour = -1;
    QObject::connect(&open, &TVokOpenDialog::shown, [&] {
        // The zero timer puts the work off until the dialog's own event loop runs, which is inside
        // Execute. The colour dialog opens and closes within the file dialog's callback, hence the
        // counts 1, then 2, then 0.
        QTimer::singleShot(0, &open, [&] {
            seenInOpen = OpenDialogCount;
            // The red part is the lowest byte, so 0x0000FF is pure red.
            colour.SetColor(0x0000FF);
            EXPECT_FALSE(colour.Execute());
            open.FileDialog()->reject();
        });
    });
    QObject::connect(&colour, &TVokColorDialog::shown, [&] {
        QTimer::singleShot(0, &colour, [&] {
            seenInColour = OpenDialogCount;
            EXPECT_EQ(colour.currentColor(), QColor(255, 0, 0));
            colour.reject();
        });
    });
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(seenInOpen, 1);
    EXPECT_EQ(seenInColour, 2);
    EXPECT_EQ(OpenDialogCount, 0);
}

TEST(CommonDialogs, ColorAndFileChoicesComeBack)
{
    TVokColorDialog colour;
    QObject::connect(&colour, &TVokColorDialog::shown, [&] {
        QTimer::singleShot(0, &colour, [&] {
            colour.setCurrentColor(QColor(0x12, 0x34, 0x56));
            colour.accept();
        });
    });
    ASSERT_TRUE(colour.Execute());
    // Red 0x12 is the lowest byte and blue 0x56 the highest, which gives 0x563412.
    EXPECT_EQ(colour.Color(), 0x563412);

    // Names and patterns alternate between the bars. Semicolons become spaces, and the pattern is
    // appended in brackets even where the name already shows it, hence "(*.srt)" twice.
    EXPECT_EQ(TVokFileDialogBase::FilterToNameFilters(QStringLiteral("SubRip (*.srt)|*.srt|Text|*.txt;*.text")),
              (QStringList{"SubRip (*.srt) (*.srt)", "Text (*.txt *.text)"}));
}

// The words are global variables, so this holds only while nothing earlier in the same run has set
// other ones.
TEST(BoolTexts, YesAndNoUntilALanguageReplacesThem)
{
    EXPECT_EQ(BoolTrueText, QStringLiteral("Yes"));
    EXPECT_EQ(BoolFalseText, QStringLiteral("No"));
}

} // namespace
