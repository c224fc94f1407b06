#pragma once
#include <QPoint>

// Hit tests of outlines and areas, in page pixels, without a painter. An outline is hit
// within the tolerance of it, as if it were drawn with a pen twice that wide; a path
// with too few points to make an outline is never hit.

inline constexpr double kOutlineTolerance = 4.0;

bool NearSegment(QPoint from, QPoint to, QPoint point, double tolerance = kOutlineTolerance);

// An open polyline, or with closed the polygon through the points.
bool NearPolyline(const QPoint* points, int count, QPoint point, bool closed,
                  double tolerance = kOutlineTolerance);

// The outline of a rectangle or of the ellipse inscribed in it; negative extents allowed.
bool NearRectangleOutline(int x, int y, int width, int height, QPoint point,
                          double tolerance = kOutlineTolerance);
bool NearEllipseOutline(int x, int y, int width, int height, QPoint point,
                        double tolerance = kOutlineTolerance);

// Inside the polygon through the points under the odd-even (alternate) rule.
bool InsidePolygon(const QPoint* points, int count, QPoint point);
