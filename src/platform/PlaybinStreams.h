#pragma once
// What playbin's stream selectors are fed from.
#include <QString>
#include <gst/gst.h>

// The URI of the uridecodebin that feeds a pad of playbin's stream selectors (a pad of "get-text-pad" and
// the like), empty when none: the film's URI, or the subtitle file's for its stream.
QString PlaybinStreamSourceUri(GstPad *selectorPad);
