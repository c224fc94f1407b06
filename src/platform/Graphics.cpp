#include "platform/Graphics.h"

#include "platform/RasterCache.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QColor Argb(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

QRectF Normalized(int x, int y, int width, int height)
{
    return QRectF(x, y, width, height).normalized();
}

} // namespace

Graphics::Graphics(QPainter& painter) : m_painter(&painter)
{
    Init();
}

Graphics::Graphics(QPaintDevice* device)
    : m_ownPainter(std::make_unique<QPainter>(device)), m_painter(m_ownPainter.get())
{
    Init();
}

void Graphics::Init()
{
    if (QPaintDevice* device = m_painter->device(); device && device->logicalDpiY() > 0)
        m_fontScale = 96.0 / device->logicalDpiY();
    m_pen.setCapStyle(Qt::FlatCap);
    m_pen.setJoinStyle(Qt::MiterJoin);
    m_pen.setMiterLimit(10.0);
}

Graphics::~Graphics() = default;

void Graphics::Save()
{
    m_painter->save();
    m_savedPageScales.push_back(m_pageScale);
}

void Graphics::Restore()
{
    if (m_savedPageScales.empty())
        return;
    m_painter->restore();
    m_pageScale = m_savedPageScales.back();
    m_savedPageScales.pop_back();
}

void Graphics::TranslateTransform(double dx, double dy)
{
    m_painter->translate(dx, dy);
}

void Graphics::ScaleTransform(double sx, double sy)
{
    m_painter->scale(sx, sy);
}

void Graphics::SetPageScale(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    // The page scale is the last step to the device; later world steps prepend to it.
    const double change = scale / m_pageScale;
    m_painter->setWorldTransform(m_painter->worldTransform() * QTransform::fromScale(change, change));
    m_pageScale = scale;
}

void Graphics::SetClip(const QRect& rect)
{
    m_painter->setClipRect(QRectF(rect), Qt::ReplaceClip);
}

void Graphics::SetAntiAlias(bool on)
{
    m_painter->setRenderHint(QPainter::Antialiasing, on);
}

bool Graphics::UsePen(const Pen& pen)
{
    if (!(pen.width >= 0.0f) || !std::isfinite(pen.width))
        return false;
    // The cached pen is only touched when it changes: touching a pen the painter shares
    // copies it.
    const bool dashed = pen.dashOn > 0.0f && pen.dashOff >= 0.0f;
    if (m_pen.color().rgba() != pen.argb)
        m_pen.setColor(Argb(pen.argb));
    if (m_pen.widthF() != pen.width)
        m_pen.setWidthF(pen.width);
    if (dashed) {
        if (m_pen.style() != Qt::CustomDashLine ||
            m_pen.dashPattern() != QList<qreal>{pen.dashOn, pen.dashOff})
            m_pen.setDashPattern({pen.dashOn, pen.dashOff});
    } else if (m_pen.style() != Qt::SolidLine) {
        m_pen.setStyle(Qt::SolidLine);
    }
    m_painter->setPen(m_pen);
    m_painter->setBrush(Qt::NoBrush);
    return true;
}

void Graphics::UseBrush(uint32_t argb)
{
    if (m_brush.color().rgba() != argb)
        m_brush.setColor(Argb(argb));
    m_painter->setPen(Qt::NoPen);
    m_painter->setBrush(m_brush);
}

void Graphics::DrawLine(const Pen& pen, QPoint from, QPoint to)
{
    if (!UsePen(pen))
        return;
    if (pen.startCap == LineCap::Flat && pen.endCap == LineCap::Flat) {
        m_painter->drawLine(QLineF(from, to));
        return;
    }
    DrawCaps(pen, from, to);
}

void Graphics::DrawCaps(const Pen& pen, QPointF from, QPointF to)
{
    const QPointF delta = to - from;
    const double length = std::hypot(delta.x(), delta.y());
    if (length == 0.0) {
        m_painter->drawLine(QLineF(from, to));
        return;
    }
    const QPointF direction = delta / length;
    // The stroke stops inside an arrow head, so that a wide line does not show past its sides.
    const double inset = pen.width * 2.5;
    QPointF start = from, end = to;
    double left = length;
    if (pen.endCap == LineCap::ArrowHead) {
        const double cut = std::min(inset, left);
        end -= direction * cut;
        left -= cut;
    }
    if (pen.startCap == LineCap::ArrowHead)
        start += direction * std::min(inset, left);
    m_painter->drawLine(QLineF(start, end));
    DrawCap(pen.endCap, to, direction, pen.width, pen.argb);
    DrawCap(pen.startCap, from, -direction, pen.width, pen.argb);
    m_painter->setBrush(Qt::NoBrush);
}

