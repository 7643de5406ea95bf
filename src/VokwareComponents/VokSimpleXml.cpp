// The XML reader and writer of the language files.
#include "VokSimpleXml.h"

#include <QFile>
#include <QHash>
#include <QIODevice>

#include "ProgramTexts.h"
#include "TextCodec.h"

namespace {

// Next() compares Pos divided by this size with the last value seen, so OnLoadProgress fires when
// reading crosses into another 8192-byte block instead of on every byte.
constexpr qsizetype progressBlock = 8192;

bool isBlank(unsigned char c)
{
    return c == 9 || c == 10 || c == 13 || c == 32;
}

// The colon is left out because ReadAttributes treats it as the end of a name-space prefix.
// SimpleXmlDecode uses this test too, but takes out "_" and "-" for references.
bool isAttributeNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The key of a name in the lookup tables: ASCII letters in upper case, every other byte as it is.
QByteArray lookupKey(const QByteArray &Name)
{
    QByteArray key = Name;
    for (char &c : key) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return key;
}

// Names compared as the lookup tables compare them, without making keys.
bool sameName(const QByteArray &A, const QByteArray &B)
{
    // Folding ASCII case never changes the length, so names of different sizes cannot match.
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char a = A.at(i), b = B.at(i);
        if (a >= 'a' && a <= 'z')
            a = char(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = char(b - 'a' + 'A');
        if (a != b)
            return false;
    }
    return true;
}

// Tries decimal first, then an optional sign followed by "$" and hexadecimal digits: "31" and
// "$1F" both give 31, "-$10" gives -16. Text that fits neither form gives -1, which a caller
// cannot tell from a real -1.
Int64 int64Value(const QByteArray &Value)
{
    bool ok = false;
    const qlonglong v = Value.toLongLong(&ok, 10);
    if (ok)
        return v;
    // Delphi also reads "$" hexadecimal.
    QByteArray text = Value;
    bool negative = false;
    if (text.startsWith('-') || text.startsWith('+')) {
        negative = text.startsWith('-');
        text.remove(0, 1);
    }
    if (text.startsWith('$') && text.size() > 1) {
        // Parsed as unsigned so that all 64 bits are accepted: "$FFFFFFFFFFFFFFFF" becomes -1 when
        // cast to Int64. The negative case subtracts from 0 in unsigned arithmetic, which wraps
        // instead of overflowing.
        const qulonglong u = text.mid(1).toULongLong(&ok, 16);
        if (ok)
            return negative ? Int64(0 - u) : Int64(u);
    }
    return -1;
}

QByteArray byteText(unsigned char c)
{
    return QByteArray(1, char(c));
}

void writeBytes(QIODevice &Stream, const QByteArray &Bytes)
{
    Stream.write(Bytes);
}

// Text content as written: encoded, and a blank it begins with as a character reference, since the
// reader skips the blanks before an item.
QByteArray contentText(const QByteArray &Value)
{
    // " a" becomes "&#32;a". Encoding leaves blanks alone, so the first byte of the result is
    // still the blank the value began with. Only that first byte needs the reference, because the
    // reader skips blanks just up to the first other byte.
    QByteArray out = SimpleXmlEncode(Value);
    if (!out.isEmpty() && isBlank(static_cast<unsigned char>(out.at(0))))
        out.replace(0, 1, "&#" + QByteArray::number(int(static_cast<unsigned char>(out.at(0)))) + ';');
    return out;
}

// An element's tag name with its name-space prefix ("ns:name").
QByteArray tagName(const TVokSimpleXmlElem &Elem)
{
    return Elem.NameSpace.isEmpty() ? Elem.Name() : Elem.NameSpace + ':' + Elem.Name();
}

QByteArray attributesText(const TVokSimpleXmlElem &Elem)
{
    QByteArray out;
    for (int i = 0; i < Elem.PropertyCount(); ++i) {
        // Properties() is not const because it creates the list on demand. Inside this loop the
        // count is above zero, so the list exists already and the cast changes nothing in the
        // element.
        const TVokSimpleXmlProp *p = const_cast<TVokSimpleXmlElem &>(Elem).Properties().Item(i);
        out += ' ';
        if (!p->NameSpace.isEmpty())
            out += p->NameSpace + ':';
        // The value always goes between double quotes, whichever delimiter it was read with.
        // SimpleXmlEncode turns quotes into references, so a quote inside the value cannot end it
        // early.
        out += p->Name + "=\"" + SimpleXmlEncode(p->Value) + '"';
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// The reader: one pass over the bytes, item by item, as the readers of the format hand over to each other.

struct TVokSimpleXmlReader {
    // Held by reference, not copied: the byte array must outlive the reader.
    const QByteArray &Data;
    // Index of the next unread byte. The loading methods read it after success and after an
    // exception alike, to place the stream behind what was consumed.
    qsizetype Pos = 0;
    qint64 Base = 0;  // stream position of Data[0]
    qint64 Total = 0; // stream size, for the progress event
    // Null when nobody listens; the event helpers test it before they touch a handler.
    TVokSimpleXml *Doc = nullptr;
    // Number of elements now open with content. It guards the recursion ReadClassic, ReadChildren,
    // ReadItem, ReadClassic.
    int Depth = 0;
    qsizetype LastBlock = 0;

    TVokSimpleXmlReader(const QByteArray &Bytes, qint64 StreamPosition, qint64 StreamSize, TVokSimpleXml *Document)
        : Data(Bytes), Base(StreamPosition), Total(StreamSize), Doc(Document)
    {
    }

    // Peek() and Next() do not check the range themselves, so callers must test this first or know
    // from a look-ahead that the byte exists.
    bool AtEnd() const { return Pos >= Data.size(); }
    unsigned char Peek() const { return static_cast<unsigned char>(Data.at(Pos)); }
    unsigned char Next()
    {
        const unsigned char c = static_cast<unsigned char>(Data.at(Pos++));
        // Pos has already moved on, so the first event comes when the 8192nd byte has been read.
        // Code that skips bytes calls Next() in a loop rather than setting Pos, and so keeps these
        // events coming.
        if (Doc && Doc->OnLoadProgress && Pos / progressBlock != LastBlock) {
            LastBlock = Pos / progressBlock;
            Doc->OnLoadProgress(Doc, int(Base + Pos), int(Total));
        }
        return c;
    }
    // 1-based stream position of the byte read last.
    qint64 LastPosition() const { return Base + Pos; }

    [[noreturn]] static void Fail(const QByteArray &Message) { throw TVokSimpleXmlInvalid(Message); }

    void Tag(const QByteArray &Name)
    {
        if (Doc && Doc->OnTagParsed)
            Doc->OnTagParsed(Doc, Name);
    }
    // Text, comments, CDATA and DOCTYPE have no name of their own and are reported with an empty
    // one.
    void ValueParsed(const QByteArray &Name, const QByteArray &Value)
    {
        if (Doc && Doc->OnValueParsed)
            Doc->OnValueParsed(Doc, Name, Value);
    }

    // Reads the opening text byte by byte; a different byte raises "<What>: Expected <e> Found <f>".
    void Expect(const char *Opening, const char *What)
    {
        // The differing byte is consumed before the failure, so Pos then stands just behind it.
        for (const char *p = Opening; *p; ++p) {
            if (AtEnd())
                Fail(QByteArray(What) + ": Unexpected end of data");
            const unsigned char c = Next();
            if (c != static_cast<unsigned char>(*p))
                Fail(QByteArray(What) + ": Expected " + byteText(static_cast<unsigned char>(*p)) + " Found " + byteText(c));
        }
    }

    // An attribute error: the message box first (it obeys the program-wide switch), then the exception.
    [[noreturn]] void AttributeError(const QByteArray &Message)
    {
        ShowMessageBox(QStringLiteral("Error in language file at position (Bytes): %1").arg(LastPosition()), MK_Plain, MB_OK);
        Fail(Message);
    }

    // A state machine over one attribute at a time. It stops in front of ">", "?" or "/" without
    // consuming it, so the caller checks its own closing. At the end of the data it returns
    // quietly, and the caller's next read reports the missing rest.
    void ReadAttributes(TVokSimpleXmlProps &Props)
    {
        enum { Between, InName, AfterEquals, InValue } state = Between;
        QByteArray name, nameSpace, value;
        char delimiter = '"';
        while (!AtEnd()) {
            const unsigned char c = Peek();
            switch (state) {
            case Between:
                // A blank between two attributes is skipped but not required: a="1"b="2" gives two
                // attributes, because a closing delimiter leads straight back to this state.
                if (isBlank(c)) {
                    Next();
                } else if (isAttributeNameByte(c)) {
                    Next();
                    name = byteText(c);
                    nameSpace.clear();
                    state = InName;
                } else if (c == '>' || c == '?' || c == '/') {
                    return; // the element goes on from this byte
                } else {
                    Next();
                    AttributeError("Invalid XML Element: Unexpected character in properties declaration (\"" + byteText(c)
                                   + "\" found. Position (Bytes): " + QByteArray::number(LastPosition()));
                }
                break;
            case InName:
                Next();
                // Blanks are not accepted around the equals sign: in a = "1" the blank after the
                // name ends up in the error branch.
                if (isAttributeNameByte(c)) {
                    name += char(c);
                } else if (c == ':') {
                    // What was collected so far turns out to be the prefix, and the name starts
                    // afresh: for ns:lang the prefix is "ns" and the name "lang".
                    nameSpace = name;
                    name.clear();
                } else if (c == '=') {
                    state = AfterEquals;
                } else {
                    AttributeError("Invalid XML Element: Unexpected character in properties declaration (\"" + byteText(c)
                                   + "\" found). Position(bytes):" + QByteArray::number(LastPosition()));
                }
                break;
            case AfterEquals:
                Next();
                if (c != '"' && c != '\'')
                    AttributeError("Invalid XML Element: Unexpected character in property declaration. Expecting \" or ' but \""
                                   + byteText(c) + "\" found. Position (bytes):" + QByteArray::number(LastPosition()));
                // Only the same quote ends the value, so "it's" in double quotes keeps its
                // apostrophe.
                delimiter = char(c);
                value.clear();
                state = InValue;
                break;
            case InValue: {
                // Everything up to the delimiter, taken unchanged.
                const qsizetype end = Data.indexOf(delimiter, Pos);
                if (end < 0) {
                    // The remaining bytes are consumed so that the caller finds the end of the
                    // data. ReadClassic and Expect() then fail with their own message.
                    while (!AtEnd())
                        Next();
                    return; // the end of the stream drops this attribute
                }
                value = Data.mid(Pos, end - Pos);
                // Runs up to and including the closing delimiter, which leaves Pos on the byte
                // after it.
                while (Pos <= end)
                    Next();
                // References are resolved but runs of blanks are kept, unlike in text content.
                SimpleXmlDecode(value, false);
                Props.Add(name, value, nameSpace);
                state = Between;
                break;
            }
            }
        }
    }

    // An element's name as it is complete: one that is empty would be written as an end tag ("</>"),
    // one that begins with "!" or "?" as a comment, a declaration or another item that is no element.
    void checkName(const QByteArray &Name)
    {
        if (Name.isEmpty())
            Fail("Invalid XML Element: Malformed tag found (no valid name)");
        if (Name.startsWith('!') || Name.startsWith('?'))
            Fail("Invalid XML Element: Malformed tag found (a name that begins with ! or ?)");
    }

    // Collects the name byte by byte until something ends it: a blank leads into the attributes,
    // "/" closes an empty element, ">" starts the content. A colon moves the collected bytes into
    // the prefix. FName is set only once the tag closes, and the events fire after the children
    // have been read.
    void ReadClassic(TVokSimpleXmlElem &Elem)
    {
        const char *endOfData = "Invalid XML Element: Unexpected end of data";
        if (AtEnd())
            Fail(endOfData);
        unsigned char c = Next();
        if (c != '<')
            Fail("Invalid XML Element: Expected beginning of tag but " + byteText(c) + " found.");
        QByteArray name;
        for (;;) {
            if (AtEnd())
                Fail(endOfData);
            c = Next();
            if (c == ':') {
                // An empty prefix would be written as no prefix at all, and "<:!x/>" then reads as a
                // declaration.
                if (name.isEmpty())
                    Fail("Invalid XML Element: Malformed tag found (empty name-space prefix)");
                // "<!:b/>" and "<?:b/>", as a prefix "!" or "?" is written, read as a declaration.
                if (name.startsWith('!') || name.startsWith('?'))
                    Fail("Invalid XML Element: Malformed tag found (a name-space prefix that begins with ! or ?)");
                Elem.NameSpace = name;
                name.clear();
            } else if (isBlank(c)) {
                checkName(name);
                // ReadAttributes leaves the closing byte unread, so the loop goes on with "/" or
                // ">" while the name stays as collected.
                ReadAttributes(Elem.Properties());
            } else if (c == '/') {
                checkName(name);
                Elem.FName = name;
                if (AtEnd())
                    Fail(endOfData);
                // The ">" must follow the slash directly; a blank between them is an error.
                c = Next();
                if (c != '>')
                    Fail("Invalid XML Element: Expected end of tag but " + byteText(c) + " found.");
                break;
            } else if (c == '>') {
                checkName(name);
                Elem.FName = name;
                // Each level uses stack for the recursive calls, so nesting is capped by an
                // exception. An element closed with "/>" does not count, since it has no content
                // to descend into.
                if (++Depth > TVokSimpleXml::MaxElementDepth)
                    Fail("Invalid XML Element: Elements nested too deeply");
                const QByteArray endTag = ReadChildren(Elem.Items());
                --Depth;
                // The comparison is exact, in case and in blanks, and the end tag carries no
                // prefix: <ns:a> is closed by </a>. When the data ends early ReadChildren returns
                // an empty name, which can never equal FName because checkName refused empty
                // names, so a truncated document fails here too.
                if (endTag != Elem.FName)
                    Fail("Invalid XML Element: Erroneous end of tag, expecting </" + Elem.FName + "> but </" + endTag + "> found.");
                TVokSimpleXmlElems &items = Elem.Items();
                // An element that holds nothing but text keeps it in Value: <a>hi</a> gets Value
                // "hi" and no items. Mixed content such as <a>hi<b/></a> keeps its text as an item
                // of its own. The value must be copied before Clear() destroys the text item.
                if (items.Count() == 1 && items.Item(0)->Kind() == TVokSimpleXmlKind::Text) {
                    Elem.Value = items.Item(0)->Value;
                    items.Clear();
                }
                break;
            } else {
                name += char(c);
            }
        }
        // Text content is decoded a second time here, as the format has it.
        SimpleXmlDecode(Elem.Value, true);
        // Children have reported themselves by now, so for <a><b/></a> the events come for b first
        // and then for a.
        Tag(Elem.FName);
        ValueParsed(Elem.FName, Elem.Value);
    }

    // The content of an element; returns the text of its end tag (empty when the stream ends first).
    QByteArray ReadChildren(TVokSimpleXmlElems &Items)
    {
        // Each round skips blanks and then handles one thing: text, the end tag, or an item that
        // begins with "<". Only the end tag or the end of the data leaves the loop.
        for (;;) {
            while (!AtEnd() && isBlank(Peek()))
                Next();
            if (AtEnd())
                return QByteArray();
            if (Peek() != '<') {
                auto text = std::make_unique<TVokSimpleXmlElemText>();
                ReadText(*text);
                Items.Add(std::move(text));
                continue;
            }
            // Looked at without consuming, because in the other case the item's own reader expects
            // to find the "<" itself.
            if (Pos + 1 < Data.size() && Data.at(Pos + 1) == '/') {
                Next();
                Next();
                // Everything up to ">" is taken as it stands, so a blank in </a > becomes part of
                // the name and no longer matches.
                QByteArray endTag;
                while (!AtEnd()) {
                    const unsigned char c = Next();
                    if (c == '>')
                        return endTag;
                    endTag += char(c);
                }
                return QByteArray();
            }
            // What follows "<" decides the kind of item.
            std::unique_ptr<TVokSimpleXmlElem> item;
            // Looks ahead while Pos stays on the "<", then ReadItem reads the item from its start.
            // For "<b>" the ">" decides for an element; "<!--" and "<![CDATA[" contain none of the
            // four deciding bytes, so they are recognised complete before such a byte can turn up.
            for (qsizetype i = Pos + 1;; ++i) {
                if (i >= Data.size()) {
                    // Nothing decided before the data ran out: the rest is consumed, and the empty
                    // end tag makes ReadClassic fail.
                    while (!AtEnd())
                        Next();
                    return QByteArray();
                }
                const char c = Data.at(i);
                if (c == ' ' || c == '/' || c == ':' || c == '>') {
                    item = std::make_unique<TVokSimpleXmlElemClassic>();
                    break;
                }
                const QByteArrayView collected(Data.constData() + Pos, i + 1 - Pos);
                if (collected == "<!--") {
                    item = std::make_unique<TVokSimpleXmlElemComment>();
                    break;
                }
                if (collected == "<![CDATA[") {
                    item = std::make_unique<TVokSimpleXmlElemCData>();
                    break;
                }
            }
            // The item joins the list only once it is complete. Its events therefore fire while it
            // has no parent yet, and an item that fails is never added.
            ReadItem(*item);
            Items.Add(std::move(item));
        }
    }

    // Takes everything up to the next "<", which stays unread. Runs of spaces shrink here, and
    // SimpleXmlDecode then folds mixed runs of spaces and line breaks to their first byte. "a",
    // space, line feed, two spaces, "b" therefore ends as "a b".
    void ReadText(TVokSimpleXmlElem &Elem)
    {
        QByteArray value;
        while (!AtEnd() && Peek() != '<') {
            const unsigned char c = Next();
            if (c == 32 && value.endsWith(char(32)))
                continue;
            value += char(c);
        }
        SimpleXmlDecode(value, true);
        Elem.Value = value;
        ValueParsed(QByteArray(), Elem.Value);
    }

    // Comment and CDATA: the value runs to the first closing pair of Close followed by ">"; a third Close
    // right before the ">" is text together with the two before it.
    void ReadDelimited(TVokSimpleXmlElem &Elem, const char *Opening, char Close, const char *What)
    {
        Expect(Opening, What);
        QByteArray value;
        // Number of Close bytes held back, from 0 to 2, because they may yet turn out to be part
        // of the closing.
        int pending = 0;
        for (;;) {
            if (AtEnd())
                Fail(QByteArray(What) + ": Unexpected end of data");
            const unsigned char c = Next();
            if (c == static_cast<unsigned char>(Close)) {
                if (pending < 2) {
                    ++pending;
                } else {
                    value += QByteArray(3, Close);
                    pending = 0;
                }
            } else if (c == '>' && pending == 2) {
                break;
            } else {
                // The held bytes were ordinary text after all and go in before the current byte:
                // in "a-b" the hyphen waits until the "b" arrives.
                value += QByteArray(pending, Close);
                pending = 0;
                value += char(c);
            }
        }
        // Stored exactly as read, with no references resolved and no blanks folded, which is why
        // the writers of these two kinds do not encode.
        Elem.Value = value;
        ValueParsed(QByteArray(), Elem.Value);
    }

    void ReadHeader(TVokSimpleXmlElemHeader &Elem)
    {
        const char *what = "Invalid Header";
        Expect("<?xml", what);
        // The attributes go through a temporary list; only the three known ones are kept and
        // others are dropped. Their names match in any case, but the value "yes" must be in lower
        // case. Anything else leaves Standalone false.
        TVokSimpleXmlProps props;
        ReadAttributes(props);
        Elem.Version = props.Value("version");
        Elem.Encoding = props.Value("encoding");
        Elem.Standalone = props.Value("standalone") == "yes";
        Expect("?>", what);
    }

    // A ">" between square brackets belongs to the declaration: from <!DOCTYPE a [<!ELEMENT b
    // ANY>]> the value is "a [<!ELEMENT b ANY>]". Brackets are not counted, so the first "]" ends
    // the bracketed part.
    void ReadDocType(TVokSimpleXmlElem &Elem)
    {
        const char *what = "Invalid DOCTYPE";
        Expect("<!DOCTYPE", what);
        QByteArray collected;
        bool inBracket = false;
        for (;;) {
            if (AtEnd())
                Fail(QByteArray(what) + ": Unexpected end of data");
            const unsigned char c = Next();
            if (inBracket) {
                if (c == ']')
                    inBracket = false;
            } else if (c == '[') {
                inBracket = true;
            } else if (c == '>') {
                break;
            }
            collected += char(c);
        }
        // Trims every byte up to 32 at both ends for the stored value, while the event below
        // receives the text untrimmed.
        qsizetype from = 0, to = collected.size();
        while (from < to && static_cast<unsigned char>(collected.at(from)) <= 32)
            ++from;
        while (to > from && static_cast<unsigned char>(collected.at(to - 1)) <= 32)
            --to;
        Elem.Value = collected.mid(from, to - from);
        ValueParsed(QByteArray(), collected);
    }

    void ReadSheet(TVokSimpleXmlElem &Elem)
    {
        const char *what = "Invalid Stylesheet";
        Expect("<?xml-stylesheet", what);
        ReadAttributes(Elem.Properties());
        Expect("?>", what);
    }

    // Dispatches on the kind of an item that has been created already; each reader starts at the
    // item's "<". The cast for the header relies on Kind() giving Header for that class alone.
    void ReadItem(TVokSimpleXmlElem &Elem)
    {
        switch (Elem.Kind()) {
        case TVokSimpleXmlKind::Classic:
            ReadClassic(Elem);
            break;
        case TVokSimpleXmlKind::Text:
            ReadText(Elem);
            break;
        case TVokSimpleXmlKind::Comment:
            ReadDelimited(Elem, "<!--", '-', "Invalid Comment");
            break;
        case TVokSimpleXmlKind::CData:
            ReadDelimited(Elem, "<![CDATA[", ']', "Invalid CDATA");
            break;
        case TVokSimpleXmlKind::Header:
            ReadHeader(static_cast<TVokSimpleXmlElemHeader &>(Elem));
            break;
        case TVokSimpleXmlKind::DocType:
            ReadDocType(Elem);
            break;
        case TVokSimpleXmlKind::Sheet:
            ReadSheet(Elem);
            break;
        }
    }

    // The items before the root; stops at the root's "<" (or at the end).
    void ReadProlog(TVokSimpleXmlElemsProlog &Prolog)
    {
        for (;;) {
            // The three bytes of a UTF-8 byte order mark are skipped like blanks, in any order and
            // also between items.
            while (!AtEnd() && (isBlank(Peek()) || Peek() == 0xEF || Peek() == 0xBB || Peek() == 0xBF))
                Next();
            if (AtEnd())
                return;
            if (Peek() != '<')
                Fail("Invalid Document: Unexpected text in file prolog.");
            std::unique_ptr<TVokSimpleXmlElem> item;
            // Lengthens the look-ahead by one byte per step until an opening matches. The first
            // step sees only "<"; at two bytes, anything but "!" or "?" in second place means the
            // root. Pos is not moved, so ReadItem or ReadClassic starts at the "<". The header
            // needs the blank after "<?xml" so that a stylesheet is not taken for one.
            for (qsizetype i = Pos + 1; !item; ++i) {
                const QByteArrayView collected(Data.constData() + Pos, i - Pos);
                // Left for ReadClassic, which then raises its exception for a name that begins
                // with "!".
                if (collected == "<![CDATA[")
                    return;
                if (collected == "<!--")
                    item = std::make_unique<TVokSimpleXmlElemComment>();
                else if (collected == "<?xml-stylesheet")
                    item = std::make_unique<TVokSimpleXmlElemSheet>();
                else if (collected == "<?xml ")
                    item = std::make_unique<TVokSimpleXmlElemHeader>();
                else if (collected == "<!DOCTYPE")
                    item = std::make_unique<TVokSimpleXmlElemDocType>();
                else if (collected.size() >= 2 && collected.at(1) != '!' && collected.at(1) != '?')
                    return; // the root element starts here
                else if (i >= Data.size()) {
                    // An opening that matches nothing swallows the rest; the root stays empty.
                    while (!AtEnd())
                        Next();
                    return;
                }
            }
            ReadItem(*item);
            Prolog.Add(std::move(item));
        }
    }
};

// ---------------------------------------------------------------------------------------------------------

TVokSimpleXmlInvalid::TVokSimpleXmlInvalid(const QByteArray &Message)
    : std::runtime_error(Message.toStdString())
{
}

// The exception carries bytes, since std::runtime_error holds a narrow string; they are turned
// into text only here.
QString TVokSimpleXmlInvalid::Message() const
{
    return DecodeSystemCodePage(QByteArray(what()));
}

Int64 TVokSimpleXmlProp::IntValue() const
{
    return int64Value(Value);
}

TVokSimpleXmlProp *TVokSimpleXmlProps::Item(int Index) const
{
    // Any index outside the list gives null, so callers can probe without checking the count
    // first.
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

TVokSimpleXmlProp *TVokSimpleXmlProps::ItemNamed(const QByteArray &Name) const
{
    // Lists are short (a handful of attributes): a walk from the end finds the last of equal names.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if (sameName((*it)->Name, Name))
            return it->get();
    }
    return nullptr;
}

// Default stands only for a missing attribute; one that is present but empty gives its empty
// value.
QByteArray TVokSimpleXmlProps::Value(const QByteArray &Name, const QByteArray &Default) const
{
    const TVokSimpleXmlProp *p = ItemNamed(Name);
    return p ? p->Value : Default;
}

// Default covers only a missing attribute. One that is present but no number gives -1 from
// int64Value.
Int64 TVokSimpleXmlProps::IntValue(const QByteArray &Name, Int64 Default) const
{
    const TVokSimpleXmlProp *p = ItemNamed(Name);
    return p ? p->IntValue() : Default;
}

// Appends without looking for an equal name; ItemNamed then finds the newer one. The list owns the
// attribute, and the returned pointer stays valid while the list grows, because only the owning
// pointers move. Clear() ends its life.
TVokSimpleXmlProp *TVokSimpleXmlProps::Add(const QByteArray &Name, const QByteArray &Value, const QByteArray &NameSpace)
{
    auto prop = std::make_unique<TVokSimpleXmlProp>();
    prop->Name = Name;
    prop->Value = Value;
    prop->NameSpace = NameSpace;
    prop->FParent = this;
    FItems.push_back(std::move(prop));
    return FItems.back().get();
}

void TVokSimpleXmlProps::Clear()
{
    FItems.clear();
}

// ---------------------------------------------------------------------------------------------------------

TVokSimpleXmlElem::~TVokSimpleXmlElem() = default;

// An empty name is ignored and the old one stays. Renaming makes the parent's name index stale, so
// it is marked for rebuilding. The reader sets FName directly, which works because a child joins
// its parent's list only afterwards.
void TVokSimpleXmlElem::SetName(const QByteArray &Name)
{
    if (Name.isEmpty() || Name == FName)
        return;
    FName = Name;
    if (FParent && FParent->FItems)
        FParent->FItems->FIndexDirty = true;
}

Int64 TVokSimpleXmlElem::IntValue() const
{
    return int64Value(Value);
}

// Created on first use, so elements without children carry no list. The const methods below test
// the pointer instead and never create one.
TVokSimpleXmlElems &TVokSimpleXmlElem::Items()
{
    if (!FItems)
        FItems = std::make_unique<TVokSimpleXmlElems>(this);
    return *FItems;
}

TVokSimpleXmlProps &TVokSimpleXmlElem::Properties()
{
    if (!FProps)
        FProps = std::make_unique<TVokSimpleXmlProps>();
    return *FProps;
}

int TVokSimpleXmlElem::ItemCount() const
{
    return FItems ? FItems->Count() : 0;
}

int TVokSimpleXmlElem::PropertyCount() const
{
    return FProps ? FProps->Count() : 0;
}

const TVokSimpleXmlElem *TVokSimpleXmlElem::ItemAt(int Index) const
{
    return FItems ? FItems->Item(Index) : nullptr;
}

const TVokSimpleXmlProp *TVokSimpleXmlElem::PropertyAt(int Index) const
{
    return FProps ? FProps->Item(Index) : nullptr;
}

Int64 TVokSimpleXmlElem::PropertyIntValue(const QByteArray &Name, Int64 Default) const
{
    return FProps ? FProps->IntValue(Name, Default) : Default;
}

TVokSimpleXmlElem *TVokSimpleXmlElem::ItemNamed(const QByteArray &Name) const
{
    return FItems ? FItems->ItemNamed(Name) : nullptr;
}

QByteArray TVokSimpleXmlElem::PropertyValue(const QByteArray &Name, const QByteArray &Default) const
{
    return FProps ? FProps->Value(Name, Default) : Default;
}

// True for an attribute with an empty value too, which PropertyValue with an empty default cannot
// tell from a missing one.
bool TVokSimpleXmlElem::HasProperty(const QByteArray &Name) const
{
    return FProps && FProps->ItemNamed(Name);
}

// Empties children and attributes only. Name, value and prefix stay, so load() resets those of the
// root itself.
void TVokSimpleXmlElem::Clear()
{
    if (FItems)
        FItems->Clear();
    if (FProps)
        FProps->Clear();
}

// Reads one item of this object's own kind from the stream's current position. All the remaining
// bytes are fetched into memory first, though the item may end long before them.
void TVokSimpleXmlElem::LoadFromStream(QIODevice &Stream, TVokSimpleXml *Document)
{
    const qint64 start = Stream.pos();
    const qint64 size = Stream.size();
    if (size - start > TVokSimpleXml::MaxDocumentSize)
        throw TVokSimpleXmlInvalid("Invalid Document: Document too large");
    // One byte more than allowed is requested, so that data over the limit shows even if the
    // reported size did not tell.
    const QByteArray bytes = Stream.read(TVokSimpleXml::MaxDocumentSize + 1);
    if (bytes.size() > TVokSimpleXml::MaxDocumentSize)
        throw TVokSimpleXmlInvalid("Invalid Document: Document too large");
    TVokSimpleXmlReader reader(bytes, start, size, Document);
    try {
        reader.ReadItem(*this);
    } catch (...) {
        // The buffer took more than was parsed, so the stream is set back to the byte where
        // parsing stopped, here as after success.
        Stream.seek(start + reader.Pos);
        throw;
    }
    Stream.seek(start + reader.Pos);
}

// The base version writes nothing and does not count as a saved item; the derived kinds do the
// writing.
void TVokSimpleXmlElem::SaveToStream(QIODevice &, const QByteArray &, TVokSimpleXml *) const
{
}

// Counts every item written, even without a handler. The handler gets 0 and the running count, not
// a position and a total.
void TVokSimpleXmlElem::notifySaved(TVokSimpleXml *Document) const
{
    if (!Document)
        return;
    ++Document->FSaveCount;
    if (Document->OnSaveProgress)
        Document->OnSaveProgress(Document, 0, Document->FSaveCount);
}

void TVokSimpleXmlElemClassic::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    // The end tag repeats the name without its prefix, as the reader expects it.
    QByteArray line = Indent + '<' + tagName(*this) + attributesText(*this);
    // Children take precedence: when there are any, Value is not written. Without children the
    // element gets its text on one line, or the short form "/>" if there is no text either.
    if (ItemCount() > 0) {
        writeBytes(Stream, line + ">\r\n");
        TVokSimpleXmlElems &items = const_cast<TVokSimpleXmlElemClassic *>(this)->Items();
        // A text item ends where the next "<" begins: the item after it (or the end tag) follows it on
        // its line, without indent, or the reader would take the line break and the blanks as text.
        bool afterText = false;
        for (int i = 0; i < items.Count(); ++i) {
            const TVokSimpleXmlElem *item = items.Item(i);
            // Children are indented two blanks deeper. One that follows text gets an empty indent
            // and hands that on, so its own children start again at two blanks.
            item->SaveToStream(Stream, afterText ? QByteArray() : Indent + "  ", Document);
            // An empty text item writes nothing, so the next item can keep its indent.
            afterText = item->Kind() == TVokSimpleXmlKind::Text && !item->Value.isEmpty();
        }
        writeBytes(Stream, (afterText ? QByteArray() : Indent) + "</" + Name() + ">\r\n");
    } else if (!Value.isEmpty()) {
        // The end tag follows directly on the same line, because a line break before it would be
        // read back as part of the text.
        writeBytes(Stream, line + '>' + contentText(Value) + "</" + Name() + ">\r\n");
    } else {
        writeBytes(Stream, line + "/>\r\n");
    }
    notifySaved(Document);
}

void TVokSimpleXmlElemText::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    // No line break after the text: what follows it up to the next "<" would be read as part of it.
    if (!Value.isEmpty())
        writeBytes(Stream, Indent + contentText(Value));
    // Counted even when the text was empty and nothing was written.
    notifySaved(Document);
}

void TVokSimpleXmlElemComment::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    // Not encoded, because ReadDelimited takes the value back without decoding.
    writeBytes(Stream, Indent + "<!--" + Value + "-->\r\n");
    notifySaved(Document);
}

