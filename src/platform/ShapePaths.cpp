/*
 * Tells whether a point lies near an outline or inside a polygon, computing in doubles. The
 * outline tests break their shape into straight segments and hand these to Near until one is hit;
 * an ellipse is first approximated by a polygon. InsidePolygon measures no distance and counts
 * edge crossings instead.
 */
#include "platform/ShapePaths.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec {
    double x, y;
};

double SquaredDistanceToSegment(Vec a, Vec b, Vec p)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    // Projects p onto the line and clamps to the ends: for a (0,0), b (10,0), p (13,4), t is 1.3,
    // cut to 1, and the result is 9 + 16 = 25. A segment of no length keeps t at 0 and measures to
    // a.
    if (lengthSquared > 0.0)
        t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

bool Near(Vec a, Vec b, Vec p, double tolerance)
{
    // Most segments of a long polyline are far away: reject them on their box first.
    if (p.x < std::min(a.x, b.x) - tolerance || p.x > std::max(a.x, b.x) + tolerance ||
        p.y < std::min(a.y, b.y) - tolerance || p.y > std::max(a.y, b.y) + tolerance)
        return false;
    return SquaredDistanceToSegment(a, b, p) <= tolerance * tolerance;
}

Vec ToVec(QPoint p)
{
    return {double(p.x()), double(p.y())};
}

} // namespace

bool NearSegment(QPoint from, QPoint to, QPoint point, double tolerance)
{
    return Near(ToVec(from), ToVec(to), ToVec(point), tolerance);
}

bool NearPolyline(const QPoint* points, int count, QPoint point, bool closed, double tolerance)
{
    if (count < 2)
        return false;
    const Vec p = ToVec(point);
    for (int i = 1; i < count; ++i)
        if (Near(ToVec(points[i - 1]), ToVec(points[i]), p, tolerance))
            return true;
    return closed && Near(ToVec(points[count - 1]), ToVec(points[0]), p, tolerance);
}

bool NearRectangleOutline(int x, int y, int width, int height, QPoint point, double tolerance)
{
    // Widened before adding, so that x + width cannot overflow an int. A negative extent only
    // swaps the sides.
    const double left = x, top = y, right = double(x) + width, bottom = double(y) + height;
    const Vec p = ToVec(point);
    const Vec corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i)
        if (Near(corners[i], corners[(i + 1) % 4], p, tolerance))
            return true;
    return false;
}

bool NearEllipseOutline(int x, int y, int width, int height, QPoint point, double tolerance)
{
    const double rx = std::abs(double(width)) / 2, ry = std::abs(double(height)) / 2;
    const double cx = double(x) + double(width) / 2, cy = double(y) + double(height) / 2;
    const Vec p = ToVec(point);
    if (std::abs(p.x - cx) > rx + tolerance || std::abs(p.y - cy) > ry + tolerance)
        return false;
    // The outline as a polygon whose chords stay within a quarter pixel of the curve.
    const double radius = std::max(rx, ry);
    int steps = 16;
    // A chord spanning 2π/steps strays radius * (1 - cos(π/steps)) from the arc; this solves for a
    // quarter pixel. Radius 100 gives 44.4, so 45 steps.
    if (radius > 1.0)
        steps = std::clamp(int(std::ceil(M_PI / std::acos(1.0 - 0.25 / radius))), 16, 4096);
    const double step = 2 * M_PI / steps, c = std::cos(step), s = std::sin(step);
    double ux = 1.0, uy = 0.0; // unit vector turned step by step, without a sine per vertex
    Vec previous{cx + rx, cy};
    for (int i = 1; i <= steps; ++i) {
        const double nx = ux * c - uy * s;
        uy = ux * s + uy * c;
        ux = nx;
        // The last vertex is the exact starting point, so rounding built up by the repeated turns
        // leaves no gap.
        const Vec current = i == steps ? Vec{cx + rx, cy} : Vec{cx + rx * ux, cy + ry * uy};
        if (Near(previous, current, p, tolerance))
            return true;
        previous = current;
    }
    return false;
}

bool InsidePolygon(const QPoint* points, int count, QPoint point)
{
    if (count < 3)
        return false;
    const double px = point.x(), py = point.y();
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const double xi = points[i].x(), yi = points[i].y();
        const double xj = points[j].x(), yj = points[j].y();
        // Counts edges crossed by a ray towards larger x. The uneven comparison counts a vertex
        // shared by a rising and a falling edge consistently, and skips horizontal edges before
        // the division by yj - yi.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}
