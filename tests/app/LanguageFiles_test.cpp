// Language switching on the real windows, offscreen: the built-in English file and lang/Czech.lng cover
// every caption of every window and every named text, key name and encoding name; a switch to Czech and
// back retitles everything and returns every caption; a file written for another version is laid over
// English; files that cannot be read, that are too large or that try more than captions leave the
// program in its language; the shortcuts round-trip through the configuration file.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

#include "AboutUnit.h"
#include "AllDragDropUnit.h"
#include "AskOCRUnit.h"
#include "ControlEditorUnit.h"
#include "EditorFormUnit.h"
#include "EncodingTable.h"
#include "GeneralUnit.h"
#include "GlobalUnit.h"
#include "HtmlParserFormUnit.h"
#include "InputFormUnit.h"
#include "KeyboardActions.h"
#include "LogFile.h"
#include "MainUnit.h"
#include "PlayerFormUnit.h"
#include "ProgramWindows.h"
#include "MemIniFile.h"
#include "ProgramTexts.h"
#include "ScratchFolder.h"
#include "StyleOrganizerUnit.h"
#include "TextEditorUnit.h"
#include "ScriptedMessageBox.h"
#include "VirtualEditTree.h"
#include "VokColorCombo.h"
#include "VokCommonDialogs.h"
#include "VokConfigObject.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"
#include "VokSimpleXml.h"
#include "VokTranslator.h"

#include "QStringPrinter.h"

