// The engine's camera sessions on the synthetic camera: preview, recording on the
// running preview, and a camera pulled out while it is shown or recorded.
#include "AsfTestSupport.h"
#include "MediaEventLog.h"
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "video/AsfWriter.h"
#include "video/MediaPlayer.h"
#include "video/gst/GstMediaEngine.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
constexpr int kVga = 7;  // 640 x 480 MJPEG at 30 fps in the synthetic camera's list

class CameraSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_camera = StartOnSyntheticCamera(m_player);
        ASSERT_GE(m_camera, 0);
    }
    void TearDown() override
    {
        m_player.Destroy();
        SyntheticCamera::Plug();
        SyntheticCamera::SlowDown(1);
        SyntheticCamera::DropFrames(0);
        SyntheticCamera::NumberFrames(true);
    }

    // Plays a recorded file to its end in a second pipeline.
    static double PlayedSeconds(const QString& path, quint64* frames = nullptr)
    {
        // A file that does not reach its end gives -1 and leaves `frames` alone. That value fails
        // every check made on it here, both the lower bounds and the comparisons with frames / 30.
        const AsfTest::Playback playback = AsfTest::PlayToEnd(path);
        if (!playback.reachedEnd)
            return -1;
        if (frames)
            *frames = quint64(playback.frames);
        return playback.seconds;
    }

    // The stopped recording's file is told finished.
    bool FileFinished()
    {
        return PumpEventsUntil([&] { return m_log.Count(MediaEvent::RecordingFinished) > 0; }, 10000)
               && !m_player.Camera().IsRecordingEnding();
    }

    MediaPlayer m_player;
    int m_camera = -1;
    MediaEventLog m_log{m_player};
    QTemporaryDir m_dir;
};
}

TEST_F(CameraSession, PreviewGoesReadyStoppedStartedAndShowsAMovingPicture)
{
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 2; }));
    // The start is told at once, still Idle; the rest as the pipeline gets there.
    EXPECT_EQ(m_log.states, (std::vector{PlayerState::Idle, PlayerState::Ready, PlayerState::Stopped, PlayerState::Started}));
    EXPECT_EQ(m_player.GetNativeVideoSize(), QSize(640, 480));
    const QImage first = m_player.LatestFrame().copy();
    const quint64 serial = m_player.Session().FrameSerial();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().FrameSerial() > serial + 2; }));
    EXPECT_NE(m_player.LatestFrame(), first);
    // The picture controls are read once the session is ready.
    EXPECT_FALSE(m_player.Capture().CameraProperties().empty());
    EXPECT_EQ(m_player.Capture().CurrentDeviceLink(), SyntheticCamera::Link());
}

TEST_F(CameraSession, AFormatTheCameraDoesNotHaveIsRefused)
{
    ASSERT_TRUE(m_player.Capture().EnumerateFormats(m_camera));
    const int count = int(m_player.Capture().Formats().size());
    EXPECT_FALSE(m_player.Camera().StartPreview(m_camera, count));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::None);
    EXPECT_FALSE(m_player.Camera().StartPreview(m_player.Capture().Devices().size(), 0));
    EXPECT_TRUE(m_player.Camera().StartPreview(m_camera, count - 1));
}

TEST_F(CameraSession, RecordingOnTheRunningPreviewKeepsThePictureAndMakesAPlayableFile)
{
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    const QString path = m_dir.filePath(QStringLiteral("clip.wmv"));
    m_log.Clear();
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, path));
    QElapsedTimer wall;
    wall.start();
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".part")) || !QFile::exists(path));
    PumpEventsUntil([] { return false; }, 2000);
    EXPECT_TRUE(m_log.states.empty());  // the session went on: no new start
    // A loaded machine may give this thread back well after the 2 s.
    const double ran = wall.elapsed() / 1000.0;
    ASSERT_TRUE(m_player.Camera().StopRecording());
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    // The stop returns before the file is done; no other recording starts meanwhile.
    EXPECT_TRUE(m_player.Camera().IsRecordingEnding());
    EXPECT_FALSE(m_player.Camera().StartRecording(m_camera, kVga, m_dir.filePath(QStringLiteral("second.wmv"))));
    ASSERT_TRUE(FileFinished());
    EXPECT_EQ(m_player.Session().State(), PlayerState::Started);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".part")));
    quint64 frames = 0;
    const double seconds = PlayedSeconds(path, &frames);
    const RecordingOutcome outcome = m_player.Camera().LastRecordingOutcome();
    EXPECT_EQ(outcome.end, RecordingEnd::Saved);
    EXPECT_EQ(outcome.path, path);
    EXPECT_EQ(outcome.frames, qint64(frames));
    EXPECT_NEAR(outcome.seconds, seconds, 0.1);
    EXPECT_NEAR(seconds, ran, 0.3);
    // Every frame of the camera's 30 a second is in it, or counted as lost, and it lasts as long as they do.
    EXPECT_NEAR(seconds, (frames + m_player.Camera().DroppedFrames()) / 30.0, 0.2);
}

