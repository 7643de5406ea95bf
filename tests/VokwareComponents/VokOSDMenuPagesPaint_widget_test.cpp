// Painting of on-screen menu pages: a row of entries with the open entry's list beside it, a long
// list scrolled to its selection with the scroll bar's thumb, the colours of selected and checked
// items, and the pages that paint nothing or stop at the edge.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "PixelBox.h"
#include "VokOSDMenu.h"
#include "VokOSDMenuPages.h"

namespace {

const QRgb white = qRgb(255, 255, 255);
const QRgb yellow = qRgb(255, 255, 0);
const QRgb lime = qRgb(0, 255, 0);
const QRgb red = qRgb(255, 0, 0);
const QRgb grey = qRgb(128, 128, 128);

// A menu: the top row "File", "Play", "Info"; "Play" holds a list of 30 titles.
struct menu {
    TVokOSDMenuRoot root;
    TVokOSDMenuPage *top = root.RootItem();
    TVokOSDMenuPage *list = nullptr;
    int cellH = 0;
    menu()
    {
        root.Font = QFont(QStringLiteral("DejaVu Sans"));
        root.Font.setPixelSize(12);
        root.Font.setStyleStrategy(QFont::NoAntialias);
        root.FrameColor = clRed;
        root.SetDotColor(clGray); // draws the dotted pattern (grey on black)
        for (const char *name : {"File", "Play", "Info"})
            top->Items().Add()->DisplayName = QString::fromLatin1(name);
        list = top->Items()[1];
        list->MenuPosition = ompListVertical;
        list->ScrollBarPosition = mspRight;
        for (int i = 0; i < 30; ++i)
            list->Items().Add()->DisplayName = QStringLiteral("Title %1").arg(i + 1);
        QImage probe(1, 1, QImage::Format_RGB32);
        QPainter p(&probe);
        p.setFont(root.Font);
        cellH = p.fontMetrics().height() + 2 * root.Spacing;
    }
    // The page painted into a black image of Size.
    QImage paint(TVokOSDMenuPage *page, const QSize &size)
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        page->PaintTo(&p, img.rect());
        return img;
    }
};

// Where a colour was painted inside Within.
QRect boxIn(const QImage &img, QRgb colour, const QRect &within)
{
    return boxOf(img.copy(within), colour).translated(within.topLeft());
}

// The rows where a colour starts after a row without it (tops of text lines).
QList<int> bandTops(const QImage &img, QRgb colour, const QRect &within)
{
    QList<int> tops;
    bool before = false;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        bool has = false;
        for (int x = within.left(); x <= within.right() && !has; ++x)
            has = img.pixel(x, y) == colour;
        if (has && !before)
            tops.append(y);
        before = has;
    }
    return tops;
}

TEST(VokOSDMenuPagePaint, LongListScrollsToItsSelectionBesideTheOpenEntry)
{
    menu m;
    m.top->SetItemIndex(1);
    m.top->OpenSubPage();
    ASSERT_TRUE(m.list->Active());
    m.list->SetItemIndex(29);
    m.list->Items()[26]->SetChecked(true);
    const int height = m.cellH + 200; // the list gets 200 pixels below the top row
    const QImage img = m.paint(m.top, QSize(400, height));
    img.save(QStringLiteral("tests/osd-menu-page.png"));

    const QRect listArea(0, m.cellH, 400 - 20, 200); // less the scroll bar at the right
    const int itemH = m.cellH;                       // one line plus padding
    const int visible = 200 / itemH;
    EXPECT_EQ(m.list->FirstVisible, 30 - visible);
    // The selected title is the last one shown, in the selected colour, ending inside the area.
    const QRect selected = boxIn(img, yellow, listArea);
    ASSERT_TRUE(selected.isValid());
    EXPECT_LE(selected.bottom(), height - 1);
    EXPECT_GT(selected.top(), height - itemH - 1);
    const QList<int> normal = bandTops(img, white, listArea);
    ASSERT_EQ(normal.size(), visible - 2); // the others shown, less the checked one
    EXPECT_LT(normal.last(), selected.top());
    // The checked title (27) in its own colour, three rows above the selected one.
    const QRect checked = boxOf(img, lime);
    ASSERT_TRUE(checked.isValid());
    EXPECT_NEAR(selected.top() - checked.top(), 3 * itemH, 1);
    // The selected item of the active page has the dotted background.
    bool dots = false;
    for (int x = 0; x < 380 && !dots; ++x)
        dots = img.pixel(x, selected.center().y()) == grey;
    EXPECT_TRUE(dots);
    // The thumb sits right above the lower box of the scroll bar: its top at the bottom less twice the
    // bar's width.
    EXPECT_EQ(img.pixel(390, height - 40), red);
    EXPECT_NE(img.pixel(390, height - 41), red);
    // The top row: "Play" still framed (the page has an open sub-page), three pixels wide.
    const QRect play = boxOf(img.copy(0, 0, 400, m.cellH), yellow);
    EXPECT_TRUE(play.isValid()); // selected text colour while its sub-page is open
    int frameLeft = -1;
    for (int x = play.left() - 1; x > 0 && frameLeft < 0; --x)
        if (img.pixel(x, m.cellH / 2) == red)
            frameLeft = x;
    ASSERT_GT(frameLeft, 0);
    EXPECT_EQ(img.pixel(frameLeft - 1, m.cellH / 2), red);
    EXPECT_EQ(img.pixel(frameLeft - 2, m.cellH / 2), red);
}

