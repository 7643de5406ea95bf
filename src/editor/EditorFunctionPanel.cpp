// The editor's function panel: the nine tool tabs (and the script log after them), each a tab sheet
// holding a dock with a dockable panel, which floats out of its tab and docks back only there; the
// previous/next/menu buttons beside the tabs; and the window's pop-up menu of toolbars and panels.
#include "EditorFormUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

#include "ColumnEditorUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SpTBXVisibilityToggleItem.h"
#include "ToolbarMenus.h"
#include "VokButtonValEdit.h"
#include "VokValEdit.h"

namespace {

// The tab bar of the function panel. Its ten tabs need more than the window's width: it shows the run of
// whole tabs around the current one and leaves the others out (they wait behind the panel's previous and
// next buttons and its list of tabs), so that no tab shows cut at the bar's edge. A tab left out has no
// width; it comes back when it, or a tab beside the run, becomes the current one.
class wholeTabBar : public QTabBar
{
public:
    explicit wholeTabBar(QWidget *Parent) : QTabBar(Parent)
    {
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setExpanding(false);
        connect(this, &QTabBar::currentChanged, this, [this] { relayout(); });
    }
    // The width the tabs may take.
    void SetRoom(int Room)
    {
        if (Room != m_room) {
            m_room = Room;
            relayout();
        }
    }
    // Whether the tabs' captions need more than the room, so that tabs are left out.
    bool LeavesTabsOut() const { return m_room > 0 && runWidth(0, count() - 1) > m_room; }
    // Told after every layout whether tabs are left out.
    std::function<void(bool)> OnLeftOut;

protected:
    QSize tabSizeHint(int Index) const override
    {
        QSize size = QTabBar::tabSizeHint(Index);
        if (!shown(Index))
            size.setWidth(0);
        return size;
    }
    QSize minimumTabSizeHint(int Index) const override { return tabSizeHint(Index); }
    void tabLayoutChange() override
    {
        QTabBar::tabLayoutChange();
        // Told once the layout is done: the answer may change the room, and so the layout.
        if (OnLeftOut)
            QMetaObject::invokeMethod(this, [this] { OnLeftOut(LeavesTabsOut()); }, Qt::QueuedConnection);
    }
    // The tabs of the run, the current one last (over its neighbours): Qt's own painting would draw the
    // captions of the tabs left out over the run's last tab.
    void paintEvent(QPaintEvent *Event) override
    {
        if (!LeavesTabsOut()) {
            QTabBar::paintEvent(Event);
            return;
        }
        QStylePainter painter(this);
        const int selected = currentIndex();
        auto paintTab = [&](int Index) {
            QStyleOptionTab option;
            initStyleOption(&option, Index);
            painter.drawControl(QStyle::CE_TabBarTab, option);
        };
        for (int i = 0; i < count(); ++i)
            if (i != selected && isTabVisible(i) && !tabRect(i).isEmpty())
                paintTab(i);
        if (selected >= 0 && !tabRect(selected).isEmpty())
            paintTab(selected);
    }
    // The bar needs room for its widest tab only: the others can be left out.
    QSize minimumSizeHint() const override
    {
        QSize least(0, 0);
        for (int i = 0; i < count(); ++i)
            least = least.expandedTo(QSize(fullWidth(i), QTabBar::tabSizeHint(i).height()));
        return least;
    }

private:
    // Lays the tabs out anew (the run may have moved).
    void relayout() { setElideMode(Qt::ElideNone); }
    int fullWidth(int Index) const { return isTabVisible(Index) ? QTabBar::tabSizeHint(Index).width() : 0; }
    int runWidth(int First, int Last) const
    {
        int width = 0;
        for (int i = First; i <= Last; ++i)
            width += fullWidth(i);
        return width;
    }
    // Whether the tab is in the run shown: the run keeps its first tab while the current tab lies in it,
    // and moves only as far as the current tab needs.
    bool shown(int Index) const
    {
        const int last = count() - 1;
        if (!LeavesTabsOut())
            return true;
        const int current = std::max(0, currentIndex());
        int first = std::clamp(m_first, 0, last);
        if (current < first)
            first = current;
        while (first < current && runWidth(first, current) > m_room)
            ++first;
        int end = first;
        while (end < last && runWidth(first, end + 1) <= m_room)
            ++end;
        // At the end of the tabs, the room left takes tabs before the run.
        while (end == last && first > 0 && runWidth(first - 1, end) <= m_room)
            --first;
        m_first = first;
        return Index >= first && Index <= end;
    }

