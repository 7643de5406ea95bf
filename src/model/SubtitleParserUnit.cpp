// User-defined subtitle formats: the definitions read from the archive's XML files and the collection of
// them with format detection and saving. Reading a document with a definition is in
// SubtitleParserReading.cpp, writing one in SubtitleParserWriting.cpp.
#include "SubtitleParserUnit.h"

#include <QBuffer>
#include <QFile>
#include <QXmlStreamReader>
#include <cmath>
#include <limits>
#include <zip.h>

#include "DelphiFormat.h"
#include "DelphiMath.h"
#include "GeneralUnit.h"
#include "LogFile.h"
#include "RegexSearch.h"
#include "StyleGeneralUnit.h"
#include "SubtitleGeneralUnit.h"
#include "TextStore.h"
#include "VokTools.h"
#include "ProgramTexts.h"

// Stays null until parsersHolder below is constructed, and becomes null again when it is
// destroyed. Code that runs in the static initialisers or destructors of other source files cannot
// count on it, because C++ leaves their order across files open.
TSubtitleParsers *SubtitleParsers = nullptr;

namespace {

// The constructor body runs after the member parsers is built and the destructor body runs before
// it is destroyed, so the global pointer never refers to a collection that is half made or already
// gone.
struct ParsersHolder {
    ParsersHolder() { SubtitleParsers = &parsers; }
    ~ParsersHolder() { SubtitleParsers = nullptr; }
    TSubtitleParsers parsers;
};
ParsersHolder parsersHolder;

// The largest definition read from the archive; anything bigger is not a definition.
constexpr qint64 maxMemberBytes = 16 * 1024 * 1024;

// Used when the ColorTemplate element or its value attribute is absent. A value attribute that is
// present but empty stays empty, because attr() falls back only on absence.
const QString defaultColorTemplate = QStringLiteral("{#col_hex_b}{#col_hex_g}{#col_hex_r}");

// ---------------------------------------------------------------- a small element tree

struct XmlElement {
    QString name;
    QXmlStreamAttributes attributes;
    // Collects the character data directly inside this element. Text before, between and after
    // child elements is joined into one string, without a mark where the children stood.
    QString text;
    std::vector<XmlElement> children;

    // Returns the first direct child of that name, so later duplicates are ignored. The pointer
    // leads into the children vector and holds only as long as the tree is neither changed nor
    // destroyed.
    const XmlElement *child(QLatin1String n) const
    {
        for (const XmlElement &c : children)
            if (c.name == n)
                return &c;
        return nullptr;
    }
    bool has(QLatin1String a) const { return attributes.hasAttribute(a); }
    QString attr(QLatin1String a, const QString &def = QString()) const
    {
        return attributes.hasAttribute(a) ? attributes.value(a).toString() : def;
    }
};

// Builds the tree with a stack of pointers to the elements still open. Adding a child may
// reallocate its parent's children vector and move the earlier siblings, but those are already
// closed and off the stack, so no pointer in use goes stale. On failure root may hold a partly
// built tree, which the caller must not use.
bool parseXml(QXmlStreamReader &xml, XmlElement &root, QString &error)
{
    std::vector<XmlElement *> stack;
    bool haveRoot = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlElement e;
            e.name = xml.name().toString();
            e.attributes = xml.attributes();
            if (stack.empty()) {
                if (haveRoot) {
                    error = QStringLiteral("more than one root element");
                    return false;
                }
                root = std::move(e);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.back()->children.push_back(std::move(e));
                stack.push_back(&stack.back()->children.back());
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!stack.empty())
                stack.pop_back();
            break;
        // The reader may deliver one stretch of text in several pieces, for instance around a
        // CDATA section, so the pieces are appended and not assigned.
        case QXmlStreamReader::Characters:
            if (!stack.empty())
                stack.back()->text += xml.text();
            break;
        default: break;
        }
    }
    // atEnd() also becomes true after a syntax error, so leaving the loop does not yet mean
    // success; only this test tells a broken document from a finished one.
    if (xml.hasError()) {
        error = QStringLiteral("XML error at line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (!haveRoot) {
        error = QStringLiteral("no root element");
        return false;
    }
    return true;
}

