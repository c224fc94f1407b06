#include "shapes/BaseLine.h"

#include "platform/ShapePaths.h"
#include "shapes/ShapeValues.h"

#include <cmath>

bool BaseLine::HitTest(int px, int py) const
{
    return NearSegment(Start(), End(), QPoint(px, py));
}

double BaseLine::Length() const
{
    return std::sqrt(double(dx) * dx + double(dy) * dy);
}

void BaseLine::FinishCreation()
{
    if (dx != 0 || dy != 0)
        return; // a horizontal or vertical line keeps its zero extent
    // Both extents are 0 after a click, and such a line would have no length to see.
    dx = dy = 100;
    UpdateBounds();
    UpdateHandles();
}

void BaseLine::UpdateHandles()
{
    UpdateFrameHandles();
    for (int i = 1; i <= 6; ++i)
        handles[i].visible = 0;
}

bool BaseLine::ReadEndPoints(const CXMLElement& element)
{
    auto numbers = ReadNumbers(element, 4);
    if (!numbers)
        return false;
    const auto [x1, y1, x2, y2] = *numbers;
    // The points 10,50 and 30,20 give the extent 20, -30.
    SetFrame(x1, y1, Saturate(int64_t(x2) - x1), Saturate(int64_t(y2) - y1));
    return true;
}
