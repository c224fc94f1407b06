#include "video/AsfWriter.h"
#include "video/GstSupport.h"

#include <gst/app/gstappsink.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// One H.264 access unit as the recording branch's appsink hands it over.
struct Unit {
    QByteArray data;
    qint64 ptsNs = -1;
    qint64 dtsNs = -1;
    bool key = false;
};

constexpr int kClipFrames = 60;  // 4 s at 15 fps, key frames at 0 and 2 s
constexpr double kClipSeconds = 4.0;

// The clip the recording branch would produce for a 320 x 240 camera, encoded once.
const std::vector<Unit>& Clip()
{
    static const std::vector<Unit> units = [] {
        std::vector<Unit> result;
        if (!EnsureGStreamer())
            return result;
        const QByteArray description =
            "videotestsrc num-buffers=" + QByteArray::number(kClipFrames) +
            " ! video/x-raw,width=320,height=240,framerate=15/1"
            " ! x264enc speed-preset=ultrafast tune=zerolatency key-int-max=30"
            " ! h264parse config-interval=-1 ! video/x-h264,stream-format=byte-stream,alignment=au"
            " ! appsink name=sink sync=false";
        GError* error = nullptr;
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

bool WriteUnits(AsfWriter& writer, size_t first = 0)
{
    const auto& units = Clip();
    for (size_t i = first; i < units.size(); ++i) {
        const Unit& unit = units[i];
        if (!writer.Write(reinterpret_cast<const quint8*>(unit.data.constData()), unit.data.size(), unit.ptsNs,
                          unit.dtsNs, unit.key))
            return false;
    }
    return true;
}

// A second GStreamer pipeline playing the file as fast as it decodes.
struct Playback {
    bool reachedEnd = false;
    int frames = 0;
    double seconds = -1;
};

Playback PlayToEnd(const QString& path)
{
    Playback playback;
    GstRef<GstElement> playbin = AdoptFloating(gst_element_factory_make("playbin", nullptr));
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink)
        return playback;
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
    GstMiniRef<GstMessage> message(gst_bus_timed_pop_filtered(
        bus.get(), 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    playback.reachedEnd = message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS;
    gint64 duration = -1;
    if (gst_element_query_duration(playbin.get(), GST_FORMAT_TIME, &duration))
        playback.seconds = duration / 1e9;
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    playback.frames = frames;
    return playback;
}

// Where a key-unit seek of a paused pipeline lands, in seconds; -1 when it fails.
double KeyUnitSeekLandsAt(const QString& path, double seconds)
{
    GstRef<GstElement> playbin = AdoptFloating(gst_element_factory_make("playbin", nullptr));
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !sink)
        return -1;
    g_object_set(playbin.get(), "uri", QUrl::fromLocalFile(path).toEncoded().constData(), "video-sink", sink,
                 nullptr);
    GstRef<GstBus> bus(gst_element_get_bus(playbin.get()));
    auto prerolled = [&] {
        GstMiniRef<GstMessage> message(gst_bus_timed_pop_filtered(
            bus.get(), 10 * GST_SECOND, GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR)));
        return message && GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ASYNC_DONE;
    };
    double landed = -1;
    gst_element_set_state(playbin.get(), GST_STATE_PAUSED);
    if (prerolled()
        && gst_element_seek_simple(playbin.get(), GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                                   gint64(seconds * GST_SECOND))
        && prerolled()) {
        GstSample* sample = nullptr;
        g_object_get(sink, "last-sample", &sample, nullptr);
        GstMiniRef<GstSample> held(sample);
        if (sample && GST_BUFFER_PTS_IS_VALID(gst_sample_get_buffer(sample)))
            landed = GST_BUFFER_PTS(gst_sample_get_buffer(sample)) / 1e9;
    }
    gst_element_set_state(playbin.get(), GST_STATE_NULL);
    return landed;
}

// What libavformat makes of the file: its duration, and where a seek to the middle lands.
struct Probe {
    double seconds = -1;
    int width = 0;
    int height = 0;
    double firstSeconds = -1;
    double afterSeekSeconds = -1;
};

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
        auto nextPacketSeconds = [&] {
            double seconds = -1;
            if (av_read_frame(format, packet) >= 0)  // the ASF demuxer gives decoding times only
                seconds = packet->dts * av_q2d(stream->time_base);
            av_packet_unref(packet);
            return seconds;
        };
        probe.firstSeconds = nextPacketSeconds();
        if (probe.seconds > 0 && av_seek_frame(format, -1, format->duration / 2, AVSEEK_FLAG_BACKWARD) >= 0)
            probe.afterSeekSeconds = nextPacketSeconds();
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return probe;
}

