/*
 * Draws shapes into small images and checks single pixels or the box around the ink, instead of
 * comparing with stored pictures. Render paints a shape on a plain background, and Dark, Blank and
 * InkBox then tell whether something was drawn at a spot. The checked points lie just inside or
 * just outside an expected edge, so they depend on the coordinates and line widths set in each
 * test. Labels are located only by bounds, since the exact glyph pixels depend on the font.
 */
#include "ShapeTesting.h"
#include "platform/Graphics.h"
#include "shapes/CArrow.h"
#include "shapes/CComment.h"
#include "shapes/CCounter.h"
#include "shapes/CEllipse.h"
#include "shapes/CLine.h"
#include "shapes/CPolygon.h"
#include "shapes/CScale.h"

#include <gtest/gtest.h>

namespace {

// Draws the shape as the document does: anti-aliased, on the given background.
QImage Render(const CShape& shape, int width = 100, int height = 100, QRgb background = 0xFFFFFFFFu)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before drawing or Blank could
    // not be trusted to mean untouched.
    image.fill(background);
    Graphics graphics(&image);
    graphics.SetAntiAlias(true);
    shape.Draw(graphics);
    return image;
}

bool Dark(const QImage& image, int x, int y)
{
    // Pure red passes as well: qGray weighs it as 255 × 11 / 32 = 87.
    return qGray(image.pixel(x, y)) < 100;
}

bool Blank(const QImage& image, int x, int y)
{
    // Asks for exact opaque white, so even a faint anti-aliased trace makes it false.
    return image.pixel(x, y) == 0xFFFFFFFFu;
}

TEST(ShapeDraw, ArrowHeadOnlyWhenAsked)
{
    CArrow arrow;
    arrow.SetPoints({10, 50}, {90, 50});
    // A width of 2 around y = 50 fills rows 49 and 50 completely, so row 49 can be tested without
    // half-covered pixels.
    arrow.lineWidth = 2;
    QImage headed = Render(arrow);
    EXPECT_TRUE(Dark(headed, 50, 49));
    EXPECT_TRUE(Dark(headed, 84, 47)); // inside the 10 × 10 head
    EXPECT_TRUE(Dark(headed, 84, 52));
    EXPECT_TRUE(Blank(headed, 93, 50));
    EXPECT_TRUE(Blank(headed, 15, 46)); // no head at the start
    arrow.arrowHead = 0;
    QImage plain = Render(arrow);
    EXPECT_TRUE(Dark(plain, 50, 49));
    EXPECT_TRUE(Blank(plain, 84, 46));
}

TEST(ShapeDraw, RulerHasBarsAndScaleHasArrowHeads)
{
    CRuler ruler;
    ruler.SetPoints({20, 50}, {80, 50});
    ruler.lineWidth = 2;
    // Without text there is no label whose ink could fall on the checked pixels.
    ruler.text.clear();
    CScale scale;
    scale.SetPoints({20, 50}, {80, 50});
    scale.lineWidth = 2;
    scale.text.clear();

    const QImage bars = Render(ruler);
    // A bar 2 pixels wide centred on x = 20 covers columns 19 and 20. It reaches 10 pixels to each
    // side of y = 50, from 40 to 60, so rows 42 and 57 are on it and 38 is not.
    for (int x : {19, 20, 79, 80}) {
        EXPECT_GT(qRed(bars.pixel(x, 42)), 200) << x;   // red bar across each end, 20 pixels long
        EXPECT_LT(qGreen(bars.pixel(x, 42)), 60) << x;
        EXPECT_LT(qGreen(bars.pixel(x, 57)), 60) << x;
        EXPECT_TRUE(Blank(bars, x, 38)) << x;
    }
    // The same pixel is red in the scale below, where an arrow head covers it.
    EXPECT_TRUE(Blank(bars, 27, 47));

    const QImage heads = Render(scale);
    EXPECT_LT(qGreen(heads.pixel(27, 47)), 60); // inside the start's head
    EXPECT_LT(qGreen(heads.pixel(73, 52)), 60); // inside the end's head
    EXPECT_TRUE(Blank(heads, 19, 42));          // no bars
    EXPECT_TRUE(Blank(heads, 81, 57));
}

