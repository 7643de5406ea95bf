// The style organizer on the program's own styles: a style made, named and changed in the window goes
// through a style file and comes back the same after everything was removed; the default style is never
// removed; "Remove unused" counts the lines of the second list too and the uses of a removed style fall
// back to the default one; a file that cannot be read or holds no styles, and an empty name, are refused
// with a message and nothing is lost.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "GlobalUnit.h"
#include "ModalDialogAnswerer.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "StyleGeneralUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitlesUnit.h"
#include "UnreadableFile.h"
#include "VirtualEditTree.h"
#include "VokColorCombo.h"
#include "VokValEdit.h"

namespace {

class StyleOrganizerWindow : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
        form.RefreshStyleList();
        form.ShowStyle(0);
    }
    void TearDown() override
    {
        GlobalStyles->Clear();
        GlobalStyles->AddDefaultStyle();
        MainSubtitles->Clear();
        SecondSubtitles->Clear();
    }
    QStringList names() const
    {
        QStringList list;
        GlobalStyles->GetStyleNames(list);
        return list;
    }
    // A style named Name added through the window.
    TStyle *newStyle(const QString &Name)
    {
        form.btnNewClick();
        form.edStyleName->selectAll();
        QTest::keyClicks(form.edStyleName, Name);
        return GlobalStyles->FindStyle(Name);
    }
    static void addSubtitle(TSubtitles *List, const QString &Style, const QString &LineStyle = QString())
    {
        TSubtitle *s = List->Add();
        TSubRec r;
        SubRecAddLine(r, QStringLiteral("text"));
        s->SetSubRec(r);
        s->SetStyle(Style);
        if (!LineStyle.isEmpty())
            s->SetLineValue(0, 1, LineStyle);
    }

    TfrmStyleOrganizer form;
};

// The four colour pickers show a style's colours by their values; "Default" stands for a colour the
// style leaves to the default style.
TEST_F(StyleOrganizerWindow, ColoursShowAsValuesWithDefaultForNone)
{
    TStyle *style = newStyle(QStringLiteral("Coloured"));
    ASSERT_NE(style, nullptr);
    style->SetColor(0, clRed);
    form.ShowStyle(1);
    TVokColorComboBox *primary = form.edColor1;
    EXPECT_EQ(primary->ColorValue(), clRed);
    EXPECT_EQ(primary->DisplayText(primary->currentIndex()), QStringLiteral("0x0000FF"));
    EXPECT_EQ(primary->ColorOf(0), clNone);
    EXPECT_EQ(primary->DisplayText(0), QStringLiteral("Default"));
    EXPECT_EQ(primary->DisplayText(primary->count() - 1), QStringLiteral("Custom..."));
    EXPECT_EQ(form.edColor2->ColorValue(), clNone); // not set: the default style's
}

