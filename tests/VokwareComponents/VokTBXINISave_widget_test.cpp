// Toolbar and panel positions in the configuration file: a floating bar comes back to its place, the
// sections' keys place the bars when Qt's record is missing, a record that is broken or holds a floating
// bar or panel larger than the screens is refused and changes nothing, a prefix without sections changes
// nothing, and windows (also embedded ones) keep their layouts apart.
#include "HangDeadline.h"
#include "VokTBXINISave.h"

#include <QApplication>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <limits>

#include "ToolbarDrag.h"

#include "MemIniFile.h"

namespace {

struct Window {
    QMainWindow window;
    QToolBar *a, *b, *c;
    QDockWidget *panel;
    Window()
    {
        window.resize(640, 420);
        window.setCentralWidget(new QWidget);
        a = addBar(QStringLiteral("tlbA"), QStringLiteral("AAAA"));
        b = addBar(QStringLiteral("tlbB"), QStringLiteral("BBBB"));
        c = addBar(QStringLiteral("tlbC"), QStringLiteral("CCCC"));
        panel = newPanel(QStringLiteral("Panel"));
        window.addDockWidget(Qt::RightDockWidgetArea, panel);
    }
    // A panel named "dock" + Title, not yet laid anywhere.
    QDockWidget *newPanel(const QString &Title)
    {
        auto *dock = new QDockWidget(Title, &window);
        dock->setObjectName(QStringLiteral("dock") + Title);
        dock->setWidget(new QWidget);
        return dock;
    }
    QToolBar *addBar(const QString &Name, const QString &Action)
    {
        auto *bar = new QToolBar(Name, &window);
        bar->setObjectName(Name);
        bar->addAction(Action);
        window.addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, HangDeadlineMs));
    }
};

// Drags a bar by its handle to a point of the screen, as a user does, to let it float there.
void dragBarTo(QToolBar *Bar, QPoint Target)
{
    DragToolBarByHandle(Bar, {Target});
}

TEST(ToolbarPositions, AFloatingBarComesBackToItsPlace)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    QRect floatingAt;
    {
        Window w;
        w.window.removeToolBar(w.c);
        w.window.addToolBar(Qt::LeftToolBarArea, w.c);
        w.c->show();
        w.show();
        dragBarTo(w.b, w.window.mapToGlobal(QPoint(500, 600)));
        ASSERT_TRUE(w.b->isFloating());
        floatingAt = w.b->geometry();
        w.panel->hide();
        TMemIniFile ini(file);
        ini.WriteString(QStringLiteral("Other"), QStringLiteral("key"), QStringLiteral("kept"));
        IniSaveToolbarPositions(&w.window, &ini, QStringLiteral("TBMainWindow"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    TMemIniFile ini(file);
    const struct {
        const char *section, *key, *value;
    } stored[] = {
        {"TBMainWindowtlbA", "Visible", "1"},   {"TBMainWindowtlbA", "DockedTo", "Top"},
        {"TBMainWindowtlbA", "DockRow", "0"},   {"TBMainWindowtlbC", "DockedTo", "Left"},
        {"TBMainWindowtlbB", "DockedTo", ""},   {"TBMainWindowdockPanel", "Visible", "0"},
        {"TBMainWindowdockPanel", "DockedTo", "Right"}, {"Other", "key", "kept"},
    };
    for (const auto &s : stored)
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(s.section), QString::fromLatin1(s.key), QStringLiteral("?")),
                  QString::fromLatin1(s.value))
            << s.section << " " << s.key;
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("TBMainWindowtlbB"), QStringLiteral("FloatLeft"), -1), floatingAt.left());
    EXPECT_FALSE(ini.ReadString(QStringLiteral("TBMainWindow"), QStringLiteral("State"), QString()).isEmpty());

    Window again;
    again.show();
    IniLoadToolbarPositions(&again.window, &ini, QStringLiteral("TBMainWindow"));
    EXPECT_TRUE(again.b->isFloating());
    EXPECT_EQ(again.b->geometry(), floatingAt);
    EXPECT_EQ(again.window.toolBarArea(again.c), Qt::LeftToolBarArea);
    EXPECT_EQ(again.window.toolBarArea(again.a), Qt::TopToolBarArea);
    EXPECT_TRUE(again.panel->isHidden());
}

