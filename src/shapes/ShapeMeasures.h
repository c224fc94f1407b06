#pragma once
#include <QString>
#include <optional>

class CScale;
class CShape;

// The measures shapes give besides their labels: the outline of polygons, rectangles and
// ellipses, the length of freehand lines, lines (with or without their head) and distance
// rulers. In page pixels; nothing for the other kinds.
std::optional<double> PerimeterOf(const CShape& shape);
std::optional<double> LengthOf(const CShape& shape);

// A length in the document's unit: through the scale as the rulers' labels are, in pixels
// rounded to hundredths without a scale.
struct UnitLength {
    double value = 0;
    QString unit;
};
UnitLength InDocumentUnit(double pixels, const CScale* scale);

// As the property dialogs show it: "12,5 µm" with the interface's decimal separator.
QString UnitLengthText(const UnitLength& length);