void TVokSimpleXmlElemCData::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    writeBytes(Stream, Indent + "<![CDATA[" + Value + "]]>\r\n");
    notifySaved(Document);
}

void TVokSimpleXmlElemHeader::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    // The values are encoded as an attribute's are: the reader reads them as attributes.
    QByteArray line = Indent + "<?xml version=\"" + SimpleXmlEncode(Version) + '"';
    // The version is always written, even when empty, while the encoding and standalone parts
    // appear only when set.
    if (!Encoding.isEmpty())
        line += " encoding=\"" + SimpleXmlEncode(Encoding) + '"';
    if (Standalone)
        line += " standalone=\"yes\"";
    writeBytes(Stream, line + "?>\r\n");
    notifySaved(Document);
}

void TVokSimpleXmlElemDocType::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    // The blank after the keyword is not part of the value; ReadDocType trims it off again.
    writeBytes(Stream, Indent + "<!DOCTYPE " + Value + ">\r\n");
    notifySaved(Document);
}

void TVokSimpleXmlElemSheet::SaveToStream(QIODevice &Stream, const QByteArray &Indent, TVokSimpleXml *Document) const
{
    // attributesText puts a blank before each attribute, so none is needed after the opening.
    writeBytes(Stream, Indent + "<?xml-stylesheet" + attributesText(*this) + "?>\r\n");
    notifySaved(Document);
}