TEST_F(StyleOrganizerWindow, AStyleMadeInTheWindowComesBackFromItsStyleFile)
{
    // The default style stands at the bottom of the picture and cannot be removed.
    EXPECT_TRUE(form.rbspBottom->isChecked());
    EXPECT_FALSE(form.btnDelete->isEnabled());

    form.btnNewClick();
    EXPECT_EQ(form.edStyleName->text(), QStringLiteral("New_style_0"));
    EXPECT_TRUE(form.btnDelete->isEnabled());
    // Asterisks and commas are dropped as they are typed.
    form.edStyleName->selectAll();
    QTest::keyClicks(form.edStyleName, QStringLiteral("A*,B"));
    EXPECT_EQ(form.edStyleName->text(), QStringLiteral("AB"));
    EXPECT_EQ(names(), (QStringList{DefaultStyleName, QStringLiteral("AB")}));

    form.edFontSize->SetInt64Value(30);
    form.rbspTop->setChecked(true);
    form.rbsaLeft->setChecked(true);
    form.rbBox->setChecked(true);
    form.btnI->setChecked(true);
    form.edMarginL->SetInt64Value(12);
    form.btnBClick(); // stores the controls
    TStyle *ab = GlobalStyles->FindStyle(QStringLiteral("AB"));
    ASSERT_TRUE(ab);
    const TStyleRec made = ab->StoredRec();
    EXPECT_EQ(made.FontSize, 30);
    EXPECT_EQ(made.SubPosition, 2);
    EXPECT_EQ(made.SubAlign, 1);
    EXPECT_EQ(made.BorderStyle, 3);
    EXPECT_EQ(made.FontOptions, StyleFontItalic);
    EXPECT_EQ(made.MarginL, 12);
    // What equals the default style stays unset, so the default style still speaks for it.
    EXPECT_TRUE(made.FontName.isEmpty());
    EXPECT_EQ(made.MarginR, StyleUnsetInt);
    EXPECT_EQ(made.FontColor, StyleUnsetColor);

    const QString file = path(QStringLiteral("mine.cws"));
    {
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, file)});
        form.btnSaveStylesClick();
        ASSERT_EQ(answers.seen.size(), 1);
        ASSERT_EQ(answers.seen[0].Filters.size(), 1);
        EXPECT_TRUE(answers.seen[0].Filters[0].startsWith(QStringLiteral("Cuewright styles (*.cws)")));
    }
    ASSERT_TRUE(QFile::exists(file));

    {
        ScriptedMessageBox box({IDYES});
        form.btnDeleteAllClick();
    }
    EXPECT_EQ(names(), QStringList{DefaultStyleName});
    EXPECT_EQ(form.edStyleName->text(), DefaultStyleName);

    {
        ScriptedMessageBox box({IDYES});
        ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, file)});
        form.btnLoadStylesClick();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you really want to load new styles?\r(existing styles will be deleted!)"));
    }
    EXPECT_EQ(names(), (QStringList{DefaultStyleName, QStringLiteral("AB")}));
    ab = GlobalStyles->FindStyle(QStringLiteral("AB"));
    ASSERT_TRUE(ab);
    ab->SetInheritDefault(false);
    const TStyleRec back = ab->StoredRec();
    EXPECT_EQ(back.FontSize, made.FontSize);
    EXPECT_EQ(back.SubPosition, made.SubPosition);
    EXPECT_EQ(back.SubAlign, made.SubAlign);
    EXPECT_EQ(back.BorderStyle, made.BorderStyle);
    EXPECT_EQ(back.FontOptions, made.FontOptions);
    EXPECT_EQ(back.MarginL, made.MarginL);
    EXPECT_EQ(back.MarginR, StyleUnsetInt);
    EXPECT_TRUE(back.FontName.isEmpty());

    // The window shows it as it was made when its row is chosen.
    form.StyleTree->SetFocusedNode(form.StyleTree->RootNode(1));
    ASSERT_EQ(form.CurrentStyleIndex, 1);
    EXPECT_EQ(form.edStyleName->text(), QStringLiteral("AB"));
    EXPECT_EQ(form.edFontSize->GetInt64Value(), 30);
    EXPECT_TRUE(form.rbspTop->isChecked());
    EXPECT_TRUE(form.rbBox->isChecked());
    EXPECT_TRUE(form.btnI->isChecked());
    EXPECT_TRUE(form.edFontName->text().isEmpty());

    // A later change of the default style reaches every style that did not set the value itself.
    form.StyleTreeSelectCell(0);
    form.edFontName->setText(QStringLiteral("DejaVu Sans"));
    form.SaveStyle();
    ab->SetInheritDefault(true);
    EXPECT_EQ(ab->GetStrValue(1), QStringLiteral("DejaVu Sans"));
}

