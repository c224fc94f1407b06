#include "platform/Graphics.h"
#include "platform/RasterCache.h"
#include "platform/ShapePaths.h"
#include "platform/TextLayout.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

QImage WhiteImage(int width = 100, int height = 100)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(kWhite);
    return image;
}

struct Probe {
    int x, y;
    bool dark;
};

// Grey levels from 100 to 200 fail both ways, so a probe has to sit clear of half-covered edge
// pixels.
void ExpectProbes(const QImage& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes) {
        const int grey = qGray(image.pixel(p.x, p.y));
        if (p.dark)
            EXPECT_LT(grey, 100) << "(" << p.x << ", " << p.y << ") should be drawn";
        else
            EXPECT_GT(grey, 200) << "(" << p.x << ", " << p.y << ") should be blank";
    }
}

TEST(Graphics, ArrowHeadIsFiveWidthsLongAndWideAtTheEnd)
{
    QImage image = WhiteImage();
    {
        Graphics g(&image);
        Pen pen;
        pen.width = 2;
        pen.endCap = LineCap::ArrowHead;
        // The head narrows evenly towards its tip: at x = 83 it still reaches 3.5 pixels to each
        // side, from 46.5 to 53.5, which is why rows 47 and 52 are dark there.
        g.DrawLine(pen, {10, 50}, {90, 50});
    }
    // Head from x = 80 to the tip at 90, 10 pixels wide at its base; the line is 2 wide.
    ExpectProbes(image, {{50, 49, true}, {50, 46, false}, {83, 47, true}, {83, 52, true},
                         {88, 50, true}, {79, 46, false}, {92, 50, false}, {10, 46, false}});
}

TEST(Graphics, StartAndEndArrowHeadsPointOutwards)
{
    QImage image = WhiteImage();
    {
        Graphics g(&image);
        Pen pen;
        pen.width = 2;
        pen.startCap = pen.endCap = LineCap::ArrowHead;
        // The tips lie on the end points themselves, at y = 20 and y = 80. Seven pixels in from
        // either tip the head spans x 16.5 to 23.5, so 17 and 22 are dark, while 17 is blank
        // beside the shaft at y = 50.
        g.DrawLine(pen, {20, 80}, {20, 20}); // vertical, drawn upwards
    }
    ExpectProbes(image, {{17, 27, true}, {22, 27, true}, {17, 73, true}, {22, 73, true},
                         {17, 50, false}, {20, 17, false}, {20, 83, false}});
}

TEST(Graphics, BarCapIsTenWidthsAcrossTheEnds)
{
    QImage image = WhiteImage();
    {
        Graphics g(&image);
        Pen pen;
        pen.width = 2;
        pen.startCap = pen.endCap = LineCap::Bar;
        g.DrawLine(pen, {20, 50}, {80, 50});
    }
    // Bars over x 19..21 and 79..81, y 40..60.
    ExpectProbes(image, {{19, 41, true}, {20, 58, true}, {80, 41, true}, {79, 58, true},
                         {19, 38, false}, {80, 62, false}, {25, 42, false}, {50, 49, true}});
}

TEST(Graphics, DashPatternIsInMultiplesOfTheWidth)
{
    QImage image = WhiteImage();
    {
        Graphics g(&image);
        Pen pen;
        pen.width = 2;
        // The pattern begins with a dash at the line's start, so the probes at 5, 25 and 45 fall
        // in the middle of dashes and those at 15 and 35 in the middle of gaps.
        pen.dashOn = pen.dashOff = 5;
        g.DrawLine(pen, {0, 50}, {100, 50});
    }
    // 10 pixels on, 10 off.
    ExpectProbes(image, {{5, 50, true}, {15, 50, false}, {25, 50, true}, {35, 49, false}, {45, 49, true}});
}

TEST(Graphics, PolygonFillFollowsTheAlternateRule)
{
    QImage image = WhiteImage();
    // A five-pointed star drawn in one stroke: its middle pentagon is crossed twice.
    const QPoint star[5] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    {
        Graphics g(&image);
        // An alpha of 0x40 is 64 of 255, so over white the green channel falls to 255 - 64 = 191
        // while red stays at 255.
        g.FillPolygon(0x40FF0000u, star, 5);
    }
    const QRgb tip = image.pixel(50, 15);
    EXPECT_EQ(qRed(tip), 255);
    EXPECT_NEAR(qGreen(tip), 191, 2); // a quarter of red over white
    // Points crossed an even number of times count as outside, so the middle of the star keeps its
    // background exactly.
    EXPECT_EQ(image.pixel(50, 55), kWhite);
}

