/*
 * Climbs from the peer of a selector pad through its parents to the nearest uridecodebin and reads
 * that element's URI, holding a reference on each object while it looks at it.
 */
#include "PlaybinStreams.h"

QString PlaybinStreamSourceUri(GstPad *selectorPad)
{
    GstPad *peer = selectorPad ? gst_pad_get_peer(selectorPad) : nullptr;
    GstObject *o = peer ? gst_object_get_parent(GST_OBJECT(peer)) : nullptr;
    if (peer)
        gst_object_unref(peer);
    QString uri;
    while (o) {
        GstElementFactory *factory = GST_IS_ELEMENT(o) ? gst_element_get_factory(GST_ELEMENT(o)) : nullptr;
        if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "uridecodebin") == 0) {
            gchar *value = nullptr;
            g_object_get(o, "uri", &value, nullptr);
            uri = QString::fromUtf8(value ? value : "");
            g_free(value);
            gst_object_unref(o);
            break;
        }
        // The parent is fetched while o is still referenced; releasing o first could free it.
        GstObject *parent = gst_object_get_parent(o);
        gst_object_unref(o);
        o = parent;
    }
    return uri;
}