TEST(ToolbarPositions, TheKeysPlaceTheBarsWithoutQtsRecord)
{
    for (const char *state : {"", "bm90IGEgc3RhdGU="}) { // missing, and bytes that are no layout
        SCOPED_TRACE(*state ? "a record that is no layout" : "no record");
        TMemIniFile ini(QString{});
        const auto bar = [&](const char *Name, const char *Side, int Row, int Pos) {
            const QString section = QStringLiteral("TBEditorWindow") + QString::fromLatin1(Name);
            ini.WriteString(section, QStringLiteral("DockedTo"), QString::fromLatin1(Side));
            ini.WriteInteger(section, QStringLiteral("DockRow"), Row);
            ini.WriteInteger(section, QStringLiteral("DockPos"), Pos);
        };
        bar("tlbA", "Bottom", 1, 0);
        bar("tlbB", "Bottom", 0, 300);
        bar("tlbC", "bottom", 0, 10);
        ini.WriteBool(QStringLiteral("TBEditorWindowtlbA"), QStringLiteral("Visible"), false);
        ini.WriteString(QStringLiteral("TBEditorWindowdockPanel"), QStringLiteral("DockedTo"), QStringLiteral("Left"));
        if (*state)
            ini.WriteString(QStringLiteral("TBEditorWindow"), QStringLiteral("State"), QString::fromLatin1(state));

        Window w;
        w.show();
        const bool taken = IniLoadToolbarPositions(&w.window, &ini, QStringLiteral("TBEditorWindow"));
        QApplication::processEvents();
        if (*state) {
            // A record that is no layout is refused, and with it the keys: the window stands as it did.
            EXPECT_FALSE(taken);
            for (QToolBar *b : {w.a, w.b, w.c})
                EXPECT_EQ(w.window.toolBarArea(b), Qt::TopToolBarArea) << b->objectName().toStdString();
            EXPECT_FALSE(w.a->isHidden());
            EXPECT_EQ(w.window.dockWidgetArea(w.panel), Qt::RightDockWidgetArea);
            continue;
        }
        EXPECT_TRUE(taken);
        w.a->show(); // to see where it lies
        w.window.layout()->activate();
        for (QToolBar *b : {w.a, w.b, w.c})
            EXPECT_EQ(w.window.toolBarArea(b), Qt::BottomToolBarArea) << b->objectName().toStdString();
        // Line 0 at the window's edge holds C then B; line 1 above it holds A.
        EXPECT_EQ(w.c->geometry().top(), w.b->geometry().top());
        EXPECT_LT(w.c->geometry().left(), w.b->geometry().left());
        EXPECT_LT(w.a->geometry().top(), w.b->geometry().top());
        EXPECT_EQ(w.window.dockWidgetArea(w.panel), Qt::LeftDockWidgetArea);
    }
}

// Without Qt's record, panels that the keys put on the side they already stand on keep their places
// there (side by side, one above the other); adding them again would lay them in one row.
TEST(ToolbarPositions, TheKeysLeavePanelsOnTheirSideWhereTheyStand)
{
    Window w;
    auto *second = w.newPanel(QStringLiteral("Second"));
    auto *third = w.newPanel(QStringLiteral("Third"));
    w.window.addDockWidget(Qt::BottomDockWidgetArea, second);
    w.window.splitDockWidget(second, third, Qt::Horizontal);
    w.window.addDockWidget(Qt::BottomDockWidgetArea, w.panel, Qt::Vertical);
    w.show();
    w.window.layout()->activate();
    const QRect secondAt = second->geometry(), thirdAt = third->geometry(), panelAt = w.panel->geometry();
    ASSERT_EQ(secondAt.top(), thirdAt.top());
    ASSERT_GT(panelAt.top(), secondAt.top());

    TMemIniFile ini(QString{});
    for (const char *name : {"dockPanel", "dockSecond", "dockThird"})
        ini.WriteString(QStringLiteral("TBEditorWindow") + QLatin1String(name), QStringLiteral("DockedTo"), QStringLiteral("Bottom"));
    EXPECT_TRUE(IniLoadToolbarPositions(&w.window, &ini, QStringLiteral("TBEditorWindow")));
    w.window.layout()->activate();
    EXPECT_EQ(second->geometry(), secondAt);
    EXPECT_EQ(third->geometry(), thirdAt);
    EXPECT_EQ(w.panel->geometry(), panelAt);
}

