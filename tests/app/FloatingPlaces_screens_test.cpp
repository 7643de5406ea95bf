// Floating bars on two screens side by side, the left one the smaller (the platform of this test program
// gives Qt two screens, tests/data/TwoScreens.json): a bar whose place lies where no screen is (a third
// monitor that is gone, a damaged or hand-edited configuration) comes whole onto the nearer of the two
// when the program starts, from Qt's record or from the keys when the record is empty, and the close
// writes its place on that screen.
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <algorithm>
#include <limits>

#include "HangDeadline.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SubtitlesUnit.h"
#include "ToolbarDrag.h"

namespace {

void closeProgram()
{
    MainSubtitles->SetModified(false);
    ASSERT_TRUE(frmMain->FormCloseQuery());
    DestroyProgramWindows();
}

std::string shown(const QRect &R)
{
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

const QString section = QStringLiteral("TBMainWindowtlbMain");

QRect writtenPlace(const QString &File)
{
    TMemIniFile ini(File);
    const auto read = [&](const char *Key) { return ini.ReadInteger(section, QLatin1String(Key), -1); };
    return {read("FloatLeft"), read("FloatTop"), read("FloatWidth"), read("FloatHeight")};
}

// The two screens' areas, the left one first.
std::pair<QRect, QRect> screenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    std::sort(areas.begin(), areas.end(), [](const QRect &A, const QRect &B) { return A.left() < B.left(); });
    return {areas.value(0), areas.value(1)};
}

TEST(FloatingPlacesOnTwoScreens, ABarWhereNoScreenIsComesWholeOntoTheNearerScreen)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "this program runs on the two screens ctest gives it (QT_QPA_PLATFORM)";
    const auto [left, right] = screenAreas();
    ASSERT_LT(left.width() * left.height(), right.width() * right.height());
    ASSERT_EQ(left.right() + 1, right.left());
    constexpr int least = std::numeric_limits<int>::min();
    enum class screen { left, right };
    const struct {
        const char *Name;
        bool Record;  // the place in Qt's record; else in the keys, the record empty
        QPoint Place;
        screen Onto;
    } cases[] = {
        {"right of the right screen, Qt's record", true, {right.right() + 2000, 300}, screen::right},
        {"right of the right screen, the keys", false, {right.right() + 2000, 300}, screen::right},
        {"below the right screen, the keys", false, {right.left() + 200, right.bottom() + 500}, screen::right},
        {"left of the left screen, the keys", false, {-3000, 300}, screen::left},
        // The larger right screen overlapped it by QRect's reckoning.
        {"at the least left, level with both, the keys", false, {least, 300}, screen::left},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir program;
        ASSERT_TRUE(program.isValid());
        const QString config = program.filePath(QStringLiteral("Cuewright.ini"));
        ScriptedMessageBox box;
        StartProgramIn(program);
        // The main toolbar dragged out of its dock, as a user lets it float, narrower than either screen.
        QToolBar *bar = frmMain->tlbMain;
        const QPoint handle = ToolBarHandleOnScreen(bar);
        DragToolBarByHandle(bar, {handle + QPoint(300, 0), handle + QPoint(300, 300)});
        ASSERT_TRUE(bar->isFloating());
        const QSize size(std::min(left.width(), right.width()) / 2, bar->height());
        bar->setGeometry(QRect(c.Record ? c.Place : bar->pos(), size));
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() && bar->size() == size; }, HangDeadlineMs));
        ASSERT_NO_FATAL_FAILURE(closeProgram());
        {
            TMemIniFile ini(config);
            if (!c.Record) {
                ini.WriteString(QStringLiteral("TBMainWindow"), QStringLiteral("State"), QString());
                ini.WriteInteger(section, QStringLiteral("FloatLeft"), c.Place.x());
                ini.WriteInteger(section, QStringLiteral("FloatTop"), c.Place.y());
                ASSERT_TRUE(ini.UpdateFile());
            }
        }
        ASSERT_EQ(writtenPlace(config).topLeft(), c.Place);

        StartProgramIn(program);
        bar = frmMain->tlbMain;
        const QRect onto = c.Onto == screen::left ? left : right;
        const auto whole = [&] { return bar->isVisible() && bar->isFloating() && onto.contains(bar->frameGeometry()); };
        EXPECT_TRUE(QTest::qWaitFor(whole, HangDeadlineMs)) << shown(bar->frameGeometry());
        EXPECT_EQ(bar->size(), size);
        EXPECT_EQ(box.Texts(), QStringList{});
        ASSERT_NO_FATAL_FAILURE(closeProgram());
        const QRect written = writtenPlace(config);
        EXPECT_TRUE(onto.contains(written)) << shown(written);
    }
}

} // namespace