TEST(VokOSDMenuPagePaint, CheckedColourWinsAndUnselectedPagesShowNoHighlight)
{
    menu m;
    m.top->SetItemIndex(1);
    m.top->OpenSubPage();
    m.list->SetItemIndex(2);
    m.list->Items()[2]->SetChecked(true);
    QImage img = m.paint(m.top, QSize(400, m.cellH + 200));
    EXPECT_FALSE(boxOf(img.copy(0, m.cellH, 380, 200), yellow).isValid());
    EXPECT_TRUE(boxOf(img, lime).isValid());

    // A page that is neither active nor open: its selected item keeps a thin frame but normal text.
    menu closed;
    closed.top->SetActive(false);
    closed.top->SetItemIndex(2);
    closed.top->OutlineItems = false;
    closed.top->FullRow = false;
    closed.top->OutlinePage = false;
    closed.list->OutlinePage = false;
    closed.list->FullRow = false;
    img = closed.paint(closed.top, QSize(400, closed.cellH));
    EXPECT_FALSE(boxOf(img, yellow).isValid());
    const QRect frame = boxOf(img, red);
    const QRect info = boxOf(img, white);
    ASSERT_TRUE(frame.isValid());
    // Only "Info" is framed, one pixel wide.
    EXPECT_LT(frame.left(), info.right());
    EXPECT_GT(frame.left(), 40);
    EXPECT_NE(img.pixel(frame.left() + 1, closed.cellH / 2), red);
}

TEST(VokOSDMenuPagePaint, EmptyPagesPaintNothingAndNarrowAreasStopDrawing)
{
    menu m;
    TVokOSDMenuPage *empty = m.top->Items()[0];
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        empty->PaintTo(&p, QRect(10, 10, 50, 50));
        EXPECT_TRUE(p.hasClipping());
        EXPECT_EQ(p.clipBoundingRect().toRect(), QRect(10, 10, 50, 50));
    }
    EXPECT_FALSE(boxOf(img, red).isValid());
    EXPECT_FALSE(boxOf(img, white).isValid());
    // With OnRender it paints itself.
    empty->OnRender = [](TVokOSDMenuPage *, QPainter *canvas, const QRect &rect) { canvas->fillRect(rect, Qt::yellow); };
    EXPECT_EQ(boxOf(m.paint(empty, QSize(40, 30)), yellow), QRect(0, 0, 40, 30));

    // A row too narrow for its entries stops at the first that would start past the edge.
    m.top->SetActive(false);
    m.list->OutlinePage = m.list->FullRow = false;
    const QImage narrow = m.paint(m.top, QSize(60, m.cellH));
    EXPECT_TRUE(boxOf(narrow, white).isValid());
    // Zero-sized areas and a selection past the items paint without trouble.
    m.paint(m.top, QSize(1, 1));
    m.list->SetItemIndex(1000);
    m.list->FirstVisible = 500;
    m.list->NeedsLayout = false;
    m.top->SetItemIndex(1);
    m.top->OpenSubPage();
    m.paint(m.top, QSize(300, 30));
    EXPECT_LE(m.list->FirstVisible, m.list->ItemIndex());
    // No items at all, and a root with nothing below it.
    TVokOSDMenuRoot bare;
    m.paint(bare.RootItem(), QSize(50, 50));
}

TEST(VokOSDMenuPagePaint, CenteredColumnKeepsItsDistanceFromTheLeftEdge)
{
    menu m;
    m.list->ListTextPosition = omlCenterLeft;
    m.list->ScrollBarWidth = 0;
    m.list->OutlinePage = m.list->FullRow = m.list->OutlineItems = false;
    m.list->SetActive(false);
    const QImage wide = m.paint(m.list, QSize(400, 100));
    const QImage narrow = m.paint(m.list, QSize(40, 100));
    const QRect wideText = boxOf(wide, white);
    EXPECT_GT(wideText.left(), 100); // a column centred as a block
    // In a narrow area the texts start 2 x Spacing from the left edge (the glyphs a pixel in).
    EXPECT_NEAR(boxOf(narrow, white).left(), 2 * m.root.Spacing, 2);
}

TEST(VokOSDMenuPagePaint, DisplayPaintsTheMenuOfItsStateOverSeeThroughDots)
{
    menu m;
    m.root.BkType = bkDotted;
    TVokOSD osd;
    osd.OSDMenu = &m.root;
    osd.DisplayState = 3;
    osd.VideoRect = QRect(0, 0, 640, 360);
    const QImage img = osd.Render(QRect(0, 0, 640, 360));
    img.save(QStringLiteral("tests/osd-menu-display.png"));
    // The menu's dotted item background: grey dots with the video between them.
    QPoint at(-1, -1);
    for (int y = 0; y < img.height() && at.x() < 0; ++y)
        for (int x = 0; x < img.width() && at.x() < 0; ++x)
            if (img.pixel(x, y) == qRgba(128, 128, 128, 255))
                at = QPoint(x, y);
    ASSERT_GE(at.x(), 0);
    EXPECT_EQ(qAlpha(img.pixel(at + QPoint(1, 0))), 0);
    // The root's font follows the display's size for menus (12 points, 16 pixels).
    EXPECT_EQ(m.root.Font.pixelSize(), 16);
    // Another state shows another menu (none here).
    osd.DisplayState = 2;
    osd.MenuCacheValid = false;
    EXPECT_FALSE(boxOf(osd.Render(QRect(0, 0, 640, 360)), qRgba(128, 128, 128, 255)).isValid());
}

} // namespace
