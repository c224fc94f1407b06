#pragma once
#include "shapes/CRectangle.h"

// The ellipse inscribed in the frame; hit on its outline only.
class CEllipse : public CRectangle {
public:
    CEllipse();

    bool HitTest(int px, int py) const override;
    void Draw(Graphics& graphics) const override;
    // Ramanujan's second approximation: exact for a circle, 0.04 % short at worst, for
    // an ellipse flattened to a segment.
    double Perimeter() const override;
};
