/*
 * Paints the application icon from back to front: tile, dark ring, lit field, then cells and scale
 * bar clipped to the field, and last a glint on the ring. The glint is a plain pen stroke; the
 * other shapes go through fillOutlined. The outer save and restore hand the painter back as it
 * came.
 */
#include "IconKit.h"
#include "ToolbarIcons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

using namespace IconKit;

void drawAppIcon(QPainter& p, int size)
{
    // The view down an eyepiece: a few stained cells and a scale bar, on a
    // blue tile.
    p.save();
    // Coordinates below are on a 256-unit square: at size 64 the factor is 0.25 and a 4-unit
    // outline becomes 1 pixel wide.
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient tile(0, 12, 0, 244);
    tile.setColorAt(0, QColor(0x4d, 0x9b, 0xe0));
    tile.setColorAt(1, QColor(0x1c, 0x57, 0x93));
    fillOutlined(p, rectPath(12, 12, 232, 232, 44), tile, QColor(0x16, 0x46, 0x78), 4);

    const QPointF centre(128, 128);
    QLinearGradient metal(0, 30, 0, 226);
    metal.setColorAt(0, QColor(0x6a, 0x77, 0x85));
    metal.setColorAt(1, QColor(0x1e, 0x25, 0x2d));
    fillOutlined(p, circlePath(centre, 98), metal, QColor(0x14, 0x1a, 0x20), 4);

    const QPainterPath field = circlePath(centre, 76);
    QRadialGradient light(centre, 76);
    light.setColorAt(0, QColor(0xff, 0xfd, 0xf4));
    light.setColorAt(0.8, QColor(0xf1, 0xf0, 0xe4));
    light.setColorAt(1, QColor(0xc9, 0xcf, 0xc8));
    fillOutlined(p, field, light, QColor(0x14, 0x1a, 0x20), 3);

    p.save();
    p.setClipPath(field);
    struct Cell { QRectF box; qreal angle; QPointF nucleus; };
    // Box and nucleus are relative to the cell's centre, which the array below supplies by the
    // same index.
    const Cell cells[] = {
        {{-30, -22, 60, 44}, -20, {8, -3}},
        {{-24, -20, 48, 40}, 30, {-6, 4}},
        {{-26, -18, 52, 36}, 10, {5, 5}},
    };
    const QPointF where[] = {{98, 100}, {160, 112}, {122, 152}};
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(where[i]);
        p.rotate(cells[i].angle);
        QPainterPath body;
        body.addEllipse(cells[i].box);
        fillOutlined(p, body, QColor(0x8f, 0xd1, 0x8a, 0xc0), QColor(0x3b, 0x8d, 0x45), 5);
        fillOutlined(p, circlePath(cells[i].nucleus, 9), QColor(0x8a, 0x4f, 0xb8), QColor(0x5a, 0x2c, 0x80), 0);
        p.restore();
    }
    // Scale bar with end ticks, as the program draws on a calibrated image.
    fillOutlined(p, rectPath(98, 183, 60, 7), Ink, Ink, 0);
    fillOutlined(p, rectPath(94, 176, 6, 21), Ink, Ink, 0);
    fillOutlined(p, rectPath(156, 176, 6, 21), Ink, Ink, 0);
    // Ends the clip to the field, whose radius is 76; the glint at radius 87 would otherwise be
    // cut away.
    p.restore();

    // A glint on the rim.
    p.setPen(QPen(QColor(255, 255, 255, 110), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt takes sixteenths of a degree, counterclockwise from three o'clock, so the arc runs from
    // 100 to 160 degrees, at the upper left.
    p.drawArc(QRectF(centre.x() - 87, centre.y() - 87, 174, 174), 100 * 16, 60 * 16);
    p.restore();
}
