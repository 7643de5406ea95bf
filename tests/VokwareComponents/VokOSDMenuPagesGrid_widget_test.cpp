// The settings view in the editable grid: the value texts, the editor each kind of value is edited with,
// what a typed text stores, the reset and dialog buttons, the font row painted in its own font, the
// images and the rows the owning window adds below a ctUserInit page.
#include "HangDeadline.h"
#include "VokOSDMenuPages.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <map>

#include "LocaleGuard.h"
#include "MemIniFile.h"
#include "ModalDialogAnswerer.h"
#include "VTEditors.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonEditOld.h"
#include "VokButtonValEditOld.h"
#include "VokTools.h"
#include "VokwareCombo.h"

#include "QStringPrinter.h"

namespace {

// Serves both as the stored value and as the expected cell text of the Font row. The drawing check
// rebuilds it by hand as DejaVu Serif, 16 points, bold, so a change here has to be repeated there
// and in the point size the font dialog test expects.
const QString fontText = QStringLiteral("DejaVu Serif|00000000|16|b|1");

// DisplayName gets the same text as Name, which lets a test expect the page's name in column 0.
// The new page belongs to its parent's item list: callers keep the pointer but do not delete it.
TVokOSDMenuPage *addPage(TVokOSDMenuPage *Parent, const QString &Name, TConfigType Type = ctBool)
{
    TVokOSDMenuPage *page = Parent->Items().Add();
    page->Name = Name;
    page->DisplayName = Name;
    page->Config()->CfgType = Type;
    return page;
}

// A window with a two-column grid, filled from a small settings tree that has one page for each
// kind of value. Member order matters: root is declared after window, so it is destroyed first,
// while the grid it is attached to still exists.
struct SettingsGrid {
    QWidget window;
    TVirtualEditTreeExt *grid = new TVirtualEditTreeExt(&window);
    // One link serves the whole value column. Its fields describe the editor opened last, so tests
    // read BtnCount, BtnTxt or ComboStyle right after EditNode.
    TVokMultiTypeEditlink *link = new TVokMultiTypeEditlink;
    TVokOSDMenuRoot root;
    std::map<QString, TVokOSDMenuPage *> page;
    // Change events counted by page name. Reading a name that has had no event inserts it with 0,
    // so a test can expect 0 without preparing the entry.
    std::map<std::string, int> fired;
    TVokOSDMenuPage *controls = nullptr;

