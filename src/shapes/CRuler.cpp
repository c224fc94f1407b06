#include "shapes/CRuler.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "platform/Graphics.h"
#include "shapes/CScale.h"
#include "shapes/ShapeMeasures.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

#include <cmath>

CRuler::CRuler()
{
    kind = kKindRuler;
    elementName = u"ruler";
    color = 255;
}

QString CRuler::GetState() const
{
    return FontState() + u'|' + QString::number(color);
}

bool CRuler::SetState(const QString& state)
{
    // Five font fields and then the colour at index 5, as GetState writes them; the count is
    // checked before the first assignment, so a short string changes nothing.
    const QStringList fields = SplitState(state);
    if (fields.size() < 6)
        return false;
    SetFontState(fields, 0);
    color = ReadInt(fields[5]);
    return true;
}

QString CRuler::WriteXml() const
{
    return Element(WriteRect() + WriteFont() + WriteColor());
}

bool CRuler::ReadXml(const CXMLElement& element)
{
    const bool read = ReadChildren(element, kRectChild | kFontChild | kColorChild, [this](const CXMLElement& child) {
        if (child.m_name != u"points")
            return ChildRead::NotOwn;
        return ReadEndPoints(child) ? ChildRead::Read : ChildRead::Malformed;
    });
    if (!read)
        return false;
    completed = 1;
    return true;
}

void CRuler::Draw(Graphics& graphics) const
{
    Pen pen = MakeShapePen(*this);
    pen.startCap = pen.endCap = arrowEnds ? LineCap::ArrowHead : LineCap::Bar;
    graphics.DrawLine(pen, Start(), End());

    auto font = MakeShapeFont(*this);
    if (!font || text.isEmpty())
        return;
    // On the perpendicular through the middle, turned -90° from the segment's direction,
    // 8 pixels off the segment plus half the label's extent.
    const QSizeF extent = graphics.MeasureString(text, *font);
    // For a segment drawn left to right with dx = 100 and dy = 0, theta is -90°, so the label's
    // centre lies at x + 50 and half its height plus 8 above the line. Drawn right to left, the
    // same segment gets its label below.
    const double theta = std::atan2(double(dy), double(dx)) - M_PI / 2;
    const double cx = std::cos(theta) * (extent.width() * 0.5 + 8) + (dx * 0.5 + x);
    const double cy = std::sin(theta) * (extent.height() * 0.5 + 8) + (dy * 0.5 + y);
    graphics.DrawString(text, *font, pen.argb, QRectF(cx, cy, 0, 0),
                        {TextAlign::Center, TextAlign::Center, false});
}

std::optional<double> CRuler::MeasuredLength(const CScale* scale) const
{
    if (!scale)
        return std::nullopt;
    return scale->ToUnit(Length());
}

void CRuler::UpdateMeasurement(const CScale* scale)
{
    const std::optional<double> value = MeasuredLength(scale);
    text = value ? UnitLengthText({*value, scale->unit}) : UiString(Str::UnknownMeasure);
}
