#include "document/ScaleBar.h"

#include "app/NumberFormat.h"
#include "platform/Graphics.h"
#include "shapes/CScale.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

std::optional<ScaleBarLength> RoundScaleBarLength(double pixelsPerUnit, int pictureWidth)
{
    if (!(pixelsPerUnit > 0.0) || !std::isfinite(pixelsPerUnit) || pictureWidth <= 0)
        return std::nullopt;
    const double most = pictureWidth / 5.0 / pixelsPerUnit; // in units
    // A fifth that is exactly round must not fall a step below through rounding.
    const double tolerant = most * (1.0 + 1e-9);
    int exponent = int(std::floor(std::log10(tolerant)));
    const double power = std::pow(10.0, exponent);
    const double mantissa = tolerant / power;
    const int factor = mantissa >= 5.0 ? 5 : mantissa >= 2.0 ? 2 : mantissa >= 1.0 ? 1 : 0;
    ScaleBarLength length;
    if (factor == 0) { // log10 rounded up across a power of ten
        --exponent;
        length.units = 5.0 * power / 10.0;
    } else {
        length.units = factor * power;
    }
    length.exponent = exponent;
    length.pixels = length.units * pixelsPerUnit;
    return length;
}

QString ScaleBarLabel(const ScaleBarLength& length, const QString& unit)
{
    // Written out in full, as small as the length is, with the separator the page's labels use.
    QString number = QString::number(length.units, 'f', std::max(0, -length.exponent));
    number.replace(u'.', DecimalSeparator());
    return unit.isEmpty() ? number : number + u' ' + unit;
}

namespace {
constexpr std::array<const char16_t*, 4> kCornerNames = {u"top-left", u"top-right", u"bottom-left", u"bottom-right"};
}

std::optional<ScaleBarCorner> ScaleBarCornerFromName(QStringView name)
{
    for (size_t i = 0; i < kCornerNames.size(); ++i)
        if (name == QStringView(kCornerNames[i]))
            return ScaleBarCorner(i);
    return std::nullopt;
}

QString ScaleBarCornerName(ScaleBarCorner corner)
{
    return QString::fromUtf16(kCornerNames[size_t(corner)]);
}

void DrawScaleBar(Graphics& graphics, const QRect& picture, const CScale& scale, ScaleBarCorner corner)
{
    const std::optional<ScaleBarLength> length = RoundScaleBarLength(scale.PixelsPerUnit(), picture.width());
    if (!length || picture.isEmpty())
        return;
    // Sizes follow the picture, so the bar reads the same on a small and a large one.
    const double side = std::max(picture.width(), picture.height());
    const double inset = std::max(6.0, side / 50.0);
    const double barHeight = std::max(3.0, side / 150.0);
    const double outline = std::max(1.5, barHeight / 3.0);
    QFont font(QStringLiteral("Sans"));
    font.setPixelSize(std::max(10, int(side / 40.0)));
    font.setBold(true);
    QPainterPath text;
    const QString label = ScaleBarLabel(*length, scale.unit);
    text.addText(0, 0, font, label);
    const QRectF textBox = text.boundingRect();
    const double gap = barHeight;

    const bool left = corner == ScaleBarCorner::TopLeft || corner == ScaleBarCorner::BottomLeft;
    const bool top = corner == ScaleBarCorner::TopLeft || corner == ScaleBarCorner::TopRight;
    const double barLeft = left ? picture.left() + inset : picture.left() + picture.width() - inset - length->pixels;
    // The label sits on the inner side of the bar, centred over it.
    double barTop, textTop;
    if (top) {
        barTop = picture.top() + inset;
        textTop = barTop + barHeight + gap;
    } else {
        barTop = picture.top() + picture.height() - inset - barHeight;
        textTop = barTop - gap - textBox.height();
    }
    const QRectF bar(barLeft, barTop, length->pixels, barHeight);
    text.translate(barLeft + (length->pixels - textBox.width()) / 2.0 - textBox.left(), textTop - textBox.top());

    QPainter& painter = graphics.Painter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor dark(20, 20, 20);
    painter.setPen(QPen(dark, outline * 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawRect(bar);
    painter.drawPath(text);
    painter.setPen(Qt::NoPen);
    painter.drawRect(bar);
    painter.drawPath(text);
    painter.restore();
}
