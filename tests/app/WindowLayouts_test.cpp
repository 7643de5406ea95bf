// Every input a user can reach through the program's tabs shows whole, at the size the program opens
// with and in the default configuration, in English and in Czech: each tool tab of the editor's function
// panel, the player's, translator's and settings' tabs and each tab of the playlist window. An input is
// whole when it is as large as it needs to show itself (its minimum size hint: a field its box and text,
// a check box its caption) and no part of it lies outside what its window shows of it.
// Every caption shows whole as well, there and in every other window: labels, buttons, check boxes, tabs,
// group and panel titles, grid headers, toolbar buttons and the names of a property grid's rows, none
// of them cut, cut short with "..." or hidden behind a toolbar's arrow, in whatever texts the language
// files hold.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "AboutUnit.h"
#include "AllDragDropUnit.h"
#include "AskOCRUnit.h"
#include "AskTimeUnit.h"
#include "ColumnEditorUnit.h"
#include "ControlEditorUnit.h"
#include "EditorFormUnit.h"
#include "FileListEditorUnit.h"
#include "GenreEditorUnit.h"
#include "GlobalUnit.h"
#include "HistoryEditorFormUnit.h"
#include "HtmlParserFormUnit.h"
#include "InputFormUnit.h"
#include "MainUnit.h"
#include "MediaFixture.h"
#include "MediaWait.h"
#include "MemIniFile.h"
#include "MemoEditorUnit.h"
#include "ModalDialogAnswerer.h"
#include "MovieConvertUnit.h"
#include "PlayerFormUnit.h"
#include "PlayListUnit.h"
#include "PlayerControlUnit.h"
#include "ProgramTexts.h"
#include "ProgramWindows.h"
#include "QStringPrinter.h"
#include "ScriptedMessageBox.h"
#include "SearchUnit.h"
#include "SpTBXVisibilityToggleItem.h"
#include "SplitButton.h"
#include "SplitSubtitleUnit.h"
#include "StyleOrganizerUnit.h"
#include "SubSettingsUnit.h"
#include "TextEditorUnit.h"
#include "TextRoom.h"
#include "TranslatorFormUnit.h"
#include "VirtualEditTreeExt.h"
#include "VokButtonEdit.h"
#include "VokButtonValEdit.h"
#include "VokButtonValEditOld.h"
#include "VokKeyboardControl.h"
#include "VokOSDMenuPages.h"
#include "VokTransparentButton.h"
#include "VokValEdit.h"

namespace {

const QString czechFile = QStringLiteral(CW_PROGRAM_DIR "/lang/Czech.lng");

bool isInput(const QWidget *W)
{
    return qobject_cast<const QLineEdit *>(W) || qobject_cast<const QAbstractSpinBox *>(W)
           || qobject_cast<const QComboBox *>(W) || qobject_cast<const QAbstractButton *>(W)
           || qobject_cast<const QPlainTextEdit *>(W) || qobject_cast<const QTextEdit *>(W)
           || qobject_cast<const QSlider *>(W) || qobject_cast<const QAbstractItemView *>(W)
           || qobject_cast<const TVokValEdit *>(W) || qobject_cast<const TVokButtonValEdit *>(W);
}

QString pathOf(const QWidget *W)
{
    QStringList names;
    for (const QWidget *w = W; w; w = w->parentWidget()) {
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        if (w->isWindow())
            break;
    }
    return names.join(QLatin1Char('/'));
}

// The part of W (in its own coordinates) that its ancestors up to its window leave to be seen. A
// scrolling area's contents count as seen: the user scrolls to them.
QRect shownPart(const QWidget *W)
{
    QRect shown = W->rect();
    QPoint offset(0, 0); // W's origin in the coordinates of the ancestor looked at
    for (const QWidget *w = W; w && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        if (auto *scroll = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()); scroll && scroll->viewport() == parent)
            return shown;
        shown &= parent->rect().translated(-offset);
    }
    return shown;
}

