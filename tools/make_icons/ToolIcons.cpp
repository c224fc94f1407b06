/*
 * Draws the toolbar pictures for the pointer, drawing and measuring tools on a 32-unit square.
 * Straight bars and dashes are filled directly as rectangles on whole units where they should stay
 * sharp; most other shapes are built as paths and go through fillOutlined. Parts are painted from
 * back to front, so later ones cover earlier ones. toolIcons pairs the functions with their icon
 * names.
 */
#include "IconKit.h"
#include "ToolbarIcons.h"

#include <QLineF>
#include <QPainter>
#include <QTransform>

using namespace IconKit;

namespace {

void scaleBar(QPainter& p)
{
    // A calibration bar: a graduated base line between two tall end ticks.
    p.fillRect(QRectF(3, 20, 26, 2), Ink);
    // The short ticks end at y 20, where the base line begins; the middle one is taller and twice
    // as wide.
    for (int x : {7, 11, 20, 24})
        p.fillRect(QRect(x, 16, 1, 4), Ink);
    p.fillRect(QRect(15, 13, 2, 7), Ink);
    p.fillRect(QRectF(3, 9, 2, 16), Ink);
    p.fillRect(QRectF(27, 9, 2, 16), Ink);
}

void pointer(QPainter& p)
{
    fillOutlined(p, polygonPath({{9, 3}, {9, 25}, {14, 20.5}, {17.5, 28.5}, {21.5, 26.5},
                                 {18, 19}, {24.5, 19}}),
                 Paper);
}

void pencil(QPainter& p)
{
    // Drawn lying along x, then turned to point down to the left.
    QTransform t;
    // The tip at (-17, 0) lands near (4, 28), since 17 * cos 45 is about 12 on both axes.
    t.translate(16, 16);
    t.rotate(-45);
    auto draw = [&](const QPainterPath& shape, const QColor& fill) {
        fillOutlined(p, t.map(shape), fill);
    };
    draw(polygonPath({{-17, 0}, {-9, -4}, {-9, 4}}), QColor(0xf1, 0xd3, 0xa2));
    // The lead lies on the wood with the same slope, 4 / 8 = 1.75 / 3.5, so their edges coincide.
    draw(polygonPath({{-17, 0}, {-13.5, -1.75}, {-13.5, 1.75}}), Ink);
    draw(rectPath(-9, -4, 17, 8), Yellow);
    draw(rectPath(8, -4, 3.5, 8), Grey);
    draw(rectPath(11.5, -4, 4.5, 8, 1.5), QColor(0xe8, 0x7a, 0x8a));
}

void rectangle(QPainter& p)
{
    // Without a brush the inside stays transparent. The outline is drawn inward, so the picture
    // keeps to the given rectangle.
    fillOutlined(p, rectPath(3, 6, 26, 20), Qt::NoBrush, BlueDark, 2);
}

void ellipse(QPainter& p)
{
    QPainterPath path;
    path.addEllipse(QRectF(2.5, 5.5, 27, 21));
    fillOutlined(p, path, Qt::NoBrush, BlueDark, 2);
}

// A straight arrow from one point to another with a filled head.
QPainterPath arrowShape(QPointF from, QPointF to, qreal width, qreal headLength, qreal headWidth)
{
    // The two points must differ, as a line of no length has no direction. For (4, 28) to (28.5,
    // 3.5) dir is about (0.71, -0.71), and a head of length 11 puts base near (20.7, 11.3).
    const QLineF line(from, to);
    const QLineF unit = line.unitVector();
    const QPointF dir = unit.p2() - unit.p1();
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = to - dir * headLength;
    QPainterPath shaft;
    shaft.moveTo(from);
    // The shaft runs half a unit into the head so that the union leaves no seam between them.
    shaft.lineTo(base + dir * 0.5);
    QPainterPath arrow = strokeShape(shaft, width);
    arrow = arrow.united(polygonPath({to, base + normal * headWidth / 2, base - normal * headWidth / 2}));
    return arrow.simplified();
}

void arrow(QPainter& p)
{
    fillOutlined(p, arrowShape({4, 28}, {28.5, 3.5}, 3, 11, 12), BlueDark, BlueDark, 0);
}

void textBox(QPainter& p)
{
    // A dashed frame on whole pixels, one-pixel lines.
    for (int i = 3; i < 29; i += 4) {
        // Dashes start at 3, 7 and so on up to 27, two pixels on and two off. The last one covers
        // 27 and 28, so it ends exactly in the corner; the limit keeps a dash inside the frame if
        // the step or start changes.
        const int len = qMin(2, 29 - i);
        p.fillRect(QRect(i, 3, len, 1), GreyDark);
        p.fillRect(QRect(i, 28, len, 1), GreyDark);
        p.fillRect(QRect(3, i, 1, len), GreyDark);
        p.fillRect(QRect(28, i, 1, len), GreyDark);
    }
    QPainterPath letter = polygonPath({{8, 25}, {14.25, 7}, {17.75, 7}, {24, 25}, {20.5, 25},
                                       {19.1, 21}, {12.9, 21}, {11.5, 25}});
    // Cuts out the triangle inside the A, which then shows the background.
    letter = letter.subtracted(polygonPath({{13.9, 18}, {18.1, 18}, {16, 11.5}}));
    fillOutlined(p, letter, Ink, Ink, 0);
}

void measure(QPainter& p)
{
    // The measured line with its end bars and the length label above it.
    const QLineF line(5, 27, 27, 15);
    // The normal vector starts at the same point as the line, so subtracting that point leaves a
    // pure direction of length 1.
    QPointF normal = QLineF(line.unitVector()).normalVector().p2() - line.p1();
    QPainterPath path;
    path.moveTo(line.p1());
    path.lineTo(line.p2());
    for (QPointF end : {line.p1(), line.p2()}) {
        // Steps 4.5 to both sides of the end point, which makes a bar 9 long at right angles to
        // the line.
        path.moveTo(end + normal * 4.5);
        path.lineTo(end - normal * 4.5);
    }
    fillOutlined(p, strokeShape(path, 2), Ink, Ink, 0);
    fillOutlined(p, rectPath(3, 4, 16, 9, 1.5), QColor(0xff, 0xf3, 0xc4), Ink, 1);
    for (qreal x : {6.0, 10.0, 14.0})
        p.fillRect(QRectF(x, 6.5, 2, 4), Ink);
}

void area(QPainter& p)
{
    // One list serves both the polygon and the handles, so the handles stay on the corners when a
    // point is moved.
    const QList<QPointF> corners{{4, 11}, {14, 4}, {28, 9}, {25, 26}, {9, 28}};
    QPainterPath outline;
    outline.addPolygon(QPolygonF(corners));
    outline.closeSubpath();
    QColor fill = Blue;
    // The background shows through the fill; the outline has its own colour and stays opaque.
    fill.setAlphaF(0.45);
    fillOutlined(p, outline, fill, BlueDark, 1.5);
    for (QPointF c : corners)
        fillOutlined(p, rectPath(c.x() - 2, c.y() - 2, 4, 4), Paper, Ink, 1);
}

void counters(QPainter& p)
{
    const QColor colours[5] = {Red, Green, QColor(0x22, 0xb5, 0xd6), QColor(0xd0, 0x40, 0xc0), Yellow};
    // Matched with colours by index. Neighbouring centres are at least 11.3 apart, so discs of
    // radius 5 do not touch.
    const QPointF centres[5] = {{8, 8}, {24, 8}, {16, 16}, {8, 24}, {24, 24}};
    for (int i = 0; i < 5; ++i)
        fillOutlined(p, circlePath(centres[i], 5), colours[i], colours[i].darker(160), 1.5);
}

void magnifier(QPainter& p)
{
    QPainterPath handle;
    handle.moveTo(19, 19);
    handle.lineTo(27, 27);
    // Drawn before the lens, which hides the inner end: (19, 19) is about 8.5 from the lens
    // centre, inside its radius of 10.
    fillOutlined(p, strokeShape(handle, 5, Qt::RoundCap), GreyDark);
    fillOutlined(p, circlePath({13, 13}, 10), BlueLight, Ink, 2.5);
    QPainterPath glint;
    // Moves to the start of the arc first, as arcTo would otherwise add a line from the path's
    // origin. Angles in a path are whole degrees, not the sixteenths that drawArc takes.
    glint.arcMoveTo(QRectF(8, 8, 10, 10), 100);
    glint.arcTo(QRectF(8, 8, 10, 10), 100, 70);
    p.setPen(QPen(Paper, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glint);
}

} // namespace

QList<IconRecipe> toolIcons()
{
    return {
        {"echelle", scaleBar},
        {"arrow2", pointer},
        {"pencil2", pencil},
        {"rectangle", rectangle},
        {"ellipse", ellipse},
        {"fleche2", arrow},
        {"texte", textBox},
        {"mesure2", measure},
        {"surface", area},
        {"compteur", counters},
        {"magnifier", magnifier},
    };
}