void Graphics::DrawCap(LineCap cap, QPointF tip, QPointF direction, float width, uint32_t argb)
{
    const QPointF across(-direction.y(), direction.x());
    if (cap == LineCap::ArrowHead) {
        const QPointF base = tip - direction * (5.0 * width);
        const QPointF half = across * (2.5 * width);
        const QPointF triangle[3] = {tip, base + half, base - half};
        UseBrush(argb);
        m_painter->drawPolygon(triangle, 3);
        m_painter->setPen(m_pen);
    } else if (cap == LineCap::Bar) {
        const QPointF half = across * (5.0 * width);
        m_painter->drawLine(QLineF(tip - half, tip + half));
    }
}

void Graphics::DrawLines(const Pen& pen, const QPoint* points, int count)
{
    if (count < 2 || !UsePen(pen))
        return;
    if (DrawThroughImage(Drawing::Polyline, points, count, &pen, false,
                         [&](QPainter& painter) { painter.drawPolyline(points, count); }))
        return;
    m_painter->drawPolyline(points, count);
}

void Graphics::DrawPolygon(const Pen& pen, const QPoint* points, int count)
{
    if (count < 2 || !UsePen(pen))
        return;
    if (DrawThroughImage(Drawing::Outline, points, count, &pen, false,
                         [&](QPainter& painter) { painter.drawPolygon(points, count); }))
        return;
    m_painter->drawPolygon(points, count);
}

void Graphics::FillPolygon(uint32_t argb, const QPoint* points, int count)
{
    if (count < 3)
        return;
    UseBrush(argb);
    // A translucent fill is worth its own image even when it is not kept: see DrawsThroughImage.
    if (DrawThroughImage(Drawing::Fill, points, count, nullptr, qAlpha(argb) != 255,
                         [&](QPainter& painter) { painter.drawPolygon(points, count, Qt::OddEvenFill); }))
        return;
    m_painter->drawPolygon(points, count, Qt::OddEvenFill);
}

