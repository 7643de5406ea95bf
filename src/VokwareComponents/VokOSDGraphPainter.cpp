#include "VokOSDGraphPainter.h"

#include <QHash>
#include <QPainter>

#include <algorithm>

#include "VokCanvas.h"
#include "VokExtTextDraw.h"

namespace {

// The largest font size the graph is drawn with, in points (a zoom beyond it draws at this size).
constexpr Extended largestPoints = 720;

// Coordinates are worked out in 64 bits and kept well inside what the painter takes.
int coordinate(Int64 value)
{
    return int(std::clamp<Int64>(value, -(Int64(1) << 30), Int64(1) << 30));
}

bool holds(const TFGRect &r, int x, int y)
{
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

TFGRect toFGRect(const QRect &r)
{
    return TFGRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QList<const TFGPinInfo *> pinsOf(const TFGNodeInfo &node, bool inputs)
{
    QList<const TFGPinInfo *> pins;
    for (const TFGPinInfo &pin : node.Pins)
        if (pin.IsInput == inputs)
            pins.append(&pin);
    return pins;
}

} // namespace

TVokOSDGraphPainter::TVokOSDGraphPainter(QObject *Owner) : QObject(Owner)
{
    Font.Color = clWindowText;
    PinFont.Color = clWindowText;
}

QString TVokOSDGraphPainter::PinCaption(const QString &Name) const
{
    if (PinCharsLimited && Name.size() > MaxPinChars)
        return Name.left(std::max(0, MaxPinChars - 1)) + QChar(0x2026);
    return Name;
}

QFont TVokOSDGraphPainter::zoomedFont(const QFont &Base, Extended Size) const
{
    QFont f = Base;
    if (!(Size >= MinFontSize)) // also not a number
        Size = MinFontSize;
    SetFontPointSize(f, std::min(Size, largestPoints));
    return f;
}

void TVokOSDGraphPainter::SetGraphInfo(const TFGGraphInfo &Info)
{
    FGraphInfo = ShowPlumbing ? Info : WithoutPlumbing(Info);
    LayoutGraph();
}

TFGGraphInfo WithoutPlumbing(const TFGGraphInfo &Info)
{
    const QList<TFGNodeInfo> &nodes = Info.Nodes;
    QHash<QString, qsizetype> byName;
    for (qsizetype i = nodes.size() - 1; i >= 0; --i)
        byName.insert(nodes.at(i).Name, i); // the first element of a name
    // The output an input's data leaves by: the output of the input's number, or the only output.
    auto passedTo = [&](const TFGNodeInfo &node, const QString &input) -> const TFGPinInfo * {
        const TFGPinInfo *only = nullptr;
        int outputs = 0;
        const qsizetype cut = input.lastIndexOf(QLatin1Char('_'));
        const QString numbered = cut >= 0 ? QStringLiteral("src") + input.mid(cut) : QString();
        for (const TFGPinInfo &pin : node.Pins) {
            if (pin.IsInput)
                continue;
            if (!numbered.isEmpty() && pin.Name == numbered)
                return &pin;
            only = &pin;
            ++outputs;
        }
        return outputs == 1 ? only : nullptr;
    };
    QList<bool> left(nodes.size(), false);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const TFGNodeInfo &node = nodes.at(i);
        left[i] = node.Plumbing && std::all_of(node.Pins.cbegin(), node.Pins.cend(), [&](const TFGPinInfo &pin) {
                      return !pin.IsInput || passedTo(node, pin.Name);
                  });
    }
    auto isLeft = [&](const QString &name) {
        const auto at = byName.constFind(name);
        return at != byName.cend() && left.at(*at);
    };

    TFGGraphInfo out;
    QHash<QString, qsizetype> kept; // name -> index in out.Nodes (first of a name)
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (left.at(i))
            continue;
        TFGNodeInfo node = nodes.at(i);
        // Inputs fed through left-out elements are joined again from their source's side below.
        for (TFGPinInfo &pin : node.Pins)
            if (pin.IsInput && isLeft(pin.ConnectedFilter)) {
                pin.ConnectedFilter.clear();
                pin.ConnectedPin.clear();
            }
        if (!kept.contains(node.Name))
            kept.insert(node.Name, out.Nodes.size());
        out.Nodes.append(node);
    }
    for (TFGNodeInfo &node : out.Nodes) {
        for (TFGPinInfo &pin : node.Pins) {
            if (pin.IsInput || !isLeft(pin.ConnectedFilter))
                continue;
            // Along the left-out elements to the first element that stays.
            QString filter = pin.ConnectedFilter;
            QString input = pin.ConnectedPin;
            for (int guard = 0; guard < 1024 && !filter.isEmpty() && isLeft(filter); ++guard) {
                const TFGPinInfo *next = passedTo(nodes.at(byName.value(filter)), input);
                filter = next ? next->ConnectedFilter : QString();
                input = next ? next->ConnectedPin : QString();
            }
            if (isLeft(filter))
                filter.clear();
            pin.ConnectedFilter = filter;
            pin.ConnectedPin = filter.isEmpty() ? QString() : input;
            if (filter.isEmpty())
                continue;
            const auto target = kept.constFind(filter);
            if (target == kept.cend())
                continue;
            for (TFGPinInfo &in : out.Nodes[*target].Pins)
                if (in.IsInput && in.Name == input) {
                    in.ConnectedFilter = node.Name;
                    in.ConnectedPin = pin.Name;
                }
        }
    }
    out.Count = int(out.Nodes.size());
    return out;
}