// The inputs shown now in Window that are smaller than they need or cut off, one line each.
QStringList cutInputs(QWidget *Window)
{
    QStringList faults;
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        if (!w->isVisible() || !isInput(w) || w->window() != Window->window())
            continue;
        // Qt's own parts (a combo box's list) and a tab bar's scroll arrows are measured with what they
        // belong to. The parts of a value edit (its box and buttons) are laid out a few pixels tighter than
        // Qt would lay them out alone, and its box overlaps its frame by a pixel; never to nothing.
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool part = false;
        for (const QWidget *p = w->parentWidget(); p && !part; p = p->parentWidget())
            part = isInput(p);
        if (qobject_cast<const QTabBar *>(w->parentWidget()))
            continue;
        // Inputs of a toolbar that has no room for them move into its extension menu.
        if (auto *bar = qobject_cast<QToolBar *>(w->parentWidget()); bar && !w->isVisibleTo(bar))
            continue;
        const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize());
        const QSize has = w->size();
        // Item views and memos scroll what they hold; they need only to be there.
        const bool scrolls = qobject_cast<QAbstractScrollArea *>(w) != nullptr;
        int needHeight = scrolls ? 16 : need.height();
        int needWidth = scrolls ? 16 : need.width();
        if (part) {
            needHeight = std::max(needHeight - 4, 12);
            needWidth = std::min(needWidth, 12);
        }
        if (has.height() < needHeight || has.width() < needWidth)
            faults << QStringLiteral("%1 is %2x%3, needs %4x%5")
                          .arg(pathOf(w))
                          .arg(has.width())
                          .arg(has.height())
                          .arg(needWidth)
                          .arg(needHeight);
        // A button says what it does: a caption or an image.
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !part && button->text().isEmpty() && button->icon().isNull()
            && !qobject_cast<QCheckBox *>(w) && !qobject_cast<QRadioButton *>(w)
            && !(qobject_cast<QToolButton *>(w) && static_cast<QToolButton *>(w)->arrowType() != Qt::NoArrow))
            faults << QStringLiteral("%1 (%2) shows neither a caption nor an image")
                          .arg(pathOf(w), qobject_cast<QToolButton *>(w) && static_cast<QToolButton *>(w)->defaultAction()
                                              ? static_cast<QToolButton *>(w)->defaultAction()->objectName()
                                              : QString());
        // What the window shows of it: all of it; of a part, at least what it needs.
        const QRect shown = shownPart(w);
        const bool cut = part ? shown.height() < needHeight || shown.width() < needWidth : shown != w->rect();
        if (cut)
            faults << QStringLiteral("%1 shows only %2x%3 of %4x%5")
                          .arg(pathOf(w))
                          .arg(shown.width())
                          .arg(shown.height())
                          .arg(has.width())
                          .arg(has.height());
    }
    return faults;
}

// --- Captions ---------------------------------------------------------------------------------------
// A caption is whole when the room its control gives it holds all of its text (no letter clipped, no
// "..." in place of its end), when no toolbar hides it behind its arrow for more buttons, and when its
// window shows all of it.

QString shown(const QString &Text)
{
    return QLatin1Char('"') + QString(Text).replace(QLatin1Char('\n'), QLatin1Char(' ')) + QLatin1Char('"');
}

int textWidth(const QWidget *W, const QString &Text)
{
    return W->fontMetrics().size(Qt::TextShowMnemonic, Text).width();
}

// The caption of a button as its style paints it, or nothing when the button shows only an image.
QString buttonCaption(const QAbstractButton *B)
{
    if (auto *tool = qobject_cast<const QToolButton *>(B);
        tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
        return QString();
    return B->text();
}

// The width a push button needs for its caption: the caption and what the style puts around it (Qt's
// own size hint gives every button a least width, which a short caption does not need).
int pushButtonNeeds(const QPushButton *B)
{
    QStyleOptionButton option;
    option.initFrom(B);
    option.features = B->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    if (B->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (B->menu())
        option.features |= QStyleOptionButton::HasMenu;
    int contents = textWidth(B, B->text());
    if (!B->icon().isNull())
        contents += B->iconSize().width() + 4;
    if (B->menu())
        contents += B->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, B);
    return B->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(contents, 0), B).width();
}

// The rectangle of a group box's title in the box.
QRect groupTitleRect(const QGroupBox *G)
{
    QStyleOptionGroupBox option;
    option.initFrom(G);
    option.text = G->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = G->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (G->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (G->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return G->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, G);
}

// The room a dock panel's title bar leaves for its title, and what the title needs.
std::pair<int, int> dockTitleRoom(const QDockWidget *D)
{
    QStyleOptionDockWidget option;
    option.initFrom(D);
    option.title = D->windowTitle();
    option.closable = D->features().testFlag(QDockWidget::DockWidgetClosable);
    option.movable = D->features().testFlag(QDockWidget::DockWidgetMovable);
    option.floatable = D->features().testFlag(QDockWidget::DockWidgetFloatable);
    option.verticalTitleBar = D->features().testFlag(QDockWidget::DockWidgetVerticalTitleBar);
    const int height = D->fontMetrics().height() + 2 * D->style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, D);
    option.rect = option.verticalTitleBar ? QRect(0, 0, height, D->height()) : QRect(0, 0, D->width(), height);
    const QRect room = D->style()->subElementRect(QStyle::SE_DockWidgetTitleBarText, &option, D);
    return {option.verticalTitleBar ? room.height() : room.width(), D->fontMetrics().horizontalAdvance(option.title)};
}