// A whole number as the definitions write it: blanks around it, optional sign, decimal digits.
bool parseInt(const QString &text, qint64 &value)
{
    const QString t = text.trimmed();
    // Blank text returns before value is touched, whereas a failed conversion sets it to 0.
    // Callers must therefore test the result before they use value. Text too large for 64 bits
    // fails as well.
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = t.toLongLong(&ok, 10);
    return ok;
}

// Carries the reason from any depth of the reading helpers up to loadDefinition, which catches it
// and turns it into ErrorText. It must not be thrown outside that call.
struct DefinitionError {
    QString text;
};

[[noreturn]] void fail(const QString &text)
{
    throw DefinitionError{text};
}

// The reference points into the tree of parent, so it is usable only while that tree lives. Since
// fail() never returns, the dereference below is reached only with a child that was found.
const XmlElement &required(const XmlElement &parent, const char *name)
{
    const XmlElement *e = parent.child(QLatin1String(name));
    if (!e)
        fail(QStringLiteral("element %1 is missing in %2").arg(QLatin1String(name), parent.name));
    return *e;
}

// Only presence is checked. An attribute written as an empty string passes and is returned empty,
// so callers that need content must test for it themselves.
QString requiredAttr(const XmlElement &e, const char *name)
{
    if (!e.has(QLatin1String(name)))
        fail(QStringLiteral("attribute \"%1\" of %2 is missing").arg(QLatin1String(name), e.name));
    return e.attr(QLatin1String(name));
}

// A missing index counts as 0, but one that is present and malformed, blank or beyond 32 bits
// rejects the whole definition. This is stricter than intAttrOr, which falls back to its default.
// Negative numbers pass the test.
int indexAttr(const XmlElement &e)
{
    qint64 v = 0;
    const QString s = e.attr(QLatin1String("index"), QStringLiteral("0"));
    if (!parseInt(s, v) || v < INT32_MIN || v > INT32_MAX)
        fail(QStringLiteral("index \"%1\" of %2 is not a sub-match number").arg(s, e.name));
    return int(v);
}

// The default is turned into text so that a missing attribute takes the same path as a written
// one. With default 0, "3" gives 3, while "high" or a number beyond 32 bits gives 0 without any
// complaint.
int intAttrOr(const XmlElement &e, const char *name, int def)
{
    qint64 v = 0;
    if (!parseInt(e.attr(QLatin1String(name), QString::number(def)), v) || v < INT32_MIN || v > INT32_MAX)
        return def;
    return int(v);
}

// A null element gives an empty expression with index 0, which means not used, so optional
// children can be passed straight from child(). When the element exists its index is checked even
// if the expression is empty.
TRERec readRERec(const XmlElement *e)
{
    TRERec r;
    if (e) {
        r.Expression = e->attr(QLatin1String("expression"));
        r.Index = indexAttr(*e);
    }
    return r;
}

TNRERec readNRERec(const XmlElement *e)
{
    TNRERec r;
    if (e) {
        r.Expression = e->attr(QLatin1String("expression"));
        r.Index = indexAttr(*e);
        r.Name = e->attr(QLatin1String("name"));
        r.Enabled = !r.Expression.isEmpty();
    }
    return r;
}

// Enabled records that the element was present. Index alone could not tell this, because 0 is both
// the value for a missing element and the one for an element without an index attribute.
TTimestampIndex readTimestampIndex(const XmlElement &parent, const char *name)
{
    TTimestampIndex r;
    if (const XmlElement *e = parent.child(QLatin1String(name))) {
        r.Enabled = true;
        r.Index = indexAttr(*e);
    }
    return r;
}

