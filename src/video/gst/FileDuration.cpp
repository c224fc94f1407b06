#include "video/gst/FileDuration.h"

#include "video/gst/GstSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <algorithm>
#include <mutex>

namespace {
// A duration that leaves the file fewer bytes a second than this (8 kbit/s) is checked
// against its packets: no video lasts that long on so little data, a damaged header can.
constexpr double kLeastBytesPerSecond = 1000;
// Reading a file to its end without decoding runs at the disk's speed; beyond this the
// duration is given as unknown.
constexpr qint64 kPacketWalkLimitMs = 120 * 1000;
// How often a reading looks whether it was cancelled.
constexpr GstClockTime kCancelCheck = 20 * GST_MSECOND;

// The span of the packets of every stream, as the demuxer times them.
struct PacketSpan {
    std::mutex mutex;
    GstClockTime first = GST_CLOCK_TIME_NONE;
    GstClockTime end = GST_CLOCK_TIME_NONE;
};

GstPadProbeReturn NotePacket(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    const GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime start = GST_BUFFER_PTS_IS_VALID(buffer) ? GST_BUFFER_PTS(buffer) : GST_BUFFER_DTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(start))
        return GST_PAD_PROBE_OK;
    const GstClockTime end = start + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
    auto* span = static_cast<PacketSpan*>(data);
    const std::lock_guard lock(span->mutex);
    if (!GST_CLOCK_TIME_IS_VALID(span->first) || start < span->first)
        span->first = start;
    if (!GST_CLOCK_TIME_IS_VALID(span->end) || end > span->end)
        span->end = end;
    return GST_PAD_PROBE_OK;
}

// Each stream the demuxer finds ends in a sink that takes its packets as fast as they come.
void DrainStream(GstElement* demuxer, GstPad* pad, gpointer data)
{
    GstRef<GstObject> bin(gst_element_get_parent(demuxer));
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!bin || !sink)
        return;
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add(GST_BIN(bin.get()), sink);
    GstRef<GstPad> sinkPad(gst_element_get_static_pad(sink, "sink"));
    gst_pad_add_probe(sinkPad.get(), GST_PAD_PROBE_TYPE_BUFFER, NotePacket, data, nullptr);
    gst_pad_link(pad, sinkPad.get());
    gst_element_sync_state_with_parent(sink);
}

// How long the file's packets last from the first to the end of the last, read by
// demuxing the whole file without decoding it; -1 when it cannot be read to its end.
double PacketSeconds(const QString& path, const std::atomic<bool>* cancel)
{
    const GstRef<GstElement> pipeline(AdoptFloating(gst_pipeline_new(nullptr)));
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* demuxer = gst_element_factory_make("parsebin", nullptr);
    if (!pipeline || !source || !demuxer)
        return -1;
    g_object_set(source, "location", QFile::encodeName(path).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, demuxer, nullptr);
    PacketSpan span;
    g_signal_connect(demuxer, "pad-added", G_CALLBACK(DrainStream), &span);
    if (!gst_element_link(source, demuxer) || gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        return -1;
    }
    const GstRef<GstBus> bus(gst_element_get_bus(pipeline.get()));
    GstMiniRef<GstMessage> message;
    QElapsedTimer clock;
    clock.start();
    while (!message && !(cancel && *cancel) && !clock.hasExpired(kPacketWalkLimitMs))
        message.reset(gst_bus_timed_pop_filtered(bus.get(), kCancelCheck, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    if (!message || GST_MESSAGE_TYPE(message.get()) != GST_MESSAGE_EOS || !GST_CLOCK_TIME_IS_VALID(span.end))
        return -1;
    return double(span.end - span.first) / GST_SECOND;
}
}

bool DurationIsSuspect(const QString& path, double seconds)
{
    return seconds > 0 && QFileInfo(path).size() / seconds < kLeastBytesPerSecond;
}

double CheckedDuration(const QString& path, double seconds, const std::atomic<bool>* cancel)
{
    if (!DurationIsSuspect(path, seconds))
        return seconds;
    const double spanned = PacketSeconds(path, cancel);
    if (spanned < 0)
        return -1;
    return std::min(seconds, spanned);
}


DurationCheck::DurationCheck(const QString& path, double seconds, std::function<void(double)> done)
    : m_thread([this, path, seconds, done = std::move(done)] {
          const double checked = CheckedDuration(path, seconds, &m_cancel);
          if (!m_cancel)
              done(checked);
      })
{
}

DurationCheck::~DurationCheck()
{
    m_cancel = true;
    m_thread.join();
}