TEST_F(CameraSession, ARecordingOnAStarvedMachineLastsAsLongAsItRanAndCountsTheFramesLost)
{
    constexpr int k1080p = 2;  // MJPEG at 30 fps: more than a shared core can make and encode
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, k1080p));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 2; }));
    const QString path = m_dir.filePath(QStringLiteral("starved.wmv"));
    double ran = 0;
    {
        StarvedCpu starved(8);
        ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, k1080p, path));
        QElapsedTimer wall;
        wall.start();
        PumpEventsUntil([] { return false; }, 4000);
        ran = wall.elapsed() / 1000.0;
        QElapsedTimer stopping;
        stopping.start();
        ASSERT_TRUE(m_player.Camera().StopRecording());
        // The encoder's backlog is a few frames: the file does not wait for seconds of them.
        ASSERT_TRUE(FileFinished());
        EXPECT_LT(stopping.elapsed(), 2000);
    }
    const qint64 dropped = m_player.Camera().DroppedFrames();
    EXPECT_GT(dropped, 0);  // else the machine was not starved and this shows nothing
    // The file ends with the last frame through the pipeline before the stop: the more
    // starved the machine, the longer a frame takes, and frames taken just before the
    // stop are not through yet. Stamped by count instead of by the time taken, the file
    // would lack all the lost frames' time; half of that is what the lag may take off.
    const double lagMay = std::max(0.3, dropped / 30.0 / 2);
    const AsfTest::Probe probe = AsfTest::ProbeFile(path);
    EXPECT_LE(probe.seconds, ran + 0.3);
    EXPECT_GE(probe.seconds, ran - lagMay) << dropped << " lost";
    // The frames carry the times they were taken at: in order, from 0 to the end of the run.
    const std::vector<double> times = AsfTest::PacketTimes(path);
    ASSERT_GE(times.size(), 2u);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(std::adjacent_find(times.begin(), times.end()), times.end());
    EXPECT_NEAR(times.front(), 0, 0.001);
    EXPECT_LE(times.back(), ran + 0.3);
    EXPECT_GE(times.back(), ran - lagMay) << dropped << " lost";
    // What the file lacks of the camera's 30 frames a second is what was counted as lost.
    const double frameTimes = times.back() * 30 + 1;
    EXPECT_NEAR(double(times.size() + dropped), frameTimes, frameTimes * 0.1)
        << times.size() << " written, " << dropped << " lost";
}

// A camera that lowers its rate by itself (auto exposure in low light: 7.5 of 30 frames
// a second) loses nothing; frames its driver let go are counted, those only.
TEST_F(CameraSession, ACameraSlowingDownLosesNoFramesAndFramesItsDriverLetGoAreCounted)
{
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    SyntheticCamera::SlowDown(4);
    const QString path = m_dir.filePath(QStringLiteral("dim.wmv"));
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, path));
    PumpEventsUntil([] { return false; }, 1500);
    EXPECT_EQ(m_player.Camera().DroppedFrames(), 0);
    constexpr int kLetGo = 3;
    SyntheticCamera::DropFrames(kLetGo);
    EXPECT_TRUE(PumpEventsUntil([&] { return m_player.Camera().DroppedFrames() >= kLetGo; }, 10000));
    PumpEventsUntil([] { return false; }, 700);  // frames after the gap come through
    ASSERT_TRUE(m_player.Camera().StopRecording());
    ASSERT_TRUE(FileFinished());
    EXPECT_EQ(m_player.Camera().DroppedFrames(), kLetGo);
    // The file holds the slow frames at their own times, the gap where the lost ones were.
    const std::vector<double> times = AsfTest::PacketTimes(path);
    ASSERT_GE(times.size(), 6u);
    std::vector<double> steps;
    for (size_t i = 1; i < times.size(); ++i)
        steps.push_back(times[i] - times[i - 1]);
    std::sort(steps.begin(), steps.end());
    EXPECT_NEAR(steps[steps.size() / 2], 4 / 30.0, 0.01);
    EXPECT_NEAR(steps.back(), (kLetGo + 1) * 4 / 30.0, 0.01);
}

