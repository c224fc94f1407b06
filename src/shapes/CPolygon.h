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
    // text = the area in the scale's unit ("?" without a scale), then the share of the
    // image (width × |height|) it covers when there is an image.
    void UpdateArea(const CScale* scale, std::optional<QSize> image);
};