// Without Qt's record the "Float" keys put a floating bar and a floating panel back where they floated;
// a record that is refused as not a layout leaves them docked as they were.
TEST(ToolbarPositions, TheFloatKeysPlaceFloatingBarsWithoutQtsRecord)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
    QRect barAt, panelAt;
    {
        Window w;
        w.show();
        dragBarTo(w.b, w.window.mapToGlobal(QPoint(500, 600)));
        ASSERT_TRUE(w.b->isFloating());
        barAt = w.b->geometry();
        w.panel->setFloating(true);
        w.panel->setGeometry(QRect(w.window.mapToGlobal(QPoint(30, 500)), QSize(180, 140)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.panel->isVisible(); }, HangDeadlineMs));
        panelAt = w.panel->geometry();
        TMemIniFile ini(file);
        IniSaveToolbarPositions(&w.window, &ini, QStringLiteral("TBPlayerWindow"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    for (const char *state : {"", "bm90IGEgc3RhdGU="}) {
        SCOPED_TRACE(*state ? "a record that is no layout" : "no record");
        TMemIniFile ini(file);
        ini.WriteString(QStringLiteral("TBPlayerWindow"), QStringLiteral("State"), QString::fromLatin1(state));
        Window w;
        w.show();
        const bool taken = IniLoadToolbarPositions(&w.window, &ini, QStringLiteral("TBPlayerWindow"));
        EXPECT_EQ(taken, !*state);
        if (!taken) {
            EXPECT_FALSE(w.b->isFloating());
            EXPECT_FALSE(w.panel->isFloating());
            EXPECT_EQ(w.window.toolBarArea(w.b), Qt::TopToolBarArea);
            continue;
        }
        EXPECT_TRUE(w.b->isFloating());
        EXPECT_TRUE(w.b->isVisible());
        EXPECT_EQ(w.b->geometry(), barAt);
        EXPECT_TRUE(w.panel->isFloating());
        EXPECT_EQ(w.panel->geometry(), panelAt);
        EXPECT_EQ(w.window.toolBarArea(w.a), Qt::TopToolBarArea);
        EXPECT_FALSE(w.a->isFloating());
        // The bar stays one of the window's (as a bar dragged out does), so it can be docked again.
        EXPECT_NE(w.window.toolBarArea(w.b), Qt::NoToolBarArea);
    }
}

// The byte offset of the first toolbar or panel named Name in Qt's record (its name in UTF-16).
qsizetype nameAt(const QByteArray &Record, const QString &Name)
{
    QByteArray utf16;
    for (const QChar c : Name)
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xff);
    return Record.indexOf(utf16);
}

