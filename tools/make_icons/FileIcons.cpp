/*
 * Draws the toolbar pictures for file and edit commands, and two more, on a 32-unit square centred
 * on (16, 16). A picture is a function that takes the painter and lays its shapes from back to
 * front, so the order of calls decides what covers what. Parts that should look like one piece are
 * first united into a single path, since fillOutlined would otherwise draw an outline across their
 * joints. fileIcons pairs the functions with their icon names.
 */
#include "IconKit.h"
#include "ToolbarIcons.h"

#include <QPainter>
#include <QTransform>
#include <cmath>

using namespace IconKit;

namespace {

void videoCamera(QPainter& p)
{
    // Film reels behind the body, the lens hood on the right.
    for (qreal cx : {8.5, 17.5}) {
        fillOutlined(p, circlePath({cx, 8.5}, 5.5), Grey);
        fillOutlined(p, circlePath({cx, 8.5}, 2), Paper, Paper, 0);
    }
    fillOutlined(p, rectPath(3, 13, 19, 14, 2.5), Blue);
    fillOutlined(p, polygonPath({{20.5, 18}, {29, 14}, {29, 26}, {20.5, 22}}), GreyDark);
    fillOutlined(p, circlePath({8, 18}, 2), Red, Red, 0);
}

void gear(QPainter& p)
{
    QPainterPath body = circlePath({16, 16}, 10);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(16, 16);
        t.rotate(i * 45);
        // The tooth spans y -14 to -8 before it is turned, so it reaches 2 units into the disc of
        // radius 10 and stands out by 4. The overlap lets the union close without a gap.
        body = body.united(t.map(rectPath(-2.75, -14, 5.5, 6, 1)));
    }
    // The hole is cut after the teeth are joined, so the body's outline also runs round it.
    body = body.subtracted(circlePath({16, 16}, 4.5)).simplified();
    fillOutlined(p, body, Grey);
}

void folderOpen(QPainter& p)
{
    fillOutlined(p, polygonPath({{3, 5}, {11, 5}, {13.5, 8}, {26, 8}, {26, 27}, {3, 27}}),
                 QColor(0xd9, 0x8e, 0x2a));
    // The sheet comes between the back and the front flap, which hides its lower part.
    fillOutlined(p, rectPath(6.5, 10.5, 16, 10), Paper, Ink, 1);
    fillOutlined(p, polygonPath({{8, 14}, {30, 14}, {26, 27}, {3, 27}}), QColor(0xf6, 0xc2, 0x4f));
}

void floppyDisk(QPainter& p)
{
    fillOutlined(p, polygonPath({{4, 4}, {24, 4}, {28, 8}, {28, 28}, {4, 28}}), Blue);
    fillOutlined(p, rectPath(9, 4, 13, 9), GreyLight);
    fillOutlined(p, rectPath(16.5, 6, 3, 5), GreyDark, GreyDark, 0);
    fillOutlined(p, rectPath(8, 16, 16, 12), Paper);
    p.fillRect(QRectF(11, 20, 10, 1), Grey);
    p.fillRect(QRectF(11, 23, 10, 1), Grey);
}

void printer(QPainter& p)
{
    fillOutlined(p, rectPath(9, 3, 14, 10), Paper);
    fillOutlined(p, rectPath(3, 11, 26, 13, 2.5), GreyLight);
    fillOutlined(p, rectPath(7, 19, 18, 2.5), Ink, Ink, 0);
    fillOutlined(p, rectPath(9, 20, 14, 9), Paper);
    p.fillRect(QRectF(12, 23, 8, 1), Grey);
    p.fillRect(QRectF(12, 25.5, 8, 1), Grey);
    fillOutlined(p, circlePath({24.5, 15}, 1.5), Green, Green, 0);
}

// A U-turn arrow whose head points left; redo is its mirror image.
QPainterPath turnArrow()
{
    QPainterPath shaft;
    shaft.moveTo(10, 11);
    shaft.lineTo(18, 11);
    // From the top of the ellipse (90 degrees) the negative sweep runs clockwise down its right
    // side to the bottom, where the shaft turns back left.
    shaft.arcTo(QRectF(11, 11, 15, 16), 90, -180);
    shaft.lineTo(12, 27);
    QPainterPath arrow = strokeShape(shaft, 6);
    // The head's base is at x 12 and the shaft starts at x 10, so the two overlap and merge into
    // one outline.
    arrow = arrow.united(polygonPath({{2.5, 11}, {12, 2.5}, {12, 19.5}}));
    return arrow.simplified();
}

void undo(QPainter& p)
{
    fillOutlined(p, turnArrow(), Blue);
}

void redo(QPainter& p)
{
    // Maps x to 32 - x and leaves y alone, so the tip moves from 2.5 to 29.5.
    fillOutlined(p, QTransform(-1, 0, 0, 1, 32, 0).map(turnArrow()), Blue);
}

void page(QPainter& p, qreal x, qreal y, qreal w, qreal h)
{
    const qreal fold = 5;
    fillOutlined(p, polygonPath({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}}),
                 Paper);
    fillOutlined(p, polygonPath({{x + w - fold, y}, {x + w, y + fold}, {x + w - fold, y + fold}}), GreyLight);
    // Text lines start below the fold and stop short of the lower edge: for y 3 and h 19 they lie
    // at 11, 14 and 17.
    for (qreal ly = y + fold + 3; ly < y + h - 2; ly += 3)
        p.fillRect(QRectF(x + 3, ly, w - 6, 1), Grey);
}

void copy(QPainter& p)
{
    page(p, 4, 3, 15, 19);
    page(p, 12, 10, 16, 19);
}

void deleteCross(QPainter& p)
{
    QPainterPath cross;
    for (int angle : {45, -45}) {
        QTransform t;
        t.translate(16, 16);
        t.rotate(angle);
        cross = cross.united(t.map(rectPath(-15, -3.5, 30, 7, 1.5)));
    }
    fillOutlined(p, cross.simplified(), Red, RedDark);
}

void sun(QPainter& p)
{
    QPainterPath rays;
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        QPainterPath ray;
        ray.moveTo(16 + 9.5 * std::cos(a), 16 + 9.5 * std::sin(a));
        ray.lineTo(16 + 13 * std::cos(a), 16 + 13 * std::sin(a));
        // With round caps of radius 1.5 a ray covers 8 to 14.5 from the centre, which leaves a gap
        // of 1 to the disc of radius 7.
        rays.addPath(strokeShape(ray, 3, Qt::RoundCap));
    }
    fillOutlined(p, rays.simplified(), Orange.darker(115), Orange, 0);
    fillOutlined(p, circlePath({16, 16}, 7), Yellow, QColor(0xc0, 0x6f, 0x10));
}

} // namespace

QList<IconRecipe> fileIcons()
{
    return {
        {"video-camera3", videoCamera},
        {"gear", gear},
        {"folder-open", folderOpen},
        {"floppy-disk", floppyDisk},
        {"printer", printer},
        {"undo", undo},
        {"redo", redo},
        {"copy2", copy},
        {"supp", deleteCross},
        {"sun2", sun},
    };
}
