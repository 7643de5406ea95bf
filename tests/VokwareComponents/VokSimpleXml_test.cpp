// The XML reader and writer of the language files: structure, attribute errors with their positions,
// the few references it resolves, comments and CDATA, the prolog, writing, and hostile documents.
#include <QBuffer>
#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

#include "ScriptedMessageBox.h"
#include "VokSimpleXml.h"

void PrintTo(const QByteArray &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Loads Text; returns the exception message, empty when it loaded.
QByteArray load(TVokSimpleXml &Doc, const QByteArray &Text)
{
    try {
        Doc.LoadFromBytes(Text);
    } catch (const TVokSimpleXmlInvalid &e) {
        return QByteArray(e.what());
    }
    return QByteArray();
}

TEST(VokSimpleXml, ElementsTextAndValues)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<a>x</a>"), QByteArray());
    EXPECT_EQ(doc.Root().Name(), "a");
    EXPECT_EQ(doc.Root().Value, "x");
    EXPECT_EQ(doc.Root().ItemCount(), 0);

    ASSERT_EQ(load(doc, "<a>x<b/>y</a>"), QByteArray());
    ASSERT_EQ(doc.Root().ItemCount(), 3);
    EXPECT_EQ(doc.Root().Value, QByteArray());
    EXPECT_EQ(doc.Root().Items().Item(0)->Kind(), TVokSimpleXmlKind::Text);
    EXPECT_EQ(doc.Root().Items().Item(0)->Value, "x");
    EXPECT_EQ(doc.Root().Items().Item(1)->Name(), "b");
    EXPECT_EQ(doc.Root().Items().Item(1)->Parent(), &doc.Root());
    EXPECT_EQ(doc.Root().Items().Item(2)->Value, "y");
    EXPECT_EQ(doc.Root().Items().Item(3), nullptr);
    EXPECT_EQ(doc.Root().Items().Item(-1), nullptr);

    // Trailing blanks of a text survive as one; the text is decoded twice (as a text item and as the
    // element's value), so &#38;#60; ends as "<".
    ASSERT_EQ(load(doc, "<a>x \r\n</a>"), QByteArray());
    EXPECT_EQ(doc.Root().Value, "x ");
    ASSERT_EQ(load(doc, "<a>&#38;#60;</a>"), QByteArray());
    EXPECT_EQ(doc.Root().Value, "<");

    // Namespaces: the end tag repeats the name without its prefix.
    ASSERT_EQ(load(doc, "<a:b></b>"), QByteArray());
    EXPECT_EQ(doc.Root().NameSpace, "a");
    EXPECT_EQ(doc.Root().Name(), "b");
    EXPECT_EQ(load(doc, "<a:b></a:b>"),
              "Invalid XML Element: Erroneous end of tag, expecting </b> but </a:b> found.");
}

TEST(VokSimpleXml, LookupIgnoresCaseAndFindsTheLastOfEqualNames)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<r><item v=\"1\"/><Other/><ITEM v=\"2\" V=\"3\" n=\"12\" m=\"x\"/></r>"), QByteArray());
    TVokSimpleXmlElem *item = doc.Root().ItemNamed("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Properties().Value("v"), "3");
    EXPECT_EQ(item->Properties().IntValue("n", 0), 12);
    EXPECT_EQ(item->Properties().IntValue("m", 0), -1);
    EXPECT_EQ(item->Properties().IntValue("missing", 7), 7);
    EXPECT_EQ(item->Properties().Value("missing", "def"), "def");
    EXPECT_EQ(doc.Root().Items().Count(), 3); // both remain at their places
    EXPECT_EQ(doc.Root().Items().Item(0)->Properties().Value("v"), "1");

    // Renaming the last one makes the first one the answer.
    item->SetName("gone");
    EXPECT_EQ(doc.Root().ItemNamed("ITEM"), doc.Root().Items().Item(0));
    item->SetName(QByteArray()); // an empty name changes nothing
    EXPECT_EQ(item->Name(), "gone");
}