namespace {

const QString englishFile = QStringLiteral(CW_PROGRAM_DIR "/lang/English.lng");
const QString czechFile = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");

// Texts the windows build in code (the language switch builds them again), not taken from a file:
// "window/component/what".
const QSet<QString> codeBuilt = QSet<QString>{
    // The editor's seek buttons show steps in the unit of the time mode.
    QStringLiteral("frmEditor/aSeekB125/Caption"), QStringLiteral("frmEditor/aSeekB25/Caption"),
    QStringLiteral("frmEditor/aSeekB5/Caption"), QStringLiteral("frmEditor/aSeekB1/Caption"),
    QStringLiteral("frmEditor/aSeekF1/Caption"), QStringLiteral("frmEditor/aSeekF5/Caption"),
    QStringLiteral("frmEditor/aSeekF25/Caption"), QStringLiteral("frmEditor/aSeekF125/Caption"),

    QStringLiteral("frmMain/lblPosition/Caption"),     QStringLiteral("frmMain/mitm0/Caption"),
    QStringLiteral("frmMain/mitm1/Caption"),           QStringLiteral("frmMain/mitm2/Caption"),
    QStringLiteral("frmMain/mitm3/Caption"),           QStringLiteral("frmMain/mitm4/Caption"),
    QStringLiteral("frmMain/mitm5/Caption"),           QStringLiteral("frmMain/lblSub1File/Caption"),
    // The player's time-display slots take the captions of their modes.
    QStringLiteral("frmPlayer/miot0/Caption"), QStringLiteral("frmPlayer/miot1/Caption"),
    QStringLiteral("frmPlayer/miot2/Caption"), QStringLiteral("frmPlayer/miot3/Caption"),
    QStringLiteral("frmPlayer/miot4/Caption"), QStringLiteral("frmPlayer/miot5/Caption"),
    // The player's toolbar toggles take the captions of their toolbars.
    QStringLiteral("frmPlayer/mitlbDVD/Caption"), QStringLiteral("frmPlayer/mitlbDVDInfo/Caption"),
    QStringLiteral("frmPlayer/mipanelSeeking/Caption"), QStringLiteral("frmPlayer/mipanelProgress/Caption"),
    QStringLiteral("frmPlayer/mipanelLoop/Caption"), QStringLiteral("frmPlayer/mitlbJumpTo/Caption"),
    QStringLiteral("frmPlayer/mitlbMonitor/Caption"), QStringLiteral("frmPlayer/mipanelBookmark/Caption"),
    QStringLiteral("frmPlayer/mipanelMainToolbar/Caption"), QStringLiteral("frmPlayer/mipanelAudio/Caption"),
    QStringLiteral("frmPlayer/mipanelEditor1/Caption"), QStringLiteral("frmPlayer/mipanelEditor2/Caption"),
    QStringLiteral("frmPlayer/mipanelTextSync/Caption"),
    QStringLiteral("frmMain/lblSub2File/Caption"),     QStringLiteral("frmMain/lblMovieFile/Caption"),
    QStringLiteral("frmEditor/lblCharCount/Caption"),  QStringLiteral("frmEditor/lblSelectedLine/Caption"),
    QStringLiteral("frmEditor/lblShowSelection/Caption"), QStringLiteral("frmEditor/SubtitleTree/Header"),
    QStringLiteral("frmEditor/edSub1Start/Btn1Caption"), QStringLiteral("frmEditor/edSub1End/Btn1Caption"),
    // The unit buttons of the player's time edits follow the time mode as well.
    QStringLiteral("frmPlayer/edSub1Start/Btn1Caption"), QStringLiteral("frmPlayer/edSub1End/Btn1Caption"),
    QStringLiteral("frmPlayer/edSub2Start/Btn1Caption"), QStringLiteral("frmPlayer/edSub2End/Btn1Caption"),
    QStringLiteral("frmPlayer/editSeekJmp/Btn1Caption"),
    QStringLiteral("frmEditor/cmbSubtitleType/Items"), QStringLiteral("frmEditor/ResyncTree/Header"),
    QStringLiteral("frmMain/capt1stSubFile/Hint"),     QStringLiteral("frmMain/capt2ndSubFile/Hint"),
    QStringLiteral("frmMain/captMovieFile/Hint"),      QStringLiteral("frmMain/lblSub1File/Hint"),
    QStringLiteral("frmMain/lblSub2File/Hint"),        QStringLiteral("frmMain/lblMovieFile/Hint"),
    // The translator's panes (FormTranslate) and toolbar menu (each item takes its toolbar's caption,
    // its "visible" and "controls" items named texts); the split point's unit follows the time mode.
    QStringLiteral("frmTranslator/trTreeTop/Header"), QStringLiteral("frmTranslator/trTreeBottom/Header"),
    // The play toolbar's buttons over the player's speed menus take the player's buttons' captions.
    QStringLiteral("frmTranslator/trbtnSelectPlaySpeedBack/Caption"), QStringLiteral("frmTranslator/trbtnSelectPlaySpeedFwd/Caption"),
    QStringLiteral("frmSplitSubtitle/edSplitPoint/UnitValue"), QStringLiteral("frmTranslator/mitlbLineTop/Caption"),
    QStringLiteral("frmTranslator/mitlbLineTopV/Caption"), QStringLiteral("frmTranslator/mitlbLineTopC/Caption"),
    QStringLiteral("frmTranslator/mitlbLineBottom/Caption"), QStringLiteral("frmTranslator/mitlbLineBottomV/Caption"),
    QStringLiteral("frmTranslator/mitlbLineBottomC/Caption"), QStringLiteral("frmTranslator/mitlbPlayTranslator/Caption"),
    QStringLiteral("frmTranslator/mitlbPlayTranslatorV/Caption"), QStringLiteral("frmTranslator/mitlbPlayTranslatorC/Caption"),
    QStringLiteral("frmTranslator/mitlbTranslatorMode/Caption"), QStringLiteral("frmTranslator/mitlbTranslatorModeV/Caption"),
    QStringLiteral("frmTranslator/mitlbTranslatorModeC/Caption"), QStringLiteral("frmTranslator/mitlbTranslatorCopy/Caption"),
    QStringLiteral("frmTranslator/mitlbTranslatorCopyV/Caption"), QStringLiteral("frmTranslator/mitlbTranslatorCopyC/Caption"),
    // The editor's text tools: the unit caption follows the time mode.
    QStringLiteral("frmEditor/edWATime/Btn1Caption"),
    // The timing tools' value edits show the unit of the time mode.
    QStringLiteral("frmEditor/edMoveBy/UnitValue"),
    QStringLiteral("frmEditor/edOffset/UnitValue"),
    QStringLiteral("frmEditor/edFirstSubLenght/UnitValue"),
    QStringLiteral("frmEditor/edSplit/UnitValue"),
    QStringLiteral("frmEditor/edOldLength/UnitValue"),
    QStringLiteral("frmEditor/edNewLength/UnitValue"),
    QStringLiteral("frmEditor/edTrStart/UnitValue"),
    QStringLiteral("frmEditor/edTrEnd/UnitValue"),
    QStringLiteral("frmEditor/edTrTimePerStep/UnitValue"),
    QStringLiteral("frmEditor/edTSBase/Btn1Caption"),
    QStringLiteral("frmEditor/edTSPerChar/Btn1Caption"),
    QStringLiteral("frmEditor/edTSMin/Btn1Caption"),
    QStringLiteral("frmEditor/edTSMax/Btn1Caption"),
    QStringLiteral("frmInput/tree/Header"),
    // The search window's style choices are the names of the program's styles.
    QStringLiteral("frmSearch/cmbStyle/Items"),
    QStringLiteral("frmPlayer/lblSpeed/Caption"),      QStringLiteral("frmPlayer/btnAudioSwitch/Caption"),
    QStringLiteral("frmPlayer/edLoopBegin/Btn1Caption"), QStringLiteral("frmPlayer/edLoopEnd/Btn1Caption"),
    QStringLiteral("frmPlayer/edBookmark1/Btn1Caption"),
    // The subtitle button names the subtitle choice.
    QStringLiteral("frmPlayer/btnDVDSubPicture/Caption"),
    // The DVD information toolbar shows where the DVD stands.
    QStringLiteral("frmPlayer/lblDVDTitle/Caption"), QStringLiteral("frmPlayer/lblDVDChapter/Caption"),
    QStringLiteral("frmPlayer/lblDVDAudio/Caption"), QStringLiteral("frmPlayer/lblDVDSub/Caption"),
    QStringLiteral("frmPlayer/lblDVDAngle/Caption"),
    // The playlist window's loop edits show the unit of the time mode; its grid headers are named texts
    // and its property grid shows no header.
    QStringLiteral("frmPlayList/edLoopBegin/Btn1Caption"), QStringLiteral("frmPlayList/edloopEnd/Btn1Caption"),
    QStringLiteral("frmPlayList/treePlayList/Header"), QStringLiteral("frmPlayList/treeProps/Header"),
    // The style organizer: its list's header and the embedding box are named texts; the colours are the
    // program's table.
    QStringLiteral("frmStyleOrganizer/StyleTree/Header"), QStringLiteral("frmStyleOrganizer/cbEmbedable/Caption"),
    QStringLiteral("frmStyleOrganizer/edColor1/Items"),
    QStringLiteral("frmStyleOrganizer/edColor2/Items"), QStringLiteral("frmStyleOrganizer/edColor3/Items"),
    QStringLiteral("frmStyleOrganizer/edColorS/Items"),
    // The subtitle properties: the offset's unit follows the time mode; the facts about a list.
    QStringLiteral("frmSubSettings/edOffset/UnitValue"), QStringLiteral("frmSubSettings/lblPath/Caption"),
    QStringLiteral("frmSubSettings/lblPath/Hint"), QStringLiteral("frmSubSettings/lblFormat/Caption"),
    QStringLiteral("frmSubSettings/lblTimeMode/Caption"), QStringLiteral("frmSubSettings/lblCount/Caption"),
    QStringLiteral("frmSubSettings/lblChanged/Caption"), QStringLiteral("frmSubSettings/lblEncoding/Caption"),
    // The about window names the product and its version from the build.
    QStringLiteral("AboutForm//Caption"), QStringLiteral("AboutForm/lblNazev/Caption"),
    QStringLiteral("AboutForm/lblVerze/Caption"),
    // The control editor: the action's name and availability texts, the key names' table.
    QStringLiteral("frmControlEditor//Caption"), QStringLiteral("frmControlEditor/lblPrimAvail/Caption"),
    QStringLiteral("frmControlEditor/lblSecAvail/Caption"), QStringLiteral("frmControlEditor/cmbPrimKey/Items"),
    QStringLiteral("frmControlEditor/cmbSecKey/Items"),
    // The parser window names the rule file it has read.
    QStringLiteral("frmParserConfig/lblShortname/Caption"),
} + [] {
    // The editor's toolbar menu: each item takes its toolbar's or tool tab's caption, its "visible" and
    // "controls" items named texts (the language switch sets them).
    QSet<QString> items;
    for (const char *bar : {"panelTBShowSelection", "panelTBSubToolbar", "tlbSelectMark", "panelTBMarkToolbar",
                            "panelTBSelToolbar", "panelTBSubEditor", "panelTBSubPreview", "panelTBSubProperties",
                            "panelTBEditorSeek", "tlbEditorProgress", "panelFunctions", "tlbResync", "tlbScript"})
        for (const char *suffix : {"", "V", "C"})
            items << QStringLiteral("frmEditor/mi%1%2/Caption").arg(QLatin1String(bar), QLatin1String(suffix));
    for (const char *tab : {"TabSheetAdvancedEditor", "TabSheetMergeSplit", "tabsheetFPS", "tabsheetTransitions",
                            "tabsheetResynchronization", "tabsheetTimestamps", "tabsheetLineReform",
                            "tabsheetTextCorrections", "tabsheetOtherCorrections", "tabshetScriptLog"})
        for (const char *suffix : {"In", "InVis"})
            items << QStringLiteral("frmEditor/mi%1%2/Caption").arg(QLatin1String(tab), QLatin1String(suffix));
    // The text editor's encoding menu names the character sets; the error-list editor's grid headers are
    // named texts.
    for (int id = 0; id <= 30; ++id)
        items << QStringLiteral("frmTextEditor/miCodepage%1/Caption").arg(id);
    items << QStringLiteral("frmOCRErrorEditor/OcrTree/Header");
    // Each tool tab's panel is titled with its tab's caption.
    for (const char *tab : {"TabSheetAdvancedEditor", "TabSheetMergeSplit", "tabsheetFPS", "tabsheetTransitions",
                            "tabsheetResynchronization", "tabsheetTimestamps", "tabsheetLineReform",
                            "tabsheetTextCorrections", "tabsheetOtherCorrections", "tabshetScriptLog"})
        items << QStringLiteral("frmEditor/tlb%1In/Caption").arg(QLatin1String(tab));
    return items;
}();

// The tooltip Qt makes of an action's text when none is set.
QString automaticToolTip(QString Text)
{
    Text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    Text.remove(QLatin1Char('&'));
    Text.replace(QStringLiteral("\x01"), QLatin1String("&"));
    while (Text.endsWith(QLatin1String("...")))
        Text.chop(3);
    return Text;
}

// The texts shown by components that have no name, which a language file therefore cannot reach:
// "window: class (text)". The parts of a component (a value edit's box, a toolbar's buttons showing their
// actions, a dock panel's title buttons) are the component's own.
QStringList unnamedTexts()
{
    QStringList found;
    for (QWidget *form : QApplication::allWidgets()) {
        if (!IsTranslatorForm(form))
            continue;
        std::function<void(QObject *)> walk = [&](QObject *Parent) {
            for (QObject *o : Parent->children()) {
                if (IsTranslatorForm(o) || o->inherits("QDialog"))
                    continue;
                if (o->objectName().isEmpty()) {
                    QString text;
                    if (auto *group = qobject_cast<QGroupBox *>(o))
                        text = group->title();
                    else if (qobject_cast<QDockWidget *>(o) || qobject_cast<QToolBar *>(o))
                        text = static_cast<QWidget *>(o)->windowTitle();
                    else if (auto *label = qobject_cast<QLabel *>(o))
                        text = label->text();
                    else if (auto *button = qobject_cast<QAbstractButton *>(o);
                             button && !(qobject_cast<QToolButton *>(o) && static_cast<QToolButton *>(o)->defaultAction()))
                        text = button->text();
                    if (!text.isEmpty())
                        found << form->objectName() + QStringLiteral(": ") + QLatin1String(o->metaObject()->className())
                                     + QStringLiteral(" (") + text + QLatin1Char(')');
                }
                // A component of the library is translated through its own display properties.
                const QByteArray kind = o->metaObject()->className();
                if (!kind.startsWith("TVok") && !kind.startsWith("TVirtual"))
                    walk(o);
            }
        };
        walk(form);
    }
    return found;
}

// The pages of the windows' on-screen menus and of the settings tree: their display names by the
// language file's entry for them ("/window/menu/DisplayNames/Item[dotted path]@Value"). Pages that
// hold what the program lists at run time (files, streams, drives) are not texts of a language.
std::map<QString, QString> menuPageNames()
{
    std::map<QString, QString> names;
    for (QWidget *form : QApplication::allWidgets()) {
        if (!IsTranslatorForm(form))
            continue;
        for (TVokOSDMenuRoot *menu : form->findChildren<TVokOSDMenuRoot *>()) {
            QObject *owner = menu->parent();
            while (owner && !IsTranslatorForm(owner))
                owner = owner->parent();
            if (menu->objectName().isEmpty() || owner != form) // a window embedded in this one names its own
                continue;
            std::function<void(TVokOSDMenuPage *)> walk = [&](TVokOSDMenuPage *Page) {
                for (const auto &child : Page->Items()) {
                    const QString key = QLatin1Char('/') + form->objectName() + QLatin1Char('/') + menu->objectName()
                                        + QStringLiteral("/DisplayNames/Item[") + child->RootIndex() + QStringLiteral("]@Value");
                    names[key] = child->DisplayName;
                    walk(child.get());
                }
            };
            walk(menu->RootItem());
        }
    }
    return names;
}

// The texts of the keyboard's categories and actions by the language file's entry for them
// ("/frmMain/Keyboard/Actions/Item[name]@Value"; an empty text has no entry).
std::map<QString, QString> keyboardTexts()
{
    std::map<QString, QString> texts;
    auto put = [&](const char *List, const QString &Name, const char *Attribute, const QString &Text) {
        if (!Text.isEmpty())
            texts[QStringLiteral("/frmMain/Keyboard/%1/Item[%2]@%3").arg(QLatin1String(List), Name, QLatin1String(Attribute))] = Text;
    };
    const TVokKbdCategoryItems &categories = *frmMain->Keyboard->CategoryNames();
    for (int c = 0; c < categories.Count(); ++c) {
        const TVokKbdCategoryItem *category = categories.GetItem(c);
        put("CategoryNames", category->Name, "Value", category->DisplayName);
        put("CategoryNames", category->Name, "Description", category->Description);
        put("CategoryNames", category->Name, "AltDescription", category->AltDescription);
    }
    const TVokKbdItems &actions = *frmMain->Keyboard->Actions();
    for (int a = 0; a < actions.Count(); ++a) {
        const TVokKbdItem *action = actions.Items(a);
        put("Actions", action->Name, "Value", action->DisplayName);
        put("Actions", action->Name, "Description", action->Description);
        put("Actions", action->Name, "AltDescription", action->AltDescription);
    }
    return texts;
}

// Menu pages whose names the program makes: the lists it fills at run time, the time-display modes of
// the settings (named by the modes' texts), the player's control row (seconds, and its commands'
// captions where the icon theme has no image).
bool menuPageMadeInCode(const QString &Key)
{
    for (const char *list : {"/OSDMenu/DisplayNames/Item[OSDPlayList.", "/OSDMenu/DisplayNames/Item[OSDSelect.OSDSAudio.",
                             "/OSDMenu/DisplayNames/Item[OSDSelect.OSDSSubtitles.", "/OSDMenu/DisplayNames/Item[OSDSelect.OSDSDVDAngle.",
                             "/OSDMenu/DisplayNames/Item[OSDOpen.OSDODisc.", "/OSDMenu/DisplayNames/Item[OSDOpen.OSDORecent.OSDORMedia.",
                             "/OSDMenu/DisplayNames/Item[OSDOpen.OSDORecent.OSDORPlayList.", "/OSDMenu/DisplayNames/Item[OSDOpen.OSDORecent.OSDORDVD.",
                             "/OSDMenu/DisplayNames/Item[OSDOpen.OSDORecent.OSDORSubtitles.",
                             "/Config/DisplayNames/Item[Player.TimeDisplay.TMTemplates.", "/frmPlayer/OSDPlayerControls/"})
        if (Key.contains(QLatin1String(list)))
            return true;
    return false;
}

// Every caption-like text of every window, by "window/component/what" (the window's own under
// "window//Caption"): what a language file sets.
std::map<QString, QString> captions()
{
    std::map<QString, QString> texts;
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget *form : widgets) {
        if (!IsTranslatorForm(form))
            continue;
        const QString formName = form->objectName();
        auto put = [&](const QString &Component, const char *What, const QString &Text) {
            if (!Text.isEmpty())
                texts[formName + QLatin1Char('/') + Component + QLatin1Char('/') + QLatin1String(What)] = Text;
        };
        put(QString(), "Caption", form->windowTitle());
        std::function<void(QObject *)> walk = [&](QObject *Parent) {
            for (QObject *o : Parent->children()) {
                if (IsTranslatorForm(o))
                    continue;
                const QString name = o->objectName();
                if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) {
                    if (auto *action = qobject_cast<QAction *>(o)) {
                        put(name, "Caption", action->text());
                        if (action->toolTip() != automaticToolTip(action->text()))
                            put(name, "Hint", action->toolTip());
                    } else if (auto *menu = qobject_cast<QMenu *>(o)) {
                        put(name, "Caption", menu->title());
                    } else if (auto *tool = qobject_cast<QToolButton *>(o); tool && tool->defaultAction()) {
                        // shows its action's text
                    } else if (auto *button = qobject_cast<QAbstractButton *>(o)) {
                        put(name, "Caption", button->text());
                    } else if (auto *label = qobject_cast<QLabel *>(o)) {
                        put(name, "Caption", label->text());
                    } else if (auto *group = qobject_cast<QGroupBox *>(o)) {
                        put(name, "Caption", group->title());
                    } else if (qobject_cast<QToolBar *>(o) || qobject_cast<QDockWidget *>(o)) {
                        put(name, "Caption", static_cast<QWidget *>(o)->windowTitle());
                    } else if (auto *dialog = qobject_cast<TVokFileDialogBase *>(o)) {
                        put(name, "Filter", dialog->Filter());
                        put(name, "Title", dialog->Title());
                    } else if (auto *tree = qobject_cast<TVirtualEditTree *>(o)) {
                        QStringList columns;
                        for (int c = 0; c < tree->Header()->ColumnCount(); ++c)
                            columns.append(tree->Header()->Column(c)->Text());
                        put(name, "Header", columns.join(QLatin1Char('|')));
                    } else if (auto *combo = qobject_cast<QComboBox *>(o)) {
                        QStringList items;
                        for (int i = 0; i < combo->count(); ++i)
                            items.append(combo->itemText(i));
                        put(name, "Items", items.join(QLatin1Char('|')));
                    } else if (auto *list = qobject_cast<QListWidget *>(o)) {
                        QStringList items;
                        for (int i = 0; i < list->count(); ++i)
                            items.append(list->item(i)->text());
                        put(name, "Items", items.join(QLatin1Char('|')));
                    }
                    if (auto *widget = qobject_cast<QWidget *>(o)) {
                        if (auto *tabs = qobject_cast<QTabWidget *>(widget->parentWidget() ? widget->parentWidget()->parentWidget() : nullptr);
                            tabs && tabs->indexOf(widget) >= 0)
                            put(name, "Caption", tabs->tabText(tabs->indexOf(widget)));
                        if (!qobject_cast<QToolButton *>(o))
                            put(name, "Hint", widget->toolTip());
                    }
                    for (const char *own : {"Caption", "Header", "UnitValue", "ButtonCaption", "Btn1Caption", "Btn2Caption",
                                            "Btn3Caption", "Btn4Caption", "Btn5Caption", "ColorDialogText"}) {
                        const int index = o->metaObject()->indexOfProperty(own);
                        if (index >= 0 && o->metaObject()->property(index).metaType().id() == QMetaType::QString)
                            put(name, own, o->metaObject()->property(index).read(o).toString());
                    }
                }
                if (!o->inherits("QDialog"))
                    walk(o);
            }
        };
        walk(form);
    }
    return texts;
}

