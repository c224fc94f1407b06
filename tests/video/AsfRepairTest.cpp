#include "AsfTestSupport.h"
#include "MediaTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace AsfTest;

TEST_F(RecordingTest, KilledRecordingIsRepairedAtTheNextStart)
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

    // Stopped (the program quitting), the repair leaves the cut file for the next start.
    const std::atomic<bool> stop{true};
    EXPECT_TRUE(RepairUnfinishedRecordings(m_dir.path(), &stop).repaired.isEmpty());
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.repairing")}, QDir::Files), QStringList());

    EXPECT_EQ(RepairUnfinishedRecordings(m_dir.path()).repaired, QStringList{path});
    EXPECT_FALSE(QFile::exists(part));
    ExpectPlayable(path, kClipFrames, kClipSeconds, 1);
}

TEST_F(RecordingTest, RepairLeavesWhatItCannotOrMustNotTouch)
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

    EXPECT_TRUE(RepairUnfinishedRecordings(m_dir.path()).repaired.isEmpty());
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

TEST_F(RecordingTest, RepairWithoutRoomForTheCopyWaitsAndSaysWhatItNeeds)
{
    SmallDisk disk(4 << 20);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Cut recordings named as libav would take for protocols are read as files too.
    const QString path = disk.FilePath(QStringLiteral("pipe:0.wmv"));
    const QString part = path + QStringLiteral(".part");
    Clip();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AsfWriter writer;
        _exit(writer.Open(path, 320, 240, 15, 1) && WriteUnits(writer) ? 0 : 1);  // no trailer
    }
    ASSERT_EQ(WaitForChild(child), 0);
    const qint64 size = QFileInfo(part).size();
    ASSERT_GT(size, 0);
    ASSERT_TRUE(disk.FillUntil(size + (512 << 10)));

    const RepairReport waiting = RepairUnfinishedRecordings(disk.Path());
    EXPECT_TRUE(waiting.repaired.isEmpty());
    ASSERT_EQ(waiting.lackingSpace.size(), 1u);
    EXPECT_EQ(waiting.lackingSpace[0].path, part);
    EXPECT_EQ(waiting.lackingSpace[0].neededBytes, size + (1 << 20));
    EXPECT_LT(waiting.lackingSpace[0].freeBytes, size + (1 << 20));
    EXPECT_TRUE(QFile::exists(part));
    EXPECT_EQ(QDir(disk.Path()).entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("filler"), QStringLiteral("pipe:0.wmv.part")}));

    ASSERT_TRUE(QFile::remove(disk.FilePath(QStringLiteral("filler"))));
    const RepairReport done = RepairUnfinishedRecordings(disk.Path());
    EXPECT_EQ(done.repaired, QStringList{path});
    EXPECT_TRUE(done.lackingSpace.empty());
    ExpectPlayable(path, kClipFrames, kClipSeconds, 1);
}
