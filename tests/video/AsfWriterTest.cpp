#include "AsfTestSupport.h"
#include "MediaTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace AsfTest;

TEST(RecordingFrameSize, FitsInsideFullHdKeepingTheAspectWithEvenSides)
{
    struct Case {
        quint32 width, height;
        QSize expected;
    };
    // The tighter side sets the scale: for 2592 x 1944 the height does, 1080 / 1944 = 0.5556, and
    // 2592 x 0.5556 = 1440. A zero side comes back unchanged and must not lead to a division by
    // zero.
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

TEST_F(RecordingTest, RecordingTakesItsNameOnlyWhenFinishedAndPlaysToItsEnd)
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
    const RecordingOutcome outcome = writer.Outcome();
    EXPECT_EQ(outcome.end, RecordingEnd::Saved);
    EXPECT_EQ(outcome.path, path);
    EXPECT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.frames, kClipFrames);
    EXPECT_NEAR(outcome.seconds, kClipSeconds, 0.01);
    std::printf("[ figures  ] writer: %.1f us per frame (%lld bytes)\n", writeNs / 1e3 / kClipFrames,
                static_cast<long long>(QFileInfo(path).size()));
    ExpectPlayable(path, kClipFrames, kClipSeconds);
}

TEST_F(RecordingTest, RecordingStartsAtTheFirstKeyFrame)
{
    // Units 5 to 29 depend on a key frame the writer never saw: the file starts at the
    // next key frame, at time 0.
    const QString path = PathOf(QStringLiteral("late.wmv"));
    {
        AsfWriter writer;
        ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
        // The writer accepts units 5 to 29 without an error but does not count them, so units 30
        // to 59 make the 30 frames expected below.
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

TEST_F(RecordingTest, UnitsWithoutTimesFollowTheFrameRate)
{
    const QString path = PathOf(QStringLiteral("untimed.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
    for (const Unit& unit : Clip()) {
        // With -1 for both times the writer has to space the frames itself: 60 frames at 15 fps
        // must again last 4 s.
        ASSERT_TRUE(WriteUnit(writer, unit, -1, -1))
            << writer.Error().toStdString();
    }
    ASSERT_TRUE(writer.Finish()) << writer.Error().toStdString();
    ExpectPlayable(path, kClipFrames, kClipSeconds);
}

TEST_F(RecordingTest, FinishWhileTheStreamingThreadWrites)
{
    // The clip again and again, about a frame a millisecond, until the writer is finished.
    const QString path = PathOf(QStringLiteral("stopped.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
    std::atomic<bool> refused{false};
    std::thread streaming([&] {
        for (qint64 pass = 0; pass < 10 && !refused; ++pass) {
            // Each pass is shifted by the clip's 4 s so that times keep rising: unit 59 of the
            // first pass is at about 3.93 s, unit 0 of the second at 4 s.
            const qint64 offset = pass * qint64(kClipSeconds * 1e9);
            for (const Unit& unit : Clip()) {
                // A refusal is the expected way out of the loop: once Finish() has run, the next
                // write returns false.
                if (!WriteUnit(writer, unit, unit.ptsNs + offset, unit.dtsNs + offset)) {
                    refused = true;
                    break;
                }
                QThread::usleep(1000);
            }
        }
    });
    QDeadlineTimer deadline(20000);
    // 90 frames are one and a half clips, so the finish falls in the second pass or later. The
    // deadline keeps a writer that stops counting from blocking the test.
    while (writer.FramesWritten() < 90 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    const bool finished = writer.Finish();
    // Joined before any assertion can return from the test, since destroying a joinable
    // std::thread ends the program. It also makes refused and the frame count final.
    streaming.join();
    ASSERT_TRUE(finished) << writer.Error().toStdString();
    EXPECT_TRUE(refused);
    const int frames = int(writer.FramesWritten());
    EXPECT_GE(frames, 90);
    // The count depends on when the finish came, so the expected duration is derived from it: 90
    // frames give 6 s.
    ExpectPlayable(path, frames, frames / 15.0);
}

TEST_F(RecordingTest, RefusedAndFailedRecordingsSayWhy)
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
    EXPECT_TRUE(WriteUnit(writer, delta, delta.ptsNs, delta.dtsNs));
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Error().isEmpty());
    EXPECT_EQ(writer.Outcome().end, RecordingEnd::NothingRecorded);
    EXPECT_TRUE(writer.Outcome().path.isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("taken.wmv")});
}

TEST_F(RecordingTest, FullDiskIsReportedAndTheWrittenPartKept)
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
        const RecordingOutcome outcome = writer.Outcome();
        if (outcome.end != RecordingEnd::CutShort || outcome.cut != RecordingCut::WriteFailed)
            _exit(14);
        if (outcome.path != path + QStringLiteral(".part") || outcome.finished || outcome.frames == 0)
            _exit(15);
        _exit(0);
    }
    EXPECT_EQ(WaitForChild(child), 0);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".part")));
}