    SettingsGrid()
    {
        window.resize(720, 560);
        grid->setGeometry(0, 0, 720, 560);
        grid->Header()->AddColumn(QStringLiteral("Variable"), 220);
        grid->Header()->AddColumn(QStringLiteral("Value"), 480);
        grid->Header()->Column(0)->SetEditable(false);
        grid->Header()->Column(1)->SetEditLink(link);
        grid->TreeOptions().Editable = true;
        grid->TreeOptions().ShowRoot = true;
        grid->ApplyTreeOptions();
        grid->SetDefaultNodeHeight(24);

        root.RootItem()->Name = QStringLiteral("CW_Config");
        TVokOSDMenuPage *general = addPage(root.RootItem(), QStringLiteral("General"));
        page[QStringLiteral("General")] = general;
        // Adds a page below General, registers it by name and returns its config for the caller to
        // fill. The change handler captures this, so the struct must stay where it was built.
        // Direct writes to fields such as IntValue are not counted: the reset test writes 100 to
        // WLPort and still expects 0 events.
        const auto leaf = [&](const char *Name, TConfigType Type) {
            TVokOSDMenuPage *p = addPage(general, QString::fromLatin1(Name), Type);
            p->CfgOnChangeValue = [this](TVokConfigObject *c) { ++fired[c->OwnerName().toStdString()]; };
            page[p->Name] = p;
            return p->Config();
        };
        leaf("Flag", ctBool)->BoolValue = true;
        TVokConfigObject *port = leaf("WLPort", ctInt);
        // Value and default are equal here, so a test that needs to see a reset must first store
        // another number.
        port->IntValue = port->IntDefault = 8765;
        port->Min = 1;
        port->Max = 65535;
        TVokConfigObject *fps = leaf("Fps", ctFloat);
        fps->FloatValue = 29.97L;
        fps->FloatDefault = 25;
        fps->Max = 120;
        TVokConfigObject *lang = leaf("LangFile", ctStrFilePick);
        // The prefix belongs to the stored value but not to the text in the grid: lang/English.lng
        // is shown as English.lng, and choosing Czech.lng stores lang/Czech.lng.
        lang->FilePrefix = QStringLiteral("lang/");
        lang->StrValue = QStringLiteral("lang/English.lng");
        lang->PickList = {QStringLiteral("Czech.lng"), QStringLiteral("English.lng")};
        lang->PickType = cpDropDownList;
        TVokConfigObject *font = leaf("Font", ctStrFont);
        font->StrValue = fontText;
        TVokConfigObject *scripts = leaf("Scripts", ctStringList);
        scripts->Strings = {QStringLiteral("a"), QStringLiteral("b")};
        scripts->StringsDefault = {QStringLiteral("d")};
        TVokConfigObject *mode = leaf("Mode", ctIntPick);
        mode->PickList = {QStringLiteral("Off"), QStringLiteral("On")};
        // Deliberately outside the two-line list: index 5 has no line, so the row is expected to
        // show the line of the default, index 1, "On".
        mode->IntValue = 5;
        mode->IntDefault = 1;
        leaf("Help", ctStrFile)->StrDefault = QStringLiteral("docs/CW_Help.html");
        leaf("Folder", ctStrFolder);
        TVokConfigObject *host = leaf("Host", ctStr);
        host->StrValue = QStringLiteral("remote");
        host->StrDefault = QStringLiteral("localhost");
        leaf("Shown", ctStrReadOnly)->StrValue = QStringLiteral("1.0");
        // A page's own image takes precedence over DefLeafImgIndex: the image test expects 5 for
        // this row and 31 for Flag.
        leaf("Special", ctSpecial)->ImageIndex = 5;
        leaf("Locked", ctStr)->ReadOnly = true;
        controls = addPage(root.RootItem(), QStringLiteral("Controls"), ctUserInit);
        // A page below a ctUserInit page gets no row; the rows there come from the
        // CfgOnUserInitNode handler. This one exists to prove its absence.
        addPage(controls, QStringLiteral("NeverShown"));

        root.DefBranchImgIndex = 8;
        root.DefLeafImgIndex = 31;
        // Attaches the grid without filling it. The rows are made in show(), so a test can still
        // set values and handlers between construction and show().
        root.SetCfgTree(grid);
    }

    // Fills the rows first, then expands them. The wait for activation matters to the test that
    // sends keys to the focus widget, since an inactive window has none.
    void show()
    {
        root.FillCfgTree();
        grid->FullExpand();
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window, HangDeadlineMs));
        grid->setFocus();
    }

    // Walks the rows from the top and returns the first page row with this name, or an invalid
    // index if there is none. Rows added by the owning window have IsPage false and are passed
    // over. Tests look nodes up again after a refill instead of keeping them, because the rows are
    // rebuilt.
    PVirtualNode nodeOf(const QString &Name)
    {
        for (PVirtualNode n = grid->GetFirst(); n.isValid(); n = grid->GetNext(n)) {
            PCfgNodeData d = root.GetNodeData(n);
            if (d && d->IsPage && d->Page && d->Page->Name == Name)
                return n;
        }
        return PVirtualNode();
    }
    QString value(const QString &Name) { return grid->Text(nodeOf(Name), 1); }
    // The map holds General and its leaves but not Controls, which has its own member. With at(),
    // an unknown name throws instead of adding a null page.
    TVokConfigObject &config(const QString &Name) { return *page.at(Name)->Config(); }

    // Edits the value cell of a page: the editor gets Text and the edit is committed.
    void commit(const QString &Name, const QString &Text)
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its next
        // check. CurrentEditLink is used after this line because the edit has to be open first.
        ASSERT_TRUE(grid->EditNode(nodeOf(Name), 1)) << Name.toStdString();
        grid->CurrentEditLink()->SetEditText(Text);
        ASSERT_TRUE(grid->EndEditNode());
    }
};

