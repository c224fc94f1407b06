#pragma once
// The part of a session the engine's files share: the recording branch with its writer.
#include "video/AsfBackend.h"
#include "video/gst/GstMediaEngine.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <gst/app/gstappsink.h>

// The camera's frame numbers, as its driver counts them (v4l2src hands them on in the
// buffer offset): a number skipped is a frame the driver lost. Read before the decoder,
// which forgets them.
struct CameraFrameNumbers {
    std::atomic<bool> numbered{false};  // the camera numbers its frames
    std::atomic<qint64> skipped{0};
    guint64 last = GST_BUFFER_OFFSET_NONE;  // touched by the camera's streaming thread only

    static GstPadProbeReturn OnFrame(GstPad*, GstPadProbeInfo* info, gpointer data);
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
    // Frames lost before the file: those the camera missed, by its frame numbers, or by
    // its stamps when it gives none, and those the full queue let go, which went in and
    // never came out.
    std::shared_ptr<CameraFrameNumbers> numbers = std::make_shared<CameraFrameNumbers>();
    GstRef<GstPad> numbersPad;
    gulong numbersProbe = 0;
    std::atomic<qint64> missed{0};
    std::atomic<qint64> queuedIn{0};
    std::atomic<qint64> queuedOut{0};
    GstRef<GstElement> queue;
    bool lowSpaceTold = false;
    // Set by the streaming thread once it has woken the interface for the writer's news.
    std::atomic<bool> cutShortPosted{false};
    std::atomic<bool> lowSpacePosted{false};

    // Its end: once asked for, the branch's own thread finishes the file when the end of
    // stream comes out of the encoder, and wakes the interface thread through `wake`.
    // The mutex keeps the writer to one thread at a time from then on.
    std::mutex endMutex;
    std::condition_variable endReached;
    bool ending = false;
    bool finished = false;  // the writer's Finish ran; its outcome says how it went
    RecordingCut cause = RecordingCut::None;
    quint64 serial = 0;
    bool detached = false;  // taken out of its pipeline, which has closed
    std::function<void()> wake;

    static GstFlowReturn OnSample(GstAppSink* sink, gpointer data);
    static void OnEos(GstAppSink*, gpointer data) { static_cast<Recording*>(data)->OnEnd(); }
    static GstPadProbeReturn OnFrameIn(GstPad*, GstPadProbeInfo* info, gpointer data);
    static GstPadProbeReturn OnFrameOut(GstPad*, GstPadProbeInfo*, gpointer data)
    {
        ++static_cast<Recording*>(data)->queuedOut;
        return GST_PAD_PROBE_OK;
    }
    void OnEnd();
    void StopCountingNumbers();
    // Finishes the file unless the branch's thread did; the branch has stopped.
    void FinishWriter();
    qint64 Dropped() const;
};
