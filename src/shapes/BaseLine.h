#pragma once
#include "shapes/CShape.h"

// A shape defined by a start and an end point: only those two handles are shown, a click
// without a drag leaves a 100 × 100 diagonal, and it is hit along its segment.
class BaseLine : public CShape {
public:
    bool HitTest(int px, int py) const override;
    void FinishCreation() override;
    void UpdateHandles() override;

    // The segment's length in page pixels.
    double Length() const;

    // The older form of the geometry, "x1,y1,x2,y2"; false with fewer than four numbers.
    bool ReadEndPoints(const CXMLElement& points);

protected:
    BaseLine() { UpdateHandles(); }
};
