#include "dialogs/PropertyValues.h"

#include "app/Strings.h"
#include "shapes/ShapeMeasures.h"

#include <QRegularExpression>
#include <algorithm>

std::optional<MeasureRow> MeasureRowOf(const CShape& shape, const CScale* scale)
{
    if (const std::optional<double> perimeter = PerimeterOf(shape))
        return MeasureRow{Str::PerimeterLabel, UnitLengthText(InDocumentUnit(*perimeter, scale))};
    if (const std::optional<double> length = LengthOf(shape))
        return MeasureRow{Str::LengthLabel, UnitLengthText(InDocumentUnit(*length, scale))};
    return std::nullopt;
}

int ThicknessIndexOf(int lineWidth)
{
    // Width 4 gives 3 / 2 = 1, Medium; width 0 truncates to 0, and width 9 gives 4, clamped to 2.
    return std::clamp((lineWidth - 1) / 2, 0, 2);
}

int LineWidthOf(int thicknessIndex)
{
    // Expects an index from 0 to 2, as nothing is clamped here; 2 gives width 5.
    return thicknessIndex * 2 + 1;
}

std::optional<double> ParseScaleValue(const QString& text)
{
    QString value = text.trimmed();
    value.replace(u',', u'.');
    // Anchored only at the start, so "12,5 mm" has become "12.5 mm" and yields 12.5, while "mm 12"
    // does not match.
    static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double result = match.captured(0).toDouble(&ok);
    // A text that matches can still fail to convert when its exponent is out of range, as in
    // "1e999".
    return ok ? std::optional<double>(result) : std::nullopt;
}

int LeadingInteger(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'+' || trimmed[end] == u'-'))
        ++end;
    const qsizetype digitsStart = end;
    // isDigit also accepts digits of other scripts, so the second test keeps to ASCII.
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128)
        ++end;
    // No digit followed, so a sign alone counts as no number.
    if (end == digitsStart)
        return 0;
    bool ok = false;
    const int value = trimmed.left(end).toInt(&ok);
    return ok ? value : 0; // too many digits for an objective: none
}

const std::array<NamedColor, kNamedColorCount>& NamedColors()
{
    // The names sit in the string table from slot 95 (black) down to slot 57 (lavender).
    static const std::array<uint32_t, kNamedColorCount> colors = {
        0x000000, 0x333333, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000080, 0x0000FF, 0xFF00FF, 0xCC99FF, 0x003399,
        0x0066FF, 0x0099FF, 0x00CCFF, 0x99CCFF, 0x003333, 0x008080, 0x00CC99, 0x00FFFF, 0x99FFFF, 0x003300,
        0x008000, 0x669933, 0x00FF00, 0xCCFFCC, 0x663300, 0x808000, 0xCCCC33, 0xFFFF00, 0xFFFFCC, 0x800000,
        0xFF0000, 0xFF6633, 0xFFCC00, 0xFFCC99, 0x993333, 0x996666, 0x800080, 0x663399, 0xFF99CC,
    };
    static const std::array<NamedColor, kNamedColorCount> table = [] {
        std::array<NamedColor, kNamedColorCount> named{};
        for (int i = 0; i < kNamedColorCount; ++i)
            named[i] = {colors[i], 95 - i};
        return named;
    }();
    return table;
}
