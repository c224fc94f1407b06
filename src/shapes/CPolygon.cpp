#include "shapes/CPolygon.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "platform/Graphics.h"
#include "platform/ShapePaths.h"
#include "shapes/CScale.h"

#include <cmath>
#include <cstdlib>

CPolygon::CPolygon()
{
    kind = kKindPolygon;
    elementName = u"polygon";
    color = 255;
}

bool CPolygon::HitTest(int px, int py) const
{
    // Two points enclose nothing, so until the third the shape is hit and drawn as an open line.
    if (pointCount() < 3)
        return CLine::HitTest(px, py);
    const QPoint point(px, py);
    return NearPolyline(points.data(), pointCount(), point, true) ||
           InsidePolygon(points.data(), pointCount(), point);
}

void CPolygon::Draw(Graphics& graphics) const
{
    if (pointCount() < 3) {
        DrawPolyline(graphics);
        return;
    }
    const uint32_t opaque = ToArgb(color);
    // Replaces the alpha by 0x40, about a quarter opaque, and keeps the colour, while the label
    // uses the opaque value.
    graphics.FillPolygon((opaque & 0x00FFFFFFu) | 0x40000000u, points.data(), pointCount());
    graphics.DrawPolygon(MakeShapePen(*this), points.data(), pointCount());
    if (auto font = MakeShapeFont(*this)) {
        // Centred over the bounds, its bottom 8 pixels above them.
        const QRectF at(float(bounds.left) + float(bounds.width) * 0.5f, float(bounds.top) - 8.0f, 0, 0);
        graphics.DrawString(text, *font, opaque, at, {TextAlign::Center, TextAlign::Far, false});
    }
}

double CPolygon::Area() const
{
    // Each cross product fits 64 bits; only the sum of thousands of them taken from a
    // hostile file can leave that range, and then the rest is summed as a double.
    int64_t sum = 0;
    double spilled = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPoint& a = points[i];
        // The modulo joins the last point to the first, closing the outline.
        const QPoint& b = points[(i + 1) % n];
        // For the square 0,0 10,0 10,10 0,10 the terms are 0, 100, 100 and 0, and half their sum
        // is 100.
        const int64_t term = int64_t(a.x()) * b.y() - int64_t(b.x()) * a.y();
        int64_t next;
        if (__builtin_add_overflow(sum, term, &next)) {
            spilled += double(sum);
            next = term;
        }
        sum = next;
    }
    // The sum is negative for one direction of drawing, hence the absolute value.
    return std::abs(spilled + double(sum)) * 0.5;
}

double CPolygon::Perimeter() const
{
    if (points.size() < 2)
        return 0;
    const QPoint& first = points.front();
    const QPoint& last = points.back();
    return Length() + std::hypot(double(first.x()) - last.x(), double(first.y()) - last.y());
}

std::optional<double> CPolygon::MeasuredArea(const CScale* scale) const
{
    if (!scale)
        return std::nullopt;
    const double ppu = scale->PixelsPerUnit();
    // Area scales with the square of the length: 100 square pixels at 4 pixels per unit give 6.25.
    // A zero scale gives 0 instead of a division by zero.
    return RoundToHundredths(ppu * ppu != 0 ? Area() / (ppu * ppu) : 0.0);
}

std::optional<double> CPolygon::ImageShare(std::optional<QSize> image) const
{
    if (!image)
        return std::nullopt;
    const double imageArea = double(image->width()) * std::abs(double(image->height()));
    return RoundToHundredths(imageArea != 0 ? Area() / imageArea * 100.0 : 0.0);
}

void CPolygon::UpdateArea(const CScale* scale, std::optional<QSize> image)
{
    const std::optional<double> value = MeasuredArea(scale);
    text = value ? FormatText(u"%g %s\u00B2", {*value, scale->unit}) : UiString(Str::UnknownMeasure);
    if (const std::optional<double> percent = ImageShare(image))
        text += FormatText(u" (%g %%)", {*percent});
}
