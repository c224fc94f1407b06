#pragma once
#include "shapes/CShape.h"

#include <vector>

// A freehand line: an open polyline whose frame is the bounding box of its points.
class CLine : public CShape {
public:
    static constexpr int kMaxPoints = 4096;

    // A point relative to the frame: 0 at its start, 1 at its far edge, per axis.
    struct RelativePoint {
        float x = 0, y = 0;
    };

    CLine();

    bool HitTest(int px, int py) const override;
    void MoveHandle(int index, QPoint point) override;
    QString GetState() const override;
    bool SetState(const QString& state) override;
    QString WriteXml() const override;
    bool ReadXml(const CXMLElement& element) override;
    void Draw(Graphics& graphics) const override;

    int pointCount() const { return int(points.size()); }
    // Each keeps the frame the bounding box of the points. Beyond kMaxPoints a point is
    // dropped and AppendPoint answers false; the others do nothing without points.
    bool AppendPoint(QPoint point);
    void ReplaceLastPoint(QPoint point);
    void RemoveLastPoint();
    // Frame, bounds, handles and relPoints from the points.
    void RecomputeFrame();
    // The length of the open polyline in page pixels: 0 with fewer than two points.
    double Length() const;

    std::vector<QPoint> points;            // at most kMaxPoints
    std::vector<RelativePoint> relPoints;  // one per point

protected:
    void DrawPolyline(Graphics& graphics) const;

private:
    // The points of a "x,y,x,y..." list.
    void ReadPointList(const QString& list);
};