TEST_F(StyleOrganizerWindow, LoadingAskedNoOpensNothingAndABadFileLeavesTheStylesAsTheyWere)
{
    ASSERT_TRUE(newStyle(QStringLiteral("Kept")));
    {
        ScriptedMessageBox box({IDNO});
        ModalDialogAnswerer answers;
        form.btnLoadStylesClick();
        EXPECT_TRUE(answers.seen.isEmpty());
    }
    const QString noStyles = write(QStringLiteral("notes.cws"), "just some words\n[Other]\nKey=1\n");
    const QString unreadable = write(QStringLiteral("locked.cws"), "[Styles]\nStyleCount=1\n");
    {
        UnreadableFile guard(unreadable);
        for (const QString &file : {noStyles, unreadable}) {
            ScriptedMessageBox box({IDYES});
            ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, file)});
            form.btnLoadStylesClick();
            ASSERT_EQ(box.calls.size(), 2) << file.toStdString();
            EXPECT_TRUE(box.calls[1].Text.startsWith(QStringLiteral("Error loading file ") + file))
                << box.calls[1].Text.toStdString();
            EXPECT_EQ(box.calls[1].Kind, MK_Error);
            EXPECT_EQ(names(), (QStringList{DefaultStyleName, QStringLiteral("Kept")}));
        }
    }
}

TEST_F(StyleOrganizerWindow, RemovingKeepsTheDefaultStyleAndWhatEitherListUses)
{
    ASSERT_TRUE(newStyle(QStringLiteral("Main")));
    ASSERT_TRUE(newStyle(QStringLiteral("SecondLine")));
    ASSERT_TRUE(newStyle(QStringLiteral("Unused")));
    ASSERT_TRUE(newStyle(QStringLiteral("Gone")));
    addSubtitle(MainSubtitles, QStringLiteral("Main"));
    addSubtitle(SecondSubtitles, QString(), QStringLiteral("SecondLine"));
    addSubtitle(SecondSubtitles, QStringLiteral("Gone"));

    // The shown style "Gone" is removed after the question; its subtitle falls back to the default style.
    {
        ScriptedMessageBox box({IDYES});
        form.btnDeleteClick();
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_EQ(box.calls[0].Text, QStringLiteral("Do you want to remove style Gone?"));
    }
    EXPECT_EQ(SecondSubtitles->Items(1)->Style(), QString());
    EXPECT_EQ(form.edStyleName->text(), QStringLiteral("Unused"));

    {
        ScriptedMessageBox box({IDYES});
        form.btnDeleteUnusedClick();
    }
    EXPECT_EQ(names(), (QStringList{DefaultStyleName, QStringLiteral("Main"), QStringLiteral("SecondLine")}));

    // The default style: no removal, no new name.
    form.StyleTreeSelectCell(0);
    EXPECT_FALSE(form.btnDelete->isEnabled());
    {
        ScriptedMessageBox box({IDYES});
        form.btnDeleteClick();
        EXPECT_TRUE(box.calls.isEmpty());
    }
    EXPECT_TRUE(form.edStyleName->isReadOnly());
    {
        ScriptedMessageBox box({IDYES});
        form.btnDeleteAllClick();
    }
    EXPECT_EQ(names(), QStringList{DefaultStyleName});
    EXPECT_EQ(MainSubtitles->Items(0)->Style(), QString());
    EXPECT_EQ(SecondSubtitles->Items(0)->Lines().at(0).Style, QString());
}

TEST_F(StyleOrganizerWindow, AnEmptyNameIsRefusedAndTheStyleKeepsItsName)
{
    ASSERT_TRUE(newStyle(QStringLiteral("Named")));
    ScriptedMessageBox box;
    form.edStyleName->selectAll();
    QTest::keyClick(form.edStyleName, Qt::Key_Delete);
    EXPECT_EQ(names(), (QStringList{DefaultStyleName, QStringLiteral("Named")}));
    QTest::keyClick(form.edStyleName, Qt::Key_Return); // leaving the edit
    ASSERT_EQ(box.calls.size(), 1);
    EXPECT_EQ(box.calls[0].Text, S_MSG_StyleNameEmpty);
    EXPECT_EQ(form.edStyleName->text(), QStringLiteral("Named"));
}

} // namespace