    int m_room = 0;
    mutable int m_first = 0;
};

// The function panel's tab control: its tab bar has the room the tab control leaves beside the buttons in
// its corner.
class functionTabControl : public QTabWidget
{
public:
    explicit functionTabControl(QWidget *Parent) : QTabWidget(Parent), m_bar(new wholeTabBar(this)) { setTabBar(m_bar); }
    wholeTabBar *Bar() const { return m_bar; }

    // The tabs take what the buttons in the corner leave.
    void UpdateRoom()
    {
        const QWidget *corner = cornerWidget(Qt::TopRightCorner);
        m_bar->SetRoom(width() - (corner ? corner->sizeHint().width() : 0) - 2);
    }

protected:
    void resizeEvent(QResizeEvent *Event) override
    {
        UpdateRoom();
        QTabWidget::resizeEvent(Event);
    }

private:
    wholeTabBar *m_bar;
};

struct FunctionTab {
    const char *Sheet;   // the tab item; its panel is "tlb" + Sheet + "In" in the dock "dk" + Sheet + "In"
    const char *Caption; // the tab's caption and its panel's title
};

// The nine tool tabs in tab order.
constexpr std::array<FunctionTab, TfrmEditor::FunctionTabCount> FunctionTabs{{
    {"TabSheetAdvancedEditor", "Advanced subtitle editor"},
    {"TabSheetMergeSplit", "Merge / Split"},
    {"tabsheetFPS", "Move / Scale"},
    {"tabsheetTransitions", "Transitions"},
    {"tabsheetResynchronization", "Resynchronization"},
    {"tabsheetTimestamps", "End timestamp corrections"},
    {"tabsheetLineReform", "Reformat lines"},
    {"tabsheetTextCorrections", "Text corrections"},
    {"tabsheetOtherCorrections", "Other corrections"},
}};

// The tab active at start, until a saved layout says otherwise ("Other corrections").
constexpr int StartTab = 8;

QString panelName(const QString &Sheet)
{
    return QStringLiteral("tlb") + Sheet + QStringLiteral("In");
}

// The next visible tab from Current in direction Step, wrapping round; Current when there is none.
int nextVisibleTab(const QTabWidget *Tabs, int Current, int Step)
{
    const int count = Tabs->count();
    for (int n = 1; n <= count; ++n) {
        const int i = ((Current + Step * n) % count + count) % count;
        if (Tabs->isTabVisible(i))
            return i;
    }
    return Current;
}

// The tab sheet that holds a tool panel: the panel's dock window sits on the sheet.
QWidget *sheetOf(QDockWidget *Panel)
{
    auto *dock = Panel ? qobject_cast<QMainWindow *>(Panel->parentWidget()) : nullptr;
    return dock ? dock->parentWidget() : nullptr;
}

} // namespace

QDockWidget *TfrmEditor::addFunctionTab(const QString &TabName, const QString &Caption, QWidget *Contents,
                                        int HelpContext)
{
    QWidget *sheet = functionTabSheet(TabName, Caption);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dock: a window of its own inside the tab, so that the panel can leave it and come back.
    auto *dock = new QMainWindow(sheet);
    dock->setObjectName(QStringLiteral("dk") + TabName + QStringLiteral("In"));
    dock->setWindowFlags(Qt::Widget);
    dock->setDockOptions(QMainWindow::AnimatedDocks);
    auto *placeholder = new QWidget(dock);
    placeholder->setMaximumSize(0, 0);
    dock->setCentralWidget(placeholder);
    layout->addWidget(dock);

    auto *panel = new QDockWidget(Caption, dock);
    panel->setObjectName(QStringLiteral("tlb") + TabName + QStringLiteral("In"));
    panel->setAllowedAreas(Qt::TopDockWidgetArea);
    panel->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                       | QDockWidget::DockWidgetFloatable);
    panel->setProperty("HelpContext", HelpContext);
    Contents->setParent(panel);
    panel->setWidget(Contents);
    dock->addDockWidget(Qt::TopDockWidgetArea, panel);
    panel->toggleViewAction()->setText(Caption);

    connect(panel, &QDockWidget::topLevelChanged, this, [this, panel] {
        if (panel == tlbtabshetScriptLogIn)
            tlbtabshetScriptLogInDockChanged();
        else
            functionTabDockChanged(panel);
    });
    panel->installEventFilter(this);
    FFunctionPanels.append(panel);
    return panel;
}