QString readText(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The texts of a language file by "element path/attribute" (items of string tables by their Name).
std::map<QString, QString> fileEntries(const QString &Path)
{
    TVokSimpleXml document;
    document.LoadFromFile(Path);
    std::map<QString, QString> entries;
    std::function<void(const TVokSimpleXmlElem &, const QString &)> walk = [&](const TVokSimpleXmlElem &Element,
                                                                              const QString &Prefix) {
        for (int i = 0; i < Element.ItemCount(); ++i) {
            const TVokSimpleXmlElem &child = *Element.ItemAt(i);
            QString path = Prefix + QLatin1Char('/') + QString::fromUtf8(child.Name());
            if (child.HasProperty("Name"))
                path += QLatin1Char('[') + QString::fromUtf8(child.PropertyValue("Name")) + QLatin1Char(']');
            else if (child.HasProperty("Index"))
                path += QLatin1Char('[') + QString::fromUtf8(child.PropertyValue("Index")) + QLatin1Char(']');
            for (int a = 0; a < child.PropertyCount(); ++a) {
                const TVokSimpleXmlProp &p = *child.PropertyAt(a);
                if (p.Name != "Name" && p.Name != "Index")
                    entries[path + QLatin1Char('@') + QString::fromUtf8(p.Name)] = QString::fromUtf8(p.Value);
            }
            walk(child, path);
        }
    };
    walk(document.Root(), QString());
    return entries;
}

// The same entries as any XML reader decodes them: what the file's author meant. The program's own
// reader knows fewer references (it leaves "&amp;" as written), so a text that reads differently here
// shows as a caption that does not match.
std::map<QString, QString> xmlDecodedEntries(const QString &Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    QXmlStreamReader xml(&file);
    std::map<QString, QString> entries;
    QStringList path;
    bool root = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && !path.isEmpty()) {
            path.removeLast();
        } else if (xml.isStartElement()) {
            if (root) { // the document element is not part of the paths
                root = false;
                path << QString();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            QString element = xml.name().toString();
            if (attributes.hasAttribute(QLatin1String("Name")))
                element += QLatin1Char('[') + attributes.value(QLatin1String("Name")).toString() + QLatin1Char(']');
            else if (attributes.hasAttribute(QLatin1String("Index")))
                element += QLatin1Char('[') + attributes.value(QLatin1String("Index")).toString() + QLatin1Char(']');
            path << element;
            const QString prefix = path.join(QLatin1Char('/'));
            for (const QXmlStreamAttribute &a : attributes) {
                if (a.name() != QLatin1String("Name") && a.name() != QLatin1String("Index"))
                    entries[prefix + QLatin1Char('@') + a.name().toString()] = a.value().toString();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

class LanguageTest : public ::testing::Test, protected ScratchFolder
{
protected:
    static void SetUpTestSuite() { CreateFreshProgramWindows(); }
    static void TearDownTestSuite() { DestroyProgramWindows(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        LogFileInit({QStringLiteral("-LOG")});
        frmMain->Translate(QString());
    }
    void TearDown() override
    {
        frmMain->Translate(QString());
        LogFileDone();
        QDir::setCurrent(previous);
    }
    QString log() const { return readText(dir.filePath(QStringLiteral("Cuewright.log"))); }
    // A language file of this program's version with the given elements inside its root.
    QByteArray languageFile(const QByteArray &Body, const QString &Version = ProgramVersion)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Translation>\n  <AuthorInformation><TranslationVersion Value=\""
               + Version.toUtf8() + "\"/><Language Value=\"Test\"/></AuthorInformation>\n" + Body + "\n</Translation>\n";
    }

    QString previous;
};

TEST_F(LanguageTest, TheEnglishFileHoldsTheProgramsOwnWordingAndCzechHasEveryEntry)
{
    const std::map<QString, QString> english = fileEntries(englishFile);
    auto value = [&](const QString &Path) {
        const auto it = english.find(Path);
        return it == english.end() ? QStringLiteral("<missing>") : it->second;
    };
    for (const TProgramText &t : ProgramTextTable()) {
        QString text = value(QStringLiteral("/frmMain/StringConsts/Item[%1]@Value").arg(QLatin1String(t.Name)));
        text.replace(QLatin1String("\\n"), QLatin1String("\r\n"));
        EXPECT_EQ(text, QString::fromUtf8(t.English)) << t.Name;
    }
    for (const TKeyNameRow &row : KeyNameTable())
        EXPECT_EQ(value(QStringLiteral("/frmMain/KeyNames/Item[%1]@Value").arg(QLatin1String(row.BuiltIn))),
                  QLatin1String(row.BuiltIn));
    for (const TEncodingTableEntry &e : EncodingTable) {
        if (!e.DisplayName.isEmpty()) {
            EXPECT_EQ(value(QStringLiteral("/frmMain/EncodingNames/Item[%1]@Value").arg(e.CharsetName)), e.DisplayName);
        }
    }
    // The keyboard's categories and actions: their display names and availability texts (an empty one
    // has no attribute; a row without it would clear the text).
    auto keyboardText = [&](const char *List, const char *Name, const char *Attribute) {
        const QString path = QStringLiteral("/frmMain/Keyboard/%1/Item[%2]@%3")
                                 .arg(QLatin1String(List), QLatin1String(Name), QLatin1String(Attribute));
        const auto it = english.find(path);
        return it == english.end() ? QString() : QString(it->second).replace(QLatin1String("&#38;"), QLatin1String("&"));
    };
    for (const TKeyboardCategoryRow &c : KeyboardCategoryTable()) {
        EXPECT_EQ(keyboardText("CategoryNames", c.Name, "Value"), QString::fromUtf8(c.DisplayName)) << c.Name;
        EXPECT_EQ(keyboardText("CategoryNames", c.Name, "Description"), QString::fromUtf8(c.Description)) << c.Name;
        EXPECT_EQ(keyboardText("CategoryNames", c.Name, "AltDescription"), QString::fromUtf8(c.AltDescription)) << c.Name;
    }
    for (const TKeyboardActionRow &a : KeyboardActionTable()) {
        EXPECT_EQ(keyboardText("Actions", a.Name, "Value"), QString::fromUtf8(a.DisplayName)) << a.Name;
        EXPECT_EQ(keyboardText("Actions", a.Name, "Description"), QString::fromUtf8(a.Description ? a.Description : ""))
            << a.Name;
        EXPECT_EQ(keyboardText("Actions", a.Name, "AltDescription"),
                  QString::fromUtf8(a.AltDescription ? a.AltDescription : ""))
            << a.Name;
    }

    // Czech: the same entries, and texts that read the same arguments.
    const std::map<QString, QString> czech = fileEntries(czechFile);
    for (const auto &[path, text] : english) {
        const auto it = czech.find(path);
        ASSERT_NE(it, czech.end()) << "lang/Czech.lng lacks " << path.toStdString();
        if (path.contains(QLatin1String("/StringConsts/"))) {
            EXPECT_TRUE(FormatArgumentsCompatible(it->second, text)) << path.toStdString();
        }
    }
    for (const auto &[path, text] : czech)
        EXPECT_TRUE(english.count(path)) << "lang/English.lng lacks " << path.toStdString();
}

TEST_F(LanguageTest, EveryCaptionOfEveryWindowComesFromTheLanguageFile)
{
    TfrmAllDragDrop dropped(frmMain); // windows made when needed
    TAboutForm about(frmMain);
    TfrmControlEditor controls(frmMain);
    TfrmParserConfig parser(frmMain);
    TfrmOCRErrorEditor ocrErrors(frmMain);
    TfrmTextEditor textEditor(frmMain);
    // A window or component added without its entry in the language files fails here: add it to
    // resources/lang/English.lng and Czech.lng (or, for a text built in code, to codeBuilt above).
    const std::map<QString, QString> english = xmlDecodedEntries(englishFile);
    for (const auto &[key, text] : captions()) {
        if (codeBuilt.contains(key))
            continue;
        const QStringList parts = key.split(QLatin1Char('/'));
        const QString element = parts[1].isEmpty() ? QLatin1Char('/') + parts[0] : QLatin1Char('/') + parts[0] + QLatin1Char('/') + parts[1];
        const QString attribute = element + QLatin1Char('@') + parts[2];
        // A grid's header and a list's items are rows of their own; a value edit's Header is one attribute.
        if ((parts[2] == QLatin1String("Items") || parts[2] == QLatin1String("Header")) && !english.count(attribute)) {
            const QString prefix = element + QLatin1Char('/') + parts[2];
            const bool listed = std::any_of(english.begin(), english.end(), [&](const auto &e) { return e.first.startsWith(prefix); });
            EXPECT_TRUE(listed) << key.toStdString() << " (" << text.toStdString() << ") has no rows in lang/English.lng";
            continue;
        }
        const auto it = english.find(attribute);
        if (it == english.end()) {
            ADD_FAILURE() << key.toStdString() << " (\"" << text.toStdString() << "\") is not in lang/English.lng";
            continue;
        }
        QString expected = it->second;
        expected.replace(QLatin1String("\\n"), QLatin1String("\n"));
        EXPECT_EQ(text, expected) << key.toStdString();
    }
    // A text shown by a component without a name never changes language.
    for (const QString &text : unnamedTexts())
        ADD_FAILURE() << text.toStdString() << " has no name, so no language file reaches it";
    // The pages of the on-screen menus and of the settings tree are named from the file as well.
    for (const auto &[key, text] : menuPageNames()) {
        if (menuPageMadeInCode(key))
            continue;
        const auto it = english.find(key);
        if (it == english.end())
            ADD_FAILURE() << key.toStdString() << " (\"" << text.toStdString() << "\") is not in lang/English.lng";
        else
            EXPECT_EQ(text, it->second) << key.toStdString();
    }
}

TEST_F(LanguageTest, SwitchingToCzechAndBackRetitlesEverythingAndReturnsEveryCaption)
{
    const std::map<QString, QString> before = captions();
    const std::map<QString, QString> pagesBefore = menuPageNames();
    const std::map<QString, QString> keysBefore = keyboardTexts();
    ASSERT_EQ(S_MSG_Error, QStringLiteral("Error")); // the built-in English file replaced the built-in wording

    frmMain->Translate(czechFile);
    const std::map<QString, QString> czech = captions();
    const std::map<QString, QString> entries = fileEntries(czechFile);
    int changed = 0;
    for (const auto &[key, text] : czech) {
        const QStringList parts = key.split(QLatin1Char('/'));
        const QString element = parts[1].isEmpty() ? QLatin1Char('/') + parts[0] : QLatin1Char('/') + parts[0] + QLatin1Char('/') + parts[1];
        const auto it = entries.find(element + QLatin1Char('@') + parts[2]);
        if (it != entries.end()) {
            EXPECT_EQ(text, QString(it->second).replace(QLatin1String("\\n"), QLatin1String("\n"))) << key.toStdString();
            changed += text != before.at(key);
        }
    }
    EXPECT_GT(changed, 20);
    // The pages of the menus and of the settings tree take the file's names.
    for (const auto &[key, text] : menuPageNames()) {
        if (const auto it = entries.find(key); it != entries.end()) {
            EXPECT_EQ(text, it->second) << key.toStdString();
        }
    }
    // Every text of the keyboard's categories and actions is the file's, none the English one.
    const std::map<QString, QString> keys = keyboardTexts();
    EXPECT_EQ(keys.size(), keysBefore.size());
    const std::map<QString, QString> xmlCzech = xmlDecodedEntries(czechFile);
    for (const auto &[key, text] : keys) {
        const auto it = xmlCzech.find(key);
        ASSERT_NE(it, xmlCzech.end()) << key.toStdString();
        EXPECT_EQ(text, it->second) << key.toStdString();
        EXPECT_NE(text, keysBefore.at(key)) << key.toStdString() << " stays English";
    }
    // The style organizer's character sets are the file's.
    for (int i = 0; i < frmStyleOrganizer->cmbCharset->count(); ++i)
        EXPECT_EQ(frmStyleOrganizer->cmbCharset->itemText(i),
                  entries.at(QStringLiteral("/frmStyleOrganizer/cmbCharset/Items/Item[%1]@Value").arg(i)));
    EXPECT_EQ(frmStyleOrganizer->cmbCharset->itemText(1), QStringLiteral("1 - Výchozí podle systému"));
    // Windows made when needed take the file's texts as they show: the about window's credits, the
    // error-list editor's commands and the text editor's menus.
    {
        TAboutForm about(frmMain);
        for (int i = 0; i < about.lbTranslators->count(); ++i)
            EXPECT_EQ(about.lbTranslators->item(i)->text(),
                      entries.at(QStringLiteral("/AboutForm/lbTranslators/Items/Item[%1]@Value").arg(i)));
        TfrmOCRErrorEditor ocrErrors(frmMain);
        ocrErrors.FormShow();
        EXPECT_EQ(ocrErrors.windowTitle(), QStringLiteral("Editor definic chyb OCR"));
        EXPECT_EQ(ocrErrors.aAdd->text(), QStringLiteral("Přidat definici chyby"));
        TfrmTextEditor textEditor(frmMain);
        TranslateWindow(&textEditor);
        EXPECT_EQ(textEditor.findChild<QMenu *>(QStringLiteral("miFile"))->title(), QStringLiteral("&Soubor"));
        EXPECT_EQ(textEditor.miSaveAs->text(), QStringLiteral("Uložit j&ako"));
    }
    EXPECT_EQ(frmPlayer->OSDInfoMenu->FindPage(QStringLiteral("MovieData"))->DisplayName, QStringLiteral("Informace o filmu"));
    EXPECT_EQ(frmEditor->panelFunctions->windowTitle(), QStringLiteral("Funkce editoru"));
    EXPECT_EQ(frmEditor->findChild<QMenu *>(QStringLiteral("mipanelFunctions"))->title(), QStringLiteral("Funkce editoru"));
    EXPECT_EQ(frmMain->mainPageControl->tabText(1), QStringLiteral("Přehrávač"));
    EXPECT_EQ(S_MSG_Error, QStringLiteral("Chyba"));
    EXPECT_EQ(S_FTYPE_PLS, QStringLiteral("Seznam stop"));
    EXPECT_EQ(KeyCodeToKeyName(32), QStringLiteral("Mezerník"));
    EXPECT_EQ(KEY_MOD_SHIFT, QStringLiteral("Shift"));
    EXPECT_EQ(EncodingGroupName(1), QStringLiteral("Západoevropské"));
    EXPECT_EQ(UNIT_Frame, QStringLiteral("Sn."));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), QStringLiteral("Čeština"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Version")), ProgramVersion);
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), czechFile);
    EXPECT_EQ(PlayListGenres.isEmpty(), false);
    // The colour pickers of the style organizer: the entry for no colour and the dialog entry.
    EXPECT_EQ(frmStyleOrganizer->edColor1->itemText(0), QStringLiteral("Výchozí"));
    EXPECT_EQ(frmStyleOrganizer->edColorS->itemText(frmStyleOrganizer->edColorS->count() - 1), QStringLiteral("Vlastní..."));
    EXPECT_EQ(frmStyleOrganizer->edColor2->NewColorText(), QStringLiteral("Vlastní"));

    frmMain->Translate(QString());
    EXPECT_EQ(captions(), before);
    EXPECT_EQ(menuPageNames(), pagesBefore);
    EXPECT_EQ(keyboardTexts(), keysBefore);
    EXPECT_EQ(frmStyleOrganizer->edColor1->itemText(0), QStringLiteral("Default"));
    EXPECT_EQ(frmStyleOrganizer->edColor1->itemText(frmStyleOrganizer->edColor1->count() - 1), QStringLiteral("Custom..."));
    for (const TProgramText &t : ProgramTextTable())
        EXPECT_EQ(*t.Variable, QString::fromUtf8(t.English)) << t.Name;
    for (const TKeyNameRow &row : KeyNameTable())
        EXPECT_EQ(*row.Text, QLatin1String(row.BuiltIn));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), S_EnglishDefault);
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), S_InternalLanguage);

    // The shipped English file is the built-in one.
    frmMain->Translate(czechFile);
    frmMain->Translate(englishFile);
    EXPECT_EQ(captions(), before);
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Language")), QStringLiteral("English"));

    // Every entry of the shipped files reaches something (a misspelt name would be a text never shown),
    // except the elements of windows made when needed, which they apply when they are made.
    for (const QString &line : log().split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (!l.endsWith(QLatin1String("Language file: no window frmAllDragDrop"))
            && !l.endsWith(QLatin1String("Language file: no window AboutForm"))
            && !l.endsWith(QLatin1String("Language file: no window frmControlEditor"))
            && !l.endsWith(QLatin1String("Language file: no window frmHistoryEditor"))
            && !l.endsWith(QLatin1String("Language file: no window frmParserConfig"))
            && !l.endsWith(QLatin1String("Language file: no window frmOCRErrorEditor"))
            && !l.endsWith(QLatin1String("Language file: no window frmTextEditor"))) {
            EXPECT_FALSE(line.contains(QLatin1String("Language file:"))) << line.toStdString();
        }
    }
}