// The captions shown now in Window that are cut, cut short or hidden, one line each.
QStringList cutCaptions(QWidget *Window)
{
    QStringList faults;
    auto fault = [&](const QWidget *W, const QString &Text, const QString &What) {
        faults << QStringLiteral("%1 %2 %3").arg(pathOf(W), shown(Text), What);
    };
    // What the window shows of the rectangle Area of W: all of it.
    auto checkShown = [&](const QWidget *W, const QString &Text, const QRect &Area) {
        const QRect visible = shownPart(W);
        if (!visible.contains(Area))
            fault(W, Text, QStringLiteral("shows only %1x%2 of its %3x%4").arg((visible & Area).width()).arg((visible & Area).height())
                               .arg(Area.width()).arg(Area.height()));
    };
    for (QWidget *w : Window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != Window->window())
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            if (text.isEmpty())
                continue;
            const QSize need = label->sizeHint();
            if (label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                  : label->width() < need.width() || label->height() < need.height())
                fault(w, text, QStringLiteral("is %1x%2, needs %3x%4").arg(label->width()).arg(label->height())
                                   .arg(need.width()).arg(label->wordWrap() ? label->heightForWidth(label->width()) : need.height()));
            checkShown(w, text, QStyle::alignedRect(label->layoutDirection(), label->alignment(), need.boundedTo(label->size()), label->rect()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = buttonCaption(button);
            if (text.isEmpty())
                continue;
            // The parts of a value edit are laid out a few pixels tighter than Qt lays out a button alone.
            bool part = false;
            for (const QWidget *p = w->parentWidget(); p && !part; p = p->parentWidget())
                part = qobject_cast<const TVokValEdit *>(p) || qobject_cast<const TVokButtonEdit *>(p);
            // A split button (its arrow part drops a menu down) shows its caption in its main part.
            const auto *tool = qobject_cast<const QToolButton *>(w);
            const bool split = tool && tool->menu() && tool->popupMode() == QToolButton::MenuButtonPopup;
            const QRect captionArea = split ? SplitButtonRect(tool, QStyle::SC_ToolButton) : w->rect();
            int needs = 0;
            if (auto *push = qobject_cast<QPushButton *>(w))
                needs = pushButtonNeeds(push);
            else if (part)
                needs = textWidth(w, text) + 2 + (w->width() - captionArea.width());
            else
                needs = w->sizeHint().width();
            if (w->width() < needs)
                fault(w, text, QStringLiteral("is %1 wide, its caption needs %2").arg(w->width()).arg(needs));
            // A part may overlap its control's frame by a pixel: what counts is where its caption stands.
            checkShown(w, text, part ? QStyle::alignedRect(w->layoutDirection(), Qt::AlignCenter,
                                                           QSize(textWidth(w, text), w->fontMetrics().height()).boundedTo(captionArea.size()),
                                                           captionArea)
                                     : w->rect());
        } else if (auto *bar = qobject_cast<QTabBar *>(w)) {
            // Tabs narrower than their captions are cut short or scrolled.
            const bool across = bar->shape() == QTabBar::RoundedNorth || bar->shape() == QTabBar::RoundedSouth
                                || bar->shape() == QTabBar::TriangularNorth || bar->shape() == QTabBar::TriangularSouth;
            const QSize need = bar->sizeHint();
            if (across ? bar->width() < need.width() : bar->height() < need.height()) {
                QStringList tabs;
                for (int i = 0; i < bar->count(); ++i)
                    tabs << bar->tabText(i);
                fault(w, tabs.join(QLatin1String(" | ")),
                      QStringLiteral("has %1 for tabs that need %2").arg(across ? bar->width() : bar->height()).arg(across ? need.width() : need.height()));
                continue;
            }
            if (bar->currentIndex() >= 0 && bar->tabRect(bar->currentIndex()).isEmpty())
                fault(w, bar->tabText(bar->currentIndex()), QStringLiteral("is the current tab but not shown"));
            // A tab that the bar leaves out for lack of room waits behind its arrows, whole.
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i) && !bar->tabRect(i).isEmpty())
                    checkShown(w, bar->tabText(i), bar->tabRect(i));
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            if (group->title().isEmpty())
                continue;
            const QRect title = groupTitleRect(group);
            if (!group->rect().contains(title))
                fault(w, group->title(), QStringLiteral("is %1 wide, its title needs %2").arg(group->width()).arg(title.right() + 1));
            checkShown(w, group->title(), title & group->rect());
        } else if (auto *dock = qobject_cast<QDockWidget *>(w); dock && !dock->titleBarWidget() && !dock->isFloating()) {
            const auto [room, needs] = dockTitleRoom(dock);
            if (room < needs)
                fault(w, dock->windowTitle(), QStringLiteral("has %1 for a title that needs %2").arg(room).arg(needs));
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            for (int section = 0; section < header->count(); ++section) {
                const QString text = header->model() ? header->model()->headerData(section, header->orientation()).toString() : QString();
                if (text.isEmpty() || header->isSectionHidden(section) || header->sectionSize(section) == 0)
                    continue;
                if (header->sectionSize(section) < header->sectionSizeHint(section))
                    fault(w, text, QStringLiteral("is %1 wide, needs %2").arg(header->sectionSize(section)).arg(header->sectionSizeHint(section)));
            }
        } else if (auto *toolbar = qobject_cast<QToolBar *>(w)) {
            // A button that shows a caption stays out of the arrow for more buttons.
            for (QAction *action : toolbar->actions()) {
                QWidget *item = toolbar->widgetForAction(action);
                if (!action->isVisible() || action->isSeparator() || !item || item->isVisibleTo(toolbar))
                    continue;
                const auto *tool = qobject_cast<const QToolButton *>(item);
                const QString text = tool ? buttonCaption(tool) : qobject_cast<const QLabel *>(item) ? static_cast<const QLabel *>(item)->text() : QString();
                if (!text.isEmpty())
                    fault(item, text, QStringLiteral("is hidden behind the toolbar's arrow"));
            }
        }
    }
    return faults;
}

// The names a grid shows in Column that it does not show whole, every row (the rows of closed branches
// and the rows scrolled away included).
QStringList cutNames(TVirtualEditTree *Grid, TColumnIndex Column)
{
    QStringList faults;
    const int width = Grid->Header()->Column(Column)->Width();
    for (PVirtualNode node = Grid->GetFirst(); node.isValid(); node = Grid->GetNext(node)) {
        const QString text = Grid->Text(node, Column);
        if (const int needs = Grid->CellWidthNeeded(node, Column); !text.isEmpty() && width < needs)
            faults << QStringLiteral("%1 column %2: %3 needs %4, has %5").arg(pathOf(Grid)).arg(Column).arg(shown(text)).arg(needs).arg(width);
    }
    return faults;
}

