#include "VokTBXINISave.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>

#include "LogFile.h"
#include "MemIniFile.h"

namespace {

const QString keyVisible = QStringLiteral("Visible");
const QString keyDockedTo = QStringLiteral("DockedTo");
const QString keyDockRow = QStringLiteral("DockRow");
const QString keyDockPos = QStringLiteral("DockPos");
const QString keyFloatLeft = QStringLiteral("FloatLeft");
const QString keyFloatTop = QStringLiteral("FloatTop");
const QString keyFloatWidth = QStringLiteral("FloatWidth");
const QString keyFloatHeight = QStringLiteral("FloatHeight");
const QString keyState = QStringLiteral("State");

struct sideName {
    int area; // Qt::ToolBarArea and Qt::DockWidgetArea use the same four values
    const char *name;
};
const sideName sides[] = {{Qt::TopToolBarArea, "Top"},
                          {Qt::BottomToolBarArea, "Bottom"},
                          {Qt::LeftToolBarArea, "Left"},
                          {Qt::RightToolBarArea, "Right"}};

QString nameOfSide(int Area)
{
    for (const sideName &s : sides) {
        if (s.area == Area)
            return QString::fromLatin1(s.name);
    }
    return QString();
}

int sideOfName(const QString &Name)
{
    for (const sideName &s : sides) {
        if (Name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.area;
    }
    return 0;
}

// The bars and panels that belong to Window itself (not to a window embedded in it), with a name.
template <class T> QList<T *> ownedBy(QMainWindow *Window, QWidget *Owner)
{
    QList<T *> result;
    for (T *w : Owner->findChildren<T *>()) {
        if (w->objectName().isEmpty())
            continue;
        QWidget *p = w->parentWidget();
        while (p && !qobject_cast<QMainWindow *>(p))
            p = p->parentWidget();
        if (p == Window)
            result.append(w);
    }
    return result;
}

// Where a docked widget lies on its side: its line counted from the window's edge inwards, and its
// offset along the line.
struct place {
    int row = 0;
    int pos = 0;
};

std::map<QWidget *, place> placesOnSide(const QList<QWidget *> &Widgets, int Area)
{
    const bool horizontal = Area == Qt::TopToolBarArea || Area == Qt::BottomToolBarArea;
    const bool fromFarEdge = Area == Qt::BottomToolBarArea || Area == Qt::RightToolBarArea;
    // Lines by their cross coordinate.
    std::vector<int> lines;
    for (QWidget *w : Widgets)
        lines.push_back(horizontal ? w->geometry().top() : w->geometry().left());
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (fromFarEdge)
        std::reverse(lines.begin(), lines.end());
    std::map<QWidget *, place> result;
    for (QWidget *w : Widgets) {
        const int cross = horizontal ? w->geometry().top() : w->geometry().left();
        place p;
        p.row = int(std::find(lines.begin(), lines.end(), cross) - lines.begin());
        p.pos = horizontal ? w->geometry().left() : w->geometry().top();
        result[w] = p;
    }
    return result;
}

void writePlace(TMemIniFile &Ini, const QString &Section, QWidget *W, bool Floating, int Area, const place &P)
{
    Ini.EraseSection(Section);
    Ini.WriteBool(Section, keyVisible, !W->isHidden());
    Ini.WriteString(Section, keyDockedTo, Floating ? QString() : nameOfSide(Area));
    Ini.WriteInteger(Section, keyDockRow, P.row);
    Ini.WriteInteger(Section, keyDockPos, P.pos);
    if (Floating) {
        const QRect g = W->geometry();
        Ini.WriteInteger(Section, keyFloatLeft, g.left());
        Ini.WriteInteger(Section, keyFloatTop, g.top());
        Ini.WriteInteger(Section, keyFloatWidth, g.width());
        Ini.WriteInteger(Section, keyFloatHeight, g.height());
    }
}

// Where a bar or panel stood floating, when its section says it floated (no side, a size).
std::optional<QRect> floatingPlace(const TMemIniFile &Ini, const QString &Section)
{
    if (!Ini.ValueExists(Section, keyFloatWidth) || !Ini.ReadString(Section, keyDockedTo, QString()).isEmpty())
        return std::nullopt;
    const qint64 left = Ini.ReadInteger(Section, keyFloatLeft, 0), top = Ini.ReadInteger(Section, keyFloatTop, 0);
    const qint64 width = Ini.ReadInteger(Section, keyFloatWidth, 0), height = Ini.ReadInteger(Section, keyFloatHeight, 0);
    // A place whose far edge no coordinate can hold is no place.
    if (width <= 0 || height <= 0 || left + width > INT_MAX || top + height > INT_MAX)
        return std::nullopt;
    return QRect(int(left), int(top), int(width), int(height));
}

// Whether a floating bar or panel of Width x Height fits the room the screens give.
bool fitsRoom(qint64 Width, qint64 Height, const QSize &Room)
{
    return Width >= 0 && Height >= 0 && Width <= Room.width() && Height <= Room.height();
}

// Makes a bar float at Place as dragging it out of its dock does: a window of its own, still known to
// the main window's layout, so that it can be dragged back into a dock.
void floatToolBar(QMainWindow *Window, QToolBar *Bar, const QRect &Place)
{
    if (Window->toolBarArea(Bar) == Qt::NoToolBarArea)
        Window->addToolBar(Qt::TopToolBarArea, Bar);
    const bool visible = !Bar->isHidden();
    const bool wasFloating = Bar->isFloating();
    Bar->hide();
    Bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    Bar->setGeometry(Place);
    if (visible)
        Bar->show();
    if (!wasFloating)
        emit Bar->topLevelChanged(true);
}

// Moves each floating one of Bars and Panels that does not lie wholly on a screen onto the nearest
// one. Qt fits a floating panel of its record to the whole screen (not to its available area, and not
// its frame), a floating bar not at all, and the keys' places are taken as they are: a bar left on a
// monitor that is gone would stay out of reach, and be written back at every close.
void fitFloatingOnScreens(const QList<QToolBar *> &Bars, const QList<QDockWidget *> &Panels)
{
    QList<QWidget *> floating;
    for (QToolBar *bar : Bars) {
        if (bar->isFloating())
            floating.append(bar);
    }
    for (QDockWidget *panel : Panels) {
        if (panel->isFloating())
            floating.append(panel);
    }
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    for (QWidget *w : std::as_const(floating)) {
        // With its frame, where the window system gives it one, so that its title bar is reached too.
        const QRect frame = w->frameGeometry();
        const QRect fitted = PlaceOnScreens(frame, areas);
        if (fitted != frame) {
            LogFormat(QStringLiteral("Floating \"%s\" moved onto the screen: %d,%d to %d,%d"),
                      {w->objectName(), frame.left(), frame.top(), fitted.left(), fitted.top()});
            w->move(fitted.topLeft());
        }
    }
}

// Qt's layout record of a window (QMainWindow::saveState, byte stream in big-endian order), read as a
// whole before Qt gets it: Qt reads its counts and positions unchecked, so that a damaged count keeps it
// reading for a long time and a damaged side index reaches past its table. The places and sizes of
// docked bars and panels Qt fits to the window itself; a floating bar it makes as large as the record
// says (a damaged one of 32,767 x 65,535 pixels asks for gigabytes to paint), so a floating bar, panel or
// group of panels must fit the room of the screens. What this program writes is accepted, old records
// included (the format has been the same since Qt 4.3): a version mark, then the panels' sides, panel
// groups floating on their own and the toolbar lines, each given by a mark.
class layoutRecordCheck
{
public:
    layoutRecordCheck(const QByteArray &Record, const QSize &Room) : data(Record), room(Room) {}

    // Why the record is not one this program writes; empty when it is.
    QString Fault()
    {
        if (data.size() > maxRecordBytes)
            return QStringLiteral("the record is %1 bytes long, more than a layout takes").arg(data.size());
        qint32 mark = 0, version = 0;
        if (!int32(mark) || !int32(version))
            return fault;
        if (mark != versionMark || version != 0)
            return QStringLiteral("the record does not begin as a window layout");
        int panelSides = 0, toolBarLines = 0;
        while (at < data.size() && fault.isEmpty()) {
            quint8 kind = 0;
            (void)byte(kind);
            switch (kind) {
            case panelSidesMark:
                if (++panelSides > 1)
                    fail("the panels' sides are given twice");
                else
                    (void)panelSidesPart();
                break;
            case floatingGroupMark:
                (void)floatingGroupPart();
                break;
            case toolBarsMark:
            case toolBarsMarkEx:
                if (++toolBarLines > 1)
                    fail("the toolbar lines are given twice");
                else
                    (void)toolBarsPart(kind == toolBarsMarkEx);
                break;
            default:
                fail("an unknown part");
            }
        }
        return fault;
    }

private:
    static constexpr qint32 versionMark = 0xff;
    static constexpr quint8 panelSidesMark = 0xfd, floatingGroupMark = 0xf9, toolBarsMark = 0xfe, toolBarsMarkEx = 0xfc;
    static constexpr quint8 sequenceMark = 0xfc, tabsMark = 0xfa, panelMark = 0xfb;
    static constexpr qsizetype maxRecordBytes = 64 * 1024;
    static constexpr int maxItems = 256;     // bars, panels and groups named in one record
    static constexpr int maxDepth = 16;      // groups of panels within groups
    static constexpr quint32 maxNameBytes = 1024; // an object name (UTF-16)
    static constexpr int sideCount = 4;       // left, right, top, bottom

    const QByteArray &data;
    const QSize room;
    qsizetype at = 0;
    int items = 0;
    QString fault;

    bool fail(const char *Why)
    {
        if (fault.isEmpty())
            fault = QStringLiteral("%1 (byte %2 of %3)").arg(QLatin1String(Why)).arg(at).arg(data.size());
        return false;
    }
    bool byte(quint8 &Value)
    {
        if (data.size() - at < 1)
            return fail("the record ends early");
        Value = quint8(data.at(at++));
        return true;
    }
    bool int32(qint32 &Value)
    {
        if (data.size() - at < 4)
            return fail("the record ends early");
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(data.at(at++));
        Value = qint32(v);
        return true;
    }
    bool number(qint32 Min, qint32 Max, const char *What, qint32 *Out = nullptr)
    {
        qint32 v = 0;
        if (!int32(v))
            return false;
        if (Out)
            *Out = v;
        return (v >= Min && v <= Max) || fail(What);
    }
    bool flagByte(quint8 Max, const char *What)
    {
        quint8 v = 0;
        return byte(v) && (v <= Max || fail(What));
    }
    // Places and sizes of docked bars and panels: Qt fits them to the window itself.
    bool extents(int Count)
    {
        qint32 v = 0;
        for (int i = 0; i < Count; ++i) {
            if (!int32(v))
                return false;
        }
        return true;
    }
    // A floating panel's place: left, top, width, height.
    bool floatingPlace()
    {
        qint32 left = 0, top = 0, width = 0, height = 0;
        if (!int32(left) || !int32(top) || !int32(width) || !int32(height))
            return false;
        return fitsRoom(width, height, room) || fail("a floating panel larger than the screens");
    }
    // A floating group's place: left, top, right, bottom.
    bool floatingGroupPlace()
    {
        qint32 left = 0, top = 0, right = 0, bottom = 0;
        if (!int32(left) || !int32(top) || !int32(right) || !int32(bottom))
            return false;
        return fitsRoom(qint64(right) - left + 1, qint64(bottom) - top + 1, room)
               || fail("a floating group of panels larger than the screens");
    }
    // A bar's place, packed in two numbers: the lowest bit of the first says whether it floats; then
    // 16 bits each of left + 0x7FFF and width in the first (above that bit), of top + 0x7FFF and height
    // in the second.
    bool toolBarPlace()
    {
        qint32 first = 0, second = 0;
        if (!int32(first) || !int32(second))
            return false;
        if ((quint32(first) & 1) == 0)
            return true;
        const qint64 width = (quint32(first) >> 17) & 0xffff;
        const qint64 height = (quint32(second) >> 16) & 0xffff;
        return fitsRoom(width, height, room) || fail("a floating toolbar larger than the screens");
    }
    bool name()
    {
        qint32 length = 0;
        if (!int32(length))
            return false;
        if (quint32(length) == 0xffffffffu)
            return true; // no name
        if (quint32(length) > maxNameBytes || length % 2 != 0)
            return fail("a name of impossible length");
        if (data.size() - at < length)
            return fail("the record ends early");
        at += length;
        return true;
    }
    bool count(qint32 &Count)
    {
        if (!int32(Count))
            return false;
        if (Count < 0 || Count > maxItems - items)
            return fail("more bars or panels than a window holds");
        items += Count;
        return true;
    }

    // The panels of one side, or of a group: in a row or column, or as tabs; groups nest.
    bool panelGroup(int Depth)
    {
        if (Depth > maxDepth)
            return fail("groups of panels nested too deeply");
        quint8 kind = 0;
        if (!byte(kind))
            return false;
        if (kind != sequenceMark && kind != tabsMark)
            return fail("an unknown kind of panel group");
        qint32 current = -1;
        if (kind == tabsMark && !number(-1, maxItems, "a current tab out of range", &current))
            return false;
        quint8 orientation = 0;
        if (!byte(orientation))
            return false;
        if (orientation != Qt::Horizontal && orientation != Qt::Vertical)
            return fail("an unknown orientation");
        qint32 n = 0;
        if (!count(n))
            return false;
        if (current >= n)
            return fail("a current tab out of range");
        for (qint32 i = 0; i < n; ++i) {
            quint8 item = 0;
            if (!byte(item))
                return false;
            if (item == panelMark) {
                quint8 flags = 0;
                if (!name() || !byte(flags))
                    return false;
                if (flags > 3)
                    return fail("unknown panel flags");
                constexpr quint8 floatingFlag = 2;
                if (!((flags & floatingFlag) ? floatingPlace() : extents(4)))
                    return false;
            } else if (item == sequenceMark) {
                if (!extents(4) || !panelGroup(Depth + 1))
                    return false;
            } else {
                return fail("an unknown kind of panel item");
            }
        }
        return true;
    }
    bool panelSidesPart()
    {
        qint32 sides = 0;
        if (!number(0, sideCount, "more panel sides than a window has", &sides))
            return false;
        for (qint32 i = 0; i < sides; ++i) {
            if (!number(0, sideCount - 1, "an unknown side") || !extents(2) || !panelGroup(0))
                return false;
        }
        if (!extents(2))
            return false;
        // Which side's panels take each corner: left, right, top or bottom.
        for (int i = 0; i < 4; ++i) {
            qint32 corner = 0;
            if (!int32(corner))
                return false;
            if (corner != Qt::LeftDockWidgetArea && corner != Qt::RightDockWidgetArea && corner != Qt::TopDockWidgetArea
                && corner != Qt::BottomDockWidgetArea)
                return fail("an unknown corner");
        }
        return true;
    }
    bool floatingGroupPart()
    {
        // The group itself counts as an item.
        if (++items > maxItems)
            return fail("more bars or panels than a window holds");
        // Where it floats (left, top, right, bottom), then its panels.
        return floatingGroupPlace() && panelGroup(0);
    }
    bool toolBarsPart(bool WithPlace)
    {
        qint32 lines = 0;
        if (!count(lines))
            return false;
        for (qint32 i = 0; i < lines; ++i) {
            qint32 n = 0;
            if (!number(0, sideCount - 1, "an unknown side") || !count(n))
                return false;
            for (qint32 k = 0; k < n; ++k) {
                qint32 packed = 0;
                // name, shown and orientation, offset, preferred size, then where it floats (packed;
                // the old form has one number that Qt does not read a place from)
                if (!name() || !flagByte(3, "unknown toolbar flags") || !extents(2)
                    || !(WithPlace ? toolBarPlace() : int32(packed)))
                    return false;
            }
        }
        return true;
    }
};

// The pixels two rectangles share, counted from their edges in 64 bits. (QRect's own intersection and
// containment take a rectangle whose left or top is the least integer for a flipped one, which meets
// every area.)
qint64 sharedPixels(const QRect &A, const QRect &B)
{
    const auto along = [](qint64 StartA, qint64 LengthA, qint64 StartB, qint64 LengthB) {
        return std::max<qint64>(0, std::min(StartA + LengthA, StartB + LengthB) - std::max(StartA, StartB));
    };
    return along(A.x(), A.width(), B.x(), B.width()) * along(A.y(), A.height(), B.y(), B.height());
}

} // namespace

QRect PlaceOnScreens(const QRect &Place, const QList<QRect> &Areas)
{
    const qint64 size = qint64(Place.width()) * Place.height();
    for (const QRect &area : Areas) {
        if (size > 0 && sharedPixels(area, Place) == size)
            return Place;
    }
    // An area that can hold it whole comes before one that cannot: a bar wider than the nearest screen
    // goes to another screen that holds it rather than hanging off the nearest one.
    const auto holds = [&Place](const QRect &Area) {
        return Place.width() <= Area.width() && Place.height() <= Area.height();
    };
    const bool someAreaHoldsIt = std::any_of(Areas.begin(), Areas.end(), holds);
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    double bestDistance = 0;
    for (const QRect &area : Areas) {
        if (someAreaHoldsIt && !holds(area))
            continue;
        const qint64 overlap = sharedPixels(area, Place);
        // Squared distance between the two rectangles (none when they touch or overlap). A place read
        // from a damaged file can lie 2^32 pixels away: the squares are taken in floating point, where
        // they cannot overflow (the nearest area is all that is asked).
        const qint64 dx = std::max({qint64(0), qint64(area.left()) - Place.right(), qint64(Place.left()) - area.right()});
        const qint64 dy = std::max({qint64(0), qint64(area.top()) - Place.bottom(), qint64(Place.top()) - area.bottom()});
        const double distance = double(dx) * double(dx) + double(dy) * double(dy);
        if (!best || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &area;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    if (!best)
        return Place;
    // Along each side: as near its place as the area allows, or at the area's start when it is larger.
    const auto along = [](int At, int Length, int Start, int AreaLength) {
        return Length > AreaLength ? Start : std::clamp(At, Start, Start + AreaLength - Length);
    };
    return QRect(QPoint(along(Place.left(), Place.width(), best->left(), best->width()),
                        along(Place.top(), Place.height(), best->top(), best->height())),
                 Place.size());
}

QSize ScreensRoom()
{
    QRect all;
    for (const QScreen *screen : QGuiApplication::screens())
        all |= screen->geometry();
    return all.size();
}

QString ToolbarLayoutRecordFault(const QByteArray &Record, const QSize &Room)
{
    return layoutRecordCheck(Record, Room).Fault();
}

QString ToolbarLayoutRecordFault(const QByteArray &Record)
{
    return ToolbarLayoutRecordFault(Record, ScreensRoom());
}

QString IniToolbarPositionsFault(QWidget *Owner, const TMemIniFile *Ini, const QString &SectionPrefix)
{
    auto *window = qobject_cast<QMainWindow *>(Owner);
    if (!Ini || !window)
        return QString();
    const QSize room = ScreensRoom();
    const QString stored = Ini->ReadString(SectionPrefix, keyState, QString());
    if (!stored.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            return QStringLiteral("the record is not in base64");
        return ToolbarLayoutRecordFault(decoded.decoded, room);
    }
    // Without Qt's record the sections' keys place the bars and panels: where they float must fit too.
    QStringList names;
    for (QToolBar *bar : ownedBy<QToolBar>(window, Owner))
        names << bar->objectName();
    for (QDockWidget *panel : ownedBy<QDockWidget>(window, Owner))
        names << panel->objectName();
    for (const QString &name : std::as_const(names)) {
        const QString section = SectionPrefix + name;
        if (!Ini->ValueExists(section, keyFloatWidth) || !Ini->ReadString(section, keyDockedTo, QString()).isEmpty())
            continue;
        // (A size of nothing or less places nothing: the bar stays docked.)
        if (Ini->ReadInteger(section, keyFloatWidth, 0) > room.width() || Ini->ReadInteger(section, keyFloatHeight, 0) > room.height())
            return QStringLiteral("the floating place of %1 is larger than the screens").arg(name);
    }
    return QString();
}

void IniSaveToolbarPositions(QWidget *Owner, TMemIniFile *Ini, const QString &SectionPrefix)
{
    if (!Ini || !Owner)
        return;
    auto *window = qobject_cast<QMainWindow *>(Owner);
    if (!window) {
        // Bars of a plain widget cannot move: only whether they are shown.
        for (QToolBar *bar : Owner->findChildren<QToolBar *>()) {
            if (!bar->objectName().isEmpty())
                Ini->WriteBool(SectionPrefix + bar->objectName(), keyVisible, !bar->isHidden());
        }
        return;
    }
    if (window->layout())
        window->layout()->activate();
    const QList<QToolBar *> bars = ownedBy<QToolBar>(window, Owner);
    const QList<QDockWidget *> panels = ownedBy<QDockWidget>(window, Owner);
    for (const sideName &side : sides) {
        QList<QWidget *> onSide;
        for (QToolBar *bar : bars) {
            if (!bar->isFloating() && window->toolBarArea(bar) == side.area)
                onSide.append(bar);
        }
        for (const auto &[widget, p] : placesOnSide(onSide, side.area))
            writePlace(*Ini, SectionPrefix + widget->objectName(), widget, false, side.area, p);
        QList<QWidget *> panelsOnSide;
        for (QDockWidget *panel : panels) {
            if (!panel->isFloating() && window->dockWidgetArea(panel) == side.area)
                panelsOnSide.append(panel);
        }
        for (const auto &[widget, p] : placesOnSide(panelsOnSide, side.area))
            writePlace(*Ini, SectionPrefix + widget->objectName(), widget, false, side.area, p);
    }
    for (QToolBar *bar : bars) {
        if (bar->isFloating())
            writePlace(*Ini, SectionPrefix + bar->objectName(), bar, true, 0, place());
    }
    for (QDockWidget *panel : panels) {
        if (panel->isFloating())
            writePlace(*Ini, SectionPrefix + panel->objectName(), panel, true, 0, place());
    }
    Ini->WriteString(SectionPrefix, keyState, QString::fromLatin1(window->saveState().toBase64()));
}

bool IniLoadToolbarPositions(QWidget *Owner, TMemIniFile *Ini, const QString &SectionPrefix)
{
    if (!Ini || !Owner)
        return true;
    auto *window = qobject_cast<QMainWindow *>(Owner);
    if (!window) {
        for (QToolBar *bar : Owner->findChildren<QToolBar *>()) {
            const QString section = SectionPrefix + bar->objectName();
            if (!bar->objectName().isEmpty() && Ini->ValueExists(section, keyVisible))
                bar->setVisible(Ini->ReadBool(section, keyVisible, true));
        }
        return true;
    }
    // A layout that cannot be taken is refused whole: the window stands as it did.
    if (const QString fault = IniToolbarPositionsFault(Owner, Ini, SectionPrefix); !fault.isEmpty()) {
        LogFormat(QStringLiteral("Toolbar layout \"%s\" in \"%s\" refused: %s"), {SectionPrefix, Ini->FileName(), fault});
        return false;
    }
    const QList<QToolBar *> bars = ownedBy<QToolBar>(window, Owner);
    const QList<QDockWidget *> panels = ownedBy<QDockWidget>(window, Owner);

    // Qt's own record of the layout places everything exactly, floating bars included. Qt tries it
    // before it takes it: one it does not take leaves the layout as it was.
    const QString stored = Ini->ReadString(SectionPrefix, keyState, QString());
    if (!stored.isEmpty()) {
        if (!window->restoreState(QByteArray::fromBase64(stored.toLatin1()))) {
            LogFormat(QStringLiteral("Toolbar layout \"%s\" in \"%s\" refused: Qt did not take it"), {SectionPrefix, Ini->FileName()});
            return false;
        }
    } else {
        // The sections' keys: each side's bars in their lines, ordered along each line.
        for (const sideName &side : sides) {
            std::vector<std::pair<place, QToolBar *>> onSide;
            for (QToolBar *bar : bars) {
                const QString section = SectionPrefix + bar->objectName();
                if (sideOfName(Ini->ReadString(section, keyDockedTo, QString())) != side.area)
                    continue;
                place p;
                p.row = Ini->ReadInteger(section, keyDockRow, 0);
                p.pos = Ini->ReadInteger(section, keyDockPos, 0);
                onSide.emplace_back(p, bar);
            }
            std::stable_sort(onSide.begin(), onSide.end(), [](const auto &A, const auto &B) {
                return A.first.row != B.first.row ? A.first.row < B.first.row : A.first.pos < B.first.pos;
            });
            for (size_t k = 0; k < onSide.size(); ++k) {
                QToolBar *bar = onSide[k].second;
                const bool wasHidden = bar->isHidden();
                window->removeToolBar(bar);
                if (k > 0 && onSide[k].first.row != onSide[k - 1].first.row)
                    window->addToolBarBreak(Qt::ToolBarArea(side.area));
                window->addToolBar(Qt::ToolBarArea(side.area), bar);
                bar->setHidden(wasHidden);
            }
            // A panel already docked on its side keeps its place there (beside or below the others);
            // adding it again would put it at the end of the side's one row.
            for (QDockWidget *panel : panels) {
                const QString section = SectionPrefix + panel->objectName();
                if (sideOfName(Ini->ReadString(section, keyDockedTo, QString())) != side.area)
                    continue;
                if (panel->isFloating() || window->dockWidgetArea(panel) != Qt::DockWidgetArea(side.area))
                    window->addDockWidget(Qt::DockWidgetArea(side.area), panel);
            }
        }
        // The floating ones, at their places.
        for (QToolBar *bar : bars) {
            const auto place = floatingPlace(*Ini, SectionPrefix + bar->objectName());
            if (place && bar->isFloatable())
                floatToolBar(window, bar, *place);
        }
        for (QDockWidget *panel : panels) {
            const auto place = floatingPlace(*Ini, SectionPrefix + panel->objectName());
            if (place && panel->features().testFlag(QDockWidget::DockWidgetFloatable)) {
                panel->setFloating(true);
                panel->setGeometry(*place);
            }
        }
    }
    for (QWidget *w : bars)
        if (Ini->ValueExists(SectionPrefix + w->objectName(), keyVisible))
            w->setVisible(Ini->ReadBool(SectionPrefix + w->objectName(), keyVisible, true));
    for (QWidget *w : panels)
        if (Ini->ValueExists(SectionPrefix + w->objectName(), keyVisible))
            w->setVisible(Ini->ReadBool(SectionPrefix + w->objectName(), keyVisible, true));
    fitFloatingOnScreens(bars, panels);
    return true;
}