// Qt's record of a window is read before Qt gets it: one as Qt writes it (bars on several sides and
// floating, panels side by side, nested and as tabs, floating and hidden) is taken, and one whose counts,
// sides or length are damaged is refused with the reason; Qt itself reads a damaged count on for a long
// time and a damaged side of the panels past the end of its table. Every record the check takes, whatever
// single byte was changed, is one Qt reads at once.
TEST(ToolbarPositions, QtsRecordIsTakenOnlyWhenItReadsAsALayout)
{
    Window w;
    auto *second = w.newPanel(QStringLiteral("Second"));
    auto *third = w.newPanel(QStringLiteral("Third"));
    auto *loose = w.newPanel(QStringLiteral("Loose"));
    w.window.addDockWidget(Qt::RightDockWidgetArea, second);
    w.window.tabifyDockWidget(w.panel, second);
    w.window.addDockWidget(Qt::BottomDockWidgetArea, third);
    w.window.splitDockWidget(third, loose, Qt::Horizontal);
    w.window.removeToolBar(w.c);
    w.window.addToolBarBreak(Qt::TopToolBarArea);
    w.window.addToolBar(Qt::TopToolBarArea, w.c);
    w.c->show();
    w.window.removeToolBar(w.a);
    w.window.addToolBar(Qt::LeftToolBarArea, w.a);
    w.a->show();
    w.show();
    dragBarTo(w.b, w.window.mapToGlobal(QPoint(900, 700)));
    ASSERT_TRUE(w.b->isFloating());
    loose->setFloating(true);
    third->hide();
    const QByteArray record = w.window.saveState();
    EXPECT_EQ(ToolbarLayoutRecordFault(record), QString());

    // Damaged as the configuration file of a user was: where the first bar's line count, its side and the
    // first side of the panels stand.
    const qsizetype bar = nameAt(record, QStringLiteral("tlbA"));
    ASSERT_GT(bar, 20);
    ASSERT_EQ(quint8(record.at(8)), 0xfd); // the panels' sides come first
    const auto changed = [&](qsizetype At, char Byte) {
        QByteArray r = record;
        r[At] = Byte;
        return r;
    };
    const struct {
        const char *Why;
        QByteArray Record;
        const char *Fault;
    } damaged[] = {
        {"a bar count in the billions", changed(bar - 8, '\x7f'), "more bars or panels than a window holds"},
        {"a bar line on a fifth side", changed(bar - 9, '\x04'), "an unknown side"},
        {"panels on a tenth side", changed(16, '\x09'), "an unknown side"},
        {"cut short", record.left(record.size() - 1), "the record ends early"},
        {"more behind it", record + '\x01', "an unknown part"},
        {"another version", changed(7, '\x01'), "the record does not begin as a window layout"},
    };
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.Why);
        EXPECT_TRUE(ToolbarLayoutRecordFault(d.Record).startsWith(QLatin1String(d.Fault))) << ToolbarLayoutRecordFault(d.Record).toStdString();
    }

    // Through the configuration file: the damaged record is refused and the window stands as it did (the
    // keys beside the record place nothing); the record as written restores.
    TMemIniFile ini(QString{});
    IniSaveToolbarPositions(&w.window, &ini, QStringLiteral("TBEditorWindow"));
    ini.WriteString(QStringLiteral("TBEditorWindow"), QStringLiteral("State"), QString::fromLatin1(damaged[0].Record.toBase64()));
    Window refused;
    refused.show();
    EXPECT_FALSE(IniToolbarPositionsFault(&refused.window, &ini, QStringLiteral("TBEditorWindow")).isEmpty());
    EXPECT_FALSE(IniLoadToolbarPositions(&refused.window, &ini, QStringLiteral("TBEditorWindow")));
    EXPECT_EQ(refused.window.toolBarArea(refused.a), Qt::TopToolBarArea);
    EXPECT_FALSE(refused.b->isFloating());
    ini.WriteString(QStringLiteral("TBEditorWindow"), QStringLiteral("State"), QString::fromLatin1(record.toBase64()));
    for (const char *garbled : {"AAAA!!!!", "bm90IGEgc3RhdGU="}) {
        TMemIniFile bad(QString{});
        bad.WriteString(QStringLiteral("TBEditorWindow"), QStringLiteral("State"), QString::fromLatin1(garbled));
        EXPECT_FALSE(IniLoadToolbarPositions(&refused.window, &bad, QStringLiteral("TBEditorWindow"))) << garbled;
    }
    Window restored;
    restored.show();
    EXPECT_TRUE(IniLoadToolbarPositions(&restored.window, &ini, QStringLiteral("TBEditorWindow")));
    EXPECT_EQ(restored.window.toolBarArea(restored.a), Qt::LeftToolBarArea);
    EXPECT_TRUE(restored.b->isFloating());
    EXPECT_EQ(restored.window.toolBarArea(restored.c), Qt::TopToolBarArea);
    EXPECT_TRUE(restored.window.toolBarBreak(restored.c));

    // Any one byte changed: refused, or read by Qt (which has then only sound counts to read).
    int taken = 0, refusedCount = 0;
    Window target;
    for (qsizetype i = 0; i < record.size(); ++i) {
        for (const char value : {char(0x00), char(0x7f), char(0xff), char(record.at(i) ^ 0x01)}) {
            const QByteArray r = changed(i, value);
            if (!ToolbarLayoutRecordFault(r).isEmpty()) {
                ++refusedCount;
                continue;
            }
            ++taken;
            (void)target.window.restoreState(r);
        }
    }
    EXPECT_GT(refusedCount, 0);
    EXPECT_GT(taken, 0);
}

