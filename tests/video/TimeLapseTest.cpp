// The time-lapse: its schedule and names on their own, then series on the synthetic camera.
#include "MediaTestSupport.h"
#include "video/EventPump.h"
#include "video/MediaPlayer.h"
#include "video/TimeLapse.h"
#include "video/gst/SyntheticCameraDevices.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace {
constexpr int kVga = 7;  // 640 x 480 MJPEG at 30 fps in the synthetic camera's list
// Capture lateness allowed under a loaded machine; the schedule itself is exact.
constexpr qint64 kToleranceMs = 150;
}

TEST(TimeLapseSchedule, TakesEachDueTimeOncePassingOverOnlyThoseAlreadyBehindTheNext)
{
    TimeLapseSchedule schedule(0.3, 4);  // due at 0, 300, 600, 900 ms
    EXPECT_EQ(schedule.TakeDue(0), 0);
    EXPECT_EQ(schedule.TakeDue(0), -1);     // taken already
    EXPECT_EQ(schedule.TakeDue(299), -1);   // not yet due
    EXPECT_EQ(schedule.MsUntilNext(250), 50);
    EXPECT_EQ(schedule.TakeDue(599), 1);    // late, but the next is not due: still taken
    EXPECT_EQ(schedule.Skipped(), 0);
    EXPECT_EQ(schedule.MsUntilNext(599), 1);  // the lateness did not move the next one
    EXPECT_EQ(schedule.TakeDue(950), 3);    // 600 is behind 900: passed over
    EXPECT_EQ(schedule.Skipped(), 1);
    EXPECT_TRUE(schedule.Done());

    TimeLapseSchedule last(1, 2);
    EXPECT_EQ(last.TakeDue(0), 0);
    EXPECT_EQ(last.TakeDue(60000), 1);  // nothing comes after the last: never passed over
    EXPECT_EQ(last.Skipped(), 0);
}

TEST(TimeLapseSchedule, CountForADuration)
{
    struct Case {
        double interval, duration;
        int count;
    };
    const Case cases[] = {
        {0.1, 3, 31},    // binary fractions must not lose the last one
        {1, 10, 11},
        {0.3, 0.89, 3},  // last due time within
        {0.3, 0.9, 4},   // exactly at the end
        {5, 4.99, 1},
        {0, 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeLapseSchedule::CountFor(c.interval, c.duration), c.count) << c.interval << " " << c.duration;
}

TEST(TimeLapseNames, FolderAfterTheStartAndPicturesNumberedInOrder)
{
    const QDateTime start(QDate(2027, 1, 4), QTime(10, 15, 0));
    EXPECT_EQ(TimeLapseFolderName(start), QStringLiteral("20270104_101500"));
    EXPECT_EQ(TimeLapsePictureName(1), QStringLiteral("0001.jpg"));
    EXPECT_EQ(TimeLapsePictureName(9999), QStringLiteral("9999.jpg"));
    EXPECT_EQ(TimeLapsePictureName(10000), QStringLiteral("10000.jpg"));

    QTemporaryDir dir;
    const QString first = CreateTimeLapseFolder(dir.path(), start);
    EXPECT_EQ(first, QDir(dir.path()).filePath(QStringLiteral("20270104_101500")));
    EXPECT_EQ(CreateTimeLapseFolder(dir.path(), start), QDir(dir.path()).filePath(QStringLiteral("20270104_101500_2")));
    EXPECT_TRUE(CreateTimeLapseFolder(dir.filePath(QStringLiteral("missing/deeper")), start).isEmpty());
}

namespace {
class TimeLapseSeries : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_camera = StartOnSyntheticCamera(m_player);
        ASSERT_GE(m_camera, 0);
        ASSERT_TRUE(m_player.Camera().StartPreview(m_camera, kVga));
        ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().State() == PlayerState::Started && m_player.Session().FrameSerial() > 4; }, 20000));
        // White balance automatic, as the camera starts (its gain has no automatic mode).
        ASSERT_TRUE(m_player.Capture().SetCameraProperty(Position(kWhiteBalance), 0, true));
    }
    void TearDown() override
    {
        m_player.Destroy();
        SyntheticCamera::Plug();
    }

    int Position(qint32 number) const
    {
        const std::vector<CameraProperty>& properties = m_player.Capture().CameraProperties();
        const auto found = std::find_if(properties.begin(), properties.end(),
                                        [&](const CameraProperty& property) { return property.number == number; });
        return found == properties.end() ? -1 : int(found - properties.begin());
    }
    bool Automatic(qint32 number) const
    {
        qint32 value = 0;
        bool automatic = false;
        return m_player.Capture().GetCameraProperty(Position(number), value, automatic) && automatic;
    }
    QStringList Pictures() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }
    static QStringList Numbered(int count)
    {
        QStringList names;
        for (int i = 1; i <= count; ++i)
            names << TimeLapsePictureName(i);
        return names;
    }

    MediaPlayer m_player;
    int m_camera = -1;
    QTemporaryDir m_dir;
};
}