void TVokOSDGraphPainter::LayoutGraph()
{
    FLayers.clear();
    FMaxRows = 0;
    QList<TFGNodeInfo> &nodes = FGraphInfo.Nodes;
    const qsizetype count = nodes.size();
    for (qsizetype i = 0; i < count; ++i) {
        TFGNodeInfo &node = nodes[i];
        node.Placed = false;
        for (TFGPinInfo &pin : node.Pins) {
            if (pin.IsInput) {
                pin.Mark = true;
                pin.Point = TFGPoint();
            }
        }
    }
    // The inputs that the outputs of node From feed, on the first element of each target's name that
    // is not placed yet, are marked waiting (false) or free (true).
    auto markFed = [&](qsizetype from, bool value) {
        for (const TFGPinInfo &out : std::as_const(nodes.at(from).Pins)) {
            if (out.IsInput)
                continue;
            for (qsizetype i = 0; i < count; ++i) {
                TFGNodeInfo &target = nodes[i];
                if (target.Placed || target.Name != out.ConnectedFilter)
                    continue;
                for (TFGPinInfo &in : target.Pins)
                    if (in.IsInput && in.Name == out.ConnectedPin)
                        in.Mark = value;
                break;
            }
        }
    };
    for (qsizetype i = 0; i < count; ++i)
        markFed(i, false);

    // Columns: each pass places the elements whose inputs are all fed by elements placed before.
    qsizetype placed = 0;
    auto place = [&](qsizetype i) {
        nodes[i].Placed = true;
        FLayers.last().append(nodes.at(i));
        ++placed;
        markFed(i, true);
    };
    while (placed < count) {
        FLayers.append(TFGLayer());
        const qsizetype before = placed;
        for (qsizetype i = 0; i < count; ++i) {
            const TFGNodeInfo &node = nodes.at(i);
            if (node.Placed)
                continue;
            const bool waiting = std::any_of(node.Pins.cbegin(), node.Pins.cend(),
                                             [](const TFGPinInfo &pin) { return pin.IsInput && !pin.Mark; });
            if (!waiting)
                place(i);
        }
        // Links in a circle, or elements that share a name, leave every remaining element waiting:
        // the first of them goes on, which frees those it feeds.
        if (placed == before) {
            for (qsizetype i = 0; i < count; ++i) {
                if (!nodes.at(i).Placed) {
                    place(i);
                    break;
                }
            }
        }
    }
    if (FLayers.isEmpty())
        return;

    // Rows: each column follows the order of the outputs that feed it; a free output leaves an empty
    // row in front of the next element.
    for (qsizetype c = 0; c + 1 < FLayers.size(); ++c) {
        FMaxRows = std::max(FMaxRows, int(FLayers.at(c).size()));
        const TFGLayer column = FLayers.at(c);
        TFGLayer &next = FLayers[c + 1];
        qsizetype p = 0;
        for (const TFGNodeInfo &node : column) {
            int matched = 0;
            for (const TFGPinInfo &pin : node.Pins) {
                if (pin.IsInput)
                    continue;
                qsizetype found = -1;
                for (qsizetype i = 0; i < next.size() && found < 0; ++i)
                    if (next.at(i).Name == pin.ConnectedFilter)
                        found = i;
                if (found >= 0) {
                    if (found > p)
                        next.swapItemsAt(found, p);
                    ++matched;
                    ++p;
                } else if (matched == 0) {
                    next.insert(std::min(p, next.size()), TFGNodeInfo());
                    ++p;
                }
                FMaxRows = std::max(FMaxRows, int(std::min<qsizetype>(p, INT32_MAX)));
            }
        }
    }
    FMaxRows = std::max(FMaxRows, int(FLayers.last().size()));
}

