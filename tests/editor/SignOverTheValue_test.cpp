// A minus typed over the selected whole value of a field that takes negative values begins the number
// typed after it, as a user meets it in the program's windows: the line position X of the editor's
// "Advanced subtitle editor" tab (-999 .. 9999) and the angle of the style organizer (-360 .. 360). The
// value the selection holds is about to be replaced: its opposite, past a limit, does not refuse the sign
// of the number typed in its place.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorFormUnit.h"
#include "EditorViews.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "LocaleGuard.h"
#include "MainUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "StyleGeneralUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitleEditing.h"
#include "SubtitlesUnit.h"
#include "TypedKeys.h"
#include "VirtualEditTree.h"
#include "VokValEdit.h"

namespace {

// The keys typed into a field holding Start, the text the field then shows and the value the window
// keeps: the line's X position, the style's angle once the field is left.
struct typedCase {
    const char *what;
    double start;
    const char *keys;
    const char *text;
    double kept;
};

const typedCase linePositionCases[] = {
    {"a negative position typed over one whose opposite passes the lower limit", 1500, "{all}-50", "-50", -50},
    {"... over the upper limit", 9999, "{all}-7", "-7", -7},
    {"the sign alone begins a number of its own", 1500, "{all}-", "-0", 0},
    {"over one whose opposite lies inside the limits", 500, "{all}-50", "-50", -50},
    {"the sign at the caret still toggles the value, within the limits", 500, "{end}-", "-500", -500},
    {"... and is refused past them", 1500, "{end}-", "1500", 1500},
};

const typedCase angleCases[] = {
    {"a negative angle typed over the upper limit", 360, "{all}-50", "-50", -50},
    {"with a fraction", 360, "{all}-12.5", "-12.5", -12.5},
    {"over the lower limit", -360, "{all}-50", "-50", -50},
    {"over an angle inside the limits", 90, "{all}-45", "-45", -45},
    {"the sign at the caret of the upper limit is refused", 360, "{end}-", "360.00", 360},
};

// A MicroDVD file of one subtitle whose line stands at X (the "{o:x,y}" code), in Work.
QString positionedLine(const QTemporaryDir &Work, int X)
{
    const QString path = Work.filePath(QStringLiteral("positioned.sub"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("{0}{50}{o:%1,20}Placed\r\n").arg(X).toLatin1());
    return path;
}

class SignOverTheValue : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(true); }
    void SetUp() override
    {
        ShowProgramWindowsOnce(true);
        StartInFramesAt25Fps();
        ASSERT_TRUE(work.isValid());
    }
    void TearDown() override
    {
        MainSubtitles->SetModified(false);
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
    }
    QTemporaryDir work;
    const localeGuard english{QLocale::English};
};

} // namespace

