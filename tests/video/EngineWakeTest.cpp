// What the engine costs the interface thread: nothing while nothing happens, and no
// wait while a session starts.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "video/MediaPlayer.h"
#include "video/gst/FileDuration.h"
#include "video/gst/GstMediaEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <gst/app/gstappsrc.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
constexpr int kVga = 7;  // 640 x 480 MJPEG at 30 fps in the synthetic camera's list

// The times this thread went to sleep and was woken since it started.
qint64 Wakeups()
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(gettid()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return -1;
}

// Wake-ups of this thread a second while its event loop runs with nothing to do.
double IdleWakeupsPerSecond(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const qint64 before = Wakeups();
    QElapsedTimer clock;
    clock.start();
    loop.exec();
    return (Wakeups() - before) * 1000.0 / double(clock.elapsed());
}

// The fewest of a few windows, stopping at one within `limit`: what opening a session
// left behind settles, on a loaded machine only after a while; a polling timer never does.
double FewestIdleWakeupsPerSecond(double limit)
{
    double fewest = std::numeric_limits<double>::infinity();
    for (int window = 0; window < 5 && fewest > limit; ++window)
        fewest = std::min(fewest, IdleWakeupsPerSecond(1500));
    return fewest;
}

// The longest time the interface thread did not run its timers while `start` ran and
// until `started` held; with the whole time it took.
struct Stall {
    qint64 longestMs = 0;
    qint64 totalMs = 0;
    bool started = false;
};
Stall MeasureStart(const std::function<bool()>& start, const std::function<bool()>& started)
{
    QElapsedTimer clock;
    qint64 lastTick = 0;
    Stall stall;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        stall.longestMs = std::max(stall.longestMs, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    clock.start();
    ticks.start();
    stall.started = start() && PumpEventsUntil(started, 10000);
    stall.longestMs = std::max(stall.longestMs, clock.elapsed() - lastTick);
    stall.totalMs = clock.elapsed();
    return stall;
}
}

class EngineWake : public ::testing::Test {
protected:
    void SetUp() override
    {
        MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
        m_camera = StartOnSyntheticCamera(m_player);
        ASSERT_GE(m_camera, 0);
    }
    void TearDown() override { m_player.Destroy(); }

    MediaPlayer m_player;
    int m_camera = -1;
    QTemporaryDir m_dir;
};

// A timer polling the engine would wake the thread a hundred times a second.
TEST_F(EngineWake, AnIdleEngineLetsTheInterfaceThreadSleep)
{
    ASSERT_GE(Wakeups(), 0);
    const QString clip = m_dir.filePath(QStringLiteral("clip.avi"));
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 15, 30));
    const struct {
        const char* what;
        std::function<bool()> open;
    } cases[] = {
        {"nothing open", [] { return true; }},
        {"a paused file", [&] {
             return m_player.PlayFile(clip) && PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; })
                    && (m_player.Session().Pause(), PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Paused; }));
         }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.open()) << c.what;
        EXPECT_LE(FewestIdleWakeupsPerSecond(10.0), 10.0) << c.what;
    }
}

// The wait the companion and the tests use sleeps between events instead of polling.
TEST_F(EngineWake, WaitingForAConditionLetsTheThreadSleep)
{
    ASSERT_GE(Wakeups(), 0);
    IdleWakeupsPerSecond(200);
    const qint64 before = Wakeups();
    QElapsedTimer clock;
    clock.start();
    bool set = false;
    QTimer::singleShot(1000, [&] { set = true; });
    ASSERT_TRUE(PumpEventsUntil([&] { return set; }));
    const qint64 elapsed = clock.elapsed();
    EXPECT_LT(elapsed, 1500);
    // A poll every 2 ms would wake it hundreds of times a second.
    EXPECT_LE((Wakeups() - before) * 1000.0 / double(elapsed), 60.0);
}

