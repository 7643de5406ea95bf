// The language-file translator on real widgets: windows and components found by name (without regard to
// case, not inside an embedded window), display properties and nothing else, line breaks, rows of lists,
// tab pages, tool buttons with actions, grid headers, keyboard actions and categories, string tables and
// their format check, settings display names, character sets, windows created later, author information,
// and files that cannot be read.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <ostream>

#include "LogFile.h"
#include "ScriptedMessageBox.h"
#include "TextCodec.h"
#include "VirtualEditTree.h"
#include "VokCommonDialogs.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"
#include "VokSimpleXml.h"
#include "VokTBXScriptItem.h"
#include "VokTranslator.h"
#include "VokTranslatorWidgets.h"
#include "VokValEdit.h"

#include "QStringPrinter.h"

// A window of the program (its class name says so) and one embedded in it.
class TfrmInner : public QWidget
{
    Q_OBJECT
public:
    // The label has the object name lblShared, which the test file uses both in this window's
    // element and in the outer window's. That makes it show whether a search stops at the border
    // of an embedded window.
    explicit TfrmInner(QWidget *Parent) : QWidget(Parent)
    {
        setObjectName(QStringLiteral("frmInner"));
        label = new QLabel(QStringLiteral("inner"), this);
        label->setObjectName(QStringLiteral("lblShared"));
    }
    QLabel *label;
};

// Holds one component of each kind that the tests translate, with starting texts that differ from
// the translated ones. The object names set in the constructor are what the elements of a language
// file are matched against, so renaming one here means renaming it in the file text too.
class TfrmTest : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmTest(const QString &Name)
    {
        setObjectName(Name);
        setWindowTitle(QStringLiteral("Test"));
        auto *central = new QWidget(this);
        setCentralWidget(central);
        auto *layout = new QVBoxLayout(central);
        // Names the widget, puts it in the layout and returns the pointer with its own type, so
        // the result can go straight into the matching member.
        auto add = [&](auto *Widget, const char *ObjectName) {
            Widget->setObjectName(QLatin1String(ObjectName));
            layout->addWidget(Widget);
            return Widget;
        };
        label = add(new QLabel(QStringLiteral("label")), "lblLabel");
        button = add(new QPushButton(QStringLiteral("button")), "btnButton");
        combo = add(new QComboBox, "cmbItems");
        combo->addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
        tabs = add(new QTabWidget, "pcTabs");
        page = new QWidget;
        // The name belongs to the page and not to the tab: the file addresses tsPage, and the text
        // ends up on the tab that shows it.
        page->setObjectName(QStringLiteral("tsPage"));
        tabs->addTab(page, QStringLiteral("page"));
        action = new QAction(QStringLiteral("action"), this);
        action->setObjectName(QStringLiteral("aAction"));
        tool = add(new QToolButton, "btnTool");
        toolAction = new QAction(QStringLiteral("tool"), this);
        // Being checkable lets the test change the action's state later, which makes the button
        // take its text from the action again.
        toolAction->setCheckable(true);
        tool->setDefaultAction(toolAction);
        valEdit = add(new TVokValEdit, "edValue");
        memo = add(new QPlainTextEdit(QStringLiteral("a\nb\nc")), "memoLines");
        tree = add(new QTreeWidget, "tvNodes");
        tree->setColumnCount(2);
        // The nested row separates two ways of counting: in order of display "child" is row 1,
        // among the top-level rows "second" is.
        auto *root = new QTreeWidgetItem(tree, {QStringLiteral("root"), QStringLiteral("r1")});
        new QTreeWidgetItem(root, {QStringLiteral("child"), QStringLiteral("c1")});
        new QTreeWidgetItem(tree, {QStringLiteral("second"), QStringLiteral("s1")});
        grid = add(new TVirtualEditTree, "gridHeaders");
        grid->Header()->AddColumn(QStringLiteral("c0"));
        grid->Header()->AddColumn(QStringLiteral("c1"));
        dialog = new TVokOpenDialog(this);
        dialog->setObjectName(QStringLiteral("OpenDialog"));
        script = new TVokTBXScriptItem(this);
        script->setObjectName(QStringLiteral("scriptItem"));
        script->SetScript(QStringLiteral("safe.rb"));
        strings = new TVokTranslatorStrings(this);
        strings->setObjectName(QStringLiteral("StringConsts"));
        // The table gets the addresses of members that are declared further down. Their initial
        // texts are already set, since member initialisers run before the constructor's body.
        strings->RegisterText(QStringLiteral("S_Plain"), &plain);
        strings->RegisterText(QStringLiteral("S_Count"), &count);
        strings->RegisterText(QStringLiteral("S_Two"), &two);
        keyboard = new TVokKeyboardControl(this);
        keyboard->setObjectName(QStringLiteral("Keyboard"));
        for (const char *n : {"aPlay", "aStop"}) {
            TVokKbdItem *a = keyboard->Actions()->Add();
            a->Name = QLatin1String(n);
            // Both actions start with a description, so that a file item without one can be seen
            // to clear it.
            a->Description = QStringLiteral("old");
        }
        keyboard->CategoryNames()->Add()->Name = QStringLiteral("Player");
        config = new TVokOSDMenuRoot(this);
        config->setObjectName(QStringLiteral("Config"));
        // Builds the page Volume below Player, which the file reaches by the dotted path
        // Player.Volume.
        TVokOSDMenuPage *player = config->RootItem()->Items().Add();
        player->Name = QStringLiteral("Player");
        volume = player->Items().Add();
        volume->Name = QStringLiteral("Volume");
        // The embedded window is a child of the central widget, so a plain search through the
        // form's children would also come upon its label.
        inner = new TfrmInner(central);
        layout->addWidget(inner);
    }

    // Layouts, the tab widget and the parents passed in the constructor own the Qt widgets and
    // actions, so the form has nothing to delete.
    QLabel *label;
    QPushButton *button;
    QComboBox *combo;
    QTabWidget *tabs;
    QWidget *page;
    QAction *action;
    QAction *toolAction;
    QToolButton *tool;
    TVokValEdit *valEdit;
    QPlainTextEdit *memo;
    QTreeWidget *tree;
    TVirtualEditTree *grid;
    TVokOpenDialog *dialog;
    TVokTBXScriptItem *script;
    TVokTranslatorStrings *strings;
    TVokKeyboardControl *keyboard;
    TVokOSDMenuRoot *config;
    TVokOSDMenuPage *volume;
    TfrmInner *inner;
    QString plain = QStringLiteral("plain");
    QString count = QStringLiteral("%d subtitles");
    QString two = QStringLiteral("%s of %d");
};

