#include "shapes/CEllipse.h"

#include "platform/Graphics.h"
#include "platform/ShapePaths.h"

#include <cmath>

CEllipse::CEllipse()
{
    kind = kKindEllipse;
    elementName = u"ellipse";
}

bool CEllipse::HitTest(int px, int py) const
{
    return NearEllipseOutline(x, y, dx, dy, QPoint(px, py));
}

void CEllipse::Draw(Graphics& graphics) const
{
    graphics.DrawEllipse(MakeShapePen(*this), x, y, dx, dy);
}

double CEllipse::Perimeter() const
{
    const double a = double(bounds.width) / 2;
    const double b = double(bounds.height) / 2;
    if (a + b == 0)
        return 0;
    const double h = (a - b) * (a - b) / ((a + b) * (a + b));
    return M_PI * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
}
