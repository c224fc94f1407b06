#pragma once
// How the video area and the full screen draw a frame.
#include "video/VideoFrame.h"

#include <QBrush>
#include <QRect>
#include <QRegion>

class QPainter;

// Draws the part of the frame that falls in `exposed` of the picture placed at
// `target`, and fills the rest of `exposed` with `background`: each pixel is
// written once, so the widget paints opaque.
void PaintVideoFrame(QPainter& painter, const VideoFrame& frame, const QRect& target, const QRegion& exposed,
                     const QBrush& background);