namespace {

// The smallest rectangle holding every pixel of a premultiplied image that is not clear.
QRect DrawnPart(const QImage& image)
{
    int left = image.width(), right = -1, top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        int first = 0;
        while (first < image.width() && row[first] == 0)
            ++first;
        if (first == image.width())
            continue;
        int last = image.width() - 1;
        while (row[last] == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// Qt blends a translucent colour span by span and hands each large batch of spans to its
// thread pool, then waits for it: on a busy machine most of a fill's time. Drawn on an
// image of its own in Source mode (a plain store, no blend) and then blended in one go,
// the same outline or fill gives the very same pixels on an image of 32-bit pixels: both
// ways scale the colour by the coverage, then blend the result over the target alike.
// Kept, it need not be drawn again at the next repaint. Other targets (printers,
// pictures, scaled screens) get the drawing itself.
bool Graphics::DrawsThroughImage() const
{
    const QPainter& painter = *m_painter;
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    // A widget paints on its window's backing store, the engine's device.
    const QPaintDevice* target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image || target->devicePixelRatio() != 1.0 ||
        painter.device()->devicePixelRatio() != 1.0)
        return false;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    return (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied) &&
           painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           painter.worldTransform().isAffine() && painter.combinedTransform() == painter.worldTransform();
}

bool Graphics::DrawThroughImage(Drawing what, const QPoint* points, int count, const Pen* pen, bool evenUncached,
                                const std::function<void(QPainter&)>& draw)
{
    if ((!m_cache && !evenUncached) || !DrawsThroughImage())
        return false;
    QPainter& painter = *m_painter;
    const QTransform transform = painter.worldTransform();
    double left = std::numeric_limits<double>::max(), top = left, right = -left, bottom = -left;
    for (int i = 0; i < count; ++i) {
        const QPointF point = transform.map(QPointF(points[i]));
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    const double scale = std::max(std::hypot(transform.m11(), transform.m12()),
                                  std::hypot(transform.m21(), transform.m22()));
    // Qt draws a pen of a pixel or less segment by segment, blending again where they
    // meet: drawn alone that would differ, so such pens are drawn straight (and fast).
    if (pen && double(pen->width) * scale < 1.001)
        return false;
    // A pen reaches past the points by its miter joins, at most the miter limit of widths.
    const double reach = (pen ? std::max(double(pen->width), 1.0) * scale * m_pen.miterLimit() : 0.0) + 1.0;
    // Only the part on the device: at high zoom a shape may be far larger.
    const QPaintDevice* device = painter.device();
    const QRectF extent = QRectF(left, top, right - left, bottom - top).adjusted(-reach, -reach, reach, reach) &
                          QRectF(0, 0, device->width(), device->height());
    if (extent.isEmpty())
        return true;
    const QRect area = extent.toAlignedRect();
    const bool antialias = painter.testRenderHint(QPainter::Antialiasing);

    // Kept apart from the whole device pixels of the translation, so that scrolling finds
    // them again: shifted by whole pixels, a drawing's pixels shift alike.
    const QPoint shift(int(std::floor(transform.dx())), int(std::floor(transform.dy())));
    RasterCache::Key key;
    const RasterCache::Raster* kept = nullptr;
    if (m_cache) {
        key = {int(what),
               std::vector<QPoint>(points, points + count),
               pen ? pen->argb : m_brush.color().rgba(),
               pen ? pen->width : 0.0f,
               pen ? pen->dashOn : 0.0f,
               pen ? pen->dashOff : 0.0f,
               transform * QTransform::fromTranslate(-shift.x(), -shift.y()),
               area.translated(-shift),
               antialias};
        kept = m_cache->Find(key);
    }
    RasterCache::Raster made;
    if (!kept) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter own(&image);
        own.setCompositionMode(QPainter::CompositionMode_Source);
        own.setRenderHint(QPainter::Antialiasing, antialias);
        own.setTransform(transform * QTransform::fromTranslate(-area.x(), -area.y()));
        own.setPen(painter.pen());
        own.setBrush(painter.brush());
        draw(own);
        own.end();
        // A pen's reach is mostly clear: only what was drawn is kept and blended.
        const QRect drawn = pen ? DrawnPart(image) : image.rect();
        if (drawn.isEmpty())
            return true;
        made = {drawn == image.rect() ? image : image.copy(drawn), area.topLeft() + drawn.topLeft() - shift};
        if (m_cache)
            m_cache->Keep(std::move(key), made);
        kept = &made;
    }
    painter.setWorldTransform(QTransform());
    painter.drawImage(kept->at + shift, kept->image);
    painter.setWorldTransform(transform);
    return true;
}

void Graphics::DrawRectangle(const Pen& pen, int x, int y, int width, int height)
{
    if (!UsePen(pen))
        return;
    m_painter->drawRect(Normalized(x, y, width, height));
}

void Graphics::FillRectangle(uint32_t argb, int x, int y, int width, int height)
{
    m_painter->fillRect(Normalized(x, y, width, height), Argb(argb));
}

void Graphics::DrawEllipse(const Pen& pen, int x, int y, int width, int height)
{
    if (!UsePen(pen))
        return;
    const QRectF rect = Normalized(x, y, width, height);
    const QPoint corners[2] = {rect.topLeft().toPoint(), rect.bottomRight().toPoint()};
    if (DrawThroughImage(Drawing::Ellipse, corners, 2, &pen, false,
                         [&](QPainter& painter) { painter.drawEllipse(rect); }))
        return;
    m_painter->drawEllipse(rect);
}

void Graphics::FillEllipse(uint32_t argb, int x, int y, int width, int height)
{
    UseBrush(argb);
    m_painter->drawEllipse(Normalized(x, y, width, height));
}

const QFont& Graphics::DeviceFont(const QFont& font)
{
    if (m_fontScale == 1.0)
        return font;
    m_deviceFont = font;
    m_deviceFont.setPointSizeF(font.pointSizeF() * m_fontScale);
    return m_deviceFont;
}

void Graphics::DrawString(const QString& text, const QFont& font, uint32_t argb, const QRectF& layout,
                          const StringFormat& format)
{
    const QFont& deviceFont = DeviceFont(font);
    if (!m_shown.isNull()) {
        const std::optional<QRectF> reach = TextReach(text, deviceFont, layout, format, m_painter->device());
        if (reach && !m_painter->worldTransform().mapRect(*reach).intersects(m_shown))
            return;
    }
    if (m_textPen.color().rgba() != argb)
        m_textPen.setColor(Argb(argb));
    m_painter->setPen(m_textPen);
    DrawTextInLayout(*m_painter, text, deviceFont, layout, format);
}

QSizeF Graphics::MeasureString(const QString& text, const QFont& font)
{
    return MeasureTextOn(text, DeviceFont(font), m_painter->device());
}
