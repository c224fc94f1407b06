#include "shapes/CScale.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "shapes/ShapeValues.h"
#include "xml/CXMLElement.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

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

std::optional<double> CScale::PixelsPerMetre() const
{
    struct Unit {
        const char16_t* name;
        double perMetre;
    };
    static constexpr Unit kUnits[] = {{u"nm", 1e9}, {u"µm", 1e6}, {u"μm", 1e6}, {u"um", 1e6}, {u"mm", 1e3},
                                      {u"cm", 1e2}, {u"m", 1.0},  {u"in", 1 / 0.0254}};
    const double ppu = PixelsPerUnit();
    if (ppu <= 0)
        return std::nullopt;
    const QString name = unit.trimmed();
    for (const Unit& known : kUnits)
        if (name == QStringView(known.name))
            return ppu * known.perMetre;
    return std::nullopt;
}

double CScale::ToUnit(double pixels) const
{
    const double ppu = PixelsPerUnit();
    return RoundToHundredths(ppu != 0 ? pixels / ppu : 0.0);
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
    QString element = Element(QStringLiteral("<objective>") + QString::number(objective) +
                              QStringLiteral("</objective><size>") + FileReal(size) + QStringLiteral("</size><unit>") +
                              EscapeXmlText(unit) + QStringLiteral("</unit>") + WriteRect() + WriteFont() +
                              WriteColor());
    // Into the start tag, after the name; a scale without a picture size is written as before.
    if (picture) {
        const QString attributes = QStringLiteral(" pictureWidth=\"") + QString::number(picture->width()) +
                                   QStringLiteral("\" pictureHeight=\"") + QString::number(picture->height()) +
                                   u'"';
        element.insert(1 + qsizetype(std::char_traits<char16_t>::length(elementName)), attributes);
    }
    return element;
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
            relative = ReadReal(child.GetText());
        } else if (child.m_name == u"points") {
            auto numbers = ReadNumbers(child, 2);
            if (!numbers)
                return ChildRead::Malformed;
            SetFrame((*numbers)[0], (*numbers)[1], 0, 0);
        } else {
            return ChildRead::NotOwn;
        }
        return ChildRead::Read;
    });
    if (!read)
        return false;
    int pictureWidth = 0, pictureHeight = 0;
    for (const auto& attribute : element.m_attributes) {
        if (attribute->m_name == u"pictureWidth")
            pictureWidth = ReadInt(attribute->m_value);
        else if (attribute->m_name == u"pictureHeight")
            pictureHeight = ReadInt(attribute->m_value);
    }
    // Half a size or a nonsensical one is no size: the scale then behaves as one of an older file.
    if (pictureWidth > 0 && pictureHeight > 0)
        picture = QSize(pictureWidth, pictureHeight);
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
    picture = other.picture;
    SetFrame(other.x, other.y, other.dx, other.dy);
    completed = 1;
    UpdateObjectiveLabel();
    UpdateLabel();
}

bool CScale::SameAs(const CScale& other) const
{
    if (objective != other.objective || unit != other.unit || !Close(size, other.size))
        return false;
    // The same calibration carried over to another picture size is the same scale. Carrying
    // rounds to whole pixels, so the one of the larger picture is carried to the smaller.
    if (picture && other.picture && *picture != *other.picture) {
        const bool larger = picture->width() > other.picture->width();
        const CScale& small = larger ? other : *this;
        CScale carried;
        carried.CopyFrom(larger ? *this : other);
        return carried.FitToPicture(*small.picture, QPoint()) && Close(small.Length(), carried.Length());
    }
    return Close(Length(), other.Length());
}

bool CScale::SameProportions(QSize a, QSize b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // s the smaller: some factor f must give |s.w - f l.w| < 1 and |s.h - f l.h| < 1, that is
    // the intervals ((s.w - 1) / l.w, (s.w + 1) / l.w) and ((s.h - 1) / l.h, (s.h + 1) / l.h)
    // must overlap; cross-multiplied in integers, so the boundary is exact.
    const bool aSmaller = a.width() < b.width() || (a.width() == b.width() && a.height() <= b.height());
    const QSize s = aSmaller ? a : b;
    const QSize l = aSmaller ? b : a;
    const int64_t sw = s.width(), sh = s.height(), lw = l.width(), lh = l.height();
    return (sw - 1) * lh < (sh + 1) * lw && (sh - 1) * lw < (sw + 1) * lh;
}

bool CScale::FitToPicture(QSize target, QPoint origin)
{
    if (!picture || *picture == target)
        return true;
    if (!SameProportions(*picture, target))
        return false;
    const double ratio = double(target.width()) / double(picture->width());
    const auto carried = [ratio](int64_t value) { return RoundHalfAway(double(value) * ratio); };
    SetFrame(Saturate(origin.x() + int64_t(carried(int64_t(x) - origin.x()))),
             Saturate(origin.y() + int64_t(carried(int64_t(y) - origin.y()))), carried(dx), carried(dy));
    picture = target;
    return true;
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
