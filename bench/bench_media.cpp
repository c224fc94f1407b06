// The media engine against bare GStreamer, on a replayed 2592 x 1944 MJPEG stream at
// 15 fps (JPEG frames encoded beforehand and pushed by a live source, so the camera's
// own encoding is not counted):
//   preview   the engine's preview CPU against a pipeline that only decodes to a fakesink
//             (aim 1.3x);
//   page      the whole Video page showing that preview at fit in a 1920 x 1080 window,
//             engine and widgets, against the same bare decoding (aim 1.4x); offscreen, so
//             the display server's own copy is not counted;
//   record    recording at 1440 x 1080 while previewing: frames written per second and
//             frames lost by our branches over the run (aim 15 fps, none lost);
//   hidden    the same preview with the page hidden, against it shown: a hidden page
//             costs the decoding only;
//   latency   from a frame's push into the pipeline to the engine telling the window,
//             median and worst;
//   start     the longest time the interface thread's 5 ms timer did not run while a
//             preview, a recording on it and a file started, until each played (aim 50 ms).
// bench_media [SECONDS_PER_RUN=10] [RECORD_SECONDS=60]
#include "video/AsfWriter.h"
#include "app/CommandIds.h"
#include "video/MediaPlayer.h"
#include "video/gst/GstMediaEngine.h"
#include "videopage/MediaPlayerView.h"
#include "videopage/VideoView.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <functional>
#include <gst/app/gstappsrc.h>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// The picture size and rate stand again as literals in the pipeline text of EncodeFrames and the
// caps of MakeSource, so a change here must be made there too.
constexpr int kWidth = 2592, kHeight = 1944, kFps = 15;

// CPU time of the whole process, summed over its threads, so it can grow faster than the wall
// clock: two busy threads add 2 s in each second. The replay thread's own cost is therefore
// counted in the engine runs and the bare ones alike.
double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Keeps the event loop turning for at least ms milliseconds, so queued signals and paints are
// handled while a run is measured. The sleep between turns keeps the waiting itself from using a
// full core.
void Pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
}

// The longest gap between the ticks of a 5 ms timer on this thread while `start` runs
// and until `done` holds (at most 10 s); -1 when it did not get there.
double LongestStallMs(const std::function<bool()>& start, const std::function<bool()>& done)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ticks.start();
    if (!start())
        return -1;
    while (!done()) {
        if (clock.elapsed() > 10000)
            return -1;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return double(std::max(longest, clock.elapsed() - last));
}

// A second of camera frames, encoded once.
std::vector<GstMiniRef<GstBuffer>> EncodeFrames()
{
    std::vector<GstMiniRef<GstBuffer>> frames;
    // 15 buffers at 15 fps make the one second of pictures. With sync=false the sink hands them
    // over as fast as they are encoded.
    GstRef<GstElement> pipeline = AdoptFloating(gst_parse_launch(
        "videotestsrc num-buffers=15 pattern=smpte horizontal-speed=40 ! video/x-raw,width=2592,height=1944,framerate=15/1"
        " ! jpegenc quality=85 ! appsink name=out sync=false",
        nullptr));
    GstRef<GstElement> sink(gst_bin_get_by_name(GST_BIN(pipeline.get()), "out"));
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    // The pull blocks until a frame is there and gives null at the end of the stream, which ends
    // the loop.
    while (GstSample* sample = gst_app_sink_pull_sample(GST_APP_SINK(sink.get()))) {
        // The sample owns its buffer, so a reference of our own is taken before the sample is
        // released.
        frames.emplace_back(gst_buffer_ref(gst_sample_get_buffer(sample)));
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return frames;
}

// Pushes the frames round and round at the camera's pace into an appsrc, noting when
// each went in.
class Replay {
public:
    // Only a reference to the frames is kept: the vector must outlive the Replay and must not be
    // empty, as the thread takes n modulo its size.
    explicit Replay(const std::vector<GstMiniRef<GstBuffer>>& frames) : m_frames(frames) {}
    ~Replay() { Stop(); }

    GstElement* MakeSource()
    {
        GstElement* source = gst_element_factory_make("appsrc", "camera");
        GstMiniRef<GstCaps> caps(gst_caps_from_string("image/jpeg,width=2592,height=1944,framerate=15/1"));
        g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", FALSE, "caps", caps.get(), nullptr);
        // As a camera's driver: a few buffers, and a frame that finds them all full is lost.
        g_object_set(source, "max-bytes", guint64(0), "max-time", guint64(0), nullptr);
        gst_app_src_set_max_buffers(GST_APP_SRC(source), 4);
        gst_app_src_set_leaky_type(GST_APP_SRC(source), GST_APP_LEAKY_TYPE_UPSTREAM);
        m_source = source;
        return source;
    }

    void Start()
    {
        m_running = true;
        m_thread = std::thread([this] {
            QElapsedTimer clock;
            clock.start();
            for (qint64 n = 0; m_running; ++n) {
                const qint64 due = n * 1'000'000'000 / kFps;
                while (clock.nsecsElapsed() < due && m_running)
                    QThread::usleep(500);
                GstBuffer* buffer = gst_buffer_copy(m_frames[n % m_frames.size()].get());
                GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_NONE;
                GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_NONE;
                // Times on the pipeline's clock, so that they are the frames' running times.
                if (const GstClockTime now = RunningTimeNow(m_source); GST_CLOCK_TIME_IS_VALID(now)) {
                    GST_BUFFER_PTS(buffer) = now;
                    GST_BUFFER_DURATION(buffer) = GST_SECOND / kFps;
                    std::lock_guard lock(m_mutex);
                    m_pushed[qint64(now)] = QDateTime::currentMSecsSinceEpoch();
                }
                gst_app_src_push_buffer(GST_APP_SRC(m_source), buffer);
                ++m_count;
            }
        });
    }
    void Stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 Pushed() const { return m_count; }
    qint64 PushedAtMs(qint64 pts)
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_pushed.find(pts);
        return found == m_pushed.end() ? -1 : found->second;
    }

private:
    const std::vector<GstMiniRef<GstBuffer>>& m_frames;
    GstElement* m_source = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<qint64> m_count{0};
    std::mutex m_mutex;
    std::map<qint64, qint64> m_pushed;
};

