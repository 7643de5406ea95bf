#pragma once
// The pieces the windows' toolbar menus share: a submenu that shows another menu's items, the submenu
// that shows or hides each item of a toolbar, a toolbar's or panel's submenu with its visibility toggle,
// and the "User interface" submenu with the main window's theme items.
#include <QList>
#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

// Menu shows, each time it is about to open, the items Items gives then (the items of the menu it
// stands for).
void ShowItemsOf(QMenu *Menu, std::function<QList<QAction *>()> Items);

// Menu lists, each time it is about to open, one checkable item per item of Toolbar (by its button's
// caption), checked while the item is shown; unchecking hides it.
void ListToolbarControls(QMenu *Menu, QToolBar *Toolbar);

// A submenu of Menu for the toolbar or panel Bar: "mi" + its name, with its caption; in it the visibility
// toggle "mi" + name + "V" and, with Controls (Bar a toolbar), the submenu "mi" + name + "C" of its items.
QMenu *AddToolbarSubmenu(QMenu *Menu, QWidget *Bar, bool Controls);

// The submenu "User interface" (miTheme) of Menu, which shows the main window's theme items.
QMenu *AddThemeSubmenu(QMenu *Menu);