TEST(Graphics, TransformsPrependAndPageScaleComesLast)
{
    QImage image = WhiteImage();
    {
        Graphics g(&image);
        // The page scale is set first yet applies after the translation and scaling that follow,
        // so the offset of (10, 5) also grows to (20, 10) device pixels.
        g.SetPageScale(2);
        g.TranslateTransform(10, 5);
        g.Save();
        g.ScaleTransform(3, 3);
        g.FillRectangle(0xFF000000u, 2, 2, 1, 1); // page (2, 2) → ((6 + 10) × 2, (6 + 5) × 2)
        // Only the scaling by 3 is undone here; the translation was made before Save and still
        // holds for the next rectangle.
        g.Restore();
        g.FillRectangle(0xFF0000FFu, 20, 20, 1, 1); // page (20, 20) → (60, 50)
    }
    // The unit square is enlarged by 3 and then by 2, covering six pixels each way: x 32 to 37 and
    // y 22 to 27. The first and last of them and the pixel just beyond are checked.
    EXPECT_EQ(image.pixel(32, 22), kBlack);
    EXPECT_EQ(image.pixel(37, 27), kBlack);
    EXPECT_EQ(image.pixel(38, 28), kWhite);
    EXPECT_EQ(image.pixel(60, 50), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(61, 51), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(62, 52), kWhite);
}

TEST(Graphics, ClipReplacesAndRestoreBringsItBack)
{
    QImage image = WhiteImage();
    {
        Graphics g(&image);
        g.Save();
        // The clip cuts the first bar at x = 50. The second bar is drawn after Restore and must
        // reach x = 60 again.
        g.SetClip(QRect(0, 0, 50, 100));
        g.FillRectangle(kBlack, 0, 0, 100, 10);
        g.Restore();
        g.FillRectangle(kBlack, 0, 20, 100, 10);
    }
    ExpectProbes(image, {{40, 5, true}, {60, 5, false}, {60, 25, true}});
}

// A background no blend can take a shortcut over.
QImage Patterned(QImage::Format format)
{
    // Neighbouring pixels differ, so a shape that lands one pixel off or is blended differently
    // shows up in the comparison.
    QImage image(160, 120, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 5, (x + y) * 3));
    return image;
}

