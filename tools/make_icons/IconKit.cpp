/*
 * Turns paths into icon artwork: small builders make the shapes, fillOutlined paints them, and
 * greyed derives the disabled look from a finished picture. fillOutlined works on a layer as large
 * as the painter's device and puts the result back in device pixels, so a caller may scale or
 * rotate its painter freely. The builders return paths by value and share no state.
 */
#include "IconKit.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>

namespace IconKit {

void fillOutlined(QPainter& p, const QPainterPath& shape, const QBrush& fill,
                  const QColor& ink, qreal width)
{
    // Drawn on a layer and cut by the shape: a clip path would lose the
    // antialiasing of curved edges.
    QImage layer(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the layer must be cleared before painting.
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing);
        lp.setTransform(p.transform());
        lp.setPen(Qt::NoPen);
        lp.setBrush(fill);
        lp.drawPath(shape);
        // With width 0 the shape is filled without an outline and ink has no effect.
        if (width > 0) {
            lp.setBrush(Qt::NoBrush);
            // The pen is centred on the edge and its outer half is cut off below, hence the
            // doubled width: 1.5 gives a 3-unit pen of which 1.5 remain inside.
            lp.setPen(QPen(ink, 2 * width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            lp.drawPath(shape);
        }
        // DestinationIn leaves pixels outside what it draws alone, so the
        // cut goes through a whole-canvas mask.
        QImage mask(layer.size(), QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.setTransform(p.transform());
        mp.setPen(Qt::NoPen);
        mp.setBrush(Qt::black);
        mp.drawPath(shape);
        mp.end();
        // The mask is already in device pixels; the transform would move it a second time.
        lp.resetTransform();
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(0, 0, mask);
    }
    p.save();
    // The layer is in device pixels too, so the caller's transform is set aside for this one call.
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

QPainterPath strokeShape(const QPainterPath& path, qreal width, Qt::PenCapStyle cap,
                         Qt::PenJoinStyle join)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(join);
    return stroker.createStroke(path).simplified();
}

QPainterPath rectPath(qreal x, qreal y, qreal w, qreal h, qreal radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    else
        path.addRect(QRectF(x, y, w, h));
    return path;
}

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // addPolygon leaves the path open, and without this the outline would miss its last side.
    path.closeSubpath();
    return path;
}

QPainterPath circlePath(QPointF centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QImage blankImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage greyed(const QImage& image)
{
    // Format_ARGB32 holds colours not multiplied by alpha, so half-transparent pixels get the same
    // grey as opaque ones.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const double luma = 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
            // Squeezed towards a light grey: lighter and lower in contrast.
            const int v = qRound(100 + luma * 0.54);
            // Black gives 100 and white 238 (100 + 255 * 0.54 = 237.7), so v stays within a byte
            // without clamping.
            line[x] = qRgba(v, v, v, qAlpha(c));
        }
    }
    return out;
}

} // namespace IconKit