void TfrmEditor::functionTabDockChanged(QDockWidget *Panel)
{
    const int index = PageControlFunctions->indexOf(sheetOf(Panel));
    if (index >= 0) {
        const bool visible = !Panel->isFloating() && !Panel->isHidden();
        const bool wasVisible = PageControlFunctions->isTabVisible(index);
        PageControlFunctions->setTabVisible(index, visible);
        // A panel docked back (which hides it for a moment, so its tab gave up the front) comes to the
        // front of the other tools.
        if (visible && !wasVisible)
            PageControlFunctions->setCurrentIndex(index);
    }
    panelFunctions->setVisible(PageControlFunctionsAnyTabVisible());
}

void TfrmEditor::functionPanelEvent(QObject *Watched, QEvent *Event)
{
    auto *panel = qobject_cast<QDockWidget *>(Watched);
    if (!panel || !FFunctionPanels.contains(panel))
        return;
    switch (Event->type()) {
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // Shown or hidden by the user (its close button, its menu item), not by its tab.
        if (panel == tlbtabshetScriptLogIn)
            tlbtabshetScriptLogInVisibleChanged();
        else
            functionTabDockChanged(panel);
        break;
    case QEvent::Move:
        // A floating panel dragged over the function panel: its own tab comes forward to take it.
        if (panel->isFloating() && (QApplication::mouseButtons() & Qt::LeftButton) && panelFunctions->isVisible()
            && panelFunctions->rect().contains(panelFunctions->mapFromGlobal(QCursor::pos()))) {
            if (panel == tlbtabshetScriptLogIn)
                dktabshetScriptLogInRequestDock(panel);
            else
                SwitchToCorrectTab(panel);
        }
        break;
    default:
        break;
    }
}

void TfrmEditor::SwitchToCorrectTab(QDockWidget *Panel)
{
    const int index = PageControlFunctions->indexOf(sheetOf(Panel));
    if (index < 0)
        return;
    PageControlFunctions->setTabVisible(index, true);
    PageControlFunctions->setCurrentIndex(index);
    panelFunctions->setVisible(true);
}

