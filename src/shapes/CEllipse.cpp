/*
 * Draws and hit-tests the ellipse from its frame, while its state and XML come from CRectangle
 * under the element name set here.
 */
#include "shapes/CEllipse.h"

#include "platform/Graphics.h"
#include "platform/ShapePaths.h"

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