// ---------------------------------------------------------------------------------------------------------

TVokSimpleXmlElem *TVokSimpleXmlElems::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

TVokSimpleXmlElem *TVokSimpleXmlElems::ItemNamed(const QByteArray &Name) const
{
    // The index is built on the first lookup after a change, so adding many items costs no rebuild
    // for each one. It maps folded names to positions in FItems, which makes lookups independent
    // of ASCII case.
    if (FIndexDirty) {
        FIndex.clear();
        FIndex.reserve(qsizetype(FItems.size()));
        for (size_t i = 0; i < FItems.size(); ++i)
            FIndex.insert(lookupKey(FItems[i]->Name()), int(i)); // a later equal name replaces an earlier one
        FIndexDirty = false;
    }
    // -1 stands for a name that is not there, as positions start at 0.
    const int index = FIndex.value(lookupKey(Name), -1);
    return index < 0 ? nullptr : FItems[size_t(index)].get();
}

// Takes ownership of an item that must not be null and links it to the element this list belongs
// to, so that a later SetName can mark the index. The returned pointer stays valid until the list
// is cleared or destroyed.
TVokSimpleXmlElem *TVokSimpleXmlElems::Add(std::unique_ptr<TVokSimpleXmlElem> Item)
{
    Item->FParent = FParent;
    FItems.push_back(std::move(Item));
    FIndexDirty = true;
    return FItems.back().get();
}