TEST(VokSimpleXml, AttributeErrorsNameTheOffendingByteAndItsPosition)
{
    struct Case {
        const char *text;
        const char *message;
        int position;
    };
    const Case cases[] = {
        {"<a b = '1'/>",
         "Invalid XML Element: Unexpected character in properties declaration (\" \" found). Position(bytes):5", 5},
        {"<a %b='1'/>",
         "Invalid XML Element: Unexpected character in properties declaration (\"%\" found. Position (Bytes): 4", 4},
        {"<a b=1/>",
         "Invalid XML Element: Unexpected character in property declaration. Expecting \" or ' but \"1\" found. "
         "Position (bytes):6",
         6},
    };
    for (const Case &c : cases) {
        ScriptedMessageBox boxes;
        TVokSimpleXml doc;
        EXPECT_EQ(load(doc, c.text), QByteArray(c.message)) << c.text;
        ASSERT_EQ(boxes.calls.size(), 1) << c.text;
        EXPECT_EQ(boxes.calls[0].Text, QStringLiteral("Error in language file at position (Bytes): %1").arg(c.position));
    }
}

TEST(VokSimpleXml, AttributesKeepTheirTextAndResolveOnlyAFewReferences)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<a p=\"&amp;|&#38;|&LT;|&gT;|&#150;|a&b c|&#124;|&#233;|&#x41;|&;\" "
                        "q='say \"x\" <b>\r\n  y' ns:r='1' s=\"\"/>"),
              QByteArray());
    const TVokSimpleXmlProps &props = doc.Root().Properties();
    // "&#124;" gives "|" (every ASCII code does), "&#233;" the byte 0xE9, "&#150;" nothing.
    EXPECT_EQ(props.Value("p"), QByteArray("&amp;|&|<|>||a&b c|||\xE9|&#x41;|&;"));
    EXPECT_EQ(props.Value("q"), "say \"x\" <b>\r\n  y"); // no folding of blanks in attributes
    ASSERT_NE(props.ItemNamed("r"), nullptr);
    EXPECT_EQ(props.ItemNamed("r")->NameSpace, "ns");
    ASSERT_NE(props.ItemNamed("s"), nullptr);
    EXPECT_EQ(props.Value("s", "x"), QByteArray());
}

TEST(VokSimpleXml, DecodeAndEncode)
{
    QByteArray text = "a  b\r\n\r\n c\t\td";
    SimpleXmlDecode(text, true);
    EXPECT_EQ(text, "a b\rc\t\td"); // runs of CR, LF and blank fold to their first byte, tabs do not
    text = "&#32; x";
    SimpleXmlDecode(text, true);
    EXPECT_EQ(text, " x");
    text = "&#32; x";
    SimpleXmlDecode(text, false);
    EXPECT_EQ(text, "  x");

    EXPECT_EQ(SimpleXmlEncode("\"&'<>x"), "&#34;&#38;&#39;&#60;&#62;x");
    QByteArray round = SimpleXmlEncode("a & <b> \"c\" 'd'");
    SimpleXmlDecode(round, false);
    EXPECT_EQ(round, "a & <b> \"c\" 'd'");
}

TEST(VokSimpleXml, CommentsAndCDataEndOnlyAtTwoClosersAndTheBracket)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<r><!-- a - b -- c ---> still --><![CDATA[x]y]]z]]]>w]]></r>"), QByteArray());
    ASSERT_EQ(doc.Root().ItemCount(), 2);
    EXPECT_EQ(doc.Root().Items().Item(0)->Kind(), TVokSimpleXmlKind::Comment);
    EXPECT_EQ(doc.Root().Items().Item(0)->Value, " a - b -- c ---> still ");
    EXPECT_EQ(doc.Root().Items().Item(1)->Kind(), TVokSimpleXmlKind::CData);
    EXPECT_EQ(doc.Root().Items().Item(1)->Value, "x]y]]z]]]>w");

    EXPECT_EQ(load(doc, "<r><![CDATA[never ends]]]></r>"), "Invalid CDATA: Unexpected end of data");
    EXPECT_EQ(load(doc, "<r><!-- never ends"), "Invalid Comment: Unexpected end of data");
}

