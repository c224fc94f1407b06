/*
 * Paints a cursor and a coloured dot on transparent pixmaps, each in an inner block so that the
 * painter has ended before the pixmap is handed on.
 */
#include "platform/DrawnIcons.h"

#include "platform/ColorRef.h"

#include <QPainter>
#include <QPixmap>

QCursor MakeZoomCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(12.5, 12.5);
        // Handle first, so the lens covers its end.
        painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
        // Two pixels wider than the black line drawn over it, which leaves a light rim of one
        // pixel on each side.
        painter.drawLine(QPointF(19, 19), QPointF(28, 28));
        painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(19, 19), QPointF(28, 28));
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawEllipse(centre, 9, 9);
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(8, 12.5), QPointF(17, 12.5));
        painter.drawLine(QPointF(12.5, 8), QPointF(12.5, 17));
    }
    // Pixel 12 spans 12 to 13, so its middle is the lens centre at 12.5.
    return QCursor(pixmap, 12, 12);
}

QIcon MakeCounterIcon(uint32_t colorRef)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour = ColorFromRef(colorRef);
        painter.setPen(QPen(colour.darker(160), 1));
        painter.setBrush(colour);
        // The outline straddles this edge, so the dot covers 2 to 14 on both axes.
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    }
    return QIcon(pixmap);
}
