#include "AsfTestSupport.h"

#include "video/gst/GstSupport.h"

#include <gst/app/gstappsink.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <sys/wait.h>

namespace AsfTest {

const std::vector<Unit>& Clip()
{
    // A function-local static, so the encoding runs on the first call only. When GStreamer or the
    // pipeline is not available the list stays empty, and the size check in RecordingTest::SetUp
    // stops the test.
    static const std::vector<Unit> units = [] {
        std::vector<Unit> result;
        if (!EnsureGStreamer())
            return result;
        // At 15 fps a key frame at most 30 frames apart gives units 0 and 30 as key frames, at 0
        // and 2 s. zerolatency avoids reordered frames, config-interval=-1 repeats the parameter
        // sets with each key frame so that decoding can start there, and alignment=au makes each
        // buffer one whole access unit.
        const QByteArray description =
            "videotestsrc num-buffers=" + QByteArray::number(kClipFrames) +
            " ! video/x-raw,width=320,height=240,framerate=15/1"
            " ! x264enc speed-preset=ultrafast tune=zerolatency key-int-max=30"
            " ! h264parse config-interval=-1 ! video/x-h264,stream-format=byte-stream,alignment=au"
            " ! appsink name=sink sync=false";
        GError* error = nullptr;
        // gst_parse_launch can set an error and still return a pipeline, so the error is freed on
        // its own and the pipeline tested separately.
        GstRef<GstElement> pipeline = AdoptFloating(gst_parse_launch(description.constData(), &error));
        if (error)
            g_error_free(error);
        if (!pipeline)
            return result;
        GstRef<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
        // Null at the end of the stream, or when nothing comes for 10 s.
        while (GstMiniRef<GstSample> sample{gst_app_sink_try_pull_sample(GST_APP_SINK(sink.get()), 10 * GST_SECOND)}) {
            GstBuffer* buffer = gst_sample_get_buffer(sample.get());
            GstMapInfo map;
            if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
                continue;
            // The bytes are copied because the mapping ends below. A missing time,
            // GST_CLOCK_TIME_NONE, has all bits set and becomes -1 as a qint64, the same value
            // Unit uses by default. GStreamer marks the units that depend on others, so a key unit
            // is one without the flag.
            result.push_back({QByteArray(reinterpret_cast<const char*>(map.data), qsizetype(map.size)),
                              qint64(GST_BUFFER_PTS(buffer)), qint64(GST_BUFFER_DTS(buffer)),
                              !GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT)});
            gst_buffer_unmap(buffer, &map);
        }
        gst_element_set_state(pipeline.get(), GST_STATE_NULL);
        return result;
    }();
    return units;
}

bool WriteUnit(AsfWriter& writer, const Unit& unit, qint64 ptsNs, qint64 dtsNs)
{
    return writer.Write(reinterpret_cast<const quint8*>(unit.data.constData()), unit.data.size(), ptsNs, dtsNs,
                        unit.key);
}

// Stops at the first unit the writer refuses, leaving the writer's Error() for the caller to read.
bool WriteUnits(AsfWriter& writer, size_t first)
{
    const auto& units = Clip();
    for (size_t i = first; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (!WriteUnit(writer, unit, unit.ptsNs, unit.dtsNs))
            return false;
    }
    return true;
}