// The line's position X: the file opened as the Open menu opens it, its row clicked in the grid, the
// "Advanced subtitle editor" tab clicked, the field clicked and typed into.
TEST_F(SignOverTheValue, OverTheLinePositionX)
{
    ScriptedMessageBox box;
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
    TfrmEditor *e = frmEditor;
    for (const typedCase &c : linePositionCases) {
        SCOPED_TRACE(c.what);
        MainSubtitles->SetModified(false);
        ASSERT_TRUE(frmMain->OpenSubFile(positionedLine(work, int(c.start)), 0, -1));
        ASSERT_NO_FATAL_FAILURE(ShowLinePosition());
        ASSERT_EQ(e->edLinePosX->TextValue(), QString::number(int(c.start)));
        TypeIntoField(e->edLinePosX, c.keys);
        EXPECT_EQ(e->edLinePosX->TextValue(), QString::fromLatin1(c.text));
        EXPECT_EQ(MainSubtitles->Items(0)->GetLinePos(0).x(), int(c.kept));
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}

// The style's angle: the style organizer opened from the main window's Styles command, its "Text
// properties" tab clicked, the angle the style begins with typed and the field left (the organizer keeps a
// value when its field is left), then the keys typed over it and the field left again.
TEST_F(SignOverTheValue, OverTheStylesAngle)
{
    for (const typedCase &c : angleCases) {
        SCOPED_TRACE(c.what);
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        QString text;
        Extended kept = 0;
        bool typed = false;
        ModalDialogAnswerer user({[&](QDialog *d) {
            TfrmStyleOrganizer *form = frmStyleOrganizer;
            const auto close = qScopeGuard([d] { d->accept(); });
            if (d != form || !QTest::qWaitForWindowActive(d, HangDeadlineMs))
                return;
            ClickTab(form->SpTBXTabControl1, "tsText");
            TVokValEdit *angle = form->edAngle;
            const QByteArray start = (QStringLiteral("{all}") + QString::number(c.start)).toLatin1();
            TypeIntoField(angle, start.constData());
            QTest::keyClick(angle->EditBox(), Qt::Key_Tab);
            if (GlobalStyles->Items(0)->ASSSpacing() != Extended(c.start))
                return;
            TypeIntoField(angle, c.keys);
            text = angle->TextValue();
            QTest::keyClick(angle->EditBox(), Qt::Key_Tab);
            kept = GlobalStyles->Items(0)->ASSSpacing();
            typed = true;
        }});
        frmMain->aWndStyles->trigger();
        ASSERT_TRUE(typed) << "the organizer did not keep the angle " << c.start << " to type over";
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_NEAR(double(kept), c.kept, 1e-9);
    }
}

// A negative position typed into the editor, the list saved as MicroDVD through "Save first subtitles
// as..." (the MicroDVD entry of the save dialog) and the file opened again through the Open menu: the line
// stands where it was typed and its text is what it was, in the list and in the editor's fields.
TEST_F(SignOverTheValue, ANegativePositionSavedAsMicroDVDOpensAgainAsTyped)
{
    struct Case {
        const char *what;
        bool y;  // typed into Y, else into X
        const char *keys;
        QPoint placed;
    } const cases[] = {
        {"X", false, "{all}-50", QPoint(-50, 20)},
        {"Y", true, "{all}-30", QPoint(40, -30)},
        {"X at the lower limit", false, "{all}-999", QPoint(-999, 20)},
    };
    ScriptedMessageBox box;
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetEditorX);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frmMain, HangDeadlineMs));
    TfrmEditor *e = frmEditor;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShowProgramWindowsOnce(true);  // the main window has the keyboard again after the file dialogs
        MainSubtitles->SetModified(false);
        ASSERT_TRUE(frmMain->OpenSubFile(positionedLine(work, 40), 0, -1));
        ASSERT_NO_FATAL_FAILURE(ShowLinePosition());
        TypeIntoField(c.y ? e->edLinePosY : e->edLinePosX, c.keys);
        ASSERT_EQ(MainSubtitles->Items(0)->GetLinePos(0), c.placed);

        const QString saved = work.filePath(QStringLiteral("saved.sub"));
        QFile::remove(saved);
        {
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(1, saved)});
            frmMain->aSave1Sub->trigger();
            ASSERT_EQ(user.seen.size(), 1);
        }
        ASSERT_TRUE(QFile::exists(saved));
        ASSERT_FALSE(MainSubtitles->Modified());
        {
            ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, saved)});
            frmMain->aOpenMainSub->trigger();
            ASSERT_EQ(user.seen.size(), 1);
        }
        ASSERT_EQ(MainSubtitles->FileName, saved);
        ASSERT_EQ(MainSubtitles->Count(), 1);
        EXPECT_EQ(MainSubtitles->Items(0)->GetText(), QStringLiteral("Placed"));
        EXPECT_EQ(MainSubtitles->Items(0)->GetLinePos(0), c.placed);
        ASSERT_NO_FATAL_FAILURE(ShowLinePosition());
        EXPECT_EQ(e->edLinePosX->TextValue(), QString::number(c.placed.x()));
        EXPECT_EQ(e->edLinePosY->TextValue(), QString::number(c.placed.y()));
        EXPECT_EQ(e->memoText->toPlainText(), QStringLiteral("Placed"));
    }
    EXPECT_TRUE(box.Texts().isEmpty()) << box.Texts().join(QLatin1Char('\n')).toStdString();
}