// The interface thread itself gives the camera its first frame, a while after the
// start: a start that waited for the picture would wait for good.
TEST_F(EngineWake, APreviewStartsWithoutHoldingTheInterfaceThread)
{
    const VideoFormat format = I420Format(320, 240, 30);
    GstElement* source = gst_element_factory_make("appsrc", "late");
    ASSERT_NE(source, nullptr);
    GstMiniRef<GstCaps> caps(gst_caps_from_string("video/x-raw,format=I420,width=320,height=240,framerate=30/1"));
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE, "caps", caps.get(), nullptr);
    GstRef<GstElement> keep(GST_ELEMENT(gst_object_ref(source)));
    QTimer frames;
    frames.setInterval(33);
    QObject::connect(&frames, &QTimer::timeout, [&] {
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, 320 * 240 * 3 / 2, nullptr);
        gst_buffer_memset(buffer, 0, 0x80, 320 * 240 * 3 / 2);
        gst_app_src_push_buffer(GST_APP_SRC(keep.get()), buffer);
    });
    constexpr int kFirstFrameAfterMs = 300;
    QTimer::singleShot(kFirstFrameAfterMs, &frames, qOverload<>(&QTimer::start));

    const Stall stall = MeasureStart([&] { return GstMediaEngine::Of(m_player).StartPreviewOfSource(source, format); },
                                     [&] { return m_player.Session().State() == PlayerState::Started; });
    frames.stop();
    ASSERT_TRUE(stall.started);
    EXPECT_GE(stall.totalMs, kFirstFrameAfterMs);
    // Generous for a loaded machine: the start itself holds the thread for a few ms.
    EXPECT_LT(stall.longestMs, 150) << "of " << stall.totalMs << " ms";
    EXPECT_FALSE(m_player.Session().IsStarting());
}

// A header announcing ages is not believed: the file's packets are read to their end,
// on a thread of the engine's, so that the window goes on meanwhile; until then the
// duration is unknown. Closing the file or the engine gives the reading up at once.
TEST_F(EngineWake, AFileWhoseHeaderLiesIsReadAwayFromTheInterfaceThread)
{
    const QString clip = m_dir.filePath(QStringLiteral("damaged.wmv"));
    constexpr int kSeconds = 16;
    ASSERT_TRUE(MakeTestVideo(clip, 320, 240, 25, kSeconds * 25, QStringLiteral("avenc_wmv2 bitrate=2000000 ! asfmux packet-size=60"), QStringLiteral("snow")));
    ASSERT_TRUE(DamageAsfPlayDuration(clip));
    // What the reading costs the thread that waits for it, as the companion does.
    QElapsedTimer clock;
    clock.start();
    EXPECT_NEAR(CheckedDuration(clip, std::ldexp(1.0, 62) / 1e9), kSeconds, 1);
    const qint64 walkMs = clock.elapsed();
    ASSERT_GE(walkMs, 150) << "too quick a reading to tell a wait from none";

    int known = 0;
    QObject::connect(&m_player, &MediaPlayer::DurationKnown, [&] { ++known; });
    bool unknownFirst = false;
    const Stall stall = MeasureStart([&] { return m_player.PlayFile(clip); }, [&] {
        // Asked as the page asks on each of its updates.
        const double duration = m_player.File().GetDuration();
        unknownFirst = unknownFirst || (known == 0 && duration == -1);
        return known > 0;
    });
    ASSERT_TRUE(stall.started);
    EXPECT_TRUE(unknownFirst);
    EXPECT_NEAR(m_player.File().GetDuration(), kSeconds, 1);
    EXPECT_LT(stall.longestMs, walkMs / 2) << "of " << stall.totalMs << " ms; the reading alone took " << walkMs << " ms";
    EXPECT_EQ(known, 1);

    for (const bool wholeEngine : {false, true}) {
        SCOPED_TRACE(wholeEngine ? "engine destroyed" : "file closed");
        ASSERT_TRUE(m_player.PlayFile(clip));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.File().GetDuration() == -1; }, 10000));
        clock.restart();
        if (wholeEngine)
            m_player.Destroy();
        else
            m_player.Session().Close();
        const qint64 closeMs = clock.elapsed();
        EXPECT_LT(closeMs, walkMs / 2);
        QCoreApplication::processEvents();
        EXPECT_EQ(known, 1) << "a reading given up is not told";
    }
}

// A source that never gives a frame: the start is given up after its time, and said so.
TEST_F(EngineWake, APreviewThatNeverPlaysFailsAndCloses)
{
    const VideoFormat format = I420Format(320, 240, 30);
    GstElement* source = gst_element_factory_make("appsrc", "silent");
    g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, nullptr);
    int failed = 0;
    QObject::connect(&m_player, &MediaPlayer::SessionFailed, [&] { ++failed; });
    ASSERT_TRUE(GstMediaEngine::Of(m_player).StartPreviewOfSource(source, format));
    EXPECT_TRUE(m_player.Session().IsStarting());
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().Mode() == PlayerMode::None; }, 15000));
    EXPECT_GT(failed, 0);
    EXPECT_FALSE(m_player.Session().IsStarting());
    // What the failure said outlives the session it closed.
    EXPECT_NE(m_player.Session().LastEventStatus(), 0u);
    EXPECT_FALSE(m_player.LastErrorText().isEmpty());
}