// The type is compared exactly, so a missing type or "Time" fails. An expression is demanded even
// for type none, which is accepted only with allowNone. A frame stamp needs FrameVal; a time stamp
// needs at least one of hours, minutes and seconds, so TimeFrac or TimeFrame alone does not
// suffice.
TTimestampRec readTimestampRec(const XmlElement &e, bool allowNone)
{
    TTimestampRec r;
    r.Expression = e.attr(QLatin1String("expression"));
    if (r.Expression.isEmpty())
        fail(QStringLiteral("%1 has no expression").arg(e.name));
    const QString type = e.attr(QLatin1String("type"));
    if (type == QLatin1String("frame"))
        r.TimestampType = 0;
    else if (type == QLatin1String("time"))
        r.TimestampType = 1;
    else if (type == QLatin1String("none") && allowNone)
        r.TimestampType = 2;
    else
        fail(QStringLiteral("type \"%1\" of %2 is not allowed").arg(type, e.name));
    r.FrameVal = readTimestampIndex(e, "FrameVal");
    r.TimeH = readTimestampIndex(e, "TimeH");
    r.TimeM = readTimestampIndex(e, "TimeM");
    r.TimeS = readTimestampIndex(e, "TimeS");
    r.TimeFrac = readTimestampIndex(e, "TimeFrac");
    r.TimeFrame = readTimestampIndex(e, "TimeFrame");
    if (r.TimestampType == 0 && !r.FrameVal.Enabled)
        fail(QStringLiteral("%1 of type frame has no FrameVal").arg(e.name));
    if (r.TimestampType == 1 && !r.TimeH.Enabled && !r.TimeM.Enabled && !r.TimeS.Enabled)
        fail(QStringLiteral("%1 of type time has none of TimeH, TimeM, TimeS").arg(e.name));
    return r;
}

TFontStyleRec readFontStyle(const XmlElement *e)
{
    TFontStyleRec r;
    if (e) {
        r.Bold = e->attr(QLatin1String("be"));
        r.Italic = e->attr(QLatin1String("ie"));
        r.Underline = e->attr(QLatin1String("ue"));
        r.StrikeOut = e->attr(QLatin1String("se"));
    }
    return r;
}

QString requiredExpression(const TRERec &r, const char *what)
{
    if (r.Expression.isEmpty())
        fail(QStringLiteral("%1 has no expression").arg(QLatin1String(what)));
    return r.Expression;
}

