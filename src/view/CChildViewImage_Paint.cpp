#include "view/CChildViewImage.h"

#include "document/CDoc.h"
#include "platform/DibImage.h"
#include "platform/Graphics.h"

#include <QPaintEvent>
#include <QPainter>

void CChildViewImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The workspace colour around the page; the page's edge pixels get it too, so
    // nothing is left unpainted whichever way the page's fractional edge rounds.
    const PageMapping& map = m_mapping;
    QRegion around = event->region();
    if (!g_doc.m_empty)
        around -= QRect(map.pageLeft + 1, map.pageTop + 1, map.pageWidth - 2, map.pageHeight - 2);
    const QColor workspace = viewport()->palette().color(QPalette::Dark);
    for (const QRect& rect : around)
        painter.fillRect(rect, workspace);
    if (g_doc.m_empty) {
        m_shapeRasters.EndPaint(); // nothing drawn: nothing kept
        return;
    }
    Graphics graphics(painter);
    graphics.SetShownRect(event->region().boundingRect());
    graphics.Save();
    graphics.TranslateTransform(map.pageLeft, map.pageTop);
    graphics.ScaleTransform(map.zoom, map.zoom);
    graphics.SetRasterCache(&m_shapeRasters);
    g_doc.Render(graphics, false, [this](Graphics& target, const CMyImage& image) { DrawPageImage(target, image); });
    graphics.Restore();
    m_shapeRasters.EndPaint();
}

void CChildViewImage::DrawPageImage(Graphics& graphics, const CMyImage& image)
{
    const BitmapInfoHeader* header = image.Header();
    if (m_pyramid.Key() != image.Serial()) {
        // Depths Qt cannot address are converted once per image, upright.
        const QImage rows = WrapDibRows(header, image.Bits());
        if (rows.isNull())
            m_pyramid.Reset(image.Serial(), DibToImage(header, image.Bits()), false);
        else
            m_pyramid.Reset(image.Serial(), rows, header->height > 0);
    }
    QPainter& painter = graphics.Painter();
    const QTransform transform = painter.worldTransform();
    const QPoint imageOrigin(CDoc::kMargin, CDoc::kMargin);
    if (transform.type() > QTransform::TxScale || m_mapping.zoom >= 1.0) {
        // From 100 % up every screen pixel samples one image pixel. Bottom-up rows would be
        // drawn through a flip, several times slower than a plain copy: an upright copy is
        // drawn instead.
        painter.drawImage(imageOrigin, m_pyramid.Upright());
        return;
    }
    // Below 100 % the nearest level at least as large as the picture on screen, smoothly
    // resampled unless it is just that size: free of the moiré that sampling would give,
    // and never more than twice the pixels shown to read.
    const int level = m_pyramid.LevelFor(m_mapping.zoom);
    const QImage& picture = level == 0 ? m_pyramid.Rows() : m_pyramid.Reduced(level);
    const bool flipped = level == 0 && m_pyramid.BottomUp();
    const QSize shown = m_pyramid.ShownSize(m_mapping.zoom);
    const QPoint topLeft = transform.map(QPointF(imageOrigin)).toPoint();
    painter.save();
    painter.resetTransform();
    // White where the rounded picture and the margins may leave a seam between them.
    painter.fillRect(transform.mapRect(QRectF(imageOrigin, QSizeF(image.Width(), image.Height()))).toAlignedRect(),
                     Qt::white);
    if (picture.size() == shown && !flipped) {
        painter.drawImage(topLeft, picture);
    } else {
        QTransform placed = QTransform::fromScale(double(shown.width()) / picture.width(),
                                                  double(shown.height()) / picture.height());
        placed *= QTransform::fromTranslate(topLeft.x(), topLeft.y());
        if (flipped)
            placed = DibRowsTransform(header) * placed;
        painter.setTransform(placed);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(0, 0, picture);
    }
    painter.restore();
}