TVokSimpleXmlElemClassic *TVokSimpleXmlElems::Add(const QByteArray &Name, const QByteArray &Value)
{
    auto elem = std::make_unique<TVokSimpleXmlElemClassic>();
    // The element has no parent yet, so this touches no index; the Add() below marks it. An empty
    // Name is ignored by SetName.
    elem->SetName(Name);
    elem->Value = Value;
    return static_cast<TVokSimpleXmlElemClassic *>(Add(std::move(elem)));
}

void TVokSimpleXmlElems::Clear()
{
    // Destroys the items, so pointers handed out earlier are dead from here on. The index has to
    // be marked too, or it would still hold positions in the emptied list.
    FItems.clear();
    FIndexDirty = true;
}

TVokSimpleXmlElem *TVokSimpleXmlElemsProlog::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[size_t(Index)].get();
}

TVokSimpleXmlElem *TVokSimpleXmlElemsProlog::Add(std::unique_ptr<TVokSimpleXmlElem> Item)
{
    // Unlike the items of an element, those before the root get no parent and no name index.
    FItems.push_back(std::move(Item));
    return FItems.back().get();
}

// ---------------------------------------------------------------------------------------------------------

TVokSimpleXml::TVokSimpleXml() = default;
TVokSimpleXml::~TVokSimpleXml() = default;

