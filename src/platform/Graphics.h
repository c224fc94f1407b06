#pragma once
#include "platform/TextLayout.h"

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RasterCache;
// What may end a stroked line besides the plain flat end.
enum class LineCap {
    Flat,
    ArrowHead, // filled triangle, five widths long and five wide, its tip on the end point
    Bar,       // flat bar ten widths long across the line, centred on the end point
};

// A pen: width in page pixels, colour 0xAARRGGBB, optional dash pattern in multiples
// of the width, and the caps of the two ends of an open line.
struct Pen {
    float width = 1.0f;
    uint32_t argb = 0xFF000000u;
    float dashOn = 0.0f;  // 0: solid
    float dashOff = 0.0f;
    LineCap startCap = LineCap::Flat;
    LineCap endCap = LineCap::Flat;
};

// The drawing surface the shapes and the document draw on: a thin layer over QPainter
// with page coordinates in integer pixels. It never owns what it draws into unless it
// was made on a paint device.
class Graphics {
public:
    explicit Graphics(QPainter& painter);
    explicit Graphics(QPaintDevice* device); // begins and ends its own painter
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // For what the layer does not cover, such as bitmaps.
    QPainter& Painter() { return *m_painter; }

    void Save();
    void Restore();
    // Both apply before the transform already set, as a page-to-device chain is built.
    void TranslateTransform(double dx, double dy);
    void ScaleTransform(double sx, double sy);
    // Device units per page pixel after the world transform (printing).
    void SetPageScale(double scale);
    // Replaces the clip; the rectangle is in the current world coordinates.
    void SetClip(const QRect& rect);
    void SetAntiAlias(bool on);
    // Where outlines and fills drawn on a screen are kept from one paint to the next; null
    // (the default) draws them anew each time.
    void SetRasterCache(RasterCache* cache) { m_cache = cache; }
    // Only this part of the device shows (device pixels, before any transform): text that
    // surely falls outside it is not laid out at all.
    void SetShownRect(const QRect& rect) { m_shown = rect; }

    void DrawLine(const Pen& pen, QPoint from, QPoint to);
    void DrawLines(const Pen& pen, const QPoint* points, int count);   // open polyline
    void DrawPolygon(const Pen& pen, const QPoint* points, int count); // closed outline
    void FillPolygon(uint32_t argb, const QPoint* points, int count);  // odd-even rule
    void DrawRectangle(const Pen& pen, int x, int y, int width, int height);
    void FillRectangle(uint32_t argb, int x, int y, int width, int height);
    void DrawEllipse(const Pen& pen, int x, int y, int width, int height);
    void FillEllipse(uint32_t argb, int x, int y, int width, int height);

    // A zero-size layout places the text at its top-left corner by the alignments and
    // never wraps; otherwise the text wraps at the layout's width and is clipped to it.
    void DrawString(const QString& text, const QFont& font, uint32_t argb, const QRectF& layout,
                    const StringFormat& format = {});
    QSizeF MeasureString(const QString& text, const QFont& font);

private:
    void Init();
    bool UsePen(const Pen& pen);
    void UseBrush(uint32_t argb);
    enum class Drawing { Fill, Outline, Polyline, Ellipse };
    bool DrawsThroughImage() const;
    bool DrawThroughImage(Drawing what, const QPoint* points, int count, const Pen* pen, bool evenUncached,
                          const std::function<void(QPainter&)>& draw);
    void DrawCaps(const Pen& pen, QPointF from, QPointF to);
    void DrawCap(LineCap cap, QPointF tip, QPointF direction, float width, uint32_t argb);
    const QFont& DeviceFont(const QFont& font);

    std::unique_ptr<QPainter> m_ownPainter;
    QPainter* m_painter;
    double m_pageScale = 1.0;
    std::vector<double> m_savedPageScales;
    double m_fontScale = 1.0; // fonts are sized for 96 dpi; devices of other dpi get them rescaled
    QPen m_pen;               // reused so that a stroke does not build a pen
    QBrush m_brush{Qt::black};
    QPen m_textPen{Qt::black};
    QFont m_deviceFont;
    RasterCache* m_cache = nullptr;
    QRect m_shown; // null: all of the device
};