// The buttons of the value edits shown now in Window that show neither a caption nor a picture, one line
// each. (The walk above measures a value edit's buttons as parts of it.)
QStringList blankValueEditButtons(QWidget *Window)
{
    QStringList blank;
    for (QWidget *edit : Window->findChildren<QWidget *>()) {
        if (!edit->isVisible() || edit->window() != Window->window()
            || !(qobject_cast<TVokButtonEdit *>(edit) || qobject_cast<TVokValEdit *>(edit)))
            continue;
        for (QWidget *part : edit->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisible())
                continue;
            bool says = true;
            if (auto *button = qobject_cast<QAbstractButton *>(part)) {
                says = !button->text().isEmpty() || !button->icon().isNull();
            } else if (auto *drawn = qobject_cast<TVokTransparentButton *>(part)) {
                const int image = drawn->ActiveIndex();
                says = !drawn->Caption().isEmpty()
                       || (image >= 0 && image < drawn->ActiveImage().size() && !drawn->ActiveImage().at(image).isNull());
            } else {
                continue;
            }
            if (!says)
                blank << QStringLiteral("%1: button %2 shows neither a caption nor a picture")
                             .arg(pathOf(edit))
                             .arg(part->property("Tag").toString());
        }
    }
    return blank;
}

// --- Values ----------------------------------------------------------------------------------------
// A value field shows its whole value when the text of its box fits the room the box gives it (TextRoom.h),
// of what the window shows of the box.

bool isValueField(const QWidget *W)
{
    return qobject_cast<const TVokValEdit *>(W) || qobject_cast<const TVokButtonValEdit *>(W)
           || qobject_cast<const TVokButtonValEditOld *>(W);
}

// What is wrong with the value Field shows now: nothing, or one line.
QString cutValue(QWidget *Field)
{
    QString text;
    int room = 0;
    const QWidget *box = nullptr;
    if (auto *value = qobject_cast<TVokValEdit *>(Field); value && !value->EditLine()) {
        box = value->EditCombo();
        text = value->EditCombo()->currentText();
        room = ComboBoxTextRoom(value->EditCombo(), shownPart(box));
    } else {
        const QLineEdit *line = value ? value->EditLine() : static_cast<TVokButtonEdit *>(Field)->InnerEdit();
        box = line;
        text = line->text();
        room = LineEditTextRoom(line, shownPart(box));
    }
    const int needs = TextNeeds(box, text);
    if (room >= needs)
        return QString();
    return QStringLiteral("%1 %2 needs %3, has %4").arg(pathOf(Field), shown(text)).arg(needs).arg(room);
}

// The value fields shown now in Window that do not show their whole value, one line each.
QStringList cutValues(QWidget *Window)
{
    QStringList faults;
    for (QWidget *w : Window->findChildren<QWidget *>())
        if (w->isVisible() && w->window() == Window->window() && isValueField(w))
            if (const QString fault = cutValue(w); !fault.isEmpty())
                faults << fault;
    return faults;
}

// The same for the time fields of the program's time mode shown now in Window, holding a time of a long
// film (ten hours; negative in a field that takes negative times) in the unit each shows; then their own
// values again.
QStringList cutLongTimes(QWidget *Window)
{
    constexpr Extended seconds = 36000.5L;
    QStringList faults;
    const auto check = [&](QWidget *Field, auto *Edit) {
        if (!Edit || !Field->isVisible() || Field->window() != Window->window())
            return;
        const auto write = [Edit](Extended Value) {
            if (Edit->ValType() == etInt64)
                Edit->SetInt64Value(Int64(std::llround(double(Value))));
            else
                Edit->SetFloatValue(Value);
        };
        const Extended own = Edit->ValType() == etInt64 ? Extended(Edit->GetInt64Value()) : Edit->GetFloatValue();
        const Extended sign = Edit->ValMinValue() < 0 ? -1 : 1;
        write(Edit->ValType() == etHMS ? sign * seconds : sign * seconds * GlobalFPS);
        if (const QString fault = cutValue(Field); !fault.isEmpty())
            faults << fault;
        write(own);
    };
    for (int i = 0; i < TimeEditCount; ++i)
        check(TimeEditList[size_t(i)], qobject_cast<TVokValEdit *>(TimeEditList[size_t(i)]));
    for (int i = 0; i < TimeButtonEditCount; ++i)
        check(TimeButtonEditList[size_t(i)], qobject_cast<TVokButtonValEdit *>(TimeButtonEditList[size_t(i)]));
    for (int i = 0; i < FloatFrameEditCount; ++i)
        check(FloatFrameEditList[size_t(i)], qobject_cast<TVokButtonValEdit *>(FloatFrameEditList[size_t(i)]));
    return faults;
}

