/*
 * Makes one attempt at gst_init_check and keeps its outcome, so a failed start is never retried.
 */
#include "video/gst/GstSupport.h"

#include <mutex>

bool EnsureGStreamer()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        GError* error = nullptr;
        started = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
    });
    return started;
}