// Czech names the playlist with one term, "seznam stop" in its cases, or "seznam" alone where the
// context says which list (the player's playlist menu): every text of the windows, their menus, the
// settings and keyboard pages and the named texts that names the playlist in English, as the program
// shows it after a switch to Czech. (The Open menu said "Seznam skladeb" where everything else said
// "Seznam stop".)
TEST_F(LanguageTest, CzechNamesThePlaylistWithOneTerm)
{
    TfrmAllDragDrop dropped(frmMain); // made when files are dropped: "Open selected file as PlayList"
    auto everyText = [] {
        std::map<QString, QString> texts = captions();
        texts.merge(menuPageNames());
        texts.merge(keyboardTexts());
        for (const TProgramText &t : ProgramTextTable())
            texts[QLatin1String(t.Name)] = *t.Variable;
        return texts;
    };
    const std::map<QString, QString> english = everyText();
    ASSERT_TRUE(english.count(QStringLiteral("frmMain/aOpenPlaylist/Caption"))); // the Open menu's item is walked
    frmMain->Translate(czechFile);
    const std::map<QString, QString> czech = everyText();
    static const QRegularExpression playListWord(QStringLiteral("play ?list"), QRegularExpression::CaseInsensitiveOption);
    // "seznam" in any case and the word after it, if any.
    static const QRegularExpression list(QStringLiteral("\\bseznam\\w*(?:\\s+(\\w+))?"),
                                         QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const auto &[key, text] : english) {
        if (!text.contains(playListWord) || !czech.count(key))
            continue;
        const QString &translated = czech.at(key);
        const QRegularExpressionMatch m = list.match(translated);
        EXPECT_TRUE(m.hasMatch() && (m.captured(1).isEmpty() || m.captured(1).compare(QLatin1String("stop"), Qt::CaseInsensitive) == 0))
            << key.toStdString() << ": \"" << text.toStdString() << "\" is \"" << translated.toStdString() << "\"";
    }
    // No other word for it anywhere ("skladba", a piece of music, in any case).
    static const QRegularExpression otherWord(QStringLiteral("\\bsklad(?:b|eb)"),
                                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    for (const auto &[key, text] : czech)
        EXPECT_FALSE(text.contains(otherWord)) << key.toStdString() << ": " << text.toStdString();
}

TEST_F(LanguageTest, TheLanguageSettingsLiveInTheSettingsTree)
{
    // The pages of the language settings, made here when the catalogue does not have them.
    TVokOSDMenuPage *root = frmInput->Config->RootItem();
    auto child = [](TVokOSDMenuPage *Parent, const char *Name, bool &Made) {
        for (const auto &page : Parent->Items())
            if (page->Name == QLatin1String(Name))
                return page.get();
        Made = true;
        TVokOSDMenuPage *page = Parent->Items().Add();
        page->Name = QLatin1String(Name);
        page->Config()->CfgType = ctStr;
        return page;
    };
    bool made = false;
    TVokOSDMenuPage *language = child(root, "Language", made);
    const bool languageMade = made;
    TVokOSDMenuPage *file = child(language, "LangFile", made);
    TVokOSDMenuPage *name = child(child(language, "Info", made), "Language", made);

    frmMain->Translate(czechFile);
    EXPECT_EQ(file->Config()->StrValue, czechFile);
    EXPECT_EQ(name->Config()->StrValue, QStringLiteral("Čeština"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), czechFile);
    frmMain->Translate(QString());
    EXPECT_EQ(file->Config()->StrValue, S_InternalLanguage);
    EXPECT_EQ(name->Config()->StrValue, S_EnglishDefault);

    if (languageMade)
        root->Items().Delete(root->Items().IndexOf(language));
}

TEST_F(LanguageTest, AFileOfAnotherVersionIsLaidOverEnglish)
{
    const QByteArray body = "<frmMain Caption=\"Test window\"><StringConsts><Item Name=\"S_MSG_Warning\" Value=\"Achtung\"/>"
                            "</StringConsts></frmMain>";
    frmMain->Translate(czechFile);
    frmMain->Translate(write(QStringLiteral("old.lng"), languageFile(body, QStringLiteral("6.9"))));
    EXPECT_EQ(S_MSG_Warning, QStringLiteral("Achtung"));
    EXPECT_EQ(S_MSG_Error, QStringLiteral("Error")); // what the file lacks is English
    EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("Test window"));
    EXPECT_EQ(frmMain->mainPageControl->tabText(1), QStringLiteral("Player"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.Info.Version")), QStringLiteral("6.9"));

    // The same file written for this version is laid over the language in effect.
    frmMain->Translate(czechFile);
    frmMain->Translate(write(QStringLiteral("current.lng"), languageFile(body)));
    EXPECT_EQ(S_MSG_Warning, QStringLiteral("Achtung"));
    EXPECT_EQ(S_MSG_Error, QStringLiteral("Chyba"));

    // A language menu item naming a deleted file applies English.
    QAction item(QStringLiteral("Gone"));
    item.setToolTip(dir.filePath(QStringLiteral("deleted.lng")));
    frmMain->miLanguageClick(&item);
    EXPECT_EQ(S_MSG_Warning, QStringLiteral("Warning"));
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), S_InternalLanguage);
}

