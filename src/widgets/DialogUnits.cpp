#include "widgets/DialogUnits.h"

#include "app/NumberFormat.h"

#include <QFontMetrics>

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    // The average width of the Latin letters, as the dialog manager measures it.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    m_baseX = qMax(1, RoundHalfAway(metrics.horizontalAdvance(letters) / 52.0));
    m_baseY = qMax(1, metrics.height());
}

int DialogUnits::X(int units) const
{
    return RoundHalfAway(units * m_baseX / 4.0);
}

int DialogUnits::Y(int units) const
{
    return RoundHalfAway(units * m_baseY / 8.0);
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const
{
    return QRect(X(x), Y(y), X(width), Y(height));
}
