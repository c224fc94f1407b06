#include "document/CMyImage.h"
#include "platform/MemoryInfo.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

bool Near(int ref, int expected, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(((ref >> shift) & 0xFF) - ((expected >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The picture Qt's own reader makes of the bytes, over white, as the loader must store it.
int FlattenedRef(QRgb argb)
{
    const int alpha = qAlpha(argb);
    auto over = [alpha](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
    return over(qBlue(argb)) << 16 | over(qGreen(argb)) << 8 | over(qRed(argb));
}

// Compares every pixel with the reference; reports the first difference.
::testing::AssertionResult SamePicture(const CMyImage& image, const QImage& reference, int tolerance)
{
    if (image.Width() != reference.width() || image.Height() != reference.height())
        return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height() << " instead of "
                                             << reference.width() << "x" << reference.height();
    if (image.BitsPerPixel() != 32 || image.Header()->height >= 0)
        return ::testing::AssertionFailure() << "not a top-down 32-bit bitmap";
    const QImage argb = reference.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int expected = FlattenedRef(line[x]);
            const int actual = image.GetPixel(x, y);
            if (!Near(actual, expected, tolerance))
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << std::hex << actual
                                                     << " instead of " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(CMyImageLoad, LosslessFormatsLoadUprightAndTopDown)
{
    QImage source(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source.setPixel(x, y, qRgb(40 * x, 80 * y, 7 + x * y));
    for (const char* format : {"png", "bmp", "tiff"}) {
        CMyImage image;
        ASSERT_TRUE(image.LoadFromBytes(Encode(source, format))) << format;
        EXPECT_TRUE(SamePicture(image, source, 0)) << format;
        EXPECT_EQ(image.Header()->height, -3) << format; // negative: rows top-down
        EXPECT_EQ(image.Header()->compression, kDibRgb) << format;
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.jpg")); // a PNG under a JPEG name
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Encode(source, "png"));
    file.close();
    CMyImage image;
    ASSERT_TRUE(image.LoadFile(path));
    EXPECT_TRUE(SamePicture(image, source, 0));
}

TEST(CMyImageLoad, TransparencyIsFlattenedOntoWhite)
{
    QImage source(4, 2, QImage::Format_ARGB32);
    const QRgb top[4] = {qRgba(255, 0, 0, 0), qRgba(0, 0, 255, 255), qRgba(0, 0, 0, 128), qRgba(255, 0, 0, 128)};
    for (int x = 0; x < 4; ++x) {
        source.setPixel(x, 0, top[x]);
        source.setPixel(x, 1, qRgba(0, 255, 0, 255));
    }
    CMyImage image;
    ASSERT_TRUE(image.LoadFromBytes(Encode(source, "png")));
    const int expected[4] = {0xFFFFFF, 0xFF0000, 0x7F7F7F, 0x7F7FFF};
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(Near(image.GetPixel(x, 0), expected[x], 1)) << x << ": " << std::hex << image.GetPixel(x, 0);
    EXPECT_EQ(image.GetPixel(0, 1), 0x00FF00);
}

// Every byte against the value worked out pixel by pixel, on rows of every width around the
// vector loop's block and its remainder, every alpha from 0 to 255, straight alpha (a PNG
// decoded into the bitmap) and premultiplied (a picture handed over as it is).
TEST(CMyImageLoad, FlatteningMatchesThePixelRuleOnEveryWidth)
{
    for (const bool premultiplied : {false, true})
        for (const int width : {1, 3, 4, 5, 15, 16, 17, 31, 67}) {
            SCOPED_TRACE(testing::Message() << (premultiplied ? "premultiplied " : "straight ") << width);
            QImage source(width, 3, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
            uint32_t noise = uint32_t(width) * 7919u;
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < width; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    const int alpha = (x * 37 + y * 101) % 256;
                    // Premultiplied channels never exceed alpha.
                    const auto channel = [&](int shift) {
                        const int v = int(noise >> shift) & 0xFF;
                        return premultiplied ? v * alpha / 255 : v;
                    };
                    source.setPixel(x, y, qRgba(channel(8), channel(16), channel(24), alpha));
                }
            CMyImage image;
            ASSERT_TRUE(premultiplied ? image.LoadFromPicture(source) : image.LoadFromBytes(Encode(source, "png")));
            ASSERT_EQ(image.Width(), width);
            for (int y = 0; y < source.height(); ++y)
                for (int x = 0; x < width; ++x) {
                    const QRgb pixel = source.pixel(x, y);
                    const int alpha = qAlpha(pixel);
                    const auto flat = [&](int c) {
                        // Straight alpha: c × alpha ÷ 255 rounded.
                        const int covered = premultiplied ? c : (2 * c * alpha + 255) / 510;
                        return std::min(255, covered + 255 - alpha);
                    };
                    const int expected = flat(qRed(pixel)) | flat(qGreen(pixel)) << 8 | flat(qBlue(pixel)) << 16;
                    ASSERT_EQ(image.GetPixel(x, y), expected) << x << "," << y;
                }
        }
}

TEST(CMyImageLoad, GifGivesItsFirstFrame)
{
    // Two 1x1 frames over a two-colour table: red (index 0), then blue (index 1).
    const unsigned char gif[] = {
        'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
        0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x44, 0x01, 0x00,
        0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00,
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0x02, 0x02, 0x4C, 0x01, 0x00,
        0x3B};
    const QByteArray bytes(reinterpret_cast<const char*>(gif), sizeof gif);
    CMyImage image;
    ASSERT_TRUE(image.LoadFromBytes(bytes));
    EXPECT_EQ(image.Width(), 1);
    EXPECT_EQ(image.GetPixel(0, 0), 0x0000FF);
}

// A JPEG written by Qt, with an EXIF block giving the camera's orientation.
QByteArray JpegWithOrientation(const QImage& stored, int orientation)
{
    QByteArray jpeg = Encode(stored, "jpeg");
    const unsigned char exif[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, uint8_t(orientation), 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00};
    jpeg.insert(2, reinterpret_cast<const char*>(exif), sizeof exif);
    return jpeg;
}

TEST(CMyImageLoad, JpegIsTurnedUprightByItsOrientation)
{
    // Stored 32 x 16, red in the top-left quarter, blue elsewhere.
    QImage stored(32, 16, QImage::Format_RGB32);
    stored.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            stored.setPixel(x, y, qRgb(255, 0, 0));
    const struct { int orientation; QSize size; QPoint red; } cases[] = {
        {1, {32, 16}, {8, 4}},
        {3, {32, 16}, {24, 12}}, // half a turn
        {4, {32, 16}, {8, 12}},  // upside down
        {6, {16, 32}, {12, 8}},  // a quarter clockwise
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
        CMyImage image;
        ASSERT_TRUE(image.LoadFromBytes(JpegWithOrientation(stored, c.orientation)));
        ASSERT_EQ(QSize(image.Width(), image.Height()), c.size);
        const int midX = c.size.width() / 2, midY = c.size.height() / 2;
        for (QPoint p : {QPoint(midX / 2, midY / 2), QPoint(midX + midX / 2, midY / 2), QPoint(midX / 2, midY + midY / 2),
                         QPoint(midX + midX / 2, midY + midY / 2)}) {
            const int expected = p == c.red ? 0x0000FF : 0xFF0000;
            EXPECT_TRUE(Near(image.GetPixel(p.x(), p.y()), expected, 40))
                << p.x() << "," << p.y() << ": " << std::hex << image.GetPixel(p.x(), p.y());
        }
    }
}

// A picture without symmetry, its sides no multiple of the JPEG blocks: a wrong turn,
// mirror or edge block shows.
QImage Asymmetric(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, x < width / 3 && y < height / 2 ? 230 : 20));
    return picture;
}

QByteArray ProgressiveJpeg(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

// A four-channel JPEG as print software writes it (Adobe marker, inverted channels), stored as
// CMYK or as YCCK; libjpeg, since Qt writes no such file.
QByteArray CmykJpeg(const QImage& picture, J_COLOR_SPACE stored)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, stored);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(picture.width()) * 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb rgb = picture.pixel(x, y);
            const int k = std::max({qRed(rgb), qGreen(rgb), qBlue(rgb), 1});
            row[4 * x] = uint8_t(qRed(rgb) * 255 / k);
            row[4 * x + 1] = uint8_t(qGreen(rgb) * 255 / k);
            row[4 * x + 2] = uint8_t(qBlue(rgb) * 255 / k);
            row[4 * x + 3] = uint8_t(k);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

// The file cut halfway through its last scan (a progressive file's first scans stay whole).
QByteArray CutHalfwayThroughItsData(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.lastIndexOf("\xFF\xDA");
    EXPECT_GT(scan, 0);
    return jpeg.left(scan + (jpeg.size() - scan) / 2);
}

// Every kind of JPEG the loader decodes itself gives Qt's reader's picture, turned as Qt turns
// it, pixel for pixel: the same library at the same settings. A cut file keeps what it holds
// and ends in grey.
TEST(CMyImageLoad, JpegDecodesAsQtsReaderDoes)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    const QImage stored = Asymmetric(45, 22);
    const QByteArray baseline = Encode(stored, "jpeg");
    const QByteArray progressive = ProgressiveJpeg(Asymmetric(45, 22));
    struct Case {
        std::string what;
        QByteArray bytes;
    };
    std::vector<Case> cases = {
        {"baseline", baseline},
        {"progressive", progressive},
        {"grey", Encode(stored.convertToFormat(QImage::Format_Grayscale8), "jpeg")},
        {"CMYK", CmykJpeg(stored, JCS_CMYK)},
        {"YCCK", CmykJpeg(stored, JCS_YCCK)},
        {"baseline cut", CutHalfwayThroughItsData(baseline)},
        {"progressive cut", CutHalfwayThroughItsData(progressive)},
    };
    for (int orientation = 1; orientation <= 8; ++orientation)
        cases.push_back({"orientation " + std::to_string(orientation), JpegWithOrientation(stored, orientation)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QBuffer buffer;
        buffer.setData(c.bytes);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage reference = reader.read();
        ASSERT_FALSE(reference.isNull());
        CMyImage image;
        ASSERT_TRUE(image.LoadFromBytes(c.bytes));
        EXPECT_TRUE(SamePicture(image, reference, 0));
    }
    // The cut baseline file: its last rows are the decoder's grey.
    CMyImage cut;
    ASSERT_TRUE(cut.LoadFromBytes(cases[5].bytes));
    EXPECT_EQ(cut.GetPixel(40, 21), 0x808080);
    QLoggingCategory::setFilterRules(QString());
}

// A small baseline JPEG whose frame header announces width x height. The JPEG decoder
// fills what the data does not cover, so only the loader's own limits refuse it.
QByteArray JpegAnnouncing(int width, int height)
{
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(Qt::gray);
    QByteArray jpeg = Encode(small, "jpeg");
    const int frame = int(jpeg.indexOf("\xFF\xC0"));
    EXPECT_GT(frame, 0);
    jpeg[frame + 5] = char(height >> 8);
    jpeg[frame + 6] = char(height);
    jpeg[frame + 7] = char(width >> 8);
    jpeg[frame + 8] = char(width);
    return jpeg;
}

TEST(CMyImageLoad, AnnouncedSizeIsCheckedBeforeDecoding)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    CMyImage image;
    ASSERT_TRUE(image.LoadFromBytes(JpegAnnouncing(CMyImage::kMaxDimension, 16)));
    EXPECT_EQ(image.Width(), CMyImage::kMaxDimension);

    const struct { int width, height; } refused[] = {
        {CMyImage::kMaxDimension + 1, 16}, {16, 65535}, {40000, 12501}, // the last within the sides, past the bytes
    };
    for (const auto& size : refused) {
        EXPECT_FALSE(image.LoadFromBytes(JpegAnnouncing(size.width, size.height))) << size.width << "x" << size.height;
        EXPECT_TRUE(image.IsEmpty());
    }

    // BMP announces a top-down picture by a negative height: its size still counts.
    QImage small(6, 4, QImage::Format_RGB888);
    small.fill(Qt::gray);
    QByteArray bmp = Encode(small, "bmp");
    const int32_t heights[] = {-4, -16777212};
    for (int32_t height : heights) {
        std::memcpy(bmp.data() + 22, &height, 4);
        EXPECT_EQ(image.LoadFromBytes(bmp), height == -4) << height;
    }
    EXPECT_TRUE(image.IsEmpty());
    QLoggingCategory::setFilterRules(QString());
}

// What the memory left can hold decides, with the reduced copies a view makes (a third more):
// the picture that just fits opens, one row more is refused before anything is allocated.
TEST(CMyImageLoad, APictureOpensOnlyWhenTheMemoryLeftHoldsIt)
{
    QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false"));
    const int64_t needed = CMyImage::MemoryNeeded(640, 480, 32);
    EXPECT_EQ(needed, 640 * 480 * 4 * 4 / 3);
    const struct { int64_t available; int rows; bool opens; } cases[] = {
        {needed, 480, true}, {needed - 1, 480, false}, {needed, 481, false}, {-1, 480, true}, // -1: unknown
    };
    QImage png(640, 481, QImage::Format_RGB32);
    png.fill(Qt::darkCyan);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " bytes free, " << c.rows << " rows");
        const AvailableMemoryOverride available(c.available);
        EXPECT_EQ(CMyImage::CheckSize(640, c.rows, 32),
                  c.opens ? CMyImage::SizeCheck::Fits : CMyImage::SizeCheck::PastMemory);
        for (const QByteArray& bytes : {JpegAnnouncing(640, c.rows), Encode(png.copy(0, 0, 640, c.rows), "png")}) {
            CMyImage image;
            EXPECT_EQ(image.LoadFromBytes(bytes), c.opens) << bytes.left(4).toHex().constData();
            EXPECT_EQ(image.IsEmpty(), !c.opens);
        }
    }
    // Past the limits whatever the memory.
    const AvailableMemoryOverride plenty(int64_t(1) << 40);
    EXPECT_EQ(CMyImage::CheckSize(25000, 20001, 32), CMyImage::SizeCheck::PastLimits);
    EXPECT_EQ(CMyImage::CheckSize(25000, 20000, 32), CMyImage::SizeCheck::Fits); // 500 megapixels
    QLoggingCategory::setFilterRules(QString());
}

TEST(CMyImageLoad, UnreadableInputsFailAndLeaveTheImageEmpty)
{
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    const QByteArray png = Encode(small, "png");
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("not a picture at all"),
        png.left(png.size() / 2),
        Encode(small, "ico"),  // Qt reads icons, the program does not offer them
        Encode(small, "ppm"),
    };
    for (const QByteArray& input : inputs) {
        CMyImage image;
        ASSERT_TRUE(image.Create(2, 2, 24));
        EXPECT_FALSE(image.LoadFromBytes(input)) << input.left(8).toHex().constData();
        EXPECT_TRUE(image.IsEmpty());
    }
    CMyImage image;
    EXPECT_FALSE(image.LoadFile(QStringLiteral("/nonexistent/picture.png")));
}

// The public test suites, one test per suite. Files the suite calls good must load and
// match Qt's own decoding flattened onto white; broken ones must fail; for the others
// the loader must agree with Qt's reader on what loads (and neither crash nor hang).
enum class Expect {
    Load,       // every file loads
    Fail,       // every file is refused
    AsQtReads,  // some files load
    Malformed,  // perhaps none
};

struct Suite {
    const char* name;
    const char* folder;     // below the corpora
    QStringList patterns;   // file names, recursively; empty for every file
    Expect expect;
    QStringList exceptions; // good files that Qt's decoders do not support
};

void PrintTo(const Suite& suite, std::ostream* os)
{
    *os << suite.name;
}

class CorpusLoad : public ::testing::TestWithParam<Suite> {
protected:
    static void SetUpTestSuite()
    {
        // The broken files make the decoders complain on every line.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.gui.imageio*=false\nqt.imageformats*=false"));
    }
    static void TearDownTestSuite() { QLoggingCategory::setFilterRules(QString()); }
};

// What Qt's reader makes of a file, within the loader's limits and formats; null otherwise.
QImage ReferenceDecode(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    static const QList<QByteArray> offered = {"bmp", "jpeg", "gif", "tiff", "png"};
    if (!offered.contains(reader.format())) // asked first: it needs the device untouched
        return QImage();
    const QSize size = reader.size();
    if (size.isValid() && !CMyImage::WithinLimits(size.width(), size.height(), 32))
        return QImage();
    // Qt's PNG reader never writes the transparent key colour of 16-bit files: decode
    // into zeroed (transparent) pixels for a reference that does not change from run to run.
    QImage image(size, reader.imageFormat());
    if (!image.isNull())
        image.fill(0);
    if (!reader.read(&image) || !CMyImage::WithinLimits(image.width(), image.height(), 32))
        return QImage();
    return image;
}

TEST_P(CorpusLoad, EveryFile)
{
    const Suite& suite = GetParam();
    if (QStringLiteral(ZELVIO_CORPORA).isEmpty())
        GTEST_SKIP() << "the image test suites are not beside this checkout";
    const QString root = QStringLiteral(ZELVIO_CORPORA "/") + QLatin1String(suite.folder);
    ASSERT_TRUE(QDir(root).exists()) << root.toStdString();
    QDirIterator files(root, suite.patterns, QDir::Files, QDirIterator::Subdirectories);
    int count = 0, loaded = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = files.fileName();
        if (name.startsWith(QLatin1String("LICENSE")) || name.startsWith(QLatin1String("README")))
            continue;
        SCOPED_TRACE(path.toStdString());
        ++count;
        CMyImage image;
        const bool ok = image.LoadFile(path);
        loaded += ok;
        EXPECT_EQ(ok, !image.IsEmpty());
        const bool unsupported = suite.exceptions.contains(name);
        if (suite.expect == Expect::Fail || unsupported) {
            EXPECT_FALSE(ok);
            continue;
        }
        const QImage reference = ReferenceDecode(path);
        EXPECT_EQ(ok, !reference.isNull());
        if (suite.expect == Expect::Load) {
            EXPECT_TRUE(ok);
            if (ok && !reference.isNull()) {
                EXPECT_TRUE(SamePicture(image, reference, 2));
            }
        } else if (ok && !reference.isNull()) {
            // Broken files leave pixels the decoder never reached: only the size is certain.
            EXPECT_EQ(image.Width(), reference.width());
            EXPECT_EQ(image.Height(), reference.height());
        }
    }
    EXPECT_GT(count, 0);
    if (suite.expect == Expect::AsQtReads) {
        EXPECT_GT(loaded, 0) << "nothing of the suite loads";
    }
}

