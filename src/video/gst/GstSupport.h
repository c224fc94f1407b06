#pragma once
// Owning handles for GStreamer objects, and the one-time initialisation.
#include <gst/gst.h>
#include <memory>

// Initialises GStreamer once per process (any thread); false when it cannot start.
bool EnsureGStreamer();

// The element's running time now, on its pipeline's clock; GST_CLOCK_TIME_NONE before
// it has a clock (not yet playing).
GstClockTime RunningTimeNow(GstElement* element);

struct GstObjectUnref {
    void operator()(gpointer object) const { if (object) gst_object_unref(object); }
};
struct GstMiniObjectUnref {
    void operator()(gpointer object) const { if (object) gst_mini_object_unref(GST_MINI_OBJECT_CAST(object)); }
};

// A reference to a GstObject (element, pad, bus, device ...). Adopt floating
// references with gst_object_ref_sink before handing them over.
template <class T>
using GstRef = std::unique_ptr<T, GstObjectUnref>;
// A reference to a mini object (caps, sample, message, buffer, event).
template <class T>
using GstMiniRef = std::unique_ptr<T, GstMiniObjectUnref>;

template <class T>
GstRef<T> AdoptFloating(T* object)
{
    return GstRef<T>(object ? static_cast<T*>(gst_object_ref_sink(object)) : nullptr);
}
