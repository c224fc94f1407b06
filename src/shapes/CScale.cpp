/*
 * Calibrates lengths: a segment with a known size yields the pixels per unit that rulers divide
 * by. The objective, size and unit are the source values; both label strings are derived from them
 * and not stored, so SetState, ReadXml and CopyFrom rebuild them at the end. Drawing is inherited
 * from the ruler. When a file gives a relative length, ApplyRelative has to follow ReadXml to turn
 * it into a segment.
 */
#include "shapes/CScale.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

#include <cmath>
#include <cstdlib>

namespace {

// 2^-23: sizes and lengths closer than this are the same.
constexpr double kSameTolerance = 1.1920928955078125e-7;

bool Close(double a, double b)
{
    // Both comparisons are strict, so a NaN on either side is never close to anything.
    return b > a - kSameTolerance && b < a + kSameTolerance;
}

} // namespace

CScale::CScale()
{
    kind = kKindScale;
    elementName = u"scale";
    // Makes the inherited Draw end the segment in arrow heads instead of bars.
    arrowEnds = 1;
    unit = UiString(Str::Micrometre);
    // The labels are built from objective, size and unit, so the unit must be set before these
    // calls.
    UpdateObjectiveLabel();
    UpdateLabel();
}

void CScale::UpdateLabel()
{
    text = FormatText(u"%g %s", {RoundToHundredths(size), unit});
}

void CScale::UpdateObjectiveLabel()
{
    objectiveLabel = FormatText(u"%d\u00D7", {objective});
}

double CScale::PixelsPerUnit() const
{
    // A 200-pixel segment of size 50 gives 4 pixels per unit.
    return size != 0 ? Length() / size : 0.0;
}

QString CScale::GetState() const
{
    // Within one run only, so the size follows the interface's decimal separator.
    return QString::number(objective) + u'|' + FormatText(u"%g", {size}) + u'|' + EscapeStateText(unit) +
           u'|' + FontState() + u'|' + QString::number(color);
}

bool CScale::SetState(const QString& state)
{
    // Nine fields: objective, size, unit, the five font fields from index 3, and the colour at
    // index 8. The frame is not among them, so restoring a state leaves the segment where it is.
    const QStringList fields = SplitState(state);
    if (fields.size() < 9)
        return false;
    objective = ReadInt(fields[0]);
    // The separator must be the one GetState formatted the size with; otherwise reading stops at
    // it and the decimals are lost.
    size = ReadReal(fields[1], DecimalSeparator());
    unit = UnescapeStateText(fields[2]);
    SetFontState(fields, 3);
    color = ReadInt(fields[8]);
    UpdateObjectiveLabel();
    UpdateLabel();
    return true;
}

QString CScale::WriteXml() const
{
    return Element(QStringLiteral("<objective>") + QString::number(objective) +
                   QStringLiteral("</objective><size>") + FileReal(size) + QStringLiteral("</size><unit>") +
                   EscapeXmlText(unit) + QStringLiteral("</unit>") + WriteRect() + WriteFont() +
                   WriteColor());
}

bool CScale::ReadXml(const CXMLElement& element)
{
    const bool read = ReadChildren(element, kRectChild | kFontChild | kColorChild, [this](const CXMLElement& child) {
        if (child.m_name == u"objective") {
            objective = ReadInt(child.GetText());
        } else if (child.m_name == u"size") {
            size = ReadReal(child.GetText());
        } else if (child.m_name == u"unit") {
            unit = child.GetText();
        } else if (child.m_name == u"relative") {
            // Kept until ApplyRelative, because the image size it refers to is not known here.
            relative = ReadReal(child.GetText());
        } else if (child.m_name == u"points") {
            auto numbers = ReadNumbers(child, 2);
            if (!numbers)
                return ChildRead::Malformed;
            // Gives just a position: the segment has no length, and PixelsPerUnit stays 0, until a
            // rect child or ApplyRelative supplies one.
            SetFrame((*numbers)[0], (*numbers)[1], 0, 0);
        } else {
            return ChildRead::NotOwn;
        }
        return ChildRead::Read;
    });
    if (!read)
        return false;
    // Done after the walk because the children may come in any order and each label needs its
    // final values.
    UpdateObjectiveLabel();
    UpdateLabel();
    completed = 1;
    return true;
}

void CScale::CopyFrom(const CScale& other)
{
    color = other.color;
    fontName = other.fontName;
    fontSize = other.fontSize;
    bold = other.bold;
    italic = other.italic;
    underline = other.underline;
    objective = other.objective;
    size = other.size;
    unit = other.unit;
    relative = other.relative;
    SetFrame(other.x, other.y, other.dx, other.dy);
    completed = 1;
    UpdateObjectiveLabel();
    UpdateLabel();
}

bool CScale::SameAs(const CScale& other) const
{
    return objective == other.objective && unit == other.unit && Close(size, other.size) &&
           Close(Length(), other.Length());
}

void CScale::ApplyRelative(std::optional<QSize> image)
{
    const double w = image ? image->width() : -1.0;
    const double h = image ? std::abs(double(image->height())) : -1.0;
    // A 3000 × 4000 image has a diagonal of 5000, so a relative length of 0.1 gives a 500-pixel
    // segment. The start point stays in place.
    SetFrame(x, y, RoundHalfAway(std::sqrt(w * w + h * h) * relative), 0);
    // Back to the default, so the fraction does not linger once it has become a length.
    relative = -1.0;
}
