#pragma once
// The parts of a session the engine's files share: the pipeline's flags and the
// recording branch with its writer.
#include "video/AsfWriter.h"
#include "video/MediaPlayer.h"

#include <atomic>
#include <gst/app/gstappsink.h>

struct MediaPlayer::Pipeline {
    std::atomic<bool> failed{false};
};

struct MediaPlayer::Recording {
    AsfWriter writer;
    GstRef<GstElement> branch;
    GstRef<GstPad> teePad;
    std::atomic<bool> ended{false};

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data);
    static void OnEos(GstAppSink*, gpointer data) { static_cast<Recording*>(data)->ended = true; }
};