// A source that does not number its frames: the gap in its stamps tells the frames lost.
TEST_F(CameraSession, FramesLostByACameraWithoutFrameNumbersAreCountedFromItsStamps)
{
    SyntheticCamera::NumberFrames(false);
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    const QString path = m_dir.filePath(QStringLiteral("unnumbered.wmv"));
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, path));
    PumpEventsUntil([] { return false; }, 500);
    constexpr int kLetGo = 5;
    SyntheticCamera::DropFrames(kLetGo);
    EXPECT_TRUE(PumpEventsUntil([&] { return m_player.Camera().DroppedFrames() >= kLetGo; }, 10000));
    PumpEventsUntil([] { return false; }, 500);
    ASSERT_TRUE(m_player.Camera().StopRecording());
    ASSERT_TRUE(FileFinished());
    // A loaded machine may lose more; every frame time is in the file or counted.
    quint64 frames = 0;
    const double seconds = PlayedSeconds(path, &frames);
    EXPECT_GE(m_player.Camera().DroppedFrames(), kLetGo);
    EXPECT_NEAR(seconds, (frames + m_player.Camera().DroppedFrames()) / 30.0, 0.2);
}

TEST_F(CameraSession, PullingOutTheOpenCameraEndsItsRecordingWithAFinishedFile)
{
    const QString path = m_dir.filePath(QStringLiteral("cut.wmv"));
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, path));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    PumpEventsUntil([] { return false; }, 1500);
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().Mode() == PlayerMode::None; }));
    EXPECT_EQ(m_player.Session().State(), PlayerState::Idle);
    EXPECT_GT(m_log.Count(MediaEvent::OpenCameraRemoved), 0);
    EXPECT_EQ(m_log.Count(MediaEvent::SessionFailed), 0);
    EXPECT_EQ(m_player.FindSupportedCamera(), -1);
    ASSERT_TRUE(FileFinished());
    EXPECT_TRUE(QFile::exists(path));
    const RecordingOutcome outcome = m_player.Camera().LastRecordingOutcome();
    EXPECT_EQ(outcome.end, RecordingEnd::CutShort);
    EXPECT_EQ(outcome.cut, RecordingCut::CameraLost);
    EXPECT_EQ(outcome.path, path);
    EXPECT_TRUE(outcome.finished);
    quint64 frames = 0;
    const double seconds = PlayedSeconds(path, &frames);
    EXPECT_GT(seconds, 1.3);
    EXPECT_NEAR(seconds, (frames + m_player.Camera().DroppedFrames()) / 30.0, 0.2);
}

TEST_F(CameraSession, AnotherDeviceArrivingOrLeavingLeavesTheRecordingRunning)
{
    const QString path = m_dir.filePath(QStringLiteral("kept.wmv"));
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, path));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));
    m_log.Clear();
    std::thread([] { SyntheticCamera::Plug(QStringLiteral("1234"), QStringLiteral("0001"), QStringLiteral("OTHER")); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Capture().Devices().size() == 2; }));
    std::thread([] { SyntheticCamera::Unplug(QStringLiteral("OTHER")); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Capture().Devices().size() == 1; }));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Recording);
    EXPECT_EQ(m_player.Session().State(), PlayerState::Started);
    EXPECT_EQ(m_player.Capture().CurrentDeviceIndex(), 0);
    EXPECT_EQ(m_log.Count(MediaEvent::DeviceListChanged), 2);
    EXPECT_EQ(m_log.Count(MediaEvent::StateChanged), 0);
    EXPECT_TRUE(m_player.Camera().StopRecording());
}