void TVokSimpleXml::SetFileName(const QString &FileName)
{
    // Set before loading, so the new name stays even when the load throws.
    FFileName = FileName;
    LoadFromFile(FileName);
}

void TVokSimpleXml::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TVokSimpleXmlInvalid("Invalid Document: Cannot read the file " + FileName.toUtf8() + ": "
                                   + file.errorString().toUtf8());
    LoadFromStream(file);
}

void TVokSimpleXml::LoadFromStream(QIODevice &Stream)
{
    // The old content goes first: a load that is refused or fails does not bring it back, and what
    // was parsed before an error stays in the document.
    FRoot.Clear();
    FProlog.Clear();
    const qint64 start = Stream.pos();
    const qint64 size = Stream.size();
    // A sequential device reports no size: the cap is then checked on what arrives.
    if (!Stream.isSequential() && size - start > MaxDocumentSize)
        throw TVokSimpleXmlInvalid("Invalid Document: Document too large (" + QByteArray::number(size - start) + " bytes)");
    // Asking for one byte over the limit is what reveals too much data from a device without a
    // known size.
    const QByteArray bytes = Stream.read(MaxDocumentSize + 1);
    if (bytes.size() > MaxDocumentSize)
        throw TVokSimpleXmlInvalid("Invalid Document: Document too large");
    qsizetype consumed = 0;
    try {
        load(bytes, start, size, &consumed);
    } catch (...) {
        // load() fills in the count before it passes the exception on, so the stream ends up where
        // parsing stopped.
        Stream.seek(start + consumed);
        throw;
    }
    Stream.seek(start + consumed);
}

