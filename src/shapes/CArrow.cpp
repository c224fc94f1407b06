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
    for (const auto& node : element.m_children) {
        if (node->m_kind != CXMLNode::Element)
            continue;
        const auto& child = static_cast<const CXMLElement&>(*node);
        if (child.m_name == u"points") {
            if (!ReadEndPoints(child))
                return false;
        } else if (child.m_name == u"arrow") {
            arrowHead = ReadInt(child.GetText());
        } else if (child.m_name == u"rect") {
            if (!ReadRect(child))
                return false;
        } else if (child.m_name == u"width") {
            lineWidth = ReadInt(child.GetText());
        } else if (child.m_name == u"color") {
            color = ReadInt(child.GetText());
        }
    }
    completed = 1;
    return true;
}

void CArrow::Draw(Graphics& graphics) const
{
    Pen pen;
    pen.width = float(lineWidth);
    pen.argb = ToArgb(color);
    if (arrowHead)
        pen.endCap = LineCap::ArrowHead;
    graphics.DrawLine(pen, Start(), End());
}