// Gives the direct drawings the same line style that Graphics uses for a pen with only its width
// and colour set: flat ends and mitred corners.
QPen PlainPen(uint32_t argb, qreal width)
{
    QPen pen(QColor::fromRgba(argb), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt's own default limit is 2, which would cut off the long point of the sharp triangle that
    // the test relies on.
    pen.setMiterLimit(10.0);
    return pen;
}

// Outlines and fills drawn on a screen go through an image of their own, kept from one
// paint to the next: the pixels must be those QPainter gives when it draws them itself,
// at any zoom and sub-pixel offset, scrolled or not, on either 32-bit screen format, also
// where the shape leaves the device and for a pen whose miter joins reach far past the
// corners.
TEST(Graphics, KeptOutlinesAndFillsGiveTheDirectPixels)
{
    const QPoint hexagon[6] = {{40, 20}, {70, 25}, {85, 50}, {65, 80}, {30, 75}, {20, 45}};
    const QPoint sharp[3] = {{30, 30}, {120, 40}, {30, 48}}; // miters far past the tip
    const QPoint stroke[5] = {{10, 40}, {40, 20}, {45, 60}, {90, 30}, {150, 70}};
    struct Drawing {
        const char* name;
        std::function<void(Graphics&)> ours;
        std::function<void(QPainter&)> direct;
    };
    auto pen = [](float width, uint32_t argb) {
        Pen p;
        p.width = width;
        p.argb = argb;
        return p;
    };
    Pen dashed = pen(2, 0xFF2040E0u);
    dashed.dashOn = 3;
    dashed.dashOff = 2;
    const std::vector<Drawing> drawings = {
        {"translucent fill", [&](Graphics& g) { g.FillPolygon(0x40E04020u, hexagon, 6); },
         [&](QPainter& p) { p.setPen(Qt::NoPen); p.setBrush(QColor::fromRgba(0x40E04020u));
                            p.drawPolygon(hexagon, 6, Qt::OddEvenFill); }},
        {"almost opaque fill", [&](Graphics& g) { g.FillPolygon(0xFE2040E0u, sharp, 3); },
         [&](QPainter& p) { p.setPen(Qt::NoPen); p.setBrush(QColor::fromRgba(0xFE2040E0u));
                            p.drawPolygon(sharp, 3, Qt::OddEvenFill); }},
        {"outline 1", [&](Graphics& g) { g.DrawPolygon(pen(1, 0xFF0000FFu), hexagon, 6); },
         [&](QPainter& p) { p.setPen(PlainPen(0xFF0000FFu, 1)); p.drawPolygon(hexagon, 6); }},
        {"sharp outline 3", [&](Graphics& g) { g.DrawPolygon(pen(3, 0xFF00A000u), sharp, 3); },
         [&](QPainter& p) { p.setPen(PlainPen(0xFF00A000u, 3)); p.drawPolygon(sharp, 3); }},
        {"polyline 2", [&](Graphics& g) { g.DrawLines(pen(2, 0xFFFF0000u), stroke, 5); },
         [&](QPainter& p) { p.setPen(PlainPen(0xFFFF0000u, 2)); p.drawPolyline(stroke, 5); }},
        {"dashed polyline", [&](Graphics& g) { g.DrawLines(dashed, stroke, 5); },
         [&](QPainter& p) { QPen q = PlainPen(0xFF2040E0u, 2); q.setDashPattern({3, 2}); p.setPen(q);
                            p.drawPolyline(stroke, 5); }},
        {"ellipse 3", [&](Graphics& g) { g.DrawEllipse(pen(3, 0xFF000000u), 100, 10, -60, 45); },
         [&](QPainter& p) { p.setPen(PlainPen(0xFF000000u, 3)); p.drawEllipse(QRectF(40, 10, 60, 45)); }},
    };
    // Zoom and offset: reduced, 1:1 on a fractional offset, an odd scale, and enlarged past
    // the device's edges.
    const QTransform placements[] = {
        QTransform(0.25, 0, 0, 0.25, 3.3, 7.6), QTransform(1, 0, 0, 1, 0.5, 0.25),
        QTransform(1.37, 0, 0, 1.37, -5.1, -2.7), QTransform(4, 0, 0, 4, -97.4, -61.2)};
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const QTransform& placement : placements) {
            for (const Drawing& drawing : drawings) {
                RasterCache cache;
                // Drawn, then found again, then found again scrolled by whole pixels.
                const std::pair<const char*, QTransform> paints[] = {
                    {"drawn", placement}, {"kept", placement}, {"scrolled", placement * QTransform::fromTranslate(7, -5)}};
                for (const auto& [paint, transform] : paints) {
                    QImage expected = Patterned(format);
                    {
                        QPainter painter(&expected);
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.setTransform(transform);
                        drawing.direct(painter);
                    }
                    QImage image = Patterned(format);
                    {
                        QPainter painter(&image);
                        painter.setTransform(transform);
                        Graphics g(painter);
                        g.SetAntiAlias(true);
                        g.SetRasterCache(&cache);
                        drawing.ours(g);
                    }
                    cache.EndPaint();
                    EXPECT_TRUE(image == expected) << drawing.name << ", " << paint << ", zoom " << transform.m11()
                                                   << ", format " << int(format);
                }
                // Past 1:1 every one of them is wider than a device pixel and kept.
                if (placement.m11() > 1) {
                    EXPECT_EQ(cache.Size(), 1u) << drawing.name << ", zoom " << placement.m11();
                }
            }
        }
    }
}

