#pragma once
// Takes an element factory out of GStreamer's registry for the life of the object, as if its plugin
// were not installed, and puts it back afterwards.
#include "MediaGraph.h"

class HiddenFactory
{
public:
    explicit HiddenFactory(const char *name)
    {
        EnsureGStreamer();
        m_feature = gst_registry_find_feature(gst_registry_get(), name, GST_TYPE_ELEMENT_FACTORY);
        if (m_feature)
            gst_registry_remove_feature(gst_registry_get(), m_feature);
    }
    ~HiddenFactory()
    {
        if (!m_feature)
            return;
        gst_registry_add_feature(gst_registry_get(), m_feature);
        gst_object_unref(m_feature);
    }
    HiddenFactory(const HiddenFactory &) = delete;
    HiddenFactory &operator=(const HiddenFactory &) = delete;
    bool hidden() const { return m_feature != nullptr; }

private:
    GstPluginFeature *m_feature = nullptr;
};
