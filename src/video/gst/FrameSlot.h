#pragma once
// The latest decoded frame, written by a streaming thread and read by the interface.
// Frames are wrapped without copying: the frame keeps the GStreamer sample alive.
#include "video/VideoFrame.h"

#include <gst/app/gstappsink.h>

#include <QImage>
#include <QMutex>
#include <atomic>
#include <functional>

// A BGRx or I420 sample as a frame that keeps the sample mapped; a null frame for
// any other format. Takes the sample's reference.
VideoFrame FrameOfSample(GstSample* sample);

class FrameSlot {
public:
    // appsink callbacks: a BGRx or I420 sample becomes the latest frame.
    void Store(GstSample* sample);  // takes the sample's reference
    VideoFrame Latest() const;
    // The latest frame's presentation time in nanoseconds; -1 when it has none.
    qint64 LatestTime() const;
    // Counts the frames stored so far; a reader compares it to know whether anything new came.
    quint64 Serial() const { return m_serial.load(std::memory_order_acquire); }
    void Clear();

    // Connects an appsink's new-sample and new-preroll callbacks to this slot.
    void Attach(GstAppSink* sink);
    // Called on the streaming thread after each frame is stored; set while no sink
    // is attached.
    void SetOnStore(std::function<void()> onStore) { m_onStore = std::move(onStore); }

private:
    mutable QMutex m_mutex;
    VideoFrame m_latest;
    qint64 m_latestTime = -1;
    std::atomic<quint64> m_serial{0};
    std::function<void()> m_onStore;
};