bool TfrmEditor::PageControlFunctionsAnyTabVisible() const
{
    for (int i = 0; i < PageControlFunctions->count(); ++i)
        if (PageControlFunctions->isTabVisible(i))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Making the panel and its tabs

void TfrmEditor::createFunctionPanel()
{
    panelFunctions = new QDockWidget(QStringLiteral("Editor functions"), this);
    panelFunctions->setObjectName(QStringLiteral("panelFunctions"));
    panelFunctions->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    PageControlFunctions = new functionTabControl(panelFunctions);
    PageControlFunctions->setObjectName(QStringLiteral("PageControlFunctions"));
    panelFunctions->setWidget(PageControlFunctions);
    // Below the line editor and the preview.
    addDockWidget(Qt::BottomDockWidgetArea, panelFunctions, Qt::Vertical);

    // Previous, next and the list of tabs, beside the tabs.
    auto action = [this](QAction *&Action, const char *Name, const char *Caption) {
        Action = new QAction(QString::fromLatin1(Caption), this);
        Action->setObjectName(QString::fromLatin1(Name));
        Action->setProperty("Category", QStringLiteral("Utilities"));
        addAction(Action);
    };
    action(aFunctionsPrevtab, "aFunctionsPrevtab", "<");
    action(aFunctionsNextTab, "aFunctionsNextTab", ">");
    action(aEditorGridColumns, "aEditorGridColumns", "Select columns");
    connect(aEditorGridColumns, &QAction::triggered, this, &TfrmEditor::aEditorGridColumnsExecute);
    connect(aFunctionsPrevtab, &QAction::triggered, this, &TfrmEditor::aFunctionsPrevtabExecute);
    connect(aFunctionsNextTab, &QAction::triggered, this, &TfrmEditor::aFunctionsNextTabExecute);
    auto *corner = new QWidget(PageControlFunctions);
    auto *cornerBox = new QHBoxLayout(corner);
    cornerBox->setContentsMargins(0, 0, 0, 0);
    cornerBox->setSpacing(0);
    auto button = [corner, cornerBox](const char *Name) {
        auto *b = new QToolButton(corner);
        b->setObjectName(QString::fromLatin1(Name));
        b->setAutoRaise(true);
        cornerBox->addWidget(b);
        return b;
    };
    FFunctionsPrev = button("btnFunctionsPrev");
    FFunctionsPrev->setDefaultAction(aFunctionsPrevtab);
    FFunctionsNext = button("btnFunctionsNext");
    FFunctionsNext->setDefaultAction(aFunctionsNextTab);
    QToolButton *menuButton = button("btnFunctionsMenu");
    menuButton->setText(QStringLiteral("..."));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *tabMenu = new QMenu(menuButton);
    tabMenu->setObjectName(QStringLiteral("menuFunctionsTabs"));
    menuButton->setMenu(tabMenu);
    connect(tabMenu, &QMenu::aboutToShow, this, [this, tabMenu] {
        tabMenu->clear();
        for (int i = 0; i < PageControlFunctions->count(); ++i) {
            if (!PageControlFunctions->isTabVisible(i))
                continue;
            QAction *a = tabMenu->addAction(PageControlFunctions->tabText(i));
            a->setCheckable(true);
            a->setChecked(i == PageControlFunctions->currentIndex());
            connect(a, &QAction::triggered, this, [this, i] { PageControlFunctions->setCurrentIndex(i); });
        }
    });
    PageControlFunctions->setCornerWidget(corner, Qt::TopRightCorner);
    static_cast<functionTabControl *>(PageControlFunctions)->Bar()->OnLeftOut = [this](bool LeftOut) {
        if (LeftOut != FFunctionTabsLeftOut) {
            FFunctionTabsLeftOut = LeftOut;
            updateFunctionTabArrows();
        }
    };
    updateFunctionTabArrows();

    for (const FunctionTab &tab : FunctionTabs)
        FunctionsTabSheet(QString::fromLatin1(tab.Sheet), QString::fromLatin1(tab.Caption));
    connect(PageControlFunctions, &QTabWidget::currentChanged, this, [this] { PageControlFunctionsActiveTabChange(); });

    // The advanced properties of the line editor live in the first tab, in two rows so that the tab fits
    // the window the program opens with.
    QWidget *advanced = FunctionsTabSheet(QString::fromLatin1(FunctionTabs[0].Sheet), QString());
    auto *advancedBox = new QGridLayout(advanced);
    auto group = [advanced, advancedBox](const char *Name, const char *Caption, std::initializer_list<QWidget *> Controls,
                                         int Row, int Column, int Columns) {
        auto *box = new QGroupBox(QString::fromLatin1(Caption), advanced);
        box->setObjectName(QString::fromLatin1(Name));
        auto *row = new QHBoxLayout(box);
        for (QWidget *c : Controls)
            if (c)
                row->addWidget(c);
        advancedBox->addWidget(box, Row, Column, 1, Columns);
    };
    // The text of the line under the caret takes the room the group has; a long line does not widen it.
    lblSelectedLine->setMinimumWidth(120);
    lblSelectedLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A tool button shows its action's short text, which drops a trailing "...": the browse button
    // of a type that names a file would show nothing.
    aSubTypeFindFile->setIconText(QStringLiteral("..."));
    group("grpMargins", "Margins", {edMarginL, edMarginR, edMarginV, edMarginV2}, 0, 0, 1);
    group("grpCharName", "Character name", {edCharName}, 0, 1, 1);
    group("grpEffect", "Effect", {edEffect}, 0, 2, 1);
    group("grpLineStyle", "Line style and position", {cmbLineStyle, edLinePosX, edLinePosY, lblSelectedLine}, 1, 0, 2);
    group("grpTypeLayer", "Type and layer", {cmbSubtitleType, btnSubTypeFindFile, edSubtitleLayer}, 1, 2, 1);
    advancedBox->setColumnStretch(3, 1);
    advancedBox->setRowStretch(2, 1);
}

void TfrmEditor::keepToolFieldsWhole()
{
    // The value edits place their box at their bottom edge: given the whole height of a group, they
    // showed a tall empty field or a box far below its caption.
    for (QWidget *edit : PageControlFunctions->findChildren<QWidget *>()) {
        if (!qobject_cast<TVokValEdit *>(edit) && !qobject_cast<TVokButtonValEdit *>(edit))
            continue;
        QSizePolicy policy = edit->sizePolicy();
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        edit->setSizePolicy(policy);
        // An edit made without a minimum size is as tall as its own layout needs, never nothing.
        edit->setFixedHeight(std::max(edit->minimumHeight(), edit->minimumSizeHint().height()));
    }
    // What a group does not need stays below its fields. A group of one row of fields keeps the height
    // of the tallest such row, so that the boxes of neighbouring groups stand on one line.
    int rowHeight = 0;
    for (QGroupBox *group : PageControlFunctions->findChildren<QGroupBox *>())
        if (auto *row = qobject_cast<QHBoxLayout *>(group->layout()))
            for (int i = 0; i < row->count(); ++i)
                if (QWidget *field = row->itemAt(i)->widget())
                    rowHeight = std::max(rowHeight, field->sizeHint().expandedTo(field->minimumSize()).height());
    for (QGroupBox *group : PageControlFunctions->findChildren<QGroupBox *>()) {
        if (auto *grid = qobject_cast<QGridLayout *>(group->layout()))
            grid->setRowStretch(grid->rowCount(), 1);
        else if (auto *column = qobject_cast<QVBoxLayout *>(group->layout()))
            column->addStretch(1);
        else if (auto *row = qobject_cast<QHBoxLayout *>(group->layout())) {
            // A row of fields of different heights (a value edit with room for its caption above its
            // box, a combo box): the boxes stand on one line.
            row->setAlignment(Qt::AlignTop);
            row->addStrut(rowHeight);
            for (int i = 0; i < row->count(); ++i)
                if (QWidget *field = row->itemAt(i)->widget())
                    row->setAlignment(field, Qt::AlignBottom);
        }
    }
    // The sign buttons as wide as their caption needs with a button's margins around it, the Move
    // field's with the arrow part of its menu beside it.
    for (TVokValEdit *sign : {edMoveBy, edOffset})
        sign->SetButtonWidth(std::max(sign->ButtonWidth(), sign->Button()->sizeHint().width()));
    // The repair's progress reads as a progress bar, with its percentage.
    progressOCR->setMaximumHeight(QWIDGETSIZE_MAX);
    progressOCR->setTextVisible(true);
}

void TfrmEditor::SetUniformFunctionTabs(bool Uniform)
{
    FUniformFunctionTabs = Uniform;
    QTabBar *bar = PageControlFunctions->tabBar();
    bar->setExpanding(Uniform);
    bar->setStyleSheet(Uniform ? QStringLiteral("QTabBar::tab { max-width: 200px; }") : QString());
    updateFunctionTabArrows();
}

void TfrmEditor::updateFunctionTabArrows()
{
    // The tabs left out are reached through these buttons as well as through the list of tabs.
    const bool shown = !FUniformFunctionTabs || FFunctionTabsLeftOut;
    if (!FFunctionsPrev || FFunctionsPrev->isVisibleTo(PageControlFunctions) == shown)
        return;
    FFunctionsPrev->setVisible(shown);
    FFunctionsNext->setVisible(shown);
    static_cast<functionTabControl *>(PageControlFunctions)->UpdateRoom();
}

QWidget *TfrmEditor::functionTabSheet(const QString &Name, const QString &Caption)
{
    for (int i = 0; i < PageControlFunctions->count(); ++i) {
        if (PageControlFunctions->widget(i)->objectName() == Name)
            return PageControlFunctions->widget(i);
    }
    auto *sheet = new QWidget;
    sheet->setObjectName(Name);
    PageControlFunctions->addTab(sheet, Caption);
    if (PageControlFunctions->count() == StartTab + 1)
        PageControlFunctions->setCurrentIndex(StartTab);
    return sheet;
}

QWidget *TfrmEditor::FunctionsTabSheet(const QString &Name, const QString &Caption)
{
    for (QDockWidget *panel : FFunctionPanels) {
        if (panel->objectName() == panelName(Name))
            return panel->widget();
    }
    auto *contents = new QWidget;
    contents->setObjectName(panelName(Name) + QStringLiteral("Contents"));
    return addFunctionTab(Name, Caption, contents, 0)->widget();
}

QDockWidget *TfrmEditor::FunctionsToolbar(int Tab) const
{
    if (Tab < 0 || Tab >= FunctionTabCount)
        return nullptr;
    const QString name = panelName(QString::fromLatin1(FunctionTabs[size_t(Tab)].Sheet));
    for (QDockWidget *panel : FFunctionPanels) {
        if (panel->objectName() == name)
            return panel;
    }
    return nullptr;
}

void TfrmEditor::aFunctionsPrevtabExecute()
{
    PageControlFunctions->setCurrentIndex(nextVisibleTab(PageControlFunctions, PageControlFunctions->currentIndex(), -1));
}

void TfrmEditor::aFunctionsNextTabExecute()
{
    PageControlFunctions->setCurrentIndex(nextVisibleTab(PageControlFunctions, PageControlFunctions->currentIndex(), 1));
}

// ---------------------------------------------------------------------------------------------------
// The pop-up menu of toolbars and panels

void TfrmEditor::createToolbarMenu()
{
    menuEditorWindowToolbars = new QMenu(QStringLiteral("Editor window"), this);
    menuEditorWindowToolbars->setObjectName(QStringLiteral("menuEditorWindowToolbars"));
    // Its caption heads it (the language file names the menu).
    QAction *caption = menuEditorWindowToolbars->addSection(menuEditorWindowToolbars->title());
    connect(menuEditorWindowToolbars, &QMenu::aboutToShow, this,
            [this, caption] { caption->setText(menuEditorWindowToolbars->title()); });

    // Per toolbar or panel: a submenu with its visibility toggle and, for toolbars of commands, the
    // submenu that shows or hides each of its items.
    const std::pair<QWidget *, bool> bars[] = {
        {panelTBShowSelection, false}, {panelTBSubToolbar, true},     {tlbSelectMark, true},
        {panelTBMarkToolbar, true},    {panelTBSelToolbar, true},     {panelTBSubEditor, false},
        {panelTBSubPreview, false},    {panelTBSubProperties, false}, {panelTBEditorSeek, true},
        {tlbEditorProgress, false},    {panelFunctions, false},       {tlbResync, true},
        {tlbScript, false},
    };
    for (const auto &[bar, controls] : bars)
        AddToolbarSubmenu(menuEditorWindowToolbars, bar, controls);

    // Per tool tab (and the script log after them): a submenu with the toggle of its panel.
    menuEditorWindowToolbars->addSeparator();
    for (QDockWidget *panel : FFunctionPanels) {
        const QString tab = panel->objectName().mid(3, panel->objectName().size() - 5); // "tlb" + tab + "In"
        QMenu *item = menuEditorWindowToolbars->addMenu(panel->windowTitle());
        item->setObjectName(QStringLiteral("mi%1In").arg(tab));
        auto *visible = new TSpTBXVisibilityToggleItem(item);
        visible->setObjectName(QStringLiteral("mi%1InVis").arg(tab));
        visible->setText(S_TLBVisible);
        visible->SetControl(panel);
        item->addAction(visible);
    }

    menuEditorWindowToolbars->addSeparator();
    QMenu *list = menuEditorWindowToolbars->addMenu(QStringLiteral("Subtitles list"));
    list->setObjectName(QStringLiteral("miSubtitlesList"));
    list->addAction(aEditorGridColumns);
    miTheme = AddThemeSubmenu(menuEditorWindowToolbars);
}

QMenu *TfrmEditor::createPopupMenu()
{
    // Qt frees the menu it is given when it closes: a menu of the window's menu's items, as they are when
    // that menu opens.
    emit menuEditorWindowToolbars->aboutToShow();
    auto *menu = new QMenu(this);
    menu->addActions(menuEditorWindowToolbars->actions());
    return menu;
}

void TfrmEditor::aEditorGridColumnsExecute()
{
    EditTreeColumns(SubtitleTree, S_GRID_SubtitleEditors);
    FormResize();
}
