#include "document/CDoc.h"

#include "pixels/DibImage.h"
#include "pixels/DibPixels.h"
#include "platform/Graphics.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>

void CDoc::Render(Graphics& graphics, bool withoutHandles, const ImageDrawer& drawImage,
                  const PageOverlay& overlay) const
{
    graphics.Save();
    graphics.SetClip(QRect(0, 0, m_width, m_height));
    const CMyImage* image = CurrentImage();
    if (image && !image->IsEmpty()) {
        // Images are opaque: only the margins around them are filled white.
        const int width = image->Width();
        const int height = image->Height();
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
    if (overlay.scaleBar && m_scale && image && !image->IsEmpty())
        DrawScaleBar(graphics, QRect(kMargin, kMargin, image->Width(), image->Height()), *m_scale, *overlay.scaleBar);
    if (!withoutHandles) {
        Pen outline;
        outline.argb = 0xFFB4B4B4u;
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

namespace {

// Draws the page without handles into a page-sized bitmap Qt can wrap.
bool DrawPage(const CDoc& doc, CMyImage& page, const PageOverlay& overlay)
{
    QImage rows = WrapDibRows(page.Header(), page.Bits());
    if (rows.isNull())
        return false;
    QPainter painter(&rows);
    if (!painter.isActive())
        return false;
    painter.setTransform(DibRowsTransform(page.Header()));
    Graphics graphics(painter);
    doc.Render(graphics, true, {}, overlay);
    return true;
}

// Picture rows the page can be made of as it is read: those a painter would copy unchanged
// or look up in the colour table.
bool ComposableLayout(const DibPixels& pixels)
{
    using Layout = DibPixels::Layout;
    switch (pixels.layout) {
    case Layout::Bgr:
    case Layout::Bgrx:
    case Layout::Rgbx:
    case Layout::Grey:
        return true;
    case Layout::Palette:
        return pixels.depth == 8;
    default:
        return false;
    }
}

} // namespace

bool CDoc::RenderToImage(CMyImage& target, const PageOverlay& overlay) const
{
    // The target may be the image drawn on the page: then the page is made aside first.
    CMyImage aside;
    const bool drawn = &target == CurrentImage();
    CMyImage& page = drawn ? aside : target;
    if (m_width <= 0 || m_height <= 0 || !page.Create(m_width, m_height, 24) || !DrawPage(*this, page, overlay)) {
        target.Clear();
        return false;
    }
    return drawn ? target.CopyFrom(page) : true;
}

DibPixels CDoc::PagePixels(CMyImage& drawn, const PageOverlay& overlay) const
{
    drawn.Clear();
    if (m_width <= 0 || m_height <= 0)
        return {};
    const CMyImage* image = CurrentImage();
    const bool framed = image && !image->IsEmpty() && m_width == image->Width() + 2 * kMargin
                        && m_height == image->Height() + kMargin + kBottomMargin;
    DibPixels source = framed ? DibPixelsOf(image->Header(), image->Bits()) : DibPixels();
    // The scale bar needs a scale, itself a shape: such a page is always drawn.
    if (framed && m_shapes.empty() && ComposableLayout(source)) {
        // A page as a 24-bit bitmap carries no resolution: the files announce the default.
        DibPixels page;
        page.layout = DibPixels::Layout::Bgr;
        page.width = m_width;
        page.height = m_height;
        page.dotsPerMeterX = page.dotsPerMeterY = kDefaultDotsPerMeter;
        // Blue, green, red of each index, then the same red first.
        std::array<uint8_t, 6 * 256> table{};
        for (qsizetype i = 0; i < std::min<qsizetype>(source.palette.size(), 256); ++i) {
            const QRgb entry = source.palette[i];
            const uint8_t bgr[3] = {uint8_t(qBlue(entry)), uint8_t(qGreen(entry)), uint8_t(qRed(entry))};
            std::memcpy(&table[size_t(3 * i)], bgr, 3);
            const uint8_t rgb[3] = {bgr[2], bgr[1], bgr[0]};
            std::memcpy(&table[size_t(3 * (256 + i))], rgb, 3);
        }
        if (source.layout == DibPixels::Layout::Bgr)
            page.inset = {source.top, source.step, kMargin, kMargin, source.width, source.height};
        page.makeRow = [source = std::move(source), table](int y, uint8_t* target, bool swapRedBlue) {
            using Layout = DibPixels::Layout;
            const int pageBytes = (source.width + 2 * kMargin) * 3;
            const int imageY = y - kMargin;
            if (imageY < 0 || imageY >= source.height) {
                std::memset(target, 0xFF, size_t(pageBytes));
                return;
            }
            std::memset(target, 0xFF, size_t(kMargin) * 3);
            std::memset(target + pageBytes - kMargin * 3, 0xFF, size_t(kMargin) * 3);
            const uint8_t* row = source.Row(imageY);
            uint8_t* into = target + kMargin * 3;
            switch (source.layout) {
            case Layout::Bgr:
                if (swapRedBlue)
                    SwapRedBlue(row, into, source.width);
                else
                    std::memcpy(into, row, size_t(source.width) * 3);
                break;
            case Layout::Bgrx:
                (swapRedBlue ? PackSwappingRedBlue : PackPixels)(row, into, source.width);
                break;
            case Layout::Rgbx:
                (swapRedBlue ? PackPixels : PackSwappingRedBlue)(row, into, source.width);
                break;
            default: {
                const uint8_t* colours = &table[swapRedBlue ? 3 * 256 : 0];
                for (int x = 0; x < source.width; ++x, into += 3)
                    std::memcpy(into, colours + 3 * row[x], 3);
                break;
            }
            }
        };
        return page;
    }
    // Drawn over whole, the page needs no clearing first.
    const bool made = framed ? drawn.CreateUnfilled(m_width, m_height, 32) : drawn.Create(m_width, m_height, 32);
    if (!made || !DrawPage(*this, drawn, overlay)) {
        drawn.Clear();
        return {};
    }
    return DibPixelsOf(drawn.Header(), drawn.Bits());
}