TEST(TextLayout, UnknownFamilyFallsBackToSansSerifAndKeepsFractionalSizes)
{
    auto known = MakeFont(QStringLiteral("DejaVu Serif"), 24, false, false, false);
    auto unknown = MakeFont(QStringLiteral("No Such Family 42"), 24, true, true, true);
    ASSERT_TRUE(known && unknown);
    EXPECT_EQ(known->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(unknown->family(), GenericSansSerifFamily());
    EXPECT_TRUE(unknown->bold() && unknown->italic() && unknown->underline());
    // Page pixels count 96 to the inch and points 72, so 13.5 pixels become 10.125 points;
    // rounding to a whole size would be noticed.
    EXPECT_DOUBLE_EQ(MakeFont(QString(), 13.5f, false, false, false)->pointSizeF(), 13.5 * 0.75);
    // Sizes of zero, below zero or above kMaxFontPixels give no font, so callers need to test the
    // result before they dereference it.
    for (float size : {0.0f, -3.0f, kMaxFontPixels * 2})
        EXPECT_FALSE(MakeFont(QStringLiteral("DejaVu Sans"), size, false, false, false)) << size;
}

TEST(TextLayout, SizesArePagePixelsWhateverTheDeviceResolution)
{
    const QFont font = *MakeFont(QStringLiteral("DejaVu Sans"), 40, false, false, false);
    const QString text = QStringLiteral("Mesure 12,5 µm");
    QImage normal = WhiteImage(10, 10);
    QImage dense = WhiteImage(10, 10);
    dense.setDotsPerMeterX(7559); // 192 dpi, as a printer or a scaled screen
    dense.setDotsPerMeterY(7559);
    Graphics onNormal(&normal), onDense(&dense);
    // A font sized in points normally takes twice as many pixels at 192 dpi as at 96. The two
    // sizes agree only if the device's resolution is taken out of the measurement.
    const QSizeF a = onNormal.MeasureString(text, font), b = onDense.MeasureString(text, font);
    EXPECT_GT(a.width(), 200);
    EXPECT_NEAR(a.width(), b.width(), 2.0);
    EXPECT_NEAR(a.height(), b.height(), 1.0);
    // Measuring without a device has to agree with measuring on an ordinary one.
    EXPECT_NEAR(MeasureText(text, font).width(), a.width(), 0.5);
}

TEST(TextLayout, LineBreaksMakeLinesAndMeasureUnwrapped)
{
    const QFont font = *MakeFont(QStringLiteral("DejaVu Sans"), 20, false, false, false);
    const QSizeF one = MeasureText(QStringLiteral("long first line"), font);
    // A carriage return followed by a line feed is one break, and either of them alone is a break
    // too. In the last text the long line comes second, so the width must come from the widest
    // line and not from the first.
    for (const QString& text : {QStringLiteral("long first line\r\nb"), QStringLiteral("long first line\nb"),
                                QStringLiteral("b\rlong first line")}) {
        const QSizeF two = MeasureText(text, font);
        EXPECT_NEAR(two.width(), one.width(), 0.5) << text.toStdString();
        EXPECT_NEAR(two.height(), 2 * one.height(), 1.0) << text.toStdString();
    }
    EXPECT_EQ(MeasureText(QString(), font), QSizeF(0, 0));
}

TEST(TextLayout, TextThatDoesNotFitEndsWithAnEllipsis)
{
    const QFont font = *MakeFont(QStringLiteral("DejaVu Sans"), 20, false, false, false);
    const QString text = QStringLiteral("Cellules observées au grossissement quarante");
    // The last member asks for the ellipsis; a default format leaves it off.
    const StringFormat trimmed{TextAlign::Near, TextAlign::Near, true};

    // Wide and tall enough: wrapped lines, all shown, no ellipsis.
    const QStringList all = ShownLines(text, font, QRectF(0, 0, 200, 400), trimmed);
    EXPECT_GE(all.size(), 2);
    EXPECT_FALSE(all.join(QString()).contains(u'\x2026'));

    // Room for one line and a half: the half line is left out and the first line
    // carries the ellipsis, right after its last word.
    const QStringList one = ShownLines(text, font, QRectF(0, 0, 200, 36), trimmed);
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].endsWith(u'\x2026')) << one[0].toStdString();
    // The space at the end of the line has to go before the ellipsis is added.
    EXPECT_FALSE(one[0].endsWith(QStringLiteral(" \x2026")));
    // The ellipsis counts towards the line's width, so the text must be shortened to make room for
    // it; half a pixel is allowed for rounding.
    EXPECT_LE(MeasureText(one[0], font).width(), 200.5);

    // A 10 × 10 box still shows the start of the first line, cut.
    const QStringList tiny = ShownLines(text, font, QRectF(0, 0, 10, 10), trimmed);
    ASSERT_EQ(tiny.size(), 1);
    EXPECT_LT(tiny[0].size(), 4);

    // Without the ellipsis the visible lines are left as they are.
    const QStringList plain = ShownLines(text, font, QRectF(0, 0, 200, 20), {});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_FALSE(plain[0].contains(u'\x2026'));
}

