/*
 * Fills a combo box with named colours, keeping each colour number as item data, by which
 * SelectColor finds an entry and Color reads it back.
 */
#include "dialogs/CColorComboBox.h"

#include "app/Strings.h"
#include "dialogs/PropertyValues.h"
#include "shapes/CShape.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon Swatch(uint32_t color, QSize size)
{
    QPixmap swatch(size);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    painter.setBrush(QColor::fromRgb(ToArgb(int(color))));
    // The outline adds a pixel at right and bottom, so a 32-wide swatch needs a 31-wide rectangle.
    painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}

} // namespace

CColorComboBox::CColorComboBox(QWidget* parent)
    : QComboBox(parent)
{
    const QSize swatchSize(32, qMax(10, fontMetrics().height() - 4));
    setIconSize(swatchSize);
    for (const NamedColor& named : NamedColors())
        addItem(Swatch(named.color, swatchSize), UiString(named.nameSlot), int(named.color));
    // Adding the first item selects it; this clears that.
    setCurrentIndex(-1);
}

void CColorComboBox::SelectColor(int color)
{
    setCurrentIndex(findData(color));
}

int CColorComboBox::Color() const
{
    return currentIndex() < 0 ? -1 : currentData().toInt();
}
