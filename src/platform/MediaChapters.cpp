#include "MediaChapters.h"

#include <gst/gst.h>

#include "MediaGraph.h"

namespace {

// Hands each object of the iterator to Visit until Visit returns true or the iterator ends.
template <typename F>
void visitEach(GstIterator *it, F &&Visit)
{
    GValue value = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(it, &value)) {
        case GST_ITERATOR_OK:
            done = Visit(g_value_get_object(&value));
            g_value_reset(&value);
            break;
        case GST_ITERATOR_RESYNC: gst_iterator_resync(it); break;
        default: done = true; break;
        }
    }
    g_value_unset(&value);
    gst_iterator_free(it);
}

// The graph's first element made by the Matroska demuxer's factory.
GstElementRef findMatroskaDemuxer(GstElement *pipeline)
{
    GstElementRef found;
    if (!GST_IS_BIN(pipeline))
        return found;
    visitEach(gst_bin_iterate_recurse(GST_BIN(pipeline)), [&](gpointer object) {
        auto *element = GST_ELEMENT(object);
        GstElementFactory *factory = gst_element_get_factory(element);
        if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "matroskademux") == 0)
            found = GstElementRef::share(element);
        return bool(found);
    });
    return found;
}

// The table of contents on one of the element's source pads; nullptr when none carries one.
GstToc *tocOf(GstElement *element)
{
    GstToc *toc = nullptr;
    visitEach(gst_element_iterate_src_pads(element), [&](gpointer object) {
        if (GstEvent *event = gst_pad_get_sticky_event(GST_PAD(object), GST_EVENT_TOC, 0)) {
            gst_event_parse_toc(event, &toc, nullptr);  // a reference of its own
            gst_event_unref(event);
        }
        return toc != nullptr;
    });
    return toc;
}

Extended seconds(gint64 nanoseconds)
{
    return nanoseconds < 0 ? Extended(0) : Extended(nanoseconds) / Extended(GST_SECOND);
}

QString titleOf(const GstTocEntry *entry)
{
    QString title;
    if (const GstTagList *tags = gst_toc_entry_get_tags(entry)) {
        gchar *text = nullptr;
        if (gst_tag_list_get_string(tags, GST_TAG_TITLE, &text) && text)
            title = QString::fromUtf8(text);
        g_free(text);
    }
    return title;
}

// Adds the chapters among Entries below ParentId, and theirs below them, one level at a time (no
// recursion: the depth of a table comes from the file).
void addChapters(TChapterTable &table, GList *entries, quint32 parentId)
{
    std::vector<std::pair<GList *, quint32>> pending{{entries, parentId}};
    while (!pending.empty()) {
        auto [list, parent] = pending.back();
        pending.pop_back();
        for (GList *l = list; l; l = l->next) {
            auto *entry = static_cast<GstTocEntry *>(l->data);
            if (gst_toc_entry_get_entry_type(entry) != GST_TOC_ENTRY_TYPE_CHAPTER)
                continue;
            gint64 start = 0, stop = 0;
            if (!gst_toc_entry_get_start_stop_times(entry, &start, &stop))
                start = stop = -1;
            const quint32 id = table.Add(parent, seconds(start), seconds(stop), titleOf(entry));
            if (id == TChapterTable::NoChapter)
                continue;
            if (GList *sub = gst_toc_entry_get_sub_entries(entry))
                pending.emplace_back(sub, id);
        }
    }
}

}  // namespace

bool ReadMediaChapters(MediaGraph *Graph, TChapterTable &Table)
{
    Table = TChapterTable();
    if (!Graph || Graph->IsEmpty())
        return false;
    const GstElementRef demuxer = findMatroskaDemuxer(Graph->Pipeline());
    if (!demuxer)
        return false;
    GstToc *toc = tocOf(demuxer.get());
    if (!toc)
        return false;
    // The chapters of the first edition; a table without editions holds its chapters at the top.
    GList *entries = gst_toc_get_entries(toc);
    for (GList *l = entries; l; l = l->next) {
        auto *entry = static_cast<GstTocEntry *>(l->data);
        if (gst_toc_entry_get_entry_type(entry) == GST_TOC_ENTRY_TYPE_EDITION) {
            entries = gst_toc_entry_get_sub_entries(entry);
            break;
        }
    }
    addChapters(Table, entries, 0);
    gst_toc_unref(toc);
    return !Table.IsEmpty();
}

// ---- DVD title and chapter jumps ----

namespace {

// A position or count of the DVD source's title or chapter format; -1 when it cannot be asked.
gint64 dvdQuery(GstElement *pipeline, const char *nick, bool duration)
{
    const GstFormat format = gst_format_get_by_nick(nick);
    gint64 value = -1;
    if (format == GST_FORMAT_UNDEFINED)
        return -1;
    const gboolean ok = duration ? gst_element_query_duration(pipeline, format, &value)
                                 : gst_element_query_position(pipeline, format, &value);
    return ok ? value : -1;
}

bool dvdSeek(MediaGraph *Graph, const char *nick, gint64 value)
{
    const GstFormat format = gst_format_get_by_nick(nick);
    if (format == GST_FORMAT_UNDEFINED)
        return false;
    if (!gst_element_seek_simple(Graph->Pipeline(), format, GST_SEEK_FLAG_FLUSH, value))
        return false;
    Graph->WaitForState(Graph->PrerollTimeoutMs);
    return true;
}

// The graph plays a DVD title (not a menu) and Title is one of the disc's titles.
bool mayJumpToTitle(MediaGraph *Graph, int Title)
{
    if (!Graph || Graph->IsEmpty() || !Graph->IsDVD())
        return false;
    // Title 0 is a menu: a jump out of an endless menu never returns.
    if (dvdQuery(Graph->Pipeline(), "title", false) < 1)
        return false;
    const gint64 titles = dvdQuery(Graph->Pipeline(), "title", true);
    return Title >= 1 && Title <= titles;
}

}  // namespace

bool PlayDVDTitle(MediaGraph *Graph, int Title)
{
    return mayJumpToTitle(Graph, Title) && dvdSeek(Graph, "title", Title);
}

bool PlayDVDChapterInTitle(MediaGraph *Graph, int Title, int Chapter)
{
    if (!mayJumpToTitle(Graph, Title) || Chapter < 1)
        return false;
    if (dvdQuery(Graph->Pipeline(), "title", false) != Title && !dvdSeek(Graph, "title", Title))
        return false;
    // A chapter past the title's last flushes the output and stops it: asked first.
    const gint64 chapters = dvdQuery(Graph->Pipeline(), "chapter", true);
    if (Chapter > chapters)
        return false;
    return dvdSeek(Graph, "chapter", Chapter);
}
