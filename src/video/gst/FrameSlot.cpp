#include "video/gst/FrameSlot.h"

#include <gst/video/video.h>

namespace {
// Ties the mapping to the sample that owns its buffer; ReleaseFrame undoes both once the frame is
// no longer used.
struct MappedFrame {
    GstVideoFrame frame;
    GstSample* sample;
};

// Unmaps first, while the sample still keeps the buffer alive.
void ReleaseFrame(void* info)
{
    auto* mapped = static_cast<MappedFrame*>(info);
    gst_video_frame_unmap(&mapped->frame);
    gst_sample_unref(mapped->sample);
    delete mapped;
}

GstFlowReturn OnSample(GstAppSink* sink, gpointer slot)
{
    if (GstSample* sample = gst_app_sink_pull_sample(sink))
        static_cast<FrameSlot*>(slot)->Store(sample);
    // Reports success even when no frame was stored, so one unusable sample does not stop the
    // stream.
    return GST_FLOW_OK;
}

// Preroll supplies a picture while the pipeline is paused, before samples flow.
GstFlowReturn OnPreroll(GstAppSink* sink, gpointer slot)
{
    if (GstSample* sample = gst_app_sink_pull_preroll(sink))
        static_cast<FrameSlot*>(slot)->Store(sample);
    return GST_FLOW_OK;
}
}

// Takes over the sample on every path: it is released here on failure, or later by ReleaseFrame. A
// null frame means an unsupported format or a failed mapping.
VideoFrame FrameOfSample(GstSample* sample)
{
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstVideoFormat format = caps && buffer && gst_video_info_from_caps(&info, caps) ? GST_VIDEO_INFO_FORMAT(&info)
                                                                                          : GST_VIDEO_FORMAT_UNKNOWN;
    if (format != GST_VIDEO_FORMAT_BGRx && format != GST_VIDEO_FORMAT_I420) {
        gst_sample_unref(sample);
        return VideoFrame();
    }
    auto* mapped = new MappedFrame{{}, sample};
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        gst_sample_unref(sample);
        delete mapped;
        return VideoFrame();
    }
    VideoFrame frame;
    const GstVideoFrame& f = mapped->frame;
    if (format == GST_VIDEO_FORMAT_BGRx) {
        // BGRx in memory is RGB32 on a little-endian machine.
        frame = VideoFrame(QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&f, 0)), GST_VIDEO_FRAME_WIDTH(&f),
                                  GST_VIDEO_FRAME_HEIGHT(&f), GST_VIDEO_FRAME_PLANE_STRIDE(&f, 0), QImage::Format_RGB32,
                                  ReleaseFrame, mapped));
    } else {
        auto planes = std::make_shared<VideoFrame::Yuv420>();
        planes->y = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&f, 0));
        planes->u = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&f, 1));
        planes->v = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&f, 2));
        planes->yStride = GST_VIDEO_FRAME_PLANE_STRIDE(&f, 0);
        planes->uStride = GST_VIDEO_FRAME_PLANE_STRIDE(&f, 1);
        planes->vStride = GST_VIDEO_FRAME_PLANE_STRIDE(&f, 2);
        planes->size = QSize(GST_VIDEO_FRAME_WIDTH(&f), GST_VIDEO_FRAME_HEIGHT(&f));
        gdouble kr = 0, kb = 0;
        // A matrix without these constants leaves the BT.601 defaults of Yuv420 in place.
        if (gst_video_color_matrix_get_Kr_Kb(info.colorimetry.matrix, &kr, &kb)) {
            planes->kr = kr;
            planes->kb = kb;
        }
        // Only a declared 16-235 range counts as video range; an unknown one is taken as full.
        planes->fullRange = info.colorimetry.range != GST_VIDEO_COLOR_RANGE_16_235;
        planes->keeper = std::shared_ptr<void>(mapped, ReleaseFrame);
        frame = VideoFrame(std::move(planes));
    }
    return frame;
}

void FrameSlot::Store(GstSample* sample)
{
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const qint64 time = buffer && GST_BUFFER_PTS_IS_VALID(buffer) ? qint64(GST_BUFFER_PTS(buffer)) : -1;
    VideoFrame frame = FrameOfSample(sample);
    if (frame.IsNull())
        return;
    VideoFrame previous;
    {
        QMutexLocker lock(&m_mutex);
        previous = std::exchange(m_latest, std::move(frame));
        m_latestTime = time;
    }
    m_serial.fetch_add(1, std::memory_order_release);
    if (m_onStore)
        m_onStore();
    // The previous frame goes back to its pool outside the lock.
}

VideoFrame FrameSlot::Latest() const
{
    QMutexLocker lock(&m_mutex);
    // The copy shares the pixels, so the lock is held only briefly.
    return m_latest;
}

qint64 FrameSlot::LatestTime() const
{
    QMutexLocker lock(&m_mutex);
    return m_latestTime;
}

void FrameSlot::Clear()
{
    // Declared before the lock, so it is destroyed after the unlock and the frame is released
    // outside the mutex.
    VideoFrame previous;
    QMutexLocker lock(&m_mutex);
    previous = std::exchange(m_latest, VideoFrame());
    m_latestTime = -1;
}

void FrameSlot::Attach(GstAppSink* sink)
{
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = OnSample;
    callbacks.new_preroll = OnPreroll;
    // The sink copies the callbacks but keeps only a pointer to the slot, which must outlive their
    // use.
    gst_app_sink_set_callbacks(sink, &callbacks, this, nullptr);
}