// Closed for another session, the recording drains on its own while the camera opens
// again; as the program quits, the file is finished before the engine goes.
TEST_F(CameraSession, ClosingWhileRecordingFinishesTheFile)
{
    const QString reopened = m_dir.filePath(QStringLiteral("reopened.wmv"));
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, reopened));
    PumpEventsUntil([] { return false; }, 1000);
    m_log.Clear();
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    EXPECT_TRUE(m_player.Camera().IsRecordingEnding());
    ASSERT_TRUE(FileFinished());
    EXPECT_EQ(m_player.Camera().LastRecordingOutcome().end, RecordingEnd::Saved);
    EXPECT_EQ(m_player.Camera().LastRecordingOutcome().path, reopened);
    EXPECT_GT(PlayedSeconds(reopened), 0.5);
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));

    const QString quit = m_dir.filePath(QStringLiteral("closed.wmv"));
    ASSERT_TRUE(m_player.Camera().StartRecording(m_camera, kVga, quit));
    PumpEventsUntil([] { return false; }, 1000);
    m_player.Destroy();  // as when the program quits
    EXPECT_TRUE(QFile::exists(quit));
    EXPECT_GT(PlayedSeconds(quit), 0.5);
}

// An encoder that never lets the end of stream out: the stop returns at once, the
// picture goes on, and after the drain limit the file is finished with what it got,
// both on Stop and as the program quits.
TEST_F(CameraSession, ARecordingThatNeverDrainsIsFinishedAfterItsLimitWithoutHoldingTheInterface)
{
    constexpr int kLimitMs = 2000;
    GstMediaEngine& engine = GstMediaEngine::Of(m_player);
    engine.SetRecordingDrainLimit(kLimitMs);
    const VideoFormat format = I420Format(320, 240, 30);
    GstElement* source = gst_element_factory_make("videotestsrc", nullptr);
    ASSERT_NE(source, nullptr);
    g_object_set(source, "is-live", TRUE, "pattern", 18 /* ball: moving */, nullptr);
    const GstRef<GstElement> kept(GST_ELEMENT(gst_object_ref(source)));
    ASSERT_TRUE(engine.StartPreviewOfSource(source, format));
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started; }));

    // Records until frames are on disk, then holds back the end of stream where the
    // encoded stream leaves the branch.
    const auto recordWithoutDrain = [&](const QString& path) {
        if (!m_player.Camera().StartRecording(-1, 0, path))
            return false;
        QElapsedTimer recording;
        recording.start();
        if (!PumpEventsUntil([&] { return recording.elapsed() > 1000 && QFileInfo(path + QStringLiteral(".part")).size() > 10000; },
                             15000))
            return false;
        GstRef<GstObject> pipeline(gst_object_get_parent(GST_OBJECT(source)));
        while (GstObject* above = pipeline ? gst_object_get_parent(pipeline.get()) : nullptr)
            pipeline.reset(above);
        GstRef<GstElement> sink(pipeline ? gst_bin_get_by_name(GST_BIN(pipeline.get()), "encoded") : nullptr);
        GstRef<GstPad> pad(sink ? gst_element_get_static_pad(sink.get(), "sink") : nullptr);
        if (!pad)
            return false;
        gst_pad_add_probe(
            pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
            [](GstPad*, GstPadProbeInfo* info, gpointer) {
                return GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
            },
            nullptr, nullptr);
        return true;
    };

    const QString stopped = m_dir.filePath(QStringLiteral("stopped.wmv"));
    ASSERT_TRUE(recordWithoutDrain(stopped));
    QElapsedTimer sinceStop;
    sinceStop.start();
    ASSERT_TRUE(m_player.Camera().StopRecording());
    const qint64 stopCallMs = sinceStop.elapsed();
    EXPECT_LT(stopCallMs, kLimitMs / 2);
    EXPECT_TRUE(m_player.Camera().IsRecordingEnding());
    const quint64 framesAtStop = m_player.Session().FrameSerial();
    m_log.Clear();
    ASSERT_TRUE(PumpEventsUntil([&] { return m_log.Count(MediaEvent::RecordingFinished) > 0; }, kLimitMs + 20000));
    // Timers of this length may fire a little early.
    EXPECT_GE(sinceStop.elapsed(), kLimitMs * 9 / 10);
    EXPECT_GT(m_player.Session().FrameSerial(), framesAtStop);
    EXPECT_FALSE(m_player.Camera().IsRecordingEnding());
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::Preview);
    const RecordingOutcome outcome = m_player.Camera().LastRecordingOutcome();
    EXPECT_EQ(outcome.end, RecordingEnd::Saved);
    EXPECT_EQ(outcome.path, stopped);
    EXPECT_FALSE(QFile::exists(stopped + QStringLiteral(".part")));
    EXPECT_GT(PlayedSeconds(stopped), 0.5);

    // Nothing of the last one is left in the way of the next.
    const QString quit = m_dir.filePath(QStringLiteral("quit.wmv"));
    ASSERT_TRUE(recordWithoutDrain(quit));
    QElapsedTimer closing;
    closing.start();
    m_player.Destroy();
    EXPECT_GE(closing.elapsed(), kLimitMs * 9 / 10);
    EXPECT_FALSE(QFile::exists(quit + QStringLiteral(".part")));
    EXPECT_GT(PlayedSeconds(quit), 0.5);
}

