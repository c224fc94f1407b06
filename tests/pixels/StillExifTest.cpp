// What captured stills say of themselves, read back from the files with a reader of our own.
#include "TestSupport.h"

#include "document/CMyImage.h"
#include "pixels/ImageEncoders.h"
#include "pixels/StillExif.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using TestSupport::ReadExif;

TEST(StillExif, StillsCarryTheirDateCameraSizeAndResolutionInEveryFormatThatHasAPlace)
{
    CMyImage picture;
    ASSERT_TRUE(picture.Create(37, 21, 24)); // odd sizes: rows and values need their padding
    QTemporaryDir dir;
    // Half an hour east of UTC: the offset is written as the clock showed it.
    const QDateTime taken(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone(5 * 3600 + 1800));
    const struct {
        const char* name;
        const char* mime;
        QString make, model;
    } cases[] = {
        {"named.jpg", "image/jpeg", QStringLiteral("Torvane"), QString::fromUtf8("Caméra Ω n°2")},
        {"named.png", "image/png", QStringLiteral("Torvane"), QString::fromUtf8("Caméra Ω n°2")},
        {"named.tif", "image/tiff", QStringLiteral("Torvane"), QString::fromUtf8("Caméra Ω n°2")},
        {"unnamed.jpg", "image/jpeg", QString(), QString()},
        {"unnamed.png", "image/png", QString(), QString()},
        {"unnamed.tif", "image/tiff", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(SaveDibAs(picture.Header(), picture.Bits(), path, QString::fromLatin1(c.mime), 90,
                              StillInfo{taken, c.make, c.model}));
        EXPECT_EQ(QImage(path).size(), QSize(37, 21)); // the picture itself is intact
        const std::map<int, QByteArray> tags = ReadExif(path);
        EXPECT_EQ(tags.count(-1), 0u) << tags.at(-1).constData();
        EXPECT_EQ(tags.count(0x010F), c.make.isEmpty() ? 0u : 1u);
        EXPECT_EQ(tags.count(0x0110), c.model.isEmpty() ? 0u : 1u);
        if (!c.make.isEmpty()) {
            EXPECT_EQ(tags.at(0x010F), "Torvane");
            EXPECT_EQ(tags.at(0x0110), "Camera ? n?2");
        }
        const std::map<int, QByteArray> expected = {
            {0x011A, "96/1"}, {0x011B, "96/1"}, {0x0128, "2"}, // 96 dots per inch, as the file says
            {0x0132, "2026:03:05 14:07:09"}, {0x9003, "2026:03:05 14:07:09"}, {0x9011, "+05:30"},
            {0xA002, "37"}, {0xA003, "21"},
        };
        for (const auto& [tag, value] : expected) {
            ASSERT_EQ(tags.count(tag), 1u) << std::hex << tag;
            EXPECT_EQ(tags.at(tag), value) << std::hex << tag;
        }
    }
    // BMP has no place for it; the picture is written all the same, and exports carry none.
    const QString bmp = dir.filePath(QStringLiteral("still.bmp"));
    ASSERT_TRUE(SaveDibAs(picture.Header(), picture.Bits(), bmp, u"image/bmp", 90, StillInfo{taken, {}, {}}));
    EXPECT_EQ(QImage(bmp).size(), QSize(37, 21));
    const QString exported = dir.filePath(QStringLiteral("export.jpg"));
    ASSERT_TRUE(SaveDibAs(picture.Header(), picture.Bits(), exported, u"image/jpeg"));
    EXPECT_TRUE(ReadExif(exported).empty());
}

TEST(StillExif, NamesBecomePrintableAsciiWithoutLosingTheirLetters)
{
    const QString longName(300, u'x');
    const std::pair<QString, QByteArray> cases[] = {
        {QString::fromUtf8("Kavari"), "Kavari"},
        {QString::fromUtf8("Caméra éçà"), "Camera eca"},
        {QString::fromUtf8("Ω"), "?"},
        {QString::fromUtf8("cam 😀"), "cam ?"},      // one character beyond 16 bits, one mark
        {QStringLiteral("a\tb\nc"), "a?b?c"},         // control characters
        {QStringLiteral("  USB cam  "), "USB cam"},
        {longName.left(255), QByteArray(255, 'x')},  // the longest kept whole
        {longName, QByteArray(255, 'x')},
    };
    for (const auto& [name, ascii] : cases)
        EXPECT_EQ(ExifAscii(name), ascii) << name.toStdString();
}

} // namespace
