#include "pixels/DibEncoders.h"
#include "pixels/DibPixels.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Layout = DibPixels::Layout;

// Rows back to back, top first, the way a converted picture holds them; bytes of a pattern
// that shows a strip written twice or left out.
struct Picture {
    std::vector<uint8_t> bytes;
    DibPixels pixels;

    Picture(Layout layout, int width, int height, int depth = 8)
    {
        pixels.layout = layout;
        pixels.width = width;
        pixels.height = height;
        pixels.depth = depth;
        pixels.step = layout == Layout::Palette ? (width * depth + 7) / 8 : width * pixels.Channels();
        pixels.dotsPerMeterX = pixels.dotsPerMeterY = kDefaultDotsPerMeter;
        bytes.resize(size_t(pixels.step * height));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = uint8_t(i * 7 + i / 251);
        pixels.top = bytes.data();
    }
};

QByteArray Tiff(const DibPixels& pixels)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(WriteTiff(pixels, buffer));
    return bytes;
}

// The fields of a little-endian TIFF's directory (rationals as numerator, denominator),
// checking on the way what strict readers require: tags in ascending order, the directory
// and every value out of its entry on a word boundary, nothing past the end of the file.
std::map<uint16_t, std::vector<uint32_t>> ReadDirectory(const QByteArray& file)
{
    const auto fits = [&](qint64 at, qint64 bytes) { return at >= 0 && at + bytes <= file.size(); };
    const auto u16 = [&](qint64 at) { return qFromLittleEndian<uint16_t>(file.constData() + at); };
    const auto u32 = [&](qint64 at) { return qFromLittleEndian<uint32_t>(file.constData() + at); };
    if (!fits(0, 8) || file.left(4) != QByteArray("II*\0", 4)) {
        ADD_FAILURE() << "no little-endian TIFF header";
        return {};
    }
    const uint32_t directory = u32(4);
    EXPECT_EQ(directory % 2, 0u) << "directory at " << directory;
    if (!fits(directory, 2) || !fits(directory, 2 + 12 * u16(directory) + 4)) {
        ADD_FAILURE() << "directory past the end";
        return {};
    }
    std::map<uint16_t, std::vector<uint32_t>> fields;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = directory + 2 + 12 * i;
        const uint16_t tag = u16(entry), type = u16(entry + 2);
        const uint32_t count = u32(entry + 4);
        EXPECT_TRUE(fields.empty() || tag > fields.rbegin()->first) << "tag " << tag << " out of order";
        EXPECT_TRUE(type == 3 || type == 4 || type == 5) << "tag " << tag << " of type " << type;
        const int size = type == 3 ? 2 : type == 4 ? 4 : 8; // SHORT, LONG, RATIONAL
        qint64 at = entry + 8;
        if (qint64(count) * size > 4) {
            at = u32(entry + 8);
            EXPECT_EQ(at % 2, 0) << "values of tag " << tag << " at " << at;
        }
        if (!fits(at, qint64(count) * size)) {
            ADD_FAILURE() << "values of tag " << tag << " past the end";
            return {};
        }
        std::vector<uint32_t>& values = fields[tag];
        for (uint32_t k = 0; k < count * (type == 5 ? 2 : 1); ++k)
            values.push_back(type == 3 ? u16(at + 2 * k) : u32(at + 4 * k));
    }
    EXPECT_EQ(u32(directory + 2 + 12 * entries), 0u) << "a single directory";
    return fields;
}

using Values = std::vector<uint32_t>;