TEST(VokSimpleXml, PrologItems)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- c --><?xml-stylesheet href=\"s.css\"?>"
                        "<!DOCTYPE x [<!ENTITY e \"y\">] ><root>&e;</root>trailing junk"),
              QByteArray());
    ASSERT_EQ(doc.Prolog().Count(), 4);
    auto *header = static_cast<TVokSimpleXmlElemHeader *>(doc.Prolog().Item(0));
    ASSERT_EQ(header->Kind(), TVokSimpleXmlKind::Header);
    EXPECT_EQ(header->Version, "1.0");
    EXPECT_EQ(header->Encoding, QByteArray()); // no encoding attribute: empty
    EXPECT_FALSE(header->Standalone);
    EXPECT_EQ(doc.Prolog().Item(1)->Value, " c ");
    EXPECT_EQ(doc.Prolog().Item(2)->Kind(), TVokSimpleXmlKind::Sheet);
    EXPECT_EQ(doc.Prolog().Item(2)->Properties().Value("href"), "s.css");
    EXPECT_EQ(doc.Prolog().Item(3)->Kind(), TVokSimpleXmlKind::DocType);
    EXPECT_EQ(doc.Prolog().Item(3)->Value, "x [<!ENTITY e \"y\">]");
    EXPECT_EQ(doc.Prolog().Item(4), nullptr);
    // The declared entity is never expanded.
    EXPECT_EQ(doc.Root().Value, "&e;");

    EXPECT_EQ(load(doc, "junk<a/>"), "Invalid Document: Unexpected text in file prolog.");
    // An opening that matches nothing swallows the rest: the root stays empty, without an error.
    ASSERT_EQ(load(doc, "<?php x ?><a/>"), QByteArray());
    EXPECT_EQ(doc.Root().Name(), QByteArray());
    ASSERT_EQ(load(doc, ""), QByteArray());
    EXPECT_EQ(doc.Root().Name(), QByteArray());
}

TEST(VokSimpleXml, MalformedAndHostileDocumentsAreRefused)
{
    ScriptedMessageBox boxes;
    TVokSimpleXml doc;
    const char *truncated[] = {"<a><b>text</b>", "<a><b x=\"1", "<a", "<a/", "<a></a", "<?xml version=\"1.0\""};
    for (const char *t : truncated)
        EXPECT_NE(load(doc, t), QByteArray()) << t;
    EXPECT_EQ(load(doc, "<a/x>"), "Invalid XML Element: Expected end of tag but x found.");
    EXPECT_EQ(load(doc, "< a/>"), "Invalid XML Element: Malformed tag found (no valid name)");

    // Nesting that would exhaust the stack.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    EXPECT_EQ(load(doc, deep), "Invalid XML Element: Elements nested too deeply");
    // A document too large to be a language file.
    QByteArray huge = "<a v=\"";
    huge += QByteArray(TVokSimpleXml::MaxDocumentSize, 'x');
    huge += "\"/>";
    EXPECT_TRUE(load(doc, huge).startsWith("Invalid Document: Document too large"));
    QBuffer buffer(&huge);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_THROW(doc.LoadFromStream(buffer), TVokSimpleXmlInvalid);
}

TEST(VokSimpleXml, StreamStandsAfterTheRootAndEventsReportWhatWasRead)
{
    QByteArray bytes = "  <a x=\"1\"><b>v</b></a>rest";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    TVokSimpleXml doc;
    QList<QByteArray> tags;
    QList<std::pair<int, int>> progress;
    doc.OnTagParsed = [&](TVokSimpleXml *, const QByteArray &Name) { tags.append(Name); };
    doc.OnLoadProgress = [&](TVokSimpleXml *, int Position, int Total) { progress.append({Position, Total}); };
    doc.LoadFromStream(buffer);
    EXPECT_EQ(buffer.pos(), qint64(bytes.indexOf("rest")));
    EXPECT_EQ(tags, (QList<QByteArray>{"b", "a"}));
    ASSERT_GE(progress.size(), 2);
    EXPECT_EQ(progress.front(), std::make_pair(0, int(bytes.size())));
    EXPECT_EQ(progress.back().first, int(bytes.indexOf("rest")));
}

TEST(VokSimpleXml, WritingGivesTextThatReadsBackTheSame)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"1 &#38; 2\" ns:b='&#60;x&#62;'>"
                        "<c>text &#38; more</c><d/><!--note--><e>x<f/>y</e></r>"),
              QByteArray());
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    int saved = 0;
    doc.OnSaveProgress = [&](TVokSimpleXml *, int, int Total) { saved = Total; };
    doc.Prolog().Item(0)->SaveToStream(out, QByteArray(), &doc);
    doc.Root().SaveToStream(out, QByteArray(), &doc);
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<r a=\"1 &#38; 2\" ns:b=\"&#60;x&#62;\">\r\n"
                                "  <c>text &#38; more</c>\r\n"
                                "  <d/>\r\n"
                                "  <!--note-->\r\n"
                                "  <e>\r\n"
                                "    x<f/>\r\n"
                                "    y</e>\r\n"
                                "</r>\r\n";
    EXPECT_EQ(out.data(), expected);
    EXPECT_EQ(saved, 9);

    TVokSimpleXml again;
    ASSERT_EQ(load(again, out.data()), QByteArray());
    EXPECT_EQ(again.Root().Properties().Value("a"), "1 & 2");
    EXPECT_EQ(again.Root().Properties().Value("b"), "<x>");
    EXPECT_EQ(again.Root().ItemNamed("c")->Value, "text & more");
    const TVokSimpleXmlElem *e = again.Root().ItemNamed("e");
    ASSERT_EQ(e->ItemCount(), 3);
    EXPECT_EQ(e->ItemAt(0)->Value, "x");
    EXPECT_EQ(e->ItemAt(2)->Value, "y");
}