void TVokSimpleXml::LoadFromBytes(const QByteArray &Bytes)
{
    FRoot.Clear();
    FProlog.Clear();
    if (Bytes.size() > MaxDocumentSize)
        throw TVokSimpleXmlInvalid("Invalid Document: Document too large (" + QByteArray::number(Bytes.size()) + " bytes)");
    // Needed for the call only: there is no stream to set back, and bytes after the end of the
    // root element are ignored.
    qsizetype consumed = 0;
    load(Bytes, 0, Bytes.size(), &consumed);
}

// Shared by both ways of loading. It parses the items before the root and then the root itself,
// and reports through Consumed how far it came, on failure too.
void TVokSimpleXml::load(const QByteArray &Bytes, qint64 StreamPosition, qint64 StreamSize, qsizetype *Consumed)
{
    // FRoot.Clear() in the callers leaves these three alone. Without the reset a document that has
    // no root would keep the name and text of the one before.
    FRoot.FName.clear();
    FRoot.Value.clear();
    FRoot.NameSpace.clear();
    // With no handler set the reader gets a null document, and a single test per byte replaces the
    // event checks.
    const bool notify = OnLoadProgress || OnTagParsed || OnValueParsed;
    TVokSimpleXmlReader reader(Bytes, StreamPosition, StreamSize, notify ? this : nullptr);
    if (OnLoadProgress)
        OnLoadProgress(this, int(StreamPosition), int(StreamSize));
    try {
        reader.ReadProlog(FProlog);
        // Empty data, or data that ends after the prolog, is no error: the root simply stays
        // empty.
        if (!reader.AtEnd())
            reader.ReadClassic(FRoot);
    } catch (...) {
        *Consumed = reader.Pos;
        throw;
    }
    *Consumed = reader.Pos;
    if (OnLoadProgress)
        OnLoadProgress(this, int(StreamPosition + reader.Pos), int(StreamSize));
}

