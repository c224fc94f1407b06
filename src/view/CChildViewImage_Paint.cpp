#include "view/CChildViewImage.h"

#include "document/CDoc.h"
#include "platform/Graphics.h"
#include "view/DocumentCommands.h"

#include <QPaintEvent>
#include <QPainter>

void CChildViewImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // The workspace colour around the page; the page's edge pixels get it too, so
    // nothing is left unpainted whichever way the page's fractional edge rounds.
    const PageMapping& map = m_mapping;
    QRegion around = event->region();
    if (!m_doc.m_empty)
        around -= QRect(map.pageLeft + 1, map.pageTop + 1, map.pageWidth - 2, map.pageHeight - 2);
    const QColor workspace = viewport()->palette().color(QPalette::Dark);
    for (const QRect& rect : around)
        painter.fillRect(rect, workspace);
    if (m_doc.m_empty) {
        m_shapeRasters.EndPaint(); // nothing drawn: nothing kept
        return;
    }
    Graphics graphics(painter);
    graphics.SetShownRect(event->region().boundingRect());
    graphics.Save();
    graphics.TranslateTransform(map.pageLeft, map.pageTop);
    graphics.ScaleTransform(map.zoom, map.zoom);
    graphics.SetRasterCache(&m_shapeRasters);
    m_doc.Render(graphics, false, [this](Graphics& target, const CMyImage& image) { DrawPageImage(target, image); },
                 ChosenPageOverlay());
    graphics.Restore();
    m_shapeRasters.EndPaint();
}

void CChildViewImage::SetCorrectionPreview(const std::optional<EffectParams>& record)
{
    if (record == m_previewRecord)
        return;
    m_previewRecord = record;
    if (!record) {
        m_preview.Clear();
        viewport()->update();
        return;
    }
    // Asked at once; the view repaints when the part is made. While one is being made the
    // request waits in its place, replaced by any later one, so a fast slider never piles up
    // work. Each paint asks again for what it shows (after a scroll or a zoom).
    const CMyImage* base = m_doc.BaseImage();
    if (base && !base->IsEmpty())
        m_preview.Request(*record, *base, m_mapping);
}

void CChildViewImage::DrawPageImage(Graphics& graphics, const CMyImage& image)
{
    QPainter& painter = graphics.Painter();
    // A correction under way: its part of the picture, made off this thread, drawn over the
    // picture, which is left out when the part covers the view.
    const CMyImage* base = m_doc.BaseImage();
    const bool previewing = m_previewRecord && base && !base->IsEmpty();
    if (previewing)
        m_preview.Request(*m_previewRecord, *base, m_mapping);
    if (!previewing || !m_preview.Covers(m_mapping))
        DrawPicture(painter, image);
    else if (m_mapping.zoom < 1.0)
        FillBehindPicture(painter, image);
    if (previewing)
        m_preview.Draw(painter, m_mapping);
}

void CChildViewImage::DrawPicture(QPainter& painter, const CMyImage& image)
{
    if (m_pyramid.Key() != image.Serial())
        m_pyramid.ResetFromDib(image.Serial(), image.Header(), image.Bits());
    const QTransform transform = painter.worldTransform();
    const QPoint imageOrigin(CDoc::kMargin, CDoc::kMargin);
    if (transform.type() > QTransform::TxScale || m_mapping.zoom >= 1.0) {
        // From 100 % up every screen pixel samples one image pixel. Bottom-up rows would be
        // drawn through a flip, several times slower than a plain copy: the part on screen
        // is turned upright and drawn instead.
        m_pyramid.DrawNatural(painter, imageOrigin);
        return;
    }
    // Below 100 % the nearest level at least as large as the picture on screen, smoothly
    // resampled unless it is just that size: free of the moiré that sampling would give,
    // and never more than twice the pixels shown to read.
    FillBehindPicture(painter, image);
    m_pyramid.DrawShown(painter, m_mapping.zoom, transform.map(QPointF(imageOrigin)).toPoint());
}

void CChildViewImage::FillBehindPicture(QPainter& painter, const CMyImage& image)
{
    // White where the rounded picture and the margins may leave a seam between them.
    const QRectF picture(QPointF(CDoc::kMargin, CDoc::kMargin), QSizeF(image.Width(), image.Height()));
    const QRect behind = painter.worldTransform().mapRect(picture).toAlignedRect();
    painter.save();
    painter.resetTransform();
    painter.fillRect(behind, Qt::white);
    painter.restore();
}
