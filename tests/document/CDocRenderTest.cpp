#include "DocTesting.h"
#include "document/DocumentFiles.h"
#include "pixels/ImageEncoders.h"
#include "platform/Graphics.h"
#include "shapes/CComment.h"
#include "shapes/CEllipse.h"
#include "shapes/CRectangle.h"
#include "shapes/CScale.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace DocTesting;

namespace {

constexpr int kWhite = 0xFFFFFF;

// A 20 × 10 image whose top row is blue and the rest red, at the given depth.
std::unique_ptr<CMyImage> TwoColourImage(int bits)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_TRUE(image->Create(20, 10, bits));
    // Table entries are stored blue, green, red, whereas SetPixel below takes 0x00BBGGRR; both
    // branches give the same two colours.
    if (bits == 8) {
        RgbQuad* table = image->ColorTable();
        table[1] = {255, 0, 0, 0}; // blue
        table[2] = {0, 0, 255, 0}; // red
    }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            if (bits == 8)
                image->SetIndex(x, y, y == 0 ? 1 : 2);
            else
                image->SetPixel(x, y, y == 0 ? 0x00FF0000 : 0x000000FF);
        }
    return image;
}

TEST(CDocRender, PageImageHasWhiteMarginsAndTheImageAt100)
{
    // The source depth may not show in the result: each one must give the same 24-bit page.
    for (int bits : {32, 24, 8}) {
        SCOPED_TRACE(bits);
        CDoc doc;
        ASSERT_TRUE(doc.PushImage(TwoColourImage(bits)));
        CMyImage page;
        ASSERT_TRUE(doc.RenderToImage(page));
        ASSERT_FALSE(page.IsEmpty());
        EXPECT_EQ(page.Width(), 220);
        EXPECT_EQ(page.Header()->height, 310); // positive: bottom-up rows
        EXPECT_EQ(page.BitsPerPixel(), 24);
        EXPECT_EQ(page.Header()->compression, 0u);
        // A row of 220 pixels takes 660 bytes, already a multiple of 4, so no padding is added.
        EXPECT_EQ(page.PackedBytes(), 40 + 310 * 660);

        struct Probe {
            int x, y, color;
        };
        // The image covers x 100 to 119 and y 100 to 109. The probes sit on both sides of those
        // limits, so a shift by one pixel is noticed.
        const Probe probes[] = {
            {0, 0, kWhite},        {99, 100, kWhite},     {100, 99, kWhite},
            {100, 100, 0xFF0000},  {119, 100, 0xFF0000},  {100, 101, 0x0000FF},
            {119, 109, 0x0000FF},  {120, 109, kWhite},    {100, 110, kWhite},
            {219, 309, kWhite},    {110, 250, kWhite},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(page.GetPixel(p.x, p.y), p.color) << p.x << "," << p.y;
    }
}

TEST(CDocRender, HandlesOnlyOnScreenAndNothingOutsideThePage)
{
    CDoc doc;
    ASSERT_TRUE(doc.PushImage(MakeImage(100, 100, 0x00000000)));
    CRectangle* selected = Put<CRectangle>(doc, {120, 120}, {180, 180});
    selected->color = 0x000000FF;
    CRectangle* other = Put<CRectangle>(doc, {130, 150}, {170, 170});
    other->color = 0x000000FF;
    // Runs from x 250 to 340 across the page's right edge at 300.
    CRectangle* wide = Put<CRectangle>(doc, {250, 40}, {340, 60});
    wide->lineWidth = 5;
    wide->color = 0x000000FF;
    selected->selected = 1;

    // Larger than the 300 × 400 page by 50 pixels each way; the black fill shows any drawing
    // beyond it.
    QImage screen(350, 450, QImage::Format_RGB32);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        Graphics graphics(painter);
        doc.Render(graphics, false);
    }
    // Thresholds leave room for a border pixel blended with the colour under it.
    auto reddish = [](QRgb pixel) { return qRed(pixel) > 100 && qGreen(pixel) < 60 && qBlue(pixel) < 60; };
    EXPECT_EQ(screen.pixel(117, 117), 0xFFFFFFFFu); // inside handle 0, over the black image
    EXPECT_EQ(screen.pixel(147, 117), 0xFFFFFFFFu); // inside handle 1
    EXPECT_EQ(screen.pixel(133, 147), 0xFF000000u); // the unselected shape has no handles
    EXPECT_TRUE(reddish(screen.pixel(120, 140)));   // the selected shape itself
    EXPECT_EQ(screen.pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(screen.pixel(299, 399), 0xFFFFFFFFu);
    EXPECT_TRUE(reddish(screen.pixel(280, 40)));    // the wide shape on the page...
    EXPECT_EQ(screen.pixel(320, 40), 0xFF000000u);  // ...clipped at the page's edge
    EXPECT_EQ(screen.pixel(320, 10), 0xFF000000u);
    EXPECT_EQ(screen.pixel(10, 420), 0xFF000000u);

    CMyImage page;
    ASSERT_TRUE(doc.RenderToImage(page));
    // The shape is still selected, yet its handle is absent and the black image shows.
    EXPECT_EQ(page.GetPixel(117, 117), 0);
    EXPECT_EQ(page.GetPixel(147, 117), 0);
    const int edge = page.GetPixel(120, 140); // 0x00BBGGRR
    // The bitmap keeps red in the low byte and QRgb keeps it higher up, so the channels are taken
    // apart and put back in Qt's order.
    EXPECT_TRUE(reddish(qRgb(edge & 0xFF, (edge >> 8) & 0xFF, edge >> 16)));
}

TEST(CDocRender, NoPageNoImage)
{
    CDoc doc;
    CMyImage target;
    // Given content first, so that the check below shows a failed export emptying the target.
    ASSERT_TRUE(target.Create(3, 3, 32));
    EXPECT_FALSE(doc.RenderToImage(target));
    EXPECT_TRUE(target.IsEmpty());
}

} // namespace