// ---------------------------------------------------------------------------------------------------------

QByteArray SimpleXmlEncode(const QByteArray &Text)
{
    // Numeric references are used throughout because SimpleXmlDecode knows only "lt" and "gt" by
    // name: "a<b&c" becomes "a&#60;b&#38;c". Bytes outside these five characters pass unchanged,
    // including those of multi-byte text.
    QByteArray out;
    out.reserve(Text.size());
    for (const char c : Text) {
        switch (c) {
        case '"':
            out += "&#34;";
            break;
        case '&':
            out += "&#38;";
            break;
        case '\'':
            out += "&#39;";
            break;
        case '<':
            out += "&#60;";
            break;
        case '>':
            out += "&#62;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Works in one pass and does not look again at what it has produced: "&#38;lt;" gives "&lt;", not
// "<". Anything that is no complete, known reference stays as written.
void SimpleXmlDecode(QByteArray &Text, bool TrimMultiple)
{
    if (!Text.contains('&') && !TrimMultiple)
        return;
    QByteArray out;
    out.reserve(Text.size());
    auto isFoldable = [](char c) { return c == 10 || c == 13 || c == 32; };
    // Keeps the first byte of a run of spaces and line breaks and drops the rest; tabs do not take
    // part. Decoded characters pass through here as well, so a space written as a reference folds
    // like a plain one.
    auto put = [&](char c) {
        if (TrimMultiple && isFoldable(c) && !out.isEmpty() && isFoldable(out.back()))
            return;
        out += c;
    };
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = Text.at(i);
        if (c != '&') {
            put(c);
            ++i;
            continue;
        }
        // A reference runs over letters and digits (and a "#" right after the "&") to a ";".
        qsizetype j = i + 1;
        const bool numeric = j < n && Text.at(j) == '#';
        if (numeric)
            ++j;
        const qsizetype nameStart = j;
        while (j < n && isAttributeNameByte(static_cast<unsigned char>(Text.at(j))) && Text.at(j) != '_' && Text.at(j) != '-')
            ++j;
        // Without the ";" the "&" is ordinary text, as in "a & b". Only that one byte is copied
        // and scanning resumes right after it, so a reference starting later is still found.
        if (j >= n || Text.at(j) != ';') {
            put(c);
            ++i;
            continue;
        }
        const QByteArray name = Text.mid(nameStart, j - nameStart);
        // Only "lt" and "gt" are known, in any case. Another name such as "&amp;" stays in the
        // text unchanged.
        if (!numeric) {
            const QByteArray key = lookupKey(name);
            if (key == "LT" || key == "GT") {
                put(key == "LT" ? '<' : '>');
                i = j + 1;
                continue;
            }
            put(c);
            ++i;
            continue;
        }
        // "&#;" has no digits and "&#x3C;" has a letter, so both stay as written: only decimal
        // references are read.
        bool allDigits = !name.isEmpty();
        qint64 number = 0;
        for (const char d : name) {
            if (d < '0' || d > '9') {
                allDigits = false;
                break;
            }
            // Stops growing at seven digits, so the number is at most 9999999 and a long row of
            // digits cannot overflow it.
            if (number < 1000000)
                number = number * 10 + (d - '0');
        }
        if (!allDigits) {
            put(c);
            ++i;
            continue;
        }
        // Numbers up to 127 become that byte, and 232 and 233 become the single bytes E8 and E9.
        // Any other number puts out nothing, and the reference is dropped from the text.
        if (number <= 127)
            put(char(number));
        else if (number == 232)
            put(char(0xE8));
        else if (number == 233)
            put(char(0xE9));
        i = j + 1;
    }
    // Replaced only at the end, since the loop reads from Text until then.
    Text = out;
}