TEST(TextLayout, DrawnTextStaysInItsBoxAndLabelsSitByTheirAlignment)
{
    QImage image = WhiteImage(200, 100);
    const QFont font = *MakeFont(QStringLiteral("DejaVu Sans"), 20, true, false, false);
    {
        Graphics g(&image);
        // The first word is far wider than the 60-pixel box and offers no place to break, so it
        // has to be cut.
        g.DrawString(QStringLiteral("WWWWWWWWWWWWWWWWWWWW WWWWWWWW"), font, kBlack, QRectF(10, 10, 60, 30),
                     {TextAlign::Near, TextAlign::Near, true});
        // Centred on x = 150, bottom on y = 90.
        g.DrawString(QStringLiteral("WW"), font, kBlack, QRectF(150, 90, 0, 0), {TextAlign::Center, TextAlign::Far});
    }
    // The image is read in two parts: the boxed text lies left of x = 120 and the label right of
    // it, so neither is counted with the other.
    int insideBox = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool dark = qGray(image.pixel(x, y)) < 128;
            const bool inBox = x >= 10 && x < 70 && y >= 10 && y < 40;
            if (dark && !inBox)
                ADD_FAILURE() << "ink outside the box at " << x << ", " << y;
            // Counting the ink makes sure the test does not pass merely because nothing was drawn.
            insideBox += dark && inBox;
        }
    EXPECT_GT(insideBox, 50);
    // The starting values are the wrong way round so that the first dark pixel replaces them. If
    // there is no ink, the middle comes out as 100 and the check against 150 fails.
    int left = 200, right = 0, bottom = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 120; x < 200; ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_NEAR((left + right) / 2.0, 150, 2);
    // A layout of zero size acts as an anchor point, with the text's lower edge on y = 90. The
    // letter W has nothing below the baseline, so its ink ends a few pixels above that edge.
    EXPECT_LT(bottom, 90);
    EXPECT_GT(bottom, 80);
}

// The hit is worked out while the table is being built; the loop afterwards only compares it with
// the expected answer and names the case that differs.
struct HitCase {
    const char* what;
    bool hit;
    bool expected;
};

// Text outside the part of the window being repainted is skipped by where it can reach:
// every pixel it draws must lie inside, whatever its alignment, slant or lines.
TEST(TextLayout, DrawnTextStaysWithinItsReach)
{
    struct Case {
        const char* text;
        bool italic;
        QRectF layout;
        StringFormat format;
    };
    const Case cases[] = {
        {"123,45 µm² (0,5 %)", false, {200, 100, 0, 0}, {TextAlign::Center, TextAlign::Far, false}},
        {"fjQ|gÅ", true, {200, 100, 0, 0}, {TextAlign::Near, TextAlign::Near, false}},
        {"Wf", true, {200, 100, 0, 0}, {TextAlign::Far, TextAlign::Center, false}},
        {"Cellules en division\r\nobservées au grossissement 40", true, {150, 60, 120, 70},
         {TextAlign::Near, TextAlign::Near, true}},
        {"court", false, {150, 60, 200, 90}, {TextAlign::Far, TextAlign::Far, false}},
    };
    for (const Case& c : cases) {
        const QFont font = *MakeFont(QStringLiteral("DejaVu Sans"), 24, false, c.italic, true);
        QImage image = WhiteImage(400, 220);
        const QString text = QString::fromUtf8(c.text);
        {
            Graphics g(&image);
            g.DrawString(text, font, kBlack, c.layout, c.format);
        }
        // The reach is asked for with the same text, font, layout, format and device as the
        // drawing, since it holds only for that combination.
        const std::optional<QRectF> reach = TextReach(text, font, c.layout, c.format, &image);
        // An empty result means that no bound is known, which none of these cases may give.
        ASSERT_TRUE(reach) << c.text;
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != kWhite) {
                    ++ink;
                    // Any pixel that is not pure white counts as ink, even the faintest smoothed
                    // edge, and it is tested at its centre, half a pixel in from its corner.
                    if (!reach->contains(QPointF(x + 0.5, y + 0.5)))
                        ADD_FAILURE() << c.text << ": ink at " << x << ", " << y << " outside its reach";
                }
        EXPECT_GT(ink, 20) << c.text;
    }
    // Nothing to draw reaches nowhere; a box of no height may grow without end.
    const QFont font = *MakeFont(QStringLiteral("DejaVu Sans"), 24, false, false, false);
    QImage image = WhiteImage();
    EXPECT_TRUE(TextReach(QString(), font, {10, 10, 0, 0}, {}, &image)->isEmpty());
    EXPECT_FALSE(TextReach(QStringLiteral("a b c"), font, {10, 10, 50, 0}, {}, &image));
}