// The export writes the page's rows as they are read, made from the picture or packed from
// a 32-bit drawing; its files must be byte for byte those of the page drawn whole at 24 bits.
TEST(CDocRender, ExportWritesTheBytesOfThePageDrawnWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 400 rows make a page of more pieces than one gathered write takes.
    const auto picture = [](int width, int height, int bits, bool grey) {
        auto image = std::make_unique<CMyImage>();
        EXPECT_TRUE(image->Create(width, height, bits));
        if (bits == 8) {
            RgbQuad* table = image->ColorTable();
            for (int i = 0; i < 256; ++i)
                table[i] = grey ? RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0}
                                : RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
        }
        // Every byte differs, the unused fourth byte of 32-bit pixels too.
        uint8_t* pixels = image->Bits();
        const int64_t bytes = DibRowBytes(width, bits) * height;
        for (int64_t i = 0; i < bytes; ++i)
            pixels[i] = uint8_t(i * 37 + 11);
        return image;
    };
    struct Picture {
        const char* name;
        int bits;
        bool grey;
    };
    const Picture pictures[] = {{"grey", 8, true}, {"palette", 8, false}, {"bgr", 24, false}, {"bgrx", 32, false}};
    const char* const types[] = {"image/bmp", "image/png", "image/tiff", "image/jpeg"};
    for (const Picture& kind : pictures)
        for (const auto& [width, height] : {std::pair{1, 7}, std::pair{13, 7}, std::pair{13, 400}})
            for (bool shapes : {false, true}) {
                CDoc doc;
                ASSERT_TRUE(doc.PushImage(picture(width, height, kind.bits, kind.grey)));
                if (shapes) {
                    Put<CRectangle>(doc, {90, 95}, {111, 130})->lineWidth = 3;
                    Put<CEllipse>(doc, {105, 98}, {200, 300})->color = 0x0000A0FF;
                    Put<CComment>(doc, {20, 20}, {180, 60})->text = QStringLiteral("Ab 12");
                }
                CMyImage page;
                ASSERT_TRUE(doc.RenderToImage(page));
                for (const char* type : types) {
                    SCOPED_TRACE(testing::Message() << kind.name << " " << width << "x" << height << (shapes ? " shapes " : " ")
                                                    << type);
                    const QString drawnWhole = dir.filePath(QStringLiteral("whole"));
                    const QString exported = dir.filePath(QStringLiteral("export"));
                    ASSERT_TRUE(SaveDibAs(page.Header(), page.Bits(), drawnWhole, QString::fromLatin1(type)));
                    ASSERT_TRUE(ExportPage(doc, exported, QString::fromLatin1(type)));
                    EXPECT_EQ(TestSupport::ReadAll(exported), TestSupport::ReadAll(drawnWhole));
                }
            }
}