// The four bytes of a number as Qt's record holds it (big-endian).
QByteArray int32Bytes(quint32 Value)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((Value >> (8 * (3 - i))) & 0xff);
    return b;
}

// A floating bar's packed place damaged to ffffffff fffffffd would have Qt build a bar of 32,767 x 65,535
// pixels (8.6 GB to paint it); a floating panel as large likewise. Such a record is refused with the
// reason, and through the configuration file it changes nothing; "Float" keys as large are refused the
// same way. A floating bar and panel as large as the screens' room are taken.
TEST(ToolbarPositions, AFloatingBarOrPanelLargerThanTheScreensIsRefused)
{
    const auto withLoosePanel = [](Window &W) {
        auto *loose = W.newPanel(QStringLiteral("Loose"));
        W.window.addDockWidget(Qt::BottomDockWidgetArea, loose);
        return loose;
    };
    Window w;
    QDockWidget *loose = withLoosePanel(w);
    w.show();
    dragBarTo(w.b, w.window.mapToGlobal(QPoint(300, 200)));
    ASSERT_TRUE(w.b->isFloating());
    loose->setFloating(true);
    loose->setGeometry(QRect(w.window.mapToGlobal(QPoint(30, 60)), QSize(180, 140)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return loose->isVisible(); }, HangDeadlineMs));
    const QByteArray record = w.window.saveState();
    const QSize room = ScreensRoom();
    ASSERT_TRUE(room.isValid());
    ASSERT_EQ(ToolbarLayoutRecordFault(record, room), QString());

    // The bar's name (4 characters, 8 bytes), its flags (1 byte), offset and size (4 bytes each), then its
    // packed place; the panel's name (9 characters), its flags, then left, top, width and height.
    const qsizetype bar = nameAt(record, QStringLiteral("tlbB"));
    const qsizetype panel = nameAt(record, QStringLiteral("dockLoose"));
    ASSERT_GT(bar, 0);
    ASSERT_GT(panel, 0);
    ASSERT_EQ(quint8(record.at(panel + 18)) & 2, 2); // it floats
    const auto replaced = [&record](qsizetype At, const QByteArray &Bytes) {
        QByteArray r = record;
        r.replace(At, Bytes.size(), Bytes);
        return r;
    };
    const QByteArray hugeBar = replaced(bar + 17, QByteArray::fromHex("fffffffffffffffd"));
    EXPECT_TRUE(ToolbarLayoutRecordFault(hugeBar, room).startsWith(QLatin1String("a floating toolbar larger than the screens")))
        << ToolbarLayoutRecordFault(hugeBar, room).toStdString();
    const QByteArray widePanel = replaced(panel + 27, int32Bytes(quint32(room.width()) + 1));
    EXPECT_TRUE(ToolbarLayoutRecordFault(widePanel, room).startsWith(QLatin1String("a floating panel larger than the screens")))
        << ToolbarLayoutRecordFault(widePanel, room).toStdString();
    // As large as the room: taken.
    EXPECT_EQ(ToolbarLayoutRecordFault(replaced(panel + 27, int32Bytes(quint32(room.width()))), room), QString());
    quint32 packed = 0;
    for (int i = 0; i < 4; ++i)
        packed = (packed << 8) | quint8(record.at(bar + 17 + i));
    ASSERT_EQ(packed & 1, 1u); // it floats
    // Its width (the 16 bits above the left) as wide as the room, its place kept.
    packed = (packed & 0x1ffff) | (quint32(room.width()) << 17);
    EXPECT_EQ(ToolbarLayoutRecordFault(replaced(bar + 17, int32Bytes(packed)), room), QString());

    // Through the configuration file: refused, and the window stands as it did.
    TMemIniFile ini(QString{});
    ini.WriteString(QStringLiteral("TBPlayerWindow"), QStringLiteral("State"), QString::fromLatin1(hugeBar.toBase64()));
    Window target;
    QDockWidget *targetPanel = withLoosePanel(target);
    target.show();
    EXPECT_FALSE(IniLoadToolbarPositions(&target.window, &ini, QStringLiteral("TBPlayerWindow")));
    EXPECT_FALSE(target.b->isFloating());
    EXPECT_FALSE(targetPanel->isFloating());
    EXPECT_EQ(target.window.toolBarArea(target.b), Qt::TopToolBarArea);
    for (QWidget *widget : target.window.findChildren<QWidget *>())
        EXPECT_TRUE(widget->width() <= room.width() && widget->height() <= room.height()) << widget->objectName().toStdString();

    // The "Float" keys without the record: a floating place larger than the screens is refused too.
    TMemIniFile keys(QString{});
    const QString section = QStringLiteral("TBPlayerWindowtlbB");
    keys.WriteString(section, QStringLiteral("DockedTo"), QString());
    keys.WriteInteger(section, QStringLiteral("FloatLeft"), 32768);
    keys.WriteInteger(section, QStringLiteral("FloatTop"), 32766);
    keys.WriteInteger(section, QStringLiteral("FloatWidth"), 32767);
    keys.WriteInteger(section, QStringLiteral("FloatHeight"), 65535);
    EXPECT_TRUE(IniToolbarPositionsFault(&target.window, &keys, QStringLiteral("TBPlayerWindow")).contains(QLatin1String("tlbB")));
    EXPECT_FALSE(IniLoadToolbarPositions(&target.window, &keys, QStringLiteral("TBPlayerWindow")));
    EXPECT_FALSE(target.b->isFloating());
    EXPECT_LE(target.b->height(), room.height());
}