TEST(ShapePaths, OutlinesAreHitWithinFourPixels)
{
    const QPoint line[3] = {{0, 0}, {100, 0}, {100, 100}};
    // A distance of exactly four pixels still hits and five does not. The point (50, 50) lies on
    // the line from the last corner back to the first, so it hits only when the shape is closed.
    // On the circle of radius 100, (171, 171) is 71 × 1.414 = 100.4 from the centre, less than
    // half a pixel outside.
    const HitCase cases[] = {
        {"on a segment", NearSegment({0, 0}, {100, 0}, {50, 0}), true},
        {"4 px beside a segment", NearSegment({0, 0}, {100, 0}, {50, 4}), true},
        {"5 px beside a segment", NearSegment({0, 0}, {100, 0}, {50, -5}), false},
        {"3 px past an end", NearSegment({0, 0}, {100, 0}, {103, 0}), true},
        {"5 px past an end", NearSegment({0, 0}, {100, 0}, {105, 0}), false},
        {"near a point-like segment", NearSegment({7, 7}, {7, 7}, {9, 9}), true},
        {"polyline corner", NearPolyline(line, 3, {97, 3}, false), true},
        {"open polyline's missing side", NearPolyline(line, 3, {50, 50}, false), false},
        {"closed polygon's closing side", NearPolyline(line, 3, {50, 50}, true), true},
        {"a single point is no outline", NearPolyline(line, 1, {0, 0}, false), false},
        {"3 px outside a rectangle", NearRectangleOutline(10, 10, 80, 80, {7, 50}), true},
        {"inside a rectangle", NearRectangleOutline(10, 10, 80, 80, {50, 50}), false},
        {"rectangle of negative extents", NearRectangleOutline(90, 90, -80, -80, {90, 50}), true},
        {"ellipse top", NearEllipseOutline(0, 0, 100, 50, {50, 4}), true},
        {"5 px inside the ellipse top", NearEllipseOutline(0, 0, 100, 50, {50, 5}), false},
        {"ellipse right", NearEllipseOutline(0, 0, 100, 50, {104, 25}), true},
        {"ellipse centre", NearEllipseOutline(0, 0, 100, 50, {50, 25}), false},
        {"bounding box corner of an ellipse", NearEllipseOutline(0, 0, 100, 50, {2, 2}), false},
        {"ellipse on 45°", NearEllipseOutline(0, 0, 200, 200, {171, 171}), true},
        {"mirrored ellipse", NearEllipseOutline(100, 50, -100, -50, {104, 25}), true},
        {"large ellipse, 3 px out", NearEllipseOutline(0, 0, 20000, 10000, {20003, 5000}), true},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(c.hit, c.expected) << c.what;
}

TEST(ShapePaths, InsideUsesTheAlternateRule)
{
    const QPoint star[5] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    const QPoint triangle[3] = {{0, 0}, {100, 0}, {0, 100}};
    EXPECT_TRUE(InsidePolygon(star, 5, {50, 15}));
    EXPECT_FALSE(InsidePolygon(star, 5, {50, 55})); // crossed twice
    // The slanted side runs where x + y = 100, so (20, 20) with a sum of 40 is inside and (60, 60)
    // with 120 is outside.
    EXPECT_TRUE(InsidePolygon(triangle, 3, {20, 20}));
    EXPECT_FALSE(InsidePolygon(triangle, 3, {60, 60}));
    // Two points enclose no area, so nothing counts as inside them.
    EXPECT_FALSE(InsidePolygon(triangle, 2, {10, 1}));
}

} // namespace
