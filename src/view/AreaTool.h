#pragma once
#include "view/ViewTool.h"

class CPolygon;
struct ToolGesture;

// Measures an area: the press starts a polygon, each release adds a vertex, a drag
// draws the outline freehand and the last vertex follows the mouse in between (the
// rubber band). A double click, a right click or Escape ends it without that last
// vertex.
class AreaTool : public ViewTool {
public:
    using ViewTool::ViewTool;
    // The polygon the gesture is building, while it is not finished; else null.
    static CPolygon* PolygonOf(const ToolGesture& gesture);

    void Press(QPoint page) override;
    void Drag(QPoint page) override;
    void Hover(QPoint page) override;
    void Release(QPoint page) override;
    void DoubleClick(QPoint page) override;
    void RightPress(QPoint page) override;

private:
    CPolygon* Polygon() const;
};