// Where a floating bar or panel is put when it does not lie wholly on one screen's available area: two
// monitors side by side, the left one with a task bar along its bottom.
TEST(ToolbarPositions, APlaceOffTheScreensMovesWholeOntoTheNearest)
{
    const QRect left(0, 0, 1920, 1040), right(1920, 0, 2560, 1440);
    const struct {
        const char *Why;
        QRect Place, Expected;
    } cases[] = {
        {"on the left screen", {100, 100, 300, 40}, {100, 100, 300, 40}},
        {"on the right screen", {3000, 1380, 300, 60}, {3000, 1380, 300, 60}},
        {"across both, more on the right", {1800, 100, 300, 40}, {1920, 100, 300, 40}},
        {"across both, more on the left", {1700, 100, 300, 40}, {1620, 100, 300, 40}},
        {"over the task bar", {100, 1030, 300, 40}, {100, 1000, 300, 40}},
        {"beyond every screen, the right one nearest", {5000, 5000, 900, 50}, {3580, 1390, 900, 50}},
        {"above and left of every screen", {-3000, -200, 300, 40}, {0, 0, 300, 40}},
        {"below the left screen only", {200, 1200, 300, 40}, {200, 1000, 300, 40}},
        {"wider than the nearest screen", {5000, 700, 2700, 50}, {1920, 700, 2700, 50}},
        {"larger than the nearest screen", {5000, 5000, 2700, 1500}, {1920, 0, 2700, 1500}},
        // A left of the least integer, as a damaged or hand-edited file may give, level with both screens:
        // the left one is the nearer, though the right one is larger.
        {"at the least left, level with both", {std::numeric_limits<int>::min(), 500, 300, 40}, {0, 500, 300, 40}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(PlaceOnScreens(c.Place, {left, right}), c.Expected);
    }
    EXPECT_EQ(PlaceOnScreens(QRect(5000, 5000, 90, 50), {}), QRect(5000, 5000, 90, 50));

    // A smaller screen on the right. A bar it cannot hold goes whole onto the one that can; places of a
    // damaged or hand-edited file, as far as 2^31 pixels away, still go to the nearest screen.
    const QRect wide(0, 0, 1920, 1080), narrow(1920, 0, 1280, 1024);
    constexpr int least = std::numeric_limits<int>::min(), most = std::numeric_limits<int>::max();
    const struct {
        const char *Why;
        QRect Place, Expected;
    } twoSizes[] = {
        {"wider than the nearest screen, the other holds it", {5000, 100, 1500, 40}, {420, 100, 1500, 40}},
        {"taller than the nearest screen, the other holds it", {5000, 0, 300, 1050}, {1620, 0, 300, 1050}},
        {"wider than both", {5000, 100, 2000, 40}, {1920, 100, 2000, 40}},
        {"at the least place", {least, least, 300, 40}, {0, 0, 300, 40}},
        {"at the least place, wide", {least, least, 1500, 40}, {0, 0, 1500, 40}},
        {"near the greatest place", {most - 300, most - 40, 300, 40}, {2900, 984, 300, 40}},
        {"far left, level with the screens", {least, 500, 300, 40}, {0, 500, 300, 40}},
    };
    for (const auto &c : twoSizes) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(PlaceOnScreens(c.Place, {wide, narrow}), c.Expected);
    }
}