TEST(SettingsGrid, EachKindShownAndEditedWithItsEditor)
{
    // German number format, so 29.97 is expected as "29,970" with a decimal comma and three
    // places.
    localeGuard comma(QLocale::German);
    SettingsGrid g;
    g.show();

    const struct {
        const char *name;
        const char *text;
    } shown[] = {
        {"General", ""},        {"Flag", "Yes"},    {"WLPort", "8765"},       {"Fps", "29,970"},
        {"LangFile", "English.lng"},                {"Scripts", "[a,b]"},     {"Mode", "On"},
        {"Host", "remote"},     {"Shown", "1.0"},   {"Special", "Special..."}, {"Controls", ""},
    };
    for (const auto &s : shown)
        EXPECT_EQ(g.value(QString::fromLatin1(s.name)), QString::fromUtf8(s.text)) << s.name;
    EXPECT_EQ(g.value(QStringLiteral("Font")), fontText);
    EXPECT_EQ(g.grid->Text(g.nodeOf(QStringLiteral("Fps")), 0), QStringLiteral("Fps"));
    EXPECT_FALSE(g.nodeOf(QStringLiteral("NeverShown")).isValid()) << "a ctUserInit page's own pages have no rows";

    // The picture of the grid, for the eye (beside the test programs).
    const QImage picture = g.window.grab().toImage();
    // The result of save is ignored, so a folder that cannot be written to does not fail the test.
    picture.save(QStringLiteral(CW_PROGRAM_DIR "/tests/settings-grid.png"));

    // The font row is drawn in its own font: its text reaches as far as that font makes it, well past
    // where the grid's font would end it.
    const QRect cell = g.grid->CellRect(g.nodeOf(QStringLiteral("Font")), 1);
    // Cropped to the cell, so x in the loop below counts from the cell's left edge and can be
    // compared with a text width.
    const QImage row = g.grid->viewport()->grab().toImage().copy(cell);
    // Stays -1 if no pixel is darker than grey 100, which makes an empty cell fail the check
    // below.
    int inkRight = -1;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x)
            if (qGray(row.pixel(x, y)) < 100)
                inkRight = std::max(inkRight, x);
    QFont big(QStringLiteral("DejaVu Serif"));
    big.setPointSize(16);
    big.setBold(true);
    const int bigWidth = QFontMetrics(big).horizontalAdvance(fontText);
    const int gridWidth = QFontMetrics(g.grid->font()).horizontalAdvance(fontText);
    // Makes sure the two fonts differ enough for the next check to mean something. With a grid
    // width of 200 the limit is 250: text in the grid's font would end near 200 and fail, text in
    // its own font goes beyond.
    ASSERT_LT(gridWidth * 5 / 4, bigWidth);
    EXPECT_GT(inkRight, gridWidth * 5 / 4) << "grid font " << gridWidth << ", own font " << bigWidth;

    // The editor that fits each kind.
    const auto editor = [&](const char *Name) -> QWidget * {
        // A refused edit gives nullptr, so the same helper serves the rows that must not open an
        // editor, further down.
        if (!g.grid->EditNode(g.nodeOf(QString::fromLatin1(Name)), 1))
            return nullptr;
        return g.grid->EditorControl();
    };
    // Cancels rather than ends the edit, so looking at the editors stores nothing and the next row
    // starts from unchanged values.
    const auto done = [&] { g.grid->CancelEditNode(); };
    auto *check = qobject_cast<QCheckBox *>(editor("Flag"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(check->text(), QStringLiteral("Flag"));
    done();
    for (const char *name : {"WLPort", "Fps"}) {
        auto *number = qobject_cast<TVokButtonValEditOld *>(editor(name));
        ASSERT_NE(number, nullptr) << name;
        EXPECT_EQ(g.link->BtnCount, 1);
        // BtnTxt counts from 0 while ButtonClicked counts from 1: the text in BtnTxt[0] belongs to
        // ButtonClicked(1).
        EXPECT_EQ(g.link->BtnTxt[0], QStringLiteral("X"));
        done();
    }
    auto *pick = qobject_cast<TVokCombo *>(editor("LangFile"));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->Items(), (QStringList{QStringLiteral("Czech.lng"), QStringLiteral("English.lng")}));
    EXPECT_EQ(pick->text(), QStringLiteral("English.lng"));
    done();
    ASSERT_NE(qobject_cast<TVokCombo *>(editor("Mode")), nullptr);
    EXPECT_EQ(g.link->ComboStyle, csDropDownList);
    done();
    for (const char *name : {"Font", "Help", "Folder", "Scripts", "Special"}) {
        ASSERT_NE(qobject_cast<TVokButtonEditOld *>(editor(name)), nullptr) << name;
        EXPECT_EQ(g.link->BtnCount, 2) << name;
        EXPECT_EQ(g.link->BtnTxt[0], QStringLiteral("...")) << name;
        // A list and a special value are changed through their buttons, so their text cannot be
        // typed over. Font, file and folder rows accept typed text as well.
        EXPECT_EQ(g.link->ReadOnly, std::string(name) == "Scripts" || std::string(name) == "Special") << name;
        done();
    }
    ASSERT_NE(qobject_cast<TVokButtonEditOld *>(editor("Host")), nullptr);
    EXPECT_EQ(g.link->BtnCount, 1);
    done();
    // One editor open in place, for the eye.
    ASSERT_NE(editor("Font"), nullptr);
    g.window.grab().toImage().save(QStringLiteral(CW_PROGRAM_DIR "/tests/settings-grid-editing.png"));
    done();
    // Three different reasons: Shown has a read-only type, Locked has an editable type with
    // ReadOnly set, and General is a page with pages below it, which shows no value although its
    // type is ctBool.
    for (const char *name : {"Shown", "Locked", "General"})
        EXPECT_EQ(editor(name), nullptr) << name << " is not edited";
    EXPECT_FALSE(g.grid->EditNode(g.nodeOf(QStringLiteral("Flag")), 0)) << "only the value column is edited";
}