namespace {

class Translator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any test body creates a translator, since the tests expect properties of
        // real widgets to be handled.
        InstallTranslatorWidgets();
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        // The log is looked for in the temporary folder, so the current folder is changed before
        // the log is started.
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        LogFileInit({QStringLiteral("-LOG")});
    }
    void TearDown() override
    {
        // The log is closed first and the old folder restored next. The temporary folder is
        // removed with the fixture's members, after TearDown, and by then the process must have
        // left it.
        LogFileDone();
        QDir::setCurrent(previous);
    }
    QString log() const
    {
        QFile file(dir.filePath(QStringLiteral("Cuewright.log")));
        // A log that cannot be opened gives an empty text, so a check for a line in it fails in
        // the normal way.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir;
    QString previous;
};

// In this raw string \n is a backslash and an n, not a line break, so what becomes of it is up to
// the translator. Valid entries are mixed with ones that must be skipped: unknown names, positions
// out of range, items without an index and properties that are not for display. Names differ in
// case from the object names on purpose, as in FRMTEST.
const char *const fullFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<Translation>
  <AuthorInformation>
    <AuthorName Value="Jan Novák"/>
    <TranslationVersion Value="1.2"/>
  </AuthorInformation>
  <FRMTEST Caption="Okno" Tag="5">
    <Caption>ignored as an element</Caption>
    <LBLLABEL Caption="first\nsecond" Hint="short|long"/>
    <btnButton Caption="&#38;Tlačítko" Enabled="0" Visible="False"/>
    <cmbItems Hint="combo">
      <Items>
        <Item Index="1" Value="dva\nstále"/>
        <Item Index="7" Value="out of range"/>
        <Item Value="no index"/>
      </Items>
    </cmbItems>
    <tsPage Caption="Stránka" Hint="tab hint"/>
    <aAction Caption="Akce" ShortCut="Ctrl+Shift+BkSp"/>
    <btnTool Caption="Nástroj"/>
    <edValue Header="Záhlaví" UnitValue="ms" ValMaxValue="5"/>
    <memoLines><Lines><Item Index="1" Value="B"/></Lines></memoLines>
    <tvNodes>
      <Items>
        <Item Index="1" Value="dítě"/>
        <Item Index="1" Column="1" Value="druhý sloupec"/>
      </Items>
    </tvNodes>
    <gridHeaders><Header><NoSuchList/><Columns><Item Index="1" Text="sloupec"/><Item Index="9" Text="none"/></Columns></Header></gridHeaders>
    <OpenDialog Filter="Titulky|*.srt" Title="Otevřít"/>
    <scriptItem Script="evil.rb" Caption="Skript"/>
    <StringConsts>
      <Item Name="s_plain" Value="prostý\ntext"/>
      <Item Name="S_Count" Value="%s titulků"/>
      <Item Name="S_Two" Value="%1:d z %0:s"/>
      <Item Name="S_Unknown" Value="x"/>
    </StringConsts>
    <Keyboard>
      <Actions>
        <Item Index="APLAY" Value="Přehrát" Description="všude"/>
        <Item Index="aStop" Value="Zastavit"/>
      </Actions>
      <CategoryNames><Item Index="player" Value="Přehrávač" AltDescription="celá obrazovka"/></CategoryNames>
    </Keyboard>
    <Config><DisplayNames><Item Index="Player.Volume" Value="Hlasitost"/><Item Index="Nowhere" Value="x"/></DisplayNames></Config>
    <lblShared Caption="not the inner one"/>
    <noSuchComponent Caption="x"/>
  </FRMTEST>
  <frmInner><lblShared Caption="vnitřní"/></frmInner>
  <frmNobody Caption="x"/>
