#include "shapes/ShapeMeasures.h"

#include "app/NumberFormat.h"
#include "shapes/CArrow.h"
#include "shapes/CPolygon.h"
#include "shapes/CRectangle.h"
#include "shapes/CRuler.h"
#include "shapes/CScale.h"

std::optional<double> PerimeterOf(const CShape& shape)
{
    switch (shape.kind) {
    case kKindRectangle:
    case kKindEllipse:
        if (const auto* rectangle = dynamic_cast<const CRectangle*>(&shape))
            return rectangle->Perimeter();
        break;
    case kKindPolygon:
        if (const auto* polygon = dynamic_cast<const CPolygon*>(&shape))
            return polygon->Perimeter();
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<double> LengthOf(const CShape& shape)
{
    switch (shape.kind) {
    case kKindLine:
        if (const auto* line = dynamic_cast<const CLine*>(&shape))
            return line->Length();
        break;
    case kKindArrow:
    case kKindRuler:
        // A scale is a ruler too, but its length is what it calibrates, not a measure.
        if (const auto* segment = dynamic_cast<const BaseLine*>(&shape))
            return segment->Length();
        break;
    default:
        break;
    }
    return std::nullopt;
}

UnitLength InDocumentUnit(double pixels, const CScale* scale)
{
    if (scale)
        return {scale->ToUnit(pixels), scale->unit};
    return {RoundToHundredths(pixels), QStringLiteral("px")};
}

QString UnitLengthText(const UnitLength& length)
{
    return FormatText(u"%g %s", {length.value, length.unit});
}