// The file's structure and its image bytes, for each kind of picture; strips that do not
// divide the height, rows whose bytes end mid-pixel, image data of an odd length (the
// directory after it must still start on a word), and palettes shorter than the depth
// allows, whose colour map readers still expect whole.
TEST(TiffWriter, DirectoryDescribesTheStripsAndHoldsAWholeColourMap)
{
    const struct {
        const char* name;
        Layout layout;
        int width, height, depth;
        int paletteEntries;
        Values bits;
        uint32_t photometric, rowsPerStrip;
    } cases[] = {
        {"grey, 35 bytes", Layout::Grey, 7, 5, 8, 0, {8}, 1, 5},
        {"RGB in 3 strips of 21, 21 and 3 rows", Layout::Rgb, 1001, 45, 8, 0, {8, 8, 8}, 2, 21},
        {"RGB, 1 x 1", Layout::Rgb, 1, 1, 8, 0, {8, 8, 8}, 2, 1},
        {"4-bit with 3 colours, 4.5 bytes a row", Layout::Palette, 9, 3, 4, 3, {4}, 3, 3},
        {"1-bit, 2 bits past the row's second byte", Layout::Palette, 17, 2, 1, 2, {1}, 3, 2},
        {"8-bit, all 256 colours", Layout::Palette, 3, 2, 8, 256, {8}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture(c.layout, c.width, c.height, c.depth);
        for (int i = 0; i < c.paletteEntries; ++i)
            picture.pixels.palette.append(qRgb(i, 255 - i, 100 + i / 2));
        const QByteArray file = Tiff(picture.pixels);
        auto fields = ReadDirectory(file);
        ASSERT_FALSE(fields.empty());
        EXPECT_EQ(fields[256], Values{uint32_t(c.width)});
        EXPECT_EQ(fields[257], Values{uint32_t(c.height)});
        EXPECT_EQ(fields[258], c.bits);
        EXPECT_EQ(fields[259], Values{1}); // uncompressed
        EXPECT_EQ(fields[262], Values{c.photometric});
        EXPECT_EQ(fields[277], Values{uint32_t(c.bits.size())});
        EXPECT_EQ(fields[278], Values{c.rowsPerStrip});
        EXPECT_EQ(fields[284], Values{1}); // interleaved
        EXPECT_EQ(fields[296], Values{2}); // inch
        EXPECT_EQ(fields[282], (Values{96, 1}));
        EXPECT_EQ(fields[283], (Values{96, 1}));

        // The strips, read where the directory says, hold the rows in order.
        const Values& offsets = fields[273];
        const Values& counts = fields[279];
        ASSERT_EQ(offsets.size(), size_t((c.height + c.rowsPerStrip - 1) / c.rowsPerStrip));
        ASSERT_EQ(counts.size(), offsets.size());
        QByteArray image;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const uint32_t rows = std::min<uint32_t>(c.rowsPerStrip, uint32_t(c.height) - uint32_t(i) * c.rowsPerStrip);
            EXPECT_EQ(counts[i], uint32_t(rows * picture.pixels.step)) << "strip " << i;
            ASSERT_LE(qint64(offsets[i]) + counts[i], file.size());
            image += file.mid(offsets[i], counts[i]);
        }
        EXPECT_EQ(image, QByteArray(reinterpret_cast<const char*>(picture.bytes.data()), qsizetype(picture.bytes.size())));

        // Red, then green, then blue, 16 bits each, black past the picture's table.
        Values map;
        if (c.layout == Layout::Palette) {
            const int entries = 1 << c.depth;
            map.assign(size_t(3 * entries), 0);
            for (int i = 0; i < c.paletteEntries; ++i) {
                const QRgb colour = picture.pixels.palette[i];
                map[size_t(i)] = uint32_t(qRed(colour)) * 257;
                map[size_t(entries + i)] = uint32_t(qGreen(colour)) * 257;
                map[size_t(2 * entries + i)] = uint32_t(qBlue(colour)) * 257;
            }
        }
        EXPECT_EQ(fields[320], map);
    }
}

// Whole dots per inch, rounded (3779 dots per metre is 95.99 dpi), at least 1, each axis its own.
TEST(TiffWriter, ResolutionReadsBackInWholeDotsPerInch)
{
    const struct { int dotsPerMeterX, dotsPerMeterY, dpiX, dpiY; } cases[] = {
        {kDefaultDotsPerMeter, kDefaultDotsPerMeter, 96, 96},
        {3779, 3779, 96, 96},
        {11811, 5906, 300, 150},
        {19, 20, 1, 1}, // 0.48 and 0.51 dpi
        {59, 60, 1, 2}, // 1.499 and 1.524 dpi
    };
    Picture picture(Layout::Grey, 3, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dotsPerMeterX) + " x " + std::to_string(c.dotsPerMeterY));
        picture.pixels.dotsPerMeterX = c.dotsPerMeterX;
        picture.pixels.dotsPerMeterY = c.dotsPerMeterY;
        const QByteArray file = Tiff(picture.pixels);
        const QImage image = QImage::fromData(file, "TIFF");
        ASSERT_FALSE(image.isNull());
        EXPECT_NEAR(image.dotsPerMeterX(), c.dpiX / 0.0254, 1);
        EXPECT_NEAR(image.dotsPerMeterY(), c.dpiY / 0.0254, 1);
        auto fields = ReadDirectory(file);
        EXPECT_EQ(fields[282], (Values{uint32_t(c.dpiX), 1}));
        EXPECT_EQ(fields[283], (Values{uint32_t(c.dpiY), 1}));
    }
}

// Takes every write and keeps only the count.
class Sink : public QIODevice {
public:
    Sink() { open(QIODevice::WriteOnly); }
    qint64 written = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 length) override
    {
        written += length;
        return length;
    }
};

// Refused before a byte is written: no picture, or one whose offsets a TIFF file cannot
// hold (4 GiB of rows, all the same row).
TEST(TiffWriter, PicturesItCannotWriteWriteNothing)
{
    Picture empty(Layout::Grey, 3, 2);
    empty.pixels.height = 0;
    Picture huge(Layout::Grey, 65536, 1);
    huge.pixels.height = 65536;
    huge.pixels.step = 0;
    for (const DibPixels& pixels : {DibPixels(), empty.pixels, huge.pixels}) {
        Sink sink;
        EXPECT_FALSE(WriteTiff(pixels, sink)) << pixels.width << " x " << pixels.height;
        EXPECT_EQ(sink.written, 0);
    }
}

} // namespace
