#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class CScale;
class CShape;

// How the property dialogs turn a shape's values into what they show and back.

// The measure a shape's page shows, read-only: its perimeter or its length in the
// document's unit ("12,5 µm", pixels without a scale), after the label of labelSlot.
// Nothing for the kinds that have neither.
struct MeasureRow {
    int labelSlot = 0;
    QString text;
};
std::optional<MeasureRow> MeasureRowOf(const CShape& shape, const CScale* scale);

// The thickness list: Thin, Medium, Thick for widths 1, 3 and 5. A width shows as
// (width - 1) / 2 truncated, kept within the list, so 2 shows Thin.
int ThicknessIndexOf(int lineWidth);
int LineWidthOf(int thicknessIndex);

// A scale's value typed with either decimal separator: its leading number, "," read as
// ".". Nothing when the text does not start with a number.
std::optional<double> ParseScaleValue(const QString& text);

// The objective's leading digits ("40×" gives 40), 0 when there are none.
int LeadingInteger(const QString& text);

// The 39 named colours of the colour list: colour reference 0x00BBGGRR and the string
// slot of the name.
struct NamedColor {
    uint32_t color;
    int nameSlot;
};
inline constexpr int kNamedColorCount = 39;
const std::array<NamedColor, kNamedColorCount>& NamedColors();

// The 16 sizes of the size list, in points.
inline constexpr std::array<int, 16> kFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Background of a text box written back: transparent or opaque white.
inline constexpr int kOpaqueWhite = -1;