TEST_F(LanguageTest, FilesThatCannotBeReadLeaveTheProgramInItsLanguage)
{
    frmMain->Translate(czechFile);
    const std::map<QString, QString> czech = captions();
    QByteArray czechBytes = readText(czechFile).toUtf8();

    QByteArray huge = languageFile("<frmMain Caption=\"");
    huge += QByteArray(50 * 1024 * 1024, 'x');
    huge += "\"/>";
    const std::pair<const char *, QByteArray> bad[] = {
        {"malformed", languageFile("<frmMain Caption=Broken/>")},
        {"truncated", czechBytes.left(czechBytes.size() / 2)},
        {"huge", huge},
        {"deep", languageFile(QByteArray(20000, 'x').replace("x", "<a>"))},
        {"binary", QByteArray("\x00\x01\x02<<<>>>&&&\xff\xfe", 15)},
    };
    ScriptedMessageBox boxes;
    for (const auto &[name, content] : bad) {
        boxes.calls.clear();
        frmMain->Translate(write(QLatin1String(name) + QStringLiteral(".lng"), content));
        EXPECT_EQ(captions(), czech) << name;
        EXPECT_EQ(S_MSG_Error, QStringLiteral("Chyba")) << name;
        EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), czechFile) << name;
        ASSERT_FALSE(boxes.calls.isEmpty()) << name;
        EXPECT_EQ(boxes.calls.last().Kind, MK_Error) << name;
        EXPECT_TRUE(log().contains(QLatin1String(name) + QStringLiteral(".lng not applied"))) << name;
    }

    // A file that tries more than display texts: those parts are ignored and logged.
    const QByteArray hostile = languageFile(
        "<frmMain Caption=\"%s%s%n\" Tag=\"7\" Enabled=\"0\" WindowState=\"wsMaximized\" Visible=\"False\">"
        "<Keyboard Tag=\"1\"/><Translator Tag=\"1\"/><noSuchThing Caption=\"x\"/>"
        "<StringConsts><Item Name=\"S_MSG_ErrorLoadingFile\" Value=\"%d%d%d%s%s%s%n\"/>"
        "<Item Name=\"S_MSG_SubStats\" Value=\"%s %s %d\"/></StringConsts>"
        "<KeyNames><Item Name=\"Space\" Value=\"%s\"/></KeyNames>"
        "</frmMain><frmNobody Caption=\"x\"/>");
    frmMain->Translate(write(QStringLiteral("hostile.lng"), hostile));
    EXPECT_EQ(frmMain->windowTitle(), QStringLiteral("%s%s%n")); // a caption is only a caption
    EXPECT_TRUE(frmMain->isEnabled());
    EXPECT_EQ(frmMain->Translator->Tag, 0);
    EXPECT_EQ(S_MSG_ErrorLoadingFile, QStringLiteral("Chyba při načítání souboru %s."));
    EXPECT_EQ(S_MSG_SubStats, QString::fromUtf8(fileEntries(czechFile).at(QStringLiteral(
                                  "/frmMain/StringConsts/Item[S_MSG_SubStats]@Value")).toUtf8()));
    EXPECT_EQ(KeyCodeToKeyName(32), QStringLiteral("Mezerník"));
    const QString written = log();
    for (const char *line : {"Language file: Tag of frmMain is not a display property",
                             "Language file: WindowState of frmMain is not a display property",
                             "Language file: S_MSG_ErrorLoadingFile keeps its wording", "Language file: Space keeps its wording",
                             "Language file: no component noSuchThing in frmMain", "Language file: no window frmNobody"})
        EXPECT_TRUE(written.contains(QLatin1String(line))) << line;
}

