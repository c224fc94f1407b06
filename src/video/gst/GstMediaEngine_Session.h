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
    // The camera's frame time, for the frames missing between two stamps.
    GstClockTime frameInterval = 0;
    // Touched by the camera's streaming thread only.
    GstClockTime lastStamp = GST_CLOCK_TIME_NONE;
    // The first frame's stamp: where the recording's clock starts.
    std::atomic<GstClockTime> firstStamp{GST_CLOCK_TIME_NONE};
    // Frames lost before the file: those the camera missed, seen in its stamps, and
    // those the full queue let go, which went in and never came out.
    std::atomic<qint64> missed{0};
    std::atomic<qint64> queuedIn{0};
    std::atomic<qint64> queuedOut{0};
    GstRef<GstElement> queue;
    bool lowSpaceTold = false;

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data);
    static void OnEos(GstAppSink*, gpointer data) { static_cast<Recording*>(data)->ended = true; }
    static GstPadProbeReturn OnFrameIn(GstPad*, GstPadProbeInfo* info, gpointer data);
    static GstPadProbeReturn OnFrameOut(GstPad*, GstPadProbeInfo*, gpointer data)
    {
        ++static_cast<Recording*>(data)->queuedOut;
        return GST_PAD_PROBE_OK;
    }
    qint64 Dropped() const;
};