// Fills p section by section and throws at the first fault, so after a failure p may mix new
// fields with those of an earlier load. loadDefinition keeps Valid false in that case. The order
// matters at the end: LineBreak must be known before the template is converted, and the
// expressions are compiled once all of them are in place.
void readDefinition(const XmlElement &root, TSubtitleParser &p)
{
    if (root.name != QLatin1String("SubtitleParser"))
        fail(QStringLiteral("the root element is %1, not SubtitleParser").arg(root.name));

    const XmlElement &info = required(root, "Information");
    p.Name = requiredAttr(info, "name");
    p.Extension = requiredAttr(info, "extension");
    const QString type = requiredAttr(info, "type");
    if (type == QLatin1String("time"))
        p.FormatType = 1;
    else if (type == QLatin1String("frame"))
        p.FormatType = 0;
    else
        fail(QStringLiteral("Information type \"%1\" is neither time nor frame").arg(type));
    qint64 id = 0;
    const QString idText = requiredAttr(info, "id");
    if (!parseInt(idText, id) || id < INT32_MIN || id > INT32_MAX)
        fail(QStringLiteral("Information id \"%1\" is not a number").arg(idText));
    p.Id = int(id);

    const XmlElement &detect = required(root, "AutoDetect");
    p.AutoDetect = detect.attr(QLatin1String("expression"));
    if (p.AutoDetect.isEmpty())
        fail(QStringLiteral("AutoDetect has no expression"));
    p.Priority = intAttrOr(detect, "priority", 0);

    const XmlElement &loader = required(root, "LoaderOptions");
    // Only the exact text "yes" switches an option on. A missing remempty counts as "yes", but
    // "Yes" or "1" turns it off.
    p.RemoveEmpty = loader.attr(QLatin1String("remempty"), QStringLiteral("yes")) == QLatin1String("yes");
    p.FillEndTimes = loader.attr(QLatin1String("fillendts"), QStringLiteral("no")) == QLatin1String("yes");

    const XmlElement &credits = required(root, "Credits");
    // The record is reset first because p may have been loaded before; without this, fields
    // skipped below would keep their old expressions.
    p.Credits = TCreditsRec();
    p.Credits.Block = readRERec(&credits);
    // Without a block expression the children are not read at all: their records stay empty and
    // disabled, and a malformed index in them raises no error.
    if (!p.Credits.Block.Expression.isEmpty()) {
        p.Credits.Title = readNRERec(credits.child(QLatin1String("Title")));
        p.Credits.Author = readNRERec(credits.child(QLatin1String("Author")));
        p.Credits.TranslatedBy = readNRERec(credits.child(QLatin1String("TranslatedBy")));
        p.Credits.EditedBy = readNRERec(credits.child(QLatin1String("EditedBy")));
        p.Credits.TimedBy = readNRERec(credits.child(QLatin1String("TimedBy")));
        p.Credits.CheckedBy = readNRERec(credits.child(QLatin1String("CheckedBy")));
        p.Credits.SynchPoint = readNRERec(credits.child(QLatin1String("SynchPoint")));
        p.Credits.UpdateAuthor = readNRERec(credits.child(QLatin1String("UpdateAuthor")));
        p.Credits.UpdateDetails = readNRERec(credits.child(QLatin1String("UpdateDetails")));
        p.Credits.TimerShift = readNRERec(credits.child(QLatin1String("TimerShift")));
    }

    const XmlElement &styles = required(root, "Styles");
    p.Styles = TStylesRec();
    p.Styles.Block = readRERec(&styles);
    p.Styles.DefaultStyle = styles.attr(QLatin1String("default"));
    if (!p.Styles.Block.Expression.isEmpty()) {
        if (const XmlElement *style = styles.child(QLatin1String("Style"))) {
            p.Styles.Style = readRERec(style);
            if (const XmlElement *name = style->child(QLatin1String("Name"))) {
                p.Styles.Name = readRERec(name);
                // The fallback "ParserStyle" applies only when a Name element exists without a
                // default attribute. If there is no Name element, NameDefault stays empty.
                p.Styles.NameDefault = name->attr(QLatin1String("default"), QStringLiteral("ParserStyle"));
            }
            p.Styles.FontName = readRERec(style->child(QLatin1String("FontName")));
            p.Styles.FontColor = readRERec(style->child(QLatin1String("FontColor")));
            p.Styles.FontSize = readRERec(style->child(QLatin1String("FontSize")));
            p.Styles.FontStyle = readFontStyle(style->child(QLatin1String("FontStyle")));
        }
    }

    const XmlElement &subtitles = required(root, "Subtitles");
    p.Subtitles = TSubtitlesRec();
    p.Subtitles.Block = readRERec(&subtitles);
    requiredExpression(p.Subtitles.Block, "Subtitles");
    const XmlElement &subtitle = required(subtitles, "Subtitle");
    p.Subtitles.Subtitle = readRERec(&subtitle);
    requiredExpression(p.Subtitles.Subtitle, "Subtitle");
    // A start must be a frame or a time, while the end may also have type none.
    p.Subtitles.StartTime = readTimestampRec(required(subtitle, "StartTime"), false);
    p.Subtitles.EndTime = readTimestampRec(required(subtitle, "EndTime"), true);
    const XmlElement &lines = required(subtitle, "Lines");
    p.Subtitles.Lines = readRERec(&lines);
    requiredExpression(p.Subtitles.Lines, "Lines");
    p.Subtitles.Line = readRERec(&required(lines, "Line"));
    requiredExpression(p.Subtitles.Line, "Line");
    p.Subtitles.Style = readRERec(subtitle.child(QLatin1String("Style")));

    const XmlElement &saver = required(root, "SubtitleSaver");
    const XmlElement &options = required(saver, "Options");
    // Any value other than "lf" or "cr", a misspelt one included, ends up as CR LF and is not
    // reported.
    const QString lb = required(options, "LineBreak").attr(QLatin1String("value"), QStringLiteral("crlf"));
    if (lb == QLatin1String("lf"))
        p.LineBreak = QStringLiteral("\n");
    else if (lb == QLatin1String("cr"))
        p.LineBreak = QStringLiteral("\r");
    else
        p.LineBreak = QStringLiteral("\r\n");
    p.TimeRoundoff = intAttrOr(required(options, "TimeRoundoff"), "decimals", 0);
    const XmlElement &ends = required(options, "EmptySubEnds");
    p.EmptySubEndsPublic = ends.attr(QLatin1String("public"), QStringLiteral("no")) == QLatin1String("yes");
    p.EmptySubEnds = ends.attr(QLatin1String("value"), QStringLiteral("no")) == QLatin1String("yes");
    p.EmptySubEndsTolerance = intAttrOr(ends, "tolerance", 1);
    const XmlElement &saveStyles = required(options, "Styles");
    p.StyleOptions = TSaveStyleOptsRec();
    if (const XmlElement *e = saveStyles.child(QLatin1String("LimitStyle")))
        p.StyleOptions.LimitStyle = e->attr(QLatin1String("value"));
    p.StyleOptions.FontStyle = readFontStyle(saveStyles.child(QLatin1String("FontStyle")));
    p.StyleOptions.ColorTemplate = defaultColorTemplate;
    if (const XmlElement *e = saveStyles.child(QLatin1String("ColorTemplate")))
        p.StyleOptions.ColorTemplate = e->attr(QLatin1String("value"), defaultColorTemplate);
    const XmlElement &stamps = required(options, "TimestampTemplates");
    p.TimestampsPublic = stamps.attr(QLatin1String("public"), QStringLiteral("no")) == QLatin1String("yes");
    p.TimestampTemplates.clear();
    // Children with other names are skipped. At least one TimeStamp must remain, because
    // TimestampIndex is set to 0 below and that has to be a position in the list.
    for (const XmlElement &c : stamps.children) {
        if (c.name != QLatin1String("TimeStamp"))
            continue;
        TTSTemplateRec t;
        t.Template = c.attr(QLatin1String("template"));
        if (t.Template.isEmpty())
            fail(QStringLiteral("a TimeStamp has no template"));
        t.PublicName = c.attr(QLatin1String("publicname"), QStringLiteral("?"));
        p.TimestampTemplates.append(t);
    }
    if (p.TimestampTemplates.isEmpty())
        fail(QStringLiteral("TimestampTemplates holds no TimeStamp"));
    p.TimestampIndex = 0;

    p.Template = required(saver, "Template").text;
    // An XML parser hands over line ends as a single LF whatever the file contains, so replacing
    // LF is enough. With "cr", the text "a", LF, "b" becomes "a", CR, "b".
    p.Template.replace(QLatin1Char('\n'), p.LineBreak);
    QString why;
    if (!CheckSaverTemplate(p, &why))
        fail(why);

    // Checks of this program: the id must name a user format, every expression must compile.
    if (p.Id < 7 || p.Id > 255)
        fail(QStringLiteral("id %1 lies outside 7..255").arg(p.Id));
    struct Expr {
        const char *what;
        const QString *e;
    };
    const TSubtitlesRec &s = p.Subtitles;
    const TStylesRec &st = p.Styles;
    const TCreditsRec &c = p.Credits;
    // Each entry pairs a label for the error message with a pointer to the field in p, so nothing
    // is copied. A new expression field has to be entered here too; otherwise one that does not
    // compile would still leave the definition valid. The font style texts in StyleOptions are
    // absent because they are for writing and are not expressions.
    const Expr exprs[] = {
        {"AutoDetect", &p.AutoDetect}, {"Credits", &c.Block.Expression}, {"Title", &c.Title.Expression},
        {"Author", &c.Author.Expression}, {"TranslatedBy", &c.TranslatedBy.Expression},
        {"EditedBy", &c.EditedBy.Expression}, {"TimedBy", &c.TimedBy.Expression},
        {"CheckedBy", &c.CheckedBy.Expression}, {"SynchPoint", &c.SynchPoint.Expression},
        {"UpdateAuthor", &c.UpdateAuthor.Expression}, {"UpdateDetails", &c.UpdateDetails.Expression},
        {"TimerShift", &c.TimerShift.Expression}, {"Styles", &st.Block.Expression}, {"Style", &st.Style.Expression},
        {"Name", &st.Name.Expression}, {"FontName", &st.FontName.Expression}, {"FontColor", &st.FontColor.Expression},
        {"FontSize", &st.FontSize.Expression}, {"FontStyle be", &st.FontStyle.Bold},
        {"FontStyle ie", &st.FontStyle.Italic}, {"FontStyle ue", &st.FontStyle.Underline},
        {"FontStyle se", &st.FontStyle.StrikeOut}, {"Subtitles", &s.Block.Expression},
        {"Subtitle", &s.Subtitle.Expression}, {"StartTime", &s.StartTime.Expression},
        {"EndTime", &s.EndTime.Expression}, {"Lines", &s.Lines.Expression}, {"Line", &s.Line.Expression},
        {"Subtitles/Subtitle/Style", &s.Style.Expression}};
    for (const Expr &x : exprs) {
        if (x.e->isEmpty())
            continue;
        QString error;
        if (!TRegexSearch::Compiles(*x.e, &error))
            fail(QStringLiteral("expression of %1 does not compile: %2").arg(QLatin1String(x.what), error));
    }
}

