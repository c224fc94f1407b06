#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>

// Where the page lies in the image view's window: the zoom, the scroll positions, and
// the page's origin and size in client pixels. The view keeps it up to date; tools and
// read-outs map points through it.
struct PageMapping {
    double zoom = 1.0;
    int clientWidth = 0, clientHeight = 0;
    int scrollX = 0, scrollY = 0;
    int pageLeft = 0, pageTop = 0;     // the page's top-left corner in client pixels
    int pageWidth = 0, pageHeight = 0; // the zoomed page

    // Rounded halves away from zero, as the tools' points are.
    QPoint ClientToPage(QPoint client) const;
    // The same point unrounded, for what must know which picture pixel holds it.
    QPointF ClientToPageF(QPointF client) const;
    // The client pixels a page rectangle covers, rounded outwards.
    QRect PageToClient(const QRect& page) const;
    // Where a page smaller than the window starts, to centre it; 0 on a larger axis.
    QPoint CentringOffset() const;
    // The zoomed size of a page of width x height document pixels.
    void SetPageSize(int width, int height);
    // The origin from the centring and the scroll positions.
    void UpdateOrigin();
    // Scroll positions that put the page's origin at (left, top).
    void ScrollToOrigin(int left, int top);
};
