#pragma once
#include "shapes/CLine.h"

#include <QSize>
#include <optional>

class CScale;

// The polygon of an area measurement: closed, filled translucent, its area shown above it.
class CPolygon : public CLine {
public:
    CPolygon();

    bool HitTest(int px, int py) const override;
    void Draw(Graphics& graphics) const override;

    // The area in square pixels, the points taken as a closed polygon.
    double Area() const;
    // The length of its outline in page pixels, back to the first point.
    double Perimeter() const;
    // The area in the scale's unit squared, rounded to hundredths as the label shows it;
    // nothing without a scale.
    std::optional<double> MeasuredArea(const CScale* scale) const;
    // The percentage of the image (width × |height|) covered, rounded to hundredths;
    // nothing without an image.
    std::optional<double> ImageShare(std::optional<QSize> image) const;
    // text = the area in the scale's unit ("?" without a scale), then the share of the
    // image (width × |height|) it covers when there is an image.
    void UpdateArea(const CScale* scale, std::optional<QSize> image);
};
