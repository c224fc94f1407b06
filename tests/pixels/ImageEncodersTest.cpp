#include "document/CMyImage.h"
#include "pixels/DibEncoders.h"
#include "pixels/DibImage.h"
#include "pixels/DibPixels.h"
#include "pixels/ImageEncoders.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr int kSide = 16;

// A bottom-up 24-bit page of flat 8 x 8 blocks, JPEG's own blocks, so it keeps the colours close.
void MakePage(CMyImage& page)
{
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
        const QString path = dir.filePath(QStringLiteral("export"));
        ASSERT_TRUE(SaveDibAs(page.Header(), page.Bits(), path, QString::fromLatin1(c.mime)));
        EXPECT_EQ(QImageReader::imageFormat(path), QByteArray(c.format));
        CMyImage back;
        ASSERT_TRUE(back.LoadFile(path));
        ASSERT_EQ(back.Width(), kSide);
        ASSERT_EQ(back.Height(), kSide);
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
    ASSERT_TRUE(WriteFile(path, "previous content"));
    EXPECT_FALSE(SaveImageAs(QImage(), path, u"image/png")); // the encoder refuses an empty picture
    EXPECT_EQ(ReadFile(path), QByteArray("previous content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("picture.png")}) << "no stray file";

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    EXPECT_FALSE(SaveImageAs(image, dir.filePath(QStringLiteral("missing/picture.png")), u"image/png"));
    ASSERT_TRUE(SaveImageAs(image, path, u"image/png"));
    EXPECT_EQ(QImage(path).pixel(0, 0), qRgb(0, 0, 255));
}

// A packed bitmap built byte by byte, of any depth, table, masks and row order.
struct DibSpec {
    const char* name;
    int width;
    int height; // negative: rows top-down
    int bitCount;
    enum Table { None, Grey, Colours, ShortColours, Masks565, MasksRgbx } table;
};

class PackedDib {
public:
    explicit PackedDib(const DibSpec& spec)
    {
        BitmapInfoHeader header{};
        header.size = sizeof header;
        header.width = spec.width;
        header.height = spec.height;
        header.planes = 1;
        header.bitCount = uint16_t(spec.bitCount);
        const bool masks = spec.table == DibSpec::Masks565 || spec.table == DibSpec::MasksRgbx;
        header.compression = masks ? kDibBitFields : kDibRgb;
        const int entries = spec.bitCount <= 8 ? 1 << spec.bitCount : 0;
        if (spec.table == DibSpec::ShortColours)
            header.clrUsed = uint32_t(entries / 2 + 1); // indices past it show black
        const int64_t stride = DibRowBytes(spec.width, spec.bitCount);
        const int rows = std::abs(spec.height);
        m_block.resize(qsizetype(sizeof header + DibTableBytes(header) + stride * rows));
        std::memcpy(m_block.data(), &header, sizeof header);
        uint8_t* table = Bits() - DibTableBytes(header);
        const uint32_t maskValues[2][3] = {{0xF800, 0x07E0, 0x001F}, {0x0000FF, 0x00FF00, 0xFF0000}};
        if (masks)
            std::memcpy(table, maskValues[spec.table == DibSpec::MasksRgbx], sizeof maskValues[0]);
        for (int i = 0; i < DibColorCount(header); ++i) {
            const int ramp = entries > 1 ? i * 255 / (entries - 1) : 0;
            const RgbQuad colour = spec.table == DibSpec::Grey ? RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0}
                                                               : RgbQuad{uint8_t(64 + ramp / 2), uint8_t(255 - ramp), uint8_t(ramp), 0};
            std::memcpy(table + 4 * i, &colour, sizeof colour);
        }
        // Smooth ramps (JPEG keeps them), red across and green down, so that a swapped channel,
        // a mirrored picture or a row read from the padding shows; the spare byte of 32-bit
        // pixels is set, so that it must be left out.
        for (int y = 0; y < rows; ++y) {
            uint8_t* row = Bits() + y * stride;
            std::memset(row, 0xA5, size_t(stride)); // padding noise
            for (int x = 0; x < spec.width; ++x) {
                const int across = spec.width > 1 ? x * 255 / (spec.width - 1) : 0;
                const int down = rows > 1 ? y * 255 / (rows - 1) : 0;
                if (spec.bitCount <= 8) {
                    const int index = (across * 3 + down) / 4 * entries / 256;
                    const int shift = 8 - spec.bitCount - (x * spec.bitCount) % 8;
                    uint8_t& byte = row[x * spec.bitCount / 8];
                    byte = uint8_t((byte & ~(((1 << spec.bitCount) - 1) << shift)) | index << shift);
                } else if (spec.bitCount == 16) {
                    const uint16_t pixel = uint16_t((across >> 3) << 11 | (down >> 2) << 5 | 12);
                    std::memcpy(row + 2 * x, &pixel, sizeof pixel);
                } else {
                    uint8_t* pixel = row + x * spec.bitCount / 8;
                    const uint8_t red = uint8_t(across), green = uint8_t(down), blue = 90;
                    const bool rgbOrder = spec.table == DibSpec::MasksRgbx;
                    pixel[0] = rgbOrder ? red : blue;
                    pixel[1] = green;
                    pixel[2] = rgbOrder ? blue : red;
                    if (spec.bitCount == 32)
                        pixel[3] = 0x7F;
                }
            }
        }
    }

    const BitmapInfoHeader* Header() const { return reinterpret_cast<const BitmapInfoHeader*>(m_block.constData()); }
    const uint8_t* Bits() const
    {
        return reinterpret_cast<const uint8_t*>(m_block.constData()) + sizeof(BitmapInfoHeader) + DibTableBytes(*Header());
    }
    uint8_t* Bits() { return const_cast<uint8_t*>(std::as_const(*this).Bits()); }

private:
    QByteArray m_block;
};

const DibSpec kDibs[] = {
    {"8-bit grey, odd width", 7, 5, 8, DibSpec::Grey},
    {"8-bit palette, top-down", 5, -4, 8, DibSpec::Colours},
    {"8-bit palette, 1 x 1", 1, 1, 8, DibSpec::Colours},
    {"4-bit palette with a short table", 9, 3, 4, DibSpec::ShortColours},
    {"1-bit palette", 13, 6, 1, DibSpec::Colours},
    {"4-bit palette in strips, the last one short", 4001, 70, 4, DibSpec::Colours},
    {"16-bit 5-6-5", 6, 4, 16, DibSpec::Masks565},
    {"24-bit, odd width", 5, 6, 24, DibSpec::None},
    {"24-bit, 1 x 1", 1, 1, 24, DibSpec::None},
    {"24-bit, top-down", 3, -5, 24, DibSpec::None},
    {"24-bit, over 1 MB in strips, the last one a row", 1001, 400, 24, DibSpec::None},
    {"32-bit", 7, 4, 32, DibSpec::None},
    {"32-bit in RGB order", 6, 3, 32, DibSpec::MasksRgbx},
};

int ChannelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Each depth written in each format reads back as the picture the screen shows: exactly
// for the lossless formats, with a grey file for a grey picture, a palette file for a
// palette picture (BMP keeps the bitmap as it is) and the resolution of 96 dots per inch.
// JPEG decodes to what Qt's own writer gave at its default quality, which exports had before.
TEST(ImageEncoders, EveryDepthRoundTripsThroughEveryFormat)
{
    QTemporaryDir dir;
    enum Check { Exact, AsQtJpeg };
    const struct { const char* mime; Check check; } formats[] = {
        {"image/png", Exact}, {"image/tiff", Exact}, {"image/bmp", Exact}, {"image/jpeg", AsQtJpeg}};
    for (const DibSpec& spec : kDibs) {
        const PackedDib dib(spec);
        const QImage shown = DibToImage(dib.Header(), dib.Bits());
        const DibPixels::Layout layout = DibPixelsOf(dib.Header(), dib.Bits()).layout;
        for (const auto& format : formats) {
            SCOPED_TRACE(std::string(spec.name) + " as " + format.mime);
            const QString mime = QString::fromLatin1(format.mime);
            const QString path = dir.filePath(QStringLiteral("export"));
            ASSERT_TRUE(SaveDibAs(dib.Header(), dib.Bits(), path, mime));
            const QImage file(path);
            ASSERT_EQ(file.size(), shown.size());
            EXPECT_NEAR(file.dotsPerMeterX(), kDefaultDotsPerMeter, 1);
            EXPECT_NEAR(file.dotsPerMeterY(), kDefaultDotsPerMeter, 1);
            const bool png = mime == u"image/png", tiff = mime == u"image/tiff";
            // Qt reads 1- and 4-bit palette TIFFs as colour pictures.
            if (png || (tiff && spec.bitCount == 8)) {
                EXPECT_EQ(file.format() == QImage::Format_Grayscale8, layout == DibPixels::Layout::Grey);
                EXPECT_EQ(file.colorCount() > 0, layout == DibPixels::Layout::Palette);
            }
            QImage want = shown;
            if (format.check == AsQtJpeg) {
                const QString qtPath = dir.filePath(QStringLiteral("qt.jpg"));
                ASSERT_TRUE(SaveImageAs(shown, qtPath, mime));
                want = QImage(qtPath);
            }
            // Readers widen 5- and 6-bit channels each their own way.
            const int tolerance = spec.bitCount == 16 && mime == u"image/bmp" ? 7 : 0;
            const QImage got = file.convertToFormat(QImage::Format_RGB32);
            want.convertTo(QImage::Format_RGB32);
            for (int y = 0; y < want.height(); ++y)
                for (int x = 0; x < want.width(); ++x)
                    ASSERT_LE(ChannelDistance(got.pixel(x, y), want.pixel(x, y)), tolerance)
                        << "pixel " << x << "," << y << std::hex << ": " << got.pixel(x, y) << " instead of "
                        << want.pixel(x, y);
        }
    }
}

// A device that takes a set number of bytes and refuses the rest, as a full disk does.
class FillingDevice : public QBuffer {
public:
    explicit FillingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (pos() + length > m_room)
            return -1;
        return QBuffer::writeData(data, length);
    }

private:
    qint64 m_room;
};

