#include "shapes/CRectangle.h"

#include "platform/Graphics.h"
#include "platform/ShapePaths.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

CRectangle::CRectangle()
{
    kind = kKindRectangle;
    elementName = u"rectangle";
}

bool CRectangle::HitTest(int px, int py) const
{
    return NearRectangleOutline(bounds.left, bounds.top, bounds.width, bounds.height, QPoint(px, py));
}

QString CRectangle::GetState() const
{
    return QString::number(lineWidth) + u'|' + QString::number(color);
}

bool CRectangle::SetState(const QString& state)
{
    const QStringList fields = SplitState(state);
    // Extra fields are ignored, while too few leave the shape as it was.
    if (fields.size() < 2)
        return false;
    lineWidth = ReadInt(fields[0]);
    color = ReadInt(fields[1]);
    return true;
}

QString CRectangle::WriteXml() const
{
    return Element(WriteRect() + WriteWidth() + WriteColor());
}

bool CRectangle::ReadXml(const CXMLElement& element)
{
    // No handler is passed, as the rectangle has no children beyond the shared ones.
    if (!ReadChildren(element, kRectChild | kWidthChild | kColorChild))
        return false;
    // Set after a successful read, since a loaded shape is not still being dragged out.
    completed = 1;
    return true;
}

void CRectangle::Draw(Graphics& graphics) const
{
    graphics.DrawRectangle(MakeShapePen(*this), bounds.left, bounds.top, bounds.width, bounds.height);
}

double CRectangle::Perimeter() const
{
    return 2.0 * (double(bounds.width) + double(bounds.height));
}