QStringList cutValuesAndLongTimes(QWidget *Window)
{
    return cutValues(Window) + cutLongTimes(Window);
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class WindowLayouts : public ::testing::TestWithParam<bool>
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce();
        // The buttons of the scripts the program loads at start, from its own folder (the test program
        // runs from another one), on the script toolbar as a user sees them.
        QStringList scripts;
        for (const QString &script : std::as_const(frmEditor->ScriptList))
            scripts << QDir(QStringLiteral(CW_PROGRAM_DIR)).absoluteFilePath(script);
        frmEditor->ScriptList = scripts;
        frmEditor->EnumerateScripts();
        ASSERT_GE(frmEditor->tlbScript->actions().size(), 3) << scripts.join(QLatin1Char(' ')).toStdString();
    }
    void SetUp() override
    {
        // The size the program opens with (the main window makes itself this large).
        frmMain->resize(1000, 700);
        frmMain->Translate(GetParam() ? czechFile : QString());
        settle();
    }
    void TearDown() override
    {
        frmMain->Translate(QString());
        frmPlayList->hide();
        frmMain->mainPageControl->setCurrentIndex(0);
    }
};

// Shows each tab of the main window in turn, and within the editor's each tool tab of its function panel,
// and reports what Check finds there with the names of the tabs.
void eachTabOfTheMainWindow(const std::function<QStringList()> &Check)
{
    QTabWidget *tabs = frmMain->mainPageControl;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        settle();
        if (tabs->widget(t)->isAncestorOf(frmEditor)) {
            QTabWidget *tools = frmEditor->PageControlFunctions;
            ASSERT_TRUE(tools->isVisible());
            for (int i = 0; i < tools->count(); ++i) {
                tools->setCurrentIndex(i);
                settle();
                for (const QString &fault : Check())
                    ADD_FAILURE() << tabs->tabText(t).toStdString() << " / " << tools->tabText(i).toStdString() << ": " << fault.toStdString();
            }
        } else {
            for (const QString &fault : Check())
                ADD_FAILURE() << tabs->tabText(t).toStdString() << ": " << fault.toStdString();
        }
    }
}

// The same for each tab of the playlist window.
void eachTabOfThePlayListWindow(const std::function<QStringList()> &Check)
{
    frmPlayList->ShowPlayList();
    settle();
    ASSERT_TRUE(frmPlayList->isVisible());
    QTabWidget *tabs = frmPlayList->tcMovieData;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        settle();
        for (const QString &fault : Check())
            ADD_FAILURE() << tabs->tabText(t).toStdString() << ": " << fault.toStdString();
    }
}

TEST_P(WindowLayouts, EveryTabOfTheMainWindowShowsItsInputsWhole)
{
    eachTabOfTheMainWindow([] { return cutInputs(frmMain); });
}

TEST_P(WindowLayouts, EveryTabOfThePlayListWindowShowsItsInputsWhole)
{
    eachTabOfThePlayListWindow([] { return cutInputs(frmPlayList); });
}

TEST_P(WindowLayouts, EveryTabOfTheMainWindowShowsItsCaptionsWhole)
{
    eachTabOfTheMainWindow([] { return cutCaptions(frmMain); });
    // Every page of the settings: the names of its branches and values (the keyboard's categories and
    // actions among them) whole in the grid's first column.
    for (const QString &fault : cutNames(frmInput->tree, 0))
        ADD_FAILURE() << fault.toStdString();
}

TEST_P(WindowLayouts, EveryTabOfThePlayListWindowShowsItsCaptionsWhole)
{
    eachTabOfThePlayListWindow([] { return cutCaptions(frmPlayList) + cutNames(frmPlayList->treeProps, 0); });
}

// A window made wider and then as wide as it opens: the main toolbar gives its path panel back, and every
// caption shows again.
TEST_P(WindowLayouts, CaptionsShowWholeAgainAfterTheWindowWasWider)
{
    for (const int width : {1600, 1000}) {
        frmMain->resize(width, 700);
        settle();
    }
    eachTabOfTheMainWindow([] { return cutCaptions(frmMain); });
}

// A film opened, and then the save commands with the longest captions and each open command used in turn
// (their file dialogs closed unanswered): the Open and Save buttons show the commands used last, the
// position label the film's length, and the main toolbar shows every item it holds, none behind its
// arrow, and every caption of the window whole; so again after the window was made wider and back.
TEST_P(WindowLayouts, TheMainToolbarShowsEveryItemWithAFilmAndTheCommandsUsedLast)
{
    qputenv("CW_AUDIO_SINK", "fakesink sync=true");
    const QString film = MediaFixture::instance().path(QStringLiteral("film25.avi"));
    {
        ScriptedMessageBox box;
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, film)});
        frmMain->aOpenMovie->trigger(); // Open > Media file > Movie...
        ASSERT_TRUE(frmPlayer->GraphActive()) << box.Texts().join(QLatin1Char('\n')).toStdString();
    }
    // Stopped, as a user stops it to time subtitles: the position label shows its start and its length.
    StopVideo();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString text = frmMain->lblPosition->text();
            return !frmPlayer->Playing() && text.startsWith(QLatin1String("0 [0:00:00,000] / "))
                   && !text.endsWith(QLatin1String(" / 0 [0:00:00,000]"));
        },
        MediaDeadlineMs))
        << frmMain->lblPosition->text().toStdString();
    const auto useCommand = [](QAction *Command) {
        ModalDialogAnswerer user({ModalDialogAnswerer::fileDialog(0, QString())});
        Command->trigger();
    };
    const auto expectWhole = [] {
        SCOPED_TRACE(QStringLiteral("%1 | %2 | %3 | %4 px")
                         .arg(frmMain->btnLoad->text(), frmMain->btnSave->text(), frmMain->lblPosition->text())
                         .arg(frmMain->width())
                         .toStdString());
        QToolBar *bar = frmMain->tlbMain;
        for (QAction *action : bar->actions()) {
            QWidget *item = bar->widgetForAction(action);
            if (!action->isSeparator()) {
                EXPECT_TRUE(item && item->isVisibleTo(bar)) << (item ? pathOf(item) : action->objectName()).toStdString();
            }
        }
        for (const QString &fault : cutCaptions(frmMain))
            ADD_FAILURE() << fault.toStdString();
    };
    for (QAction *save : {frmMain->aSaveMVD, frmMain->aSaveWorkspace}) {
        useCommand(save);
        for (QAction *open : {frmMain->aOpenMainSub, frmMain->aOpen2ndSub, frmMain->aOpenMovie, frmMain->aOpenDVD,
                              frmMain->aOpenMovieDescription, frmMain->aOpenWorkspace, frmMain->aOpenPlaylist}) {
            useCommand(open);
            settle();
            ASSERT_EQ(frmMain->btnLoad->defaultAction(), open);
            expectWhole();
        }
    }
    for (const int width : {1600, 1000}) {
        frmMain->resize(width, 700);
        settle();
        expectWhole();
    }
    UnloadFilm();
}

