#include "ShapeTesting.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CPolygon.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"
#include "shapes/ShapeMeasures.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// The scale runs from the origin to end, so the length of that vector over size gives pixels per
// unit: (100, 0) with size 10 means 10 pixels per unit. UpdateLabel comes last because the text
// depends on size and unit.
std::unique_ptr<CScale> MakeScale(QPoint end, double size, const QString& unit = QStringLiteral("µm"))
{
    auto scale = std::make_unique<CScale>();
    scale->SetPoints({0, 0}, end);
    scale->size = size;
    scale->unit = unit;
    scale->UpdateLabel();
    return scale;
}

// The first point is not repeated at the end; the polygon closes itself.
std::unique_ptr<CPolygon> MakePolygon(std::initializer_list<QPoint> points)
{
    auto polygon = std::make_unique<CPolygon>();
    for (QPoint p : points)
        polygon->AppendPoint(p);
    return polygon;
}

std::unique_ptr<CRuler> MakeRuler(QPoint from, QPoint to)
{
    auto ruler = std::make_unique<CRuler>();
    ruler->SetPoints(from, to);
    return ruler;
}

TEST(Measurement, RulerAndAreaTextsInBothLanguages)
{
    const auto tenPerMicron = MakeScale({100, 0}, 10);        // 10 pixels per µm
    const auto diagonal = MakeScale({50, 50}, 1);             // 70.71 pixels
    const auto zeroSize = MakeScale({100, 0}, 0);
    const auto zeroLength = MakeScale({0, 0}, 5, QStringLiteral("mm"));
    // An area of 100 × 50 = 5000 square pixels, reused for each case because UpdateArea rewrites
    // the text.
    const auto rect = MakePolygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}});

    struct Case {
        const char* what;
        const CScale* scale;
        QPoint rulerEnd;
        std::optional<QSize> image;
        const char* french;
        const char* english;
        const char* area;
    };
    // First case: the ruler is 5 pixels long, 5 / 10 = 0.5 µm; the area is 5000 / 10² = 50 µm²,
    // and 5000 of 1000 × 500 pixels is 1 %. With the diagonal scale, 5000 / 70.71² = 1 µm². A
    // scale of size 0 or length 0 gives 0 instead of a division by zero. The height of -100 counts
    // as 100, hence 50 %, and an empty image gives 0 %.
    const Case cases[] = {
        {"3-4-5 ruler", tenPerMicron.get(), {3, 4}, QSize(1000, 500), "0,5 µm", "0.5 µm", "50 µm² (1 %)"},
        {"same length as the scale", diagonal.get(), {-50, 50}, std::nullopt, "1 µm", "1 µm", "1 µm²"},
        {"scale of size 0", zeroSize.get(), {3, 4}, QSize(100, -100), "0 µm", "0 µm", "0 µm² (50 %)"},
        {"scale of zero length", zeroLength.get(), {3, 4}, std::nullopt, "0 mm", "0 mm", "0 mm²"},
        {"no scale", nullptr, {3, 4}, QSize(1000, 500), "?", "?", "? (1 %)"},
        {"no scale, no image", nullptr, {3, 4}, std::nullopt, "?", "?", "?"},
        {"no scale, empty image", nullptr, {3, 4}, QSize(0, 0), "?", "?", "? (0 %)"},
    };
    for (bool english : {false, true}) {
        // Has to exist before the texts are made, since the decimal separator goes into them at
        // that moment.
        InterfaceLanguage language(english);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto ruler = MakeRuler({0, 0}, c.rulerEnd);
            ruler->UpdateMeasurement(c.scale);
            EXPECT_EQ(ruler->text, QString::fromUtf8(english ? c.english : c.french));
            rect->UpdateArea(c.scale, c.image);
            // One expected text serves both languages because these areas and shares are whole
            // numbers with no separator.
            EXPECT_EQ(rect->text, QString::fromUtf8(c.area));
        }
    }
}