TEST(SettingsGrid, TypedTextsStoreClampedValuesOrDefaults)
{
    localeGuard comma(QLocale::German);
    SettingsGrid g;
    g.show();

    // Typed into the real editor: the number is kept in its limits, once.
    g.grid->SetFocusedNode(g.nodeOf(QStringLiteral("WLPort")));
    // F2 edits the focused cell, so both node and column have to be set before the key is sent.
    g.grid->SetFocusedColumn(1);
    QTest::keyClick(g.grid, Qt::Key_F2);
    ASSERT_TRUE(g.grid->IsEditing());
    // Keys go to whichever widget holds the focus, which need not be the editor control itself but
    // may be a field inside it.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // Selects the old 8765 so that the typed digits replace it instead of being added to it.
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, QStringLiteral("70000"));
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_FALSE(g.grid->IsEditing());
    // 70000 is above Max, so the limit 65535 is stored.
    EXPECT_EQ(g.config(QStringLiteral("WLPort")).IntValue, 65535);
    EXPECT_EQ(g.fired["WLPort"], 1);
    // The braces are needed: with QString() in their place the line would declare a function
    // instead of an object.
    TMemIniFile ini(QString{});
    g.root.RootItem()->SaveToIni(&ini);
    // The section is the path of page names joined with dots, and the key is the page's own name.
    // The file receives the limited number, not the typed one.
    EXPECT_EQ(ini.ReadString(QStringLiteral("CW_Config.General"), QStringLiteral("WLPort"), QString()),
              QStringLiteral("65535"));

    const struct {
        const char *name;
        const char *typed;
        const char *shown; // the value text afterwards
    } cases[] = {
        {"Flag", "No", "No"},
        {"Mode", "Off", "Off"},
        {"Mode", "Maybe", "On"},
        {"Fps", "23,976", "23,976"},
        {"Fps", "29.970 ", "25,000"},
        {"Fps", "sixty", "25,000"},
        {"Fps", "1000", "120,000"},
        {"LangFile", "Czech.lng", "Czech.lng"},
        {"Host", "new host", "new host"},
    };
    // The cases run in order on one grid, and the checks after the loop depend on the last case of
    // each name. Mode goes to "Off" and then, as "Maybe" is not in its list, to its default 1. Fps
    // gets 25 for text that is not accepted, but 120 for 1000, which is a number above Max.
    for (const auto &c : cases) {
        g.commit(QString::fromLatin1(c.name), QString::fromUtf8(c.typed));
        EXPECT_EQ(g.value(QString::fromLatin1(c.name)), QString::fromUtf8(c.shown)) << c.name << " " << c.typed;
    }
    EXPECT_FALSE(g.config(QStringLiteral("Flag")).BoolValue);
    EXPECT_EQ(g.config(QStringLiteral("Mode")).IntValue, 1);
    EXPECT_EQ(g.config(QStringLiteral("LangFile")).StrValue, QStringLiteral("lang/Czech.lng"));
    // One event for each of the four commits, even though "sixty" stores the same 25 as the case
    // before it: commits are counted, not changed values.
    EXPECT_EQ(g.fired["Fps"], 4);

    // Integers straight through the new-text handler (the number editor would refuse some of these).
    const struct {
        const char *typed;
        Int64 stored;
    } integers[] = {{" 123 ", 123}, {"\t42\n", 42}, {"$10", 16}, {"letters", 8765}, {"-5", 1}, {"", 8765}};
    // Surrounding blanks, tabs and line ends are dropped, and a leading $ means hexadecimal, so
    // "$10" gives 16. Text without a number and empty text give the default 8765, while -5 is a
    // valid number and is raised to Min, 1.
    for (const auto &c : integers) {
        g.grid->SetText(g.nodeOf(QStringLiteral("WLPort")), 1, QString::fromLatin1(c.typed));
        EXPECT_EQ(g.config(QStringLiteral("WLPort")).IntValue, c.stored) << c.typed;
    }

    // A pick-list value outside the list shows its default's line, or "..." when that is outside too.
    g.config(QStringLiteral("Mode")).IntValue = 7;
    EXPECT_EQ(g.value(QStringLiteral("Mode")), QStringLiteral("On"));
    g.config(QStringLiteral("Mode")).IntDefault = -1;
    EXPECT_EQ(g.value(QStringLiteral("Mode")), QStringLiteral("..."));
}