TEST(ToolbarPositions, PrefixesKeepWindowsApart)
{
    TMemIniFile ini(QString{});
    Window player, editor;
    editor.window.removeToolBar(editor.a);
    editor.window.addToolBar(Qt::RightToolBarArea, editor.a);
    editor.a->show();
    IniSaveToolbarPositions(&player.window, &ini, QStringLiteral("TBPlayerWindow"));
    IniSaveToolbarPositions(&editor.window, &ini, QStringLiteral("TBEditorWindow"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TBPlayerWindowtlbA"), QStringLiteral("DockedTo"), QString()), QStringLiteral("Top"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("TBEditorWindowtlbA"), QStringLiteral("DockedTo"), QString()), QStringLiteral("Right"));

    // A prefix without sections, or no INI object, leaves everything where it is.
    Window fresh;
    IniLoadToolbarPositions(&fresh.window, &ini, QStringLiteral("TBTranslatorWindow"));
    IniLoadToolbarPositions(&fresh.window, nullptr, QStringLiteral("TBPlayerWindow"));
    IniSaveToolbarPositions(&fresh.window, nullptr, QStringLiteral("TBPlayerWindow"));
    EXPECT_EQ(fresh.window.toolBarArea(fresh.a), Qt::TopToolBarArea);

    // The bars of a window embedded in another belong to the embedded one.
    Window outer;
    auto *inner = new QMainWindow;
    auto *own = new QToolBar(inner);
    own->setObjectName(QStringLiteral("tlbInner"));
    inner->addToolBar(own);
    outer.window.setCentralWidget(inner);
    TMemIniFile layouts(QString{});
    IniSaveToolbarPositions(&outer.window, &layouts, QStringLiteral("TBMainWindow"));
    IniSaveToolbarPositions(inner, &layouts, QStringLiteral("TBInputWindow"));
    QStringList sections;
    layouts.ReadSections(sections);
    EXPECT_FALSE(sections.contains(QStringLiteral("TBMainWindowtlbInner")));
    EXPECT_TRUE(sections.contains(QStringLiteral("TBInputWindowtlbInner")));
}

} // namespace
