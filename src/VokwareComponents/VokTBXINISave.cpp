#include "VokTBXINISave.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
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
    const QRect r(Ini.ReadInteger(Section, keyFloatLeft, 0), Ini.ReadInteger(Section, keyFloatTop, 0),
                  Ini.ReadInteger(Section, keyFloatWidth, 0), Ini.ReadInteger(Section, keyFloatHeight, 0));
    if (r.width() <= 0 || r.height() <= 0)
        return std::nullopt;
    return r;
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

// Qt's layout record of a window (QMainWindow::saveState, byte stream in big-endian order), read as a
// whole before Qt gets it: Qt reads its counts and positions unchecked, so that a damaged count keeps it
// reading for a long time and a damaged side index reaches past its table. Positions and sizes Qt fits
// to the window and screen itself. What this program writes is
// accepted, old records included (the format has been the same since Qt 4.3): a version mark, then
// the panels' sides, panel groups floating on their own and the toolbar lines, each given by a mark.
class layoutRecordCheck
{
public:
    explicit layoutRecordCheck(const QByteArray &Record) : data(Record) {}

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
    // Positions and sizes: Qt fits them to the window and the screen itself.
    bool extents(int Count)
    {
        qint32 v = 0;
        for (int i = 0; i < Count; ++i) {
            if (!int32(v))
                return false;
        }
        return true;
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
                if (!name() || !flagByte(3, "unknown panel flags") || !extents(4))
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
        return extents(4) && panelGroup(0);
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
                // name, shown and orientation, offset, preferred size, then where it floats (packed)
                if (!name() || !flagByte(3, "unknown toolbar flags") || !extents(2) || !int32(packed)
                    || (WithPlace && !int32(packed)))
                    return false;
            }
        }
        return true;
    }
};

} // namespace

QString ToolbarLayoutRecordFault(const QByteArray &Record)
{
    return layoutRecordCheck(Record).Fault();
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
    const QList<QToolBar *> bars = ownedBy<QToolBar>(window, Owner);
    const QList<QDockWidget *> panels = ownedBy<QDockWidget>(window, Owner);

    // Qt's own record of the layout places everything exactly, floating bars included; one that is not
    // as this program writes it is refused, and the sections' keys place the bars instead.
    const QString stored = Ini->ReadString(SectionPrefix, keyState, QString());
    QString fault;
    QByteArray state;
    if (!stored.isEmpty()) {
        const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty())
            fault = QStringLiteral("the record is not in base64");
        else if (fault = ToolbarLayoutRecordFault(decoded.decoded); fault.isEmpty())
            state = decoded.decoded;
        if (!fault.isEmpty())
            LogFormat(QStringLiteral("Toolbar layout \"%s\" in \"%s\" refused: %s"), {SectionPrefix, Ini->FileName(), fault});
    }
    const bool restored = !state.isEmpty() && window->restoreState(state);
    if (!state.isEmpty() && !restored) {
        LogFormat(QStringLiteral("Toolbar layout \"%s\" in \"%s\" refused: Qt did not take it"), {SectionPrefix, Ini->FileName()});
        fault = QStringLiteral("not taken");
    }
    if (!restored) {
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
            for (QDockWidget *panel : panels) {
                const QString section = SectionPrefix + panel->objectName();
                if (sideOfName(Ini->ReadString(section, keyDockedTo, QString())) == side.area)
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
    return fault.isEmpty();
}
