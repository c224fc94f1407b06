/*
 * Paints the document's page, either onto a given Graphics or into a bitmap. Render puts down
 * white paper and the current image, then the shapes, then the handles of selected shapes, so that
 * later layers cover earlier ones. RenderToImage creates a 24-bit page, wraps its rows as a QImage
 * and runs the same Render over it without handles.
 */
#include "document/CDoc.h"

#include "platform/DibImage.h"
#include "platform/Graphics.h"

#include <QImage>
#include <QPainter>

void CDoc::Render(Graphics& graphics, bool withoutHandles, const ImageDrawer& drawImage) const
{
    graphics.Save();
    graphics.SetClip(QRect(0, 0, m_width, m_height));
    const CMyImage* image = CurrentImage();
    if (image && !image->IsEmpty()) {
        // Images are opaque: only the margins around them are filled white.
        const int width = image->Width();
        const int height = image->Height();
        // The four strips are top, left, right and bottom; the side ones start below the top strip
        // and are only as tall as the image, so no corner is filled twice.
        graphics.FillRectangle(0xFFFFFFFFu, 0, 0, m_width, kMargin);
        graphics.FillRectangle(0xFFFFFFFFu, 0, kMargin, kMargin, height);
        graphics.FillRectangle(0xFFFFFFFFu, kMargin + width, kMargin, m_width - kMargin - width, height);
        graphics.FillRectangle(0xFFFFFFFFu, 0, kMargin + height, m_width, m_height - kMargin - height);
        if (drawImage)
            drawImage(graphics, *image);
        else
            DrawDib(graphics.Painter(), QPoint(kMargin, kMargin), image->Header(), image->Bits());
    } else {
        graphics.FillRectangle(0xFFFFFFFFu, 0, 0, m_width, m_height);
    }
    graphics.SetAntiAlias(true);
    for (const auto& shape : m_shapes)
        shape->Draw(graphics);
    if (!withoutHandles) {
        Pen outline;
        outline.argb = 0xFFB4B4B4u;
        // A second pass over the shapes, so that no shape drawn later hides a handle.
        for (const auto& shape : m_shapes) {
            if (!shape->selected)
                continue;
            for (const Handle& handle : shape->handles) {
                if (!handle.visible)
                    continue;
                const ShapeRect& box = handle.box;
                graphics.FillRectangle(0xFFFFFFFFu, box.left, box.top, box.width, box.height);
                graphics.DrawRectangle(outline, box.left, box.top, box.width, box.height);
            }
        }
    }
    graphics.Restore();
}

bool CDoc::RenderToImage(CMyImage& target) const
{
    // The target may be the image drawn on the page: then the page is made aside first.
    CMyImage aside;
    // Create empties the bitmap it is called on, and Render would then find no picture to draw.
    const bool drawn = &target == CurrentImage();
    CMyImage& page = drawn ? aside : target;
    if (m_width <= 0 || m_height <= 0 || !page.Create(m_width, m_height, 24)) {
        // A failure leaves target empty, even when it was the image on the page.
        target.Clear();
        return false;
    }
    QImage rows = WrapDibRows(page.Header(), page.Bits());
    if (rows.isNull()) {
        target.Clear();
        return false;
    }
    {
        QPainter painter(&rows);
        if (!painter.isActive()) {
            target.Clear();
            return false;
        }
        painter.setTransform(DibRowsTransform(page.Header()));
        Graphics graphics(painter);
        Render(graphics, true);
    }
    return drawn ? target.CopyFrom(page) : true;
}
