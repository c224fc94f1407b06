#include "document/CMyImage.h"
#include "platform/ImageEncoders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so compare the result
// with text that is not empty.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as failure too, since the number of bytes taken must equal the number
// given.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr int kSide = 16;

// A bottom-up 24-bit page of flat 8 x 8 blocks, JPEG's own blocks, so it keeps the colours close.
void MakePage(CMyImage& page)
{
    // ASSERT_TRUE returns from the function it stands in, which is why MakePage returns void and
    // fills a page passed in.
    ASSERT_TRUE(page.Create(kSide, kSide, 24));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            page.SetPixel(x, y, uint32_t((x / 8) * 200 | (y / 8) * 180 << 8 | (x < 8 ? 40 : 220) << 16));
}

TEST(ImageEncoders, EachMimeTypeWritesItsFormatAndReadsBack)
{
    CMyImage page;
    MakePage(page);
    QTemporaryDir dir;
    const struct { const char* mime; const char* format; int tolerance; } cases[] = {
        {"image/bmp", "bmp", 0},
        {"image/png", "png", 0},
        {"image/tiff", "tiff", 0},
        {"image/jpeg", "jpeg", 12},
        {"IMAGE/PNG", "png", 0}, // matched ignoring case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mime);
        // The name has no extension, so the format must come from the MIME type when saving and
        // from the content when reading. Each case overwrites the file of the one before.
        const QString path = dir.filePath(QStringLiteral("export"));
        ASSERT_TRUE(SaveDibAs(page.Header(), page.Bits(), path, QString::fromLatin1(c.mime)));
        EXPECT_EQ(QImageReader::imageFormat(path), QByteArray(c.format));
        CMyImage back;
        ASSERT_TRUE(back.LoadFile(path));
        ASSERT_EQ(back.Width(), kSide);
        ASSERT_EQ(back.Height(), kSide);
        // For JPEG only offsets 2 to 5 in each direction are compared, the inner 4 x 4 pixels of a
        // block; a tolerance of 0 compares every pixel.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // JPEG blurs colour across block edges: judge it inside the blocks.
                if (c.tolerance > 0 && (x % 8 < 2 || x % 8 > 5 || y % 8 < 2 || y % 8 > 5))
                    continue;
                const int want = page.GetPixel(x, y), got = back.GetPixel(x, y);
                for (int shift : {0, 8, 16})
                    ASSERT_LE(std::abs(((want >> shift) & 0xFF) - ((got >> shift) & 0xFF)), c.tolerance)
                        << "pixel " << x << "," << y << std::hex << ": " << got << " instead of " << want;
            }
    }
}

TEST(ImageEncoders, UnknownMimeTypesWriteNothing)
{
    // Matching takes the whole string: the trailing space in the last name is enough to make it
    // unknown.
    for (const char* mime : {"image/gif", "text/plain", "", "image/png "})
        EXPECT_TRUE(EncoderFormatForMimeType(QString::fromLatin1(mime)).isEmpty()) << mime;
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.gif"));
    EXPECT_FALSE(SaveImageAs(image, path, u"image/gif"));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ImageEncoders, FailedSaveKeepsTheExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    // The old content must be there before the failing save, as it is what shows that the save
    // left the target alone.
    ASSERT_TRUE(WriteFile(path, "previous content"));
    EXPECT_FALSE(SaveImageAs(QImage(), path, u"image/png")); // the encoder refuses an empty picture
    EXPECT_EQ(ReadFile(path), QByteArray("previous content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.png")}) << "no stray file";

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_FALSE(SaveImageAs(image, dir.filePath(QStringLiteral("missing/picture.png")), u"image/png"));
    // The same path now takes a valid picture, so an earlier failure does not block a later save,
    // and the old content is replaced.
    ASSERT_TRUE(SaveImageAs(image, path, u"image/png"));
    EXPECT_EQ(QImage(path).pixel(0, 0), qRgb(0, 0, 255));
}

} // namespace