// Reports what Check finds in Window as it shows now, each tab of its tab controls in turn.
void checkEachTabOf(QWidget *Window, const QString &Where, const std::function<QStringList(QWidget *)> &Check)
{
    settle();
    EXPECT_TRUE(Window->isVisible()) << Where.toStdString();
    const QList<QTabWidget *> tabs = Window->findChildren<QTabWidget *>();
    if (tabs.isEmpty()) {
        for (const QString &fault : Check(Window))
            ADD_FAILURE() << Where.toStdString() << ": " << fault.toStdString();
    }
    for (QTabWidget *pages : tabs) {
        const int shown = pages->currentIndex();
        for (int t = 0; t < pages->count(); ++t) {
            pages->setCurrentIndex(t);
            settle();
            for (const QString &fault : Check(Window))
                ADD_FAILURE() << Where.toStdString() << " / " << pages->tabText(t).toStdString() << ": " << fault.toStdString();
        }
        pages->setCurrentIndex(shown);
    }
}

void checkCaptionsOf(QWidget *Window, const QString &Where)
{
    checkEachTabOf(Window, Where, cutCaptions);
}

// A modal window that Open opens as the program opens it: checked while it is open, then closed.
void checkModal(const QString &Where, const std::function<void()> &Open, const std::function<QStringList(QWidget *)> &Check)
{
    bool seen = false;
    ModalDialogAnswerer answerer({[&](QDialog *Dialog) {
        seen = true;
        checkEachTabOf(Dialog, Where, Check);
        Dialog->reject();
    }});
    Open();
    EXPECT_TRUE(seen) << Where.toStdString() << " did not open";
}

void checkCaptionsOfModal(const QString &Where, const std::function<void()> &Open)
{
    checkModal(Where, Open, cutCaptions);
}

// The windows the program opens besides its main window, at the size they open with: each of their
// tabs, and the keyboard control editor with each of the keyboard's actions.
TEST_P(WindowLayouts, EveryOtherWindowShowsItsCaptionsWhole)
{
    for (QWidget *window : std::initializer_list<QWidget *>{frmStyleOrganizer, frmSubSettings, frmSearch, frmSplitSubtitle,
                                                            frmAskOCR, frmMovieConvert, frmColumnEditor, frmFileListEditor}) {
        window->show();
        checkCaptionsOf(window, window->objectName());
        window->hide();
    }
    {
        TfrmAllDragDrop dropped(frmMain); // the question about dropped files
        dropped.show();
        checkCaptionsOf(&dropped, dropped.objectName());
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wordList = dir.filePath(QStringLiteral("words.txt"));
    {
        QFile file(wordList);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("word\n");
    }
    QString answer;
    checkCaptionsOfModal(QStringLiteral("About"), [] { ShowAboutForm(); });
    checkCaptionsOfModal(QStringLiteral("OCR statistics"), [] { ShowOcrStats(); });
    checkCaptionsOfModal(QStringLiteral("OCR error list"), [] { EditOCRErrorList(); });
    checkCaptionsOfModal(QStringLiteral("Text editor"), [&] { EditTextFile(wordList, false); });
    checkCaptionsOfModal(QStringLiteral("Time"), [] { AskTime(S_OFFSET_Caption, QString()); });
    checkCaptionsOfModal(QStringLiteral("Memo"), [&] { EditMemo(S_MD_Actors, QString(), answer); });
    checkCaptionsOfModal(QStringLiteral("Genres"), [&] { EditGenres(PlayListGenres, QString(), S_MD_Genre, answer); });
    checkCaptionsOfModal(QStringLiteral("History"), [&] { EditHistory(S_History, QString(), answer); });
    checkCaptionsOfModal(QStringLiteral("Movie data"), [] { ConfigureParser(frmMain->PlayListRoot, DefaultParserFile); });
    TVokKbdItems &actions = *frmMain->Keyboard->Actions();
    for (int i = 0; i < actions.Count(); ++i)
        checkCaptionsOfModal(actions.Items(i)->Name, [&] { EditControl(actions.Items(i)); });
}

// The editor's ten tool tabs need more than the width the program opens with: the bar shows a run of
// whole tabs with the current one among them, the others wait behind the previous and next buttons
// (shown then) and the list of tabs; a window wide enough shows them all and no buttons.
TEST(EditorToolTabs, TheTabsLeftOutWaitWholeBehindTheArrows)
{
    ShowProgramWindowsOnce();
    frmMain->resize(1000, 700);
    frmMain->mainPageControl->setCurrentIndex(0);
    settle();
    QTabWidget *tools = frmEditor->PageControlFunctions;
    QTabBar *bar = tools->tabBar();
    auto *next = tools->findChild<QToolButton *>(QStringLiteral("btnFunctionsNext"));
    auto *previous = tools->findChild<QToolButton *>(QStringLiteral("btnFunctionsPrev"));
    ASSERT_TRUE(next && previous);
    EXPECT_TRUE(next->isVisible() && previous->isVisible());
    auto shownTabs = [&] {
        QStringList shown;
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->tabRect(i).isEmpty())
                shown << bar->tabText(i);
        return shown;
    };
    EXPECT_LT(shownTabs().size(), tools->count());
    QSet<QString> seen;
    for (int step = 0; step < tools->count(); ++step) {
        const QString current = tools->tabText(tools->currentIndex());
        seen << current;
        EXPECT_TRUE(shownTabs().contains(current)) << current.toStdString();
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(tools->currentIndex()))) << current.toStdString();
        EXPECT_GE(bar->width(), bar->sizeHint().width()) << current.toStdString();
        EXPECT_FALSE(bar->geometry().intersects(next->parentWidget()->geometry())) << current.toStdString();
        next->click();
        settle();
    }
    EXPECT_EQ(seen.size(), tools->count());
    frmMain->resize(1600, 700);
    settle();
    EXPECT_EQ(shownTabs().size(), tools->count());
    EXPECT_FALSE(next->isVisible() || previous->isVisible());
    frmMain->resize(1000, 700);
    settle();
    tools->setCurrentIndex(0);
}

