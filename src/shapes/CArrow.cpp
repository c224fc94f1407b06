/*
 * Draws an arrow as one line with an optional end cap and converts it to and from its two stored
 * forms, the state string and XML. The geometry travels in the XML alone, since the state carries
 * just width, colour and head flag.
 */
#include "shapes/CArrow.h"

#include "platform/Graphics.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

CArrow::CArrow()
{
    kind = kKindArrow;
    elementName = u"arrow";
}

QString CArrow::GetState() const
{
    return QString::number(lineWidth) + u'|' + QString::number(color) + u'|' + QString::number(arrowHead);
}

bool CArrow::SetState(const QString& state)
{
    const QStringList fields = SplitState(state);
    // Checked before the first assignment, so a short state leaves the arrow untouched.
    if (fields.size() < 3)
        return false;
    lineWidth = ReadInt(fields[0]);
    color = ReadInt(fields[1]);
    arrowHead = ReadInt(fields[2]);
    return true;
}

QString CArrow::WriteXml() const
{
    // The head flag sits in a child named like the shape itself.
    return Element(WriteRect() + WriteWidth() + WriteColor() + QStringLiteral("<arrow>") +
                   QString::number(arrowHead) + QStringLiteral("</arrow>"));
}

bool CArrow::ReadXml(const CXMLElement& element)
{
    const bool read = ReadChildren(element, kRectChild | kWidthChild | kColorChild, [this](const CXMLElement& child) {
        // Older files give two end points in place of the rectangle, and both end up in the same
        // frame.
        if (child.m_name == u"points")
            return ReadEndPoints(child) ? ChildRead::Read : ChildRead::Malformed;
        if (child.m_name == u"arrow") {
            arrowHead = ReadInt(child.GetText());
            return ChildRead::Read;
        }
        return ChildRead::NotOwn;
    });
    if (!read)
        return false;
    completed = 1;
    return true;
}

void CArrow::Draw(Graphics& graphics) const
{
    Pen pen = MakeShapePen(*this);
    // The cap belongs to the line's end, so the head follows the direction of drawing.
    if (arrowHead)
        pen.endCap = LineCap::ArrowHead;
    graphics.DrawLine(pen, Start(), End());
}