TEST(Measurement, HundredthsAreRoundedHalfAwayFromZero)
{
    const auto scale = MakeScale({100, 0}, 1); // 100 pixels per µm
    struct Case {
        int length;
        const char* text;
    };
    // One pixel is 0.01 µm here, so 12345 pixels give 123.45 µm. Trailing zeros are dropped: 150
    // pixels read 1.5, not 1.50.
    for (const Case& c : {Case{1, "0.01 µm"}, {0, "0 µm"}, {150, "1.5 µm"}, {12345, "123.45 µm"}}) {
        auto ruler = MakeRuler({0, 0}, {c.length, 0});
        ruler->UpdateMeasurement(scale.get());
        EXPECT_EQ(ruler->text, QString::fromUtf8(c.text));
    }
    // A third of an image, rounded: 33.33 %.
    auto third = MakePolygon({{0, 0}, {30, 0}, {30, 10}, {0, 10}});
    // 300 of 900 square pixels; the share of the image needs no scale.
    third->UpdateArea(nullptr, QSize(30, 30));
    EXPECT_EQ(third->text, QStringLiteral("? (33.33 %)"));
}

TEST(Measurement, PolygonAreaIgnoresWindingAndClosesThePolygon)
{
    auto clockwise = MakePolygon({{0, 0}, {100, 0}, {100, 50}, {0, 50}});
    // The same corners in reverse order would turn the sign of a plain cross-product sum, so the
    // area has to be taken without its sign.
    auto anticlockwise = MakePolygon({{0, 50}, {100, 50}, {100, 0}, {0, 0}});
    auto triangle = MakePolygon({{10, 10}, {20, 10}, {10, 30}});
    auto line = MakePolygon({{0, 0}, {10, 10}});
    CPolygon none;
    EXPECT_EQ(clockwise->Area(), 5000);
    EXPECT_EQ(anticlockwise->Area(), 5000);
    // Legs of 10 and 20 give 10 × 20 / 2 = 100. Fewer than three points enclose nothing and give
    // 0.
    EXPECT_EQ(triangle->Area(), 100);
    EXPECT_EQ(line->Area(), 0);
    EXPECT_EQ(none.Area(), 0);

    // Coordinates far beyond any page still give a finite, exact-enough area.
    auto huge = MakePolygon({{-2147483647, -2147483647}, {2147483647, -2147483647},
                             {2147483647, 2147483647}, {-2147483647, 2147483647}});
    // The sides are 4294967294 long and the area is about 1.8e19, more than a signed 64-bit
    // integer holds, so the sum has to be done in floating point.
    EXPECT_DOUBLE_EQ(huge->Area(), 4.0 * 2147483647.0 * 2147483647.0);
}