// Text items between elements read back as they were, wherever they stand and however deep: the
// line breaks and indents of the written text are not taken into them.
TEST(VokSimpleXml, TextItemsReadBackAsTheyWereWritten)
{
    // Each document, with the text of each text item in document order.
    const struct {
        QByteArray document;
        QList<QByteArray> texts;
    } cases[] = {
        {"<a><b/>r</a>", {"r"}},
        {"<a>r<b/></a>", {"r"}},
        {"<a>x <b/> y </a>", {"x ", "y "}},
        {"<a><b>p<c/>q</b><!--n-->t<![CDATA[d]]>u</a>", {"p", "q", "t", "u"}},
        {"<a>&#38;#60; &lt;<b/>s&#62;</a>", {"&#60; <", "s>"}},
        // A blank a text begins with is written as a reference: the reader skips blanks before an item.
        {"<a><b/>&#32;r</a>", {" r"}},
        {"<a><b/>&#9;r<c/>&#13;</a>", {"\tr", "\r"}},
    };
    const auto textsOf = [](const TVokSimpleXmlElem &Elem, QList<QByteArray> &Out, const auto &Self) -> void {
        for (int i = 0; i < Elem.ItemCount(); ++i) {
            const TVokSimpleXmlElem *item = Elem.ItemAt(i);
            if (item->Kind() == TVokSimpleXmlKind::Text)
                Out << item->Value;
            else if (item->Kind() == TVokSimpleXmlKind::Classic)
                Self(*item, Out, Self);
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        TVokSimpleXml doc;
        ASSERT_EQ(load(doc, c.document), QByteArray());
        QList<QByteArray> read;
        textsOf(doc.Root(), read, textsOf);
        EXPECT_EQ(read, c.texts);
        // Written and read again, twice: the texts stay, and the second writing is the first.
        QByteArray written;
        for (int round = 0; round < 2; ++round) {
            QBuffer out;
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            doc.Root().SaveToStream(out, QByteArray());
            if (round == 1) {
                EXPECT_EQ(out.data(), written);
            }
            written = out.data();
            ASSERT_EQ(load(doc, written), QByteArray()) << written.toStdString();
            QList<QByteArray> again;
            textsOf(doc.Root(), again, textsOf);
            EXPECT_EQ(again, c.texts) << written.toStdString();
        }
    }
}

// An element's value and name-space prefix come back as they were read; an empty prefix is refused,
// since "<:!x/>" would be written as the declaration-like "<!x/>".
TEST(VokSimpleXml, ValuesAndPrefixesOfElementsReadBackAsTheyWereWritten)
{
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<n:a m:x=\"1\"><n:b>&#32;v</b><c>&#10;w</c><p:d/></a>"), QByteArray());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        TVokSimpleXmlElem &a = doc.Root();
        EXPECT_EQ(a.NameSpace, "n");
        EXPECT_EQ(a.Name(), "a");
        EXPECT_EQ(a.Properties().Item(0)->NameSpace, "m");
        ASSERT_EQ(a.ItemCount(), 3);
        EXPECT_EQ(a.ItemAt(0)->NameSpace, "n");
        EXPECT_EQ(a.ItemAt(0)->Value, " v");
        EXPECT_EQ(a.ItemAt(1)->Value, "\nw");
        EXPECT_EQ(a.ItemAt(2)->NameSpace, "p");
        EXPECT_EQ(a.ItemAt(2)->Name(), "d");
        QBuffer out;
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        doc.Root().SaveToStream(out, QByteArray());
        if (round == 0) {
            EXPECT_EQ(out.data(), "<n:a m:x=\"1\">\r\n  <n:b>&#32;v</b>\r\n  <c>&#10;w</c>\r\n  <p:d/>\r\n</a>\r\n");
        }
        ASSERT_EQ(load(doc, out.data()), QByteArray()) << out.data().toStdString();
    }

    ScriptedMessageBox boxes;
    for (const char *empty : {"<:!x/>", "<:a/>", "<a><:b/></a>", "<a::b/>"}) {
        EXPECT_EQ(load(doc, empty), "Invalid XML Element: Malformed tag found (empty name-space prefix)") << empty;
    }
}