</Translation>
)";

TEST_F(Translator, AppliesDisplayPropertiesToEveryComponentByName)
{
    TfrmTest form(QStringLiteral("frmTest"));
    TVokTranslator translator;
    QStringList author;
    // Gathers name and value pairs in the order they are reported. It has to be set before the
    // load, because the load is what calls it.
    translator.OnAuthorInfo = [&](const QString &Name, const QString &Value) { author.append(Name + QLatin1Char('=') + Value); };
    // Both windows exist already, so the load itself translates them and no TranslateForm call is
    // needed.
    translator.LoadTranslation(QByteArray(fullFile));

    EXPECT_EQ(form.windowTitle(), QStringLiteral("Okno"));
    // In a caption the written \n becomes a real line break.
    EXPECT_EQ(form.label->text(), QStringLiteral("first\nsecond"));
    // A hint is split at "|": the first part is the tool tip and the second the status tip.
    EXPECT_EQ(form.label->toolTip(), QStringLiteral("short"));
    EXPECT_EQ(form.label->statusTip(), QStringLiteral("long"));
    // The XML reference &#38; is decoded to "&", which marks the button's access key.
    EXPECT_EQ(form.button->text(), QStringLiteral("&Tlačítko"));
    EXPECT_TRUE(form.button->isEnabled()); // not a display property
    EXPECT_EQ(form.combo->itemText(0), QStringLiteral("one"));
    EXPECT_EQ(form.combo->itemText(1), QStringLiteral("dva\\nstále")); // rows keep "\n" as written
    // Neither the item with index 7 nor the one without an index may add a row.
    EXPECT_EQ(form.combo->count(), 3);
    EXPECT_EQ(form.combo->toolTip(), QStringLiteral("combo"));
    EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("Stránka"));
    EXPECT_EQ(form.tabs->tabToolTip(0), QStringLiteral("tab hint"));
    EXPECT_EQ(form.action->text(), QStringLiteral("Akce"));
    // The file's key name BkSp has to be understood as Backspace.
    EXPECT_EQ(form.action->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
    EXPECT_EQ(form.tool->text(), QStringLiteral("Nástroj"));
    form.toolAction->setChecked(true); // the button follows its action, which now carries the text
    EXPECT_EQ(form.tool->text(), QStringLiteral("Nástroj"));
    EXPECT_EQ(form.valEdit->Header(), QStringLiteral("Záhlaví"));
    EXPECT_EQ(form.valEdit->UnitValue(), QStringLiteral("ms"));
    // A numeric limit is behaviour, not text, so the 5 from the file must not arrive even though
    // the same element's texts do.
    EXPECT_NE(form.valEdit->ValMaxValue(), 5);
    // Index counts lines from 0, so just the middle line is replaced and its neighbours stay.
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\nB\nc"));
    // An item without Column counts rows in order of display, nested ones included: root is 0 and
    // its child is 1. With Column the index counts top-level rows, so the same index 1 reaches
    // "second" in the next check.
    EXPECT_EQ(form.tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("dítě"));
    EXPECT_EQ(form.tree->topLevelItem(1)->text(1), QStringLiteral("druhý sloupec"));
    EXPECT_EQ(form.grid->Header()->Column(1)->Text(), QStringLiteral("sloupec"));
    EXPECT_EQ(form.dialog->Filter(), QStringLiteral("Titulky|*.srt"));
    EXPECT_EQ(form.dialog->Title(), QStringLiteral("Otevřít"));
    EXPECT_EQ(form.script->Script(), QStringLiteral("safe.rb")); // behaviour is never set

    // Texts of a string table get CR and LF for a written \n, unlike captions, which get a single
    // LF.
    EXPECT_EQ(form.plain, QStringLiteral("prostý\r\ntext"));
    EXPECT_EQ(form.count, QStringLiteral("%d subtitles")); // "%s" where a number is given: kept
    // The places are swapped but numbered: argument 0 is still a string and argument 1 a number,
    // as in "%s of %d", so the format check accepts the new wording.
    EXPECT_EQ(form.two, QStringLiteral("%1:d z %0:s"));

    const TVokKbdItems &actions = *form.keyboard->Actions();
    // Action items are matched by name and not by position; "APLAY" finds aPlay. Value becomes the
    // display name and Description the longer text.
    EXPECT_EQ(actions.Items(0)->DisplayName, QStringLiteral("Přehrát"));
    EXPECT_EQ(actions.Items(0)->Description, QStringLiteral("všude"));
    EXPECT_EQ(actions.Items(1)->DisplayName, QStringLiteral("Zastavit"));
    EXPECT_EQ(actions.Items(1)->Description, QString()); // a missing attribute clears
    EXPECT_EQ(form.keyboard->CategoryNames()->GetCategoryText(QStringLiteral("Player"), 0), QStringLiteral("Přehrávač"));
    // The second argument picks the text: 0 gives the item's Value and 2 its AltDescription.
    EXPECT_EQ(form.keyboard->CategoryNames()->GetCategoryText(QStringLiteral("Player"), 2), QStringLiteral("celá obrazovka"));
    EXPECT_EQ(form.volume->DisplayName, QStringLiteral("Hlasitost"));
    // The unknown path "Nowhere" must not fall back to the root page, whose name is unchanged.
    EXPECT_EQ(form.config->RootItem()->DisplayName, QStringLiteral("Item 1")); // a path that names no page

    // The embedded window's label belongs to its own element.
    EXPECT_EQ(form.inner->label->text(), QStringLiteral("vnitřní"));
    // Exactly the two entries of the file, in its order; fields that are absent are not reported.
    EXPECT_EQ(author, (QStringList{"AuthorName=Jan Novák", "TranslationVersion=1.2"}));

    const QString written = log();
    // Entries that were refused or not found leave a line in the log, which is how a translator
    // learns why a text did not appear. The last pattern stops after "in ", leaving open what is
    // named there.
    for (const char *line : {"Language file: Tag of frmTest is not a display property",
                             "Language file: Script of scriptItem is not a display property",
                             "Language file: S_Count keeps its wording", "Language file: no component noSuchComponent in frmTest",
                             "Language file: no window frmNobody", "Language file: no property NoSuchList in "})
        EXPECT_TRUE(written.contains(QLatin1String(line))) << line;
}

