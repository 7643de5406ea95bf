// The configuration file on the real windows: a first close writes every section in its order, the next
// start brings back the settings, a hidden editor column and the maximised main window; a file that
// cannot be read at start or written at close is kept byte for byte with one message; a file cut at any
// byte loads without harm; the state of single controls survives a save and load.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>

#include "EditorFormUnit.h"
#include "GlobalUnit.h"
#include "HangDeadline.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "MemIniFile.h"
#include "OcrErrorListUnit.h"
#include "PlayListUnit.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ReadOnlyFile.h"
#include "ScratchFolder.h"
#include "ScriptedMessageBox.h"
#include "StyleGeneralUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubtitleGeneralUnit.h"
#include "TranslatorFormUnit.h"
#include "UnreadableFile.h"
#include "ValEditCommon.h"
#include "VirtualEditTree.h"
#include "VokButtonValEdit.h"
#include "VokCommonDialogs.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"
#include "VokValEdit.h"

namespace {

// Saves and loads the configuration through the program's real windows, which are shown once for
// the suite and shared by the fixture's tests. SetUp resets the settings before each of those
// tests. A typical test then saves to a file in the scratch folder, moves windows, settings or
// globals away from what was saved, loads, and compares. The move in between matters, since
// without it a load that did nothing would pass. Windows, the default subtitle properties, styles
// and OCR rules outlive a test, so changes to them can reach the next one unless they are put
// back. The ControlState test at the end needs none of this: it builds its own controls and passes
// them through an ini object directly.
class ConfigurationFile : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { ShowProgramWindowsOnce(); }

    // A failed assertion here makes GoogleTest skip the test body, so no test runs without its
    // scratch folder. The scripted IDYES stands ready while the reset runs, so a question asked by
    // it cannot hold up the run.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ScriptedMessageBox yes({IDYES});
        frmInput->aResetConfigExecute();
    }

    // The page found is dereferenced at once, so Path must name an existing setting. Writing to
    // the returned object changes the stored value only; setValue also passes the change on.
    static TVokConfigObject &config(const char *Path)
    {
        return *frmInput->Config->FindPage(QLatin1String(Path))->Config();
    }
    // Storing IntValue is not enough: FireSetting for the same path is what carries the value to
    // the program's own fields, such as frmInput->MRUCount.
    static void setValue(const char *Path, Int64 Value)
    {
        TVokConfigObject &c = config(Path);
        c.IntValue = Value;
        frmInput->FireSetting(QLatin1String(Path));
    }
    // The grid is looked up by its object name and the result is null if no such child exists, so
    // the caller checks it before use.
    static TVirtualEditTree *editorGrid() { return frmEditor->findChild<TVirtualEditTree *>(QStringLiteral("SubtitleTree")); }

    // A file that cannot be opened gives the same empty array as an empty file, so a test that
    // compares contents first makes sure that what it read is not empty.
    static QByteArray readAll(const QString &Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Gives the section names in file order, with repeated sections kept, so positions in the list
    // can be compared. For a line "[Various]" the bracket closes at index 8, and mid(1, 7) yields
    // "Various".
    static QStringList sectionsOf(const QString &Path)
    {
        QStringList sections;
        for (const QByteArray &line : readAll(Path).split('\n'))
            if (line.startsWith('['))
                sections.append(QString::fromUtf8(line.mid(1, line.indexOf(']') - 1)));
        return sections;
    }
};