// Describes to the engine the same stream as the caps in MakeSource; the two must agree.
VideoFormat CameraFormat()
{
    VideoFormat format;
    format.mediaTypeIndex = 0;
    format.width = kWidth;
    format.height = kHeight;
    format.fps = kFps;
    format.fpsNumerator = kFps;
    format.pixelFormat = QStringLiteral("MJPG");
    format.compressed = true;
    return format;
}

// Counts the paint events of the widget it is installed on. Returning false lets each event go on
// to the widget, which still paints.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The engine's preview alone, or with the page showing it (`painted` counts its paints).
double EngineCpu(const std::vector<GstMiniRef<GstBuffer>>& frames, int seconds, std::vector<double>* latencies,
                 int* painted = nullptr, bool hidden = false)
{
    MediaPlayer player;
    player.Create();
    std::unique_ptr<VideoView> page;
    PaintCounter paints;
    if (painted) {
        page = std::make_unique<VideoView>(player);
        page->resize(1920, 1080);
        page->show();
        page->Area().viewport()->installEventFilter(&paints);
        if (hidden)
            page->hide();
    }
    Replay replay(frames);
    GstElement* source = replay.MakeSource();
    replay.Start();  // a live source reaches playing with its first frame
    if (!GstMediaEngine::Of(player).StartPreviewOfSource(source, CameraFormat()))
        return -1;
    while (player.Session().State() != PlayerState::Started && player.Session().Mode() != PlayerMode::None)
        Pump(10);
    QObject::connect(&player, &MediaPlayer::FrameReady, [&] {
        const qint64 pushed = replay.PushedAtMs(player.Session().LatestFrameTime());
        if (latencies && pushed >= 0)
            latencies->push_back(double(QDateTime::currentMSecsSinceEpoch() - pushed));
    });
    Pump(1000);  // settled
    if (latencies)
        latencies->clear();
    const int paintsBefore = paints.count;
    const double before = ProcessCpuSeconds();
    Pump(seconds * 1000);
    const double used = ProcessCpuSeconds() - before;
    if (painted)
        *painted = paints.count - paintsBefore;
    replay.Stop();
    page.reset();
    player.Destroy();
    return used / seconds;
}

// The reference for EngineCpu: same replay, same settling second and same measure, but only a
// decoder behind the source.
double BareCpu(const std::vector<GstMiniRef<GstBuffer>>& frames, int seconds)
{
    Replay replay(frames);
    GstRef<GstElement> pipeline = AdoptFloating(gst_pipeline_new("bare"));
    GstElement* source = replay.MakeSource();
    GstElement* decoder = gst_element_factory_make("jpegdec", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    // The sink takes frames as they come instead of waiting for their time, so the source alone
    // sets the pace.
    g_object_set(sink, "sync", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), source, decoder, sink, nullptr);
    gst_element_link_many(source, decoder, sink, nullptr);
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    replay.Start();
    Pump(1000);
    const double before = ProcessCpuSeconds();
    Pump(seconds * 1000);
    const double used = ProcessCpuSeconds() - before;
    // The pipeline is destroyed before the Replay, being declared after it, so the thread is ended
    // here while the source still exists.
    replay.Stop();
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return used / seconds;
}

