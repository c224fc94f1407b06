#include "platform/Graphics.h"

#include <QPaintDevice>
#include <QTransform>
#include <cmath>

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
    m_painter->drawPolyline(points, count);
}

void Graphics::DrawPolygon(const Pen& pen, const QPoint* points, int count)
{
    if (count < 2 || !UsePen(pen))
        return;
    m_painter->drawPolygon(points, count);
}

void Graphics::FillPolygon(uint32_t argb, const QPoint* points, int count)
{
    if (count < 3)
        return;
    UseBrush(argb);
    m_painter->drawPolygon(points, count, Qt::OddEvenFill);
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
    m_painter->drawEllipse(Normalized(x, y, width, height));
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
    if (m_textPen.color().rgba() != argb)
        m_textPen.setColor(Argb(argb));
    m_painter->setPen(m_textPen);
    DrawTextInLayout(*m_painter, text, DeviceFont(font), layout, format);
}

QSizeF Graphics::MeasureString(const QString& text, const QFont& font)
{
    return MeasureTextOn(text, DeviceFont(font), m_painter->device());
}