TEST_F(ConfigurationFile, AFirstCloseWritesEverySectionInItsOrder)
{
    const QString file = path(QStringLiteral("Cuewright.ini"));
    frmInput->LoadConfiguration(file); // no file: every default
    EXPECT_DOUBLE_EQ(GlobalFPS, 25.0);
    ASSERT_TRUE(frmInput->SaveConfiguration(file));

    const QStringList sections = sectionsOf(file);
    // The groups of sections in the order the close writes them, each found after the one before.
    const QStringList order{QStringLiteral("Various"), QStringLiteral("CW_Config.Language"),
                            QStringLiteral("CW_Config.Editor.GridFonts"), QStringLiteral("DefaultSubInfo"),
                            QStringLiteral("MainWinDimensions"),
                            QStringLiteral("StyleWinDimensions"), QStringLiteral("PlayListWinDimensions"),
                            QStringLiteral("GridColumnSizes"), QStringLiteral("TBMainWindow"),
                            QStringLiteral("MRU List mruSub1"), QStringLiteral("MRU List mruMVD"),
                            QStringLiteral("MRU List mruAvi"), QStringLiteral("MRU List mruWorkspace"),
                            QStringLiteral("MRU List mruDVD"), QStringLiteral("MRU List mruPLS"),
                            QStringLiteral("Styles"), QStringLiteral("OCR_Errors")};
    // Position of the last section found, or -1 before the first. Each search starts one past it,
    // so a section standing too early is not found and fails just as a missing one does. A failure
    // leaves the position alone, and the remaining names are still checked against the last good
    // place.
    qsizetype at = -1;
    for (const QString &name : order) {
        const qsizetype found = sections.indexOf(name, at + 1);
        EXPECT_GT(found, at) << name.toStdString() << " missing or out of order in " << sections.join(QLatin1Char(',')).toStdString();
        if (found > at)
            at = found;
    }
    // The shortcuts between the default subtitle properties and the layout, when there are any.
    if (frmMain->Keyboard->Actions()->Count() > 0) {
        // A missing section gives -1, which fails the first comparison, so the second cannot let
        // it pass unnoticed.
        const qsizetype keys = sections.indexOf(QStringLiteral("Keyboard Controls"));
        EXPECT_GT(keys, sections.indexOf(QStringLiteral("DefaultSubInfo")));
        EXPECT_LT(keys, sections.indexOf(QStringLiteral("MainWinDimensions")));
    }
    TMemIniFile ini(file);
    // Of these two frame rate keys only Default may reach the file.
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("CW_Config.FrameRate"), QStringLiteral("Default")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("CW_Config.FrameRate"), QStringLiteral("Current")));
    // The fallback of 0 differs from the expected 384, so a missing key fails here instead of
    // looking right.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("DefaultSubInfo"), QStringLiteral("PlayResX"), 0), 384);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Various"), QStringLiteral("LastSelectedTheme"), QString()), QStringLiteral("Default"));
}

