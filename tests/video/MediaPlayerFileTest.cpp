// The engine's file sessions: states and their order, transport, scrubbing, snapshots.
#include "MediaTestSupport.h"
#include "TestSupport.h"
#include "video/EventPump.h"
#include "video/MediaPlayer.h"

#include <QDateTime>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>

namespace {
class FileSession : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A fakesink drops the sound, so no audio device is needed, and sync=true makes it keep to
        // the clock instead of swallowing data as fast as it comes.
        MediaPlayer::SetAudioSinkDescription(QStringLiteral("fakesink sync=true"));
        s_dir = new QTemporaryDir;
        s_video = s_dir->filePath(QStringLiteral("clip.mp4"));
        // Three seconds at 15 frames a second.
        ASSERT_TRUE(MakeTestVideo(s_video, 320, 240, 15, 45));
    }
    // Deleting the QTemporaryDir removes the clip and everything the tests wrote beside it.
    static void TearDownTestSuite() { delete s_dir; }

    void SetUp() override
    {
        ASSERT_TRUE(m_player.Create());
        QObject::connect(&m_player, &MediaPlayer::StateChanged, [this] { m_states.push_back(m_player.Session().State()); });
    }
    void TearDown() override { m_player.Destroy(); }

    bool WaitForState(PlayerState state, int timeoutMs = 5000)
    {
        return PumpEventsUntil([&] { return m_player.Session().State() == state; }, timeoutMs);
    }

    static QTemporaryDir* s_dir;
    static QString s_video;
    MediaPlayer m_player;
    std::vector<PlayerState> m_states;
};
QTemporaryDir* FileSession::s_dir = nullptr;
QString FileSession::s_video;
}

TEST_F(FileSession, ReadyThenStoppedThenStartedThenStoppedAtTheEnd)
{
    ASSERT_TRUE(m_player.PlayFile(s_video));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::File);
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    // The start is told at once, still Idle; the rest as the pipeline gets there.
    EXPECT_EQ(m_states, (std::vector{PlayerState::Idle, PlayerState::Ready, PlayerState::Stopped, PlayerState::Started}));
    EXPECT_NEAR(m_player.File().GetDuration(), 3.0, 0.1);
    EXPECT_TRUE(m_player.File().CanSeek());
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.Session().LatestVideoFrame().IsNull(); }));
    EXPECT_EQ(m_player.GetNativeVideoSize(), QSize(320, 240));
    ASSERT_TRUE(WaitForState(PlayerState::Stopped, 8000));
    EXPECT_EQ(m_states.back(), PlayerState::Stopped);
    // Play again from the end starts over.
    EXPECT_TRUE(m_player.File().TogglePlayPause());
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    EXPECT_LT(m_player.Session().GetPosition(), 1.0);
}

TEST_F(FileSession, TransportWithoutASessionDoesNothing)
{
    EXPECT_FALSE(m_player.File().TogglePlayPause());
    EXPECT_FALSE(m_player.Session().StartAt(0));
    EXPECT_FALSE(m_player.Session().Close());
    EXPECT_TRUE(m_states.empty());  // idle already: nothing to tell
    EXPECT_FALSE(m_player.SaveSnapshot(s_dir->filePath(QStringLiteral("none.jpg"))));
    EXPECT_FALSE(QFile::exists(s_dir->filePath(QStringLiteral("none.jpg"))));
}

TEST_F(FileSession, PauseResumeStopAndClose)
{
    ASSERT_TRUE(m_player.PlayFile(s_video));
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    EXPECT_TRUE(m_player.File().TogglePlayPause());
    ASSERT_TRUE(WaitForState(PlayerState::Paused));
    EXPECT_TRUE(m_player.File().TogglePlayPause());
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    m_player.Session().Stop();
    ASSERT_TRUE(WaitForState(PlayerState::Stopped));
    EXPECT_LT(m_player.Session().GetPosition(), 0.1);
    m_states.clear();
    EXPECT_TRUE(m_player.Session().Close());
    EXPECT_EQ(m_states, (std::vector{PlayerState::Closed, PlayerState::Idle}));
    EXPECT_EQ(m_player.Session().Mode(), PlayerMode::None);
}

TEST_F(FileSession, ScrubbingAPlayingFilePausesSeeksToTheLastTargetAndPlaysOn)
{
    ASSERT_TRUE(m_player.PlayFile(s_video));
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    // The bar dragged across the clip: many targets, one seek at a time, the latest wins.
    const int seeksBefore = m_player.File().SeekCount();
    m_player.File().ScrubTo(0.1);
    EXPECT_TRUE(m_player.File().IsScrubbing());
    for (int i = 2; i <= 20; ++i) {
        m_player.File().ScrubTo(0.1 * i);
        PumpEventsUntil([] { return false; }, 10);
    }
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.File().IsScrubbing(); }));
    EXPECT_LT(m_player.File().SeekCount() - seeksBefore, 20);
    EXPECT_EQ(m_player.Session().State(), PlayerState::Started);
    EXPECT_NE(std::find(m_states.begin(), m_states.end(), PlayerState::Paused), m_states.end());
    // It plays on from the last target, not from where the drag began nor from a target on the way.
    EXPECT_GE(m_player.Session().GetPosition(), 1.95);
}

