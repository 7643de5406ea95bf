#pragma once
// Where the toolbars and dockable panels of a window stand (docked or floating, which side, row,
// position, visibility), stored in the configuration file with a section-name prefix per window, so that
// several windows keep their layouts side by side in one file.
//
// Each toolbar (QToolBar) and dockable panel (QDockWidget) of the window has a section named by the
// prefix followed by its object name ("TBMainWindow" + "tlbMain"), with the keys
//   Visible      1 or 0
//   DockedTo     "Top", "Bottom", "Left" or "Right"; empty while floating
//   DockRow      the line of its side it lies in, counted from the window's edge inwards (0 first)
//   DockPos      its offset along that line, in pixels
//   FloatLeft, FloatTop, FloatWidth, FloatHeight   where it floats (only while floating)
// The window's own section (the prefix alone) holds "State": Qt's whole layout of the window
// (QMainWindow::saveState, base64), which restores the layout exactly, floating places included. When
// it is missing, the keys of the sections place the bars and panels.
// A layout that cannot be taken (a "State" that is not a record as this program writes it, a floating
// bar, panel or group larger than the screens) is refused whole: the window stands as it did.
// Once a layout is taken, a floating bar or panel that does not lie wholly on one screen's available
// area (placed on a monitor that is gone, or beyond every screen) is moved onto the nearest screen,
// whole and at its size: the place written later is then one on a screen.
// Toolbars and panels of windows embedded in this one belong to those windows, not to this one.
#include <QList>
#include <QRect>

class QByteArray;
class QSize;
class QString;
class QWidget;
class TMemIniFile;

// Writes the positions of all toolbars and panels of Owner (nothing without an INI object). The INI
// object is written to disk by its owner.
void IniSaveToolbarPositions(QWidget *Owner, TMemIniFile *Ini, const QString &SectionPrefix);
// Reads and applies them; a prefix without sections leaves everything where it is. A layout that is
// refused (IniToolbarPositionsFault; logged with the reason), or that Qt does not take, changes nothing,
// and the answer is false.
bool IniLoadToolbarPositions(QWidget *Owner, TMemIniFile *Ini, const QString &SectionPrefix);
// Why the layout Ini holds for Owner under SectionPrefix would be refused; empty when it can be taken
// (or there is none). Reads only.
QString IniToolbarPositionsFault(QWidget *Owner, const TMemIniFile *Ini, const QString &SectionPrefix);
// Why Record (a decoded "State") is not a window layout as this program writes it, or holds a floating
// bar, panel or group larger than Room: empty when it is sound. The check reads the whole record (every
// mark, count, side and name), so Qt's reading of it is bounded too. Without Room, the screens' room.
QString ToolbarLayoutRecordFault(const QByteArray &Record, const QSize &Room);
QString ToolbarLayoutRecordFault(const QByteArray &Record);
// The room the screens give a floating window: the size of the rectangle around all of them.
QSize ScreensRoom();
// Where a floating window at Place stands wholly on one of the screens' available Areas: where it is
// when one area holds it whole; else on the area it overlaps most (the nearest one when it overlaps
// none) among those large enough for it, moved no further than needed and keeping its size. When no
// area is large enough, the same choice among all of them, and along a side where it is larger than the
// area chosen, it starts where the area starts. Without areas, Place.
QRect PlaceOnScreens(const QRect &Place, const QList<QRect> &Areas);
