// Tool tabs of the editor's function panel that hold a dock with a dockable panel, which floats out
// of its tab and docks back only there.
#include "EditorFormUnit.h"

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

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
    QWidget *sheet = FunctionsTabSheet(TabName, Caption);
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
