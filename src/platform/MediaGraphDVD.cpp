// The DVD navigation of the media graph (MediaGraph.h): the DVD source's menus, buttons and angles
// through GStreamer's navigation interface, and its titles and chapters through the source's own
// "title" and "chapter" formats.
#include "MediaGraph.h"

#include <gst/video/navigation.h>

namespace {

GstFormat dvdFormat(const char *nick)
{
    return gst_format_get_by_nick(nick);
}

} // namespace

bool MediaGraph::SendDVDCommand(GstNavigationCommand command)
{
    if (!m_pipeline || !m_dvd || !GST_IS_NAVIGATION(m_pipeline))
        return false;
    // Through playbin's own navigation interface the command takes the video path only, so the
    // source gets it once (an event sent to the whole graph reaches it through every sink).
    gst_navigation_send_command(GST_NAVIGATION(m_pipeline), command);
    return true;
}

bool MediaGraph::SendDVDMouse(bool release, double x, double y)
{
    if (!m_pipeline || !m_dvd || !GST_IS_NAVIGATION(m_pipeline))
        return false;
    gst_navigation_send_mouse_event(GST_NAVIGATION(m_pipeline), release ? "mouse-button-release" : "mouse-move",
                                    release ? 1 : 0, x, y);
    return true;
}

bool MediaGraph::DVDPosition(int &title, int &chapter) const
{
    const GstFormat titleFormat = dvdFormat("title");
    const GstFormat chapterFormat = dvdFormat("chapter");
    gint64 t = 0, c = 0;
    if (!m_pipeline || !m_dvd || titleFormat == GST_FORMAT_UNDEFINED || chapterFormat == GST_FORMAT_UNDEFINED
        || !gst_element_query_position(m_pipeline, titleFormat, &t)
        || !gst_element_query_position(m_pipeline, chapterFormat, &c))
        return false;
    title = int(std::max<gint64>(t, 0));
    chapter = int(std::max<gint64>(c, 0));
    return true;
}

int MediaGraph::DVDChapterCount() const
{
    const GstFormat chapterFormat = dvdFormat("chapter");
    gint64 count = 0;
    if (!m_pipeline || !m_dvd || chapterFormat == GST_FORMAT_UNDEFINED
        || !gst_element_query_duration(m_pipeline, chapterFormat, &count))
        return 0;
    return int(std::max<gint64>(count, 0));
}

bool MediaGraph::SeekDVDChapter(int chapter)
{
    int title = 0, current = 0;
    // A seek inside a menu hangs the source; a chapter the title lacks leaves it without a segment.
    if (!DVDPosition(title, current) || title <= 0 || chapter < 1 || chapter > DVDChapterCount())
        return false;
    gst_element_get_state(m_pipeline, nullptr, nullptr, GstClockTime(SeekTimeoutMs) * GST_MSECOND);
    dropPendingAsyncDone();
    if (!gst_element_seek(m_pipeline, double(m_rate), dvdFormat("chapter"), GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET,
                          chapter, GST_SEEK_TYPE_NONE, -1))
        return false;
    return waitForAsyncDone(SeekTimeoutMs);
}

QList<GstNavigationCommand> MediaGraph::DVDCommands() const
{
    QList<GstNavigationCommand> commands;
    if (!m_pipeline || !m_dvd)
        return commands;
    GstQuery *query = gst_navigation_query_new_commands();
    if (gst_element_query(m_pipeline, query)) {
        guint n = 0;
        gst_navigation_query_parse_commands_length(query, &n);
        for (guint i = 0; i < n; ++i) {
            GstNavigationCommand command = GST_NAVIGATION_COMMAND_INVALID;
            if (gst_navigation_query_parse_commands_nth(query, i, &command))
                commands.append(command);
        }
    }
    gst_query_unref(query);
    return commands;
}