TEST_F(RecordingTest, TheFileIsMadeOnlyUnderItsOwnName)
{
    // Whatever holds the .part name or the final one is left as it is, and nothing
    // is written where a link points.
    const QString outside = PathOf(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString elsewhere = outside + QStringLiteral("/target");
    QFile earlier(outside + QStringLiteral("/earlier"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    struct Case {
        const char* what;
        const char* name;  // of what is put in the way
        std::function<bool(const QString&)> put;
    };
    const Case cases[] = {
        {"dangling link at .part", "a.wmv.part", [&](const QString& at) { return QFile::link(elsewhere, at); }},
        {"link to a file at .part", "b.wmv.part", [&](const QString& at) { return QFile::link(earlier.fileName(), at); }},
        {"file at .part", "c.wmv.part", [](const QString& at) { QFile f(at); return f.open(QIODevice::WriteOnly) && f.write("cut") == 3; }},
        {"dangling link at the name", "d.wmv", [&](const QString& at) { return QFile::link(elsewhere, at); }},
    };
    for (const Case& c : cases) {
        const QString blocker = PathOf(QString::fromUtf8(c.name));
        ASSERT_TRUE(c.put(blocker)) << c.what;
        const QString path = blocker.endsWith(QStringLiteral(".part")) ? blocker.chopped(5) : blocker;
        AsfWriter writer;
        EXPECT_FALSE(writer.Open(path, 320, 240, 15, 1)) << c.what;
        EXPECT_TRUE(writer.Error().contains(QStringLiteral("already exists"))) << c.what << ": " << writer.Error().toStdString();
        EXPECT_TRUE(QFileInfo(blocker).isSymLink() || QFileInfo(blocker).size() == 3) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    EXPECT_EQ(QDir(outside).entryList(QDir::Files), QStringList{QStringLiteral("earlier")});
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
}

TEST_F(RecordingTest, NamesThatLookLikeProtocolsAreFiles)
{
    // Given as they are, relative to the working folder, as the companion gets them.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    for (const QString& name : {QStringLiteral("12:30.wmv"), QStringLiteral("pipe:1.wmv"), QStringLiteral("file:clip.wmv")}) {
        AsfWriter writer;
        ASSERT_TRUE(writer.Open(name, 320, 240, 15, 1)) << name.toStdString() << ": " << writer.Error().toStdString();
        ASSERT_TRUE(WriteUnits(writer)) << writer.Error().toStdString();
        ASSERT_TRUE(writer.Finish()) << writer.Error().toStdString();
    }
    QDir::setCurrent(before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("12:30.wmv"), QStringLiteral("file:clip.wmv"), QStringLiteral("pipe:1.wmv")}));
    ExpectPlayable(PathOf(QStringLiteral("pipe:1.wmv")), kClipFrames, kClipSeconds);
}

TEST_F(RecordingTest, ANameTakenDuringTheRecordingIsNotReplaced)
{
    const QString path = PathOf(QStringLiteral("clip.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1));
    ASSERT_TRUE(WriteUnits(writer));
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("other");
    other.close();
    ASSERT_TRUE(writer.Finish()) << writer.Error().toStdString();
    const QString saved = PathOf(QStringLiteral("clip (2).wmv"));
    EXPECT_EQ(writer.Outcome().path, saved);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("other"));
    ExpectPlayable(saved, kClipFrames, kClipSeconds);
}

TEST_F(RecordingTest, ARemovedFolderEndsTheRecordingWithNothingLeft)
{
    const QString folder = PathOf(QStringLiteral("library"));
    ASSERT_TRUE(QDir().mkpath(folder));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(folder + QStringLiteral("/clip.wmv"), 320, 240, 15, 1));
    const auto& clip = Clip();
    for (size_t i = 0; i < 20; ++i)
        ASSERT_TRUE(WriteUnit(writer, clip[i], clip[i].ptsNs, clip[i].dtsNs));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(WriteUnit(writer, clip[20], clip[20].ptsNs, clip[20].dtsNs));
    const RecordingOutcome outcome = writer.Outcome();
    EXPECT_EQ(outcome.end, RecordingEnd::CutShort);
    EXPECT_EQ(outcome.cut, RecordingCut::FolderGone);
    EXPECT_TRUE(outcome.path.isEmpty());
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(RecordingTest, AtTheEndOfTheDiskTheRecordingIsFinishedWithRoomForItsIndex)
{
    SmallDisk disk(3 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString path = disk.FilePath(QStringLiteral("long.wmv"));
    AsfWriter writer;
    ASSERT_TRUE(writer.Open(path, 320, 240, 15, 1)) << writer.Error().toStdString();
    EXPECT_TRUE(writer.LowOnSpace());
    // The clip again and again, until the writer stops by itself.
    bool stopped = false;
    for (qint64 pass = 0; pass < 1000 && !stopped; ++pass) {
        const qint64 offset = pass * qint64(kClipSeconds * 1e9);
        for (const Unit& unit : Clip()) {
            if (!WriteUnit(writer, unit, unit.ptsNs + offset, unit.dtsNs + offset)) {
                stopped = true;
                break;
            }
        }
    }
    ASSERT_TRUE(stopped);
    const RecordingOutcome outcome = writer.Outcome();
    EXPECT_EQ(outcome.end, RecordingEnd::CutShort);
    EXPECT_EQ(outcome.cut, RecordingCut::DiskFull);
    EXPECT_EQ(outcome.path, path);
    EXPECT_TRUE(outcome.finished);
    EXPECT_TRUE(writer.IsOpen());  // until the engine asks for the end
    EXPECT_TRUE(writer.Finish());
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".part")));
    EXPECT_GT(QFileInfo(path).size(), 1 << 20);
    ExpectPlayable(path, int(outcome.frames), outcome.seconds);

    // What is left is too little to start another.
    EXPECT_FALSE(writer.Open(disk.FilePath(QStringLiteral("next.wmv")), 320, 240, 15, 1));
    EXPECT_TRUE(writer.Error().contains(QStringLiteral("No space left"))) << writer.Error().toStdString();
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files), QStringList{QStringLiteral("long.wmv")});
}
