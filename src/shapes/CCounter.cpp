#include "shapes/CCounter.h"

#include "app/CounterColors.h"
#include "app/NumberFormat.h"
#include "platform/Graphics.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

CCounter::CCounter()
{
    kind = kKindCounter;
    elementName = u"counter";
    resizable = 0;
    UpdateHandles();
}

void CCounter::SetColorIndex(int index)
{
    // Keeps the index inside the colour table even when a file holds another number.
    colorIndex = index >= 0 && index < kGroupCount ? index : 0;
    color = int(kCounterColors[colorIndex]);
}

void CCounter::CenterOn(QPoint centre)
{
    // Half the diameter is taken off each way, so a centre of 50, 30 gives a frame starting at 45,
    // 25.
    SetFrame(Saturate(int64_t(centre.x()) - kDiameter / 2), Saturate(int64_t(centre.y()) - kDiameter / 2),
             kDiameter, kDiameter);
}

QString CCounter::WriteXml() const
{
    // The colour element holds the group, not the colour.
    return Element(WriteRect() + QStringLiteral("<color>") + QString::number(colorIndex) +
                   QStringLiteral("</color>"));
}

bool CCounter::ReadXml(const CXMLElement& element)
{
    // The colour child holds the group, not a colour.
    const bool read = ReadChildren(element, kRectChild, [this](const CXMLElement& child) {
        // This older form gives the dot's centre, not its corner.
        if (child.m_name == u"points") {
            auto numbers = ReadNumbers(child, 2);
            if (!numbers)
                return ChildRead::Malformed;
            CenterOn(QPoint((*numbers)[0], (*numbers)[1]));
            return ChildRead::Read;
        }
        if (child.m_name == u"color") {
            SetColorIndex(ReadInt(child.GetText()));
            return ChildRead::Read;
        }
        return ChildRead::NotOwn;
    });
    if (!read)
        return false;
    completed = 1;
    return true;
}

void CCounter::Draw(Graphics& graphics) const
{
    graphics.FillEllipse(ToArgb(color), x, y, dx, dy);
}

int CounterShare(int count, int total)
{
    // The division is done in double, as integers would give 0 for any part of the whole. 1 of 8
    // is 12.5 and shows as 13, and three equal shares show as 33 each, 99 in all.
    return total != 0 ? RoundHalfAway(double(count) / total * 100.0) : 0;
}