// The file plays to its end with every frame, lasts what it should and seeks.
// A killed writer may lose its last frame, still in the muxer's unfinished data packet.
void ExpectPlayable(const QString& path, int frames, double seconds, int framesMayLack = 0)
{
    const Playback playback = PlayToEnd(path);
    EXPECT_TRUE(playback.reachedEnd);
    EXPECT_LE(playback.frames, frames);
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

// Waits for a child process, with a deadline; its exit status, or -1.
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

class AsfWriterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_EQ(Clip().size(), size_t(kClipFrames));
        ASSERT_TRUE(Clip().front().key);
    }
    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST(RecordingFrameSize, FitsInsideFullHdKeepingTheAspectWithEvenSides)
{
    struct Case {
        quint32 width, height;
        QSize expected;
    };
    const Case cases[] = {
        {2592, 1944, {1440, 1080}},
        {1920, 1440, {1440, 1080}},
        {640, 480, {640, 480}},
        {1280, 720, {1280, 720}},
        {1920, 1080, {1920, 1080}},  // the largest size kept as it is
        {1922, 1080, {1920, 1078}},  // 1078.88 rounds to the odd 1079, made even
        {2001, 1000, {1920, 960}},   // 959.52: rounding gives 960, truncating 959
        {1001, 2160, {500, 1080}},   // 500.5 rounds away from zero to 501, made even
        {641, 481, {640, 480}},      // never enlarged, odd sides made even
        {3840, 2160, {1920, 1080}},
        {0, 0, {0, 0}},
        {0, 480, {0, 480}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RecordingFrameSize(c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST_F(AsfWriterTest, RecordingTakesItsNameOnlyWhenFinishedAndPlaysToItsEnd)
{
    const QString path = PathOf(QStringLiteral("clip.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1)) << writer.Error().toStdString();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(WriteUnits(writer)) << writer.Error().toStdString();
    const qint64 writeNs = timer.nsecsElapsed();
    EXPECT_EQ(writer.FramesWritten(), kClipFrames);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".part")));
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(writer.Finish()) << writer.Error().toStdString();
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    std::printf("[ figures  ] writer: %.1f us per frame (%lld bytes)\n", writeNs / 1e3 / kClipFrames,
                static_cast<long long>(QFileInfo(path).size()));
    ExpectPlayable(path, kClipFrames, kClipSeconds);
}

TEST_F(AsfWriterTest, RecordingStartsAtTheFirstKeyFrame)
{
    // Units 5 to 29 depend on a key frame the writer never saw: the file starts at the
    // next key frame, at time 0.
    const QString path = PathOf(QStringLiteral("late.wmv"));
    {
        AsfWriter writer;
        ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
        ASSERT_TRUE(WriteUnits(writer, 5));
        EXPECT_EQ(writer.FramesWritten(), kClipFrames - 30);
    }  // finished by the destructor
    ASSERT_TRUE(QFile::exists(path));
    const Playback playback = PlayToEnd(path);
    EXPECT_TRUE(playback.reachedEnd);
    EXPECT_EQ(playback.frames, kClipFrames - 30);
    EXPECT_NEAR(playback.seconds, 2.0, 0.2);
    EXPECT_NEAR(ProbeFile(path).firstSeconds, 0, 0.001);
}

TEST_F(AsfWriterTest, UnitsWithoutTimesFollowTheFrameRate)
{
    const QString path = PathOf(QStringLiteral("untimed.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
    for (const Unit& unit : Clip()) {
        ASSERT_TRUE(writer.Write(reinterpret_cast<const quint8*>(unit.data.constData()), unit.data.size(), -1, -1,
                                 unit.key))
            << writer.Error().toStdString();
    }
    ASSERT_TRUE(writer.Finish()) << writer.Error().toStdString();
    ExpectPlayable(path, kClipFrames, kClipSeconds);
}

TEST_F(AsfWriterTest, FinishWhileTheStreamingThreadWrites)
{
    // The clip again and again, about a frame a millisecond, until the writer is finished.
    const QString path = PathOf(QStringLiteral("stopped.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
    std::atomic<bool> refused{false};
    std::thread streaming([&] {
        for (qint64 pass = 0; pass < 10 && !refused; ++pass) {
            const qint64 offset = pass * qint64(kClipSeconds * 1e9);
            for (const Unit& unit : Clip()) {
                if (!writer.Write(reinterpret_cast<const quint8*>(unit.data.constData()), unit.data.size(),
                                  unit.ptsNs + offset, unit.dtsNs + offset, unit.key)) {
                    refused = true;
                    break;
                }
                QThread::usleep(1000);
            }
        }
    });
    QDeadlineTimer deadline(20000);
    while (writer.FramesWritten() < 90 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    const bool finished = writer.Finish();
    streaming.join();
    ASSERT_TRUE(finished) << writer.Error().toStdString();
    EXPECT_TRUE(refused);
    const int frames = int(writer.FramesWritten());
    EXPECT_GE(frames, 90);
    ExpectPlayable(path, frames, frames / 15.0);
}

TEST_F(AsfWriterTest, RefusedAndFailedRecordingsSayWhy)
{
    AsfWriter writer;
    const QString missing = PathOf(QStringLiteral("gone/clip.wmv"));
    EXPECT_FALSE(writer.Open(missing, 320, 240, 15, 1));
    EXPECT_TRUE(writer.Error().contains(QStringLiteral("does not exist"))) << writer.Error().toStdString();
    EXPECT_TRUE(writer.Error().contains(PathOf(QStringLiteral("gone")))) << writer.Error().toStdString();
    EXPECT_FALSE(writer.IsOpen());

    // An earlier recording of the same name is never written over.
    const QString taken = PathOf(QStringLiteral("taken.wmv"));
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier");
    file.close();
    EXPECT_FALSE(writer.Open(taken, 320, 240, 15, 1));
    EXPECT_TRUE(writer.Error().contains(QStringLiteral("already exists"))) << writer.Error().toStdString();
    EXPECT_FALSE(QFile::exists(taken + QStringLiteral(".part")));

    // Nothing but delta units: no file is left behind.
    const QString empty = PathOf(QStringLiteral("empty.wmv"));
    ASSERT_TRUE(writer.Open(empty, 320, 240, 15, 1));
    const Unit& delta = Clip()[1];
    EXPECT_TRUE(writer.Write(reinterpret_cast<const quint8*>(delta.data.constData()), delta.data.size(), delta.ptsNs,
                             delta.dtsNs, false));
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Error().isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("taken.wmv")});
}

TEST_F(AsfWriterTest, FullDiskIsReportedAndTheWrittenPartKept)
{
    // A file size limit plays the full disk in a child process.
    const QString path = PathOf(QStringLiteral("full.wmv"));
    Clip();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        AsfWriter writer;
        if (!writer.Open(path, 320, 240, 15, 1))
            _exit(10);
        if (WriteUnits(writer))
            _exit(11);
        if (!writer.Error().contains(QStringLiteral("File too large")))
            _exit(12);
        if (writer.Finish() || !writer.Error().contains(QStringLiteral("File too large")))
            _exit(13);
        _exit(0);
    }
    EXPECT_EQ(WaitForChild(child), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".part")));
}

TEST_F(AsfWriterTest, KilledRecordingIsRepairedAtTheNextStart)
{
    const QString path = PathOf(QStringLiteral("killed.wmv"));
    const QString part = path + QStringLiteral(".part");
    Clip();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AsfWriter writer;
        _exit(writer.Open(path, 320, 240, 15, 1) && WriteUnits(writer) ? 0 : 1);  // no trailer
    }
    ASSERT_EQ(WaitForChild(child), 0);
    ASSERT_TRUE(QFile::exists(part));
    ASSERT_FALSE(QFile::exists(path));
    // Cut: no duration, no seeking.
    EXPECT_LE(ProbeFile(part).seconds, 0.0);
    EXPECT_EQ(KeyUnitSeekLandsAt(part, 3.0), -1);

    EXPECT_EQ(RepairUnfinishedRecordings(m_dir.path()), QStringList{path});
    EXPECT_FALSE(QFile::exists(part));
    ExpectPlayable(path, kClipFrames, kClipSeconds, 1);
}

TEST_F(AsfWriterTest, RepairLeavesWhatItCannotOrMustNotTouch)
{
    auto writeFile = [this](const QString& name, const QByteArray& content) {
        QFile file(PathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    auto contentOf = [this](const QString& name) {
        QFile file(PathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray noise(4096, 'x');
    writeFile(QStringLiteral("noise.wmv.part"), noise);
    writeFile(QStringLiteral("empty.wmv.part"), QByteArray());

    // A NAME that exists keeps its content, and its NAME.part stays for the user.
    const QString taken = PathOf(QStringLiteral("taken.wmv"));
    {
        AsfWriter writer;
        ASSERT_TRUE(writer.Open(taken, 320, 240, 15, 1));
        ASSERT_TRUE(WriteUnits(writer));
        ASSERT_TRUE(writer.Finish());
    }
    ASSERT_TRUE(QFile::copy(taken, taken + QStringLiteral(".part")));
    QFile::remove(taken);
    writeFile(QStringLiteral("taken.wmv"), "earlier");

    // A recording going on (here, or in another instance of the program) is left to finish.
    AsfWriter running;
    const QString live = PathOf(QStringLiteral("live.wmv"));
    ASSERT_TRUE(running.Open(live, 320, 240, 15, 1));
    ASSERT_TRUE(WriteUnits(running));
    const QByteArray liveBefore = contentOf(QStringLiteral("live.wmv.part"));

    EXPECT_TRUE(RepairUnfinishedRecordings(m_dir.path()).isEmpty());
    EXPECT_EQ(contentOf(QStringLiteral("noise.wmv.part")), noise);
    EXPECT_TRUE(QFile::exists(PathOf(QStringLiteral("empty.wmv.part"))));
    EXPECT_EQ(contentOf(QStringLiteral("taken.wmv")), QByteArray("earlier"));
    EXPECT_TRUE(QFile::exists(taken + QStringLiteral(".part")));
    EXPECT_EQ(contentOf(QStringLiteral("live.wmv.part")), liveBefore);
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("noise.wmv"))));
    EXPECT_FALSE(QFile::exists(PathOf(QStringLiteral("empty.wmv"))));
    EXPECT_FALSE(QFile::exists(live));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.repairing")}, QDir::Files), QStringList());
    ASSERT_TRUE(running.Finish());
    ExpectPlayable(live, kClipFrames, kClipSeconds);
}
