// Date-based capture names never write over a file.
#include "platform/UniqueFilePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Creates an empty file, or empties one that is there. ASSERT_TRUE needs a function returning
// void, and its failure leaves only this helper, so the calling test runs on.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}
}

TEST(UniqueFilePath, ClaimingHandsOutEachNameOnceAndCreatesIt)
{
    QTemporaryDir dir;
    const QString first = UniqueFilePath(dir.path(), QStringLiteral("20240305_image.jpg"), UniqueName::Claim);
    // The first claim has already created its file, so the same request now moves on to " (2)".
    const QString second = UniqueFilePath(dir.path(), QStringLiteral("20240305_image.jpg"), UniqueName::Claim);
    EXPECT_EQ(first, dir.filePath(QStringLiteral("20240305_image.jpg")));
    EXPECT_EQ(second, dir.filePath(QStringLiteral("20240305_image (2).jpg")));
    EXPECT_TRUE(QFile::exists(second));
    // A gap left by a deleted capture is used again; later numbers are skipped over.
    Touch(dir.filePath(QStringLiteral("20240305_image (3).jpg")));
    QFile::remove(first);
    EXPECT_EQ(UniqueFilePath(dir.path(), QStringLiteral("20240305_image.jpg"), UniqueName::Claim), first);
    // The plain name, (2) and (3) are all taken by now, so the first free number is 4.
    EXPECT_EQ(UniqueFilePath(dir.path(), QStringLiteral("20240305_image.jpg"), UniqueName::Claim),
              dir.filePath(QStringLiteral("20240305_image (4).jpg")));
}

TEST(UniqueFilePath, ReservingAvoidsACutRecordingAndNamesNothingInAMissingFolder)
{
    QTemporaryDir dir;
    Touch(dir.filePath(QStringLiteral("20240305_video.wmv.part")));
    // The .wmv itself does not exist; its ".part" companion alone is enough to block the name.
    EXPECT_EQ(UniqueFilePath(dir.path(), QStringLiteral("20240305_video.wmv"), UniqueName::Reserve),
              dir.filePath(QStringLiteral("20240305_video (2).wmv")));
    // Reserving only returns a name and leaves the disk alone, unlike claiming.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("20240305_video (2).wmv"))));
    // Both modes report a missing folder with an empty path, which a caller has to test for.
    for (UniqueName how : {UniqueName::Claim, UniqueName::Reserve})
        EXPECT_TRUE(UniqueFilePath(dir.filePath(QStringLiteral("missing")), QStringLiteral("a.jpg"), how).isEmpty());
}

TEST(UniqueFilePath, ALinkThatPointsNowhereStillTakesItsName)
{
    // Written through, it would put the capture wherever the link points.
    QTemporaryDir dir;
    const QString nowhere = dir.filePath(QStringLiteral("nowhere/x"));
    ASSERT_TRUE(QFile::link(nowhere, dir.filePath(QStringLiteral("a.jpg"))));
    ASSERT_TRUE(QFile::link(nowhere, dir.filePath(QStringLiteral("v.wmv.part"))));
    EXPECT_EQ(UniqueFilePath(dir.path(), QStringLiteral("a.jpg"), UniqueName::Claim), dir.filePath(QStringLiteral("a (2).jpg")));
    EXPECT_EQ(UniqueFilePath(dir.path(), QStringLiteral("v.wmv"), UniqueName::Reserve), dir.filePath(QStringLiteral("v (2).wmv")));
}