TEST(SettingsGrid, ResetButtonsFillTheEditorOnly)
{
    localeGuard dot(QLocale::English);
    SettingsGrid g;
    // Moves the value away from its default, so that the 8765 checked at the end must come from
    // the reset.
    g.config(QStringLiteral("WLPort")).IntValue = 100;
    g.show();
    for (const char *name : {"Host", "WLPort", "Fps"}) {
        const QString n = QString::fromLatin1(name);
        ASSERT_TRUE(g.grid->EditNode(g.nodeOf(n), 1));
        // Typed text that differs from every default, to show that the button replaces what is in
        // the editor.
        g.grid->CurrentEditLink()->SetEditText(QStringLiteral("77"));
        g.grid->CurrentEditLink()->ButtonClicked(1);
        const QString shownDefault = std::string(name) == "Host" ? QStringLiteral("localhost")
                                     : std::string(name) == "WLPort" ? QStringLiteral("8765")
                                                                     : QStringLiteral("25.000");
        EXPECT_EQ(g.grid->CurrentEditLink()->GetEditText(), shownDefault) << name;
        EXPECT_EQ(g.fired[name], 0) << name << ": nothing stored before the edit is committed";
        ASSERT_TRUE(g.grid->EndEditNode());
        EXPECT_EQ(g.fired[name], 1) << name;
    }
    EXPECT_EQ(g.config(QStringLiteral("Host")).StrValue, QStringLiteral("localhost"));
    EXPECT_EQ(g.config(QStringLiteral("WLPort")).IntValue, 8765);
    EXPECT_EQ(g.config(QStringLiteral("Fps")).FloatValue, 25);

    // A string list: "..." hands the list to the window, "X" puts the defaults into the editor.
    g.page.at(QStringLiteral("Scripts"))->OnEditStringList = [](TVokOSDMenuPage *, QStringList &List) {
        List.append(QStringLiteral("c"));
    };
    ASSERT_TRUE(g.grid->EditNode(g.nodeOf(QStringLiteral("Scripts")), 1));
    // This click stores the list and closes the editor by itself, so the row has to be opened
    // again for the second button.
    g.grid->CurrentEditLink()->ButtonClicked(1);
    EXPECT_FALSE(g.grid->IsEditing());
    EXPECT_EQ(g.value(QStringLiteral("Scripts")), QStringLiteral("[a,b,c]"));
    EXPECT_EQ(g.fired["Scripts"], 1);
    ASSERT_TRUE(g.grid->EditNode(g.nodeOf(QStringLiteral("Scripts")), 1));
    g.grid->CurrentEditLink()->ButtonClicked(2);
    EXPECT_EQ(g.grid->CurrentEditLink()->GetEditText(), QStringLiteral("[d]"));
    ASSERT_TRUE(g.grid->EndEditNode());
    EXPECT_EQ(g.config(QStringLiteral("Scripts")).Strings, QStringList{QStringLiteral("d")});
    // One event came from "..." above. Reset plus commit adds two more for a list, where the text
    // and number rows above get one.
    EXPECT_EQ(g.fired["Scripts"], 3);

    // A special value hands the editing to its page.
    int specialEdits = 0;
    g.page.at(QStringLiteral("Special"))->CfgOnSpecialEdit = [&](TVokConfigObject *) { ++specialEdits; };
    ASSERT_TRUE(g.grid->EditNode(g.nodeOf(QStringLiteral("Special")), 1));
    // For a special value the second button also leads to the page's handler. The editor is still
    // open afterwards and is cancelled below.
    g.grid->CurrentEditLink()->ButtonClicked(2);
    EXPECT_EQ(specialEdits, 1);
    g.grid->CancelEditNode();
}