TEST_F(ConfigurationFile, TheNextStartBringsBackSettingsColumnsAndTheMaximisedWindow)
{
    const QString file = path(QStringLiteral("Cuewright.ini"));
    TVirtualEditTree *grid = editorGrid();
    ASSERT_NE(grid, nullptr);
    // Columns up to index 3 are used below, so at least four must exist.
    ASSERT_GT(grid->Header()->ColumnCount(), 3);
    // The values set from here on differ from those put in before the load further down: 3 against
    // 10 for the count, 77 against 40 and 123 against 60 for the widths.
    setValue("General.MRUCount", 3);
    grid->Header()->Column(3)->SetWidth(77);
    grid->Header()->Column(3)->SetVisible(false);
    grid->Header()->Column(1)->SetWidth(123);
    grid->Header()->Column(2)->SetPosition(0);
    frmMain->showMaximized();
    DefaultSubtitleInfo.Title = QStringLiteral("Zkouška – ünïcode");
    DefaultSubtitleInfo.SynchPoint = QStringLiteral("first line\r\nsecond line");
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    {
        // Looks at the file itself, so that a mistake made alike in saving and loading cannot
        // cancel itself out. The fallback of true for the hidden column makes a missing key fail.
        TMemIniFile ini(file);
        EXPECT_EQ(ini.ReadString(QStringLiteral("MainWinDimensions"), QStringLiteral("WindowState"), QString()), QStringLiteral("Maximized"));
        EXPECT_FALSE(ini.ReadBool(QStringLiteral("GridColumnSizes"), QStringLiteral("SubtitleTree_column_3_visible"), true));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("CW_Config.General"), QStringLiteral("MRUCount"), 0), 3);
    }

    // As at a new start: everything back to what a fresh program has, then the file.
    setValue("General.MRUCount", 10);
    grid->Header()->Column(3)->SetVisible(true);
    grid->Header()->Column(3)->SetWidth(40);
    grid->Header()->Column(1)->SetWidth(60);
    grid->Header()->Column(2)->SetPosition(2);
    frmMain->showNormal();
    DefaultSubtitleInfo = TSubtitleInfo();
    frmInput->LoadConfiguration(file);
    // The program's field and the setting's stored value are checked apart, because a load has to
    // update both.
    EXPECT_EQ(frmInput->MRUCount, 3);
    EXPECT_EQ(config("General.MRUCount").IntValue, 3);
    EXPECT_FALSE(grid->Header()->Column(3)->Visible());
    grid->Header()->Column(3)->SetVisible(true); // a hidden column keeps its width for when it is shown
    EXPECT_EQ(grid->Header()->Column(3)->Width(), 77);
    EXPECT_EQ(grid->Header()->Column(1)->Width(), 123);
    EXPECT_EQ(grid->Header()->Column(2)->Position(), 0);
    EXPECT_TRUE(frmMain->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(DefaultSubtitleInfo.Title, QStringLiteral("Zkouška – ünïcode"));
    // An ini value takes up one line, so the line break inside this text survives only if it is
    // stored in an escaped form.
    EXPECT_EQ(DefaultSubtitleInfo.SynchPoint, QStringLiteral("first line\r\nsecond line"));
    // This property was never changed, so the default itself has to come through the save and
    // load.
    EXPECT_EQ(DefaultSubtitleInfo.PlayResY, 288);

    // With RetainPosition 0 the layout in the file is left alone.
    frmMain->showNormal();
    grid->Header()->Column(3)->SetVisible(true);
    grid->Header()->Column(2)->SetPosition(2);
    setValue("General.UserInterface.Toolbars.RetainPosition", 0);
    ASSERT_TRUE(frmInput->SaveConfiguration(path(QStringLiteral("none.ini"))));
    {
        TMemIniFile ini(path(QStringLiteral("none.ini")));
        // Planted by hand, so the file asks for a maximised window whatever the save wrote with
        // this setting. The window can then stay normal only if the load passes over the layout.
        ini.WriteString(QStringLiteral("MainWinDimensions"), QStringLiteral("WindowState"), QStringLiteral("Maximized"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    frmInput->LoadConfiguration(path(QStringLiteral("none.ini")));
    EXPECT_FALSE(frmMain->windowState().testFlag(Qt::WindowMaximized));
    // The loads above filled this global with the file's values; later tests should find it as
    // new.
    DefaultSubtitleInfo = TSubtitleInfo();
}

// The translator's panes on its tab at the window's size: the text column takes what the other three
// leave (it showed about 15 pixels and "..." before), and the widths the user gave come back.
TEST_F(ConfigurationFile, TheTranslatorsColumnsComeBackAndItsTextColumnsFillThePanes)
{
    const QString file = path(QStringLiteral("Cuewright.ini"));
    // The translator's tab has to be the current one, or its panes would be neither visible nor
    // laid out at the window's size.
    frmMain->mainPageControl->setCurrentIndex(2);
    TVirtualEditTree *panes[] = {frmTranslator->trTreeTop, frmTranslator->trTreeBottom};
    // True when the fourth column takes the pane's width less the other three columns and a fixed
    // 21 pixels. With columns of 33, 110 and 110 in a pane 600 wide, it must be 600 - 253 - 21 =
    // 326.
    auto fills = [](TVirtualEditTree *Pane) {
        TVTEditHeader *header = Pane->Header();
        const int others = header->Column(0)->Width() + header->Column(1)->Width() + header->Column(2)->Width();
        return header->Column(3)->Width() == Pane->width() - others - 21;
    };
    for (TVirtualEditTree *pane : panes) {
        // Showing the tab and sizing its panes may need the event loop, so the condition is polled
        // up to the deadline instead of being checked once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pane->isVisible() && fills(pane); }, HangDeadlineMs)) << pane->objectName().toStdString();
        EXPECT_GT(pane->Header()->Column(3)->Width(), 200);
    }
    panes[0]->Header()->Column(1)->SetWidth(150);
    panes[0]->Header()->Column(2)->SetWidth(95);
    panes[1]->Header()->Column(0)->SetWidth(50);
    ASSERT_TRUE(frmInput->SaveConfiguration(file));

    // As at a new start: the window's own widths, then the file.
    for (TVirtualEditTree *pane : panes) {
        pane->Header()->Column(0)->SetWidth(33);
        pane->Header()->Column(1)->SetWidth(110);
        pane->Header()->Column(2)->SetWidth(110);
    }
    frmInput->LoadConfiguration(file);
    // The user's widths must be there as soon as the load returns; only the text column, which
    // follows the pane's size, is given time to settle.
    EXPECT_EQ(panes[0]->Header()->Column(1)->Width(), 150);
    EXPECT_EQ(panes[0]->Header()->Column(2)->Width(), 95);
    EXPECT_EQ(panes[1]->Header()->Column(0)->Width(), 50);
    for (TVirtualEditTree *pane : panes)
        EXPECT_TRUE(QTest::qWaitFor([&] { return fills(pane); }, HangDeadlineMs)) << pane->objectName().toStdString();
    // The window is shared, so the first tab is put back for the tests that follow.
    frmMain->mainPageControl->setCurrentIndex(0);
}

// "Load specific layout file" without a file named reads an empty layout: the main window, the style
// organizer and the playlist window keep their sizes and are centred on the screen.
TEST_F(ConfigurationFile, ALayoutFileNotNamedCentresTheThreeWindows)
{
    const QString file = path(QStringLiteral("Cuewright.ini"));
    setValue("General.UserInterface.Toolbars.RetainPosition", 1);
    ASSERT_EQ(frmInput->RetainPosition, 1);
    // The empty name is the case under test: with a file named here, the load would have a layout
    // to take.
    ASSERT_TRUE(frmInput->LayoutFile.isEmpty());
    // Saved before the windows are resized and moved below, so any layout in this file describes
    // their earlier state.
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    const QSize mainSize = frmMain->size();
    QWidget *windows[] = {frmMain, frmStyleOrganizer, frmPlayList};
    QSize sizes[] = {QSize(820, 610), QSize(650, 490), QSize(610, 250)};
    for (int i = 0; i < 3; ++i) {
        // A window does not go below its minimum size, so the wanted size is raised to it first.
        // With a minimum of 700 by 400, for instance, 650 by 490 becomes 700 by 490, and the later
        // comparison still holds.
        sizes[i] = sizes[i].expandedTo(windows[i]->minimumSize());
        // Back to normal before the resize, since a maximised window has its size set by the
        // screen. The move to a corner then makes sure that centring has something to do.
        windows[i]->showNormal();
        windows[i]->resize(sizes[i]);
        windows[i]->move(3, 7);
    }
    frmInput->LoadConfiguration(file);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(windows[i]->objectName().toStdString());
        const QRect screen = windows[i]->screen()->geometry();
        EXPECT_EQ(windows[i]->size(), sizes[i]);
        // Centring is reckoned on the whole screen, without taking off panels or task bars. On a
        // screen of 1920 by 1080 at the origin, a window of 820 by 610 belongs at (550, 235).
        EXPECT_EQ(windows[i]->pos(), QPoint(screen.left() + (screen.width() - sizes[i].width()) / 2,
                                            screen.top() + (screen.height() - sizes[i].height()) / 2));
    }
    frmStyleOrganizer->hide();
    frmPlayList->hide();
    frmMain->resize(mainSize);
}

TEST_F(ConfigurationFile, StylesAndTheErrorListAreKeptOnlyWhenTheSettingsSaySo)
{
    const QString file = path(QStringLiteral("Cuewright.ini"));
    ASSERT_NE(GlobalStyles, nullptr);
    TStyle *style = GlobalStyles->AddNewStyle();
    style->Local = true;
    // Kept as a copy, because the style itself is deleted below and is looked up by name from then
    // on.
    const QString name = style->Name();
    // A copy of the whole rule list; assigning it back removes the added rule without having to
    // search for it.
    const tOcrErrors rulesBefore = OcrErrors;
    AddOcrErrorAnywhere(QStringLiteral("qq1"), QStringLiteral("qql"));
    const auto hasRule = [] {
        return std::any_of(OcrErrors.Items.cbegin(), OcrErrors.Items.cend(), [](const tOcrItem &Rule) {
            return Rule.SearchFor == QLatin1String("qq1") && Rule.ReplaceWith == QLatin1String("qql");
        });
    };
    // Both gone from memory, as at the start of the next run.
    const auto forget = [&] {
        GlobalStyles->DeleteStyle(name);
        OcrErrors = rulesBefore;
        // With both shown to be gone, whatever is found after the next load must have come from
        // the file.
        ASSERT_EQ(GlobalStyles->FindStyle(name), nullptr);
        ASSERT_FALSE(hasRule());
    };
    // Runs however the test ends, including the early return of a failed assertion, so the added
    // style and rule do not leak into other tests. The style is looked up first because it may
    // already be gone.
    const auto restore = qScopeGuard([&] {
        if (GlobalStyles->FindStyle(name))
            GlobalStyles->DeleteStyle(name);
        OcrErrors = rulesBefore;
    });

    // On, as the settings start: both are written and read back.
    ASSERT_TRUE(config("General.SaveStyles").BoolValue);
    ASSERT_TRUE(config("General.SaveOCR").BoolValue);
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    forget();
    frmInput->LoadConfiguration(file);
    EXPECT_NE(GlobalStyles->FindStyle(name), nullptr);
    EXPECT_TRUE(hasRule());

    // Off: a file whose settings say so brings back neither, though it holds both sections (an earlier
    // run wrote them); the next close writes neither.
    {
        // Edited in the file rather than set in the program, so that both sections stay in it and
        // the settings in memory are still on. The load therefore has to go by the settings it has
        // just read when it decides about the two sections.
        TMemIniFile ini(file);
        ini.WriteBool(QStringLiteral("CW_Config.General"), QStringLiteral("SaveStyles"), false);
        ini.WriteBool(QStringLiteral("CW_Config.General"), QStringLiteral("SaveOCR"), false);
        ASSERT_TRUE(ini.UpdateFile());
    }
    ASSERT_TRUE(sectionsOf(file).contains(QStringLiteral("Styles")));
    ASSERT_TRUE(sectionsOf(file).contains(QStringLiteral("OCR_Errors")));
    forget();
    frmInput->LoadConfiguration(file);
    EXPECT_FALSE(config("General.SaveStyles").BoolValue);
    EXPECT_FALSE(config("General.SaveOCR").BoolValue);
    EXPECT_EQ(GlobalStyles->FindStyle(name), nullptr);
    EXPECT_FALSE(hasRule());
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    // Both sections stood in this file before the save, so it must remove old ones and not merely
    // refrain from writing new ones.
    EXPECT_FALSE(sectionsOf(file).contains(QStringLiteral("Styles")));
    EXPECT_FALSE(sectionsOf(file).contains(QStringLiteral("OCR_Errors")));
}

TEST_F(ConfigurationFile, AFileThatCannotBeReadOrWrittenIsKeptWithOneMessage)
{
    const QString file = path(QStringLiteral("Cuewright.ini"));
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    const QByteArray before = readAll(file);
    ASSERT_FALSE(before.isEmpty());
    // Makes the memory differ from the file, so that a save which did go through would change the
    // bytes.
    setValue("General.MRUCount", 7);
    {
        ReadOnlyFile readOnly(file);
        ScriptedMessageBox box;
        EXPECT_FALSE(frmInput->SaveConfiguration(file));
        // An assertion that ends the test, because the next line reads the first message.
        ASSERT_EQ(box.calls.size(), 1);
        EXPECT_TRUE(box.calls.at(0).Text.contains(file)) << box.calls.at(0).Text.toStdString();
    }
    EXPECT_EQ(readAll(file), before);

    // There at start but unreadable: this run has the defaults, and the close leaves the file alone.
    {
        UnreadableFile unreadable(file);
        frmInput->LoadConfiguration(file);
        // The setting was 7 in memory, so 10 shows that a load which cannot read its file still
        // applies the defaults instead of leaving the values as they were.
        EXPECT_EQ(frmInput->MRUCount, 10);
    }
    {
        ScriptedMessageBox box;
        // The block that made the file unreadable has ended, and the bytes are read back just
        // below. The refusal thus comes from the earlier failed load being remembered, not from
        // the state of the file now; otherwise defaults would overwrite settings the user never
        // saw loaded.
        EXPECT_FALSE(frmInput->SaveConfiguration(file));
        EXPECT_EQ(box.calls.size(), 1);
    }
    EXPECT_EQ(readAll(file), before);
    // Another file is written as usual.
    ScriptedMessageBox none;
    // The refusal belongs to the one file that failed to load, so saving under another name works
    // and brings no message.
    EXPECT_TRUE(frmInput->SaveConfiguration(path(QStringLiteral("other.ini"))));
    EXPECT_TRUE(none.calls.isEmpty());
}

TEST_F(ConfigurationFile, AFileCutAtAnyByteLoadsWithDefaultsForWhatIsLost)
{
    const QString file = path(QStringLiteral("full.ini"));
    // Three values keep the outcomes apart: 3 is in the file, 5 is set before each load, and 10 is
    // the default for a lost line.
    setValue("General.MRUCount", 3);
    ASSERT_TRUE(frmInput->SaveConfiguration(file));
    const QByteArray full = readAll(file);
    const QByteArray line = "MRUCount=3\n";
    const qsizetype lineAt = full.indexOf(line);
    ASSERT_GE(lineAt, 0);
    // Every byte around the setting's line, and a spread over the whole file.
    QList<qsizetype> cuts;
    // Runs from three bytes before the line to one past its newline, 16 cuts in all, so each byte
    // of the key, the equals sign, the digit and the newline is lost in turn.
    for (qsizetype c = lineAt - 3; c <= lineAt + line.size() + 1; ++c)
        cuts.append(c);
    // Goes from 0, an empty file, to the full size, the whole file, in 61 steps.
    for (int i = 0; i <= 60; ++i)
        cuts.append(full.size() * i / 60);
    const QString cut = path(QStringLiteral("cut.ini"));
    for (const qsizetype at : std::as_const(cuts)) {
        write(QStringLiteral("cut.ini"), full.left(at));
        setValue("General.MRUCount", 5);
        frmInput->LoadConfiguration(cut);
        // The line is 11 bytes with its newline, and the value counts once its digit is there. If
        // the line began at 100, a cut at 110 would keep "MRUCount=3" and give 3, while a cut at
        // 109 would leave "MRUCount=" and give the default of 10. The newline itself is not
        // needed.
        const int expected = at >= lineAt + line.size() - 1 ? 3 : 10;
        EXPECT_EQ(frmInput->MRUCount, expected) << "cut at " << at;
    }
}

TEST(ControlState, EveryKindOfControlSurvivesASaveAndLoad)
{
    // Parent of the controls below, which are deleted with it when the test ends.
    QWidget owner;
    auto *check = new QCheckBox(&owner);
    // The object name followed by a suffix forms the key, as in cmbList_value or edVal_valType.
    // Controls that share a section therefore need names of their own.
    check->setObjectName(QStringLiteral("cbThing"));
    auto *action = new QAction(&owner);
    action->setObjectName(QStringLiteral("aThing"));
    action->setCheckable(true);
    auto *dialog = new TVokOpenDialog(&owner);
    dialog->setObjectName(QStringLiteral("dlgOpen"));
    auto *edit = new QLineEdit(&owner);
    edit->setObjectName(QStringLiteral("edThing"));
    auto *memo = new QPlainTextEdit(&owner);
    memo->setObjectName(QStringLiteral("memoLogExpression"));
    auto *list = new QComboBox(&owner);
    list->setObjectName(QStringLiteral("cmbList"));
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto *combo = new QComboBox(&owner);
    combo->setObjectName(QStringLiteral("cmbFree"));
    // The text set later is not among the items, of which there are none, so an index alone could
    // not bring it back.
    combo->setEditable(true);
    auto *tabs = new QTabWidget(&owner);
    tabs->setObjectName(QStringLiteral("pcTabs"));
    for (int i = 0; i < 3; ++i)
        tabs->addTab(new QWidget, QString::number(i));
    auto *val = new TVokValEdit(&owner);
    val->setObjectName(QStringLiteral("edVal"));
    auto *buttonVal = new TVokButtonValEdit(&owner);
    buttonVal->setObjectName(QStringLiteral("edBtnVal"));

    check->setChecked(true);
    action->setChecked(true);
    dialog->SetInitialDir(QStringLiteral("/tmp/dïr"));
    // Holds quotes and a backslash followed by the letter n, which must come back as two
    // characters and not be taken for a line break.
    edit->setText(QStringLiteral("one \"quoted\" \\n text"));
    memo->setPlainText(QStringLiteral("a\nb"));
    list->setCurrentIndex(2);
    combo->setCurrentText(QStringLiteral("free text"));
    tabs->setCurrentIndex(2);
    val->SetValType(etHMS);
    val->SetTextValue(QStringLiteral("0:01:02.500"));
    buttonVal->SetValType(etExtended);
    buttonVal->SetText(QStringLiteral("12.5"));

    // Made without a file name and never written out, so the values pass from save to load within
    // this object.
    TMemIniFile ini(QString{});
    const QString s = QStringLiteral("Workspace.Values.Editor");
    // The casts choose the overload by the pointer's declared type, so the check box is saved as a
    // general button and the dialog through its base class.
    SaveControlState(static_cast<const QAbstractButton *>(check), &ini, s);
    SaveControlState(static_cast<const QAction *>(action), &ini, s);
    SaveControlState(static_cast<const TVokFileDialogBase *>(dialog), &ini, s);
    SaveControlState(static_cast<const QLineEdit *>(edit), &ini, s);
    SaveControlState(static_cast<const QPlainTextEdit *>(memo), &ini, s);
    SaveControlState(static_cast<const QComboBox *>(list), &ini, s);
    SaveControlState(static_cast<const QComboBox *>(combo), &ini, s);
    SaveControlState(static_cast<const QTabWidget *>(tabs), &ini, s);
    SaveControlState(static_cast<const TVokValEdit *>(val), &ini, s);
    SaveControlState(static_cast<const TVokButtonValEdit *>(buttonVal), &ini, s);
    // The memo's two lines in the stored form of the old program.
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("memoLogExpression_text"), QString()), QStringLiteral("\"a\\n\\rb\""));
    // The type is stored as the number of its enum value; -1 would mean the key was not written.
    EXPECT_EQ(ini.ReadInteger(s, QStringLiteral("edVal_valType"), -1), int(etHMS));

    // Every control is moved off its saved state first, the value types included, so the matches
    // below can only be the work of the loads.
    check->setChecked(false);
    action->setChecked(false);
    dialog->SetInitialDir(QString());
    edit->clear();
    memo->clear();
    list->setCurrentIndex(0);
    combo->setCurrentText(QString());
    tabs->setCurrentIndex(0);
    val->SetValType(etInt64);
    buttonVal->SetValType(etInt64);
    LoadControlState(static_cast<QAbstractButton *>(check), &ini, s);
    LoadControlState(action, &ini, s);
    LoadControlState(static_cast<TVokFileDialogBase *>(dialog), &ini, s);
    LoadControlState(edit, &ini, s);
    LoadControlState(memo, &ini, s);
    LoadControlState(list, &ini, s);
    LoadControlState(combo, &ini, s);
    LoadControlState(tabs, &ini, s);
    LoadControlState(val, &ini, s, true);
    // Two captions are handed over, and with the type etExtended loaded the button must show the
    // second one.
    LoadControlState(buttonVal, &ini, s, true, QStringLiteral("HMS"), QStringLiteral("Fr."));
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(dialog->InitialDir(), QStringLiteral("/tmp/dïr"));
    EXPECT_EQ(edit->text(), QStringLiteral("one \"quoted\" \\n text"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("free text"));
    EXPECT_EQ(tabs->currentIndex(), 2);
    EXPECT_EQ(val->ValType(), etHMS);
    EXPECT_EQ(val->UnitValue(), UNIT_Time);
    EXPECT_EQ(val->TextValue(), QStringLiteral("0:01:02.500"));
    EXPECT_EQ(buttonVal->ValType(), etExtended);
    EXPECT_EQ(buttonVal->Btn1Caption(), QStringLiteral("Fr."));

    // Values the controls no longer have: no item, the first tab; a missing key changes nothing.
    ini.WriteInteger(s, QStringLiteral("cmbList_value"), 7);
    ini.WriteInteger(s, QStringLiteral("pcTabs_activeTabIndex"), 9);
    // Text where a number belongs: the value type must stay as the earlier load left it, etHMS.
    ini.WriteString(s, QStringLiteral("edVal_valType"), QStringLiteral("lots"));
    LoadControlState(list, &ini, s);
    LoadControlState(tabs, &ini, s);
    LoadControlState(val, &ini, s, true);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(val->ValType(), etHMS);
    check->setChecked(false);
    // The ticked state was saved under another section. The box is unticked first, so it would
    // become ticked only if the load ignored the section name or made up a value for the missing
    // key.
    LoadControlState(static_cast<QAbstractButton *>(check), &ini, QStringLiteral("Nothing"));
    EXPECT_FALSE(check->isChecked());
}

} // namespace
