#include "DocTesting.h"
#include "document/DocumentFiles.h"
#include "platform/Graphics.h"
#include "platform/ImageEncoders.h"
#include "shapes/CComment.h"
#include "shapes/CEllipse.h"
#include "shapes/CRectangle.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace DocTesting;

namespace {

constexpr int kWhite = 0xFFFFFF;

// A 20 × 10 image whose top row is blue and the rest red, at the given depth.
std::unique_ptr<CMyImage> TwoColourImage(int bits)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_TRUE(image->Create(20, 10, bits));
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
        EXPECT_EQ(page.PackedBytes(), 40 + 310 * 660);

        struct Probe {
            int x, y, color;
        };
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
    CRectangle* wide = Put<CRectangle>(doc, {250, 40}, {340, 60});
    wide->lineWidth = 5;
    wide->color = 0x000000FF;
    selected->selected = 1;

    QImage screen(350, 450, QImage::Format_RGB32);
    screen.fill(Qt::black);
    {
        QPainter painter(&screen);
        Graphics graphics(painter);
        doc.Render(graphics, false);
    }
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
    EXPECT_EQ(page.GetPixel(117, 117), 0);
    EXPECT_EQ(page.GetPixel(147, 117), 0);
    const int edge = page.GetPixel(120, 140); // 0x00BBGGRR
    EXPECT_TRUE(reddish(qRgb(edge & 0xFF, (edge >> 8) & 0xFF, edge >> 16)));
}

TEST(CDocRender, NoPageNoImage)
{
    CDoc doc;
    CMyImage target;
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
    const auto picture = [](int width, int bits, bool grey) {
        auto image = std::make_unique<CMyImage>();
        EXPECT_TRUE(image->Create(width, 7, bits));
        if (bits == 8) {
            RgbQuad* table = image->ColorTable();
            for (int i = 0; i < 256; ++i)
                table[i] = grey ? RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0}
                                : RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
        }
        // Every byte differs, the unused fourth byte of 32-bit pixels too.
        uint8_t* pixels = image->Bits();
        const int64_t bytes = DibRowBytes(width, bits) * 7;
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
        for (int width : {1, 13})
            for (bool shapes : {false, true}) {
                CDoc doc;
                ASSERT_TRUE(doc.PushImage(picture(width, kind.bits, kind.grey)));
                if (shapes) {
                    Put<CRectangle>(doc, {90, 95}, {111, 130})->lineWidth = 3;
                    Put<CEllipse>(doc, {105, 98}, {200, 300})->color = 0x0000A0FF;
                    Put<CComment>(doc, {20, 20}, {180, 60})->text = QStringLiteral("Ab 12");
                }
                CMyImage page;
                ASSERT_TRUE(doc.RenderToImage(page));
                for (const char* type : types) {
                    SCOPED_TRACE(testing::Message() << kind.name << " width " << width << (shapes ? " shapes " : " ")
                                                    << type);
                    const QString drawnWhole = dir.filePath(QStringLiteral("whole"));
                    const QString exported = dir.filePath(QStringLiteral("export"));
                    ASSERT_TRUE(SaveDibAs(page.Header(), page.Bits(), drawnWhole, QString::fromLatin1(type)));
                    ASSERT_TRUE(ExportPage(doc, exported, QString::fromLatin1(type)));
                    EXPECT_EQ(TestSupport::ReadAll(exported), TestSupport::ReadAll(drawnWhole));
                }
            }
}