TEST(SettingsGrid, DialogChoicesWinOverTypedText)
{
    SettingsGrid g;
    g.show();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("help.html"));
    // Creates an empty file for the dialog to choose; the temporary QFile closes it at the end of
    // the statement.
    QFile(chosen).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir(QStringLiteral("sub"));

    // One answer for each dialog, in the order of the clicks below: file, folder, font cancelled,
    // font confirmed. The list must be in place before the first click, because a modal dialog
    // holds up the test until it is answered. Adding or moving a click means changing this list
    // too.
    ModalDialogAnswerer answers({ModalDialogAnswerer::fileDialog(0, chosen),
                                 ModalDialogAnswerer::fileDialog(0, dir.filePath(QStringLiteral("sub"))),
                                 ModalDialogAnswerer::reject(), ModalDialogAnswerer::accept()});
    ASSERT_TRUE(g.grid->EditNode(g.nodeOf(QStringLiteral("Help")), 1));
    g.grid->CurrentEditLink()->SetEditText(QStringLiteral("typed before the click"));
    g.grid->CurrentEditLink()->ButtonClicked(1);
    EXPECT_FALSE(g.grid->IsEditing());
    EXPECT_EQ(g.config(QStringLiteral("Help")).StrValue, chosen);
    // A single event: the text typed before the click is not stored on the way to the chosen file.
    EXPECT_EQ(g.fired["Help"], 1);

    ASSERT_TRUE(g.grid->EditNode(g.nodeOf(QStringLiteral("Folder")), 1));
    g.grid->CurrentEditLink()->ButtonClicked(1);
    // A chosen folder is stored with a slash at its end, which the dialog's answer does not have.
    EXPECT_EQ(g.config(QStringLiteral("Folder")).StrValue, dir.filePath(QStringLiteral("sub")) + QLatin1Char('/'));
    // Index 1 is the second dialog. value() gives an empty entry if that dialog did not appear, so
    // the check fails without reading past the list.
    EXPECT_EQ(answers.seen.value(1).Title, QStringLiteral("Folder"));

    // A cancelled font dialog changes nothing; a confirmed one keeps the size with FontLimitSize.
    ASSERT_TRUE(g.grid->EditNode(g.nodeOf(QStringLiteral("Font")), 1));
    g.grid->CurrentEditLink()->ButtonClicked(1);
    EXPECT_EQ(g.config(QStringLiteral("Font")).StrValue, fontText);
    EXPECT_EQ(g.fired["Font"], 0);
    // Unlike a confirmed choice, a cancelled dialog leaves the editor open, so the next click
    // needs no new EditNode.
    ASSERT_TRUE(g.grid->IsEditing());
    g.grid->CurrentEditLink()->ButtonClicked(1);
    TFont font;
    TextToFont(g.config(QStringLiteral("Font")).StrValue, &font);
    EXPECT_EQ(font.Font.pointSize(), 16);
    EXPECT_EQ(g.fired["Font"], 1);
    EXPECT_EQ(answers.seen.size(), 4);
}

