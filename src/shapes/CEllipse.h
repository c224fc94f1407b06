#pragma once
#include "shapes/CRectangle.h"

// The ellipse inscribed in the frame; hit on its outline only.
class CEllipse : public CRectangle {
public:
    CEllipse();

    bool HitTest(int px, int py) const override;
    void Draw(Graphics& graphics) const override;
};
