/*
 * Paints the playback, recording, camera and enlarge icons and hands them out as name and function
 * pairs. The painting functions are private to this file, so videoIcons() is the way to reach
 * them. Within a function, later shapes cover earlier ones, so the order of the calls is part of
 * the picture.
 */
#include "IconKit.h"
#include "ToolbarIcons.h"

#include <QPainter>

using namespace IconKit;

namespace {

void play(QPainter& p)
{
    fillOutlined(p, polygonPath({{8, 5}, {27, 16}, {8, 27}}), Green);
}

void pause(QPainter& p)
{
    fillOutlined(p, rectPath(7, 6, 7, 20, 1.5), Blue);
    fillOutlined(p, rectPath(18, 6, 7, 20, 1.5), Blue);
}

void stop(QPainter& p)
{
    fillOutlined(p, rectPath(7, 7, 18, 18, 2), GreyDark);
}

void rec(QPainter& p)
{
    fillOutlined(p, circlePath({16, 16}, 11), Red, RedDark);
    // Must follow the red disc. Its farthest point is about 4.9 + 3 = 7.9 units from the centre,
    // well inside the radius of 11.
    fillOutlined(p, circlePath({12.5, 12.5}, 3), QColor(0xf0, 0x8a, 0x84), QColor(0xf0, 0x8a, 0x84), 0);
}

void camera(QPainter& p)
{
    // A still camera: the body, the viewfinder hump, the lens and the shutter button.
    fillOutlined(p, polygonPath({{11, 6}, {21, 6}, {23, 10}, {9, 10}}), GreyDark);
    // Overlaps the hump's base by one unit (y 9 to 10), which hides the join.
    fillOutlined(p, rectPath(3, 9, 26, 18, 3), Grey);
    fillOutlined(p, rectPath(5, 7, 4, 3, 1), Red, Red, 0);
    fillOutlined(p, circlePath({16, 18}, 7), GreyLight);
    fillOutlined(p, circlePath({16, 18}, 4), BlueDark, Ink, 1);
    fillOutlined(p, circlePath({14.5, 16.5}, 1.2), BlueLight, BlueLight, 0);
}

void enlarge(QPainter& p)
{
    // Four arrows pointing out to the corners of a screen.
    fillOutlined(p, rectPath(9, 10, 14, 12, 1), BlueLight, BlueDark, 1);
    const QPointF corners[] = {{3, 3}, {29, 3}, {29, 29}, {3, 29}};
    for (const QPointF& c : corners) {
        // The signs point from the corner towards the centre, so one set of offsets is mirrored
        // into four arrows. For {29, 3} they are -1 and 1, which puts the second point at {21, 3}.
        const qreal sx = c.x() < 16 ? 1 : -1;
        const qreal sy = c.y() < 16 ? 1 : -1;
        fillOutlined(p, polygonPath({c, {c.x() + 8 * sx, c.y()}, {c.x() + 5.5 * sx, c.y() + 2.5 * sy},
                                     {c.x() + 9 * sx, c.y() + 6 * sy}, {c.x() + 6 * sx, c.y() + 9 * sy},
                                     {c.x() + 2.5 * sx, c.y() + 5.5 * sy}, {c.x(), c.y() + 8 * sy}}),
                     Blue, BlueDark, 1);
    }
}

} // namespace

QList<IconRecipe> videoIcons()
{
    return {
        {"play", play},
        {"pause", pause},
        {"stop", stop},
        {"rec", rec},
        {"camera", camera},
        {"enlarge", enlarge},
    };
}