TEST(SettingsGrid, RowsOfTheOwningWindowAndImages)
{
    SettingsGrid g;
    QList<int> edited;
    // Runs while the tree is being filled, so it has to be set before g.show(). It is expected for
    // the Controls page alone and adds two rows below it.
    g.root.CfgOnUserInitNode = [&](TVirtualEditTree *, const PVirtualNode &Node, PCfgNodeData ndata) {
        EXPECT_EQ(ndata->Page, g.controls);
        for (int k = 0; k < 2; ++k) {
            PVirtualNode added;
            PCfgNodeData row = g.root.AddUserNode(Node, &added);
            ASSERT_NE(row, nullptr);
            EXPECT_FALSE(row->IsPage);
            // The window's own number for the row, 10 or 11. The other handlers get the same node
            // data back and tell the rows apart by it.
            row->UserIndex = 10 + k;
            EXPECT_EQ(g.root.GetNodeData(added), row);
        }
    };
    g.root.CfgOnUserGetText = [](TVirtualEditTree *, const PVirtualNode &, PCfgNodeData ndata, int Column,
                                 QString &Text) { Text = QStringLiteral("key %1/%2").arg(ndata->UserIndex).arg(Column); };
    g.root.CfgOnUserAllowEdit = [](TVirtualEditTree *, const PVirtualNode &, PCfgNodeData ndata, bool &Allow) {
        Allow = ndata->UserIndex == 11;
    };
    g.root.CfgOnUserEdit = [&](TVirtualEditTree *, const PVirtualNode &, PCfgNodeData ndata) { edited << ndata->UserIndex; };
    g.root.CfgOnUsedGetImageIndex = [](TVirtualEditTree *, const PVirtualNode &, PCfgNodeData ndata, int,
                                       int &Index) { Index = ndata->UserIndex; };
    g.show();

    const PVirtualNode controls = g.nodeOf(QStringLiteral("Controls"));
    ASSERT_EQ(g.grid->ChildCount(controls), 2);
    const PVirtualNode first = g.grid->model()->index(0, 0, controls);
    const PVirtualNode second = g.grid->model()->index(1, 0, controls);
    EXPECT_EQ(g.grid->Text(second, 0), QStringLiteral("key 11/0"));
    EXPECT_EQ(g.grid->Text(second, 1), QStringLiteral("key 11/1"));
    EXPECT_FALSE(g.grid->EditNode(first, 1));
    ASSERT_TRUE(g.grid->EditNode(second, 1));
    EXPECT_EQ(g.link->EditType, meButtonEdit);
    EXPECT_EQ(g.link->BtnTxt[0], QStringLiteral("..."));
    g.grid->CurrentEditLink()->ButtonClicked(1);
    EXPECT_EQ(edited, QList<int>{11});
    g.grid->CancelEditNode();

    const auto image = [&](const PVirtualNode &Node, int Column) {
        // Starts at a value that no check expects, so a handler that leaves the index alone is not
        // mistaken for one that answers -1, as the value column does.
        int index = -2;
        g.grid->OnGetImageIndex(g.grid, Node, Column, index);
        return index;
    };
    EXPECT_EQ(image(g.nodeOf(QStringLiteral("General")), 0), 8);
    EXPECT_EQ(image(controls, 0), 8);
    EXPECT_EQ(image(g.nodeOf(QStringLiteral("Flag")), 0), 31);
    EXPECT_EQ(image(g.nodeOf(QStringLiteral("Special")), 0), 5);
    EXPECT_EQ(image(g.nodeOf(QStringLiteral("Flag")), 1), -1);
    EXPECT_EQ(image(second, 0), 11);

    // A second fill rebuilds the same rows.
    g.root.FillCfgTree();
    g.grid->FullExpand();
    EXPECT_EQ(g.grid->ChildCount(g.nodeOf(QStringLiteral("Controls"))), 2);
    EXPECT_EQ(g.value(QStringLiteral("WLPort")), QStringLiteral("8765"));
}

TEST(SettingsGrid, TheGridForgetsATreeThatIsGone)
{
    // Declared outside the inner block, so that the grid outlives the settings tree attached to
    // it, the reverse of the order in the SettingsGrid struct.
    QWidget window;
    auto *grid = new TVirtualEditTreeExt(&window);
    grid->Header()->AddColumn(QStringLiteral("Variable"));
    grid->Header()->AddColumn(QStringLiteral("Value"));
    {
        TVokOSDMenuRoot root;
        addPage(root.RootItem(), QStringLiteral("Page"));
        root.SetCfgTree(grid);
        root.FillCfgTree();
        // The first top-level row is the first page below the root item; the root item itself has
        // no row.
        EXPECT_EQ(grid->Text(grid->RootNode(0), 0), QStringLiteral("Page"));
    }
    // The destroyed root must have removed its handler from the grid, since a later repaint would
    // otherwise call into an object that is gone. Asking for a text then gives an empty string.
    EXPECT_FALSE(bool(grid->OnGetText));
    EXPECT_EQ(grid->Text(grid->RootNode(0), 0), QString());
    TVokOSDMenuRoot other;
    EXPECT_EQ(other.CfgTree(), nullptr);
    other.FillCfgTree(); // no grid: nothing happens
}

} // namespace
