#include "videopage/FramePainting.h"

#include <QPainter>

void PaintVideoFrame(QPainter& painter, const VideoFrame& frame, const QRect& target, const QRegion& exposed,
                     const QBrush& background)
{
    // Filling only around the frame spares writing the whole area twice.
    const QRegion around = frame.IsNull() || !frame.IsOpaque() ? exposed : exposed - target;
    for (const QRect& rect : around)
        painter.fillRect(rect, background);
    const QRect part = target & exposed.boundingRect();
    if (frame.IsNull() || part.isEmpty())
        return;
    // Only the exposed part is scaled. The fast transform keeps up with 5 Mpx at
    // 15 frames a second, a third of the smooth one's cost, and shows the camera's
    // own pixels when enlarged.
    const QSize size = frame.Size();
    const double sx = double(size.width()) / target.width();
    const double sy = double(size.height()) / target.height();
    const QRectF source((part.x() - target.x()) * sx, (part.y() - target.y()) * sy, part.width() * sx, part.height() * sy);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!frame.IsYuv()) {
        painter.drawImage(QRectF(part), frame.ToImage(), source);
        return;
    }
    if (sx >= 1 && sy >= 1) {
        // Shown at its size or smaller: converted straight to the screen's pixels.
        painter.drawImage(part.topLeft(), frame.Sample(source, part.size()));
        return;
    }
    // Enlarged: the few frame pixels on screen are converted, then enlarged.
    const QRect pixels = source.toAlignedRect() & QRect(QPoint(0, 0), size);
    painter.drawImage(QRectF(part), frame.Sample(pixels, pixels.size()), source.translated(-pixels.topLeft()));
}