TEST_F(FileSession, ATargetGivenAsTheScrubResumesIsWhereItPlaysOn)
{
    ASSERT_TRUE(m_player.PlayFile(s_video));
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    // The bar moves on just as the seek to its first place has landed and play resumes.
    bool moved = false;
    QObject::connect(&m_player, &MediaPlayer::StateChanged, [&] {
        if (m_player.Session().State() == PlayerState::Started && m_player.File().IsScrubbing() && !moved) {
            moved = true;
            m_player.File().ScrubTo(2.0);
        }
    });
    m_player.File().ScrubTo(0.5);
    ASSERT_TRUE(PumpEventsUntil([&] { return moved && !m_player.File().IsScrubbing(); }));
    EXPECT_EQ(m_player.Session().State(), PlayerState::Started);
    EXPECT_GE(m_player.Session().GetPosition(), 1.95);
}

TEST_F(FileSession, ScrubbingAPausedFileStaysPausedWhereTheBarIs)
{
    ASSERT_TRUE(m_player.PlayFile(s_video));
    ASSERT_TRUE(WaitForState(PlayerState::Started));
    m_player.Session().Pause();
    ASSERT_TRUE(WaitForState(PlayerState::Paused));
    const quint64 framesBefore = m_player.Session().FrameSerial();
    m_player.File().ScrubTo(1.0);
    m_player.File().ScrubTo(2.5);
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.File().IsScrubbing(); }));
    EXPECT_EQ(m_player.Session().State(), PlayerState::Paused);
    EXPECT_NEAR(m_player.Session().GetPosition(), 2.5, 0.07);
    // The frame at the new place is shown although nothing plays.
    EXPECT_GT(m_player.Session().FrameSerial(), framesBefore);
}

TEST_F(FileSession, SnapshotIsTheFrameAtItsOwnSizeAndAFailedOneWritesNothing)
{
    ASSERT_TRUE(m_player.PlayFile(s_video));
    ASSERT_TRUE(PumpEventsUntil([&] { return !m_player.Session().LatestVideoFrame().IsNull(); }));
    const QString path = s_dir->filePath(QStringLiteral("still.jpg"));
    const QByteArray before = TestSupport::ExifStamp(QDateTime::currentDateTime());
    ASSERT_TRUE(m_player.SaveSnapshot(path));
    const QByteArray after = TestSupport::ExifStamp(QDateTime::currentDateTime());
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(320, 240));
    // A file's frame names no camera, but still says when it was taken and its size.
    std::map<int, QByteArray> tags = TestSupport::ReadExif(path);
    EXPECT_EQ(tags.count(0x010F) + tags.count(0x0110), 0u);
    EXPECT_GE(tags[0x9003], before);
    EXPECT_LE(tags[0x9003], after);
    EXPECT_EQ(tags[0xA002], "320");
    EXPECT_EQ(tags[0xA003], "240");
    const QString missing = s_dir->filePath(QStringLiteral("no/such/folder/still.jpg"));
    EXPECT_FALSE(m_player.SaveSnapshot(missing));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(m_player.GetNativeVideoSize(), QSize(320, 240));
}

TEST_F(FileSession, AFileThatIsNoVideoIsRefused)
{
    const QString path = s_dir->filePath(QStringLiteral("fake.mp4"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a video at all\n");
    file.close();
    // Known once it has tried to preroll: the session fails, then closes.
    int failed = 0;
    const auto listening = QObject::connect(&m_player, &MediaPlayer::SessionFailed, [&] { ++failed; });
    ASSERT_TRUE(m_player.PlayFile(path));
    EXPECT_TRUE(m_player.Session().IsStarting());
    ASSERT_TRUE(PumpEventsUntil([&] { return m_player.Session().Mode() == PlayerMode::None; }));
    QObject::disconnect(listening);
    EXPECT_GT(failed, 0);
    EXPECT_EQ(m_player.Session().State(), PlayerState::Idle);
    EXPECT_FALSE(m_player.Session().IsStarting());
    EXPECT_NE(m_player.Session().LastEventStatus(), 0u);
    EXPECT_FALSE(m_player.PlayFile(s_dir->filePath(QStringLiteral("missing.mp4"))));
}