TEST(Measurement, PerimetersAndLengthsAgainstHandComputedValues)
{
    // Drawn backwards, so a signed extent would show.
    CRectangle rectangle;
    rectangle.SetPoints({40, 50}, {10, 10});
    CEllipse ellipse; // semi-axes 100 and 50
    ellipse.SetPoints({300, 200}, {100, 100});
    CEllipse circle;
    circle.SetPoints({0, 0}, {100, 100});
    CEllipse flat; // a segment of 100: Ramanujan's formula gives 50 pi (1 + 3 / 11)
    flat.SetPoints({0, 0}, {100, 0});
    CEllipse point;
    point.SetPoints({5, 5}, {5, 5});
    auto triangle = MakePolygon({{0, 0}, {30, 0}, {0, 40}}); // 30 + 40 + 50, closed
    CPolygon empty;
    CLine freehand;
    for (QPoint p : {QPoint(0, 0), QPoint(3, 4), QPoint(3, 10), QPoint(9, 18)}) // 5 + 6 + 10
        freehand.AppendPoint(p);
    CLine dot;
    dot.AppendPoint({7, 7});
    CArrow arrow;
    arrow.SetPoints({0, 0}, {30, -40});
    auto ruler = MakeRuler({10, 10}, {13, 14});
    const auto scale = MakeScale({100, 0}, 10);
    const CCounter counter;
    const CComment comment;

    const struct {
        const char* what;
        const CShape& shape;
        std::optional<double> perimeter, length;
    } cases[] = {
        {"rectangle", rectangle, 140.0, std::nullopt},
        {"ellipse", ellipse, 484.4224110, std::nullopt}, // the elliptic integral's value
        {"circle", circle, 100 * M_PI, std::nullopt},
        {"flat ellipse", flat, 50 * M_PI * 14 / 11, std::nullopt},
        {"ellipse of no size", point, 0.0, std::nullopt},
        {"right triangle", *triangle, 120.0, std::nullopt},
        {"polygon without points", empty, 0.0, std::nullopt},
        {"freehand line", freehand, std::nullopt, 21.0},
        {"freehand line of one point", dot, std::nullopt, 0.0},
        {"line", arrow, std::nullopt, 50.0},
        {"ruler", *ruler, std::nullopt, 5.0},
        {"scale", *scale, std::nullopt, std::nullopt},
        {"counter", counter, std::nullopt, std::nullopt},
        {"text box", comment, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> perimeter = PerimeterOf(c.shape);
        const std::optional<double> length = LengthOf(c.shape);
        ASSERT_EQ(perimeter.has_value(), c.perimeter.has_value());
        ASSERT_EQ(length.has_value(), c.length.has_value());
        if (perimeter) {
            EXPECT_NEAR(*perimeter, *c.perimeter, 1e-6);
        }
        if (length) {
            EXPECT_NEAR(*length, *c.length, 1e-9);
        }
    }
}

TEST(Measurement, LengthsInTheDocumentUnit)
{
    const auto tenPerMicron = MakeScale({100, 0}, 10);
    const auto zeroSize = MakeScale({100, 0}, 0, QStringLiteral("mm"));
    const struct {
        const CScale* scale;
        double pixels;
        double value;
        const char* unit;
        const char* french;
    } cases[] = {
        {tenPerMicron.get(), 140, 14, "µm", "14 µm"},
        {tenPerMicron.get(), 484.4224, 48.44, "µm", "48,44 µm"},
        {tenPerMicron.get(), 0.05, 0.01, "µm", "0,01 µm"}, // half a hundredth, away from zero
        {zeroSize.get(), 140, 0, "mm", "0 mm"},
        {nullptr, 21.456, 21.46, "px", "21,46 px"},
    };
    InterfaceLanguage french(false);
    for (const auto& c : cases) {
        const UnitLength length = InDocumentUnit(c.pixels, c.scale);
        EXPECT_DOUBLE_EQ(length.value, c.value) << c.pixels;
        EXPECT_EQ(length.unit, QString::fromUtf8(c.unit));
        EXPECT_EQ(UnitLengthText(length), QString::fromUtf8(c.french));
    }
}

TEST(Measurement, ScaleLabelAndObjective)
{
    CScale fresh;
    EXPECT_EQ(fresh.objective, 4);
    EXPECT_EQ(fresh.objectiveLabel, QStringLiteral("4×"));
    EXPECT_EQ(fresh.size, 1.0);
    EXPECT_EQ(fresh.unit, QStringLiteral("µm"));
    // A new scale starts with -1 here, while CopyFrom below carries over a value such as 0.5.
    EXPECT_EQ(fresh.relative, -1.0);
    EXPECT_EQ(fresh.text, QStringLiteral("1 µm"));
    EXPECT_EQ(fresh.lineWidth, 1);

    struct Case {
        double size;
        const char* french;
        const char* english;
    };
    // 0.125 is exact in binary, so 0.13 and -0.13 really show halves going away from zero. 0.004
    // rounds to a bare 0, and large values switch to six significant digits with an exponent,
    // whose mantissa follows the language as well.
    for (const Case& c : {Case{2.345, "2,35 µm", "2.35 µm"}, {0.004, "0 µm", "0 µm"}, {0.125, "0,13 µm", "0.13 µm"},
                          {-0.125, "-0,13 µm", "-0.13 µm"}, {1234567, "1,23457e+06 µm", "1.23457e+06 µm"}}) {
        for (bool english : {false, true}) {
            InterfaceLanguage language(english);
            CScale scale;
            scale.size = c.size;
            scale.UpdateLabel();
            EXPECT_EQ(scale.text, QString::fromUtf8(english ? c.english : c.french)) << c.size;
        }
    }
}

TEST(Measurement, SameAsComparesObjectiveUnitSizeAndLength)
{
    const auto base = MakeScale({30, 40}, 10);
    // (40, -30) is as long as (30, 40), 50 pixels, and handle 8 then shifts the whole scale.
    // Position, direction, colour and font therefore do not count in the comparison.
    auto moved = MakeScale({40, -30}, 10);
    moved->MoveHandle(8, {500, 200});
    moved->color = 0x00FF00;
    moved->fontName = QStringLiteral("Arial");
    EXPECT_TRUE(base->SameAs(*moved));

    // Sizes are compared with a small tolerance: a difference of 1e-7 still counts as equal,
    // 2.5e-7 no longer does.
    auto nearlySize = MakeScale({30, 40}, 10 + 1e-7);
    EXPECT_TRUE(base->SameAs(*nearlySize));
    auto otherSize = MakeScale({30, 40}, 10 + 2.5e-7);
    EXPECT_FALSE(base->SameAs(*otherSize));
    // One pixel more in height makes the length 50.8 instead of 50.
    auto otherLength = MakeScale({30, 41}, 10);
    EXPECT_FALSE(base->SameAs(*otherLength));
    // Units are compared with regard to case.
    auto otherUnit = MakeScale({30, 40}, 10, QStringLiteral("µM"));
    EXPECT_FALSE(base->SameAs(*otherUnit));
    auto otherObjective = MakeScale({30, 40}, 10);
    otherObjective->objective = 10;
    EXPECT_FALSE(base->SameAs(*otherObjective));
}

TEST(Measurement, CopyFromTakesTheStoredScale)
{
    auto stored = MakeScale({120, 5}, 25, QStringLiteral("nm"));
    stored->SetPoints({10, 20}, {130, 25});
    stored->objective = 60;
    stored->relative = 0.5;
    stored->color = 0x00FF00;
    stored->fontName = QStringLiteral("Arial");
    stored->fontSize = 9;
    stored->bold = stored->italic = stored->underline = 1;
    stored->lineWidth = 7;

    CScale scale;
    scale.selected = 1;
    scale.CopyFrom(*stored);
    EXPECT_EQ(scale.x, 10);
    EXPECT_EQ(scale.y, 20);
    EXPECT_EQ(scale.dx, 120);
    EXPECT_EQ(scale.dy, 5);
    EXPECT_EQ(scale.bounds.width, 120);
    EXPECT_EQ(scale.handles[7].anchorX, 130);
    EXPECT_EQ(scale.objectiveLabel, QStringLiteral("60×"));
    EXPECT_EQ(scale.text, QStringLiteral("25 nm"));
    EXPECT_EQ(scale.relative, 0.5);
    EXPECT_EQ(scale.color, 0x00FF00);
    EXPECT_EQ(scale.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(scale.bold + scale.italic + scale.underline + scale.fontSize, 12);
    EXPECT_EQ(scale.completed, 1);
    EXPECT_EQ(scale.lineWidth, 1); // not part of a stored scale
    EXPECT_EQ(scale.selected, 1);
    EXPECT_TRUE(scale.SameAs(*stored));
    EXPECT_FALSE(scale.picture);
    stored->picture = QSize(2592, 1944);
    scale.CopyFrom(*stored);
    EXPECT_EQ(scale.picture, QSize(2592, 1944));
}

TEST(Measurement, SameProportionsAllowsOnePixelOfRoundingOnTheSmallerPicture)
{
    struct Case {
        QSize a, b;
        bool same;
    };
    const Case cases[] = {
        {{2592, 1944}, {2592, 1944}, true},
        {{2592, 1944}, {1296, 972}, true},
        {{2592, 1944}, {1280, 960}, true},
        {{2592, 1944}, {1280, 961}, true}, // the last heights within a pixel of 960
        {{2592, 1944}, {1280, 959}, true},
        {{2592, 1944}, {1280, 962}, false}, // the first beyond, both ways
        {{2592, 1944}, {1280, 958}, false},
        {{2592, 1944}, {1920, 1080}, false}, // 16:9
        {{2592, 1944}, {1944, 2592}, false}, // turned upright
        {{1280, 960}, {1280, 961}, true},   // the same width
        {{1280, 960}, {1280, 962}, false},
        {{2592, 1944}, {0, 0}, false},
        {{0, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CScale::SameProportions(c.a, c.b), c.same) << c.a.width() << "x" << c.a.height() << " "
                                                             << c.b.width() << "x" << c.b.height();
        EXPECT_EQ(CScale::SameProportions(c.b, c.a), c.same) << "swapped";
    }
}

TEST(Measurement, AScaleCarriedToAnotherPictureSizeFollowsTheWidthRatio)
{
    // 313 pixels over 100 µm on a 2592 × 1944 picture whose top-left pixel is at (100, 100).
    const QPoint origin(100, 100);
    auto stored = MakeScale({313, 0}, 100);
    stored->SetFrame(1100, 600, 313, 0);
    stored->picture = QSize(2592, 1944);

    struct Case {
        QSize target;
        int x, y, dx; // 1100 - 100 and 600 - 100 scaled from the origin, 313 scaled
    };
    const Case cases[] = {
        {{2592, 1944}, 1100, 600, 313},
        {{1296, 972}, 600, 350, 157},  // 156.5: rounded away from zero, not truncated or to even
        {{1280, 960}, 594, 347, 155},  // 154.57
        {{5184, 3888}, 2100, 1100, 626},
    };
    for (const Case& c : cases) {
        CScale scale;
        scale.CopyFrom(*stored);
        ASSERT_TRUE(scale.FitToPicture(c.target, origin)) << c.target.width();
        EXPECT_EQ(scale.x, c.x) << c.target.width();
        EXPECT_EQ(scale.y, c.y) << c.target.width();
        EXPECT_EQ(scale.dx, c.dx) << c.target.width();
        EXPECT_EQ(scale.dy, 0);
        EXPECT_EQ(scale.picture, c.target);
        EXPECT_NEAR(scale.PixelsPerUnit(), 3.13 * c.target.width() / 2592, 0.0051); // half a pixel over 100 µm
        // Carried over, it is still the stored scale: offering it back asks nothing.
        EXPECT_TRUE(scale.SameAs(*stored));
        EXPECT_TRUE(stored->SameAs(scale));
    }

    // Other proportions are refused and change nothing.
    CScale refused;
    refused.CopyFrom(*stored);
    EXPECT_FALSE(refused.FitToPicture(QSize(1920, 1080), origin));
    EXPECT_EQ(refused.dx, 313);
    EXPECT_EQ(refused.picture, QSize(2592, 1944));

    // Without a picture size the scale goes on as it is, whatever the picture.
    auto older = MakeScale({313, 0}, 100);
    ASSERT_TRUE(older->FitToPicture(QSize(1920, 1080), origin));
    EXPECT_EQ(older->dx, 313);
    EXPECT_FALSE(older->picture);

    // A different length on the other picture is another calibration.
    CScale recalibrated;
    recalibrated.CopyFrom(*stored);
    ASSERT_TRUE(recalibrated.FitToPicture(QSize(1280, 960), origin));
    recalibrated.SetFrame(recalibrated.x, recalibrated.y, 154, 0);
    EXPECT_FALSE(recalibrated.SameAs(*stored));
}

} // namespace