// Every encoder reports a refused write, wherever it falls: the first bytes, or the very
// last ones (the directory TIFF writes at the end, the trailer of the others).
TEST(ImageEncoders, EncodersReportARefusedWrite)
{
    const PackedDib dib({"24-bit", 37, 29, 24, DibSpec::None});
    const DibPixels pixels = DibPixelsOf(dib.Header(), dib.Bits());
    const struct { const char* name; std::function<bool(QIODevice&)> write; } encoders[] = {
        {"png", [&](QIODevice& device) { return WritePng(pixels, device); }},
        {"tiff", [&](QIODevice& device) { return WriteTiff(pixels, device); }},
        {"jpeg", [&](QIODevice& device) { return WriteJpeg(pixels, device, 75); }},
        {"bmp", [&](QIODevice& device) { return WriteBmp(dib.Header(), dib.Bits(), device); }},
    };
    for (const auto& encoder : encoders) {
        SCOPED_TRACE(encoder.name);
        FillingDevice roomy(qint64(1) << 30);
        ASSERT_TRUE(encoder.write(roomy));
        const qint64 size = roomy.size();
        for (qint64 room : {qint64(0), qint64(20), size - 1}) {
            FillingDevice device(room);
            EXPECT_FALSE(encoder.write(device)) << "room for " << room << " of " << size << " bytes";
        }
        FillingDevice exact(size);
        EXPECT_TRUE(encoder.write(exact));
    }
}