// A page the disk refuses halfway, written from the picture's rows or packed on the way,
// fails and keeps the file it was to replace.
TEST(CDocRender, AnExportTheDiskRefusesKeepsTheFileItWasToReplace)
{
    QTemporaryDir dir;
    CDoc doc;
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(300, 300, 24)); // a page of about 900 KB
    std::memset(image->Bits(), 0x5A, size_t(image->RowBytes()) * 300);
    ASSERT_TRUE(doc.PushImage(std::move(image)));
    for (const char* type : {"image/bmp", "image/tiff"}) {
        SCOPED_TRACE(type);
        const QString path = TestSupport::WriteFile(dir, QStringLiteral("page"), "previous");
        {
            const TestSupport::FileSizeLimit limit(200000);
            EXPECT_FALSE(ExportPage(doc, path, QString::fromLatin1(type)));
        }
        EXPECT_EQ(TestSupport::ReadAll(path), QByteArray("previous"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page")}) << "no stray file";
        ASSERT_TRUE(ExportPage(doc, path, QString::fromLatin1(type)));
        EXPECT_GT(QFileInfo(path).size(), 200000);
    }
}

namespace {

uint32_t Le32(const QByteArray& bytes, qsizetype at)
{
    return uint8_t(bytes[at]) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A little-endian TIFF's tag: the value of a short, numerator/denominator of a rational.
std::pair<uint32_t, uint32_t> TiffTag(const QByteArray& file, uint16_t tag)
{
    const uint32_t directory = Le32(file, 4);
    const int entries = uint8_t(file[directory]) | uint8_t(file[directory + 1]) << 8;
    for (int i = 0; i < entries; ++i) {
        const qsizetype entry = directory + 2 + 12 * i;
        if ((uint8_t(file[entry]) | uint8_t(file[entry + 1]) << 8) != tag)
            continue;
        const int type = uint8_t(file[entry + 2]);
        if (type == 3) // short
            return {uint8_t(file[entry + 8]) | uint8_t(file[entry + 9]) << 8, 1};
        const uint32_t at = Le32(file, entry + 8);
        return {Le32(file, at), Le32(file, at + 4)};
    }
    return {0, 0};
}

} // namespace

// A page with a scale in a length unit carries it as its resolution: 20 pixels for 4 µm are
// 5,000,000 pixels per metre, 50,000 per centimetre; a unit that is no length gives none.
TEST(CDocRenderTest, ExportsCarryTheScaleAsTheirResolution)
{
    QTemporaryDir dir;
    struct Case {
        const char* unit;
        double size;
        int perMetre; // 0: the default resolution
    };
    const Case cases[] = {{"µm", 4, 5'000'000}, {"mm", 2, 10'000}, {"cells", 2, 0}};
    for (const Case& c : cases) {
        CDoc doc;
        auto image = std::make_unique<CMyImage>();
        ASSERT_TRUE(image->Create(30, 20, 24));
        ASSERT_TRUE(doc.PushImage(std::move(image)));
        CScale* scale = Put<CScale>(doc, {100, 110}, {120, 110});
        scale->size = c.size;
        scale->unit = QString::fromUtf8(c.unit);
        doc.RefreshMeasurements();
        ASSERT_EQ(doc.m_scale, scale);
        SCOPED_TRACE(c.unit);

        const QString png = dir.filePath(QStringLiteral("page.png"));
        const QString jpeg = dir.filePath(QStringLiteral("page.jpg"));
        const QString tiff = dir.filePath(QStringLiteral("page.tif"));
        ASSERT_TRUE(ExportPage(doc, png, u"image/png"));
        ASSERT_TRUE(ExportPage(doc, jpeg, u"image/jpeg"));
        ASSERT_TRUE(ExportPage(doc, tiff, u"image/tiff"));
        const QByteArray tiffBytes = TestSupport::ReadAll(tiff);
        const QByteArray jpegBytes = TestSupport::ReadAll(jpeg);
        ASSERT_EQ(jpegBytes.mid(6, 5), QByteArray("JFIF\0", 5));
        const int jpegUnit = uint8_t(jpegBytes[13]);
        const int jpegX = uint8_t(jpegBytes[14]) << 8 | uint8_t(jpegBytes[15]);
        if (c.perMetre) {
            EXPECT_EQ(QImage(png).dotsPerMeterX(), c.perMetre);
            EXPECT_EQ(QImage(png).dotsPerMeterY(), c.perMetre);
            EXPECT_EQ(TiffTag(tiffBytes, 296).first, 3u); // centimetre
            EXPECT_EQ(TiffTag(tiffBytes, 282), std::make_pair(uint32_t(c.perMetre), 100u));
            EXPECT_EQ(TiffTag(tiffBytes, 283), std::make_pair(uint32_t(c.perMetre), 100u));
            EXPECT_EQ(jpegUnit, 2); // dots per centimetre
            EXPECT_EQ(jpegX, std::min(65535, c.perMetre / 100));
        } else {
            EXPECT_EQ(QImage(png).dotsPerMeterX(), 3780); // 96 dots per inch, as without a scale
            EXPECT_EQ(TiffTag(tiffBytes, 296).first, 2u);
            EXPECT_EQ(jpegUnit, 1);
            EXPECT_EQ(jpegX, 96);
        }
    }
}