// The settings' names switch language while the settings show: the names' column takes what the new
// language's longest name needs, and gives it back to the values in a language whose names fit half.
TEST(SettingsNames, ReadWholeAfterASwitchOfLanguageWhileTheSettingsShow)
{
    ShowProgramWindowsOnce();
    frmMain->resize(1000, 700);
    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetSettingsX);
    settle();
    TVirtualEditTree *grid = frmInput->tree;
    // Half the grid's width (the settings' toolbar beside it is as wide as its captions).
    auto half = [grid] { return (grid->width() - 24) / 2; };
    frmMain->Translate(czechFile);
    settle();
    EXPECT_GT(grid->Header()->Column(0)->Width(), half());
    for (const QString &fault : cutNames(grid, 0))
        ADD_FAILURE() << fault.toStdString();
    EXPECT_EQ(grid->Header()->Column(0)->Width() + grid->Header()->Column(1)->Width(), grid->width() - 24);
    frmMain->Translate(QString());
    settle();
    EXPECT_EQ(grid->Header()->Column(0)->Width(), half());
    for (const QString &fault : cutNames(grid, 0))
        ADD_FAILURE() << fault.toStdString();
    frmMain->mainPageControl->setCurrentIndex(0);
}

// Every button of every value edit a user sees says what it does, with a caption or a picture: the
// player's loop edits (seek and play, seek, unset, set to the picture shown), the unit buttons, the
// playlist window's loop edits.
TEST_P(WindowLayouts, EveryButtonOfAValueEditShowsACaptionOrAPicture)
{
    QTabWidget *tabs = frmMain->mainPageControl;
    for (int t = 0; t < tabs->count(); ++t) {
        tabs->setCurrentIndex(t);
        settle();
        QTabWidget *tools = tabs->widget(t)->isAncestorOf(frmEditor) ? frmEditor->PageControlFunctions : nullptr;
        for (int i = 0; i < (tools ? tools->count() : 1); ++i) {
            if (tools) {
                tools->setCurrentIndex(i);
                settle();
            }
            for (const QString &fault : blankValueEditButtons(frmMain))
                ADD_FAILURE() << tabs->tabText(t).toStdString() << (tools ? " / " + tools->tabText(i).toStdString() : "")
                              << ": " << fault.toStdString();
        }
    }
    // The player's loop edits are among those seen.
    tabs->setCurrentWidget(frmMain->TabSheetPlayerX);
    settle();
    for (TVokButtonValEdit *loop : {frmPlayer->edLoopBegin, frmPlayer->edLoopEnd})
        EXPECT_TRUE(loop->isVisible()) << loop->objectName().toStdString();

    frmPlayList->ShowPlayList();
    settle();
    ASSERT_TRUE(frmPlayList->isVisible());
    QTabWidget *pages = frmPlayList->tcMovieData;
    for (int t = 0; t < pages->count(); ++t) {
        pages->setCurrentIndex(t);
        settle();
        for (const QString &fault : blankValueEditButtons(frmPlayList))
            ADD_FAILURE() << "playlist window / " << pages->tabText(t).toStdString() << ": " << fault.toStdString();
    }
}

