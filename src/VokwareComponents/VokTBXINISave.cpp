#include "VokTBXINISave.h"

#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>

#include <algorithm>
#include <map>
#include <optional>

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

} // namespace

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

void IniLoadToolbarPositions(QWidget *Owner, TMemIniFile *Ini, const QString &SectionPrefix)
{
    if (!Ini || !Owner)
        return;
    auto *window = qobject_cast<QMainWindow *>(Owner);
    if (!window) {
        for (QToolBar *bar : Owner->findChildren<QToolBar *>()) {
            const QString section = SectionPrefix + bar->objectName();
            if (!bar->objectName().isEmpty() && Ini->ValueExists(section, keyVisible))
                bar->setVisible(Ini->ReadBool(section, keyVisible, true));
        }
        return;
    }
    const QList<QToolBar *> bars = ownedBy<QToolBar>(window, Owner);
    const QList<QDockWidget *> panels = ownedBy<QDockWidget>(window, Owner);

    // Qt's own record of the layout places everything exactly, floating bars included.
    const QByteArray state = QByteArray::fromBase64(Ini->ReadString(SectionPrefix, keyState, QString()).toLatin1());
    const bool restored = !state.isEmpty() && window->restoreState(state);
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
}
