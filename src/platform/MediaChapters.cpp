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

bool PlayDVDTitle(MediaGraph *Graph, int Title)
{
    // The graph refuses a jump out of a menu (a jump out of an endless menu never returns) and a title
    // the disc does not have; a DVD that has played to its end takes it.
    return Graph && !Graph->IsEmpty() && Graph->IsDVD() && Graph->SeekDVDTitle(Title);
}

bool PlayDVDChapterInTitle(MediaGraph *Graph, int Title, int Chapter)
{
    if (!Graph || Graph->IsEmpty() || !Graph->IsDVD() || Chapter < 1)
        return false;
    int title = 0, chapter = 0;
    if (!Graph->DVDPosition(title, chapter) || title <= 0)
        return false;
    if ((title != Title || Graph->DVDEnded()) && !Graph->SeekDVDTitle(Title))
        return false;
    // A chapter past the title's last flushes the output and stops it: the graph asks first.
    return Graph->SeekDVDChapter(Chapter);
}
