#include "pixels/PngPicture.h"

#include <QBuffer>
#include <QColor>
#include <gtest/gtest.h>

namespace {

QByteArray AsPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage Gradient(QImage::Format format)
{
    QImage image(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 40, y * 60, 255 - x * 30, format == QImage::Format_ARGB32 ? 50 * y : 255));
    return image.convertToFormat(format);
}

} // namespace

// Every kind of PNG a picture of ours may be saved as decodes to the pixels Qt's
// own reader gives, transparency included.
TEST(PngPicture, DecodesAsQtReadsIt)
{
    for (const QImage::Format format : {QImage::Format_ARGB32, QImage::Format_RGB32, QImage::Format_Grayscale8,
                                        QImage::Format_Indexed8, QImage::Format_Mono}) {
        const QByteArray png = AsPng(Gradient(format));
        const QImage expected = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
        const QImage decoded = DecodePng(png);
        ASSERT_EQ(decoded.format(), QImage::Format_ARGB32) << format;
        EXPECT_EQ(decoded, expected) << format;
    }
}

TEST(PngPicture, RefusesWhatIsNotAWholePng)
{
    const QByteArray png = AsPng(Gradient(QImage::Format_ARGB32));
    EXPECT_TRUE(DecodePng({}).isNull());
    EXPECT_TRUE(DecodePng("not a picture").isNull());
    EXPECT_TRUE(DecodePng(png.left(png.size() / 2)).isNull());
}