// What the writer could not write so that it reads back the same is refused when it is read: a prefix
// or a name that begins with "!" or "?" (written, it would be a declaration or a comment) and an element
// without a name (written "<>" and "</>", an end tag). The declaration's values are written encoded as
// an attribute's are, so a quote in them reads back.
TEST(VokSimpleXml, WhatCouldNotBeWrittenBackIsRefusedOnReading)
{
    ScriptedMessageBox boxes;
    const struct {
        const char *document;
        const char *fault;
    } refused[] = {
        {"<a:!:b/>", "Invalid XML Element: Malformed tag found (a name-space prefix that begins with ! or ?)"},
        {"<a:?:b/>", "Invalid XML Element: Malformed tag found (a name-space prefix that begins with ! or ?)"},
        {"<r><a:!--:b/></r>", "Invalid XML Element: Malformed tag found (a name-space prefix that begins with ! or ?)"},
        {"<a><></></a>", "Invalid XML Element: Malformed tag found (no valid name)"},
        {"<a><x:/></a>", "Invalid XML Element: Malformed tag found (no valid name)"},
        {"<a><x:>t</></a>", "Invalid XML Element: Malformed tag found (no valid name)"},
        {"<a><!x/></a>", "Invalid XML Element: Malformed tag found (a name that begins with ! or ?)"},
        {"<a><?x y=\"1\"/></a>", "Invalid XML Element: Malformed tag found (a name that begins with ! or ?)"},
        {"<a><n:!--x>t</!--x></a>", "Invalid XML Element: Malformed tag found (a name that begins with ! or ?)"},
    };
    for (const auto &r : refused) {
        TVokSimpleXml doc;
        EXPECT_EQ(load(doc, r.document), QByteArray(r.fault)) << r.document;
    }
    // A "!" or "?" further in a name is an ordinary byte, and reads back.
    TVokSimpleXml doc;
    ASSERT_EQ(load(doc, "<a!><b?:c/></a!>"), QByteArray());
    EXPECT_EQ(doc.Root().Name(), "a!");
    EXPECT_EQ(doc.Root().ItemAt(0)->NameSpace, "b?");

    ASSERT_EQ(load(doc, "<?xml version='\"' encoding='a&#38;b'?><r/>"), QByteArray());
    auto *header = static_cast<TVokSimpleXmlElemHeader *>(doc.Prolog().Item(0));
    ASSERT_EQ(header->Kind(), TVokSimpleXmlKind::Header);
    EXPECT_EQ(header->Version, "\"");
    EXPECT_EQ(header->Encoding, "a&b");
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    header->SaveToStream(out, QByteArray());
    doc.Root().SaveToStream(out, QByteArray());
    EXPECT_EQ(out.data(), "<?xml version=\"&#34;\" encoding=\"a&#38;b\"?>\r\n<r/>\r\n");
    TVokSimpleXml again;
    ASSERT_EQ(load(again, out.data()), QByteArray()) << out.data().toStdString();
    auto *read = static_cast<TVokSimpleXmlElemHeader *>(again.Prolog().Item(0));
    EXPECT_EQ(read->Version, "\"");
    EXPECT_EQ(read->Encoding, "a&b");
    EXPECT_EQ(again.Root().Name(), "r");
}

TEST(VokSimpleXml, FilesLoadAndAMissingFileIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("a.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBF<a>\xC4\x8D</a>");
    file.close();
    TVokSimpleXml doc;
    doc.SetFileName(file.fileName());
    EXPECT_EQ(doc.FileName(), file.fileName());
    EXPECT_EQ(doc.Root().Value, "\xC4\x8D"); // bytes as they are
    EXPECT_THROW(doc.LoadFromFile(dir.filePath(QStringLiteral("missing.xml"))), TVokSimpleXmlInvalid);
}

} // namespace
