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
    if (g_doc.m_empty)
        return;
    Graphics graphics(painter);
    graphics.Save();
    graphics.TranslateTransform(map.pageLeft, map.pageTop);
    graphics.ScaleTransform(map.zoom, map.zoom);
    g_doc.Render(graphics, false, [this](Graphics& target, const CMyImage& image) { DrawPageImage(target, image); });
    graphics.Restore();
}

void CChildViewImage::DrawPageImage(Graphics& graphics, const CMyImage& image)
{
    const BitmapInfoHeader* header = image.Header();
    QPainter& painter = graphics.Painter();
    const bool reduced = painter.worldTransform().type() <= QTransform::TxScale && m_mapping.zoom < 1.0;
    if (!reduced) {
        m_reduced = {};
        // From 100 % up every screen pixel samples one image pixel. Top-down rows are read
        // in place; bottom-up ones would be drawn through a flip, several times slower than
        // a plain copy, and depths Qt cannot address would be converted at every paint: for
        // those an upright copy is kept, made once per image.
        if (header->height < 0 && !WrapDibRows(header, image.Bits()).isNull()) {
            DrawDib(painter, QPoint(CDoc::kMargin, CDoc::kMargin), header, image.Bits());
            return;
        }
        if (m_upright.serial != image.Serial())
            m_upright = {image.Serial(), QSize(image.Width(), image.Height()), DibToImage(header, image.Bits())};
        painter.drawImage(QPoint(CDoc::kMargin, CDoc::kMargin), m_upright.picture);
        return;
    }
    m_upright = {};
    // Below 100 % a smoothly reduced copy, made once per image and zoom, is both
    // faster to draw and free of the moiré that sampling would give.
    const QTransform& transform = painter.worldTransform();
    const QSize size(qMax(1, qRound(image.Width() * transform.m11())), qMax(1, qRound(image.Height() * transform.m22())));
    if (m_reduced.serial != image.Serial() || m_reduced.size != size) {
        const QImage rows = WrapDibRows(header, image.Bits());
        const QImage source = rows.isNull() ? DibToImage(header, image.Bits()) : rows;
        QImage picture = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!rows.isNull() && header->height > 0)
            picture = std::move(picture).mirrored(false, true);
        m_reduced = {image.Serial(), size, std::move(picture)};
    }
    const QPointF topLeft = transform.map(QPointF(CDoc::kMargin, CDoc::kMargin));
    painter.save();
    painter.resetTransform();
    // White where the rounded copy and the margins may leave a seam between them.
    painter.fillRect(transform.mapRect(QRectF(CDoc::kMargin, CDoc::kMargin, image.Width(), image.Height()))
                         .toAlignedRect(), Qt::white);
    painter.drawImage(topLeft.toPoint(), m_reduced.picture);
    painter.restore();
}