// Valid is cleared first and set only as the last step, so every way out before that leaves the
// definition invalid with a reason in ErrorText. Both the XML errors and the faults thrown by
// readDefinition end here, and no DefinitionError leaves this function.
bool loadDefinition(TSubtitleParser &p, QXmlStreamReader &xml)
{
    p.Valid = false;
    p.ErrorText.clear();
    XmlElement root;
    QString error;
    if (!parseXml(xml, root, error)) {
        p.ErrorText = error;
        return false;
    }
    try {
        readDefinition(root, p);
    } catch (const DefinitionError &e) {
        p.ErrorText = e.text;
        return false;
    }
    p.Valid = true;
    return true;
}

}  // namespace

// ==================================================================== definitions

TSubtitleParser::TSubtitleParser() : LineBreak(QStringLiteral("\r\n")) {}

void TSubtitleParser::Assign(const TSubtitleParser &Source)
{
    if (this != &Source)
        *this = Source;
}

bool TSubtitleParser::LoadFromString(const QString &Text)
{
    QXmlStreamReader xml(Text);
    return loadDefinition(*this, xml);
}

bool TSubtitleParser::LoadFromBytes(const QByteArray &Bytes)
{
    QXmlStreamReader xml(Bytes);
    return loadDefinition(*this, xml);
}

