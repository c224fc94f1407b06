#pragma once
// The parts of a session the engine's files share: the pipeline's flags and the
// recording branch with its writer.
#include "video/AsfBackend.h"
#include "video/gst/GstMediaEngine.h"

#include <atomic>
#include <memory>
#include <gst/app/gstappsink.h>

struct GstMediaEngine::Pipeline {
    std::atomic<bool> failed{false};
};

struct GstMediaEngine::Recording {
    std::unique_ptr<AsfWriterBackend> writer;
    GstRef<GstElement> branch;
    GstRef<GstPad> teePad;
    std::atomic<bool> ended{false};
    bool lowSpaceTold = false;

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data);
    static void OnEos(GstAppSink*, gpointer data) { static_cast<Recording*>(data)->ended = true; }
};