TEST_F(TimeLapseSeries, TakesItsPicturesOnTheClockWithTheAutomaticControlsHeld)
{
    TimeLapse lapse(m_player);
    std::vector<bool> heldDuring;
    QObject::connect(&lapse, &TimeLapse::Progress, [&] {
        heldDuring.push_back(!Automatic(kWhiteBalance));
    });
    ASSERT_TRUE(lapse.Start(m_dir.path(), 0.3, 6));
    ASSERT_TRUE(PumpEventsUntil([&] { return !lapse.IsRunning(); }, 30000));
    EXPECT_TRUE(lapse.FailedPath().isEmpty());
    ASSERT_EQ(lapse.Written() + lapse.Skipped(), 6);
    EXPECT_EQ(Pictures(), Numbered(lapse.Written()));
    EXPECT_EQ(QImageReader(QDir(m_dir.path()).filePath(TimeLapsePictureName(1))).size(), QSize(640, 480));
    // Due times are the start plus whole intervals, whatever the lateness of the ones before.
    for (size_t i = 0; i < lapse.DueMs().size(); ++i) {
        EXPECT_EQ(lapse.DueMs()[i] % 300, 0) << i;
        EXPECT_GE(lapse.LatenessMs()[i], 0) << i;
        EXPECT_LE(lapse.LatenessMs()[i], kToleranceMs) << i;
    }
    EXPECT_EQ(std::count(heldDuring.begin(), heldDuring.end(), false), 0);
    EXPECT_EQ(lapse.Held().Controls().size(), 0u);  // given back
    EXPECT_TRUE(Automatic(kWhiteBalance));
}

TEST_F(TimeLapseSeries, ControlsAlreadyManualAreLeftAsTheyAre)
{
    ASSERT_TRUE(m_player.Capture().SetCameraProperty(Position(kWhiteBalance), 3000, false));
    TimeLapse lapse(m_player);
    ASSERT_TRUE(lapse.Start(m_dir.path(), 0.3, 1));
    ASSERT_FALSE(lapse.IsRunning());
    EXPECT_FALSE(Automatic(kWhiteBalance));  // not switched to automatic after
    qint32 value = 0;
    bool automatic = true;
    ASSERT_TRUE(m_player.Capture().GetCameraProperty(Position(kWhiteBalance), value, automatic));
    EXPECT_EQ(value, 3000);
}

TEST_F(TimeLapseSeries, StopEndsTheSeriesAtOnceKeepingWhatWasWritten)
{
    TimeLapse lapse(m_player);
    int finished = 0;
    QObject::connect(&lapse, &TimeLapse::Finished, [&] { ++finished; });
    ASSERT_TRUE(lapse.Start(m_dir.path(), 0.3, 1000));
    ASSERT_TRUE(PumpEventsUntil([&] { return lapse.Written() >= 2; }, 20000));
    lapse.Stop();
    EXPECT_FALSE(lapse.IsRunning());
    EXPECT_EQ(finished, 1);
    const int written = lapse.Written();
    PumpEventsUntil([] { return false; }, 700);  // no picture comes after the stop
    EXPECT_EQ(Pictures(), Numbered(written));
    EXPECT_TRUE(Automatic(kWhiteBalance));
    EXPECT_FALSE(lapse.Start(m_dir.path(), 0, 3));  // no interval
}

TEST_F(TimeLapseSeries, PausesWhileTheCameraIsOutAndGoesOnWhenItComesBack)
{
    TimeLapse lapse(m_player);
    ASSERT_TRUE(lapse.Start(m_dir.path(), 0.3, 12));
    ASSERT_TRUE(PumpEventsUntil([&] { return lapse.Written() >= 2; }, 20000));
    std::thread([] { SyntheticCamera::Unplug(); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return lapse.IsPaused(); }, 20000));
    const int before = lapse.Written();
    PumpEventsUntil([] { return false; }, 1000);  // due times pass meanwhile
    EXPECT_EQ(lapse.Written(), before);
    EXPECT_TRUE(lapse.IsRunning());
    std::thread([] { SyntheticCamera::Plug(); }).join();
    ASSERT_TRUE(PumpEventsUntil([&] { return !lapse.IsPaused() && lapse.Written() > before; }, 30000));
    // The camera came back in its automatic mode: held again at the value held before.
    EXPECT_FALSE(Automatic(kWhiteBalance));
    ASSERT_EQ(lapse.Held().Controls().size(), 1u);
    qint32 value = 0;
    bool automatic = true;
    ASSERT_TRUE(m_player.Capture().GetCameraProperty(Position(kWhiteBalance), value, automatic));
    EXPECT_EQ(value, lapse.Held().Controls()[0].value);
    EXPECT_EQ(m_player.Capture().CurrentFormatIndex(), kVga);
    ASSERT_TRUE(PumpEventsUntil([&] { return !lapse.IsRunning(); }, 30000));
    EXPECT_TRUE(lapse.FailedPath().isEmpty());
    EXPECT_GE(lapse.Skipped(), 2);  // those due while it was out
    EXPECT_EQ(lapse.Written() + lapse.Skipped(), 12);
    EXPECT_EQ(Pictures(), Numbered(lapse.Written()));
    EXPECT_TRUE(Automatic(kWhiteBalance));
}
