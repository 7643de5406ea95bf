#pragma once
// Draws a media graph from its snapshot: one box per element with its name, small squares for its pads
// on the box edges (inputs on the left, outputs on the right) with bracketed pad names, and lines for
// the links, the elements in columns from the sources on the left to the sinks on the right. It paints
// on any canvas into a rectangle at a zoom factor and afterwards tells which element or pad lies under
// a point. The player paints the graph of the film on an on-screen information page, the conversion
// window on a panel.
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include "DelphiTypes.h"
#include "VokMediaDetect.h"
#include "VokTools.h"

class QPainter;

// The snapshot without the elements that only pass data on or convert it (TFGNodeInfo::Plumbing):
// each link that ran through them joins the elements on either side. An element is left out only
// when every input it has leads to one output (the output of the same number, sink_N to src_N, or
// its only output); the others stay.
TFGGraphInfo WithoutPlumbing(const TFGGraphInfo &Info);

// A column of the layout, top to bottom; a row with an empty name and Placed false is a placeholder.
using TFGLayer = QList<TFGNodeInfo>;
using TFGLayers = QList<TFGLayer>;

class TVokOSDGraphPainter : public QObject
{
    Q_OBJECT

public:
    explicit TVokOSDGraphPainter(QObject *Owner = nullptr);

    // Takes a copy of the snapshot (without its plumbing unless ShowPlumbing) and lays it out in
    // columns.
    void SetGraphInfo(const TFGGraphInfo &Info);
    // Paints the last layout into Rect of the canvas (nothing without elements).
    void PaintTo(QPainter *Canvas, const QRect &Rect, Extended Zoom);
    // The element box or pad under the point of the last painting: its element's name, for a pad
    // also the pad's name. False when there is none (also before the first painting).
    bool ItemAtPos(int X, int Y, bool &HasPropertyPage, bool &IsPin, QString &PinName, QString &FilterName) const;

    // A pad's label text: with PinCharsLimited a name longer than MaxPinChars is cut to MaxPinChars - 1
    // characters and an ellipsis.
    QString PinCaption(const QString &Name) const;

    const TFGGraphInfo &GraphInfo() const { return FGraphInfo; }
    const TFGLayers &Layers() const { return FLayers; }
    int MaxRows() const { return FMaxRows; }

    TFont Font;                     // element names: face, size, colour (also the colour of pad labels)
    TFont PinFont;                  // pad labels: face and size
    TColor ColorBox = clWhite;      // boxes and pad squares
    TColor ColorTextBorder = clBlack;
    TColor ColorConnection = clYellow;
    int BorderWidth = 2;            // pen width of boxes and pad squares
    int TextBorderWidth = 2;        // outline width of all texts
    int ConnWidth = 4;              // pen width of links
    int FilterSpacing = 50;         // outer margin, gap between boxes, least gap between columns
    int PinSize = 10;               // side of a pad square
    Extended PinFontZoomMod = 0.8;  // extra factor on the pad font's size
    int MinFontSize = 8;            // smallest font size in points for both fonts
    int MaxPinChars = 10;           // longest pad label before shortening
    bool PinCharsLimited = false;
    // Show the elements that only pass data on or convert it; a view of a whole player pipeline
    // leaves them out, so that the elements that make the film's way can be read.
    bool ShowPlumbing = true;

private:
    void LayoutGraph();
    QFont zoomedFont(const QFont &Base, Extended Size) const;
    // The pad an output feeds: on the first element of the layout named as its target, the pad of
    // the target's name that names the output back.
    const TFGPinInfo *FindLayoutPin(const TFGPinInfo &From) const;

    TFGGraphInfo FGraphInfo;
    TFGLayers FLayers;
    int FMaxRows = 0;
};
