/*
 * Fills toolbar menus when they open rather than when they are built, so their entries follow the
 * present state of the actions behind them. AddToolbarSubmenu builds the fixed part and leaves the
 * item list to ListToolbarControls; AddThemeSubmenu borrows another menu's actions through
 * ShowItemsOf.
 */
#include "ToolbarMenus.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "GlobalUnit.h"
#include "MainUnit.h"
#include "ProgramTexts.h"
#include "SpTBXVisibilityToggleItem.h"

void ShowItemsOf(QMenu *Menu, std::function<QList<QAction *>()> Items)
{
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [Menu, Items = std::move(Items)] {
        // Borrowed actions survive this: QMenu::clear deletes just the actions the menu itself
        // owns.
        Menu->clear();
        Menu->addActions(Items());
    });
}

void ListToolbarControls(QMenu *Menu, QToolBar *Toolbar)
{
    // Toolbar is held as a plain pointer, so it has to live as long as Menu can open.
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [Menu, Toolbar] {
        Menu->clear();
        for (QAction *a : Toolbar->actions()) {
            if (a->isSeparator())
                continue;
            QString text = a->text();
            // The button's own caption wins over the action's; another widget without action text
            // is listed by its object name.
            if (auto *button = qobject_cast<QToolButton *>(Toolbar->widgetForAction(a)))
                text = button->text();
            else if (QWidget *w = Toolbar->widgetForAction(a); w && text.isEmpty())
                text = w->objectName();
            QAction *item = Menu->addAction(text);
            item->setCheckable(true);
            // Set before the connection below, so filling the menu does not itself call
            // setVisible.
            item->setChecked(a->isVisible());
            QObject::connect(item, &QAction::toggled, a, &QAction::setVisible);
        }
    });
}

QMenu *AddToolbarSubmenu(QMenu *Menu, QWidget *Bar, bool Controls)
{
    const QString name = QStringLiteral("mi") + Bar->objectName();
    QMenu *item = Menu->addMenu(Bar->windowTitle());
    item->setObjectName(name);
    auto *visible = new TSpTBXVisibilityToggleItem(item);
    visible->setObjectName(name + QLatin1Char('V'));
    visible->setText(S_TLBVisible);
    visible->SetControl(Bar);
    item->addAction(visible);
    // A Bar that is no QToolBar gets no item list, whatever Controls says.
    if (auto *toolbar = qobject_cast<QToolBar *>(Bar); Controls && toolbar) {
        QMenu *controls = item->addMenu(S_Controls);
        controls->setObjectName(name + QLatin1Char('C'));
        ListToolbarControls(controls, toolbar);
    }
    return item;
}

QMenu *AddThemeSubmenu(QMenu *Menu)
{
    QMenu *themes = Menu->addMenu(QStringLiteral("User interface"));
    themes->setObjectName(QStringLiteral("miTheme"));
    // frmMain is looked up at each opening; without a main window the submenu is empty.
    ShowItemsOf(themes, [] { return frmMain ? frmMain->menuSelectThemeP->actions() : QList<QAction *>(); });
    return themes;
}