TEST_F(LanguageTest, ShortcutsRoundTripThroughTheConfigurationFile)
{
    // The program's own actions, stored by their names.
    TVokKbdItems &actions = *frmMain->Keyboard->Actions();
    ASSERT_EQ(actions.Count(), 97);
    ASSERT_EQ(actions.Items(0)->Name, QStringLiteral("PlayPause"));
    ASSERT_EQ(actions.Items(1)->Name, QStringLiteral("Stop"));
    KeyConfigFromText(*actions.Items(0), QStringLiteral("FFTF-FFFF-TFFF-Space|Media PlayPause|Play|"));
    const QString config = dir.filePath(QStringLiteral("Cuewright.ini"));
    frmMain->Translate(czechFile); // the stored names do not depend on the language
    ASSERT_TRUE(frmInput->SaveConfiguration(config));
    TMemIniFile ini(config);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Keyboard Controls"), QStringLiteral("PlayPause"), QString()),
              QStringLiteral("FFTF-FFFF-TFFF-Space|Media PlayPause|Play|"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Keyboard Controls"), QStringLiteral("Stop"), QString()),
              QStringLiteral("FFTF-FFFF-FFFF-S|S||"));
    KeyConfigFromText(*actions.Items(0), QStringLiteral("FFFF-FFFF-FFFF-A|-NONE-||"));
    frmMain->Translate(QString());
    frmInput->LoadConfiguration(config);
    EXPECT_EQ(KeyConfigToText(*actions.Items(0)), QStringLiteral("FFTF-FFFF-TFFF-Space|Media PlayPause|Play|"));
    // The configuration holds the language as well: loading it applied Czech again.
    EXPECT_EQ(frmMain->LanguageSetting(QStringLiteral("Language.LangFile")), czechFile);
    EXPECT_EQ(actions.Items(0)->ShortcutText(0), QStringLiteral("Ctrl + Mezerník"));
    frmMain->Translate(QString());
    EXPECT_EQ(actions.Items(0)->ShortcutText(0), QStringLiteral("Ctrl + Space"));
    frmMain->Keyboard->RestoreDefaults();
}

} // namespace