bool TSubtitleParser::LoadFromStream(QIODevice *Stream)
{
    if (!Stream)
        return Valid;
    return LoadFromBytes(Stream->readAll());
}

// Compares the first occurrence of each tag only. In "{#sub_end}{#sub_begin}" the end is at 0 and
// the begin at 10, so it fails, and a second end tag further on would not change that. The
// subtitle block is mandatory; the style and line blocks are checked only if their begin tag
// occurs.
bool CheckSaverTemplate(const TSubtitleParser &Definition, QString *Error)
{
    const QString &t = Definition.Template;
    auto failWith = [Error](const char *why) {
        if (Error)
            *Error = QStringLiteral("saver template: %1").arg(QLatin1String(why));
        return false;
    };
    if (t.isEmpty())
        return failWith("empty");
    const qsizetype sb = t.indexOf(QLatin1String("{#s_begin}"));
    if (sb >= 0) {
        const qsizetype se = t.indexOf(QLatin1String("{#s_end}"));
        if (se < 0 || se < sb)
            return failWith("{#s_begin} without a later {#s_end}");
    }
    const qsizetype b = t.indexOf(QLatin1String("{#sub_begin}"));
    if (b < 0)
        return failWith("no {#sub_begin}");
    const qsizetype e = t.indexOf(QLatin1String("{#sub_end}"));
    if (e < 0 || e < b)
        return failWith("{#sub_begin} without a later {#sub_end}");
    const qsizetype lb = t.indexOf(QLatin1String("{#sub_lines_begin}"));
    if (lb >= 0) {
        const qsizetype le = t.indexOf(QLatin1String("{#sub_lines_end}"));
        if (le < 0 || le < lb)
            return failWith("{#sub_lines_begin} without a later {#sub_lines_end}");
    }
    if (Error)
        Error->clear();
    return true;
}