TEST_F(Translator, WindowsCreatedLaterTakeTheirElement)
{
    TVokTranslator translator;
    // A null window is accepted and ignored, here even before a file has been loaded.
    translator.TranslateForm(nullptr);
    TfrmTest early(QStringLiteral("frmLater"));
    translator.TranslateForm(&early); // nothing loaded yet
    EXPECT_EQ(early.windowTitle(), QStringLiteral("Test"));
    translator.LoadTranslation(QByteArray("<Translation><frmLater Caption=\"Later\"/></Translation>"));
    // The ending "_2" is left out when the element is looked up, so further instances of a window
    // share the element frmLater. The window is created after the load and has to be passed to
    // TranslateForm itself.
    TfrmTest later(QStringLiteral("frmLater_2"));
    translator.TranslateForm(&later);
    EXPECT_EQ(later.windowTitle(), QStringLiteral("Later"));

    // A file that cannot be read changes nothing and keeps the previous document.
    ScriptedMessageBox boxes;
    // The text breaks off inside a tag. Parsing has to fail before the held document is replaced,
    // or the window translated below would find nothing.
    EXPECT_THROW(translator.LoadTranslation(QByteArray("<Translation><frmLater Caption=\"Broken\"")), TVokSimpleXmlInvalid);
    EXPECT_EQ(early.windowTitle(), QStringLiteral("Later"));
    TfrmTest third(QStringLiteral("frmLater_3"));
    translator.TranslateForm(&third);
    EXPECT_EQ(third.windowTitle(), QStringLiteral("Later"));
}

