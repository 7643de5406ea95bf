// The graph painter: elements laid out in columns by their links, rows in the order of the outputs
// that feed them, empty rows for free outputs, layouts that end whatever the names and links, and the
// graph of a real playing film painted with every element boxed and every link drawn.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>

#include "MediaFixture.h"
#include "MediaWait.h"
#include "PixelBox.h"
#include "VokOSDGraphPainter.h"

namespace {

// A snapshot from links written "from.pad>to.pad"; elements are listed in the order given.
struct graphBuilder {
    TFGGraphInfo info;
    graphBuilder &node(const QString &name)
    {
        TFGNodeInfo n;
        n.Name = name;
        info.Nodes.append(n);
        info.Count = info.Nodes.size();
        return *this;
    }
    TFGNodeInfo &find(const QString &name)
    {
        for (TFGNodeInfo &n : info.Nodes)
            if (n.Name == name)
                return n;
        node(name);
        return info.Nodes.last();
    }
    graphBuilder &pad(const QString &element, const QString &name, bool input)
    {
        TFGPinInfo p;
        p.Name = name;
        p.IsInput = input;
        TFGNodeInfo &n = find(element);
        n.Pins.append(p);
        n.PinCount = n.Pins.size();
        return *this;
    }
    graphBuilder &link(const QString &from, const QString &out, const QString &to, const QString &in)
    {
        pad(from, out, false);
        pad(to, in, true);
        find(from).Pins.last().ConnectedFilter = to;
        find(from).Pins.last().ConnectedPin = in;
        find(to).Pins.last().ConnectedFilter = from;
        find(to).Pins.last().ConnectedPin = out;
        return *this;
    }
};

TFGPinInfo pinOf(const QString &name, const QString &filter, const QString &peer, bool input)
{
    TFGPinInfo p;
    p.Name = name;
    p.ConnectedFilter = filter;
    p.ConnectedPin = peer;
    p.IsInput = input;
    return p;
}

QStringList namesOf(const TFGLayer &column)
{
    QStringList names;
    for (const TFGNodeInfo &n : column)
        names.append(n.Name);
    return names;
}

TEST(VokOSDGraphPainter, ColumnsFollowTheLinksWhateverTheListingOrder)
{
    // Listed sink first: one column per element.
    graphBuilder sinkFirst;
    sinkFirst.node(QStringLiteral("sink")).node(QStringLiteral("decoder")).node(QStringLiteral("demuxer"))
        .node(QStringLiteral("source"));
    sinkFirst.link(QStringLiteral("source"), QStringLiteral("src"), QStringLiteral("demuxer"), QStringLiteral("sink"))
        .link(QStringLiteral("demuxer"), QStringLiteral("video_0"), QStringLiteral("decoder"), QStringLiteral("sink"))
        .link(QStringLiteral("decoder"), QStringLiteral("src"), QStringLiteral("sink"), QStringLiteral("sink"));
    TVokOSDGraphPainter painter;
    painter.SetGraphInfo(sinkFirst.info);
    ASSERT_EQ(painter.Layers().size(), 4);
    EXPECT_EQ(painter.MaxRows(), 1);
    EXPECT_EQ(painter.Layers()[0][0].Name, QStringLiteral("source"));
    EXPECT_EQ(painter.Layers()[3][0].Name, QStringLiteral("sink"));

    // Listed source first: each element frees the next in the same pass, so one column of four.
    TFGGraphInfo sourceFirst = sinkFirst.info;
    std::reverse(sourceFirst.Nodes.begin(), sourceFirst.Nodes.end());
    painter.SetGraphInfo(sourceFirst);
    ASSERT_EQ(painter.Layers().size(), 1);
    EXPECT_EQ(painter.MaxRows(), 4);
}

TEST(VokOSDGraphPainter, RowsFollowTheOutputsAndFreeOutputsLeaveAnEmptyRow)
{
    graphBuilder g;
    g.node(QStringLiteral("vsink")).node(QStringLiteral("asink")).node(QStringLiteral("adec"))
        .node(QStringLiteral("vdec")).node(QStringLiteral("demux")).node(QStringLiteral("src"));
    g.link(QStringLiteral("src"), QStringLiteral("src"), QStringLiteral("demux"), QStringLiteral("sink"))
        .link(QStringLiteral("demux"), QStringLiteral("video_0"), QStringLiteral("vdec"), QStringLiteral("sink"))
        .link(QStringLiteral("demux"), QStringLiteral("audio_0"), QStringLiteral("adec"), QStringLiteral("sink"))
        .link(QStringLiteral("vdec"), QStringLiteral("src"), QStringLiteral("vsink"), QStringLiteral("sink"))
        .link(QStringLiteral("adec"), QStringLiteral("src"), QStringLiteral("asink"), QStringLiteral("sink"));
    TVokOSDGraphPainter painter;
    painter.SetGraphInfo(g.info);
    ASSERT_EQ(painter.Layers().size(), 4);
    // The video output comes first on the demuxer, so the video decoder is the upper row.
    EXPECT_EQ(namesOf(painter.Layers()[2]), (QStringList{QStringLiteral("vdec"), QStringLiteral("adec")}));
    EXPECT_EQ(namesOf(painter.Layers()[3]), (QStringList{QStringLiteral("vsink"), QStringLiteral("asink")}));
    EXPECT_EQ(painter.MaxRows(), 2);

    // A free first output: an empty row before the element the second output feeds.
    graphBuilder free;
    free.node(QStringLiteral("dec")).node(QStringLiteral("demux"));
    free.pad(QStringLiteral("demux"), QStringLiteral("audio_0"), false);
    free.link(QStringLiteral("demux"), QStringLiteral("video_0"), QStringLiteral("dec"), QStringLiteral("sink"));
    painter.SetGraphInfo(free.info);
    ASSERT_EQ(painter.Layers().size(), 2);
    ASSERT_EQ(painter.Layers()[1].size(), 2);
    EXPECT_TRUE(painter.Layers()[1][0].Name.isEmpty());
    EXPECT_FALSE(painter.Layers()[1][0].Placed);
    EXPECT_EQ(painter.Layers()[1][1].Name, QStringLiteral("dec"));

    QImage img(600, 400, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    painter.PaintTo(&p, img.rect(), 1.0);
    // The empty row's place holds nothing to hit; the element below it does.
    const TFGNodeInfo &dec = painter.Layers()[1][1];
    const int x = (dec.BoxRect.Left + dec.BoxRect.Right) / 2;
    bool page = true, isPin = true;
    QString pin, filter;
    EXPECT_FALSE(painter.ItemAtPos(x, painter.FilterSpacing + 2, page, isPin, pin, filter));
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_TRUE(painter.ItemAtPos(x, (dec.BoxRect.Top + dec.BoxRect.Bottom) / 2, page, isPin, pin, filter));
    EXPECT_EQ(filter, QStringLiteral("dec"));
    EXPECT_FALSE(isPin);
    // A pad: its square on the box edge.
    const TFGPinInfo &in = dec.Pins[0];
    EXPECT_TRUE(painter.ItemAtPos(in.PinRect.Left + 1, in.PinRect.Top + 1, page, isPin, pin, filter));
    EXPECT_TRUE(isPin);
    EXPECT_EQ(pin, QStringLiteral("sink"));
    EXPECT_EQ(in.PinRect.Right, dec.BoxRect.Left);
}

TEST(VokOSDGraphPainter, LayoutEndsWithLinksInACircleAndSharedNames)
{
    graphBuilder circle;
    circle.node(QStringLiteral("a")).node(QStringLiteral("b")).node(QStringLiteral("c"));
    circle.link(QStringLiteral("a"), QStringLiteral("src"), QStringLiteral("b"), QStringLiteral("sink"))
        .link(QStringLiteral("b"), QStringLiteral("src"), QStringLiteral("c"), QStringLiteral("sink"))
        .link(QStringLiteral("c"), QStringLiteral("src"), QStringLiteral("a"), QStringLiteral("sink"));
    TVokOSDGraphPainter painter;
    painter.SetGraphInfo(circle.info);
    int placed = 0;
    for (const TFGLayer &column : painter.Layers())
        for (const TFGNodeInfo &n : column)
            placed += n.Placed ? 1 : 0;
    EXPECT_EQ(placed, 3);

    // Elements of different bins may share a name: every element still gets a box.
    graphBuilder shared;
    shared.node(QStringLiteral("queue")).node(QStringLiteral("queue")).node(QStringLiteral("src"));
    shared.info.Nodes[0].Pins = {pinOf(QStringLiteral("sink"), QStringLiteral("src"), QStringLiteral("src"), true)};
    shared.info.Nodes[1].Pins = {pinOf(QStringLiteral("sink"), QStringLiteral("queue"), QStringLiteral("src"), true),
                                 pinOf(QStringLiteral("src"), QStringLiteral("queue"), QStringLiteral("sink"), false)};
    shared.info.Nodes[2].Pins = {pinOf(QStringLiteral("src"), QStringLiteral("queue"), QStringLiteral("sink"), false)};
    painter.SetGraphInfo(shared.info);
    placed = 0;
    for (const TFGLayer &column : painter.Layers())
        for (const TFGNodeInfo &n : column)
            placed += n.Placed ? 1 : 0;
    EXPECT_EQ(placed, 3);
    QImage img(300, 200, QImage::Format_RGB32);
    QPainter p(&img);
    painter.PaintTo(&p, img.rect(), 1.0);

    // Nothing to lay out, nothing to paint or hit.
    painter.SetGraphInfo(TFGGraphInfo());
    EXPECT_TRUE(painter.Layers().isEmpty());
    painter.PaintTo(&p, img.rect(), 1.0);
    bool page, isPin;
    QString pin, filter;
    EXPECT_FALSE(painter.ItemAtPos(10, 10, page, isPin, pin, filter));
}

TEST(VokOSDGraphPainter, PadLabelsAndSmallAreas)
{
    TVokOSDGraphPainter painter;
    painter.MaxPinChars = 6;
    EXPECT_EQ(painter.PinCaption(QStringLiteral("video_0123")), QStringLiteral("video_0123"));
    painter.PinCharsLimited = true;
    EXPECT_EQ(painter.PinCaption(QStringLiteral("video_0123")), QStringLiteral(u"video\u2026"));
    EXPECT_EQ(painter.PinCaption(QStringLiteral("sink")), QStringLiteral("sink"));

    graphBuilder g;
    g.link(QStringLiteral("src"), QStringLiteral("src"), QStringLiteral("demux"), QStringLiteral("sink"));
    for (int i = 0; i < 5; ++i)
        g.pad(QStringLiteral("demux"), QStringLiteral("out_%1").arg(i), false);
    painter.SetGraphInfo(g.info);
    // Far too small: boxes are never lower than one pad slot and reach out of the area.
    QImage img(50, 50, QImage::Format_RGB32);
    QPainter p(&img);
    painter.PaintTo(&p, QRect(0, 0, 50, 50), 1.0);
    for (const TFGLayer &column : painter.Layers())
        for (const TFGNodeInfo &n : column)
            EXPECT_GE(n.BoxHeight, painter.PinSize + QFontMetrics(p.font()).height());
    // Zooms of no use and areas of no size paint without trouble.
    for (Extended zoom : {0.0L, -5.0L, 1.0e9L, std::numeric_limits<Extended>::quiet_NaN()})
        painter.PaintTo(&p, QRect(0, 0, 50, 50), zoom);
    painter.PaintTo(&p, QRect(), 1.0);
}

// The links of a snapshot as "from.pad>to.pad", each seen from both ends.
QStringList linksOf(const TFGGraphInfo &info)
{
    QStringList links;
    for (const TFGNodeInfo &n : info.Nodes)
        for (const TFGPinInfo &p : n.Pins)
            if (!p.ConnectedFilter.isEmpty())
                links << (p.IsInput ? p.ConnectedFilter + QLatin1Char('.') + p.ConnectedPin + QLatin1Char('>') + n.Name
                                          + QLatin1Char('.') + p.Name
                                    : n.Name + QLatin1Char('.') + p.Name + QLatin1Char('>') + p.ConnectedFilter
                                          + QLatin1Char('.') + p.ConnectedPin);
    links.sort();
    links.removeDuplicates();
    return links;
}

TEST(VokOSDGraphPainter, APlayersViewLeavesOutThePlumbingAndJoinsTheLinksThroughIt)
{
    // file > typefind > demux; demux's two outputs through a multiqueue (sink_0 > src_0, sink_1 > src_1)
    // to a decoder each; the video decoder through a converter and a tee with two outputs to two sinks.
    const QString src = QStringLiteral("src"), sink = QStringLiteral("sink");
    graphBuilder g;
    g.link(QStringLiteral("file"), src, QStringLiteral("typefind"), sink)
        .link(QStringLiteral("typefind"), src, QStringLiteral("demux"), sink)
        .link(QStringLiteral("demux"), QStringLiteral("video_0"), QStringLiteral("mq"), QStringLiteral("sink_0"))
        .link(QStringLiteral("demux"), QStringLiteral("audio_0"), QStringLiteral("mq"), QStringLiteral("sink_1"))
        .link(QStringLiteral("mq"), QStringLiteral("src_1"), QStringLiteral("adec"), sink)
        .link(QStringLiteral("mq"), QStringLiteral("src_0"), QStringLiteral("vdec"), sink)
        .link(QStringLiteral("vdec"), src, QStringLiteral("conv"), sink)
        .link(QStringLiteral("conv"), src, QStringLiteral("tee"), sink)
        .link(QStringLiteral("tee"), QStringLiteral("src_0"), QStringLiteral("vsink"), sink)
        .link(QStringLiteral("tee"), QStringLiteral("src_1"), QStringLiteral("fsink"), sink)
        .link(QStringLiteral("adec"), src, QStringLiteral("asink"), sink);
    for (TFGNodeInfo &n : g.info.Nodes)
        n.Plumbing = QStringList{QStringLiteral("typefind"), QStringLiteral("mq"), QStringLiteral("conv"), QStringLiteral("tee")}.contains(n.Name);

    const TFGGraphInfo view = WithoutPlumbing(g.info);
    QStringList names;
    for (const TFGNodeInfo &n : view.Nodes)
        names << n.Name;
    // The tee stays: its one input leads to two outputs.
    EXPECT_EQ(names, (QStringList{QStringLiteral("file"), QStringLiteral("demux"), QStringLiteral("adec"), QStringLiteral("vdec"),
                                  QStringLiteral("tee"), QStringLiteral("vsink"), QStringLiteral("fsink"), QStringLiteral("asink")}));
    EXPECT_EQ(view.Count, 8);
    EXPECT_EQ(linksOf(view), (QStringList{QStringLiteral("adec.src>asink.sink"), QStringLiteral("demux.audio_0>adec.sink"),
                                          QStringLiteral("demux.video_0>vdec.sink"), QStringLiteral("file.src>demux.sink"),
                                          QStringLiteral("tee.src_0>vsink.sink"), QStringLiteral("tee.src_1>fsink.sink"),
                                          QStringLiteral("vdec.src>tee.sink")}));

    // The painter shows what it is told to: the whole graph, or the view.
    TVokOSDGraphPainter painter;
    painter.SetGraphInfo(g.info);
    EXPECT_EQ(painter.GraphInfo().Count, 11);
    painter.ShowPlumbing = false;
    painter.SetGraphInfo(g.info);
    EXPECT_EQ(painter.GraphInfo().Count, 8);
}

TEST(VokOSDGraphPainter, LabelsOfTheOuterColumnsStayInsideAndBoxesKeepAReadableWidth)
{
    // The first element has an input fed by nothing, with a long name; the last an output that feeds
    // nothing. Their labels stand outside the boxes, inside the area.
    graphBuilder g;
    g.pad(QStringLiteral("mixer"), QStringLiteral("a_long_input_name"), true)
        .link(QStringLiteral("mixer"), QStringLiteral("src"), QStringLiteral("encoder"), QStringLiteral("sink"))
        .pad(QStringLiteral("encoder"), QStringLiteral("a_long_output_name"), false);
    TVokOSDGraphPainter painter;
    painter.FilterSpacing = 10;
    painter.TextBorderWidth = 0;
    painter.Font.Color = clWhite;
    painter.SetGraphInfo(g.info);
    QImage img(600, 200, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        p.setClipRect(img.rect());
        painter.PaintTo(&p, img.rect(), 1.0);
    }
    const QRect white = boxOf(img, qRgb(255, 255, 255));
    EXPECT_GT(white.left(), 0);
    EXPECT_LT(white.right(), img.width() - 1);

    // Many columns in a narrow area: boxes keep a width a short name can be read in, and the graph
    // runs out of the area on the right rather than shrinking them.
    graphBuilder chain;
    for (int i = 20; i >= 0; --i) // listed sink first: one column per element
        chain.node(QStringLiteral("e%1").arg(i));
    for (int i = 0; i < 20; ++i)
        chain.link(QStringLiteral("e%1").arg(i), QStringLiteral("src"), QStringLiteral("e%1").arg(i + 1), QStringLiteral("sink"));
    painter.SetGraphInfo(chain.info);
    {
        QPainter p(&img);
        painter.PaintTo(&p, img.rect(), 1.0);
        p.setFont(painter.Font.Font);
        const int narrowest = 8 + QFontMetrics(p.font()).horizontalAdvance(QStringLiteral("abcdefgh"));
        EXPECT_EQ(painter.Layers().size(), 21);
        for (const TFGLayer &column : painter.Layers())
            for (const TFGNodeInfo &n : column)
                EXPECT_GE(n.BoxRect.Right - n.BoxRect.Left, narrowest - 4) << n.Name.toStdString();
    }
}

// Colours of the player's graph page.
const QRgb yellow = qRgb(255, 255, 0);

TEST(VokOSDGraphPainter, PlayingFilmIsBoxedWithItsLinks)
{
    MediaGraph graph;
    ASSERT_TRUE(graph.RenderFile(MediaFixture::instance().path(QStringLiteral("film.avi")))) << graph.LastError().toStdString();
    ASSERT_TRUE(graph.SetState(GST_STATE_PLAYING));
    ASSERT_TRUE(graph.WaitForState(MediaDeadlineMs));
    ASSERT_EQ(graph.CurrentState(), GST_STATE_PLAYING);
    TFGGraphInfo info;
    GetGraphInfo(&graph, info);
    ASSERT_GT(info.Count, 5);

    // The player's look: the narrow font of the design, resolved to an installed family.
    TVokOSDGraphPainter painter;
    QFont narrow(QStringLiteral("Arial Narrow"));
    narrow.setPixelSize(13);
    EXPECT_EQ(QFontInfo(narrow).family(), QStringLiteral("Liberation Sans Narrow"));
    painter.Font.Font = narrow;
    painter.Font.Color = clWhite;
    painter.PinFont.Font = narrow;
    painter.BorderWidth = 1;
    painter.TextBorderWidth = 2;
    painter.ConnWidth = 3;
    painter.FilterSpacing = 15;
    painter.MaxPinChars = 6;
    painter.PinCharsLimited = true;
    painter.SetGraphInfo(info);

    QImage img(1600, 900, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        painter.PaintTo(&p, img.rect(), 0.8);
    }
    img.save(QStringLiteral("tests/osd-filter-graph.png"));

    // Every element has a box inside the picture, found again under its centre.
    int boxes = 0;
    for (const TFGLayer &column : painter.Layers())
        for (const TFGNodeInfo &n : column) {
            if (!n.Placed)
                continue;
            ++boxes;
            const QRect box(QPoint(n.BoxRect.Left, n.BoxRect.Top), QPoint(n.BoxRect.Right - 1, n.BoxRect.Bottom - 1));
            EXPECT_TRUE(img.rect().contains(box)) << n.Name.toStdString();
            // Its frame, where links and pad labels leave it visible.
            int frame = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                frame += img.pixel(x, box.bottom()) == qRgb(255, 255, 255) ? 1 : 0;
            EXPECT_GT(frame, box.width() / 2) << n.Name.toStdString();
            bool page, isPin;
            QString pin, filter;
            EXPECT_TRUE(painter.ItemAtPos(box.center().x(), box.center().y(), page, isPin, pin, filter));
            EXPECT_EQ(filter, n.Name);
        }
    EXPECT_EQ(boxes, info.Count);

    // Every link is a line in the link colour between the centres of its two pads.
    int links = 0;
    for (const TFGLayer &column : painter.Layers())
        for (const TFGNodeInfo &n : column)
            for (const TFGPinInfo &pin : n.Pins) {
                if (pin.IsInput || pin.ConnectedPin.isEmpty())
                    continue;
                const TFGPinInfo *target = nullptr;
                for (const TFGLayer &c2 : painter.Layers())
                    for (const TFGNodeInfo &n2 : c2)
                        if (n2.Name == pin.ConnectedFilter)
                            for (const TFGPinInfo &p2 : n2.Pins)
                                if (p2.Name == pin.ConnectedPin)
                                    target = &p2;
                ASSERT_NE(target, nullptr) << n.Name.toStdString() << "." << pin.Name.toStdString();
                ++links;
                int onLine = 0;
                for (int k = 1; k < 10; ++k) {
                    const int x = pin.Point.X + (target->Point.X - pin.Point.X) * k / 10;
                    const int y = pin.Point.Y + (target->Point.Y - pin.Point.Y) * k / 10;
                    onLine += img.pixel(x, y) == yellow ? 1 : 0;
                }
                EXPECT_GE(onLine, 5) << n.Name.toStdString() << "." << pin.Name.toStdString();
            }
    EXPECT_GT(links, 6);

    // The columns run from the file's source to the renderers: the demuxer stands right of the
    // source, and every element without outputs stands right of the demuxer.
    auto columnOf = [&](const std::function<bool(const TFGNodeInfo &)> &match) {
        QList<int> found;
        for (qsizetype c = 0; c < painter.Layers().size(); ++c)
            for (const TFGNodeInfo &n : painter.Layers()[c])
                if (n.Placed && match(n))
                    found.append(int(c));
        return found;
    };
    const QList<int> source = columnOf([](const TFGNodeInfo &n) {
        return n.Name == QStringLiteral("source") || n.Name.startsWith(QStringLiteral("filesrc"));
    });
    const QList<int> demuxer = columnOf([](const TFGNodeInfo &n) { return n.Name.startsWith(QStringLiteral("avidemux")); });
    const QList<int> sinks = columnOf([](const TFGNodeInfo &n) {
        return !n.Pins.isEmpty() && std::all_of(n.Pins.begin(), n.Pins.end(), [](const TFGPinInfo &p) { return p.IsInput; });
    });
    ASSERT_EQ(source, QList<int>{0});
    ASSERT_EQ(demuxer.size(), 1);
    EXPECT_GT(demuxer[0], source[0]);
    ASSERT_FALSE(sinks.isEmpty());
    for (int c : sinks)
        EXPECT_GT(c, demuxer[0]);
    graph.Clear();
}

} // namespace