// ==================================================================== the collection

TSubtitleParser *TSubtitleParsers::Items(int Index) const
{
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

// Each definition is held by its own unique_ptr, so the returned pointer stays good while the
// vector grows. It dies with Clear, Assign or LoadFromZip, which empty the collection.
TSubtitleParser *TSubtitleParsers::Add()
{
    FItems.push_back(std::make_unique<TSubtitleParser>());
    return FItems.back().get();
}

void TSubtitleParsers::Clear()
{
    FItems.clear();
}

void TSubtitleParsers::Assign(const TSubtitleParsers &Source)
{
    // Without this test, assigning a collection to itself would clear the source before it was
    // copied.
    if (this == &Source)
        return;
    FItems.clear();
    for (const auto &p : Source.FItems)
        Add()->Assign(*p);
}

void TSubtitleParsers::LoadFromZip(const QString &FileName, QStringList *Errors)
{
    Clear();
    auto complain = [Errors](const QString &text) {
        if (Errors)
            Errors->append(Format(QStringLiteral("%s: %s"), {S_MSG_Error, text}));
        LogFormat(QStringLiteral("XCW %s: %s"), {S_MSG_Error, text});
    };
    int zipError = 0;
    zip_t *archive = zip_open(QFile::encodeName(FileName).constData(), ZIP_RDONLY, &zipError);
    if (!archive) {
        complain(Format(S_MSG_ErrorLoadingFile, {FileName}));
        LogFormat(QStringLiteral("XCW Loaded (%d formats)"), {Count()});
        return;
    }
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *rawName = zip_get_name(archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        // The test looks at the whole member name, path included, and not at the extension:
        // "a.xml" matches, and so does "xml/notes.txt". A member without a readable name becomes
        // an empty string and is skipped.
        if (!name.toUpper().contains(QLatin1String("XML")))
            continue;
        // The entry is added before anything is read, so a damaged member still has a place in the
        // collection that holds its reason. The count logged at the end therefore includes invalid
        // definitions.
        TSubtitleParser *p = Add();
        QByteArray bytes;
        QString readError;
        zip_file_t *member = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!member) {
            readError = QString::fromUtf8(zip_strerror(archive));
        } else {
            char buf[65536];
            for (;;) {
                const zip_int64_t n = zip_fread(member, buf, sizeof buf);
                if (n < 0) {
                    readError = QString::fromUtf8(zip_file_strerror(member));
                    break;
                }
                if (n == 0)
                    break;
                // Tested before appending, on the bytes actually unpacked, so the buffer never
                // exceeds the limit. The limit is 16,777,216 bytes: a member of exactly that size
                // is accepted, and one more byte ends the reading with an error.
                if (bytes.size() + n > maxMemberBytes) {
                    readError = QStringLiteral("larger than %1 bytes").arg(maxMemberBytes);
                    break;
                }
                bytes.append(buf, qsizetype(n));
            }
            // Closing can report an error as well. It is taken only when reading gave none, so
            // that the first reason is kept.
            if (zip_fclose(member) != 0 && readError.isEmpty())
                readError = QString::fromUtf8(zip_strerror(archive));
        }
        if (!readError.isEmpty()) {
            p->Valid = false;
            p->ErrorText = readError;
            complain(QStringLiteral("%1: %2").arg(name, readError));
            continue;
        }
        if (!p->LoadFromBytes(bytes))
            complain(QStringLiteral("%1: %2").arg(name, p->ErrorText));
    }
    // Frees the archive without writing anything back. The error texts taken from it were copied
    // into QString before, so they remain usable.
    zip_discard(archive);
    LogFormat(QStringLiteral("XCW Loaded (%d formats)"), {Count()});
}

TSubtitleParser *TSubtitleParsers::FindById(int Id) const
{
    for (const auto &p : FItems)
        if (p->Valid && p->Id == Id)
            return p.get();
    return nullptr;
}