const TFGPinInfo *TVokOSDGraphPainter::FindLayoutPin(const TFGPinInfo &From) const
{
    for (const TFGLayer &column : FLayers)
        for (const TFGNodeInfo &node : column) {
            if (node.Name != From.ConnectedFilter)
                continue;
            for (const TFGPinInfo &pin : node.Pins)
                if (pin.Name == From.ConnectedPin && pin.ConnectedPin == From.Name)
                    return &pin;
        }
    return nullptr;
}

void TVokOSDGraphPainter::PaintTo(QPainter *Canvas, const QRect &Rect, Extended Zoom)
{
    if (!Canvas || FLayers.isEmpty())
        return;
    const Int64 W = Rect.width();
    const Int64 H = Rect.height();
    const Int64 FS = FilterSpacing;
    const Int64 columns = FLayers.size();
    const Int64 rows = std::max(1, FMaxRows);
    const Int64 rowHeight = (H - (rows + 1) * FS) / rows;

    // The pad font and the slot each pad takes: its square and a line of label.
    const QFont pinFont = zoomedFont(PinFont.Font, FontWholePoints(PinFont.Font) * Zoom * PinFontZoomMod);
    Canvas->setFont(pinFont);
    const Int64 T = WideTextHeight(Canvas, QStringLiteral("A"));
    const Int64 S = PinSize + T;
    const int half = PinSize / 2;
    const QString bracketed = QStringLiteral("[] ");

    // Gaps between neighbouring columns, wide enough for the labels that face each other.
    QList<Int64> gap(columns, 0);
    for (qsizetype c = 0; c + 1 < columns; ++c) {
        gap[c + 1] = FS;
        const qsizetype both = std::min(FLayers.at(c).size(), FLayers.at(c + 1).size());
        for (qsizetype i = 0; i < both; ++i) {
            const auto outs = pinsOf(FLayers.at(c).at(i), false);
            const auto ins = pinsOf(FLayers.at(c + 1).at(i), true);
            for (qsizetype j = 0; j < std::max(outs.size(), ins.size()); ++j) {
                Int64 width = 0;
                if (j < outs.size())
                    width += WideTextWidth(Canvas, PinCaption(outs.at(j)->Name) + bracketed);
                if (j < ins.size())
                    width += WideTextWidth(Canvas, PinCaption(ins.at(j)->Name) + bracketed);
                gap[c + 1] = std::max(gap[c + 1], width);
            }
        }
    }
    // The labels of the first column's inputs stand left of it, those of the last column's outputs
    // right of it: the margins make room for them, so that they are not cut at the edges.
    auto labelsWidth = [&](const TFGLayer &column, bool inputs) {
        Int64 widest = 0;
        for (const TFGNodeInfo &node : column)
            if (node.Placed)
                for (const TFGPinInfo *pin : pinsOf(node, inputs))
                    widest = std::max<Int64>(widest, WideTextWidth(Canvas, QLatin1Char('[') + PinCaption(pin->Name) + QLatin1Char(']')));
        return widest > 0 ? std::max<Int64>(0, widest + std::max(0, TextBorderWidth) - FS) : 0;
    };
    gap[0] = labelsWidth(FLayers.first(), true);
    const Int64 rightMargin = labelsWidth(FLayers.last(), false);
    Int64 gapTotal = rightMargin;
    for (Int64 g : gap)
        gapTotal += g;

    // Box heights: room for the pads, the row height when there is room, never below one slot.
    for (TFGLayer &column : FLayers) {
        const Int64 n = column.size();
        Int64 free = H - n * S - (n + 1) * FS;
        for (TFGNodeInfo &node : column) {
            const Int64 pads = std::max(pinsOf(node, false).size(), pinsOf(node, true).size());
            Int64 h = std::max(pads * S, rowHeight);
            h = std::min(h, S + free);
            h = std::max(h, S);
            node.BoxHeight = coordinate(h);
            free -= h - S;
        }
    }
    // Boxes with their names and pads. A box is never narrower than a short name ("abcdefgh"):
    // a graph too wide for the rectangle reaches out of it on the right, where the canvas's clip
    // cuts it, rather than shrinking its boxes past reading.
    const QFont nameFont = zoomedFont(Font.Font, FontWholePoints(Font.Font) * Zoom);
    Canvas->setFont(nameFont);
    const Int64 narrowest = 8 + Int64(WideTextWidth(Canvas, QStringLiteral("abcdefgh")));
    const Int64 boxWidth = std::max((W - 2 * FS - gapTotal) / columns, narrowest);
    Int64 gapsBefore = 0;
    for (qsizetype c = 0; c < columns; ++c) {
        gapsBefore += gap.at(c);
        const Int64 X = Rect.left() + FS + c * boxWidth + gapsBefore;
        Int64 y = FS;
        for (TFGNodeInfo &node : FLayers[c]) {
            if (node.Placed) {
                const Int64 top = Rect.top() + y;
                const QRect box = EdgeRect(coordinate(X), coordinate(top), coordinate(X + boxWidth),
                                           coordinate(top + node.BoxHeight));
                node.BoxRect = toFGRect(box);
                CanvasRectangle(Canvas, box, ColorBox, BorderWidth, Qt::NoBrush);

                Canvas->save();
                Canvas->setFont(nameFont);
                Canvas->setClipRect(box.adjusted(4, 4, -4, -4), Canvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
                DrawOutlinedTextWrapped(Canvas, node.Name, box.left() + 4, box.top() + 4, 1.0, TextBorderWidth, TA_LEFT,
                                        coordinate(boxWidth - 8), Font.Color, ColorTextBorder);
                Canvas->restore();

                Int64 inputs = 0;
                Int64 outputs = 0;
                for (TFGPinInfo &pin : node.Pins) {
                    const Int64 k = pin.IsInput ? inputs++ : outputs++;
                    const Int64 left = pin.IsInput ? X - PinSize : X + boxWidth;
                    const Int64 pinTop = top + T + k * S;
                    const QRect square = EdgeRect(coordinate(left), coordinate(pinTop), coordinate(left + PinSize),
                                                  coordinate(pinTop + PinSize));
                    pin.PinRect = toFGRect(square);
                    pin.Point = TFGPoint{square.left() + half, square.top() + half};
                    CanvasRectangle(Canvas, square, ColorBox, BorderWidth, Qt::NoBrush);
                }
            }
            y += node.BoxHeight + FS;
        }
    }

    // Links, from each connected output to the pad it feeds.
    for (const TFGLayer &column : std::as_const(FLayers))
        for (const TFGNodeInfo &node : column)
            for (const TFGPinInfo &pin : node.Pins) {
                if (pin.IsInput || pin.ConnectedFilter.isEmpty() || pin.ConnectedPin.isEmpty())
                    continue;
                if (const TFGPinInfo *target = FindLayoutPin(pin))
                    CanvasLine(Canvas, pin.Point.X, pin.Point.Y, target->Point.X, target->Point.Y, ColorConnection,
                               ConnWidth);
            }

    // Pad labels above the pads, outside the box: inputs to the left, outputs to the right.
    Canvas->setFont(pinFont);
    TOutlinedTextExtent extent;
    for (const TFGLayer &column : std::as_const(FLayers))
        for (const TFGNodeInfo &node : column) {
            if (!node.Placed)
                continue;
            for (const TFGPinInfo &pin : node.Pins) {
                const QString label = QLatin1Char('[') + PinCaption(pin.Name) + QLatin1Char(']');
                const int x = pin.IsInput ? pin.Point.X + half : pin.Point.X - half;
                DrawOutlinedText(Canvas, label, x, pin.Point.Y - 2 - half, TextBorderWidth, 0,
                                 pin.IsInput ? TA_RIGHT : TA_LEFT, Font.Color, ColorTextBorder, clNone, true, TA_BOTTOM,
                                 extent);
            }
        }
}

bool TVokOSDGraphPainter::ItemAtPos(int X, int Y, bool &HasPropertyPage, bool &IsPin, QString &PinName,
                                    QString &FilterName) const
{
    HasPropertyPage = false;
    IsPin = false;
    PinName.clear();
    FilterName.clear();
    for (const TFGLayer &column : FLayers)
        for (const TFGNodeInfo &node : column) {
            if (holds(node.BoxRect, X, Y) && !node.Name.isEmpty()) {
                FilterName = node.Name;
                HasPropertyPage = node.HasPropertyPage;
                return true;
            }
            for (const TFGPinInfo &pin : node.Pins)
                if (holds(pin.PinRect, X, Y) && !pin.Name.isEmpty()) {
                    FilterName = node.Name;
                    PinName = pin.Name;
                    IsPin = true;
                    return true;
                }
        }
    return false;
}
