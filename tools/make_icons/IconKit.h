#pragma once

#include <QColor>
#include <QImage>
#include <QBrush>
#include <QPainterPath>
#include <initializer_list>

class QPainter;

// Palette and drawing helpers shared by every icon, so they keep one look.
namespace IconKit {

inline const QColor Ink{0x2b, 0x35, 0x41};        // outlines
inline const QColor Paper{0xfb, 0xfc, 0xfd};
inline const QColor GreyLight{0xd6, 0xdc, 0xe2};
inline const QColor Grey{0x98, 0xa5, 0xb3};
inline const QColor GreyDark{0x5d, 0x6b, 0x79};
inline const QColor Blue{0x3b, 0x84, 0xc9};
inline const QColor BlueLight{0x9c, 0xc9, 0xee};
inline const QColor BlueDark{0x1f, 0x5c, 0x99};
inline const QColor Red{0xdb, 0x44, 0x3b};
inline const QColor RedDark{0x96, 0x22, 0x1c};
inline const QColor Yellow{0xf6, 0xc3, 0x33};
inline const QColor Orange{0xe5, 0x8a, 0x1f};
inline const QColor Green{0x3f, 0xa9, 0x5a};

// Outline width of the toolbar icons, in pixels.
constexpr qreal Outline = 1.5;

// Fills the shape and draws its outline inside the shape's edge, so a shape
// laid on whole pixels keeps crisp outer edges.
void fillOutlined(QPainter& p, const QPainterPath& shape, const QBrush& fill,
                  const QColor& ink = Ink, qreal width = Outline);

// The area covered by a stroke of the path, to be filled and outlined itself.
QPainterPath strokeShape(const QPainterPath& path, qreal width,
                         Qt::PenCapStyle cap = Qt::FlatCap,
                         Qt::PenJoinStyle join = Qt::MiterJoin);

QPainterPath rectPath(qreal x, qreal y, qreal w, qreal h, qreal radius = 0);
QPainterPath polygonPath(std::initializer_list<QPointF> points);
QPainterPath circlePath(QPointF centre, qreal radius);

// A transparent square image ready to draw on.
QImage blankImage(int size);

// The disabled look: grey, lighter and flatter, with the same alpha.
QImage greyed(const QImage& image);

} // namespace IconKit