namespace {

TEST_F(LanguageTest, TheInformationPagesAndThePlayerControlsWithoutImagesSpeakTheLanguage)
{
    // A desktop whose icon theme has no media images: the controls without a caption of their own are
    // named by the commands they run.
    ChooseIconTheme();
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
    frmPlayer->ShowOSDPlayer();
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
    auto control = [](const char *Name) { return frmPlayer->OSDPlayerControls->FindPage(QLatin1String(Name))->DisplayName; };
    auto page = [](const char *Name) { return frmPlayer->OSDInfoMenu->FindPage(QLatin1String(Name))->DisplayName; };
    EXPECT_EQ(control("PPlayPause"), QStringLiteral("Play/Pause"));
    EXPECT_EQ(control("PSkipFwd"), QStringLiteral("Next"));
    EXPECT_EQ(control("PRew30"), QStringLiteral("30"));
    EXPECT_EQ(page("FilterGraph"), QStringLiteral("Filter graph"));

    frmMain->Translate(czechFile);
    EXPECT_EQ(control("PPlayPause"), QStringLiteral("Přehrát/Pozastavit"));
    EXPECT_EQ(control("PStop"), QStringLiteral("Zastavit"));
    EXPECT_EQ(control("PSkipBack"), QStringLiteral("Předchozí"));
    EXPECT_EQ(control("PSkipFwd"), QStringLiteral("Další"));
    EXPECT_EQ(control("PFwd1x25"), QStringLiteral("1/25"));
    EXPECT_EQ(page("MovieData"), QStringLiteral("Informace o filmu"));
    EXPECT_EQ(page("MediaInfo"), QStringLiteral("Podrobnosti o médiu"));
    EXPECT_EQ(page("FilterGraph"), QStringLiteral("Graf filtrů"));

    frmMain->Translate(QString());
    EXPECT_EQ(control("PSkipBack"), QStringLiteral("Previous"));
    EXPECT_EQ(page("MediaInfo"), QStringLiteral("Media details"));
    frmPlayer->ShowOSDPlayer(); // the row hides again
}

} // namespace