TEST(ShapeDraw, RulerLabelSitsOnTheTurnedSideOfTheSegment)
{
    struct Case {
        const char* what;
        QPoint from, to;
    };
    // Seen along the drawing direction the label lies on the left-hand side: above when going
    // right, below when going left, and to the right on the screen when going down.
    const Case cases[] = {
        {"left to right: above", {50, 100}, {150, 100}},
        {"right to left: below", {150, 100}, {50, 100}},
        {"downwards: right", {100, 50}, {100, 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRuler ruler;
        // The bounds below assume a label of roughly this font's size, so the font is fixed rather
        // than left at the default.
        ruler.fontName = QStringLiteral("DejaVu Sans");
        ruler.SetPoints(c.from, c.to);
        ruler.text = QStringLiteral("12,5 µm");
        const QImage image = Render(ruler, 200, 200);
        // Ink away from the segment itself is the label.
        QRect label = InkBox(image, QRect(0, 0, 200, 94)) | InkBox(image, QRect(0, 107, 200, 93));
        // A vertical segment crosses both bands and would count as ink, so only the area right of
        // x = 107 is searched.
        if (c.from.x() == c.to.x())
            label = InkBox(image, QRect(107, 0, 93, 200));
        ASSERT_FALSE(label.isEmpty());
        // QRectF keeps half pixels, which the centre of a QRect would cut off.
        const QPointF centre = QRectF(label).center();
        if (c.from.y() == c.to.y()) {
            EXPECT_NEAR(centre.x(), 100, 3);
            if (c.from.x() < c.to.x()) {
                EXPECT_LE(label.bottom(), 92); // 8 pixels and half the label's height above
                EXPECT_GT(label.bottom(), 80);
            } else {
                EXPECT_GE(label.top(), 108);
                EXPECT_LT(label.top(), 120);
            }
        } else {
            EXPECT_NEAR(centre.y(), 100, 6);
            // The label starts 8 pixels to the right of the line at x = 100.
            EXPECT_GE(label.left(), 108);
            EXPECT_LT(label.left(), 112);
        }
    }
}

TEST(ShapeDraw, PolygonFillIsTranslucentAndItsLabelAbove)
{
    auto polygon = std::make_unique<CPolygon>();
    // A right-angled triangle whose third side is never drawn by a point of its own; the polygon
    // has to close it from (20, 180) to (20, 60).
    for (QPoint p : {QPoint(20, 60), QPoint(180, 60), QPoint(20, 180)})
        polygon->AppendPoint(p);
    polygon->fontName = QStringLiteral("DejaVu Sans");
    polygon->lineWidth = 2;
    polygon->text = QStringLiteral("50 µm²");
    const QImage image = Render(*polygon, 200, 200);
    const QRgb inside = image.pixel(60, 100);
    EXPECT_EQ(qRed(inside), 255);
    EXPECT_NEAR(qGreen(inside), 191, 2); // red at 64 of 255 over white
    EXPECT_NEAR(qBlue(inside), 191, 2);
    // The 2-pixel outline along y = 60 fills rows 59 and 60.
    EXPECT_LT(qGreen(image.pixel(100, 59)), 60); // the outline is opaque red
    EXPECT_TRUE(Blank(image, 150, 150));         // outside the closing side
    const QRect label = InkBox(image, QRect(0, 0, 200, 58), 200);
    ASSERT_FALSE(label.isEmpty());
    // The label ends about 8 pixels above the top edge at 60 and is centred on the frame: (20 +
    // 180) / 2 = 100.
    EXPECT_LE(label.bottom(), 52);
    EXPECT_NEAR(QRectF(label).center().x(), 100, 3);

    auto twoPoints = std::make_unique<CPolygon>();
    twoPoints->AppendPoint({20, 60});
    twoPoints->AppendPoint({180, 180});
    // A text is set on purpose, so its absence in the image comes from the polygon having only two
    // points.
    twoPoints->text = QStringLiteral("50 µm²");
    const QImage line = Render(*twoPoints, 200, 200);
    EXPECT_TRUE(InkBox(line, QRect(0, 0, 200, 58), 250).isEmpty()); // no label
    EXPECT_TRUE(Blank(line, 40, 150));                                  // no fill
    // (100, 120) is the midpoint of the two points, so the outline is still drawn as a line.
    EXPECT_LT(qGreen(line.pixel(100, 120)), 100);
}

TEST(ShapeDraw, TextBoxBackgroundAndDashedOutlineWhileDrawn)
{
    // On grey a white fill and no fill give different pixels; on the usual white they would look
    // alike.
    constexpr QRgb grey = 0xFF808080u;
    CComment box;
    box.SetFrame(20, 20, 100, 60);
    box.text = QStringLiteral("Note");
    box.completed = 1;
    // -1 has all bits set and comes out as opaque white.
    box.background = -1;
    const QImage opaque = Render(box, 150, 100, grey);
    // (110, 70) is in the lower right of the box, away from the short text; (125, 70) is past the
    // right edge at 120.
    EXPECT_EQ(opaque.pixel(110, 70), 0xFFFFFFFFu);
    EXPECT_EQ(opaque.pixel(125, 70), grey);
    EXPECT_FALSE(InkBox(opaque, QRect(20, 20, 60, 30), 100).isEmpty()); // the text, top left

    box.background = CComment::kTransparent;
    const QImage clear = Render(box, 150, 100, grey);
    EXPECT_EQ(clear.pixel(110, 70), grey);

    // Dashes of 5 on 5 off along the top while the box is being dragged out, nothing after.
    box.completed = 0;
    const QImage dragging = Render(box, 150, 100);
    // A thin line at y = 20 is spread by anti-aliasing over rows 19 and 20, so the darker of the
    // two is taken.
    auto edge = [](const QImage& image, int x) { return std::min(qGray(image.pixel(x, 19)), qGray(image.pixel(x, 20))); };
    // From the corner at x = 20 the first dash covers 20 to 25, the gap 25 to 30 and the next dash
    // 30 to 35; the three checks lie in the middle of these.
    EXPECT_LT(edge(dragging, 22), 240);
    EXPECT_GE(edge(dragging, 27), 250);
    EXPECT_LT(edge(dragging, 32), 240);
    box.completed = 1;
    box.text.clear();
    // With the text cleared too, only an outline could still leave ink on the edge.
    EXPECT_GE(edge(Render(box, 150, 100), 22), 250);
}

TEST(ShapeDraw, TextThatDoesNotFitStaysInsideTheBox)
{
    CComment box;
    box.completed = 1;
    box.SetFrame(30, 30, 10, 10);
    box.fontSize = 7; // a line a little higher than the box
    box.text = QStringLiteral("Un texte bien trop long pour une si petite boîte");
    const QImage image = Render(box);
    const QRect ink = InkBox(image, image.rect(), 250);
    // Makes sure some text is drawn at all, as leaving it out would also keep the outside clean.
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(QRect(30, 30, 10, 10).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "×"
                                                     << ink.height();
}

TEST(ShapeDraw, CounterIsAFilledDiscOfItsGroupColour)
{
    CCounter dot;
    dot.SetColorIndex(2);
    // The disc is 10 pixels across, so its frame runs from 45 to 55 both ways.
    dot.CenterOn({50, 50});
    const QImage image = Render(dot);
    EXPECT_EQ(image.pixel(50, 50), 0xFF00FFFFu); // cyan
    EXPECT_EQ(image.pixel(47, 50), 0xFF00FFFFu);
    EXPECT_TRUE(Blank(image, 45, 45)); // the frame's corner is outside the disc
    // One pixel beyond the right edge at 55.
    EXPECT_TRUE(Blank(image, 56, 50));
}

TEST(ShapeDraw, MirroredEllipseDrawsTheSameAndOnePointLinesNothing)
{
    CEllipse forward, backward;
    forward.SetFrame(10, 20, 80, 50);
    // Starts at the opposite corner with negative extents: 90 - 80 = 10 and 70 - 50 = 20, the same
    // box as forward.
    backward.SetFrame(90, 70, -80, -50);
    forward.lineWidth = backward.lineWidth = 3;
    const QImage a = Render(forward);
    // Compares the whole images, so the direction of drawing may not shift even one edge pixel.
    EXPECT_EQ(a, Render(backward));
    EXPECT_LT(qGray(a.pixel(50, 20)), 100);
    // The centre stays white because the ellipse is only an outline.
    EXPECT_TRUE(Blank(a, 50, 45));

    CLine dot;
    dot.AppendPoint({50, 50});
    // Even a wide pen leaves no mark, since one point makes no segment.
    dot.lineWidth = 5;
    EXPECT_TRUE(InkBox(Render(dot), QRect(0, 0, 100, 100), 255).isEmpty());
}

} // namespace