const QStringList kImages = {QStringLiteral("*.png"), QStringLiteral("*.bmp"), QStringLiteral("*.jpg"),
                             QStringLiteral("*.gif"), QStringLiteral("*.tif"), QStringLiteral("*.tiff")};

INSTANTIATE_TEST_SUITE_P(Suites, CorpusLoad, ::testing::Values(
    Suite{"PngSuite", "pngsuite", {"[!x]*.png"}, Expect::Load, {}},
    Suite{"PngSuiteMalformed", "pngsuite", {"x*.png"}, Expect::Fail, {}},
    Suite{"PngSuiteLibpng", "pngsuite-libpng", {"*.png"}, Expect::Load, {}},
    Suite{"BmpSuiteGood", "bmpsuite/g", {"*.bmp"}, Expect::Load, {}},
    Suite{"BmpSuiteQuestionable", "bmpsuite/q", {"*.bmp"}, Expect::AsQtReads, {}},
    Suite{"BmpSuiteMalformed", "bmpsuite/b", {"*.bmp"}, Expect::Malformed, {}},
    Suite{"BmpSuiteRelatedFormats", "bmpsuite/x", {"*.bmp"}, Expect::Malformed, {}},
    Suite{"Giflib", "gif/giflib", {"*.gif"}, Expect::Load, {}},
    Suite{"ImageGifSamples", "gif/image-gif/samples", {"*.gif"}, Expect::Load, {}},
    Suite{"ImageGifMalformed", "gif/image-gif/malformed", {"*.gif"}, Expect::Malformed, {}},
    // 12-bit samples: Qt's JPEG reader takes 8-bit data only.
    Suite{"LibjpegTurbo", "jpeg/libjpeg-turbo", kImages, Expect::Load, {"monkey12.jpg"}},
    Suite{"JpegDecoderReftest", "jpeg/jpeg-decoder-reftest", kImages, Expect::Load, {}},
    Suite{"JpegDecoderMalformed", "jpeg/jpeg-decoder-crashtest", {"*.jpg"}, Expect::Malformed, {}},
    Suite{"LibtiffPics", "tiff/libtiffpic", kImages, Expect::AsQtReads, {}},
    Suite{"LibtiffTestImages", "tiff/libtiff-test-images", kImages, Expect::AsQtReads, {}},
    Suite{"ImageTiffImages", "tiff/image-tiff-images", kImages, Expect::AsQtReads, {}},
    Suite{"ImageTiffMalformed", "tiff/image-tiff-fuzz", {}, Expect::Malformed, {}}),
    [](const ::testing::TestParamInfo<Suite>& info) { return std::string(info.param.name); });

} // namespace