TEST_F(CameraSession, ARecordingWhoseProgramIsKilledIsRepairedAtTheNextStart)
{
    const QString path = m_dir.filePath(QStringLiteral("killed.wmv"));
    QProcess recorder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELVIO_SYNTHETIC_CAMERA"), QStringLiteral("1"));
    recorder.setProcessEnvironment(environment);
    recorder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zelvio-tool-media"),
                   {QStringLiteral("record"), path, QStringLiteral("--seconds"), QStringLiteral("60"),
                    QStringLiteral("--format"), QString::number(kVga)});
    ASSERT_TRUE(recorder.waitForStarted());
    const QString part = path + QStringLiteral(".part");
    // Killed once it has recorded for a good second and more than its first frames are on disk.
    ASSERT_TRUE(PumpEventsUntil([&] { return QFile::exists(part); }, 15000));
    QElapsedTimer recording;
    recording.start();
    ASSERT_TRUE(PumpEventsUntil([&] { return recording.elapsed() > 1500 && QFileInfo(part).size() > 600'000; }, 15000));
    recorder.kill();
    recorder.waitForFinished();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(RepairUnfinishedRecordings(m_dir.path()).repaired, QStringList{path});
    EXPECT_FALSE(QFile::exists(part));
    quint64 frames = 0;
    const double seconds = PlayedSeconds(path, &frames);
    EXPECT_GT(seconds, 0.5);
    // Every frame it holds plays, and it lasts as long as they do. (A loaded recorder
    // may have lost frames of the camera's 30 a second; what it lost it cannot tell once killed.)
    const std::vector<double> times = AsfTest::PacketTimes(path);
    ASSERT_GE(times.size(), 2u);
    EXPECT_EQ(frames, times.size());
    EXPECT_NEAR(seconds, times.back(), 0.1) << times.size() << " frames";
}

// A listener may end the engine while it is told something: the engine finishes what it
// was handling first, then goes, and starts again as new.
TEST_F(CameraSession, TheEngineEndedByAListenerGoesOnceTheListenerReturns)
{
    bool asked = false;
    bool createdAfterTheCall = false;
    const auto listening = QObject::connect(&m_player, &MediaPlayer::StateChanged, [&] {
        if (asked || m_player.Session().State() != PlayerState::Started)
            return;
        asked = true;
        m_player.Destroy();
        createdAfterTheCall = m_player.IsCreated();
    });
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    ASSERT_TRUE(PumpEventsUntil([&] { return asked && !m_player.IsCreated(); }));
    QObject::disconnect(listening);
    EXPECT_TRUE(createdAfterTheCall);
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::None);
    EXPECT_TRUE(m_player.Capture().Devices().empty());
    PumpEventsUntil([] { return false; }, 200);  // nothing left behind reaches the engine

    ASSERT_GE(StartOnSyntheticCamera(m_player), 0);
    ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
    EXPECT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 2; }));
}