// A configuration whose stored column layout came from another window size (a wider screen, columns
// dragged narrow): the editor's text column fills what the other columns leave, at start and at every
// resize after.
TEST(EditorGridTextColumn, FillsTheGridWhateverWidthTheConfigurationStored)
{
    ShowProgramWindowsOnce();
    frmMain->resize(1000, 700);
    frmMain->mainPageControl->setCurrentIndex(0);
    settle();
    TVirtualEditTreeExt *grid = frmEditor->SubtitleTree;
    auto fills = [grid] {
        int others = 0;
        for (int c = 0; c < grid->Header()->ColumnCount(); ++c)
            if (c != 5 && grid->Header()->Column(c)->Visible())
                others += grid->Header()->Column(c)->Width();
        return grid->Header()->Column(5)->Width() == std::max(20, grid->width() - others - 21);
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int stored : {1500, 60}) {
        const QString file = dir.filePath(QStringLiteral("Cuewright.ini"));
        {
            TMemIniFile ini(file);
            ini.WriteInteger(QLatin1String(LayoutKeys::GridColumnSizes), QStringLiteral("SubtitleTree_column_5_size"), stored);
            ini.WriteInteger(QLatin1String(LayoutKeys::GridColumnSizes), QStringLiteral("SubtitleTree_column_1_size"), 150);
            ASSERT_TRUE(ini.UpdateFile());
        }
        frmInput->LoadConfiguration(file);
        settle();
        EXPECT_EQ(grid->Header()->Column(1)->Width(), 150);
        EXPECT_TRUE(fills()) << stored << ": " << grid->Header()->Column(5)->Width() << " in " << grid->width();
        // The panels beside the grid take room from it, or give it back.
        frmMain->resize(1200, 700);
        settle();
        EXPECT_TRUE(fills()) << stored << ": " << grid->Header()->Column(5)->Width() << " in " << grid->width();
        frmMain->resize(1000, 700);
        settle();
        EXPECT_TRUE(fills()) << stored;
    }
}

// Every value field a user meets shows its whole value at the size the program opens with, in frames and
// in time (switched with the main window's buttons, to time and for frames back), in English and in Czech
// (chosen from the language menu): on each tab of the main window and each tool tab of the editor, on the
// player's panels that hold value fields (shown from its Toolbars menu), on each tab of the playlist window,
// in the windows and the dialog that hold value fields. The time fields hold a long film's time as well.
class ValueFields : public ::testing::TestWithParam<std::tuple<bool, bool>> // Czech, time
{
protected:
    static void SetUpTestSuite()
    {
        ShowProgramWindowsOnce();
    }
    void SetUp() override
    {
        const auto [czech, time] = GetParam();
        frmMain->resize(1000, 700);
        StartInFramesAt25Fps();
        settle();
        if (czech) {
            ASSERT_TRUE(ChooseLanguageFromMenu("Czech.lng"));
        }
        QTest::mouseClick(frmMain->btnModeTime, Qt::LeftButton);
        if (!time)
            QTest::mouseClick(frmMain->btnModeFrame, Qt::LeftButton);
        settle();
        ASSERT_EQ(ProgramTimeMode, time ? 1 : 0);
    }
    void TearDown() override
    {
        frmMain->Translate(QString());
        StartInFramesAt25Fps();
        frmPlayList->hide();
        frmMain->mainPageControl->setCurrentIndex(0);
    }
};

TEST_P(ValueFields, EveryValueFieldShowsItsWholeValue)
{
    eachTabOfTheMainWindow([] { return cutValuesAndLongTimes(frmMain); });

    frmMain->mainPageControl->setCurrentWidget(frmMain->TabSheetPlayerX);
    settle();
    for (QWidget *panel : std::initializer_list<QWidget *>{frmPlayer->panelEditor1, frmPlayer->panelEditor2, frmPlayer->tlbJumpTo}) {
        TSpTBXVisibilityToggleItem *toggle = nullptr;
        for (QAction *item : frmPlayer->miToolBars->actions())
            if (auto *t = qobject_cast<TSpTBXVisibilityToggleItem *>(item); t && t->Control() == panel)
                toggle = t;
        ASSERT_TRUE(toggle) << panel->objectName().toStdString();
        toggle->trigger();
        settle();
        EXPECT_TRUE(panel->isVisible()) << panel->objectName().toStdString();
        for (const QString &fault : cutValuesAndLongTimes(frmMain))
            ADD_FAILURE() << toggle->text().toStdString() << ": " << fault.toStdString();
        toggle->trigger();
        settle();
    }

    eachTabOfThePlayListWindow([] { return cutValues(frmPlayList); });
    for (QWidget *window : std::initializer_list<QWidget *>{frmSplitSubtitle, frmSubSettings, frmSearch, frmStyleOrganizer}) {
        window->show();
        checkEachTabOf(window, window->objectName(), cutValuesAndLongTimes);
        window->hide();
    }
    checkModal(QStringLiteral("Time"), [] { AskTime(S_OFFSET_Caption, QString()); }, cutValues);
}

INSTANTIATE_TEST_SUITE_P(Modes, ValueFields, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>> &Info) {
                             return std::string(std::get<0>(Info.param) ? "Czech" : "English")
                                    + (std::get<1>(Info.param) ? "_Time" : "_Frames");
                         });

INSTANTIATE_TEST_SUITE_P(Languages, WindowLayouts, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return std::string(Info.param ? "Czech" : "English");
                         });

} // namespace