// Takes a copy, so the caller's order is kept. An even count gives the upper of the two middle
// values: 10, 20, 30, 40 gives 30. An empty list gives -1.
double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    const int recordSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    if (!EnsureGStreamer())
        return 1;
    const auto frames = EncodeFrames();
    if (frames.empty())
        return 1;

    // Engine and bare pipeline in turns, three times: the machine's load drifts.
    std::vector<double> latencies, ratios, engines, bares, pages, pageRatios, hiddens, hiddenRatios;
    int shown = 0;
    for (int round = 0; round < 3; ++round) {
        int unused = 0;
        hiddens.push_back(EngineCpu(frames, seconds, nullptr, &unused, true));
        std::vector<double> roundLatencies;
        engines.push_back(EngineCpu(frames, seconds, &roundLatencies));
        bares.push_back(BareCpu(frames, seconds));
        int painted = 0;
        pages.push_back(EngineCpu(frames, seconds, nullptr, &painted));
        shown += painted;
        ratios.push_back(engines.back() / bares.back());
        pageRatios.push_back(pages.back() / bares.back());
        hiddenRatios.push_back(hiddens.back() / pages.back());
        latencies.insert(latencies.end(), roundLatencies.begin(), roundLatencies.end());
    }
    std::printf("preview   engine %.0f %% of a core, bare decoding %.0f %% (medians): ratio median %.2f, spread %.2f-%.2f"
                " (aim 1.30 or below)\n",
                Median(engines) * 100, Median(bares) * 100, Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("page      engine and page %.0f %% of a core (median; %.1f paints a second): ratio median"
                " %.2f, spread %.2f-%.2f (aim 1.40 or below)\n",
                Median(pages) * 100, shown / (3.0 * seconds), Median(pageRatios),
                *std::min_element(pageRatios.begin(), pageRatios.end()),
                *std::max_element(pageRatios.begin(), pageRatios.end()));
    std::printf("hidden    the page hidden %.0f %% of a core, shown %.0f %%, bare decoding %.0f %% (medians):"
                " hidden/shown median %.2f, spread %.2f-%.2f\n",
                Median(hiddens) * 100, Median(pages) * 100, Median(bares) * 100, Median(hiddenRatios),
                *std::min_element(hiddenRatios.begin(), hiddenRatios.end()),
                *std::max_element(hiddenRatios.begin(), hiddenRatios.end()));
    std::printf("latency   push to the window's cue: median %.0f ms, worst %.0f ms over %zu frames\n",
                Median(latencies), latencies.empty() ? -1.0 : *std::max_element(latencies.begin(), latencies.end()),
                latencies.size());

    // Recording while previewing.
    QTemporaryDir dir;
    MediaPlayer player;
    player.Create();
    Replay replay(frames);
    GstElement* source = replay.MakeSource();
    replay.Start();
    const double previewStall = LongestStallMs(
        [&] { return GstMediaEngine::Of(player).StartPreviewOfSource(source, CameraFormat()); },
        [&] { return player.Session().State() == PlayerState::Started; });
    if (previewStall < 0)
        return 1;
    Pump(500);
    const QString path = dir.filePath(QStringLiteral("bench.wmv"));
    const double recordingStall = LongestStallMs([&] { return player.Camera().StartRecording(-1, 0, path); },
                                                 [&] { return player.Session().Mode() == PlayerMode::Recording; });
    if (recordingStall < 0)
        return 1;
    const qint64 pushedBefore = replay.Pushed();
    const double cpuBefore = ProcessCpuSeconds();
    Pump(recordSeconds * 1000);
    const qint64 pushed = replay.Pushed() - pushedBefore;
    const double cpu = (ProcessCpuSeconds() - cpuBefore) / recordSeconds;
    QElapsedTimer stopping;
    stopping.start();
    const double stopStall = LongestStallMs([&] { return player.Camera().StopRecording(); },
                                            [&] { return !player.Camera().IsRecordingEnding(); });
    if (stopStall < 0)
        return 1;
    const qint64 stopMs = stopping.elapsed();
    const qint64 written = player.Camera().LastRecordingOutcome().frames;
    const qint64 lost = player.Camera().DroppedFrames();
    replay.Stop();
    player.Destroy();
    MediaPlayer probe;
    probe.Create();
    const double fileStall = LongestStallMs([&] { return probe.PlayFile(path); },
                                            [&] { return probe.Session().State() == PlayerState::Started; });
    const double duration = probe.File().GetDuration();
    probe.Destroy();
    std::printf("record    %d s at 1440 x 1080 while previewing: %lld frames pushed, %lld written (%.2f fps over %.2f s),"
                " %lld counted lost, %.0f %% of a core; the file was finished %lld ms after the stop\n",
                recordSeconds, pushed, written, duration > 0 ? written / duration : 0.0, duration, lost, cpu * 100, stopMs);
    std::printf("start     longest stall of the interface thread: preview %.0f ms, recording %.0f ms, file %.0f ms"
                " (aim 50 ms or below)\n",
                previewStall, recordingStall, fileStall);
    std::printf("stop      longest stall of the interface thread from the stop to the finished file: %.0f ms"
                " (aim 50 ms or below)\n",
                stopStall);
    return 0;
}