Playback PlayToEnd(const QString& path)
{
    Playback playback;
    GstRef<GstElement> playbin = AdoptFloating(gst_element_factory_make("playbin", nullptr));
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink)
        return playback;
    // The handoff callback runs on a streaming thread while this thread waits on the bus, hence
    // the atomic counter.
    std::atomic<int> frames{0};
    g_object_set(sink, "sync", FALSE, "signal-handoffs", TRUE, nullptr);
    g_signal_connect(sink, "handoff", G_CALLBACK(+[](GstElement*, GstBuffer*, GstPad*, gpointer counter) {
                         ++*static_cast<std::atomic<int>*>(counter);
                     }),
                     &frames);
    g_object_set(playbin.get(), "uri", QUrl::fromLocalFile(path).toEncoded().constData(), "video-sink", sink,
                 nullptr);
    GstRef<GstBus> bus(gst_element_get_bus(playbin.get()));
    gst_element_set_state(playbin.get(), GST_STATE_PLAYING);
    // An error, or 30 s without either message, leaves reachedEnd false; the frame count and
    // duration are still filled in as far as they are known.
    GstMiniRef<GstMessage> message(gst_bus_timed_pop_filtered(
        bus.get(), 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    playback.reachedEnd = message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
    gint64 duration = -1;
    // Asked before the pipeline goes to NULL, where it no longer knows the duration.
    if (gst_element_query_duration(playbin.get(), GST_FORMAT_TIME, &duration))
        playback.seconds = duration / 1e9;
    // Going to NULL stops the streaming threads, so the count is final when read below and no
    // callback can touch the local counter after the return.
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    playback.frames = frames;
    return playback;
}

double KeyUnitSeekLandsAt(const QString& path, double seconds)
{
    GstRef<GstElement> playbin = AdoptFloating(gst_element_factory_make("playbin", nullptr));
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink)
        return -1;
    g_object_set(playbin.get(), "uri", QUrl::fromLocalFile(path).toEncoded().constData(), "video-sink", sink,
                 nullptr);
    GstRef<GstBus> bus(gst_element_get_bus(playbin.get()));
    // Used twice: going to PAUSED and the flushing seek each end in an ASYNC_DONE message once a
    // frame has reached the sink. An error or 10 s of silence counts as failure.
    auto prerolled = [&] {
        GstMiniRef<GstMessage> message(gst_bus_timed_pop_filtered(
            bus.get(), 10 * GST_SECOND, GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR)));
        return message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ASYNC_DONE;
    };
    double landed = -1;
    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
    // The order matters: a seek needs a prerolled pipeline, and only the second wait makes sure
    // that the sink holds the frame after the seek and not the first one.
    if (prerolled()
        && gst_element_seek_simple(playbin.get(), GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                   gint64(seconds * GST_SECOND))
        && prerolled()) {
        GstSample* sample = nullptr;
        g_object_get(sink, "last-sample", &sample, nullptr);
        // g_object_get hands over a reference of its own, which held releases.
        GstMiniRef<GstSample> held(sample);
        if (sample && GST_BUFFER_PTS_IS_VALID(gst_sample_get_buffer(sample)))
            landed = GST_BUFFER_PTS(gst_sample_get_buffer(sample)) / 1e9;
    }
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    return landed;
}

Probe ProbeFile(const QString& path)
{
    Probe probe;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return probe;
    AVPacket* packet = av_packet_alloc();
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const AVStream* stream = format->streams[0];
        probe.width = stream->codecpar->width;
        probe.height = stream->codecpar->height;
        if (format->duration != AV_NOPTS_VALUE)
            probe.seconds = format->duration / double(AV_TIME_BASE);
        // Gives the time of the next packet in file order, or -1 at the end or on a read error.
        // The packet is reused, so its data is released after each read.
        auto nextPacketSeconds = [&] {
            double seconds = -1;
            if (av_read_frame(format, packet) >= 0)  // the ASF demuxer gives decoding times only
                seconds = packet->dts * av_q2d(stream->time_base);
            av_packet_unref(packet);
            return seconds;
        };
        probe.firstSeconds = nextPacketSeconds();
        // With stream index -1 the target is in AV_TIME_BASE units, like format->duration.
        // BACKWARD asks for a key frame at or before the middle, so a 4 s clip may land at 2 s but
        // not later.
        if (probe.seconds > 0 && av_seek_frame(format, -1, format->duration / 2, AVSEEK_FLAG_BACKWARD) >= 0)
            probe.afterSeekSeconds = nextPacketSeconds();
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return probe;
}

std::vector<double> PacketTimes(const QString& path)
{
    std::vector<double> times;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return times;
    AVPacket* packet = av_packet_alloc();
    if (avformat_find_stream_info(format, nullptr) >= 0 && format->nb_streams == 1) {
        const double unit = av_q2d(format->streams[0]->time_base);
        while (av_read_frame(format, packet) >= 0) {
            times.push_back(packet->dts * unit);  // the ASF demuxer gives decoding times only
            av_packet_unref(packet);
        }
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return times;
}

void ExpectPlayable(const QString& path, int frames, double seconds, int framesMayLack)
{
    const Playback playback = PlayToEnd(path);
    EXPECT_TRUE(playback.reachedEnd);
    EXPECT_LE(playback.frames, frames);
    // With 60 frames and framesMayLack 1, 59 or 60 pass; with the default 0 the count must match
    // exactly.
    EXPECT_GE(playback.frames, frames - framesMayLack);
    EXPECT_NEAR(playback.seconds, seconds, 0.2);
    const Probe probe = ProbeFile(path);
    EXPECT_EQ(probe.width, 320);
    EXPECT_EQ(probe.height, 240);
    EXPECT_NEAR(probe.seconds, seconds, 0.2);
    EXPECT_NEAR(probe.firstSeconds, 0, 0.001);
    EXPECT_GE(probe.afterSeekSeconds, 0.0);
    EXPECT_LE(probe.afterSeekSeconds, seconds / 2);
    // The index takes a seek straight to the key frame before it (one every 2 s).
    EXPECT_NEAR(KeyUnitSeekLandsAt(path, 3.0), 2.0, 0.001);
}

// Polls every 10 ms, so a child that hangs cannot hang the test. After 30 s it is killed and then
// waited for again, which leaves no zombie; a child ended by a signal also gives -1.
int WaitForChild(pid_t child)
{
    QDeadlineTimer deadline(30000);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        QThread::msleep(10);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace AsfTest
