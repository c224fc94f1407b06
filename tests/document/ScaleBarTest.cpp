#include "document/ScaleBar.h"

#include "TestSupport.h"
#include "document/CDoc.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The largest of 1, 2 and 5 times a power of ten that fits in a fifth of the width,
// around the widths where the choice steps up.
TEST(ScaleBarTest, RoundLengthIsTheLargestThatFitsAFifth)
{
    struct Case {
        double pixelsPerUnit;
        int width;
        double units;
        QString label; // in English
    };
    const Case cases[] = {
        {100.0, 1000, 2.0, u"2 mm"_s},     // exactly 200 px: the round length itself
        {100.0, 999, 1.0, u"1 mm"_s},      // a pixel short of it: one step down
        {100.0, 2499, 2.0, u"2 mm"_s},
        {100.0, 2500, 5.0, u"5 mm"_s},
        {100.0, 4999, 5.0, u"5 mm"_s},
        {100.0, 5000, 10.0, u"10 mm"_s},   // the next power of ten
        {5.0, 100, 2.0, u"2 mm"_s},        // 20 px = 4 units
        {3.0, 2592, 100.0, u"100 mm"_s},   // 518.4 px = 172.8 units
        {2000.0, 1000, 0.1, u"0.1 mm"_s},  // 200 px = 0.1 unit exactly
        {2000.0, 999, 0.05, u"0.05 mm"_s}, // just under: 5 hundredths
        {0.7, 640, 100.0, u"100 mm"_s},    // 128 px = 182.9 units
    };
    const InterfaceLanguage english(true);
    for (const Case& c : cases) {
        const auto length = RoundScaleBarLength(c.pixelsPerUnit, c.width);
        ASSERT_TRUE(length) << c.width;
        EXPECT_NEAR(length->units, c.units, c.units * 1e-12) << c.pixelsPerUnit << " " << c.width;
        EXPECT_LE(length->pixels, c.width / 5.0 + 1e-9);
        EXPECT_GT(length->pixels * 2.5, c.width / 5.0) << "not the largest";
        EXPECT_EQ(ScaleBarLabel(*length, u"mm"_s), c.label);
    }
    const InterfaceLanguage french(false);
    EXPECT_EQ(ScaleBarLabel({0.05, 100.0, -2}, u"µm"_s), u"0,05 µm"_s);
    EXPECT_EQ(ScaleBarLabel({0.0002, 1.0, -4}, u"mm"_s), u"0,0002 mm"_s); // never an exponent
    EXPECT_FALSE(RoundScaleBarLength(0.0, 1000));
    EXPECT_FALSE(RoundScaleBarLength(100.0, 0));
}

TEST(ScaleBarTest, CornerNamesGoBothWays)
{
    for (ScaleBarCorner corner : {ScaleBarCorner::TopLeft, ScaleBarCorner::TopRight, ScaleBarCorner::BottomLeft,
                                  ScaleBarCorner::BottomRight})
        EXPECT_EQ(ScaleBarCornerFromName(ScaleBarCornerName(corner)), corner);
    EXPECT_EQ(ScaleBarCornerName(ScaleBarCorner::BottomLeft), u"bottom-left"_s);
    EXPECT_FALSE(ScaleBarCornerFromName(u"Top-Left"));
    EXPECT_FALSE(ScaleBarCornerFromName(u"left"));
}

// The bar lies on the picture in its corner, drawn only when asked, and the document is
// untouched by it.
TEST(ScaleBarTest, PageShowsTheBarOnlyWhenAsked)
{
    CDoc doc;
    auto image = std::make_unique<CMyImage>();
    ASSERT_TRUE(image->Create(1000, 600, 24)); // black
    doc.PushImage(std::move(image));
    auto scale = TestSupport::MakeScale(10, 1.0); // 100 px per µm: a 2 µm bar, 200 px
    doc.AddShape(std::move(scale));
    doc.RefreshMeasurements();
    const int shapes = int(doc.m_shapes.size());

    CMyImage plain;
    ASSERT_TRUE(doc.RenderToImage(plain));
    constexpr int kWhite = 0xFFFFFF;
    // The bars' middles: 200 px long, 20 px in from the picture's edges (picture at 100,100).
    const QPoint topLeft(120 + 100, 123);
    const QPoint bottomRight(1080 - 100, 677);
    for (const auto& [corner, inBar, opposite] : {std::tuple{ScaleBarCorner::TopLeft, topLeft, bottomRight},
                                                  std::tuple{ScaleBarCorner::BottomRight, bottomRight, topLeft}}) {
        CMyImage page;
        ASSERT_TRUE(doc.RenderToImage(page, PageOverlay{corner}));
        EXPECT_EQ(page.GetPixel(inBar.x(), inBar.y()), kWhite) << int(corner);
        EXPECT_EQ(plain.GetPixel(inBar.x(), inBar.y()), 0);
        EXPECT_EQ(page.GetPixel(opposite.x(), opposite.y()), 0);
        // Dark outline just past the bar's outer end, white picture margin never touched.
        const int outer = corner == ScaleBarCorner::TopLeft ? inBar.x() - 101 : inBar.x() + 101;
        EXPECT_EQ(page.GetPixel(outer, inBar.y()) & 0xFF, 20) << int(corner);
        EXPECT_EQ(page.GetPixel(50, 50), kWhite);
    }
    EXPECT_EQ(int(doc.m_shapes.size()), shapes);
}
