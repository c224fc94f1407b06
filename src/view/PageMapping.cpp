#include "view/PageMapping.h"

#include "app/NumberFormat.h"

#include <QRectF>
#include <algorithm>

QPoint PageMapping::ClientToPage(QPoint client) const
{
    // With pageLeft 10 and zoom 2, client x 15 gives 2.5 and so page x 3. The zoom must not be 0.
    return QPoint(RoundHalfAway((client.x() - pageLeft) / zoom), RoundHalfAway((client.y() - pageTop) / zoom));
}

QPointF PageMapping::ClientToPageF(QPointF client) const
{
    return QPointF((client.x() - pageLeft) / zoom, (client.y() - pageTop) / zoom);
}

QRect PageMapping::PageToClient(const QRect& page) const
{
    const QRectF client(pageLeft + page.x() * zoom, pageTop + page.y() * zoom, page.width() * zoom, page.height() * zoom);
    return client.toAlignedRect();
}

QPoint PageMapping::CentringOffset() const
{
    // Integer division truncates toward zero, as the centring needs.
    return QPoint(std::max(0, (clientWidth - pageWidth) / 2), std::max(0, (clientHeight - pageHeight) / 2));
}

void PageMapping::SetPageSize(int width, int height)
{
    pageWidth = RoundHalfAway(width * zoom);
    pageHeight = RoundHalfAway(height * zoom);
}

void PageMapping::UpdateOrigin()
{
    const QPoint centring = CentringOffset();
    pageLeft = centring.x() - scrollX;
    pageTop = centring.y() - scrollY;
}

void PageMapping::ScrollToOrigin(int left, int top)
{
    pageLeft = left;
    pageTop = top;
    const QPoint centring = CentringOffset();
    scrollX = centring.x() - pageLeft;
    scrollY = centring.y() - pageTop;
}