// Rows made as they are written, over several write chunks, give the file of the bitmap that
// holds them; a write refused at the start, halfway or at the end is reported.
TEST(ImageEncoders, RowsMadeAsTheyAreWrittenGiveTheFileOfTheBitmap)
{
    CMyImage bitmap; // a little over 2 MB of 24-bit rows, with padding (left 0, as pages have it)
    ASSERT_TRUE(bitmap.Create(1001, 700, 24));
    for (int y = 0; y < 700; ++y)
        for (int i = 0; i < 1001 * 3; ++i)
            bitmap.Bits()[int64_t(y) * bitmap.RowBytes() + i] = uint8_t(y * 31 + i * 13 + (i >> 7));
    DibPixels made;
    made.layout = DibPixels::Layout::Bgr;
    made.width = 1001;
    made.height = 700;
    made.dotsPerMeterX = made.dotsPerMeterY = kDefaultDotsPerMeter;
    made.makeRow = [&](int y, uint8_t* target, bool swapRedBlue) {
        const uint8_t* row = bitmap.Bits() + int64_t(699 - y) * bitmap.RowBytes();
        if (swapRedBlue)
            SwapRedBlue(row, target, 1001);
        else
            std::memcpy(target, row, 1001 * 3);
    };
    const DibPixels inPlace = DibPixelsOf(bitmap.Header(), bitmap.Bits());
    const struct { const char* name; std::function<bool(QIODevice&)> ofRows, ofBitmap; } encoders[] = {
        {"tiff", [&](QIODevice& d) { return WriteTiff(made, d); }, [&](QIODevice& d) { return WriteTiff(inPlace, d); }},
        {"bmp", [&](QIODevice& d) { return WriteBmp(made, d); },
         [&](QIODevice& d) { return WriteBmp(bitmap.Header(), bitmap.Bits(), d); }},
        {"png", [&](QIODevice& d) { return WritePng(made, d); }, [&](QIODevice& d) { return WritePng(inPlace, d); }},
        {"jpeg", [&](QIODevice& d) { return WriteJpeg(made, d, 75); },
         [&](QIODevice& d) { return WriteJpeg(inPlace, d, 75); }},
    };
    for (const auto& encoder : encoders) {
        SCOPED_TRACE(encoder.name);
        QByteArray ofRows, ofBitmap;
        QBuffer rowsBuffer(&ofRows), bitmapBuffer(&ofBitmap);
        ASSERT_TRUE(rowsBuffer.open(QIODevice::WriteOnly) && bitmapBuffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(encoder.ofRows(rowsBuffer));
        ASSERT_TRUE(encoder.ofBitmap(bitmapBuffer));
        EXPECT_TRUE(ofRows == ofBitmap);
        for (qint64 room : {qint64(0), qint64(ofRows.size() / 2), qint64(ofRows.size() - 1)}) {
            FillingDevice device(room);
            EXPECT_FALSE(encoder.ofRows(device)) << "room for " << room << " of " << ofRows.size() << " bytes";
        }
    }
}

// An export that cannot be written returns false and leaves no file behind, whatever the format.
TEST(ImageEncoders, FailedExportLeavesNoFile)
{
    const PackedDib dib({"24-bit", 4, 3, 24, DibSpec::None});
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (const char* mime : {"image/png", "image/tiff", "image/jpeg", "image/bmp"}) {
        SCOPED_TRACE(mime);
        EXPECT_FALSE(SaveDibAs(dib.Header(), dib.Bits(), dir.filePath(QStringLiteral("missing/picture")), QString::fromLatin1(mime)));
        EXPECT_FALSE(SaveDibAs(dib.Header(), dib.Bits(), dir.filePath(QStringLiteral("folder")), QString::fromLatin1(mime)))
            << "a folder in the way";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("folder")});
        EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
    }
}

} // namespace