TEST_F(Translator, AttributeValuesAreRecodedFromTheDeclaredCharacterSet)
{
    TfrmTest form(QStringLiteral("frmCodes"));
    TVokTranslator translator;
    struct Case {
        QByteArray declaration;
        QByteArray caption; // the bytes of "ř" or "ø" in the declared set
        const char *expected;
    };
    // The byte F8 is "ř" in ISO-8859-2 and windows-1250 but "ø" in ISO-8859-1, so the same input
    // tells the sets apart. C5 99 is "ř" in UTF-8. A declaration without an encoding is treated
    // differently from no declaration at all.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>", "\xF8", "ř"},
        {"<?xml version=\"1.0\" encoding=\"windows-1250\"?>", "\xF8", "ř"},
        {"<?xml version=\"1.0\"?>", "\xF8", "ø"},                         // no encoding: ISO-8859-1
        {"<?xml version=\"1.0\" encoding=\"no-such-set\"?>", "\xF8", "ø"}, // unknown: ISO-8859-1
        {"", "\xC5\x99", "ř"},                                            // no declaration: UTF-8
        {"<?xml version=\"1.0\" encoding=\"utf8\"?>", "\xC5\x99", "ř"},
    };
    for (const Case &c : cases) {
        // The parts are joined as bytes, so the caption reaches the parser just as listed; going
        // through a QString would already have decoded it.
        translator.LoadTranslation(c.declaration + "<Translation><frmCodes Caption=\"" + c.caption + "\"/></Translation>");
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8(c.expected)) << c.declaration.constData();
    }
}

TEST_F(Translator, AuthorInformationIsReadWithoutApplyingTheFile)
{
    TTranslationInfo info;
    ReadAuthorInformation(QByteArray("<Translation><AuthorInformation><AuthorName Value=\"A\"/><AuthorMail Value=\"m\"/>"
                                     "<TranslationVersion Value=\"0.1\"/><Language Value=\"Čeština\"/></AuthorInformation>"
                                     "</Translation>"),
                          info);
    // The fields come straight from the Value attributes, and the last one shows that a text
    // without a declaration is read as UTF-8.
    EXPECT_EQ(info.AuthorName, QStringLiteral("A"));
    EXPECT_EQ(info.AuthorMail, QStringLiteral("m"));
    EXPECT_EQ(info.TranslationVersion, QStringLiteral("0.1"));
    EXPECT_EQ(info.Language, QStringLiteral("Čeština"));

    // A different root name, a text broken off after a complete name, an empty text and one that
    // is no XML. The broken one must not leave the name it got as far as reading.
    const QByteArray others[] = {"<Translations><AuthorInformation><AuthorName Value=\"A\"/></AuthorInformation></Translations>",
                                 "<Translation><AuthorInformation><AuthorName Value=\"A\"", "", "junk"};
    ScriptedMessageBox boxes;
    for (const QByteArray &text : others) {
        // The same structure is passed in again and still holds "A" from the successful read, so a
        // failed read has to clear it. Unlike LoadTranslation, this function does not throw for a
        // broken file.
        ReadAuthorInformation(text, info);
        EXPECT_EQ(info.AuthorName, QString()) << text.constData();
    }
}

} // namespace

#include "VokTranslator_widget_test.moc"