void TSubtitleParsers::GetFormatName(std::uint8_t Id, QString &Name) const
{
    const TSubtitleParser *p = FindById(Id);
    Name = p ? p->Name : S_FMT_Unknown;
}

void TSubtitleParsers::GetFormatExtension(std::uint8_t Id, QString &Ext) const
{
    const TSubtitleParser *p = FindById(Id);
    Ext = p ? p->Extension : QStringLiteral("sub");
}

void TSubtitleParsers::GetFilter(QString &Filter) const
{
    Filter.clear();
    for (const auto &p : FItems)
        if (p->Valid)
            Filter += QLatin1Char('|') + p->Name + QLatin1String(" (*.") + p->Extension + QLatin1String(")|*.")
                      + p->Extension;
}

// Counts only valid definitions, in the same order as GetFilter, so the number matches the filter
// entry. With a valid id 20, an invalid definition and a valid id 30, id 30 has position 2.
int TSubtitleParsers::FilterPosOfFormat(std::uint8_t Id) const
{
    int pos = 0;
    for (const auto &p : FItems) {
        if (!p->Valid)
            continue;
        ++pos;
        if (p->Id == Id)
            return pos;
    }
    return 0;
}

// The inverse of FilterPosOfFormat, and it has to skip the same entries. A Pos of 0, a negative
// one or one past the last valid definition falls through to the defaults at the end.
void TSubtitleParsers::FormatOfFilterPos(int Pos, std::uint8_t &Id, QString &Ext) const
{
    int pos = 0;
    for (const auto &p : FItems) {
        if (!p->Valid)
            continue;
        if (++pos == Pos) {
            Id = std::uint8_t(p->Id & 0xFF);
            Ext = p->Extension;
            return;
        }
    }
    Id = 0;
    Ext = QStringLiteral("sub");
}

std::uint8_t TSubtitleParsers::DetectFormat(const QStringList *Lines) const
{
    if (!Lines || Lines->isEmpty())
        return 0;
    const QString text = JoinTextLines(*Lines);
    std::uint8_t result = 0;
    int best = -1;
    TRegexSearch re;
    for (const auto &p : FItems) {
        // Skipping on equal priority lets the earlier definition win and saves a search. With
        // priorities 5, 5 and 9, a match of the first rules out the second, while the third is
        // still tried and wins if it matches. As best starts at -1, a negative priority is never
        // tried.
        if (!p->Valid || p->Priority <= best)
            continue;
        if (re.SetExpression(p->AutoDetect) && re.Exec(text)) {
            result = std::uint8_t(p->Id & 0xFF);
            best = p->Priority;
        }
    }
    return result;
}

bool TSubtitleParsers::LoadSubtitles(const QStringList *Lines, TGenSubtitles *Subs, QStringList *Errors,
                                     std::uint8_t Id) const
{
    const TSubtitleParser *p = FindById(Id);
    if (!p)
        return false;
    // Missing Lines or Subs skip the reading but still give true, since the result only tells
    // whether the id is known. Trouble inside the text has to be looked for in Errors.
    if (Lines && Subs)
        LoadUserFormat(*p, JoinTextLines(*Lines), Subs, Errors, GlobalStyles);
    return true;
}

bool TSubtitleParsers::SaveSubtitles(QStringList *Lines, TGenSubtitles *Subs, std::uint8_t Id) const
{
    const TSubtitleParser *p = FindById(Id);
    if (!p)
        return false;
    if (Lines && Subs) {
        QString text;
        SaveUserFormat(*p, text, Subs, GlobalStyles);
        *Lines = SplitTextLines(text);
    }
    return true;
}

QStringList SplitTextLines(const QString &Text)
{
    return StoreTextLines(Text);
}

QString JoinTextLines(const QStringList &Lines)
{
    // The exact length is added up first so that the text is allocated once. For "a" and "bc" that
    // is 3 + 4 = 7 characters. An empty list gives an empty text.
    qsizetype size = 0;
    for (const QString &l : Lines)
        size += l.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString &l : Lines) {
        text += l;
        text += QLatin1String("\r\n");
    }
    return text;
}
